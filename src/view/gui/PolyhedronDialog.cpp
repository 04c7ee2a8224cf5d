/*
 * Lets the user choose centre and corner atom types, distance limits, style, colour and opacity,
 * and starts the building or removal of polyhedra from them. The constructor creates the controls,
 * Set_DialList fills the two lists, and Form takes a snapshot of the controls that is passed with
 * the dialog itself to kxMake_Polys or kxPolys_Single. Colour, opacity, tolerance and style index
 * are state shared with the PolyhedronCore base, so the handlers write them there. The building
 * flag blocks the event handlers until construction is complete, and without a frame they do
 * nothing.
 */
#include "view/gui/PolyhedronDialog.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxFrameOps.h"
#include "document/gui/kxWindowHost.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <wx/button.h>
#include <wx/frame.h>

#include <algorithm>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The style asks for no close box; the dialog has its own Close button, which hides it.
const long kPolyhedronDialogStyle = wxCAPTION | wxFRAME_FLOAT_ON_PARENT;

wxListCtrl* TypeList(wxWindow* parent, int id, const wxString& heading)
{
    auto* list = new wxListCtrl(parent, id, wxDefaultPosition, wxSize(80, 120), wxLC_REPORT | wxSUNKEN_BORDER);
    list->InsertColumn(0, heading, wxLIST_FORMAT_LEFT, 80);
    return list;
}

// Starts the search at -1, before the first row, and continues from each hit until GetNextItem
// returns -1. The result is in ascending order and is empty when nothing is selected.
std::vector<int> SelectedRows(const wxListCtrl* list)
{
    std::vector<int> rows;
    for (long i = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
         i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(int(i));
    return rows;
}

}  // namespace

