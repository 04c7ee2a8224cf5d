// The writers that name a space group or write a box, against crystals in the settings a group
// number alone does not name and a box shown at a later step (tests/data/export/settings/
// make_settings.py): rhombohedral axes (R -3 c R), monoclinic on unique axis b with an n glide
// (P 1 21/n 1) and on unique axis c (P 1 1 21/a), a centred triclinic cell (C -1), another cell
// choice (I 1 c 1), the second origin (P 4/n m m given by its operators), a non-standard
// orthorhombic setting (P 21 n b), a box trajectory on the primitive vectors of fcc (none along x)
// shown at its third frame, and a VASP relaxation whose cell changes shown at its second step (it
// opens at its last). Each input is opened as File > Open opens it, each writer runs with the
// options its panel starts with, and its text is read back by the format's rules: where the
// program reads the format, by the program; the ABINIT, CONQUEST, Quantum ESPRESSO and CPMD texts by
// their layout (FormatRules.h); the CRYSTAL, LMTO, SCHAKAL, CrystalMaker and FPLO texts
// also by their layout with ASE expanding the group they name in its standard setting
// (make_settings.py read). Each cell holds the same atoms at the same places modulo the cell as
// pymatgen (ASE for the box and the relaxation) reads from the input; none of these crystals is
// one a format must refuse, so a refusal fails its cell.
#include <gtest/gtest.h>

#include "ExportStructures.h"
#include "ExportWorld.h"
#include "FormatRules.h"
#include "WriterDoors.h"
#include "model/kvogstep.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace kxExportStructures;

struct SettingColumn {
    const char* name;     // the .ref of the cell's atoms
    const char* file;     // below tests/data
    int step;             // the step shown (from 1); 0 the one the file opens at
    const char* cifName;  // the H-M name the CIF text gives its operators
    bool rhombohedral;    // a writer may state the crystal on its hexagonal axes
};

const SettingColumn kSettingColumns[] = {
    {"V2O3", "export/settings/V2O3.cif", 0, "R-3c:R", true},
    {"nosymm", "export/hazards/nosymm.cif", 0, "P 1 21/n 1", false},
    {"p21c-unique-c", "export/settings/p21c-unique-c.cif", 0, "P 1 1 21/a", false},
    {"AgO-C-1", "export/hazards/AgO-C-1.cif", 0, "C -1", false},
    {"ICSD_170", "export/hazards/ICSD_170.cif", 0, "I 1 c 1", false},
    {"Cu7Te5", "export/hazards/Cu7Te5.cif", 0, "P4/nmm:2", false},
    {"senegalite-P21nb", "export/settings/senegalite-P21nb.cif", 0, "P 21 n b", false},
    {"cu-fcc-box-step3", "export/settings/cu-fcc-box.xyz", 3, "P1", false},
    {"vasprun-relax-step2", "vasp/vasprun-vasp5-relax.xml", 2, "P1", false},
};


struct SettingWriter {
    int code;
    const char* reopen;  // the name the program opens the text under; "@format": read by the format's
                         // layout (FormatRules.h); null: not read here
    const char* layout;  // the extension make_settings.py reads the text under; null: not read there
    double tolerance;    // Angstrom: the precision of the written places
};

const SettingWriter kSettingWriters[] = {
    {FMT_CRYSTAL06, "INPUT", "d12", 5e-3}, {FMT_LMTO, "INIT", "ctrl", 5e-3},
    {FMT_SCHAKAL, "w.sch", "sch", 3e-2},   {FMT_CRYSTALMAKER, nullptr, "crm", 5e-3},
    {FMT_FPLO, nullptr, "fplo", 5e-3},     {FMT_WIEN2K, "w.struct", nullptr, 2e-4},
    {FMT_CIF, "w.cif", nullptr, 2e-4},     {kGulpInput, "w.gin", nullptr, 2e-3},
    // Writers of the cell's atoms that the program reads: the box and the changing cell.
    {FMT_SIESTA, "w.fdf", nullptr, 5e-3},  {FMT_PDB, "w.pdb", nullptr, 3e-3},
    {FMT_VASP, "POSCAR", nullptr, 2e-4},   {FMT_DLPOLY, "CONFIG", nullptr, 2e-3},
    {FMT_EXCITING, "elk.in", nullptr, 5e-3}, {FMT_ABINIT, "@abinit", nullptr, 5e-3},
    {FMT_CONQUEST, "@conquest", nullptr, 5e-3}, {FMT_QESPRESSO, "@espresso", nullptr, 5e-3},
    {FMT_CPMD, "@cpmd", nullptr, 2e-3},
};

// The crystal on the cell whose vectors are the rows of `m` in its own (whole combinations): the
// atoms of the new cell, each once. The hexagonal cell of rhombohedral axes (obverse) is
// a - b, b - c, a + b + c.
Structure OnCell(const Structure& s, const int m[3][3])
{
    Structure out;
    out.periodic = true;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            out.vectors[k][size_t(j)] = m[k][0] * s.vectors[0][size_t(j)] + m[k][1] * s.vectors[1][size_t(j)] +
                                        m[k][2] * s.vectors[2][size_t(j)];
    for (size_t i = 0; i < s.places.size(); ++i)
        for (int a = -3; a <= 3; ++a)
            for (int b = -3; b <= 3; ++b)
                for (int c = -3; c <= 3; ++c) {
                    ExportReadbackVec p = s.places[i];
                    for (int j = 0; j < 3; ++j)
                        p[size_t(j)] += a * s.vectors[0][size_t(j)] + b * s.vectors[1][size_t(j)] + c * s.vectors[2][size_t(j)];
                    const ExportReadbackVec f = Fractions(out.vectors, p);
                    if (f[0] < -1e-9 || f[0] >= 1 - 1e-9 || f[1] < -1e-9 || f[1] >= 1 - 1e-9 || f[2] < -1e-9 ||
                        f[2] >= 1 - 1e-9)
                        continue;
                    out.symbols.push_back(s.symbols[i]);
                    out.places.push_back(p);
                }
    return out;
}

