// Texts of the writers that carry a crystal or a periodic box to a molecule format (simple XYZ,
// XMol, PDB, CML), to DL_POLY, CPMD, Pelto, WIEN2k and LMTO, as the export dialog makes them with
// the options its panel starts with: the committed texts in tests/data/export/roundtrip/, what ASE,
// pymatgen and Open Babel read from them (make_roundtrip.py there), and the program opening its
// own simple XYZ, CML, WIEN2k and LMTO texts again. KORVIX_WRITE_GOLDEN=<folder> writes the texts
// there instead.
#include <gtest/gtest.h>

#include "ExportStructures.h"
#include "ExportWorld.h"
#include "base/Random.h"
#include "export/ExportCore.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kxExportStructures;

struct RoundtripOutput {
    int code;
    const char* extension;
    std::vector<const char*> readers;
    double tolerance;     // Angstrom: the precision of the written places
    const char* reopenAs;  // the name the program opens its own text under; null: a format it does not read
    bool cellless = false;  // the format holds no cell
};

struct RoundtripInput {
    const char* name;
    const char* folder;  // below tests/data/export/
    bool crystal;        // a crystal or a periodic box
    const char* file = nullptr;  // the file opened; null: NAME-asym.cif for a crystal, NAME.xyz else
};

const RoundtripInput kRoundtripCrystals[] = {
    {"nacl", "readback", true},     {"zro2", "readback", true}, {"corundum", "readback", true},
    {"quartz", "readback", true},   {"zno", "readback", true},
};
const RoundtripInput kRoundtripMolecules[] = {
    {"ethanol", "readback", false}, {"benzene", "readback", false}, {"water", "roundtrip", false},
    {"ammonia", "roundtrip", false},
};

std::string RoundtripText(ExportWorld& w, KorvixMolecule* doc, int code)
{
    kxExportCore ex(&w.core, doc);
    ex.options = kxExportStartOptions(code, doc->CurMol());
    ex.exportCode = code;
    // DL_POLY and Pelto draw velocities for their start temperature: the same draws every run.
    SeedRandom(85);
    EXPECT_EQ(ex.Export_Action(6931, wxString()), kxWritten::Text);  // Apply
    return ex.outText.utf8_string();
}

