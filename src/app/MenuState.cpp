/*
 * Turns one kxMenuInput into an ordered list of enable, check and label settings, without touching
 * a widget. Always lays down what holds in every case, then either WithDocument or NoDocument
 * decides the bulk of the entries, and Marks finally sets the marks of the choice groups. They all
 * append to one Settings object, and the list is applied front to back, so a later setting for the
 * same entry and scope overrides an earlier one. Many rules rely on this: a block greys a group
 * first and a narrower rule after it enables some of them again. Moving a block can therefore
 * change the result even if no line in it changes.
 */
#include "app/MenuState.h"

#include "app/EventId.h"
#include "app/MenuTable.h"

#include <initializer_list>

namespace {

constexpr int kDataMolecule = 1;
constexpr int kDataCrystal = 2;
constexpr int kDataBox = 4;

// Menu labels show numbers with a decimal point, whatever the locale.
wxString PointDecimal(wxString text)
{
    // Format writes the separator of the current locale, so 1.85 may arrive as "1,85" and leaves
    // as "1.85". Every comma is replaced, so pass only a number without digit grouping.
    text.Replace(",", ".");
    return text;
}

// Collects settings instead of applying them. Nothing is merged or removed, so an entry may occur
// several times and its last occurrence decides.
class Settings {
public:
    // The scope defaults to the menu bar. An entry that also sits in the view's popup needs a
    // second call with SCOPE_VIEW, or the two menus drift apart.
    void Enable(std::initializer_list<int> ids, bool on, kxMenuScope scope = SCOPE_BAR)
    {
        for (int id : ids) out.push_back({scope, id, kxMenuSetting::ENABLE, on, {}});
    }
    // The braces select the list overload; passing the plain id here would make this function call
    // itself without end.
    void Enable(int id, bool on, kxMenuScope scope = SCOPE_BAR) { Enable({id}, on, scope); }
    void Check(std::initializer_list<int> ids, bool on, kxMenuScope scope = SCOPE_BAR)
    {
        for (int id : ids) out.push_back({scope, id, kxMenuSetting::CHECK, on, {}});
    }
    void Check(int id, bool on, kxMenuScope scope = SCOPE_BAR) { Check({id}, on, scope); }
    // Labels exist for the menu bar only; the false is a filler, since a LABEL setting makes no
    // use of the flag.
    void Label(int id, const wxString& label) { out.push_back({SCOPE_BAR, id, kxMenuSetting::LABEL, false, label}); }

