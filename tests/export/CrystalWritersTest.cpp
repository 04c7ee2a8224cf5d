// The crystal writers: texts worked out by hand from a crystal read from a file, and the SCHAKAL
// text read back by the SCHAKAL reader.
#include <gtest/gtest.h>

#include "ExportWorld.h"
#include "export/ExportCore.h"
#include "symmetry/Symetry.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::string CrystalWritersText(const kxExportCore& ex) { return ex.outText.ToStdString(); }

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
    EXPECT_EQ(CrystalWritersText(ex), "TITL  p21c.sch (Korvix 2.1.0)\n"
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
    EXPECT_EQ(CrystalWritersText(ex).find("ATOM Na"), std::string::npos);
    EXPECT_NE(CrystalWritersText(ex).find("ATOM Cl"), std::string::npos);
}

// The written text read back by the SCHAKAL reader: the same group, cell and atoms. The two
// groups whose symbols are longer than the reader reads are rows of their own: P2_12_12_1 cut to
// its first eight characters is P2_12_12, another group of as many atoms in other places.
TEST(CrystalWriters, SchakalTextReadsBackToTheSameCrystal)
{
    struct Row {
        const char* name;
        const char* text;  // a SCHAKAL text, or empty for the test file
        int group;
    } rows[] = {
        {"p21c", "", 14},
        {"p212121", "TITL a\nCELL 5.1 6.2 7.3 90 90 90\nSP P212121\nATOM Na 0.12 0.23 0.34\n", 19},
        {"i212121", "TITL b\nCELL 5.1 6.2 7.3 90 90 90\nSP I212121\nATOM Na 0.12 0.23 0.34\n", 24},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ExportWorld w;
        KorvixMolecule* doc = *r.text ? w.OpenSchakal(r.name, r.text) : w.Open(TestData("import/schakal/p21c.sch"));
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->CurMol()->cell->GetSpaceGroup(), r.group);
        kxExportCore ex(&w.core, doc);
        ex.Make_SCHAKALFile(false);
        const std::string path = w.dir.file(std::string("back-") + r.name + ".sch");
        WriteFile(path, CrystalWritersText(ex));
        KorvixMolecule* back = w.Open(path);
        ASSERT_NE(back, nullptr) << CrystalWritersText(ex);
        ASSERT_NE(back, doc);
        const cryst* a = doc->CurMol()->cell.get();
        const cryst* b = back->CurMol()->cell.get();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetSpaceGroup(), a->GetSpaceGroup()) << CrystalWritersText(ex);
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
        // Every atom of the cell where the written group puts it.
        ASSERT_EQ(back->CurMol()->atoms->GetCount(), doc->CurMol()->atoms->GetCount());
        for (size_t k = 0; k < doc->CurMol()->atoms->GetCount(); ++k) {
            const auto* p = doc->CurMol()->atoms->Item(k)->GetPosRef(0);
            bool found = false;
            for (size_t j = 0; j < back->CurMol()->atoms->GetCount() && !found; ++j) {
                const auto* q = back->CurMol()->atoms->Item(j)->GetPosRef(0);
                found = std::hypot(p->x - q->x, p->y - q->y, p->z - q->z) < 0.01;
            }
            EXPECT_TRUE(found) << "atom " << k + 1 << " at " << p->x << " " << p->y << " " << p->z;
        }
    }
}

TEST(CrystalWriters, SchakalWritesNothingForAMolecule)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument("water");
    ExportWorld::AddAtom(doc->CurMol(), 8, 0, 0, 0);
    kxExportCore ex(&w.core, doc);
    ex.outText = "kept";
    EXPECT_EQ(ex.Make_SCHAKALFile(false), kxWritten::Nothing);
    EXPECT_EQ(CrystalWritersText(ex), "kept");
    EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"The SCHAKAL format needs a crystal: nothing is written."});
}

