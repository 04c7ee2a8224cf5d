#include "import/CIF.h"
#include "base/kxLineSaid.h"

#include "base/kxTextBuffer.h"
#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "import/ImportRecord.h"
#include "import/ImportRun.h"

#include "symmetry/Symetry.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

struct Loop {
    std::vector<std::string> tags;
    std::vector<std::string> values;
    // The line of the file each value begins on: what is said of a row names the file's line (a
    // block after the first is read from lines kept in memory, which keep theirs).
    std::vector<size_t> lines;
    int Column(const char* tag) const
    {
        for (size_t i = 0; i < tags.size(); ++i)
            if (tags[i] == tag) return int(i);
        return -1;
    }
    size_t Rows() const { return tags.empty() ? 0 : values.size() / tags.size(); }
};

struct Block {
    std::map<std::string, std::string> items;
    std::map<std::string, size_t> itemLines;
    std::vector<Loop> loops;
    bool started = false;

    const std::string* Item(const char* tag) const
    {
        auto it = items.find(tag);
        return it == items.end() ? nullptr : &it->second;
    }
    const Loop* LoopWith(const char* tag) const
    {
        for (const Loop& l : loops)
            if (l.Column(tag) >= 0) return &l;
        return nullptr;
    }
};

// Splits one line into CIF tokens; quoted tokens come back with `quoted` set.
struct CIFToken {
    std::string text;
    bool quoted;
};

// White space between tokens: a form feed or a vertical tab (a page break that an editor or a
// printer left between the rows) separates tokens as a blank does, and a line of them is blank.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

void Tokenize(const std::string& line, std::vector<CIFToken>& out)
{
    size_t i = 0, n = line.size();
    while (i < n) {
        char c = line[i];
        if (Blank(c)) { ++i; continue; }
        if (c == '#') break;
        if (c == '\'' || c == '"') {
            // A quote ends at the same quote followed by white space or the end of the line.
            size_t j = i + 1;
            while (j < n && !(line[j] == c && (j + 1 == n || Blank(line[j + 1])))) ++j;
            out.push_back({line.substr(i + 1, j - i - 1), true});
            i = j + 1;
            continue;
        }
        size_t j = i;
        while (j < n && !Blank(line[j])) ++j;
        out.push_back({line.substr(i, j - i), false});
        i = j;
    }
}

bool IsUnknown(const std::string& v) { return v == "?" || v == "."; }

bool CIFReadNumber(const Block& b, const char* tag, double* v)
{
    const std::string* s = b.Item(tag);
    return s && kxParseReal(*s, v);
}

// One operator component: a sum of terms such as "-x", "+1/2", "2x", "0.5".
bool CIFParseComponent(const std::string& text, double row[3], double* trans)
{
    row[0] = row[1] = row[2] = 0;
    *trans = 0;
    std::string t;
    for (char c : text)
        if (c != ' ' && c != '\t') t += char(std::tolower(static_cast<unsigned char>(c)));
    if (t.empty()) return false;
    size_t i = 0;
    while (i < t.size()) {
        double sign = 1;
        if (t[i] == '+' || t[i] == '-') {
            if (t[i] == '-') sign = -1;
            ++i;
        }
        size_t j = i;
        while (j < t.size() && t[j] != '+' && t[j] != '-') ++j;
        std::string term = t.substr(i, j - i);
        if (term.empty()) return false;
        char last = term.back();
        if (last == 'x' || last == 'y' || last == 'z') {
            std::string factor = term.substr(0, term.size() - 1);
            if (!factor.empty() && factor.back() == '*') factor.pop_back();
            double f = 1;
            if (!factor.empty()) {
                size_t slash = factor.find('/');
                if (slash != std::string::npos) {
                    double a, b;
                    if (!kxParseReal(factor.substr(0, slash), &a) || !kxParseReal(factor.substr(slash + 1), &b) || b == 0) return false;
                    f = a / b;
                } else if (!kxParseReal(factor, &f)) {
                    return false;
                }
            }
            row[last - 'x'] += sign * f;
        } else {
            size_t slash = term.find('/');
            double v;
            if (slash != std::string::npos) {
                double a, b;
                if (!kxParseReal(term.substr(0, slash), &a) || !kxParseReal(term.substr(slash + 1), &b) || b == 0) return false;
                v = a / b;
            } else if (!kxParseReal(term, &v)) {
                return false;
            }
            *trans += sign * v;
        }
        i = j;
    }
    return true;
}

