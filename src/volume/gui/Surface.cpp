/*
 * Builds the surface window, with one notebook tab per data page, and carries values between the
 * controls and each page's control record. A static table of rows describes a tab; the
 * constructor, ShowControls and TakeControls all work from it. An event climbs to the Surface
 * dialog, which hands it to the selected tab; the tab takes its check boxes and choices into the
 * record, lets kxSurfPageAction act, and shows the record again. Sync adds tabs for pages the
 * record has gained, for instance after Generate_New. Once the document closes, `doc` and `record`
 * are null, and the handlers that need them return early.
 */
#include "volume/gui/Surface.h"

#include "base/kxGLResources.h"
#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "document/gui/kxWindowFit.h"
#include "document/kxFrameOps.h"
#include "model/VolumeData.h"
#include "model/mol.h"
#include "view/gui/kxGLCanvas.h"
#include "base/kxUi.h"
#include "volume/SliceContour.h"
#include "volume/gui/Clip.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <iterator>

namespace {

// The kind decides which fields of an ItemDef count. SPIN and WRAP_SPIN differ only in that the
// second runs on from its highest value to its lowest and back.
enum ItemKind { LABEL, CHOICE, CHECK, SLIDER, SPIN, WRAP_SPIN, TEXT, BUTTON };
enum RowAlign { LEFT, RIGHT, CENTRE };

// One control of a row; sliders and spin controls of a pair share the int of the control record.
struct ItemDef {
    ItemKind kind;
    const char* label;
    int id;
    // The limits are used by sliders and spin controls only; the other kinds carry zeros.
    int lo, hi;
    // In pixels; -1 leaves the width to the control itself.
    int width;
    // A pointer to a member names the field of the control record, so the table can be constant
    // and still serve every page. An item has a number, a flag or neither, never both.
    int kxSurfControls::*number;
    bool kxSurfControls::*flag;
    // The state at creation only.
    bool enabled;
};

// `count` tells how many of the three places are filled; the rest are zeroed and must not be read,
// since a zeroed item would pass for a LABEL without text.
struct RowDef {
    RowAlign align;
    int border;
    ItemDef items[3];
    int count;
};

// Marks plain labels. Items with it are left out of the tab's list, so they can be neither looked
// up nor updated.
constexpr int kNoId = -1;
using C = kxSurfControls;

ItemDef SurfaceLabel(const char* text) { return {LABEL, text, kNoId, 0, 0, -1, nullptr, nullptr, true}; }
ItemDef Check(const char* text, int id, bool C::*flag, bool enabled = true)
{
    return {CHECK, text, id, 0, 0, -1, nullptr, flag, enabled};
}
ItemDef SurfaceSlider(int id, int hi, int C::*number, bool enabled = true)
{
    return {SLIDER, nullptr, id, 0, hi, 150, number, nullptr, enabled};
}
ItemDef SurfaceSpin(int id, int lo, int hi, int C::*number, bool enabled = true, bool wrap = false)
{
    // GTK 3 draws a spin control no narrower than its text and two buttons: it takes its own width.
    return {wrap ? WRAP_SPIN : SPIN, nullptr, id, lo, hi, -1, number, nullptr, enabled};
}
ItemDef Choice(int id, int width) { return {CHOICE, nullptr, id, 0, 0, width, nullptr, nullptr, true}; }
ItemDef Text(int id) { return {TEXT, nullptr, id, 0, 0, 80, nullptr, nullptr, true}; }
ItemDef SurfaceButton(const char* text, int id, bool enabled = true)
{
    return {BUTTON, text, id, 0, 0, -1, nullptr, nullptr, enabled};
}

// The rows of a page from top to bottom (row 1, the file, is made apart).
const RowDef kRows[] = {
    {LEFT, 2, {SurfaceLabel("DataSet:"), Choice(ID_SURF_DATASET_CHOICE, 180)}, 2},
    {LEFT, 2, {Check("Show Isosurface", ID_SURF_SHOW_ISO, &C::showIso)}, 1},
    {RIGHT, 2,
     {SurfaceLabel("Isosurface value (%)"), SurfaceSlider(ID_SURF_LEVEL_SLIDER, 100, &C::iso),
      SurfaceSpin(ID_SURF_LEVEL_SPIN, 0, 100, &C::iso)},
     3},
    {LEFT, 7, {SurfaceLabel("For both surfaces:")}, 1},
    {RIGHT, 2,
     {SurfaceLabel("Opacity value (%)"), SurfaceSlider(ID_SURF_OPACITY_SLIDER, 100, &C::opacity),
      SurfaceSpin(ID_SURF_OPACITY_SPIN, 0, 100, &C::opacity)},
     3},
    {LEFT, 2, {SurfaceLabel("Slice Nr. "), Choice(ID_SURF_SLICE_CHOICE, 80)}, 2},
    {LEFT, 2,
     {Check("Show Slice", ID_SURF_SHOW_SLICE, &C::showSlice), SurfaceLabel("           "),
      Check("HighQual", ID_SURF_HIGHQUAL, &C::highQual)},
     3},
    {LEFT, 2,
     {Check("Contourplot", ID_SURF_CONTOUR, &C::contour), SurfaceLabel(" # of contours "),
      SurfaceSpin(ID_SURF_CONTOUR_COUNT, 1, 20, &C::contourCount, true, true)},
     3},
    {RIGHT, 2,
     {SurfaceLabel("Azimuthal angle"), SurfaceSlider(ID_SURF_AZIMUTH_SLIDER, 360, &C::azimuth),
      SurfaceSpin(ID_SURF_AZIMUTH_SPIN, 0, 360, &C::azimuth, true, true)},
     3},
    {RIGHT, 2,
     {SurfaceLabel("Polar angle"), SurfaceSlider(ID_SURF_POLAR_SLIDER, 360, &C::polar),
      SurfaceSpin(ID_SURF_POLAR_SPIN, 0, 360, &C::polar, true, true)},
     3},
    {RIGHT, 2,
     {SurfaceLabel("Offset"), SurfaceSlider(ID_SURF_OFFSET_SLIDER, 1000, &C::offset), SurfaceSpin(ID_SURF_OFFSET_SPIN, 0, 1000, &C::offset)},
     3},
    {LEFT, 8, {SurfaceLabel("Data Range:")}, 1},
    {CENTRE, 2, {SurfaceLabel("Min/Max Data Value"), Text(ID_SURF_MIN_TEXT), Text(ID_SURF_MAX_TEXT)}, 3},
    {RIGHT, 2,
     {SurfaceLabel("Minimum (%%)"), SurfaceSlider(ID_SURF_MIN_SLIDER, 1000, &C::minimum),
      SurfaceSpin(ID_SURF_MIN_SPIN, 0, 1000, &C::minimum)},
     3},
    {RIGHT, 2,
     {SurfaceLabel("Maximum (%%)"), SurfaceSlider(ID_SURF_MAX_SLIDER, 1000, &C::maximum),
      SurfaceSpin(ID_SURF_MAX_SPIN, 0, 1000, &C::maximum)},
     3},
    {CENTRE, 2,
     {Check("Hide outside Values", ID_SURF_HIDE_OUTSIDE, &C::hideOutside),
      Check("Max Range", ID_SURF_SCALE_OPTIONS, &C::maxRange)},
     2},
    {CENTRE, 2,
     {Check("Black-White Scale", ID_SURF_SCALE_OPTIONS, &C::bwScale),
      Check("Invert B&W Scale", ID_SURF_SCALE_OPTIONS, &C::invertBw)},
     2},
    {LEFT, 8,
     {SurfaceButton("Clipping Dialog", ID_SURF_CLIPPING), SurfaceButton("Change Colour", ID_SURF_CHANGE_COLOUR, false)}, 2},
    {LEFT, 8,
     {SurfaceButton("Toggle Volume", ID_SURF_TOGGLE_VOLUME), SurfaceButton("Workfunction", ID_SURF_WORKFUNCTION),
      SurfaceButton("Close", ID_SURF_PAGE_CLOSE)},
     3},
};

// Finds the index-th item with an identifier, since several may share one. The index drops only on
// a match: for ID_SURF_SCALE_OPTIONS and index 2, "Max Range" lowers it to 1, "Black-White Scale"
// to 0, and "Invert B&W Scale" is returned. An unknown identifier or too high an index gives null.
const ItemDef* FindDef(int id, int index)
{
    for (const RowDef& r : kRows)
        for (int i = 0; i < r.count; ++i)
            if (r.items[i].id == id && index-- == 0) return &r.items[i];
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- surfdial

surfdial::surfdial(Surface* owner, wxWindow* parent, kxGridPage* p)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER), page(p), surface(owner)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    const wxString file = page->dataFile.empty() ? wxString("Generated") : "File: " + page->dataFile;
    top->Add(new wxStaticText(this, wxID_ANY, file), 0, wxALIGN_LEFT | wxALL, 2);
    for (const RowDef& r : kRows) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (int i = 0; i < r.count; ++i) {
            const ItemDef& d = r.items[i];
            wxWindow* w = nullptr;
            switch (d.kind) {
            case LABEL: w = new wxStaticText(this, wxID_ANY, d.label); break;
            case CHOICE: w = new wxChoice(this, d.id, wxDefaultPosition, wxSize(d.width, -1)); break;
            case CHECK: w = new wxCheckBox(this, d.id, d.label); break;
            case SLIDER: {
                auto* s = new wxSlider(this, d.id, d.lo, d.lo, d.hi, wxDefaultPosition, wxSize(d.width, -1),
                                       wxSL_HORIZONTAL | wxSL_LABELS | wxSL_AUTOTICKS);
                // Only the percentage sliders get a tick every 10; those up to 360 or 1000 keep
                // the default spacing.
                if (d.hi == 100) s->SetTickFreq(10);
                w = s;
                break;
            }
            case SPIN:
            case WRAP_SPIN:
                // With wxTE_PROCESS_ENTER the Enter key arrives as a text event, apart from the
                // spin event of a changed value; the dialog binds the two to different handlers,
                // and that is how `spinChange` gets its value.
                w = new wxSpinCtrl(this, d.id, wxEmptyString, wxDefaultPosition, wxSize(d.width, -1),
                                   wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER | (d.kind == WRAP_SPIN ? wxSP_WRAP : 0), d.lo,
                                   d.hi, d.lo);
                break;
            case TEXT:
                w = new wxTextCtrl(this, d.id, wxEmptyString, wxDefaultPosition, wxSize(d.width, -1),
                                   wxTE_PROCESS_ENTER);
                break;
            case BUTTON: w = new wxButton(this, d.id, d.label); break;
            }
            w->Enable(d.enabled);
            row->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxALL, r.border);
            // The list keeps the table's order. ShowControls and TakeControls rely on it to match
            // the n-th control of a shared identifier with its n-th table row.
            if (d.id != kNoId) items_.push_back({d.id, w});
        }
        const int align = r.align == RIGHT ? wxALIGN_RIGHT : r.align == CENTRE ? wxALIGN_CENTER_HORIZONTAL : wxALIGN_LEFT;
        top->Add(row, 0, align);
    }
    // The choice gets a single entry, 0, selected at once.
    static_cast<wxChoice*>(Control(ID_SURF_SLICE_CHOICE))->Append("0");
    static_cast<wxChoice*>(Control(ID_SURF_SLICE_CHOICE))->SetSelection(0);
    if (!page->isoAllowed) Control(ID_SURF_SHOW_ISO)->Enable(false);
    SetSizerAndFit(top);
    // This has to come last: ShowControls uses the looked-up controls without a null test, so they
    // must all exist.
    ShowControls();
}

