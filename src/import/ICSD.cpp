/*
 * Reads one crystal record line by line into a kxStructure: the cell constants, the symmetry group
 * and a single frame of sites. Keyword lines may come in any order, because the symbol and the
 * number are only kept during the loop; ICSDReadGroup resolves them afterwards, when the cell
 * constants it may compare are known. The header row of the atom table switches the loop into a
 * table state, and the first line that is no atom row switches it back. Each refusal puts its
 * message into error and returns false. The importer class only wraps the parser in a lambda and
 * leaves the rest to kxImportStructure.
 */
#include "import/ICSD.h"
#include "base/kxLineSaid.h"

#include "document/ImportMode.h"
#include "import/ImportKit.h"
#include "import/ImportRun.h"
#include "symmetry/Symetry.h"

#include <cctype>
#include <cmath>

namespace {

// The text after a keyword of one or two words at the start of a line ("Unit Cell", "SG Number").
bool ICSDKeyword(const std::string& line, const char* key, std::string* rest)
{
    if (!kxStartsWithNoCase(line, key)) return false;
    size_t n = std::char_traits<char>::length(key);
    // The keyword must end at a blank or at the end of the line, so "Unit Cells 5" is not taken
    // for "Unit Cell".
    if (line.size() > n && line[n] != ' ' && line[n] != '\t') return false;
    *rest = kxTrim(line.substr(n));
    return true;
}

bool IsWyckoffLetter(const std::string& w) { return w.size() == 1 && std::islower((unsigned char)w[0]); }

// Group, origin choice, axes and setting code of the record's symbol and number.
bool ICSDReadGroup(std::string symbol, long number, kxStructure& out, wxString* error)
{
    out.groupSymbol = wxString::FromUTF8(symbol);
    int suffixOrigin = 0, suffixAxis = -1;
    auto w = kxSplit(symbol);
    // A setting letter counts only as a separate last word: "R -3 m H" gives axis 0 and is looked
    // up as "R -3 m". The stored groupSymbol keeps the letter.
    if (w.size() > 1) {
        const std::string& last = w.back();
        if (last == "H" || last == "R" || last == "S" || last == "Z") {
            if (last == "H") suffixAxis = 0;
            if (last == "R") suffixAxis = 1;
            if (last == "S") suffixOrigin = 1;
            if (last == "Z") suffixOrigin = 2;
            symbol = symbol.substr(0, symbol.rfind(last));
        }
    }
    int origin = 1, axis = 0, namedChoice = -1, namedAxis = -1;
    char code[8] = {0};
    int group = kxTrim(symbol).empty() ? 0 : GetSpcGrpNr(wxString::FromUTF8(kxTrim(symbol)), &origin, &axis, code,
                                                           &namedChoice, &namedAxis);
    // A number outside 1 to 230, such as the 0 of a record without one, leaves the symbol's group
    // in force. When both agree, the setting code and the choices found from the symbol survive.
    if (number >= 1 && number <= 230 && group != number) {
        // The number holds; the symbol's spelling names no setting of it.
        group = int(number);
        code[0] = 0;
        namedChoice = namedAxis = -1;
    }
    if (group < 1 || group > 230) {
        *error = "The record names no space group (Space Group or SG Number).";
        return false;
    }
    out.group = group;
    out.settingCode = wxString::FromUTF8(code);
    // The record's own letter goes before the choice its symbol names, and without either the
    // first origin is taken.
    out.origin = suffixOrigin > 0 ? suffixOrigin : (namedChoice > 0 ? namedChoice : 1);
    out.axis = 0;
    if (group >= 3 && group <= 15) {
        out.axis = namedAxis >= 0 ? namedAxis : 0;
    } else if (group >= 143 && group <= 194 && symdb[group].axisCount != 0) {
        // Without a letter the constants decide. Lengths 5 5 5 with angles 55 55 55 give
        // rhombohedral axes (1); lengths 4.9 4.9 17 with 90 90 120 give hexagonal ones (0).
        const double* k = out.constants;
        bool rhombo = std::fabs(k[0] - k[1]) < 1e-3 && std::fabs(k[0] - k[2]) < 1e-3 && std::fabs(k[3] - k[4]) < 1e-2 &&
                      std::fabs(k[3] - k[5]) < 1e-2 && std::fabs(k[5] - 120.0) > 1e-2;
        out.axis = suffixAxis >= 0 ? suffixAxis : (rhombo ? 1 : 0);
    }
    return true;
}

}  // namespace