// The space group named by the block: number, origin or cell choice, axis setting and code.
void CIFReadGroup(const Block& b, kxStructure& out, std::string& unknownGroup)
{
    const char* symbolTags[] = {"_space_group_name_h-m_alt", "_symmetry_space_group_name_h-m", "_space_group.name_h-m_alt",
                                "_space_group_name_h-m"};
    const char* numberTags[] = {"_space_group_it_number", "_symmetry_int_tables_number", "_space_group.it_number"};
    std::string symbol;
    for (const char* t : symbolTags)
        if (const std::string* s = b.Item(t); s && !IsUnknown(*s)) { symbol = *s; break; }
    out.groupSymbol = wxString::FromUTF8(symbol);

    // A suffix ":1", ":2", ":H" or ":R" names the origin choice or the axes.
    int suffixOrigin = 0, suffixAxis = -1;
    size_t colon = symbol.find(':');
    if (colon != std::string::npos) {
        std::string suffix = kxUpper(kxTrim(symbol.substr(colon + 1)));
        symbol = symbol.substr(0, colon);
        if (suffix == "1") suffixOrigin = 1;
        else if (suffix == "2") suffixOrigin = 2;
        else if (suffix == "3") suffixOrigin = 3;
        else if (suffix == "H") suffixAxis = 0;
        else if (suffix == "R") suffixAxis = 1;
    }
    int group = 0, origin = 1, axis = 0, namedChoice = -1, namedAxis = -1;
    char code[8] = {0};
    if (!kxTrim(symbol).empty())
        group = GetSpcGrpNr(wxString::FromUTF8(symbol), &origin, &axis, code, &namedChoice, &namedAxis);
    if (group < 1 || group > 230) {
        code[0] = 0;
        namedChoice = namedAxis = -1;
        group = 0;
        for (const char* t : numberTags) {
            long n = 0;
            if (const std::string* s = b.Item(t); s && kxParseInt(*s, &n) && n >= 1 && n <= 230) {
                group = int(n);
                break;
            }
        }
    }
    if (group < 1) {
        // A group the block names but this program does not know: it cannot be used for the
        // sites, unless the block lists its operators.
        if (!kxTrim(symbol).empty()) unknownGroup = "\"" + kxTrim(symbol) + "\"";
        for (const char* t : numberTags)
            if (const std::string* s = b.Item(t); s && !IsUnknown(*s) && unknownGroup.empty())
                unknownGroup = "number " + kxTrim(*s);
        group = 1;
    }
    out.group = group;
    out.settingCode = wxString::FromUTF8(code);
    // Origin: the one the symbol names, else the first choice (the usual reading of a CIF that
    // does not say).
    out.origin = suffixOrigin > 0 ? suffixOrigin : (namedChoice > 0 ? namedChoice : 1);
    if (group >= 3 && group <= 15) {
        out.axis = namedAxis >= 0 ? namedAxis : 0;
    } else if (group >= 143 && group <= 194) {
        // Rhombohedral groups: hexagonal axes unless the cell is rhombohedral.
        const double* k = out.constants;
        bool rhombo = std::fabs(k[0] - k[1]) < 1e-3 && std::fabs(k[0] - k[2]) < 1e-3 && std::fabs(k[3] - k[4]) < 1e-2 &&
                      std::fabs(k[3] - k[5]) < 1e-2 && std::fabs(k[5] - 120.0) > 1e-2;
        out.axis = suffixAxis >= 0 ? suffixAxis : (rhombo ? 1 : 0);
        if (symdb[group].axisCount == 0) out.axis = 0;
    } else {
        out.axis = 0;
    }
}

}  // namespace

