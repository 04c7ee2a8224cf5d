/*
 * Runs the property window as two frames, one with the controls and a notebook of PropDial panels,
 * one with a scrolled area of plot panels, around a kxPropertyModel that holds the pages. A button
 * or box event copies the widgets into the model, then passes the control's id to Prop_Thing; the
 * model gets this object as its view and a makePlot callback that creates the panels. The dials,
 * the notebook tabs and the model's pages share one order, so an index means the same page in
 * each. Either frame may be destroyed before this object, so FrameGoing clears the pointers and
 * several methods test them first. The later methods arrange the frames on the screen and paint
 * the plots into JPEG pictures.
 */
#include "plot/gui/Property.h"

#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowFit.h"
#include "document/gui/kxWindowHost.h"
#include "document/kxFrameOps.h"
#include "model/AddHelp.h"
#include "model/mol.h"
#include "plot/gui/PropDial.h"
#include "plot/gui/kxDCTarget.h"
#include "plot/gui/plotwin.h"
#include "preferences/gui/PictureFile.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The file name, without folder and extension, of the document's current record.
wxString DocumentName(KorvixMolecule* doc)
{
    // The list is tested before CurMol is called. With no document, molecule or file name the
    // result is empty, and the frame titles then end after their colon.
    mol* m = doc && !doc->mols.IsEmpty() ? doc->CurMol() : nullptr;
    return m && m->fileName ? m->fileName->GetName() : wxString();
}

// The "Merge Properties" dialog.
bool MergeDialog(wxWindow* parent, const wxArrayString& targets, bool dosMerge, kxPropMergeChoice& choice)
{
    // The dialog lives on the stack, and the controls made with new are its children, so they go
    // with it when the function returns.
    wxDialog dlg(parent, wxID_ANY, "Merge Properties", wxPoint(10, 10), wxSize(500, 230));
    new wxButton(&dlg, wxID_OK, "Merge", wxPoint(10, 160), wxSize(130, 30));
    new wxButton(&dlg, wxID_CANCEL, "Cancel", wxPoint(360, 160), wxSize(130, 30));
    wxChoice* target = nullptr;
    // With dosMerge there is no target to pick: `target` stays null, which is read as index 0
    // after the dialog closes.
    if (dosMerge) {
        new wxStaticText(&dlg, wxID_ANY, "Merge all but first!", wxPoint(10, 30), wxSize(150, 30));
    } else {
        new wxStaticText(&dlg, wxID_ANY, "Please Choose Target Prop:", wxPoint(10, 10));
        target = new wxChoice(&dlg, wxID_ANY, wxPoint(10, 40), wxSize(300, 30), targets);
        target->SetSelection(0);
        auto* selection = new wxCheckBox(&dlg, wxID_ANY, "Use Selection Only", wxPoint(200, 80), wxSize(130, 30));
        selection->Enable(false);
    }
    // This box starts from the caller's value, while the new tab box starts checked whatever
    // choice.newTab holds.
    auto* relative = new wxCheckBox(&dlg, wxID_ANY, "Relative to E_Fermi", wxPoint(10, 80), wxSize(130, 30));
    relative->SetValue(choice.relative);
    auto* newTab = new wxCheckBox(&dlg, wxID_ANY, "Make New Tab", wxPoint(10, 120), wxSize(130, 30));
    newTab->SetValue(true);
    // Cancel returns before `choice` is written, so the caller's values stay as they were.
    if (dlg.ShowModal() != wxID_OK) return false;
    choice.target = target ? target->GetSelection() : 0;
    choice.relative = relative->GetValue();
    choice.newTab = newTab->GetValue();
    return true;
}

// Draws one plot panel onto a memory context the way a picture wants it.
void DrawPicture(plotwin* plot, wxMemoryDC& dc, int thickness, int dx, int dy)
{
    // Thickness and style are set on the panel, the pens and brushes on the dc. dx and dy are
    // passed to DrawDC1, which lets WriteAllPicture put several panels into one bitmap.
    plot->PrepareDC(dc);
    plot->SetPlotThickness(thickness);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    dc.SetFont(*wxSMALL_FONT);
    plot->SetPlotStyle(0);
    kxDCTarget target(dc);
    plot->DrawDC1(target, true, 0, false, dx, dy);
    plot->Refresh();
}

bool SaveJpeg(const wxBitmap& bitmap, const wxString& path, wxString* failure)
{
    // wxImage keeps a global list of handlers and owns what is added to it, so the JPEG handler is
    // added just when it is not there yet.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    return kxWritePicture(bitmap.ConvertToImage(), path, wxBITMAP_TYPE_JPEG, failure);
}

// What a window manager's title bar and borders may add to a window's height, at most.
constexpr int kTitleRoom = 40;

// A window manager frames a window after it shows and adds its title bar to the size it was given:
// a window not framed yet is given that much less.
int Unframed(const wxWindow* w) { return w->GetSize().y == w->GetClientSize().y ? kTitleRoom : 0; }

