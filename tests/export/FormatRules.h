// The structure a text of a format the program does not read holds, read by that format's own
// layout: what the export tests hold the writers of those formats to.
#pragma once

#include "ExportStructures.h"
#include "base/kxConstants.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kxExportStructures {

// Lattice vectors of cell constants as the program builds them: a along x, b in the xy plane.
inline void VectorsOf(const double k[6], ExportReadbackVec v[3])
{
    const double d = kxDegToRad, ca = std::cos(k[3] * d), cb = std::cos(k[4] * d), cg = std::cos(k[5] * d),
                 sg = std::sin(k[5] * d);
    v[0] = {k[0], 0, 0};
    v[1] = {k[1] * cg, k[1] * sg, 0};
    const double cx = cb, cy = (ca - cb * cg) / sg;
    v[2] = {k[2] * cx, k[2] * cy, k[2] * std::sqrt(std::max(0.0, 1 - cx * cx - cy * cy))};
}

// The numbers of a text, skipping comment lines (from '#'), each a word.
inline std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream w(line);
        for (std::string word; w >> word;) words.push_back(word);
    }
    return words;
}

inline bool IsNumber(const std::string& word)
{
    std::istringstream in(word);
    in.imbue(std::locale::classic());
    double v;
    return bool(in >> v) && in.peek() == std::char_traits<char>::eof();
}

inline double Number(const std::string& word)
{
    std::istringstream in(word);
    in.imbue(std::locale::classic());
    double v = NAN;
    in >> v;
    return v;
}

