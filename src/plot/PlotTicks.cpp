// Axis ranges and ticks of the plot panel.
#include "plot/kxPlotModel.h"

#include "base/kxRound.h"
#include "document/kxCore.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <cmath>
#include <cstdlib>

namespace {

// Room of the tick numbers: a character cell of 6 x 12 pixels.
constexpr int kCharWidth = 6;
constexpr int kCharHeight = 12;
// Ends at or beyond these are printed in exponential notation.
constexpr double kExpAbove = 10000;
const double kExpBelow = 1 / 10000.0;
// Step multipliers, as double values used in long double.
constexpr double kMultipliers[3] = {0.1, 0.2, 0.5};
// With three multipliers a decade this gives twelve candidate steps, running from 0.01 to 50 times
// the starting power of ten.
constexpr int kDecades = 4;
constexpr int kMaxDecimals = 9;
// Relative widening of the axis ends; the right axis is widened ten times more.
constexpr double kWiden = 0.0001;
constexpr double kWidenY2 = 0.001;

}  // namespace

// Holds references, so writing through an Axis changes the model itself; only widen is a copy.
// AxisOf fills it by position: the field order here must match its lists, and two swapped long
// double members would still compile.
struct kxPlotModel::Axis {
    bool& manual;
    long double& manualMin;
    long double& manualMax;
    long double& workMin;
    long double& workMax;
    long double& dataMin;
    long double& dataMax;
    long double& axisMin;
    long double& axisMax;
    int& ticCount;
    long double& ticStep;
    wxString& ticFormat;
    bool& valid;
    double widen;
};

kxPlotModel::Axis kxPlotModel::AxisOf(int axis)
{
    switch (axis) {
    case 0:
        return Axis{xRangeManual, xManualMin, xManualMax, xWorkMin, xWorkMax, xDataMin, xDataMax, xAxisMin,
                    xAxisMax, xTicCount, xTicStep, xTicFormat, xRangeValid, kWiden};
    case 1:
        return Axis{yRangeManual, yManualMin, yManualMax, yWorkMin, yWorkMax, yDataMin, yDataMax, yAxisMin,
                    yAxisMax, yTicCount, yTicStep, yTicFormat, yRangeValid, kWiden};
    case 2:
        return Axis{x2RangeManual, x2ManualMin, x2ManualMax, x2WorkMin, x2WorkMax, x2DataMin, x2DataMax,
                    x2AxisMin, x2AxisMax, x2TicCount, x2TicStep, x2TicFormat, x2RangeValid, kWiden};
    default:
        return Axis{y2RangeManual, y2ManualMin, y2ManualMax, y2WorkMin, y2WorkMax, y2DataMin, y2DataMax,
                    y2AxisMin, y2AxisMax, y2TicCount, y2TicStep, y2TicFormat, y2RangeValid, kWidenY2};
    }
}

// A non-zero setting of the model wins over the preferences. The fallback 3 is neutral, as
// DoAutoCalcTicks scales the axis length by the distance from 3.
int kxPlotModel::TicsDensity() const
{
    if (ticsDensity != 0) return ticsDensity;
    if (frame && frame->atomPrefs && frame->atomPrefs->prefsData)
        return frame->atomPrefs->prefsData->Return_Prefs(0)->tics_dens;
    return 3;
}

