// Crystals whose operators put symmetry images a hair beside a cell face (tests/data/cif/
// make_near_face_sites.py: P -1, P 3, R -3, and the real C2/c crystal C26H16BeN2O2S2.cif): opened as
// File > Open opens them, their POSCAR, XMol and Gaussian exports hold each site once, as many atoms (and
// hydrogen atoms) as pymatgen reads from the CIF, no two on one point modulo the lattice.
#include <gtest/gtest.h>

#include "ExportWorld.h"
#include "export/ExportCore.h"
#include "export/GaussianJob.h"

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Written {
    std::string text;
    std::string message;
};

Written Export(ExportWorld& w, KorvixMolecule* doc, int code)
{
    kxExportCore ex(&w.core, doc);
    ex.options = kxExportStartOptions(code, doc->CurMol());
    ex.exportCode = code;
    Written out;
    if (ex.Export_Action(6931, wxString()) != kxWritten::Text) out.message = "no text";
    if (!w.rec.ui.Messages().empty()) out.message = w.rec.ui.Messages()[0];
    out.text = ex.outText.utf8_string();
    return out;
}

// Two cell points that are one point modulo the lattice (to 1e-4 of the cell).
bool SamePoint(const double a[3], const double b[3])
{
    for (int k = 0; k < 3; ++k) {
        double d = a[k] - b[k];
        d -= std::round(d);
        if (std::fabs(d) > 1e-4) return false;
    }
    return true;
}

TEST(NearFaceSites, PoscarXmolAndGaussianHoldEachSiteOnce)
{
    std::istringstream expect(ReadFile(TestData("cif/near-face-sites.expect")));
    std::string file;
    size_t count = 0, hydrogens = 0;
    int group = 0, rows = 0;
    while (expect >> file >> count >> hydrogens >> group) {
        ++rows;
        SCOPED_TRACE(file);
        ExportWorld w;
        KorvixMolecule* doc = w.Open(TestData("cif/" + file));
        ASSERT_NE(doc, nullptr);

        // POSCAR: species, counts, then the places in cell coordinates.
        const Written poscar = Export(w, doc, FMT_VASP);
        ASSERT_EQ(poscar.message, "");
        std::istringstream in(poscar.text);
        std::string line;
        for (int k = 0; k < 5; ++k) std::getline(in, line);
        std::vector<std::string> species;
        std::vector<size_t> counts;
        std::getline(in, line);
        {
            std::istringstream s(line);
            for (std::string name; s >> name;) species.push_back(name);
        }
        std::getline(in, line);
        size_t total = 0, h = 0;
        {
            std::istringstream s(line);
            for (size_t n; s >> n;) counts.push_back(n);
        }
        ASSERT_EQ(species.size(), counts.size()) << poscar.text;
        for (size_t k = 0; k < counts.size(); ++k) {
            total += counts[k];
            if (species[k] == "H") h += counts[k];
        }
        EXPECT_EQ(total, count);
        EXPECT_EQ(h, hydrogens);
        std::getline(in, line);
        ASSERT_EQ(line, "Direct");
        std::vector<std::array<double, 3>> places;
        for (double x, y, z; in >> x >> y >> z;) places.push_back({x, y, z});
        ASSERT_EQ(places.size(), count);
        for (size_t i = 0; i < places.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(SamePoint(places[i].data(), places[j].data())) << "atoms " << j + 1 << " and " << i + 1;

        // XMol: the count line, then one line per atom.
        const Written xmol = Export(w, doc, FMT_XMOL);
        ASSERT_EQ(xmol.message, "");
        std::istringstream x(xmol.text);
        size_t listed = 0;
        x >> listed;
        std::getline(x, line);
        std::getline(x, line);
        size_t lines = 0, xh = 0;
        for (std::string symbol; std::getline(x, line);) {
            std::istringstream(line) >> symbol;
            ++lines;
            xh += symbol == "H";
        }
        EXPECT_EQ(listed, count);
        EXPECT_EQ(lines, count);
        EXPECT_EQ(xh, hydrogens);

        // Gaussian: the atom lines between the charge line and the blank line after them.
        const std::string job = kxComposeDocumentGaussJob(kxGaussSettings(), &w.core, doc).text.utf8_string();
        const size_t charge = job.find("\n0 1\n");
        ASSERT_NE(charge, std::string::npos) << job;
        std::istringstream g(job.substr(charge + 5));
        size_t atoms = 0, gh = 0;
        for (std::string symbol; std::getline(g, line) && !line.empty();) {
            std::istringstream(line) >> symbol;
            ++atoms;
            gh += symbol.substr(0, symbol.find_first_of("0123456789")) == "H";
        }
        EXPECT_EQ(atoms, count);
        EXPECT_EQ(gh, hydrogens);
    }
    EXPECT_EQ(rows, 4);
}

}  // namespace
