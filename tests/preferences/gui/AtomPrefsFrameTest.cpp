// The Options window and the Atom Preferences dialog as the person meets them: opened from the
// Edit menu of a main window in a fresh home folder, real widgets, real files.
#include "app/gui/MainWindowFixture.h"

#include "app/EventId.h"
#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/gui/AtomPrefDial.h"
#include "preferences/gui/AtomPrefsFrame.h"
#include "view/gui/kxGLCanvas.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/glcanvas.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

// The tests and their fixtures share a named namespace of the file's own: a test derives from
// its fixture, and compiled in a unity batch GCC wants the base no narrower in linkage than it.
namespace atomprefsframe_test {

// The setting lines of a defaults_pref text (comments and blank lines left out), sorted, without
// the lines that start with one of `writerOnly`.
std::vector<std::string> SettingLines(const std::string& text, const std::vector<std::string>& writerOnly)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline still counts and runs to the end of the text.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        // With a start position of 0, rfind can match only at the beginning of the line, so this
        // is a prefix test.
        if (std::any_of(writerOnly.begin(), writerOnly.end(), [&](const std::string& p) { return line.rfind(p, 0) == 0; }))
            continue;
        lines.push_back(line);
    }
    // The two writers may order their lines differently; sorting makes the comparison independent
    // of that.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Counts direct children only, not controls nested deeper. The dynamic_cast also accepts classes
// derived from T.
template <typename T>
int CountChildren(wxWindow* parent)
{
    int n = 0;
    for (wxWindow* w : parent->GetChildren())
        if (dynamic_cast<T*>(w)) ++n;
    return n;
}

// Every control the window reads back, apart from those whose values the next start does not
// take from defaults_pref (thread count, start geometry, first step, projection).
void ExpectSameControls(const PrefsControls& a, const PrefsControls& b)
{
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(a.zoomText[k], b.zoomText[k]);
        EXPECT_EQ(a.orientationSel[k], b.orientationSel[k]);
        EXPECT_EQ(a.keyposSel[k], b.keyposSel[k]);
        // viewBoxFlags holds pointers to members, so each index reads the same flag from both
        // sides and names the box in a failure message.
        for (int i = 0; i < VIEW_BOX_COUNT; ++i) {
            if (viewBoxFlags[i] != &_viewpref::unnamed31) {  // Show Forces is kept nowhere
                EXPECT_EQ(a.viewFlags[k].*viewBoxFlags[i], b.viewFlags[k].*viewBoxFlags[i]) << "box " << i;
            }
        }
    }
    EXPECT_EQ(a.spinMomentum, b.spinMomentum);
    EXPECT_EQ(a.highRes, b.highRes);
    EXPECT_EQ(a.mouseButtonSel, b.mouseButtonSel);
    EXPECT_EQ(a.openMolecCrys, b.openMolecCrys);
    EXPECT_EQ(a.displayStyleSel, b.displayStyleSel);
    EXPECT_EQ(a.defFreqSel, b.defFreqSel);
    EXPECT_EQ(a.defLenSel, b.defLenSel);
    EXPECT_EQ(a.defEnergySel, b.defEnergySel);
    EXPECT_EQ(a.eAccurSel, b.eAccurSel);
    EXPECT_EQ(a.cAccurSel, b.cAccurSel);
    EXPECT_EQ(a.tAccurSel, b.tAccurSel);
    EXPECT_EQ(a.defAccurSel, b.defAccurSel);
    EXPECT_EQ(a.smallDialogs, b.smallDialogs);
    EXPECT_EQ(a.printPerspective, b.printPerspective);
    EXPECT_EQ(a.printShadedBalls, b.printShadedBalls);
    EXPECT_EQ(a.printReducedRadii, b.printReducedRadii);
    EXPECT_EQ(a.printFillIso, b.printFillIso);
    EXPECT_EQ(a.bondScaleText, b.bondScaleText);
    EXPECT_EQ(a.printQualitySel, b.printQualitySel);
    EXPECT_EQ(a.printIterText, b.printIterText);
    EXPECT_EQ(a.printSegnumText, b.printSegnumText);
    EXPECT_EQ(a.printFontsizeText, b.printFontsizeText);
    EXPECT_EQ(a.fontSel, b.fontSel);
    EXPECT_EQ(a.useFontColor, b.useFontColor);
    EXPECT_EQ(a.ticsDens, b.ticsDens);
    EXPECT_EQ(a.ticsXMinMax, b.ticsXMinMax);
    EXPECT_EQ(a.ticsYMinMax, b.ticsYMinMax);
    EXPECT_EQ(a.propSizeXText, b.propSizeXText);
    EXPECT_EQ(a.propSizeYText, b.propSizeYText);
    // The path keys are consecutive numbers that index the array directly; the last key is
    // included.
    for (int key = PATH_PPM_VIEWER; key <= PATH_ABINIT_PP; ++key) EXPECT_EQ(a.path[key], b.path[key]) << "path " << key;
}

