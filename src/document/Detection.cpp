#include "document/Detection.h"

#include "model/FileType.h"
#include "document/ImportMode.h"

#include <cstring>
#include <set>
#include <string>
#include <utility>

namespace {

bool DetectionHas(const wxString& s, const char* word) { return s.find(word) != wxString::npos; }
bool StartsWith(const wxString& s, const char* word) { return s.StartsWith(word); }

using DetectionR = kxDataRule;
using S = kxContentSpecial;

// A VASP file name: POSCAR, CHGCAR, PARCHG, ELFCAR; a name whose first "CHG" ends it; LOCPOT, CONTCAR.
bool IsVaspName(const wxString& n)
{
    if (DetectionHas(n, "POSCAR") || DetectionHas(n, "CHGCAR") || DetectionHas(n, "PARCHG") || DetectionHas(n, "ELFCAR")) return true;
    size_t chg = n.find("CHG");
    if (chg != wxString::npos && chg + 3 == n.length()) return true;
    return DetectionHas(n, "LOCPOT") || DetectionHas(n, "CONTCAR");
}

const kxNameRule kNameRules[] = {
    {1, [](const wxString& n) { return DetectionHas(n, ".MOL") || DetectionHas(n, ".SD"); }, kxNameAction::Import,
     {"1", "MD-MOL\n", "MDLMol", 0, 0, DetectionR::Importer, 0}},
    {2, [](const wxString& n) { return DetectionHas(n, ".GOUT"); }, kxNameAction::Import,
     {"2", "GULP\n", "GULP", GULP_MODE_OUTPUT, 0, DetectionR::Importer, 0}},
    {3, [](const wxString& n) { return DetectionHas(n, ".GIN"); }, kxNameAction::Import,
     {"3", "GULP\n", "GULP", GULP_MODE_INPUT, 0, DetectionR::Importer, 0}},
    {4, [](const wxString& n) { return DetectionHas(n, ".CUBE"); }, kxNameAction::Import,
     {"4", "CUBE-Files\n", "gaussian", GAUSSIAN_MODE_CUBE, FMT_GAUSSIAN, DetectionR::Or, DATA_MOLECULE}},
    {5, [](const wxString& n) { return DetectionHas(n, ".HIN"); }, kxNameAction::Import,
     {"5", "HyperChem-Files\n", "hyperchem", 0, FMT_HYPERCHEM, DetectionR::Or, DATA_MOLECULE}},
    {6, [](const wxString& n) { return DetectionHas(n, ".INP"); }, kxNameAction::Inp,
     {"6", nullptr, nullptr, 0, 0, DetectionR::Keep, 0}},
    {7, [](const wxString& n) { return DetectionHas(n, ".PDB"); }, kxNameAction::Import,
     {"7", "PDB File\n", "pdb", 1, FMT_PDB, DetectionR::Or, DATA_CRYSTAL}},
    {8, [](const wxString& n) { return DetectionHas(n, ".STRUCT"); }, kxNameAction::Import,
     {"8", "WIEN\n", "wienXX", 0, FMT_WIEN2K, DetectionR::Set, DATA_CRYSTAL}},
    {9, [](const wxString& n) { return DetectionHas(n, ".CIF"); }, kxNameAction::Import,
     {"9", "CIF\n", "cif", 0, FMT_CIF, DetectionR::Or, DATA_CRYSTAL}},
    {10, [](const wxString& n) { return DetectionHas(n, ".XYZ") || DetectionHas(n, ".XMOL"); }, kxNameAction::Import,
     {"10", "XMol-XYZ\n", "xmol", 0, FMT_XMOL, DetectionR::Or, DATA_MOLECULE}},
    {11, [](const wxString& n) { return DetectionHas(n, ".GPR"); }, kxNameAction::Import,
     {"11", "Ghemical\n", "ghem", 0, FMT_GHEMICAL, DetectionR::Or, DATA_MOLECULE}},
    {12, [](const wxString& n) { return DetectionHas(n, "GEOM.OUT.GEN"); }, kxNameAction::Import,
     {"12", "DFTB+\n", "dftbpp", 0, FMT_DFTB, DetectionR::Or, DATA_BOX}},
    {13, [](const wxString& n) { return DetectionHas(n, ".CML"); }, kxNameAction::Cml,
     {"13", nullptr, nullptr, 0, 0, DetectionR::Keep, 0}},
    {14, [](const wxString& n) { return DetectionHas(n, ".XML"); }, kxNameAction::Xml,
     {"14", nullptr, nullptr, 0, 0, DetectionR::Keep, 0}},
    {15, [](const wxString& n) { return DetectionHas(n, ".VMD"); }, kxNameAction::Import,
     {"15", "VMD-Script-File\n", "vmd", 2, FMT_VMD, DetectionR::Keep, 0}},
    {16, IsVaspName, kxNameAction::Import,
     {"16", "VASP-POSCAR\n", "vasp", VASP_MODE_POSCAR, 0, DetectionR::Importer, 0}},
    {17, [](const wxString& n) { return DetectionHas(n, "INCAR"); }, kxNameAction::Import,
     {"17", "VASP-INCAR\n", "vasp", VASP_MODE_INCAR, 0, DetectionR::Importer, 0}},
    {18, [](const wxString& n) { return DetectionHas(n, "CONFIG") || DetectionHas(n, "REVCON"); }, kxNameAction::Import,
     {"18", "DL_POLY\n", "dl_poly", DLPOLY_MODE_CONFIG, 0, DetectionR::Importer, 0}},
    {19, [](const wxString& n) { return DetectionHas(n, "HISTORY"); }, kxNameAction::Import,
     {"19", "DL_POLY\n", "dl_poly", DLPOLY_MODE_HISTORY, 0, DetectionR::Importer, 0}},
    {20, [](const wxString& n) { return DetectionHas(n, "INFO.OUT"); }, kxNameAction::Import,
     {"20", "EXCTING-INFO-File\n", "exciting", EXCITING_MODE_OUTPUT, FMT_EXCITING, DetectionR::Keep, 0}},
    {21, [](const wxString& n) { return DetectionHas(n, "EXCITING.IN") || DetectionHas(n, "ELK.IN"); }, kxNameAction::Import,
     {"21", "EXCTING-IN-File\n", "exciting", EXCITING_MODE_INPUT, FMT_EXCITING, DetectionR::Keep, 0}},
    {22, [](const wxString& n) { return DetectionHas(n, "INPUT.SX"); }, kxNameAction::ScanOnly,
     {"22", nullptr, nullptr, 0, 0, DetectionR::Keep, 0}},
    {23, [](const wxString& n) { return DetectionHas(n, "INPUT"); }, kxNameAction::Import,
     {"23", "Crsytal-Input-File\n", "crystal", CRYSTAL_MODE_INPUT, FMT_CRYSTAL14, DetectionR::Or, DATA_CRYSTAL}},
    {24, [](const wxString& n) { return DetectionHas(n, "CTRL"); }, kxNameAction::Import,
     {"24", "LMTO-ASA CTRL\n", "lmto", LMTO_MODE_CTRL, FMT_LMTO, DetectionR::Or, DATA_CRYSTAL}},
};

// Columns: test, special, file scan, line scan, needs own code, own code, row.
const kxContentRule kGroupA[] = {
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "mult"); }, S::None, true, false, false, 0,
     {"A1", "Ostrel-MULT\n", "ostrel_mult", 0, FMT_MULT, DetectionR::Or, DATA_CRYSTAL}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "!BIOSYM archive"); }, S::None, true, false, false, 0,
     {"A2", "GULP\n", "GULP", GULP_MODE_ARCHIVE, 0, DetectionR::Importer, 0}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "v_sim") || DetectionHas(l, "V_Sim"); }, S::None, true, false,
     false, 0, {"A3", "v_sim\n", "v_sim", 0, 0, DetectionR::Importer, 0}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "format sphinx"); }, S::SkipGroup, true, false, false,
     0, {"A4", nullptr, nullptr, 0, 0, DetectionR::Keep, 0}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "TITL"); }, S::None, true, true, false, 0,
     {"A5", "Schakal\n", "schakal", 0, FMT_SCHAKAL, DetectionR::Or, DATA_CRYSTAL}},
    {[](const wxString& l, int, const wxString&) {
         return DetectionHas(l, "SystemName") || DetectionHas(l, "Systemname") || DetectionHas(l, "systemname") || DetectionHas(l, "SIESTA");
     },
     S::None, true, false, false, 0, {"A6", "SIESTA-Input\n", "siesta", 1, FMT_SIESTA, DetectionR::Keep, 0}},
    // Lines in memory know only two of the SIESTA words.
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "SystemName") || DetectionHas(l, "SIESTA"); }, S::None, false,
     true, false, 0, {"A6", "SIESTA-Input\n", "siesta", 1, FMT_SIESTA, DetectionR::Keep, 0}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "<?xml"); }, S::XmlNext, true, true, false, 0,
     {"A7", "Korvix Internal\n", "KVXCml", 0, FMT_NATIVE_XML, DetectionR::Keep, 0}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "molstruct"); }, S::None, true, false, false, 0,
     {"A8", "molstructMAC\n", "molstruct", 0, FMT_MOLSTRUCT, DetectionR::Or, DATA_MOLECULE}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "crystal torino"); }, S::None, true, true, false, 0,
     {"A9", "CRYSTAL\n", "pcrystal", PCRYSTAL_MODE_TORINO, FMT_CRYSTAL, DetectionR::Or, DATA_CRYSTAL}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "CRYSTAL14"); }, S::None, true, true, false, 0,
     {"A10", "CRYSTAL14\n", "crystal", CRYSTAL_MODE_OUTPUT, FMT_CRYSTAL14, DetectionR::Or, DATA_CRYSTAL}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "ELK"); }, S::None, true, false, false, 0,
     {"A11", "EXCTING-OUT-File\n", "exciting", EXCITING_MODE_OUTPUT, FMT_EXCITING, DetectionR::Keep, 0}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "SPCGRP="); }, S::None, true, true, false, 0,
     {"A12", "LMTO-ASA\n", "lmto", LMTO_MODE_SPCGRP, FMT_LMTO, DetectionR::Or, DATA_CRYSTAL}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "PHONON CALC"); }, S::None, true, true, false, 0,
     {"A13", "Phonon Calc\n", "phonon", 0, FMT_PHONON_JOB, DetectionR::Or, DATA_PHONON_JOB}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "&CPMD"); }, S::None, true, true, false, 0,
     {"A14", "CPMD\n", "carparmd", CPMD_MODE_INPUT, FMT_CPMD, DetectionR::Or, DATA_BOX}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "PROGRAM CPMD "); }, S::None, true, true, false, 0,
     {"A15", "CPMD\n", "carparmd", CPMD_MODE_OUTPUT, FMT_CPMD, DetectionR::Or, DATA_BOX}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "KORVIXINTERNAL"); }, S::None, true, true, false, 0,
     {"A16", "Korvix\n", "interna", 0, 0, DetectionR::Importer, 0}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "VASP") || DetectionHas(l, "vasp"); }, S::None, true, true,
     true, FMT_VASP, {"A17", "VASP\n", "vasp", VASP_MODE_OUTCAR, 0, DetectionR::Importer, 0}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "BIND_OUTPUT"); }, S::None, true, true, false, 0,
     {"A18", "Bind\n", "bynd", 0, 0, DetectionR::Importer, 0}},
    {[](const wxString& l, int, const wxString& n) {
         return !l.empty() && (l[0] == '%' || l[0] == '#') && DetectionHas(n, ".COM");
     },
     S::None, true, false, false, 0,
     {"A19", "Gaussian Input\n", "gaussian", GAUSSIAN_MODE_INPUT, FMT_GAUSSIAN, DetectionR::Or, DATA_MOLECULE}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "JANA2000"); }, S::None, true, true, false, 0,
     {"A20", "JANA2000\n", "jana", 0, FMT_JANA, DetectionR::Or, DATA_CRYSTAL}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "ICSD Collection"); }, S::None, true, true, false, 0,
     {"A21", "ICSD Data\n", "icsd", ICSD_MODE_COLLECTION, FMT_ICSD, DetectionR::Or, DATA_CRYSTAL}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "ICSD"); }, S::None, true, true, false, 0,
     {"A22", "ICSD Data\n", "icsd", ICSD_MODE_PLAIN, FMT_ICSD, DetectionR::Or, DATA_CRYSTAL}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "Pelto Vers"); }, S::None, true, true, true,
     FMT_PELTO, {"A23", "Pelto\n", "solsim", 0, 0, DetectionR::Importer, 0}},
    {[](const wxString& l, int, const wxString& n) { return DetectionHas(l, "DL_POLY") && !DetectionHas(n, "REVCON"); }, S::None, true,
     true, true, FMT_DLPOLY, {"A24", "DL_POLY\n", "dl_poly", DLPOLY_MODE_CONFIG, 0, DetectionR::Importer, 0}},
    {[](const wxString& l, int, const wxString& n) { return DetectionHas(l, "DL_POLY") && StartsWith(n, "HISTORY"); },
     S::None, true, false, false, 0, {"A25", "DL_POLY\n", "dl_poly", DLPOLY_MODE_HISTORY, 0, DetectionR::Importer, 0}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "GAMESS execut") || DetectionHas(l, "GAMESS VERSION ="); },
     S::None, true, false, false, 0,
     {"A26", "GAMESS US\n", "GamessUS", GAMESSUS_MODE_OUTPUT, FMT_GAMESS_US, DetectionR::Or, DATA_MOLECULE}},
    {[](const wxString& l, int, const wxString& n) { return DetectionHas(l, "timestep") && StartsWith(n, "HISTORY"); },
     S::None, true, false, false, 0, {"A27", "DL_POLY\n", "dl_poly", DLPOLY_MODE_HISTORY, 0, DetectionR::Importer, 0}},
};

