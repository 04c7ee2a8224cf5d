// Inputs of exciting/ELK, ABINIT and Quantum ESPRESSO: the displayed block as one cell, images on
// the upper faces left out, and the document left as it was.
#include <gtest/gtest.h>

#include "ExportWorld.h"
#include "export/ExportCore.h"
#include "model/kvo_cryst.h"

#include <algorithm>
#include <iterator>
#include <clocale>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string CrystalInputWritersText(const kxExportCore& ex) { return ex.outText.ToStdString(); }

using CrystalInputWritersWriter = kxWritten (kxExportCore::*)(bool);

struct CrystalInputWritersNamed {
    const char* name;
    CrystalInputWritersWriter run;
};
// The writers that need a cell; SIESTA writes a molecule too.
const CrystalInputWritersNamed kWriters[] = {{"exciting", &kxExportCore::Make_EXCITEFile},
                          {"abinit", &kxExportCore::Make_ABINITFile},
                          {"espresso", &kxExportCore::Make_QESPRESSOFile},
                          {"dlpoly", &kxExportCore::Make_DLPOLYFile},
                          {"conquest", &kxExportCore::Make_CONQUESTFile},
                          {"nwchem", &kxExportCore::Make_NWCHEMFile},
                          {"fplo", &kxExportCore::Make_FPLOFile}};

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

// The options of the SIESTA panel with its three "Clear" boxes ticked.
void SiestaCleared(kxExportCore& ex)
{
    kxExportOptions& o = ex.options;
    o.randomDispText = "0.0";
    o.toleranceText = "0.01";
    for (auto& f : o.fixedDispText) f = "0.0";
    for (auto& b : o.pbcBox) b = true;
    o.directCoordBox = o.selDynBox = false;
}
void SiestaFractional(kxExportCore& ex)
{
    SiestaCleared(ex);
    ex.options.directCoordBox = true;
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
        CrystalInputWritersWriter run;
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
        {"nacl.fdf", &kxExportCore::Make_SIESTAFile, 1, SiestaCleared},
        {"nacl-fractional.fdf", &kxExportCore::Make_SIESTAFile, 1, SiestaFractional},
        {"nacl-2x2x2.fdf", &kxExportCore::Make_SIESTAFile, 2, SiestaFractional},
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
            WriteFile(std::string(golden) + "/" + c.output, CrystalInputWritersText(ex));
        else
            EXPECT_EQ(CrystalInputWritersText(ex), ReadFile(TestData(std::string("export/") + c.output)));
    }
}

TEST(CrystalInputWriters, CellLinesOfACube)
{
    ExportWorld w;
    KorvixMolecule* doc = w.Cube(4, {{14, veca(0, 0, 0)}}, "si");
    kxExportCore ex(&w.core, doc);
    ex.Make_EXCITEFile(false);
    // Angstrom numbers, with the factor that makes them the Bohr both programs read.
    EXPECT_EQ(Lines(CrystalInputWritersText(ex))[5], "scale");
    EXPECT_EQ(Lines(CrystalInputWritersText(ex))[6], "   1.8897261236");  // 1 / 0.5291772111941798
    EXPECT_EQ(Lines(CrystalInputWritersText(ex))[9], "   4.0000000000 0.0000000000 0.0000000000");
    // "in Bohr-Units": 4 / 0.5291772111941798, no scale
    ex.options.pbcBox[0] = true;
    ex.Make_EXCITEFile(false);
    EXPECT_EQ(Lines(CrystalInputWritersText(ex))[6], "   7.5589044943 0.0000000000 0.0000000000");
    EXPECT_EQ(Lines(CrystalInputWritersText(ex))[8], "   0.0000000000 0.0000000000 7.5589044943");

    ex.Make_ABINITFile(false);
    EXPECT_EQ(Lines(CrystalInputWritersText(ex))[2], "acell   4.00000 4.00000 4.00000 angstrom");
    EXPECT_EQ(Lines(CrystalInputWritersText(ex))[3], "angdeg    90.00000 90.00000 90.00000");
    // No pseudopotential folder set: the working directory.
    EXPECT_EQ(After(CrystalInputWritersText(ex), "natom 1")[0], "# PSP-File 1 -> ./Si.psp");

    ex.Make_QESPRESSOFile(false);
    const std::string qe = CrystalInputWritersText(ex);
    EXPECT_NE(qe.find("ibrav= 0, celldm(1)=7.55890, nat= 1, ntyp= 1\n"), std::string::npos);
    EXPECT_NE(qe.find(" pseudo_dir = '.',\n"), std::string::npos);
    EXPECT_EQ(After(qe, "CELL_PARAMETERS")[0], "  1.00000 0.00000 0.00000");
}

