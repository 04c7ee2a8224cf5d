// Every writer the export dialog offers, and the Gaussian, GAMESS-US and GULP inputs, against every hazard
// a structure brings to a writer (tests/data/export/hazards/make_hazards.py): a relaxed P1 CONTCAR
// with real atoms within 1e-4 of a far face and nothing on the near one, crystals with sites within
// the tolerance of a lower face, settings a group number does not name (P 1 21/n 1, C -1, I 1 c 1,
// an origin given only by operators), monoclinic cells, a box trajectory shown at its third step,
// and a molecule. Each input is opened as File > Open opens it, each writer runs with the options
// its panel starts with, and its text is opened again by the program where it reads the format:
// the same atoms at the same places modulo the cell as pymatgen (ASE for the box and the molecule)
// reads from the input, or a refusal with a message. The POSCAR and CIF texts are read by pymatgen
// and ASE too (make_hazards.py read), the CPMD, CrystalMaker and NWChem texts here by their rules;
// the FPLO and CrystalMaker texts that name a group by their layout, ASE expanding the group.
#include <gtest/gtest.h>

#include "ExportStructures.h"
#include "ExportWorld.h"
#include "FormatRules.h"
#include "WriterDoors.h"
#include "export/PhononSetup.h"
#include "base/kxConstants.h"
#include "document/LoadedScripts.h"
#include "script/ScriptFiles.h"
#include "model/SpatialGrid.h"
#include "model/kvogstep.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <locale>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kxExportStructures;

struct HazardInput {
    const char* name;  // the .ref beside the inputs
    const char* file;  // below tests/data
    int step = 0;      // the step shown (from 1); 0 the one the file opens at
    // Not 1 1 1: the crystal of the .ref repeated so many times along each axis, opened from a
    // POSCAR the test writes (no .ref nor written texts of its own).
    int repeat[3] = {1, 1, 1};
    // The CIF panel's "Set P1" checked: the cell's atoms in P1 instead of the named group.
    bool setP1 = false;
    // Not 0: the precision (Angstrom) of the places the file states, where it is coarser than the
    // 2e-4 A other programs' readings of the written texts are held to.
    double precision = 0;
};

// The columns: each a structure carrying a hazard. Besides those above, atoms outside the cell
// (O at -0.305 in a sheared rutile, Fe of a relaxed image at 1.0016-1.0067), a 47 A axis
// (P24Ru4H252C296S24N16: H bonded across a face to its C lies within 0.02 of it in cell
// coordinates), more than 999 atoms (the rutile repeated 6 x 6 x 5), and mixed sites (Al and Nb
// on the places of Cod_2100513; Ge and P on one place in Li10GeP2S12), and two H bonded across a
// face of a 100 A axis (0.008 apart in cell coordinates).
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
    {"TiO2-outside", "vasp/POSCAR-vasp5-direct"},
    {"neb1-04", "export/hazards/neb1-04-POSCAR"},
    {"P24Ru4H252C296S24N16", "export/hazards/P24Ru4H252C296S24N16.cif"},
    {"TiO2-outside", nullptr, 0, {6, 6, 5}},
    {"Cod_2100513", "export/hazards/Cod_2100513.cif"},
    {"Li10GeP2S12", "export/hazards/Li10GeP2S12.cif"},
    {"h2-long-axis", "export/hazards/h2-long-axis-POSCAR"},
    // Quartz (P3_121) on a left-handed cell: a writer that loses the hand writes P3_221.
    {"quartz-left-handed", "export/hazards/quartz-left-handed-POSCAR"},
    // A P1 CIF listing the face, edge and corner copies of rock salt's 8 atoms (27 entries).
    {"nacl-p1-copies", "export/hazards/nacl-p1-copies.cif"},
    // Partly occupied sites (half-occupied C of a disordered ring), and mixed sites whose file
    // gives occupancies (Ge and Sb at 0.4; Sr and Y at 0.7 and 0.3).
    {"Cod_4115344", "export/hazards/Cod_4115344.cif"},
    {"site_type_symbol_test", "export/hazards/site_type_symbol_test.cif"},
    {"srycoo", "export/hazards/srycoo.cif"},
    // Mixed sites on the P1 path: srycoo as pymatgen writes it in P1 (Sr and Y as two rows on each
    // of 16 places), a `C 1` file listing the two operators of its centring (Mg, Al and Si sharing
    // places), and site_type_symbol_test with the CIF panel's "Set P1".
    {"srycoo-p1", "export/hazards/srycoo-p1.cif"},
    // (It gives 0.1667 for the 1/6 that the centring makes 0.6667 of: the program reads 2/3 there,
    // pymatgen the written figure, 3.1e-4 A apart.)
    {"Mg2Al2SiO9H4-Amesite", "export/hazards/Mg2Al2SiO9H4-Amesite.cif", 0, {1, 1, 1}, false, 5e-4},
    {"site_type_symbol_test", "export/hazards/site_type_symbol_test.cif", 0, {1, 1, 1}, true},
    // Mixed sites a writer naming a group by its number alone must write in `space 1`: a partly
    // inverse spinel at origin 2 of F d -3 m (Mg and Al sharing both metal places).
    {"MgAl2O4-Spinel", "export/hazards/MgAl2O4-Spinel.cif"},
    // A site whose occupancies add up to more than 1 (Co 0.87, Fe 0.11, Ni 0.13).
    {"CoFeNiAs3-Skutterudite", "export/hazards/CoFeNiAs3-Skutterudite.cif"},
    // Rock salt in F m -3 m listing the 8 atoms of its cell, 4 of each made by the centring.
    {"nacl-fm3m-copies", "export/hazards/nacl-fm3m-copies.cif"},
};

// The precision of a writer's places in a crystal: half the last decimal of cell coordinates
// along every axis at once, or its Cartesian precision.
double Tolerance(const HazardWriter& out, const ExportReadbackVec vectors[3])
{
    double reach = 0;
    for (int k = 0; k < 3; ++k)
        reach += std::sqrt(vectors[k][0] * vectors[k][0] + vectors[k][1] * vectors[k][1] + vectors[k][2] * vectors[k][2]);
    const double written = out.digits > 0 ? 0.5 * std::pow(10.0, -out.digits) * reach : 0;
    return std::max({out.tolerance, written, out.snap * reach});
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

// Faults of a crystal read back: the reference's atoms at their places. Where the reference holds
// mixed sites (atoms of several elements on one place), a format that states occupancies
// (`occupancies`) holds them all; any other holds one atom a site, of one of its elements (two
// atoms 0.000 A apart are no crystal to its program).
std::vector<std::string> HazardFaults(const Structure& reference, const Structure& read, double tol,
                                      bool occupancies = false)
{
    std::vector<std::string> faults;
    // The sites: places of the reference within 1e-3 A of each other modulo its cell are one.
    std::vector<ExportReadbackVec> sites;
    std::vector<std::vector<std::string>> elements;
    auto apart = [&](const ExportReadbackVec& p, const ExportReadbackVec& q) {
        ExportReadbackVec d = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
        ExportReadbackVec f = Fractions(reference.vectors, d);
        for (double& c : f) c -= std::round(c);
        const ExportReadbackVec r = Cartesian(reference.vectors, f);
        return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    };
    for (size_t i = 0; i < reference.places.size(); ++i) {
        size_t k = 0;
        while (k < sites.size() && apart(sites[k], reference.places[i]) > 1e-3) ++k;
        if (k == sites.size()) {
            sites.push_back(reference.places[i]);
            elements.emplace_back();
        }
        elements[k].push_back(reference.symbols[i]);
    }
    if (sites.size() == reference.places.size() || occupancies) {
        faults = CrystalFaults(reference, read, tol);
        if (faults.empty() || sites.size() == reference.places.size()) return faults;
    }
    const double vr = std::fabs(Det(reference.vectors)), vb = std::fabs(Det(read.vectors));
    if (std::fabs(double(sites.size()) / vr - double(read.places.size()) / vb) > 1e-3 * double(sites.size()) / vr)
        return {std::to_string(read.places.size()) + " atoms read where the cell holds " +
                std::to_string(reference.places.size()) + " atoms on " + std::to_string(sites.size()) + " sites"};
    faults.clear();
    std::vector<int> hits(sites.size(), 0);
    for (size_t j = 0; j < read.places.size(); ++j) {
        size_t best = sites.size();
        double nearest = 1e9;
        for (size_t k = 0; k < sites.size(); ++k) {
            if (std::find(elements[k].begin(), elements[k].end(), read.symbols[j]) == elements[k].end()) continue;
            const double d = apart(sites[k], read.places[j]);
            if (d < nearest) nearest = d, best = k;
        }
        if (nearest > tol)
            faults.push_back(read.symbols[j] + " " + std::to_string(j) + " is on no site of its element");
        else
            ++hits[best];
    }
    for (size_t k = 0; k < sites.size(); ++k)
        if (hits[k] == 0) faults.push_back("site " + std::to_string(k) + " (" + elements[k][0] + ") holds no atom");
    return faults;
}

// The number of places of a structure: atoms of a crystal within 1e-3 A of each other modulo the
// cell (a mixed site) are one.
size_t SiteCount(const Structure& s)
{
    if (!s.periodic) return s.places.size();
    size_t n = 0;
    for (size_t i = 0; i < s.places.size(); ++i) {
        bool earlier = false;
        for (size_t j = 0; j < i && !earlier; ++j) {
            ExportReadbackVec d = {s.places[i][0] - s.places[j][0], s.places[i][1] - s.places[j][1],
                                   s.places[i][2] - s.places[j][2]};
            ExportReadbackVec f = Fractions(s.vectors, d);
            for (double& c : f) c -= std::round(c);
            const ExportReadbackVec r = Cartesian(s.vectors, f);
            earlier = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]) < 1e-3;
        }
        n += !earlier;
    }
    return n;
}

