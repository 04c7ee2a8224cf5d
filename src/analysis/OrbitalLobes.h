// Simple orbital lobes: one molecular orbital of a structure drawn as a small glyph per atom, chosen
// from the orbital's coefficients summed per atom and per atomic-orbital type. The orbital dialog is
// a thin shell over this; the scene drawing reads the lobes from kvo_atom::orbitalL.
#pragma once

#include <wx/string.h>

class kvo_atom;
class mol;
struct _molec_orb;
struct _orbital_set;

class kxOrbitalLobes {
public:
    explicit kxOrbitalLobes(mol* record) : record(record) {}

    mol* record;         // not owned
    int curOrbital = 0;  // index of the shown orbital within the current set (mol::curOrbitalSet)
    double scale = 1.0;  // k: the scale slider's value / 10

    // The current set (mol::curOrbitalSet) and its orbital curOrbital; null outside the lists.
    const _orbital_set* CurrentSet() const;
    const _molec_orb* CurrentOrbital() const;
    // The number of orbitals of the current set (0 without one).
    int OrbitalCount() const;

    // Fills mol::orbGrid with the current orbital's coefficients summed per atom and type: nine
    // arrays, one entry per atom. Coefficients of an atom outside the atom list and codes that are
    // not s, p or d are left out. Nothing without a current orbital.
    void Make_SimpleOrb();
    // Rebuilds every atom's lobes for the current orbital from the sums. False, and nothing
    // changed, when the index lies outside the current set.
    bool Calc_SimpleOrbPos();

    // The lobe makers; each appends one record to the atom's lobe list.
    void Calc_SSOrb(kvo_atom* atom, double s);
    void Calc_SPxOrb(kvo_atom* atom, double p, int axis);
    void Calc_SDxOrb(kvo_atom* atom, double d, int type);
    void Calc_SPHOrb(kvo_atom* atom, double s, double p, int axis);
    void Calc_SPPOrb(kvo_atom* atom, double u, double v, int plane);
    void Calc_SPPHOrb(kvo_atom* atom, double s, double u, double v, int plane);
    void Calc_SPPPOrb(kvo_atom* atom, double x, double y, double z, int);

    // The highest occupied and lowest unoccupied orbital of the current set become current: by the
    // set's numbers, or, when the file gave none, around the first orbital of positive energy.
    void Homo();
    void Lumo();

    // The texts of the label and energy fields for the current orbital: its label ("NA" when
    // empty) and its energy "%.3f"; empty without a current orbital.
    wxString LabelText() const;
    wxString EnergyText() const;
};
