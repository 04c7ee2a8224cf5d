// Property pages as widgets: one page per plot family in a bare notebook shows its PageState, and
// widget events reach the page's handlers and come back as widget states.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/kxUi.h"
#include "document/kxCore.h"
#include "plot/gui/PropDial.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "support/TestSupport.h"

namespace {

// Checks property pages as real widgets against the state the model keeps for them. A made-up
// block goes into the model, which turns it into a page; a dial is built on that page inside a
// notebook, and its widgets are compared with the page's PageState. One test does this for eight
// kinds of page in a single shared fixture. The other sends widget events by hand and looks at the
// redraw requests, the page state and the widgets they leave behind.
std::shared_ptr<_ldospd> PropDialBlock(int sets, int rows, int spins)
{
    auto b = std::make_shared<_ldospd>();
    b->nSets = sets;
    b->nSub = rows;
    b->nSpin = spins;
    for (int k = 0; k < sets; ++k) {
        b->setNames.Add(wxString::Format("set%d", k + 1));
        // Indices count from 0 and names from 1, so k = 0 is "set1". The raw pointer is handed to
        // the block's list and is not deleted here.
        b->data.Append(new dataset(k, rows, spins));
    }
    b->yMin = b->yMinShown = -10;
    b->yMax = b->yMaxShown = 5;
    return b;
}

// Members are destroyed in reverse order, so the model goes before the core whose address it was
// given. The frame is held by a plain pointer, hence the explicit Destroy.
struct Book {
    Book()
    {
        core.prefsDir = wxString(dir.path()) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
        model = std::make_unique<kxPropertyModel>(&core, nullptr);
        top = new wxFrame(nullptr, wxID_ANY, "pages", wxDefaultPosition, wxSize(1200, 700));
        book = new wxNotebook(top, wxID_ANY);
        top->Show();
    }
    ~Book() { top->Destroy(); }
    // The block moves into the model, which hands back the page the dial is built on. The notebook
    // is the dial's parent and deletes it, so a caller must not.
    PropDial* Add(int kind, int family, std::shared_ptr<_ldospd> block)
    {
        kxPropPage* page = model->Add_Property("p", std::move(block), kind, family);
        auto* dial = new PropDial(book, model.get(), page);
        book->AddPage(dial, "p");
        return dial;
    }
    kxScopedRecorder rec;
    TempDir dir;
    kxCore core;
    std::unique_ptr<kxPropertyModel> model;
    wxFrame* top;
    wxNotebook* book;
};

// Every widget as its state says.
void ExpectWidgetsShowState(PropDial& d)
{
    for (const PropDial::Binding& b : d.controls) {
        const kxPropCtrl& c = *b.state;
        SCOPED_TRACE(c.text.utf8_string());
        EXPECT_EQ(b.widget->IsEnabled(), c.enabled);
        EXPECT_EQ(b.widget->IsShown(), c.shown);
        // A text field is compared by its value, other widgets by their label.
        if (auto* t = dynamic_cast<wxTextCtrl*>(b.widget)) {
            EXPECT_EQ(t->GetValue(), c.text);
        } else {
            EXPECT_EQ(b.widget->GetLabel(), c.text);
            if (auto* box = dynamic_cast<wxCheckBox*>(b.widget)) { EXPECT_EQ(box->GetValue(), c.checked); }
        }
    }
    for (const auto& [state, w] : d.lists) {
        EXPECT_EQ(w->GetStrings(), state->entries);
        wxArrayInt sel;
        w->GetSelections(sel);
        EXPECT_EQ(std::vector<int>(sel.begin(), sel.end()), state->selected);
        EXPECT_EQ(w->IsEnabled(), state->enabled);
        EXPECT_EQ(w->IsShown(), state->shown);
    }
    for (const auto& [state, w] : d.choices) {
        EXPECT_EQ(w->GetStrings(), state->entries);
        EXPECT_EQ(w->GetSelection(), state->selection);
        EXPECT_EQ(w->IsEnabled(), state->enabled);
    }
    const PageState& ui = d.Page()->ui;
    // A failed ASSERT leaves only this function, and the caller goes on. The counts must agree
    // before the titles are read by index.
    ASSERT_NE(d.innerBook, nullptr);
    ASSERT_EQ(d.innerBook->GetPageCount(), ui.tabs.size());
    for (size_t i = 0; i < ui.tabs.size(); ++i) EXPECT_EQ(d.innerBook->GetPageText(i), ui.tabs[i].title);
    EXPECT_EQ(d.innerBook->GetSelection(), ui.tabSelection);
}

}  // namespace

