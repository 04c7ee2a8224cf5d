/*
 * Reads the geometry of exciting and ELK input files and INFO.OUT files into a kxStructure with
 * one frame. The input parser looks for keyword lines and lets each block consume its own value
 * lines, while the output parser follows the printed headings in order: lattice vectors, species,
 * positions. Both gather vectors and sites in local variables and hand the vectors to
 * ExcitingFinish at the end, which applies the scale factors and converts from Bohr. The importer
 * class picks the parser by mode and marks the record after a successful read; grid files take a
 * separate path through Read_IsoData.
 */
#include "import/Exciting.h"
#include "base/kxLineSaid.h"

#include "model/FileType.h"
#include "document/ImportMode.h"
#include "document/Korvix_molecule.h"
#include "import/GridFiles.h"
#include "import/ImportRecord.h"
#include "import/ImportKit.h"
#include "import/ImportRun.h"
#include "base/kxTextBuffer.h"

#include <cmath>

namespace {

// The value part of a line: text before a ":" or "!" comment, trimmed.
std::string ExcitingValue(const std::string& line)
{
    // Cuts at whichever mark comes first: "0.5 0.5 0.0 : a1" gives "0.5 0.5 0.0".
    size_t cut = line.find_first_of(":!");
    return kxTrim(cut == std::string::npos ? line : line.substr(0, cut));
}

// The next line that is not blank, or false at the end.
bool NextFilled(kxLineSource& src, std::string& line)
{
    while (src.Next(line))
        if (!kxTrim(line).empty()) return true;
    return false;
}

// Reads the first `n` words and ignores the rest, so an atom line may carry a magnetic field after
// its position. On failure `v` may be partly overwritten.
bool ExcitingNumbers(const std::string& text, double* v, int n)
{
    auto w = kxSplit(text);
    if (int(w.size()) < n) return false;
    for (int i = 0; i < n; ++i)
        if (!kxParseReal(w[size_t(i)], &v[i])) return false;
    return true;
}

// The element of a species file name: 'Fe.in', "Fe.xml", 'Fe' (quotes and directories dropped).
// The species of a species file name ("'Ga.in'", "'../sp/Ga.in'"): Ga.
std::string SpeciesName(const std::string& name)
{
    std::string t;
    for (char c : name)
        if (c != '\'' && c != '"') t += c;
    // The directory must go before the extension: in "../sp/Ga.in" the first dot belongs to "..",
    // and cutting there would leave an empty name.
    size_t slash = t.find_last_of('/');
    if (slash != std::string::npos) t = t.substr(slash + 1);
    size_t dot = t.find('.');
    if (dot != std::string::npos) t = t.substr(0, dot);
    return t;
}

int SpeciesElement(const std::string& name) { return kxElementOfLabel(SpeciesName(name)); }

// A line of an output's list of a species' atoms: "   2 :   0.5 0.5 0.5   0 0 0".
enum class ElkRow { Atom, NoPosition, Other };
// Three results, because the caller treats them differently: Other ends the list normally, while
// NoPosition is a numbered row with unreadable coordinates and fails the file.
ElkRow ElkAtomRow(const std::string& line, double* pos)
{
    const size_t colon = line.find(':');
    long index = 0;
    if (colon == std::string::npos || !kxParseInt(line.substr(0, colon), &index)) return ElkRow::Other;
    return ExcitingNumbers(line.substr(colon + 1), pos, 3) ? ElkRow::Atom : ElkRow::NoPosition;
}

// Vector i is multiplied by the common factor scale[0] and by its own factor scale[i + 1]. With
// scale 10, scale3 2 and a third vector of 0 0 0.5, its length is 10 * 2 * 0.5 = 10 Bohr before
// the conversion.
void ExcitingFinish(kxStructure& out, const double vec[3][3], const double scale[4])
{
    out.cellKind = kxCellKind::Vectors;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.vectors[i][j] = vec[i][j] * scale[0] * scale[i + 1] * kxBohr;
}

}  // namespace

