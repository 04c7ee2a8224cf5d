// The ways of reading that an importer is asked for: the mode argument of its constructor.
// Importers with only one way of reading are given 0 (or the single value the detection names).
#pragma once

enum ImportMode : int {
    VASP_MODE_OUTCAR = 0,
    VASP_MODE_POSCAR = 1,  // POSCAR, CONTCAR, CHGCAR, PARCHG, ELFCAR, CHG, LOCPOT
    VASP_MODE_VASPRUN = 2,
    VASP_MODE_INCAR = 3,

    GAUSSIAN_MODE_OUT92 = 0,
    GAUSSIAN_MODE_OUT98 = 1,
    GAUSSIAN_MODE_INPUT = 2,
    GAUSSIAN_MODE_OUT03 = 3,
    GAUSSIAN_MODE_CUBE = 4,

    GULP_MODE_NONE = -1,
    GULP_MODE_OUTPUT = 0,
    GULP_MODE_INPUT = 1,
    GULP_MODE_ARCHIVE = 2,

    GAMESSUS_MODE_OUTPUT = 0,
    GAMESSUS_MODE_INPUT = 1,

    CPMD_MODE_OUTPUT = 0,
    CPMD_MODE_INPUT = 1,

    DLPOLY_MODE_HISTORY = 0,
    DLPOLY_MODE_CONFIG = 2,

    EXCITING_MODE_INPUT = 1,
    EXCITING_MODE_OUTPUT = 2,

    CRYSTAL_MODE_INPUT = 1,
    CRYSTAL_MODE_OUTPUT = 2,

    LMTO_MODE_SPCGRP = 0,
    LMTO_MODE_CTRL = 1,

    PCRYSTAL_MODE_TORINO = 0,
    PCRYSTAL_MODE_CRYSTAL06 = 1,

    ICSD_MODE_COLLECTION = 0,
    ICSD_MODE_PLAIN = 1,
};
