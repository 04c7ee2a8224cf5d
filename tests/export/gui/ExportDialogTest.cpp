// The export dialog of an output template, made by the template's Generic Output entry.
#include "app/gui/MainWindowFixture.h"

#include "document/FileOpen.h"
#include "export/gui/ExportDialog.h"

#include <wx/button.h>
#include <wx/textctrl.h>

namespace {

void Send(korvixExport* dialog, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    dialog->Export_Evt(event);
}

}  // namespace

TEST_F(MainWindow, TemplateEntryShowsItsTextAndSavesThePreview)
{
    TempDir dir;
    WriteFile(dir.file("species.gom"), "Species\ni(c)\ns(species )n(lat)\n");
    ASSERT_TRUE(frame->GOMOpen(dir.file("species.gom")));
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("vasp/POSCAR-vasp5-direct"), 0));
    menus.Adjust_Menus();
    EXPECT_TRUE(Enabled(ID_GOM_FIRST));

    Fire(ID_GOM_FIRST);
    korvixExport* dialog = frame->exportDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "GOM: Species");
    EXPECT_EQ(dialog->exportCode, FMT_GOM);
    EXPECT_EQ(dialog->previewText->GetValue(), "species Ti O\n\n");
    EXPECT_TRUE(dialog->saveButton->IsEnabled());
    EXPECT_TRUE(dialog->showAtomsButton->IsEnabled());

    // Apply has no writer to run again; Save to File writes what the preview holds.
    dialog->previewText->SetValue("edited by hand\n");
    Send(dialog, ID_EXPORT_APPLY);
    EXPECT_EQ(dialog->previewText->GetValue(), "edited by hand\n");
    Send(dialog, ID_EXPORT_SAVE);  // cancelled
    rec.ui.fileAnswers.push_back(dir.file("out.txt"));
    Send(dialog, ID_EXPORT_SAVE);
    EXPECT_EQ(ReadFile(dir.file("out.txt")), "edited by hand\n");

    // The next request replaces the dialog.
    Fire(ID_GOM_FIRST);
    ASSERT_NE(frame->exportDialog, nullptr);
    EXPECT_EQ(frame->exportDialog->previewText->GetValue(), "species Ti O\n\n");
}

TEST_F(MainWindow, TemplateThatWantsACellRefusesAMolecule)
{
    TempDir dir;
    WriteFile(dir.file("cell.gom"), "Cell only\ni(c)\nc(m3)\n");
    ASSERT_TRUE(frame->GOMOpen(dir.file("cell.gom")));
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("xyz/ethanol-two-frames.xyz"), 0));
    menus.Adjust_Menus();
    EXPECT_FALSE(Enabled(ID_GOM_FIRST));

    Fire(ID_GOM_FIRST);
    korvixExport* dialog = frame->exportDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->previewText->GetValue(), "");
    EXPECT_FALSE(dialog->saveButton->IsEnabled());
    ASSERT_FALSE(rec.ui.Messages().empty());
    EXPECT_EQ(rec.ui.Messages().back(),
              "Not possible: GOM wants crystal or box definition,\nbut the molecule doesn't have one...");
}
