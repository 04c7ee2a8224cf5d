/*
 * Turns a face's stored normal into an arrow with length and angles, and evaluates 3x3
 * determinants, for faces of three or four corners. The arrow is a snapshot of cNorm, so it must
 * be requested again after the normal changes.
 */
#include "model/kvoface.h"

#include "base/kxConstants.h"

#include <cmath>

namespace {
}

template <int N>
kvo_bond* kvo_face<N>::Calc_NormalVector()
{
    // Created once and then reused; the face keeps ownership, so callers must not delete the
    // returned pointer.
    if (!normVec) normVec = std::make_unique<kvo_bond>();
    double dx = cNorm[0], dy = cNorm[1], dz = cNorm[2];
    double b = std::sqrt(dx * dx + dy * dy);
    double scale = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A zero normal has no direction: its arrow points along +z.
    double alpha = scale > 0.0 ? std::acos(do_acos(dz / scale)) * kxRadToDeg : 0.0;
    double beta = 0.0;
    if (b != 0.0) {
        beta = std::acos(do_acos(dx / b)) * kxRadToDeg;
        // The arccosine cannot tell +y from -y, so the sign of dy decides.
        if (dy < 0.0) beta = -beta;
    }
    normVec->SetDX(dx);
    normVec->SetDY(dy);
    normVec->SetDZ(dz);
    normVec->SetAlpha(alpha);
    normVec->SetBeta(beta);
    normVec->SetScale(scale);
    return normVec.get();
}

template <int N>
long double kvo_face<N>::Determinate3(const long double m[3][3])
{
    if (!m) return 0.0L;
    return m[0][0] * m[1][1] * m[2][2] + m[0][1] * m[1][2] * m[2][0] + m[0][2] * m[1][0] * m[2][1] -
           m[0][2] * m[1][1] * m[2][0] - m[0][1] * m[1][0] * m[2][2] - m[0][0] * m[1][2] * m[2][1];
}

template class kvo_face<3>;
template class kvo_face<4>;