class OptionsWindow : public MainWindow {
protected:
    // Takes the same route as the menu entry. It can be called again after a close and then
    // returns the same window, refilled.
    AtomPrefsFrame* Open()
    {
        Fire(ID_EDIT_PREFS);
        return frame->prefsFrame;
    }
    // ProcessEvent runs the handler before it returns, so a test can check the result on its next
    // line.
    void Menu(AtomPrefsFrame* w, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        w->GetEventHandler()->ProcessEvent(event);
    }
    void Button(AtomPrefsFrame* w, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        w->GetEventHandler()->ProcessEvent(event);
    }
    std::string Prefs(const char* name) const { return home_.path() + "/.korvix/prefs/" + name; }
};

TEST(AtomPrefsFrame, MainWindowStartsThePreferencesAndSaveWritesThroughTheFrame)
{
    const std::string prefs = std::string(std::getenv("HOME")) + "/.korvix/prefs/";
    // This case does without the OptionsWindow fixture, so it removes a defaults file left in the
    // home folder; otherwise the start would read those settings.
    std::remove((prefs + "defaults_pref").c_str());

    auto* frame = new korvixFrame(nullptr, nullptr, "Korvix", wxDefaultPosition, wxSize(800, 600));
    ASSERT_NE(frame->atomPrefs, nullptr);
    EXPECT_EQ(frame->atomPrefs->prefsData->Get_AtomSymbol(8, 0), "O");
    EXPECT_FALSE(ReadFile(prefs + "korvix_atoms_pref").empty());

    AtomPrefsFrame* options = frame->prefsFrame;
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetTitle(), "Preferences");
    EXPECT_FALSE(options->IsShown());

    // The window exists from the start, but hidden. Its controls have to be built before they can
    // be filled from set 0, and the zoom choice is used right after.
    options->PrefDial();
    options->Set_Prefs(0);
    options->Show();
    options->molZoomChoice->SetStringSelection("250 %");
    wxCommandEvent save(wxEVT_MENU, ID_PREFS_SAVE);
    options->ProcessWindowEvent(save);
    EXPECT_FALSE(options->IsShown());
    // The same zoom has two forms: a percentage of 250 in the file and a factor of 2.5 in the set.
    EXPECT_NE(ReadFile(prefs + "defaults_pref").find("molecule_zoom=250\n"), std::string::npos);
    EXPECT_EQ(frame->atomPrefs->prefsData->Return_Prefs(0)->molecule_view.zoom, 2.5);

    EXPECT_TRUE(frame->Close(true));
    // A closed top-level window is deleted later, not inside Close; the yield gives that pending
    // work its turn.
    wxYield();
}