// The room a frame has from where it stands to the right and lower edges of its display.
wxSize RoomFrom(const wxWindow* w)
{
    // GetRight and GetBottom name the last pixel inside, hence the + 1: in an area from x 0 to
    // 1919 a window at 100 has 1919 + 1 - 100 = 1820. A window starting left of or above the area
    // is counted from the area's edge, and the result does not go below 200 either way.
    const wxRect area = kxWorkAreaOf(w);
    const wxPoint at = w->GetPosition();
    return wxSize(std::max(area.GetRight() + 1 - std::max(at.x, area.x), 200),
                  std::max(area.GetBottom() + 1 - std::max(at.y, area.y), 200));
}

}  // namespace

// Builds both frames, loads the first page or pages through the model, and binds the events last.
// The first Prop_Thing(-1) waits until `building` is cleared and runs just when the loading gave a
// page.
Property::Property(kxWindowHost* frame, KorvixMolecule* doc, const wxString& name, int kind,
                   const wxArrayString& files, int mode, int subkind, std::shared_ptr<_ldospd> data)
    : molecule(doc), frame_(frame), model_(std::make_unique<kxPropertyModel>(frame, doc))
{
    const wxString docName = DocumentName(doc);
    wxWindow* parent = frame ? frame->HostWindow() : nullptr;
    controlFrame = new wxFrame(parent, wxID_ANY, "PropertyControl: " + docName, wxPoint(300, 300), wxDefaultSize,
                               wxCAPTION | wxMINIMIZE_BOX | wxCLIP_CHILDREN | wxFRAME_FLOAT_ON_PARENT);
    controlFrame->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // While this is set OnButton, OnCheck and OnChoice return at once, so half-built controls are
    // not read into the model.
    building = 1;
    const int smallScreen = frame ? frame->smallScreen : 0;
    const int border = smallScreen > 0 ? 0 : 3;
    // AddDials reads this width back: 60 tells it that the screen is small and the dials get no
    // border.
    model_->ctrlWidth = smallScreen > 0 ? 60 : 120;
    if (frame) frame->plotLineScale = 1;
    model_->view = this;

    auto* rowA = new wxBoxSizer(wxHORIZONTAL);
    auto* rowB = new wxBoxSizer(wxHORIZONTAL);
    auto* rowC = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* bookRow = new wxBoxSizer(wxHORIZONTAL);
    statusText = new wxStaticText(controlFrame, wxID_ANY, "-", wxDefaultPosition, wxSize(-1, 30));
    rowC->Add(statusText, 0, wxALL, border);
    rowA->Add(new wxStaticText(controlFrame, wxID_ANY, "XDim="), 0, wxALL, border);
    xDimText = new wxTextCtrl(controlFrame, ID_PROP_DIM, wxString(), wxDefaultPosition, wxSize(60, -1));
    rowA->Add(xDimText, 0, wxALL, border);
    rowA->Add(new wxStaticText(controlFrame, wxID_ANY, "   YDim="), 0, wxALL, border);
    yDimText = new wxTextCtrl(controlFrame, ID_PROP_DIM, wxString(), wxDefaultPosition, wxSize(60, -1));
    rowA->Add(yDimText, 0, wxALL, border);
    rowA->Add(new wxStaticText(controlFrame, wxID_ANY, "      "), 0, wxALL, border);
    flipCheck = new wxCheckBox(controlFrame, ID_PROP_REDRAW, "Flipp Axis   ");
    rowA->Add(flipCheck, 0, wxALL, border);
    // The position in this array is the number ReadWindowControls puts into the model's
    // exportChoice, so a new order changes what the model is told. Entry 0 is a prompt, and the
    // count passed below must match the array.
    const wxString exports[] = {"Export as...", "EPS", "FIG", "XY", "Single JPEGs", "One JPEG"};
    exportChoice = new wxChoice(controlFrame, ID_PROP_EXPORT, wxDefaultPosition, wxSize(130, 30), 6, exports);
    rowA->Add(exportChoice, 0, wxALL, border);
    rowA->Add(new wxButton(controlFrame, ID_PROP_CLOSE, "Close Prop"), 0, wxALL, border);
    rowA->Add(new wxStaticText(controlFrame, wxID_ANY, wxString()), 0, wxALL, border);
    rowA->Add(new wxButton(controlFrame, ID_PROP_REDRAW, "Redraw"), 0, wxALL, border);
    rowB->Add(new wxButton(controlFrame, ID_PROP_FIT_ALL, "Fit All"), 0, wxALL, border);
    rowB->Add(new wxButton(controlFrame, ID_PROP_REDRAW, "Redraw"), 1, wxALL | wxEXPAND, border);
    column->Add(rowA);
    // ChangeValue sets the text without sending a text event, unlike SetValue.
    xDimText->ChangeValue("300");
    yDimText->ChangeValue("600");
    exportChoice->SetSelection(0);

    plotFrame = new wxFrame(parent, wxID_ANY, "Property: " + docName, wxPoint(10, 10), wxSize(380, 660),
                            wxCAPTION | wxMINIMIZE_BOX | wxCLIP_CHILDREN | wxFRAME_FLOAT_ON_PARENT | wxRESIZE_BORDER);
    plotArea = new wxScrolledWindow(plotFrame, wxID_ANY, wxDefaultPosition, wxSize(370, 660),
                                    wxHSCROLL | wxVSCROLL);
    notebook = new wxNotebook(controlFrame, wxID_ANY);

    // The panels are children of plotArea, so they are destroyed with plotFrame. The model sees
    // them as kxPlotModel, and PlotOf casts them back to plotwin.
    model_->makePlot = [this](kxPropPage&, int x, int y, int w, int h, int index) -> kxPlotModel* {
        return new plotwin(frame_, plotArea, wxPoint(x, y), wxSize(w, h), index);
    };
    model_->readMode = mode;
    bool loaded = false;
    // A nonzero subkind loads from the data block handed in; otherwise the page is read from
    // `files`, or from `name` as the path when that list is empty.
    if (subkind != 0) {
        loaded = model_->Add_Property(name, std::move(data), kind, subkind) != nullptr;
    } else {
        loaded = model_->Add_Property(files.IsEmpty() ? name : wxString(), files, kind, name);
    }
    // When nothing was loaded, both frames stay hidden, as wx creates them, but the events are
    // still bound and the status is shown.
    if (loaded) {
        AddDials(0);
        bookRow->Add(notebook, 0, wxALL, border);
        column->Add(bookRow);
        column->Add(rowB, 0, wxALIGN_CENTER);
        column->Add(rowC);
        controlFrame->SetSizer(column);
        controlFrame->SetAutoLayout(true);
        // Fit takes the size the sizers need, and SetSizeHints makes it the smallest the frame can
        // be given.
        column->Fit(controlFrame);
        column->SetSizeHints(controlFrame);
        if (frame) frame->PlaceToolWindow(controlFrame);
        notebook->SetSelection(0);
        model_->selectedPage = 0;

        const wxRect display = wxDisplay(0u).GetClientArea();
        int w = 300, h = 600;
        // The first page's kind of data picks the starting size for the panels made so far, and
        // the same numbers go into the two size fields.
        kxPropPlotSize(model_->pages[0]->dataKind, smallScreen, display.width, display.height, &w, &h);
        model_->xDimText = wxString::Format("%d", w);
        model_->yDimText = wxString::Format("%d", h);
        for (auto& p : model_->pages)
            if (p->plot) p->plot->ReSize(w, h);
        ShowWindowControls();
        // One step of 300 by 600 pixels gives a scrolled extent of 300 by 600 until PlacePlots or
        // SetPlotArea sets another.
        plotArea->SetScrollbars(300, 600, 1, 1, 0, 0);
        controlFrame->Show();
        plotFrame->Show();
        plotArea->Show();
        if (frame) {
            const wxSize size = controlFrame->GetSize();
            controlFrame->Move(frame->Get_OptPosition(size.x, size.y));
            frame->PlaceToolWindow(controlFrame);
        }
        KeepControlOffPlot();
    }
    ShowStatus();

    // Command events climb from a widget to its parents, so one binding on the frame serves the
    // window's own buttons, and the handlers tell them apart by id.
    controlFrame->Bind(wxEVT_BUTTON, &Property::OnButton, this);
    controlFrame->Bind(wxEVT_CHECKBOX, &Property::OnCheck, this);
    controlFrame->Bind(wxEVT_CHOICE, &Property::OnChoice, this);
    controlFrame->Bind(wxEVT_CLOSE_WINDOW, &Property::OnClose, this);
    plotFrame->Bind(wxEVT_CLOSE_WINDOW, &Property::OnClose, this);
    notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &Property::OnPageChanged, this);
    // The frames are children of the main window, which may destroy them first.
    controlFrame->Bind(wxEVT_DESTROY, &Property::FrameGoing, this);
    // Destroy events climb too, which is why FrameGoing compares the event's object with the two
    // frames.
    plotFrame->Bind(wxEVT_DESTROY, &Property::FrameGoing, this);
    building = 0;
    if (loaded) model_->Prop_Thing(-1);
}

