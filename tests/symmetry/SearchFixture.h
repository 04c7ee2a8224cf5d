// Crystals of tests/data/symmetry/spacegroup-search.txt (make_spacegroup_search.py): ASE crystals
// with spglib's group and the settings in which spglib finds their atoms as they stand, and the
// structure of a document built from one, either through its setting (the independent atoms
// expanded by the cell's operators, as a crystal file is read) or as a plain list of atoms in P1.
#pragma once

#include "model/GeometryFixture.h"
#include "model/kvo_cryst.h"
#include "model/FileType.h"
#include "support/LocaleSupport.h"

#include <gtest/gtest.h>

#include <locale>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace searchtest {

struct Site {
    int z;
    double f[3];
};

struct Crystal {
    std::string name;
    double cell[6] = {};
    int group = 0, origin = 1, axis = 0;  // group 0: the crystal is only a list of atoms
    std::vector<Site> independent, atoms;
    int number = 0;                       // spglib's group
    std::string symbol;                   // spglib's short symbol
    std::vector<std::pair<int, int>> settings;  // (origin index, axis index) spglib accepts as they stand
};

inline std::vector<Crystal> ReadCrystals()
{
    std::istringstream in(ReadFile(TestData("symmetry/spacegroup-search.txt")));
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
        } else if (word == "setting") {
            in >> out.back().group >> out.back().origin >> out.back().axis;
        } else if (word == "independent") {
            sites(out.back().independent);
        } else if (word == "atoms") {
            sites(out.back().atoms);
        } else if (word == "expect") {
            in >> out.back().number >> out.back().symbol;
        } else if (word == "settings") {
            size_t n;
            in >> n;
            for (size_t i = 0; i < n; ++i) {
                int o, a;
                in >> o >> a;
                out.back().settings.push_back({o, a});
            }
        }
    }
    return out;
}

inline const Crystal& Find(const std::vector<Crystal>& all, const std::string& name)
{
    for (const Crystal& c : all)
        if (c.name == name) return c;
    ADD_FAILURE() << "no crystal " << name;
    return all.front();
}

using ::Dotted;
using ::ProbedSeparator;

// A document whose current structure is the crystal: its cell, its independent atoms and the
// atoms of the cell made from them by the cell's operators.
struct CrystalWorld : GeometryWorld {
    ProbedSeparator separator;
    CrystalWorld(const Crystal& c, bool asList)
    {
        auto cell = std::make_shared<cryst>();
        cell->SetLattice(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        const bool list = asList || c.group == 0;
        cell->SetSpaceGroup(list ? 1 : c.group);
        cell->SetOrigin(list ? 1 : c.origin);
        cell->SetNaxis(list ? 0 : c.axis);
        helper.Generate_RotMat(cell.get());
        structure->cell = cell;
        if (!structure->name) structure->name = std::make_unique<wxString>();
        *structure->name = c.name;
        structure->dataKind = DATA_CRYSTAL;
        atomL* in = structure->curGStep->atomLagen.get();
        in->DeleteContents(true);
        for (const Site& s : list ? c.atoms : c.independent) in->Append(new kvo_atom(s.z, s.f[0], s.f[1], s.f[2]));
        structure->atoms->DeleteContents(true);
        helper.Create_AtomPos(structure->atoms.get(), in, cell.get(), 0.001, 0, true, false, true, false);
        structure->atoms->DeleteContents(true);
    }
};

}  // namespace searchtest
