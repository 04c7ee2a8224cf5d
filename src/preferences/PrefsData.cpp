/*
 * Builds the one preference set with its built-in values and gives indexed access to it: element
 * table, colours, program paths and atom-label lookup. Getters and setters find their set through
 * Return_Prefs, which turns an unknown set number into the default set, and the element accessors
 * also check the element number before touching an array. Nothing here reads or writes files; the
 * constructor leaves symbols, radii, masses and paths empty or zero until they are filled in
 * through the setters or the set itself. Label lookup by table therefore finds nothing before the
 * symbols are stored. The text colour is the one value that may depend on the main window rather
 * than on the set alone.
 */
#include "preferences/PrefsData.h"

#include "preferences/PrefsHost.h"
#include "model/ElementData.h"

namespace {

// The index is signed because callers do pass -1; both bounds have to be tested before it reaches
// one of the fixed arrays.
bool ValidElement(int i) { return i >= 0 && i < ELEMENT_COUNT; }

rgbcolor Colour(double r, double g, double b)
{
    rgbcolor c;
    c.r = r;
    c.g = g;
    c.b = b;
    return c;
}

void SetColour(rgbcolor& c, double r, double g, double b)
{
    c.r = r;
    c.g = g;
    c.b = b;
}

// COHP and DOS plots share their start values.
void InitCurvePlot(_proppref& p)
{
    // inUse is not touched and stays 0, so these values are only a starting point: the property
    // windows ignore them until it becomes 1.
    p.unitEV = 1;
    p.xMin = 0;
    p.xMax = 0;
    p.yMin = -10;
    p.yMax = 10;
    p.sizeX = 0;
    p.sizeY = 0;
    p.onEV = p.relFermi = p.showFermi = p.showTitle = p.showXLabel = p.showYLabel = 1;
    p.showXTics = p.showYTics = p.showXZero = 1;
    p.showYZero = 0;
    p.extraOn = 0;
}

}  // namespace

// Fields not assigned in the body keep the zero, false or empty initial values of the struct, for
// example bond_scale, tics_dens and the path list. A new field that needs another start value must
// be set here.
PrefsData::PrefsData(kxPrefsHost* mainWindow) : frame(mainWindow)
{
    auto set = std::make_unique<preference>();
    preference& p = *set;
    p.print_fontsize = 12;
    p.print_fontcode = "CFH";
    p.print_fonttype = 0;
    p.display_style = 2;
    p.def_freq = 0;
    p.def_len = 0;
    p.def_energy = 0;
    p.e_accur = 6;
    p.t_accur = 2;
    p.c_accur = 2;
    p.def_accur = 5;
    p.mouse_button = 3;
    p.spinmomentum = false;
    p.highres = true;
    p.first_step = false;
    p.projection = false;
    p.print_quality = 0;
    p.p_perspective = false;
    p.p_shadedb = false;
    p.p_reducer = false;
    p.p_filliso = true;
    p.usefontcolor = false;
    p.small_sys_dial = 0;
    p.print_iter = 4;
    p.print_segnum = 3;
    p.geom = "800x600";
    p.thread_num = 1;
    p.open_molec_crys = false;

    // The view flags not named in these three blocks stay false. Crystal views differ from the
    // other two by starting with nolines and without the two number flags.
    p.molecule_view.number = true;
    p.molecule_view.hydrogennumber = true;
    p.molecule_view.zoom = 1.0;
    p.molecule_view.orientation = 2;
    p.molecule_view.keypos = 1;
    p.crystal_view.nolines = true;
    p.crystal_view.zoom = 1.0;
    p.crystal_view.orientation = 2;
    p.crystal_view.keypos = 1;
    p.mdsim_view.number = true;
    p.mdsim_view.hydrogennumber = true;
    p.mdsim_view.zoom = 1.0;
    p.mdsim_view.orientation = 1;
    p.mdsim_view.keypos = 1;

    InitCurvePlot(p.cohp_plot);
    InitCurvePlot(p.dos_plot);
    _proppref& bands = p.bands_plot;
    // The axis labels, the zero lines and the x range keep their 0, unlike in the COHP and DOS
    // defaults.
    bands.unitEV = 1;
    bands.yMin = -10;
    bands.yMax = 10;
    bands.onEV = bands.relFermi = bands.showFermi = bands.showTitle = bands.showXTics = bands.showYTics = 1;
    _proppref& xy = p.simplexy_plot;
    xy.unitEV = 0;
    xy.yMin = -10;
    xy.yMax = 10;

    SetColour(p.arrowcolor, 1, 0, 0);
    SetColour(p.surfacecolor, 1, 0, 0);
    SetColour(p.negsurfacecolor, 0, 1, 0);
    SetColour(p.bondcolor, 0.5, 0.5, 0.5);
    SetColour(p.gbondcolor, 0.5, 0.5, 0.5);
    SetColour(p.backcolor, 0.4, 0.4, 0.4);
    SetColour(p.fontcolor, 0.6, 0.6, 0.6);

    // The raw pointer has to be taken before the move, which leaves the local pointer empty. It
    // stays valid if the vector grows, because only the owning pointers move, not the set they
    // point to.
    defaultSet = set.get();
    sets.push_back(std::move(set));
}

