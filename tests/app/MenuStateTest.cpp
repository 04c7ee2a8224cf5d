/*
 * Checks which menu entries end up enabled, checked or relabelled for a given program state, using
 * plain data and no menu widgets. Each test fills a kxMenuInput and hands it to Apply, which
 * replays the settings from kxComputeMenuState into a map keyed by scope and identifier. The
 * lookup helpers then read the final state from that map. Because later settings override earlier
 * ones, the tests fix the outcome and not the number or order of the settings. A changed input
 * needs a new Apply call, since the map is a snapshot.
 */
#include <gtest/gtest.h>

#include "app/EventId.h"
#include "app/MenuState.h"

#include <map>
#include <optional>

namespace {

// An empty optional means that no setting touched the property, which keeps "left alone" apart
// from "set to false".
struct Final {
    std::optional<bool> enabled, checked;
    std::optional<wxString> label;
};

// The state each entry ends with after the settings are applied in order.
std::map<std::pair<int, int>, Final> Apply(const kxMenuInput& in)
{
    std::map<std::pair<int, int>, Final> out;
    for (const kxMenuSetting& s : kxComputeMenuState(in)) {
        // Creates the entry on its first setting. Each kind of setting writes only its own field,
        // so a CHECK never disturbs an earlier ENABLE for the same entry.
        Final& f = out[{s.scope, s.id}];
        if (s.what == kxMenuSetting::ENABLE) f.enabled = s.on;
        if (s.what == kxMenuSetting::CHECK) f.checked = s.on;
        if (s.what == kxMenuSetting::LABEL) f.label = s.label;
    }
    return out;
}

// False both for a disabled entry and for one that was never set, so use Disabled when a test must
// prove that an entry was switched off.
bool Enabled(const std::map<std::pair<int, int>, Final>& m, int id, kxMenuScope scope = SCOPE_BAR)
{
    auto it = m.find({scope, id});
    return it != m.end() && it->second.enabled.value_or(false);
}
// True only after an explicit ENABLE setting with false; an entry missing from the map does not
// count as disabled.
bool Disabled(const std::map<std::pair<int, int>, Final>& m, int id, kxMenuScope scope = SCOPE_BAR)
{
    auto it = m.find({scope, id});
    return it != m.end() && it->second.enabled.has_value() && !*it->second.enabled;
}
// An entry that was never set counts as unchecked, so a false result does not prove that a mark
// was removed.
bool Checked(const std::map<std::pair<int, int>, Final>& m, int id, kxMenuScope scope = SCOPE_BAR)
{
    auto it = m.find({scope, id});
    return it != m.end() && it->second.checked.value_or(false);
}
// Looks in the menu bar only. The "(unset)" text shows that no label setting was issued, as for an
// unknown data kind.
wxString Label(const std::map<std::pair<int, int>, Final>& m, int id)
{
    auto it = m.find({SCOPE_BAR, id});
    return it != m.end() && it->second.label ? *it->second.label : wxString("(unset)");
}

// The smallest input with an active structure. kind is a set of bits, and four atoms are enough
// for every pick entry, dihedrals included; a test then changes just the facts it is about.
kxMenuInput MenuStateWithDocument(int kind, int documents = 1)
{
    kxMenuInput in;
    in.documentCount = documents;
    in.hasStructure = true;
    in.facts.dataKind = kind;
    in.facts.atomCount = 4;
    return in;
}

}  // namespace

