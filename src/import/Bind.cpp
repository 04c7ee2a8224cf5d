/*
 * Reads the atoms of a bind output into a single Cartesian frame. The parser skips lines up to the
 * first heading, takes an optional count, then collects atom lines until the count is reached or a
 * blank or differently shaped line ends the block. That first block decides the result, good or
 * bad. The constructor passes the parser to the shared import routine and records the outcome in
 * the target.
 */
#include "import/Bind.h"
#include "base/kxLineSaid.h"

#include "model/FileType.h"
#include "model/mol.h"
#include "base/kxTextBuffer.h"
#include "import/ImportKit.h"
#include "import/ImportRun.h"
#include "model/block_file.h"

namespace {

// A heading that leads the atoms.
bool IsHeader(const std::string& line)
{
    const std::string l = kxTrim(line);
    if (kxLower(l).find("positions of atoms") != std::string::npos) return true;
    // The word must fill the line: "Geometry" counts, "Geometry step 2" is longer than 8
    // characters and is passed over.
    return kxStartsWithNoCase(l, "geometry") && l.size() == 8;
}

// "number symbol x y z"; false for anything else, and with *error set for such a line whose
// symbol names no element.
bool BindParseAtom(const std::vector<std::string>& w, kxSite* site, size_t line, wxString* error)
{
    long n = 0;
    if (w.size() < 5 || !kxParseInt(w[0], &n) || !kxAllReals(w, 2)) return false;
    site->label = wxString::FromUTF8(w[1]);
    site->type = w[1] == "&" ? 0 : kxElementOfLabel(w[1]);
    if (site->type == -1) {
        *error = kxNoElementMessage(line, w[1]);
        return false;
    }
    for (int k = 0; k < 3; ++k) kxParseReal(w[size_t(k) + 2], &site->pos[k]);
    return true;
}

}  // namespace

bool kxParseBind(kxLineSource& src, kxStructure& out, wxString* error)
{
    std::string line;
    while (src.Next(line)) {
        if (!IsHeader(line)) continue;
        kxFrame frame;
        long count = -1;
        while (src.Next(line)) {
            auto w = kxSplit(line);
            if (w.empty()) {
                if (frame.sites.empty()) continue;
                break;
            }
            long n = 0;
            if (frame.sites.empty() && count < 0 && w.size() <= 2 && kxParseInt(w[0], &n)) {
                count = n;  // "3" or "3 atoms"
                continue;
            }
            kxSite site;
            if (!BindParseAtom(w, &site, src.LineNumber(), error)) {
                // BindParseAtom sets *error only for an unknown element, so an empty *error means
                // the block has simply ended. This relies on *error being empty when the parser is
                // called.
                if (!error->empty()) return false;
                break;
            }
            frame.sites.push_back(site);
            if (count > 0 && long(frame.sites.size()) == count) break;
        }
        // With a count of 3, two atoms and then a blank line fail here; without a positive count,
        // one atom is enough.
        if (frame.sites.empty() || (count > 0 && long(frame.sites.size()) != count)) {
            *error = kxLineSaid(src.LineNumber(), wxString("the atom positions are broken or cut short."), true);
            return false;
        }
        out.fractional = false;
        out.frames.push_back(std::move(frame));
        return true;
    }
    *error = "The output holds no atom positions.";
    return false;
}

bynd::bynd(mol* target, KorvixMolecule* doc, int) : import_func(target)
{
    if (!target) return;
    target->fileType = FMT_NONE;
    target->dataKind = 0;
    if (kxImportStructure(target, doc, nullptr, true, "bind output", kxParseBind)) {
        target->fileType = FMT_BIND;
        target->dataKind = DATA_MOLECULE;
    }
}