TEST_F(OptionsWindow, OpensFromTheEditMenuBuiltOnce)
{
    EXPECT_TRUE(Enabled(ID_EDIT_PREFS));
    // Set before the window is opened, so the 1 expected of the thread control below can't simply
    // be the value of the set.
    frame->atomPrefs->prefsData->Return_Prefs(0)->thread_num = 4;
    AtomPrefsFrame* w = Open();
    ASSERT_NE(w->molZoomChoice, nullptr);
    EXPECT_TRUE(w->IsShown());
    // The pages' room and, below it, the row of the Close button.
    const wxButton* close = dynamic_cast<wxButton*>(w->FindWindow(ID_PREFS_CLOSE));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetLabel(), "Close");
    // The button's height depends on the theme, so it is measured: 670 for the pages, the button
    // itself and 8 pixels of margin.
    EXPECT_EQ(w->GetSize(), wxSize(470, 670 + close->GetSize().y + 8));
    ASSERT_NE(w->GetMenuBar(), nullptr);
    EXPECT_EQ(w->GetMenuBar()->GetMenuLabelText(0), "Options");

    wxNotebook* book = w->Notebook();
    // The pages that would hold no control ("MDSim", "Modules") are left out.
    const char* pages[] = {"Display", "Molecule", "Crystal", "Applications", "Print",
                           "Accuracy", "Color", "System", "Property"};
    // Asserted, since the loop below uses the index for both the array and the notebook.
    ASSERT_EQ(book->GetPageCount(), std::size(pages));
    for (size_t i = 0; i < std::size(pages); ++i) {
        EXPECT_EQ(book->GetPageText(i), pages[i]);
        EXPECT_FALSE(book->GetPage(i)->GetChildren().empty()) << pages[i];
    }
    // 90 boxes of the three columns, and High Res and Spin Momentum.
    EXPECT_EQ(CountChildren<wxCheckBox>(book->GetPage(0)), 92);
    // The two boxes of a shared row sit 20 pixels apart.
    EXPECT_EQ(w->molShowChecks[1]->GetPosition().x - w->molShowChecks[0]->GetPosition().x, 20);
    EXPECT_EQ(w->molShowChecks[1]->GetPosition().y, w->molShowChecks[0]->GetPosition().y);
    EXPECT_FALSE(w->freqUnitChoice->IsEnabled());
    EXPECT_FALSE(w->threadSpin->IsEnabled());
    EXPECT_EQ(w->threadSpin->GetValue(), 1);  // whatever the set holds

    // Filled from set 0: the defaults of a first start.
    EXPECT_EQ(w->molZoomChoice->GetStringSelection(), "100 %");
    EXPECT_EQ(w->styleBox->GetStringSelection(), "Ball & Stick");
    EXPECT_EQ(w->mouseBox->GetStringSelection(), "3");
    EXPECT_EQ(w->geomChoice->GetStringSelection(), "800x600");
    EXPECT_EQ(w->openWithBox->GetStringSelection(), "Last Step");
    EXPECT_TRUE(w->crysShowChecks[17]->GetValue());  // crystals: no lines
    EXPECT_EQ(w->ticsSlider->GetValue(), 3);

    // A second opening adds nothing, keeps the page and refills the values.
    const size_t children = book->GetPage(0)->GetChildren().size();
    // Page 4, counted from 0, is Print. The chosen page must outlive the close, while the zoom of
    // 500 %, neither applied nor saved, must not.
    book->SetSelection(4);
    w->molZoomChoice->SetStringSelection("500 %");
    Menu(w, ID_PREFS_CLOSE);
    EXPECT_FALSE(w->IsShown());
    Open();
    EXPECT_EQ(frame->prefsFrame, w);
    EXPECT_EQ(book->GetPage(0)->GetChildren().size(), children);
    EXPECT_EQ(book->GetSelection(), 4);
    EXPECT_EQ(w->molZoomChoice->GetStringSelection(), "100 %");
}

TEST_F(OptionsWindow, SaveWithoutChangeWritesWhatTheQuietWriterWrites)
{
    // The quiet writer works from the set without the window. Both writers use the same file, so
    // its text is read before Save replaces it.
    ASSERT_TRUE(frame->atomPrefs->Close_AtPrefDial(ID_PREFS_SAVE_QUIET));
    const std::string quiet = ReadFile(Prefs("defaults_pref"));
    AtomPrefsFrame* w = Open();
    Menu(w, ID_PREFS_SAVE);
    EXPECT_FALSE(w->IsShown());
    const std::string saved = ReadFile(Prefs("defaults_pref"));
    // Each side leaves out the lines that only its own writer produces; everything else has to
    // agree line for line.
    EXPECT_EQ(SettingLines(quiet, {"show=m_catom=", "show=c_catom=", "show=d_catom="}),
              SettingLines(saved, {"show=usefontcolor=", "show=arrowcolor=", "tics_", "prop_size_"}));
    EXPECT_TRUE(rec.ui.Messages().empty());
}

