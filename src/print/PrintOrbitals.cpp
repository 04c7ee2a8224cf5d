// The simple orbital lobes that the orbital dialog hangs on the atoms, as circles: one per lobe,
// of the two sign kinds, placed at the lobe turned into the view.
#include "print/korvixPrint.h"

#include "base/kxUi.h"
#include "model/Matrix_Ops.h"
#include "model/Quaternion.h"
#include "model/kvoatom.h"
#include "model/mol.h"
#include "model/sorbital.h"

#include <cmath>
#include <vector>

namespace {

// One lobe of a model: its offset from the atom, its size and its kind.
struct Lobe {
    veca offset;
    double size;
    int kind;
};

// A negative size is drawn in the first colour, any other in the second.
int SignKind(double x) { return x < 0 ? PK_ORBITAL1 : PK_ORBITAL2; }
int OppositeKind(double x) { return x > 0 ? PK_ORBITAL1 : PK_ORBITAL2; }

veca Scaled(const veca& v, double f) { return veca(v.x * f, v.y * f, v.z * f); }

// The lobes of one model, in the order they are printed; false for a code that has no glyph.
bool LobesOf(const _sorbital_d& m, std::vector<Lobe>* out)
{
    const double s = m.size1, t = m.size2, a = std::fabs(s), b = std::fabs(t);
    const double c = std::cos(m.angle), n = std::sin(m.angle);
    static const veca kAxis[3] = {veca(1, 0, 0), veca(0, 1, 0), veca(0, 0, 1)};
    const veca plane[3] = {veca(c, n, 0), veca(c, 0, n), veca(0, c, n)};
    const int code = m.kind;
    if (code == 10) {
        out->push_back({veca(0, 0, 0), a, SignKind(s)});
    } else if (code >= 11 && code <= 13) {
        const veca& e = kAxis[code - 11];
        out->push_back({Scaled(e, a), a, SignKind(s)});
        out->push_back({Scaled(e, -a), a, OppositeKind(s)});
    } else if (code >= 14 && code <= 16) {
        const veca& e = kAxis[code - 14];
        out->push_back({Scaled(e, a), a, SignKind(s)});
        out->push_back({Scaled(e, -b), b, OppositeKind(t)});
    } else if (code >= 21 && code <= 23) {
        const veca& e = plane[code - 21];
        out->push_back({Scaled(e, a), a, SignKind(s)});
        out->push_back({Scaled(e, -a), a, SignKind(s)});
    } else if (code >= 24 && code <= 26) {
        const veca& e = plane[code - 24];
        out->push_back({Scaled(e, a), a, SignKind(s)});
        out->push_back({Scaled(e, -b), b, SignKind(t)});
    } else if (code == 31) {
        out->push_back({Scaled(kAxis[2], a), a, SignKind(s)});
        out->push_back({Scaled(kAxis[2], -a), a, s < 0 ? PK_ORBITAL3 : PK_ORBITAL4});
    } else if (code >= 32 && code <= 35) {
        // The lobes of one sign on one line through the atom, those of the other sign on the
        // line across it; the diagonal lobes lie a times the diagonal from the atom.
        static const veca kLines[4][2] = {{veca(1, 0, 0), veca(0, 1, 0)},
                                          {veca(1, 1, 0), veca(-1, 1, 0)},
                                          {veca(1, 0, 1), veca(1, 0, -1)},
                                          {veca(0, 1, 1), veca(0, 1, -1)}};
        const veca& u = kLines[code - 32][0];
        const veca& v = kLines[code - 32][1];
        out->push_back({Scaled(u, a), a, SignKind(s)});
        out->push_back({Scaled(u, -a), a, SignKind(s)});
        out->push_back({Scaled(v, a), a, OppositeKind(s)});
        out->push_back({Scaled(v, -a), a, OppositeKind(s)});
    } else {
        return false;
    }
    return true;
}

}  // namespace

void korvixPrint::Print_Orbitals(mol* structure)
{
    if (!structure || !structure->atoms || structure->atoms->IsEmpty() || structure->curOrbitalSet < 0) return;
    const int at = structure->curStep - 1;
    // The lobes turn with the view as the atoms do.
    float view[4][4];
    kx_build_rotmatrix(view, structure->rotQuat);
    float back[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    Matrix_Ops::invers_GLmatrix(back, view);
    bool unprintable = false;
    std::vector<Lobe> lobes;
    for (kvo_atom* atom : *structure->atoms) {
        if (!atom) continue;
        atom->orbPrintL.Clear();
        for (const _sorbital_d* model : atom->orbitalL) {
            // An atom that follows the default style carries no glyphs of its own.
            if (!model || atom->GetShow() == 0) continue;
            const veca* P = atom->GetPosRef(at);
            if (structure->useFlipPos != 0) P = P->GetFlippos();
            lobes.clear();
            if (!LobesOf(*model, &lobes)) {
                unprintable = true;
                continue;
            }
            for (const Lobe& lobe : lobes) {
                const veca Q(P->x + lobe.offset.x, P->y + lobe.offset.y, P->z + lobe.offset.z);
                auto* circle = new pcir;
                Matrix_Ops::Mat_VecMult(Q, back, &circle->centre);
                circle->radius = lobe.size;
                _pdata* entry = New_Entry();
                entry->kind = lobe.kind;
                entry->depth = circle->centre.z;
                entry->prim.reset(circle);
                ++count;
                Fill_Append(entry, &atom->orbPrintL.Made(), -2);
            }
        }
    }
    // Once for the print, not once for every atom that carries such a lobe.
    if (unprintable) kxGetUi().Message("OHOH! No Orbital of this type can be printed!", "Message");
}