Polyhedron::Polyhedron(kxWindowHost* host, const wxString& title)
    : wxDialog(host ? host->HostWindow() : nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kPolyhedronDialogStyle),
      frame(host)
{
    // Stays set until the last line of the constructor, so an event sent while the controls are
    // still being made cannot reach code that reads pointers not yet assigned.
    building = 1;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    centreList = TypeList(this, ID_POLYHEDRON_CENTRE_LIST, "Center");
    cornerList = TypeList(this, ID_POLYHEDRON_CORNER_LIST, "Corner");
    lists->Add(centreList, 0, wxALL, 4);
    lists->Add(cornerList, 0, wxALL, 4);
    left->Add(lists);
    left->Add(new wxButton(this, ID_POLYHEDRON_COLOR, "Color"), 0, wxALL, 10);
    // Both check boxes carry the same id, so a lookup by id cannot tell them apart. Form reads
    // them through their member pointers instead.
    useCornerColor = new wxCheckBox(this, ID_POLYHEDRON_ATOM_COLOR, "Use Corner Atom Color");
    useCentreColor = new wxCheckBox(this, ID_POLYHEDRON_ATOM_COLOR, "Use Central Atom Color");
    left->Add(useCornerColor, 0, wxALL, 5);
    left->Add(useCentreColor, 0, wxALL, 5);
    upper->Add(left);

    auto* right = new wxBoxSizer(wxVERTICAL);
    // Adds a labelled row to the right column and returns the text control, whose pointer is the
    // only link between the field and its meaning. The values stay text here: Form passes them on
    // unparsed.
    auto field = [&](const wxString& label, const wxString& value) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALL, 6);
        auto* text = new wxTextCtrl(this, wxID_ANY, value, wxDefaultPosition, wxSize(50, 30));
        row->Add(text, 0, wxALL, 6);
        right->Add(row);
        return text;
    };
    toleranceTextCtrl = field("Tolerance (A):", "0.8");
    minDistText = field("Min.Dist. (A):", "0.1");
    maxDistText = field("Max.Dist. (A):", "4.0");
    auto choice = [&](const wxString& label, const wxArrayString& entries, int border) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALL, border);
        auto* c = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, entries);
        row->Add(c, 0, wxALL, border);
        right->Add(row);
        return c;
    };
    wxArrayString styles, forms;
    // The order of both lists matters, since Form passes on the selected index and not the label.
    // The preselected index 1 is "Surrounded" for the style and "Regular Octahedron" for the form.
    for (const char* s : {"Normal", "Surrounded", "Outlined"}) styles.Add(s);
    for (const char* s : {"All", "Regular Octahedron", "Tetrahedron", "Cubic", "Distorted Octahedron", "Prismatic",
                          "Trigonal Pyramid"})
        forms.Add(s);
    styleChoice = choice("Style:", styles, 6);
    formChoice = choice("Form:", forms, 5);
    upper->Add(right);
    top->Add(upper, 0, wxALIGN_CENTER);

    opacity = 0.6;
    auto* label = new wxBoxSizer(wxHORIZONTAL);
    label->Add(new wxStaticText(this, wxID_ANY, "Opacity value (%)"), 0, wxALL, 2);
    top->Add(label, 0, wxALIGN_CENTER);
    auto* opacityRow = new wxBoxSizer(wxHORIZONTAL);
    // The controls work in whole percent while opacity is a fraction, so 0.6 becomes 60 for both
    // the slider and the spin control.
    const int percent = int(100 * opacity);
    opacitySlider = new wxSlider(this, ID_POLYHEDRON_OPACITY, percent, 0, 100, wxDefaultPosition, wxSize(180, -1),
                                 wxSL_HORIZONTAL | wxSL_LABELS | wxSL_AUTOTICKS);
    opacitySlider->SetTickFreq(10);
    // The toolkit's own size: its arrows and three digits do not fit in less.
    opacitySpin = new wxSpinCtrl(this, ID_POLYHEDRON_OPACITY_SPIN, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS | wxALIGN_RIGHT, 0, 100, percent);
    opacityRow->Add(opacitySlider, 0, wxALL, 2);
    opacityRow->Add(opacitySpin, 0, wxALL, 2);
    top->Add(opacityRow, 0, wxALIGN_CENTER);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_POLYHEDRON_SELECTED, "Make Selected"), 0, wxALL, 20);
    buttons->Add(new wxButton(this, ID_POLYHEDRON_DRAW, "Draw"), 0, wxALL, 20);
    buttons->Add(new wxButton(this, ID_POLYHEDRON_REMOVE, "Remove"), 0, wxALL, 20);
    top->Add(buttons, 0, wxALIGN_CENTER);
    auto* last = new wxBoxSizer(wxHORIZONTAL);
    last->Add(new wxButton(this, ID_POLYHEDRON_CLOSE, "Close"), 0, wxALL, 5);
    top->Add(last, 0, wxALIGN_CENTER);
    styleChoice->SetSelection(1);
    formChoice->SetSelection(1);

    SetSizer(top);
    top->Fit(this);
    top->SetSizeHints(this);
    // Read after Fit, because the position is worked out from the final size.
    const wxSize size = GetSize();
    if (frame) Move(frame->Get_OptPosition(size.GetWidth(), size.GetHeight()));

    KorvixMolecule* doc = frame ? frame->Get_Actmol() : nullptr;
    const PrefsData* prefs = frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr;
    // A missing document or a negative prefsIndex falls back to preference set 0. If there are no
    // preferences at all, color keeps the value it got from the base class.
    if (const preference* set = prefs ? prefs->Return_Prefs(unsigned(doc ? std::max(doc->prefsIndex, 0) : 0)) : nullptr)
        color = set->surfacecolor;

    for (int id : {ID_POLYHEDRON_DRAW, ID_POLYHEDRON_COLOR, ID_POLYHEDRON_REMOVE, ID_POLYHEDRON_CLOSE})
        Bind(wxEVT_BUTTON, &Polyhedron::Polys_Action, this, id);
    Bind(wxEVT_BUTTON, &Polyhedron::Polys_SingleAction, this, ID_POLYHEDRON_SELECTED);
    Bind(wxEVT_SLIDER, &Polyhedron::Opac_Slider, this, ID_POLYHEDRON_OPACITY);
    // A wxSpinEvent is also a wxCommandEvent, so the spin control can share the slider's handler,
    // which tells the two apart by id.
    Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& e) { Opac_Slider(e); }, ID_POLYHEDRON_OPACITY_SPIN);
    building = 0;
}

