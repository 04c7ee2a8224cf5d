/*
 * Reads a SIESTA input file, a free-order list of labels and %block sections, into a kxStructure
 * with one frame. The text is first gathered whole into maps keyed by normalized label, and only
 * then interpreted, because the lattice, the species table and the coordinate format may stand
 * anywhere in the file. Interpretation has a fixed order: species and lattice constant, then cell,
 * then coordinate format, then atoms, each step using the results before it. The constructor at
 * the end hands the parser to the shared import routine and sets the file type and data kind of
 * the target from the outcome.
 */
#include "import/SIESTA.h"
#include "base/kxLineSaid.h"

#include "model/FileType.h"
#include "document/Korvix_molecule.h"
#include "import/ImportRecord.h"
#include "base/kxTextBuffer.h"
#include "import/ImportKit.h"
#include "model/block_file.h"
#include "import/ImportRun.h"

#include <cmath>
#include <map>

namespace {

// A label as fdf compares it: lower case, without "-", "_" and ".".
std::string SIESTAKey(const std::string& label)
{
    // "Lattice_Constant" and "latticeconstant" both give "latticeconstant". Every key looked up in
    // the maps below must therefore be written in this reduced form, or it is never found.
    std::string k;
    for (char c : label)
        if (c != '-' && c != '_' && c != '.') k += char(std::tolower(static_cast<unsigned char>(c)));
    return k;
}

std::string StripComment(const std::string& line)
{
    // The first mark anywhere in the line cuts it, so "10.0 Bohr # cubic" keeps "10.0 Bohr ". A
    // line that is all comment becomes empty and yields no words.
    size_t cut = line.find_first_of("#;!");
    return cut == std::string::npos ? line : line.substr(0, cut);
}

// Length unit factor to Angstrom; 0 for an unknown unit.
double LengthUnit(const std::string& unit)
{
    // Units go through the same reduction as labels, so "Ang" and "ANG" are equal. A value is
    // multiplied by the factor: 0.543 nm becomes 5.43 Angstrom.
    const std::string u = SIESTAKey(unit);
    if (u == "ang" || u == "angstrom") return 1.0;
    if (u == "bohr" || u == "au") return kxBohr;
    if (u == "nm") return 10.0;
    if (u == "m") return 1e10;
    if (u == "cm") return 1e8;
    return 0.0;
}

bool SIESTANumbers(const std::vector<std::string>& w, size_t from, double* v, int n)
{
    // The length is checked before any word is read, so short rows are refused, while words after
    // the n numbers are ignored. On failure v may already be partly overwritten.
    if (w.size() < from + size_t(n)) return false;
    for (int i = 0; i < n; ++i)
        if (!kxParseReal(w[from + size_t(i)], &v[i])) return false;
    return true;
}

}  // namespace

