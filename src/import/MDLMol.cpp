/*
 * Reads the first molecule of a V2000 molfile into the mol record, all within the constructor. The
 * counts line fixes how many atom and bond lines follow; atoms are kept in file order so that the
 * bond lines can join them by number.
 */
#include "import/MDLMol.h"

#include "model/FileType.h"
#include "model/kvobond.h"
#include "model/mol.h"

#include <wx/string.h>

#include <vector>

int kxMdlField(std::string_view line, size_t first, size_t width)
{
    // substr throws when its start lies past the end, so a short line answers 0 first; a field cut
    // by the line's end keeps the characters it has.
    if (first < 1 || line.size() < first) return 0;
    std::string_view field = line.substr(first - 1, width);
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    return kxInteger(field);
}

MDLMol::MDLMol(mol* m, KorvixMolecule* document, int mode) : kxQcImporter(m, document)
{
    if (mode == -1 || !m || !m->atoms || !lineBuf.File()) return;
    lineBuf.Rewind();
    _gstep* step = NewStep();
    m->curGStep = step;

    // The name, program and comment lines are free text.
    if (lineBuf.Next() && lineBuf.Length() > 0) m->name.reset(new wxString(wxString::FromUTF8(lineBuf.Text())));
    lineBuf.FreeText();
    for (int k = 0; k < 2 && lineBuf.Next(); ++k) lineBuf.FreeText();
    lineBuf.Next();
    const int atoms = kxMdlField(lineBuf.View(), 1, 3);
    const int bonds = kxMdlField(lineBuf.View(), 4, 3);

    // The atoms in file order; atom k has the number k + 1, which the bond lines name.
    std::vector<kvo_atom*> byNumber;
    kxTokens t;
    for (int k = 0; k < atoms && lineBuf.NextOfFile(); ++k) {
        t.Split(lineBuf.View());
        const int type = Element(t.Word(4));
        // An element that is not accepted ends the import here: atoms appended so far stay, but no
        // bonds, file type or count follow.
        if (!Known(type, t.Word(4))) return;
        kvo_atom* a = PlainAtom(type, t.Real(1), t.Real(2), t.Real(3));
        a->SetNum(k + 1);
        m->atoms->Append(a);
        byNumber.push_back(a);
    }
    for (int k = 0; k < bonds && lineBuf.NextOfFile(); ++k) {
        const std::string_view line = lineBuf.View();
        const int i = kxMdlField(line, 1, 3), j = kxMdlField(line, 4, 3), order = kxMdlField(line, 7, 3);
        // A bond to an atom the block does not have would join nothing.
        if (i < 1 || j < 1 || size_t(i) > byNumber.size() || size_t(j) > byNumber.size()) continue;
        // Any other order, such as 4 or a blank field read as 0, becomes type 1.
        const int type = order == 2 ? BOND_DOUBLE : order == 3 ? BOND_TRIPLE : 1;
        FileBond(byNumber[size_t(i - 1)], byNumber[size_t(j - 1)], type);
    }

    if (!m->atoms->IsEmpty()) {
        m->fileType = FMT_MDL_MOL;
        m->dataKind |= DATA_MOLECULE;
    }
    m->info += wxString::Format("%d Atoms found\n", int(m->atoms->GetCount()));
}
