// The volumetric-data window of a structure record: "Surface Module", a notebook with one page per
// data page of the record (kxGridPage), and "Generate New" and "Close".
//
// The window holds no settings of its own: each page shows the control record of its kxGridPage
// and writes it back before it acts, and the view draws from the kxGridPage alone.
#pragma once

#include <wx/dialog.h>
#include <wx/panel.h>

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

enum {
    ID_SURF_GENERATE_NEW = 6378,
    ID_SURFACE_CLOSE = 6380,
    ID_SURF_LEVEL_SLIDER = 6690,
    ID_SURF_OPACITY_SLIDER = 6692,
    ID_SURF_AZIMUTH_SLIDER = 6693,
    ID_SURF_POLAR_SLIDER = 6694,
    ID_SURF_OFFSET_SLIDER = 6695,
    ID_SURF_SHOW_ISO = 6696,
    ID_SURF_HIGHQUAL = 6698,
    ID_SURF_CONTOUR = 6699,
    ID_SURF_CONTOUR_COUNT = 6701,
    ID_SURF_SHOW_SLICE = 6702,
    ID_SURF_SLICE_CHOICE = 6703,
    ID_SURF_PAGE_CLOSE = 6704,
    ID_SURF_TOGGLE_VOLUME = 6705,
    ID_SURF_WORKFUNCTION = 6706,
    ID_SURF_LEVEL_SPIN = 6707,
    ID_SURF_OPACITY_SPIN = 6709,
    ID_SURF_AZIMUTH_SPIN = 6710,
    ID_SURF_POLAR_SPIN = 6711,
    ID_SURF_OFFSET_SPIN = 6712,
    ID_SURF_MIN_SLIDER = 6713,
    ID_SURF_MIN_SPIN = 6714,
    ID_SURF_MAX_SLIDER = 6715,
    ID_SURF_HIDE_OUTSIDE = 6716,
    ID_SURF_SCALE_OPTIONS = 6717,
    ID_SURF_MAX_SPIN = 6718,
    ID_SURF_CLIPPING = 6719,
    ID_SURF_MIN_TEXT = 6805,
    ID_SURF_MAX_TEXT = 6806,
    ID_SURF_CHANGE_COLOUR = 6823,
    ID_SURF_DATASET_CHOICE = 6824,
};

class Surface;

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

private:
    void Add_Surf(kxGridPage* page);
    void PageAction(surfdial* p, int id);
    void DocumentClosing(KorvixMolecule* closing);
    int closingSubscription_ = -1;
};
