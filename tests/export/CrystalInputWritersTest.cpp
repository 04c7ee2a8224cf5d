// Inputs of exciting/ELK, ABINIT and Quantum ESPRESSO: the displayed block as one cell, images on
// the upper faces left out, and the document left as it was.
#include <gtest/gtest.h>

#include "ExportWorld.h"
#include "export/ExportCore.h"
#include "model/kvo_cryst.h"

#include <algorithm>
#include <clocale>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Text(const kxExportCore& ex) { return ex.outText.ToStdString(); }

KorvixMolecule* Cube(ExportWorld& w, double a, const std::vector<std::pair<int, veca>>& atoms, const wxString& name)
{
    KorvixMolecule* doc = w.NewDocument(name);
    mol* r = doc->CurMol();
    r->dataKind = DATA_CRYSTAL;
    r->cell = std::make_shared<cryst>();
    r->cell->SetLattice(a, a, a, 90, 90, 90);
    r->cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    w.core.helper->Generate_RotMat(r->cell.get());
    for (const auto& [type, f] : atoms) ExportWorld::AddAtom(r, type, f.x * a, f.y * a, f.z * a);
    return doc;
}

using Writer = kxWritten (kxExportCore::*)(bool);

struct Named {
    const char* name;
    Writer run;
};
const Named kWriters[] = {{"exciting", &kxExportCore::Make_EXCITEFile},
                          {"abinit", &kxExportCore::Make_ABINITFile},
                          {"espresso", &kxExportCore::Make_QESPRESSOFile},
                          {"dlpoly", &kxExportCore::Make_DLPOLYFile},
                          {"conquest", &kxExportCore::Make_CONQUESTFile}};

std::vector<std::string> After(const std::string& text, const std::string& head)
{
    const std::vector<std::string> l = Lines(text);
    for (size_t k = 0; k < l.size(); ++k)
        if (l[k] == head) return std::vector<std::string>(l.begin() + long(k) + 1, l.end());
    return {};
}

// The options as the DL_POLY and CONQUEST panels set them when they open.
void PlacementDefaults(kxExportCore& ex)
{
    kxExportOptions& o = ex.options;
    o.randomDispText = "0.0";
    o.initTempText = "300.";
    o.toleranceText = "0.01";
    for (auto& s : o.fixedDispText) s = "0.0";
    for (auto& b : o.pbcBox) b = true;
    o.crystCoordBox = o.directCoordBox = true;
}

void BohrUnits(kxExportCore& ex) { ex.options.pbcBox[0] = true; }
void DlpolyAt300(kxExportCore& ex) { PlacementDefaults(ex); }
void DlpolyAt0(kxExportCore& ex)
{
    PlacementDefaults(ex);
    ex.options.initTempText = "0";
}

}  // namespace

// The texts of the fixtures are read back by tests/data/export/make_crystal_inputs.py with ASE
// (and pymatgen for Quantum ESPRESSO), which refuses them unless the cell and the atoms read are
// those of the input. With KORVIX_WRITE_GOLDEN set to a folder the texts are written there.
TEST(CrystalInputWriters, TextsThatAseReadsAsTheInput)
{
    struct Case {
        const char* output;
        Writer run;
        double cells;  // displayed along each axis
        void (*set)(kxExportCore&);
    };
    const Case cases[] = {
        {"nacl.elk.in", &kxExportCore::Make_EXCITEFile, 1, BohrUnits},
        {"nacl.abinit.in", &kxExportCore::Make_ABINITFile, 1, nullptr},
        {"nacl.espresso.in", &kxExportCore::Make_QESPRESSOFile, 1, nullptr},
        {"nacl-2x2x2.espresso.in", &kxExportCore::Make_QESPRESSOFile, 2, nullptr},
        {"nacl.CONFIG", &kxExportCore::Make_DLPOLYFile, 1, DlpolyAt300},
        {"nacl-still.CONFIG", &kxExportCore::Make_DLPOLYFile, 1, DlpolyAt0},
    };
    const char* golden = std::getenv("KORVIX_WRITE_GOLDEN");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        ExportWorld w;
        KorvixMolecule* doc = w.Open(TestData("cif/nacl-symbol.cif"));
        ASSERT_NE(doc, nullptr);
        mol* r = doc->CurMol();
        if (c.cells != 1) {
            r->cell->SetUOM(0, 0, 0, c.cells, c.cells, c.cells);
            w.core.Add_Box(r, r->cell.get(), 0.001);
        }
        kxExportCore ex(&w.core, doc);
        if (c.set) c.set(ex);
        SeedRandom(7);
        ASSERT_EQ((ex.*c.run)(false), kxWritten::Text);
        EXPECT_TRUE(w.rec.ui.Messages().empty());
        if (golden)
            WriteFile(std::string(golden) + "/" + c.output, Text(ex));
        else
            EXPECT_EQ(Text(ex), ReadFile(TestData(std::string("export/") + c.output)));
    }
}