const kxContentRule kGroupB[] = {
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "GENERAL UTILITY LATTICE PROGRAM"); }, S::None, true,
     false, false, 0, {"B1", "GULP\n", "GULP", GULP_MODE_OUTPUT, 0, DetectionR::Importer, 0}},
    {[](const wxString& l, int, const wxString&) {
         return DetectionHas(l, "Amsterdam Density Functional  (ADF)         1.");
     },
     S::None, true, true, false, 0, {"B2", "ADF\n", "adf", 0, FMT_ADF, DetectionR::Or, DATA_MOLECULE}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "* CRITIC2: analysis"); }, S::None, true, false,
     false, 0, {"B3", "CRITIC2\n", "critic2", 0, FMT_CRITIC2, DetectionR::Or, DATA_BOX}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "p l o c"); }, S::None, true, false, false, 0,
     {"B4", "PLOC-NDDO\n", "ostrel_ploc", 0, FMT_PLOC, DetectionR::Keep, 0}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "Program PWSCF"); }, S::None, true, true, false, 0,
     {"B5", "PWSCF\n", "PWSCF", 0, FMT_PWSCF, DetectionR::Or, DATA_BOX}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "CRYSTAL06"); }, S::None, true, true, false, 0,
     {"B6", "CRYSTAL06\n", "pcrystal", PCRYSTAL_MODE_CRYSTAL06, FMT_CRYSTAL, DetectionR::Or, DATA_CRYSTAL}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "CRYSTAL14"); }, S::None, true, true, false, 0,
     {"B7", "CRYSTAL14\n", "crystal", CRYSTAL_MODE_OUTPUT, FMT_CRYSTAL14, DetectionR::Or, DATA_CRYSTAL}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "ELK"); }, S::None, true, false, false, 0,
     {"B8", "EXCTING-INFO-File\n", "exciting", EXCITING_MODE_OUTPUT, FMT_EXCITING, DetectionR::Keep, 0}},
    {[](const wxString& l, int, const wxString&) {
         return DetectionHas(l, "FULL-POTENTIAL LOCAL-ORBITAL") || DetectionHas(l, "FPLO bandstructure package");
     },
     S::None, true, true, false, 0, {"B9", "FPLO\n", "fplo", 0, FMT_FPLO, DetectionR::Or, DATA_CRYSTAL}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "TURBOMOLE"); }, S::None, true, true, false, 0,
     {"B10", "TurboMol\n", "turbomol", 0, FMT_TURBOMOLE, DetectionR::Or, DATA_MOLECULE}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "Moldy Copyright"); }, S::MarkOnly, true, true,
     false, 0, {"B11", "Moldy\n", nullptr, 0, 0, DetectionR::Or, DATA_BOX}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "G A M E S S - U K"); }, S::None, true, true, false,
     0, {"B12", "GAMESS UK\n", "GamessUK", 0, FMT_GAMESS_UK, DetectionR::Or, DATA_MOLECULE}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "GAMESS execut") || DetectionHas(l, "GAMESS VERSION ="); },
     S::None, true, false, false, 0,
     {"B13", "GAMESS US\n", "GamessUS", GAMESSUS_MODE_OUTPUT, FMT_GAMESS_US, DetectionR::Or, DATA_MOLECULE}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "Gaussian(R) 03"); }, S::None, true, true, false, 0,
     {"B14", "Gaussian 03\n", "gaussian", GAUSSIAN_MODE_OUT03, FMT_GAUSSIAN, DetectionR::Keep, 0}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "Gaussian(R) 99"); }, S::None, true, true, false, 0,
     {"B15", "Gaussian 99\n", "gaussian", GAUSSIAN_MODE_OUT98, FMT_GAUSSIAN, DetectionR::Keep, 0}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "Gaussian(R) 98"); }, S::None, true, true, false, 0,
     {"B16", "Gaussian 98\n", "gaussian", GAUSSIAN_MODE_OUT98, FMT_GAUSSIAN, DetectionR::Keep, 0}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "Gaussian 94"); }, S::None, true, true, false, 0,
     {"B17", "Gaussian 94\n", "gaussian", GAUSSIAN_MODE_OUT92, FMT_GAUSSIAN, DetectionR::Keep, 0}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "Gaussian 92"); }, S::None, true, true, false, 0,
     {"B18", "Gaussian 92\n", "gaussian", GAUSSIAN_MODE_OUT92, FMT_GAUSSIAN, DetectionR::Keep, 0}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "Amsterdam Density Functional  (ADF)"); }, S::None,
     true, true, false, 0, {"B19", "ADF\n", "adf", 0, FMT_ADF, DetectionR::Or, DATA_MOLECULE}},
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "MPQC: Massively Parallel Quantum Chemistry"); },
     S::None, true, true, false, 0, {"B20", "MPQC\n", "mpqc", 0, FMT_MPQC, DetectionR::Or, DATA_MOLECULE}},
    {[](const wxString& l, int c, const wxString&) { return c == 2 && DetectionHas(l, "LMASA"); }, S::None, true, true, false,
     0, {"B21", "LMTO-ASA CTRL\n", "lmto", LMTO_MODE_CTRL, FMT_LMTO, DetectionR::Or, DATA_CRYSTAL}},
    {[](const wxString& l, int c, const wxString&) { return c == 2 && DetectionHas(l, "ASW-"); }, S::None, true, true, false, 0,
     {"B22", "ASW CTRL\n", "asw", 1, FMT_ASW, DetectionR::Or, DATA_CRYSTAL}},
    {[](const wxString& l, int, const wxString&) {
         return DetectionHas(l, "SystemName") || DetectionHas(l, "Systemname") || DetectionHas(l, "systemname") || DetectionHas(l, "SIESTA");
     },
     S::None, true, false, false, 0, {"B23", "SIESTA-Input\n", "siesta", 1, FMT_SIESTA, DetectionR::Keep, 0}},
    {[](const wxString& l, int c, const wxString&) { return c <= 2 && DetectionHas(l, "ABINIT"); }, S::None, true, false, false,
     0, {"B24", "ABINIT OUT\n", "abinit", 0, FMT_ABINIT, DetectionR::Or, DATA_CRYSTAL}},
    // Current CPMD versions print a "cp_groups:" line (and a banner) before the program line.
    {[](const wxString& l, int, const wxString&) { return DetectionHas(l, "PROGRAM CPMD "); }, S::None, true, true, false, 0,
     {"B25", "CPMD\n", "carparmd", CPMD_MODE_OUTPUT, FMT_CPMD, DetectionR::Or, DATA_BOX}},
};

