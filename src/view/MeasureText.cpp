/*
 * Builds every line of the measurement window as ready text. Four atom slots are filled first,
 * either from the document's picks or from the measure switched last; each slot then yields a
 * coordinate line and a second line, and the positions gathered on the way feed the distances,
 * angles and dihedral. A slot without an atom or without a position gives "n.a." and blocks the
 * values that depend on it.
 */
#include "view/MeasureText.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/GeometryTools.h"
#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kLetters = "ABCD";

double MeasureTextDistance(const veca& p, const veca& q)
{
    const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

kxMeasureLines kxMeasureText(kxCore& core, KorvixMolecule* doc)
{
    kxMeasureLines out;
    out.header = "                    X        Y        Z             Nb.   AT";
    mol* m = doc ? doc->CurMol() : nullptr;
    const bool crystal = m && m->cell;
    const double shift[3] = {doc ? doc->shift[0] : 0.0, doc ? doc->shift[1] : 0.0, doc ? doc->shift[2] : 0.0};
    // The absolute values are summed so that opposite shifts, such as 1 and -1, do not cancel and
    // pass for an unshifted view.
    const bool shifted = std::fabs(shift[0]) + std::fabs(shift[1]) + std::fabs(shift[2]) > 0;
    // This has to come before the loop over the slots, which multiplies by invCellMat to get the
    // fractions.
    if (crystal && core.helper) core.helper->Generate_RotMat(m->cell.get());
    const PrefsData* prefs = core.atomPrefs ? core.atomPrefs->prefsData.get() : nullptr;

    kvo_atom* shown[4] = {nullptr, nullptr, nullptr, nullptr};
    if (doc && m) {
        // A single pick is enough to take all four slots from the picks; the two lists are not
        // mixed. With only pickAtom[0] set, B, C and D read "n.a." even if handledMeasure has
        // atoms there.
        const bool picked = doc->pickAtom[0] || doc->pickAtom[1] || doc->pickAtom[2] || doc->pickAtom[3];
        for (int k = 0; k < 4; ++k) shown[k] = picked ? doc->pickAtom[k] : doc->handledMeasure[k];
        // The measure switched last may outlive its atoms (a step rebuilt, atoms deleted): only
        // atoms still in the record are read.
        if (!picked && m->atoms)
            for (kvo_atom*& a : shown)
                if (a && std::find(m->atoms->begin(), m->atoms->end(), a) == m->atoms->end()) a = nullptr;
    }

    veca p[4];
    bool set[4] = {false, false, false, false};
    for (int k = 0; k < 4; ++k) {
        const wxString letter(kLetters[k]);
        kvo_atom* a = shown[k];
        const veca* pos = nullptr;
        // Slots are filled only when the document and its record exist, so both can be read here
        // once an atom is present. A null position leaves set[k] false, as an empty slot does.
        if (a) pos = doc->vibShown ? a->GetVPosRef(m->vibFrame) : a->GetRPosRef();
        if (!pos) {
            out.atom[k] = "ATOM " + letter + ":    n.a.       n.a.       n.a.       n.a.";
            out.second[k] = "(frac):    n.a.       n.a.       n.a.       n.a.";
            continue;
        }
        set[k] = true;
        p[k] = *pos;
        const int element = a->GetType();
        const wxString symbol =
            prefs ? prefs->Get_AtomSymbol(element, unsigned(doc->prefsIndex < 0 ? 0 : doc->prefsIndex)) : wxString();
        out.atom[k] = wxString::Format("ATOM " + letter + ": %8.3f %8.3f %8.3f   %4d (%3d -> ", p[k].x, p[k].y, p[k].z,
                                       a->GetNum(), element) +
                      symbol + ")";
        // The cell wins over the shift: a crystal in a shifted view still shows fractions, not
        // offset coordinates.
        if (crystal) {
            veca f;
            Mult_PosRot(&p[k], m->cell->invCellMat, &f);
            out.second[k] = wxString::Format("(frac):       %8.3f %8.3f %8.3f", f.x, f.y, f.z);
        } else if (shifted) {
            out.second[k] = wxString::Format("(offset):     %8.3f %8.3f %8.3f", p[k].x + shift[0], p[k].y + shift[1],
                                             p[k].z + shift[2]);
        } else {
            out.second[k] = "(frac):    n.a.       n.a.       n.a.       n.a.";
        }
    }
    // The three lines form a chain from A onwards, each needing the atoms of the line before it.
    // With A missing but C and D present, d(CD) still reads "n.a.", since its line also carries
    // the dihedral.
    out.ab = set[0] && set[1] ? wxString::Format("d(AB): %8.3f", MeasureTextDistance(p[1], p[0])) : wxString("d(AB):    n.a.");
    out.bc = set[0] && set[1] && set[2]
                 ? wxString::Format("d(BC): %8.3f  <(ABC): %7.2f  ", MeasureTextDistance(p[1], p[2]), Calc_Winkel(&p[0], &p[1], &p[2]))
                 : wxString("d(BC):    n.a.   <(ABC):  n.a.  ");
    out.cd = set[0] && set[1] && set[2] && set[3]
                 ? wxString::Format("d(CD): %8.3f  <(BCD): %7.2f  <<(ABCD): %7.2f  -", MeasureTextDistance(p[2], p[3]),
                                    Calc_Winkel(&p[1], &p[2], &p[3]), Calc_Dihed(&p[0], &p[1], &p[2], &p[3]))
                 : wxString("d(CD):    n.a.   <(BCD):  n.a.      <<(ABCD):  n.a.  -");
    return out;
}
