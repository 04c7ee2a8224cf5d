// The GULP dialog and its potentials dialogs on a real main window: opened from Modules > GULP,
// its pages, a potential of each group, and a run of a stand-in GULP from the dialog.
#include "app/gui/MainWindowFixture.h"

#include "document/FileOpen.h"
#include "document/GulpJob.h"
#include "export/gui/GulpExport.h"
#include "export/gui/GulpPotDial.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <sys/stat.h>

// The tests and their fixtures share a named namespace of the file's own: a test derives from
// its fixture, and compiled in a unity batch GCC wants the base no narrower in linkage than it.
namespace gulpexport_test {

class GulpWindow : public MainWindow {
protected:
    gulpExport* Open()
    {
        Fire(ID_MODULE_GULP);
        KorvixMolecule* doc = frame->Get_Actmol();
        return doc ? static_cast<gulpExport*>(doc->gulpDialog) : nullptr;
    }
    gulpPotDial* PotDialOf(gulpExport* dialog)
    {
        gulpPotDial* found = nullptr;
        for (wxWindow* w : dialog->GetChildren())
            if (auto* d = dynamic_cast<gulpPotDial*>(w); d && d->IsShown()) found = d;
        return found;
    }
    void Choose(gulpExport* dialog, wxChoice* choice, int item)
    {
        choice->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        dialog->GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(GulpWindow, OpensFromItsEntryWithADocumentOnly)
{
    Fire(ID_MODULE_GULP);
    EXPECT_EQ(Find<gulpExport>(), nullptr);

    KorvixMolecule* doc = AddEthane();
    menus.Adjust_Menus();
    EXPECT_TRUE(Enabled(ID_MODULE_GULP));
    gulpExport* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "GULP: ethane");
    const char* const pages[] = {"General", "Molecular Dynamics", "Optimization", "Options",
                                 "Potentials", "Elements", "Inputfile"};
    ASSERT_EQ(dialog->notebook->GetPageCount(), std::size(pages));
    for (size_t k = 0; k < std::size(pages); ++k) {
        EXPECT_EQ(dialog->notebook->GetPageText(k), pages[k]);
        dialog->notebook->SetSelection(k);
        wxYield();
    }
    EXPECT_EQ(dialog->speciesGrid->GetNumberRows(), 2);
    EXPECT_EQ(dialog->speciesGrid->GetRowLabelValue(0), "C");
    EXPECT_EQ(dialog->atomTypeChoice[0]->GetCount(), 2u);  // "not selected", "C/core"
    EXPECT_FALSE(dialog->mdPage->IsEnabled());
    EXPECT_FALSE(dialog->optimisationPage->IsEnabled());

    // The job type moves the enabled pages.
    dialog->jobTypeBox->SetSelection(1);
    wxCommandEvent radio(wxEVT_RADIOBOX, dialog->jobTypeBox->GetId());
    dialog->GetEventHandler()->ProcessEvent(radio);
    EXPECT_TRUE(dialog->optimisationPage->IsEnabled());
    EXPECT_FALSE(dialog->mdPage->IsEnabled());

    Press(dialog, ID_GULP_MAKE_INPUT);
    EXPECT_TRUE(dialog->saveButton->IsEnabled());
    EXPECT_TRUE(dialog->inputText->GetValue().StartsWith("opti \n\ncartesian\n"));

    // A document not read from GULP gets a new dialog at each opening.
    EXPECT_NE(Open(), dialog);
    wxYield();
    // Closing the document takes its dialog with it.
    gulpExport* last = static_cast<gulpExport*>(doc->gulpDialog);
    ASSERT_NE(last, nullptr);
    Fire(ID_FILE_CLOSE);
    EXPECT_FALSE(last->IsShown());
    EXPECT_EQ(last->Job(), nullptr);
}

TEST_F(GulpWindow, APotentialOfEachGroup)
{
    AddEthane();
    gulpExport* dialog = Open();
    ASSERT_NE(dialog, nullptr);

    // Without atom types, the group's message and no dialog.
    Press(dialog, ID_GULP_NEW_POT2);
    EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{"Please select Atom Type 1 and 2 for this kind of potential!"});
    EXPECT_EQ(PotDialOf(dialog), nullptr);

