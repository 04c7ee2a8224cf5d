#include "import/WIEN2k.h"
#include "base/kxLineSaid.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "import/ImportRecord.h"
#include "import/ImportRun.h"
#include "model/MolHelp.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// The number after `key` ("X=", "MULT=", "Z:") in a line: blanks passed over, then the characters
// a number is written with, ending at a blank, the end of the line or the next key ("X=0.5Y="),
// so that numbers in touching columns are read and a number with a stray letter is not.
bool NumberAfter(const std::string& line, const char* key, double* v)
{
    size_t p = line.find(key);
    if (p == std::string::npos) return false;
    p += std::strlen(key);
    while (p < line.size() && line[p] == ' ') ++p;
    size_t e = p;
    while (e < line.size() && line[e] != '\0' && std::strchr("0123456789+-.eEdD", line[e]) != nullptr) ++e;
    const bool ends = e == line.size() || line[e] == ' ' || line[e] == '\r' ||
                      (std::isupper(static_cast<unsigned char>(line[e])) && e + 1 < line.size() && line[e + 1] == '=');
    return ends && kxParseReal(line.substr(p, e - p), v);
}

// A real number of a Fortran Fw.d field in columns `first`..`first + width - 1` (1-based), read as
// WIEN2k reads it: blanks inside the field are passed over, a blank field (or one past the end of
// the line) is zero, and digits without a point have d of them behind an implied one. False for
// any other character in the field.
bool FortranReal(const std::string& line, size_t first, size_t width, int decimals, double* v)
{
    std::string text;
    for (size_t c = first - 1; c < first - 1 + width && c < line.size(); ++c)
        if (line[c] != ' ' && line[c] != '\r' && line[c] != '\n') text += line[c];
    if (text.empty()) {
        *v = 0;
        return true;
    }
    if (!kxParseReal(text, v)) return false;
    const size_t mantissaEnd = text.find_first_of("eEdD");
    if (text.substr(0, mantissaEnd).find('.') == std::string::npos) *v *= std::pow(10.0, -decimals);
    return true;
}

// A place: after its keys "X=", "Y=", "Z=" where the line has them (a file WIEN2k wrote has them
// in its columns), else in WIEN2k's columns (4X,I4,4X,F10.8,3X,F10.8,3X,F10.8), which older files
// fill without any text.
bool ReadPosition(const std::string& line, double pos[3])
{
    if (NumberAfter(line, "X=", &pos[0]) && NumberAfter(line, "Y=", &pos[1]) && NumberAfter(line, "Z=", &pos[2]))
        return true;
    return line.size() > 13 && FortranReal(line, 13, 10, 8, &pos[0]) && FortranReal(line, 26, 10, 8, &pos[1]) &&
           FortranReal(line, 39, 10, 8, &pos[2]);
}

// The multiplicity: after "MULT=", else in columns 16-17 (15X,I2).
bool ReadMultiplicity(const std::string& line, double* mult)
{
    if (NumberAfter(line, "MULT=", mult)) return true;
    std::string field;
    for (size_t c = 15; c < 17 && c < line.size(); ++c)
        if (line[c] != ' ') field += line[c];
    long n = 0;
    if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos || !kxParseInt(field, &n))
        return false;
    *mult = double(n);
    return true;
}

// Line 2 as WIEN2k writes it (A4, 23X, I3): the lattice in columns 1-4, the count of inequivalent
// atoms in columns 28-30, free text between and behind. A line that does not hold a count there
// ("P LATTICE,NONEQUIV.ATOMS: 12") gives it after the colon or after "ATOMS".
bool ReadLatticeLine(const std::string& line, std::string* lattice, long* count)
{
    std::string head = line.substr(0, std::min<size_t>(4, line.size()));
    head = head.substr(0, head.find(' '));
    *lattice = kxTrim(head);
    if (line.size() >= 28 && !std::isdigit(static_cast<unsigned char>(line[26]))) {
        // The group number may follow the field directly ("  2225_Fm-3m"): the columns decide.
        const std::string field = kxTrim(line.substr(27, 3));
        if (!field.empty() && field.find_first_not_of("0123456789") == std::string::npos && kxParseInt(field, count) &&
            *count >= 1)
            return true;
    }
    for (const char* key : {":", "ATOMS"}) {
        const size_t at = line.find(key);
        if (at == std::string::npos) continue;
        const std::vector<std::string> after = kxSplit(line.substr(at + std::strlen(key)));
        if (!after.empty() && kxParseInt(after[0], count) && *count >= 1) return true;
    }
    return false;
}

}  // namespace

