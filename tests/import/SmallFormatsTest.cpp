// The readers of molfiles, SD, HyperChem and Ghemical files on files Open Babel wrote (compared
// with what Open Babel's own readers make of them), DFTB+ gen files from ASE, SCHAKAL files against
// ASE's space-group module, VMD scripts, and the Pelto, TURBOMOLE, PLOC and MULT layouts written
// here line by line, with their broken files.
#include "import/QcFixture.h"
#include "base/kxConstants.h"

#include "document/FileOpen.h"
#include "document/kxList.h"
#include "import/MDLMol.h"
#include "import/PLOC.h"
#include "model/FileType.h"
#include "model/GeometryFixture.h"
#include "support/PropertyOpenWindow.h"
#include "support/FrequencyFactors.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A text with the zero bytes it holds.
template <size_t N>
std::string SmallFormatsBytes(const char (&s)[N])
{
    return std::string(s, N - 1);
}

using SmallFormatsBond = std::tuple<int, int, int>;  // atom numbers from 1 (smaller first) and bond order

struct BabelRef {
    kxExpect atoms;
    std::set<SmallFormatsBond> bonds;
};

SmallFormatsBond MakeBond(int i, int j, int order) { return SmallFormatsBond(std::min(i, j), std::max(i, j), order); }

BabelRef LoadBabelRef(const std::string& path)
{
    BabelRef r;
    ForEachReferenceLine(path, [&](const std::string& key, std::istream& l) {
        if (key == "atom") r.atoms.atoms.push_back(ReadExpectAtom(l));
        if (key == "bond") {
            int i = 0, j = 0, order = 0;
            l >> i >> j >> order;
            r.bonds.insert(MakeBond(i, j, order));
        }
    });
    return r;
}

// The bonds of the current step by the places of their atoms (from 1) and their order.
std::set<SmallFormatsBond> GotBonds(mol* m)
{
    std::set<SmallFormatsBond> out;
    for (kvo_bond* b : *m->curGStep->bonds) {
        const int order = b->GetType() == BOND_DOUBLE ? 2 : b->GetType() == BOND_TRIPLE ? 3 : 1;
        out.insert(MakeBond(m->atoms->IndexOf(b->GetAtomi()) + 1, m->atoms->IndexOf(b->GetAtomj()) + 1, order));
    }
    return out;
}

std::vector<int> BondTypes(mol* m)
{
    std::vector<int> types;
    for (kvo_bond* b : *m->curGStep->bonds) types.push_back(b->GetType());
    return types;
}

// The record read by an importer from the second line of a file on, where the detection leaves
// the line reader when the file's first line named the format.
struct ReadAfterFirstLine : QcRead {
    ReadAfterFirstLine(QcWorld& w, const std::string& path, const char* name) : QcRead(w, path, name, -1)
    {
        std::vector<char> buf(200);
        doc.inFile->SetLine(200, buf.data());
        doc.inFile->getline();
        kxImporterRegistry registry;
        kxRegisterBuiltinImporters(registry);
        kxImportArgs args{&w.core, &doc, m, 0, nullptr};
        importer.reset(registry.Create(name, args));
    }
};

