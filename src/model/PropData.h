// The data sets of a property plot block (_ldospd): a data set is a grid of rows x columns of
// curves (orbital channels x spin channels, as a rule), a curve holds its values per point.
#pragma once

#include "model/kvorecords.h"
#include "model/kxList.h"

#include <wx/arrstr.h>

#include <vector>

// One curve: per point the value on the horizontal axis of the unflipped plot (the density for a
// DOS), the value on the vertical axis (the energy for a DOS), a weight and a second curve.
struct _datapoints {
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> b;
    std::vector<double> integral;
    // Where the integral's values stand on the first axis, when not at x: a histogram's running
    // count belongs to each bin's upper edge while the histogram itself belongs to the bin's centre.
    // Empty: at x.
    std::vector<double> integralX;
    wxArrayString names;
};

// A grid of curves in row-major order; the set owns its curves.
class dataset {
public:
    dataset(int setNo, int rows, int cols);
    // A copy of the values x, y and integral of every curve of `source`; the flags start as in
    // the first constructor, setType is left at 0, weights and point names are not copied.
    explicit dataset(const dataset* source);
    ~dataset() = default;
    dataset(const dataset&) = delete;
    dataset& operator=(const dataset&) = delete;

    // The curve at column + row * cols, taken as an unsigned position; null past the last curve.
    // The column is not checked on its own: (0, 3) of a set of two columns is (1, 1).
    _datapoints* Get_Set(int row, int column) const;

    bool hasX = false;
    bool hasY = false;
    bool hasIntegral = false;
    bool enabled = true;
    int setType = 0;
    int setNo = 0;
    int rows = 0;
    int cols = 0;
    kxOwnList<_datapoints> points;
    kxOwnList<_labellist> labels;
};

// Three integer lists kept per page; nothing fills them.
struct _settinglist {
    std::vector<int> a, b, c;
};