// The handlers that act on the model are unbound before the frames are deleted, but FrameGoing
// stays bound, as it has to run during the deletes. model_ is a member and outlives this body, so
// FrameGoing can still use it. A frame that went earlier is null here, and deleting null does
// nothing.
Property::~Property()
{
    building = 1;
    model_->view = nullptr;
    if (controlFrame) {
        controlFrame->Unbind(wxEVT_BUTTON, &Property::OnButton, this);
        controlFrame->Unbind(wxEVT_CHECKBOX, &Property::OnCheck, this);
        controlFrame->Unbind(wxEVT_CHOICE, &Property::OnChoice, this);
        controlFrame->Unbind(wxEVT_CLOSE_WINDOW, &Property::OnClose, this);
        notebook->Unbind(wxEVT_NOTEBOOK_PAGE_CHANGED, &Property::OnPageChanged, this);
    }
    if (plotFrame) plotFrame->Unbind(wxEVT_CLOSE_WINDOW, &Property::OnClose, this);
    // Both frames go now, with their pages and panels, so that nothing of them outlives the model
    // (FrameGoing lets go of them as they go).
    delete controlFrame;
    delete plotFrame;
}

// Runs when a frame is destroyed, by the destructor or with its parent. A child's destroy event,
// such as that of a panel deleted in RemovePage, arrives here as well and matches neither branch.
void Property::FrameGoing(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (event.GetEventObject() == plotFrame) {
        // The panels show curves the model owns; they let go of them before they go.
        for (auto& p : model_->pages)
            if (p->plot) {
                // ClearPlot has to come before the pointer is dropped, since the panel can no
                // longer be reached through the page afterwards.
                model_->ClearPlot(p->plot);
                p->plot = nullptr;
            }
        // These three may point at panels that are about to go.
        model_->curPlot = model_->prevPlot = model_->nextPlot = nullptr;
        // The callback creates its panels in plotArea, which is going away, so it must not be
        // called again.
        model_->makePlot = nullptr;
        plotFrame = nullptr;
        plotArea = nullptr;
    } else if (event.GetEventObject() == controlFrame) {
        // The panels themselves are destroyed with the notebook; detaching them first keeps a late
        // widget event from reaching a page.
        for (PropDial* d : dials) d->Detach();
        dials.clear();
        controlFrame = nullptr;
        notebook = nullptr;
        statusText = nullptr;
        xDimText = yDimText = nullptr;
        flipCheck = nullptr;
        exportChoice = nullptr;
    }
}