// Atoms on the upper faces whose images on the lower faces are in the structure are left out.
TEST(CrystalInputWriters, ImagesOnTheUpperFaces)
{
    ExportWorld w;
    KorvixMolecule* doc = w.Cube(4,
                               {{14, veca(0, 0, 0)}, {14, veca(1, 0, 0.0001)}, {14, veca(0, 1, 0.0002)},
                                {14, veca(1, 1, 0.0003)}, {8, veca(0.5, 0.5, 0.5)}},
                               "corners");
    kxExportCore ex(&w.core, doc);
    ex.Make_EXCITEFile(false);
    std::vector<std::string> atoms = After(CrystalInputWritersText(ex), "  'Si.in'   : spfname");
    ASSERT_FALSE(atoms.empty());
    EXPECT_EQ(atoms[0], "  1     : natoms");
    EXPECT_EQ(atoms[1], "0.0000 0.0000 0.0000   0.000 0.000 0.000");
    ex.Make_ABINITFile(false);
    EXPECT_NE(CrystalInputWritersText(ex).find("\ntypat 1 2\nnatom 2\n"), std::string::npos);
    EXPECT_EQ(After(CrystalInputWritersText(ex), "xred")[0], "0.00000 0.00000 0.00000");
    ex.Make_QESPRESSOFile(false);
    atoms = After(CrystalInputWritersText(ex), "ATOMIC_POSITIONS {crystal}");
    ASSERT_GE(atoms.size(), 2u);
    EXPECT_EQ(atoms[0], " Si 0.00000 0.00000 0.00000");
    EXPECT_EQ(atoms[1], " O 0.50000 0.50000 0.50000");
    EXPECT_NE(CrystalInputWritersText(ex).find("nat= 2,"), std::string::npos);
    EXPECT_TRUE(w.rec.ui.Messages().empty());
}

TEST(CrystalInputWriters, TwentyOneAtomsBreakTheTypeLine)
{
    ExportWorld w;
    std::vector<std::pair<int, veca>> atoms;
    for (int k = 0; k < 21; ++k) atoms.push_back({6, veca(0.04 * k, 0.5, 0.5)});
    KorvixMolecule* doc = w.Cube(10, atoms, "chain");
    kxExportCore ex(&w.core, doc);
    ex.Make_ABINITFile(false);
    std::string twenty;
    for (int k = 0; k < 20; ++k) twenty += " 1";
    EXPECT_NE(CrystalInputWritersText(ex).find("\ntypat" + twenty + "\n 1\nnatom 21\n"), std::string::npos);
    atoms.pop_back();
    KorvixMolecule* exact = w.Cube(10, atoms, "twenty");
    kxExportCore ex20(&w.core, exact);
    ex20.Make_ABINITFile(false);
    EXPECT_NE(CrystalInputWritersText(ex20).find("\ntypat" + twenty + "\n\nnatom 20\n"), std::string::npos);
}

TEST(CrystalInputWriters, AMoleculeGetsAMessageAndNoText)
{
    for (const CrystalInputWritersNamed& n : kWriters) {
        // DL_POLY takes a molecule without boundaries (ExportRoundtrip.DlPolyBoundaryKeyFollowsTheCell).
        if (n.run == &kxExportCore::Make_DLPOLYFile) continue;
        SCOPED_TRACE(n.name);
        ExportWorld w;
        KorvixMolecule* doc = w.NewDocument("water");
        ExportWorld::AddAtom(doc->CurMol(), 8, 0, 0, 0);
        kxExportCore ex(&w.core, doc);
        EXPECT_EQ((ex.*n.run)(false), kxWritten::Nothing);
        EXPECT_EQ(CrystalInputWritersText(ex), "");
        EXPECT_EQ(w.rec.ui.Messages(),
                  (std::vector<wxString>{"I didn't get a crystallographic box definition!\nUps. Finishing."}));
    }
}