TEST(PropDialGui, OnePagePerFamilyShowsItsState)
{
    struct Case {
        int kind, family, sets, rows, spins;
    };
    // Seven families in eight cases: PLOTCLASS_XY comes twice, with FMT_RDF and with
    // FMT_PHONON_JOB.
    const Case cases[] = {
        {FMT_VASP_DOSCAR, PLOTCLASS_DOS, 2, 9, 2},     {FMT_LOBSTER_COHPCAR, PLOTCLASS_COHP, 3, 1, 1},
        {FMT_VASP_EIGENVAL, PLOTCLASS_BAND, 2, 6, 1},  {FMT_LOBSTER_FATBAND, PLOTCLASS_FATBAND, 2, 1, 1},
        {FMT_SIMPLE_XYZ, PLOTCLASS_SIMPLEXY, 2, 1, 1}, {FMT_RDF, PLOTCLASS_XY, 3, 1, 1},
        {FMT_SPECTRUM, PLOTCLASS_SPECTRUM, 1, 1, 1},   {FMT_PHONON_JOB, PLOTCLASS_XY, 1, 4, 1},
    };
    // One fixture serves all cases, so the pages pile up in the notebook and the first two can be
    // compared after the loop.
    Book b;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        PropDial* d = b.Add(c.kind, c.family, PropDialBlock(c.sets, c.rows, c.spins));
        b.model->Set_Propdial(0, d->Page());
        // Runs after the model call, so the widgets are compared with the state that call leaves.
        d->SyncToWidgets();
        ExpectWidgetsShowState(*d);
        EXPECT_EQ(d->classLists.size(), size_t(d->Page()->curveCount));
        // The right slot of a tab stands 350 pixels right of the left one.
        EXPECT_EQ(d->classLists[1]->GetPosition().x - d->classLists[0]->GetPosition().x, 350);
        EXPECT_EQ(d->curveShowButtons[1]->GetId(), ID_PROP_CURVE_FIRST + 1);
    }
    // Only the first page lacks "Merge".
    EXPECT_EQ(static_cast<PropDial*>(b.book->GetPage(0))->mergeButton, nullptr);
    EXPECT_NE(static_cast<PropDial*>(b.book->GetPage(1))->mergeButton, nullptr);
}

TEST(PropDialGui, EventsRunThePageHandlers)
{
    Book b;
    PropDial* d = b.Add(FMT_VASP_DOSCAR, PLOTCLASS_DOS, PropDialBlock(1, 1, 1));
    std::vector<kxPropRedraw> asked;
    d->onRedraw = [&](PropDial&, const kxPropRedraw& r) { asked.push_back(r); };

    // Typing into "Ymax=" of a DOS page fills "Y2max=".
    d->yMaxText->SetValue("2.5");
    // SetValue sends a text event, which ChangeValue would not, so the page's handler has already
    // run here.
    EXPECT_EQ(d->y2MaxText->GetValue(), "2.5");
    EXPECT_TRUE(asked.empty());

    // A new unit relabels the energy axis and asks for the page to be drawn.
    d->unitChoice->SetSelection(1);
    // SetSelection changes the widget without an event, so the event is made and sent by hand.
    wxCommandEvent pick(wxEVT_CHOICE, ID_PROP_UNIT);
    pick.SetEventObject(d->unitChoice);
    d->unitChoice->GetEventHandler()->ProcessEvent(pick);
    EXPECT_EQ(d->yLabelText->GetValue(), "Energy (Ryd)");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].page);

    // A new smoothing width redraws the whole window.
    wxCommandEvent width(wxEVT_CHOICE, ID_PROP_SMOOTH);
    // The selection is left as it is: the event alone must bring the request.
    width.SetEventObject(d->smoothChoice);
    d->smoothChoice->GetEventHandler()->ProcessEvent(width);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[1].all);

    // A box keeps its state in the page.
    d->perAtomCheck->SetValue(true);
    wxCommandEvent box(wxEVT_CHECKBOX, ID_PROP_PER_ATOM);
    box.SetEventObject(d->perAtomCheck);
    d->perAtomCheck->GetEventHandler()->ProcessEvent(box);
    EXPECT_TRUE(d->Page()->ui.perAtomCheck.checked);
    ExpectWidgetsShowState(*d);
}
