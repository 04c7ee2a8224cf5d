// Every writer the export dialog offers, and the Gaussian, GAMESS-US and GULP inputs, against every hazard
// a structure brings to a writer (tests/data/export/hazards/make_hazards.py): a relaxed P1 CONTCAR
// with real atoms within 1e-4 of a far face and nothing on the near one, crystals with sites within
// the tolerance of a lower face, settings a group number does not name (P 1 21/n 1, C -1, I 1 c 1,
// an origin given only by operators), monoclinic cells, a box trajectory shown at its third step,
// and a molecule. Each input is opened as File > Open opens it, each writer runs with the options
// its panel starts with, and its text is opened again by the program where it reads the format:
// the same atoms at the same places modulo the cell as pymatgen (ASE for the box and the molecule)
// reads from the input, or a refusal with a message. The POSCAR and CIF texts are read by pymatgen
// and ASE too (make_hazards.py read), the CPMD, CrystalMaker and NWChem texts here by their rules.
#include <gtest/gtest.h>

#include "ExportStructures.h"
#include "ExportWorld.h"
#include "base/Random.h"
#include "base/kxConstants.h"
#include "export/ExportCore.h"
#include "export/GamessInput.h"
#include "export/GaussianJob.h"
#include "export/GulpInput.h"
#include "document/GulpJob.h"
#include "model/kvogstep.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kxExportStructures;

struct HazardInput {
    const char* name;  // the .ref beside the inputs
    const char* file;  // below tests/data
    int step = 0;      // the step shown (from 1); 0 the one the file opens at
};

const HazardInput kHazards[] = {
    {"hydromagnesite", "export/hazards/hydromagnesite-CONTCAR"},
    {"AgO_kpath_test", "export/hazards/AgO_kpath_test.cif"},
    {"C26H16BeN2O2S2", "cif/C26H16BeN2O2S2.cif"},
    {"nosymm", "export/hazards/nosymm.cif"},
    {"AgO-C-1", "export/hazards/AgO-C-1.cif"},
    {"ICSD_170", "export/hazards/ICSD_170.cif"},
    {"Cu7Te5", "export/hazards/Cu7Te5.cif"},
    {"nacl-box-step3", "export/roundtrip/nacl-box.xyz", 3},
    {"ethanol", "export/readback/ethanol.xyz"},
};

struct HazardWriter {
    int code;             // an export code, or one of the jobs below
    const char* reopen;   // the name the program opens the text under; "@format": read here by the
                          // format's rules (the program does not read it); null: not read
    double tolerance;     // Angstrom: the precision the places (and the constants: PDB) are written with
};

constexpr int kGaussianJob = -1;
constexpr int kGamessJob = -2;
constexpr int kGulpInput = -3;

const HazardWriter kWriters[] = {
    {FMT_VASP, "POSCAR", 2e-4},       {FMT_CIF, "w.cif", 2e-4},         {FMT_WIEN2K, "w.struct", 2e-4},
    {FMT_SCHAKAL, "w.sch", 3e-2},     {FMT_LMTO, "INIT", 5e-3},         {FMT_SIMPLE_XYZ, "w.xyz", 2e-3},
    {FMT_XMOL, "w.xmol", 2e-3},       {FMT_PDB, "w.pdb", 3e-3},         {FMT_CML, "w.cml", 2e-3},
    {FMT_SIESTA, "w.fdf", 5e-3},      {FMT_DLPOLY, "CONFIG", 2e-3},     {FMT_CRYSTAL06, "INPUT", 5e-3},
    {FMT_EXCITING, "elk.in", 5e-3},   {FMT_CPMD, "@cpmd", 2e-3},           {FMT_PELTO, nullptr, 0},
    {FMT_GHEMICAL, nullptr, 0},       {FMT_ABINIT, nullptr, 0},         {FMT_QESPRESSO, nullptr, 0},
    {FMT_CONQUEST, nullptr, 0},       {FMT_FPLO, nullptr, 0},           {FMT_VIEWKEL, nullptr, 0},
    {FMT_ADF, nullptr, 0},            {FMT_CRYSTALMAKER, "@crystalmaker", 2e-3},   {FMT_NWCHEM, "@nwchem", 0},
    {kGaussianJob, "w.com", 2e-3},    {kGamessJob, "w.inp", 2e-3},      {kGulpInput, "w.gin", 2e-3},
};

