/*
 * Stores the points of one plot curve and derives bounds, a running integral and a threshold
 * reading from them. The indexed setters write through PutAt, so the arrays may differ in length,
 * and reads through PlotDataAt give 0 outside an array. Setting x or y lowers a cached-bounds
 * flag, and the minimum and maximum getters call GetBoundingRect while their flag is down.
 * Set_Treshold reads the integral from iValues, so Integrate or SetIValue has to run before it;
 * without stored values the integral it reports is 0.
 */
#include "plot/PlotData.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Below 0 appends, inside replaces, beyond the end pads with zeros and appends at the index.
template <class T>
void PutAt(std::vector<T>& values, int index, const T& value, const T& pad)
{
    if (index < 0) {
        values.push_back(value);
    } else if (static_cast<std::size_t>(index) < values.size()) {
        values[index] = value;
    } else {
        // With two values stored and index 4, the array grows to 4 with two pads and the value is
        // appended as element 4, giving length 5. An index equal to the size adds no pad.
        values.resize(static_cast<std::size_t>(index), pad);
        values.push_back(value);
    }
}

long double PlotDataAt(const std::vector<double>& values, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return 0;
    return values[index];
}

// Smallest and largest number of the array, NaN skipped; false when there is none.
bool NumberBounds(const std::vector<double>& values, long double* lo, long double* hi)
{
    // lo and hi are written only once a number turns up, so on false they keep what the caller put
    // there. The first number seeds both, which is why a later one needs to be tested against one
    // end at a time. Infinities count as numbers.
    bool seen = false;
    for (double v : values) {
        if (std::isnan(v)) continue;
        if (!seen) {
            *lo = *hi = v;
            seen = true;
        } else if (v < *lo) {
            *lo = v;
        } else if (v > *hi) {
            *hi = v;
        }
    }
    return seen;
}

}  // namespace

plotdata::plotdata()
{
    Init();
}

void plotdata::Init()
{
    thickness = 100;
    integralAtThreshold = 0;
    valueAtThreshold = 0;
    // Lowering the flags is enough: minX and its companions keep their old numbers, but the
    // getters answer 0 until a new scan succeeds.
    filled = xBoundsValid = yBoundsValid = iBoundsValid = false;
    integrated = showIntegral = dataColourSet = useDataColour = false;
    integralOverX = true;
    xValues.clear();
    yValues.clear();
    iValues.clear();
    ixValues.clear();
    plotStyle = 1;
}

void plotdata::SetXValue(long double x, int index, const wxString& label)
{
    PutAt(xValues, index, static_cast<double>(x), 0.0);
    xBoundsValid = false;
    // The index is applied to the label arrays on their own length. With index -1 the label goes
    // to their end, so labelling just the fifth appended point makes it label 0, not label 4.
    if (!label.empty()) SetPValue(label, x, 0, index);
}

void plotdata::SetYValue(long double y, int index, const wxString& label)
{
    PutAt(yValues, index, static_cast<double>(y), 0.0);
    yBoundsValid = false;
    if (!label.empty()) SetPValue(label, 0, y, index);
}

void plotdata::SetBValue(long double b, int index, const wxString& label)
{
    PutAt(bValues, index, static_cast<double>(b), 0.0);
    if (!label.empty()) SetPValue(label, 0, 0, index);
}

void plotdata::SetYPValue(long double yp, int index, const wxString& label)
{
    PutAt(ypValues, index, static_cast<double>(yp), 0.0);
    yBoundsValid = false;
    if (!label.empty()) SetPValue(label, 0, yp, index);
}

// Marks the curve as integrated at once, without the length checks of Integrate. The direction
// belongs to the whole curve, so the last call decides it.
void plotdata::SetIValue(long double value, int index, bool overX)
{
    PutAt(iValues, index, static_cast<double>(value), 0.0);
    integralOverX = overX;
    integrated = true;
}

