// Crystals for the construction tests: the symmetry-expansion fixtures of tests/data/symmetry
// read into a cell and a list of sites, and a world whose active document holds such a crystal.
#pragma once

#include "model/GeometryFixture.h"
#include "model/Matrix_Ops.h"
#include "preferences/PrefsFixture.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace crystaltest {

struct Site {
    int z;
    double f[3];
};

struct Fixture {
    int group = 1, origin = 1, axis = 0;
    wxString setting;
    double cell[6] = {};
    std::vector<Site> independent, full;
};

inline Fixture ReadFixture(const std::string& name)
{
    std::istringstream in(ReadFile(TestData("symmetry/" + name)));
    in.imbue(std::locale::classic());
    Fixture c;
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
        } else if (word == "group") {
            in >> c.group;
        } else if (word == "origin") {
            in >> c.origin;
        } else if (word == "axis") {
            in >> c.axis;
        } else if (word == "setting") {
            in >> word;
            c.setting = word == "-" ? "" : word;
        } else if (word == "cell") {
            for (double& v : c.cell) in >> v;
        } else if (word == "independent") {
            sites(c.independent);
        } else if (word == "expected") {
            sites(c.full);
        }
    }
    return c;
}

// The cell of a fixture with its matrices built and its setting looked up.
inline std::shared_ptr<cryst> MakeCell(molhelp& helper, const Fixture& c)
{
    auto cell = std::make_shared<cryst>();
    cell->SetLattice(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    cell->SetSpaceGroup(c.group);
    cell->SetOrigin(c.origin);
    cell->SetNaxis(c.axis);
    cell->settingCode = c.setting;
    helper.Generate_RotMat(cell.get());
    helper.Get_NSymOpsStr(cell.get(), c.group, nullptr, nullptr, c.origin, c.axis, false);
    return cell;
}

// Cell coordinates of an atom's position (Cartesian) at a step.
inline veca CellCoords(kvo_atom* a, const cryst& cell, int step = 0)
{
    veca f;
    Mult_PosRot(a->GetPosRef(step), cell.invCellMat, &f);
    return f;
}

// The independent atoms of a record's current step, as (element, cell coordinates).
inline std::vector<Site> IndependentSites(mol* m)
{
    std::vector<Site> out;
    for (kvo_atom* a : *m->curGStep->atomLagen) {
        const veca* p = a->GetPosRef(0);
        out.push_back(Site{a->GetType(), {p->x, p->y, p->z}});
    }
    return out;
}

// The geometry world with the decimal-separator flags as start-up sets them for the suite's
// locale (the element file and operator strings are read with them).
struct StartedWorld : ScopedDecimalProbe, GeometryWorld {};

// A world whose active document's structure is the crystal of a fixture, with its independent
// atoms in the current step.
struct CrystalWorld : StartedWorld {
    explicit CrystalWorld(const std::string& name) : fixture(ReadFixture(name))
    {
        cell = MakeCell(helper, fixture);
        structure->cell = cell;
        for (const Site& s : fixture.independent)
            structure->curGStep->atomLagen->Append(new kvo_atom(s.z, s.f[0], s.f[1], s.f[2]));
    }
    Fixture fixture;
    std::shared_ptr<cryst> cell;
};

}  // namespace crystaltest