bool kxParseElkInput(kxLineSource& src, kxStructure& out, wxString* error)
{
    double vec[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Index 0 is the factor of all vectors, 1 to 3 those of single vectors; a factor the file does
    // not give stays 1.
    double scale[4] = {1, 1, 1, 1};
    bool haveVec = false, cartesian = false;
    kxFrame frame;
    std::string line;
    while (src.Next(line)) {
        // The keyword must be alone on its line, in upper or lower case. Lines that match no block
        // are passed over, which also skips the values of unknown blocks.
        const std::string key = kxLower(kxTrim(line));
        if (key == "avec") {
            for (int i = 0; i < 3; ++i)
                if (!NextFilled(src, line) || !ExcitingNumbers(ExcitingValue(line), vec[i], 3)) {
                    *error = kxLineSaid(src.LineNumber(), wxString("the block avec needs three vectors of three numbers."), true);
                    return false;
                }
            haveVec = true;
        } else if (key == "scale" || key == "scale1" || key == "scale2" || key == "scale3") {
            // The digit is the sixth character, so "scale2" gives index 2, and plain "scale" gives
            // 0.
            int k = key == "scale" ? 0 : key[5] - '0';
            if (!NextFilled(src, line) || !ExcitingNumbers(ExcitingValue(line), &scale[k], 1)) {
                *error = kxLineSaid(src.LineNumber(), wxString::Format("the block %s needs a number.", wxString::FromUTF8(key)), true);
                return false;
            }
        } else if (key == "cartesian") {
            // Looks for "true" within the value, which accepts ".true." as written in Fortran. A
            // missing value line leaves the setting as it was.
            if (NextFilled(src, line)) cartesian = kxLower(ExcitingValue(line)).find("true") != std::string::npos;
        } else if (key == "atoms") {
            long nspecies = 0;
            if (!NextFilled(src, line) || !kxParseInt(kxSplit(ExcitingValue(line)).empty() ? "" : kxSplit(ExcitingValue(line))[0], &nspecies) ||
                nspecies < 1 || nspecies > 200) {
                *error = kxLineSaid(src.LineNumber(), wxString("the block atoms needs its number of species."), true);
                return false;
            }
            for (long sp = 0; sp < nspecies; ++sp) {
                if (!NextFilled(src, line)) {
                    *error = wxString::Format("The file is truncated: species %ld of %ld is missing.", sp + 1, nspecies);
                    return false;
                }
                auto w = kxSplit(line);
                // The quoted file name is the first word, so later words on the line do not
                // matter. -1 is refused below, but a kxNoAtomSite species is read on with its
                // atoms.
                int type = w.empty() ? -1 : SpeciesElement(w[0]);
                if (type == -1) {
                    *error = kxNoElementMessage(src.LineNumber(), w.empty() ? std::string() : SpeciesName(w[0]));
                    return false;
                }
                long natoms = 0;
                if (!NextFilled(src, line) || kxSplit(ExcitingValue(line)).empty() || !kxParseInt(kxSplit(ExcitingValue(line))[0], &natoms) ||
                    natoms < 0) {
                    *error = kxLineSaid(src.LineNumber(), wxString("the number of atoms of a species was expected."), true);
                    return false;
                }
                // A count beyond the number of lines in the file is refused before the loop
                // starts. A count of zero is allowed and adds no sites.
                if (size_t(natoms) > src.TotalLines()) {
                    *error = wxString::Format("The file is truncated: it cannot hold the %ld atoms of line %zu.", natoms, src.LineNumber());
                    return false;
                }
                for (long a = 0; a < natoms; ++a) {
                    kxSite s;
                    s.type = type;
                    // A site that is no atom keeps up to 20 characters of its species name, since
                    // it has no element symbol to show.
                    s.label = wxString::FromUTF8(type == kxNoAtomSite ? SpeciesName(w[0]).substr(0, 20) : std::string(kxElementSymbol(type)));
                    if (!NextFilled(src, line)) {
                        *error = wxString::Format("The file is truncated: %ld of %ld atoms of a species were read.", a, natoms);
                        return false;
                    }
                    if (!ExcitingNumbers(ExcitingValue(line), s.pos, 3)) {
                        *error = kxLineSaid(src.LineNumber(), wxString("an atom position needs three numbers."), true);
                        return false;
                    }
                    frame.sites.push_back(s);
                }
            }
        }
    }
    if (frame.sites.empty()) {
        *error = "The file has no atoms block with atoms.";
        return false;
    }
    if (!haveVec) {
        *error = "The file has no avec block.";
        return false;
    }
    // Done after the loop because blocks may come in any order, and a scale block can follow avec.
    ExcitingFinish(out, vec, scale);
    // Cartesian positions are converted from Bohr but not multiplied by the scale factors. This
    // also waits for the end of the file, as the cartesian block may come after the atoms.
    if (cartesian) {
        for (kxSite& s : frame.sites)
            for (double& v : s.pos) v *= kxBohr;
        out.fractional = false;
    } else {
        out.fractional = true;
    }
    out.frames.push_back(std::move(frame));
    return true;
}

// Depends on the printed order: a species counts once the vectors are known, and positions count
// once a species is known.
bool kxParseElkInfo(kxLineSource& src, kxStructure& out, wxString* error)
{
    // Holds no values until the vectors are read; the haveVec test after the loop keeps it from
    // being used before.
    double vec[3][3];
    const double scale[4] = {1, 1, 1, 1};
    bool haveVec = false;
    int type = -1;
    kxFrame frame;
    std::string line;
    auto has = [&](const char* heading) { return line.find(heading) != std::string::npos; };
    while (src.Next(line)) {
        if (has("Lattice vectors")) {
            if (haveVec) break;  // the next geometry: the first one is read
            for (int i = 0; i < 3; ++i)
                if (!NextFilled(src, line) || !ExcitingNumbers(line, vec[i], 3)) {
                    *error = kxLineSaid(src.LineNumber(), wxString("three lattice vectors were expected."), true);
                    return false;
                }
            haveVec = true;
        } else if (haveVec && has("Species :")) {
            size_t open = line.find('('), close = line.find(')');
            // "Species :    1 (Ga)" gives "Ga". Missing or reversed brackets give an empty name,
            // which is refused below.
            const std::string symbol =
                open != std::string::npos && close != std::string::npos && close > open ? line.substr(open + 1, close - open - 1) : "";
            type = symbol.empty() ? -1 : kxElementOfLabel(symbol);
            if (type < 0) {
                *error = kxLineSaid(src.LineNumber(), wxString("the species names no element."), true);
                return false;
            }
        } else if (haveVec && type >= 0 && has("atomic positions")) {
            // Lines "i : x y z ..." until one of another form.
            while (src.Next(line)) {
                kxSite s;
                s.type = type;
                const ElkRow got = ElkAtomRow(line, s.pos);
                if (got == ElkRow::Other) break;
                if (got == ElkRow::NoPosition) {
                    *error = kxLineSaid(src.LineNumber(), wxString("an atom position needs three numbers."), true);
                    return false;
                }
                frame.sites.push_back(s);
            }
            // Each list of positions needs a species line of its own; a further heading without
            // one is passed over and not given to the previous element.
            type = -1;
        }
    }
    if (!haveVec || frame.sites.empty()) {
        *error = "The file holds no lattice vectors with atomic positions.";
        return false;
    }
    ExcitingFinish(out, vec, scale);
    out.fractional = true;
    out.frames.push_back(std::move(frame));
    return true;
}

exciting::exciting(kxCore* frame, KorvixMolecule* doc, mol* target, int mode) : import_func(target)
{
    // Any mode other than EXCITING_MODE_OUTPUT is read as input.
    const bool output = mode == EXCITING_MODE_OUTPUT;
    if (!kxImportStructure(target, doc, frame, true, output ? "exciting/ELK output" : "exciting/ELK input",
                           output ? kxParseElkInfo : kxParseElkInput))
        return;
    // Reached after a successful read; on failure the constructor returns without marking the
    // record as exciting data.
    target->fileType = FMT_EXCITING;
    target->dataKind = DATA_CRYSTAL;
}

int exciting::Read_IsoData(vaspGridPage* page) { return kxReadGridPage(page, "exciting/ELK 3-D grid", kxParseElkGrid3DSets); }