// The reference's crystal repeated n[k] times along each axis.
Structure Repeated(const Structure& s, const int n[3])
{
    Structure out;
    out.periodic = true;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) out.vectors[k][size_t(j)] = s.vectors[k][size_t(j)] * n[k];
    for (size_t i = 0; i < s.places.size(); ++i) {
        const ExportReadbackVec f = Fractions(s.vectors, s.places[i]);
        for (int a = 0; a < n[0]; ++a)
            for (int b = 0; b < n[1]; ++b)
                for (int c = 0; c < n[2]; ++c) {
                    out.symbols.push_back(s.symbols[i]);
                    out.places.push_back(Cartesian(s.vectors, {f[0] + a, f[1] + b, f[2] + c}));
                }
    }
    return out;
}

// A VASP 5 POSCAR of a crystal, its atoms grouped by element, in cell coordinates.
std::string PoscarOf(const Structure& s)
{
    std::vector<std::string> order;
    for (const std::string& e : s.symbols)
        if (std::find(order.begin(), order.end(), e) == order.end()) order.push_back(e);
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(12);
    out << "supercell\n1.0\n";
    for (const auto& v : s.vectors) out << v[0] << " " << v[1] << " " << v[2] << "\n";
    for (const std::string& e : order) out << e << " ";
    out << "\n";
    for (const std::string& e : order) out << std::count(s.symbols.begin(), s.symbols.end(), e) << " ";
    out << "\nDirect\n";
    for (const std::string& e : order)
        for (size_t i = 0; i < s.places.size(); ++i)
            if (s.symbols[i] == e) {
                const ExportReadbackVec f = Fractions(s.vectors, s.places[i]);
                out << f[0] << " " << f[1] << " " << f[2] << "\n";
            }
    return out.str();
}

// A crystal read back from a format that gives its cell by constants stands in the frame those
// constants make (a along x), not in the frame of the vectors of the file first opened: a cell of
// the same constants is taken in the reference's frame, each atom at its own cell coordinates.
// The hand is judged there: constants make a right-handed cell, and a reference on a left-handed
// one (-a, -b, -c of a right-handed cell of those constants) is matched by -a, -b, -c of its own
// vectors, so that a writer that put the atoms at f instead of 1 - f shows the crystal's mirror
// image (for quartz, P3_221 for P3_121) as atoms without partners.
Structure InFrameOf(const Structure& read, const Structure& reference)
{
    const double hand = (Det(read.vectors) < 0) != (Det(reference.vectors) < 0) ? -1 : 1;
    auto length = [](const ExportReadbackVec& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
    auto cosine = [&](const ExportReadbackVec& a, const ExportReadbackVec& b) {
        return (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (length(a) * length(b));
    };
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(length(read.vectors[k]) - length(reference.vectors[k])) > 1e-3) return read;
        const int j = (k + 1) % 3;
        if (std::fabs(cosine(read.vectors[k], read.vectors[j]) - cosine(reference.vectors[k], reference.vectors[j])) > 1e-4)
            return read;
    }
    Structure out = read;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) out.vectors[k][size_t(j)] = hand * reference.vectors[k][size_t(j)];
    for (auto& p : out.places) p = Cartesian(out.vectors, Fractions(read.vectors, p));
    return out;
}

// A read-back crystal without a cell of its own (XYZ, Pelto, ADF) holds the cell's atoms once,
// in the frame of the cell's constants or in that of the structure's own vectors.
std::vector<std::string> CelllessFaults(const Structure& reference, Structure read, double tol)
{
    read.periodic = true;
    ConstantsFrame(reference, read.vectors);
    std::vector<std::string> faults = HazardFaults(reference, InFrameOf(read, reference), tol);
    if (faults.empty()) return faults;
    for (int k = 0; k < 3; ++k) read.vectors[k] = reference.vectors[k];
    const std::vector<std::string> own = HazardFaults(reference, read, tol);
    return own.empty() ? own : faults;
}

// The refusals the formats require; any other refused cell fails (a writer refusing a crystal it
// could state), and so does a cell listed here that is written.
//  - a structure without a cell, in a format that states a lattice (the crystal formats and the
//    inputs of programs of periodic solids);
//  - mixed sites (atoms of several elements on one place), in a format with one atom a place and
//    no occupancy, where no one of its elements stands for the site;
//  - more inequivalent atoms than the three columns of the WIEN2k struct file number (999).
const int kNeedsCell[] = {FMT_VASP,      FMT_CIF,    FMT_WIEN2K,   FMT_SCHAKAL,   FMT_LMTO,     FMT_CRYSTAL06,
                          FMT_FPLO,      FMT_CRYSTALMAKER, FMT_EXCITING, FMT_ABINIT, FMT_QESPRESSO, FMT_CONQUEST,
                          FMT_VIEWKEL,   FMT_NWCHEM};
const int kOneAtomAPlace[] = {FMT_WIEN2K, FMT_SCHAKAL, FMT_CRYSTAL06, FMT_FPLO, FMT_CRYSTALMAKER};

bool RefusalRequired(const std::string& column, int code, const Structure& reference)
{
    auto among = [code](const auto& codes) { return std::find(std::begin(codes), std::end(codes), code) != std::end(codes); };
    if (!reference.periodic) return among(kNeedsCell);
    if (SiteCount(reference) < reference.places.size() && among(kOneAtomAPlace)) return true;
    // The repeated crystals are given as POSCARs in P1 of more than 999 atoms.
    const std::string repeated = "-repeated";
    return code == FMT_WIEN2K && column.size() > repeated.size() &&
           column.compare(column.size() - repeated.size(), repeated.size(), repeated) == 0;
}