// Counts like FindDef, but over the controls made for this tab. With the default index a shared
// identifier gives its first control. The pointer is only borrowed, as the panel owns its
// children.
wxWindow* surfdial::Control(int id, int index) const
{
    for (const Item& it : items_)
        if (it.id == id && index-- == 0) return it.window;
    return nullptr;
}

// Copies the record to the controls. The setters used here send no events, so showing the record
// cannot start another action.
void surfdial::ShowControls()
{
    kxSurfControls& c = page->controls;
    // Counts the check boxes met so far that share ID_SURF_SCALE_OPTIONS, to pick the right table
    // row for each.
    int seen6717 = 0;
    for (const Item& it : items_) {
        const int index = it.id == ID_SURF_SCALE_OPTIONS ? seen6717++ : 0;
        const ItemDef* d = FindDef(it.id, index);
        if (!d) continue;
        if (d->number) {
            // A slider and its spin control point to the same number, so both end on the same
            // value: a record with iso = 40 sets both to 40.
            if (auto* s = dynamic_cast<wxSlider*>(it.window)) s->SetValue(c.*(d->number));
            if (auto* s = dynamic_cast<wxSpinCtrl*>(it.window)) s->SetValue(c.*(d->number));
        }
        if (d->flag)
            if (auto* b = dynamic_cast<wxCheckBox*>(it.window)) b->SetValue(c.*(d->flag));
    }
    auto* sets = static_cast<wxChoice*>(Control(ID_SURF_DATASET_CHOICE));
    // Replacing the entries drops the selection, so it is set again from the record.
    sets->Set(page->setChoice);
    // The index is kept within the list: with three sets, 7 becomes 2 and -1 becomes 0. An empty
    // list is left out because its upper limit would be -1, below the lower one, which std::clamp
    // does not allow.
    if (!page->setChoice.IsEmpty()) sets->SetSelection(std::clamp(c.setChoice, 0, int(page->setChoice.GetCount()) - 1));
    // ChangeValue, unlike SetValue, sends no text event.
    static_cast<wxTextCtrl*>(Control(ID_SURF_MIN_TEXT))->ChangeValue(c.minText);
    static_cast<wxTextCtrl*>(Control(ID_SURF_MAX_TEXT))->ChangeValue(c.maxText);
    // Both the page and the record must allow the box; testing them on each showing lets an action
    // switch it on or off.
    Control(ID_SURF_SHOW_ISO)->Enable(page->isoAllowed && c.showIsoEnabled);
}

