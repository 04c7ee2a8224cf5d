// The VASP job dialog and the phonon set-up dialog on a real main window: opened by their
// commands with and without a document, filled, and their save buttons.
#include "app/gui/MainWindowFixture.h"

#include "export/gui/PhononDialog.h"
#include "export/gui/VaspJobDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace {

using JobWindow = MainWindow;

TEST_F(JobWindow, VaspDialogOpensWithAndWithoutACell)
{
    Fire(ID_MODULE_VASP);
    EXPECT_EQ(Find<vaspExport>(), nullptr);

    KorvixMolecule* ethane = AddEthane();
    Fire(ID_MODULE_VASP);
    vaspExport* dialog = kxFindVaspJob(frame, ethane);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "VASP: ethane");
    EXPECT_EQ(dialog->entries[VASP_ENCUT]->GetValue(), "500.0");
    EXPECT_EQ(dialog->choices[VASP_IALGO]->GetStringSelection(), "38");
    EXPECT_EQ(dialog->choices[VASP_ISIF]->GetSelection(), wxNOT_FOUND);  // the record's ISIF 0
    EXPECT_EQ(dialog->kMeshText->GetValue(), "1 1 1");
    EXPECT_FALSE(dialog->nonGammaBox->GetValue());

    // Typed without Enter, then Save INCAR: the file holds the typed value.
    TempDir out;
    dialog->entries[VASP_ENCUT]->ChangeValue("400");
    rec.ui.fileAnswers.push_back(wxString::FromUTF8(out.file("INCAR")));
    Press(dialog, ID_VASPJOB_SAVE_INCAR);
    EXPECT_NE(ReadFile(out.file("INCAR")).find("ENCUT = 400\n"), std::string::npos);

    // Close hides; the next request builds a new dialog.
    Press(dialog, wxID_CANCEL);
    EXPECT_FALSE(dialog->IsShown());
    KorvixMolecule* salt = OpenRockSalt();
    ASSERT_NE(salt, nullptr);
    Fire(ID_MODULE_VASP);
    vaspExport* crystal = kxFindVaspJob(frame, salt);
    ASSERT_NE(crystal, nullptr);
    EXPECT_EQ(crystal->kMeshText->GetValue(), "4 4 4");

    // Save ALL: a cancelled POSCAR writes nothing else; a saved one gets KPOINTS and INCAR beside.
    TempDir all;
    Press(crystal, ID_VASPJOB_SAVE_ALL);
    EXPECT_TRUE(std::filesystem::is_empty(all.path()));
    rec.ui.fileAnswers.push_back(wxString::FromUTF8(all.file("POSCAR")));
    crystal->kMeshText->ChangeValue("6 6 6");
    Press(crystal, ID_VASPJOB_SAVE_ALL);
    EXPECT_TRUE(std::filesystem::exists(all.file("POSCAR")));
    EXPECT_EQ(ReadFile(all.file("KPOINTS")), "Automatic mesh\n0\nGamma\n6 6 6\n0 0 0\n");
    EXPECT_TRUE(std::filesystem::exists(all.file("INCAR")));
}

TEST_F(JobWindow, PhononDialogWritesTheJobFolder)
{
    Fire(ID_MODULE_PHONON);
    EXPECT_EQ(Find<phononExport>(), nullptr);

    KorvixMolecule* salt = OpenRockSalt();
    ASSERT_NE(salt, nullptr);
    // No INCAR beside the POSCAR yet: the message, and an empty dialog.
    Fire(ID_MODULE_PHONON);
    phononExport* empty = kxFindPhononSetup(frame, salt);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->jobText, nullptr);
    EXPECT_EQ(rec.ui.Messages().size(), 1u);

    WriteFile(rockSaltDir_.file("INCAR"), "ENCUT = 400\n");
    Fire(ID_MODULE_PHONON);
    phononExport* dialog = kxFindPhononSetup(frame, salt);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->jobText, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "Phononspectrum: " + *salt->CurMol()->name);
    // spglib names rock salt Fm-3m (225), Schoenflies O5_h.
    EXPECT_EQ(dialog->symLabel->GetLabel(), "RG 225 (Sym: O_h)");
    // The eight atoms of the cell; the images on its far faces are not written again.
    EXPECT_TRUE(dialog->jobText->GetValue().Contains("ATOMSCOUNT: 8\n"));
    Press(dialog, ID_VASPJOB_SAVE_INCAR);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_TRUE(std::filesystem::exists(rockSaltDir_.file("pcalc/phonon")));
    EXPECT_TRUE(std::filesystem::exists(rockSaltDir_.file("pcalc/Z_8/POSCAR")));
    EXPECT_FALSE(std::filesystem::exists(rockSaltDir_.file("pcalc/X_9")));
}

}  // namespace