void RunRoundtrip(const RoundtripInput& in, const std::vector<RoundtripOutput>& outputs)
{
    const char* golden = std::getenv("KORVIX_WRITE_GOLDEN");
    const std::string folder = TestData("export/roundtrip/");
    for (const RoundtripOutput& out : outputs) {
        const std::string file = std::string(in.name) + "." + out.extension;
        SCOPED_TRACE(file);
        ExportWorld w;
        const std::string inputs = TestData(std::string("export/") + in.folder + "/");
        KorvixMolecule* doc =
            w.Open(inputs + (in.file ? std::string(in.file) : in.name + std::string(in.crystal ? "-asym.cif" : ".xyz")));
        ASSERT_NE(doc, nullptr);
        const Structure program = ProgramStructure(w, doc);
        const std::string text = RoundtripText(w, doc, out.code);
        EXPECT_TRUE(w.rec.ui.Messages().empty()) << w.rec.ui.Messages()[0];
        if (golden) {
            WriteFile(std::string(golden) + "/" + file, text);
            continue;
        }
        EXPECT_EQ(text, ReadFile(folder + file)) << "the text differs from the committed one";
        for (const char* reader : out.readers) {
            SCOPED_TRACE(reader);
            const Structure read = ReadStructure(folder + file + "." + reader + ".expect");
            ASSERT_FALSE(read.places.empty());
            // Each format that holds a cell gave the reader one.
            if (in.crystal) {
                EXPECT_EQ(read.periodic, !out.cellless);
            }
            // A molecule format holds no cell: its atoms are taken in the program's lattice.
            Structure held = read;
            if (in.crystal && !held.periodic) {
                held.periodic = true;
                for (int k = 0; k < 3; ++k) held.vectors[k] = program.vectors[k];
                EXPECT_EQ(held.places.size(), program.places.size()) << "face copies written as atoms";
            }
            const std::vector<std::string> faults =
                in.crystal ? CrystalFaults(program, held, out.tolerance) : MoleculeFaults(program, held, out.tolerance);
            EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << (faults.empty() ? "" : faults[0]);
        }
        if (!out.reopenAs) continue;
        // The program opens its own text again: the same atoms in the same cell.
        TempDir dir;
        const std::string path = dir.file(std::string(out.reopenAs) == "INIT" ? "INIT" : in.name + std::string(out.reopenAs));
        WriteFile(path, text);
        KorvixMolecule* again = w.Open(path);
        ASSERT_NE(again, nullptr);
        ASSERT_NE(again, doc);
        EXPECT_TRUE(w.rec.ui.Messages().empty()) << w.rec.ui.Messages()[0];
        Structure reopened = ProgramStructure(w, again);
        if (in.crystal && !reopened.periodic) {
            // A format without a cell (simple XYZ): the cell's atoms, taken in the program's lattice.
            EXPECT_EQ(reopened.places.size(), program.places.size()) << "face copies written as atoms";
            reopened.periodic = true;
            for (int k = 0; k < 3; ++k) reopened.vectors[k] = program.vectors[k];
            EXPECT_TRUE(out.cellless) << "the cell was lost";
        }
        ASSERT_EQ(reopened.periodic, program.periodic);
        const std::vector<std::string> faults =
            in.crystal ? CrystalFaults(program, reopened, out.tolerance) : MoleculeFaults(program, reopened, out.tolerance);
        EXPECT_TRUE(faults.empty()) << "reopened: " << faults.size() << " faults, first: " << (faults.empty() ? "" : faults[0]);
    }
}

}  // namespace

TEST(ExportRoundtrip, CrystalsReadBackByOtherProgramsAndByKorvix)
{
    const std::vector<RoundtripOutput> outputs = {
        {FMT_SIMPLE_XYZ, "simple.xyz", {"ase", "obabel"}, 2e-3, ".xyz", true},
        {FMT_XMOL, "xmol", {"ase", "obabel"}, 2e-3, nullptr, true},
        {FMT_PDB, "pdb", {"ase", "obabel"}, 2e-3, nullptr},
        {FMT_CML, "cml", {"obabel"}, 2e-3, ".cml"},
        {FMT_DLPOLY, "CONFIG", {"ase"}, 2e-3, nullptr},
        {FMT_CPMD, "cpmd", {"cpmd-rules"}, 2e-3, nullptr},
        {FMT_PELTO, "sys", {"pelto-rules"}, 2e-3, nullptr, true},
        {FMT_WIEN2K, "struct", {"ase"}, 1e-4, ".struct"},
        {FMT_LMTO, "ctrl", {"ase-spacegroup"}, 2e-3, "INIT"},
    };
    for (const RoundtripInput& in : kRoundtripCrystals) RunRoundtrip(in, outputs);
}

TEST(ExportRoundtrip, MoleculesReadBackByOtherProgramsAndByKorvix)
{
    const std::vector<RoundtripOutput> outputs = {
        {FMT_SIMPLE_XYZ, "simple.xyz", {"ase", "obabel"}, 2e-3, ".xyz"},
        {FMT_XMOL, "xmol", {"ase", "obabel"}, 2e-3, nullptr, true},
        {FMT_PDB, "pdb", {"ase", "obabel"}, 2e-3, nullptr},
        {FMT_CML, "cml", {"obabel"}, 2e-3, ".cml"},
        {FMT_CPMD, "cpmd", {"cpmd-rules"}, 2e-3, nullptr},
        {FMT_PELTO, "sys", {"pelto-rules"}, 2e-3, nullptr, true},
    };
    for (const RoundtripInput& in : kRoundtripMolecules) RunRoundtrip(in, outputs);
}