// The faults of the occupancies a text states (rows of its layout, places in the frame of the
// reference's cell) against those the reference's file gives: each row's occupancy is that of
// the reference's atom of its element at its place.
std::vector<std::string> OccupancyFaults(const std::vector<HeldOccupancy>& held, const Structure& reference,
                                         const std::vector<OccupancyRow>& rows, double tol, double precision)
{
    std::vector<std::string> faults;
    for (const OccupancyRow& row : rows) {
        const ExportReadbackVec p = Cartesian(reference.vectors, row.fraction);
        double nearest = 1e9, occupancy = 0;
        for (const HeldOccupancy& h : held) {
            if (h.symbol != row.symbol) continue;
            ExportReadbackVec f = Fractions(reference.vectors, {p[0] - h.place[0], p[1] - h.place[1], p[2] - h.place[2]});
            for (double& c : f) c -= std::round(c);
            const ExportReadbackVec r = Cartesian(reference.vectors, f);
            const double d = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
            if (d < nearest) nearest = d, occupancy = h.occupancy;
        }
        if (nearest > tol)
            faults.push_back(row.symbol + " at " + std::to_string(row.fraction[0]) + " is on no site of its element");
        else if (std::fabs(occupancy - row.occupancy) > precision)
            faults.push_back(row.symbol + " at " + std::to_string(row.fraction[0]) + " " +
                             std::to_string(row.fraction[1]) + " " + std::to_string(row.fraction[2]) + " written " +
                             std::to_string(row.occupancy) + " where the file gives " + std::to_string(occupancy));
    }
    return faults;
}

// The elements of a site the file gives that a text leaves out: at the place of each row, every
// element the reference holds there has a row of its own.
std::vector<std::string> MissingElements(const std::vector<HeldOccupancy>& held, const Structure& reference,
                                         const std::vector<OccupancyRow>& rows, double tol)
{
    auto apart = [&](const ExportReadbackVec& p, const ExportReadbackVec& q) {
        ExportReadbackVec f = Fractions(reference.vectors, {p[0] - q[0], p[1] - q[1], p[2] - q[2]});
        for (double& c : f) c -= std::round(c);
        const ExportReadbackVec r = Cartesian(reference.vectors, f);
        return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    };
    std::vector<std::string> faults;
    for (const OccupancyRow& row : rows) {
        const ExportReadbackVec p = Cartesian(reference.vectors, row.fraction);
        for (const HeldOccupancy& h : held) {
            if (apart(p, h.place) > tol) continue;
            const bool written = std::any_of(rows.begin(), rows.end(), [&](const OccupancyRow& other) {
                return other.symbol == h.symbol && apart(p, Cartesian(reference.vectors, other.fraction)) <= tol;
            });
            if (!written)
                faults.push_back(h.symbol + " of the site of " + row.symbol + " at " + std::to_string(row.fraction[0]) +
                                 " " + std::to_string(row.fraction[1]) + " " + std::to_string(row.fraction[2]) +
                                 " has no row");
        }
    }
    return faults;
}

// The composition a text states (WrittenComposition) against the reference's: the occupancies
// its file gives, summed by element over the cell, per cubic Angstrom.
std::vector<std::string> CompositionFaults(const std::vector<HeldOccupancy>& held, const Structure& reference,
                                           const std::map<std::string, double>& written)
{
    std::map<std::string, double> expected;
    const double volume = std::fabs(Det(reference.vectors));
    for (const HeldOccupancy& h : held) expected[h.symbol] += h.occupancy / volume;
    std::vector<std::string> faults;
    auto perCell = [&](double v) { return std::to_string(v * volume); };
    for (const auto& [symbol, density] : expected) {
        const auto found = written.find(symbol);
        const double got = found == written.end() ? 0.0 : found->second;
        if (std::fabs(got - density) > 2e-3 * density + 1e-9)
            faults.push_back(symbol + perCell(got) + " written in the cell where the file gives " + symbol + perCell(density));
    }
    for (const auto& [symbol, density] : written)
        if (!expected.count(symbol)) faults.push_back(symbol + perCell(density) + " written where the file gives none");
    return faults;
}

// The reference's sites read from a NWChem text by its layout (NwchemLayout): each site of the
// reference holds one place of the text, and the atoms of each run stand on sites of one element.
std::vector<std::string> NwchemFaults(const Structure& reference, const Structure& read, double tol)
{
    Structure named = InFrameOf(read, reference);
    // Each run is named by the reference's element nearest its first atom.
    std::map<std::string, std::string> element;
    for (size_t j = 0; j < named.places.size(); ++j) {
        if (element.count(named.symbols[j])) continue;
        double nearest = 1e9;
        for (size_t i = 0; i < reference.places.size(); ++i) {
            const ExportReadbackVec& p = named.places[j];
            const ExportReadbackVec& q = reference.places[i];
            ExportReadbackVec f = Fractions(reference.vectors, {p[0] - q[0], p[1] - q[1], p[2] - q[2]});
            for (double& c : f) c -= std::round(c);
            const ExportReadbackVec r = Cartesian(reference.vectors, f);
            const double d = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
            if (d < nearest) nearest = d, element[named.symbols[j]] = reference.symbols[i];
        }
    }
    for (std::string& symbol : named.symbols) symbol = element[symbol];
    return HazardFaults(reference, named, tol);
}

}  // namespace