// A dummy atom is neither written nor hidden, the census stays, and every number has a point
// under a locale with a decimal comma.
TEST(CrystalInputWriters, DocumentStaysAndPointsInAnyLocale)
{
    std::vector<CrystalInputWritersNamed> every(std::begin(kWriters), std::end(kWriters));
    every.push_back({"siesta", &kxExportCore::Make_SIESTAFile});
    for (const CrystalInputWritersNamed& n : every) {
        SCOPED_TRACE(n.name);
        ExportWorld w;
        KorvixMolecule* doc = w.Cube(4, {{8, veca(0.5, 0.25, 0.125)}, {0, veca(0.3, 0.3, 0.3)}}, "o");
        mol* r = doc->CurMol();
        kxExportCore ex(&w.core, doc);
        const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
        const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        (ex.*n.run)(false);
        std::setlocale(LC_NUMERIC, previous.c_str());
        const std::string text = CrystalInputWritersText(ex);
        EXPECT_TRUE(r->atoms->Item(1)->GetBDShow(DSHOW_ATOM, 0));
        EXPECT_EQ(doc->azNum, (std::vector<int>{1}));
        // The dummy atom's coordinates, in the cell or in Angstrom.
        EXPECT_EQ(text.find("0.3000"), std::string::npos);
        EXPECT_EQ(text.find("1.2000"), std::string::npos);
        EXPECT_FALSE(text.empty());
        // A decimal comma would stand between two digits, after a number that has no point (FPLO
        // separates its numbers by commas).
        for (size_t k = 1; comma && k + 1 < text.size(); ++k) {
            if (text[k] != ',' || !std::isdigit(text[k - 1]) || !std::isdigit(text[k + 1])) continue;
            size_t start = k;
            while (start > 0 && std::isdigit(text[start - 1])) --start;
            EXPECT_TRUE(start > 0 && text[start - 1] == '.') << text;
        }
    }
}

TEST(CrystalInputWriters, QuantumEspressoWritesTheShownStep)
{
    ExportWorld w;
    KorvixMolecule* doc = w.Cube(5, {{11, veca(0.1, 0.1, 0.1)}}, "moved");
    mol* r = doc->CurMol();
    auto* second = new _gstep;
    r->steps->Append(second);
    r->atoms->Item(0)->SetPos(1.5, 1.5, 1.5, 1);
    r->curStep = 2;
    r->curGStep = second;
    kxExportCore ex(&w.core, doc);
    ex.Make_QESPRESSOFile(false);
    EXPECT_EQ(After(CrystalInputWritersText(ex), "ATOMIC_POSITIONS {crystal}")[0], " Na 0.30000 0.30000 0.30000");
}

TEST(CrystalInputWriters, DlpolyLinesAndVelocities)
{
    ExportWorld w;
    // Na at the origin, its image at x = 1, O inside.
    KorvixMolecule* doc = w.Cube(4, {{11, veca(0, 0, 0)}, {11, veca(1, 0, 0)}, {8, veca(0.5, 0.5, 0.5)}}, "nao");
    kxExportCore ex(&w.core, doc);
    PlacementDefaults(ex);
    SeedRandom(11);
    ASSERT_EQ(ex.Make_DLPOLYFile(false), kxWritten::Text);
    std::vector<std::string> l = Lines(CrystalInputWritersText(ex));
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
    l = Lines(CrystalInputWritersText(ex));
    EXPECT_EQ(l[1], "         0         1");
    EXPECT_EQ(l.size(), 5u + 2 * 3);
    EXPECT_NE(CrystalInputWritersText(ex).find("\n      4.00000000          0.00000000          0.00000000\n"), std::string::npos);
}

TEST(CrystalInputWriters, ConquestInBohrOrCellCoordinates)
{
    ExportWorld w;
    KorvixMolecule* doc = w.Cube(4, {{14, veca(0, 0, 0)}, {14, veca(1, 0, 0)}, {8, veca(0.5, 0.25, 0.5)}}, "sio");
    kxExportCore ex(&w.core, doc);
    PlacementDefaults(ex);
    ASSERT_EQ(ex.Make_CONQUESTFile(false), kxWritten::Text);
    const std::vector<std::string> direct = {
        "   7.5589044943 0.0000000000 0.0000000000",  // 4 / 0.5291772111941798
        "   0.0000000000 7.5589044943 0.0000000000",
        "   0.0000000000 0.0000000000 7.5589044943",
        " 2",  // the image at x = 1 is refused
        "0.0000 0.0000 0.0000 1 T T T",
        "0.5000 0.2500 0.5000 2 T T T",
        "# Atom Sort: 1=Si 2=O ",
    };
    EXPECT_EQ(Lines(CrystalInputWritersText(ex)), direct);
    ex.options.directCoordBox = false;
    ex.Make_CONQUESTFile(false);
    // 2 A and 1 A in Bohr
    EXPECT_EQ(Lines(CrystalInputWritersText(ex))[5], "3.7795 1.8897 3.7795 2 T T T");
}