// Merges the extents of the curves on this axis, lets a manual range replace them, widens the ends
// and has DoAutoCalcTicks choose the ticks. The valid flag is written on both ways out, so the
// getters can rely on it after a call.
bool kxPlotModel::GatherAxis(int axis, bool integral)
{
    Axis a = AxisOf(axis);
    if (!drawEnabled) {
        a.valid = false;
        return false;
    }
    if (axis == 0) a.workMin = a.workMax = 0;
    bool seen = false;
    if (!curves.empty()) {
        for (std::size_t i = 0; i < curves.size(); ++i) {
            plotdata* c = curves[i];
            // A curve without an entry counts as being on the primary axis; 0 puts it on the
            // secondary one.
            const int onX = i < onXAxis.size() ? onXAxis[i] : 1;
            const int onY = i < onYAxis.size() ? onYAxis[i] : 1;
            long double lo = 0, hi = 0;
            switch (axis) {
            case 0:
                if (onX != 1) continue;
                lo = c->GetMinXValueS();
                hi = c->GetMaxXValueS();
                break;
            case 1:
                if (onY != 1) continue;
                lo = c->GetMinYValueS();
                hi = c->GetMaxYValueS();
                break;
            case 2:
                // With integral set, the curves count here whatever axis they were assigned to.
                // Is_XY_Integral decides whether the integral values run along x2 or y2; the other
                // axis takes the ordinary values.
                if (onX != 0 && !integral) continue;
                if (integral && !c->Is_XY_Integral()) {
                    lo = c->GetMinIValue();
                    hi = c->GetMaxIValue();
                } else {
                    lo = c->GetMinXValueS();
                    hi = c->GetMaxXValueS();
                }
                break;
            default:
                if (onY != 0 && !integral) continue;
                if (integral && c->Is_XY_Integral()) {
                    lo = c->GetMinIValue();
                    hi = c->GetMaxIValue();
                } else {
                    lo = c->GetMinYValueS();
                    hi = c->GetMaxYValueS();
                }
                break;
            }
            // The first curve seeds both ends, so a range left from an earlier call cannot leak
            // in.
            if (!seen) {
                a.workMin = lo;
                a.workMax = hi;
                seen = true;
            } else {
                if (lo < a.workMin) a.workMin = lo;
                if (hi > a.workMax) a.workMax = hi;
            }
        }
        // Stored before the manual range and the widening apply, because Get_MaxX and its siblings
        // report these values and not the axis ends.
        a.dataMin = a.workMin;
        a.dataMax = a.workMax;
    }
    // A manual range also gives ticks to an axis that has no curves.
    if (a.manual) {
        seen = true;
        a.workMin = a.manualMin;
        a.workMax = a.manualMax;
    }
    bool result = false;
    if (seen) {
        // The widening follows the size of each end, not the span: 200 becomes 200.02 (200.2 on
        // y2), while an end at 0 stays put.
        a.axisMin = a.workMin - std::fabs(a.workMin) * a.widen;
        a.axisMax = a.workMax + std::fabs(a.workMax) * a.widen;
        result = DoAutoCalcTicks(axis);
    }
    a.valid = result;
    return result;
}

bool kxPlotModel::CalcXAxisTics()
{
    return GatherAxis(0, false);
}

bool kxPlotModel::CalcYAxisTics()
{
    return GatherAxis(1, false);
}

bool kxPlotModel::CalcX2AxisTics(bool integral)
{
    return GatherAxis(2, integral);
}

bool kxPlotModel::CalcY2AxisTics(bool integral)
{
    return GatherAxis(3, integral);
}