TEST(ExportHazards, EveryWriterKeepsTheAtomsOrRefuses)
{
    const std::string hazards = TestData("export/hazards/");
    for (const HazardInput& in : kHazards) {
        const bool repeated = in.repeat[0] * in.repeat[1] * in.repeat[2] > 1;
        const std::string column = std::string(in.name) + (repeated ? "-repeated" : "") + (in.setP1 ? "-setP1" : "");
        SCOPED_TRACE(column);
        Structure reference = ReadStructure(hazards + in.name + ".ref");
        ASSERT_FALSE(reference.places.empty());
        if (repeated) reference = Repeated(reference, in.repeat);
        TempDir made_here;
        const std::string file = repeated ? made_here.file("POSCAR") : TestData(in.file);
        if (repeated) WriteFile(file, PoscarOf(reference));
        // The occupancies the file gives, where a site is not one whole atom.
        const std::vector<HeldOccupancy> held =
            repeated ? std::vector<HeldOccupancy>() : ReadOccupancies(hazards + in.name + ".occupancies");
        const bool partial = std::any_of(held.begin(), held.end(), [](const HeldOccupancy& h) { return h.occupancy < 1; });
        for (const HazardWriter& out : kWriters) {
            SCOPED_TRACE(out.code);
            ExportWorld w;
            KorvixMolecule* doc = w.Open(file);
            ASSERT_NE(doc, nullptr);
            mol* r = doc->CurMol();
            if (in.step > 0) {
                ASSERT_GE(int(r->steps->GetCount()), in.step);
                r->curStep = in.step;
                r->curGStep = r->steps->Item(size_t(in.step - 1));
            }
            // The program holds what the reference holds.
            const Structure program = ProgramStructure(w, doc);
            const std::vector<std::string> opened = reference.periodic ? HazardFaults(reference, program, 1e-3, true)
                                                                       : MoleculeFaults(reference, program, 1e-3);
            ASSERT_TRUE(opened.empty()) << "opened: " << opened[0];

            const Made made = Write(w, doc, out.code, in.setP1);
            const bool required = RefusalRequired(column, out.code, reference);
            if (made.text.empty()) {
                // A refusal says why, and is one the format requires.
                EXPECT_FALSE(made.message.empty()) << "nothing written and nothing said";
                EXPECT_TRUE(required) << "refused a structure the format can state: " << made.message;
                continue;
            }
            EXPECT_FALSE(required) << "written where the format cannot state the structure:\n" << made.text.substr(0, 400);
            // Partly occupied sites written as whole atoms are told once; nothing else is said
            // beside a written text.
            // A site whose occupancies the file gives above 1 in sum is written with them scaled
            // to 1, and told so (its .occupancies hold them so scaled).
            const bool scaled = column == "CoFeNiAs3-Skutterudite" && out.occupancies;
            const bool whole = partial && SaysWholeAtoms(out.code);
            EXPECT_EQ(made.message, whole ? kWholeAtomsNote : scaled ? kScaledOccupanciesNote : "")
                << "the message beside the written text";
            if (out.occupancies && partial) {
                // The occupancies written against those the file gives: each row's, every element
                // of each site, and the composition of the cell as pymatgen reads the file.
                const std::string format = out.code == FMT_CIF ? "cif" : out.code == FMT_LMTO ? "lmto" : "gulp";
                const std::vector<OccupancyRow> rows = OccupancyRows(format, made.text);
                EXPECT_FALSE(rows.empty()) << made.text.substr(0, 600);
                // LMTO-ASA states occupancies with two decimals (half the last one off).
                std::vector<std::string> faults =
                    OccupancyFaults(held, reference, rows, 2e-3, out.code == FMT_LMTO ? 5.1e-3 : 1e-3);
                EXPECT_TRUE(faults.empty()) << faults.size() << " occupancy faults, first: " << faults[0];
                faults = MissingElements(held, reference, rows, 2e-3);
                EXPECT_TRUE(faults.empty()) << faults.size() << " elements of sites missing, first: " << faults[0];
                std::map<std::string, double> composition;
                if (WrittenComposition(format, made.text, composition)) {
                    faults = CompositionFaults(held, reference, composition);
                    EXPECT_TRUE(faults.empty()) << "composition: " << faults[0] << "\n" << made.text.substr(0, 900);
                } else {
                    // A GULP or LMTO-ASA input names only the group: it names it for a crystal in
                    // its standard setting, whose rows are the file's independent sites.
                    EXPECT_NE(format, "cif") << "no operators in the text";
                }
            }
            if (reference.periodic && !repeated && (out.code == FMT_VASP || out.code == FMT_CIF)) {
                // What pymatgen and ASE read from these texts (make_hazards.py): the committed
                // texts are the program's (KORVIX_WRITE_GOLDEN=<folder> writes them there).
                const std::string written = column + (out.code == FMT_VASP ? ".written.POSCAR" : ".written.cif");
                if (const char* golden = std::getenv("KORVIX_WRITE_GOLDEN")) {
                    WriteFile(std::string(golden) + "/" + written, made.text);
                } else {
                    EXPECT_EQ(made.text, ReadFile(hazards + written)) << "the text differs from " << written;
                    for (const char* reader : {"pymatgen", "ase"}) {
                        SCOPED_TRACE(reader);
                        const Structure other = ReadStructure(hazards + written + "." + reader + ".expect");
                        ASSERT_FALSE(other.places.empty());
                        const std::vector<std::string> faults =
                            HazardFaults(reference, InFrameOf(other, reference), std::max(2e-4, in.precision),
                                         out.occupancies);
                        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults[0];
                    }
                }
            }
            if (out.reopen[0] == '@') {
                bool stated = false;
                size_t count = 0;
                auto symbolOf = [&](int z) {
                    return w.core.atomPrefs->prefsData->Get_AtomSymbol(z, unsigned(doc->prefsIndex)).ToStdString();
                };
                Structure read = ReadByRules(out.reopen, made.text, made.direct, symbolOf, &stated, &count);
                if (out.code == FMT_NWCHEM) {
                    // The runs of one element are counted, not named: the places by the layout.
                    EXPECT_EQ(count, SiteCount(reference)) << made.text.substr(0, 600);
                    const Structure places = NwchemLayout(made.text);
                    EXPECT_EQ(places.places.size(), count) << made.text.substr(0, 600);
                    const std::vector<std::string> faults =
                        NwchemFaults(reference, places, Tolerance(out, reference.vectors) + 1e-4);
                    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults[0] << "\n"
                                                << made.text.substr(0, 600);
                    continue;
                }
                // The text agrees with itself: the count it states is that of its atoms.
                if (!stated) EXPECT_EQ(count, read.places.size()) << made.text.substr(0, 600);
                if (!reference.periodic) {
                    const std::vector<std::string> faults = MoleculeFaults(reference, read, out.tolerance);
                    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults[0];
                    continue;
                }
                const double tolerance = Tolerance(out, reference.vectors);
                if (stated) {
                    // The independent atoms of a group the format names: the committed text read
                    // by its layout with ASE expanding the group in the setting the format defines
                    // for its number or symbol (make_hazards.py read).
                    const std::string written = column + ".written." + (out.code == FMT_FPLO ? "fplo" : "crm");
                    if (const char* golden = std::getenv("KORVIX_WRITE_GOLDEN")) {
                        WriteFile(std::string(golden) + "/" + written, made.text);
                        continue;
                    }
                    EXPECT_EQ(made.text, ReadFile(hazards + written)) << "the text differs from " << written;
                    const Structure expanded = ReadStructure(hazards + written + ".ase-spacegroup.expect");
                    ASSERT_FALSE(expanded.places.empty()) << written;
                    const std::vector<std::string> faults =
                        HazardFaults(reference, InFrameOf(expanded, reference), tolerance);
                    EXPECT_TRUE(faults.empty()) << "expanded: " << faults.size() << " faults, first: " << faults[0]
                                                << "\n" << made.text.substr(0, 600);
                    continue;
                }
                const std::vector<std::string> faults =
                    read.periodic ? HazardFaults(reference, InFrameOf(read, reference), tolerance)
                                  : CelllessFaults(reference, read, tolerance);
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
            const double tolerance = Tolerance(out, reference.vectors);
            const std::vector<std::string> faults =
                read.periodic ? HazardFaults(reference, InFrameOf(read, reference), tolerance, out.occupancies)
                              : CelllessFaults(reference, read, tolerance);
            EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults[0] << "\n"
                                        << made.text.substr(0, 600);
        }
    }
}

// The batch's coordinate template (a script's print of a loaded template) over the crystals of
// the table: every atom of the cell once, at its place modulo the cell, an atom outside the cell
// wrapped in.
TEST(ExportHazards, CoordinateTemplateWritesEveryAtomOnce)
{
    const std::string hazards = TestData("export/hazards/");
    for (const HazardInput& in : kHazards) {
        if (!in.file || in.step > 0) continue;
        Structure reference = ReadStructure(hazards + in.name + ".ref");
        if (!reference.periodic) continue;
        SCOPED_TRACE(in.name);
        ExportWorld w;
        KorvixMolecule* doc = w.Open(TestData(in.file));
        ASSERT_NE(doc, nullptr);
        WriteFile(w.dir.file("t.gom"), "Places\ni(c)\nf(f%.8f)\na(l)_)a(fxyz)\n");
        auto gom = std::make_unique<_GomAr>();
        ASSERT_TRUE(kxReadTemplate(w.dir.file("t.gom"), *gom));
        w.core.gomTemplates.push_back(std::move(gom));
        testing::internal::CaptureStdout();
        EXPECT_TRUE(kxRunTemplateAction(w.core, 0, 6934));  // print
        const std::string printed = testing::internal::GetCapturedStdout();
        // The places stand in cell coordinates of the cell the program holds (the reference's).
        Structure read;
        read.periodic = true;
        const Structure program = ProgramStructure(w, doc);
        for (int k = 0; k < 3; ++k) read.vectors[k] = program.vectors[k];
        std::istringstream lines(printed);
        lines.imbue(std::locale::classic());
        for (std::string symbol; lines >> symbol;) {
            ExportReadbackVec f;
            lines >> f[0] >> f[1] >> f[2];
            for (double c : f) EXPECT_TRUE(c > -1e-3 && c < 1 + 1e-3) << symbol << " at " << f[0] << " " << f[1] << " " << f[2];
            read.symbols.push_back(symbol);
            read.places.push_back(Cartesian(read.vectors, f));
        }
        const std::vector<std::string> faults = HazardFaults(reference, InFrameOf(read, reference), 1e-6 * 100, true);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults[0] << "\n" << printed.substr(0, 400);
    }
}

namespace {

// A crystal of tests/data/export/sites with what make_sites.py counts in its cell: its atoms
// (every element of a mixed site), its sites, and its composition by the occupancies its file gives.
struct SiteCase {
    std::string name;
    size_t atoms = 0, sites = 0;
    std::map<std::string, double> composition;
};

std::vector<SiteCase> ReadSiteCases(const std::string& path)
{
    std::vector<SiteCase> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        fields.imbue(std::locale::classic());
        SiteCase c;
        std::string element;
        if (!(fields >> c.name >> c.atoms >> c.sites)) continue;
        while (fields >> element) {
            size_t digit = element.find_first_of("0123456789");
            // The count is read with a point whatever the test's locale (std::stod follows it).
            std::istringstream number(element.substr(digit));
            number.imbue(std::locale::classic());
            number >> c.composition[element.substr(0, digit)];
        }
        out.push_back(c);
    }
    return out;
}

// The atoms a written text holds: read back where the program reads the format, else by the
// format's layout; false for a text that names a group by its layout alone (its count is that
// of the independent atoms, checked against ASE elsewhere).
bool AtomsWritten(ExportWorld& w, KorvixMolecule* doc, const HazardWriter& out, const Made& made, Structure& read,
                  std::string& fault)
{
    if (out.reopen[0] == '@') {
        bool stated = false;
        size_t count = 0;
        auto symbolOf = [&](int z) {
            return w.core.atomPrefs->prefsData->Get_AtomSymbol(z, unsigned(doc->prefsIndex)).ToStdString();
        };
        if (out.code == FMT_NWCHEM) {
            read = NwchemLayout(made.text);
            return true;
        }
        read = ReadByRules(out.reopen, made.text, made.direct, symbolOf, &stated, &count);
        if (!stated && count != read.places.size())
            fault = "states " + std::to_string(count) + " atoms and lists " + std::to_string(read.places.size());
        return !stated;
    }
    TempDir dir;
    const std::string path = dir.file(out.reopen);
    WriteFile(path, made.text);
    KorvixMolecule* again = w.Open(path);
    if (!again || again == doc) {
        fault = "does not open again";
        return false;
    }
    read = ProgramStructure(w, again);
    return true;
}

}  // namespace

