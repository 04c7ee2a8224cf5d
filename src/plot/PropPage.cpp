#include "plot/PropPage.h"

#include <algorithm>

const kxPropSlotLayout kxPropSlotPlaces = {
    {5, 5, -1, -1},      // "Class:"
    {5, 30, 180, 80},    // class list
    {190, 5, -1, -1},    // "Spin:"
    {190, 30, 50, 50},   // spin list
    {245, 5, -1, -1},    // "L:"
    {245, 30, 100, 80},  // L list
    {5, 115, -1, -1},    // "Fill"
    {65, 115, -1, -1},   // "Flip"
    {125, 115, -1, -1},  // "Integral"
    {200, 115, -1, -1},  // "Dashed"
    {5, 145, -1, -1},    // value line
    {5, 175, 200, 30},   // "Show"
    {215, 175, -1, -1},  // colour box
};

bool kxPropList::IsSelected(int i) const
{
    return std::binary_search(selected.begin(), selected.end(), i);
}

void kxPropList::Select(int i, bool on)
{
    if (i < 0 || size_t(i) >= entries.size()) return;
    auto it = std::lower_bound(selected.begin(), selected.end(), i);
    const bool has = it != selected.end() && *it == i;
    if (on && !has) selected.insert(it, i);
    if (!on && has) selected.erase(it);
}