TEST(CrystalWriters, LmtoTexts)
{
    struct Case {
        const char* name;
        const char* schakal;  // the crystal, as a SCHAKAL file
        const char* text;
    };
    const Case cases[] = {
        // "A=... C=7.3000 " ends at column 56; ALPHA runs past column 66, so the line breaks at 56.
        {"triclinic", "TITL t\nCELL 5.1 6.2 7.3 80 85 95\nSP P1\nATOM Na1 0.12 0.23 0.34\nATOM Cl1 0.5 0.5 0.5 o0.5\n",
         "SPCGRP=P1 IORIGIN=1 ATUNITS=F A=5.1000 B=6.2000 C=7.3000\n"
         "ALPHA=80.0000 BETA=85.0000 GAMMA=95.0000\n"
         "ATOM=Na1   Z=11  X=  0.1200   0.2300   0.3400 (1.00)\n"
         "ATOM=Cl2   Z=17  X=  0.5000   0.5000   0.5000 (0.50)\n"},
        {"monoclinic", "TITL m\nCELL 5.1 6.2 7.3 90 101.5 90\nSP P 21/c\nATOM Na1 0.12 0.23 0.34\n",
         // 73 characters: the break comes after C=7.3000 (column 60).
         "SPCGRP=P2_1/c IORIGIN=1 ATUNITS=F A=5.1000 B=6.2000 C=7.3000\nBETA=101.50\n"
         "ATOM=Na1   Z=11  X=  0.1200   0.2300   0.3400 (1.00)\n"},
        {"hexagonal", "TITL h\nCELL 3.2 3.2 5.2 90 90 120\nSP P6_3/mmc\nATOM Mg1 0.3333 0.6667 0.25\n",
         "SPCGRP=P6_3/mmc IORIGIN=1 ATUNITS=F A=3.2000 C=5.2000\n"
         "ATOM=Mg1   Z=12  X=  0.3333   0.6667   0.2500 (1.00)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportWorld w;
        KorvixMolecule* doc = w.OpenSchakal(c.name, c.schakal);
        ASSERT_NE(doc, nullptr);
        kxExportCore ex(&w.core, doc);
        ASSERT_EQ(ex.Make_LMTOFile(false), kxWritten::Text);
        EXPECT_EQ(CrystalWritersText(ex), c.text);
    }
}

TEST(CrystalWriters, LmtoLeavesOutHiddenAtomsAndMolecules)
{
    ExportWorld w;
    KorvixMolecule* doc = w.OpenSchakal("c", "TITL c\nCELL 4 4 4 90 90 90\nSP P m -3 m\nATOM Cs1 0 0 0\nATOM Cl1 0.5 0.5 0.5\n");
    ASSERT_NE(doc, nullptr);
    doc->CurMol()->curGStep->atomLagen->Item(0)->SetDShow(0, 0, false);
    kxExportCore ex(&w.core, doc);
    ex.Make_LMTOFile(false);
    // A hidden atom uses up no number.
    EXPECT_EQ(CrystalWritersText(ex), "SPCGRP=Pm-3m IORIGIN=1 ATUNITS=F A=4.0000\nATOM=Cl1   Z=17  X=  0.5000   0.5000   0.5000 (1.00)\n");

    KorvixMolecule* molecule = w.NewDocument("water");
    ExportWorld::AddAtom(molecule->CurMol(), 8, 0, 0, 0);
    kxExportCore none(&w.core, molecule);
    EXPECT_EQ(none.Make_LMTOFile(false), kxWritten::Nothing);
    EXPECT_EQ(CrystalWritersText(none), "");
}

TEST(CrystalWriters, ViewkelTexts)
{
    ExportWorld w;
    KorvixMolecule* doc = w.OpenSchakal("cscl", "TITL c\nCELL 4 4 4 90 90 90\nSP Pm-3m\nATOM Cs1 0 0 0\nATOM Cl1 0.5 0.5 0.5\n");
    ASSERT_NE(doc, nullptr);
    mol* m = doc->CurMol();
    // The chlorine at the centre is hidden: not written, nor counted in the first line, which
    // counts the lines that follow.
    kvo_atom* centre = nullptr;
    for (kvo_atom* a : *m->atoms)
        if (a->GetType() == 17) centre = a;
    ASSERT_NE(centre, nullptr);
    centre->SetDShow(0, 0, false);
    kxExportCore ex(&w.core, doc);
    ASSERT_EQ(ex.Make_VIEWKELFile(false), kxWritten::Text);
    const std::string text = CrystalWritersText(ex);
    const std::string head = "# NUMBER OF ATOMS: \n  \t1 \n# Positions of atoms from crystal coordinates\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    const std::string tail = "#Dimensionality: 3\n#Lattice Vectors\n(a) 4.000 0.000 0.000\n(b) 0.000 4.000 0.000\n(c) 0.000 0.000 4.000\n";
    ASSERT_GE(text.size(), head.size() + tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // One numbered line per shown atom of the cell: the caesium the view draws at its eight
    // corners is one atom.
    std::istringstream lines(text.substr(head.size(), text.size() - head.size() - tail.size()));
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream l(line);
        int number = 0;
        std::string symbol;
        double x = 0, y = 0, z = 0;
        l >> number >> symbol >> x >> y >> z;
        EXPECT_EQ(number, ++n);
        EXPECT_EQ(symbol, "Cs");
        for (double v : {x, y, z}) EXPECT_TRUE(std::fabs(v) < 1e-3 || std::fabs(std::fabs(v) - 4) < 1e-3) << line;
    }
    EXPECT_EQ(n, 1);

    KorvixMolecule* molecule = w.NewDocument("water");
    ExportWorld::AddAtom(molecule->CurMol(), 8, 0, 0, 0);
    kxExportCore none(&w.core, molecule);
    EXPECT_EQ(none.Make_VIEWKELFile(false), kxWritten::Note);
    EXPECT_EQ(CrystalWritersText(none), "No crystallographic data found!");
}

// The struct texts are committed in tests/data/export/; make_crystal_exports.py reads them with
// ASE and spglib and keeps the group it finds in <name>.spglib. With KORVIX_WRITE_GOLDEN set to a
// folder the texts are written there instead of compared.
TEST(CrystalWriters, Wien2kTextsOfCentredLattices)
{
    struct Case {
        const char* name;
        const char* schakal;
    };
    const Case cases[] = {
        {"wien2k-nacl", "TITL nacl\nCELL 5.64 5.64 5.64 90 90 90\nSP Fm-3m\nATOM Na1 0 0 0\nATOM Cl1 0.5 0.5 0.5\n"},
        {"wien2k-cscl", "TITL cscl\nCELL 4.12 4.12 4.12 90 90 90\nSP Pm-3m\nATOM Cs1 0 0 0\nATOM Cl1 0.5 0.5 0.5\n"},
        {"wien2k-w", "TITL w\nCELL 3.165 3.165 3.165 90 90 90\nSP Im-3m\nATOM W1 0 0 0\n"},
    };
    const char* golden = std::getenv("KORVIX_WRITE_GOLDEN");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportWorld w;
        KorvixMolecule* doc = w.OpenSchakal(c.name, c.schakal);
        ASSERT_NE(doc, nullptr);
        kxExportCore ex(&w.core, doc);
        ASSERT_EQ(ex.Make_WIEN2KFile(false), kxWritten::Text);
        const std::string file = std::string(c.name) + ".struct";
        if (golden) {
            WriteFile(std::string(golden) + "/" + file, CrystalWritersText(ex));
            continue;
        }
        EXPECT_EQ(CrystalWritersText(ex), ReadFile(TestData("export/" + file)));
    }
}

