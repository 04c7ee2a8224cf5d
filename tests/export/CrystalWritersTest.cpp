// The crystal writers: texts worked out by hand from a crystal read from a file, and the SCHAKAL
// text read back by the SCHAKAL reader.
#include <gtest/gtest.h>

#include "ExportWorld.h"
#include "export/ExportCore.h"

#include <string>

namespace {

std::string Text(const kxExportCore& ex) { return ex.outText.ToStdString(); }

}  // namespace

TEST(CrystalWriters, SchakalTextOfACrystal)
{
    ExportWorld w;
    KorvixMolecule* doc = w.Open(TestData("import/schakal/p21c.sch"));
    ASSERT_NE(doc, nullptr);
    mol* m = doc->CurMol();
    const size_t atoms = m->atoms->GetCount();
    kxExportCore ex(&w.core, doc);
    ASSERT_EQ(ex.Make_SCHAKALFile(false), kxWritten::Text);
    EXPECT_EQ(Text(ex), "TITL  p21c.sch (Korvix 2.1.0)\n"
                        "CELL 5.1000 6.2000 7.3000 90.00 101.50 90.00\n"
                        "ATOM Na   0.120   0.230   0.340 \n"
                        "ATOM Cl   0.610   0.080   0.770 \n"
                        "SP  P2_1/c\n");
    // The document is as it was.
    EXPECT_EQ(m->atoms->GetCount(), atoms);
    EXPECT_EQ(m->cell->GetSpaceGroup(), 14);
    EXPECT_DOUBLE_EQ(m->curGStep->atomLagen->Item(0)->GetPosRef(0)->x, 0.12);

    // A hidden independent atom is left out.
    m->curGStep->atomLagen->Item(0)->SetDShow(0, 0, false);
    ex.Make_SCHAKALFile(false);
    EXPECT_EQ(Text(ex).find("ATOM Na"), std::string::npos);
    EXPECT_NE(Text(ex).find("ATOM Cl"), std::string::npos);
}

TEST(CrystalWriters, SchakalTextReadsBackToTheSameCrystal)
{
    ExportWorld w;
    KorvixMolecule* doc = w.Open(TestData("import/schakal/p21c.sch"));
    ASSERT_NE(doc, nullptr);
    kxExportCore ex(&w.core, doc);
    ex.Make_SCHAKALFile(false);
    const std::string path = w.dir.file("back.sch");
    WriteFile(path, Text(ex));
    KorvixMolecule* back = w.Open(path);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back, doc);
    const cryst* a = doc->CurMol()->cell.get();
    const cryst* b = back->CurMol()->cell.get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetSpaceGroup(), a->GetSpaceGroup());
    EXPECT_EQ(b->GetOrigin(), a->GetOrigin());
    EXPECT_NEAR(double(b->GetYLatt()), double(a->GetYLatt()), 1e-4);
    EXPECT_NEAR(double(b->GetBeta()), double(a->GetBeta()), 1e-2);
    const atomL& mine = *doc->CurMol()->curGStep->atomLagen;
    const atomL& read = *back->CurMol()->curGStep->atomLagen;
    ASSERT_EQ(read.GetCount(), mine.GetCount());
    for (size_t k = 0; k < mine.GetCount(); ++k) {
        EXPECT_EQ(read.Item(k)->GetType(), mine.Item(k)->GetType());
        EXPECT_NEAR(read.Item(k)->GetPosRef(0)->z, mine.Item(k)->GetPosRef(0)->z, 5e-4);
    }
    EXPECT_EQ(back->CurMol()->atoms->GetCount(), doc->CurMol()->atoms->GetCount());
}

TEST(CrystalWriters, SchakalWritesNothingForAMolecule)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument("water");
    ExportWorld::AddAtom(doc->CurMol(), 8, 0, 0, 0);
    kxExportCore ex(&w.core, doc);
    ex.outText = "kept";
    EXPECT_EQ(ex.Make_SCHAKALFile(false), kxWritten::Text);
    EXPECT_EQ(Text(ex), "kept");
}