// ---------------------------------------------------------------- pages

void Property::AddDials(size_t first)
{
    // Makes a panel for each model page from index `first` on and appends it to `dials` and to the
    // notebook alike, which keeps the three orders equal. With two pages there and a third loaded,
    // `first` is 2 and one panel is made.
    for (size_t i = first; i < model_->pages.size(); ++i) {
        kxPropPage* page = model_->pages[i].get();
        auto* dial = new PropDial(notebook, model_.get(), page, model_->ctrlWidth == 60 ? 0 : 3);
        dial->onRedraw = [this](PropDial& d, const kxPropRedraw& r) { DialRedraw(d, r); };
        // Runs before a page's button or box acts, so that the handler finds the window's fields
        // and the other pages up to date in the model.
        dial->beforeAction = [this] { ReadWindowControls(); };
        dials.push_back(dial);
        // The last argument selects the new tab, so the last page added ends up in front. The name
        // given here is replaced by TabLabel in the loop below.
        notebook->AddPage(dial, page->name.Right(25), true);
    }
    // Pages of one file are named by what each holds, the earlier ones too once another came.
    for (size_t i = 0; i < model_->pages.size() && i < notebook->GetPageCount(); ++i)
        notebook->SetPageText(i, model_->TabLabel(i));
}

// Null when the page has no panel; callers test for that or pass it on as a null parent.
PropDial* Property::DialOf(const kxPropPage* page) const
{
    for (PropDial* d : dials)
        if (d->Page() == page) return d;
    return nullptr;
}

// Gives null for a null page, for a page without a plot and for a plot that is not a plotwin, so
// callers need just one test.
plotwin* Property::PlotOf(const kxPropPage* page) const { return page ? dynamic_cast<plotwin*>(page->plot) : nullptr; }

// Loads into the existing window. On failure it returns before the window is touched; on success
// it puts the last page's default size into the size fields, selects that page and redraws through
// Prop_Thing.
bool Property::Add_Property(const wxString& path, const wxArrayString& lines, int kind, const wxString& name)
{
    // The count before loading marks the first page that still needs a panel, as one load may add
    // several.
    const size_t before = model_->pages.size();
    if (!model_->Add_Property(path, lines, kind, name)) return false;
    AddDials(before);
    model_->selectedPage = int(model_->pages.size()) - 1;
    int w = 300, h = 600;
    kxPropPlotSize(model_->pages.back()->dataKind, &w, &h);
    model_->xDimText = wxString::Format("%d", w);
    model_->yDimText = wxString::Format("%d", h);
    ShowWindowControls();
    plotFrame->Show();
    model_->Prop_Thing(-1);
    return true;
}

kxPropPage* Property::Add_Property(const wxString& name, std::shared_ptr<_ldospd> block, int kind, int subkind)
{
    const size_t before = model_->pages.size();
    kxPropPage* page = model_->Add_Property(name, std::move(block), kind, subkind);
    // With a frame gone the page is still added to the model and returned, but nothing is built or
    // drawn for it.
    if (!controlFrame || !plotFrame) return page;
    AddDials(before);
    model_->selectedPage = int(model_->pages.size()) - 1;
    controlFrame->Show();
    model_->Prop_Thing(-1);
    plotFrame->Show();
    plotArea->Show();
    return page;
}

// Does nothing for a page that has its panel. Otherwise the number of dials is the index of the
// first page without one, which holds because pages and dials share their order.
void Property::PageAdded(kxPropPage* page)
{
    if (DialOf(page)) return;
    AddDials(dials.size());
    controlFrame->Layout();
    if (frame_) frame_->PlaceToolWindow(controlFrame);
}

