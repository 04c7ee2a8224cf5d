/*
 * Gathers the whole source into one text, loads it as an XML tree and picks out the first
 * molecule, with its crystal if there is one. Element symbols and the three coordinate columns are
 * first collected as words, side by side and in atom order; once their counts agree they become
 * sites. With a crystal, Cartesian positions are turned into cell fractions and the symmetry
 * matrices are handed on as operator texts. Reading stops at the first thing that cannot be
 * understood, with a message, and the frame is added to the structure as the last step. The
 * importer passes this parser to kxImportStructure and then marks the target's file type and data
 * kind.
 */
#include "import/CML.h"
#include "base/kxLineSaid.h"

#include "model/FileType.h"
#include "document/Korvix_molecule.h"
#include "import/CIF.h"
#include "import/ImportRecord.h"
#include "import/ImportRun.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>

namespace {

// Searches the given node, its following siblings and everything below them, depth first: a match
// nested in an earlier sibling wins over a later sibling at the top. Callers pass GetChildren() to
// stay inside an element; a null start gives null.
wxXmlNode* FindFirst(wxXmlNode* node, const wxString& name)
{
    for (; node; node = node->GetNext()) {
        // Text and comment nodes lie between the elements and are stepped over.
        if (node->GetType() != wxXML_ELEMENT_NODE) continue;
        if (node->GetName() == name) return node;
        if (wxXmlNode* inner = FindFirst(node->GetChildren(), name)) return inner;
    }
    return nullptr;
}

std::vector<std::string> CMLWords(const wxString& text) { return kxSplit(text.utf8_string()); }

// True when the attribute exists, even with an empty value; otherwise out keeps what it held.
bool Attr(wxXmlNode* n, const char* name, wxString* out) { return n->GetAttribute(name, out); }

// The cell scalars of a <crystal>: <scalar title="a"> or dictRef="cml:a", also <float>.
bool ReadCell(wxXmlNode* crystal, double k[6], wxString* error)
{
    // The order here fixes the places in k: lengths in 0 to 2, angles in 3 to 5, as
    // kxCellFromConstants later receives them.
    const char* names[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
    bool have[6] = {false, false, false, false, false, false};
    for (wxXmlNode* c = crystal->GetChildren(); c; c = c->GetNext()) {
        if (c->GetType() != wxXML_ELEMENT_NODE || (c->GetName() != "scalar" && c->GetName() != "float")) continue;
        // dictRef counts only when there is no title attribute. A dictRef of "cml:alpha" loses its
        // four-character prefix and matches "alpha"; other names match nothing and are ignored.
        wxString title = c->GetAttribute("title", c->GetAttribute("dictRef", ""));
        if (title.StartsWith("cml:")) title = title.Mid(4);
        for (int i = 0; i < 6; ++i)
            if (title == names[i]) {
                // A value given twice is simply stored again, so the last one counts.
                if (!kxParseReal(c->GetNodeContent().Strip(wxString::both), &k[i])) {
                    *error = wxString::Format("The cell value %s is not a number.", names[i]);
                    return false;
                }
                have[i] = true;
            }
    }
    // All six values are required: no angle is assumed to be 90 degrees when it is left out.
    for (int i = 0; i < 6; ++i)
        if (!have[i]) {
            *error = wxString::Format("The crystal gives no cell value %s.", names[i]);
            return false;
        }
    if (k[0] <= 0 || k[1] <= 0 || k[2] <= 0) {
        *error = "The cell lengths are not positive.";
        return false;
    }
    return true;
}

// A CML 1 atom: <string builtin="elementType">, and <coordinate3 builtin="xyz3"> (or "xyzFract")
// or one <float builtin="x3"> (or "xFract") per axis. False when it gives no element and three
// coordinates.
bool BuiltinAtom(wxXmlNode* atom, std::string* element, std::vector<std::string>* coords, bool* fractional)
{
    // The values wait here until all three axes are known, so a false return adds nothing to the
    // columns. An element found on the way does stay in *element, and kxParseCML can then combine
    // it with coordinates given as attributes.
    std::string found[3];
    // One bit per axis: x is 1, y is 2, z is 4. An atom with only x3 and z3 reaches 5 and is
    // refused; 7 means complete, which a coordinate3 sets at once.
    int have = 0;
    for (wxXmlNode* c = atom->GetChildren(); c; c = c->GetNext()) {
        if (c->GetType() != wxXML_ELEMENT_NODE) continue;
        const wxString builtin = c->GetAttribute("builtin", "");
        const std::string content = c->GetNodeContent().Strip(wxString::both).utf8_string();
        if (builtin == "elementType") {
            *element = content;
        } else if (c->GetName() == "coordinate3" && (builtin == "xyz3" || builtin == "xyzFract")) {
            const std::vector<std::string> w = CMLWords(content);
            if (w.size() != 3) return false;
            for (int k = 0; k < 3; ++k) found[k] = w[size_t(k)];
            have = 7;
            if (builtin == "xyzFract") *fractional = true;
        } else if (c->GetName() == "float") {
            const char* cart[3] = {"x3", "y3", "z3"};
            const char* frac[3] = {"xFract", "yFract", "zFract"};
            for (int k = 0; k < 3; ++k)
                if (builtin == cart[k] || builtin == frac[k]) {
                    found[k] = content;
                    have |= 1 << k;
                    if (builtin == frac[k]) *fractional = true;
                }
        }
    }
    if (element->empty() || have != 7) return false;
    for (int k = 0; k < 3; ++k) coords[k].push_back(found[k]);
    return true;
}

}  // namespace

bool kxParseCML(kxLineSource& src, kxStructure& out, wxString* error)
{
    std::string text, line;
    // The file's line of the text's first line: an element's line in the text is then the file's.
    size_t firstLine = 0, lastLine = 0;
    while (src.Next(line)) {
        if (firstLine == 0) firstLine = src.LineNumber();
        // Blank lines at the end do not count, so the message about a cut file names the last line
        // that holds text.
        if (line.find_first_not_of(" \t") != std::string::npos) lastLine = src.LineNumber();
        text += line;
        text += '\n';
    }
    wxXmlDocument xml;
    {
        // Silences the XML loader's own log messages for this block; the caller hears of a failure
        // through *error alone.
        wxLogNull quiet;
        // The stream reads straight from text without copying it, so text must stay unchanged
        // until Load is done.
        wxMemoryInputStream in(text.data(), text.size());
        if (text.empty() || !xml.Load(in, "UTF-8")) {
            // A text whose last line stops inside a tag was cut there (a copy cut short, a full
            // disk): that line is named.
            const size_t open = text.rfind('<'), close = text.rfind('>');
            // The file counts as cut when it starts like XML and its last '<' has no '>' after it.
            // In "<cml><atom id=" the last '<' is at 5 and the last '>' at 4, so the last line is
            // named; a text that does not begin with '<' gets the general message.
            const size_t first = text.find_first_not_of(" \t\r\n");
            if (first != std::string::npos && text[first] == '<' && open != std::string::npos &&
                (close == std::string::npos || open > close) && lastLine > 0)
                *error = kxLineSaid(lastLine, "the file is not well-formed XML: it ends inside an element, and may have "
                                              "been cut there.",
                                    true);
            else
                *error = "The file is not well-formed XML.";
            return false;
        }
    }
    wxXmlNode* molecule = FindFirst(xml.GetRoot(), "molecule");
    if (!molecule) {
        *error = "The file has no <molecule>.";
        return false;
    }
    // CML 2 lists the atoms in an <atomArray>; CML 1 (as this program writes it) puts each <atom>
    // in the molecule itself.
    wxXmlNode* array = FindFirst(molecule->GetChildren(), "atomArray");
    // The search for an atom goes to any depth, but the loop below takes direct children of array
    // only. Atoms wrapped in some other element therefore end in the message that the array holds
    // no atoms.
    if (!array && FindFirst(molecule->GetChildren(), "atom")) array = molecule;
    if (!array) {
        *error = "The molecule has no <atomArray> and no <atom>.";
        return false;
    }
    wxXmlNode* crystal = FindFirst(molecule->GetChildren(), "crystal");
    if (crystal && !ReadCell(crystal, out.constants, error)) return false;

    // Per atom: element and three coordinates, from the elements or from the array form.
    std::vector<std::string> elements;
    // One column per axis; entry i of each belongs to elements[i].
    std::vector<std::string> coords[3];
    bool fractional = false;
    const char* cart[3] = {"x3", "y3", "z3"};
    const char* frac[3] = {"xFract", "yFract", "zFract"};
    const char* flat[2] = {"x2", "y2"};
    // The coordinate an atom leaves out of the set it gives (its x3 without its y3): no value of
    // another takes its place.
    const char* missing = nullptr;
    // Appends one node's coordinates to the columns. The first axis chooses the set: xFract before
    // x3 before x2. With split the attribute holds one word per atom, otherwise a single value. On
    // false, missing tells the two cases apart: an atom with x3 and z3 leaves it at "y3", while
    // one with no first axis at all leaves it null.
    auto pick = [&](wxXmlNode* n, std::vector<std::string>* dest, bool split) {
        wxString v;
        const char** set = nullptr;
        if (Attr(n, frac[0], &v)) set = frac, fractional = true;
        else if (Attr(n, cart[0], &v)) set = cart;
        if (set) {
            for (int k = 0; k < 3; ++k) {
                // The axes before the absent one are already in the columns by now, so the caller
                // has to give up on false and not go on to another atom.
                if (!Attr(n, set[k], &v)) {
                    missing = set[k];
                    return false;
                }
                if (split) for (auto& w : CMLWords(v)) dest[k].push_back(w);
                else dest[k].push_back(v.utf8_string());
            }
            return true;
        }
        if (Attr(n, flat[0], &v)) {
            for (int k = 0; k < 2; ++k) {
                Attr(n, flat[k], &v);
                if (split) for (auto& w : CMLWords(v)) dest[k].push_back(w);
                else dest[k].push_back(v.utf8_string());
            }
            // A flat drawing lies in the plane z = 0. Filling z up to the length of x serves both
            // forms: three x2 words add three zeros, a single atom adds one.
            size_t n0 = dest[0].size();
            while (dest[2].size() < n0) dest[2].push_back("0");
            return true;
        }
        return false;
    };
    wxString v;
    if (Attr(array, "elementType", &v)) {
        elements = CMLWords(v);
        if (!pick(array, coords, true)) {
            *error = missing ? kxLineSaid(firstLine + size_t(std::max(1, array->GetLineNumber())) - 1,
                                          wxString::Format("the atom array gives no %s.", missing), true)
                             : wxString("The atom array gives no coordinates.");
            return false;
        }
    } else {
        for (wxXmlNode* a = array->GetChildren(); a; a = a->GetNext()) {
            if (a->GetType() != wxXML_ELEMENT_NODE || a->GetName() != "atom") continue;
            elements.push_back(a->GetAttribute("elementType", "").utf8_string());
            // Child elements are tried when the elementType attribute is absent or empty. If they
            // do not make a full atom, pick still looks at the attributes.
            if (elements.back().empty() && BuiltinAtom(a, &elements.back(), coords, &fractional)) continue;
            if (!pick(a, coords, false)) {
                if (missing)
                    *error = kxLineSaid(firstLine + size_t(std::max(1, a->GetLineNumber())) - 1,
                                        wxString::Format("atom %s gives no %s.", a->GetAttribute("id", "?"), missing), true);
                else
                    *error = wxString::Format("Atom %s has no coordinates.", a->GetAttribute("id", "?"));
                return false;
            }
        }
    }
    if (elements.empty()) {
        *error = "The atom array holds no atoms.";
        return false;
    }
    // Matters for the array form, where each attribute has its own number of words: elementType="C
    // H H" with x3="0 1" stops here, before the columns are indexed by atom below.
    if (coords[0].size() != elements.size() || coords[1].size() != elements.size() || coords[2].size() != elements.size()) {
        *error = "The atom array gives more or fewer coordinates than atoms.";
        return false;
    }
    kxFrame frame;
    for (size_t i = 0; i < elements.size(); ++i) {
        kxSite s;
        s.type = kxElementBySymbol(elements[i]);
        if (s.type < 0 && !kxSiteElement(s, elements[i])) s.type = -1;
        // These two placeholder symbols get type 0 whatever the lookups above made of them, so
        // they pass the test for unknown elements.
        if (elements[i] == "Du" || elements[i] == "R") s.type = 0;
        if (s.type == -1) {
            *error = wxString::Format("Atom %zu: \"%s\" is no element.", i + 1, wxString::FromUTF8(elements[i].substr(0, 20)));
            return false;
        }
        for (int k = 0; k < 3; ++k)
            if (!kxParseReal(coords[k][i], &s.pos[k])) {
                *error = wxString::Format("Atom %zu: the coordinate \"%s\" is not a number.", i + 1,
                                          wxString::FromUTF8(coords[k][i].substr(0, 30)));
                return false;
            }
        frame.sites.push_back(s);
    }
    if (crystal) {
        out.cellKind = kxCellKind::Constants;
        // Sites in a crystal leave here as fractions, so Cartesian ones go through the inverse of
        // the cell matrix; a cell without volume has no inverse.
        if (!fractional) {
            double cell[3][3], inv[3][3];
            kxCellFromConstants(out.constants, cell);
            if (!kxInvert3(cell, inv)) {
                *error = "The cell is flat.";
                return false;
            }
            for (kxSite& s : frame.sites) {
                // A copy is needed because the result is written over the position it is computed
                // from.
                double c[3] = {s.pos[0], s.pos[1], s.pos[2]};
                kxCartToFrac(inv, c, s.pos);
            }
        }
        out.fractional = true;
        // Symmetry matrices: the geometry helper expands the atoms with them.
        if (wxXmlNode* sym = FindFirst(crystal->GetChildren(), "symmetry")) {
            out.groupSymbol = sym->GetAttribute("spaceGroup", "");
            for (wxXmlNode* t = sym->GetChildren(); t; t = t->GetNext()) {
                if (t->GetType() != wxXML_ELEMENT_NODE || t->GetName() != "transform3") continue;
                auto w = CMLWords(t->GetNodeContent());
                double m[16];
                bool ok = w.size() == 16;
                for (int i = 0; i < 16 && ok; ++i) ok = kxParseReal(w[size_t(i)], &m[i]);
                if (!ok) {
                    *error = "A symmetry matrix is not 16 numbers.";
                    return false;
                }
                // The 16 numbers run row by row: m[0] to m[2] are the first row of the rotation
                // and m[3] its translation, then m[4] starts the second. The fourth row has to be
                // numeric but is not used.
                double rot[3][3], trans[3];
                for (int r = 0; r < 3; ++r) {
                    for (int c = 0; c < 3; ++c) rot[r][c] = m[r * 4 + c];
                    trans[r] = m[r * 4 + 3];
                }
                // Checked before the matrix becomes text, so that no implausible operator gets
                // into symOps.
                if (!kxOperatorPlausible(rot, trans)) {
                    *error = "A symmetry matrix holds numbers that no symmetry operator has.";
                    return false;
                }
                out.symOps.Add(kxSymOpText(rot, trans));
            }
        }
    }
    out.title = molecule->GetAttribute("id", "");
    // Added last: after a false return the structure may hold cell constants or operators already,
    // but not this frame.
    out.frames.push_back(std::move(frame));
    return true;
}

// The mode is ignored. When the import fails the target's type and kind stay as they were;
// otherwise cell, filled in by kxImportStructure, decides between crystal and molecule.
cml::cml(mol* target, KorvixMolecule* doc, int) : import_func(target)
{
    kxCellKind cell = kxCellKind::None;
    if (!kxImportStructure(target, doc, nullptr, true, "CML file", kxParseCML, &cell)) return;
    target->fileType = FMT_CML;
    target->dataKind |= cell != kxCellKind::None ? DATA_CRYSTAL : DATA_MOLECULE;
}
