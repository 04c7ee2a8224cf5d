/*
 * Runs analyses of a trajectory from small dialogs: radial, angular and dihedral distributions,
 * distance plots and mean-square displacement. Each dialog gathers its controls into a form,
 * passes it with Source() to a calculation function and gives the result to Deliver, which shows a
 * message, writes a file or adds a plot page. The common base holds the document, its record and
 * the plot slot, and drops the first two when the document closes. A constructor has to end with
 * FinishLayout, because the handlers do nothing while building is nonzero. SetRDF, SetADF and
 * SetMSD fill the lists and defaults of a finished dialog.
 */
#include "analysis/gui/TrajectoryDialogs.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "model/FileType.h"
#include "model/mol.h"
#include "plot/PropertyModel.h"
#include "plot/gui/Property.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

const int kBorder = 5;

wxBoxSizer* TrajectoryDialogsRow() { return new wxBoxSizer(wxHORIZONTAL); }

}  // namespace

// ---------------------------------------------------------------- the common parts

kxAnalysisDialog::kxAnalysisDialog(kxPlotSlot* propWindowArg, kxWindowHost* frameArg, KorvixMolecule* docArg,
                                   const wxString& title, long style)
    : wxDialog(frameArg->HostWindow(), wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style),
      propWindow(propWindowArg),
      doc(docArg),
      mol(docArg && docArg->mols.GetCount() ? docArg->CurMol() : nullptr),
      frame(frameArg)
{
    // The dialog works on its document's record: when the document goes, it hides and computes
    // nothing more.
    closingSubscription_ = frame->SubscribeDocClosing([this](KorvixMolecule* closing) {
        // Other documents may close without effect. This dialog is hidden, not destroyed, so its
        // handlers can still be reached and must test doc before they calculate.
        if (closing != doc) return;
        doc = nullptr;
        mol = nullptr;
        Hide();
    });
}

// The callback holds a pointer to this dialog, so it must not stay with the frame. A negative id
// counts as no subscription.
kxAnalysisDialog::~kxAnalysisDialog()
{
    if (closingSubscription_ >= 0) frame->UnsubscribeDocClosing(closingSubscription_);
}

// Made anew for each use, so it follows the present doc and mol, including their change to null
// when the document closes.
kxTrajSource kxAnalysisDialog::Source() const { return kxTrajSourceOf(frame, doc, mol); }

// The slot can be empty, hold a Property window or hold only a model. Each case ends with a new
// page in the slot's model, and the steps after that are the same for all three.
void kxAnalysisDialog::Deliver(const kxAnalysisResult& result)
{
    if (result.Refused()) {
        kxGetUi().Message(result.message);
        return;
    }
    if (result.toFile) {
        kxSaveAnalysisFile(result);
        return;
    }
    const kxAnalysisPage& p = result.page;
    // Being a reference to the caller's slot, it keeps a window made here after this call, and the
    // next result for the same slot adds a page to that window instead of opening another.
    kxPlotSlot& slot = *propWindow;
    kxPropPage* page = nullptr;
    Property* shown = nullptr;
    if (!slot) {
        auto window = std::make_unique<Property>(frame, doc, p.windowName, p.propKind, wxArrayString(), 0, p.dataKind,
                                                 p.block);
        // The page is taken from the new window's model, which was given the block and kinds in
        // the constructor call, so no Add_Property is needed in this case.
        if (!window->Model().pages.empty()) page = window->Model().pages.back().get();
        // The plain pointer stays valid after the move below, since that hands over ownership and
        // leaves the window where it is in memory.
        shown = window.get();
        slot = std::move(window);
    } else if ((shown = dynamic_cast<Property*>(slot.get()))) {
        page = shown->Add_Property(p.pageName, p.block, p.propKind, p.dataKind);
    } else if (kxPropertyModel* model = slot->PropModel()) {
        // A window kept as data only.
        page = model->Add_Property(p.pageName, p.block, p.propKind, p.dataKind);
    }
    // Looked up through the slot again, so that new and existing windows share what follows. If no
    // page came about, nothing is filled or shown.
    kxPropertyModel* model = slot ? slot->PropModel() : nullptr;
    if (!page || !model) return;
    // The page has to be filled before the window syncs and repaints, or it would draw the page
    // without its data.
    kxApplyAnalysisPage(*model, page, p);
    // Adds one bit and keeps the kinds of data already marked on the record.
    if (result.markProperty && mol) mol->dataKind |= DATA_PROPERTY;
    if (shown) {
        shown->SyncPages(page);
        shown->RepaintPlots();
    }
    slot->Show();
}