// The text a writer makes with its panel's start values; empty with the message when it refuses.
struct Made {
    std::string text;
    std::string message;
};

Made Write(ExportWorld& w, KorvixMolecule* doc, int code)
{
    Made out;
    w.rec.ui.Clear();
    if (code == kGaussianJob) {
        out.text = kxComposeDocumentGaussJob(kxGaussSettings(), &w.core, doc).text.utf8_string();
    } else if (code == kGamessJob) {
        out.text = kxComposeDocumentGamessInput(kxGamessSettings(), &w.core, doc).text.utf8_string();
    } else if (code == kGulpInput) {
        // The GULP dialog's job for the document, as it opens.
        GulpJob job;
        kxGulpRefill(job, doc, doc->CurMol());
        wxString text;
        if (Make_InputFile(job, doc, doc->CurMol(), &text)) out.text = text.utf8_string();
    } else {
        kxExportCore ex(&w.core, doc);
        ex.options = kxExportStartOptions(code, doc->CurMol());
        ex.exportCode = code;
        SeedRandom(85);  // DL_POLY and Pelto draw start velocities
        const kxWritten written = ex.Export_Action(6931, wxString());
        if (written == kxWritten::Text) out.text = ex.outText.utf8_string();
        // A note stands in the dialog's text in place of the file.
        if (written == kxWritten::Note) out.message = ex.outText.utf8_string();
    }
    if (!w.rec.ui.Messages().empty()) out.message = w.rec.ui.Messages()[0].utf8_string();
    return out;
}

// Lattice vectors of cell constants as the program builds them: a along x, b in the xy plane.
void VectorsOf(const double k[6], ExportReadbackVec v[3])
{
    const double d = kxDegToRad, ca = std::cos(k[3] * d), cb = std::cos(k[4] * d), cg = std::cos(k[5] * d),
                 sg = std::sin(k[5] * d);
    v[0] = {k[0], 0, 0};
    v[1] = {k[1] * cg, k[1] * sg, 0};
    const double cx = cb, cy = (ca - cb * cg) / sg;
    v[2] = {k[2] * cx, k[2] * cy, k[2] * std::sqrt(std::max(0.0, 1 - cx * cx - cy * cy))};
}

// The lattice vectors of a structure's cell constants in the frame those constants make.
void ConstantsFrame(const Structure& s, ExportReadbackVec v[3])
{
    auto length = [](const ExportReadbackVec& x) { return std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]); };
    auto angle = [&](const ExportReadbackVec& x, const ExportReadbackVec& y) {
        return std::acos((x[0] * y[0] + x[1] * y[1] + x[2] * y[2]) / (length(x) * length(y))) * kxRadToDeg;
    };
    const double k[6] = {length(s.vectors[0]), length(s.vectors[1]), length(s.vectors[2]),
                         angle(s.vectors[1], s.vectors[2]), angle(s.vectors[0], s.vectors[2]),
                         angle(s.vectors[0], s.vectors[1])};
    VectorsOf(k, v);
}

