/*
 * Releases the lines of angle and dihedral markers, and builds, copies and reads the point grid of
 * a property plot. Both dataset constructors append cells row by row, the order Get_Set relies on
 * to compute a position.
 */
#include "model/kvorecords.h"

#include "model/kvogstep.h"
#include "model/PropData.h"

// Each line list is switched to owning just before Clear, which then deletes the lines; the
// markers stay in their lists. Either argument may be null.
void kxReleaseMarkerLines(angleL* angles, dihedL* diheds)
{
    if (angles)
        for (_angle* a : *angles) {
            a->bonds.DeleteContents(true);
            a->bonds.Clear();
        }
    if (diheds)
        for (_dihed* d : *diheds) {
            d->bonds.DeleteContents(true);
            d->bonds.Clear();
        }
}

_freqinfo::_freqinfo() = default;
_freqinfo::~_freqinfo() = default;

// ---------------------------------------------------------------- property data

_ldospd::_ldospd() = default;
_ldospd::~_ldospd() = default;

dataset::dataset(int setNo_, int rows_, int cols_) : setNo(setNo_), rows(rows_), cols(cols_)
{
    if (rows_ <= 0 || cols_ <= 0) return;
    // Widened before multiplying, so large dimensions do not overflow int.
    const long long n = static_cast<long long>(rows_) * cols_;
    for (long long i = 0; i < n; ++i) points.Append(new _datapoints);
}

dataset::dataset(const dataset* source) : setNo(source->setNo), rows(source->rows), cols(source->cols)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            auto* cell = new _datapoints;
            // A cell the source lacks stays as newly made, so later cells keep their positions.
            if (const _datapoints* from = source->Get_Set(r, c)) {
                cell->x = from->x;
                cell->y = from->y;
                cell->integral = from->integral;
                cell->integralX = from->integralX;
            }
            points.Append(cell);
        }
}

_datapoints* dataset::Get_Set(int row, int column) const
{
    // 32-bit arithmetic taken as unsigned, as the callers' indices have always been computed;
    // a negative row or column lands far past the end and gives null.
    const unsigned int pos = static_cast<unsigned int>(column) + static_cast<unsigned int>(row) *
                                                                     static_cast<unsigned int>(cols);
    // With 3 columns, row 1 and column 2 give position 5. Only this combined position is checked,
    // so callers must keep column below cols.
    return pos < points.GetCount() ? points.Item(pos) : nullptr;
}