TEST(CrystalInputWriters, CellLinesOfACube)
{
    ExportWorld w;
    KorvixMolecule* doc = Cube(w, 4, {{14, veca(0, 0, 0)}}, "si");
    kxExportCore ex(&w.core, doc);
    ex.Make_EXCITEFile(false);
    EXPECT_EQ(Lines(Text(ex))[6], "   4.0000000000 0.0000000000 0.0000000000");
    // "in Bohr-Units": 4 / 0.529177249
    ex.options.pbcBox[0] = true;
    ex.Make_EXCITEFile(false);
    EXPECT_EQ(Lines(Text(ex))[6], "   7.5589039543 0.0000000000 0.0000000000");
    EXPECT_EQ(Lines(Text(ex))[8], "   0.0000000000 0.0000000000 7.5589039543");

    ex.Make_ABINITFile(false);
    EXPECT_EQ(Lines(Text(ex))[2], "acell   4.00000 4.00000 4.00000 angstrom");
    EXPECT_EQ(Lines(Text(ex))[3], "angdeg    90.00000 90.00000 90.00000");
    // No pseudopotential folder set: the working directory.
    EXPECT_EQ(After(Text(ex), "natom 1")[0], "# PSP-File 1 -> ./Si.psp");

    ex.Make_QESPRESSOFile(false);
    const std::string qe = Text(ex);
    EXPECT_NE(qe.find("ibrav= 0, celldm(1)=7.55890, nat= 1, ntyp= 1\n"), std::string::npos);
    EXPECT_NE(qe.find(" pseudo_dir = '.',\n"), std::string::npos);
    EXPECT_EQ(After(qe, "CELL_PARAMETERS")[0], "  1.00000 0.00000 0.00000");
}

// Atoms on the upper faces whose images on the lower faces are in the structure are left out.
TEST(CrystalInputWriters, ImagesOnTheUpperFaces)
{
    ExportWorld w;
    KorvixMolecule* doc = Cube(w, 4,
                               {{14, veca(0, 0, 0)}, {14, veca(1, 0, 0.0001)}, {14, veca(0, 1, 0.0002)},
                                {14, veca(1, 1, 0.0003)}, {8, veca(0.5, 0.5, 0.5)}},
                               "corners");
    kxExportCore ex(&w.core, doc);
    ex.Make_EXCITEFile(false);
    std::vector<std::string> atoms = After(Text(ex), "  'Si.in'   : spfname");
    ASSERT_FALSE(atoms.empty());
    EXPECT_EQ(atoms[0], "  1     : natoms");
    EXPECT_EQ(atoms[1], "0.0000 0.0000 0.0000   0.000 0.000 0.000");
    ex.Make_ABINITFile(false);
    EXPECT_NE(Text(ex).find("\ntypat 1 2\nnatom 2\n"), std::string::npos);
    EXPECT_EQ(After(Text(ex), "xred")[0], "0.00000 0.00000 0.00000");
    ex.Make_QESPRESSOFile(false);
    atoms = After(Text(ex), "ATOMIC_POSITIONS {crystal}");
    ASSERT_GE(atoms.size(), 2u);
    EXPECT_EQ(atoms[0], " Si 0.00000 0.00000 0.00000");
    EXPECT_EQ(atoms[1], " O 0.50000 0.50000 0.50000");
    EXPECT_NE(Text(ex).find("nat= 2,"), std::string::npos);
    EXPECT_TRUE(w.rec.ui.Messages().empty());
}

