#include "import/Ghem.h"
#include "base/kxLineSaid.h"

#include "model/kvobond.h"
#include "model/mol.h"

#include <string>
#include <vector>

namespace {

int BondKind(char letter)
{
    switch (letter) {
    case 'C': return BOND_CONJUGATED;
    case 'D': return BOND_DOUBLE;
    case 'Q': return BOND_QUADRUPLE;
    case 'T': return BOND_TRIPLE;
    default: return 1;
    }
}

}  // namespace

ghem::ghem(mol* m, KorvixMolecule* document, int mode) : kxQcImporter(m, document)
{
    if (mode == -1 || !m || !m->atoms || !lineBuf.File()) return;
    m->showCell = true;
    if (!m->steps || m->steps->IsEmpty()) m->curGStep = NewStep();
    lineBuf.Rewind();

    std::vector<kvo_atom*> atoms;
    std::vector<std::string> bondLines;
    kxTokens t;
    // Lines of a section, one per atom read so far, as long as the file has them.
    auto perAtom = [&](auto apply) {
        for (size_t k = 0; k < atoms.size() && lineBuf.NextOfFile(); ++k) {
            t.Split(lineBuf.View());
            apply(atoms[k]);
        }
    };
    while (lineBuf.NextOfFile()) {
        if (lineBuf.Has("!Atoms")) {
            t.Split(lineBuf.View());
            const long n = t.Int(2);
            for (long k = 0; k < n && lineBuf.NextOfFile(); ++k) {
                t.Split(lineBuf.View());
                if (!Known(AtomicNumber(t.Int(2)), t.Word(2))) return;
                kvo_atom* a = PlainAtom(AtomicNumber(t.Int(2)), 0, 0, 0);
                a->SetCharge1(t.Real(3), 0);
                a->SetNum(int(atoms.size()) + 1);
                m->atoms->Append(a);
                atoms.push_back(a);
            }
        } else if (lineBuf.Has("!Bonds")) {
            t.Split(lineBuf.View());
            const long n = t.Int(2);
            for (long k = 0; k < n && lineBuf.NextOfFile(); ++k) bondLines.emplace_back(lineBuf.View());
        } else if (lineBuf.Has("!Coord")) {
            // Every atom takes its place from a row of three numbers: a row short of them, or none,
            // leaves no place to show it at, and the file is refused naming the line.
            size_t placed = 0;
            kxStepDamage damage;
            perAtom([&](kvo_atom* a) {
                double p[3];
                if (!damage.empty() || !kxRowReals(t, 2, 3, lineBuf.LineNumber(), p, &damage)) return;
                a->SetPos(10.0 * p[0], 10.0 * p[1], 10.0 * p[2], 0);
                ++placed;
            });
            if (damage.empty() && placed < atoms.size())
                damage = kxStepDamage::At(lineBuf.LineNumber() + 1, wxString::Format("the file ends after %zu of the %zu atoms' coordinates", placed, atoms.size()));
            if (kxTellStepDamage(*this, 0, damage)) return;
        } else if (lineBuf.Has("!PartialCharges") || lineBuf.Has("!Charges")) {
            // Ghemical names the section "!PartialCharges"; other programs write "!Charges".
            perAtom([&](kvo_atom* a) { a->SetCharge1(t.Real(2), 0); });
            if (!atoms.empty()) {
                m->hasCharge1 = true;
                m->charge1Name = "PartialCharges";
            }
        }
    }

    for (const std::string& line : bondLines) {
        t.Split(line);
        // Atoms are named by their place in the atom list, from 0.
        const int i = t.Int(1), j = t.Int(2);
        if (!t.Has(2) || i < 0 || j < 0 || size_t(i) >= atoms.size() || size_t(j) >= atoms.size()) continue;
        FileBond(atoms[size_t(i)], atoms[size_t(j)], BondKind(t.Word(3).empty() ? ' ' : t.Word(3)[0]));
    }

    m->curStep = 1;
    m->hasTrajectory = false;
    m->info += wxString::Format("%d Atoms found\n", int(atoms.size()));
    m->fileBonds = true;
}
