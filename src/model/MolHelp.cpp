/*
 * Turns cell constants or box vectors into cell matrices, applies them to atom positions, and
 * copies or fills model objects such as geometry steps, atoms, faces and colours. Lattice vectors
 * are matrix rows, so a position is a row vector multiplied from the left. Generate_RotMat has to
 * run before Make_UnitCell, which reads the cellMat it stores; Get_BravaisMat works from the cell
 * constants alone and hands its matrix to the caller. The other routines are independent of the
 * cell, and results go into the objects passed in or come back as return values.
 */
#include "model/MolHelp.h"

#include "base/kxConstants.h"
#include "base/kxUi.h"
#include "model/mol.h"

#include <cmath>

namespace {

constexpr double kSqrt3 = 1.7320508075688772;

double Rad(long double degrees)
{
    return double(double(degrees) * kxDegToRad);
}

// Limits are in degrees and strict. Angles at the ends must be kept out before the matrix is
// built, because sin(gamma) is a divisor there; a gamma of 180 would divide by practically zero.
bool AngleUsable(long double degrees)
{
    double d = double(degrees);
    return std::isfinite(d) && d > 1e-6 && d < 180.0 - 1e-6;
}

// Determinant of the upper-left 3x3 block.
long double Det3(const long double m[4][4])
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// True when the three rows span a volume that is finite and not negligible against their lengths.
bool MolHelpCellUsable(const long double m[4][4])
{
    long double len[3];
    for (int r = 0; r < 3; ++r) {
        len[r] = std::sqrt(m[r][0] * m[r][0] + m[r][1] * m[r][1] + m[r][2] * m[r][2]);
        // Rejecting a zero length here also keeps the product of lengths in the final comparison
        // above zero.
        if (!std::isfinite(double(len[r])) || len[r] <= 0) return false;
    }
    long double det = Det3(m);
    if (!std::isfinite(double(det))) return false;
    return std::fabs(double(det)) > 1e-6 * double(len[0] * len[1] * len[2]);
}

void RefuseCell()
{
    kxGetUi().Message(
        "The cell cannot be built: a cell angle is 0 or 180 degrees, a length is not positive, "
        "or the cell vectors lie in one plane.");
}

}  // namespace

bool molhelp::Generate_RotMat(cryst* cell)
{
    if (!cell) return true;
    int shape = cell->GetBoxshape();
    if (shape != BOXSHAPE_VECTORS && shape != BOXSHAPE_CONSTANTS) return true;
    // Negated before any check, so a refused cell is not tried again, and its message not
    // repeated, until a positive shape is set. A second call on the same cell returns true at the
    // test above, even if the first one was refused.
    cell->SetBoxshape(-shape);

    // Built in a local matrix first, so that a refusal further down leaves the cell's own matrices
    // as they were.
    long double m[4][4];
    Init_4x4Mat(m);
    if (shape == BOXSHAPE_VECTORS) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[r][c] = cell->boxVec[r][c];
    } else {
        if (!AngleUsable(cell->GetAlpha()) || !AngleUsable(cell->GetBeta()) || !AngleUsable(cell->GetGamma())) {
            RefuseCell();
            return false;
        }
        double a = double(cell->GetXLatt()), b = double(cell->GetYLatt()), c = double(cell->GetZLatt());
        double cA = std::cos(Rad(cell->GetAlpha()));
        double cB = std::cos(Rad(cell->GetBeta()));
        double cG = std::cos(Rad(cell->GetGamma()));
        double sG = std::sin(Rad(cell->GetGamma()));
        // Square of the volume of a cell with unit edges. Three right angles give 1; 60, 60 and
        // 120 degrees give 1 - 0.75 - 0.25 = 0, a flat cell.
        double v = 1.0 - cA * cA - cB * cB - cG * cG + 2.0 * cA * cB * cG;
        // Angles that cannot close a cell give a negative value, such as 30, 30 and 90 degrees
        // with 1 - 0.75 - 0.75 = -0.5. Clamping makes the third row's z zero, and the volume test
        // below then refuses the cell.
        if (v < 0.0) v = 0.0;
        // The first vector lies along x and the second in the x-y plane, which leaves the third to
        // be fixed by its angles to these two.
        m[0][0] = a;
        m[0][1] = 0;
        m[0][2] = 0;
        m[1][0] = b * cG;
        m[1][1] = b * sG;
        m[1][2] = 0;
        m[2][0] = c * cB;
        // Follows from requiring row 1 times row 2 to equal b * c * cos(alpha), with the x parts
        // already set. For alpha = beta = 90 it is 0 up to rounding.
        m[2][1] = c * (cA - cB * cG) / sG;
        m[2][2] = c * std::sqrt(v) / sG;
    }
    // Must come before the inversion: invers_matrix skips just an exactly zero determinant, so a
    // nearly flat cell would otherwise get an inverse with huge entries.
    if (!MolHelpCellUsable(m)) {
        RefuseCell();
        return false;
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) cell->cellMat[r][c] = m[r][c];
    invers_matrix(cell->invCellMat, cell->cellMat);
    // With shape BOXSHAPE_VECTORS boxVec was the input and already holds these rows, so it is
    // written just for a cell given by constants.
    if (shape == BOXSHAPE_CONSTANTS)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) cell->boxVec[r][c] = m[r][c];
    return true;
}