TEST(CrystalInputWriters, TwentyOneAtomsBreakTheTypeLine)
{
    ExportWorld w;
    std::vector<std::pair<int, veca>> atoms;
    for (int k = 0; k < 21; ++k) atoms.push_back({6, veca(0.04 * k, 0.5, 0.5)});
    KorvixMolecule* doc = Cube(w, 10, atoms, "chain");
    kxExportCore ex(&w.core, doc);
    ex.Make_ABINITFile(false);
    std::string twenty;
    for (int k = 0; k < 20; ++k) twenty += " 1";
    EXPECT_NE(Text(ex).find("\ntypat" + twenty + "\n 1\nnatom 21\n"), std::string::npos);
    atoms.pop_back();
    KorvixMolecule* exact = Cube(w, 10, atoms, "twenty");
    kxExportCore ex20(&w.core, exact);
    ex20.Make_ABINITFile(false);
    EXPECT_NE(Text(ex20).find("\ntypat" + twenty + "\n\nnatom 20\n"), std::string::npos);
}

TEST(CrystalInputWriters, AMoleculeGetsAMessageAndNoText)
{
    for (const Named& n : kWriters) {
        SCOPED_TRACE(n.name);
        ExportWorld w;
        KorvixMolecule* doc = w.NewDocument("water");
        ExportWorld::AddAtom(doc->CurMol(), 8, 0, 0, 0);
        kxExportCore ex(&w.core, doc);
        EXPECT_EQ((ex.*n.run)(false), kxWritten::Nothing);
        EXPECT_EQ(Text(ex), "");
        EXPECT_EQ(w.rec.ui.Messages(),
                  (std::vector<wxString>{"I didn't get a crystallographic box definition!\nUps. Finishing."}));
    }
}

// A dummy atom is neither written nor hidden, the census stays, and every number has a point
// under a locale with a decimal comma.
TEST(CrystalInputWriters, DocumentStaysAndPointsInAnyLocale)
{
    for (const Named& n : kWriters) {
        SCOPED_TRACE(n.name);
        ExportWorld w;
        KorvixMolecule* doc = Cube(w, 4, {{8, veca(0.5, 0.25, 0.125)}, {0, veca(0.3, 0.3, 0.3)}}, "o");
        mol* r = doc->CurMol();
        kxExportCore ex(&w.core, doc);
        const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
        const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        (ex.*n.run)(false);
        std::setlocale(LC_NUMERIC, previous.c_str());
        const std::string text = Text(ex);
        EXPECT_TRUE(r->atoms->Item(1)->GetBDShow(DSHOW_ATOM, 0));
        EXPECT_EQ(doc->azNum, (std::vector<int>{1}));
        // The dummy atom's coordinates, in the cell or in Angstrom.
        EXPECT_EQ(text.find("0.3000"), std::string::npos);
        EXPECT_EQ(text.find("1.2000"), std::string::npos);
        EXPECT_FALSE(text.empty());
        // A decimal comma would stand between two digits.
        for (size_t k = 1; comma && k + 1 < text.size(); ++k)
            EXPECT_FALSE(text[k] == ',' && std::isdigit(text[k - 1]) && std::isdigit(text[k + 1])) << text;
    }
}

