// Z-matrix lines to Cartesian positions and back. Placing and measuring use the same angle and
// dihedral conventions, so a Z-matrix measured from a structure and placed again line by line gives
// the structure back up to a rigid motion.
#include "model/MolHelp.h"

#include "base/kxConstants.h"
#include "model/FrameTurn.h"
#include "model/GeometryTools.h"
#include "model/mol.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr double kMolHelpZMatrixDegenerate = 1e-7;

// The frame in which p1 is the origin, p2 lies on +x and p3 in the x-z plane with positive z is
// built by rotations about y, z and x; a rotation whose axis is degenerate is skipped, which keeps
// the atom at the right distance and angle in some orientation about that axis. The atom is placed
// in the frame and turned back.
veca PlaceInFrame(const veca& p1, const veca& p2, const veca& p3, double dist, double angle, double dihed)
{
    double q2[3] = {p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    double q3[3] = {p3.x - p1.x, p3.y - p1.y, p3.z - p1.z};
    kxFrameTurn rot;

    double r = std::sqrt(q2[0] * q2[0] + q2[2] * q2[2]);
    if (r > kMolHelpZMatrixDegenerate) {
        const double c = q2[0] / r, s = q2[2] / r;
        const double about_y[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
        rot.Turn(about_y, q2, q3);
    }
    r = std::sqrt(q2[0] * q2[0] + q2[1] * q2[1]);
    if (r > kMolHelpZMatrixDegenerate) {
        const double c = q2[1] / r, s = q2[0] / r;
        const double onto_y[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
        rot.Turn(onto_y, q2, q3);
        const double quarter[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
        rot.Turn(quarter, q2, q3);
    }
    r = std::sqrt(q3[1] * q3[1] + q3[2] * q3[2]);
    if (r > kMolHelpZMatrixDegenerate) {
        const double c = q3[2] / r, s = q3[1] / r;
        const double about_x[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
        rot.Turn(about_x, q2, q3);
    }

    const double a = angle * kxDegToRad, t = dihed * kxDegToRad, d = std::fabs(dist);
    const double local[3] = {d * std::cos(a), d * std::sin(a) * std::sin(t), d * std::sin(a) * std::cos(t)};
    // The rotation is orthogonal: its inverse is its transpose.
    return rot.Back(p1, local);
}

}  // namespace

void molhelp::Calc_ZMatricPos(_zmat* line, veca* position, mol* m, int number, bool)
{
    if (!position) return;
    position->SetPos(0, 0, 0);
    if (!line || !m) return;
    double d = line->dist, a = line->angle, t = line->dihed;
    if (std::fabs(a - 180.0) < 0.01) {
        a = 180.0;
        t = 0.0;
    }
    const int step = m->curStep - 1 > 0 ? m->curStep - 1 : 0;

    if (number == 1) {
        position->SetPos(d, a, t);
        return;
    }
    if (number == 2) {
        if (!line->refAtom1) {
            position->SetPos(0, 0, std::fabs(d));
            return;
        }
        const veca p1 = *line->refAtom1->GetPosRef(step);
        const double ar = a * kxDegToRad, tr = t * kxDegToRad;
        position->SetPos(p1.x + d * std::sin(tr) * std::cos(ar), p1.y + d * std::sin(tr) * std::sin(ar),
                         p1.z + d * std::cos(tr));
        return;
    }
    if (number == 3) {
        if (!line->refAtom1) return;
        const veca p1 = *line->refAtom1->GetPosRef(step);
        if (line->refAtom2) {
            const veca p2 = *line->refAtom2->GetPosRef(step);
            *position = PlaceInFrame(p1, p2, veca(p2.x, p2.y, p2.z + 1.0), d, a, t);
            return;
        }
        // Only the atom it hangs on is known: the atom goes into the x-z plane, above or below it
        // by whether that atom is the first of the structure.
        const kvo_atom* first = m->atoms && !m->atoms->IsEmpty() ? m->atoms->GetFirst() : nullptr;
        const double s = first && first->GetNum() == line->refAtom1->GetNum() ? 1.0 : -1.0;
        const double ar = a * kxDegToRad, ad = std::fabs(d);
        position->SetPos(ad * std::sin(ar), 0.0, p1.z + s * ad * std::cos(ar));
        return;
    }
    if (!line->refAtom1 || !line->refAtom2 || !line->refAtom3) return;
    *position = PlaceInFrame(*line->refAtom1->GetPosRef(step), *line->refAtom2->GetPosRef(step),
                             *line->refAtom3->GetPosRef(step), d, a, t);
}

void molhelp::Construct_ZMatrix(mol* m, kxHelperContext* mainWindow, int step)
{
    if (!m || !m->atoms || m->nZMat < 0 || size_t(m->nZMat) >= m->zmatList.GetCount()) return;
    zmatL* z = m->zmatList.Item(size_t(m->nZMat));
    z->Clear();

    // The bonds decide the references; they are found at the step measured.
    molhelp via(mainWindow);
    const int keep = m->curStep;
    m->curStep = step + 1;
    via.Calc_Bonds(m, 1, via.Get_ActivePrefsSet(), 1.01, nullptr, true, false, -1, false);
    m->curStep = keep;
    std::set<std::pair<const kvo_atom*, const kvo_atom*>> bonded;
    if (m->curGStep && m->curGStep->bonds)
        for (const kvo_bond* b : *m->curGStep->bonds) {
            if (!b || !b->GetAtomi() || !b->GetAtomj()) continue;
            bonded.insert({b->GetAtomi(), b->GetAtomj()});
            bonded.insert({b->GetAtomj(), b->GetAtomi()});
        }
    auto isBonded = [&](const kvo_atom* p, const kvo_atom* q) { return p && q && bonded.count({p, q}) != 0; };

    std::vector<kvo_atom*> atoms(m->atoms->begin(), m->atoms->end());
    auto pos = [&](kvo_atom* a) { return a->GetPosRef(step); };
    kvo_atom *A = nullptr, *B = nullptr, *C = nullptr, *D = nullptr;
    for (size_t n = 1; n <= atoms.size(); ++n) {
        if (n >= 4) D = C;
        if (n >= 3) C = B;
        if (n >= 2) B = A;
        A = atoms[n - 1];

        auto* line = new _zmat;
        line->num = int(n);
        line->marked = 0;
        line->type = A->GetType();
        if (n == 2) {
            line->refAtom1 = B;
            line->dist = veca_distance(pos(A), pos(B));
        } else if (n == 3) {
            if (isBonded(A, C)) std::swap(B, C);
            line->refAtom1 = B;
            line->refAtom2 = C;
            line->dist = veca_distance(pos(A), pos(B));
            line->angle = Calc_Winkel(pos(A), pos(B), pos(C));
        } else if (n >= 4) {
            const size_t earlier = n - 1;
            auto firstBondedTo = [&](kvo_atom* to, kvo_atom* notThis, kvo_atom* norThis) -> kvo_atom* {
                for (size_t k = 0; k < earlier; ++k)
                    if (atoms[k] != notThis && atoms[k] != norThis && isBonded(atoms[k], to)) return atoms[k];
                return nullptr;
            };
            auto lastNeither = [&](kvo_atom* p, kvo_atom* q) -> kvo_atom* {
                for (size_t k = earlier; k-- > 0;)
                    if (atoms[k] != p && atoms[k] != q) return atoms[k];
                return nullptr;
            };
            if (kvo_atom* b = firstBondedTo(A, nullptr, nullptr)) B = b;
            if (kvo_atom* c = firstBondedTo(B, B, nullptr)) C = c;
            if (kvo_atom* d = firstBondedTo(C, C, B)) D = d;
            if (C == B || C == D) C = lastNeither(B, D);
            if (D == B || D == C) D = lastNeither(B, C);
            line->refAtom1 = B;
            line->refAtom2 = C;
            line->refAtom3 = D;
            line->dist = veca_distance(pos(A), pos(B));
            line->angle = Calc_Winkel(pos(A), pos(B), pos(C));
            line->dihed = Calc_Dihed(pos(A), pos(B), pos(C), pos(D));
        }
        z->Append(line);
    }
}
