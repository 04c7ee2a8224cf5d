#include "Sorting.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace vorbin {

namespace {

// The rank sort in four passes, kept for lists holding not-a-number values: such values compare
// with nothing, so only this walk tells whether the ranks stay consistent. Quadratic in n.
void rankSort(int n, int* order, const double* values, std::ostream& out)
{
    std::vector<int> last(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        int greater = 0, smaller = 0;
        for (int j = 0; j < n; ++j) {
            if (values[j] > values[i]) ++greater;
            if (values[j] < values[i]) ++smaller;
        }
        last[static_cast<std::size_t>(i)] = n - greater;
        order[i] = 1 + smaller;
    }
    for (int i = 0; i < n - 1; ++i) {
        if (order[i] == last[static_cast<std::size_t>(i)]) continue;
        int spare = last[static_cast<std::size_t>(i)] - order[i];
        for (int j = i + 1; j < n; ++j) {
            if (order[j] != order[i]) continue;
            ++order[j];
            if (--spare < 0) {
                out << " ERROR in SUBROUTINE SORT\n" << std::flush;
                throw ProgramStop("ERROR in SUBROUTINE SORT");
            }
        }
    }
    const std::vector<int> rank(order, order + n);
    for (int i = 0; i < n; ++i) {
        const int r = rank[static_cast<std::size_t>(i)];
        if (r >= 1 && r <= n) order[r - 1] = i + 1;
    }
}

}  // namespace

void sort(int n, int* order, const double* values, std::ostream& out)
{
    if (n <= 0) return;
    if (std::any_of(values, values + n, [](double v) { return std::isnan(v); })) {
        rankSort(n, order, values, out);
        return;
    }
    // Without not-a-number values the ranks are those of a stable sort.
    std::vector<int> idx(static_cast<std::size_t>(n));
    std::iota(idx.begin(), idx.end(), 0);
    std::stable_sort(idx.begin(), idx.end(), [values](int a, int b) { return values[a] < values[b]; });
    for (int k = 0; k < n; ++k) order[k] = idx[static_cast<std::size_t>(k)] + 1;
}

}  // namespace vorbin