// Each label and field form a row aligned to the right, and the fields are equally wide, so they
// line up under one another. The dialog owns the controls; callers only keep the pointer.
wxTextCtrl* kxAnalysisDialog::AddField(wxSizer* column, const wxString& label, int id)
{
    wxBoxSizer* row = TrajectoryDialogsRow();
    row->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALL, kBorder);
    auto* field = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(70, 30));
    row->Add(field, 0, wxALL, kBorder);
    column->Add(row, 0, wxALIGN_RIGHT);
    return field;
}

// A list in report style needs a column before its rows can be seen. Single selection fits
// Selected, which returns one row.
wxListCtrl* kxAnalysisDialog::AddList(wxSizer* row, const wxString& label, int id)
{
    auto* list = new wxListCtrl(this, id, wxDefaultPosition, wxSize(60, 120),
                                wxLC_REPORT | wxLC_SINGLE_SEL | wxSUNKEN_BORDER);
    list->InsertColumn(0, label, wxLIST_FORMAT_LEFT, 59);
    row->Add(list, 0, wxALL, kBorder);
    return list;
}

// Row i stands for azTypes[i] in all the lists, so the row number a form carries identifies an
// atom type. The lists are emptied before the document is tested, so without one they end up
// empty. The canvas's active molecule comes before the dialog's own document. The list pointers
// are used unchecked and must not be null.
void kxAnalysisDialog::FillSortLists(std::initializer_list<wxListCtrl*> lists)
{
    for (wxListCtrl* list : lists) list->DeleteAllItems();
    KorvixMolecule* active = frame->canvas && frame->canvas->actMol ? frame->canvas->actMol : doc;
    if (!active) return;
    frame->Get_AzTypes(active);
    const kxTrajSource src = Source();
    for (size_t i = 0; i < active->azTypes.size(); ++i)
        for (wxListCtrl* list : lists) list->InsertItem(long(i), src.Symbol(active->azTypes[i]));
}

// Gives "0" when the record or its step list is absent. The dialogs use it as the default stop
// step, so that with start 1 the range covers the whole trajectory.
wxString kxAnalysisDialog::StepCountText() const
{
    const kxTrajSource src = Source();
    const int steps = src.steps && src.steps->steps ? int(src.steps->steps->GetCount()) : 0;
    return wxString::Format("%d", steps);
}

// Must come last in a constructor: the position depends on the size, which is known only after
// Fit, and clearing building lets the handlers act.
void kxAnalysisDialog::FinishLayout(wxSizer* column)
{
    SetSizer(column);
    column->Fit(this);
    column->SetSizeHints(this);
    const wxSize size = GetSize();
    Move(frame->Get_OptPosition(size.GetWidth(), size.GetHeight()));
    building = 0;
}

// Searching from -1 begins at the first row. The result is -1 both when nothing is selected and
// when there is no list, so callers need not test for a list that was not made.
int kxAnalysisDialog::Selected(const wxListCtrl* list)
{
    return list ? int(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) : -1;
}

// ---------------------------------------------------------------- the distribution dialogs

kxDistributionDialog::kxDistributionDialog(kxPlotSlot* propWindowArg, kxWindowHost* frameArg, KorvixMolecule* docArg,
                                           const wxString& title)
    : kxAnalysisDialog(propWindowArg, frameArg, docArg, title, kxToolDialogStyle)
{
}

