/*
 * Shows one property page as a panel of widgets and carries changes between the widgets and the
 * page's state. The constructor makes a widget for each control the state marks as existing and
 * records the pair in `controls`, `lists` or `choices`. An event handler copies the widgets into
 * the state, lets the model act on it and copies the state back, and may then ask for a redraw
 * through onRedraw. While syncing_ is set the handlers return at once, so updates made by the
 * panel do not start another action. The recorded pairs point into the page's state, which must
 * stay in place as long as the panel uses it.
 */
#include "plot/gui/PropDial.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

// `page` must not be null here, although the two copying methods accept a panel whose page_ was
// cleared later. A null model is tolerated: the handlers then do nothing.
PropDial::PropDial(wxNotebook* parentBook, kxPropertyModel* model, kxPropPage* page, int sizerBorder)
    : wxPanel(parentBook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      book(parentBook), model_(model), page_(page), border_(sizerBorder)
{
    syncing_ = true;
    const size_t n = page_->ui.slots.size();
    // One entry for each curve slot, null until its widget is made, so that a slot number indexes
    // all these vectors. Entries of controls that do not exist stay null, and users of the vectors
    // must check for that.
    for (auto* v : {&classLabels, &spinLabels, &orbitalLabels, &curveValueLabels}) v->assign(n, nullptr);
    for (auto* v : {&classLists, &spinLists, &orbitalLists}) v->assign(n, nullptr);
    for (auto* v : {&curveFillChecks, &curveFlipChecks, &curveIntegralChecks, &curveDashedChecks, &curveColourChecks})
        v->assign(n, nullptr);
    curveShowButtons.assign(n, nullptr);

    // A page without data has no tabs.
    if (!page_->ui.tabs.empty()) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        innerBook = new wxNotebook(this, ID_PROP_INNER_BOOK);
        row->Add(innerBook, 0, wxALL, border_);
        auto* settings = new wxPanel(innerBook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
        BuildSettings(settings);
        innerBook->AddPage(settings, page_->ui.tabs[0].title, true);
        // Two slots share a tab: with n = 5 the calls are for 0, 2 and 4, and the last tab holds a
        // single slot.
        for (int i = 0; i < int(n); i += 2) BuildCurveTab(i);
        SetSizer(row);
        SetAutoLayout(true);
        row->Fit(this);
    }

    // Command events travel up from the child widgets to this panel, so one binding serves all of
    // a kind. Text events are bound by id: editing an entry with another id starts no action, and
    // its text is picked up by ReadFromWidgets at the next handled event.
    Bind(wxEVT_CHOICE, &PropDial::OnChoice, this);
    Bind(wxEVT_TEXT, &PropDial::OnRangeText, this, ID_PROP_YRANGE_TEXT);
    Bind(wxEVT_TEXT, &PropDial::OnOther, this, ID_PROP_FERMI_TEXT);
    Bind(wxEVT_LISTBOX_DCLICK, &PropDial::OnListDoubleClick, this);
    Bind(wxEVT_SPINCTRL, &PropDial::OnSpin, this);
    Bind(wxEVT_BUTTON, &PropDial::OnOther, this);
    Bind(wxEVT_CHECKBOX, &PropDial::OnOther, this);
    syncing_ = false;
    // The builders set only texts, entries and sizes; this first pass applies check marks,
    // selections and the enabled and shown flags.
    SyncToWidgets();
}

// ---------------------------------------------------------------- making the widgets

void PropDial::Put(wxSizer* sizer, wxWindow* w, int flags)
{
    if (sizer && w) sizer->Add(w, 0, wxALL | flags, border_);
}

// Like the other makers, returns null for a control that does not exist and otherwise records the
// pair for later copying. `c` must be part of the page's state, not a temporary, because its
// address is kept.
wxStaticText* PropDial::Caption(wxWindow* parent, kxPropCtrl& c, wxPoint pos)
{
    if (!c.exists) return nullptr;
    auto* w = new wxStaticText(parent, wxID_ANY, c.text, pos);
    controls.push_back({&c, w});
    return w;
}

wxTextCtrl* PropDial::Entry(wxWindow* parent, kxPropCtrl& c)
{
    if (!c.exists) return nullptr;
    auto* w = new wxTextCtrl(parent, c.id, c.text, wxDefaultPosition, wxSize(c.width, -1));
    controls.push_back({&c, w});
    return w;
}

// The check mark is not set here but by SyncToWidgets.
wxCheckBox* PropDial::Check(wxWindow* parent, kxPropCtrl& c, wxPoint pos)
{
    if (!c.exists) return nullptr;
    auto* w = new wxCheckBox(parent, c.id, c.text, pos);
    controls.push_back({&c, w});
    return w;
}

wxButton* PropDial::Button(wxWindow* parent, kxPropCtrl& c, wxPoint pos, wxSize size)
{
    if (!c.exists) return nullptr;
    auto* w = new wxButton(parent, c.id, c.text, pos, size);
    controls.push_back({&c, w});
    return w;
}

// The choice starts without the state's selection, which SyncToWidgets applies.
wxChoice* PropDial::ChoiceCtrl(wxWindow* parent, kxPropChoice& c)
{
    if (!c.exists) return nullptr;
    auto* w = new wxChoice(parent, c.id, wxDefaultPosition, wxDefaultSize, c.entries);
    choices.emplace_back(&c, w);
    return w;
}

// The selection mode is fixed when the list is made; changing singleSelect afterwards has no
// effect on it. The extended style lets the user pick several entries and ranges.
wxListBox* PropDial::List(wxWindow* parent, kxPropList& l, wxPoint pos)
{
    if (!l.exists) return nullptr;
    const long style = page_->singleSelect ? wxLB_SINGLE : wxLB_EXTENDED;
    auto* w = new wxListBox(parent, wxID_ANY, pos, wxSize(l.width, l.height), l.entries, style);
    lists.emplace_back(&l, w);
    return w;
}

// Lays out four columns with a row of buttons below them. Controls that do not exist take no room,
// so one layout serves differing kinds of page. The order of creation is also the order in which
// the Tab key visits the widgets, so moving a line here changes both.
void PropDial::BuildSettings(wxWindow* tab)
{
    PageState& ui = page_->ui;
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* col1 = new wxBoxSizer(wxVERTICAL);
    auto* col2 = new wxBoxSizer(wxVERTICAL);
    auto* col3 = new wxBoxSizer(wxVERTICAL);
    auto* col4 = new wxBoxSizer(wxVERTICAL);
    // A caption and its entry (and a "Show" box), aligned right in its column.
    auto labelled = [&](wxSizer* col, kxPropCtrl& caption, wxTextCtrl*& entry, kxPropCtrl& text,
                        kxPropCtrl* show = nullptr, wxCheckBox** showBox = nullptr, bool right = true) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        Put(row, Caption(tab, caption));
        entry = Entry(tab, text);
        Put(row, entry);
        // `show` and `showBox` go together: the box pointer is written through whenever a state is
        // given.
        if (show) {
            *showBox = Check(tab, *show);
            Put(row, *showBox);
        }
        col->Add(row, 0, right ? wxALIGN_RIGHT : 0);
    };

    // Column 1.
    Put(col1, firstRangeCheck = Check(tab, ui.firstRangeCheck));
    // The assignment inside the call keeps the widget in its member, null when it does not exist,
    // and adds it to the column in one step.
    Put(col1, firstSelectionCheck = Check(tab, ui.firstSelectionCheck));
    Put(col1, drawIntoFirstCheck = Check(tab, ui.drawIntoFirstCheck));
    Put(col1, drawBesideFirstCheck = Check(tab, ui.drawBesideFirstCheck));
    Put(col1, markAtomCheck = Check(tab, ui.markAtomCheck));
    Put(col1, orbitalChoice = ChoiceCtrl(tab, ui.orbitalChoice));
    // The row is added even when neither button exists; an empty sizer takes no space.
    auto* saveRow = new wxBoxSizer(wxHORIZONTAL);
    Put(saveRow, mergeButton = Button(tab, ui.mergeButton));
    Put(saveRow, saveButton = Button(tab, ui.saveButton));
    col1->Add(saveRow);
    auto* syncRow = new wxBoxSizer(wxHORIZONTAL);
    Put(syncRow, syncButton = Button(tab, ui.syncButton));
    col1->Add(syncRow);
    auto* singleRow = new wxBoxSizer(wxHORIZONTAL);
    Put(singleRow, saveSingleButton = Button(tab, ui.saveSingleButton));
    col1->Add(singleRow);
    auto* scriptRow = new wxBoxSizer(wxHORIZONTAL);
    Put(scriptRow, settingsScriptButton = Button(tab, ui.settingsScriptButton));
    col1->Add(scriptRow);

    // Column 2.
    labelled(col2, ui.xMinLabel, xMinText, ui.xMinText);
    labelled(col2, ui.xMaxLabel, xMaxText, ui.xMaxText);
    labelled(col2, ui.x2MinLabel, x2MinText, ui.x2MinText);
    labelled(col2, ui.x2MaxLabel, x2MaxText, ui.x2MaxText);
    // The last argument turns off right alignment for this row only.
    labelled(col2, ui.thresholdLabel, thresholdText, ui.thresholdText, nullptr, nullptr, false);
    auto* unitGroup = new wxBoxSizer(wxVERTICAL);
    Put(unitGroup, unitChoice = ChoiceCtrl(tab, ui.unitChoice));
    Put(unitGroup, relFermiCheck = Check(tab, ui.relFermiCheck));
    Put(unitGroup, showFermiCheck = Check(tab, ui.showFermiCheck));
    // The entry decides for the whole row: without it the caption is not made either, whatever its
    // own flag says.
    if (ui.fermiText.exists) {
        auto* fermiRow = new wxBoxSizer(wxHORIZONTAL);
        Put(fermiRow, Caption(tab, ui.fermiLabel));
        Put(fermiRow, fermiText = Entry(tab, ui.fermiText));
        unitGroup->Add(fermiRow);
    }
    col2->Add(unitGroup);

    // Column 3.
    labelled(col3, ui.yMinLabel, yMinText, ui.yMinText);
    labelled(col3, ui.yMaxLabel, yMaxText, ui.yMaxText);
    labelled(col3, ui.y2MinLabel, y2MinText, ui.y2MinText);
    labelled(col3, ui.y2MaxLabel, y2MaxText, ui.y2MaxText);
    auto* gridGroup = new wxBoxSizer(wxVERTICAL);
    Put(gridGroup, gridCheck = Check(tab, ui.gridCheck));
    Put(gridGroup, grid2Check = Check(tab, ui.grid2Check));
    Put(gridGroup, perAtomCheck = Check(tab, ui.perAtomCheck));
    auto* smoothRow = new wxBoxSizer(wxHORIZONTAL);
    Put(smoothRow, smoothCheck = Check(tab, ui.smoothCheck));
    Put(smoothRow, smoothChoice = ChoiceCtrl(tab, ui.smoothChoice));
    gridGroup->Add(smoothRow);
    col3->Add(gridGroup);

    // Column 4.
    labelled(col4, ui.titleLabel, titleText, ui.titleText, &ui.showTitleCheck, &showTitleCheck);
    labelled(col4, ui.xLabelLabel, xLabelText, ui.xLabelText, &ui.showXLabelCheck, &showXLabelCheck);
    labelled(col4, ui.yLabelLabel, yLabelText, ui.yLabelText, &ui.showYLabelCheck, &showYLabelCheck);
    labelled(col4, ui.x2LabelLabel, x2LabelText, ui.x2LabelText, &ui.showX2LabelCheck, &showX2LabelCheck);
    labelled(col4, ui.y2LabelLabel, y2LabelText, ui.y2LabelText, &ui.showY2LabelCheck, &showY2LabelCheck);
    // The switches of the x axes and of the y axes stand in two columns side by side.
    auto* switches = new wxBoxSizer(wxHORIZONTAL);
    auto* xs = new wxBoxSizer(wxVERTICAL);
    auto* ys = new wxBoxSizer(wxVERTICAL);
    Put(xs, showXTicsCheck = Check(tab, ui.showXTicsCheck));
    Put(xs, mirrorXTicsCheck = Check(tab, ui.mirrorXTicsCheck));
    Put(xs, showXZeroCheck = Check(tab, ui.showXZeroCheck));
    Put(xs, showX2TicsCheck = Check(tab, ui.showX2TicsCheck));
    Put(xs, showX2ZeroCheck = Check(tab, ui.showX2ZeroCheck));
    Put(xs, reverseXCheck = Check(tab, ui.reverseXCheck));
    Put(ys, showYTicsCheck = Check(tab, ui.showYTicsCheck));
    Put(ys, mirrorYTicsCheck = Check(tab, ui.mirrorYTicsCheck));
    Put(ys, showYZeroCheck = Check(tab, ui.showYZeroCheck));
    Put(ys, showY2TicsCheck = Check(tab, ui.showY2TicsCheck));
    Put(ys, showY2ZeroCheck = Check(tab, ui.showY2ZeroCheck));
    Put(ys, reverseYCheck = Check(tab, ui.reverseYCheck));
    switches->Add(xs);
    switches->Add(ys);
    col4->Add(switches);

    // Sizers are added directly because Put takes windows only.
    for (wxSizer* c : {col1, col2, col3, col4}) columns->Add(c, 0, wxALL, border_);
    outer->Add(columns);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    Put(buttons, fitAllButton = Button(tab, ui.fitAllButton));
    Put(buttons, fitX2Button = Button(tab, ui.fitX2Button));
    Put(buttons, fitY2Button = Button(tab, ui.fitY2Button));
    Put(buttons, fitXButton = Button(tab, ui.fitXButton));
    Put(buttons, fitYButton = Button(tab, ui.fitYButton));
    Put(buttons, redrawButton = Button(tab, ui.redrawButton));
    Put(buttons, resetRangeButton = Button(tab, ui.resetRangeButton));
    outer->Add(buttons, 0, wxALIGN_RIGHT);
    tab->SetSizer(outer);
    tab->SetAutoLayout(true);
}

