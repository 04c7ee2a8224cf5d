// The main window's side of kxFrameOps: what the document layer asks of the main window, done
// with its menus, title, view and scripts.
#pragma once

#include "document/kxFrameOps.h"

class korvixFrame;
class mol;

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

    // The atom tools' switches on the current structure of the active document (undo).
    void Handle_Bond(kvo_atom* i, kvo_atom* j, int type, int mode, int redraw, bool dynamic, bool useColour,
                     bool useRadScale, double radScale, rgbcolor* colour, int form) override;
    void Handle_Distance(kvo_atom* i, kvo_atom* j, int type, int mode, int redraw) override;
    void Handle_Angle(kvo_atom* i, kvo_atom* j, kvo_atom* k, int type, int mode, int redraw) override;
    void Handle_Dihedral(kvo_atom* i, kvo_atom* j, kvo_atom* k, kvo_atom* l, int type, int mode,
                         int redraw) override;
    void Handle_Symbols(kvo_atom* a) override;
    void Handle_Charge1(kvo_atom* a) override;
    void Handle_Charge2(kvo_atom* a) override;
    void Handle_MagMom1(kvo_atom* a) override;
    void Handle_MagMom2(kvo_atom* a) override;
    // The display range read from a ".wxcdim" side-car: a crystal is rebuilt over it (until the
    // crystal dialog exists to apply it).
    void Check_Dim(KorvixMolecule* doc) override;
    // A crystal is rebuilt for the restored cell (its atoms are made anew); a box keeps its atoms.
    bool CellRestored(KorvixMolecule* doc) override;
    // The data window of the current record: drawn page by page into the current view, shown
    // (made on first use) after its pages were read.
    void RenderSurfPage(KorvixMolecule* doc, kxGridPage* page) override;
    void ShowVolumeData(KorvixMolecule* doc) override;

private:
    mol* Current() const;
    void Redraw(int redraw);

    korvixFrame* frame_;
};
