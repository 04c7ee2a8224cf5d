// The coordination-polyhedra dialog of a document: a thin shell over PolyhedraForm.h whose
// builders and gathered atoms are those of PolyhedronCore. It acts on the active document of the
// current view, looked up afresh in every handler.
#pragma once

#include "build/PolyhedronCore.h"
#include "view/PolyhedraForm.h"

#include <wx/dialog.h>

class kxWindowHost;
class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxListCtrl;
class wxSlider;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;

enum {
    ID_POLYHEDRON_CENTRE_LIST = 6421,
    ID_POLYHEDRON_CORNER_LIST = 6422,
    ID_POLYHEDRON_DRAW = 6427,
    ID_POLYHEDRON_COLOR = 6428,
    ID_POLYHEDRON_ATOM_COLOR = 6429,
    ID_POLYHEDRON_REMOVE = 6430,
    ID_POLYHEDRON_SELECTED = 6431,
    ID_POLYHEDRON_CLOSE = 6432,
    ID_POLYHEDRON_OPACITY = 6433,
    ID_POLYHEDRON_OPACITY_SPIN = 6434,
};

class Polyhedron : public wxDialog, public PolyhedronCore {
public:
    Polyhedron(kxWindowHost* frame, const wxString& title);
    // Refills both element lists from the active document.
    void Set_DialList();
    // Gathers and builds: draw 1 adds faces, 0 removes them.
    void Make_Polys(int draw);
    void Polys_Action(wxCommandEvent& event);
    void Polys_SingleAction(wxCommandEvent& event);
    void Opac_Slider(wxCommandEvent& event);
    // The pyramid search with the dialog's tolerance and style; the tolerance it used is shown.
    bool Make_TrigPyramid(int mode, int second, int build) override;
    // The controls as a form.
    kxPolyhedraForm Form() const;

    int building = 1;
    wxListCtrl* centreList = nullptr;
    wxListCtrl* cornerList = nullptr;
    kxWindowHost* frame;
    wxCheckBox* useCornerColor = nullptr;
    wxCheckBox* useCentreColor = nullptr;
    wxTextCtrl* toleranceTextCtrl = nullptr;
    wxTextCtrl* minDistText = nullptr;
    wxTextCtrl* maxDistText = nullptr;
    wxSlider* opacitySlider = nullptr;
    wxSpinCtrl* opacitySpin = nullptr;
    wxChoice* styleChoice = nullptr;
    wxChoice* formChoice = nullptr;
};