TEST(CrystalInputWriters, QuantumEspressoWritesTheShownStep)
{
    ExportWorld w;
    KorvixMolecule* doc = Cube(w, 5, {{11, veca(0.1, 0.1, 0.1)}}, "moved");
    mol* r = doc->CurMol();
    auto* second = new _gstep;
    r->steps->Append(second);
    r->atoms->Item(0)->SetPos(1.5, 1.5, 1.5, 1);
    r->curStep = 2;
    r->curGStep = second;
    kxExportCore ex(&w.core, doc);
    ex.Make_QESPRESSOFile(false);
    EXPECT_EQ(After(Text(ex), "ATOMIC_POSITIONS {crystal}")[0], " Na 0.30000 0.30000 0.30000");
}

TEST(CrystalInputWriters, DlpolyLinesAndVelocities)
{
    ExportWorld w;
    // Na at the origin, its image at x = 1, O inside.
    KorvixMolecule* doc = Cube(w, 4, {{11, veca(0, 0, 0)}, {11, veca(1, 0, 0)}, {8, veca(0.5, 0.5, 0.5)}}, "nao");
    kxExportCore ex(&w.core, doc);
    PlacementDefaults(ex);
    SeedRandom(11);
    ASSERT_EQ(ex.Make_DLPOLYFile(false), kxWritten::Text);
    std::vector<std::string> l = Lines(Text(ex));
    ASSERT_EQ(l.size(), 5u + 2 * 3);
    EXPECT_EQ(l[1], "         1         1");
    EXPECT_EQ(l[2], "        4.0000000000        0.0000000000        0.0000000000");
    EXPECT_EQ(l[5], "Na      " "         1");  // name in 8 columns, number in 10
    EXPECT_EQ(l[6], "      0.00000000          0.00000000          0.00000000");
    EXPECT_EQ(l[8], "O       " "         2");
    // Each velocity component is 10 u sqrt(80.183 m / (2 T N)) with u in [-2/3, 2/3]: for Na
    // (22.99) at 300 K and two atoms, at most 10 * 2/3 * sqrt(80.183 * 22.99 / 1200) = 8.24.
    std::istringstream v(l[7]);
    v.imbue(std::locale::classic());
    double largest = 0;
    for (double c; v >> c;) largest = std::max(largest, std::fabs(c));
    EXPECT_GT(largest, 0);
    EXPECT_LE(largest, 10 * 2.0 / 3 * std::sqrt(80.183 * 22.99 / 1200) + 0.01);

    // Without the periodic boxes the image stays; at 0 K no velocities.
    ex.options.pbcBox = {false, false, false};
    ex.options.initTempText = "0";
    ex.Make_DLPOLYFile(false);
    l = Lines(Text(ex));
    EXPECT_EQ(l[1], "         0         1");
    EXPECT_EQ(l.size(), 5u + 2 * 3);
    EXPECT_NE(Text(ex).find("\n      4.00000000          0.00000000          0.00000000\n"), std::string::npos);
}

TEST(CrystalInputWriters, ConquestInBohrOrCellCoordinates)
{
    ExportWorld w;
    KorvixMolecule* doc = Cube(w, 4, {{14, veca(0, 0, 0)}, {14, veca(1, 0, 0)}, {8, veca(0.5, 0.25, 0.5)}}, "sio");
    kxExportCore ex(&w.core, doc);
    PlacementDefaults(ex);
    ASSERT_EQ(ex.Make_CONQUESTFile(false), kxWritten::Text);
    const std::vector<std::string> direct = {
        "   7.5589039543 0.0000000000 0.0000000000",  // 4 / 0.529177249
        "   0.0000000000 7.5589039543 0.0000000000",
        "   0.0000000000 0.0000000000 7.5589039543",
        " 2",  // the image at x = 1 is refused
        "0.0000 0.0000 0.0000 1 T T T",
        "0.5000 0.2500 0.5000 2 T T T",
        "# Atom Sort: 1=Si 2=O ",
    };
    EXPECT_EQ(Lines(Text(ex)), direct);
    ex.options.directCoordBox = false;
    ex.Make_CONQUESTFile(false);
    // 2 A and 1 A in Bohr
    EXPECT_EQ(Lines(Text(ex))[5], "3.7795 1.8897 3.7795 2 T T T");
}