// The crystals of a 3476 A axis as the view draws them: the copies of atoms on the faces of the
// cell stand on the faces (within 0.1 A), never an atom 2.7 A below the top face drawn again 2.7 A
// below the bottom one, as a margin of 0.001 of the axis would put it (the box's margin is a length);
// an atom a hair from a face stays where its file puts it (within 0.01 A modulo the cell), never
// put on the face 0.17 A away, as a snap within 1e-4 of the axis would put it.
TEST(ExportHazards, LongAxisCopiesStandOnTheFaces)
{
    const std::string folder = TestData("export/sites/");
    // The places long-axis-hair.cif lists (make_sites.py), in cell coordinates.
    const double hair[2][3] = {{0, 0, 0.99995}, {0.5, 0.5, 0.00003}};
    for (const char* name :
         {"long-axis-stack.cif", "long-axis-stack-POSCAR", "rounded-hexagonal-long-c.cif", "long-axis-hair.cif"}) {
        SCOPED_TRACE(name);
        ExportWorld w;
        KorvixMolecule* doc = w.Open(folder + name);
        ASSERT_NE(doc, nullptr);
        const mol* r = doc->CurMol();
        ASSERT_TRUE(r->cell);
        const int step = r->curStep > 0 ? r->curStep - 1 : 0;
        double lengths[3];
        for (int k = 0; k < 3; ++k)
            lengths[k] = std::sqrt(double(r->cell->cellMat[k][0] * r->cell->cellMat[k][0] +
                                          r->cell->cellMat[k][1] * r->cell->cellMat[k][1] +
                                          r->cell->cellMat[k][2] * r->cell->cellMat[k][2]));
        for (kvo_atom* a : *r->atoms) {
            if (!a->GetBDShow(DSHOW_ATOM, step)) continue;
            veca f;
            Mult_PosRot(a->GetPosRef(step), r->cell->invCellMat, &f);
            const double c[3] = {f.x, f.y, f.z};
            for (int k = 0; k < 3; ++k) {
                const double outside = c[k] < 0 ? -c[k] : c[k] > 1 ? c[k] - 1 : 0;
                EXPECT_LT(outside * lengths[k], kxSiteMergeDistance) << "axis " << k << " at " << f.x << " " << f.y << " " << f.z;
            }
            if (std::string(name) != "long-axis-hair.cif") continue;
            // The axes are orthogonal: the distance modulo the cell axis by axis.
            double nearest = 1e9;
            for (const auto& place : hair) {
                double d2 = 0;
                for (int k = 0; k < 3; ++k) {
                    const double d = (c[k] - place[k] - std::round(c[k] - place[k])) * lengths[k];
                    d2 += d * d;
                }
                nearest = std::min(nearest, std::sqrt(d2));
            }
            EXPECT_LT(nearest, 0.01) << "at " << f.x << " " << f.y << " " << f.z;
        }
    }
}

// Crystals that put each atom of a cell in a writer's way (tests/data/export/sites/make_sites.py):
// one O of Pnma with a coordinate at and around the faces along each axis, a special position a
// file rounds in four crystal families, Na and K sharing places (their rows on one place, 0.008 A
// apart, at places the operators make of one another, and over-full only once the operators act),
// and a 3476 A axis. Opened as File > Open opens them, the program shows the atoms the generator
// counts; every writer's text, read back where the program reads the format or by the format's
// layout, holds each site once (every element of a mixed site where the format states occupancies,
// with the composition of the cell), or is refused as the format requires. The CIF writer goes
// with "Set P1" too, the POSCAR with "Preserve Atom-Order".
TEST(ExportHazards, EachAtomOnceThroughEveryWriter)
{
    const std::string folder = TestData("export/sites/");
    const std::vector<SiteCase> cases = ReadSiteCases(folder + "expected.txt");
    ASSERT_GE(cases.size(), 30u);
    for (const SiteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool mixed = c.atoms > c.sites;
        for (const HazardWriter& out : kWriters) {
            // The CIF writer with "Set P1", the POSCAR with "Preserve Atom-Order" too.
            for (bool variant : {false, true}) {
                if (variant && out.code != FMT_CIF && out.code != FMT_VASP) continue;
                const bool setP1 = variant && out.code == FMT_CIF, keepOrder = variant && out.code == FMT_VASP;
                SCOPED_TRACE(std::to_string(out.code) + (setP1 ? " Set P1" : keepOrder ? " Preserve Atom-Order" : ""));
                ExportWorld w;
                KorvixMolecule* doc = w.Open(folder + c.name);
                ASSERT_NE(doc, nullptr);
                const Structure shown = ProgramStructure(w, doc);
                ASSERT_EQ(SiteCount(shown), c.sites) << "the program shows another crystal";
                const Made made = Write(w, doc, out.code, setP1, keepOrder);
                if (made.text.empty()) {
                    EXPECT_TRUE(mixed && std::find(std::begin(kOneAtomAPlace), std::end(kOneAtomAPlace), out.code) !=
                                             std::end(kOneAtomAPlace))
                        << "refused: " << made.message;
                    continue;
                }
                Structure read;
                std::string fault;
                if (!AtomsWritten(w, doc, out, made, read, fault)) {
                    EXPECT_EQ(fault, "") << made.text.substr(0, 400);
                    continue;
                }
                EXPECT_EQ(fault, "");
                // Each site once (the program shows a mixed site by one atom), in a cell of the
                // crystal as many times the volume of the cell shown as the text states (a format
                // naming a rhombohedral group by its symbol alone states the hexagonal cell).
                size_t sites = c.sites;
                if (read.periodic) {
                    const double ratio = std::fabs(Det(read.vectors)) / std::fabs(Det(shown.vectors));
                    if (std::round(ratio) >= 1 && std::fabs(ratio - std::round(ratio)) < 1e-3 * ratio)
                        sites = c.sites * size_t(std::round(ratio));
                }
                EXPECT_EQ(read.places.size(), sites) << made.text.substr(0, 900);
                if (read.periodic) {
                    EXPECT_EQ(SiteCount(read), sites) << made.text.substr(0, 900);
                }
                if (!out.occupancies || !mixed) continue;
                // Every element of a mixed site, by the occupancies the file gives, scaled to 1 (and
                // told) where the operators put atoms of 0.8 on one place.
                EXPECT_EQ(made.message, c.name == "mixed-over-full.cif" ? kScaledOccupanciesNote : "");
                const std::string format = out.code == FMT_CIF ? "cif" : out.code == FMT_LMTO ? "lmto" : "gulp";
                std::map<std::string, double> density;
                if (WrittenComposition(format, made.text, density)) {
                    const double volume = std::fabs(Det(shown.vectors));
                    for (const auto& [symbol, count] : c.composition)
                        EXPECT_NEAR(density[symbol] * volume, count, 2e-3 * count) << symbol << "\n"
                                                                                   << made.text.substr(0, 1500);
                    continue;
                }
                // A group named by its number alone: its rows are the file's, Na and K at half each
                // (1.5 of each on the three places of the cell).
                const std::vector<OccupancyRow> rows = OccupancyRows(format, made.text);
                EXPECT_FALSE(rows.empty());
                for (const OccupancyRow& row : rows)
                    if (row.symbol != "Cl") {
                        EXPECT_NEAR(row.occupancy, 0.5, 5.1e-3) << made.text.substr(0, 900);
                    }
            }
        }
    }
}