const kxContentRule* Match(const kxContentRule* rules, size_t n, bool lineScan, const wxString& line, int counter,
                           const wxString& upperName)
{
    for (size_t i = 0; i < n; ++i) {
        const kxContentRule& r = rules[i];
        if (lineScan ? !r.inLineScan : !r.inFileScan) continue;
        if (r.test(line, counter, upperName)) return &r;
    }
    return nullptr;
}

bool IsCif(const kxDetectRow& row) { return row.importer && std::strcmp(row.importer, "cif") == 0; }

bool DetectionApply(kxDetectHost& host, const kxDetectRow& row)
{
    bool valid = host.Attempt(row);
    if (valid && IsCif(row)) host.AfterCif();
    return valid;
}

}  // namespace

const kxDetectRow kxInpGamessRow = {"6", "GAMESS-US Input\n", "GamessUS", GAMESSUS_MODE_INPUT, FMT_GAMESS_US,
                                    kxDataRule::Or, DATA_MOLECULE};
const kxDetectRow kxInpCpmdRow = {"6", "CPMD\n", "carparmd", CPMD_MODE_INPUT, FMT_CPMD, kxDataRule::Or, DATA_BOX};
const kxDetectRow kxInpGaussianRow = {"6", "Gaussian Input\n", "gaussian", GAUSSIAN_MODE_INPUT, FMT_GAUSSIAN,
                                      kxDataRule::Or, DATA_MOLECULE};
