// File-type codes, data-kind bits and property reader modes.
//
// One numbering serves the structure formats, the property kinds and the export formats; a
// structure record keeps its source format in mol::fileType and, when it shows property data, the
// property kind in mol::propType.
#pragma once

enum FileType : int {
    FMT_NONE = 0,  // nothing recognised
    FMT_NEW = 1,   // new structure made in the program
    FMT_GAUSSIAN = 2,
    FMT_ADF = 3,
    FMT_SCHAKAL = 4,
    FMT_LMTO = 5,
    FMT_CPMD = 6,
    FMT_TURBOMOLE = 7,
    FMT_PELTO = 8,
    FMT_VASP = 9,
    FMT_GAMESS_UK = 10,
    FMT_NATIVE = 11,  // the program's own text structure file

    // Property kinds.
    FMT_LMTO_DOS = 12,
    FMT_LMTO64_DOS = 13,
    FMT_LMTO_ADOS = 14,
    FMT_LMTO_COHP = 15,
    FMT_LMTO_BAND = 16,
    FMT_LMTO_FATBAND = 17,
    FMT_FPLO_DOS = 18,
    FMT_FPLO_COHP = 19,
    FMT_FPLO_BAND = 20,
    FMT_VASP_DOSCAR = 21,
    FMT_LOBSTER_DOE = 22,
    FMT_LOBSTER_FATBAND = 23,
    FMT_WIEN_DOS = 24,
    FMT_DFTB_BAND = 25,
    FMT_DFTB_DOS = 26,
    FMT_SIMPLE_XYZ = 27,
    FMT_ENERGY_CURVE = 28,  // energy curve of an optimisation (a property page made in memory)

    FMT_MPQC = 34,
    FMT_JANA = 35,
    FMT_PDB = 36,
    FMT_ICSD = 37,
    FMT_BIND = 38,
    FMT_WIEN2K = 39,
    FMT_XMOL = 40,
    FMT_ASW = 45,
    FMT_FPLO = 46,
    FMT_CIF = 47,
    FMT_CML = 48,
    FMT_NATIVE_XML = 50,
    FMT_SIESTA = 51,
    FMT_DLPOLY = 52,
    FMT_GULP = 53,
    FMT_CASTEP = 54,
    FMT_PHONON_JOB = 55,
    FMT_VASP_EIGENVAL = 56,
    FMT_CRYSTAL = 58,
    FMT_BIND_BAND = 59,
    FMT_XRAY_DIFFRACTION = 60,
    FMT_SIESTA_BAND = 61,
    FMT_CRYSTAL_DOS = 63,
    FMT_CRYSTAL_BAND = 64,
    FMT_GHEMICAL = 65,
    FMT_MOLSTRUCT = 66,
    FMT_PWSCF = 67,
    FMT_BIND_DOS = 68,
    FMT_BIND_COOP = 69,
    FMT_EXCITING = 74,
    FMT_EXCITING_PDOS = 75,
    FMT_EXCITING_BAND = 76,
    FMT_ABINIT_DOS = 84,
    FMT_ABINIT_BAND = 85,
    FMT_ABINIT = 86,
    FMT_RDF = 88,
    FMT_MSD = 89,  // mean-square displacement (in memory)
    FMT_GAMESS_US = 90,
    FMT_MDL_MOL = 91,
    FMT_MULT = 92,
    FMT_PLOC = 93,
    FMT_LOBSTER_COHPCAR = 95,
    FMT_LOBSTER_COOPCAR = 96,
    FMT_SPECTRUM = 98,  // spectrum of the MD module (in memory)
    FMT_PWSCF_DOS = 99,
    FMT_PWSCF_BAND = 100,
    FMT_DFTB = 104,
    FMT_CRITIC2 = 107,
    FMT_VMD = 108,
    FMT_CRYSTAL14 = 109,
    FMT_VSIM = 110,
    FMT_HYPERCHEM = 111,
};

// Data-kind bits of mol::dataKind.
enum DataKind : int {
    DATA_MOLECULE = 1,
    DATA_CRYSTAL = 2,
    DATA_BOX = 4,
    DATA_PROPERTY = 8,     // nothing to draw
    DATA_PHONON_JOB = 0x2000,  // a phonon job file: none of the four kinds above
};

// The plot family of a property page's data block, which drawing and the page's controls
// follow.
enum PlotClass : int {
    PLOTCLASS_XY = 28,        // curves computed in the program
    PLOTCLASS_FATBAND = 57,
    PLOTCLASS_DOS = 70,
    PLOTCLASS_COHP = 71,      // COHP, COOP and density of energy
    PLOTCLASS_BAND = 72,
    PLOTCLASS_SIMPLEXY = 73,
    PLOTCLASS_SPECTRUM = 98,
};

// Reader variants handed to the property readers.
enum ReadMode : int {
    READMODE_STANDARD = 0,
    READMODE_LMTO64 = 1,  // 64-bit LMTO binary layout for the DOS and fat-band readers
};