// On false, *error holds the message and `out` is untouched, since it is written only after the
// last check.
bool kxParseSiesta(kxLineSource& src, kxStructure& out, wxString* error)
{
    std::map<std::string, std::vector<std::string>> values;           // label -> words after it
    std::map<std::string, std::vector<std::vector<std::string>>> blocks;  // block -> rows
    // Runs parallel to `blocks`: a row and its line number are pushed together, so the same index
    // serves both.
    std::map<std::string, std::vector<size_t>> blockLines;                // block -> line of each row
    std::map<std::string, size_t> valueLines;                             // label -> its line
    std::string line;
    // Key of the block being read; empty means outside any block.
    std::string block;
    // Text after "#", ";" or "!" is a comment: a stray byte there is a character.
    if (src.File()) {
        kxLineRule rule;
        // The same marks as in StripComment; the two must be changed together.
        rule.commentMarks = "#;!";
        src.File()->SetLineRule(rule);
    }
    while (src.Next(line)) {
        auto w = kxSplit(StripComment(line));
        if (w.empty()) continue;
        const std::string first = SIESTAKey(w[0]);
        if (!block.empty()) {
            // Inside a block each line is a row until %endblock, so a row that begins like a label
            // never lands in `values`.
            if (first == "%endblock") block.clear();
            else {
                blocks[block].push_back(w);
                blockLines[block].push_back(src.LineNumber());
            }
            continue;
        }
        if (first == "%block") {
            if (w.size() < 2) continue;
            block = SIESTAKey(w[1]);
            // Creates the entry even if no row follows, so an empty LatticeVectors block is found
            // later and refused instead of being taken as absent.
            blocks[block];
            continue;
        }
        // An include is refused because the values it stands for would otherwise be silently
        // lacking.
        if (w.size() >= 2 && w[1] == "<") {
            *error = kxLineSaid(src.LineNumber(), wxString::Format("reading %s from another file is not supported.", wxString::FromUTF8(w[0])), true);
            return false;
        }
        values[first] = std::vector<std::string>(w.begin() + 1, w.end());
        valueLines[first] = src.LineNumber();
    }
    if (!block.empty()) {
        *error = wxString::Format("The file is truncated: the block %s has no %%endblock.", wxString::FromUTF8(block));
        return false;
    }
    // This iterator stays valid although operator[] adds keys to `blocks` further down: inserting
    // into a std::map invalidates no iterators.
    const auto coordsIt = blocks.find("atomiccoordinatesandatomicspecies");
    if (coordsIt == blocks.end() || coordsIt->second.empty()) {
        *error = "The file has no block AtomicCoordinatesAndAtomicSpecies with atoms.";
        return false;
    }
    // Species: index -> element.
    std::map<long, int> species;
    // Without this block the lookup gives an empty list, `species` stays empty, and the first atom
    // is refused for its species.
    const auto& speciesRows = blocks["chemicalspecieslabel"];
    for (size_t r = 0; r < speciesRows.size(); ++r) {
        const auto& row = speciesRows[r];
        long index = 0, z = 0;
        if (row.size() < 2 || !kxParseInt(row[0], &index) || !kxParseInt(row[1], &z)) {
            *error = kxLineSaid(blockLines["chemicalspecieslabel"][r], wxString("a row of the block ChemicalSpeciesLabel is not \"index Z label\"."), true);
            return false;
        }
        long az = z < 0 ? -z : z;  // ghost atoms carry a negative number
        // Numbers up to 109 are taken directly, so "2 26 Fe" gives 26; for larger ones the label
        // in the third word decides.
        int type = az < 110 ? int(az) : -1;
        if (type < 0 && row.size() >= 3) type = kxElementOfLabel(row[2]);
        if (type < 0) {
            *error = kxNoElementMessage(blockLines["chemicalspecieslabel"][r], row[1]);
            return false;
        }
        species[index] = type;
    }
    // Lattice constant.
    double latticeConstant = 0;
    if (values.count("latticeconstant")) {
        const auto& v = values["latticeconstant"];
        // Without a unit the constant counts as Bohr. An unknown unit gives 0 and is refused
        // below.
        double unit = v.size() >= 2 ? LengthUnit(v[1]) : kxBohr;
        if (v.empty() || !kxParseReal(v[0], &latticeConstant) || unit == 0 || latticeConstant <= 0) {
            *error = kxLineSaid(valueLines["latticeconstant"], wxString("LatticeConstant needs a positive value and a length unit."), true);
            return false;
        }
        latticeConstant *= unit;
    }
    // The cell is held in units of the lattice constant. With no lattice block these unit rows
    // remain, so a constant alone gives a cube of that edge.
    double vec[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    bool haveCell = latticeConstant > 0;
    if (blocks.count("latticevectors")) {
        const auto& rows = blocks["latticevectors"];
        for (int i = 0; i < 3; ++i)
            if (rows.size() < 3 || !SIESTANumbers(rows[size_t(i)], 0, vec[i], 3)) {
                *error = rows.size() < 3 ? wxString("The block LatticeVectors needs three rows of three numbers.")
                                         : kxLineSaid(blockLines["latticevectors"][size_t(i)], wxString("the block LatticeVectors needs three rows of three numbers."), true);
                return false;
            }
        haveCell = true;
    } else if (blocks.count("latticeparameters")) {
        const auto& rows = blocks["latticeparameters"];
        double k[6];
        if (rows.empty() || !SIESTANumbers(rows[0], 0, k, 6)) {
            *error = rows.empty() ? wxString("The block LatticeParameters needs six numbers.")
                                  : kxLineSaid(blockLines["latticeparameters"][0], wxString("the block LatticeParameters needs six numbers."), true);
            return false;
        }
        // Lengths here are also multiples of the constant: 1 1 1.5 with a constant of 4 Angstrom
        // ends as 4, 4 and 6.
        kxCellFromConstants(k, vec);
        haveCell = true;
    }
    if (haveCell && latticeConstant <= 0) {
        *error = "The lattice is given without a LatticeConstant.";
        return false;
    }
    // Coordinate format.
    std::string format = values.count("atomiccoordinatesformat") && !values["atomiccoordinatesformat"].empty()
                             ? SIESTAKey(values["atomiccoordinatesformat"][0])
                             : "notscaledcartesianbohr";
    // A factor left at 0 marks an unusable format: either an unknown name, or ScaledCartesian
    // without a lattice constant. The test below refuses both, and also fractional positions
    // without a cell.
    double factor = 0;
    bool fractional = false;
    if (format == "bohr" || format == "notscaledcartesianbohr") factor = kxBohr;
    else if (format == "ang" || format == "notscaledcartesianang") factor = 1.0;
    else if (format == "scaledcartesian") factor = latticeConstant;
    else if (format == "fractional" || format == "scaledbylatticevectors") fractional = true;
    if ((!fractional && factor <= 0) || (fractional && !haveCell)) {
        *error = values.count("atomiccoordinatesformat")
                     ? kxLineSaid(valueLines["atomiccoordinatesformat"], wxString::Format("the AtomicCoordinatesFormat \"%s\" cannot be used here.", wxString::FromUTF8(format)), true)
                     : wxString::Format("The AtomicCoordinatesFormat \"%s\" cannot be used here.", wxString::FromUTF8(format));
        return false;
    }
    long declared = -1;
    if (values.count("numberofatoms") && !values["numberofatoms"].empty()) kxParseInt(values["numberofatoms"][0], &declared);
    kxFrame frame;
    const std::vector<size_t>& rowLines = blockLines["atomiccoordinatesandatomicspecies"];
    for (const auto& row : coordsIt->second) {
        // The number of sites stored so far is the index of this row, which holds only while each
        // accepted row adds exactly one site.
        const size_t rowLine = rowLines[frame.sites.size()];
        kxSite s;
        long sp = 0;
        if (!SIESTANumbers(row, 0, s.pos, 3)) {
            *error = kxLineSaid(rowLine, wxString::Format("atom %zu needs three numbers for its position.", frame.sites.size() + 1), true);
            return false;
        }
        if (row.size() < 4 || !kxParseInt(row[3], &sp) || !species.count(sp) || species[sp] < 0) {
            *error = kxLineSaid(rowLine, wxString::Format("the species of atom %zu is not in ChemicalSpeciesLabel.", frame.sites.size() + 1), true);
            return false;
        }
        s.type = species[sp];
        if (row.size() >= 6) s.label = wxString::FromUTF8(row[5]);
        // Fractional positions stay as read; the others become Angstrom here.
        if (!fractional)
            for (double& v : s.pos) v *= factor;
        frame.sites.push_back(s);
    }
    // Without NumberOfAtoms, `declared` stays -1 and the count is not compared.
    if (declared > 0 && size_t(declared) != frame.sites.size()) {
        *error = kxLineSaid(valueLines["numberofatoms"], wxString::Format("NumberOfAtoms is %ld, but the coordinate block holds %zu atoms.", declared, frame.sites.size()), true);
        return false;
    }
    if (haveCell) {
        out.cellKind = kxCellKind::Vectors;
        // The scaling left out so far: a row 0 0.5 0.5 with a constant of 5.43 becomes 0, 2.715,
        // 2.715 Angstrom.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) out.vectors[i][j] = vec[i][j] * latticeConstant;
    }
    out.fractional = fractional;
    if (values.count("systemlabel") && !values["systemlabel"].empty()) out.title = wxString::FromUTF8(values["systemlabel"][0]);
    out.frames.push_back(std::move(frame));
    return true;
}

siesta::siesta(kxCore* frame, KorvixMolecule* doc, mol* target, int) : import_func(target)
{
    // Set before the import, so the early return on failure does not reach the SIESTA type. `cell`
    // then tells whether the data count as a crystal or a molecule.
    target->fileType = FMT_NONE;
    target->dataKind = 0;
    kxCellKind cell = kxCellKind::None;
    if (!kxImportStructure(target, doc, frame, true, "SIESTA input", kxParseSiesta, &cell)) return;
    target->fileType = FMT_SIESTA;
    target->dataKind = cell != kxCellKind::None ? DATA_CRYSTAL : DATA_MOLECULE;
}