bool kxParseICSD(kxLineSource& src, kxStructure& out, bool collection, wxString* error)
{
    std::string line, rest;
    bool inRecord = !collection, haveCell = false, inTable = false, tableSeen = false;
    std::string symbol;
    long number = 0;
    kxFrame frame;
    while (src.Next(line)) {
        std::string t = kxTrim(line);
        if (kxStartsWithNoCase(t, "*data for")) {
            // In plain mode inRecord is true from the start, so the file's own opening line must
            // not end the reading; only an opener after a cell or a table does.
            if (inRecord && (haveCell || tableSeen)) break;  // the next record
            inRecord = true;
            continue;
        }
        if (!inRecord) continue;
        if (kxStartsWithNoCase(t, "*end for")) break;
        auto w = kxSplit(t);
        if (inTable) {
            long n = 0;
            if (w.size() >= 4 && kxElementOfLabel(w[0]) == -1 && kxParseInt(w[1], &n)) {
                // An atom row ("Zz 1 +0 8 a x y z ...") whose first word names no element.
                *error = kxNoElementMessage(src.LineNumber(), w[0]);
                return false;
            }
            if (w.size() < 2 || kxElementOfLabel(w[0]) == -1 || !kxParseInt(w[1], &n)) {
                // There is no continue here: the line that ends the table still goes through the
                // keyword tests below. tableSeen stays set, so no second table is begun.
                inTable = false;  // an empty line or the next keyword ends the table
            } else {
                kxSite site;
                site.type = kxElementOfLabel(w[0]);
                site.label = wxString::FromUTF8(w[0] + w[1]);
                // The columns before the site letter may vary, so it is searched for from the
                // fourth word on. In "Na 1 +1 4 a 0 0 0 1." it is w[4], x y z are w[5] to w[7] and
                // the occupancy is w[8]. Without a letter, at ends at w.size() and the row is
                // refused below.
                size_t at = 3;
                while (at < w.size() && !IsWyckoffLetter(w[at])) ++at;
                if (at + 3 >= w.size()) {
                    *error = kxLineSaid(src.LineNumber(), wxString("the atom row has no site and x y z."), true);
                    return false;
                }
                for (int k = 0; k < 3; ++k)
                    if (!kxParseReal(w[at + 1 + size_t(k)], &site.pos[k])) {
                        *error = kxLineSaid(src.LineNumber(), wxString::Format("the coordinate \"%s\" is not a number.", wxString::FromUTF8(w[at + 1 + size_t(k)].substr(0, 30))), true);
                        return false;
                    }
                double sof;
                if (at + 4 < w.size() && kxParseReal(w[at + 4], &sof)) site.occupancy = sof;
                frame.sites.push_back(site);
                continue;
            }
        }
        if (ICSDKeyword(t, "Unit Cell", &rest)) {
            auto v = kxSplit(rest);
            bool ok = v.size() >= 6;
            for (int k = 0; k < 6 && ok; ++k) ok = kxParseReal(v[size_t(k)], &out.constants[k]);
            if (!ok || out.constants[0] <= 0 || out.constants[1] <= 0 || out.constants[2] <= 0) {
                *error = kxLineSaid(src.LineNumber(), wxString("Unit Cell needs three positive lengths and three angles."), true);
                return false;
            }
            haveCell = true;
        } else if (ICSDKeyword(t, "Space Group", &rest)) {
            symbol = rest;
        } else if (ICSDKeyword(t, "SG Number", &rest)) {
            if (!kxParseInt(rest, &number)) number = 0;
        } else if (ICSDKeyword(t, "Chem Name", &rest)) {
            out.title = wxString::FromUTF8(rest);
        } else if (!tableSeen && w.size() >= 4 && kxStartsWithNoCase(w[0], "Atom")) {
            bool x = false, y = false, z = false;
            for (const std::string& c : w) {
                x = x || c == "x";
                y = y || c == "y";
                z = z || c == "z";
            }
            // A line that begins with "Atom" but lacks one of the three column names leaves both
            // flags false, so a later header can still open the table.
            inTable = tableSeen = x && y && z;
        }
    }
    if (!inRecord) {
        *error = "The file holds no ICSD record (*data for ICSD).";
        return false;
    }
    if (!haveCell) {
        *error = "The record has no Unit Cell line.";
        return false;
    }
    if (frame.sites.empty()) {
        *error = "The record has no atom table (Atom # OX SITE x y z).";
        return false;
    }
    out.cellKind = kxCellKind::Constants;
    out.fractional = true;
    if (!ICSDReadGroup(symbol, number, out, error)) return false;
    out.frames.push_back(std::move(frame));
    return true;
}

// Any mode other than ICSD_MODE_COLLECTION is read as a plain file. The lambda holds its own copy
// of the flag.
icsd::icsd(mol* target, KorvixMolecule* doc, int mode) : import_func(target)
{
    const bool collection = mode == ICSD_MODE_COLLECTION;
    kxImportStructure(target, doc, nullptr, true, collection ? "ICSD collection" : "ICSD file",
                      [collection](kxLineSource& src, kxStructure& s, wxString* e) {
                          return kxParseICSD(src, s, collection, e);
                      });
}