    // Kept in call order, which is the order of application.
    std::vector<kxMenuSetting> out;
};

// Every property entry of File > Load Props, its submenus included.
void PropertyEntries(kxMenuKey key, std::vector<int>& ids)
{
    const kxMenuDef& def = kxGetMenuDef(key);
    for (std::size_t i = 0; i < def.count; ++i) {
        const kxMenuRow& row = def.rows[i];
        // A submenu row contributes its children but not its own identifier, which may be wxID_ANY
        // and would then name no particular entry. The recursion ends because the menus do not
        // contain themselves; a table that broke this would never return.
        if (row.kind == MI_SUBMENU)
            PropertyEntries(row.submenu, ids);
        else if (row.kind != MI_SEPARATOR)
            ids.push_back(row.id);
    }
}

// Runs before everything else, because Marks later checks one of the display styles cleared here.
void Always(Settings& s)
{
    // All styles are cleared, since only the current one is set afterwards; without this the
    // previous style would keep its mark beside the new one.
    s.Check({ID_STYLE_HIDE, ID_STYLE_LINES, ID_STYLE_BALL_STICK, ID_STYLE_MOD_BALL_STICK, ID_STYLE_SPACEFILL}, false);
    s.Enable({ID_STEREO_GREEN_RED, ID_STEREO_BLUE_RED, ID_STEREO_CYAN_RED}, false, SCOPE_STEREO);
    std::vector<int> props;
    PropertyEntries(MENU_PROPS, props);
    // Property files can be chosen with or without a document, so these entries are settled here
    // for both cases; the two diffraction entries are the exception and stay greyed.
    for (int id : props) s.Enable(id, id != ID_PROPS_XRAY && id != ID_PROPS_NEUTRON);
    // No later rule names this entry or ID_UCS_TAKE, so both stay greyed in every state.
    s.Enable(ID_SPECTRUM_PHONON, false, SCOPE_SPECTRA);
    s.Enable(ID_UCS_TAKE, false);
}

// Greys the entries that act on a structure. It has to name them one by one: an entry enabled by
// an earlier WithDocument and missing here would stay enabled after the last document is closed.
void NoDocument(Settings& s)
{
    s.Enable({ID_GOM_SUBMENU, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_PRINT, wxID_UNDO, ID_EDIT_COPY}, false);
    s.Enable({ID_DISPLAY_CENTER, ID_TRAJ_SUBMENU, ID_VIB_SUBMENU, ID_ORBITAL_SUBMENU, ID_RESTORE_ORIENTATION,
              ID_FORCE_SCALE, ID_MAGMOM_SCALE, ID_SHOW_SYMBOLS, ID_SHOW_CSYMBOLS, ID_SHOW_NUMBERS,
              ID_SHOW_DISTANCES, ID_SHOW_ANGLES, ID_SHOW_DIHEDRALS, ID_SHOW_CHARGE1, ID_SHOW_CHARGE2,
              ID_SHOW_MAGMOM1, ID_SHOW_MAGMOM2, ID_SHOW_DIPOLE, ID_SHOW_QUADRUPOLE, ID_SHOW_ENERGY1,
              ID_SHOW_ENERGY2, ID_SHOW_TEMPERATURE, ID_SHOW_CELL, ID_IGNORE_HYDROGEN, ID_SHOW_H_SYMBOL,
              ID_SHOW_H_NUMBER, ID_NO_BONDS, ID_COLORED_BONDS, ID_SHOW_ATOMKEY, ID_TRACK_ATOMS,
              ID_SHOW_X_ATOM, ID_SHOW_X_CUBE, ID_SHOW_COORDSYS, ID_SHOW_COORDSYS_ZERO, ID_LABEL_UNITS,
              ID_LABEL_STATIC_SIZE, ID_LABEL_RELOCATE, ID_LABEL_NO_HIDE, ID_LABEL_LINES, ID_LABEL_1A_ORDER},
             false);
    s.Enable({ID_VIEW_CONTROL, ID_SECOND_WINDOW_OPEN, ID_SECOND_WINDOW_CLOSE, ID_LINK_MOVEMENT,
              ID_UNLINK_MOVEMENT},
             false);
    s.Enable({ID_SELECTION_SUBMENU, ID_HANDLE_SUBMENU, ID_GOODIES_SUBMENU, ID_HANDLE_STOP, ID_SHOW_SELECTION,
              ID_CLEAR_SELECTION, ID_MEASURE_WINDOW, ID_CLEAN_DISPLAY, ID_MOVE_MODE, ID_UCS_DEFINE,
              ID_UCS_MERGE, ID_UCS_CLEAR, ID_AUTO_BONDS},
             false);
    // Move mode is also in the view's popup, which the menu bar setting above does not reach.
    s.Enable(ID_MOVE_MODE, false, SCOPE_VIEW);
    s.Enable({ID_HANDLE_ATOM_LABEL, ID_HANDLE_TEXT, ID_HANDLE_DISTANCE, ID_HANDLE_ANGLE, ID_HANDLE_DIHEDRAL,
              ID_HANDLE_CHARGE1, ID_HANDLE_CHARGE2, ID_HANDLE_SET_LABEL},
             false);
    // WithDocument enables the same five, so their state does not depend on a document; only their
    // check marks change, in Marks.
    s.Enable({ID_SELSTYLE_HIDE, ID_SELSTYLE_LINE, ID_SELSTYLE_BALL_STICK, ID_SELSTYLE_SPACEFILL,
              ID_SELSTYLE_MOD_BALL_STICK},
             true);
    s.Enable({ID_REMOVE_TRACKED, ID_REMOVE_COLORSCALED, ID_SHOW_ALL_ATOMS, ID_HIDE_ALL_LABELS,
              ID_HIDE_ALL_CHARGE1, ID_HIDE_ALL_CHARGE2, ID_CALC_BONDS, ID_MODIFY_ATOM, ID_POLYHEDRA, ID_PLANES,
              ID_ZMATRIX_EDIT, ID_BRILLOUIN_ZONE},
             false);
    s.Enable({ID_TRAJ_FIRST_STEP, ID_TRAJ_LAST_STEP, ID_VIB_ARROWS, ID_VIB_ELLIPSOID, ID_SYMMETRY,
              ID_EXPORT_SUBMENU, ID_PICTURES_SUBMENU, ID_MOVIE_SUBMENU},
             false);
    s.Enable({ID_MOLECULE_INFO, ID_MERGE_MOLECULES, ID_COMPARE_MOLECULES}, false);
    // These entries create a document, so they must work when there is none.
    s.Enable({ID_NEW_MOLECULE, ID_NEW_ZMATRIX, ID_NEW_CRYSTAL}, true);
    s.Enable(ID_MODULE_DIALOG, false);
    // Replaces the label that a data kind gave the entry, such as "QC-&Module", and drops its
    // Ctrl-M shortcut with it.
    s.Label(ID_MODULE_DIALOG, "Module");
    s.Enable({ID_MODULE_LMTO, ID_MODULE_GAUSSIAN, ID_MODULE_GAMESS_US, ID_MODULE_VASP, ID_MODULE_GULP}, false);
    s.Enable({ID_MODULE_PHONON, ID_MODULE_PELTO, ID_MODULE_ESFF, ID_MODULE_EHT, ID_MODULE_RERANGE, ID_EXPORT_PELTO,
              ID_DIFFRACTION_XRAY, ID_MODULE_GOM},
             false);
    s.Enable({ID_EXPORT_PDB, ID_EXPORT_ADF, ID_EXPORT_ABINIT, ID_EXPORT_QESPRESSO, ID_EXPORT_MULT,
              ID_EXPORT_GAMESS_UK, ID_EXPORT_CPMD, ID_EXPORT_CML, ID_EXPORT_CIF, ID_EXPORT_CRYSTALMAKER,
              ID_EXPORT_CRYSTAL, ID_EXPORT_MACMOLECULE, ID_EXPORT_VIEWKEL, ID_EXPORT_WIEN2K, ID_EXPORT_VASP,
              ID_EXPORT_NWCHEM, ID_EXPORT_EXCITING, ID_EXPORT_FPLO, ID_EXPORT_CONQUEST},
             false);
}

// Expects hasStructure to be true, since the facts are otherwise mere defaults. The first part
// sets values that suit any structure, many of them greyed; the data-kind rules near the end then
// enable what the kind allows and so must stay behind them.
void WithDocument(Settings& s, const kxMenuInput& in)
{
    const kxStructureFacts& f = in.facts;
    s.Enable(ID_GOM_SUBMENU, true);
    for (std::size_t i = 0; i < in.templates.size(); ++i) {
        const kxTemplateKinds& t = in.templates[i];
        const int id = ID_GOM_FIRST + static_cast<int>(i);
        // The identifiers reserved for templates form a closed range. Templates beyond it get no
        // setting, because their number would belong to some other command.
        if (id > ID_GOM_LAST) break;
        // A template is offered when it declares the kind of the structure. One that accepts
        // crystals only is enabled for data kind 2 and greyed for 1 and 4.
        const bool on = (t.crystal && f.dataKind == kDataCrystal) || (t.molecule && f.dataKind == kDataMolecule) ||
                        (t.box && f.dataKind == kDataBox);
        s.Enable(id, on);
    }
    s.Enable({ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_PRINT, ID_DISPLAY_CENTER, ID_VIEW_CONTROL, ID_FORCE_SCALE}, true);
    s.Enable({ID_SHOW_SYMBOLS, ID_SHOW_NUMBERS}, true);
    s.Check(ID_SHOW_SYMBOLS, f.showSymbols);
    s.Check(ID_SHOW_NUMBERS, f.showNumbers);

    // The label names what the file called the value; the entry keeps its shortcut. A name that
    // reads as nothing (none given, blanks, a tab that would start the shortcut) leaves the plain
    // label: the widgets refuse an entry without text.
    auto named = [&s](int id, bool has, const wxString& name, const char* plain, bool shown,
                      const char* shortcut = "") {
        // Works on a copy, and replaces tabs and line breaks before trimming, so that a name made
        // only of them ends up empty. For example "\tFermi " becomes " Fermi " and then "Fermi".
        wxString text = name;
        text.Replace("\t", " ");
        text.Replace("\n", " ");
        text.Replace("\r", " ");
        text.Trim(true).Trim(false);
        s.Enable(id, has);
        // The shortcut is added after the choice of text, so it follows a given name as well as
        // the plain one: "E\ttot" for the first energy gives "E tot\tCtrl-9", with the single tab
        // where the shortcut starts.
        s.Label(id, (has && !text.empty() ? text : wxString(plain)) + shortcut);
        // A greyed entry carries no check mark: there is nothing it could show.
        s.Check(id, has && shown);
    };
    named(ID_SHOW_CHARGE1, f.hasCharge1, f.charge1Name, "Charge1", f.showCharge1);
    named(ID_SHOW_CHARGE2, f.hasCharge2, f.charge2Name, "Charge2", f.showCharge2);
    s.Enable(ID_SHOW_MAGMOM1, f.hasMagMom1);
    s.Check(ID_SHOW_MAGMOM1, f.showMagMom1);
    s.Enable({ID_SHOW_MAGMOM2, ID_MAGMOM_SCALE}, f.hasMagMom2);
    s.Check(ID_SHOW_MAGMOM2, f.showMagMom2);
    s.Enable(ID_SHOW_DIPOLE, false);
    s.Check(ID_SHOW_DIPOLE, f.showDipole);
    // A negative value, by default -1, means that no dipole is known, while a true zero still
    // shows as "Dipole: 0.00 D". A value of 1.854 gives "Dipole: 1.85 D". The entry itself stays
    // greyed, so its label and mark only report.
    s.Label(ID_SHOW_DIPOLE, f.dipoleAbs > -0.1 ? "Dipole: " + PointDecimal(wxString::Format("%.2f", f.dipoleAbs)) + " D" : wxString("Dipole"));
    s.Enable(ID_SHOW_QUADRUPOLE, false);
    s.Check(ID_SHOW_QUADRUPOLE, f.showQuadrupole);
    s.Enable(ID_SHOW_TEMPERATURE, f.hasTemperature);
    s.Check(ID_SHOW_TEMPERATURE, f.showTemperature);
    // The check mark says whether the cell frame is shown.
    s.Enable(ID_SHOW_CELL, f.hasCell);
    s.Check(ID_SHOW_CELL, f.showCell);
    named(ID_SHOW_ENERGY1, f.hasEnergy1, f.energy1Name, "Energy1", f.showEnergy1, "\tCtrl-9");
    named(ID_SHOW_ENERGY2, f.hasEnergy2, f.energy2Name, "Energy2", f.showEnergy2, "\tCtrl-0");

    // Switches that need nothing but a structure: always enabled, with the mark taken from the
    // record. Each one is also greyed in NoDocument, so a new switch belongs in both places.
    const struct {
        int id;
        bool mark;
    } switches[] = {
        {ID_IGNORE_HYDROGEN, f.ignoreH},     {ID_SHOW_H_SYMBOL, f.showHSymbol},     {ID_SHOW_H_NUMBER, f.showHNumber},
        {ID_NO_BONDS, f.noBonds},            {ID_COLORED_BONDS, f.coloredBonds},    {ID_SHOW_ATOMKEY, f.showAtomKey},
        {ID_TRACK_ATOMS, f.trackAtoms},      {ID_SHOW_X_CUBE, f.showXCube},         {ID_SHOW_X_ATOM, f.showXAtom},
        {ID_SHOW_COORDSYS, f.showCoordSys},  {ID_SHOW_COORDSYS_ZERO, f.coordSysAtZero},
        {ID_LABEL_UNITS, f.labelUnits},      {ID_LABEL_STATIC_SIZE, f.staticLabelSize},
        {ID_LABEL_RELOCATE, f.relocateLabels}, {ID_LABEL_NO_HIDE, f.keepLabels}, {ID_LABEL_LINES, f.labelLines},
        {ID_LABEL_1A_ORDER, f.labelOrder1A},
    };
    for (const auto& sw : switches) {
        s.Enable(sw.id, true);
        s.Check(sw.id, sw.mark);
    }
    s.Enable({ID_SELSTYLE_HIDE, ID_SELSTYLE_LINE, ID_SELSTYLE_BALL_STICK, ID_SELSTYLE_SPACEFILL,
              ID_SELSTYLE_MOD_BALL_STICK},
             true);
    // Linking needs two windows. With the second one open, exactly one of Link and Unlink can be
    // chosen, depending on the current state; without it both are greyed.
    if (in.secondWindowShown) {
        s.Enable(ID_SECOND_WINDOW_OPEN, false);
        s.Enable(ID_SECOND_WINDOW_CLOSE, true);
        s.Enable(ID_LINK_MOVEMENT, !in.linkWindows);
        s.Enable(ID_UNLINK_MOVEMENT, in.linkWindows);
    } else {
        s.Enable(ID_SECOND_WINDOW_OPEN, true);
        s.Enable({ID_SECOND_WINDOW_CLOSE, ID_LINK_MOVEMENT, ID_UNLINK_MOVEMENT}, false);
    }
    s.Enable({ID_REMOVE_TRACKED, ID_REMOVE_COLORSCALED, ID_SHOW_ALL_ATOMS, ID_HIDE_ALL_LABELS}, true);
    // Hiding or showing all labels of a value makes sense only if the structure carries that
    // value, so each pair follows its own flag.
    s.Enable({ID_HIDE_ALL_CHARGE1, ID_SHOW_ALL_CHARGE1}, f.hasCharge1);
    s.Enable({ID_HIDE_ALL_CHARGE2, ID_SHOW_ALL_CHARGE2}, f.hasCharge2);
    s.Enable({ID_HIDE_ALL_MAGMOM1, ID_SHOW_ALL_MAGMOM1}, f.hasMagMom1);
    s.Enable({ID_HIDE_ALL_MAGMOM2, ID_SHOW_ALL_MAGMOM2}, f.hasMagMom2);
    s.Enable({ID_CALC_BONDS, ID_AUTO_BONDS, ID_MODIFY_ATOM}, true);
    s.Enable(wxID_UNDO, in.undoAvailable);
    s.Enable(ID_EDIT_COPY, false);
    s.Enable({ID_TRAJ_FIRST_STEP, ID_TRAJ_LAST_STEP, ID_VIB_ARROWS, ID_VIB_ELLIPSOID, ID_RESTORE_ORIENTATION,
              ID_SELECTION_SUBMENU},
             true);
    s.Enable({ID_HANDLE_ATOM_LABEL, ID_HANDLE_TEXT, ID_HANDLE_SET_LABEL}, true);
    // The atoms field is a count that must be exceeded, one less than the measurement needs. With
    // three atoms, 3 > 1 and 3 > 2 enable distance and angle, while 3 > 3 fails and greys the
    // dihedral. The same test governs picking a measurement and displaying it.
    const struct {
        int handle, display, atoms;
        bool mark;
    } picks[] = {
        {ID_HANDLE_DISTANCE, ID_SHOW_DISTANCES, 1, f.showDistances},
        {ID_HANDLE_ANGLE, ID_SHOW_ANGLES, 2, f.showAngles},
        {ID_HANDLE_DIHEDRAL, ID_SHOW_DIHEDRALS, 3, f.showDiheds},
    };
    for (const auto& p : picks) {
        s.Enable({p.handle, p.display}, f.atomCount > p.atoms);
        s.Check(p.display, p.mark);
    }
    s.Enable(ID_HANDLE_CHARGE1, f.hasCharge1);
    s.Enable(ID_HANDLE_CHARGE2, f.hasCharge2);
    s.Enable({ID_HANDLE_STOP, ID_SHOW_SELECTION, ID_CLEAR_SELECTION, ID_MEASURE_WINDOW, ID_CLEAN_DISPLAY,
              ID_UCS_DEFINE, ID_UCS_CLEAR, ID_HANDLE_SUBMENU, ID_GOODIES_SUBMENU, ID_SYMMETRY},
             true);
    s.Check(ID_SHOW_SELECTION, in.showSelection);
    // The entry exists in both menus and must show the same state in each.
    for (kxMenuScope scope : {SCOPE_BAR, SCOPE_VIEW}) {
        s.Enable(ID_MOVE_MODE, true, scope);
        s.Check(ID_MOVE_MODE, in.moveMode, scope);
    }
    s.Enable(ID_UCS_MERGE, in.merged);
    // One field is compared with three different codes, so at most one spectrum is offered, and
    // any other code, the default 0 included, greys all three.
    s.Enable(ID_SPECTRUM_IR, f.spectrumKind == 32, SCOPE_SPECTRA);
    s.Enable(ID_SPECTRUM_UVVIS, f.spectrumKind == 31, SCOPE_SPECTRA);
    s.Enable(ID_SPECTRUM_NMR, f.spectrumKind == 33, SCOPE_SPECTRA);
    s.Enable({ID_EXPORT_SUBMENU, ID_PICTURES_SUBMENU, ID_MOLECULE_INFO}, true);
    s.Enable(ID_MOVIE_SUBMENU, f.hasTrajectory || f.hasVibrations);
    // The count is all that is tested here; the module row of this command asks in addition for a
    // document position of at least 1.
    s.Enable(ID_MERGE_MOLECULES, in.documentCount >= 2);
    s.Enable({ID_NEW_MOLECULE, ID_NEW_ZMATRIX, ID_NEW_CRYSTAL, ID_MODULE_GAUSSIAN, ID_MODULE_GAMESS_US,
              ID_MODULE_VASP, ID_MODULE_GULP},
             true);
    // Greyed as a starting point: each of the three data kinds enables the dialog below, but only
    // crystals enable LMTO.
    s.Enable({ID_MODULE_DIALOG, ID_MODULE_LMTO}, false);
    // The set-ups and windows that work on any structure, and those that need a crystal's cell.
    s.Enable({ID_MODULE_PELTO, ID_MODULE_ESFF, ID_MODULE_EHT, ID_EXPORT_PELTO, ID_MODULE_GOM}, true);
    s.Enable({ID_MODULE_PHONON, ID_MODULE_RERANGE, ID_DIFFRACTION_XRAY}, f.hasCell);
    s.Label(ID_STYLE_MOD_BALL_STICK, "Mod. Ball-Stick\tCtrl-3");
    s.Enable({ID_EXPORT_ADF, ID_EXPORT_MULT, ID_EXPORT_ABINIT, ID_EXPORT_QESPRESSO, ID_EXPORT_CPMD, ID_EXPORT_CML,
              ID_EXPORT_CIF, ID_EXPORT_CRYSTALMAKER, ID_EXPORT_CRYSTAL, ID_EXPORT_VASP, ID_EXPORT_NWCHEM,
              ID_EXPORT_EXCITING, ID_EXPORT_FPLO, ID_EXPORT_CONQUEST, ID_EXPORT_DLPOLY, ID_EXPORT_PDB,
              ID_EXPORT_POVRAY, ID_EXPORT_CINEMA4D, ID_EXPORT_XYZ, ID_EXPORT_XMOL, ID_EXPORT_GHEMICAL,
              ID_EXPORT_LMTO},
             true);
    // No rule below enables these two again.
    s.Enable({ID_EXPORT_GAMESS_UK, ID_EXPORT_MACMOLECULE}, false);
    // Z-Matrix stays disabled whatever the structure: no window edits the Z-matrix of an open one.
    s.Enable({ID_EXPORT_SCHAKAL, ID_EXPORT_VIEWKEL, ID_EXPORT_WIEN2K, ID_PLANES, ID_ZMATRIX_EDIT, ID_BRILLOUIN_ZONE,
              ID_COMPARE_MOLECULES, ID_SHOW_CSYMBOLS},
             false);
    s.Check(ID_SHOW_CSYMBOLS, f.showCrystSymbols);
    s.Enable(ID_POLYHEDRA, true);

    // Data-kind rules: the first matching bit applies.
    auto cellRule = [&] {
        // Sets both entries outright, on or off, so it must be called after the greying above. A
        // crystal with a cell still leaves Compare greyed while it is the only document.
        s.Enable(ID_COMPARE_MOLECULES, f.hasCell && in.documentCount >= 2);
        // Either a stored reciprocal cell or a reciprocal space group above 0 is enough, but the
        // direct cell is required in both cases.
        s.Enable(ID_BRILLOUIN_ZONE, f.hasCell && (f.hasRecCell || f.reciprocalSpaceGroup > 0));
    };
    // The tests run from the lowest bit up. A value of 6 has no molecule bit, so it takes the
    // crystal branch and never reaches the box rules. A molecule keeps the crystal entries greyed
    // as set above.
    if (f.dataKind & kDataMolecule) {
        s.Enable(ID_MODULE_DIALOG, true);
        s.Label(ID_MODULE_DIALOG, "QC-&Module\tCtrl-M");
    } else if (f.dataKind & kDataCrystal) {
        s.Enable(ID_MODULE_DIALOG, true);
        s.Label(ID_MODULE_DIALOG, "Crystal-&Module\tCtrl-M");
        // Overrides the greying done earlier for the entries that need a crystal.
        s.Enable({ID_SHOW_CSYMBOLS, ID_MODULE_LMTO, ID_GOM_SUBMENU, ID_EXPORT_MULT, ID_EXPORT_ABINIT,
                  ID_EXPORT_QESPRESSO, ID_EXPORT_SCHAKAL, ID_EXPORT_LMTO, ID_EXPORT_VIEWKEL, ID_EXPORT_WIEN2K,
                  ID_SYMMETRY, ID_POLYHEDRA, ID_PLANES},
                 true);
        cellRule();
    } else if (f.dataKind & kDataBox) {
        s.Enable(ID_MODULE_DIALOG, true);
        s.Label(ID_MODULE_DIALOG, "MD-&Module\tCtrl-M");
        cellRule();
        // Boxes share planes and polyhedra with crystals but get only one of the crystal-only
        // export formats.
        s.Enable({ID_EXPORT_WIEN2K, ID_POLYHEDRA, ID_PLANES}, true);
    }
    s.Enable(ID_TRAJ_SUBMENU, f.hasTrajectory);
    // Both are needed: the flag alone can be set while the list of vibration atoms is empty.
    s.Enable(ID_VIB_SUBMENU, f.hasVibrations && f.hasVibAtoms);
    s.Enable(ID_ORBITAL_SUBMENU, f.hasOrbitals);
}

// Handles groups in which one entry at most carries the mark. Entries keep their old mark unless
// told otherwise, so the rest of a group has to be cleared as well as the current one set.
void Marks(Settings& s, const kxMenuInput& in)
{
    const int selStyles[] = {ID_SELSTYLE_HIDE, ID_SELSTYLE_LINE, ID_SELSTYLE_BALL_STICK, ID_SELSTYLE_MOD_BALL_STICK,
                             ID_SELSTYLE_SPACEFILL};
    // Each style is compared in turn, which sets and clears in one pass; a value that matches none
    // leaves the group unmarked.
    for (int id : selStyles) s.Check(id, id == in.atomAction);

    // Must hold every identifier that kxHandleModeEntry can return. One missing here would keep
    // its mark after the mode has moved on.
    const int handles[] = {ID_HANDLE_ATOM,     ID_HANDLE_TRACK,    ID_HANDLE_COLORSCALE,  ID_HANDLE_ATOMKEY,
                           ID_HANDLE_BOND,     ID_HANDLE_ATOM_LABEL, ID_HANDLE_TEXT,      ID_HANDLE_DISTANCE,
                           ID_HANDLE_ANGLE,    ID_HANDLE_DIHEDRAL, ID_HANDLE_CHARGE1,     ID_HANDLE_CHARGE2,
                           ID_HANDLE_TRIANGLE, ID_HANDLE_PLANE,    ID_HANDLE_MAGMOM1,     ID_HANDLE_MAGMOM2,
                           ID_HANDLE_MAGMOM_ARROW, ID_HANDLE_SET_LABEL};
    for (kxMenuScope scope : {SCOPE_BAR, SCOPE_VIEW})
        for (int id : handles) s.Check(id, false, scope);

    // The style number is an offset from ID_STYLE_HIDE, so the style identifiers must stay
    // consecutive and in the order of the style numbers. The default 2 marks ID_STYLE_HIDE + 2; a
    // negative number falls back to ID_STYLE_HIDE.
    s.Check(in.dispStyle < 0 ? int(ID_STYLE_HIDE) : ID_STYLE_HIDE + in.dispStyle, true);

    // Zero means that the mode has no entry, and the group then stays cleared.
    if (int entry = kxHandleModeEntry(in.handleMode))
        for (kxMenuScope scope : {SCOPE_BAR, SCOPE_VIEW}) s.Check(entry, true, scope);
}

}  // namespace