namespace {

// The places of diamond silicon in its cubic cell, in quarters of the cell.
const int kDiamond[8][3] = {{0, 0, 0}, {0, 2, 2}, {2, 0, 2}, {2, 2, 0}, {1, 1, 1}, {1, 3, 3}, {3, 1, 3}, {3, 3, 1}};

// Which place of the silicon supercell (n[k] cubic cells of edge a along each axis, shifted by
// `shift` quarters of a along c) a point in its cell coordinates stands on: the index of its
// quarter-cell grid point, folded into the cell, or -1 when it stands off the grid by more than
// `precision` (Angstrom) and half the last of `digits` decimals of cell coordinates (0: none).
long DiamondPlace(const double f[3], const int n[3], double a, double shift, double precision, int digits = 0)
{
    long index = 0;
    for (int k = 0; k < 3; ++k) {
        const long q = 4L * n[k];
        const double g = f[k] * double(q) - (k == 2 ? shift : 0);
        const double r = std::round(g);
        const double written = digits > 0 ? 0.5 * std::pow(10.0, -digits) * n[k] * a : 0;
        if (!(std::fabs(g - r) * a / 4 < precision + written)) return -1;
        long i = long(r) % q;
        if (i < 0) i += q;
        index = index * q + i;
    }
    return index;
}

}  // namespace

// A silicon crystal of 10,240 atoms on a 3,475 A axis (2 x 1 x 640 cubic cells of 5.4297 A,
// written by the test as a VASP 5 POSCAR), as it stands and moved by an eighth of a cell along
// the long axis (so that atoms stand 0.68 A below its top face and above its bottom one): layers
// 1.36 and 2.71 A below the top face are 0.0004 and 0.0008 of the axis from it, nearer than a
// tolerance a fraction of an axis would part from a copy of the bottom's. File > Open shows every
// atom, and every writer's text, read back where the program reads the format or by the format's
// layout, holds each atom once: as many atoms as the file, one on each place of the diamond grid.
TEST(ExportHazards, LongAxisSupercellEachAtomOnce)
{
    const int n[3] = {2, 1, 640};
    const double a = 5.4297;
    for (double shift : {0.0, 0.5}) {
        SCOPED_TRACE("shifted by " + std::to_string(shift) + " quarters");
        std::ostringstream poscar;
        poscar.imbue(std::locale::classic());
        poscar.precision(12);
        poscar << "Si supercell\n1.0\n"
               << n[0] * a << " 0 0\n0 " << n[1] * a << " 0\n0 0 " << n[2] * a << "\nSi\n"
               << 8 * n[0] * n[1] * n[2] << "\nDirect\n";
        for (int i = 0; i < n[0]; ++i)
            for (int j = 0; j < n[1]; ++j)
                for (int k = 0; k < n[2]; ++k)
                    for (const auto& p : kDiamond)
                        poscar << (i + p[0] / 4.0) / n[0] << " " << (j + p[1] / 4.0) / n[1] << " "
                               << (k + (p[2] + shift) / 4.0) / n[2] << "\n";
        const size_t count = size_t(8 * n[0] * n[1] * n[2]);
        TempDir dir;
        const std::string path = dir.file("POSCAR");
        WriteFile(path, poscar.str());

        // Every place of the grid once among the atoms a written or shown structure holds, and no
        // atom off it.
        auto faults = [&](const std::vector<std::array<double, 3>>& cellPlaces, double precision, int digits) {
            std::vector<char> hit(size_t(64) * n[0] * n[1] * n[2], 0);
            size_t off = 0, twice = 0, distinct = 0;
            for (const auto& f : cellPlaces) {
                const long k = DiamondPlace(f.data(), n, a, shift, precision, digits);
                if (k < 0) {
                    ++off;
                    continue;
                }
                if (hit[size_t(k)]++) ++twice; else ++distinct;
            }
            return std::to_string(distinct) + " places, " + std::to_string(twice) + " again, " +
                   std::to_string(off) + " off the grid";
        };
        const std::string whole = std::to_string(count) + " places, 0 again, 0 off the grid";

        ExportWorld w;
        KorvixMolecule* doc = w.Open(path);
        ASSERT_NE(doc, nullptr);
        {
            // What the view shows: the atoms of the record, the copies on the faces of the box
            // folded onto the atoms they copy.
            const mol* r = doc->CurMol();
            ASSERT_TRUE(r->cell);
            const int step = r->curStep > 0 ? r->curStep - 1 : 0;
            std::vector<std::array<double, 3>> shown;
            std::vector<char> seen(size_t(64) * n[0] * n[1] * n[2], 0);
            for (kvo_atom* atom : *r->atoms) {
                if (atom->GetType() < 1 || !atom->GetBDShow(DSHOW_ATOM, step)) continue;
                veca f;
                Mult_PosRot(atom->GetPosRef(step), r->cell->invCellMat, &f);
                const double g[3] = {f.x, f.y, f.z};
                const long k = DiamondPlace(g, n, a, shift, 0.01);
                if (k >= 0 && seen[size_t(k)]++) continue;  // a copy on a face
                shown.push_back({f.x, f.y, f.z});
            }
            ASSERT_EQ(faults(shown, 0.01, 0), whole) << "File > Open";
        }
        for (const HazardWriter& out : kWriters) {
            SCOPED_TRACE(out.code);
            const Made made = Write(w, doc, out.code);
            if (made.text.empty()) {
                // The one refusal the format forces: WIEN2k numbers at most 999 inequivalent atoms.
                EXPECT_EQ(out.code, FMT_WIEN2K) << made.message;
                EXPECT_NE(made.message.find("at most 999 inequivalent atoms"), std::string::npos) << made.message;
                continue;
            }
            Structure read;
            std::string fault;
            // A text that names a group by its layout alone holds P 1's atoms here: all of them.
            if (!AtomsWritten(w, doc, out, made, read, fault) && !fault.empty()) {
                ADD_FAILURE() << fault;
                continue;
            }
            EXPECT_EQ(fault, "");
            std::vector<std::array<double, 3>> places;
            const ExportReadbackVec axes[3] = {{n[0] * a, 0, 0}, {0, n[1] * a, 0}, {0, 0, n[2] * a}};
            for (const auto& p : read.places) {
                // A text of Cartesian places in a frame of its own (moved, not turned: the cell's axes
                // are along x, y and z) stands on the grid once moved by the first atom's offset.
                places.push_back(Fractions(read.periodic ? read.vectors : axes, p));
            }
            if (!read.periodic && !places.empty()) {
                const double g0[3] = {places[0][0] * 4 * n[0], places[0][1] * 4 * n[1],
                                      places[0][2] * 4 * n[2] - shift};
                for (auto& f : places)
                    for (int k = 0; k < 3; ++k) f[size_t(k)] -= (g0[k] - std::round(g0[k])) / (4.0 * n[k]);
            }
            EXPECT_EQ(read.places.size(), count);
            // On the grid within the precision the writer's places are held to (0.01 A at least).
            EXPECT_EQ(faults(places, std::max(0.01, out.tolerance), out.digits), whole) << made.text.substr(0, 600);
        }
    }
}