// DL_POLY's boundary key names the shape of the cell it wraps atoms in.
// A periodic box, 64 atoms of rock salt in a cubic 11.28 A box over three steps of an extended XYZ
// trajectory: PDB states its cell in CRYST1 and CML in its crystal block, as for a crystal, and
// ASE and Open Babel read the box back; the simple XYZ holds each atom once.
TEST(ExportRoundtrip, PeriodicBoxKeepsItsCell)
{
    const std::vector<RoundtripOutput> outputs = {
        {FMT_PDB, "pdb", {"ase", "obabel"}, 2e-3, nullptr},
        {FMT_CML, "cml", {"obabel"}, 2e-3, ".cml"},
        {FMT_SIMPLE_XYZ, "simple.xyz", {"ase", "obabel"}, 2e-3, ".xyz", true},
    };
    RoundtripInput box{"nacl-box", "roundtrip", true, "nacl-box.xyz"};
    RunRoundtrip(box, outputs);
}

TEST(ExportRoundtrip, DlPolyBoundaryKeyFollowsTheCell)
{
    struct Case {
        const char* cell;
        const char* group;
        int imcon;
    };
    const Case cases[] = {
        {"CELL 5.64 5.64 5.64 90 90 90", "P1", 1},
        {"CELL 4 5 6 90 90 90", "P1", 2},
        {"CELL 5.1 5.2 5.3 90 99.2 90", "P1", 3},
        {"CELL 3.2 3.2 5.2 90 90 120", "P1", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        ExportWorld w;
        KorvixMolecule* doc =
            w.OpenSchakal("cell", std::string("TITL x\n") + c.cell + "\nSP " + c.group + "\nATOM Na1 0.1 0.2 0.3\n");
        ASSERT_NE(doc, nullptr);
        std::istringstream lines(RoundtripText(w, doc, FMT_DLPOLY));
        std::string title;
        int levcfg = -1, imcon = -1;
        std::getline(lines, title);
        lines >> levcfg >> imcon;
        EXPECT_EQ(levcfg, 1);
        EXPECT_EQ(imcon, c.imcon);
    }

    // A molecule: key 0, no cell lines, its atoms where they stand.
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument("water");
    ExportWorld::AddAtom(doc->CurMol(), 8, 0.5, 0.25, 0.125);
    const std::string text = RoundtripText(w, doc, FMT_DLPOLY);
    EXPECT_TRUE(w.rec.ui.Messages().empty());
    EXPECT_EQ(text.substr(0, text.find("\n", text.find("\n", text.find("\n") + 1) + 1) + 1),
              "Achtung: Title of Simulation\n         1         0\nO                1\n");
    EXPECT_NE(text.find("\n      0.50000000          0.25000000          0.12500000\n"), std::string::npos) << text;
}

// Pelto's start state writes each atom of the cell once, whether the view shows the copies on the
// cell's faces (a CIF of the group) or not (a POSCAR of the eight atoms).
TEST(ExportRoundtrip, PeltoStartWritesEveryAtomOfTheCell)
{
    for (const char* input : {"export/readback/nacl-asym.cif", "export/POSCAR-nacl-conventional"}) {
        SCOPED_TRACE(input);
        ExportWorld w;
        KorvixMolecule* doc = w.Open(TestData(input));
        ASSERT_NE(doc, nullptr);
        std::istringstream lines(RoundtripText(w, doc, FMT_PELTO));
        int zero = -1, n = -1;
        lines >> zero >> n;
        EXPECT_EQ(n, 8);
        std::string line;
        std::getline(lines, line);
        int na = 0, cl = 0;
        while (std::getline(lines, line)) {
            na += line.rfind("Na ", 0) == 0;
            cl += line.rfind("Cl ", 0) == 0;
        }
        EXPECT_EQ(na, 4);
        EXPECT_EQ(cl, 4);
    }
}