TEST(MenuState, NoDocument)
{
    kxMenuInput in;
    // atomAction holds the identifier of the menu entry itself, so the mark belongs on the entry
    // with this same identifier.
    in.atomAction = ID_SELSTYLE_LINE;
    const auto m = Apply(in);
    // The casts give the list one element type: wxID_UNDO and the program's own identifiers come
    // from different enumerations, and the loop could not deduce a common type.
    for (int id : {int(ID_FILE_CLOSE), int(ID_FILE_SAVE), int(ID_FILE_PRINT), int(wxID_UNDO), int(ID_MODULE_DIALOG), int(ID_SHOW_CELL),
                   int(ID_MOVE_MODE), int(ID_SYMMETRY), int(ID_MOLECULE_INFO)})
        EXPECT_TRUE(Disabled(m, id)) << id;
    // The view's popup has its own key in the map, so the bar entry checked above says nothing
    // about this one.
    EXPECT_TRUE(Disabled(m, ID_MOVE_MODE, SCOPE_VIEW));
    for (int id : {ID_NEW_MOLECULE, ID_NEW_ZMATRIX, ID_NEW_CRYSTAL}) EXPECT_TRUE(Enabled(m, id)) << id;
    EXPECT_EQ(Label(m, ID_MODULE_DIALOG), "Module");
    // set in every state
    EXPECT_TRUE(Disabled(m, ID_PROPS_XRAY));
    EXPECT_TRUE(Enabled(m, ID_PROPS_VASP_DOSCAR));
    EXPECT_TRUE(Disabled(m, ID_STEREO_CYAN_RED, SCOPE_STEREO));
    EXPECT_TRUE(Disabled(m, ID_SPECTRUM_PHONON, SCOPE_SPECTRA));
    EXPECT_TRUE(Checked(m, ID_SELSTYLE_LINE));
    EXPECT_FALSE(Checked(m, ID_SELSTYLE_HIDE));
    EXPECT_TRUE(Checked(m, ID_STYLE_BALL_STICK));  // display style 2
}

TEST(MenuState, DocumentsOpenWithoutActiveDocumentShowTheEmptyState)
{
    kxMenuInput in;
    // Only the count is set, and hasStructure keeps its default. Open documents alone must not
    // enable anything that acts on the active one.
    in.documentCount = 2;
    const auto m = Apply(in);
    EXPECT_TRUE(Disabled(m, ID_FILE_CLOSE));
    EXPECT_EQ(Label(m, ID_MODULE_DIALOG), "Module");
}