// A crystal whose file lists atoms the group makes of others (R -3 on rhombohedral axes named by its
// symbol alone, listing each site and its image by the inversion, as MgTiO3 is given; rock salt in
// F m -3 m listing the four copies its centring makes of each atom): the writers that name a group
// keep its name and write each site once, so that the text holds what the program shows. The CIF
// states the group's number and lists the sites, read back as the program's atoms; GULP names the
// number in `space` and lists the sites; the FPLO and CrystalMaker texts, read by their layout, name
// a group other than P 1 and list the sites.
TEST(ExportHazards, GroupNamedWhereTheListRepeatsWhatItMakes)
{
    const struct {
        const char* file;
        int group;
        size_t sites;
    } rows[] = {
        {"export/sites/r-3-rhombohedral-pairs.cif", 148, 3},
        {"export/hazards/nacl-fm3m-copies.cif", 225, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        for (const int code : {int(FMT_CIF), kGulpInput, int(FMT_FPLO), int(FMT_CRYSTALMAKER)}) {
            SCOPED_TRACE(code);
            ExportWorld w;
            KorvixMolecule* doc = w.Open(TestData(row.file));
            ASSERT_NE(doc, nullptr);
            const Structure shown = ProgramStructure(w, doc);
            const Made made = Write(w, doc, code);
            ASSERT_FALSE(made.text.empty()) << made.message;
            std::istringstream in(made.text);
            in.imbue(std::locale::classic());
            std::string line;
            if (code == FMT_CIF) {
                // The group's number, then the site rows after the last loop's header.
                int group = 0;
                size_t sites = 0;
                bool atoms = false;
                while (std::getline(in, line)) {
                    if (line.rfind("_symmetry_Int_Tables_number", 0) == 0) group = std::atoi(line.c_str() + 27);
                    if (line.rfind("_atom_site_", 0) == 0) {
                        atoms = true;
                        continue;
                    }
                    if (atoms && !line.empty() && line[0] != '_' && line[0] != '#' && line.rfind("loop_", 0) != 0)
                        ++sites;
                    if (atoms && line.rfind("loop_", 0) == 0) break;
                }
                EXPECT_EQ(group, row.group) << made.text;
                EXPECT_EQ(sites, row.sites) << made.text;
                TempDir dir;
                const std::string path = dir.file("w.cif");
                WriteFile(path, made.text);
                KorvixMolecule* again = w.Open(path);
                ASSERT_NE(again, nullptr);
                EXPECT_EQ(SiteCount(ProgramStructure(w, again)), SiteCount(shown));
            } else if (code == kGulpInput) {
                int group = 0;
                size_t sites = 0;
                while (std::getline(in, line)) {
                    if (line == "space" && std::getline(in, line)) group = std::atoi(line.c_str());
                    if (line == "frac")
                        while (std::getline(in, line) && !line.empty()) ++sites;
                }
                EXPECT_EQ(group, row.group) << made.text;
                EXPECT_EQ(sites, row.sites) << made.text;
            } else {
                bool stated = false;
                size_t count = 0;
                const Structure read = ReadByRules(code == FMT_FPLO ? "@fplo" : "@crystalmaker", made.text, false,
                                                   [](int) { return std::string(); }, &stated, &count);
                EXPECT_TRUE(stated) << made.text;
                EXPECT_EQ(read.places.size(), row.sites) << made.text;
            }
        }
    }
}

namespace {

// A P1 crystal with an orthogonal cell, written by the test as a VASP 5 POSCAR, and the atoms it
// holds: an atom and its copy one cell on across a face (closer than any two atoms of a real
// crystal) are one atom.
struct FaceColumn {
    std::string name;
    std::array<double, 3> lengths;
    std::vector<std::pair<std::string, std::array<double, 3>>> atoms;
    size_t held;
};

// The columns: a 3,476 A axis with atoms 2 and 2.5 A below its top face, beside one at its bottom;
// O a hair below the top face of a 5 and of a 20 A axis (0.998, 0.999, 0.9995 and 1 - 1e-6 of
// it), alone and beside its copy at 0; O exactly at 0, at 1, and at both.
std::vector<FaceColumn> FaceColumns()
{
    std::vector<FaceColumn> out;
    const double c = 3476;
    out.push_back({"long axis",
                   {5, 5, c},
                   {{"Si", {0.5, 0.5, 0}}, {"Si", {0.5, 0.5, 1 - 2.5 / c}}, {"Si", {0, 0, 1 - 2 / c}}, {"O", {0, 0, 0.5}}},
                   4});
    for (double length : {5.0, 20.0})
        for (double at : {0.998, 0.999, 0.9995, 1 - 1e-6}) {
            std::ostringstream name;
            name.imbue(std::locale::classic());
            name << "O at " << at << " of " << length << " A";
            out.push_back({name.str(), {length, 6, 7}, {{"O", {at, 0.3, 0.4}}, {"Si", {0.5, 0.5, 0.5}}}, 2});
            out.push_back({name.str() + " beside its copy at 0",
                           {length, 6, 7},
                           {{"O", {0, 0.3, 0.4}}, {"O", {at, 0.3, 0.4}}, {"Si", {0.5, 0.5, 0.5}}},
                           2});
        }
    out.push_back({"O at 0", {5, 6, 7}, {{"O", {0, 0.3, 0.4}}, {"Si", {0.5, 0.5, 0.5}}}, 2});
    out.push_back({"O at 1", {5, 6, 7}, {{"O", {1, 0.3, 0.4}}, {"Si", {0.5, 0.5, 0.5}}}, 2});
    out.push_back({"O at 0 and at 1", {5, 6, 7}, {{"O", {0, 0.3, 0.4}}, {"O", {1, 0.3, 0.4}}, {"Si", {0.5, 0.5, 0.5}}}, 2});
    return out;
}

std::string FacePoscar(const FaceColumn& c)
{
    std::ostringstream t;
    t.imbue(std::locale::classic());
    t.precision(17);
    t << c.name << "\n1.0\n" << c.lengths[0] << " 0 0\n0 " << c.lengths[1] << " 0\n0 0 " << c.lengths[2] << "\n";
    std::vector<std::string> species;
    for (const auto& a : c.atoms)
        if (std::find(species.begin(), species.end(), a.first) == species.end()) species.push_back(a.first);
    for (const auto& s : species) t << s << " ";
    t << "\n";
    for (const auto& s : species)
        t << std::count_if(c.atoms.begin(), c.atoms.end(), [&](const auto& a) { return a.first == s; }) << " ";
    t << "\nDirect\n";
    for (const auto& s : species)
        for (const auto& a : c.atoms)
            if (a.first == s) t << a.second[0] << " " << a.second[1] << " " << a.second[2] << "\n";
    return t.str();
}

// A POSCAR text by its layout: the atoms its counts line states and the places listed after the
// coordinate switch (cell coordinates); false when the layout is not there.
bool FacePoscarLayout(const std::string& text, size_t& stated, std::vector<std::array<double, 3>>& places)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::string line;
    for (int k = 0; k < 5; ++k)
        if (!std::getline(in, line)) return false;
    stated = 0;
    std::string counts;
    std::getline(in, counts);
    const size_t first = counts.find_first_not_of(' ');
    if (first == std::string::npos || !std::isdigit(static_cast<unsigned char>(counts[first])))
        std::getline(in, counts);  // the species line of VASP 5
    std::istringstream n(counts);
    for (size_t v; n >> v;) stated += v;
    if (!std::getline(in, line) || (line.empty() || (line[0] != 'D' && line[0] != 'd'))) return false;
    places.clear();
    while (std::getline(in, line)) {
        std::istringstream p(line);
        p.imbue(std::locale::classic());
        std::array<double, 3> f;
        if (p >> f[0] >> f[1] >> f[2]) places.push_back(f);
    }
    return true;
}

// The pairs of places (cell coordinates of a cell of the given vectors) closer than the merge
// distance modulo the cell: an atom written twice.
size_t FaceTwice(const std::vector<std::array<double, 3>>& f, const ExportReadbackVec v[3])
{
    size_t twice = 0;
    for (size_t i = 0; i < f.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            double d[3];
            for (int k = 0; k < 3; ++k) d[k] = f[i][size_t(k)] - f[j][size_t(k)] - std::round(f[i][size_t(k)] - f[j][size_t(k)]);
            double nearest = 1e300;
            for (int a = -1; a <= 1; ++a)
                for (int b = -1; b <= 1; ++b)
                    for (int c = -1; c <= 1; ++c) {
                        const double g[3] = {d[0] + a, d[1] + b, d[2] + c};
                        double x = 0, y = 0, z = 0;
                        for (int k = 0; k < 3; ++k) {
                            x += g[k] * v[k][0];
                            y += g[k] * v[k][1];
                            z += g[k] * v[k][2];
                        }
                        nearest = std::min(nearest, std::sqrt(x * x + y * y + z * z));
                    }
            if (nearest < kxSiteMergeDistance) ++twice;
        }
    return twice;
}

}  // namespace