// The way back, from the controls to the record, for check boxes and the two choices. It has to
// run before the action, which reads these states from the record.
void surfdial::TakeControls()
{
    kxSurfControls& c = page->controls;
    int seen6717 = 0;
    for (const Item& it : items_) {
        const int index = it.id == ID_SURF_SCALE_OPTIONS ? seen6717++ : 0;
        const ItemDef* d = FindDef(it.id, index);
        if (!d) continue;
        // Numbers go through the page's action, which keeps both controls of a pair in step.
        if (d->flag) c.*(d->flag) = static_cast<wxCheckBox*>(it.window)->GetValue();
    }
    const int set = static_cast<wxChoice*>(Control(ID_SURF_DATASET_CHOICE))->GetSelection();
    // A choice without a selection gives -1, and the record then keeps its earlier index.
    if (set >= 0) c.setChoice = set;
    const int slice = static_cast<wxChoice*>(Control(ID_SURF_SLICE_CHOICE))->GetSelection();
    if (slice >= 0) c.sliceChoice = slice;
}

namespace {

// The document's services with the page's windows: its clipping window and its own hiding.
class PageServices : public kxSurfDocServices {
public:
    PageServices(KorvixMolecule* doc, surfdial* dial) : kxSurfDocServices(doc), dial_(dial) {}

