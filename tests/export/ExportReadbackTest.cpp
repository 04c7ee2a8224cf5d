// Every structure writer's text for a set of crystals and molecules, as the export dialog makes it
// with the options its panel starts with, against what ASE, pymatgen and Open Babel read from it.
// tests/data/export/readback/make_readback.py holds the inputs and the readings: the texts here
// must be the committed ones (with KORVIX_WRITE_GOLDEN set to a folder they are written there
// instead), and each committed reading must hold the structure the program opened.
#include <gtest/gtest.h>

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

using ExportReadbackVec = std::array<double, 3>;

// A structure as the reference files hold it: Cartesian Angstrom, lattice vectors as rows.
struct Structure {
    std::vector<std::string> symbols;
    std::vector<ExportReadbackVec> places;
    bool periodic = false;
    ExportReadbackVec vectors[3] = {};
};

Structure ReadStructure(const std::string& path)
{
    Structure s;
    std::ifstream in(path);
    std::string word;
    in >> word;
    if (word == "vectors") {
        s.periodic = true;
        for (auto& v : s.vectors) in >> v[0] >> v[1] >> v[2];
    } else {
        in >> word;  // "none"
    }
    size_t n = 0;
    in >> word >> n;
    for (size_t k = 0; k < n && in; ++k) {
        std::string symbol;
        ExportReadbackVec p;
        in >> symbol >> p[0] >> p[1] >> p[2];
        s.symbols.push_back(symbol);
        s.places.push_back(p);
    }
    return s;
}

double Det(const ExportReadbackVec m[3])
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Coordinates of a Cartesian point in the lattice of the rows of m.
ExportReadbackVec Fractions(const ExportReadbackVec m[3], const ExportReadbackVec& p)
{
    const double d = Det(m);
    ExportReadbackVec f;
    for (int k = 0; k < 3; ++k) {
        ExportReadbackVec r[3] = {m[0], m[1], m[2]};
        r[k] = p;
        f[size_t(k)] = Det(r) / d;
    }
    return f;
}

ExportReadbackVec Cartesian(const ExportReadbackVec m[3], const ExportReadbackVec& f)
{
    ExportReadbackVec p{};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) p[size_t(j)] += f[size_t(k)] * m[k][size_t(j)];
    return p;
}

// The atoms of the cell of the document's current record (the shown block folded into one
// cell, each place once), or its atoms as they stand for a molecule.
Structure ProgramStructure(ExportWorld& w, KorvixMolecule* doc)
{
    Structure s;
    const mol* r = doc->CurMol();
    PrefsData& prefs = *w.core.atomPrefs->prefsData;
    auto symbol = [&](int type) { return prefs.Get_AtomSymbol(type, unsigned(doc->prefsIndex)).ToStdString(); };
    if (!r->cell) {
        for (kvo_atom* a : *r->atoms) {
            const veca* p = a->GetPosRef(0);
            s.symbols.push_back(symbol(a->GetType()));
            s.places.push_back({p->x, p->y, p->z});
        }
        return s;
    }
    s.periodic = true;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) s.vectors[k][size_t(j)] = double(r->cell->cellMat[k][j]);
    std::vector<ExportReadbackVec> folded;
    for (kvo_atom* a : *r->atoms) {
        if (a->GetType() < 1) continue;
        veca g;
        Mult_PosRot(a->GetPosRef(0), r->cell->invCellMat, &g);
        ExportReadbackVec f = {g.x - std::floor(g.x + 1e-6), g.y - std::floor(g.y + 1e-6), g.z - std::floor(g.z + 1e-6)};
        bool seen = false;
        for (const ExportReadbackVec& h : folded)
            if (std::fabs(h[0] - f[0]) < 1e-5 && std::fabs(h[1] - f[1]) < 1e-5 && std::fabs(h[2] - f[2]) < 1e-5)
                seen = true;
        if (seen) continue;
        folded.push_back(f);
        s.symbols.push_back(symbol(a->GetType()));
        s.places.push_back(Cartesian(s.vectors, f));
    }
    return s;
}

// Faults between two crystals: one lattice holds the other's vectors as whole combinations, the
// densities agree, and every atom of each has one of its element at its place modulo the finer
// lattice, within tol Angstrom.
std::vector<std::string> CrystalFaults(const Structure& a, const Structure& b, double tol)
{
    std::vector<std::string> faults;
    const double va = std::fabs(Det(a.vectors)), vb = std::fabs(Det(b.vectors));
    if (std::fabs(double(a.places.size()) / va - double(b.places.size()) / vb) > 1e-3 * double(a.places.size()) / va) {
        faults.push_back(std::to_string(b.places.size()) + " atoms read where the cell holds " +
                         std::to_string(a.places.size()));
        return faults;
    }
    const Structure& fine = va <= vb ? a : b;
    const Structure& coarse = va <= vb ? b : a;
    for (const ExportReadbackVec& v : coarse.vectors) {
        const ExportReadbackVec f = Fractions(fine.vectors, v);
        for (double c : f)
            if (std::fabs(c - std::round(c)) > 1e-3) faults.push_back("the lattices differ");
    }
    auto matched = [&](const Structure& x, const Structure& y) {
        for (size_t i = 0; i < x.places.size(); ++i) {
            double nearest = 1e9;
            for (size_t j = 0; j < y.places.size(); ++j) {
                if (y.symbols[j] != x.symbols[i]) continue;
                ExportReadbackVec d = {y.places[j][0] - x.places[i][0], y.places[j][1] - x.places[i][1],
                         y.places[j][2] - x.places[i][2]};
                ExportReadbackVec f = Fractions(fine.vectors, d);
                for (double& c : f) c -= std::round(c);
                const ExportReadbackVec r = Cartesian(fine.vectors, f);
                nearest = std::min(nearest, std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]));
            }
            if (nearest > tol)
                faults.push_back(x.symbols[i] + " " + std::to_string(i) + " has no partner (nearest " +
                                 std::to_string(nearest) + ")");
        }
    };
    matched(a, b);
    matched(b, a);
    return faults;
}

// Faults between two molecules, each taken about its centre.
std::vector<std::string> MoleculeFaults(const Structure& a, const Structure& b, double tol)
{
    std::vector<std::string> faults;
    if (a.places.size() != b.places.size()) return {"atom counts differ"};
    auto centre = [](const Structure& s) {
        ExportReadbackVec c{};
        for (const ExportReadbackVec& p : s.places)
            for (int k = 0; k < 3; ++k) c[size_t(k)] += p[size_t(k)] / double(s.places.size());
        return c;
    };
    const ExportReadbackVec ca = centre(a), cb = centre(b);
    for (size_t i = 0; i < a.places.size(); ++i) {
        bool found = false;
        for (size_t j = 0; j < b.places.size() && !found; ++j) {
            double d2 = 0;
            for (int k = 0; k < 3; ++k) {
                const double d = (a.places[i][size_t(k)] - ca[size_t(k)]) - (b.places[j][size_t(k)] - cb[size_t(k)]);
                d2 += d * d;
            }
            found = b.symbols[j] == a.symbols[i] && std::sqrt(d2) < tol;
        }
        if (!found) faults.push_back(a.symbols[i] + " " + std::to_string(i) + " has no partner");
    }
    return faults;
}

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
    RunCases({"nacl", "zro2", "corundum", "quartz", "zno"}, outputs, true);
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
