// The sort of vorbin's tool library: the order of a list of reals, without moving them.
#pragma once

#include <iostream>
#include <stdexcept>

namespace vorbin {

// The routine stopped the program (after printing its message).
class ProgramStop : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// On return order[k] is the position (counted from 1) of the k-th smallest of values[0..n-1];
// equal values keep the order in which they are given. n <= 0 leaves `order` untouched. When
// not-a-number values make the ranks inconsistent, " ERROR in SUBROUTINE SORT" is printed on `out`
// and ProgramStop is thrown.
void sort(int n, int* order, const double* values, std::ostream& out = std::cout);

}  // namespace vorbin