TEST_F(OptionsWindow, ChangedControlsSurviveApplySaveAndRestart)
{
    AtomPrefsFrame* w = Open();
    // Display
    w->molShowChecks[0]->SetValue(true);
    // SetValue and SetSelection send no events, so these changes sit in the controls alone until
    // Apply or Save reads them.
    w->mdShowChecks[27]->SetValue(true);
    w->crysShowChecks[17]->SetValue(false);
    w->crysShowChecks[28]->SetValue(true);
    w->molZoomChoice->SetStringSelection("250 %");
    w->mdZoomChoice->SetStringSelection("50 %");
    w->crysOrientBox->SetSelection(0);
    w->mdKeyPosBox->SetSelection(3);
    w->styleBox->SetSelection(3);
    w->openWithBox->SetSelection(0);
    w->viewBox->SetSelection(1);
    w->highResCheck->SetValue(false);
    w->spinMomentumCheck->SetValue(true);
    // Crystal
    w->molCrystalCheck->SetValue(true);
    // Applications: typed, and chosen through Browse
    w->ppmViewerText->ChangeValue("eog");
    // The blank and the option are part of the value; after the restart the path must come back
    // whole, not cut at the blank.
    w->gulpText->ChangeValue("/opt/gulp -q");
    w->povrayHeightText->ChangeValue("300");
    // The answer is queued before the button is pressed, because the chooser takes it during the
    // handler. Only the field belonging to that button may change, which the VASP field confirms.
    rec.ui.fileAnswers.push_back(wxString(home_.path()));
    Button(w, ID_PREFS_BROWSE_ESPRESSO_PP);
    EXPECT_EQ(w->espressoPotText->GetValue(), wxString(home_.path()));
    EXPECT_EQ(w->vaspPotText->GetValue(), "");
    // Print
    w->printPerspectiveCheck->SetValue(true);
    w->printIsoCheck->SetValue(false);
    w->printQualityBox->SetSelection(2);
    w->printSegText->ChangeValue("5");
    w->printIterText->ChangeValue("6");
    w->printFontSizeText->ChangeValue("14");
    w->printFontChoice->SetSelection(13);
    // Accuracy
    w->energyDigitsChoice->SetSelection(8);
    w->tempDigitsChoice->SetSelection(3);
    w->chargeDigitsChoice->SetSelection(4);
    w->defaultDigitsChoice->SetSelection(7);
    w->bondScaleText->ChangeValue("1.2500");
    // Color
    w->useFontColorCheck->SetValue(true);
    // 51 / 255 = 0.2 and 255 / 255 = 1.0 are the green and blue parts expected after the restart.
    rec.ui.colourAnswers.push_back(kxRgb{0, 51, 255});
    Button(w, ID_PREFS_COLOR_FONT);
    // System: a size the person picks
    w->mouseBox->SetSelection(0);
    w->geomChoice->SetSelection(3);
    // SetSelection on its own reports nothing, so the pick is sent by hand with the choice as its
    // source. Entry 3 ends up in the set as 1024x768.
    wxCommandEvent picked(wxEVT_CHOICE, w->geomChoice->GetId());
    picked.SetEventObject(w->geomChoice);
    w->geomChoice->GetEventHandler()->ProcessEvent(picked);
    w->smallDialogsCheck->SetValue(true);
    // Property
    w->ticsSlider->SetValue(5);
    w->propSizeXText->ChangeValue("640");
    w->propSizeYText->ChangeValue("480");
    w->xMinMaxCheck->SetValue(true);

    Menu(w, ID_PREFS_APPLY);
    EXPECT_TRUE(w->IsShown());
    // This reference points into the frame's preferences and must not be read once the frame is
    // destroyed below.
    const preference& set = *frame->atomPrefs->prefsData->Return_Prefs(0);
    EXPECT_EQ(set.molecule_view.zoom, 2.5);
    EXPECT_EQ(set.tics_dens, 5);
    Menu(w, ID_PREFS_SAVE);
    EXPECT_FALSE(w->IsShown());
    EXPECT_EQ(set.geom, "1024x768");
    EXPECT_TRUE(rec.ui.Messages().empty());
    // A copy, taken while the old window still exists, so it can be compared after the restart.
    const PrefsControls before = w->ReadControls();

    // The next start reads the file that Save wrote.
    frame->Destroy();
    // Lets the old frame go before the new one is created.
    wxYield();
    frame = new korvixFrame(nullptr, &menus, "Korvix", wxDefaultPosition, wxSize(800, 600));
    // The fixture's menus must follow the new frame. The local w still names the old window, so
    // from here on the new one is reached through frame->prefsFrame.
    menus.frame = frame;
    wxCommandEvent open(wxEVT_MENU, ID_EDIT_PREFS);
    frame->Open_PrefDial(open);
    const PrefsControls after = frame->prefsFrame->ReadControls();
    ExpectSameControls(before, after);
    EXPECT_EQ(after.path[PATH_GULP_BIN], "/opt/gulp -q");
    EXPECT_EQ(after.zoomText[KIND_MOLECULE], "250 %");
    const preference& read = *frame->atomPrefs->prefsData->Return_Prefs(0);
    // The colour has been through the text of the file, which keeps a limited number of digits,
    // hence the tolerance.
    EXPECT_NEAR(read.fontcolor.g, 0.2, 1e-4);
    EXPECT_NEAR(read.fontcolor.b, 1.0, 1e-4);
}

