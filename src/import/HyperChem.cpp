#include "import/HyperChem.h"

#include "document/Korvix_molecule.h"
#include "model/mol.h"

hyperchem::hyperchem(mol* m, KorvixMolecule* document, int mode) : kxQcImporter(m, document)
{
    if (mode == -1 || !m || !m->atoms || !lineBuf.File()) return;
    m->showCell = true;
    m->curStep = 0;
    lineBuf.Rewind();
    _gstep* step = NewStep();
    m->curGStep = step;

    // A HyperChem file opens with its settings lines, so the molecule is looked for from line 2 on;
    // a file that begins with the "mol" line itself (as other programs write it) starts there.
    bool found = false;
    if (lineBuf.Next()) {
        kxTokens first(lineBuf.View());
        found = first.Word(1) == "mol";
    }
    while (!found && lineBuf.Next()) found = lineBuf.Has("mol");

    kxTokens t;
    while (found && lineBuf.Next() && !lineBuf.Has("endmol")) {
        t.Split(lineBuf.View());
        if (t.Word(1) != "atom") continue;
        const int type = Element(t.Word(4));
        if (!Known(type, t.Word(4))) return;
        kvo_atom* a = PlainAtom(type, t.Real(8), t.Real(9), t.Real(10));
        a->SetNum(int(m->atoms->GetCount()) + 1);
        m->atoms->Append(a);
    }

    m->curStep = 1;
    if (doc) helper.Calc_AllBonds(m, 0, doc->prefsIndex);
    m->info += wxString::Format("%d Atoms found\n", int(m->atoms->GetCount()));
    m->hasTrajectory = false;
}
