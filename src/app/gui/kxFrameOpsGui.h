// The main window's side of kxFrameOps: what the document layer asks of the main window, done
// with its menus, title, view and scripts.
#pragma once

#include "document/kxFrameOps.h"

class korvixFrame;

class kxFrameOpsGui : public kxFrameOps {
public:
    explicit kxFrameOpsGui(korvixFrame* frame) : frame_(frame) {}

    void Adjust_Menus() override;
    void AppendMenu(const wxString& label, int id) override;
    void CheckMenu(int id, bool on) override;
    void Set_Title() override;
    void DrawFrame() override;
    void SaveMovieFrame(const wxString& path) override;
    void calculateMoleculeExtents(KorvixMolecule* doc) override;
    void DefaultRot(KorvixMolecule* doc) override;
    void RefreshView() override;
    void ReplayScript() override;
    bool ScriptOpen(const wxString& path, bool checkOnly, const wxString& name) override;
    bool GOMOpen(const wxString& path) override;

private:
    korvixFrame* frame_;
};
