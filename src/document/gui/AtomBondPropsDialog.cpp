// The atom and bond property dialogs: plain modal dialogs with absolutely placed controls. Their
// values come from and go to AtomBondProps.cpp.
#include "document/AtomBondProps.h"
#include "document/DocumentChanges.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/kvoatom.h"
#include "model/kvobond.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/dialog.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Gives null when the frame is null or is not a window; the dialogs are then created without a
// parent.
wxWindow* ParentOf(kxCore* frame) { return dynamic_cast<wxWindow*>(frame); }

// Null when there is no frame or it has no atom preferences; the result goes straight to
// kxPrefsElements.
PrefsData* AtomBondPropsDialogPrefsOf(kxCore* frame)
{
    return frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr;
}

// The dialog is the parent and destroys the control with itself, so callers keep the pointer only
// while the dialog lives and do not delete it.
wxTextCtrl* Field(wxDialog* d, const wxString& value, int x, int y, int w)
{
    return new wxTextCtrl(d, -1, value, wxPoint(x, y), wxSize(w, 30));
}

}  // namespace

// Fills a modal dialog from kxAtomDialogOpen and, on Apply, hands the edited texts to
// kxAtomDialogApply. Without an atom or a current structure record nothing is shown. The dialog
// opens at x, y.
void KorvixMolecule::AtomMod(kvo_atom* atom, int x, int y)
{
    mol* rec = CurMol();
    if (!atom || !rec) return;
    kxPrefsElements elements(AtomBondPropsDialogPrefsOf(frame), unsigned(prefsIndex));
    kxAtomShown shown = kxAtomDialogOpen(atom, rec->curStep - 1, rec->displayStyle, elements);
    // A reference into shown, which must stay unmodified: the apply step receives the fields as
    // first shown along with the edited ones.
    const kxAtomFields& f = shown.fields;

    wxDialog dlg(ParentOf(frame), -1, "Atom Property", wxPoint(x, y), wxSize(400, 430));
    new wxButton(&dlg, wxID_OK, "Apply", wxPoint(250, 360), wxSize(120, 30));
    new wxButton(&dlg, wxID_CANCEL, "Cancel", wxPoint(10, 360), wxSize(120, 30));
    new wxStaticText(&dlg, -1, "Atomtype", wxPoint(5, 15));
    wxTextCtrl* symbol = Field(&dlg, f.symbol, 150, 10, 40);
    symbol->SetMaxLength(2);
    new wxStaticText(&dlg, -1, "Atomlabel", wxPoint(5, 55));
    wxTextCtrl* label = Field(&dlg, f.label, 150, 50, 60);
    new wxStaticText(&dlg, -1, "Charge", wxPoint(245, 55));
    wxTextCtrl* charge1 = Field(&dlg, f.charge1, 300, 50, 60);
    new wxStaticText(&dlg, -1, "Position (x y z)", wxPoint(5, 95));
    wxTextCtrl* pos[3];
    // The three boxes start at 150, 230 and 310; with a width of 70 that leaves gaps of 10. The
    // displacement and colour rows use the same columns.
    for (int i = 0; i < 3; ++i) pos[i] = Field(&dlg, f.pos[i], 150 + 80 * i, 90, 70);
    new wxStaticText(&dlg, -1, "Displacement (x y z)", wxPoint(5, 135));
    wxTextCtrl* disp[3];
    for (int i = 0; i < 3; ++i) disp[i] = Field(&dlg, f.disp[i], 150 + 80 * i, 130, 70);
    new wxStaticText(&dlg, -1, "Colour (rgb)", wxPoint(5, 175));
    wxTextCtrl* colour[3];
    for (int i = 0; i < 3; ++i) colour[i] = Field(&dlg, f.color[i], 150 + 80 * i, 170, 70);
    new wxStaticText(&dlg, -1, "Radius", wxPoint(5, 215));
    wxTextCtrl* radius = Field(&dlg, f.radius, 150, 210, 60);
    new wxStaticText(&dlg, -1, "Charge2", wxPoint(245, 215));
    wxTextCtrl* charge2 = Field(&dlg, f.charge2, 300, 210, 60);
    new wxStaticText(&dlg, -1, "Style", wxPoint(5, 255));
    wxArrayString styles;
    for (const char* s : kxAtomStyleNames) styles.Add(s);
    wxChoice* style = new wxChoice(&dlg, -1, wxPoint(150, 250), wxSize(120, 30), styles);
    // A negative style leaves the choice without a selection. If the user picks none, GetSelection
    // returns -1 and that is what e.style carries back.
    if (f.style >= 0) style->SetSelection(f.style);

    // Cancelling or closing leaves here, before the atom is changed or the document is marked as
    // edited.
    if (dlg.ShowModal() != wxID_OK) return;

    // The texts are collected as typed, without checking or converting them here.
    kxAtomFields e;
    e.symbol = symbol->GetValue();
    e.label = label->GetValue();
    e.charge1 = charge1->GetValue();
    e.charge2 = charge2->GetValue();
    for (int i = 0; i < 3; ++i) {
        e.pos[i] = pos[i]->GetValue();
        e.disp[i] = disp[i]->GetValue();
        e.color[i] = colour[i]->GetValue();
    }
    e.radius = radius->GetValue();
    e.style = style->GetSelection();
    kxAtomDialogApply(atom, shown, e, elements);
    kxMarkDocumentEdited(this);
    kxOps(frame).DrawFrame();
}