void kxDistributionDialog::AddRangeRows(wxSizer* column)
{
    minDistText = AddField(column, "min dist", ID_ANA_MIN_DIST);
    maxDistText = AddField(column, "max dist", ID_ANA_MAX_DIST);
    binsText = AddField(column, "nr. bins", ID_ANA_BINS);
    startText = AddField(column, "Start Step", ID_ANA_START_STEP);
    diffText = AddField(column, "Diff. Step", ID_ANA_DIFF_STEP);
    stopText = AddField(column, "Stop Step", ID_ANA_STOP_STEP);
}

// ChangeValue sets the text without sending a text event, unlike SetValue. Only the largest
// distance differs between the dialogs, so the caller supplies it.
void kxDistributionDialog::SetRangeDefaults(const wxString& maxDist)
{
    minDistText->ChangeValue("0.0");
    maxDistText->ChangeValue(maxDist);
    binsText->ChangeValue("700");
    startText->ChangeValue("1");
    diffText->ChangeValue("1");
    stopText->ChangeValue(StepCountText());
}

// The dialogs that use this row send both ids to one handler, which tells them apart by event id.
// The displacement dialog has its own ids and builds its own row.
void kxAnalysisDialog::AddCalcClose(wxSizer* column)
{
    wxBoxSizer* buttons = TrajectoryDialogsRow();
    buttons->Add(new wxButton(this, ID_ANA_CALC, "Calc It"), 0, wxALL, kBorder);
    buttons->Add(new wxButton(this, ID_ANA_CLOSE, "Close"), 0, wxALL, kBorder);
    column->Add(buttons, 0, wxALIGN_CENTER);
}

// The radial and angle forms are separate types that share these six fields, hence the template;
// both uses are in this file, so its body can stay here. The text is copied unparsed, and making
// numbers of it is left to the calculation.
template <class Form>
void kxDistributionDialog::ReadRange(Form& f) const
{
    f.minDist = minDistText->GetValue();
    f.maxDist = maxDistText->GetValue();
    f.bins = binsText->GetValue();
    f.start = startText->GetValue();
    f.diff = diffText->GetValue();
    f.stop = stopText->GetValue();
}

// ---------------------------------------------------------------- radial distribution

wxBEGIN_EVENT_TABLE(RDF_Module, wxDialog)
    EVT_BUTTON(ID_ANA_CALC_ALL, RDF_Module::MakeAllRDF)
    EVT_BUTTON(ID_ANA_CALC, RDF_Module::MakeRDF)
    EVT_BUTTON(ID_ANA_CLOSE, RDF_Module::MakeRDF)
wxEND_EVENT_TABLE()

RDF_Module::RDF_Module(kxPlotSlot* propWindowArg, kxWindowHost* frameArg, KorvixMolecule* docArg, const wxString& title)
    : kxDistributionDialog(propWindowArg, frameArg, docArg, title)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* lists = TrajectoryDialogsRow();
    listA = AddList(lists, "Atom A", ID_ANA_ATOM_A);
    listB = AddList(lists, "Atom B", ID_ANA_ATOM_B);
    column->Add(lists, 0, wxALIGN_CENTER);
    AddRangeRows(column);
    // SetRDF gives the two z fields no default, so they are empty until the user types something.
    minZText = AddField(column, "min z", ID_ANA_MIN_Z);
    maxZText = AddField(column, "max z", ID_ANA_MAX_Z);
    wxBoxSizer* checks = TrajectoryDialogsRow();
    useZCheck = new wxCheckBox(this, wxID_ANY, "Use Z Dim");
    saveCheck = new wxCheckBox(this, wxID_ANY, "Save");
    checks->Add(useZCheck, 0, wxALL, kBorder);
    checks->Add(saveCheck, 0, wxALL, kBorder);
    column->Add(checks, 0, wxALIGN_LEFT);
    wxBoxSizer* all = TrajectoryDialogsRow();
    all->Add(new wxButton(this, ID_ANA_CALC_ALL, "Calc It All"), 0, wxALL, kBorder);
    column->Add(all, 0, wxALIGN_CENTER);
    AddCalcClose(column);
    FinishLayout(column);
}

