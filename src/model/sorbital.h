// _sorbital_d: one orbital lobe attached to an atom by the orbital dialog. Values only, no
// references, so a member-by-member copy is a full copy.
#pragma once

struct _sorbital_d {
    int kind = 0;        // orbital kind code
    double size1 = 0.0;  // first size or coefficient
    double size2 = 0.0;  // second size or coefficient
    double angle = 0.0;  // radians
    double extra = 0.0;
};