// Takes away the panel and its tab; the model's own list of pages is not changed here. An index
// out of range is ignored.
void Property::RemovePage(int index)
{
    if (index < 0 || size_t(index) >= dials.size()) return;
    kxPropPage* page = dials[size_t(index)]->Page();
    // The plot is found through the dial's page, so it is hidden before Detach clears that
    // pointer.
    if (plotwin* p = PlotOf(page)) p->Hide();
    dials[size_t(index)]->Detach();
    dials.erase(dials.begin() + index);
    // DeletePage destroys the panel, so its pointer has to be out of `dials` by now.
    notebook->DeletePage(size_t(index));
}

// A null page stands for all of them. The window's own controls are set again in either case.
void Property::SyncPages(kxPropPage* page)
{
    if (!controlFrame) return;
    for (PropDial* d : dials)
        if (!page || d->Page() == page) d->SyncToWidgets();
    ShowWindowControls();
}

// ---------------------------------------------------------------- window controls

void Property::ReadWindowControls()
{
    // Needs the control frame alive, as the widgets are used without a test. The handlers call it
    // before the model acts, since the model works from its own copies and not from the widgets.
    model_->xDimText = xDimText->GetValue();
    model_->yDimText = yDimText->GetValue();
    model_->flipCheck.checked = flipCheck->GetValue();
    model_->exportChoice = exportChoice->GetSelection();
    // An empty notebook gives wxNOT_FOUND, which is -1, and that goes into the model as it is.
    const int sel = notebook->GetSelection();
    model_->selectedPage = sel;
    // The pages behind the selected one are read as well, because a redraw may cover more than the
    // page in front.
    for (PropDial* d : dials) d->ReadFromWidgets();
}

void Property::ShowWindowControls()
{
    // A text that has not changed is not written again, which leaves the caret in the field where
    // it is.
    if (xDimText->GetValue() != model_->xDimText) xDimText->ChangeValue(model_->xDimText);
    if (yDimText->GetValue() != model_->yDimText) yDimText->ChangeValue(model_->yDimText);
    flipCheck->SetValue(model_->flipCheck.checked);
    exportChoice->SetSelection(model_->exportChoice);
    ShowStatus();
}

void Property::ShowStatus()
{
    // An empty status shows as "-", the text the label was made with.
    const wxString status = model_->statusText.empty() ? wxString("-") : model_->statusText;
    if (statusText->GetLabel() != status) statusText->SetLabel(status);
    // A warning shows in the colour the model gave it (red for too few points).
    const rgbcolor& c = model_->statusColour;
    // Black in the model counts as no colour set, so (0, 0, 0) gives the label its default colour
    // back, while (255, 0, 0) is used as it stands.
    const wxColour colour = model_->statusText.empty() || (c.r == 0 && c.g == 0 && c.b == 0)
                                ? wxNullColour
                                : wxColour((unsigned char)c.r, (unsigned char)c.g, (unsigned char)c.b);
    if (statusText->GetForegroundColour() != colour) {
        // A new foreground colour shows when the label is next painted, so the repaint is asked
        // for.
        statusText->SetForegroundColour(colour);
        statusText->Refresh();
    }
}

void Property::OnButton(wxCommandEvent& event)
{
    if (building || notebook->GetPageCount() == 0) return;
    ReadWindowControls();
    // The model tells the buttons apart by this id. Closing may take the last page, so the list is
    // tested afterwards.
    model_->Prop_Thing(event.GetId());
    if (model_->pages.empty()) HideWindow();
}

void Property::OnCheck(wxCommandEvent& event)
{
    // The flip box carries ID_PROP_REDRAW, so a click on it reaches the model just like the Redraw
    // buttons, with the new box state already read.
    if (building) return;
    ReadWindowControls();
    model_->Prop_Thing(event.GetId());
}

void Property::OnChoice(wxCommandEvent& event)
{
    // Choices inside the page panels can climb up to this frame too; the id keeps those from
    // starting an export.
    if (building || event.GetId() != ID_PROP_EXPORT) return;
    ReadWindowControls();
    model_->Print_Props(wxString());
    // The export may have changed the model's status text or choice, so the widgets are set from
    // it again.
    ShowWindowControls();
}

void Property::OnPageChanged(wxBookCtrlEvent& event)
{
    // Skip lets the notebook finish its own handling of the change.
    event.Skip();
    // A notebook nested in a page sends the same event up to this one, and its tab index would be
    // wrong for selectedPage.
    if (event.GetEventObject() != notebook) return;
    model_->selectedPage = notebook->GetSelection();
}

void Property::OnClose(wxCloseEvent& event)
{
    // Closing hides the window; the document that owns it deletes it.
    if (event.CanVeto()) event.Veto();
    // Nothing is destroyed here: PropsShowMeAll can show the frames again, and PlacePlots shows
    // the panels it places.
    for (auto it = dials.rbegin(); it != dials.rend(); ++it)
        if (plotwin* p = PlotOf((*it)->Page())) p->Hide();
    controlFrame->Hide();
    plotFrame->Hide();
}

