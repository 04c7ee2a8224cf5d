// The X-ray form factors of the powder pattern: one row per neutral element from He to Lw (and
// one ion row), each a fit of four Gaussians and a constant in q = (sin(theta) / lambda)^2.
#pragma once

#include <cstddef>

struct kxAtomForm {
    char label[12];
    int element;
    // a1, b1, a2, b2, a3, b3, a4, b4, c
    float coef[9];
};

extern const kxAtomForm kxAtomFormTable[];
extern const size_t kxAtomFormRows;