TEST_F(OptionsWindow, RefusedNumberShowsTheStoredValueAgain)
{
    AtomPrefsFrame* w = Open();
    // One unusable and one good number in the same Apply: only the empty field is refused, and the
    // 9 beside it is still stored.
    w->bondScaleText->ChangeValue("");
    w->printIterText->ChangeValue("9");
    Menu(w, ID_PREFS_APPLY);
    EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{"Illegal value for Scalefactor for Automatic Bonds"});
    const preference& set = *frame->atomPrefs->prefsData->Return_Prefs(0);
    EXPECT_EQ(set.bond_scale, 1.05);
    EXPECT_EQ(set.print_iter, 9);
    // The expected text is formatted at run time, so it carries the same decimal separator as the
    // field under either locale.
    EXPECT_EQ(w->bondScaleText->GetValue(), wxString::Format("%.4f", 1.05));
    EXPECT_TRUE(w->IsShown());
}

TEST_F(OptionsWindow, ColourButtonStartsAtTheStoredColour)
{
    AtomPrefsFrame* w = Open();
    // An empty answer plays a chooser that was cancelled, so the stored colour must stay as it
    // was.
    rec.ui.colourAnswers.push_back(std::nullopt);
    Button(w, ID_PREFS_COLOR_BACK);
    ASSERT_EQ(rec.ui.entries.size(), 1u);
    // The chooser opens at the stored background: 0.4 x 255 = 102 for each part.
    EXPECT_EQ(rec.ui.entries[0].colour, (kxRgb{102, 102, 102}));
    EXPECT_EQ(rec.ui.entries[0].custom.at(15), (kxRgb{240, 240, 240}));
    EXPECT_EQ(frame->atomPrefs->prefsData->Return_Prefs(0)->backcolor.r, 0.4);
    // Nothing is bound to the zoom choices: a change there is only read by Apply or Save.
    w->crysZoomChoice->SetStringSelection("20 %");
    wxCommandEvent choice(wxEVT_CHOICE, ID_PREFS_ZOOM_CRYSTAL);
    w->crysZoomChoice->GetEventHandler()->ProcessEvent(choice);
    EXPECT_EQ(frame->atomPrefs->prefsData->Return_Prefs(0)->crystal_view.zoom, 1.0);
}

