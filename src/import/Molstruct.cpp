/*
 * Parses a molstruct file into one Cartesian frame and hands it to the import run. Lines are taken
 * strictly in order, and the first one that does not fit ends the parse with a message and false.
 */
#include "import/Molstruct.h"
#include "base/kxLineSaid.h"

#include "import/ImportRun.h"

bool kxParseMolstruct(kxLineSource& src, kxStructure& out, wxString* error)
{
    std::string line;
    if (!src.Next(line) || line.find("molstruct") == std::string::npos) {
        *error = "The first line does not name a molstruct file.";
        return false;
    }
    if (!src.Next(line)) {
        *error = "The file ends after its first line.";
        return false;
    }
    out.title = wxString::FromUTF8(kxTrim(line));
    long count = 0;
    std::vector<std::string> w;
    // Each atom needs a line of its own, so a count above the file's line total is refused before
    // the loop. The tests run left to right: w[0] is read only once the split is known not to be
    // empty.
    if (!src.Next(line) || (w = kxSplit(line)).empty() || !kxParseInt(w[0], &count) || count < 1 ||
        size_t(count) > src.TotalLines()) {
        *error = kxLineSaid(src.LineNumber(), wxString("the number of atoms is missing or impossible."), true);
        return false;
    }
    kxFrame frame;
    for (long i = 0; i < count; ++i) {
        if (!src.Next(line)) {
            *error = wxString::Format("The file ends after %ld of %ld atoms.", i, count);
            return false;
        }
        w = kxSplit(line);
        kxSite site;
        if (w.size() < 4 || !kxAllReals(w, 1) || w.size() > 4) {
            *error = kxLineSaid(src.LineNumber(), wxString("an atom \"symbol x y z\" was expected."), true);
            return false;
        }
        site.type = kxElementOfLabel(w[0]);
        site.label = wxString::FromUTF8(w[0]);
        if (site.type == -1) {
            *error = kxNoElementMessage(src.LineNumber(), w[0]);
            return false;
        }
        // The results go unchecked because the kxAllReals test above has already accepted these
        // words.
        for (int k = 0; k < 3; ++k) kxParseReal(w[size_t(k) + 1], &site.pos[k]);
        frame.sites.push_back(site);
    }
    out.fractional = false;
    out.frames.push_back(std::move(frame));
    return true;
}

molstruct::molstruct(mol* target, KorvixMolecule* doc, int) : import_func(target)
{
    kxImportStructure(target, doc, nullptr, true, "molstruct file", kxParseMolstruct);
}
