// What ASE's read_cube_data makes of a cube file (tests/data/cube/*.ref, written by
// tests/data/make_gaussian_fixtures.py): grid sizes, origin and axes in Angstrom, the atoms (atomic
// number, Cartesian Angstrom), sampled values by their index in the page's data, the value range.
#pragma once

#include "support/TestSupport.h"

#include <array>
#include <locale>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct CubeRef {
    int n[3] = {0, 0, 0};
    double origin[3] = {0, 0, 0};
    double axis[3][3] = {};
    std::vector<std::pair<int, std::array<double, 3>>> atoms;
    std::vector<std::pair<size_t, double>> values;
    double range[2] = {0, 0};
};

inline CubeRef LoadCubeRef(const std::string& path)
{
    CubeRef r;
    std::istringstream in(ReadFile(path));
    in.imbue(std::locale::classic());
    int axes = 0;
    for (std::string key; in >> key;) {
        if (key == "grid") in >> r.n[0] >> r.n[1] >> r.n[2];
        else if (key == "origin") in >> r.origin[0] >> r.origin[1] >> r.origin[2];
        else if (key == "axis" && axes < 3) in >> r.axis[axes][0] >> r.axis[axes][1] >> r.axis[axes][2], ++axes;
        else if (key == "atom") {
            std::pair<int, std::array<double, 3>> a;
            in >> a.first >> a.second[0] >> a.second[1] >> a.second[2];
            r.atoms.push_back(a);
        } else if (key == "value") {
            std::pair<size_t, double> v;
            in >> v.first >> v.second;
            r.values.push_back(v);
        } else if (key == "range") in >> r.range[0] >> r.range[1];
    }
    return r;
}