void molhelp::Get_BravaisMat(const wxString& symbol, long double M[4][4], const cryst* cell)
{
    // Set first, so that a null cell or an unknown symbol leaves the identity.
    Init_4x4Mat(M);
    if (!cell) return;
    double a = double(cell->GetXLatt()), b = double(cell->GetYLatt()), c = double(cell->GetZLatt());
    double al = Rad(cell->GetAlpha()), be = Rad(cell->GetBeta()), ga = Rad(cell->GetGamma());
    double sA = std::sin(al), cA = std::cos(al), sB = std::sin(be), cB = std::cos(be);
    double sG = std::sin(ga), cG = std::cos(ga);

    auto rows = [&](double r0x, double r0y, double r0z, double r1x, double r1y, double r1z, double r2x,
                    double r2y, double r2z) {
        M[0][0] = r0x; M[0][1] = r0y; M[0][2] = r0z;
        M[1][0] = r1x; M[1][1] = r1y; M[1][2] = r1z;
        M[2][0] = r2x; M[2][1] = r2y; M[2][2] = r2z;
    };

    if (symbol == "P") {
        // X is chosen so that the first two rows enclose gamma: their product is a * b * (X * sB *
        // sA + cB * cA) = a * b * cG. This branch puts c along z, unlike Generate_RotMat, which
        // puts a along x, so the two matrices can differ by a rotation.
        double X = (cG - cB * cA) / (sA * sB);
        double sX = std::sin(std::acos(X));
        rows(a * sX * sB, a * X * sB, a * cB, 0, b * sA, b * cA, 0, 0, c);
    } else if (symbol == "F") {
        // The centred forms F, B, CXY and CYZ use the lengths alone and take the axes as
        // perpendicular. The F vectors span a quarter of the volume a * b * c, the other three
        // half of it.
        rows(a / 2, b / 2, 0, a / 2, 0, c / 2, 0, b / 2, c / 2);
    } else if (symbol == "B") {
        rows(a / 2, -b / 2, c / 2, a / 2, b / 2, -c / 2, -a / 2, b / 2, c / 2);
    } else if (symbol == "CXY") {
        rows(a / 2, -b / 2, 0, a / 2, b / 2, 0, 0, 0, c);
    } else if (symbol == "CYZ") {
        rows(a, 0, 0, 0, -b / 2, c / 2, 0, b / 2, c / 2);
    } else if (symbol == "CXZ") {
        // The one C-centred form that reads an angle: a is tilted in the x-y plane by gamma, while
        // b stays on y and c on z.
        rows(a * sG / 2, a * cG / 2, -c / 2, 0, b, 0, a * sG / 2, a * cG / 2, c / 2);
    } else if (symbol == "R") {
        // Hexagonal a and c: taken as given for a cell with hexagonal constants; a cell holding the
        // constants of the rhombohedral axes (length aR, angle alpha) is turned back into them:
        // a = 2 aR sin(alpha/2), c = aR sqrt(3 (1 + 2 cos alpha)).
        double ah = a, ch = c;
        bool hexagonal = std::fabs(double(cell->GetGamma()) - 120.0) < 1e-3 &&
                         std::fabs(double(cell->GetAlpha()) - 90.0) < 1e-3 &&
                         std::fabs(double(cell->GetBeta()) - 90.0) < 1e-3;
        // Lengths are compared relative to a, angles in degrees. A cell matching neither
        // description keeps a and c as given.
        bool rhombohedral = !hexagonal && std::fabs(a - b) < 1e-6 * a && std::fabs(a - c) < 1e-6 * a &&
                            std::fabs(double(cell->GetAlpha() - cell->GetBeta())) < 1e-4 &&
                            std::fabs(double(cell->GetAlpha() - cell->GetGamma())) < 1e-4;
        if (rhombohedral) {
            // For alpha = 60 this gives ah = a and ch = a * sqrt(6), about 2.449 a. Each row below
            // then has the squared length ah^2 / 3 + ch^2 / 9 = a^2, which is the rhombohedral
            // edge again.
            ah = 2.0 * a * std::sin(al / 2.0);
            ch = a * std::sqrt(3.0 * (1.0 + 2.0 * cA));
        }
        // Three primitive vectors of equal length, turned into each other by the threefold
        // rotation about z, in the frame of "H".
        double x = ah / (2.0 * kSqrt3);
        rows(x, -ah / 2, ch / 3, x, ah / 2, ch / 3, -ah / kSqrt3, 0, ch / 3);
    } else if (symbol == "H") {
        // The first two rows are both of length a and enclose 120 degrees: their product is -a * a
        // / 2.
        rows(kSqrt3 * a / 2, -a / 2, 0, 0, a, 0, 0, 0, c);
    }
}

