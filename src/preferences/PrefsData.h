// PrefsData: the store of preference sets, with the element table.
//
// A preference set (`preference`) holds everything the person can change in the Options window
// and in the Atom Preferences dialog: print settings, units and accuracies, display defaults per
// document kind, plot defaults per property kind, program paths, colours and the element table of
// ELEMENT_COUNT entries (index = element number; 0 is the placeholder "X" for ghost atoms, then H
// to Mt). The store holds exactly one set, set 0; every operation takes a set number all the same.
//
// Element and set numbers never index past the tables: element numbers outside 0..109 store
// nothing and read as "no element", set numbers that name no set mean set 0.
#pragma once

#include "model/veca.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class kxPrefsHost;

// Entries of the element table: 0 the ghost "X", 1..109 H..Mt.
constexpr int ELEMENT_COUNT = 110;

// Keys of the program paths.
enum PathKey {
    PATH_PPM_VIEWER = 1,
    PATH_POVRAY = 2,
    PATH_POVRAY_INC = 3,
    PATH_POVRAY_HEIGHT = 4,
    PATH_POVRAY_WIDTH = 5,
    PATH_VASP_POTCAR = 6,
    PATH_LMTO_BIN = 7,
    PATH_VASP_BIN = 8,
    PATH_GULP_BIN = 9,
    PATH_GULP_LIB = 10,
    PATH_VASP_SUBMIT = 11,
    PATH_QESPRESSO_PP = 12,
    PATH_ABINIT_PP = 13,
};

// The four kinds of property plot that keep defaults.
enum PropPrefGroup {
    PROPPREF_COHP = 1,
    PROPPREF_DOS = 2,
    PROPPREF_SIMPLEXY = 3,
    PROPPREF_BANDS = 4,
};

// Display defaults of one document kind, copied into new structure records.
struct _viewpref {
    // 32 flag bytes; the last has no name.
    bool symbol = false;
    bool csymbol = false;
    bool number = false;
    bool distance = false;
    bool angle = false;
    bool dihedral = false;
    bool charge1 = false;
    bool charge2 = false;
    bool magmom1 = false;
    bool magmom2 = false;
    bool dipol = false;
    bool quadrupol = false;
    bool energy1 = false;
    bool energy2 = false;
    bool temp1 = false;
    bool ignoreh = false;
    bool hydrogensym = false;
    bool hydrogennumber = false;
    bool nobonds = false;
    bool colbonds = false;
    bool showkey = false;
    bool nolines = false;
    bool xatom = false;
    bool catom = false;
    bool coord = false;
    bool labelunits = false;
    bool staticsize = false;
    bool relocatelabel = false;
    bool donthidelabel = false;
    bool labellines = false;
    bool aorder = false;
    bool unnamed31 = false;

    double zoom = 1.0;     // fraction, 1.0 = 100 %
    int orientation = 0;   // view orientation code
    int keypos = 0;        // position code of the atom-type key
};

// Plot defaults of one property kind; read by the property windows only while inUse is 1.
struct _proppref {
    int inUse = 0;
    int unitEV = 0;  // 1 eV, 0 Rydberg
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int sizeX = 0, sizeY = 0;
    int onEV = 0;
    int relFermi = 0;
    int showFermi = 0;
    int showTitle = 0;
    int showXLabel = 0;
    int showYLabel = 0;
    int showXTics = 0;
    int showYTics = 0;
    int showXZero = 0;
    int showYZero = 0;
    int extraOn = 0;
    int choice = 0;  // 1-based selection of a choice control of the plot page, 0 none
};

// One program path.
struct _pathchar_d {
    unsigned int key = 0;  // a PathKey
    wxString path;
};
using pathcharL = std::vector<std::unique_ptr<_pathchar_d>>;

// One preference set. Every value comes from the PrefsData constructor, the defaults-file reader
// or the element file.
class preference {
public:
    preference() = default;
    preference(const preference&) = delete;
    preference& operator=(const preference&) = delete;

    int print_fontsize = 0;
    wxString print_fontcode;
    int print_fonttype = 0;
    int display_style = 0;
    int def_freq = 0;
    int def_len = 0;
    int def_energy = 0;
    int e_accur = 0;
    int t_accur = 0;
    int c_accur = 0;
    int def_accur = 0;
    int mouse_button = 0;
    bool spinmomentum = false;
    bool highres = false;
    bool first_step = false;
    bool projection = false;
    int print_quality = 0;
    bool p_perspective = false;
    bool p_shadedb = false;
    bool p_reducer = false;
    bool p_filliso = false;
    bool usefontcolor = false;
    int small_sys_dial = 0;
    int print_iter = 0;
    int print_segnum = 0;
    wxString geom;
    wxArrayString povray_head;
    wxArrayString povray_tail;
    int thread_num = 0;
    int tics_dens = 0;
    int prop_size_x = 0;
    int prop_size_y = 0;
    bool tics_s_x_minmax = false;
    bool tics_s_y_minmax = false;
    double bond_scale = 0;
    bool open_molec_crys = false;
    _viewpref molecule_view;
    _viewpref crystal_view;
    _viewpref mdsim_view;
    _proppref cohp_plot;
    _proppref dos_plot;
    _proppref bands_plot;
    _proppref simplexy_plot;
    pathcharL pathL;
    rgbcolor arrowcolor{};
    rgbcolor surfacecolor{};
    rgbcolor negsurfacecolor{};
    rgbcolor bondcolor{};
    rgbcolor gbondcolor{};
    rgbcolor backcolor{};
    rgbcolor fontcolor{};

