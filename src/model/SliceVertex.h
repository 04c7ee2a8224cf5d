// One corner of a slice polygon through volumetric data: its place in cell coordinates and its two
// texture coordinates. A slice is an array of these with a count.
#pragma once

struct SliceVertex {
    double x, y, z;
    double s, t;
};