    for (wxChoice* c : dialog->atomTypeChoice) c->SetSelection(1);
    const struct {
        int group;
        int kind;
        const char* keyword;
    } cases[] = {{1, 0, "spring"}, {2, 2, "buckingham"}, {3, 1, "exponential"}, {4, 0, "torsion"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        Choose(dialog, dialog->potKindChoice[c.group - 1], c.kind);
        Press(dialog, ID_GULP_NEW_POT1 + c.group - 1);
        gulpPotDial* pot = PotDialOf(dialog);
        ASSERT_NE(pot, nullptr);
        EXPECT_EQ(pot->GetTitle(), "Potential Input");
        EXPECT_FALSE(pot->acceptButton->IsEnabled());
        // Fields that run no check first, so the last one typed runs it.
        for (int pass = 0; pass < 2; ++pass)
            for (size_t k = 0; k < pot->page.fields.size(); ++k)
                if (pot->page.fields[k].sendsValue == (pass == 1)) pot->paramField[k]->SetValue("1.5");
        if (pot->outerCut) pot->outerCut->SetValue("8");
        EXPECT_TRUE(pot->acceptButton->IsEnabled());
        Press(pot, ID_GULP_POT_ACCEPT);
        wxYield();
    }
    const std::vector<wxString> lines = {"spring C/core", "buckingham C/core C/core",
                                         "exponential C/core C/core C/core", "torsion C/core C/core C/core C/core"};
    ASSERT_EQ(dialog->potListCtrl->GetItemCount(), int(lines.size()));
    for (size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(dialog->potListCtrl->GetItemText(long(k)), lines[k]);
    EXPECT_EQ(dialog->Job()->potList.size(), lines.size());

    // A group choice with nothing chosen opens a dialog that cannot accept.
    dialog->potKindChoice[1]->SetSelection(wxNOT_FOUND);
    Press(dialog, ID_GULP_NEW_POT2);
    gulpPotDial* none = PotDialOf(dialog);
    ASSERT_NE(none, nullptr);
    none->outerCut->SetValue("8");
    EXPECT_FALSE(none->acceptButton->IsEnabled());
    Press(none, ID_GULP_POT_CANCEL);
}

TEST_F(GulpWindow, RunOpensTheOutputAsGulpInternal)
{
    TempDir dir;
    const std::string folder = dir.file("gulp bin;$HOME");
    std::filesystem::create_directory(folder);
    const std::string program = folder + "/gulp";
    std::filesystem::copy_file(GulpStandIn(), program);
    chmod(program.c_str(), 0700);
    auto entry = std::make_unique<_pathchar_d>();
    entry->key = PATH_GULP_BIN;
    entry->path = wxString::FromUTF8(program);
    frame->atomPrefs->prefsData->Return_Prefs(0)->pathL.push_back(std::move(entry));
    setenv("GULP_STANDIN_OUTPUT", TestData("gulp/example21.gout").c_str(), 1);
    setenv("GULP_STANDIN_RECORD", dir.file("received").c_str(), 1);

    AddEthane();
    gulpExport* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Press(dialog, ID_GULP_RUN);
    unsetenv("GULP_STANDIN_OUTPUT");
    unsetenv("GULP_STANDIN_RECORD");

    EXPECT_EQ(ReadFile(dir.file("received")), std::string(dialog->inputText->GetValue().utf8_str()));
    ASSERT_EQ(frame->docList->CountItems(), 2);
    KorvixMolecule* made = frame->Get_Actmol();
    ASSERT_NE(made, nullptr);
    mol* m = made->CurMol();
    const wxString name = wxString::Format("GulpInternal_%d", m->menuNumber);
    EXPECT_EQ(*m->name, name);
    EXPECT_TRUE(frame->GetTitle().EndsWith(name));
    EXPECT_EQ(menus.moleculeMenu->FindItem(kxMoleculeMenuId(m->menuNumber))->GetItemLabelText(), name);
    EXPECT_FALSE(std::filesystem::exists(ReadFile(dir.file("received.cwd"))));

    // The output's own dialog is kept for it: Modules > GULP shows the same one again.
    gulpExport* own = Open();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Open(), own);
    EXPECT_EQ(own->speciesGrid->GetNumberRows(), 8);
}

}  // namespace gulpexport_test
