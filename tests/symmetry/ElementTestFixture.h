// Crystals for the element tests of the space-group finder: the cell of a fixture of
// tests/data/symmetry/element-verdicts.txt, its atoms as a working list of Cartesian positions
// (with or without the duplicates on the upper faces), the reduced cell with its images, and the
// verdict rows spglib gave.
#pragma once

#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "model/kvo_cryst.h"
#include "model/kvoatom.h"
#include "support/TestSupport.h"
#include "symmetry/FCrysSymCore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Numbers in the fixture files have a decimal point whatever locale the suite runs under.
inline double FixtureNumber(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    return v;
}

namespace elemtest {

struct Site {
    int z;
    double f[3];
};

struct Verdict {
    std::string test;
    int code;
    std::string extra;
    bool present;
    bool face;  // the operation takes an atom onto a face of the cell
};

struct Crystal {
    std::string name;
    double cell[6] = {};
    std::vector<Site> atoms, duplicates;
    std::vector<Verdict> verdicts;
};

inline std::vector<Crystal> ReadVerdicts(const std::string& name)
{
    std::istringstream in(ReadFile(TestData("symmetry/" + name)));
    in.imbue(std::locale::classic());
    std::vector<Crystal> out;
    std::string word;
    auto sites = [&](std::vector<Site>& list) {
        size_t n;
        in >> n;
        for (size_t i = 0; i < n; ++i) {
            Site s;
            in >> s.z >> s.f[0] >> s.f[1] >> s.f[2];
            list.push_back(s);
        }
    };
    while (in >> word) {
        if (word[0] == '#') {
            std::getline(in, word);
        } else if (word == "crystal") {
            out.emplace_back();
            in >> out.back().name;
        } else if (word == "cell") {
            for (double& v : out.back().cell) in >> v;
        } else if (word == "atoms") {
            sites(out.back().atoms);
        } else if (word == "duplicates") {
            sites(out.back().duplicates);
        } else if (word == "v") {
            Verdict v;
            int present, face;
            in >> v.test >> v.code >> v.extra >> present >> face;
            v.present = present != 0;
            v.face = face != 0;
            out.back().verdicts.push_back(v);
        }
    }
    return out;
}

// A cell from its constants with its matrices built.
inline std::unique_ptr<cryst> MakeCell(molhelp& helper, const double c[6])
{
    auto cell = std::make_unique<cryst>();
    cell->SetLattice(c[0], c[1], c[2], c[3], c[4], c[5]);
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    helper.Generate_RotMat(cell.get());
    return cell;
}

// Appends an atom of element z at cell coordinates f, stored Cartesian at position 0.
inline kvo_atom* AddCartesian(atomL& list, const cryst& cell, int z, double fx, double fy, double fz)
{
    veca r;
    Mult_PosRot(static_cast<long double>(fx), static_cast<long double>(fy), static_cast<long double>(fz),
                cell.cellMat, &r);
    auto* a = new kvo_atom();
    a->SetType(z);
    a->SetPos(r.x, r.y, r.z, 0);
    list.Append(a);
    return a;
}

// Appends an atom of element z stored at cell coordinates (a reduced cell holds those).
inline kvo_atom* AddFractional(atomL& list, int z, double fx, double fy, double fz)
{
    auto* a = new kvo_atom();
    a->SetType(z);
    a->SetPos(fx, fy, fz, 0);
    list.Append(a);
    return a;
}

inline void FillWorking(atomL& list, const cryst& cell, const Crystal& c, bool duplicates)
{
    list.DeleteContents(true);
    for (const Site& s : c.atoms) AddCartesian(list, cell, s.z, s.f[0], s.f[1], s.f[2]);
    if (duplicates)
        for (const Site& s : c.duplicates) AddCartesian(list, cell, s.z, s.f[0], s.f[1], s.f[2]);
}

// Runs the element test a verdict row names on the working list (planes and centres) or on the
// candidate's reduced cell with its images (axes along c).
inline bool RunTest(FCrysSymCore& core, atomL* working, fcsym* cand, cryst* cell, const Verdict& v)
{
    atomL* ext = &cand->cellAtoms;
    const double h = FixtureNumber(v.extra);
    if (v.test == "invers") return core.Test_Invers(working, cell, v.code) != 0;
    if (v.test == "mirror") return core.Test_Spiegelebene(working, cell, v.code);
    if (v.test == "glide") return core.Test_GleitSpiegelebene(working, cell, v.code, v.extra[0], v.extra[2] - '0');
    if (v.test == "fdmirror") return core.Test_FD_Spiegelebene(working, cell, v.code);
    if (v.test == "fdglide") return core.Test_FD_GleitSpiegelebene(working, cell, v.code, v.extra[0]);
    const char axis = v.extra[0];
    if (v.test == "c2ax") return core.Test_C2_Achse(working, cell, v.code, axis);
    if (v.test == "c21ax") return core.Test_C21_Achse(working, cell, v.code, axis, 1.0);
    if (v.test == "c4ax") return core.Test_C4_Achse(working, cell, v.code, axis);
    if (v.test == "c41ax") return core.Test_C41_Achse(working, cell, v.code, axis, 0.5);
    if (v.test == "c42ax") return core.Test_C42_Achse(working, cell, v.code, axis, 0.5);
    if (v.test == "c43ax") return core.Test_C43_Achse(working, cell, v.code, axis, 0.5);
    if (v.test == "c4barax") return core.Test_C4bar_Achse(working, cell, v.code, axis, FixtureNumber(v.extra.substr(1)));
    if (v.test == "rdc3") return core.Test_RD_C3(working, cell, v.code);
    if (v.test == "fdc2") return core.Test_FD_C2(working, cell, v.code);
    if (v.test == "fdc21") return core.Test_FD_C21_Achse(working, cell, v.code);
    if (v.test == "c4") return core.Test_C4(working, cell, v.code);
    if (v.test == "c4i") return core.Test_C4i(working, cell, v.code, v.extra == "+");
    if (v.test == "c3") return core.Test_C3(ext, cell, v.code);
    if (v.test == "c31") return core.Test_C31(ext, cell, v.code);
    if (v.test == "c32") return core.Test_C32(ext, cell, v.code);
    if (v.test == "c6") return core.Test_C6(ext, cell, v.code);
    if (v.test == "c61") return core.Test_C61(ext, cell, v.code);
    if (v.test == "c62") return core.Test_C62(ext, cell, v.code);
    if (v.test == "c63") return core.Test_C63(ext, cell, v.code);
    if (v.test == "c64") return core.Test_C64(ext, cell, v.code);
    if (v.test == "c65") return core.Test_C65(ext, cell, v.code);
    if (v.test == "c3i") return core.Test_C3i(ext, cell, v.code, h);
    if (v.test == "c6i") return core.Test_C6i(ext, cell, v.code, h);
    ADD_FAILURE() << "unknown test " << v.test;
    return false;
}

inline std::string RowName(const std::string& crystal, const Verdict& v)
{
    return crystal + " " + v.test + " " + std::to_string(v.code) + " " + v.extra;
}

}  // namespace elemtest
