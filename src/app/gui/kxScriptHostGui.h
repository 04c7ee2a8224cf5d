// What a running script asks of the main window: repaints, pictures, the export dialog of an
// output template, the end of the program and the menus.
#pragma once

#include "script/ScriptReplay.h"

class korvixFrame;

class kxScriptHostGui : public kxScriptHost {
public:
    explicit kxScriptHostGui(korvixFrame* frame) : frame_(frame) {}
    void RequestRepaint() override;
    void DrawFrame() override;
    void SavePicture(const wxString& name, kxPictureKind kind) override;
    void RunTemplate(int number, int eventId) override;
    void Quit() override;
    void Adjust_Menus() override;
    std::unique_ptr<kxScriptDiffract> MakeDiffract(kxCore* core, KorvixMolecule* doc, mol* target) override;

private:
    korvixFrame* frame_;
};