// Can be called again later: the lists are rebuilt and the range returns to its defaults, which
// drops the user's selection and typed limits.
void RDF_Module::SetRDF()
{
    FillSortLists({listA, listB});
    SetRangeDefaults("7.0");
}

// A snapshot of the controls at the time of the click. A list without a selection gives row -1,
// which is passed on as it is.
kxRdfForm RDF_Module::Form() const
{
    kxRdfForm f;
    ReadRange(f);
    f.minZ = minZText->GetValue();
    f.maxZ = maxZText->GetValue();
    f.useZ = useZCheck->GetValue();
    f.save = saveCheck->GetValue();
    f.rowA = Selected(listA);
    f.rowB = Selected(listB);
    return f;
}

void RDF_Module::MakeRDF(wxCommandEvent& event)
{
    if (building) return;
    // Close is handled before doc is tested, so it works without a document as well.
    if (event.GetId() == ID_ANA_CLOSE) {
        Hide();
        return;
    }
    if (!doc) return;
    // This object lives to the end of the handler, so it covers both the calculation and Deliver.
    kxBusy busy;
    Deliver(kxMakeRDF(Form(), Source()));
}

// "Calc It All" has this handler to itself, so there is no id to test. It reads the same form as
// "Calc It", selected rows included.
void RDF_Module::MakeAllRDF(wxCommandEvent&)
{
    if (building || !doc) return;
    kxBusy busy;
    Deliver(kxMakeAllRDF(Form(), Source()));
}

// ---------------------------------------------------------------- angular and dihedral distributions

wxBEGIN_EVENT_TABLE(ADF_Module, wxDialog)
    EVT_BUTTON(ID_ANA_CALC, ADF_Module::MakeADF)
    EVT_BUTTON(ID_ANA_CLOSE, ADF_Module::MakeADF)
wxEND_EVENT_TABLE()

ADF_Module::ADF_Module(kxPlotSlot* propWindowArg, kxWindowHost* frameArg, KorvixMolecule* docArg, const wxString& title)
    : ADF_Module(propWindowArg, frameArg, docArg, title, false)
{
}

// listD is made only for the four-atom dialog, and from then on it is what tells the two kinds
// apart: SetADF, Form and MakeADF go by this pointer, not by the class.
ADF_Module::ADF_Module(kxPlotSlot* propWindowArg, kxWindowHost* frameArg, KorvixMolecule* docArg, const wxString& title,
                       bool fourLists)
    : kxDistributionDialog(propWindowArg, frameArg, docArg, title)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* lists = TrajectoryDialogsRow();
    listA = AddList(lists, "Atom A", ID_ANA_ATOM_A);
    listB = AddList(lists, "Atom B", ID_ANA_ATOM_B);
    listC = AddList(lists, "Atom C", ID_ANA_ATOM_C);
    if (fourLists) listD = AddList(lists, "Atom D", ID_ANA_ATOM_D);
    column->Add(lists, 0, wxALIGN_CENTER);
    AddRangeRows(column);
    wxBoxSizer* checks = TrajectoryDialogsRow();
    saveCheck = new wxCheckBox(this, wxID_ANY, "Save");
    checks->Add(saveCheck, 0, wxALL, kBorder);
    column->Add(checks, 0, wxALIGN_LEFT);
    AddCalcClose(column);
    FinishLayout(column);
}

void ADF_Module::SetADF()
{
    // The fourth list may be handed over only if it exists, because FillSortLists calls through
    // every pointer it gets.
    if (listD)
        FillSortLists({listA, listB, listC, listD});
    else
        FillSortLists({listA, listB, listC});
    SetRangeDefaults("2.2");
}

