// LMTO-ASA structures. A keyword file (LMTO_MODE_SPCGRP) gives the space group, its setting, the
// cell constants and one "ATOM=" line per independent atom in cell coordinates; a control file
// (LMTO_MODE_CTRL) gives the space group, the classes with their atomic numbers, the sites in
// Cartesian coordinates in units of ALAT, and the cell as ALAT and the PLAT vectors. Either is
// expanded into the full crystal. The "ELF*" and "RHO*" grid files beside it become volumetric data
// pages.
#pragma once

#include "import/QcImporter.h"

#include <string>
#include <vector>

class cryst;

class lmto : public kxQcImporter {
public:
    // Reads the file from its first line; -1 reads nothing.
    lmto(mol* record, KorvixMolecule* document, int mode);

    // Reads the grid file of a page: line 1 the counts nz, ny, nx, line 2 passed over, then the
    // values with the third axis fastest. 0 when read; a file that cannot be read, or counts of 0
    // or less, are told and give -1 with the page left empty.
    int Read_IsoData(mol* record, kxGridPage* page) override;

private:
    struct Class {
        std::string name;
        int type = -1;
    };
    struct Site {
        int type = -1;
        double pos[3] = {0, 0, 0};  // Cartesian, in units of ALAT
    };
    // The group, origin choice, axis setting and operators of a space-group text; false when the
    // group has no setting (the person has been told).
    // The group of a SPCGRP= text with its setting. A rhombohedral group is taken on hexagonal
    // axes when `hexagonal` (its line gives c apart from a), else on the axes its symbol names.
    bool TakeGroup(cryst* cell, const wxString& text, bool hexagonal = false);
    // The operators of the cell's group and setting again; false when there are none.
    bool TakeSetting(cryst* cell);
    // One "ATOM=" line of a keyword file.
    void ReadKeywordAtom(std::string_view line);
    void ReadClasses(std::vector<Class>* classes);
    // The site lines from the current one on; false when the line that ended them is still to be
    // looked at.
    void ReadSites(const std::vector<Class>& classes, std::vector<Site>* sites);
    void ReadLattice(cryst* cell, double vectors[3][3]);
    // Whether the cell's constants agree with the lattice of its space group's setting.
    bool GroupFitsCell(const cryst* cell) const;
    void ScanFolder();

    int group_ = 0;
    int freeLengths_ = 2, freeAngles_ = 3;
    bool settingKnown_ = false;
    double a_ = 0, b_ = 0, c_ = 0, angles_[3] = {90.0, 90.0, 90.0};
};
