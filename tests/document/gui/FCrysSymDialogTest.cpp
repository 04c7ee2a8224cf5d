// The space-group finder dialog on a document of the main window: it opens with its start values,
// Symmetry-based Search fills the found values and enables Convert, Convert adds the crystal
// document and hides the finder, and a finder whose document closes hides.
#include "app/gui/MainWindowFixture.h"

#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "document/gui/FCrysSymDialog.h"
#include "document/kxList.h"
#include "model/kvoatom.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace {

const char* kCsCl =
    "CsCl\n1.0\n4.12 0 0\n0 4.12 0\n0 0 4.12\nCs Cl\n1 1\nDirect\n0 0 0\n0.5 0.5 0.5\n";

struct ReferenceAtom {
    wxString element;
    double f[3];
};

// Shows a window and waits, with a time limit, until it is on the screen: a window manager maps a
// window a moment after it is shown, and a window hidden before that would be mapped after.
void FinderOnScreen(wxWindow* window)
{
    window->Show();
    for (int i = 0; i < 1000 && !window->IsShownOnScreen(); ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    wxYield();
}

}  // namespace

// FePO4 (Pnma) read from a POSCAR without symmetry: the report and the suggestion name the group
// that spglib finds (tests/data/symmetry/make_fepo4_convert.py), and Convert gives the whole
// cell: its 24 atoms, each an independent atom of the P1 record, at the places of the file.
TEST_F(MainWindow, SymmetryFinderNamesTheGroupAndConvertsTheWholeCell)
{
    std::istringstream reference(ReadFile(TestData("symmetry/fepo4-pnma.txt")));
    reference.imbue(std::locale::classic());
    std::string line;
    std::getline(reference, line);
    int number = 0;
    std::string symbol;
    reference >> number >> symbol;
    std::vector<ReferenceAtom> atoms;
    for (std::string element; reference >> element;) {
        ReferenceAtom a{element, {}};
        reference >> a.f[0] >> a.f[1] >> a.f[2];
        atoms.push_back(a);
    }
    ASSERT_EQ(atoms.size(), 24u);

    TempDir dir;
    WriteFile(dir.file("POSCAR"), ReadFile(TestData("symmetry/POSCAR-FePO4-pnma")));
    ASSERT_TRUE(kxCharFileOpen(frame, dir.file("POSCAR"), 0));
    KorvixMolecule* source = frame->Get_Actmol();
    ASSERT_NE(source, nullptr);
    mol* record = source->CurMol();
    auto* finder = new FCrysSym(frame, source, record, *record->name, false);
    FinderOnScreen(finder);
    Press(finder, ID_FCRYS_SEARCH);
    const wxString named = wxString::Format("%d ( %s )", number, symbol);
    EXPECT_TRUE(finder->latticeBox->GetValue().StartsWith("Spacegroup: FOUND!\nBut reseted to P1...\nFound: " +
                                                           named + "\nOrigin: 1\nLattice datta:\n"))
        << finder->latticeBox->GetValue();
    EXPECT_EQ(finder->suggestLabel->GetLabel(), "Suggested Spacegroup: Found! " + named + ", Origin: 1");
    // The asymmetric unit: Fe, P and two O on 4c, one O on 8d.
    EXPECT_EQ(finder->foundBox->GetValue().Freq('\n'), 5u) << finder->foundBox->GetValue();

    Press(finder, ID_FCRYS_CONVERT);
    wxYield();
    KorvixMolecule* made = frame->Get_Actmol();
    ASSERT_NE(made, source);
    mol* r = made->CurMol();
    ASSERT_TRUE(r->cell);
    EXPECT_EQ(r->cell->GetSpaceGroup(), 1);
    EXPECT_EQ(r->atoms->GetCount(), 24u);
    EXPECT_TRUE(r->info.EndsWith("24 Atoms\nSpcgrp P1\n"));
    ASSERT_EQ(r->curGStep->atomLagen->GetCount(), 24u);
    // Every atom of the reference once among the independent atoms (cell coordinates).
    std::vector<bool> taken(atoms.size(), false);
    for (kvo_atom* a : *r->curGStep->atomLagen) {
        const veca* p = a->GetPosRef(0);
        bool found = false;
        for (size_t k = 0; k < atoms.size() && !found; ++k) {
            if (taken[k] || frame->atomPrefs->prefsData->Get_AtomSymbol(a->GetType(), 0).Strip() != atoms[k].element)
                continue;
            const double d[3] = {p->x - atoms[k].f[0], p->y - atoms[k].f[1], p->z - atoms[k].f[2]};
            bool same = true;
            for (double v : d) same = same && std::fabs(v - std::round(v)) < 1e-3;
            if (same) found = taken[k] = true;
        }
        EXPECT_TRUE(found) << a->GetType() << " " << p->x << " " << p->y << " " << p->z;
    }
    EXPECT_TRUE(rec.ui.Messages().empty());
}

