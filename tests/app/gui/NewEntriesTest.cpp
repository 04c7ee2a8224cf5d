// The menu entries that give built windows a way in, used as a person uses them: a suitable file
// opened, the entry enabled in the real menu bar and chosen, its window shown and its main action
// done, and GTK never complaining on the way.
#include "app/gui/MainWindowFixture.h"

#include "analysis/gui/diffract.h"
#include "build/gui/ReRangeMod.h"
#include "export/gui/EsffExport.h"
#include "export/gui/ExportDialog.h"
#include "export/gui/PeltoSim.h"
#include "export/gui/PhononDialog.h"
#include "plot/PropertyModel.h"
#include "plot/gui/Property.h"
#include "support/StderrCapture.h"

#include <wx/textctrl.h>

#include <cstdio>
#include <filesystem>

// The tests and their fixtures share a named namespace of the file's own: a test derives from
// its fixture, and compiled in a unity batch GCC wants the base no narrower in linkage than it.
namespace newentries_test {

class NewEntries : public MainWindow {
protected:
    // Chooses an entry of the menu bar as the menu does, after checking that a person can.
    void Choose(int id)
    {
        menus.Adjust_Menus();
        wxMenuItem* item = menus.menuBar->FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        ASSERT_TRUE(item->IsEnabled()) << id;
        Fire(id);
        wxYield();
    }
    template <class Window>
    std::vector<Window*> All()
    {
        std::vector<Window*> out;
        for (wxWindow* w : frame->GetChildren())
            if (auto* d = dynamic_cast<Window*>(w)) out.push_back(d);
        return out;
    }
};

TEST_F(NewEntries, DiffractionShowsThePatternOfACif)
{
    StderrCapture err(home_.file("stderr.txt"));
    Fire(ID_FILE_CLOSE);
    menus.Adjust_Menus();
    EXPECT_FALSE(Enabled(ID_DIFFRACTION_XRAY));  // no structure
    EXPECT_FALSE(Enabled(ID_DIFFRACTION_NEUTRON));
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("diffraction/Fe.cif"), 0));
    Choose(ID_DIFFRACTION_XRAY);
    diffract* dialog = frame->diffractDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    dialog->pointsText->SetValue("1000");
    Press(dialog, ID_DIFFRACT_CALCULATE);
    ASSERT_NE(dialog->propWindow, nullptr);
    ASSERT_EQ(dialog->propWindow->PropModel()->pages.size(), 1u);
    EXPECT_EQ(dialog->propWindow->PropModel()->pages[0]->propKind, FMT_XRAY_DIFFRACTION);
    // The pattern's window is the one Modules > PROPERTY shows again once it is closed.
    EXPECT_TRUE(Enabled(ID_MODULE_PROPERTY));
    auto* window = dynamic_cast<Property*>(dialog->propWindow);
    ASSERT_NE(window, nullptr);
    window->HideWindow();
    ASSERT_FALSE(window->controlFrame->IsShown());
    Choose(ID_MODULE_PROPERTY);
    EXPECT_TRUE(window->controlFrame->IsShown());
    const std::string logged = err.Stop();
    EXPECT_EQ(logged.find("CRITICAL"), std::string::npos) << logged;

    // A molecule has no pattern to offer.
    AddEthane();
    menus.Adjust_Menus();
    EXPECT_FALSE(Enabled(ID_DIFFRACTION_XRAY));
}

TEST_F(NewEntries, ModulesEntriesOpenTheirWindows)
{
    StderrCapture err(home_.file("stderr.txt"));
    KorvixMolecule* doc = OpenRockSalt();
    ASSERT_NE(doc, nullptr);

    Choose(ID_MODULE_PHONON);
    ASSERT_EQ(All<phononExport>().size(), 1u);
    EXPECT_TRUE(All<phononExport>()[0]->IsShown());

    Choose(ID_MODULE_PELTO);
    ASSERT_EQ(All<PELTOSimModule>().size(), 1u);
    EXPECT_TRUE(All<PELTOSimModule>()[0]->IsShown());

    Choose(ID_MODULE_ESFF);
    ASSERT_EQ(All<esffExport>().size(), 1u);
    EXPECT_TRUE(All<esffExport>()[0]->IsShown());

    Choose(ID_MODULE_EHT);
    Choose(ID_MODULE_RERANGE);
    ASSERT_NE(frame->ReRangeWindow(doc), nullptr);
    EXPECT_TRUE(frame->ReRangeWindow(doc)->IsShown());

    // Export > Export > Pelto: the start configuration of the crystal, a header line with the
    // number of atoms and two lines per atom.
    Choose(ID_EXPORT_PELTO);
    ASSERT_NE(frame->exportDialog, nullptr);
    EXPECT_TRUE(frame->exportDialog->IsShown());
    Press(frame->exportDialog, ID_EXPORT_APPLY);
    wxString text = frame->exportDialog->outText;
    // The header: a zero, the number of atoms, a zero, the name and the run's settings.
    long atoms = 0;
    wxString header = text.BeforeFirst('\n');
    ASSERT_TRUE(header.Trim(false).AfterFirst(' ').BeforeFirst(' ').ToLong(&atoms)) << header;
    EXPECT_GT(atoms, 0);
    EXPECT_EQ(long(text.Trim().Freq('\n')), 2 * atoms);

    const std::string logged = err.Stop();
    EXPECT_EQ(logged.find("CRITICAL"), std::string::npos) << logged;
}

// The anaglyph entries are in the view's menu and reach the view.
TEST_F(NewEntries, AnaglyphFromTheViewMenu)
{
    ASSERT_NE(menus.viewMenu->FindItem(ID_STEREO_TOGGLE), nullptr);
    EXPECT_EQ(menus.viewMenu->FindItem(ID_STEREO_TOGGLE), menus.stereoMenu->FindItem(ID_STEREO_TOGGLE));
    EXPECT_FALSE(menus.viewMenu->FindItem(ID_STEREO_GREEN_RED)->IsEnabled());
}

}  // namespace newentries_test
