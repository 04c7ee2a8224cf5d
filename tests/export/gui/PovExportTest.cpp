// The POV-Ray export frame and the Cinema 4D header as the Export menu makes them.
#include "app/gui/MainWindowFixture.h"

#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "export/PovScene.h"
#include "export/gui/ExportDialog.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <string>

namespace {

void Click(wxWindow* control, wxEventType type)
{
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    if (type == wxEVT_CHECKBOX) event.SetInt(static_cast<wxCheckBox*>(control)->GetValue() ? 1 : 0);
    control->GetEventHandler()->ProcessEvent(event);
}

wxButton* FindButton(wxWindow* parent, const wxString& label)
{
    for (wxWindow* child : parent->GetChildren())
        if (auto* b = dynamic_cast<wxButton*>(child); b && b->GetLabel() == label) return b;
    return nullptr;
}

}  // namespace

TEST_F(MainWindow, PovRayFrameOpensFromItsMenuAndRebuildsItsText)
{
    Fire(ID_EXPORT_POVRAY);
    EXPECT_EQ(frame->exportDialog, nullptr);

    ASSERT_TRUE(kxCharFileOpen(frame, TestData("xyz/ethanol-two-frames.xyz"), 0));
    menus.Adjust_Menus();
    EXPECT_TRUE(Enabled(ID_EXPORT_POVRAY));
    EXPECT_TRUE(Enabled(ID_EXPORT_CINEMA4D));
    frame->atomPrefs->prefsData->Return_Prefs(0)->povray_head.Add("// a head of our own");

    Fire(ID_EXPORT_POVRAY);
    korvixExport* dialog = frame->exportDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsShown());
    ASSERT_NE(dialog->povFrame, nullptr);
    EXPECT_TRUE(dialog->povFrame->IsShown());
    const mol* record = frame->Get_Actmol()->CurMol();
    EXPECT_EQ(dialog->povFrame->GetTitle(), *record->name + ".pov Export");
    // The first text is the plain form with the built-in head.
    const wxString plain = dialog->previewText->GetValue();
    EXPECT_NE(plain.Find("\nobject { Atom_C translate <"), wxNOT_FOUND);
    EXPECT_NE(plain.Find("\nglobal_settings {\n"), wxNOT_FOUND);
    // Every path reads "." when not set, which counts as given: the preview and the preference
    // files are offered.
    ASSERT_NE(dialog->povPreviewButton, nullptr);
    ASSERT_NE(dialog->povPrefFilesBox, nullptr);

    // Ticking "Use Pref Files" alone changes nothing; "Complex format" rebuilds with it.
    dialog->povPrefFilesBox->SetValue(true);
    Click(dialog->povPrefFilesBox, wxEVT_CHECKBOX);
    EXPECT_EQ(dialog->previewText->GetValue(), plain);
    dialog->povComplexBox->SetValue(true);
    Click(dialog->povComplexBox, wxEVT_CHECKBOX);
    const wxString complex = dialog->previewText->GetValue();
    EXPECT_NE(complex.Find(" texture { Atom_C } } // #1\n"), wxNOT_FOUND);
    EXPECT_NE(complex.Find("\n\n// a head of our own\n#declare Atom_"), wxNOT_FOUND);

    // Save to File writes the text as edited, apostrophes and all, and enters the file's folder.
    TempDir dir;
    const wxString cwd = wxGetCwd();
    dialog->previewText->SetValue("// Bob's scene\n");
    rec.ui.fileAnswers.push_back(dir.file("scene.pov"));
    Click(FindButton(dialog->povFrame, "Save to File"), wxEVT_BUTTON);
    EXPECT_EQ(ReadFile("scene.pov"), "// Bob's scene\n");
    wxSetWorkingDirectory(cwd);
    // "Refresh Coordinates" builds the text again.
    Click(FindButton(dialog->povFrame, "Refresh Coordinates"), wxEVT_BUTTON);
    EXPECT_EQ(dialog->previewText->GetValue(), complex);

    Click(FindButton(dialog->povFrame, "Close"), wxEVT_BUTTON);
    EXPECT_EQ(dialog->povFrame, nullptr);
    EXPECT_EQ(dialog->previewText, nullptr);
}

// A path stored empty takes the preview and the preference files away.
TEST_F(MainWindow, PovRayFrameWithoutAProgramPathOffersNoPreview)
{
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("xyz/ethanol-two-frames.xyz"), 0));
    preference* set0 = frame->atomPrefs->prefsData->Return_Prefs(0);
    set0->povray_tail.Add("object { ALL }");
    auto entry = std::make_unique<_pathchar_d>();
    entry->key = PATH_POVRAY;
    entry->path = "";
    set0->pathL.push_back(std::move(entry));
    Fire(ID_EXPORT_POVRAY);
    korvixExport* dialog = frame->exportDialog;
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->povFrame, nullptr);
    EXPECT_EQ(dialog->povPreviewButton, nullptr);
    EXPECT_EQ(dialog->povPrefFilesBox, nullptr);
    EXPECT_EQ(FindButton(dialog->povFrame, "Preview"), nullptr);
    EXPECT_NE(FindButton(dialog->povFrame, "Save to File"), nullptr);
}

TEST_F(MainWindow, Cinema4DWritesItsHeaderIntoTheWorkingFolder)
{
    TempDir dir;
    const wxString cwd = wxGetCwd();
    wxSetWorkingDirectory(dir.path());
    Fire(ID_EXPORT_CINEMA4D);
    EXPECT_FALSE(wxFileExists("kern.c4d"));
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("xyz/ethanol-two-frames.xyz"), 0));
    rec.ui.Clear();
    Fire(ID_EXPORT_CINEMA4D);
    wxSetWorkingDirectory(cwd);
    // Where it went is said.
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_EQ(rec.ui.Messages()[0], "The Cinema4D file was written to \"" + wxString(dir.file("kern.c4d")) + "\".");
    ASSERT_NE(frame->exportDialog, nullptr);
    EXPECT_FALSE(frame->exportDialog->IsShown());
    EXPECT_EQ(ReadFile(dir.file("kern.c4d")),
              std::string(reinterpret_cast<const char*>(kxCinema4DHeader), kxCinema4DSize));
}