const kxDetectRow kxCmlRow = {"13", "CML-File\n", "cml", 0, FMT_CML, kxDataRule::Keep, 0};
const kxDetectRow kxVaspXmlRow = {"14", "VASP-XML-File\n", "vasp", VASP_MODE_VASPRUN, FMT_VASP, kxDataRule::Keep, 0};
const kxDetectRow kxNativeXmlRow = {"14", "Korvix Internal\n", "KVXCml", 0, FMT_NATIVE_XML, kxDataRule::Keep, 0};

const kxNameRule* kxNameRules(size_t* count)
{
    *count = sizeof(kNameRules) / sizeof(kNameRules[0]);
    return kNameRules;
}

const kxContentRule* kxGroupA(size_t* count)
{
    *count = sizeof(kGroupA) / sizeof(kGroupA[0]);
    return kGroupA;
}

const kxContentRule* kxGroupB(size_t* count)
{
    *count = sizeof(kGroupB) / sizeof(kGroupB[0]);
    return kGroupB;
}

const kxNameRule* kxMatchNameRule(const wxString& upperName)
{
    for (const kxNameRule& r : kNameRules)
        if (r.test(upperName)) return &r;
    return nullptr;
}

const kxContentRule* kxMatchGroupA(const wxString& line, const wxString& upperName)
{
    return Match(kGroupA, sizeof(kGroupA) / sizeof(kGroupA[0]), false, line, 1, upperName);
}