kxAngleForm ADF_Module::Form() const
{
    kxAngleForm f;
    ReadRange(f);
    f.save = saveCheck->GetValue();
    f.rowA = Selected(listA);
    f.rowB = Selected(listB);
    f.rowC = Selected(listC);
    // Gives -1 in the three-atom dialog, which has no such list.
    f.rowD = Selected(listD);
    return f;
}

void ADF_Module::MakeADF(wxCommandEvent& event)
{
    if (building) return;
    if (event.GetId() == ID_ANA_CLOSE) {
        Hide();
        return;
    }
    if (!doc) return;
    kxBusy busy;
    // One handler serves both dialogs: with a fourth list the same form goes to the dihedral
    // calculation, otherwise to the angular one.
    Deliver(listD ? kxMakeDDF(Form(), Source()) : kxMakeADF(Form(), Source()));
}

// Differs from its base only in asking for the fourth list. It has no event table of its own, so
// its buttons are handled through the one inherited from ADF_Module.
DDF_Module::DDF_Module(kxPlotSlot* propWindowArg, kxWindowHost* frameArg, KorvixMolecule* docArg, const wxString& title)
    : ADF_Module(propWindowArg, frameArg, docArg, title, true)
{
}

// ---------------------------------------------------------------- distance plots

wxBEGIN_EVENT_TABLE(Dist_Module, wxDialog)
    EVT_BUTTON(ID_ANA_CALC, Dist_Module::MakeAll)
    EVT_BUTTON(ID_ANA_CLOSE, Dist_Module::MakeAll)
wxEND_EVENT_TABLE()

Dist_Module::Dist_Module(kxPlotSlot* propWindowArg, kxWindowHost* frameArg, KorvixMolecule* docArg,
                         const wxString& title)
    : kxAnalysisDialog(propWindowArg, frameArg, docArg, title, kxToolDialogStyle)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    startText = AddField(column, "Start Step", ID_ANA_START_STEP);
    diffText = AddField(column, "Diff. Step", ID_ANA_DIFF_STEP);
    stopText = AddField(column, "Stop Step", ID_ANA_STOP_STEP);
    wxBoxSizer* checks = TrajectoryDialogsRow();
    pbcCheck = new wxCheckBox(this, wxID_ANY, "Observe PBC");
    saveCheck = new wxCheckBox(this, wxID_ANY, "Save");
    checks->Add(pbcCheck, 0, wxALL, kBorder);
    checks->Add(saveCheck, 0, wxALL, kBorder);
    column->Add(checks, 0, wxALIGN_LEFT);
    AddCalcClose(column);
    // There are no atom lists to fill, so the defaults can be set in the constructor; the base has
    // already stored the document that StepCountText needs.
    startText->ChangeValue("1");
    diffText->ChangeValue("1");
    stopText->ChangeValue(StepCountText());
    FinishLayout(column);
}

kxDistForm Dist_Module::Form() const
{
    kxDistForm f;
    f.start = startText->GetValue();
    f.diff = diffText->GetValue();
    f.stop = stopText->GetValue();
    f.pbc = pbcCheck->GetValue();
    f.save = saveCheck->GetValue();
    // The atoms come from the document's four picks instead of a list. They are read at each
    // click, so picks made while the dialog is open count. Without a document all four are null.
    for (int i = 0; i < 4; ++i) f.picks[i] = doc ? doc->pickAtom[i] : nullptr;
    return f;
}

void Dist_Module::MakeAll(wxCommandEvent& event)
{
    if (building) return;
    if (event.GetId() == ID_ANA_CLOSE) {
        Hide();
        return;
    }
    if (!doc) return;
    Deliver(kxMakeDistPlots(Form(), Source()));
}

// ---------------------------------------------------------------- mean-square displacement