// The structure a text of a format the program does not read holds, by that format's rules:
//  - CPMD: CELL (a, b/a, c/a and the cosines; Bohr unless ANGSTROM comes first) and &ATOMS blocks
//    of Cartesian places;
//  - CrystalMaker: CELL and its atoms in cell coordinates (`stated` set for a group other than
//    P1: its places are the independent ones);
//  - NWChem: the count line;
//  - Pelto: "0 N 0 title", then two lines an atom, the first its element and Cartesian place;
//  - ABINIT: acell (Bohr unless a unit word follows), angdeg, znucl, typat, natom and xred;
//  - Quantum ESPRESSO: celldm(1) in Bohr, CELL_PARAMETERS in its units, nat places of
//    ATOMIC_POSITIONS {crystal};
//  - CONQUEST: three lattice vectors in Bohr, the count, one line an atom (cell coordinates, or
//    Cartesian Bohr: `direct`, the coordinate switch of its input) with its species number, and the
//    species legend;
//  - FPLO: the group, lattice constants and axis angles, nsort and wyckoff_positions in cell
//    coordinates (`stated` for a group other than 1);
//  - Viewkel: the number of atoms, numbered rows of an element and a Cartesian place, and the
//    lattice vectors (a), (b), (c);
//  - ADF: the Cartesian places between ATOMS and END.
// `count` receives the number of atoms the text says it holds (or lists).
inline Structure ReadByRules(const std::string& format, const std::string& text, bool direct,
                             const std::function<std::string(int)>& symbolOf, bool* stated, size_t* count)
{
    Structure s;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::string line;
    *stated = false;
    *count = 0;
    auto add = [&s](const std::string& symbol, const ExportReadbackVec& p) {
        s.symbols.push_back(symbol);
        s.places.push_back(p);
    };
    if (format == "@cpmd") {
        double unit = kxBohr;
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
                    add(symbol, p);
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
            add(symbol, Cartesian(s.vectors, f));
            ++*count;
        }
    } else if (format == "@nwchem") {
        for (int i = 0; i < 5; ++i) std::getline(in, line);
        std::getline(in, line);
        std::istringstream counts(line);
        for (size_t n; counts >> n;) *count += n;
    } else if (format == "@pelto") {
        int zero = 0;
        in >> zero >> *count;
        std::getline(in, line);
        for (size_t i = 0; i < *count && std::getline(in, line); ++i) {
            std::istringstream words(line);
            words.imbue(std::locale::classic());
            std::string symbol;
            ExportReadbackVec p;
            if (words >> symbol >> p[0] >> p[1] >> p[2]) add(symbol, p);
            std::getline(in, line);
        }
    } else if (format == "@abinit") {
        const std::vector<std::string> w = Words(text);
        auto at = [&](const std::string& key) {
            const auto it = std::find(w.begin(), w.end(), key);
            return it == w.end() ? w.size() : size_t(it - w.begin()) + 1;
        };
        auto numbers = [&](const std::string& key) {
            std::vector<double> v;
            for (size_t i = at(key); i < w.size() && IsNumber(w[i]); ++i) v.push_back(Number(w[i]));
            return v;
        };
        std::vector<double> acell = numbers("acell"), angdeg = numbers("angdeg"), znucl = numbers("znucl"),
                            typat = numbers("typat"), natom = numbers("natom"), xred = numbers("xred");
        const size_t unitAt = at("acell") + acell.size();
        const bool angstrom = unitAt < w.size() && (w[unitAt] == "angstrom" || w[unitAt] == "Angstrom");
        if (acell.size() != 3 || angdeg.size() != 3 || natom.size() != 1) return s;
        *count = size_t(natom[0]);
        const double k[6] = {acell[0] * (angstrom ? 1 : kxBohr), acell[1] * (angstrom ? 1 : kxBohr),
                             acell[2] * (angstrom ? 1 : kxBohr), angdeg[0], angdeg[1], angdeg[2]};
        s.periodic = true;
        VectorsOf(k, s.vectors);
        for (size_t i = 0; i < *count && i < typat.size() && 3 * i + 2 < xred.size(); ++i) {
            const size_t type = size_t(typat[i]);
            if (type < 1 || type > znucl.size()) continue;
            add(symbolOf(int(znucl[type - 1])), Cartesian(s.vectors, {xred[3 * i], xred[3 * i + 1], xred[3 * i + 2]}));
        }
    } else if (format == "@espresso") {
        double alat = 0;
        while (std::getline(in, line)) {
            const size_t c = line.find("celldm(1)=");
            if (c != std::string::npos) alat = Number(line.substr(c + 10, line.find(',', c) - c - 10)) * kxBohr;
            const size_t n = line.find("nat=");
            if (n != std::string::npos) *count = size_t(Number(line.substr(n + 4, line.find(',', n) - n - 4)));
            if (line.rfind("CELL_PARAMETERS", 0) == 0) {
                for (auto& v : s.vectors) {
                    in >> v[0] >> v[1] >> v[2];
                    for (double& x : v) x *= alat;
                }
                s.periodic = true;
            }
            if (line.rfind("ATOMIC_POSITIONS", 0) == 0) {
                for (size_t i = 0; i < *count && std::getline(in, line); ++i) {
                    std::istringstream words(line);
                    words.imbue(std::locale::classic());
                    std::string symbol;
                    ExportReadbackVec f;
                    if (words >> symbol >> f[0] >> f[1] >> f[2]) add(symbol, Cartesian(s.vectors, f));
                }
            }
        }
    } else if (format == "@conquest") {
        for (auto& v : s.vectors) {
            in >> v[0] >> v[1] >> v[2];
            for (double& x : v) x *= kxBohr;
        }
        s.periodic = true;
        in >> *count;
        std::getline(in, line);
        std::vector<std::pair<int, ExportReadbackVec>> rows;
        for (size_t i = 0; i < *count && std::getline(in, line); ++i) {
            std::istringstream words(line);
            words.imbue(std::locale::classic());
            ExportReadbackVec c;
            int species = 0;
            if (!(words >> c[0] >> c[1] >> c[2] >> species)) break;
            if (!direct)
                for (double& x : c) x *= kxBohr;
            rows.emplace_back(species, direct ? Cartesian(s.vectors, c) : c);
        }
        std::vector<std::string> legend;
        while (std::getline(in, line))
            if (line.rfind("# Atom Sort:", 0) == 0) {
                std::istringstream words(line.substr(12));
                for (std::string entry; words >> entry;) legend.push_back(entry.substr(entry.find('=') + 1));
            }
        for (const auto& [species, p] : rows)
            if (species >= 1 && size_t(species) <= legend.size()) add(legend[size_t(species) - 1], p);
    } else if (format == "@fplo") {
        double k[6] = {};
        int group = 0;
        while (std::getline(in, line)) {
            if (line.rfind("={", 0) == 0 && group == 0) group = std::atoi(line.c_str() + 2);
            if (line.rfind("real lattice_constants", 0) == 0 || line.rfind("real axis_angles", 0) == 0) {
                const int first = line.rfind("real lattice", 0) == 0 ? 0 : 3;
                std::getline(in, line);
                std::replace(line.begin(), line.end(), ',', ' ');
                std::replace(line.begin(), line.end(), '}', ' ');
                std::istringstream words(line);
                words.imbue(std::locale::classic());
                words >> k[first] >> k[first + 1] >> k[first + 2];
            }
            if (line.rfind("int nsort=", 0) == 0) *count = size_t(std::atoi(line.c_str() + 10));
            if (line.find("wyckoff_positions") != std::string::npos) break;
        }
        *stated = group != 1;
        s.periodic = true;
        VectorsOf(k, s.vectors);
        while (std::getline(in, line)) {
            const size_t q = line.find('"');
            if (q == std::string::npos) continue;
            const std::string symbol = line.substr(q + 1, line.find('"', q + 1) - q - 1);
            std::string rest = line.substr(line.find('{', q) + 1);
            std::replace(rest.begin(), rest.end(), ',', ' ');
            std::replace(rest.begin(), rest.end(), '}', ' ');
            std::istringstream words(rest);
            words.imbue(std::locale::classic());
            ExportReadbackVec f;
            if (words >> f[0] >> f[1] >> f[2]) add(symbol, Cartesian(s.vectors, f));
        }
    } else if (format == "@viewkel") {
        std::getline(in, line);
        in >> *count;
        std::getline(in, line);
        std::getline(in, line);
        while (std::getline(in, line) && line.rfind("#", 0) != 0) {
            std::istringstream words(line);
            words.imbue(std::locale::classic());
            int number = 0;
            std::string symbol;
            ExportReadbackVec p;
            if (words >> number >> symbol >> p[0] >> p[1] >> p[2]) add(symbol, p);
        }
        while (std::getline(in, line)) {
            for (int v = 0; v < 3; ++v)
                if (line.rfind(std::string("(") + char('a' + v) + ")", 0) == 0) {
                    std::istringstream words(line.substr(3));
                    words.imbue(std::locale::classic());
                    words >> s.vectors[v][0] >> s.vectors[v][1] >> s.vectors[v][2];
                    s.periodic = true;
                }
        }
    } else if (format == "@adf") {
        bool atoms = false;
        while (std::getline(in, line)) {
            if (line == "ATOMS") {
                atoms = true;
                continue;
            }
            if (line == "END") break;
            if (!atoms) continue;
            std::istringstream words(line);
            words.imbue(std::locale::classic());
            std::string symbol;
            ExportReadbackVec p;
            if (words >> symbol >> p[0] >> p[1] >> p[2]) add(symbol, p);
        }
        *count = s.places.size();
    }
    return s;
}

