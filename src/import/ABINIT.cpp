/*
 * Reads the input variables echoed in an ABINIT output and builds one crystal structure from them.
 * kxParseAbinitOut works in two passes: it first collects the known variables with their values
 * and units by name, then checks them and derives cell, elements and positions. Lengths end up in
 * angstrom and positions as fractions of the cell. The abinit constructor passes this parser to
 * kxImportStructure and marks the target as a crystal only when that succeeds.
 */
#include "import/ABINIT.h"

#include "model/FileType.h"
#include "model/mol.h"
#include "import/ImportRun.h"
#include "import/ImportKit.h"
#include "base/kxTextBuffer.h"

#include <cctype>
#include <cmath>
#include <map>

namespace {

const char* const kKeys[] = {"acell", "rprim", "natom", "ntypat", "typat", "znucl", "xred", "xangst", "xcart"};

// The variable a word names, without its data-set digits; empty when it names none we read.
std::string KeyOf(const std::string& word)
{
    // "xred2" becomes "xred" and "acell" stays as it is. A word made of digits alone becomes empty
    // and matches no key.
    size_t n = word.size();
    while (n > 0 && std::isdigit(static_cast<unsigned char>(word[n - 1]))) --n;
    std::string base = word.substr(0, n);
    for (const char* k : kKeys)
        if (base == k) return base;
    return std::string();
}

// Appends the values of a word ("1.5", "3*0.0"); false when it is no number.
bool AppendValue(const std::string& word, std::vector<double>* values)
{
    double v;
    if (kxParseReal(word, &v)) {
        values->push_back(v);
        return true;
    }
    // "3*0.0" has its star at 1, so the count is 3 and three zeros are appended. The upper limit
    // on the count keeps a damaged word from asking for a huge allocation.
    size_t star = word.find('*');
    long count = 0;
    if (star == std::string::npos || !kxParseInt(word.substr(0, star), &count) || count < 1 || count > 100000 ||
        !kxParseReal(word.substr(star + 1), &v))
        return false;
    values->insert(values->end(), size_t(count), v);
    return true;
}

// The unit is in lower case and stays empty when the echo gives none.
struct Variable {
    std::vector<double> values;
    std::string unit;
};

// The values of words[first..], of which the last may be a unit; false when any other word is no
// number.
bool ReadValues(const std::vector<std::string>& words, size_t first, Variable* v)
{
    // On failure the numbers read so far remain in v, so callers pass a scratch variable and store
    // it only on success. With no words left the result is true and empty, which lets a name stand
    // alone with its values on the following lines.
    for (size_t i = first; i < words.size(); ++i) {
        if (AppendValue(words[i], &v->values)) continue;
        std::string unit = kxLower(words[i]);
        if (i + 1 == words.size() && (unit == "bohr" || unit.rfind("angstr", 0) == 0)) {
            v->unit = unit;
            return true;
        }
        return false;
    }
    return true;
}

}  // namespace