class AtomPreferences : public MainWindow {
protected:
    void TearDown() override
    {
        if (frame)
            for (kxViewDoc* v : {frame->mainCanvas, frame->secondCanvas})
                if (v) {
                    // Both views let go of their molecule before the base class takes the windows
                    // down.
                    v->actMolIndex = -1;
                    v->actMol = nullptr;
                }
        // The pointer is fetched while the frame can still be read, but the context is deleted
        // only after the windows that draw with it have been torn down. With no frame it is null,
        // and deleting null does nothing.
        wxGLContext* context = frame ? frame->glContext : nullptr;
        MainWindow::TearDown();
        delete context;
    }
    AtomPrefDial* Open()
    {
        Fire(ID_EDIT_ATOM_PREFS);
        return frame->atomPrefDialog;
    }
    // Sends the activation of a row without touching the list's own selection; the dialog learns
    // the row from the event's index.
    void Activate(AtomPrefDial* d, long row)
    {
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, ID_ATOMPREFS_LIST);
        event.m_itemIndex = row;
        d->GetEventHandler()->ProcessEvent(event);
    }
    void Button(AtomPrefDial* d, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        d->GetEventHandler()->ProcessEvent(event);
    }
    // Pixels of the current view in iron's red.
    int IronPixels()
    {
        // The view's context must already be current, because the GL calls below act on whichever
        // context is. Drawing here gives the back buffer fresh content, and glFinish waits until
        // it is complete.
        frame->DrawFrame();
        glFinish();
        const wxSize size = frame->View()->GetClientSize();
        std::vector<unsigned char> pixels(size_t(3) * size.x * size.y);
        glReadBuffer(GL_BACK);
        // By default GL pads each row to a multiple of 4 bytes. The buffer has no room for that: a
        // width of 501 needs 1503 bytes a row, but padded rows would take 1504.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        int n = 0;
        // Left of the axis key in the upper right corner, which has red of its own.
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x * 7 / 10; ++x) {
                const unsigned char* p = &pixels[3 * (size_t(y) * size.x + x)];
                // Compares proportions, so shading hardly matters: full iron red (255, 25, 25)
                // passes as 75 < 255, and a darker (100, 10, 10) as 30 < 100. Grey never passes,
                // and the floor of 90 drops pixels that are nearly black.
                if (p[0] > 90 && p[1] * 3 < p[0] && p[2] * 3 < p[0]) ++n;
            }
        return n;
    }
};

TEST_F(AtomPreferences, ListsTheElementsAndEditsOneRow)
{
    EXPECT_TRUE(Enabled(ID_EDIT_ATOM_PREFS));
    AtomPrefDial* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsShown());
    EXPECT_EQ(d->GetTitle(), "Atom Preferences");
    // One row for each of the elements 0 to 109, so a row number is also the element number.
    ASSERT_EQ(d->list->GetItemCount(), 110);
    EXPECT_EQ(d->list->GetItemText(0, 0), "X");
    EXPECT_EQ(d->list->GetItemText(0, 11), "ghost");
    EXPECT_EQ(d->list->GetItemText(26, 0), "Fe");
    EXPECT_EQ(d->list->GetItemText(26, 1), "1.1600");

    // Color without a row opens nothing.
    Button(d, ID_ATOMPREFS_COLOR);
    EXPECT_TRUE(rec.ui.entries.empty());

    Activate(d, 26);
    EXPECT_EQ(d->selRow, 26);
    EXPECT_EQ(d->radiusText->GetValue(), "1.1600");
    // While a row is being edited, Apply is locked; Accept or Discard ends the edit and releases
    // it.
    EXPECT_FALSE(d->applyButton->IsEnabled());
    EXPECT_TRUE(d->acceptButton->IsEnabled());
    // Discard leaves the row.
    d->radiusText->ChangeValue("9");
    Button(d, ID_ATOMPREFS_DISCARD);
    EXPECT_EQ(d->list->GetItemText(26, 1), "1.1600");
    // Discard also empties the fields, so the 9 can't slip into the next row that is activated.
    EXPECT_EQ(d->radiusText->GetValue(), "");
    EXPECT_TRUE(d->applyButton->IsEnabled());

    // An emptied radius is refused; the mass beside it is taken.
    Activate(d, 26);
    d->radiusText->ChangeValue("");
    // The fields are judged one by one, so the refused radius keeps its old value in the row while
    // the new mass goes in.
    d->massText->ChangeValue("60.0");
    Button(d, ID_ATOMPREFS_ACCEPT);
    EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{"Illegal value for radius!"});
    EXPECT_EQ(d->list->GetItemText(26, 1), "1.1600");
    EXPECT_EQ(d->list->GetItemText(26, 6), "60.0");

    // The colour chooser fills the colour fields only.
    Activate(d, 26);
    rec.ui.colourAnswers.push_back(kxRgb{0, 255, 51});
    Button(d, ID_ATOMPREFS_COLOR);
    // The chooser starts at the row's colour; 0.1 x 255 = 25.5 is cut to 25, not rounded up.
    EXPECT_EQ(rec.ui.entries.back().colour, (kxRgb{255, 25, 25}));  // 255 x (1.0, 0.1, 0.1)
    EXPECT_EQ(d->redText->GetValue(), "0.00");
    EXPECT_EQ(d->greenText->GetValue(), "1.00");
    // The row keeps its red of 1.00, because the chosen colour would reach it only through Accept.
    EXPECT_EQ(d->list->GetItemText(26, 3), "1.00");

    // Save writes the rows as they stand; the element table waits for Apply.
    Button(d, ID_ATOMPREFS_DISCARD);
    Button(d, ID_ATOMPREFS_SAVE);
    EXPECT_FALSE(d->IsShown());
    const std::string file = ReadFile(home_.path() + "/.korvix/prefs/korvix_atoms_pref");
    // 110 element rows and 3 further lines.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 113);
    // The leading newline ties the match to the start of a line. The accepted mass of 60.0 is
    // there, while the discarded colour is not.
    EXPECT_NE(file.find("\nFe 1.1600 180.00  1.00 0.10 0.10  60.0 2.8500 0.0000 2.0000 1.8300 iron\n"), std::string::npos);
    EXPECT_EQ(frame->atomPrefs->prefsData->Get_AtomMass(26, 0), 55.85);
    Open();
    // The dialog is kept and shown again, and its rows are not refilled from the element table,
    // which still holds 55.85.
    EXPECT_EQ(frame->atomPrefDialog, d);
    EXPECT_EQ(d->list->GetItemText(26, 6), "60.0");  // as it was left
}