TEST(CrystalWriters, Wien2kWritesTheSecondOriginOfACopy)
{
    ExportWorld w;
    // Read in origin choice 1, the reader keeps it in origin choice 2; put it back to the first.
    KorvixMolecule* doc = w.OpenSchakal("si", "TITL si\nCELL 5.43 5.43 5.43 90 90 90\nSP Fd-3m\nATOM Si1 0 0 0\n");
    ASSERT_NE(doc, nullptr);
    mol* m = doc->CurMol();
    m->cell->SetOrigin(1);
    ASSERT_TRUE(w.core.helper->Get_NSymOpsStr(m->cell.get(), 227, nullptr, nullptr, 1, 0, false));
    m->curGStep->atomLagen->Item(0)->SetPos(0, 0, 0, 0);
    kxExportCore ex(&w.core, doc);
    ASSERT_EQ(ex.Make_WIEN2KFile(false), kxWritten::Text);
    // The group's shift from the first origin to the second is -1/8 along each axis (a site of
    // the same orbit as 1/8 1/8 1/8, where the tables put 8a in origin choice 2), folded into the
    // cell, and its other places after it.
    EXPECT_NE(CrystalWritersText(ex).find("ATOM=  1: X=0.87500000 Y=0.87500000 Z=0.87500000\n          MULT="), std::string::npos)
        << CrystalWritersText(ex);
    EXPECT_NE(CrystalWritersText(ex).find("F   LATTICE,NONEQUIV. ATOMS  1227_Fd-3m\n"), std::string::npos);
    // The document is as it was.
    EXPECT_EQ(m->cell->GetOrigin(), 1);
    EXPECT_EQ(m->curGStep->atomLagen->Item(0)->GetPosRef(0)->x, 0.0);
}