// The two position arguments are unused, since the dialog is placed relative to the main window
// instead.
void KorvixMolecule::BondMod(kvo_bond* bond, int, int)
{
    if (!bond) return;
    // A copy of the bond's settings: it fills the controls, then takes their values back, and
    // reaches the bond only through kxBondDialogApply.
    kxBondFields f = kxBondDialogOpen(bond);
    wxWindow* parent = ParentOf(frame);

    wxDialog dlg(parent, -1, "Bond-Options", wxDefaultPosition, wxSize(320, 290));
    new wxStaticText(&dlg, -1, "Bond-Thickness:", wxPoint(10, 20));
    wxSlider* thickness = new wxSlider(&dlg, 6745, f.thickness, 10, 500, wxPoint(130, 10), wxSize(160, -1),
                                       wxSL_HORIZONTAL | wxSL_LABELS, wxDefaultValidator, "Thickness (%)");
    wxCheckBox* dynamic = new wxCheckBox(&dlg, -1, "Dynamics Bond", wxPoint(10, 70));
    dynamic->SetValue(f.dynamic);
    wxCheckBox* dashed = new wxCheckBox(&dlg, -1, "Dashed", wxPoint(10, 105));
    dashed->SetValue(f.dashed);
    wxCheckBox* line = new wxCheckBox(&dlg, -1, "Line", wxPoint(100, 105));
    line->SetValue(f.line);
    wxCheckBox* periodic = new wxCheckBox(&dlg, -1, "Periodic", wxPoint(190, 105));
    periodic->SetValue(f.periodic);
    new wxStaticText(&dlg, -1, "Bond-Type:", wxPoint(10, 145));
    wxArrayString types;
    for (const char* t : kxBondTypeNames) types.Add(t);
    wxChoice* type = new wxChoice(&dlg, -1, wxPoint(110, 140), wxSize(100, 30), types);
    type->SetSelection(f.typeIndex);
    // Starts unticked at each opening, so the colour is touched only when the user asks for it
    // this time.
    wxCheckBox* setColour = new wxCheckBox(&dlg, -1, "Set Color on OK", wxPoint(160, 185));
    new wxButton(&dlg, wxID_OK, "OK", wxPoint(150, 220), wxSize(150, 30));
    new wxButton(&dlg, wxID_CANCEL, "Cancel", wxPoint(10, 220), wxSize(120, 30));
    // Without a parent window the default position stands; otherwise the dialog moves 120 to the
    // right of and 20 below the window's corner.
    if (parent) {
        wxPoint corner = parent->GetPosition();
        dlg.Move(corner.x + 120, corner.y + 20);
    }
    if (dlg.ShowModal() != wxID_OK) return;

    f.thickness = thickness->GetValue();
    f.dynamic = dynamic->GetValue();
    f.dashed = dashed->GetValue();
    f.line = line->GetValue();
    f.periodic = periodic->GetValue();
    f.typeIndex = type->GetSelection();
    f.setColor = setColour->GetValue();
    // Applied before the colour chooser opens, so cancelling the chooser keeps the thickness, form
    // and type just set.
    kxBondDialogApply(bond, f);
    kxMarkDocumentEdited(this);

    if (f.setColor) {
        wxColourData data;
        data.SetChooseFull(true);
        // Fills the 16 custom slots with greys in steps of 16, from 0 in the first to 240 in the
        // last.
        for (int k = 0; k < 16; ++k) data.SetCustomColour(k, wxColour(16 * k, 16 * k, 16 * k));
        wxColourDialog chooser(parent, &data);
        chooser.SetTitle("Choose the Bond-Color");
        if (chooser.ShowModal() == wxID_OK) {
            wxColour c = chooser.GetColourData().GetColour();
            bond->SetColor(int(c.Red()), int(c.Green()), int(c.Blue()));
        }
    }
    // Drawn once, after both dialogs, so that the picture includes a newly chosen colour.
    kxOps(frame).DrawFrame();
}