const kxContentRule* kxMatchGroupB(const wxString& line, int counter)
{
    return Match(kGroupB, sizeof(kGroupB) / sizeof(kGroupB[0]), false, line, counter, wxString());
}

const kxContentRule* kxMatchLinesA(const wxString& line)
{
    return Match(kGroupA, sizeof(kGroupA) / sizeof(kGroupA[0]), true, line, 1, wxString());
}

const kxContentRule* kxMatchLinesB(const wxString& line, int counter)
{
    return Match(kGroupB, sizeof(kGroupB) / sizeof(kGroupB[0]), true, line, counter, wxString());
}

wxString kxUpperFileName(const wxString& path)
{
    size_t slash = path.find_last_of('/');
    wxString name = slash == wxString::npos ? path : path.substr(slash + 1);
    return name.Upper();
}

int kxDetectHost::FindXmlType() { return kxFindXmlType(*this); }

int kxFindXmlType(kxDetectHost& host)
{
    wxString line;
    while (host.NextLine(line, 200)) {
        wxString l = line.Lower();
        size_t program = l.find("program");
        if (program == wxString::npos || program == 0) continue;
        size_t vasp = l.find("vasp");
        if (vasp != wxString::npos && vasp > 0) return FMT_VASP;
        size_t own = l.find("korvix");
        if (own != wxString::npos && own > 0) return FMT_NATIVE;
    }
    return 0;
}

