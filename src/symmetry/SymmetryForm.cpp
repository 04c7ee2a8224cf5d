/*
 * Runs the point-group finder and turns its results into list rows and a drawn axis. Do_MolSym
 * stores the finder and puts its rows on top; Draw_Element later uses the row number as an index
 * into that same finder's points. This works only while rows and rowSearch stay parallel and the
 * last search's rows come first, in the finder's order.
 */
#include "symmetry/SymmetryForm.h"

#include "base/kxUi.h"
#include "model/MolHelp.h"
#include "model/kvobond.h"
#include "model/mol.h"

bool kxSymmetryForm::Do_MolSym(mol* m)
{
    if (!m || !m->atoms) return false;
    // The search runs in a separate finder, so a stopped one leaves the members untouched.
    auto next = std::make_unique<schoenflies>(helper, m);
    next->progress = progress;
    wxString group, cls;
    next->Find_Schoenflies(&group, &cls, m->curStep - 1);
    if (next->stopped) return false;
    finder = std::move(next);
    ++search;
    groupText = group;
    classText = cls;
    // Inserting entry i at position i keeps the finder's order: three new elements above five old
    // rows become rows 0 to 2, and the old ones move to 3 to 7.
    for (size_t i = 0; i < finder->elemText.GetCount(); ++i) {
        rows.Insert(finder->elemText[i], i);
        rowSearch.insert(rowSearch.begin() + long(i), search);
    }
    return true;
}

void kxSymmetryForm::Clear_Display(mol* m)
{
    if (!m) return;
    if (m->spezialBonds) m->spezialBonds->Clear();
    if (m->spezialOwned) m->spezialOwned->Clear();
    if (m->spezialTriangles) m->spezialTriangles->Clear();
}

bool kxSymmetryForm::Draw_Element(mol* m, long row)
{
    // A row that fails these checks gets an empty text, which matches no axis code below, so past
    // the message m and finder are known to be set.
    const bool current = m && finder && row >= 0 && size_t(row) < rows.GetCount() &&
                         rowSearch[size_t(row)] == search && size_t(row) < finder->elemText.GetCount();
    const wxString text = current ? rows[size_t(row)] : wxString();
    bool axis = false;
    for (const char* code : {"C6", "C5", "C4", "C3", "C2", "Cu"}) axis = axis || text.StartsWith(code);
    if (!axis || !helper) {
        kxGetUi().Message("Element not yet supported!\nSorry.", "Message");
        return false;
    }
    // The axis runs through both points of the entry (for a turn axis the centre and a point on
    // the axis; for a linear molecule an atom and the centre).
    const kxPoint3& a = finder->elemFirst[size_t(row)];
    const kxPoint3& b = finder->elemSecond[size_t(row)];
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    auto* bond = new kvo_bond();
    bond->SetDX(d[0]);
    bond->SetDY(d[1]);
    bond->SetDZ(d[2]);
    helper->Calc_BondWinkel(bond, d[0], d[1], d[2], d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    bond->SetScale(bond->GetScale() * 4.0);
    auto* start = new kvo_atom();
    // The arrow is centred on the first point: with a at the origin and b at z = 1 it runs from z
    // = -2.2 to 2.2.
    veca e1(a[0] - 2.2 * d[0], a[1] - 2.2 * d[1], a[2] - 2.2 * d[2]);
    start->SetPosDel(&e1, 0, false);
    auto* end = new kvo_atom();
    veca e2(a[0] + 2.2 * d[0], a[1] + 2.2 * d[1], a[2] + 2.2 * d[2]);
    end->SetPosDel(&e2, 0, false);
    bond->SetAtomi(start, false);
    bond->SetAtomj(end, false);
    // Bonds and their end atoms are replaced together; the planes in spezialTriangles stay.
    m->spezialBonds->Clear();
    m->spezialOwned->Clear();
    m->spezialBonds->Append(bond);
    m->spezialOwned->Append(start);
    m->spezialOwned->Append(end);
    return true;
}