void plotdata::SetPValue(const wxString& label, long double x, long double y, int index)
{
    // The three label arrays stay parallel: the index rule is measured on the texts.
    const std::size_t n = labelTexts.size();
    if (index >= 0 && static_cast<std::size_t>(index) < n) {
        labelTexts[index] = label;
        labelXValues[index] = static_cast<double>(x);
        labelYValues[index] = static_cast<double>(y);
        return;
    }
    // A negative index skips this padding and appends. With two labels and index 5, elements 2 to
    // 4 become empty labels at (0, 0) and the new one is element 5.
    if (index >= 0) {
        labelTexts.resize(static_cast<std::size_t>(index), wxString());
        labelXValues.resize(static_cast<std::size_t>(index), 0.0);
        labelYValues.resize(static_cast<std::size_t>(index), 0.0);
    }
    labelTexts.push_back(label);
    labelXValues.push_back(static_cast<double>(x));
    labelYValues.push_back(static_cast<double>(y));
}

void plotdata::SetXYValue(long double x, long double y, int index, const wxString& label)
{
    // The weight is written as 0, which keeps bValues in step with x and y but also replaces a
    // weight already stored at this index.
    SetXYBValue(x, y, 0, index, label);
}

void plotdata::SetXYBValue(long double x, long double y, long double b, int index, const wxString& label)
{
    // The single setters get an empty label so that they store none. Passing the label on would
    // store it in each of them, with the other coordinate as 0; here it is stored once with both.
    SetXValue(x, index, wxString());
    SetYValue(y, index, wxString());
    SetBValue(b, index, wxString());
    if (!label.empty()) SetPValue(label, x, y, index);
}

long double plotdata::GetXValueS(int index) const
{
    return PlotDataAt(xValues, index);
}

long double plotdata::GetYValueS(int index) const
{
    return PlotDataAt(yValues, index);
}

long double plotdata::GetYPValueS(int index) const
{
    return PlotDataAt(ypValues, index);
}

long double plotdata::GetIValueS(int index) const
{
    return PlotDataAt(iValues, index);
}

long double plotdata::GetMinXValueS()
{
    // A curve without a number leaves the flag down, so it is scanned again at the next call and 0
    // is returned.
    if (!xBoundsValid) GetBoundingRect();
    return xBoundsValid ? minX : 0;
}

long double plotdata::GetMaxXValueS()
{
    if (!xBoundsValid) GetBoundingRect();
    return xBoundsValid ? maxX : 0;
}

long double plotdata::GetMinYValueS()
{
    if (!yBoundsValid) GetBoundingRect();
    return yBoundsValid ? minY : 0;
}

long double plotdata::GetMaxYValueS()
{
    if (!yBoundsValid) GetBoundingRect();
    return yBoundsValid ? maxY : 0;
}

long double plotdata::GetMinIValue()
{
    if (!iBoundsValid) GetBoundingRect();
    return iBoundsValid ? minI : 0;
}

long double plotdata::GetMaxIValue()
{
    if (!iBoundsValid) GetBoundingRect();
    return iBoundsValid ? maxI : 0;
}

void plotdata::GetBoundingRect()
{
    // The three ranges are cached independently, and the integral is scanned only while the curve
    // counts as integrated.
    if (!iBoundsValid && integrated && NumberBounds(iValues, &minI, &maxI)) iBoundsValid = true;
    if (!xBoundsValid && NumberBounds(xValues, &minX, &maxX)) {
        xBoundsValid = true;
        // Integral values at their own abscissae widen the extent to hold them.
        long double lo = 0, hi = 0;
        // When both arrays are empty the sizes agree, but NumberBounds then returns false and the
        // extent stays that of the curve.
        if (ixValues.size() == iValues.size() && NumberBounds(ixValues, &lo, &hi)) {
            minX = std::min(minX, lo);
            maxX = std::max(maxX, hi);
        }
    }
    if (!yBoundsValid && NumberBounds(yValues, &minY, &maxY)) yBoundsValid = true;
}