    // The element table.
    wxString atomSymbol[ELEMENT_COUNT];
    wxString fAtomSymbol[ELEMENT_COUNT];
    double atomRadius[ELEMENT_COUNT] = {};
    double modAtomRadius[ELEMENT_COUNT] = {};
    double atomWinkel[ELEMENT_COUNT] = {};
    double atomColor[ELEMENT_COUNT][3] = {};
    double atomMass[ELEMENT_COUNT] = {};
    double atomCharge[ELEMENT_COUNT] = {};
    double atomDefOx[ELEMENT_COUNT] = {};
    double atomEN[ELEMENT_COUNT] = {};
    double atomBondDef[ELEMENT_COUNT] = {};
};
using preferenceL = std::vector<std::unique_ptr<preference>>;

class PrefsData {
public:
    // Creates set 0 with the built-in defaults; the element table starts empty.
    explicit PrefsData(kxPrefsHost* frame);
    ~PrefsData();
    PrefsData(const PrefsData&) = delete;
    PrefsData& operator=(const PrefsData&) = delete;

    // Set n when it exists, set 0 otherwise; never null.
    preference* Return_Prefs(unsigned int n) const;
    unsigned int GetCount() const { return static_cast<unsigned int>(sets.size()); }

    // Element getters. Element numbers outside 0..109 read as no element: 0.001 for the radius,
    // 0 for the other numbers, the colour of element 0, the empty string for texts.
    double Get_AtomRadius(int i, unsigned int n) const;
    double Get_ModAtomRadius(int i, unsigned int n) const;
    double Get_AtomWinkel(int i, unsigned int n) const;
    double Get_AtomMass(int i, unsigned int n) const;
    double Get_AtomCharge(int i, unsigned int n) const;
    double Get_AtomDefOx(int i, unsigned int n) const;
    double Get_AtomEN(int i, unsigned int n) const;
    double Get_AtomBondDef(int i, unsigned int n) const;
    rgbcolor Get_AtomColor(int i, unsigned int n) const;
    // "X" for element 0 whatever the table holds.
    wxString Get_AtomSymbol(int i, unsigned int n) const;
    // "ghost" for element 0.
    wxString Get_FAtomSymbol(int i, unsigned int n) const;

    // Element setters; element numbers outside 0..109 store nothing.
    void Set_AtomRadius(int i, unsigned int n, double v);
    void Set_ModAtomRadius(int i, unsigned int n, double v);
    void Set_AtomWinkel(int i, unsigned int n, double v);
    void Set_AtomMass(int i, unsigned int n, double v);
    void Set_AtomCharge(int i, unsigned int n, double v);
    void Set_AtomDefOx(int i, unsigned int n, double v);
    void Set_AtomEN(int i, unsigned int n, double v);
    void Set_AtomBondDef(int i, unsigned int n, double v);
    void Set_AtomColor(int i, unsigned int n, double r, double g, double b);
    void Set_AtomSymbol(int i, unsigned int n, const wxString& text);
    void Set_FAtomSymbol(int i, unsigned int n, const wxString& text);

    // Colours of the set.
    rgbcolor Get_SurfaceColor(unsigned int n) const;
    rgbcolor Get_PosSurfaceColor(unsigned int n) const;
    rgbcolor Get_NegSurfaceColor(unsigned int n) const;
    rgbcolor Get_ArrowColor(unsigned int n) const;
    rgbcolor Get_BondColor(unsigned int n) const;
    rgbcolor Get_GBondColor(unsigned int n) const;
    rgbcolor Get_BackColor(unsigned int n) const;
    void Set_SurfaceColor(unsigned int n, double r, double g, double b);
    void Set_PosSurfaceColor(unsigned int n, double r, double g, double b);
    void Set_NegSurfaceColor(unsigned int n, double r, double g, double b);
    void Set_BondColor(unsigned int n, double r, double g, double b);
    void Set_GBondColor(unsigned int n, double r, double g, double b);
    void Set_ArrowColor(unsigned int n, double r, double g, double b);
    void Set_BackColor(unsigned int n, double r, double g, double b);
    void Set_TextColor(unsigned int n, double r, double g, double b);
    // The label colour: the set's font colour when it is to be used, otherwise the inverse of the
    // current view's background (of the set's background while there is no view).
    rgbcolor Get_TextColor(unsigned int n) const;

    // The text of the first path entry with `key`; "." when there is none.
    wxString Get_Path(int key, unsigned int n) const;
    int Get_PathAnzahl(unsigned int n) const;
    // The entry at position p (owned by the set); null when p is not below the count.
    _pathchar_d* Get_PathNum(unsigned int n, int p) const;

    // Valence electrons of element z by its place in the periodic table.
    static double Get_AtomTypeValenz(int z);
    // Element number of an atom label, 0..109, or -1 (see PrefsData.cpp for the exact rules).
    int ident_atom(wxString label, unsigned int n) const;

    preference* defaultSet = nullptr;
    preferenceL sets;
    kxPrefsHost* frame = nullptr;
};
