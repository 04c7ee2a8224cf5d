/*
 * Builds the clipping window of one data page and passes its events on. The constructor lays out
 * the controls, selects the first plane, binds the handlers and shows the window without blocking.
 * Apart from the atom list's event, the bound events all reach the member clip_actionC, which
 * copies the controls into the page's settings and calls the free function of the same name with
 * the picked atom and the document's services. The settings belong to the page, not to the window,
 * and are reached through `page` each time. While `busy` is set the handler does nothing.
 */
#include "volume/gui/Clip.h"

#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "model/VolumeData.h"
#include "volume/ClipAction.h"
#include "volume/gui/Surface.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The window is a child of its data page, so wxWidgets destroys it along with that page. The style
// asks for a caption but no close box.
clip_dialog::clip_dialog(surfdial* owner, kxWindowHost* host)
    : wxDialog(owner, wxID_ANY, "Clipping", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSTAY_ON_TOP),
      page(owner), frame(host)
{
    // Stays set until the constructor's last line, so that an event sent during the set-up cannot
    // copy half-made controls into the settings.
    busy = 1;
    kxClipSettings& clip = *page->page->clip;
    nClipPlanes = clip.nClipPlanes;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, wxString::Format("Clipping Planes (max. possible: %d)", nClipPlanes)),
             0, wxALL, 2);
    planeChoice = new wxChoice(this, ID_CLIP_PLANE_CHOICE);
    // The labels count from 1 but the selection from 0: "Plane 1" is entry 0, and that index goes
    // unchanged into clip.planeChoice.
    for (int i = 1; i <= nClipPlanes; ++i) planeChoice->Append(wxString::Format("Plane %d", i));
    top->Add(planeChoice, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
    activeCheck = new wxCheckBox(this, ID_CLIP_ACTIVE, "Active");
    top->Add(activeCheck, 0, wxALL, 2);
    auto* coefs = new wxBoxSizer(wxHORIZONTAL);
    // Pointers to the three members let one loop both create the fields and store them; the order
    // must match that of the labels.
    wxTextCtrl** fields[] = {&coefAText, &coefBText, &coefCText};
    const char* labels[] = {"A:", "B:", "C:"};
    for (int i = 0; i < 3; ++i) {
        coefs->Add(new wxStaticText(this, wxID_ANY, labels[i]), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        *fields[i] = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(50, 30));
        coefs->Add(*fields[i], 0, wxALL, 2);
    }
    top->Add(coefs);
    distanceSlider = new wxSlider(this, ID_CLIP_DISTANCE, 0, 0, 100, wxDefaultPosition, wxSize(200, 30),
                                  wxSL_HORIZONTAL | wxSL_LABELS);
    top->Add(distanceSlider, 0, wxALL, 5);
    top->Add(new wxButton(this, ID_CLIP_MAKE, "Make"), 0, wxALL, 4);
    top->Add(new wxStaticText(this, wxID_ANY, "Atomic centered clipping"), 0, wxALL, 2);
    top->Add(new wxStaticText(this, wxID_ANY, "Select central atom and define distance:"), 0, wxALL, 2);
    radiusText = new wxTextCtrl(this, wxID_ANY, clip.radius, wxDefaultPosition, wxSize(50, 30));
    top->Add(radiusText, 0, wxALL, 3);
    auto* atomRow = new wxBoxSizer(wxHORIZONTAL);
    atomList = new wxListCtrl(this, ID_CLIP_ATOM_LIST, wxDefaultPosition, wxSize(140, 140),
                              wxLC_REPORT | wxLC_SINGLE_SEL | wxSUNKEN_BORDER);
    atomList->InsertColumn(0, "Atom", wxLIST_FORMAT_LEFT, 80);
    atomList->InsertColumn(1, "Dist.", wxLIST_FORMAT_LEFT, 60);
    atomRow->Add(atomList, 0, wxALL, 5);
    atomActiveCheck = new wxCheckBox(this, ID_CLIP_ATOM_ACTIVE, "Active");
    atomRow->Add(atomActiveCheck, 0, wxALL, 2);
    top->Add(atomRow);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_CLIP_ATOM_MAKE, "Make"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, ID_CLIP_ATOM_DELETE, "Delete"), 0, wxALL, 4);
    top->Add(buttons);
    SetSizerAndFit(top);
    SetMinSize(GetSize());
    // The position is worked out from the window's size, so this has to follow the fitting above.
    if (frame) SetPosition(frame->Get_OptPosition(GetSize().x, GetSize().y));

    // The handlers address the selected plane: plane 1 until another is chosen.
    if (nClipPlanes > 0) planeChoice->SetSelection(0);
    // Selecting an entry by code sends no event, so the settings have to be given the same plane
    // by hand.
    clip.planeChoice = 0;

    // Binding by identifier lets one handler serve the slider, the check box, the choice and the
    // three buttons; it passes the event's identifier on to tell them apart.
    Bind(wxEVT_SLIDER, &clip_dialog::clip_actionC, this, ID_CLIP_DISTANCE);
    Bind(wxEVT_CHECKBOX, &clip_dialog::clip_actionC, this, ID_CLIP_ACTIVE);
    Bind(wxEVT_BUTTON, &clip_dialog::clip_actionC, this, ID_CLIP_MAKE);
    Bind(wxEVT_BUTTON, &clip_dialog::clip_actionC, this, ID_CLIP_ATOM_MAKE);
    Bind(wxEVT_BUTTON, &clip_dialog::clip_actionC, this, ID_CLIP_ATOM_DELETE);
    Bind(wxEVT_CHOICE, &clip_dialog::clip_actionC, this, ID_CLIP_PLANE_CHOICE);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &clip_dialog::clip_actionL, this, ID_CLIP_ATOM_LIST);
    Show();
    busy = 0;
}

void clip_dialog::clip_actionC(wxCommandEvent& e)
{
    if (busy || !page || !page->page->clip) return;
    kxClipSettings& clip = *page->page->clip;
    // The selection is -1 when there is no plane to choose; the settings then keep their earlier
    // index.
    const int selected = planeChoice->GetSelection();
    if (selected >= 0) clip.planeChoice = selected;
    // The values are copied whichever control sent the event, so "Make" also gets texts that were
    // typed without an event of their own. The coefficients and the radius stay text here.
    clip.active = activeCheck->GetValue();
    clip.coefA = coefAText->GetValue();
    clip.coefB = coefBText->GetValue();
    clip.coefC = coefCText->GetValue();
    clip.distance = distanceSlider->GetValue();
    clip.radius = radiusText->GetValue();
    // The atom is the first pick in the window's active document, while the services below belong
    // to the page's own document. Without a host, an active document or a pick, a null atom is
    // passed on.
    KorvixMolecule* active = frame ? frame->Get_Actmol() : nullptr;
    kvo_atom* picked = active ? active->pickAtom[0] : nullptr;
    KorvixMolecule* doc = page->surface ? page->surface->doc : nullptr;
    // The surface window clears its document when that closes; from then on an event still updates
    // the settings but starts no action.
    if (!doc) return;
    // The leading colons in the call below choose the free function; without them the name would
    // mean this member.
    kxSurfDocServices services(doc);
    ::clip_actionC(*page->page, e.GetId(), picked, services);
    page->ShowControls();
}

void clip_dialog::clip_actionL(wxListEvent&) {}
