// The small sort of neighbour lists.
#include "model/MolHelp.h"

void molhelp::Sort_Adnum(double* values, unsigned long* numbers, int n)
{
    if (!values || !numbers || n < 2) return;
    // Insertion sort: the lists are a handful of nearest neighbours.
    for (int i = 1; i < n; ++i) {
        double v = values[i];
        unsigned long k = numbers[i];
        int j = i - 1;
        while (j >= 0 && values[j] > v) {
            values[j + 1] = values[j];
            numbers[j + 1] = numbers[j];
            --j;
        }
        values[j + 1] = v;
        numbers[j + 1] = k;
    }
}