// Faults of a reading against the column's crystal: on the cell it was opened with, or, for
// rhombohedral axes, on their hexagonal cell when the reading has that cell's lattice.
std::vector<std::string> SettingFaults(const SettingColumn& in, const Structure& reference, const Structure& read,
                                       double tolerance)
{
    std::vector<std::string> faults = CrystalFaults(StandardFrame(reference), StandardFrame(read), tolerance);
    if (faults.empty() || !in.rhombohedral) return faults;
    const int hexagonal[3][3] = {{1, -1, 0}, {0, 1, -1}, {1, 1, 1}};
    std::vector<std::string> onHexagonal =
        CrystalFaults(StandardFrame(OnCell(reference, hexagonal)), StandardFrame(read), tolerance);
    return onHexagonal.size() < faults.size() ? onHexagonal : faults;
}

bool SettingFileExists(const std::string& path) { return std::ifstream(path).good(); }

// One cell of the table: the writer's text of the input, read back.
void CheckSetting(const SettingColumn& in, const SettingWriter& out, const Structure& reference, bool partial)
{
    const std::string folder = TestData("export/settings/");
    const char* golden = std::getenv("KORVIX_WRITE_GOLDEN");
    ExportWorld w;
    KorvixMolecule* doc = w.Open(TestData(in.file));
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    if (in.step > 0) {
        ASSERT_GE(int(r->steps->GetCount()), in.step);
        r->curStep = in.step;
        r->curGStep = r->steps->Item(size_t(in.step - 1));
    }
    const Made made = Write(w, doc, out.code);
    const std::string written = out.layout ? std::string(in.name) + ".written." + out.layout : std::string();
    // Every column is a crystal each of these formats can state (one atom a place, few atoms):
    // no refusal is one the format requires.
    ASSERT_FALSE(made.text.empty()) << "refused a crystal the format can state: " << made.message;
    // Partly occupied sites written as whole atoms are told once; nothing else is said beside a
    // written text.
    EXPECT_EQ(made.message, partial && SaysWholeAtoms(out.code) ? kWholeAtomsNote : "")
        << "the message beside a written text";
    if (out.code == FMT_CIF) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(made.text, m, std::regex("_symmetry_space_group_name_H-M +'([^']*)'")));
        EXPECT_EQ(m[1].str(), in.cifName) << "the name above the operators";
    }
    if (!written.empty()) {
        if (golden) {
            WriteFile(std::string(golden) + "/" + written, made.text);
        } else {
            EXPECT_EQ(made.text, ReadFile(folder + written)) << "the text differs from " << written;
            const Structure read = ReadStructure(folder + written + ".ase-spacegroup.expect");
            ASSERT_FALSE(read.places.empty()) << written;
            const std::vector<std::string> faults = SettingFaults(in, reference, read, out.tolerance);
            EXPECT_TRUE(faults.empty()) << "ASE: " << faults.size() << " faults, first: " << faults[0];
        }
    }
    if (!out.reopen) return;
    if (out.reopen[0] == '@') {
        bool stated = false;
        size_t count = 0;
        auto symbolOf = [&](int z) {
            return w.core.atomPrefs->prefsData->Get_AtomSymbol(z, unsigned(doc->prefsIndex)).ToStdString();
        };
        const Structure read = ReadByRules(out.reopen, made.text, made.direct, symbolOf, &stated, &count);
        EXPECT_EQ(count, read.places.size()) << "the count the text states";
        ASSERT_TRUE(read.periodic) << "the cell is lost:\n" << made.text.substr(0, 600);
        const std::vector<std::string> faults = SettingFaults(in, reference, read, out.tolerance);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults[0] << "\n"
                                    << made.text.substr(0, 600);
        return;
    }
    TempDir dir;
    const std::string path = dir.file(out.reopen);
    WriteFile(path, made.text);
    w.rec.ui.Clear();
    KorvixMolecule* again = w.Open(path);
    ASSERT_NE(again, nullptr) << made.text.substr(0, 400);
    ASSERT_NE(again, doc);
    EXPECT_TRUE(w.rec.ui.Messages().empty()) << w.rec.ui.Messages()[0];
    const Structure read = ProgramStructure(w, again);
    ASSERT_TRUE(read.periodic) << "the cell is lost:\n" << made.text.substr(0, 600);
    const std::vector<std::string> faults = SettingFaults(in, reference, read, out.tolerance);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults[0] << "\n"
                                << made.text.substr(0, 600);
}

}  // namespace

TEST(ExportSettings, EveryWriterStatesTheSettingOrWritesTheCellInP1)
{
    for (const SettingColumn& in : kSettingColumns) {
        SCOPED_TRACE(in.name);
        const std::string folder = TestData("export/settings/");
        const std::string refFolder = SettingFileExists(folder + in.name + ".ref") ? folder : TestData("export/hazards/");
        const Structure reference = ReadStructure(refFolder + in.name + ".ref");
        ASSERT_FALSE(reference.places.empty());
        // The occupancies the file gives, where a site is not one whole atom (Cu7Te5).
        const std::vector<HeldOccupancy> held = ReadOccupancies(refFolder + in.name + ".occupancies");
        const bool partial = std::any_of(held.begin(), held.end(), [](const HeldOccupancy& h) { return h.occupancy < 1; });
        for (const SettingWriter& out : kSettingWriters) {
            SCOPED_TRACE(out.code);
            CheckSetting(in, out, reference, partial);
        }
    }
}