// Serves the redraw a page's handler asked for. The controls are read first so that drawing uses
// the current fields, and a request for all pages takes precedence over one for a single page.
void Property::DialRedraw(PropDial& dial, const kxPropRedraw& redraw)
{
    ReadWindowControls();
    if (redraw.all) model_->RefreshAll(redraw.clear);
    else if (redraw.page) model_->PageDraw(dial.Page(), redraw.clear);
}

// ---------------------------------------------------------------- shown state

void Property::PropsShowMeAll(bool show)
{
    // The control frame is raised last, so it ends up above the plot frame when the two overlap.
    // Hiding raises nothing.
    if (!controlFrame || !plotFrame) return;
    plotArea->Show(show);
    if (show) plotFrame->Raise();
    plotFrame->Show(show);
    if (show) controlFrame->Raise();
    controlFrame->Show(show);
}

// Does the same as PropsShowMeAll without Raise, so the frames are not brought above other windows
// on purpose.
void Property::ShowUnraised(bool show)
{
    if (!controlFrame || !plotFrame) return;
    plotArea->Show(show);
    plotFrame->Show(show);
    controlFrame->Show(show);
}

void Property::HideWindow()
{
    if (!controlFrame || !plotFrame) return;
    controlFrame->Hide();
    plotFrame->Hide();
    // With its last page closed the window has nothing to show again: Modules > PROPERTY goes off.
    if (frame_) kxOps(frame_).Adjust_Menus();
}

// Writes one text into the slots of each page: 0 sets the class label, 1 the spin label, any other
// value the orbital label.
void Property::SetPropLabel(int which, const wxString& text)
{
    for (auto it = model_->pages.rbegin(); it != model_->pages.rend(); ++it) {
        kxPropPage& p = **it;
        // Both limits are needed: with a curveCount of 4 and 3 slots the loop ends after 3 and
        // does not index past the vector.
        for (int k = 0; k < p.curveCount && size_t(k) < p.ui.slots.size(); ++k) {
            kxPropSlot& s = p.ui.slots[size_t(k)];
            (which == 0 ? s.classLabel : which == 1 ? s.spinLabel : s.orbitalLabel).text = text;
        }
        if (PropDial* d = DialOf(&p)) d->SyncToWidgets();
    }
}

// Copies the range of the current plot into the selected page's fields, and leaves the fields
// alone when the plot reports no change.
void Property::ReReadRangeFromPlot()
{
    kxPropPage* page = model_->Page(model_->selectedPage);
    kxPlotModel* plot = model_->curPlot;
    if (!page || !plot) return;
    double v[4];
    if (!plot->Range_Changed(&v[0], &v[1], &v[2], &v[3])) return;
    // The four values come as x min, y min, x max, y max, not in pairs by axis. They are rounded
    // to four places, so 1.23456 shows as 1.2346.
    page->ui.xMinText.text = wxString::Format("%.4f", v[0]);
    page->ui.yMinText.text = wxString::Format("%.4f", v[1]);
    page->ui.xMaxText.text = wxString::Format("%.4f", v[2]);
    page->ui.yMaxText.text = wxString::Format("%.4f", v[3]);
    if (PropDial* d = DialOf(page)) d->SyncToWidgets();
}

// Carries out a layout worked out by the model: it sizes and places the panels, hides those not
// active, fits the frame to the screen, sets the scroll extent, and then moves the control frame
// off the plots.
void Property::PlacePlots(const kxPropWindowLayout& layout)
{
    if (!controlFrame || !plotFrame) return;
    for (const kxPropPlace& place : layout.places) {
        auto* panel = dynamic_cast<plotwin*>(place.plot);
        if (!panel) continue;
        if (place.sized) panel->SetSize(place.w, place.h);
        if (place.placed) {
            // The layout counts from the start of the scrolled area, while Move wants the place in
            // the visible window. With the view scrolled 100 pixels right, x 400 becomes 300.
            panel->Move(plotArea->CalcScrolledPosition(wxPoint(place.x, place.y)));
            panel->Show();
        }
    }
    for (auto& p : model_->pages)
        if (plotwin* panel = PlotOf(p.get()); panel && !panel->IsActive()) panel->Hide();
    // The frame takes the pages' size up to the screen's; beyond it the pages scroll inside.
    const wxSize screen = RoomFrom(plotFrame);
    plotFrame->SetSize(std::min(layout.frameWidth, screen.x), std::min(layout.frameHeight, screen.y));
    plotArea->SetSize(plotFrame->GetClientSize());
    const kxPropAreaLayout& s = layout.scroll;
    // A step of 0 would make the divisions below divide by zero.
    const int px = std::max(s.pixelsX, 1), py = std::max(s.pixelsY, 1);
    // The scrolled extent reaches the far edge of every panel placed.
    int right = 0, bottom = 0;
    for (const kxPropPlace& place : layout.places)
        if (place.placed) {
            right = std::max(right, place.x + place.w);
            bottom = std::max(bottom, place.y + place.h);
        }
    // The units are rounded up: a right edge at 950 with steps of 300 gives (950 + 299) / 300 = 4
    // units, or 1200 pixels, where 3 would stop at 900 and cut the panel off.
    const int ux = std::max(s.unitsX, (right + px - 1) / px), uy = std::max(s.unitsY, (bottom + py - 1) / py);
    plotArea->SetScrollbars(px, py, ux, uy);
    KeepControlOffPlot();
}