    void OpenClipping(kxGridPage& page) override
    {
        // One clipping window per page: the earlier one goes with its settings.
        if (dial_->clipDialog) dial_->clipDialog->Destroy();
        dial_->clipDialog = nullptr;
        // The base class gives the page its new settings first, since the constructor of
        // clip_dialog dereferences them at once.
        kxSurfDocServices::OpenClipping(page);
        dial_->clipDialog = new clip_dialog(dial_, dial_->surface ? dial_->surface->frame : nullptr);
    }
    // The panel is hidden but stays in the notebook, so the tab indices still match the page
    // indices that Sync relies on.
    void HidePage(kxGridPage&) override { dial_->Hide(); }

private:
    surfdial* dial_;
};

}  // namespace

// Runs one event in a fixed order: take the controls, act, show the record. Showing comes last so
// that the controls follow what the action changed, such as the partner of a moved slider.
void surfdial::Dialog_Action(int id, bool spinChange)
{
    KorvixMolecule* doc = surface ? surface->doc : nullptr;
    if (!doc || !surface->record) return;
    TakeControls();
    // The position a slider or spin control moved to; other controls' states are in the record.
    int value = 0;
    // At most one of these casts succeeds. A button, a check box or an identifier without a
    // control leaves the value at 0, since casting a null pointer gives null.
    if (auto* slider = dynamic_cast<wxSlider*>(Control(id))) value = slider->GetValue();
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(Control(id))) value = spin->GetValue();
    // A command sent by another window names a control without moving it.
    PageServices services(doc, this);
    // The local services object turns "Clipping Dialog" and "Close" into work on this tab's own
    // windows and leaves the rest to the document's services.
    kxSurfPageAction(*page, id, value, spinChange, services);
    ShowControls();
}

