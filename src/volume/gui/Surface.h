// The volumetric-data window of a structure record: "Surface Module", a notebook with one page per
// data page of the record (kxGridPage), and "Generate New" and "Close".
//
// The window holds no settings of its own: each page shows the control record of its kxGridPage
// and writes it back before it acts, and the view draws from the kxGridPage alone.
#pragma once

#include "volume/CombineSets.h"
#include "volume/SurfAction.h"

#include <wx/dialog.h>
#include <wx/panel.h>

#include <functional>
#include <vector>

class KorvixMolecule;
class kxGLCanvas;
class kxWindowHost;
class mol;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxNotebook;
class wxSlider;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;
struct kxGridPage;


class Surface;
class clip_dialog;

// One page of the window: the controls of one kxGridPage, row by row.
class surfdial : public wxPanel {
public:
    surfdial(Surface* owner, wxWindow* parent, kxGridPage* page);

    kxGridPage* page;
    Surface* surface;

    // Shows the page's control record (and its data-set names and value fields).
    void ShowControls();
    // Writes the control states back into the page's control record.
    void TakeControls();
    // Draws a page into the view: its isosurface while "Show Isosurface" is ticked.
    static void Render_Mod(kxGLCanvas* view, KorvixMolecule* doc, kxGridPage* page);

    // The control of an identifier (the three scale check boxes share 6717: index 0, 1, 2).
    wxWindow* Control(int id, int index = 0) const;

    // A command of the page's controls, or one sent by another window with only an identifier.
    void Dialog_Action(int id, bool spinChange = false);
    // The page's last clipping window; none until "Clipping Dialog" was pressed.
    clip_dialog* clipDialog = nullptr;

private:
    struct Item {
        int id;
        wxWindow* window;
    };
    std::vector<Item> items_;
};

class Surface : public wxDialog {
public:
    Surface(kxWindowHost* frame, KorvixMolecule* doc, mol* record);
    ~Surface() override;

    wxNotebook* notebook = nullptr;
    surfdial* firstPage = nullptr;
    mol* record;
    KorvixMolecule* doc;
    kxWindowHost* frame;
    wxButton* closeButton = nullptr;
    wxButton* generateButton = nullptr;

    // Adds a tab for every data page of the record that has none yet, refreshes the shown
    // controls and puts the record's selected page in front.
    void Sync();
    surfdial* Page(size_t i) const;
    void Dialog_Action(wxCommandEvent& e);
    void Dialog_ActionC(wxSpinEvent& e);
    // "Generate New": the modal "Generate New Surface Data" dialog, then the new page.
    void Generate_New();
    // The modal dialog itself; a test sets this to answer it (false: "Cancel").
    std::function<bool(const wxArrayString& sets, kxCombineForm& form)> runGenerateDialog;

private:
    void Add_Surf(kxGridPage* page);
    void DocumentClosing(KorvixMolecule* closing);
    int closingSubscription_ = -1;
};
