// Every structure writer's text for a set of crystals and molecules, as the export dialog makes it
// with the options its panel starts with, against what ASE, pymatgen and Open Babel read from it.
// tests/data/export/readback/make_readback.py holds the inputs and the readings: the texts here
// must be the committed ones (with KORVIX_WRITE_GOLDEN set to a folder they are written there
// instead), and each committed reading must hold the structure the program opened.
#include <gtest/gtest.h>

#include "ExportStructures.h"
#include "ExportWorld.h"
#include "base/Random.h"
#include "export/ExportCore.h"
#include "model/Matrix_Ops.h"
#include "preferences/PrefsData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kxExportStructures;

struct ExportReadbackOutput {
    int code;
    const char* extension;
    std::vector<const char*> readers;
    double tolerance;  // Angstrom: the precision of the written places
};

// Lines of a text that differ from the committed one, so that a changed writer points at itself.
void ExpectSameText(const std::string& got, const std::string& path)
{
    const std::string want = ReadFile(path);
    EXPECT_EQ(got, want) << "the text differs from " << path;
}

void RunCases(const std::vector<const char*>& names, const std::vector<ExportReadbackOutput>& outputs, bool crystals)
{
    const char* golden = std::getenv("KORVIX_WRITE_GOLDEN");
    const std::string folder = TestData("export/readback/");
    for (const char* name : names) {
        for (const ExportReadbackOutput& out : outputs) {
            const std::string file = std::string(name) + "." + out.extension;
            SCOPED_TRACE(file);
            ExportWorld w;
            KorvixMolecule* doc = w.Open(folder + name + (crystals ? "-asym.cif" : ".xyz"));
            ASSERT_NE(doc, nullptr);
            // The program's structure is that of the reference built by ASE.
            const Structure program = ProgramStructure(w, doc);
            const Structure reference = ReadStructure(folder + name + ".ref");
            const std::vector<std::string> own =
                crystals ? CrystalFaults(reference, program, 1e-4) : MoleculeFaults(reference, program, 1e-3);
            EXPECT_TRUE(own.empty()) << "opened: " << (own.empty() ? "" : own[0]);

            kxExportCore ex(&w.core, doc);
            ex.options = kxExportStartOptions(out.code, doc->CurMol());
            ex.exportCode = out.code;
            // DL_POLY draws velocities for its start temperature: the same draws every run.
            SeedRandom(85);
            ASSERT_EQ(ex.Export_Action(6931, wxString()), kxWritten::Text);  // Apply
            EXPECT_TRUE(w.rec.ui.Messages().empty()) << w.rec.ui.Messages()[0];
            const std::string text = ex.outText.utf8_string();
            if (golden) {
                WriteFile(std::string(golden) + "/" + file, text);
                continue;
            }
            ExpectSameText(text, folder + file);
            for (const char* reader : out.readers) {
                SCOPED_TRACE(reader);
                const std::string expect = folder + file + "." + reader + ".expect";
                const Structure read = ReadStructure(expect);
                ASSERT_FALSE(read.places.empty()) << expect;
                const std::vector<std::string> faults = crystals ? CrystalFaults(program, read, out.tolerance)
                                                                 : MoleculeFaults(program, read, out.tolerance);
                EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << (faults.empty() ? "" : faults[0]);
            }
        }
    }
}

}  // namespace

TEST(ExportReadback, CrystalTextsReadAsTheCrystalByOtherPrograms)
{
    const std::vector<ExportReadbackOutput> outputs = {
        {FMT_VASP, "POSCAR", {"ase", "pymatgen"}, 2e-4},
        {FMT_CIF, "cif", {"ase", "pymatgen"}, 1e-4},
        {FMT_WIEN2K, "struct", {"ase"}, 1e-4},
        {FMT_EXCITING, "elk.in", {"ase"}, 2e-3},
        {FMT_SIESTA, "fdf", {"ase-fdf"}, 2e-3},
        {FMT_QESPRESSO, "espresso.in", {"ase"}, 2e-3},
        {FMT_ABINIT, "abinit.in", {"abinit-rules"}, 2e-3},
        {FMT_DLPOLY, "CONFIG", {"ase"}, 2e-3},
        {FMT_CRYSTAL06, "d12", {"ase-spacegroup"}, 2e-3},
        {FMT_CPMD, "cpmd", {"cpmd-rules"}, 2e-3},
        {FMT_LMTO, "ctrl", {"ase-spacegroup"}, 2e-3},
        {FMT_SCHAKAL, "sch", {"ase-spacegroup"}, 1e-2},
        {FMT_CRYSTALMAKER, "crm", {"ase-spacegroup"}, 2e-3},
        {FMT_FPLO, "fplo", {"ase-spacegroup"}, 2e-3},
    };
    RunCases({"nacl", "zro2", "corundum", "quartz", "zno", "p1bar-face", "p3-face"}, outputs, true);
}

TEST(ExportReadback, MoleculeTextsReadAsTheMoleculeByOtherPrograms)
{
    const std::vector<ExportReadbackOutput> outputs = {
        {FMT_XMOL, "xmol", {"ase", "obabel"}, 2e-3},
        {FMT_GHEMICAL, "ghem", {"ase", "obabel"}, 2e-3},
        {FMT_PDB, "pdb", {"ase", "obabel"}, 2e-3},
        {FMT_CML, "cml", {"obabel"}, 2e-3},
    };
    RunCases({"ethanol", "benzene"}, outputs, false);
}