// ------------------------------------------------------------------ SIESTA

namespace {

// A Z-matrix on the atoms of the record, one line per atom: line k refers to atoms k - 1, k - 2
// and k - 3 (as many as it needs), with the values given.
zmatL* AddZMatrix(mol* r, double dist, double angle, double dihed)
{
    auto* lines = new zmatL;
    for (size_t k = 0; k < r->atoms->GetCount(); ++k) {
        auto* z = new _zmat;
        z->type = r->atoms->Item(k)->GetType();
        z->num = int(k) + 1;
        z->dist = dist;
        z->angle = angle;
        z->dihed = dihed;
        if (k >= 1) z->refAtom1 = r->atoms->Item(k - 1);
        if (k >= 2) z->refAtom2 = r->atoms->Item(k - 2);
        if (k >= 3) z->refAtom3 = r->atoms->Item(k - 3);
        lines->Append(z);
    }
    r->zmatList.Append(lines);
    r->nZMat = int(r->zmatList.GetCount()) - 1;
    r->hasZMatrix = true;
    return lines;
}

}  // namespace

TEST(CrystalInputWriters, SiestaOfAMolecule)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument("water");
    mol* r = doc->CurMol();
    ExportWorld::AddAtom(r, 8, 0, 0, 0.1);
    ExportWorld::AddAtom(r, 1, 0.96, 0, 0);
    ExportWorld::AddAtom(r, 1, -0.24, 0.93, 0.2);
    kxExportCore ex(&w.core, doc);
    ASSERT_EQ(ex.Make_SIESTAFile(false), kxWritten::Text);
    // No lattice lines; each species in descending z.
    EXPECT_EQ(CrystalInputWritersText(ex), "SystemName water\nSystemLabel water\n\nNumberOfAtoms 3\nNumberOfSpecies 2\n\n"
                        "%block Chemical_Species_label\n1 8 O\n2 1 H\n%endblock Chemical_Species_label\n\n"
                        "\nAtomicCoordinatesFormat Ang\n%block  AtomicCoordinatesAndAtomicSpecies\n"
                        "0.0000 0.0000 0.1000 1\n-0.2400 0.9300 0.2000 2\n0.9600 0.0000 0.0000 2\n"
                        "%endblock  AtomicCoordinatesAndAtomicSpecies\n");

    // The Z-matrix form: H-O 0.96, H-O-H 104.5; the first distance varies.
    zmatL* z = AddZMatrix(r, 0.96, 104.5, 0);
    z->Item(1)->vary[0] = true;
    ex.options.selDynBox = true;
    ex.Make_SIESTAFile(false);
    EXPECT_EQ(After(CrystalInputWritersText(ex), "%endblock Chemical_Species_label"),
              (std::vector<std::string>{"", "%block Zmatrix", "molecule fractional", "1 0 0 0   0.0 0.0 0.0 0 0 0",
                                        "2 1 0 0   RBA2 90.0 0.0 1 0 0", "2 2 1 0   RCA3  WCA3 90.0 1 1 0",
                                        "variables", "RCA3= 0.9600", "WCA3= 104.5000", "", "RBA2= 0.9600",
                                        "%endblock Zmatrix"}));
    EXPECT_NE(CrystalInputWritersText(ex).find("\nNumberOfAtoms 3\n"), std::string::npos);
}