// The NWChem text by its layout: a title, a scale, three lattice rows, the counts of the runs of
// one element (the runs are not named: their atoms get the symbols "run1", "run2", ...),
// "Cartesian" and a Cartesian place a line.
inline Structure NwchemLayout(const std::string& text)
{
    Structure s;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::string line;
    std::getline(in, line);
    double scale = 1;
    in >> scale;
    for (auto& v : s.vectors) {
        in >> v[0] >> v[1] >> v[2];
        for (double& c : v) c *= scale;
    }
    s.periodic = true;
    std::getline(in, line);
    std::getline(in, line);
    std::istringstream counts(line);
    std::vector<size_t> runs;
    for (size_t n; counts >> n;) runs.push_back(n);
    std::getline(in, line);
    for (size_t r = 0; r < runs.size(); ++r)
        for (size_t k = 0; k < runs[r] && std::getline(in, line); ++k) {
            std::istringstream words(line);
            words.imbue(std::locale::classic());
            ExportReadbackVec p;
            if (!(words >> p[0] >> p[1] >> p[2])) return Structure();
            s.symbols.push_back("run" + std::to_string(r + 1));
            s.places.push_back(p);
        }
    return s;
}

// A site row of a text that states occupancies: its element, cell coordinates and occupancy.
struct OccupancyRow {
    std::string symbol;
    ExportReadbackVec fraction;
    double occupancy;
};