bool kxParseSymOp(const std::string& text, kxSymOp* op)
{
    auto parts = kxSplit(text, ",");
    if (parts.size() != 3) return false;
    for (int i = 0; i < 3; ++i)
        if (!CIFParseComponent(parts[i], op->rot[i], &op->trans[i])) return false;
    return kxOperatorPlausible(op->rot, op->trans);
}

bool kxParseCIF(kxLineSource& src, kxStructure& out, wxString* error)
{
    Block b;
    std::string line;
    std::vector<CIFToken> tokens;
    Loop* loop = nullptr;        // the loop being read
    bool loopHeader = false;     // still reading its tags
    std::string pendingTag;      // a tag waiting for its value
    bool inText = false;         // inside a ";" text field
    std::string text;

    size_t textLine = 0;         // where that field began
    auto value = [&](const std::string& v, size_t at) {
        if (!pendingTag.empty()) {
            b.items[pendingTag] = v;
            b.itemLines[pendingTag] = at;
            pendingTag.clear();
        } else if (loop) {
            loopHeader = false;
            loop->values.push_back(v);
            loop->lines.push_back(at);
        }
    };

    // A stray byte in a quoted value, a text field or a comment is a character; in a tag, a
    // keyword or a bare value it spoils the line (it would shift every later value of a loop).
    if (src.File()) {
        kxLineRule rule;
        rule.classify = [](std::string_view l) {
            std::vector<CIFToken> words;
            Tokenize(std::string(l), words);
            std::string said;
            for (const CIFToken& w : words) said += (w.quoted ? std::string("'") : w.text) + " ";
            return said;
        };
        src.File()->SetLineRule(rule);
    }
    while (src.Next(line)) {
        if (inText) src.FreeText();
        if (inText) {
            if (!line.empty() && line[0] == ';') {
                inText = false;
                value(text, textLine);
                text.clear();
                line = line.substr(1);
            } else {
                if (!text.empty()) text += '\n';
                text += line;
                continue;
            }
        } else if (!line.empty() && line[0] == ';') {
            src.FreeText();
            inText = true;
            textLine = src.LineNumber();
            text = line.substr(1);
            continue;
        }
        tokens.clear();
        Tokenize(line, tokens);
        for (const CIFToken& t : tokens) {
            if (!t.quoted && kxStartsWithNoCase(t.text, "data_")) {
                if (b.started) goto done;  // the next block starts on this line
                b.started = true;
                loop = nullptr;
                pendingTag.clear();
                continue;
            }
            if (!b.started) continue;
            if (!t.quoted && kxStartsWithNoCase(t.text, "loop_")) {
                b.loops.emplace_back();
                loop = &b.loops.back();
                loopHeader = true;
                pendingTag.clear();
                continue;
            }
            if (!t.quoted && !t.text.empty() && t.text[0] == '_') {
                std::string tag = kxLower(t.text);
                if (loop && loopHeader) {
                    loop->tags.push_back(tag);
                } else {
                    loop = nullptr;
                    pendingTag = tag;
                }
                continue;
            }
            value(t.text, src.LineNumber());
        }
    }
done:
    if (!b.started) {
        *error = "The file has no CIF data block (a line starting with data_).";
        return false;
    }

    // Cell.
    const char* cellTags[6] = {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                               "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
    for (int i = 0; i < 6; ++i) {
        if (!CIFReadNumber(b, cellTags[i], &out.constants[i])) {
            if (i >= 3 && !b.Item(cellTags[i])) {
                out.constants[i] = 90.0;
                continue;
            }
            *error = wxString::Format("The data block gives no readable %s.", cellTags[i]);
            if (b.Item(cellTags[i])) *error = kxLineSaid(b.itemLines[cellTags[i]], *error, true);
            return false;
        }
    }
    for (int i = 0; i < 3; ++i)
        if (out.constants[i] <= 0) {
            *error = kxLineSaid(b.itemLines[cellTags[i]], wxString("the cell lengths of the data block are not positive."), true);
            return false;
        }
    out.cellKind = kxCellKind::Constants;
    out.fractional = true;
    if (const std::string* t = b.Item("_chemical_formula_sum")) out.title = wxString::FromUTF8(*t);

    // Atom sites.
    const Loop* sites = b.LoopWith("_atom_site_fract_x");
    bool cartesian = false;
    if (!sites) {
        sites = b.LoopWith("_atom_site_cartn_x");
        cartesian = sites != nullptr;
    }
    if (!sites || sites->Rows() == 0) {
        *error = "The data block lists no atom sites (_atom_site_fract_x).";
        return false;
    }
    if (sites->values.size() % sites->tags.size() != 0) {
        // A file cut short, or a row that lost a value: what the rows mean is no longer known.
        // Where each row stands on a line of its own, the first line short of a row's values is
        // the one that lost it.
        const size_t nt = sites->tags.size();
        const std::vector<size_t>& at = sites->lines;
        if (nt > 1 && at.size() > nt && at[0] == at[nt - 1] && at[nt] != at[nt - 1]) {
            for (size_t first = 0; first < at.size(); first += nt) {
                size_t n = 0;
                while (first + n < at.size() && at[first + n] == at[first]) ++n;
                if (n == nt) continue;
                if (at[first] == at.back()) break;  // the last row: the loop ends inside it
                *error = kxLineSaid(at[first], wxString::Format("an atom site row gives %zu of its %zu values.", n, nt), true);
                return false;
            }
        }
        *error = kxLineSaid(sites->lines.back(), wxString::Format("the atom site loop ends inside its row %zu: %zu of its %zu values are given.", sites->Rows() + 1, sites->values.size() % sites->tags.size(), sites->tags.size()), true);
        return false;
    }
    const char* axes = cartesian ? "cartn" : "fract";
    int cx = sites->Column(cartesian ? "_atom_site_cartn_x" : "_atom_site_fract_x");
    int cy = sites->Column(cartesian ? "_atom_site_cartn_y" : "_atom_site_fract_y");
    int cz = sites->Column(cartesian ? "_atom_site_cartn_z" : "_atom_site_fract_z");
    if (cy < 0 || cz < 0) {
        *error = wxString::Format("The atom sites lack _atom_site_%s_y or _z.", axes);
        return false;
    }
    int cLabel = sites->Column("_atom_site_label");
    int cType = sites->Column("_atom_site_type_symbol");
    int cOcc = sites->Column("_atom_site_occupancy");
    double cell[3][3], inv[3][3];
    kxCellFromConstants(out.constants, cell);
    if (!kxInvert3(cell, inv)) {
        *error = "The cell of the data block is flat.";
        return false;
    }
    kxFrame frame;
    std::string waterLabel;  // the first label that names a water's oxygen
    const size_t nt = sites->tags.size();
    for (size_t r = 0; r < sites->Rows(); ++r) {
        const std::string* row = &sites->values[r * nt];
        const size_t* rowLines = &sites->lines[r * nt];
        kxSite s;
        const bool typed = cType >= 0 && !IsUnknown(row[cType]);
        std::string name = typed ? row[cType] : (cLabel >= 0 ? row[cLabel] : "");
        if (typed) {
            s.type = kxElementOfLabel(name);
            if (s.type == -1 && cLabel >= 0) s.type = kxElementOfLabel(row[cLabel]);
        } else {
            // The label is the only name of the atom: read as crystallographers write labels.
            bool water = false;
            s.type = kxElementOfSiteLabel(name, &water);
            if (water && waterLabel.empty()) waterLabel = name;
        }
        if (s.type == -1) {
            *error = kxLineSaid(rowLines[typed ? cType : std::max(cLabel, 0)], wxString::Format("the atom site \"%s\" names no element.", wxString::FromUTF8(name.substr(0, 30))), true);
            return false;
        }
        // A ghost or vacancy is told by the name that made it one.
        const bool nameNoAtom = s.type == kxNoAtomSite && kxElementOfLabel(name) == kxNoAtomSite;
        s.label = wxString::FromUTF8(cLabel >= 0 && !nameNoAtom ? row[cLabel] : name);
        const int col[3] = {cx, cy, cz};
        // Database exports write a zero as a lone "." (and an unknown value as "?"): both read as 0.
        for (int k = 0; k < 3; ++k)
            if (IsUnknown(row[col[k]]))
                s.pos[k] = 0;
            else if (!kxParseReal(row[col[k]], &s.pos[k])) {
                *error = kxLineSaid(rowLines[col[k]], wxString::Format("atom site %s: the coordinate \"%s\" is not a number.", s.label, wxString::FromUTF8(row[col[k]].substr(0, 30))), true);
                return false;
            }
        if (cartesian) {
            double f[3];
            kxCartToFrac(inv, s.pos, f);
            for (int k = 0; k < 3; ++k) s.pos[k] = f[k];
        }
        if (cOcc >= 0 && !IsUnknown(row[cOcc]) && !kxParseReal(row[cOcc], &s.occupancy)) {
            *error = kxLineSaid(rowLines[cOcc], wxString::Format("atom site %s: the occupancy \"%s\" is not a number.", s.label, wxString::FromUTF8(row[cOcc].substr(0, 30))), true);
            return false;
        }
        // A site of occupancy 0 (a vacancy written as a site of its element) holds no atom.
        if (s.occupancy == 0) s.type = kxNoAtomSite;
        frame.sites.push_back(s);
    }

    std::string unknownGroup;
    CIFReadGroup(b, out, unknownGroup);

    // Operators given in the file expand the sites (in the geometry helper) instead of the
    // setting of the named group.
    const char* opTags[] = {"_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz", "_space_group_symop.operation_xyz"};
    const Loop* ops = nullptr;
    int opColumn = -1;
    for (const char* t : opTags)
        if ((ops = b.LoopWith(t))) { opColumn = ops->Column(t); break; }
    if (ops)
        for (size_t r = 0; r < ops->Rows(); ++r) {
            kxSymOp op;
            const size_t at = r * ops->tags.size() + size_t(opColumn);
            const std::string& text = ops->values[at];
            if (!kxParseSymOp(text, &op)) {
                *error = kxLineSaid(ops->lines[at], wxString::Format("the symmetry operator \"%s\" cannot be read.", wxString::FromUTF8(text.substr(0, 40))), true);
                return false;
            }
            out.symOps.Add(kxSymOpText(op.rot, op.trans));
        }
    if (!unknownGroup.empty() && out.symOps.IsEmpty()) {
        *error = wxString::Format("The space group %s of the data block is unknown, and the block lists no "
                                  "symmetry operators: its atoms cannot be placed.",
                                  wxString::FromUTF8(unknownGroup.substr(0, 40)));
        return false;
    }
    out.frames.push_back(std::move(frame));
    if (!waterLabel.empty())
        kxGetUi().Message(wxString::Format("\"%s\" names a water's oxygen: such sites are read as O atoms, "
                                           "without the hydrogen atoms the file does not place.",
                                           wxString::FromUTF8(waterLabel.substr(0, 20))));
    return true;
}

cif::cif(mol* target, KorvixMolecule* doc, int) : import_func(target)
{
    kxImportStructure(target, doc, nullptr, true, "CIF file", kxParseCIF);
}