// Tries three things in turn: shrink the plot to the room beside the control, move the control to
// the lower right corner if that finds no room, and stack the two if the plot would still be too
// low.
void Property::KeepControlOffPlot()
{
    if (!controlFrame || !plotFrame || !controlFrame->IsShown() || !plotFrame->IsShown()) return;
    const wxRect p = plotFrame->GetRect();
    wxRect c = controlFrame->GetRect();
    const kxRect was{p.x, p.y, p.width, p.height};
    kxRect room = kxPlotBesideControl(was, {c.x, c.y, c.width, c.height});
    // An unchanged rectangle means either that the two do not overlap or that no room was found,
    // so the overlap is tested as well.
    if (room == was && kxRectsOverlap(was, {c.x, c.y, c.width, c.height})) {
        // The control covers all of the plot: it goes down into the corner of the screen (never
        // up, over the main window's menu bar), and the plot keeps what it leaves free.
        const wxRect area = kxWorkAreaOf(controlFrame);
        // In a work area of 1920 by 1080 from (0, 0), a control of 500 by 300 at y 100 goes to x
        // 1920 - 500 = 1420 and y max(100, 1080 - 300) = 780.
        c.SetPosition(wxPoint(std::max(area.x, area.GetRight() + 1 - c.width), std::max(c.y, area.GetBottom() + 1 - c.height)));
        controlFrame->Move(c.GetPosition());
        room = kxPlotBesideControl(was, {c.x, c.y, c.width, c.height});
    }
    // Beside its control the plot would be too low to read (a third of the screen's height is the
    // least): on a small screen the control is as large as the screen. The two share the room
    // below the main window's menu bar, the plot above, its control below, whose controls scroll
    // in what the plot leaves.
    const int index = wxDisplay::GetFromWindow(plotFrame);
    const wxDisplay display(index == wxNOT_FOUND ? 0u : unsigned(index));
    const wxRect area = kxWorkAreaOf(plotFrame);
    // Adding 2 rounds the third up: a height of 800 gives 802 / 3 = 267.
    const int least = (display.GetGeometry().height + 2) / 3;
    const int title = std::max(plotFrame->GetSize().y - plotFrame->GetClientSize().y, kTitleRoom);
    // Once the frames have been stacked, controlBelow_ keeps later calls in this branch whatever
    // room there is beside the control.
    if (frame_ && (controlBelow_ || room.h - title < least)) {
        const wxPoint top = frame_->Get_OptPosition(area.width, area.height);
        const int width = area.GetRight() + 1 - top.x, height = area.GetBottom() + 1 - top.y;
        // The plot gets half the height, or more if its least height and title need it: with least
        // 267 and title 40, a height of 700 gives 350, and 560 gives 307 rather than 280.
        const int plotHeight = std::min(std::max(height / 2, least + title), height);
        // Stacks just when some height is left for the control; otherwise the code goes on to the
        // placing beside it.
        if (height - plotHeight - Unframed(controlFrame) > 0) {
            // The handlers are bound once. A second binding would run the follow-up twice for each
            // move or resize.
            if (!controlBelow_) {
                controlBelow_ = true;
                auto follow = [this](wxEvent& event) {
                    event.Skip();
                    KeepControlBelowPlot();
                };
                for (wxFrame* f : {plotFrame, controlFrame}) {
                    f->Bind(wxEVT_MOVE, follow);
                    f->Bind(wxEVT_SIZE, follow);
                }
            }
            // An earlier minimum size would keep the frame from shrinking to the height asked for.
            plotFrame->SetMinSize(wxDefaultSize);
            plotFrame->SetSize(top.x, top.y, width, plotHeight - Unframed(plotFrame));
            plotArea->SetSize(plotFrame->GetClientSize());
            KeepControlBelowPlot();
            return;
        }
    }
    if (room == was) return;
    plotFrame->SetMinSize(wxDefaultSize);
    plotFrame->SetSize(room.x, room.y, room.w, room.h);
    plotArea->SetSize(plotFrame->GetClientSize());
}

// Puts the control frame right under the plot frame, after stacking and again whenever either
// frame is moved or resized.
void Property::KeepControlBelowPlot()
{
    if (!controlBelow_ || following_ || !frame_ || !controlFrame || !plotFrame) return;
    // The plot's frame counted whole: on a screen scaled by 2 it may end a pixel below its size.
    const wxRect p = kxOuterRectOf(plotFrame), c = controlFrame->GetRect(), area = kxWorkAreaOf(plotFrame);
    // Below the plot and whole on the screen, it stays.
    if (!c.Intersects(p) && c.y >= p.GetBottom() && c.GetBottom() <= area.GetBottom()) return;
    // With the plot ending at pixel 399 and the area at 1079, top is 400 and 680 pixels remain, or
    // 640 if the control has no title bar yet.
    const int top = p.GetBottom() + 1, height = area.GetBottom() + 1 - top - Unframed(controlFrame);
    if (height <= 0) return;
    // The control keeps its width unless it would run past the right edge of the work area.
    const wxRect below(p.x, top, std::min(c.width, area.GetRight() + 1 - p.x), height);
    // The window manager may settle on a slightly different place and send new events. Not asking
    // twice for the same rectangle keeps that from going round in circles.
    if (below == askedBelow_) return;
    askedBelow_ = below;
    // Fitting the control moves and resizes it, which calls this method again through the bound
    // events; the flag turns those calls away.
    following_ = true;
    frame_->FitToolWindow(controlFrame, below);
    following_ = false;
}

