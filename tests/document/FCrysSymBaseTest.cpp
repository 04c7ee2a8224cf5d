// The space-group finder of a document without its window: start values, buttons, Convert into a
// new crystal document, and letting go of a document that closes.
#include "document/FCrysSymBase.h"
#include "document/kxFrameOps.h"
#include "document/kxList.h"
#include "model/kvobond.h"
#include "model/kvotriang.h"
#include "symmetry/SearchFixture.h"

#include <gtest/gtest.h>

#include <memory>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace fcryssymbase_test {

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

Crystal FCrysSymBaseNamed(const std::string& name)
{
    static const std::vector<Crystal> all = searchtest::ReadCrystals();
    return searchtest::Find(all, name);
}

TEST(FinderStart, ValuesShowGroupCellAndIndependentAtoms)
{
    CrystalWorld w(FCrysSymBaseNamed("nacl"), false);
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
    CrystalWorld d(FCrysSymBaseNamed("diamond2"), false);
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
    CrystalWorld w(FCrysSymBaseNamed("cscl"), true);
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
    CrystalWorld w(FCrysSymBaseNamed("nacl"), true);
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
    // The record is in P1 with the operators of P1, as the report says; the group found reaches
    // it as the whole cell: 4 Na and 4 Cl, each an independent atom.
    EXPECT_EQ(r->cell->GetOSpaceGroup(), 1);
    EXPECT_EQ(r->dataKind, DATA_CRYSTAL);
    EXPECT_FALSE(r->hasTrajectory);
    EXPECT_EQ(r->steps->GetCount(), 1u);
    EXPECT_EQ(r->curStep, 1);
    ASSERT_EQ(r->curGStep->atomLagen->GetCount(), 8u);
    // The cell drawn from 0 to 1: Na on 8 corners and 6 face centres, Cl on 12 edge centres and
    // the body centre.
    EXPECT_EQ(r->atoms->GetCount(), 27u);
    EXPECT_TRUE(r->info.EndsWith("27 Atoms\nSpcgrp P1\n"));
    EXPECT_EQ(f.closed, 1);
    EXPECT_FALSE(f.convertEnabled);
    // The source keeps its structure.
    EXPECT_EQ(w.structure->cell->GetSpaceGroup(), 1);
    EXPECT_EQ(*w.structure->name, "nacl");

    // A name that ends in ".cryst" gets it once more.
    CrystalWorld again(FCrysSymBaseNamed("cscl"), true);
    *again.structure->name = "cscl.cryst";
    CountingFinder g(&again.core, &again.doc, again.structure, "cscl.cryst", false);
    g.Brute_ForceFind();
    KorvixMolecule* second = g.Convert();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(*second->CurMol()->name, "cscl.cryst.cryst");
}

TEST(FinderClosing, LetsGoOfItsClosingDocument)
{
    CrystalWorld w(FCrysSymBaseNamed("cscl"), true);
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

// An activated row of the element list shows its element in the document's current structure
// and redraws; rows that cannot be shown say so.
TEST(FinderList, ActivatedRowShowsItsElement)
{
    struct Draws : kxFrameOps {
        int count = 0;
        void DrawFrame() override { ++count; }
    } draws;
    CrystalWorld w(FCrysSymBaseNamed("rutile"), true);
    w.core.ops = &draws;
    CountingFinder f(&w.core, &w.doc, w.structure, "rutile", false);
    f.ToggleCell(ID_FCRYS_SEARCH);
    mol& m = *w.structure;
    auto messages = [&] { return w.rec.ui.Messages().size(); };
    // P4_2/mnm has more elements than the list shows.
    ASSERT_EQ(f.elemRows.GetCount(), 13u);
    EXPECT_EQ(f.elemRows[12], "And more...");
    ASSERT_EQ(f.rowTags.GetCount(), 12u);
    long centre = -1, glide = -1;
    for (size_t i = 0; i < f.rowTags.GetCount(); ++i) {
        if (f.rowTags[i] == "inv" && centre < 0) centre = long(i);
        if (f.rowTags[i].StartsWith("glidemirr") && glide < 0) glide = long(i);
    }
    ASSERT_GE(centre, 0);
    ASSERT_GE(glide, 0);
    const int listing = f.rowsListing;

    f.ListAction(centre, listing);
    EXPECT_EQ(m.spezialAtoms->GetCount(), 1u);
    EXPECT_EQ(draws.count, 1);
    f.ListAction(glide, listing);
    EXPECT_TRUE(m.spezialAtoms->IsEmpty());
    EXPECT_EQ(m.spezialTriangles->GetCount(), 2u);
    EXPECT_EQ(m.spezialBonds->GetCount(), 1u);
    EXPECT_EQ(draws.count, 2);
    EXPECT_EQ(messages(), 0u);

    // The closing row, a row past the list and a structure without a cell change nothing.
    const char* unsupported = "Element not yet supported!\nSorry.";
    for (long row : {12L, 40L, -1L}) {
        f.ListAction(row, listing);
        EXPECT_EQ(m.spezialTriangles->GetCount(), 2u);
    }
    std::shared_ptr<cryst> cell = m.cell;
    m.cell.reset();
    f.ListAction(centre, listing);
    m.cell = cell;
    EXPECT_EQ(m.spezialTriangles->GetCount(), 2u);
    EXPECT_EQ(draws.count, 2);
    ASSERT_EQ(messages(), 4u);
    EXPECT_EQ(w.rec.ui.Messages().back(), unsupported);

    // A new search lists anew: a row of the earlier listing reads nothing.
    f.ToggleCell(ID_FCRYS_SEARCH);
    EXPECT_NE(f.rowsListing, listing);
    f.ListAction(centre, listing);
    EXPECT_EQ(m.spezialTriangles->GetCount(), 2u);
    EXPECT_TRUE(m.spezialAtoms->IsEmpty());
    EXPECT_EQ(messages(), 5u);

    // An element without a display empties the lists and redraws them, then says so.
    f.rowTags[0] = "c4k";
    f.ListAction(0, f.rowsListing);
    EXPECT_TRUE(m.spezialTriangles->IsEmpty());
    EXPECT_EQ(draws.count, 3);
    EXPECT_EQ(messages(), 6u);
    EXPECT_EQ(w.rec.ui.Messages().back(), unsupported);

    // Once the document has closed the list does nothing.
    f.molecule = nullptr;
    f.ListAction(centre, f.rowsListing);
    EXPECT_EQ(messages(), 6u);
}

}  // namespace

}  // namespace fcryssymbase_test