namespace {

// A line as the content rules see it: without the blanks before its first character (a form feed
// that starts a page, the blanks of Unicode that the line reader made spaces), so that a rule
// about the first character looks at the first that shows; a line of blanks is empty.
void LeadingBlanksOff(wxString& line)
{
    size_t i = 0;
    while (i < line.length() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\f' || line[i] == '\v' || line[i] == '\r'))
        ++i;
    if (i > 0) line.erase(0, i);
}

// The Gaussian input rule when it holds for the first line after the lines that begin with "!"
// (and blank lines) from the host's position on; null otherwise.
const kxContentRule* GaussianAfterComments(kxDetectHost& host, const wxString& upperName)
{
    wxString next;
    while (host.NextLine(next, 200)) {
        LeadingBlanksOff(next);
        if (!next.empty() && next[0] != '!') break;
    }
    if (next.empty()) return nullptr;
    const kxContentRule* a = kxMatchGroupA(next, upperName);
    return a && std::strcmp(a->row.id, "A19") == 0 ? a : nullptr;
}

// The content scan of a file; an importer that finds nothing is not tried again, and the scan
// goes on from the line after the one that named it.
bool ContentScan(kxDetectHost& host, const wxString& upperName)
{
    std::set<std::pair<std::string, int>> rejected;
    auto attempt = [&](const kxDetectRow& row, long after) {
        std::pair<std::string, int> key(row.importer, row.mode);
        if (rejected.count(key)) return false;
        if (DetectionApply(host, row)) return true;
        rejected.insert(key);
        host.SeekTo(after);
        return false;
    };

    host.Rewind();
    int counter = 0;
    wxString line;
    while (!host.AtEnd()) {
        host.NextLine(line, 200);
        LeadingBlanksOff(line);
        if (line.empty()) continue;
        ++counter;
        long after = host.Position();
        bool accepted = false;
        if (counter == 1) {
            const kxContentRule* a = kxMatchGroupA(line, upperName);
            if (!a && line[0] == '!') {
                // Gaussian reads lines that begin with "!" as comments (Open Babel starts its
                // inputs with one): the input's first line is the first line after them. Only the
                // Gaussian rule is tried there; the scan goes on from the comment line.
                a = GaussianAfterComments(host, upperName);
                host.SeekTo(after);
            }
            if (a) {
                if (a->special == S::XmlNext) {
                    wxString next;
                    host.NextLine(next, 200);
                    after = host.Position();
                    if (DetectionHas(next, "Korvix"))
                        accepted = attempt(a->row, after);
                    else
                        line = next;  // group B looks at the second line; the counter stays 1
                } else if (a->special == S::None) {
                    accepted = attempt(a->row, after);
                }
            }
        }
        if (!accepted) {
            if (const kxContentRule* b = kxMatchGroupB(line, counter)) {
                if (b->special == S::MarkOnly)
                    host.Mark(b->row);
                else
                    accepted = attempt(b->row, after);
            }
        }
        if (accepted) return true;
        if (host.Refused() || counter > 1000) break;
    }
    return false;
}

}  // namespace

bool kxDetectFile(kxDetectHost& host, const wxString& upperName)
{
    if (const kxNameRule* rule = kxMatchNameRule(upperName)) {
        switch (rule->action) {
        case kxNameAction::Import:
            if (DetectionApply(host, rule->row)) return true;
            if (host.Refused()) return false;
            break;
        case kxNameAction::Inp: {
            // A ".INP" file is never content-scanned: one importer decides.
            host.Rewind();
            const kxDetectRow* row = &kxInpGaussianRow;
            wxString line;
            while (host.NextLine(line, 400)) {
                wxString u = line.Upper();
                if (DetectionHas(u, "&ATOMS")) {
                    row = &kxInpCpmdRow;
                    break;
                }
                if (DetectionHas(u, "$CONTRL")) {
                    row = &kxInpGamessRow;
                    break;
                }
            }
            return DetectionApply(host, *row);
        }
        case kxNameAction::Cml: {
            host.Rewind();
            wxString first, second;
            host.NextLine(first, 400);
            if (!DetectionHas(first, "<?xml")) break;
            host.NextLine(second, 400);
            if (DetectionHas(second, "Korvix")) break;  // this program's own XML: found by the content scan
            if (DetectionApply(host, kxCmlRow)) return true;
            if (host.Refused()) return false;
            break;
        }
        case kxNameAction::Xml: {
            host.Rewind();
            int type = host.FindXmlType();
            if (type == FMT_VASP && DetectionApply(host, kxVaspXmlRow)) return true;
            if (type == FMT_NATIVE && DetectionApply(host, kxNativeXmlRow)) return true;
            if (host.Refused()) return false;
            break;
        }
        case kxNameAction::ScanOnly:
            break;
        }
    }
    return ContentScan(host, upperName);
}

bool kxContentNamesStructure(kxDetectHost& host, const wxString& upperName)
{
    host.Rewind();
    int counter = 0;
    wxString line;
    while (!host.AtEnd() && counter <= 1000) {
        host.NextLine(line, 200);
        LeadingBlanksOff(line);
        if (line.empty()) continue;
        ++counter;
        if (line[0] == '#') continue;
        const kxContentRule* hit = counter == 1 ? kxMatchGroupA(line, upperName) : nullptr;
        if (!hit || hit->special != S::None) hit = kxMatchGroupB(line, counter);
        if (hit && hit->special == S::None && hit->row.importer) return true;
    }
    return false;
}

bool kxDetectLines(kxDetectHost& host)
{
    host.Rewind();
    int counter = 0;
    wxString line;
    while (!host.AtEnd()) {
        host.NextLine(line, 200);
        LeadingBlanksOff(line);
        if (line.empty()) continue;
        ++counter;
        const kxContentRule* hit = nullptr;
        if (counter == 1) {
            hit = kxMatchLinesA(line);
            if (hit && hit->special == S::XmlNext) {
                wxString next;
                host.NextLine(next, 200);
                if (!DetectionHas(next, "Korvix")) hit = nullptr;
            }
        } else {
            hit = kxMatchLinesB(line, counter);
            if (hit && hit->special == S::MarkOnly) {
                host.Mark(hit->row);
                hit = nullptr;
            }
        }
        if (hit) {
            bool valid = host.Attempt(hit->row);
            if (valid && hit->needsOwnCode && host.StoredCode() != hit->ownCode) valid = false;
            return valid;
        }
        if (counter > 1000) break;
    }
    return false;
}