// The structure a text of a format the program does not read holds, by that format's rules:
// CPMD's CELL (a, b/a, c/a and the cosines; Bohr unless ANGSTROM comes first) and &ATOMS blocks of
// Cartesian places; CrystalMaker's CELL and its atoms in cell coordinates (`stated` set for a group
// other than P1: its places are the independent ones); NWChem's count line. `count` receives the
// number of atoms the text lists.
Structure ReadByRules(const std::string& format, const std::string& text, bool* stated, size_t* count)
{
    Structure s;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::string line;
    *stated = false;
    *count = 0;
    if (format == "@cpmd") {
        double unit = 0.52917721067;  // Bohr
        double k[6] = {0, 0, 0, 90, 90, 90};
        bool cell = false;
        while (std::getline(in, line)) {
            if (line == "ANGSTROM") unit = 1;
            if (line == "CELL") {
                double c[6];
                in >> c[0] >> c[1] >> c[2] >> c[3] >> c[4] >> c[5];
                k[0] = c[0] * unit, k[1] = c[1] * c[0] * unit, k[2] = c[2] * c[0] * unit;
                for (int i = 0; i < 3; ++i) k[3 + i] = std::acos(c[3 + i]) * kxRadToDeg;
                cell = true;
            }
            if (line.rfind("*", 0) == 0) {
                const std::string symbol = line.substr(1);
                size_t n = 0;
                in >> n;
                for (size_t i = 0; i < n; ++i) {
                    ExportReadbackVec p;
                    in >> p[0] >> p[1] >> p[2];
                    for (double& v : p) v *= unit;
                    s.symbols.push_back(symbol);
                    s.places.push_back(p);
                }
                *count += n;
            }
        }
        if (cell) {
            s.periodic = true;
            VectorsOf(k, s.vectors);
        }
    } else if (format == "@crystalmaker") {
        double k[6] = {};
        while (std::getline(in, line)) {
            std::istringstream words(line);
            words.imbue(std::locale::classic());
            std::string key;
            words >> key;
            if (key == "CELL") words >> k[0] >> k[1] >> k[2] >> k[3] >> k[4] >> k[5];
            if (key == "SPGR") {
                std::string group;
                words >> group;
                *stated = group != "P1";
            }
            if (key == "ATOM") break;
        }
        s.periodic = true;
        VectorsOf(k, s.vectors);
        for (std::string symbol, label; in >> symbol >> label;) {
            ExportReadbackVec f;
            in >> f[0] >> f[1] >> f[2];
            s.symbols.push_back(symbol);
            s.places.push_back(Cartesian(s.vectors, f));
            ++*count;
        }
    } else if (format == "@nwchem") {
        for (int i = 0; i < 5; ++i) std::getline(in, line);
        std::getline(in, line);
        std::istringstream counts(line);
        for (size_t n; counts >> n;) *count += n;
    }
    return s;
}

// A crystal read back from a format that gives its cell by constants stands in the frame those
// constants make (a along x), not in the frame of the vectors of the file first opened: a cell of
// the same constants is taken in the reference's frame, each atom at its own cell coordinates.
Structure InFrameOf(const Structure& read, const Structure& reference)
{
    auto length = [](const ExportReadbackVec& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
    auto cosine = [&](const ExportReadbackVec& a, const ExportReadbackVec& b) {
        return (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (length(a) * length(b));
    };
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(length(read.vectors[k]) - length(reference.vectors[k])) > 1e-3) return read;
        const int j = (k + 1) % 3;
        if (std::fabs(cosine(read.vectors[k], read.vectors[j]) - cosine(reference.vectors[k], reference.vectors[j])) > 1e-5)
            return read;
    }
    Structure out = read;
    for (int k = 0; k < 3; ++k) out.vectors[k] = reference.vectors[k];
    for (auto& p : out.places) p = Cartesian(reference.vectors, Fractions(read.vectors, p));
    return out;
}

}  // namespace