// Atoms at and around a face: a 3,476 A axis with atoms 2-2.5 A below its top face (0.0006-0.0007
// of it, within a tolerance a fraction of an axis would merge with its bottom), O 0.998-0.999999
// of a 5 and a 20 A axis, alone and beside its copy at 0, and O exactly at 0 and 1. File > Open
// shows the atoms the crystal holds; the phonon set-up's reference POSCAR and its displaced ones
// (read by the POSCAR layout) and every writer's text (read back where the program reads the
// format, else by the format's layout) hold each of them once: as many atoms, no two within the
// merge distance of each other modulo the cell.
TEST(ExportHazards, AtomsAtAFaceWrittenOnce)
{
    for (const FaceColumn& c : FaceColumns()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir.file("POSCAR"), FacePoscar(c));
        WriteFile(dir.file("INCAR"), "ENCUT = 400\n");
        ExportWorld w;
        KorvixMolecule* doc = w.Open(dir.file("POSCAR"));
        ASSERT_NE(doc, nullptr);
        const ExportReadbackVec axes[3] = {{c.lengths[0], 0, 0}, {0, c.lengths[1], 0}, {0, 0, c.lengths[2]}};
        {
            // The program's atoms of the cell (the copies a box draws on its faces folded onto
            // the atoms they copy), closer pairs taken as one as everywhere in the program.
            const Structure shown = ProgramStructure(w, doc);
            std::vector<std::array<double, 3>> places;
            for (const auto& p : shown.places) places.push_back(Fractions(shown.vectors, p));
            EXPECT_EQ(places.size() - FaceTwice(places, shown.vectors), c.held) << "File > Open";
            const mol* r = doc->CurMol();
            ASSERT_TRUE(r->curGStep && r->curGStep->atomLagen);
            EXPECT_EQ(r->curGStep->atomLagen->GetCount(), c.held) << "the cell's independent atoms";
        }
        {
            SCOPED_TRACE("phonon set-up");
            kxPhononSetup setup(&w.core, doc);
            ASSERT_EQ(setup.locked, 0);
            setup.Init_Phon();
            EXPECT_EQ(setup.AtomCount(), c.held);
            for (int direction : {0, 1, 3}) {
                size_t stated = 0;
                std::vector<std::array<double, 3>> places;
                const std::string text = setup.PoscarText(direction ? 0 : -1, direction);
                ASSERT_TRUE(FacePoscarLayout(text, stated, places)) << text;
                EXPECT_EQ(stated, c.held) << text;
                EXPECT_EQ(places.size(), c.held) << text;
                EXPECT_EQ(FaceTwice(places, axes), 0u) << text;
            }
            EXPECT_TRUE(w.rec.ui.Messages().empty()) << w.rec.ui.Messages()[0];
        }
        for (const HazardWriter& out : kWriters) {
            SCOPED_TRACE(out.code);
            const Made made = Write(w, doc, out.code);
            ASSERT_FALSE(made.text.empty()) << made.message;
            if (out.code == FMT_VASP) {
                size_t stated = 0;
                std::vector<std::array<double, 3>> places;
                ASSERT_TRUE(FacePoscarLayout(made.text, stated, places)) << made.text;
                EXPECT_EQ(stated, c.held) << made.text;
                EXPECT_EQ(places.size(), c.held) << made.text;
                EXPECT_EQ(FaceTwice(places, axes), 0u) << made.text;
            }
            Structure read;
            std::string fault;
            if (!AtomsWritten(w, doc, out, made, read, fault) && !fault.empty()) {
                ADD_FAILURE() << fault;
                continue;
            }
            EXPECT_EQ(fault, "");
            EXPECT_EQ(read.places.size(), c.held) << made.text.substr(0, 900);
            std::vector<std::array<double, 3>> places;
            for (const auto& p : read.places) places.push_back(Fractions(read.periodic ? read.vectors : axes, p));
            EXPECT_EQ(FaceTwice(places, read.periodic ? read.vectors : axes), 0u) << made.text.substr(0, 900);
        }
    }
}

// O alone 0.999 of an axis below its top face (0.003 A on a 3 A axis, within the face snap; 0.02
// and 3.5 A on a 20 and a 3,476 A axis): a real atom of a relaxed cell with no copy at the bottom.
// The view shows it where its file puts it, and the phonon set-up and the POSCAR writer write it
// there, once, not moved onto the other face.
TEST(ExportHazards, AHairBelowAFaceStaysWhereTheViewShowsIt)
{
    for (double length : {3.0, 5.0, 20.0, 3476.0}) {
        SCOPED_TRACE(length);
        const FaceColumn c{"hair", {length, 6, 7}, {{"O", {0.999, 0.3, 0.4}}, {"Si", {0.5, 0.5, 0.5}}}, 2};
        TempDir dir;
        WriteFile(dir.file("POSCAR"), FacePoscar(c));
        WriteFile(dir.file("INCAR"), "ENCUT = 400\n");
        ExportWorld w;
        KorvixMolecule* doc = w.Open(dir.file("POSCAR"));
        ASSERT_NE(doc, nullptr);
        auto oxygenOf = [&](const std::string& text) {
            size_t stated = 0;
            std::vector<std::array<double, 3>> places;
            EXPECT_TRUE(FacePoscarLayout(text, stated, places)) << text;
            EXPECT_EQ(places.size(), 2u) << text;
            // O is the one off the middle of the cell.
            for (const auto& p : places)
                if (std::fabs(p[1] - 0.5) > 0.01) return p[0];
            return -1.0;
        };
        const Structure shown = ProgramStructure(w, doc);
        ASSERT_EQ(shown.places.size(), 2u);
        double view = -1;
        for (size_t i = 0; i < shown.places.size(); ++i)
            if (shown.symbols[i] == "O") view = Fractions(shown.vectors, shown.places[i])[0];
        EXPECT_NEAR(view, 0.999, 1e-9) << "File > Open";
        kxPhononSetup setup(&w.core, doc);
        setup.Init_Phon();
        EXPECT_NEAR(oxygenOf(setup.PoscarText(-1, 0)), 0.999, 1e-9) << "phonon set-up";
        EXPECT_NEAR(oxygenOf(Write(w, doc, FMT_VASP).text), 0.999, 1e-9) << "POSCAR";
    }
}