bool SmallFormatsTold(const QcWorld& w, const char* start)
{
    for (const wxString& m : w.rec.ui.Messages())
        if (m.StartsWith(start)) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- molfiles, HIN and Ghemical

TEST(SmallFormats, FilesOfOpenBabelReadAsOpenBabelReadsThem)
{
    struct Case {
        const char* importer;
        const char* file;
        bool fileBonds;  // the bonds are the file's (HIN bonds are computed)
    };
    const Case cases[] = {
        {"MDLMol", "import/mdl/ethanol.mol", true},
        {"MDLMol", "import/mdl/acetic-acid.mol", true},
        {"MDLMol", "import/mdl/hcn.mol", true},
        // Only the first molecule of an SD file.
        {"MDLMol", "import/mdl/acetic-acid-hcn.sdf", true},
        // Files of pymatgen-test-files.
        {"MDLMol", "import/mdl/ethane.mol", true},
        {"MDLMol", "import/mdl/thiane1.sdf", true},
        // "120125": 120 atoms and 125 bonds, bonds such as "100101  1" among them.
        {"MDLMol", "import/mdl/chain120.mol", true},
        {"ghem", "import/ghemical/ethanol.gpr", true},
        {"ghem", "import/ghemical/acetic-acid.gpr", true},
        {"ghem", "import/ghemical/hcn.gpr", true},
        {"hyperchem", "import/hin/ethanol.hin", false},
        {"hyperchem", "import/hin/acetic-acid.hin", false},
        {"hyperchem", "import/hin/hcn.hin", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QcWorld w;
        QcRead r(w, TestData(c.file), c.importer, 0);
        ASSERT_TRUE(r.Valid());
        const std::string ref = std::string(c.file).substr(0, std::string(c.file).rfind('.')) + ".ref";
        const BabelRef want = LoadBabelRef(TestData(ref));
        // Open Babel writes four or five decimals; its module gives them back to 1e-6.
        EXPECT_EQ(CompareWithExpect(r.Atoms(0), want.atoms, 2e-6), "");
        if (c.fileBonds) {
            EXPECT_EQ(GotBonds(r.m), want.bonds);
        }
        EXPECT_EQ(r.m->fileBonds, std::string(c.importer) == "ghem");
        EXPECT_EQ(r.m->curStep, 1);
        EXPECT_NE(r.m->info.Find(wxString::Format("%d Atoms found\n", int(want.atoms.atoms.size()))), wxNOT_FOUND);
        for (size_t k = 0; k < r.m->atoms->GetCount(); ++k) EXPECT_EQ(r.m->atoms->Item(k)->GetNum(), int(k) + 1);
    }
}

TEST(SmallFormats, HinBondsComeFromTheRadii)
{
    // Ethanol from Open Babel: the eight bonds the file lists join the same atoms.
    QcWorld w;
    QcRead r(w, TestData("import/hin/ethanol.hin"), "hyperchem", 0);
    ASSERT_TRUE(r.Valid());
    auto pairs = [](const std::set<SmallFormatsBond>& bonds) {
        std::set<std::pair<int, int>> out;
        for (const SmallFormatsBond& b : bonds) out.insert({std::get<0>(b), std::get<1>(b)});
        return out;
    };
    EXPECT_EQ(pairs(GotBonds(r.m)), pairs(LoadBabelRef(TestData("import/hin/ethanol.ref")).bonds));
    // The partial charges of the atom lines do not reach the atoms.
    for (kvo_atom* a : *r.m->atoms) EXPECT_EQ(a->GetCharge1(0), 0.0);
}

TEST(SmallFormats, HinMoleculeLines)
{
    const std::string water = "atom 1 - O OW - -0.8 0.0 0.0 0.0 2 2 s 3 s\n"
                              "atom 2 - H HW - 0.4 0.96 0.0 0.0 1 1 s\n"
                              "atom 3 - H HW - 0.4 -0.24 0.93 0.0 1 1 s\n";
    struct Case {
        const char* name;
        std::string text;
        int atoms;
    };
    const Case cases[] = {
        {"settings lines first", "forcefield mm+\nsys 0 0 1\nmol 1 \"water\"\n" + water + "endmol 1\n", 3},
        {"mol line first", "mol 1 \"water\"\n" + water + "endmol 1\n", 3},
        // A first line that only mentions a molecule does not start one.
        {"first line names a molecule", "; molecule of water\n" + water + "mol 1\natom 1 - C C - 0 1 2 3 0\nendmol 1\n", 1},
        {"two molecules", "mol 1\n" + water + "endmol 1\nmol 2\natom 1 - C C - 0 1 2 3 0\nendmol 2\n", 3},
        {"no mol line", water, 0},
        {"cut inside the molecule", "mol 1\natom 1 - O OW - -0.8 0.0 0.0", 1},
        {"non-numeric", "mol 1\natom 1 - O OW - -0.8 x y z 2\nendmol 1\n", 1},
        // The line reader ends the text before the first line that holds a NUL byte: the door
        // refuses such a file, and the reader alone sees no molecule.
        {"binary", SmallFormatsBytes("mol\0\xff\x01\natom \x02\x03\n\0\0"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        QcRead r(w, w.Put("w.hin", c.text), "hyperchem", 0);
        EXPECT_EQ(int(r.m->atoms->GetCount()), c.atoms);
        EXPECT_EQ(r.Valid(), c.atoms > 0);
    }
}

TEST(SmallFormats, MolfileEdges)
{
    const std::string counts2 = "  2  1  0  0  0  0  0  0  0  0999 V2000\n";
    const std::string atoms2 = "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0\n"
                               "    1.3000    0.0000    0.0000 C   0  0  0  0  0  0\n";
    struct Case {
        const char* name;
        std::string text;
        int atoms;
        std::vector<int> bondTypes;
    };
    const Case cases[] = {
        {"aromatic order", "ring\n\n\n" + counts2 + atoms2 + "  1  2  4  0\n", 2, {1}},
        {"double", "x\n\n\n" + counts2 + atoms2 + "  1  2  2  0\n", 2, {BOND_DOUBLE}},
        {"triple", "x\n\n\n" + counts2 + atoms2 + "  2  1  3  0\n", 2, {BOND_TRIPLE}},
        // A bond to an atom the block lacks joins nothing and is dropped.
        {"missing atom", "x\n\n\n" + counts2 + atoms2 + "  1  3  1  0\n", 2, {}},
        {"cut in the atom block", "x\n\n\n" + counts2 + "    0.0000    0.0000    0.0000 C   0\n", 1, {}},
        {"huge counts", "x\n\n\n999999  0\n" + atoms2, 2, {}},
        {"non-numeric", "x\n\n\nabcdef\n" + atoms2, 0, {}},
        {"no counts", "x\n", 0, {}},
        {"binary", SmallFormatsBytes("\xff\xfe\0\x01\n\n\n\x05\0\n\x05\x06"), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        QcRead r(w, w.Put("m.mol", c.text), "MDLMol", 0);
        EXPECT_EQ(int(r.m->atoms->GetCount()), c.atoms);
        EXPECT_EQ(BondTypes(r.m), c.bondTypes);
        EXPECT_EQ(r.m->fileType, c.atoms > 0 ? FMT_MDL_MOL : 0);
        EXPECT_EQ(r.m->dataKind, c.atoms > 0 ? DATA_MOLECULE : 0);
    }
}

TEST(SmallFormats, MolfileNamesTheDocumentByItsFirstLine)
{
    const std::string body = "\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n    0.0000    0.0000    0.0000 O   0\n";
    QcWorld w;
    bool valid = false;
    auto named = QcOpen(w, w.Put("a.mol", "water\n" + body), &valid);
    ASSERT_TRUE(valid);
    EXPECT_EQ(*named->CurMol()->name, "water");
    EXPECT_EQ(named->CurMol()->fileType, FMT_MDL_MOL);
    // The name line of ethane.mol is empty: the document keeps the file's name.
    auto unnamed = QcOpen(w, TestData("import/mdl/ethane.mol"), &valid);
    ASSERT_TRUE(valid);
    EXPECT_EQ(*unnamed->CurMol()->name, "ethane.mol");
    EXPECT_EQ(unnamed->CurMol()->curGStep->bonds->GetCount(), 7u);
}

TEST(SmallFormats, MolfileCountsAndBondsAreFixedColumns)
{
    const struct {
        const char* line;
        size_t first;
        int want;
    } cases[] = {
        {"120125  0", 1, 120}, {"120125  0", 4, 125}, {"  8  7  0", 1, 8}, {"  8  7  0", 4, 7},
        {"100101  1  0", 7, 1}, {" 12", 4, 0}, {"", 1, 0}, {" -1  x", 1, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(kxMdlField(c.line, c.first, 3), c.want) << c.line << " " << c.first;
}
TEST(SmallFormats, GhemicalSections)
{
    const std::string atoms = "!Atoms 3\n0 8\n1 1 0.25\n2 1\n";
    const std::string coord = "!Coord\n0 0.15 0 0\n1 0 0.1 0\n2 0 0 -0.1\n";
    struct Case {
        const char* name;
        std::string text;
        int atoms;
        std::vector<int> bondTypes;
        double charge2;  // charge 1 of the third atom
        bool charges;    // a charge section was read
    };
    const Case cases[] = {
        {"bond kinds", atoms + "!Bonds 6\n0 1 S\n0 2 D\n1 2 T\n0 1 Q\n0 2 C\n1 2 A\n" + coord, 3, {1, 4, 5, 6, 7, 1}, 0, false},
        {"partial charges", atoms + coord + "!PartialCharges\n0 -0.8\n1 0.4\n2 0.4\n", 3, {}, 0.4, true},
        {"charges as other programs write them", atoms + coord + "!Charges\n0 -0.8\n1 0.4\n2 0.45\n", 3, {}, 0.45, true},
        // A bond naming an atom the list lacks is dropped.
        {"bond to a missing atom", atoms + "!Bonds 2\n0 3 S\n0 1 D\n" + coord, 3, {4}, 0, false},
        {"coordinates before the atoms", coord + atoms, 3, {}, 0, false},
        // The atom list takes the lines that follow until the file ends: one that names no element
        // refuses the file (-1).
        {"huge counts", "!Atoms 2000000000\n0 8\n!Bonds 2000000000\n0 0 S\n", -1, {}, 0, false},
        // Coordinates cut short leave atoms with no place: refused, never shown at 0.
        {"cut in the coordinates", atoms + "!Coord\n0 0.15", -1, {}, 0, false},
        {"a coordinate row short of its numbers", atoms + "!Coord\n0 0.15 0 0\n1 0 0.1\n2 0 0 -0.1\n", -1, {}, 0, false},
        {"non-numeric", "!Atoms x\n0 8\n", 0, {}, 0, false},
        {"binary", SmallFormatsBytes("!Atoms 2\n\0\xff\n\x01\x02\n"), 0, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        QcRead r(w, w.Put("m.gpr", c.text), "ghem", 0);
        if (c.atoms < 0) {
            EXPECT_FALSE(r.Valid());
            continue;
        }
        ASSERT_EQ(int(r.m->atoms->GetCount()), c.atoms);
        EXPECT_EQ(r.Valid(), c.atoms > 0);
        if (c.atoms == 0) continue;
        EXPECT_EQ(BondTypes(r.m), c.bondTypes);
        EXPECT_TRUE(r.m->fileBonds);
        EXPECT_EQ(r.m->hasCharge1, c.charges);
        if (c.charges) {
            EXPECT_EQ(r.m->charge1Name, "PartialCharges");
        }
        if (c.text.find(atoms + coord) == 0 || c.text.find(atoms + "!Bonds") == 0) {
            EXPECT_DOUBLE_EQ(r.m->atoms->Item(2)->GetCharge1(0), c.charge2);
            // Atomic numbers of the file are the elements; nanometres become Angstrom.
            EXPECT_EQ(r.m->atoms->Item(0)->GetType(), 8);
            EXPECT_NEAR(r.m->atoms->Item(0)->GetPosRef(0)->x, 1.5, 1e-12);
        }
    }
}

TEST(SmallFormats, GhemicalBondsStayWhenBondsAreComputed)
{
    QcWorld w;
    bool valid = false;
    auto doc = QcOpen(w, TestData("import/ghemical/hcn.gpr"), &valid);
    ASSERT_TRUE(valid);
    mol* m = doc->CurMol();
    EXPECT_EQ(m->fileType, FMT_GHEMICAL);
    const std::set<SmallFormatsBond> before = GotBonds(m);
    molhelp(&w.core).Calc_AllBonds(m, 0, 0);
    EXPECT_EQ(GotBonds(m), before);
    EXPECT_EQ(before, LoadBabelRef(TestData("import/ghemical/hcn.ref")).bonds);
}

// ---------------------------------------------------------------- DFTB+ gen files

TEST(SmallFormats, GenFilesReadAsAseReadsThem)
{
    {
        SCOPED_TRACE("cluster");
        QcWorld w;
        QcRead r(w, TestData("import/dftb/water-c.gen"), "dftbpp", 0);
        ASSERT_TRUE(r.Valid());
        EXPECT_EQ(r.m->cell, nullptr);
        EXPECT_EQ(CompareWithExpect(r.Atoms(), LoadBabelRef(TestData("import/dftb/water-c.ref")).atoms, 1e-6), "");
        EXPECT_EQ(r.m->fileType, FMT_DFTB);
    }
    for (const char* name : {"si-s", "gaas-f"}) {
        SCOPED_TRACE(name);
        QcWorld w;
        QcRead r(w, TestData(std::string("import/dftb/") + name + ".gen"), "dftbpp", 0);
        ASSERT_TRUE(r.Valid());
        EXPECT_EQ(CompareSites(r.m, LoadSiteRef(TestData(std::string("import/dftb/") + name + ".ref")), 1e-6), "");
        EXPECT_EQ(r.m->cell->GetSpaceGroup(), 1);
        EXPECT_EQ(r.m->cell->GetBoxshape(), -BOXSHAPE_VECTORS);
        EXPECT_EQ(r.m->dataKind & DATA_BOX, DATA_BOX);
        EXPECT_EQ(r.m->curGStep->cell, r.m->cell);
    }
}

TEST(SmallFormats, GenFileCells)
{
    struct Case {
        const char* name;
        std::string text;
        double constants[6];  // 0 for a, no cell
    };
    const std::string atom = "1 S\nC\n1 1 0.5 0.5 0.5\n";
    const Case cases[] = {
        {"cube", atom + "1.0 2.0 3.0\n10 0 0\n0 10 0\n0 0 10\n", {10, 10, 10, 90, 90, 90}},
        // cos gamma = 2 / (2 * 2) = 1/2.
        {"sixty degrees", atom + "0 0 0\n2 0 0\n1 1.7320508075688772 0\n0 0 5\n", {2, 2, 5, 90, 90, 60}},
        // Without lattice lines the atoms are a molecule.
        {"no lattice lines", atom, {0, 0, 0, 0, 0, 0}},
        {"origin line only", atom + "0 0 0\n", {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        QcRead r(w, w.Put("geom.out.gen", c.text), "dftbpp", 0);
        ASSERT_TRUE(r.Valid());
        if (c.constants[0] == 0) {
            EXPECT_EQ(r.m->cell, nullptr);
            EXPECT_EQ(r.m->dataKind & DATA_CRYSTAL, 0);
            ASSERT_EQ(r.m->atoms->GetCount(), 1u);
            EXPECT_DOUBLE_EQ(r.m->atoms->Item(0)->GetPosRef(0)->x, 0.5);
            continue;
        }
        const cryst* cell = r.m->cell.get();
        const double got[6] = {double(cell->GetXLatt()), double(cell->GetYLatt()), double(cell->GetZLatt()),
                               double(cell->GetAlpha()), double(cell->GetBeta()), double(cell->GetGamma())};
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], c.constants[k], 1e-9) << k;
        // The origin line does not move the structure.
        EXPECT_EQ(double(cell->GetDisIsoX()), 0.0);
        EXPECT_EQ(double(cell->GetDisIsoY()), 0.0);
    }
}

TEST(SmallFormats, BrokenGenFiles)
{
    struct Case {
        const char* name;
        std::string text;
        const char* message;  // null: refused without one
    };
    const Case cases[] = {
        {"species outside the list", "2 C\nO H\n1 1 0 0 0\n2 3 0 0 1\n", "DFTB+ gen file: atom 2 names species 3"},
        {"species 0", "1 C\nO\n1 0 0 0 0\n", "DFTB+ gen file: atom 1 names species 0"},
        {"no atom lines", "2 C\nO H\n", nullptr},
        {"huge count, one atom line", "2000000000 C\nO\n1 x y z 0\n", "DFTB+ gen file: atom 1 names species 0"},
        {"non-numeric count", "many C\nO\n1 1 0 0 0\n", nullptr},
        {"binary", SmallFormatsBytes("\x01\0\xff\n\x02\n"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        QcRead r(w, w.Put("geom.out.gen", c.text), "dftbpp", 0);
        EXPECT_FALSE(r.Valid());
        if (c.message)
            EXPECT_TRUE(SmallFormatsTold(w, c.message));
        else
            EXPECT_TRUE(w.rec.ui.Messages().empty());
    }
}

// ---------------------------------------------------------------- SCHAKAL

TEST(SmallFormats, SchakalCrystalsAsAseBuildsThem)
{
    struct Case {
        const char* name;
        int group;
        int origin;
        const char* symbol;
    };
    const Case cases[] = {{"p21c", 14, 1, "P2_1/c"}, {"diamond", 227, 2, "Fd-3m"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        QcRead r(w, TestData(std::string("import/schakal/") + c.name + ".sch"), "schakal", 0);
        ASSERT_TRUE(r.Valid());
        EXPECT_EQ(r.m->cell->GetSpaceGroup(), c.group);
        EXPECT_EQ(r.m->cell->GetOrigin(), c.origin);
        EXPECT_EQ(CompareSites(r.m, LoadSiteRef(TestData(std::string("import/schakal/") + c.name + ".ref")), 1e-6), "");
        EXPECT_NE(r.m->info.Find(wxString("Spcgrp ") + c.symbol + "\n"), wxNOT_FOUND);
    }
}

TEST(SmallFormats, SchakalLines)
{
    struct Case {
        const char* name;
        std::string text;
        const char* message;  // null: read
        double occupation;    // of the first independent atom
    };
    const Case cases[] = {
        {"occupation", "TITL x\nCELL 4 4 4 90 90 90\nSP P 1\nATOM Na1 0 0 0 o0.5\n", nullptr, 0.5},
        {"no sixth word", "TITL x\nCELL 4 4 4 90 90 90\nSP P1\nATOM Na1 0 0 0\n", nullptr, 1.0},
        // Only the first eight characters of the symbol count.
        {"long symbol", "TITL x\nCELL 4 4 4 90 90 90\nSP P -1    and more\nATOM Na1 0 0 0\n", nullptr, 1.0},
        {"cell and atom on one line", "TITL x\nCELL 4 4 4 90 90 90 ATOM\nSP P1\nATOM Na1 0 0 0\n", nullptr, 1.0},
        {"no group", "TITL x\nCELL 4 4 4 90 90 90\nATOM Na1 0 0 0\n", "Schakal file: no \"SP \" line", 0},
        {"unknown group", "TITL x\nCELL 4 4 4 90 90 90\nSP Q99\nATOM Na1 0 0 0\n", "Schakal file: no space group is named \"Q99\"", 0},
        {"no atoms", "TITL x\nCELL 4 4 4 90 90 90\nSP P1\n", nullptr, -1},
        {"binary", SmallFormatsBytes("TITL\0\xff\nATOM\x01\x02\n"), nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        QcRead r(w, w.Put("x.sch", c.text), "schakal", 0);
        EXPECT_EQ(r.Valid(), !c.message && c.occupation >= 0);
        if (c.message) {
            EXPECT_TRUE(SmallFormatsTold(w, c.message));
        }
        if (!r.Valid()) continue;
        EXPECT_EQ(r.m->cell->GetSpaceGroup(), c.name == std::string("long symbol") ? 2 : 1);
        EXPECT_DOUBLE_EQ(r.m->curGStep->atomLagen->Item(0)->GetOccupation(), c.occupation);
        EXPECT_NEAR(double(r.m->cell->GetXLatt()), 4.0, 1e-12);
    }
}

// A SCHAKAL file opened through File > Open whose atom row lost numbers: a killed job's zeros
// cut it (after the label, after a coordinate, inside the last one) or the row was written short.
// A cut row is left out, never shown moved: what opens holds only the sound file's atoms (each by
// element and place) and says the file may have been cut, or nothing opens; the cut of the first
// row leaves no atom, and a short row in a whole file refuses it, naming that row's line.
TEST(SmallFormats, SchakalRowsShortOfTheirNumbersAreNeverShownMoved)
{
    const std::string text = ReadFile(TestData("import/schakal/p21c.sch"));
    const std::string zeros(8192, '\0');
    struct Atom {
        int type;
        double x, y, z;
    };
    auto atomsOf = [](kxTestOpenWindow& w) {
        std::vector<Atom> out;
        mol* m = w.core.docList->ItemAt(0)->CurMol();
        const int step = m->curStep > 0 ? m->curStep - 1 : 0;
        for (kvo_atom* a : *m->atoms) {
            const veca* p = a->GetPosRef(step);
            out.push_back({a->GetType(), p->x, p->y, p->z});
        }
        return out;
    };
    kxTestOpenWindow sound;
    WriteFile(sound.dir.file("p21c.sch"), text);
    ASSERT_TRUE(kxCharFileOpen(&sound.core, wxString::FromUTF8(sound.dir.file("p21c.sch")), 0));
    const std::vector<Atom> whole = atomsOf(sound);
    ASSERT_EQ(whole.size(), 8u);
    // The text up to the end of `upTo` (found in the file), then the zeros.
    auto cutAfter = [&](const char* upTo) { return text.substr(0, text.find(upTo) + std::strlen(upTo)) + zeros; };
    const struct {
        const char* what;
        std::string bytes;
        const char* said;  // what the message holds
        bool opens;        // an atom row before the cut is whole
    } rows[] = {
        {"the first row cut after its label", cutAfter("ATOM Na1"), "ine 4: the file holds binary zeros from byte", false},
        {"the first row cut after a coordinate", cutAfter("ATOM Na1 0.12000"), "ine 4: the file holds binary zeros from byte",
         false},
        {"the last row cut after two coordinates", cutAfter("ATOM Cl1 0.61000 0.08000"),
         "ine 5: the file holds binary zeros from byte", true},
        {"the last row cut inside its last coordinate", cutAfter("ATOM Cl1 0.61000 0.08000 0.7"),
         "ine 5: the file holds binary zeros from byte", true},
        {"a row written short", "TITL p21c\nCELL 5.1 6.2 7.3 90 101.5 90\nSP P 21/c\nATOM Na1 0.12000 0.23000\n"
                                "ATOM Cl1 0.61000 0.08000 0.77000\n",
         "Line 4: an atom row needs 3 numbers", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        kxTestOpenWindow w;
        WriteFile(w.dir.file("p21c.sch"), row.bytes);
        kxScopedRecorder rec;
        const bool opened = kxCharFileOpen(&w.core, wxString::FromUTF8(w.dir.file("p21c.sch")), 0);
        std::string said;
        for (const wxString& m : rec.ui.Messages()) said += m.utf8_string() + " // ";
        EXPECT_NE(said.find(row.said), std::string::npos) << said;
        if (!row.opens) {
            EXPECT_FALSE(opened && w.Count() > 0) << said;
            continue;
        }
        ASSERT_TRUE(opened && w.Count() == 1) << said;
        EXPECT_NE(said.find("the file may have been cut there"), std::string::npos) << said;
        const std::vector<Atom> got = atomsOf(w);
        EXPECT_LT(got.size(), whole.size());
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [&](const Atom& a) {
                return a.type == got[k].type && std::fabs(a.x - got[k].x) < 1e-6 && std::fabs(a.y - got[k].y) < 1e-6 &&
                       std::fabs(a.z - got[k].z) < 1e-6;
            })) << "atom " << k + 1 << " is none of the sound file's";
    }
}

// ---------------------------------------------------------------- VMD scripts

TEST(SmallFormats, VmdScriptListsTheDocumentsItLoads)
{
    GeometryWorld w;
    kxRegisterBuiltinImporters(w.core.importers);
    TempDir dir;
    for (const char* name : {"load.vmd", "water.pdb", "ethanol.xyz"})
        WriteFile(dir.file(name), ReadFile(TestData(std::string("import/vmd/") + name)));
    w.rec.ui.Clear();

    EXPECT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(dir.file("load.vmd")), 0));

    // The document open before, then the two files there are; the last one named is active.
    ASSERT_EQ(w.core.docList->CountItems(), 3);
    EXPECT_EQ(w.core.docList->ItemAt(1)->CurMol()->fileType, FMT_PDB);
    EXPECT_EQ(w.core.docList->ItemAt(2)->CurMol()->fileType, FMT_XMOL);
    EXPECT_EQ(w.core.docList->ItemAt(2)->CurMol()->atoms->GetCount(), 9u);
    EXPECT_EQ(w.core.Get_Actmol(), w.core.docList->ItemAt(2));
    EXPECT_EQ(w.core.canvas->actMolIndex, 2);
    // Each has its own menu number; the missing file was reported by its name.
    EXPECT_NE(w.core.docList->ItemAt(1)->CurMol()->menuNumber, w.core.docList->ItemAt(2)->CurMol()->menuNumber);
    bool missing = false;
    for (const wxString& m : w.rec.ui.Messages())
        missing = missing || (m.StartsWith("Could not open File!\n") && m.EndsWith(wxString(": ") + std::strerror(ENOENT)));
    EXPECT_TRUE(missing) << (w.rec.ui.Messages().empty() ? wxString() : w.rec.ui.Messages()[0]);
}

TEST(SmallFormats, VmdScriptLines)
{
    struct Case {
        const char* name;
        std::string script;
        int listed;  // documents listed besides the one open before
    };
    const Case cases[] = {
        {"same file twice", "mol new water.pdb\nmol new water.pdb\n", 2},
        // The name is taken as written, braces and all.
        {"braces", "mol new {water.pdb}\n", 0},
        {"no load command", "mol modstyle 0 0 CPK\n", 0},
        // A script that loads itself is not read again.
        {"loads itself", "mol new run.vmd\nmol new water.pdb\n", 1},
        {"a folder", "mol new sub\n", 0},
        {"binary", SmallFormatsBytes("mol new \0\xff\n\x01"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeometryWorld w;
        kxRegisterBuiltinImporters(w.core.importers);
        TempDir dir;
        WriteFile(dir.file("water.pdb"), ReadFile(TestData("import/vmd/water.pdb")));
        ::mkdir(dir.file("sub").c_str(), 0700);
        WriteFile(dir.file("run.vmd"), c.script);
        kxCharFileOpen(&w.core, wxString::FromUTF8(dir.file("run.vmd")), 0);
        EXPECT_EQ(w.core.docList->CountItems(), 1 + c.listed);
        EXPECT_EQ(w.core.canvas->actMolIndex, c.listed);
    }
}

// ---------------------------------------------------------------- Pelto outputs

namespace {

const char* const kPeltoHeader = " Pelto Version 3.1\n"
                                 " Job title: argon and neon\n"
                                 " Boxsize: 12.0 13.0 14.0\n"
                                 " Timestep: 0.002\n"
                                 " Number of Steps in run: 300\n"
                                 " Print info every 100 steps\n";

// A coordinate block of the atoms given ("label x y z [Ch q]"), with the temperature and the two
// energies after it.
std::string PeltoBlock(const std::vector<std::string>& atoms, double temperature, double kinetic, double potential)
{
    std::string s = " *    ATOMIC COORDINATES\n  no  atom     x       y       z\n";
    int n = 1;
    for (const std::string& a : atoms) s += "  " + std::to_string(n++) + "  " + a + "\n";
    s += " *****************\n";
    s += "1 " + std::to_string(temperature) + " K\n2 " + std::to_string(kinetic) + " E(kin)\n3 " +
         std::to_string(potential) + " E(pot)\n";
    return s;
}

}  // namespace

TEST(SmallFormats, PeltoStepsTemperaturesAndEnergies)
{
    const std::string text = kPeltoHeader + PeltoBlock({"Ar 1.0 2.0 3.0 Ch -0.5", "Ne 4.0 5.0 6.0 Ch 0.5"}, 300, 1.5, -10) +
                             PeltoBlock({"Ar 1.1 2.0 3.0 Ch -0.4", "Ne 4.1 5.0 6.0 Ch 0.4"}, 280, 1.4, -11) +
                             PeltoBlock({"Ar 1.2 2.0 3.0 Ch -0.3", "Ne 4.2 5.0 6.0 Ch 0.3"}, 310, 1.6, -12);
    QcWorld w;
    ReadAfterFirstLine r(w, w.Put("md.out", text), "solsim");
    ASSERT_TRUE(r.Valid());
    mol* m = r.m;
    EXPECT_EQ(m->fileType, FMT_PELTO);
    EXPECT_EQ(m->dataKind & DATA_BOX, DATA_BOX);
    EXPECT_EQ(m->steps->GetCount(), 3u);
    EXPECT_EQ(m->curStep, 3);
    EXPECT_TRUE(m->hasTrajectory);
    EXPECT_EQ(m->tempMin, 280);
    EXPECT_EQ(m->tempMax, 310);
    EXPECT_EQ(m->steps->Item(1)->energy1, 1.4);
    EXPECT_EQ(m->steps->Item(2)->energy2, -12);
    EXPECT_EQ(m->steps->Item(2)->nAtoms, 2);
    EXPECT_EQ(m->energy1Name, "E(kin)");
    EXPECT_EQ(m->energy2Name, "E(pot)");
    EXPECT_EQ(m->atoms->Item(0)->GetNum(), 0);
    EXPECT_EQ(m->atoms->Item(1)->GetNum(), 1);
    EXPECT_EQ(m->atoms->Item(1)->GetType(), 10);
    EXPECT_DOUBLE_EQ(m->atoms->Item(0)->GetPosRef(2)->x, 1.2);
    EXPECT_DOUBLE_EQ(m->atoms->Item(1)->GetCharge1(1), 0.4);
    EXPECT_EQ(m->remark, " argon and neon");
    EXPECT_DOUBLE_EQ(m->timeStep, 0.002);
    EXPECT_EQ(m->info.AfterFirst('\n'), wxString("2 Atoms found\n3 Steps found\nTime Step of 0.002 ps found\n"
                                                 "Elementar Charge\n"));
    ASSERT_NE(m->cell, nullptr);
    EXPECT_EQ(double(m->cell->GetZLatt()), 14.0);
    EXPECT_EQ(double(m->cell->GetGamma()), 90.0);
}

TEST(SmallFormats, PeltoEdges)
{
    const std::string two = PeltoBlock({"Ar 1.0 2.0 3.0", "Ar 4.0 5.0 6.0"}, 300, 1, -1);
    struct Case {
        const char* name;
        std::string text;
        int steps;  // 0: not a Pelto output
        int atoms;
    };
    const Case cases[] = {
        {"one step", kPeltoHeader + two, 1, 2},
        // A print line of three words leaves the header unfinished.
        {"short print line", std::string(" Job title: x\n Boxsize: 1 1 1\n Timestep: 0.1\n Number of Steps in run: 5\n"
                                          " Print info every\n") + two, 0, 0},
        {"malformed box line", std::string(" Pelto Vers\n Boxsize: 1 1\n") + kPeltoHeader + two, 0, 0},
        // A block longer than the first holds a row of no atom: it ends the steps (and is told).
        {"longer later block", kPeltoHeader + two + PeltoBlock({"Ar 1 2 3", "Ar 4 5 6", "Ar 7 8 9"}, 290, 1, -1), 1, 2},
        // A block cut by the end of the file is no step.
        {"cut second block", kPeltoHeader + two + " *    ATOMIC COORDINATES\n header\n  1 Ar 1 2 3\n", 1, 2},
        {"cut first block", kPeltoHeader + std::string(" *    ATOMIC COORDINATES\n header\n  1 Ar 1 2 3\n"), 0, 0},
        {"malformed atom line", kPeltoHeader + two + PeltoBlock({"Ar 1 2", "Ar 4 5 6"}, 290, 1, -1), 1, 2},
        {"binary", SmallFormatsBytes("\0\xff *    ATOMIC\n\x01\n"), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        ReadAfterFirstLine r(w, w.Put("md.out", c.text), "solsim");
        EXPECT_EQ(r.Valid(), c.steps > 0);
        EXPECT_EQ(r.m->fileType, c.steps > 0 ? FMT_PELTO : 0);
        EXPECT_EQ(int(r.m->atoms->GetCount()), c.atoms);
        if (c.steps == 0) continue;
        EXPECT_EQ(int(r.m->steps->GetCount()), c.steps);
        EXPECT_EQ(r.m->curGStep, r.m->steps->GetLast());
        EXPECT_EQ(r.m->hasTrajectory, c.steps > 1);
        EXPECT_EQ(r.m->info.Find("Steps found") != wxNOT_FOUND, c.steps > 1);
    }
}

TEST(SmallFormats, PeltoBoxAndFirstStep)
{
    const std::string blocks = PeltoBlock({"Ar 1 2 3"}, 300, 1, -1) + PeltoBlock({"Ar 2 2 3"}, 300, 1, -1);
    // A second box line replaces the first.
    const std::string text = " Pelto Vers\n Boxsize: 5 5 5\n" + std::string(kPeltoHeader) + blocks;
    for (bool firstStep : {false, true}) {
        SCOPED_TRACE(firstStep);
        QcWorld w;
        w.core.atomPrefs->prefsData->Return_Prefs(0)->first_step = firstStep;
        ReadAfterFirstLine r(w, w.Put("md.out", text), "solsim");
        ASSERT_TRUE(r.Valid());
        EXPECT_EQ(double(r.m->cell->GetXLatt()), 12.0);
        EXPECT_EQ(r.m->curStep, firstStep ? 1 : 2);
        EXPECT_EQ(r.m->curGStep, r.m->steps->Item(firstStep ? 0 : 1));
    }
}

// ---------------------------------------------------------------- TURBOMOLE outputs

namespace {

// Coordinates (Bohr) of water, and a second block with the oxygen moved along z.
const double kWater[3][3] = {{0.0, 0.0, -0.12}, {1.43, 0.0, 0.98}, {-1.43, 0.0, 0.98}};
const char* const kWaterLabels[3] = {"o", "h", "h"};

std::string TurboBlock(double oxygenZ, int extraLines = 0)
{
    std::string s = "                    atomic coordinates            atom    charge  isotop\n";
    char line[160];
    for (int k = 0; k < 3 + extraLines; ++k) {
        const double* p = kWater[k % 3];
        std::snprintf(line, sizeof line, "    %14.8f %14.8f %14.8f    %s      1.000     0\n", p[0], p[1],
                      k == 0 ? oxygenZ : p[2], kWaterLabels[k % 3]);
        s += line;
    }
    return s + "\n";
}

// The displacement printed for atom k, axis a (0 x, 1 y, 2 z) in mode q, before the Bohr factor.
double Disp(int k, int a, int q) { return 0.01 * (q + 1) + 0.1 * k + 0.001 * a; }

// A normal-mode table of water: the header, nine lines to the first frequency line, and the modes
// in groups of six, each a frequency line, ten lines, three lines per atom and six lines.
std::string TurboModes(const std::vector<std::string>& freqs, double scale = 1.0)
{
    std::string s = "          NORMAL MODES and VIBRATIONAL FREQUENCIES (cm**(-1))\n";
    for (int i = 0; i < 9; ++i) s += " filler " + std::to_string(i) + "\n";
    char v[32];
    for (size_t q = 0; q < freqs.size(); q += 6) {
        const size_t n = std::min<size_t>(6, freqs.size() - q);
        s += "       frequency ";
        for (size_t i = 0; i < n; ++i) s += "  " + freqs[q + i];
        s += "\n";
        for (int i = 0; i < 10; ++i) s += "\n";
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a) {
                s += a == 0 ? "  " + std::to_string(k + 1) + "  " + kWaterLabels[k] + "       x" : std::string(a == 1 ? "                y" : "                z");
                for (size_t i = 0; i < n; ++i) {
                    std::snprintf(v, sizeof v, "  %.5f", scale * Disp(k, a, int(q + i)));
                    s += v;
                }
                s += "\n";
            }
        for (int i = 0; i < 6; ++i) s += "\n";
    }
    return s;
}

}  // namespace

TEST(SmallFormats, TurbomoleStepsAndModes)
{
    const std::vector<std::string> freqs = {"i123.45", "0.00", "0.00", "0.00", "0.00", "0.00", "1595.10", "3657.00", "3756.20"};
    const std::string text = " TURBOMOLE V7.5 ( 2021 )\n" + TurboBlock(-0.12) + "  SCF-energy  -76.0\n" + TurboBlock(-0.10) +
                             TurboModes(freqs) + TurboModes({"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 2.0);
    QcWorld w;
    ReadAfterFirstLine r(w, w.Put("job.last", text), "turbomol");
    ASSERT_TRUE(r.Valid());
    mol* m = r.m;
    ASSERT_EQ(m->atoms->GetCount(), 3u);
    EXPECT_EQ(m->steps->GetCount(), 2u);
    EXPECT_EQ(m->curStep, 2);
    EXPECT_TRUE(m->hasTrajectory);
    EXPECT_EQ(m->atoms->Item(0)->GetType(), 8);
    EXPECT_DOUBLE_EQ(m->atoms->Item(1)->GetPosRef(0)->x, 1.43 * kxBohr);
    EXPECT_DOUBLE_EQ(m->atoms->Item(0)->GetPosRef(1)->z, -0.10 * kxBohr);
    EXPECT_EQ(m->nVib, 9);
    EXPECT_TRUE(m->hasVibrations);
    EXPECT_EQ(m->vibMode, 1);
    EXPECT_EQ(m->vibAtoms, m->atoms);
    // Only the first table is read.
    ASSERT_EQ(m->freqSets.GetCount(), 1u);
    const _freq_set* set = m->freqSets.Item(0);
    EXPECT_EQ(set->title, "Turbomole-Vibration");
    EXPECT_NEAR(set->q[1], FrequencyFactor("meV"), 1e-12);
    ASSERT_EQ(set->modes.GetCount(), 9u);
    for (int q = 0; q < 9; ++q) {
        SCOPED_TRACE(q);
        const _freqinfo* mode = set->modes.Item(size_t(q));
        EXPECT_EQ(mode->num, q < 6 ? 0 : 6);
        EXPECT_EQ(mode->label, " ");
        EXPECT_DOUBLE_EQ(mode->freq, q == 0 ? -123.45 : kxNumber(freqs[size_t(q)]));
        ASSERT_EQ(mode->disp.GetCount(), 3u);
        for (int k = 0; k < 3; ++k) {
            const veca* d = mode->disp.Item(size_t(k));
            EXPECT_NEAR(d->x, Disp(k, 0, q) * kxBohr, 1e-9);
            EXPECT_NEAR(d->y, Disp(k, 1, q) * kxBohr, 1e-9);
            EXPECT_NEAR(d->z, Disp(k, 2, q) * kxBohr, 1e-9);
        }
    }
    EXPECT_EQ(m->info, "3 Atoms found\n2 Steps found\n9 Vibrations found\n");
}

TEST(SmallFormats, TurbomoleEdges)
{
    struct Case {
        const char* name;
        std::string text;
        int atoms;
        int modes;
    };
    const Case cases[] = {
        // A later block with more lines than the first stops at the end of the atom list.
        {"longer later block", TurboBlock(-0.12) + TurboBlock(-0.1, 2), 3, 0},
        // A header line that also names the program opens nothing.
        {"header with the program's name", "atomic coordinates of TURBOMOLE\n 1 2 3 o\n\n", 0, 0},
        {"table cut short", TurboBlock(-0.12) + TurboModes({"1", "2", "3"}).substr(0, 200), 3, 6},
        {"no coordinates", "SCF-energy -1\n", 0, 0},
        // A coordinate that is no number is no atom at 0: the file is refused with its line.
        {"non-numeric", "atomic coordinates\n  x y z o\n\n", 0, 0},
        // A line longer than three characters is an atom line, whatever it holds (one stray
        // control byte reaches the reader; binary bytes are refused as the file is opened): one
        // whose element is no element refuses the file.
        {"stray bytes", SmallFormatsBytes("atomic coordinates\n\x01\xfe\xfd\xfc\xfb\n\x06\n"), -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        ReadAfterFirstLine r(w, w.Put("job.last", "TURBOMOLE\n" + c.text), "turbomol");
        if (c.atoms >= 0) EXPECT_EQ(int(r.m->atoms->GetCount()), c.atoms);
        EXPECT_EQ(r.Valid(), c.atoms > 0);
        const int modes = r.m->freqSets.GetCount() ? int(r.m->freqSets.Item(0)->modes.GetCount()) : 0;
        EXPECT_LE(modes, 9);
        if (c.modes == 0) {
            EXPECT_EQ(modes, 0);
        }
    }
}

// ---------------------------------------------------------------- PLOC and MULT

TEST(SmallFormats, PlocAndMultLayouts)
{
    struct Case {
        const char* name;
        std::string text;
        int atoms;          // of the record afterwards
        double cell[6];     // a of 0: no cell
    };
    const char* head = "header\nO H\ncomment line\n";
    const Case cases[] = {
        {"molecule", std::string(head) + "0 3 0\n8 0 0 0\n1 0.96 0 0\n1 -0.24 0.93 0\n", 3, {0, 0, 0, 0, 0, 0}},
        {"chain", std::string(head) + "1 1 0\n3.0 9 9\n8 0 0 0\n", -1, {3, 1, 1, 90, 90, 90}},
        {"layer", std::string(head) + "2 1 0\n3.0 4.0\n90 100\n8 0 0 0\n", -1, {3, 4, 1, 90, 100, 90}},
        {"bulk", std::string(head) + "3 1 0\n3 4 5\n80 90 100\n8 0.5 0.5 0.5\n", -1, {3, 4, 5, 80, 90, 100}},
        {"cut atom list", std::string(head) + "0 3 0\n8 0 0 0\n", 1, {0, 0, 0, 0, 0, 0}},
        {"huge count", std::string(head) + "0 2000000000 0\n8 0 0 0\n", 1, {0, 0, 0, 0, 0, 0}},
        {"atomic number out of the table", std::string(head) + "0 1 0\n300 0 0 0\n", 0, {0, 0, 0, 0, 0, 0}},
        {"no atoms", std::string(head) + "0 0 0\n", 0, {0, 0, 0, 0, 0, 0}},
        {"binary", SmallFormatsBytes("\x01\0\n\xff\n\n\x02"), 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const char* importer : {"ostrel_ploc", "ostrel_mult"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(importer) + " " + c.name);
            QcWorld w;
            QcRead r(w, w.Put("x.out", c.text), importer, 0);
            if (c.atoms >= 0) {
                EXPECT_EQ(int(r.m->atoms->GetCount()), c.atoms);
            }
            if (c.atoms == 0) {
                EXPECT_FALSE(r.Valid());
                continue;
            }
            ASSERT_TRUE(r.Valid());
            if (c.cell[0] == 0) {
                EXPECT_EQ(r.m->cell, nullptr);
                EXPECT_EQ(r.m->dataKind, DATA_MOLECULE);
                continue;
            }
            const cryst* cell = r.m->cell.get();
            const double got[6] = {double(cell->GetXLatt()), double(cell->GetYLatt()), double(cell->GetZLatt()),
                                   double(cell->GetAlpha()), double(cell->GetBeta()), double(cell->GetGamma())};
            for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], c.cell[k], 1e-12) << k;
            EXPECT_EQ(r.m->dataKind, DATA_CRYSTAL);
            EXPECT_EQ(cell->GetSpaceGroup(), 1);
            EXPECT_FALSE(r.m->atoms->IsEmpty());
        }
    QcWorld w;
    QcRead r(w, w.Put("x.out", std::string(head) + "0 3 7\n8 0 0 0\n1 0.96 0 0\n1 -0.24 0.93 0\n"), "ostrel_ploc", 0);
    const auto* layout = dynamic_cast<const kxOstrelLayout*>(r.importer.get());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->ElementNames().GetCount(), 2u);
    EXPECT_EQ(layout->Comment(), "comment line");
    EXPECT_EQ(layout->ThirdNumber(), 7);
    EXPECT_EQ(r.m->atoms->Item(0)->GetType(), 8);
    EXPECT_EQ(r.m->atoms->Item(2)->GetType(), 1);
    // Nothing is added to what the detection wrote.
    EXPECT_EQ(r.m->info, "");
}

TEST(SmallFormats, NegativePeriodicityKeepsTheAtomsIndependent)
{
    QcWorld w;
    QcRead r(w, w.Put("x.out", "h\nO\nc\n-1 1 0\n8 0 0 0\n"), "ostrel_mult", 0);
    ASSERT_TRUE(r.Valid());
    EXPECT_NE(r.m->cell, nullptr);
    EXPECT_TRUE(r.m->atoms->IsEmpty());
    EXPECT_EQ(r.m->curGStep->atomLagen->GetCount(), 1u);
}

// ---------------------------------------------------------------- File > Open

TEST(SmallFormats, FileOpenFindsEachFormat)
{
    const std::string pelto = kPeltoHeader + PeltoBlock({"Ar 1 2 3"}, 300, 1, -1);
    const std::string turbo = " TURBOMOLE V7\n" + TurboBlock(-0.12);
    struct Case {
        const char* name;
        std::string text;  // empty: the file of that name in the test data
        int fileType;
        int dataKind;
    };
    const Case cases[] = {
        {"import/hin/ethanol.hin", "", FMT_HYPERCHEM, DATA_MOLECULE},
        {"import/mdl/thiane1.sdf", "", FMT_MDL_MOL, DATA_MOLECULE},
        {"import/ghemical/ethanol.gpr", "", FMT_GHEMICAL, DATA_MOLECULE},
        {"import/schakal/diamond.sch", "", FMT_SCHAKAL, DATA_CRYSTAL},
        {"GEOM.OUT.GEN", ReadFile(TestData("import/dftb/si-s.gen")), FMT_DFTB, DATA_BOX},
        {"md.out", pelto, FMT_PELTO, DATA_BOX},
        {"job.last", turbo, FMT_TURBOMOLE, DATA_MOLECULE},
        {"ploc.out", "p l o c   header\nO\nc\n0 1 0\n8 0 0 0\n", FMT_PLOC, DATA_MOLECULE},
        {"mult.out", "mult header\nO\nc\n3 1 0\n3 3 3\n90 90 90\n8 0 0 0\n", FMT_MULT, DATA_CRYSTAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        bool valid = false;
        auto doc = QcOpen(w, c.text.empty() ? TestData(c.name) : w.Put(c.name, c.text), &valid);
        ASSERT_TRUE(valid);
        EXPECT_EQ(doc->CurMol()->fileType, c.fileType);
        EXPECT_EQ(doc->CurMol()->dataKind & c.dataKind, c.dataKind);
        EXPECT_FALSE(doc->CurMol()->atoms->IsEmpty());
    }
}