// The vector's owning pointers free the sets; the window pointer is only borrowed and is not
// deleted.
PrefsData::~PrefsData() = default;

preference* PrefsData::Return_Prefs(unsigned int n) const
{
    // With a single set the size is 1, so n = 1 already falls back to the default set. A negative
    // number converted to unsigned becomes very large and ends there too.
    if (n > 0 && n < sets.size()) return sets[n].get();
    return defaultSet;
}

// ---------------------------------------------------------------- element getters

double PrefsData::Get_AtomRadius(int i, unsigned int n) const
{
    // The 0.001 stands only for a bad element number; a valid element whose radius was never
    // stored reads 0.
    return ValidElement(i) ? Return_Prefs(n)->atomRadius[i] : 0.001;
}

double PrefsData::Get_ModAtomRadius(int i, unsigned int n) const
{
    return ValidElement(i) ? Return_Prefs(n)->modAtomRadius[i] : 0.0;
}

double PrefsData::Get_AtomWinkel(int i, unsigned int n) const
{
    return ValidElement(i) ? Return_Prefs(n)->atomWinkel[i] : 0.0;
}

double PrefsData::Get_AtomMass(int i, unsigned int n) const
{
    return ValidElement(i) ? Return_Prefs(n)->atomMass[i] : 0.0;
}

double PrefsData::Get_AtomCharge(int i, unsigned int n) const
{
    return ValidElement(i) ? Return_Prefs(n)->atomCharge[i] : 0.0;
}

double PrefsData::Get_AtomDefOx(int i, unsigned int n) const
{
    return ValidElement(i) ? Return_Prefs(n)->atomDefOx[i] : 0.0;
}

double PrefsData::Get_AtomEN(int i, unsigned int n) const
{
    return ValidElement(i) ? Return_Prefs(n)->atomEN[i] : 0.0;
}

double PrefsData::Get_AtomBondDef(int i, unsigned int n) const
{
    return ValidElement(i) ? Return_Prefs(n)->atomBondDef[i] : 0.0;
}

rgbcolor PrefsData::Get_AtomColor(int i, unsigned int n) const
{
    // Cell-frame pseudo-atoms ask with -1; they get the ghost's colour rather than stray memory.
    const double* c = Return_Prefs(n)->atomColor[ValidElement(i) ? i : 0];
    return Colour(c[0], c[1], c[2]);
}

wxString PrefsData::Get_AtomSymbol(int i, unsigned int n) const
{
    // Answered before the table is consulted, so a text stored for element 0 is not seen through
    // this getter, though ident_atom does compare against it.
    if (i == 0) return "X";
    return ValidElement(i) ? Return_Prefs(n)->atomSymbol[i] : wxString();
}

wxString PrefsData::Get_FAtomSymbol(int i, unsigned int n) const
{
    if (i == 0) return "ghost";
    return ValidElement(i) ? Return_Prefs(n)->fAtomSymbol[i] : wxString();
}

// ---------------------------------------------------------------- element setters

void PrefsData::Set_AtomRadius(int i, unsigned int n, double v)
{
    // Only the element number is checked, here and in the setters below; the value is stored as
    // given.
    if (ValidElement(i)) Return_Prefs(n)->atomRadius[i] = v;
}

void PrefsData::Set_ModAtomRadius(int i, unsigned int n, double v)
{
    if (ValidElement(i)) Return_Prefs(n)->modAtomRadius[i] = v;
}

void PrefsData::Set_AtomWinkel(int i, unsigned int n, double v)
{
    if (ValidElement(i)) Return_Prefs(n)->atomWinkel[i] = v;
}

void PrefsData::Set_AtomMass(int i, unsigned int n, double v)
{
    if (ValidElement(i)) Return_Prefs(n)->atomMass[i] = v;
}

