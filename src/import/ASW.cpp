#include "import/ASW.h"
#include "base/kxLineSaid.h"

#include "import/ImportRun.h"
#include "base/kxTextBuffer.h"
#include "import/ImportKit.h"
#include "model/block_file.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

// A word of a category and the line of the file it stands on: the categories run on over lines,
// and a refusal names the line of the word it is about.
struct ASWWord {
    std::string text;
    size_t line;
};

// A category's words and the line of its name.
struct ASWCategory {
    size_t line = 0;
    std::vector<ASWWord> words;
};

// One "NAME=" token with the words up to the next token.
struct ASWToken {
    std::string name;
    size_t line;  // of the word that gives the name
    std::vector<ASWWord> values;
};

// The tokens of a category's words.
std::vector<ASWToken> ASWTokens(const std::vector<ASWWord>& words)
{
    std::vector<ASWToken> out;
    for (const ASWWord& w : words) {
        size_t eq = w.text.find('=');
        if (eq != std::string::npos && eq > 0) {
            out.push_back(ASWToken{kxUpper(w.text.substr(0, eq)), w.line, {}});
            if (eq + 1 < w.text.size()) out.back().values.push_back(ASWWord{w.text.substr(eq + 1), w.line});
        } else if (!out.empty()) {
            out.back().values.push_back(w);
        }
    }
    return out;
}

// The first n values of a token as numbers; else false, with the line of the first value that is
// no number, or of the token's last word when values are missing.
bool Reals(const ASWToken& t, size_t n, double* out, size_t* badLine)
{
    for (size_t i = 0; i < n; ++i) {
        if (i >= t.values.size()) {
            *badLine = t.values.empty() ? t.line : t.values.back().line;
            return false;
        }
        if (!kxParseReal(t.values[i].text, &out[i])) {
            *badLine = t.values[i].line;
            return false;
        }
    }
    return true;
}

wxString AtLine(size_t line, const wxString& text) { return kxLineSaid(line, text, true); }

}  // namespace