bool kxPlotModel::DoAutoCalcTicks(int axis)
{
    if (!drawEnabled) return false;
    Axis a = AxisOf(axis);
    const bool isX = axis == 0 || axis == 2;
    // Each density unit above or below 3 adds or removes two fifths of the length: density 5 on
    // 400 pixels gives 4 * 400 / 5 + 400 = 720.
    const int D = 2 * (TicsDensity() - 3);
    const int P = (isX != flipped) ? plotRect.w : plotRect.h;
    const int L = D * P / 5 + P;

    // First estimate of the tick count, from the axis length.
    const bool vertical = isX == flipped;
    // For x and x2 the search below replaces this estimate by one from the label width; for y and
    // y2 it stays the limit.
    int N;
    if (vertical) {
        const double t = L / 24.0;
        const double f = t > 2 ? 2 : 1.5;
        N = kx_trunc_int(L / (kCharHeight * f) + 0.5);
    } else if (axis == 0) {
        N = 2 * L / 60;   // one number per 30 pixels
    } else {
        N = L / 36;
    }
    a.ticCount = N;

    const long double lo = a.axisMin, hi = a.axisMax;
    if (std::isnan(lo) || std::isnan(hi)) {
        a.ticCount = 0;
        return false;
    }
    const long double R = hi - lo;
    // Equal non-zero ends were already parted by the widening (5 and 5 become 4.9995 and 5.0005),
    // so this mainly catches a range of 0 to 0, which would break the logarithms below.
    if (std::fabs(R) == 0) return false;
    const long double big = std::fmax(std::fabs(lo), std::fabs(hi));
    const long double small = std::fmin(std::fabs(lo), std::fabs(hi));
    // An infinite end would make the step search run for ever: no ticks, as for a NaN.
    if (std::isnan(R) || std::isnan(big) || std::isnan(small) || std::isinf(R) || std::isinf(big)) {
        a.ticCount = 0;
        return false;
    }
    // Both ends must be large for an exponent: 0 to 50000 is printed plainly, 20000 to 50000 is
    // not.
    const bool expo = small >= kExpAbove || big < kExpBelow;
    const int m = expo ? 1 : kx_trunc_int(std::floor(std::fabs(std::log10(static_cast<double>(big)))));

    // Starting step 10^e by repeated multiplication or division; 1 for a range given high end first.
    long double step = 1;
    if (R > 0) {
        const int e = kx_trunc_int(std::log10(static_cast<double>(R)));
        for (int i = 0; i < e; ++i) step *= 10;
        for (int i = 0; i < -e; ++i) step /= 10;
    }
    long double base = step / 10;

    // Tries steps from fine to coarse and takes the first whose intervals fit N. With N = 10 and a
    // y range of 0 to 200.02, step 20 needs 10.001 intervals and fails; 50 needs 4.0004 and is
    // taken, giving 6 ticks.
    int n = 0;
    for (int decade = 0; decade < kDecades; ++decade) {
        bool accepted = false;
        for (double k : kMultipliers) {
            step = k * base;
            a.ticStep = step;
            if (expo)
                n = std::abs(kx_trunc_int(std::log10(static_cast<double>(big))) -
                             kx_trunc_int(std::log10(static_cast<double>(step))));
            else
                n = step >= 1 ? 0 : kx_trunc_int(std::ceil(-std::log10(static_cast<double>(step))));
            // Finer steps need more decimals, so fewer numbers fit and N must be recomputed per
            // step. On 400 pixels with m = 2, no decimals leave room for 10 numbers, two decimals
            // for 7.
            if (isX) {
                int w = m + 1;
                if (n > 0) w += n + 1;
                if (expo) w += 4;
                N = kx_trunc_int(L / (kCharWidth * (w + 3) + 0.5));
                a.ticCount = N;
            }
            if (N >= R / step) {
                accepted = true;
                break;
            }
        }
        if (accepted) break;
        base *= 10;
    }
    // Capped only after the search, so the widths above used the full count. If no step fitted,
    // the last and coarsest one is used.
    if (n > kMaxDecimals) n = kMaxDecimals;
    // The doubled percent signs survive this call: n = 2 yields "%.2Lf", itself a format for a
    // long double.
    a.ticFormat = wxString::Format(expo ? "%%.%dLe" : "%%.%dLf", n);
    a.ticCount = kx_trunc_int(std::ceil(static_cast<double>(R / step))) + 1;
    return a.ticCount != 0;
}

// The manual flags must be cleared before the recalculation, else GatherAxis would apply the
// manual ranges again.
void kxPlotModel::SetAutoRange()
{
    if (!drawEnabled) return;
    xRangeManual = yRangeManual = x2RangeManual = y2RangeManual = false;
    CalcXAxisTics();
    CalcYAxisTics();
    CalcX2AxisTics(false);
    CalcY2AxisTics(false);
    RefreshPanel();
}

// Not a plain getter: it recalculates the axis and its ticks, and gives 0 when the axis has no
// valid ticks.
double kxPlotModel::Get_MaxX()
{
    CalcXAxisTics();
    return xRangeValid ? static_cast<double>(xDataMax) : 0;
}

double kxPlotModel::Get_MinX()
{
    CalcXAxisTics();
    return xRangeValid ? static_cast<double>(xDataMin) : 0;
}

double kxPlotModel::Get_MaxY()
{
    CalcYAxisTics();
    return yRangeValid ? static_cast<double>(yDataMax) : 0;
}

double kxPlotModel::Get_MinY()
{
    CalcYAxisTics();
    return yRangeValid ? static_cast<double>(yDataMin) : 0;
}

// Falls back on the primary axis when x2 is not valid, which recalculates that axis too.
double kxPlotModel::Get_MaxX2(bool integral)
{
    CalcX2AxisTics(integral);
    return x2RangeValid ? static_cast<double>(x2DataMax) : Get_MaxX();
}

double kxPlotModel::Get_MinX2(bool integral)
{
    CalcX2AxisTics(integral);
    return x2RangeValid ? static_cast<double>(x2DataMin) : Get_MinX();
}

double kxPlotModel::Get_MaxY2(bool integral)
{
    CalcY2AxisTics(integral);
    return y2RangeValid ? static_cast<double>(y2DataMax) : Get_MaxY();
}

double kxPlotModel::Get_MinY2(bool integral)
{
    CalcY2AxisTics(integral);
    return y2RangeValid ? static_cast<double>(y2DataMin) : Get_MinY();
}
