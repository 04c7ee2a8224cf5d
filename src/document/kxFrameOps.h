// kxFrameOps: what the document layer asks of the main window beyond its data.
//
// Opening files, undoing edits and finishing a new document end in actions of the main window:
// menus follow the documents, the title changes, the view is drawn, scripts run, dialogs hide,
// the atom tools switch bonds and labels. The main window implements these; logic in korvix_core
// reaches them through kxCore::ops. Every operation has a default that does nothing, so a bare
// kxCore in a test needs no main window, and a test can record the calls.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

class KorvixMolecule;
class kvo_atom;
class kxCore;
class kxGLResources;
class kxPropertyHost;
class kxPropertyModel;
struct _ldospd;
struct kxGridPage;
struct kxPropPage;
struct rgbcolor;

class kxFrameOps {
public:
    virtual ~kxFrameOps() = default;

    // Menus and window.
    virtual void Adjust_Menus() {}
    // Appends an unchecked check item to the Molecule menu.
    virtual void AppendMenu(const wxString& label, int id) {}
    // Gives the Molecule-menu entry `id` a new label.
    virtual void SetMenuLabel(const wxString& label, int id) {}
    // Sets or clears the check mark of a menu item.
    virtual void CheckMenu(int id, bool on) {}
    virtual void Set_Title() {}
    virtual void DrawFrame() {}
    // Writes the current view as a movie frame (PNM) under the name given.
    virtual void SaveMovieFrame(const wxString& path) {}
    // Asks the view to repaint itself (with background erase).
    virtual void RefreshView() {}
    // Hides every module dialog of the active document (and the zoom and measurement windows).
    virtual void DialogClose() {}
    // Closes a listed document as File > Close closes the active one.
    virtual void CloseDocument(KorvixMolecule* doc) {}
    // Runs every loaded script on the active document.
    virtual void ReplayScript() {}
    // Loads a script file (File > Load Script) or an output template (File > Load GOM).
    virtual bool ScriptOpen(const wxString& path, bool checkOnly, const wxString& name) { return false; }
    virtual bool GOMOpen(const wxString& path) { return false; }

    // Finishing a new document.
    virtual void calculateMoleculeExtents(KorvixMolecule* doc) {}
    virtual void DefaultRot(KorvixMolecule* doc) {}
    // After the display range was read from the ".wxcdim" side-car file: the module dialog that
    // shows it (the trajectory module of a box, the crystal dialog of a crystal), made and filled.
    virtual void Check_Dim(KorvixMolecule* doc) {}

    // Property windows: a new window for a document, read from a file or from lines; null when
    // this build shows no property windows.
    virtual kxPropertyHost* NewPropertyWindow(KorvixMolecule* doc, const wxString& path, int kind,
                                              const wxArrayString& lines, int readMode)
    {
        return nullptr;
    }
    // A new window for a document whose first page is a block made in memory (data kind
    // `subkind`); null when this build shows no property windows.
    virtual kxPropertyHost* NewBlockPropertyWindow(KorvixMolecule* doc, const wxString& name, int kind, int subkind,
                                                   std::shared_ptr<_ldospd> block)
    {
        return nullptr;
    }

    // Atom tools, on the current structure of the active document (undo).
    virtual void Handle_Bond(kvo_atom* i, kvo_atom* j, int type, int mode, int redraw, bool dynamic,
                             bool useColour, bool useRadScale, double radScale, rgbcolor* colour, int form)
    {
    }
    virtual void Handle_Distance(kvo_atom* i, kvo_atom* j, int type, int mode, int redraw) {}
    virtual void Handle_Angle(kvo_atom* i, kvo_atom* j, kvo_atom* k, int type, int mode, int redraw) {}
    virtual void Handle_Dihedral(kvo_atom* i, kvo_atom* j, kvo_atom* k, kvo_atom* l, int type, int mode,
                                 int redraw)
    {
    }
    // Refreshes the measurement window of the active document after its picks changed.
    virtual void UpdatePickInfo() {}
    // Empties the picks and the selection of the active document.
    virtual void Clear_Selection() {}
    // The Z-matrix builder of a document, as the view reaches it: an atom picked while the
    // builder takes picks (true when the builder is shown and took it), and an atom dragged.
    virtual bool ZMatAtomPicked(KorvixMolecule* doc, kvo_atom* atom) { return false; }
    virtual void ZMatAtomMoved(KorvixMolecule* doc, kvo_atom* atom) {}
    // The picking molecule builder of a document: whether it is there and shown, and a pick in
    // the view (the atom under the mouse or null, and the mouse position in the view) handed to it.
    virtual bool AtomBuilderShown(KorvixMolecule* doc) { return false; }
    virtual void AtomBuilderPicked(KorvixMolecule* doc, kvo_atom* atom, int x, int y) {}
    // Shows the crystal dialog of a document on its current record's cell, made with the title
    // given when the document has none yet, its crystal page filled from the cell.
    virtual void ShowCrystalDialog(KorvixMolecule* doc, const wxString& title) {}
    // The click action of the Handle menu on the document's picked atoms, after a pick click.
    virtual void Do_HandleAtom(KorvixMolecule* doc) {}
    virtual void Handle_Symbols(kvo_atom* a) {}
    virtual void Handle_Charge1(kvo_atom* a) {}
    virtual void Handle_Charge2(kvo_atom* a) {}
    virtual void Handle_MagMom1(kvo_atom* a) {}
    virtual void Handle_MagMom2(kvo_atom* a) {}
    virtual void Handle_MagMomArrow(kvo_atom* a) {}
    // After an undo restored a cell: rebuild the MD box and refill and apply the crystal page of the
    // document's open dialogs. Returns true when atoms were made anew.
    virtual bool CellRestored(KorvixMolecule* doc) { return false; }

    // Volumetric data of the current record: draws one page (slices, isosurface, colour bar);
    // shows the pages after they were all read.
    virtual void RenderSurfPage(KorvixMolecule* doc, kxGridPage* page) {}
    virtual void ShowVolumeData(KorvixMolecule* doc) {}
    // The texture services of the view, for slices and contour images; none without a view.
    virtual kxGLResources* GLResources() { return nullptr; }
};

// A property window as the document layer sees it: a notebook of pages, each of one property kind.
class kxPropertyHost {
public:
    virtual ~kxPropertyHost() = default;
    virtual int PageCount() const = 0;
    // The property kind of the newest page the window was made with; pages added later do not
    // change it.
    virtual int LastPageKind() const = 0;
    // Adds a page read from a file (lines empty) or from lines; returns false when nothing was read.
    virtual bool Add_Property(const wxString& path, const wxArrayString& lines, int kind,
                              const wxString& name = wxString()) = 0;
    // Adds a page for a block made in memory (data kind `subkind`), selected; the page shares the
    // block. Null for a window that takes no such page.
    virtual kxPropPage* Add_Property(const wxString& name, std::shared_ptr<_ldospd> block, int kind, int subkind)
    {
        return nullptr;
    }
    virtual void Show() = 0;
    // The pages as data, for the script's "prop" lines; null for a window that has none.
    virtual kxPropertyModel* PropModel() { return nullptr; }
};

// The operations of the main window of `core`; a set that does nothing when it has none.
kxFrameOps& kxOps(kxCore* core);