void PrefsData::Set_AtomCharge(int i, unsigned int n, double v)
{
    if (ValidElement(i)) Return_Prefs(n)->atomCharge[i] = v;
}

void PrefsData::Set_AtomDefOx(int i, unsigned int n, double v)
{
    if (ValidElement(i)) Return_Prefs(n)->atomDefOx[i] = v;
}

void PrefsData::Set_AtomEN(int i, unsigned int n, double v)
{
    if (ValidElement(i)) Return_Prefs(n)->atomEN[i] = v;
}

void PrefsData::Set_AtomBondDef(int i, unsigned int n, double v)
{
    if (ValidElement(i)) Return_Prefs(n)->atomBondDef[i] = v;
}

void PrefsData::Set_AtomColor(int i, unsigned int n, double r, double g, double b)
{
    // Leave before the row pointer is formed, since the three components are written through it.
    if (!ValidElement(i)) return;
    double* c = Return_Prefs(n)->atomColor[i];
    c[0] = r;
    c[1] = g;
    c[2] = b;
}

void PrefsData::Set_AtomSymbol(int i, unsigned int n, const wxString& text)
{
    if (ValidElement(i)) Return_Prefs(n)->atomSymbol[i] = text;
}

void PrefsData::Set_FAtomSymbol(int i, unsigned int n, const wxString& text)
{
    if (ValidElement(i)) Return_Prefs(n)->fAtomSymbol[i] = text;
}

// ---------------------------------------------------------------- colours

rgbcolor PrefsData::Get_SurfaceColor(unsigned int n) const { return Return_Prefs(n)->surfacecolor; }
// The plain and the positive surface colour are one field: setting either changes both.
rgbcolor PrefsData::Get_PosSurfaceColor(unsigned int n) const { return Return_Prefs(n)->surfacecolor; }
rgbcolor PrefsData::Get_NegSurfaceColor(unsigned int n) const { return Return_Prefs(n)->negsurfacecolor; }
rgbcolor PrefsData::Get_ArrowColor(unsigned int n) const { return Return_Prefs(n)->arrowcolor; }
rgbcolor PrefsData::Get_BondColor(unsigned int n) const { return Return_Prefs(n)->bondcolor; }
rgbcolor PrefsData::Get_GBondColor(unsigned int n) const { return Return_Prefs(n)->gbondcolor; }
rgbcolor PrefsData::Get_BackColor(unsigned int n) const { return Return_Prefs(n)->backcolor; }

void PrefsData::Set_SurfaceColor(unsigned int n, double r, double g, double b)
{
    SetColour(Return_Prefs(n)->surfacecolor, r, g, b);
}

void PrefsData::Set_PosSurfaceColor(unsigned int n, double r, double g, double b)
{
    SetColour(Return_Prefs(n)->surfacecolor, r, g, b);
}

void PrefsData::Set_NegSurfaceColor(unsigned int n, double r, double g, double b)
{
    SetColour(Return_Prefs(n)->negsurfacecolor, r, g, b);
}

void PrefsData::Set_BondColor(unsigned int n, double r, double g, double b)
{
    SetColour(Return_Prefs(n)->bondcolor, r, g, b);
}

void PrefsData::Set_GBondColor(unsigned int n, double r, double g, double b)
{
    SetColour(Return_Prefs(n)->gbondcolor, r, g, b);
}

void PrefsData::Set_ArrowColor(unsigned int n, double r, double g, double b)
{
    SetColour(Return_Prefs(n)->arrowcolor, r, g, b);
}

void PrefsData::Set_BackColor(unsigned int n, double r, double g, double b)
{
    SetColour(Return_Prefs(n)->backcolor, r, g, b);
}

void PrefsData::Set_TextColor(unsigned int n, double r, double g, double b)
{
    // Shows in Get_TextColor only while usefontcolor is on; this call does not switch it on.
    SetColour(Return_Prefs(n)->fontcolor, r, g, b);
}

rgbcolor PrefsData::Get_TextColor(unsigned int n) const
{
    const preference* set = Return_Prefs(n);
    if (set->usefontcolor) return set->fontcolor;
    // Starts from the set's background so that there is a usable colour without a main window, or
    // when the window leaves the variable alone.
    rgbcolor back = set->backcolor;
    if (frame) frame->Get_ViewBackColor(&back);
    // Inverted per component: the built-in background 0.4 gives 0.6, the same grey as the built-in
    // font colour.
    return Colour(1.0 - back.r, 1.0 - back.g, 1.0 - back.b);
}