TEST_F(AtomPreferences, ApplyGivesTheTableAndTheCurrentRecordTheNewRadius)
{
    ASSERT_NE(ShowViews(500, 375), nullptr);
    const std::string path = home_.file("iron.xyz");
    // The iron lies at the origin, and each carbon is sqrt(64 + 25) = 9.4 away on opposite sides,
    // so neither sphere covers it.
    WriteFile(path, "3\niron between two carbons\nFe 0 0 0\nC -8 -5 0\nC 8 5 0\n");
    kxCharFileOpen(frame, wxString::FromUTF8(path), 0);
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    // Held across Apply, so the check below proves that this very record received the radius, not
    // a replacement.
    mol* record = doc->CurMol();
    frame->View()->MakeCurrent();
    const int before = IronPixels();
    // Without any red pixel at the start, the ratios below would say nothing.
    ASSERT_GT(before, 0);

    AtomPrefDial* d = Open();
    Activate(d, 26);
    d->radiusText->ChangeValue("1.5");
    Button(d, ID_ATOMPREFS_ACCEPT);
    // The order matters: Accept moves the typed radius into the row and unlocks Apply, which then
    // carries the rows into the element table.
    Button(d, ID_ATOMPREFS_APPLY);
    const PrefsData& prefs = *frame->atomPrefs->prefsData;
    EXPECT_EQ(prefs.Get_AtomRadius(26, 0), 1.5);
    // Only the radius in use changes; this getter still gives the earlier 1.16.
    EXPECT_EQ(prefs.Get_ModAtomRadius(26, 0), 1.16);
    EXPECT_EQ(prefs.Get_AtomMass(26, 0), 55.85);
    EXPECT_EQ(record->atomRadius[26], 1.5);
    // Drawn with it: the sphere (half the radius in ball and stick) covers (1.5 / 1.16)^2 = 1.67
    // times the pixels.
    frame->View()->MakeCurrent();
    // Made current again before measuring, as the dialog has been opened and used since the first
    // count.
    const int after = IronPixels();
    // The limits leave room around 1.67 for shading and edge pixels: from 1000 pixels about 1670
    // are expected, and anything between 1400 and 2000 passes.
    EXPECT_GT(after, before * 1.4) << before << " -> " << after;
    EXPECT_LT(after, before * 2.0) << before << " -> " << after;
}

}  // namespace atomprefsframe_test
