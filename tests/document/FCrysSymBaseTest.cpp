// The space-group finder of a document without its window: start values, buttons, Convert into a
// new crystal document, and letting go of a document that closes.
#include "document/FCrysSymBase.h"
#include "document/kxList.h"
#include "symmetry/SearchFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using searchtest::Crystal;
using searchtest::CrystalWorld;

// Counts what the window would do.
class CountingFinder : public FCrysSymBase {
public:
    using FCrysSymBase::FCrysSymBase;
    int closed = 0, shown = 0;
    void Close_ModuleDialog() override { ++closed; }
    void Show_State() override { ++shown; }
};

Crystal Named(const std::string& name)
{
    static const std::vector<Crystal> all = searchtest::ReadCrystals();
    return searchtest::Find(all, name);
}

TEST(FinderStart, ValuesShowGroupCellAndIndependentAtoms)
{
    CrystalWorld w(Named("nacl"), false);
    CountingFinder f(&w.core, &w.doc, w.structure, "nacl", false);
    EXPECT_EQ(f.title, "Convert to Crystal: nacl");
    EXPECT_EQ(f.building, 0);
    EXPECT_EQ(searchtest::Dotted(f.startText),
              "Spacegroup: 225 ( Fm-3m )\n\nLattice data:\na/b/c: 5.64 / 5.64 / 5.64\nangles: 90 / 90 / 90\n"
              "\nAtoms and positions:\n"
              "Na      0.0000   0.0000   0.0000\n"
              "Cl      0.5000   0.5000   0.5000\n");

    // A one-letter symbol gets a blank in its second place; a step without independent atoms ends
    // the text after its heading.
    CrystalWorld d(Named("diamond2"), false);
    CountingFinder g(&d.core, &d.doc, d.structure, "diamond2", false);
    EXPECT_TRUE(searchtest::Dotted(g.startText).EndsWith("\nAtoms and positions:\nC       0.1250   0.1250   0.1250\n"));
    d.structure->curGStep->atomLagen->Clear();
    CountingFinder h(&d.core, &d.doc, d.structure, "diamond2", false);
    EXPECT_TRUE(searchtest::Dotted(h.startText).EndsWith("Lattice data:\na/b/c: 3.567 / 3.567 / 3.567\nangles: 90 / 90 / 90\n"
                                     "\nAtoms and positions:\n"));

    ASSERT_EQ(f.candL.GetCount(), 1u);
    EXPECT_EQ(f.Get_FCSym(-1), f.Get_FCSym(0));
    EXPECT_EQ(f.Get_FCSym(1), nullptr);
    EXPECT_EQ(f.Get_FCSym(0)->label, "normal");
}

TEST(FinderButtons, IgnoredWhileBuildingAndDispatchedAfter)
{
    CrystalWorld w(Named("cscl"), true);
    CountingFinder f(&w.core, &w.doc, w.structure, "cscl", false);
    f.building = 1;
    f.ToggleCell(ID_FCRYS_SEARCH);
    f.ToggleCell(ID_FCRYS_CLOSE);
    EXPECT_FALSE(f.searchCell);
    EXPECT_EQ(f.closed, 0);
    f.building = 0;
    f.ToggleCell(4711);
    EXPECT_EQ(f.shown, 0);
    f.ToggleCell(ID_FCRYS_SEARCH);
    ASSERT_TRUE(f.searchCell);
    EXPECT_EQ(f.searchCell->GetOSpaceGroup(), 221);
    EXPECT_EQ(f.shown, 1);
    f.ToggleCell(ID_FCRYS_RESET);
    EXPECT_EQ(f.groupNr, 0);
    EXPECT_FALSE(f.convertEnabled);
    EXPECT_TRUE(f.latticeText.empty());
    f.ToggleCell(ID_FCRYS_CLOSE);
    EXPECT_EQ(f.closed, 1);
}

TEST(FinderConvert, MakesACrystalDocumentOfTheGroupFound)
{
    CrystalWorld w(Named("nacl"), true);
    const int before = w.core.docList->CountItems();
    CountingFinder f(&w.core, &w.doc, w.structure, "nacl", false);
    EXPECT_EQ(f.Convert(), nullptr);  // nothing found yet
    f.Brute_ForceFind();
    ASSERT_TRUE(f.convertEnabled);
    f.ToggleCell(ID_FCRYS_CONVERT);

    ASSERT_EQ(w.core.docList->CountItems(), before + 1);
    KorvixMolecule* made = w.core.docList->ItemAt(before);
    EXPECT_EQ(w.core.canvas->actMol, made);
    mol* r = made->CurMol();
    ASSERT_TRUE(r && r->cell);
    EXPECT_EQ(*r->name, "nacl.cryst");
    EXPECT_EQ(r->cell->GetSpaceGroup(), 1);
    EXPECT_EQ(r->cell->GetOSpaceGroup(), 225);
    EXPECT_EQ(r->dataKind, DATA_CRYSTAL);
    EXPECT_FALSE(r->hasTrajectory);
    EXPECT_EQ(r->steps->GetCount(), 1u);
    EXPECT_EQ(r->curStep, 1);
    ASSERT_EQ(r->curGStep->atomLagen->GetCount(), 2u);  // Na and Cl
    // The operators of Fm-3m fill the cell drawn from 0 to 1: Na on 8 corners and 6 face centres,
    // Cl on 12 edge centres and the body centre.
    EXPECT_EQ(r->atoms->GetCount(), 27u);
    EXPECT_TRUE(r->info.EndsWith("27 Atoms\nSpcgrp P1\n"));
    EXPECT_EQ(f.closed, 1);
    EXPECT_FALSE(f.convertEnabled);
    // The source keeps its structure.
    EXPECT_EQ(w.structure->cell->GetSpaceGroup(), 1);
    EXPECT_EQ(*w.structure->name, "nacl");

    // A name that ends in ".cryst" gets it once more.
    CrystalWorld again(Named("cscl"), true);
    *again.structure->name = "cscl.cryst";
    CountingFinder g(&again.core, &again.doc, again.structure, "cscl.cryst", false);
    g.Brute_ForceFind();
    KorvixMolecule* second = g.Convert();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(*second->CurMol()->name, "cscl.cryst.cryst");
}

TEST(FinderClosing, LetsGoOfItsClosingDocument)
{
    CrystalWorld w(Named("cscl"), true);
    KorvixMolecule& other = ListNewDocument(w.core);
    CountingFinder f(&w.core, &w.doc, w.structure, "cscl", false);
    f.Brute_ForceFind();
    std::unique_ptr<KorvixMolecule> gone = w.core.Remove_Document(&other);
    EXPECT_EQ(f.closed, 0);
    EXPECT_EQ(f.molecule, &w.doc);

    gone = w.core.Remove_Document(&w.doc);
    EXPECT_EQ(f.closed, 1);
    EXPECT_EQ(f.molecule, nullptr);
    EXPECT_EQ(f.structure, nullptr);
    const int count = w.core.docList->CountItems();
    f.ToggleCell(ID_FCRYS_CONVERT);
    f.ToggleCell(ID_FCRYS_SEARCH);
    f.ToggleCell(ID_FCRYS_RESET);
    EXPECT_EQ(w.core.docList->CountItems(), count);
}

}  // namespace