// Draws one page into the view: its first slice when active, the isosurface when switched on, and
// the colour bar only along with a slice. The record may be null and is passed on as it is.
void surfdial::Render_Mod(kxGLCanvas* view, KorvixMolecule* doc, kxGridPage* page)
{
    if (!view || !page) return;
    mol* m = doc ? doc->CurMol() : nullptr;
    const bool slice = !page->slices.empty() && page->slices[0].active;
    if (slice) view->Render_Slice(page, m);
    if (page->controls.showIso)
        view->Render_IsoSurface(page, page->opacity, &page->surfaces, page->customColor.get(), m);
    if (!slice) return;
    // The colour bar stands at a fixed place of the view, whatever the turn of the structure.
    glMatrixMode(GL_MODELVIEW);
    // Push and pop bracket the reset of the matrix; without them what is drawn next would lose the
    // structure's turn. The matrix mode stays at GL_MODELVIEW afterwards.
    glPushMatrix();
    glLoadIdentity();
    glTranslated(0.8, 0.05, -5.0);
    if (doc && doc->showSliceScale) view->Render_ColorScale(page, m);
    glPopMatrix();
}

// ---------------------------------------------------------------- Surface

Surface::Surface(kxWindowHost* host, KorvixMolecule* document, mol* rec)
    : wxDialog(host ? host->HostWindow() : nullptr, wxID_ANY, "Surface Module"), record(rec), doc(document),
      frame(host)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    notebook = new wxNotebook(this, wxID_ANY);
    top->Add(notebook, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    generateButton = new wxButton(this, ID_SURF_GENERATE_NEW, "Generate New");
    closeButton = new wxButton(this, ID_SURFACE_CLOSE, "Close");
    buttons->Add(generateButton, 0, wxALL, 3);
    buttons->Add(closeButton, 0, wxALL, 3);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(top);

    // Command events climb from a control through its tab and the notebook up to the dialog, so
    // binding here once serves present and later tabs alike.
    Bind(wxEVT_CHOICE, &Surface::Dialog_Action, this);
    Bind(wxEVT_SLIDER, &Surface::Dialog_Action, this);
    Bind(wxEVT_CHECKBOX, &Surface::Dialog_Action, this);
    Bind(wxEVT_BUTTON, &Surface::Dialog_Action, this);
    Bind(wxEVT_TEXT_ENTER, &Surface::Dialog_Action, this);
    Bind(wxEVT_SPINCTRL, &Surface::Dialog_ActionC, this);
    // The callback holds a plain `this`, so the destructor must end the subscription before the
    // object goes.
    if (frame)
        closingSubscription_ = frame->SubscribeDocClosing([this](KorvixMolecule* d) { DocumentClosing(d); });
    // The tabs have to exist before Fit, which takes the size from them; the position in turn
    // needs the final size.
    Sync();
    Fit();
    // On a low screen its lower controls and its buttons scroll into sight.
    kxFitToWorkArea(this);
    if (frame) SetPosition(frame->Get_OptPosition(GetSize().x, GetSize().y));
}