TEST(CrystalInputWriters, SiestaClearsTheUpperFacesAndDisplaces)
{
    ExportWorld w;
    KorvixMolecule* doc = w.Cube(5.43, {{14, veca(0, 0, 0)}, {14, veca(1, 0, 0)}, {14, veca(0.25, 0.5, 1)}}, "si");
    kxExportCore ex(&w.core, doc);
    SiestaCleared(ex);
    ex.options.pbcBox = {true, false, false};
    ex.Make_SIESTAFile(false);
    EXPECT_EQ(After(CrystalInputWritersText(ex), "%block LatticeVectors")[0], " 5.4300000000 0.0000000000 0.0000000000");
    // The atom at x = 1 is gone; the one at z = 1 stays, Clear z=0 being off.
    EXPECT_EQ(After(CrystalInputWritersText(ex), "%block  AtomicCoordinatesAndAtomicSpecies"),
              (std::vector<std::string>{"1.3575 2.7150 5.4300 1", "0.0000 0.0000 0.0000 1",
                                        "%endblock  AtomicCoordinatesAndAtomicSpecies"}));
    EXPECT_NE(CrystalInputWritersText(ex).find("NumberOfAtoms 2\n"), std::string::npos);

    // Fractional with a fixed displacement that carries x onto the cleared face: it comes in at 0.
    ex.options.directCoordBox = true;
    ex.options.fixedDispText[0] = "0.75";
    ex.Make_SIESTAFile(false);
    EXPECT_EQ(After(CrystalInputWritersText(ex), "AtomicCoordinatesFormat  Fractional")[1], "0.0000 0.5000 1.0000 1");
    EXPECT_EQ(After(CrystalInputWritersText(ex), "AtomicCoordinatesFormat  Fractional")[2], "0.7500 0.0000 0.0000 1");

    // A random amplitude at the tolerance moves nothing; above it, by at most that much.
    ex.options.fixedDispText[0] = "0.0";
    ex.options.randomDispText = "0.01";
    ex.Make_SIESTAFile(false);
    EXPECT_EQ(After(CrystalInputWritersText(ex), "AtomicCoordinatesFormat  Fractional")[2], "0.0000 0.0000 0.0000 1");
    ex.options.randomDispText = "0.02";
    SeedRandom(3);
    ex.Make_SIESTAFile(false);
    std::istringstream line(After(CrystalInputWritersText(ex), "AtomicCoordinatesFormat  Fractional")[2]);
    line.imbue(std::locale::classic());
    double x, y, z;
    line >> x >> y >> z;
    EXPECT_NE(std::fabs(x) + std::fabs(y) + std::fabs(z), 0.0);
    EXPECT_LE(std::max({std::fabs(x), std::fabs(y), std::fabs(z)}), 0.02);
}

// The 27th line of a Z-matrix carries the tag AB27; the generator script reads the committed
// text with ASE.
TEST(CrystalInputWriters, SiestaZMatrixOfTwentySevenLines)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument("chain");
    mol* r = doc->CurMol();
    for (int k = 0; k < 27; ++k) ExportWorld::AddAtom(r, 6, 1.5 * k, 0.2 * (k % 2), 0);
    AddZMatrix(r, 1.54, 109.47, 180);
    kxExportCore ex(&w.core, doc);
    SiestaCleared(ex);
    ex.options.selDynBox = true;
    ex.Make_SIESTAFile(false);
    const std::string text = CrystalInputWritersText(ex);
    EXPECT_NE(text.find("\n1 26 25 24   RAB27  WAB27 DAB27 1 1 1\n"), std::string::npos);
    EXPECT_NE(text.find("\nRDA4= 1.5400\nWDA4= 109.4700\nDDA4= 180.0000\n"), std::string::npos);
    const char* golden = std::getenv("KORVIX_WRITE_GOLDEN");
    if (golden)
        WriteFile(std::string(golden) + "/chain27.fdf", text);
    else
        EXPECT_EQ(text, ReadFile(TestData("export/chain27.fdf")));
}

// ------------------------------------------------------------------ NWChem

TEST(CrystalInputWriters, NwchemRunsInListOrder)
{
    ExportWorld w;
    KorvixMolecule* doc =
        w.Cube(4, {{8, veca(0, 0, 0)}, {8, veca(0.5, 0, 0)}, {14, veca(0.25, 0.25, 0.25)}, {8, veca(1, 0, 0)}}, "oso");
    kxExportCore ex(&w.core, doc);
    ASSERT_EQ(ex.Make_NWCHEMFile(false), kxWritten::Text);
    // No digits chosen: six decimals; every atom of the cell once: the one at x = 1 is the copy
    // of the one at the origin.
    EXPECT_EQ(CrystalInputWritersText(ex), "Achtung: Title of Simulation\n   1.0000\n"
                        "   4.0000000000 0.0000000000 0.0000000000\n"
                        "   0.0000000000 4.0000000000 0.0000000000\n"
                        "   0.0000000000 0.0000000000 4.0000000000\n"
                        " 2 1\nCartesian\n"
                        "0.000000 0.000000 0.000000\n2.000000 0.000000 0.000000\n"
                        "1.000000 1.000000 1.000000\n");
    // The panel's default "16"; two cells along a double the first vector.
    ex.options.digitsChoice = 10;
    doc->CurMol()->cell->SetUOM(0, 0, 0, 2, 1, 1);
    ex.Make_NWCHEMFile(false);
    const std::vector<std::string> l = Lines(CrystalInputWritersText(ex));
    EXPECT_EQ(l[2], "   8.0000000000 0.0000000000 0.0000000000");
    EXPECT_EQ(l[7], "0.0000000000000000 0.0000000000000000 0.0000000000000000");
}