// Overwrites the positions in place, so a second call for the same step would convert already
// Cartesian values again. In a cubic cell of edge 5, (0.5, 0, 0) becomes (2.5, 0, 0).
void molhelp::Make_UnitCell(atomL* list, const cryst* cell, int step)
{
    if (!list || !cell) return;
    double m[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = double(cell->cellMat[r][c]);
    for (kvo_atom* atom : *list) {
        veca* p = atom->GetPosRef(step);
        // Read before the position is stored and put back combined with the two new bits
        // afterwards.
        int bits = atom->GetDShow(step);
        double x = p->x, y = p->y, z = p->z;
        atom->SetPos(x * m[0][0] + y * m[1][0] + z * m[2][0], x * m[0][1] + y * m[1][1] + z * m[2][1],
                     x * m[0][2] + y * m[1][2] + z * m[2][2], step);
        atom->SetOrDShow(bits | DSHOW_ATOM | DSHOW_LABEL, step);
    }
}

void molhelp::Init_GStep(_gstep* step, const _gstep* templ)
{
    // A step used as its own template must be left alone, because the Reset below would empty it
    // before anything was copied.
    if (!step || step == templ) return;
    step->Reset();
    if (!templ) return;
    auto copyLine = [](const kvo_bond* b) {
        // Copied lines start shown and not dynamic.
        auto* copy = new kvo_bond(b);
        return copy;
    };
    for (const _angle* a : *templ->angles) {
        auto* copy = new _angle;
        // The marker is new but points to the same atoms as the template's marker; atoms are not
        // duplicated. Its lines are new objects, so the two steps share none.
        for (int i = 0; i < 3; ++i) copy->atom[i] = a->atom[i];
        copy->value = a->value;
        copy->aux = a->aux;
        copy->type = a->type;
        copy->points = a->points;
        for (const kvo_bond* b : a->bonds) copy->bonds.Append(copyLine(b));
        step->angles->Append(copy);
    }
    for (const _dihed* d : *templ->diheds) {
        auto* copy = new _dihed;
        for (int i = 0; i < 4; ++i) copy->atom[i] = d->atom[i];
        copy->value = d->value;
        copy->aux = d->aux;
        copy->type = d->type;
        copy->points = d->points;
        for (const kvo_bond* b : d->bonds) copy->bonds.Append(copyLine(b));
        step->diheds->Append(copy);
    }
    for (const kvo_bond* b : *templ->bonds) {
        // The copy joins the same atoms, which look a pair's bond up through their own lists.
        kvo_bond* copy = copyLine(b);
        // Done for this list alone: the copies in the three lists below are not entered with their
        // atoms. Either end may be null and is then skipped.
        if (kvo_atom* a = copy->GetAtomi()) a->Set_Bond(copy);
        if (kvo_atom* a = copy->GetAtomj()) a->Set_Bond(copy);
        step->bonds->Append(copy);
    }
    for (const kvo_bond* b : *templ->brioBonds) step->brioBonds->Append(copyLine(b));
    for (const kvo_bond* b : *templ->extraBonds) step->extraBonds->Append(copyLine(b));
    for (const kvo_bond* b : *templ->reservedBonds) step->reservedBonds->Append(copyLine(b));
}

void molhelp::Copy_Atom_AllPos(kvo_atom* source, kvo_atom* destination, bool allPositions)
{
    // Copying an atom onto itself would also make the lobe loop below append to the very list it
    // is walking.
    if (!source || !destination || source == destination) return;
    if (allPositions) {
        int n = source->GetPosSize();
        for (int i = 0; i < n; ++i) {
            const veca* p = source->GetPosRef(i);
            // A position index the destination already has is overwritten, a new one is added.
            // Positions the destination holds beyond the source's count stay.
            if (destination->HasPos(i)) {
                destination->SetPos(p->x, p->y, p->z, i);
            } else {
                veca copy(p->x, p->y, p->z);
                destination->SetPosDel(&copy, i, false);
            }
        }
    }
    destination->SetNum(source->GetNum());
    destination->SetSortNum(source->GetSortNum());
    destination->SetParentNum(source->GetParentNum());
    destination->SetOccupation(source->GetOccupation());
    destination->SetDihedM(source->GetDihedM());
    destination->SetWinkelM(source->GetWinkelM());
    destination->SetShow(source->GetShow());
    int n = source->GetaposLCount();
    // Display bits are copied for every step counted here, even when allPositions is false and the
    // positions themselves are not.
    for (int j = 0; j < n; ++j) destination->SetDShow(source->GetDShow(j), j, true);
    destination->SetTrack(source->GetTrack());
    destination->SetRPos(source->GetRPosRef());
    // Copies, so that each atom owns its lobes.
    for (const _sorbital_d* lobe : source->orbitalL) destination->orbitalL.Append(new _sorbital_d(*lobe));
    if (source->GetLabel())
        destination->SetLabel(source->GetLabel());
    else
        destination->SetLabel(wxString());
    destination->SetType(source->GetType());
    // Displacement and colour are optional. Clearing them when the source has none keeps the
    // destination from retaining its earlier ones.
    if (source->HasDisPos())
        destination->SetDisPos(source->GetDisPos());
    else
        destination->ClearDisPos();
    if (source->GetColor())
        destination->SetColor(source->GetColor());
    else
        destination->ClearColor();
}

void molhelp::Make_Plane(veca a, veca b, veca c, veca centre, kvo_triangles* triangle)
{
    if (!triangle) return;
    triangle->Set_Verts(a, b, c);
    // The corners are by-value parameters, so these pointers refer to local copies and are good
    // for this call alone.
    const veca* corners[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        // With the centre at (1, 0, 0) and a corner at (3, 0, 0) the stored normal is (2, 0, 0):
        // its length is the distance from the centre.
        triangle->Set_Norm(i, 0, corners[i]->x - centre.x);
        triangle->Set_Norm(i, 1, corners[i]->y - centre.y);
        triangle->Set_Norm(i, 2, corners[i]->z - centre.z);
    }
    triangle->Calc_Normal();
    triangle->Set_Valid(true);
}

// Four-cornered counterpart of the triangle form, with the same order: corners, corner normals,
// face normal, then the valid mark.
void molhelp::Make_Plane(veca a, veca b, veca c, veca d, veca centre, kvo_cubeplanes* plane)
{
    if (!plane) return;
    plane->Set_Verts(a, b, c, d);
    const veca* corners[4] = {&a, &b, &c, &d};
    for (int i = 0; i < 4; ++i) {
        plane->Set_Norm(i, 0, corners[i]->x - centre.x);
        plane->Set_Norm(i, 1, corners[i]->y - centre.y);
        plane->Set_Norm(i, 2, corners[i]->z - centre.z);
    }
    plane->Calc_Normal();
    plane->Set_Valid(true);
}

uint32_t molhelp::ColorScale(double t)
{
    // Multiplied by the double nearest to 1/60, not divided by 60: the two differ in the last bit
    // for some t, which moves a few table entries by one unit; the tables are the product's.
    double h = (t * -240.0 + 240.0) * 0.016666666666666666;
    // A t that is NaN or infinite ends up as h = 0, which is red.
    if (!std::isfinite(h)) h = 0;
    // h is the hue in units of 60 degrees, falling from 4 at t = 0 to 0 at t = 1. The whole part
    // picks the sector and f the place within it. For t = 0.625, h is 1.5: sector 1 with r = 0.5
    // and g = 1, packed as red 127, green 255, blue 0.
    double s = std::floor(h);
    double f = h - s;
    // The bound keeps the conversion to an integer within range for extreme t; beyond it sector 0
    // is used.
    long long whole = std::fabs(s) < 1e15 ? (long long)s : 0;
    // A t above 1 makes s negative. Taking the magnitude keeps the remainder within 0..5.
    int sector = int((whole < 0 ? -whole : whole) % 6);
    double r = 0, g = 0, b = 0;
    switch (sector) {
    case 0: r = 1; g = f; b = 0; break;
    case 1: r = 1 - f; g = 1; b = 0; break;
    case 2: r = 0; g = 1; b = f; break;
    case 3: r = 0; g = 1 - f; b = 1; break;
    case 4: r = f; g = 0; b = 1; break;
    default: r = 1; g = 0; b = 1 - f; break;
    }
    uint32_t R = uint32_t(int(255 * r)), G = uint32_t(int(255 * g)), B = uint32_t(int(255 * b));
    return R | (G << 8) | (B << 16) | (255u << 24);
}

void molhelp::Reserve_OrbMem(mol* m, int n)
{
    if (!m) return;
    for (wxArrayDouble& a : m->orbGrid) {
        a.Clear();
        // The test also guards the cast, since a negative n would turn into an enormous count. For
        // n of 0 or less the arrays are left empty.
        if (n > 0) a.Add(0.0, size_t(n));
    }
}