TEST(CrystalWriters, Wien2kBoxesAndReminders)
{
    ExportWorld w;
    // A rhombohedral group on hexagonal axes: the hexagonal constants, the places in the
    // rhombohedral cell (0 0 z there is z z z, and -z), no reminder to convert them.
    KorvixMolecule* doc = w.OpenSchakal("r", "TITL r\nCELL 3 3 12 90 90 120\nSP R-3m\nATOM Bi1 0 0 0.4\n");
    ASSERT_NE(doc, nullptr);
    w.rec.ui.Clear();
    kxExportCore ex(&w.core, doc);
    ASSERT_EQ(ex.Make_WIEN2KFile(false), kxWritten::Text);
    EXPECT_TRUE(w.rec.ui.Messages().empty());
    EXPECT_NE(CrystalWritersText(ex).find("R   LATTICE,NONEQUIV. ATOMS  1166_R-3m\n"), std::string::npos);
    EXPECT_NE(CrystalWritersText(ex).find("ATOM=  1: X=0.40000000 Y=0.40000000 Z=0.40000000\n          MULT= 2          ISPLIT= 8\n"
                            "       1: X=0.60000000 Y=0.60000000 Z=0.60000000\n"),
              std::string::npos)
        << CrystalWritersText(ex);

    // A box is written as P1 with every atom of its cell, the same on a second Apply; a box
    // without a cell gets a note.
    KorvixMolecule* box = w.NewDocument("box");
    mol* m = box->CurMol();
    ExportWorld::AddAtom(m, 18, 1, 1, 1);
    ExportWorld::AddAtom(m, 18, 6, 1, 1);
    m->dataKind = DATA_BOX;
    kxExportCore none(&w.core, box);
    EXPECT_EQ(none.Make_WIEN2KFile(false), kxWritten::Note);
    EXPECT_EQ(CrystalWritersText(none), "No crystallographic data found!");
    m->cell = std::make_shared<cryst>();
    m->cell->SetLattice(10, 10, 10, 90, 90, 90);
    m->cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    w.core.helper->Generate_RotMat(m->cell.get());
    kxExportCore ex2(&w.core, box);
    ASSERT_EQ(ex2.Make_WIEN2KFile(false), kxWritten::Text);
    const std::string first = CrystalWritersText(ex2);
    EXPECT_NE(first.find("P   LATTICE,NONEQUIV. ATOMS  21_P1\n"), std::string::npos) << first;
    EXPECT_NE(first.find("ATOM=  1: X=0.60000000 Y=0.10000000 Z=0.10000000\n"), std::string::npos) << first;
    EXPECT_NE(first.find("ATOM=  2: X=0.10000000 Y=0.10000000 Z=0.10000000\n"), std::string::npos) << first;
    // 10 A in Bohr: 10 / 0.5291772111941798.
    EXPECT_NE(first.find(" 18.897261 18.897261 18.897261 90.000000 90.000000 90.000000\n"), std::string::npos) << first;
    ex2.Make_WIEN2KFile(false);
    EXPECT_EQ(CrystalWritersText(ex2), first);
    EXPECT_TRUE(m->curGStep->atomLagen->IsEmpty());
}

