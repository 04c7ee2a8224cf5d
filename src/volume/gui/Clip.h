// clip_dialog: the "Clipping" window of a data page. It shows and edits the page's clipping
// settings (kxClipSettings): the clip planes the view applies while it draws the page, and the
// sphere round a picked atom that the isosurface builder keeps.
#pragma once

#include <wx/dialog.h>

class kxWindowHost;
class surfdial;
class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxListEvent;
class wxSlider;
class wxTextCtrl;

class clip_dialog : public wxDialog {
public:
    // The page's settings must exist (the page makes them before the window).
    clip_dialog(surfdial* page, kxWindowHost* frame);

    int nClipPlanes = 0;
    int busy = 1;
    surfdial* page;
    kxWindowHost* frame;
    wxChoice* planeChoice = nullptr;
    wxTextCtrl* coefAText = nullptr;
    wxTextCtrl* coefBText = nullptr;
    wxTextCtrl* coefCText = nullptr;
    wxTextCtrl* radiusText = nullptr;
    wxSlider* distanceSlider = nullptr;
    wxCheckBox* activeCheck = nullptr;
    wxCheckBox* atomActiveCheck = nullptr;
    wxListCtrl* atomList = nullptr;

    void clip_actionC(wxCommandEvent& e);
    // An activated row of the atom list: nothing to do.
    void clip_actionL(wxListEvent& e);
};
