/*
 * Builds a crystal from two files: the document's own file yields cell, group, operators and atom
 * types, and the m40 file beside it yields the sites. The constructor hands kxImportStructure one
 * parser that runs both steps in order. kxParseJanaM50 has to come first, since kxParseJanaM40
 * looks up the type numbers of its atoms in the element list the first step fills. When either
 * step fails, its message is reported and nothing is stored. Density maps take a separate road
 * through the grid reader.
 */
#include "import/JANA.h"
#include "base/kxLineSaid.h"

#include "model/mol.h"
#include "import/CIF.h"
#include "import/GridFiles.h"
#include "import/ImportKit.h"
#include "import/ImportRecord.h"
#include "import/ImportRun.h"
#include "model/block_file.h"

#include <wx/filename.h>

bool kxParseJanaM50(kxLineSource& src, kxStructure& out, std::vector<int>* types, wxString* error)
{
    std::string line;
    bool haveCell = false;
    while (src.Next(line)) {
        auto w = kxSplit(line);
        if (w.empty()) continue;
        std::string key = kxLower(w[0]);
        if (key == "cell") {
            auto v = kxLeadingReals(w, 1);
            // A word that is not a number ends the list, so "cell 5.4 5.4 x" gives two values and
            // is refused; numbers after the sixth are ignored.
            if (v.size() < 6 || v[0] <= 0 || v[1] <= 0 || v[2] <= 0) {
                *error = kxLineSaid(src.LineNumber(), wxString("cell needs three lengths and three angles."), true);
                return false;
            }
            for (int i = 0; i < 6; ++i) out.constants[i] = v[size_t(i)];
            haveCell = true;
        } else if (key == "spgroup" && w.size() >= 3) {
            long n = 0;
            out.groupSymbol = wxString::FromUTF8(w[1]);
            // A number outside 1 to 230 leaves the group as it was, while the symbol is kept.
            if (kxParseInt(w[2], &n) && n >= 1 && n <= 230) out.group = int(n);
        } else if (key == "symmetry" && w.size() >= 4) {
            // "symmetry -x1 x2+1/2 x3": the operators of the group, in x1, x2, x3.
            std::string text = w[1] + "," + w[2] + "," + w[3];
            // Each replacement shortens the text, so these loops end; "-x1,x2+1/2,x3" becomes
            // "-x,y+1/2,z" before it is parsed.
            for (size_t p; (p = text.find("x1")) != std::string::npos;) text.replace(p, 2, "x");
            for (size_t p; (p = text.find("x2")) != std::string::npos;) text.replace(p, 2, "y");
            for (size_t p; (p = text.find("x3")) != std::string::npos;) text.replace(p, 2, "z");
            kxSymOp op;
            if (!kxParseSymOp(text, &op)) {
                *error = kxLineSaid(src.LineNumber(), wxString::Format("the symmetry operator \"%s\" cannot be read.", wxString::FromUTF8(line.substr(0, 40))), true);
                return false;
            }
            out.symOps.Add(kxSymOpText(op.rot, op.trans));
        } else if (key == "atom" && w.size() >= 2) {
            int t = kxElementOfLabel(w[1]);
            if (t < 0) {
                *error = kxNoElementMessage(src.LineNumber(), w[1]);
                return false;
            }
            // The position in this list is the type number the m40 file uses, so an unknown
            // element has to stop the reading: skipping it would shift every later type.
            types->push_back(t);
        }
    }
    if (!haveCell || types->empty()) {
        *error = "The structure file names no cell or no atom type.";
        return false;
    }
    out.cellKind = kxCellKind::Constants;
    out.fractional = true;
    return true;
}

bool kxParseJanaM40(kxLineSource& src, const std::vector<int>& types, kxStructure& out, wxString* error)
{
    std::string line;
    std::vector<std::string> w;
    long count = 0;
    // Each atom takes a line of its own, so a count above the number of lines cannot be true and
    // is refused before any atom is read.
    if (!src.Next(line) || (w = kxSplit(line)).empty() || !kxParseInt(w[0], &count) || count < 1 ||
        size_t(count) > src.TotalLines()) {
        *error = "m40: the first line does not give the number of atoms.";
        return false;
    }
    kxFrame frame;
    // Reading ends at the announced count; whatever follows the last atom's line is not looked at.
    while (long(frame.sites.size()) < count && src.Next(line)) {
        w = kxSplit(line);
        if (w.empty() || kxAllReals(w)) continue;  // scale factors and displacement parameters
        long type = 0, adp = 0;
        if (w.size() < 7 || !kxParseInt(w[1], &type) || !kxParseInt(w[2], &adp) || !kxAllReals(w, 3) ||
            w.size() < 7) {
            *error = "m40, " + kxLineSaid(src.LineNumber(), wxString("an atom \"label type adp occupancy x y z\" was expected."));
            return false;
        }
        if (type < 1 || size_t(type) > types.size()) {
            *error = "m40, " + kxLineSaid(src.LineNumber(), wxString::Format("atom type %ld is not defined.", type));
            return false;
        }
        kxSite site;
        // Types count from 1 in the file: type 2 takes types[1].
        site.type = types[size_t(type) - 1];
        site.label = wxString::FromUTF8(w[0]);
        kxParseReal(w[3], &site.occupancy);
        for (int k = 0; k < 3; ++k) kxParseReal(w[size_t(k) + 4], &site.pos[k]);
        frame.sites.push_back(site);
    }
    if (long(frame.sites.size()) < count) {
        *error = wxString::Format("m40: the file ends after %zu of %ld atoms.", frame.sites.size(), count);
        return false;
    }
    out.frames.push_back(std::move(frame));
    return true;
}

wxString kxJanaAtomFile(const wxString& structureFile)
{
    wxFileName name(structureFile);
    name.SetExt("m40");
    return name.GetFullPath();
}

jana::jana(kxCore* frame, KorvixMolecule* doc, mol* target, int) : import_func(target)
{
    if (!target) return;
    wxString path = target->fileName ? target->fileName->GetFullPath() : wxString();
    // The parser holds `path` by reference, which is enough because kxImportStructure runs it
    // before returning.
    kxImportStructure(target, doc, frame, true, "JANA2000 file", [&](kxLineSource& src, kxStructure& s, wxString* e) {
        std::vector<int> types;
        if (!kxParseJanaM50(src, s, &types, e)) return false;
        wxString atoms = kxJanaAtomFile(path);
        block_file companion;
        if (path.empty() || !companion.ropen(atoms)) {
            *e = wxString::Format("The atom file %s was not found.", atoms);
            return false;
        }
        kxLineSource asrc(&companion);
        return kxParseJanaM40(asrc, types, s, e);
    });
}

int jana::Read_IsoData(vaspGridPage* page) { return kxReadGridPage(page, "JANA density map", kxParseXsfGrids); }
