// PWscf (pw.x) output files: the cell of every "crystal axes" block, the atoms of every position
// block as a geometry step, the total energy, and the band energies per k point with the Fermi
// energy, which go to the property window of the document read.
#pragma once

#include "import/ImportKit.h"
#include "model/MolHelp.h"
#include "model/import_func.h"

#include <wx/arrstr.h>

#include <string_view>

class KorvixMolecule;
class PrefsData;

class PWSCF : public import_func {
public:
    PWSCF(mol* record, KorvixMolecule* document, int mode);

    // Reads the document's open file from its first line into the record.
    void Read_OUT(mol* record, wxFileName* file, bool, bool);

    // The band lines: the Fermi line, the k-point count line and one line per k point.
    const wxArrayString& BandLines() const { return bands_; }

private:
    void ReadCell(mol* m);
    void ReadPositions(mol* m);
    void ReadBands();
    void HandOverBands(mol* m);
    int Element(std::string_view label) const;

    KorvixMolecule* doc;
    molhelp helper;
    PrefsData* prefs = nullptr;
    kxLineBuffer lineBuf;
    double factor_ = 1.0;  // the lattice parameter, Angstrom
    int blocks_ = 0;       // position blocks read
    kxStepDamage damage_;  // a position row that cannot be read: the reading ends before its step
    // The lattice rows of the last cell read (Angstrom), for positions given in crystal
    // coordinates, and whether the last position block was a Cartesian one not yet followed by
    // a cell: older versions list the same geometry again in crystal coordinates after it.
    double rows_[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    bool haveRows_ = false;
    bool cartesianJustRead_ = false;
    int kPoints_ = 0;
    // The k-point of the last band listing inside which the file ends (from 0); -1: none.
    int bandsCutAt_ = -1;
    double fermi_ = 1.0;
    bool fermiRead_ = false;  // a Fermi line stands first among the band lines
    _gstep* step_ = nullptr;
    wxArrayString bands_;
};