bool kxParseASW(kxLineSource& src, kxStructure& out, wxString* error)
{
    std::map<std::string, ASWCategory> categories;
    std::string line, current;
    size_t lastLine = 0;
    auto addWords = [&categories, &current](const std::string& text, size_t at) {
        for (std::string& w : kxSplit(text)) categories[current].words.push_back(ASWWord{std::move(w), at});
    };
    while (src.Next(line)) {
        lastLine = src.LineNumber();
        if (!line.empty() && (line[0] == '#' || line[0] == '%')) src.FreeText();
        if (line.empty() || line[0] == '#' || line[0] == '%') continue;
        if (!std::isspace(static_cast<unsigned char>(line[0]))) {
            auto w = kxSplit(line);
            current = kxUpper(w[0]);
            if (!categories[current].line) categories[current].line = lastLine;
            addWords(line.substr(w[0].size()), lastLine);
        } else if (!current.empty()) {
            addWords(line, lastLine);
        }
    }
    // A missing category is told at the line the file ends on, where the reader looked for it last.
    for (const char* needed : {"STRUC", "SITE"})
        if (!categories.count(needed)) {
            *error = AtLine(std::max<size_t>(lastLine, 1),
                            wxString::Format("the control file ends with no %s category.", needed));
            return false;
        }
    double alat = 0, plat[9] = {0};
    bool haveAlat = false, havePlat = false;
    size_t alatLine = categories["STRUC"].line, platLine = alatLine;
    for (const ASWToken& t : ASWTokens(categories["STRUC"].words)) {
        if (t.name == "ALAT") {
            size_t bad = 0;
            haveAlat = Reals(t, 1, &alat, &bad) && alat > 0;
            alatLine = t.values.empty() ? t.line : t.values[0].line;
        }
        if (t.name == "PLAT") {
            havePlat = Reals(t, 9, plat, &platLine);
            if (havePlat) platLine = t.line;
        }
    }
    if (!haveAlat || !havePlat) {
        *error = AtLine(haveAlat ? platLine : alatLine, "STRUC needs ALAT and the nine numbers of PLAT.");
        return false;
    }
    std::map<std::string, int> classZ;
    std::string name;
    for (const ASWToken& t : ASWTokens(categories["CLASS"].words)) {
        // A class without a name, or a Z before any class, would give its Z to the class before
        // it or lose it in silence.
        if (t.name == "ATOM" && t.values.empty()) {
            *error = AtLine(t.line, "CLASS: ATOM= gives no name.");
            return false;
        }
        if (t.name == "ATOM") name = t.values[0].text;
        if (t.name == "Z" && name.empty()) {
            *error = AtLine(t.line, "CLASS: Z= follows no ATOM=.");
            return false;
        }
        double z = 0;
        size_t bad = 0;
        if (t.name == "Z" && !name.empty() && !Reals(t, 1, &z, &bad)) {
            *error = AtLine(bad, wxString::Format("CLASS: the Z of %s is no number.", wxString::FromUTF8(name)));
            return false;
        }
        if (t.name == "Z" && !name.empty()) {
            classZ[name] = kxElementOfNumber(z);
            if (classZ[name] < 0) {
                *error = AtLine(t.values[0].line, wxString::Format("CLASS: Z=%s of %s names no element.",
                                                                   wxString::FromUTF8(t.values[0].text), wxString::FromUTF8(name)));
                return false;
            }
        }
    }
    out.cellKind = kxCellKind::Vectors;
    for (int i = 0; i < 9; ++i) out.vectors[i / 3][i % 3] = plat[i] * alat * kxBohr;
    double inverse[3][3];
    if (!kxInvert3(out.vectors, inverse)) {
        *error = AtLine(platLine, "PLAT has no volume.");
        return false;
    }
    kxFrame frame;
    bool open = false;
    size_t atomLine = 0;
    const wxString noPosition = "SITE: the atom %s has no position.";
    for (const ASWToken& t : ASWTokens(categories["SITE"].words)) {
        if (t.name == "ATOM") {
            if (open) {
                *error = AtLine(atomLine, wxString::Format(noPosition, wxString::FromUTF8(name)));
                return false;
            }
            // An atom without a name would take the position after it along in silence.
            if (t.values.empty()) {
                *error = AtLine(t.line, "SITE: ATOM= gives no name.");
                return false;
            }
            name = t.values[0].text;
            atomLine = t.values[0].line;
            open = true;
            continue;
        }
        if (t.name != "POS" && t.name != "X") continue;
        // A second position of one atom would be passed over in silence.
        if (!open) {
            *error = AtLine(t.line, wxString::Format("SITE: %s= follows no ATOM=.", wxString::FromUTF8(t.name)));
            return false;
        }
        kxSite site;
        double p[3];
        size_t bad = t.line;
        if (!Reals(t, 3, p, &bad)) {
            *error = AtLine(bad, wxString::Format("SITE: the position of %s needs three numbers.", wxString::FromUTF8(name)));
            return false;
        }
        site.label = wxString::FromUTF8(name);
        site.type = classZ.count(name) ? classZ[name] : kxElementOfLabel(name);
        if (site.type < 0) {
            *error = AtLine(atomLine, wxString::Format("SITE: \"%s\" names no element.", wxString::FromUTF8(name)));
            return false;
        }
        if (t.name == "X") {
            for (int k = 0; k < 3; ++k) site.pos[k] = p[k];
        } else {
            double c[3] = {p[0] * alat * kxBohr, p[1] * alat * kxBohr, p[2] * alat * kxBohr};
            kxCartToFrac(inverse, c, site.pos);
        }
        frame.sites.push_back(site);
        open = false;
    }
    if (open) {
        *error = AtLine(atomLine, wxString::Format(noPosition, wxString::FromUTF8(name)));
        return false;
    }
    if (frame.sites.empty()) {
        *error = AtLine(categories["SITE"].line, "SITE lists no atom with its position.");
        return false;
    }
    out.fractional = true;
    out.group = 1;
    out.frames.push_back(std::move(frame));
    return true;
}

asw::asw(mol* target, KorvixMolecule* doc, int) : import_func(target)
{
    kxImportStructure(target, doc, nullptr, true, "ASW control file", kxParseASW);
}
