// Dialogs as the toolkit lays them out: every dialog of the module table and every page of the
// Options window opens without a Gtk-CRITICAL or Gtk-WARNING (controls given less room than their
// content needs), the Accuracy page keeps its choices apart, and the Molecule Info text fits or
// scrolls.
#include "app/gui/MainWindowFixture.h"

#include "app/ModuleTable.h"
#include "preferences/gui/AtomPrefsFrame.h"
#include "support/StderrCapture.h"

#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <iterator>

namespace {

// Lets the toolkit size, place and draw what was just shown.
void Settle()
{
    for (int i = 0; i < 4; ++i) {
        wxYield();
        wxMilliSleep(20);
    }
}

using DialogLayout = MainWindow;

}  // namespace

TEST_F(DialogLayout, ModuleDialogsOpenWithoutToolkitWarnings)
{
    TempDir dir;
    ASSERT_NE(OpenRockSalt(), nullptr);
    AddEthane();
    menus.Adjust_Menus();
    size_t count = 0;
    const kxModuleRow* rows = kxModuleRows(&count);
    int opened = 0;
    for (size_t i = 0; i < count; ++i) {
        const kxModuleRow& row = rows[i];
        // The dialogs a person can open now, through their menu entries.
        if (!row.owner || !row.ready) continue;
        wxMenuItem* item = menus.menuBar->FindItem(row.id);
        if (!item || !item->IsEnabled()) continue;
        SCOPED_TRACE(row.owner);
        SCOPED_TRACE(row.id);
        StderrCapture capture(dir.file("stderr.txt"));
        Fire(row.id);
        Settle();
        const std::vector<std::string> warnings = capture.ToolkitComplaints();
        EXPECT_TRUE(warnings.empty()) << warnings.size() << " warnings, the first: " << warnings.front();
        ++opened;
    }
    EXPECT_GE(opened, 10);
}

TEST_F(DialogLayout, OptionsPagesOpenWithoutToolkitWarningsAndAccuracyChoicesStandApart)
{
    TempDir dir;
    AddEthane();
    StderrCapture capture(dir.file("stderr.txt"));
    Fire(ID_EDIT_PREFS);
    AtomPrefsFrame* prefs = frame->prefsFrame;
    ASSERT_NE(prefs, nullptr);
    ASSERT_TRUE(prefs->IsShown());
    wxNotebook* book = prefs->Notebook();
    for (size_t p = 0; p < book->GetPageCount(); ++p) {
        book->SetSelection(p);
        Settle();
    }
    const std::vector<std::string> warnings = capture.ToolkitComplaints();
    EXPECT_TRUE(warnings.empty()) << warnings.size() << " warnings, the first: " << warnings.front();

    // The four digit choices one under the other, none drawn over the next.
    const wxChoice* digits[] = {prefs->energyDigitsChoice, prefs->tempDigitsChoice, prefs->chargeDigitsChoice,
                                prefs->defaultDigitsChoice};
    for (size_t k = 0; k + 1 < std::size(digits); ++k)
        EXPECT_LE(digits[k]->GetRect().GetBottom(), digits[k + 1]->GetRect().GetTop()) << k;
    // The zoom choices of the Display page are as wide as their longest entry needs.
    for (const wxChoice* zoom : {prefs->molZoomChoice, prefs->mdZoomChoice, prefs->crysZoomChoice})
        EXPECT_GE(zoom->GetSize().x, zoom->GetBestSize().x);
    EXPECT_LT(prefs->molZoomChoice->GetRect().GetRight(), prefs->mdZoomChoice->GetRect().GetLeft());
    EXPECT_LT(prefs->mdZoomChoice->GetRect().GetRight(), prefs->crysZoomChoice->GetRect().GetLeft());
}

TEST_F(DialogLayout, MoleculeInfoFitsItsText)
{
    KorvixMolecule* doc = AddEthane();
    wxString info;
    for (int i = 0; i < 12; ++i)
        info += wxString::Format("Line %d of the structure's information, long enough to need some room\n", i + 1);
    doc->CurMol()->info = info;
    Fire(ID_MOLECULE_INFO);
    Settle();
    wxTextCtrl* text = nullptr;
    for (wxWindow* w : frame->GetChildren())
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->GetTitle().EndsWith(" Info"))
            for (wxWindow* c : d->GetChildren())
                if (auto* t = dynamic_cast<wxTextCtrl*>(c)) text = t;
    ASSERT_NE(text, nullptr);
    wxClientDC dc(text);
    dc.SetFont(text->GetFont());
    int w = 0, h = 0;
    dc.GetMultiLineTextExtent(info, &w, &h);
    // The whole text is in view: every line at its full length.
    EXPECT_GE(text->GetClientSize().x, w);
    EXPECT_GE(text->GetClientSize().y, h);
}
