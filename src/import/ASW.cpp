#include "import/ASW.h"

#include "import/ImportRun.h"
#include "base/kxTextBuffer.h"
#include "import/ImportKit.h"
#include "model/block_file.h"

#include <cctype>
#include <map>

namespace {

// One "NAME=" token with the words up to the next token.
struct ASWToken {
    std::string name;
    std::vector<std::string> values;
};

// The tokens of a category's text.
std::vector<ASWToken> ASWTokens(const std::string& text)
{
    std::vector<ASWToken> out;
    for (const std::string& w : kxSplit(text)) {
        size_t eq = w.find('=');
        if (eq != std::string::npos && eq > 0) {
            out.push_back(ASWToken{kxUpper(w.substr(0, eq)), {}});
            if (eq + 1 < w.size()) out.back().values.push_back(w.substr(eq + 1));
        } else if (!out.empty()) {
            out.back().values.push_back(w);
        }
    }
    return out;
}

bool Reals(const ASWToken& t, size_t n, double* out)
{
    if (t.values.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!kxParseReal(t.values[i], &out[i])) return false;
    return true;
}

}  // namespace

bool kxParseASW(kxLineSource& src, kxStructure& out, wxString* error)
{
    std::map<std::string, std::string> categories;
    std::string line, current;
    while (src.Next(line)) {
        if (line.empty() || line[0] == '#' || line[0] == '%') continue;
        // A category's name, or a word that gives a token ("ST?RUC", "AL?AT=", "ATOM=?SI"), that a
        // stray control byte spoils would lose the category or the token in silence, or leave its
        // value no value: the file is refused naming the line.
        if (kxHasControlByte(line)) {
            const std::vector<std::string> words = kxSplit(line);
            for (size_t k = 0; k < words.size(); ++k)
                if (kxHasControlByte(words[k]) &&
                    ((k == 0 && !std::isspace(static_cast<unsigned char>(line[0])) &&
                      !kxControlInKeyword(words[k], {"STRUC", "CLASS", "SITE"}).empty()) ||
                     kxWithoutControlBytes(words[k]).find('=') != std::string::npos)) {
                    if (block_file* f = src.File())
                        f->NoteControlInKeyword(kxControlInWordText(src.LinesRead(), "keyword", kxControlShown(words[k])));
                    break;
                }
        }
        if (!std::isspace(static_cast<unsigned char>(line[0]))) {
            auto w = kxSplit(line);
            current = kxUpper(w[0]);
            categories[current] += " " + line.substr(w[0].size());
        } else if (!current.empty()) {
            categories[current] += " " + line;
        }
    }
    if (!categories.count("STRUC") || !categories.count("SITE")) {
        *error = "The control file has no STRUC or no SITE category.";
        return false;
    }
    double alat = 0, plat[9] = {0};
    bool havePlat = false;
    for (const ASWToken& t : ASWTokens(categories["STRUC"])) {
        if (t.name == "ALAT" && !Reals(t, 1, &alat)) alat = 0;
        if (t.name == "PLAT") havePlat = Reals(t, 9, plat);
    }
    if (alat <= 0 || !havePlat) {
        *error = "STRUC needs ALAT and the nine numbers of PLAT.";
        return false;
    }
    std::map<std::string, int> classZ;
    std::string name;
    for (const ASWToken& t : ASWTokens(categories["CLASS"])) {
        if (t.name == "ATOM" && !t.values.empty()) name = t.values[0];
        double z = 0;
        if (t.name == "Z" && !name.empty() && Reals(t, 1, &z)) {
            classZ[name] = kxElementOfNumber(z);
            if (classZ[name] < 0) {
                *error = wxString::Format("CLASS: Z=%s of %s names no element.", wxString::FromUTF8(t.values[0]),
                                          wxString::FromUTF8(name));
                return false;
            }
        }
    }
    out.cellKind = kxCellKind::Vectors;
    for (int i = 0; i < 9; ++i) out.vectors[i / 3][i % 3] = plat[i] * alat * kxBohr;
    double inverse[3][3];
    if (!kxInvert3(out.vectors, inverse)) {
        *error = "PLAT has no volume.";
        return false;
    }
    kxFrame frame;
    bool open = false;
    for (const ASWToken& t : ASWTokens(categories["SITE"])) {
        if (t.name == "ATOM") {
            if (open) {
                *error = wxString::Format("SITE: the atom %s has no position.", wxString::FromUTF8(name));
                return false;
            }
            if (t.values.empty()) continue;
            name = t.values[0];
            open = true;
            continue;
        }
        if ((t.name != "POS" && t.name != "X") || !open) continue;
        kxSite site;
        double p[3];
        if (!Reals(t, 3, p)) {
            *error = wxString::Format("SITE: the position of %s needs three numbers.", wxString::FromUTF8(name));
            return false;
        }
        site.label = wxString::FromUTF8(name);
        site.type = classZ.count(name) ? classZ[name] : kxElementOfLabel(name);
        if (site.type < 0) {
            *error = wxString::Format("SITE: \"%s\" names no element.", wxString::FromUTF8(name));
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
    if (open || frame.sites.empty()) {
        *error = "SITE lists no atom with its position.";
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