// The site rows of a text by its layout:
//  - "lmto": the ATOM= lines, their element the letters behind "ATOM=", the cell coordinates
//    behind "X=" and the occupancy in brackets;
//  - "cif": the _atom_site loop (its items named on the lines after loop_; _atom_site_type_symbol,
//    _atom_site_fract_x/y/z and _atom_site_occupancy, 1 without that item) up to a blank line;
//  - "gulp": the lines after "frac", an element, core or shel, three cell coordinates, the charge
//    and the occupancy, up to a blank line.
inline std::vector<OccupancyRow> OccupancyRows(const std::string& format, const std::string& text)
{
    std::vector<OccupancyRow> rows;
    std::istringstream in(text);
    std::string line;
    if (format == "lmto") {
        while (std::getline(in, line)) {
            if (line.rfind("ATOM=", 0) != 0) continue;
            OccupancyRow r;
            size_t end = 5;
            while (end < line.size() && std::isalpha(static_cast<unsigned char>(line[end]))) ++end;
            r.symbol = line.substr(5, end - 5);
            const size_t x = line.find("X="), open = line.find('(', x == std::string::npos ? 0 : x);
            if (x == std::string::npos || open == std::string::npos) continue;
            std::istringstream words(line.substr(x + 2, open - x - 2));
            words.imbue(std::locale::classic());
            if (!(words >> r.fraction[0] >> r.fraction[1] >> r.fraction[2])) continue;
            r.occupancy = Number(line.substr(open + 1));
            rows.push_back(r);
        }
        return rows;
    }
    if (format == "gulp") {
        while (std::getline(in, line) && line != "frac") {
        }
        while (std::getline(in, line) && !line.empty()) {
            std::istringstream words(line);
            words.imbue(std::locale::classic());
            OccupancyRow r;
            std::string kind;
            double charge = 0;
            if (words >> r.symbol >> kind >> r.fraction[0] >> r.fraction[1] >> r.fraction[2] >> charge >> r.occupancy)
                rows.push_back(r);
        }
        return rows;
    }
    std::vector<std::string> items;
    while (std::getline(in, line)) {
        if (line.rfind("loop_", 0) == 0) {
            items.clear();
            continue;
        }
        if (line.rfind("_atom_site_", 0) == 0) {
            std::istringstream w(line);
            std::string item;
            w >> item;
            items.push_back(item);
            continue;
        }
        auto at = [&](const std::string& item) {
            return size_t(std::find(items.begin(), items.end(), item) - items.begin());
        };
        if (items.empty() || at("_atom_site_fract_x") == items.size()) continue;
        if (line.empty() || line[0] == '_' || line.rfind("loop_", 0) == 0) {
            if (!rows.empty()) break;
            continue;
        }
        std::istringstream w(line);
        std::vector<std::string> values;
        for (std::string v; w >> v;) values.push_back(v);
        if (values.size() < items.size()) continue;
        OccupancyRow r;
        r.symbol = values[at("_atom_site_type_symbol")];
        r.fraction = {Number(values[at("_atom_site_fract_x")]), Number(values[at("_atom_site_fract_y")]),
                      Number(values[at("_atom_site_fract_z")])};
        const size_t occupancy = at("_atom_site_occupancy");
        r.occupancy = occupancy < items.size() ? Number(values[occupancy]) : 1.0;
        rows.push_back(r);
    }
    return rows;
}