void Property::SetPlotArea(const kxPropAreaLayout& area)
{
    if (!controlFrame || !plotFrame) return;
    // The area fills no more than the frame: pages beyond it are scrolled to, not cut off.
    const wxSize inside = plotFrame->GetClientSize();
    plotArea->SetSize(std::min(area.width, inside.x), std::min(area.height, inside.y));
    // The steps are kept at 1 or more, and the last two arguments scroll the view back to the
    // start.
    plotArea->SetScrollbars(std::max(area.pixelsX, 1), std::max(area.pixelsY, 1), area.unitsX, area.unitsY, 0, 0);
    plotArea->Refresh();
}

void Property::RepaintPlots()
{
    // Refresh marks the panels for repainting; the drawing itself happens when their paint events
    // arrive.
    for (auto& p : model_->pages)
        if (plotwin* panel = PlotOf(p.get())) panel->Refresh();
}

bool Property::AskMerge(const wxArrayString& targets, bool dosMerge, kxPropMergeChoice& choice)
{
    // A runMergeDialog function, when set, answers in place of the dialog, so no window is opened.
    if (runMergeDialog) return runMergeDialog(targets, dosMerge, choice);
    return MergeDialog(DialOf(model_->Page(model_->selectedPage)), targets, dosMerge, choice);
}

// ---------------------------------------------------------------- pictures

bool Property::WritePagePicture(kxPropPage& page, const wxString& path, int thickness, wxString* failure)
{
    // Without a panel it returns false and leaves `failure` as it was.
    plotwin* plot = PlotOf(&page);
    if (!plot) return false;
    kxPlotPoint oo, os, po, ps;
    // The qualified name calls the kxPlotModel version directly, even if plotwin overrides it.
    plot->kxPlotModel::GetCompleteSize(&oo, &os, &po, &ps);
    // A bitmap needs a height of at least 1 pixel, which the max ensures for an empty plot.
    wxBitmap bitmap(os.x + 4, std::max(os.y, 1));
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    model_->outputMode = 0;
    DrawPicture(plot, dc, thickness, 0, 0);
    // The bitmap is taken out of the dc before it is converted, as wx does not promise its
    // contents while it is still selected.
    dc.SelectObject(wxNullBitmap);
    return SaveJpeg(bitmap, path, failure);
}

// Measures the pages first to size the bitmap, then draws them one after another, in a row or,
// with flipped axes, in a column. Pages of 380 by 660 and 300 by 600 need 680 by 660, or 380 by
// 1260 when flipped.
bool Property::WriteAllPicture(const wxString& path, int thickness, wxString* failure)
{
    auto& pages = model_->pages;
    if (pages.empty()) return false;
    const bool flipped = model_->axisFlipped != 0;
    // Every page counts, those drawn into the first page too; the picture is as tall (flipped: as
    // wide) as its largest page.
    int W = 0, H = 0;
    for (auto& p : pages) {
        plotwin* plot = PlotOf(p.get());
        if (!plot) continue;
        kxPlotPoint oo, os, po, ps;
        plot->kxPlotModel::GetCompleteSize(&oo, &os, &po, &ps);
        if (flipped) {
            H += os.y;
            W = std::max(W, os.x);
        } else {
            W += os.x;
            H = std::max(H, os.y);
        }
    }
    wxBitmap bitmap(std::max(W, 1), std::max(H, 1));
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    int offset = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        // A page drawn into the first one gets no strip of its own and does not move the offset.
        // The first page is drawn even if its box is checked.
        if (i > 0 && pages[i]->ui.drawIntoFirstCheck.checked) continue;
        plotwin* plot = PlotOf(pages[i].get());
        if (!plot) continue;
        model_->outputMode = 0;
        kxPlotPoint oo, os, po, ps;
        plot->kxPlotModel::GetCompleteSize(&oo, &os, &po, &ps);
        if (flipped) {
            DrawPicture(plot, dc, thickness, 0, offset);
            offset += os.y;
        } else {
            DrawPicture(plot, dc, thickness, offset, 0);
            offset += os.x;
        }
    }
    dc.SelectObject(wxNullBitmap);
    // The last page may have been passed over in the loop, so its style is set here as well.
    if (plotwin* last = PlotOf(pages.back().get())) last->SetPlotStyle(0);
    return SaveJpeg(bitmap, path, failure);
}