Surface::~Surface()
{
    if (frame) frame->UnsubscribeDocClosing(closingSubscription_);
    // The back pointer is cleared only if it still names this window, so that another window set
    // there since is not cut off.
    if (record && record->surface == this) record->surface = nullptr;
}

// Lets go of a closing document; other documents' closings are ignored. The order matters: the
// textures are reached through the record, so they are deleted before the pointers are cleared.
void Surface::DocumentClosing(KorvixMolecule* closing)
{
    if (!closing || closing != doc) return;
    // The slice textures live in the shared GL context, not with the pages that go now.
    kxGLResources* gl = frame ? kxOps(frame).GLResources() : nullptr;
    if (gl && record && record->surfData)
        for (auto& page : record->surfData->pages)
            for (IsoSlice& slice : page->slices)
                if (slice.hasTexture) {
                    gl->DeleteTexture(slice.texture);
                    // Clearing the flag keeps the same texture from being deleted twice.
                    slice.hasTexture = false;
                }
    if (record && record->surface == this) record->surface = nullptr;
    record = nullptr;
    doc = nullptr;
    Hide();
    // wxWidgets may delete a top-level window only later, once pending events are done; with the
    // pointers already null, an event that still arrives finds nothing to work on.
    Destroy();
}

// Callers cast the notebook's selection to size_t, so "none" (-1) becomes a huge number, fails the
// range test and gives null. The cast to surfdial holds because Add_Surf puts in nothing else.
surfdial* Surface::Page(size_t i) const
{
    return i < notebook->GetPageCount() ? static_cast<surfdial*>(notebook->GetPage(i)) : nullptr;
}

void Surface::Add_Surf(kxGridPage* page)
{
    auto* p = new surfdial(this, notebook, page);
    if (!firstPage) firstPage = p;
    // The last argument selects the new tab, which is why Sync sets the record's selection after
    // adding.
    notebook->AddPage(p, page->title, true);
}

// Brings the notebook up to date with the record. Only pages past the current tab count are added:
// with 2 tabs and 4 pages, pages 2 and 3 get one. This relies on pages being appended in the
// record and on tabs never being removed.
void Surface::Sync()
{
    if (!record || !record->surfData) return;
    const kxVolumeData& data = *record->surfData;
    for (size_t i = notebook->GetPageCount(); i < data.PageCount(); ++i) Add_Surf(data.Page(i));
    for (size_t i = 0; i < notebook->GetPageCount(); ++i) Page(i)->ShowControls();
    // An index that is negative or past the last tab leaves the selection as it is.
    if (data.selected >= 0 && size_t(data.selected) < notebook->GetPageCount()) notebook->SetSelection(data.selected);
}

void Surface::Dialog_Action(wxCommandEvent& e)
{
    switch (e.GetId()) {
    // Closing by the button only hides the window, so its tabs and their state survive; it is
    // destroyed when the document closes.
    case ID_SURFACE_CLOSE:
        Hide();
        return;
    case ID_SURF_GENERATE_NEW:
        Generate_New();
        return;
    default:
        if (notebook->GetPageCount() == 0) return;
        if (surfdial* p = Page(size_t(notebook->GetSelection()))) p->Dialog_Action(e.GetId());
    }
}