// A structure stacked on the first one with a shift along a gives a = its a + the shift.
TEST(CrystalInputWriters, NwchemCellOfStackedStructures)
{
    ExportWorld w;
    KorvixMolecule* doc = w.Cube(4, {{8, veca(0, 0, 0)}}, "stack");
    mol* second = w.AddRecord(doc, "top");
    second->cell = std::make_shared<cryst>();
    second->cell->SetLattice(5, 6, 3, 90, 90, 90);
    second->molShift[0] = 3;
    second->molShift[1] = second->molShift[2] = 0;
    doc->curMol = 0;
    kxExportCore ex(&w.core, doc);
    ex.Make_NWCHEMFile(false);
    const std::vector<std::string> l = Lines(CrystalInputWritersText(ex));
    EXPECT_EQ(l[2], "   8.0000000000 0.0000000000 0.0000000000");  // 5 + 3
    EXPECT_EQ(l[3], "   0.0000000000 6.0000000000 0.0000000000");  // the larger b
    EXPECT_EQ(l[4], "   0.0000000000 0.0000000000 4.0000000000");
}

// ------------------------------------------------------------------ FPLO

TEST(CrystalInputWriters, FploOfAMonoclinicCrystal)
{
    ExportWorld w;
    KorvixMolecule* doc = w.Open(TestData("import/schakal/p21c.sch"));
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    kxExportCore ex(&w.core, doc);
    ASSERT_EQ(ex.Make_FPLOFile(false), kxWritten::Text);
    const std::string head = "# this file is part of the FPLO bandstructure package\n"
                             "# generated with Korvix\nsection header{\n\n"
                             "struct {char[*] mainversion;char[*] subversion;} version\n"
                             "={\"5.00\",\"M-CPA\"};char[*] status=\"ready\";\n"
                             "char[*] compound=\"Korvix example\";\n};\n\n"
                             "section structure_definition{\n\n"
                             "struct {int number;char[*] symbol;} spacegroup\n={14,\"P2_1/c\"};\n\n"
                             "struct {int type;char[*] description;} lengthunit={2,\"Angstroem\"};\n\n"
                             "real lattice_constants[3]={\n";
    EXPECT_EQ(CrystalInputWritersText(ex), head + "5.1000000000,6.2000000000,7.3000000000};\n\n"
                               "real axis_angles[3]={\n90.000,101.500,90.000};\n\n"
                               "int max_L=12;\nint nsort=2;\n\n"
                               "    struct {char[2] element;real tau[3];} wyckoff_positions[nsort]\n={\n"
                               "{\"Na\",{  0.1200,  0.2300,  0.3400}}\n"
                               ",{\"Cl\",{  0.6100,  0.0800,  0.7700}}\n};\n\n};\n");

    // The group's independent atoms belong to its own cell, however many cells are shown; a hidden
    // independent atom is neither written nor counted.
    r->cell->SetUOM(0, 0, 0, 2, 2, 1);
    r->curGStep->atomLagen->Item(0)->SetDShow(0, 0, false);
    ex.Make_FPLOFile(false);
    const std::string text = CrystalInputWritersText(ex);
    EXPECT_NE(text.find("={\n5.1000000000,6.2000000000,7.3000000000};\n"), std::string::npos);
    EXPECT_NE(text.find("int nsort=1;\n\n    struct {char[2] element;real tau[3];} wyckoff_positions[nsort]\n={\n"
                        "{\"Cl\",{  0.6100,  0.0800,  0.7700}}\n};\n"),
              std::string::npos);
}
