/*
 * Reads a small structure layout by line position alone and builds either a plain molecule or a
 * crystal. The constructor does the reading; for a periodic file ReadCell takes the lattice lines
 * and must leave the reader just before the first atom row. MakeCrystal comes last, when the atoms
 * and the finished cell are both in place.
 */
#include "import/PLOC.h"

#include "model/FileType.h"
#include "model/mol.h"

#include <memory>

kxOstrelLayout::kxOstrelLayout(mol* m, KorvixMolecule* document, int mode) : kxQcImporter(m, document)
{
    if (mode == -1 || !m || !m->atoms || !lineBuf.File()) return;
    m->showCell = true;
    if (!m->steps || m->steps->IsEmpty()) m->curGStep = NewStep();
    if (!m->curGStep) m->curGStep = m->steps->GetLast();
    lineBuf.Rewind();

    lineBuf.Next();  // the header
    lineBuf.Next();
    kxTokens t(lineBuf.View());
    elementNames_.clear();
    for (size_t i = 1; i <= t.Count(); ++i) elementNames_.Add(wxString::FromUTF8(t.Text(i)));
    lineBuf.Next();
    comment_ = wxString::FromUTF8(lineBuf.Text());
    lineBuf.Next();
    t.Split(lineBuf.View());
    periodicity_ = t.Int(1);
    atomCount_ = t.Int(2);
    third_ = t.Int(3);
    const int p = periodicity_;
    if (p == 0) {
        m->dataKind |= DATA_MOLECULE;
    } else {
        m->dataKind |= DATA_CRYSTAL;
        m->cell = std::make_shared<cryst>();
        m->cell->SetSpaceGroup(1);
        m->cell->SetOrigin(1);
        ReadCell(m->cell.get());
    }

    // A file that ends early keeps the atoms read up to there; a count of 0 reads none.
    for (int left = atomCount_; left > 0 && lineBuf.NextOfFile(); --left) {
        t.Split(lineBuf.View());
        if (!Known(AtomicNumber(t.Int(1)), t.Word(1))) return;
        kvo_atom* a = new kvo_atom(AtomicNumber(t.Int(1)));
        a->SetPos(t.Real(2), t.Real(3), t.Real(4), 0);
        a->SetOccupation(1.0);
        // Atoms of a molecule go straight into the record, those of a periodic file into the
        // step's own list, from which the crystal is built.
        if (p == 0)
            m->atoms->Append(a);
        else
            m->curGStep->atomLagen->Append(a);
    }

    if (p > 0) {
        cryst* cell = m->cell.get();
        helper.Get_NSymOpsStr(cell, 1, nullptr, nullptr, cell->GetOrigin(), cell->GetNaxis(), false);
        cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        helper.Generate_RotMat(cell);
        MakeCrystal();
    }
    m->curStep = 1;
    m->hasTrajectory = false;
}

void kxOstrelLayout::ReadCell(cryst* cell)
{
    // Directions without a period keep length 1 and angle 90: with periodicity 2, the lines "5 6"
    // and "90 120" give 5, 6, 1, 90, 120, 90.
    double k[6] = {1, 1, 1, 90, 90, 90};
    kxTokens t;
    switch (periodicity_) {
    case 1:
        lineBuf.Next();
        t.Split(lineBuf.View());
        k[0] = t.Real(1);
        break;
    case 2:
    case 3: {
        // A chain, layer or bulk: the lengths on one line, the angles on the next.
        const size_t n = size_t(periodicity_);
        lineBuf.Next();
        t.Split(lineBuf.View());
        for (size_t i = 0; i < n; ++i) k[i] = t.Real(i + 1);
        lineBuf.Next();
        t.Split(lineBuf.View());
        for (size_t i = 0; i < n; ++i) k[3 + i] = t.Real(i + 1);
        break;
    }
    default:
        // Any other periodicity keeps the values of a new cell.
        return;
    }
    cell->SetLattice(k[0], k[1], k[2], k[3], k[4], k[5]);
}