bool kxParseWien2k(kxLineSource& src, kxStructure& out, wxString* latticeSymbol, wxString* error)
{
    std::string line;
    if (!src.Next(line)) {
        *error = "The file is empty.";
        return false;
    }
    out.title = wxString::FromUTF8(kxTrim(line));
    src.FreeText();  // the title: a control byte in it is a character
    std::string lattice;
    long nat = 0;
    if (!src.Next(line)) {
        *error = "Line 2 should name the lattice (\"P   LATTICE,NONEQUIV.ATOMS:  1\").";
        return false;
    }
    const bool counted = ReadLatticeLine(line, &lattice, &nat);
    *latticeSymbol = wxString::FromUTF8(lattice);
    if (lattice.empty()) {
        *error = "Line 2 should name the lattice (\"P   LATTICE,NONEQUIV.ATOMS:  1\").";
        return false;
    }
    const char* known[] = {"P", "H", "R", "F", "B", "CXY", "CYZ", "CXZ"};
    bool ok = false;
    for (const char* k : known) ok = ok || lattice == k;
    if (!ok) {
        *error = wxString::Format("The lattice letter \"%s\" of line 2 is unknown.", *latticeSymbol);
        return false;
    }
    if (!counted) {
        *error = "Line 2 gives no number of inequivalent atoms.";
        return false;
    }
    if (size_t(nat) > src.TotalLines()) {
        *error = wxString::Format("The file is truncated: it cannot hold the %ld atoms its line 2 names.", nat);
        return false;
    }
    // Line 3 names the relativistic mode and a unit; the cell constants are in Bohr whatever that
    // unit says (it is the unit a structure editor shows them in), as WIEN2k itself reads them.
    if (!src.Next(line)) {
        *error = "The file is truncated after line 2.";
        return false;
    }
    if (!src.Next(line)) {
        *error = "The file is truncated before the cell constants.";
        return false;
    }
    // Six fields of ten columns (6F10.5) as WIEN2k reads them: blank fields, as the angles of a
    // line with a, b and c only, are zero. Failing that, blank-separated numbers, three to six.
    bool fixed = !kxSplit(line).empty();
    for (int i = 0; i < 6 && fixed; ++i) fixed = FortranReal(line, size_t(i) * 10 + 1, 10, 5, &out.constants[i]);
    if (!fixed) {
        auto w = kxSplit(line);
        bool okc = w.size() >= 3 && w.size() <= 6;
        for (size_t i = 0; i < 6 && okc; ++i) {
            out.constants[i] = 0;
            if (i < w.size()) okc = kxParseReal(w[i], &out.constants[i]);
        }
        if (!okc) {
            *error = "Line 4 does not hold the cell constants a, b, c and the angles.";
            return false;
        }
    }
    // WIEN2k takes an angle of zero as a right angle.
    for (int i = 3; i < 6; ++i)
        if (out.constants[i] == 0) out.constants[i] = 90;
    for (int i = 0; i < 3; ++i) {
        out.constants[i] *= kxBohr;
        if (out.constants[i] <= 0) {
            *error = "The cell lengths are not positive.";
            return false;
        }
    }
    if (lattice == "H") out.constants[3] = 90, out.constants[4] = 90, out.constants[5] = 120;

    kxFrame frame;
    for (long a = 0; a < nat; ++a) {
        std::vector<kxSite> here(1);
        if (!src.Next(line) || !ReadPosition(line, here[0].pos)) {
            *error = kxLineSaid(src.LineNumber(), wxString::Format("the position of atom %ld (\"ATOM  -1: X=... Y=... Z=...\") was expected.", a + 1), true);
            if (src.AtEnd()) *error = wxString::Format("The file is truncated: atom %ld of %ld is missing.", a + 1, nat);
            return false;
        }
        double mult = 0;
        if (!src.Next(line) || !ReadMultiplicity(line, &mult) || mult < 1 || mult > 192 || mult != std::floor(mult)) {
            *error = kxLineSaid(src.LineNumber(), wxString("the multiplicity (\"MULT=\", columns 16-17) of 1 to 192 was expected."), true);
            return false;
        }
        for (int m = 1; m < int(mult); ++m) {
            kxSite s;
            if (!src.Next(line) || !ReadPosition(line, s.pos)) {
                *error = kxLineSaid(src.LineNumber(), wxString::Format("position %d of atom %ld was expected.", m + 1, a + 1), true);
                return false;
            }
            here.push_back(s);
        }
        if (!src.Next(line)) {
            *error = wxString::Format("The file is truncated: the name line of atom %ld is missing.", a + 1);
            return false;
        }
        std::string name = kxTrim(line.substr(0, std::min<size_t>(10, line.size())));
        double z = -1;
        int type = -1;
        // The nuclear charge after "Z:", else in columns 56-65 (A10,5X,I5,5X,F10.9,5X,F10.5,5X,F10.5).
        if (!NumberAfter(line, "Z:", &z) && !(FortranReal(line, 56, 10, 5, &z) && z > 0)) z = -1;
        if (z >= 0 && z < 110) type = int(std::lround(z));
        if (type < 0) type = kxElementOfLabel(name);
        if (type == -1) {
            *error = kxNoElementMessage(src.LineNumber(), name);
            return false;
        }
        for (kxSite& s : here) {
            s.type = type;
            s.label = wxString::FromUTF8(name);
            frame.sites.push_back(s);
        }
        for (int r = 0; r < 3; ++r)
            if (!src.Next(line)) {
                *error = wxString::Format("The file is truncated in the rotation matrix of atom %ld.", a + 1);
                return false;
            }
    }

    out.fractional = true;
    out.group = 1;
    if (lattice == "R") {
        // Primitive rhombohedral vectors of the hexagonal constants, (2/3 1/3 1/3), (-1/3 1/3 1/3)
        // and (-1/3 -2/3 1/3) of the hexagonal cell with a along x and c along z: the crystal
        // stands as it does on hexagonal axes.
        const double ah = out.constants[0], ch = out.constants[2];
        const double s3 = 1.7320508075688772;
        double v[3][3] = {{ah / 2, ah / (2 * s3), ch / 3}, {-ah / 2, ah / (2 * s3), ch / 3}, {0, -ah / s3, ch / 3}};
        out.cellKind = kxCellKind::Vectors;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) out.vectors[i][j] = v[i][j];
        kxConstantsFromCell(out.vectors, out.constants);
    } else {
        out.cellKind = kxCellKind::Constants;
        std::vector<std::array<double, 3>> centring;
        if (lattice == "F") centring = {{0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}};
        else if (lattice == "B") centring = {{0.5, 0.5, 0.5}};
        else if (lattice == "CXY") centring = {{0.5, 0.5, 0}};
        else if (lattice == "CYZ") centring = {{0, 0.5, 0.5}};
        else if (lattice == "CXZ") centring = {{0.5, 0, 0.5}};
        const size_t n = frame.sites.size();
        for (const auto& t : centring)
            for (size_t i = 0; i < n; ++i) {
                kxSite s = frame.sites[i];
                for (int k = 0; k < 3; ++k) {
                    s.pos[k] += t[k];
                    s.pos[k] -= std::floor(s.pos[k]);
                }
                frame.sites.push_back(s);
            }
    }
    out.frames.push_back(std::move(frame));
    return true;
}

wienXX::wienXX(kxCore* frame, KorvixMolecule* doc, mol* target, int) : import_func(target)
{
    wxString lattice;
    double constants[6] = {0, 0, 0, 90, 90, 90};
    auto parse = [&](kxLineSource& src, kxStructure& s, wxString* error) {
        if (!kxParseWien2k(src, s, &lattice, error)) return false;
        std::copy(s.constants, s.constants + 6, constants);
        return true;
    };
    if (!kxImportStructure(target, doc, frame, true, "WIEN2k struct file", parse) || !target->cell) return;
    // The lattice letter and its Bravais matrix, from the conventional constants of the file.
    cryst* cell = target->cell.get();
    cell->latticeSymbol = lattice;
    cryst conventional;
    conventional.SetLattice(constants[0], constants[1], constants[2], constants[3], constants[4], constants[5]);
    molhelp helper(frame);
    helper.Get_BravaisMat(lattice, cell->bravaisMat, lattice == "R" ? &conventional : cell);
    Matrix_Ops::invers_matrix(cell->invBravaisMat, cell->bravaisMat);
}