// The lists are emptied even without a frame, so no rows of an earlier document remain. A refill
// also drops the user's selection.
void Polyhedron::Set_DialList()
{
    centreList->DeleteAllItems();
    cornerList->DeleteAllItems();
    if (!frame) return;
    const kxPolyhedraRows rows = kxPolyhedraListRows(*frame, frame->Get_Actmol());
    // The row number equals the index in rows.centre, and Form later returns these numbers as the
    // selection. Sorting the list control would break that match; the same holds for the corner
    // list.
    for (size_t r = 0; r < rows.centre.size(); ++r) centreList->InsertItem(long(r), rows.centre[r]);
    for (size_t r = 0; r < rows.corner.size(); ++r) cornerList->InsertItem(long(r), rows.corner[r]);
}

// Copies the present state of the controls, so later edits do not affect a form already handed
// out. A choice without a selection gives wxNOT_FOUND, which is -1.
kxPolyhedraForm Polyhedron::Form() const
{
    kxPolyhedraForm f;
    f.centreRows = SelectedRows(centreList);
    f.cornerRows = SelectedRows(cornerList);
    f.minText = minDistText->GetValue();
    f.maxText = maxDistText->GetValue();
    f.toleranceText = toleranceTextCtrl->GetValue();
    f.style = styleChoice->GetSelection();
    f.form = formChoice->GetSelection();
    f.useCornerColour = useCornerColor->GetValue();
    f.useCentreColour = useCentreColor->GetValue();
    return f;
}

void Polyhedron::Make_Polys(int draw)
{
    if (building || !frame) return;
    kxMake_Polys(*frame, *this, Form(), draw);
}

// Copies the tolerance and style from the controls into the base members before running the base
// search. Without that step, the search would use whatever values were left there.
bool Polyhedron::Make_TrigPyramid(int mode, int second, int build)
{
    toleranceText = toleranceTextCtrl->GetValue();
    styleIndex = styleChoice->GetSelection();
    const bool found = PolyhedronCore::Make_TrigPyramid(mode, second, build);
    // Writes the tolerance back, as the search may have changed it. ChangeValue is used because,
    // unlike SetValue, it sends no text event.
    toleranceTextCtrl->ChangeValue(toleranceText);
    return found;
}

void Polyhedron::Polys_Action(wxCommandEvent& event)
{
    if (building || !frame) return;
    switch (event.GetId()) {
    case ID_POLYHEDRON_COLOR: {
        // The colour is held as fractions of 1 and the chooser takes bytes. The cast cuts off
        // decimals, so 0.5 becomes 127, and 127 would come back as about 0.498.
        kxRgb start{static_cast<unsigned char>(color.r * 255), static_cast<unsigned char>(color.g * 255),
                    static_cast<unsigned char>(color.b * 255)};
        std::vector<kxRgb> custom(16);
        custom[0] = start;
        // The chosen colour comes back in start. If the call returns false, color is left exactly
        // as it was, without a round trip through bytes.
        if (kxGetUi().ChooseColour("Choose the Color", start, custom))
            color = rgbcolor{start.r / 255.0, start.g / 255.0, start.b / 255.0};
        break;
    }
    case ID_POLYHEDRON_CLOSE: Hide(); break;
    case ID_POLYHEDRON_DRAW: Make_Polys(1); break;
    case ID_POLYHEDRON_REMOVE: Make_Polys(0); break;
    default: break;
    }
}

void Polyhedron::Polys_SingleAction(wxCommandEvent&)
{
    if (building || !frame) return;
    kxPolys_Single(*frame, *this, Form());
}

// Serves both opacity controls. The id tells which one was moved, and its value is then written to
// both, so a spin value of 45 sets opacity to 0.45 and moves the slider to 45. Setting the values
// from code sends no further event, so the handler does not call itself.
void Polyhedron::Opac_Slider(wxCommandEvent& event)
{
    if (building || !frame) return;
    const int percent = event.GetId() == ID_POLYHEDRON_OPACITY_SPIN ? opacitySpin->GetValue() : opacitySlider->GetValue();
    opacity = percent / 100.0;
    opacitySlider->SetValue(percent);
    opacitySpin->SetValue(percent);
    kxOps(frame).DrawFrame();
}