// The value of one component of a CIF operator ("-x+1/2", "x-y", "z+5/6") at the place f.
inline double OperatorComponent(const std::string& term, const ExportReadbackVec& f)
{
    double value = 0;
    size_t i = 0;
    while (i < term.size()) {
        double sign = 1;
        if (term[i] == '+' || term[i] == '-') sign = term[i++] == '-' ? -1 : 1;
        if (i >= term.size()) break;
        const char c = char(std::tolower(static_cast<unsigned char>(term[i])));
        if (c >= 'x' && c <= 'z') {
            value += sign * f[size_t(c - 'x')];
            ++i;
            continue;
        }
        size_t end = i;
        while (end < term.size() && (std::isdigit(static_cast<unsigned char>(term[end])) || term[end] == '.' || term[end] == '/'))
            ++end;
        if (end == i) {
            ++i;
            continue;
        }
        const std::string number = term.substr(i, end - i);
        const size_t slash = number.find('/');
        double v = Number(number.substr(0, slash));
        if (slash != std::string::npos) v /= Number(number.substr(slash + 1));
        value += sign * v;
        i = end;
    }
    return value;
}

// The composition a text states, per cubic Angstrom: each site row's occupancy (OccupancyRows)
// times the number of places the text's operators make of it modulo the cell, over the volume of
// the cell its constants give. "cif": the operators of its _symmetry_equiv_pos_as_xyz loop and
// its _cell_length/_cell_angle items; "gulp": the constants on the line after "cell", in
// `space 1` only. False for a text that names a group without listing its operators.
inline bool WrittenComposition(const std::string& format, const std::string& text, std::map<std::string, double>& out)
{
    out.clear();
    std::istringstream in(text);
    std::string line;
    double k[6] = {0, 0, 0, 90, 90, 90};
    std::vector<std::array<std::string, 3>> operators;
    if (format == "gulp") {
        while (std::getline(in, line)) {
            if (line == "cell" && std::getline(in, line)) {
                std::istringstream w(line);
                w.imbue(std::locale::classic());
                for (double& v : k) w >> v;
            }
            if (line == "space" && std::getline(in, line) && std::atoi(line.c_str()) != 1) return false;
        }
        operators.push_back({"x", "y", "z"});
    } else {
        const char* const items[6] = {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                                      "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
        bool listing = false;
        while (std::getline(in, line)) {
            std::istringstream w(line);
            std::string first;
            w >> first;
            for (int i = 0; i < 6; ++i)
                if (first == items[i]) {
                    std::string v;
                    w >> v;
                    k[i] = Number(v);
                }
            if (first == "_symmetry_equiv_pos_as_xyz" || first == "_space_group_symop_operation_xyz") {
                listing = true;
                continue;
            }
            if (!listing) continue;
            if (first.empty() || first[0] != '\'') {
                listing = false;
                continue;
            }
            std::string op = line.substr(line.find('\'') + 1);
            op = op.substr(0, op.find('\''));
            std::array<std::string, 3> parts;
            std::istringstream terms(op);
            for (auto& part : parts) std::getline(terms, part, ',');
            operators.push_back(parts);
        }
        if (operators.empty()) return false;
    }
    const double r = std::acos(-1.0) / 180;
    const double ca = std::cos(k[3] * r), cb = std::cos(k[4] * r), cg = std::cos(k[5] * r);
    const double volume = k[0] * k[1] * k[2] * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    if (!(volume > 0)) return false;
    for (const OccupancyRow& row : OccupancyRows(format, text)) {
        std::vector<ExportReadbackVec> orbit;
        for (const auto& op : operators) {
            ExportReadbackVec g;
            for (int c = 0; c < 3; ++c) {
                g[size_t(c)] = OperatorComponent(op[size_t(c)], row.fraction);
                g[size_t(c)] -= std::floor(g[size_t(c)]);
            }
            const bool seen = std::any_of(orbit.begin(), orbit.end(), [&](const ExportReadbackVec& h) {
                for (int c = 0; c < 3; ++c) {
                    const double d = g[size_t(c)] - h[size_t(c)];
                    if (std::fabs(d - std::round(d)) > 1e-4) return false;
                }
                return true;
            });
            if (!seen) orbit.push_back(g);
        }
        out[row.symbol] += row.occupancy * double(orbit.size()) / volume;
    }
    return true;
}

}  // namespace kxExportStructures