// ---------------------------------------------------------------- paths

wxString PrefsData::Get_Path(int key, unsigned int n) const
{
    // The first match wins if a key occurs twice. An entry with an empty path returns that empty
    // text; the "." means only that no entry exists.
    for (const auto& entry : Return_Prefs(n)->pathL)
        if (entry->key == static_cast<unsigned int>(key)) return entry->path;
    return ".";
}

// Valid positions for Get_PathNum run from 0 to this count less one.
int PrefsData::Get_PathAnzahl(unsigned int n) const { return static_cast<int>(Return_Prefs(n)->pathL.size()); }

_pathchar_d* PrefsData::Get_PathNum(unsigned int n, int p) const
{
    const pathcharL& list = Return_Prefs(n)->pathL;
    // The size is cast to int so that the comparison is signed; the negative test comes first for
    // the same index.
    if (p < 0 || p >= static_cast<int>(list.size())) return nullptr;
    return list[p].get();
}

// ---------------------------------------------------------------- element lookup

double PrefsData::Get_AtomTypeValenz(int z)
{
    // The tests run upwards and each relies on the ones before it, so their order matters. Values
    // up to 2, including 0 and negative ones, come back unchanged.
    if (z <= 2) return z;
    if (z <= 10) return z - 2;
    if (z <= 18) return z - 10;
    // From here on the d electrons count as well: iron gives 26 - 18 = 8, bromine 35 - 18 = 17.
    if (z <= 36) return z - 18;
    if (z <= 54) return z - 36;
    if (z <= 56) return z - 54;
    if (z <= 71) return 3;  // lanthanides
    // Counting resumes after the lanthanides at 72 - 68 = 4 and reaches 86 - 68 = 18.
    if (z <= 86) return z - 68;
    if (z <= 88) return z - 86;
    if (z <= 103) return 3;  // actinides
    // Goes on to 118 although the element table ends at 109.
    if (z <= 118) return z - 100;
    return -1;
}

// The element number of an atom label, as the readers of many file formats need it:
//  - a first word of three or more characters whose third character is not a digit or a sign is
//    no element label ("Oxygen", "Ca_2", "H1A" give -1; callers rely on that);
//  - otherwise the symbol is the first character taken as upper case, followed by the second
//    character in lower case when that one is a letter ("FE", "fe", "Fe3+", "Cl-", "C12", "CA");
//  - the symbol is looked up from element 109 down to 0, so a symbol that occurs twice in the
//    table is found at its higher number.
int PrefsData::ident_atom(wxString label, unsigned int n) const
{
    if (label.empty()) return -1;

    // Without a blank this is the whole label, so "Fe3+" is judged by its "3" and passes, while
    // "Ca_2" fails on the underscore.
    const wxString word = label.BeforeFirst(' ');
    if (word.length() >= 3) {
        const wxUniChar third = word[2];
        if (!((third >= '0' && third <= '9') || third == '+' || third == '-')) return -1;
    }

    label.Trim(false);
    // A label of blanks alone is empty only after the trim, and the next step reads its first
    // character.
    if (label.empty()) return -1;

    wxString symbol;
    wxUniChar first = label[0];
    // Lower case lies 32 above upper case in ASCII: "f" is 102 and becomes 70, "F". Digits and
    // capitals are not above "Z" and stay.
    if (first.IsAscii() && first > 'Z') first = wxUniChar(first.GetValue() - 32);
    symbol += first;
    if (label.length() >= 2) {
        const wxUniChar second = label[1];
        // A digit, sign or blank in second place ends the symbol, so "C12" is looked up as "C",
        // whereas "CA" becomes "Ca".
        if (second.IsAscii() && ((second >= 'a' && second <= 'z') || (second >= 'A' && second <= 'Z'))) {
            symbol += wxUniChar(second >= 'a' ? second.GetValue() : second.GetValue() + 32);
        }
    }

    const preference* set = Return_Prefs(n);
    // The comparison is exact, hence the case folding above. Entries not yet filled cannot match,
    // because the symbol has at least one character.
    for (int i = ELEMENT_COUNT - 1; i >= 0; --i)
        if (set->atomSymbol[i] == symbol) return i;
    const std::string ascii = symbol.ToStdString();
    // Reached only when the table has no such symbol, so a table entry takes precedence; the
    // result is passed on unchanged.
    return kxHydrogenIsotope(ascii.data(), ascii.size());
}