TEST_F(MainWindow, SymmetryFinderSearchesConvertsAndHidesWithItsDocument)
{
    TempDir dir;
    WriteFile(dir.file("POSCAR"), kCsCl);
    ASSERT_TRUE(kxCharFileOpen(frame, dir.file("POSCAR"), 0));
    KorvixMolecule* source = frame->Get_Actmol();
    ASSERT_NE(source, nullptr);
    mol* record = source->CurMol();
    const int documents = frame->docList->CountItems();

    auto* finder = new FCrysSym(frame, source, record, *record->name, false);
    FinderOnScreen(finder);
    EXPECT_EQ(finder->GetTitle(), "Convert to Crystal: " + *record->name);
    EXPECT_TRUE(finder->startBox->GetValue().StartsWith("Spacegroup: 1 ( P1 )\n\nLattice data:\n"));
    EXPECT_EQ(finder->suggestLabel->GetLabel(), "Suggested Spacegroup: Please Search");
    EXPECT_FALSE(finder->convertButton->IsEnabled());
    EXPECT_FALSE(finder->lowerBox->IsEnabled());
    EXPECT_FALSE(finder->accuracyBox->IsEnabled());
    EXPECT_FALSE(finder->equalizeButton->IsEnabled());
    EXPECT_FALSE(finder->resetButton->IsEnabled());
    EXPECT_EQ(finder->elemList->GetItemCount(), 0);

    Press(finder, ID_FCRYS_SEARCH);
    EXPECT_TRUE(finder->latticeBox->GetValue().StartsWith("Spacegroup: FOUND!\nBut reseted to P1...\n"));
    EXPECT_EQ(finder->foundBox->GetValue(), "Cl Pos: 0.500 0.500 0.500\nCs Pos: 0.000 0.000 0.000\n");
    EXPECT_EQ(finder->suggestLabel->GetLabel(), "Suggested Spacegroup: Found! 221 ( Pm-3m ), Origin: 1");
    EXPECT_TRUE(finder->convertButton->IsEnabled());
    EXPECT_TRUE(finder->lowerBox->IsEnabled());
    EXPECT_GT(finder->elemList->GetItemCount(), 0);
    EXPECT_EQ(finder->elemList->GetItemCount(), int(finder->elemRows.GetCount()));
    EXPECT_TRUE(rec.ui.Messages().empty());

    Press(finder, ID_FCRYS_CONVERT);
    wxYield();
    ASSERT_EQ(frame->docList->CountItems(), documents + 1);
    KorvixMolecule* made = frame->Get_Actmol();
    ASSERT_NE(made, source);
    EXPECT_EQ(*made->CurMol()->name, *record->name + ".cryst");
    // In P1, as the report says: both atoms of the cell are independent atoms.
    EXPECT_EQ(made->CurMol()->cell->GetSpaceGroup(), 1);
    EXPECT_EQ(made->CurMol()->curGStep->atomLagen->GetCount(), 2u);
    EXPECT_FALSE(finder->IsShown());

    // A finder on the source document hides when that document closes, and lets go of it.
    auto* second = new FCrysSym(frame, source, record, *record->name, false);
    FinderOnScreen(second);
    std::unique_ptr<KorvixMolecule> closed = frame->Remove_Document(source);
    EXPECT_FALSE(second->IsShown());
    EXPECT_EQ(second->molecule, nullptr);
    Press(second, ID_FCRYS_SEARCH);
    EXPECT_TRUE(second->latticeBox->GetValue().empty());
    finder->Destroy();
    second->Destroy();
    wxYield();
}
