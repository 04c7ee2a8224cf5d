// Menu identifiers whose values are the main window's data: the Selection entry applied to clicked
// atoms (kxCore::atomAction), the entries of the "Load Props" menu (the property rows of
// PropertyFiles), the Generic Output entries of the loaded templates and the Molecule entries of
// the documents. The rest of the program's identifiers are the application's (app/EventId.h), which
// lists these with them.
#pragma once

enum DocumentMenuId {
    ID_SELSTYLE_HIDE = 6157,
    ID_SELSTYLE_LINE = 6158,
    ID_SELSTYLE_BALL_STICK = 6159,
    ID_SELSTYLE_SPACEFILL = 6160,
    ID_SELSTYLE_ATOM = 6161,
    ID_SELSTYLE_MOD_BALL_STICK = 6162,
    ID_PROPS_LMTO_DOS = 6274,
    ID_PROPS_LMTO_ADOS = 6275,
    ID_PROPS_LMTO64_DOS = 6276,
    ID_PROPS_LMTO_COHP = 6277,
    ID_PROPS_LMTO_BAND = 6278,
    ID_PROPS_FPLO_DOS = 6279,
    ID_PROPS_FPLO_COHP = 6280,
    ID_PROPS_FPLO_BAND = 6281,
    ID_PROPS_LMTO_FATBAND = 6282,
    ID_PROPS_LMTO64_FATBAND = 6283,
    ID_PROPS_VASP_DOSCAR = 6284,
    ID_PROPS_LOBSTER_DOE = 6285,
    ID_PROPS_LOBSTER_FATBAND = 6286,
    ID_PROPS_LOBSTER_COHPCAR = 6287,
    ID_PROPS_LOBSTER_COOPCAR = 6288,
    ID_PROPS_WIEN_DOS = 6289,
    ID_PROPS_DFTB_DOS = 6290,
    ID_PROPS_DFTB_BAND = 6291,
    ID_PROPS_SIMPLE_XY = 6292,
    ID_PROPS_XRAY = 6293,
    ID_PROPS_NEUTRON = 6294,
    ID_PROPS_VASP_EIGENVAL = 6839,
    ID_PROPS_BIND_BAND = 6843,
    ID_PROPS_BIND_DOS = 6844,
    ID_PROPS_BIND_COOP = 6845,
    ID_PROPS_SIESTA_BAND = 6853,
    ID_PROPS_CRYSTAL_BAND = 6854,
    ID_PROPS_CRYSTAL_DOS = 6855,
    ID_PROPS_EXCITING_BAND = 6869,
    ID_PROPS_EXCITING_PDOS = 6870,
    ID_PROPS_ABINIT_BAND = 6883,
    ID_PROPS_ABINIT_DOS = 6884,
};

// Output templates: template n (counted from 1 in loading order) has the identifier
// ID_GOM_FIRST - 1 + n in the Generic Output submenu, bound at run time to the export handler.
constexpr int ID_GOM_FIRST = 6947;
constexpr int ID_GOM_LAST = 7004;

// Documents: the Molecule-menu entry of the document with menu number n (counted from 0, never
// reused in one run) has the identifier ID_MOLECULE_FIRST + n. The range lies apart from every
// other identifier, above all from the output templates, so that choosing a document can never
// run a template, and it is wide enough that every document of a run can be chosen.
constexpr int ID_MOLECULE_FIRST = 20000;
constexpr int ID_MOLECULE_LAST = 29999;

inline int kxMoleculeMenuId(int menuNumber) { return ID_MOLECULE_FIRST + menuNumber; }
inline bool kxIsMoleculeMenuId(int id) { return id >= ID_MOLECULE_FIRST && id <= ID_MOLECULE_LAST; }
inline bool kxIsGomMenuId(int id) { return id >= ID_GOM_FIRST && id <= ID_GOM_LAST; }