TEST(ExportHazards, EveryWriterKeepsTheAtomsOrRefuses)
{
    const std::string hazards = TestData("export/hazards/");
    for (const HazardInput& in : kHazards) {
        SCOPED_TRACE(in.name);
        const Structure reference = ReadStructure(hazards + in.name + ".ref");
        ASSERT_FALSE(reference.places.empty());
        for (const HazardWriter& out : kWriters) {
            SCOPED_TRACE(out.code);
            ExportWorld w;
            KorvixMolecule* doc = w.Open(TestData(in.file));
            ASSERT_NE(doc, nullptr);
            mol* r = doc->CurMol();
            if (in.step > 0) {
                ASSERT_GE(int(r->steps->GetCount()), in.step);
                r->curStep = in.step;
                r->curGStep = r->steps->Item(size_t(in.step - 1));
            }
            // The program holds what the reference holds.
            const Structure program = ProgramStructure(w, doc);
            const std::vector<std::string> opened = reference.periodic ? CrystalFaults(reference, program, 1e-3)
                                                                       : MoleculeFaults(reference, program, 1e-3);
            ASSERT_TRUE(opened.empty()) << "opened: " << opened[0];

            const Made made = Write(w, doc, out.code);
            if (made.text.empty()) {
                // A refusal says why.
                EXPECT_FALSE(made.message.empty()) << "nothing written and nothing said";
                continue;
            }
            EXPECT_EQ(made.message, "") << "a message beside a written text";
            if (reference.periodic && (out.code == FMT_VASP || out.code == FMT_CIF)) {
                // What pymatgen and ASE read from these texts (make_hazards.py): the committed
                // texts are the program's (KORVIX_WRITE_GOLDEN=<folder> writes them there).
                const std::string file = std::string(in.name) + (out.code == FMT_VASP ? ".written.POSCAR" : ".written.cif");
                if (const char* golden = std::getenv("KORVIX_WRITE_GOLDEN")) {
                    WriteFile(std::string(golden) + "/" + file, made.text);
                } else {
                    EXPECT_EQ(made.text, ReadFile(hazards + file)) << "the text differs from " << file;
                    for (const char* reader : {"pymatgen", "ase"}) {
                        SCOPED_TRACE(reader);
                        const Structure other = ReadStructure(hazards + file + "." + reader + ".expect");
                        ASSERT_FALSE(other.places.empty());
                        const std::vector<std::string> faults = CrystalFaults(reference, InFrameOf(other, reference), 2e-4);
                        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults[0];
                    }
                }
            }
            if (!out.reopen) continue;
            if (out.reopen[0] == '@') {
                bool stated = false;
                size_t count = 0;
                Structure read = ReadByRules(out.reopen, made.text, &stated, &count);
                if (out.code == FMT_NWCHEM || !reference.periodic) {
                    EXPECT_EQ(count, reference.places.size()) << made.text.substr(0, 600);
                    continue;
                }
                if (stated) continue;  // independent atoms of a group the format names
                if (!read.periodic) {
                    read.periodic = true;
                    ConstantsFrame(reference, read.vectors);
                }
                read = InFrameOf(read, reference);
                const std::vector<std::string> faults = CrystalFaults(reference, read, out.tolerance);
                EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults[0] << "\n"
                                            << made.text.substr(0, 600);
                continue;
            }

            TempDir dir;
            const std::string path = dir.file(out.reopen);
            WriteFile(path, made.text);
            w.rec.ui.Clear();
            KorvixMolecule* again = w.Open(path);
            ASSERT_NE(again, nullptr) << made.text.substr(0, 400);
            ASSERT_NE(again, doc);
            EXPECT_TRUE(w.rec.ui.Messages().empty()) << w.rec.ui.Messages()[0];
            Structure read = ProgramStructure(w, again);
            if (!reference.periodic) {
                const std::vector<std::string> faults = MoleculeFaults(reference, read, out.tolerance);
                EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults[0];
                continue;
            }
            if (!read.periodic) {
                // A format without a cell holds the cell's atoms once, in the frame of the cell's
                // constants.
                read.periodic = true;
                ConstantsFrame(reference, read.vectors);
            }
            read = InFrameOf(read, reference);
            const std::vector<std::string> faults = CrystalFaults(reference, read, out.tolerance);
            EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults[0] << "\n"
                                        << made.text.substr(0, 600);
        }
    }
}