TEST(CrystalWriters, CrystalMakerText)
{
    ExportWorld w;
    KorvixMolecule* doc = w.Open(TestData("import/schakal/p21c.sch"));
    ASSERT_NE(doc, nullptr);
    kxExportCore ex(&w.core, doc);
    ASSERT_EQ(ex.Make_CRYSMONFile(false), kxWritten::Text);
    EXPECT_EQ(CrystalWritersText(ex), "TITL  Generated by Korvix\n"
                        "CELL      5.1000     6.2000     7.3000    90.0000   101.5000    90.0000\n"
                        "SPGR  P2_1/c\n"
                        "XYZR    0.0000  1.0000  0.0000  1.0000  0.0000  1.0000\n"
                        "ATOM\n"
                        "Na   Na       0.1200   0.2300   0.3400\n"
                        "Cl   Cl       0.6100   0.0800   0.7700\n");
    // A hidden independent atom is left out.
    doc->CurMol()->curGStep->atomLagen->Item(1)->SetDShow(0, 0, false);
    ex.Make_CRYSMONFile(false);
    EXPECT_EQ(CrystalWritersText(ex).find("Cl   Cl"), std::string::npos);

    // A cell without a group and without independent atoms: the atoms of its cell in P1.
    KorvixMolecule* plain = w.Cube(4, {{8, veca(0, 0, 0)}}, "plain");
    plain->CurMol()->cell->SetSpaceGroup(0);
    kxExportCore bare(&w.core, plain);
    bare.Make_CRYSMONFile(false);
    EXPECT_NE(CrystalWritersText(bare).find(std::string("SPGR  ") + symdb[1].symbol +
                                            "\nXYZR    0.0000  1.0000  0.0000  1.0000  0.0000  1.0000\nATOM\n"
                                            "O   O       0.0000   0.0000   0.0000\n"),
              std::string::npos)
        << CrystalWritersText(bare);

    // A molecule: the message, and the text stays.
    KorvixMolecule* water = w.NewDocument("water");
    ExportWorld::AddAtom(water->CurMol(), 8, 0, 0, 0);
    kxExportCore none(&w.core, water);
    EXPECT_EQ(none.Make_CRYSMONFile(false), kxWritten::Nothing);
    EXPECT_EQ(w.rec.ui.Messages(), (std::vector<wxString>{"No crystallographic data found!"}));
}

// Element 104 is Rf in every file read (the element table keeps its older name Db for it, and Db
// is read as 105): the writers of other programs' files write Rf, and the program reads its own
// text back as element 104. CRYSTAL reads its atomic-number field modulo 100 (104 would be Be
// with another basis set): it refuses naming the element instead.
TEST(CrystalWriters, ElementsAbove103CarryTheirSymbol)
{
    const char* const poscar = "Rf in rock salt\n1.0\n4 0 0\n0 4 0\n0 0 4\nRf Cl\n1 1\nDirect\n0 0 0\n0.5 0.5 0.5\n";
    struct Case {
        int code;
        const char* reopen;  // the name the program opens the text under
        const char* line;    // a piece of the line that names the element
    };
    const Case cases[] = {
        {FMT_VASP, "POSCAR", "Rf Cl"},
        {FMT_CIF, "w.cif", "Rf   Rf1"},
        {FMT_SIMPLE_XYZ, "w.xyz", "Rf   0.000"},
        {FMT_WIEN2K, "w.struct", "\nRf         NPT="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reopen);
        ExportWorld w;
        const std::string path = w.dir.file("POSCAR-rf");
        WriteFile(path, poscar);
        KorvixMolecule* doc = w.Open(path);
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->CurMol()->atoms->Item(0)->GetType(), 104);
        kxExportCore ex(&w.core, doc);
        ex.options = kxExportStartOptions(c.code, doc->CurMol());
        ex.exportCode = c.code;
        ASSERT_EQ(ex.Export_Action(6931, wxString()), kxWritten::Text);
        const std::string text = CrystalWritersText(ex);
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        EXPECT_EQ(text.find("Db"), std::string::npos) << text;
        const std::string written = w.dir.file(c.reopen);
        WriteFile(written, text);
        KorvixMolecule* back = w.Open(written);
        ASSERT_NE(back, nullptr);
        int rf = 0;
        for (kvo_atom* a : *back->CurMol()->atoms) rf += a->GetType() == 104;
        EXPECT_GT(rf, 0) << "no element 104 read back";
    }

    ExportWorld w;
    const std::string path = w.dir.file("POSCAR-rf");
    WriteFile(path, poscar);
    KorvixMolecule* doc = w.Open(path);
    ASSERT_NE(doc, nullptr);
    kxExportCore ex(&w.core, doc);
    ex.options = kxExportStartOptions(FMT_CRYSTAL06, doc->CurMol());
    ex.exportCode = FMT_CRYSTAL06;
    EXPECT_EQ(ex.Export_Action(6931, wxString()), kxWritten::Nothing);
    EXPECT_EQ(w.rec.ui.Messages(),
              std::vector<wxString>{"The CRYSTAL input names an element by its atomic number below 100; Rf (104) "
                                    "cannot be named there: nothing is written."});
}