// The kind is tested bit by bit, molecule first. For 3 = 1 | 2 the molecule bit decides, so the
// label is the QC one and the crystal-only symbols entry stays disabled.
TEST(MenuState, ModuleLabelAndToolsByDataKind)
{
    const struct {
        int kind;
        const char* label;
        bool csymbols;
    } cases[] = {
        {1, "QC-&Module\tCtrl-M", false},
        {2, "Crystal-&Module\tCtrl-M", true},
        {3, "QC-&Module\tCtrl-M", false},  // the molecule bit comes first
        {4, "MD-&Module\tCtrl-M", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto m = Apply(MenuStateWithDocument(c.kind));
        EXPECT_EQ(Label(m, ID_MODULE_DIALOG), c.label);
        EXPECT_TRUE(Enabled(m, ID_MODULE_DIALOG));
        // Z-Matrix opens nothing for any kind of structure, and says so by staying disabled.
        EXPECT_TRUE(Disabled(m, ID_ZMATRIX_EDIT));
        EXPECT_EQ(Enabled(m, ID_SHOW_CSYMBOLS), c.csymbols);
        EXPECT_TRUE(Enabled(m, ID_FILE_CLOSE));
    }
    // no known bit: disabled, and the label is left as it was
    const auto m = Apply(MenuStateWithDocument(8));
    EXPECT_TRUE(Disabled(m, ID_MODULE_DIALOG));
    EXPECT_EQ(Label(m, ID_MODULE_DIALOG), "(unset)");
}

// Comparing needs a second document, while the Brillouin zone needs a cell and does not care about
// the count. The input is changed one fact at a time so that each step shows one condition.
TEST(MenuState, CellRuleForCompareAndBrillouinZone)
{
    kxMenuInput in = MenuStateWithDocument(2, 2);
    in.facts.hasCell = true;
    in.facts.reciprocalSpaceGroup = 5;
    auto m = Apply(in);
    EXPECT_TRUE(Enabled(m, ID_COMPARE_MOLECULES));
    EXPECT_TRUE(Enabled(m, ID_BRILLOUIN_ZONE));
    in.documentCount = 1;
    m = Apply(in);
    EXPECT_TRUE(Disabled(m, ID_COMPARE_MOLECULES));
    EXPECT_TRUE(Enabled(m, ID_BRILLOUIN_ZONE));
    in.facts.hasCell = false;
    m = Apply(in);
    EXPECT_TRUE(Disabled(m, ID_BRILLOUIN_ZONE));
}

TEST(MenuState, LabelsFollowTheStructure)
{
    kxMenuInput in = MenuStateWithDocument(1);
    // Shown with two decimals, so 1.234 becomes "1.23 D".
    in.facts.dipoleAbs = 1.234;
    in.facts.hasEnergy2 = true;
    in.facts.energy2Name = "E(SCF)";
    auto m = Apply(in);
    EXPECT_EQ(Label(m, ID_SHOW_DIPOLE), "Dipole: 1.23 D");
    // The entry only displays the value in its label and stays disabled even when there is one.
    EXPECT_TRUE(Disabled(m, ID_SHOW_DIPOLE));
    // The energy entries keep their shortcuts whatever they are called.
    EXPECT_EQ(Label(m, ID_SHOW_ENERGY1), "Energy1\tCtrl-9");
    EXPECT_TRUE(Disabled(m, ID_SHOW_ENERGY1));
    EXPECT_EQ(Label(m, ID_SHOW_ENERGY2), "E(SCF)\tCtrl-0");
    EXPECT_TRUE(Enabled(m, ID_SHOW_ENERGY2));
    // A magnitude cannot be negative, so a value below zero stands for no dipole and gives the
    // plain label.
    in.facts.dipoleAbs = -0.1;
    m = Apply(in);
    EXPECT_EQ(Label(m, ID_SHOW_DIPOLE), "Dipole");
}

// The value entries are named by the file; a name that reads as nothing gives the plain label,
// never an entry without text (the widgets stop the program on one).
TEST(MenuState, ValueEntriesNamedByTheFileAlwaysHaveText)
{
    // Pointers to members let one loop drive all four entries, each with its own flag and name
    // field.
    const struct {
        int id;
        bool kxStructureFacts::*has;
        wxString kxStructureFacts::*name;
        const char* plain;
        const char* shortcut;
    } entries[] = {{ID_SHOW_CHARGE1, &kxStructureFacts::hasCharge1, &kxStructureFacts::charge1Name, "Charge1", ""},
                   {ID_SHOW_CHARGE2, &kxStructureFacts::hasCharge2, &kxStructureFacts::charge2Name, "Charge2", ""},
                   {ID_SHOW_ENERGY1, &kxStructureFacts::hasEnergy1, &kxStructureFacts::energy1Name, "Energy1", "\tCtrl-9"},
                   {ID_SHOW_ENERGY2, &kxStructureFacts::hasEnergy2, &kxStructureFacts::energy2Name, "Energy2", "\tCtrl-0"}};
    const struct {
        const char* name;
        const char* shown;  // null: the plain label
    } names[] = {{"", nullptr}, {"   ", nullptr}, {"\t", nullptr}, {"\r\n", nullptr},
                 {"Mulliken Charge", "Mulliken Charge"}, {" NPA\tCharge ", "NPA Charge"}};
    for (const auto& e : entries)
        for (const auto& n : names) {
            SCOPED_TRACE(wxString::Format("%s named \"%s\"", e.plain, n.name));
            kxMenuInput in = MenuStateWithDocument(1);
            in.facts.*e.has = true;
            in.facts.*e.name = n.name;
            const auto m = Apply(in);
            // The shortcut is appended after the name has been tidied, so its own tab survives.
            EXPECT_EQ(Label(m, e.id), wxString(n.shown ? n.shown : e.plain) + e.shortcut);
            // The flag alone decides this: a value with a blank name is still available.
            EXPECT_TRUE(Enabled(m, e.id));
        }
}

// hasCell stays true throughout, so the mark can only follow showCell.
TEST(MenuState, CellCheckMarkShowsWhetherTheCellIsShown)
{
    kxMenuInput in = MenuStateWithDocument(2);
    in.facts.hasCell = true;
    in.facts.showCell = true;
    EXPECT_TRUE(Checked(Apply(in), ID_SHOW_CELL));
    in.facts.showCell = false;
    EXPECT_FALSE(Checked(Apply(in), ID_SHOW_CELL));
}

TEST(MenuState, PickEntriesNeedEnoughAtoms)
{
    kxMenuInput in = MenuStateWithDocument(1);
    // One atom is too few for a distance, an angle or a dihedral. Three allow the angle but not
    // the dihedral, which needs four.
    in.facts.atomCount = 1;
    auto m = Apply(in);
    for (int id : {ID_HANDLE_DISTANCE, ID_HANDLE_ANGLE, ID_HANDLE_DIHEDRAL, ID_SHOW_DISTANCES, ID_SHOW_ANGLES,
                   ID_SHOW_DIHEDRALS})
        EXPECT_TRUE(Disabled(m, id)) << id;
    in.facts.atomCount = 3;
    m = Apply(in);
    EXPECT_TRUE(Enabled(m, ID_HANDLE_ANGLE));
    EXPECT_TRUE(Disabled(m, ID_HANDLE_DIHEDRAL));
    in.facts.atomCount = 4;
    m = Apply(in);
    EXPECT_TRUE(Enabled(m, ID_SHOW_DIHEDRALS));
}

TEST(MenuState, HandleModeMarksOneEntryInBothHandleMenus)
{
    kxMenuInput in = MenuStateWithDocument(1);
    // The mode is a number of its own and not a menu identifier; kxHandleModeEntry translates it,
    // here 204 to the angle entry.
    in.handleMode = 204;
    auto m = Apply(in);
    EXPECT_TRUE(Checked(m, ID_HANDLE_ANGLE, SCOPE_BAR));
    EXPECT_TRUE(Checked(m, ID_HANDLE_ANGLE, SCOPE_VIEW));
    EXPECT_FALSE(Checked(m, ID_HANDLE_ATOM, SCOPE_VIEW));
    // -1 means that no tool is active, so no entry keeps a mark.
    in.handleMode = -1;
    m = Apply(in);
    for (int id : {ID_HANDLE_ATOM, ID_HANDLE_ANGLE, ID_HANDLE_PLANE}) EXPECT_FALSE(Checked(m, id)) << id;
    EXPECT_EQ(kxHandleModeEntry(322), ID_HANDLE_PLANE);
    EXPECT_EQ(kxHandleModeEntry(120), ID_HANDLE_TEXT);
    // 0 is the answer for a mode that has no menu entry.
    EXPECT_EQ(kxHandleModeEntry(30), 0);
}

TEST(MenuState, DisplayStyleAndSecondWindow)
{
    kxMenuInput in = MenuStateWithDocument(1);
    // The default style is 2, ball and stick; the mark must move to the hide entry and not appear
    // on both.
    in.dispStyle = -1;
    auto m = Apply(in);
    EXPECT_TRUE(Checked(m, ID_STYLE_HIDE));
    EXPECT_FALSE(Checked(m, ID_STYLE_BALL_STICK));
    EXPECT_TRUE(Enabled(m, ID_SECOND_WINDOW_OPEN));
    // Movement cannot be linked while no second window is shown.
    EXPECT_TRUE(Disabled(m, ID_LINK_MOVEMENT));

    // With the window already open and linked, opening and linking have nothing left to do, and
    // only unlinking is offered.
    in.secondWindowShown = true;
    in.linkWindows = true;
    m = Apply(in);
    EXPECT_TRUE(Disabled(m, ID_SECOND_WINDOW_OPEN));
    EXPECT_TRUE(Disabled(m, ID_LINK_MOVEMENT));
    EXPECT_TRUE(Enabled(m, ID_UNLINK_MOVEMENT));
}

TEST(MenuState, TemplatesFollowTheDataKind)
{
    kxMenuInput in = MenuStateWithDocument(2);
    kxTemplateKinds crystalOnly;
    // The kinds start as true, so clearing two leaves a template for the third alone.
    crystalOnly.molecule = crystalOnly.box = false;
    kxTemplateKinds moleculeOnly;
    moleculeOnly.crystal = moleculeOnly.box = false;
    // The position in this list decides the identifier: template i is the entry ID_GOM_FIRST + i.
    in.templates = {crystalOnly, moleculeOnly};
    const auto m = Apply(in);
    EXPECT_TRUE(Enabled(m, ID_GOM_FIRST));
    EXPECT_TRUE(Disabled(m, ID_GOM_FIRST + 1));
}