bool kxParseAbinitOut(kxLineSource& src, kxStructure& out, wxString* error)
{
    std::map<std::string, Variable> vars;
    // Points at the map entry that continuation lines extend, or is null when no variable is open.
    // Entries of a std::map do not move when others are added.
    Variable* current = nullptr;
    std::string line;
    // Text after a "#" is a comment: a stray byte there is a character.
    if (src.File()) {
        kxLineRule rule;
        rule.commentMarks = "#";
        src.File()->SetLineRule(rule);
    }
    while (src.Next(line)) {
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        auto words = kxSplit(line);
        if (words.empty()) {
            // A blank line ends the variable, so numbers after it are not added to it.
            current = nullptr;
            continue;
        }
        std::string key = KeyOf(words[0]);
        Variable v;
        if (!key.empty() && ReadValues(words, 1, &v)) {
            // A later echo replaces an earlier one. As the digits are dropped, "acell1" followed
            // by "acell2" leaves the values of the second.
            vars[key] = std::move(v);
            current = &vars[key];
            continue;
        }
        // A line of numbers without a name continues the open variable. A unit alone does not
        // count, and any other text closes the variable.
        if (current && ReadValues(words, 0, &v) && !v.values.empty()) {
            current->values.insert(current->values.end(), v.values.begin(), v.values.end());
            if (!v.unit.empty()) current->unit = v.unit;
            continue;
        }
        current = nullptr;
    }

    auto has = [&](const char* k) { return vars.count(k) != 0; };
    if (!has("typat") || !has("znucl") || !(has("xred") || has("xangst") || has("xcart"))) {
        *error = "No echo of the input variables (typat, znucl and xred, xangst or xcart) was found.";
        return false;
    }
    const std::vector<double>& typat = vars["typat"].values;
    const std::vector<double>& znucl = vars["znucl"].values;
    size_t natom = typat.size();
    // natom is optional and may be smaller than the typat list: with natom 2 and four entries, the
    // first two atoms are used.
    if (has("natom") && !vars["natom"].values.empty()) {
        double n = vars["natom"].values[0];
        if (n < 1 || n > double(typat.size())) {
            *error = wxString::Format("natom %g does not match the %zu entries of typat.", n, typat.size());
            return false;
        }
        natom = size_t(n);
    }
    if (natom == 0) {
        *error = "typat lists no atom.";
        return false;
    }

    double acell[3] = {1, 1, 1};
    if (has("acell")) {
        const Variable& a = vars["acell"];
        if (a.values.size() < 3) {
            *error = "acell needs three lengths.";
            return false;
        }
        // ABINIT lengths are in bohr unless a unit says otherwise, so they are multiplied by
        // kxBohr to give angstrom.
        double unit = a.unit.rfind("angstr", 0) == 0 ? 1.0 : kxBohr;
        for (int i = 0; i < 3; ++i) acell[i] = a.values[size_t(i)] * unit;
    } else {
        // Without an acell each length is one bohr.
        for (double& v : acell) v = kxBohr;
    }
    double rprim[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (has("rprim")) {
        const auto& r = vars["rprim"].values;
        if (r.size() < 9) {
            *error = "rprim needs nine numbers.";
            return false;
        }
        // The numbers come vector by vector: the fourth (i = 3) goes to rprim[1][0], the first
        // component of the second vector.
        for (int i = 0; i < 9; ++i) rprim[i / 3][i % 3] = r[size_t(i)];
    }
    out.cellKind = kxCellKind::Vectors;
    // Each vector is scaled by its own length: 0 0.5 0.5 with a length of 10 gives 0 5 5.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.vectors[i][j] = rprim[i][j] * acell[i];
    double inverse[3][3];
    if (!kxInvert3(out.vectors, inverse)) {
        *error = "The cell of acell and rprim has no volume.";
        return false;
    }

    // Reduced positions are preferred, as they need neither a unit nor the inverse cell.
    const char* posKey = has("xred") ? "xred" : has("xangst") ? "xangst" : "xcart";
    const std::vector<double>& pos = vars[posKey].values;
    if (pos.size() < 3 * natom) {
        *error = wxString::Format("%s holds %zu numbers; %zu atoms need %zu.", posKey, pos.size(), natom, 3 * natom);
        return false;
    }
    // Just xcart without an angstrom unit is converted; xangst is in angstrom already and xred has
    // no dimension.
    const double scale = std::string(posKey) == "xcart" && vars["xcart"].unit.rfind("angstr", 0) != 0 ? kxBohr : 1.0;
    kxFrame frame;
    for (size_t i = 0; i < natom; ++i) {
        double t = typat[i];
        // typat counts from 1 and has to be whole, which is checked before it serves as an index.
        // With znucl 14 8, typat 2 picks 8, oxygen.
        if (t < 1 || t > double(znucl.size()) || std::floor(t) != t) {
            *error = wxString::Format("typat %g of atom %zu names no entry of znucl.", t, i + 1);
            return false;
        }
        kxSite site;
        site.type = kxElementOfNumber(znucl[size_t(t) - 1]);
        if (site.type < 0) {
            *error = wxString::Format("znucl %g is no element.", znucl[size_t(t) - 1]);
            return false;
        }
        double p[3] = {pos[3 * i] * scale, pos[3 * i + 1] * scale, pos[3 * i + 2] * scale};
        if (std::string(posKey) == "xred") {
            for (int k = 0; k < 3; ++k) site.pos[k] = p[k];
        } else {
            // Cartesian positions become fractions here, so that both branches agree with the
            // fractional flag set below.
            kxCartToFrac(inverse, p, site.pos);
        }
        frame.sites.push_back(site);
    }
    out.fractional = true;
    out.group = 1;
    out.frames.push_back(std::move(frame));
    return true;
}

abinit::abinit(kxCore* frame, KorvixMolecule* doc, mol* target, int) : import_func(target)
{
    if (!target) return;
    // Cleared first, so a failed import leaves the target without a format or a data kind.
    target->fileType = FMT_NONE;
    target->dataKind = 0;
    if (kxImportStructure(target, doc, frame, true, "ABINIT output", kxParseAbinitOut)) {
        target->fileType = FMT_ABINIT;
        target->dataKind = DATA_CRYSTAL;
    }
}
