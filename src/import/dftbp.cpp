/*
 * Reads a gen file in one forward pass over lineBuf, all inside the constructor. The header and
 * species lines come first, then ReadAtoms collects the atoms in a local vector, because only the
 * lines after them decide where they belong. They then go either straight to m->atoms or, with a
 * cell, to the step's atomLagen before MakeCrystal runs. Until that hand-over the constructor owns
 * the atoms and deletes them on failure.
 */
#include "import/dftbp.h"

#include "base/kxUi.h"
#include "model/FileType.h"
#include "model/mol.h"

#include <cctype>

dftbpp::dftbpp(mol* m, KorvixMolecule* document, int mode) : kxQcImporter(m, document)
{
    if (mode == -1 || !m || !m->atoms || !lineBuf.File()) return;
    m->showCell = true;
    m->curStep = 0;
    lineBuf.Rewind();

    lineBuf.Next();
    kxTokens t(lineBuf.View());
    const long count = t.Int(1);
    // A header without a kind letter gives a blank, which is treated as Cartesian and becomes
    // periodic if lattice lines follow.
    const char kind = t.Word(2).empty() ? ' ' : char(std::toupper(static_cast<unsigned char>(t.Word(2)[0])));
    lineBuf.Next();
    t.Split(lineBuf.View());
    std::vector<int> species;
    for (size_t i = 1; i <= t.Count(); ++i) {
        species.push_back(Element(t.Word(i)));
        // Leaving here is cheap: no step and no atom has been made yet.
        if (!Known(species.back(), t.Word(i))) return;
    }

    std::vector<kvo_atom*> atoms;
    if (count <= 0 || lineBuf.Ended()) return;
    m->curGStep = NewStep();
    if (!ReadAtoms(count, species, &atoms)) {
        for (kvo_atom* a : atoms) delete a;
        return;
    }
    m->curStep = 1;

    // A periodic geometry goes on with its origin, which does not move the structure, and the
    // three lattice vectors; a cluster, or a file that ends after its atoms, is a molecule.
    double rows[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    bool periodic = kind != 'C' && lineBuf.NextOfFile();
    for (int i = 0; periodic && i < 3; ++i) {
        // If the file ends among the three vectors, periodic turns false and the rows already
        // filled are ignored.
        periodic = lineBuf.NextOfFile();
        t.Split(lineBuf.View());
        for (int j = 0; j < 3; ++j) rows[i][j] = t.Real(size_t(j) + 1);
    }
    m->fileType = FMT_DFTB;
    if (!periodic) {
        for (kvo_atom* a : atoms) m->atoms->Append(a);
    } else {
        m->cell = kxCellOfRows(helper, rows);
        m->cell->SetLatticeTyp(6);
        m->curGStep->cell = m->cell;
        const cryst* cell = m->cell.get();
        for (kvo_atom* a : atoms) {
            if (kind != 'F') {
                // Cartesian positions in Angstrom become cell coordinates before the expansion.
                const veca p = *a->GetPosRef(0);
                // The position is a row vector times the inverse cell matrix: in a cubic cell of
                // edge 5, x = 2.5 becomes 0.5.
                double f[3];
                for (int j = 0; j < 3; ++j)
                    f[j] = double(p.x * cell->invCellMat[0][j] + p.y * cell->invCellMat[1][j] + p.z * cell->invCellMat[2][j]);
                a->SetPos(f[0], f[1], f[2], 0);
            }
            m->curGStep->atomLagen->Append(a);
        }
        m->dataKind |= DATA_BOX;
        // The cell, the step's atoms and the data kind must all be in place before this call.
        MakeCrystal();
    }
    m->info += wxString::Format("%d Atoms found\n", int(m->atoms->GetCount()));
    m->hasTrajectory = false;
}

bool dftbpp::ReadAtoms(long count, const std::vector<int>& species, std::vector<kvo_atom*>* atoms)
{
    kxTokens t;
    // Running out of lines ends the loop without an error, so a short file keeps the atoms it has.
    for (long k = 0; k < count && lineBuf.NextOfFile(); ++k) {
        t.Split(lineBuf.View());
        const int index = t.Int(2);
        if (index < 1 || size_t(index) > species.size()) {
            kxGetUi().Message(wxString::Format("DFTB+ gen file: atom %ld names species %d, but the species line "
                                               "lists %d.",
                                               k + 1, index, int(species.size())),
                              "Message");
            // Atoms made so far stay in the vector for the caller to delete.
            return false;
        }
        // Species count from 1 in the file, so index 2 takes species[1].
        kvo_atom* a = PlainAtom(species[size_t(index - 1)], t.Real(3), t.Real(4), t.Real(5));
        a->SetNum(int(atoms->size()) + 1);
        atoms->push_back(a);
    }
    return true;
}