wxBEGIN_EVENT_TABLE(MSD_Module, wxDialog)
    EVT_BUTTON(ID_MSD_CALC_ALL, MSD_Module::MakeAllMSD)
    EVT_BUTTON(ID_MSD_CALC, MSD_Module::MakeMSD)
    EVT_BUTTON(ID_MSD_CLOSE, MSD_Module::MakeMSD)
wxEND_EVENT_TABLE()

MSD_Module::MSD_Module(kxPlotSlot* propWindowArg, kxWindowHost* frameArg, KorvixMolecule* docArg, const wxString& title)
    : kxAnalysisDialog(propWindowArg, frameArg, docArg, title, wxDEFAULT_DIALOG_STYLE)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* list = TrajectoryDialogsRow();
    listA = AddList(list, "Atom A", ID_ANA_MSD_ATOM);
    column->Add(list, 0, wxALIGN_CENTER);
    startText = AddField(column, "Start Step", ID_ANA_START_STEP);
    diffText = AddField(column, "Diff. Step", ID_ANA_DIFF_STEP);
    stopText = AddField(column, "Stop Step", ID_ANA_STOP_STEP);
    wxBoxSizer* checks = TrajectoryDialogsRow();
    sqrtCheck = new wxCheckBox(this, wxID_ANY, "SquareRoot");
    saveCheck = new wxCheckBox(this, wxID_ANY, "Save");
    checks->Add(sqrtCheck, 0, wxALL, kBorder);
    checks->Add(saveCheck, 0, wxALL, kBorder);
    column->Add(checks);
    wxBoxSizer* all = TrajectoryDialogsRow();
    // Both calculation buttons are kept in members because SetMSD may have to disable them, and
    // AddCalcClose would not hand its button back.
    calcAllButton = new wxButton(this, ID_MSD_CALC_ALL, "Calc It All");
    all->Add(calcAllButton, 0, wxALL, kBorder);
    column->Add(all, 0, wxALIGN_CENTER);
    wxBoxSizer* buttons = TrajectoryDialogsRow();
    calcButton = new wxButton(this, ID_MSD_CALC, "Calc It");
    buttons->Add(calcButton, 0, wxALL, kBorder);
    buttons->Add(new wxButton(this, ID_MSD_CLOSE, "Close"), 0, wxALL, kBorder);
    column->Add(buttons, 0, wxALIGN_CENTER);
    // The close box only hides the dialog, as "Close" does.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
    FinishLayout(column);
}

void MSD_Module::SetMSD()
{
    FillSortLists({listA});
    startText->ChangeValue("1");
    diffText->ChangeValue("1");
    stopText->ChangeValue(StepCountText());
    // A single geometry has nothing to move against.
    const kxTrajSource src = Source();
    // The step list can be absent at two levels, and either counts as too few steps. One step
    // disables both buttons and turns the stop field red; two are enough.
    if (!src.steps || !src.steps->steps || src.steps->steps->GetCount() < 2) {
        calcButton->Enable(false);
        calcAllButton->Enable(false);
        stopText->SetBackgroundColour(wxColour(255, 0, 0));
    }
}

kxMsdForm MSD_Module::Form() const
{
    kxMsdForm f;
    f.start = startText->GetValue();
    f.diff = diffText->GetValue();
    f.stop = stopText->GetValue();
    f.sqrtLengths = sqrtCheck->GetValue();
    f.save = saveCheck->GetValue();
    f.row = Selected(listA);
    return f;
}

void MSD_Module::MakeMSD(wxCommandEvent& event)
{
    if (building) return;
    if (event.GetId() == ID_MSD_CLOSE) {
        Hide();
        return;
    }
    if (!doc) return;
    kxBusy busy;
    Deliver(kxMakeMSD(Form(), Source()));
}

void MSD_Module::MakeAllMSD(wxCommandEvent&)
{
    if (building || !doc) return;
    kxBusy busy;
    // form is a copy, so clearing save holds for this run only and leaves the box as the user set
    // it.
    kxMsdForm form = Form();
    form.save = false;
    Deliver(kxMakeAllMSD(form, Source()));
}