bool plotdata::GetValuesAt(long double x, long double y, long double* outX, long double* outY, int* outIndex,
                           long double* outDX, long double* outDY) const
{
    const std::size_t n = xValues.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Written as a negated condition so that a NaN on either side skips the interval. The last
        // point only closes an interval and is never reported itself.
        if (!(xValues[i] <= x && x < xValues[i + 1])) continue;
        const long double yi = PlotDataAt(yValues, static_cast<int>(i));
        // The tolerance is strict: for y = 50 a stored 45.1 matches, while 45 differs by exactly 5
        // and does not.
        if (!(std::fabs(yi - y) < 0.1L * y)) continue;
        *outX = xValues[i];
        *outY = yi;
        *outIndex = static_cast<int>(i);
        *outDX = xValues[i] - x;
        *outDY = yi - y;
        return true;
    }
    // Without a match the output arguments are left untouched.
    return false;
}

void plotdata::Integrate(bool overX, bool recompute)
{
    const std::size_t n = xValues.size();
    // Only the flag falls here; integral values already stored remain in iValues.
    if (n != yValues.size() || n < 2) {
        integrated = false;
        return;
    }
    if (recompute) {
        // A recomputed integral has one value per curve point, so separate abscissae no longer
        // apply.
        ixValues.clear();
        iValues.clear();
        iValues.reserve(n);
        iValues.push_back(0.0);
        long double sum = 0;
        // With x = 0, 1, 3 and y = 2, 4, 5 over x, the values are 0, then 1 * 4 = 4, then 4 + 2 *
        // 5 = 14. The first y does not enter the sum.
        for (std::size_t i = 1; i < n; ++i) {
            // The value at the right end of each step, not the trapezoid.
            if (overX)
                sum = static_cast<long double>(iValues[i - 1]) +
                      (static_cast<long double>(xValues[i]) - xValues[i - 1]) * yValues[i];
            else
                sum = static_cast<long double>(iValues[i - 1]) +
                      (static_cast<long double>(yValues[i]) - yValues[i - 1]) * xValues[i];
            iValues.push_back(static_cast<double>(sum));
        }
    }
    integralOverX = overX;
    integrated = true;
}

void plotdata::Set_Treshold(long double t, bool byOrdinate)
{
    // Cleared first, so a search that finds nothing reports 0 for both instead of the previous
    // result.
    valueAtThreshold = 0;
    integralAtThreshold = 0;
    threshold = t;
    // Search over `key`, report `other`.
    const std::vector<double>& key = byOrdinate ? yValues : xValues;
    const std::vector<double>& other = byOrdinate ? xValues : yValues;
    if (other.empty()) return;
    const auto report = [this](long double value, long double integral) {
        valueAtThreshold = value;
        integralAtThreshold = integral;
    };
    if (PlotDataAt(key, 0) > t) {
        report(other[0], PlotDataAt(iValues, 0));
        return;
    }
    const int n = static_cast<int>(xValues.size());
    for (int i = 1; i < n; ++i) {
        const long double k0 = PlotDataAt(key, i - 1);
        const long double k1 = PlotDataAt(key, i);
        // No return here: for keys 1, 2, 2, 3 and t = 2 the second match replaces the first. A
        // rising crossing further on would replace it too.
        if (k1 == t) {
            report(PlotDataAt(other, i), PlotDataAt(iValues, i));
        } else if (k0 < t && t < k1) {
            // k1 - k0 is positive, since t lies strictly between them. Keys 10 and 20 with t =
            // 12.5 give f = 0.25, so other values 4 and 8 yield 5; the integral is interpolated
            // with the same fraction.
            const long double f = (t - k0) / (k1 - k0);
            const long double o0 = PlotDataAt(other, i - 1);
            const long double i0 = PlotDataAt(iValues, i - 1);
            report(o0 + f * (PlotDataAt(other, i) - o0), i0 + f * (PlotDataAt(iValues, i) - i0));
            return;
        }
    }
}
