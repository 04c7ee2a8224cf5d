// _gstep: one geometry step of a structure record (an optimisation step, trajectory frame or
// animation frame): its bonds and markers, the independent positions of a crystal, the cell when it
// changes from step to step, volumetric data sets, temperature and energies.
//
// Ownership: the step owns all its lists and, when it is destroyed, everything in them: atoms,
// bonds, markers with their lines, data sets and its cell. An atom or bond is therefore kept in one
// step list only; lists elsewhere refer to it. While the step lives, the atom and bond lists keep
// the delete-contents switch their users give them.
#pragma once

#include "model/kvo_cryst.h"
#include "model/kvoatom.h"
#include "model/kvobond.h"
#include "model/kvorecords.h"
#include "model/kxList.h"

#include <memory>

struct kxGridSet;
using isodatL = kxOwnList<kxGridSet>;  // volumetric data sets of a step

struct _gstep {
    // A step as molhelp::Init_GStep leaves it without a template.
    _gstep();
    ~_gstep();
    _gstep(const _gstep&) = delete;
    _gstep& operator=(const _gstep&) = delete;

    // Empties every list (releasing what the step owns) and sets the values of a new step;
    // aux is left alone.
    void Reset();

    int reserved;
    int state;  // bits of derived data already built: 1 geometry, 2 bonds, 4/8/16 markers
    // The supercell box of a trajectory module has put this step's cell atoms into atomLagen; later
    // boxes are built from that list, never from the box atoms they made themselves.
    bool boxListed;
    int nAtoms;
    int aux;
    // Atoms reached only as site partners (kvo_atom::siteNext) of the step's atoms: the shells of
    // a core-shell model, further occupants of a site. Owned here, shown nowhere.
    std::unique_ptr<atomL> reservedAtoms;
    std::unique_ptr<bondL> bonds;
    std::unique_ptr<bondL> extraBonds;
    std::unique_ptr<bondL> reservedBonds;
    std::unique_ptr<angleL> angles;
    std::unique_ptr<dihedL> diheds;
    std::shared_ptr<cryst> cell;  // the step's own cell when cells change per step; the record's
                                  // cell may share it (mol::cellPerStep)
    std::unique_ptr<atomL> atomLagen;  // independent positions, cell coordinates
    std::unique_ptr<atomL> brioAtoms;
    std::unique_ptr<atomL> brioAtoms2;
    std::unique_ptr<bondL> brioBonds;
    std::unique_ptr<isodatL> isoData;
    double temperature;  // -10: none
    double energy1;
    double energy2;
    // The step has no first energy of its own (energy1 then holds 0): a geometry a program prints
    // again after its last energy, such as the optimised structure at the end of a Gaussian run.
    bool noEnergy1 = false;

private:
    void Release();
};

using gstepL = kxOwnList<_gstep>;