// Several modes that differ by hundreds share one entry, as 5, 105, 205 and 305 all mark the
// dihedral, so the mark stays put while the mode moves among them.
int kxHandleModeEntry(int handleMode)
{
    switch (handleMode) {
    case 0: return ID_HANDLE_ATOM;
    case 1: case 101: return ID_HANDLE_BOND;
    case 2: return ID_HANDLE_ATOM_LABEL;
    case 3: case 103: return ID_HANDLE_DISTANCE;
    case 4: case 104: case 204: return ID_HANDLE_ANGLE;
    case 5: case 105: case 205: case 305: return ID_HANDLE_DIHEDRAL;
    case 6: return ID_HANDLE_CHARGE1;
    case 7: return ID_HANDLE_CHARGE2;
    case 8: case 108: case 208: return ID_HANDLE_TRIANGLE;
    case 9: return ID_HANDLE_MAGMOM1;
    case 10: return ID_HANDLE_MAGMOM2;
    case 11: return ID_HANDLE_SET_LABEL;
    case 17: return ID_HANDLE_TRACK;
    case 19: return ID_HANDLE_COLORSCALE;
    case 21: return ID_HANDLE_MAGMOM_ARROW;
    case 22: case 122: case 222: case 322: return ID_HANDLE_PLANE;
    // A mode of its own, not a variant of 20, which has no entry. Reducing the mode modulo 100
    // would lose it, so the codes are listed one by one.
    case 120: return ID_HANDLE_TEXT;
    // Covers -1, the default mode, and every code without a menu entry.
    default: return 0;
    }
}

std::vector<kxMenuSetting> kxComputeMenuState(const kxMenuInput& in)
{
    Settings s;
    Always(s);
    if (in.documentCount > 0 && in.hasStructure)
        WithDocument(s, in);
    else
        NoDocument(s);
    // Entries with nothing to open are offered only when they can: PROPERTY shows the property
    // window again, and there is none before a property file or plot made one.
    s.Enable(ID_MODULE_PROPERTY, in.propertyWindow);
    // Has to follow Always, which clears the display styles; the other way round the current style
    // would lose its mark.
    Marks(s, in);
    return s.out;
}
