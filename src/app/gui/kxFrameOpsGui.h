// The main window's side of kxFrameOps: what the document layer asks of the main window, done
// with its menus, title, view and scripts.
#pragma once

#include "view/AtomTools.h"
#include "view/gui/kxGLTextures.h"

class korvixFrame;
class mol;

class kxFrameOpsGui : public kxToolOps {
public:
    explicit kxFrameOpsGui(korvixFrame* frame);

    void Adjust_Menus() override;
    void AppendMenu(const wxString& label, int id) override;
    void SetMenuLabel(const wxString& label, int id) override;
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
    void UpdatePickInfo() override;
    void Clear_Selection() override;
    void DialogClose() override;
    // The document's Z-matrix builder, when it is shown.
    bool ZMatAtomPicked(KorvixMolecule* doc, kvo_atom* atom) override;
    void ZMatAtomMoved(KorvixMolecule* doc, kvo_atom* atom) override;
    // The document's picking molecule builder, when it is shown.
    bool AtomBuilderShown(KorvixMolecule* doc) override;
    void AtomBuilderPicked(KorvixMolecule* doc, kvo_atom* atom, int x, int y) override;
    void ShowCrystalDialog(KorvixMolecule* doc, const wxString& title) override;
    void CloseDocument(KorvixMolecule* doc) override;
    // A property window of the document, read from the file or the lines.
    kxPropertyHost* NewPropertyWindow(KorvixMolecule* doc, const wxString& path, int kind, const wxArrayString& lines,
                                      int readMode) override;
    // A property window of the document whose first page is the block.
    kxPropertyHost* NewBlockPropertyWindow(KorvixMolecule* doc, const wxString& name, int kind, int subkind,
                                           std::shared_ptr<_ldospd> block) override;

    // The display range read from a ".wxcdim" side-car: a crystal is rebuilt over it (until the
    // crystal dialog exists to apply it).
    void Check_Dim(KorvixMolecule* doc) override;
    // A crystal is rebuilt for the restored cell (its atoms are made anew); a box keeps its atoms.
    bool CellRestored(KorvixMolecule* doc) override;
    // The data window of the current record: drawn page by page into the current view, shown
    // (made on first use) after its pages were read.
    void RenderSurfPage(KorvixMolecule* doc, kxGridPage* page) override;
    void ShowVolumeData(KorvixMolecule* doc) override;
    // Textures of slices and contour images, on the current view.
    kxGLResources* GLResources() override { return &textures_; }

private:
    korvixFrame* frame_;
    kxGLTextures textures_;
};