// A spin control's value change takes its own path so that it reaches the page's action with
// `spinChange` true; Enter in the same control comes through Dialog_Action with false.
void Surface::Dialog_ActionC(wxSpinEvent& e)
{
    if (notebook->GetPageCount() == 0) return;
    if (surfdial* p = Page(size_t(notebook->GetSelection()))) p->Dialog_Action(e.GetId(), true);
}

namespace {

// "Generate New Surface Data": the two sets, the operation, the factor and the name.
bool RunGenerateDialog(wxWindow* parent, const wxArrayString& sets, kxCombineForm& form)
{
    wxDialog dialog(parent, wxID_ANY, "Generate New Surface Data");
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Only lays a control out beside its label; the controls are children of the local dialog and
    // go with it.
    auto row = [&](const char* label, wxWindow* control) {
        auto* r = new wxBoxSizer(wxHORIZONTAL);
        r->Add(new wxStaticText(&dialog, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        r->Add(control, 0, wxALL, 2);
        top->Add(r);
    };
    auto* first = new wxChoice(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, sets);
    const wxString operations[] = {"+ (Add)", "- (Subtract)"};
    auto* operation = new wxChoice(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, operations);
    auto* second = new wxChoice(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, sets);
    auto* factor = new wxTextCtrl(&dialog, wxID_ANY, "1.0", wxDefaultPosition, wxSize(120, -1), wxTE_PROCESS_ENTER);
    auto* name = new wxTextCtrl(&dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(120, -1),
                                wxTE_PROCESS_ENTER);
    row("First Data Set:", first);
    row("Operation:", operation);
    row("Second Data Set:", second);
    row("Scaling Factor:", factor);
    row("Name of New Set:", name);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(&dialog, wxID_CANCEL, "Cancel"), 0, wxALL, 3);
    // The standard identifiers wxID_OK and wxID_CANCEL make wxDialog end the modal loop itself, so
    // the buttons need no handlers.
    auto* doIt = new wxButton(&dialog, wxID_OK, "Do It");
    buttons->Add(doIt, 0, wxALL, 3);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    // Entry 0 must exist in both set lists; Generate_New ensures it by stopping when there are no
    // candidates.
    first->SetSelection(0);
    operation->SetSelection(0);
    second->SetSelection(0);
    dialog.SetSizerAndFit(top);
    doIt->SetFocus();
    // On Cancel the form is left untouched.
    if (dialog.ShowModal() != wxID_OK) return false;
    form.first = first->GetSelection();
    // Entry 1 of the operations is the subtraction, so their order matters here.
    form.subtract = operation->GetSelection() == 1;
    form.second = second->GetSelection();
    form.factor = factor->GetValue();
    form.name = name->GetValue();
    return true;
}

}  // namespace

void Surface::Generate_New()
{
    if (!doc || !record || !record->surfData) return;
    kxVolumeData& data = *record->surfData;
    // The callback lets the search read a page's grid through the document.
    const std::vector<kxCombineCandidate> candidates =
        kxCombineCandidates(data, [this](kxGridPage* g) { return doc->Read_SurfData(g); });
    if (candidates.empty()) {
        kxGetUi().Message("No page holds grid data to combine.");
        return;
    }
    kxCombineForm form;
    // The labels are made from the candidates, and the form returns positions in that list, so the
    // same unchanged list has to go to kxGenerateNew.
    const wxArrayString labels = kxCombineLabels(candidates);
    // When runGenerateDialog is set it fills the form in place of the modal dialog, so this path
    // also runs without a user.
    const bool ok = runGenerateDialog ? runGenerateDialog(labels, form) : RunGenerateDialog(this, labels, form);
    // A cancelled dialog stops before kxGenerateNew is called, and a failed combination before
    // Sync, so neither adds a tab.
    if (!ok || !kxGenerateNew(data, candidates, form)) return;
    Sync();
}