// Fills one tab with the slots `first` and `first` + 1. Widgets stand at fixed places without a
// sizer, so no layout pass undoes the list widths that SyncToWidgets sets.
void PropDial::BuildCurveTab(int first)
{
    PageState& ui = page_->ui;
    auto* tab = new wxPanel(innerBook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    tab->SetBackgroundColour(*wxLIGHT_GREY);
    const kxPropSlotLayout& p = kxPropSlotPlaces;
    // The second bound stops after one slot when their number is odd.
    for (int k = first; k < first + 2 && k < int(ui.slots.size()); ++k) {
        // The left slot has shift 0 and the right one kxPropSlotShift; both use the same table of
        // places.
        const int dx = (k - first) * kxPropSlotShift;
        auto at = [dx](const kxPropSlotPlace& place) { return wxPoint(place.x + dx, place.y); };
        kxPropSlot& s = ui.slots[size_t(k)];
        const size_t i = size_t(k);
        classLabels[i] = Caption(tab, s.classLabel, at(p.classLabel));
        classLists[i] = List(tab, s.classList, at(p.classList));
        spinLabels[i] = Caption(tab, s.spinLabel, at(p.spinLabel));
        spinLists[i] = List(tab, s.spinList, at(p.spinList));
        orbitalLabels[i] = Caption(tab, s.orbitalLabel, at(p.orbitalLabel));
        orbitalLists[i] = List(tab, s.orbitalList, at(p.orbitalList));
        curveFillChecks[i] = Check(tab, s.fillCheck, at(p.fillCheck));
        curveFlipChecks[i] = Check(tab, s.flipCheck, at(p.flipCheck));
        curveIntegralChecks[i] = Check(tab, s.integralCheck, at(p.integralCheck));
        curveDashedChecks[i] = Check(tab, s.dashedCheck, at(p.dashedCheck));
        curveValueLabels[i] = Caption(tab, s.valueLabel, at(p.valueLabel));
        curveShowButtons[i] = Button(tab, s.showButton, at(p.showButton), wxSize(p.showButton.w, p.showButton.h));
        curveColourChecks[i] = Check(tab, s.colourCheck, at(p.colourCheck));
    }
    // Tab 0 holds the settings, so the curve tabs count from 1: first = 4 gives 4 / 2 + 1 = 3. A
    // tab without an entry in the state gets an empty title.
    const size_t index = size_t(first / 2 + 1);
    // Each new tab is selected as it is added, so the last one is in front until SyncToWidgets
    // applies the stored tab selection.
    innerBook->AddPage(tab, index < ui.tabs.size() ? ui.tabs[index].title : wxString(), true);
}

// ---------------------------------------------------------------- state and widgets

void PropDial::SyncToWidgets()
{
    if (!page_) return;
    // The previous value is restored at the end rather than false, so a call made while the guard
    // is already set does not lift it early.
    const bool was = syncing_;
    syncing_ = true;
    for (const Binding& b : controls) {
        const kxPropCtrl& c = *b.state;
        if (auto* t = dynamic_cast<wxTextCtrl*>(b.widget)) {
            // Rewriting equal text would move the insertion point while the user types, since this
            // also runs after each edit of a range. ChangeValue, unlike SetValue, sends no text
            // event.
            if (t->GetValue() != c.text) t->ChangeValue(c.text);
        } else if (auto* box = dynamic_cast<wxCheckBox*>(b.widget)) {
            box->SetValue(c.checked);
            // The label belongs to the state too, so the model can rename a box.
            if (box->GetLabel() != c.text) box->SetLabel(c.text);
        } else if (b.widget->GetLabel() != c.text) {
            b.widget->SetLabel(c.text);
        }
        b.widget->Enable(c.enabled);
        b.widget->Show(c.shown);
    }
    for (auto& [state, w] : lists) {
        wxArrayString now = w->GetStrings();
        // Refilling only on a difference keeps the scroll position of an unchanged list.
        if (now != state->entries) w->Set(state->entries);
        // Clears the old selection first, because in an extended list selecting an entry adds to
        // those already selected. Indices the list no longer holds are then passed over.
        w->SetSelection(wxNOT_FOUND);
        for (int i : state->selected)
            if (i >= 0 && unsigned(i) < w->GetCount()) w->SetSelection(i);
        const wxSize size = w->GetSize();
        // Only the width follows the state; the height stays as it is, and a width of 0 or less
        // leaves the list alone.
        if (state->width > 0 && size.x != state->width) w->SetSize(state->width, size.y);
        w->Enable(state->enabled);
        w->Show(state->shown);
    }
    for (auto& [state, w] : choices) {
        // Set drops the current selection, so the selection is applied after it.
        if (w->GetStrings() != state->entries) w->Set(state->entries);
        w->SetSelection(state->selection);
        w->Enable(state->enabled);
        w->Show(state->shown);
    }
    const PageState& ui = page_->ui;
    if (innerBook) {
        // Both counts bound the loop, as the state and the notebook may differ in their number of
        // tabs.
        for (size_t i = 0; i < ui.tabs.size() && i < innerBook->GetPageCount(); ++i)
            innerBook->GetPage(i)->Enable(ui.tabs[i].enabled);
        // The index is checked before use, and ChangeSelection switches the tab without sending
        // page change events.
        if (ui.tabSelection >= 0 && size_t(ui.tabSelection) < innerBook->GetPageCount() &&
            innerBook->GetSelection() != ui.tabSelection)
            innerBook->ChangeSelection(size_t(ui.tabSelection));
    }
    // The constructor gives a page without tabs no sizer, so there is nothing to lay out.
    if (GetSizer()) Layout();
    syncing_ = was;
}

// Copies back what the user can change: texts, check marks, selections and the open tab. Enabled,
// shown, labels and entries go only from state to widget, so captions and buttons match neither
// cast and are passed over.
void PropDial::ReadFromWidgets()
{
    if (!page_) return;
    for (const Binding& b : controls) {
        if (auto* t = dynamic_cast<wxTextCtrl*>(b.widget)) b.state->text = t->GetValue();
        else if (auto* box = dynamic_cast<wxCheckBox*>(b.widget)) b.state->checked = box->GetValue();
    }
    // Asked once for all lists, so at most one of them is marked as having the focus.
    const wxWindow* focus = wxWindow::FindFocus();
    for (auto& [state, w] : lists) {
        wxArrayInt sel;
        w->GetSelections(sel);
        state->selected.assign(sel.begin(), sel.end());
        // Keeps the stored indices in ascending order, whatever order the list reports them in.
        std::sort(state->selected.begin(), state->selected.end());
        state->focus = focus == w;
    }
    for (auto& [state, w] : choices) state->selection = w->GetSelection();
    if (innerBook) page_->ui.tabSelection = innerBook->GetSelection();
}

// ---------------------------------------------------------------- events

void PropDial::Finish(const kxPropRedraw& redraw)
{
    SyncToWidgets();
    if ((redraw.page || redraw.all) && onRedraw) onRedraw(*this, redraw);
}

// The model works on the state and not on the widgets, so they must be read before the action. The
// id tells it which choice was changed.
void PropDial::OnChoice(wxCommandEvent& event)
{
    if (syncing_ || !model_) return;
    ReadFromWidgets();
    Finish(model_->ChoiceAction(page_, event.GetId()));
}

// Runs for each edit, so the model sees half-typed numbers too; Finish leaves the text as typed
// unless the model changed it.
void PropDial::OnRangeText(wxCommandEvent&)
{
    if (syncing_ || !model_) return;
    ReadFromWidgets();
    Finish(model_->TextAction(page_));
}

// ListAction hands back no redraw request here, so the widgets are updated directly instead of
// through Finish.
void PropDial::OnListDoubleClick(wxCommandEvent&)
{
    if (syncing_ || !model_) return;
    ReadFromWidgets();
    model_->ListAction(page_);
    SyncToWidgets();
}

void PropDial::OnSpin(wxCommandEvent&)
{
    if (syncing_ || !model_) return;
    ReadFromWidgets();
    Finish(model_->SpinCtrlAction(page_));
}

// Serves buttons, check boxes and the Fermi entry. beforeAction runs before the widgets are read,
// so what it changes in them is included.
void PropDial::OnOther(wxCommandEvent& event)
{
    if (syncing_ || !model_) return;
    if (beforeAction) beforeAction();
    ReadFromWidgets();
    // The handlers draw through the window; a merge may add a page, a close remove this one.
    kxPropertyModel* model = model_;
    // Everything that is not a button goes to CheckBoxAction, including the text event of the
    // Fermi entry; the id tells them apart.
    if (event.GetEventType() == wxEVT_BUTTON) model->ButtonAction(page_, event.GetId());
    else model->CheckBoxAction(page_, event.GetId());
    // Tested again because the action may have cleared model_; the panel then leaves the page's
    // state alone.
    if (model_) SyncToWidgets();
}
