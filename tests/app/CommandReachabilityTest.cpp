// Every command that a built handler serves can be reached by a user: through an entry of the menu
// bar or of the view's popups that is enabled in some state of the program, through a control of a
// dialog, or through a script line. The few that stay out of reach are listed with the reason.
#include <gtest/gtest.h>

#include "app/MenuState.h"
#include "app/MenuTable.h"
#include "app/ModuleTable.h"
#include "support/TestSupport.h"

#include <wx/defs.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Commands reached another way than a menu entry, with the way.
const std::map<int, std::string> kByDialogOrScript = {
    {ID_PICTURE_TIFF, "script line \"save tif NAME\""},
    {ID_PICTURE_GIF, "script line \"save gif NAME\""},
};

// Commands whose handler is built but that no user reaches, and why.
const std::map<int, std::string> kOutOfReachOnPurpose = {
    {ID_TOGGLE_DOC_FLAG, "translucent atom key: no window or menu text names it"},
    {ID_ELLIPSOID_STYLE_1, "ellipsoid matrix modes: no window or menu text names them"},
    {ID_ELLIPSOID_STYLE_2, "ellipsoid matrix modes: no window or menu text names them"},
    {ID_ELLIPSOID_STYLE_3, "ellipsoid matrix modes: no window or menu text names them"},
    {ID_ELLIPSOID_STYLE_4, "ellipsoid matrix modes: no window or menu text names them"},
    {ID_NOP_6851, "does nothing but refresh the menus"},
    {ID_NOP_6852, "does nothing but refresh the menus"},
    {ID_HELP, "flips the check mark of a help entry that no menu has: nothing to reach"},
    {ID_FILE_OPEN_GAMESS, "File > Open recognises GAMESS output itself; the forced opener has no text"},
    {ID_MOLECULE_INFO_CLOSE, "the info window closes by its window frame and Molecule > Show/Hide Molecule Info"},
    {ID_QC_MODULE_CLOSE, "the QC module's own Close button hides it"},
    {ID_CLOSE_6346, "does nothing"},
    {ID_SPECTRUM_PHONON, "a placeholder that answers \"Soon to come\"; its spectra menu has no plot to offer"},
    {ID_UCS_TAKE, "a placeholder that answers \"Will take! Sooner or later...\"; its entry stays disabled"},
};

// Every command entry a user can open: the menu bar's menus and the view's two popups with their
// submenus, by the path a user follows.
void Collect(kxMenuKey key, const std::string& path, std::map<int, std::string>& out)
{
    const kxMenuDef& def = kxGetMenuDef(key);
    for (std::size_t i = 0; i < def.count; ++i) {
        const kxMenuRow& r = def.rows[i];
        if (r.kind == MI_SUBMENU)
            Collect(r.submenu, path + " > " + r.label, out);
        else if (r.kind != MI_SEPARATOR && !out.count(r.id))
            out[r.id] = path + " > " + r.label;
    }
}

std::map<int, std::string> MenuEntries()
{
    std::map<int, std::string> out;
    std::size_t n = 0;
    const kxMenuBarEntry* bar = kxMenuBarEntries(&n);
    for (std::size_t i = 0; i < n; ++i) Collect(bar[i].menu, bar[i].title, out);
    Collect(MENU_VIEW, "view popup", out);
    Collect(MENU_EMPTY, "empty view popup", out);
    return out;
}

// A few typical states of the program: no document, a molecule with everything a QC output gives
// and a property window, a crystal beside a second document, an MD box with the second window
// shown, unlinked and linked.
std::vector<kxMenuInput> TypicalStates()
{
    std::vector<kxMenuInput> states(4);
    states[1].documentCount = 1;
    states[1].hasStructure = true;
    kxStructureFacts& m = states[1].facts;
    m.dataKind = 1;
    m.atomCount = 9;
    m.hasTrajectory = m.hasVibrations = m.hasVibAtoms = m.hasOrbitals = true;
    m.hasCharge1 = m.hasCharge2 = m.hasMagMom1 = m.hasMagMom2 = true;
    m.hasEnergy1 = m.hasEnergy2 = m.hasTemperature = true;
    states[1].undoAvailable = states[1].merged = true;
    states[1].propertyWindow = true;
    states[2] = states[1];
    states[2].documentCount = 2;
    states[2].facts.dataKind = 2;
    states[2].facts.hasCell = states[2].facts.hasRecCell = true;
    states[2].facts.reciprocalSpaceGroup = 225;
    states[3] = states[2];
    states[3].facts.dataKind = 4;
    states[3].secondWindowShown = true;
    states.push_back(states[3]);
    states[4].linkWindows = true;
    return states;
}

// The entries the menu state leaves enabled in a state (an entry that no setting touches stays as
// built, enabled), less those waiting for their subsystem.
std::map<int, bool> EnabledIn(const kxMenuInput& in, const std::map<int, std::string>& entries)
{
    std::map<int, bool> on;
    for (const auto& e : entries) on[e.first] = true;
    for (const kxMenuSetting& s : kxComputeMenuState(in))
        if (s.what == kxMenuSetting::ENABLE) on[s.id] = s.on;
    for (auto& e : on) e.second = e.second && !kxCommandPending(e.first);
    return on;
}

// The commands that the menu state leaves enabled in at least one of the typical states.
std::set<int> EverEnabled(const std::map<int, std::string>& entries)
{
    std::set<int> enabled;
    for (const kxMenuInput& in : TypicalStates())
        for (const auto& e : EnabledIn(in, entries))
            if (e.second) enabled.insert(e.first);
    return enabled;
}

// The commands a built handler serves: the main window's event table and the view's popup handler,
// less those waiting for their subsystem and the module identifiers without a ready row.
std::set<int> ServedCommands()
{
    std::set<int> served;
    std::size_t n = 0;
    const kxEventRow* rows = kxEventRows(&n);
    for (std::size_t i = 0; i < n; ++i) {
        const kxEventRow& r = rows[i];
        if (r.firstId != r.lastId) continue;  // the documents of the Molecule menu
        if (kxCommandPending(r.firstId)) continue;
        if (r.handler == H_Open_ModuleDialog) {
            const kxModuleRow* row = kxFindModuleRow(r.firstId);
            if (!row || !row->ready) continue;
        }
        served.insert(r.firstId);
    }
    for (int k = 0; k < MENU_COUNT; ++k) {
        const kxMenuDef& def = kxGetMenuDef(static_cast<kxMenuKey>(k));
        for (std::size_t i = 0; i < def.count; ++i)
            if (def.rows[i].handler == H_VIEW_POPUP) served.insert(def.rows[i].id);
    }
    return served;
}

}  // namespace

TEST(CommandReachability, EveryServedCommandHasAWayIn)
{
    const std::map<int, std::string> entries = MenuEntries();
    const std::set<int> enabled = EverEnabled(entries);
    for (int id : ServedCommands()) {
        const bool byMenu = entries.count(id) && enabled.count(id);
        const bool other = kByDialogOrScript.count(id) > 0;
        const bool onPurpose = kOutOfReachOnPurpose.count(id) > 0;
        EXPECT_TRUE(byMenu || other || onPurpose) << id << " has a handler and no way in";
        // The lists stay true: what a menu reaches is not listed as reached otherwise or not at all.
        EXPECT_FALSE(byMenu && (other || onPurpose)) << id << " " << entries.at(id);
    }
}

TEST(CommandReachability, EveryReadyModuleOpensFromAnEnabledEntry)
{
    const std::map<int, std::string> entries = MenuEntries();
    const std::set<int> enabled = EverEnabled(entries);
    std::size_t n = 0;
    const kxModuleRow* rows = kxModuleRows(&n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!rows[i].ready) continue;
        EXPECT_TRUE(entries.count(rows[i].id)) << rows[i].id;
        EXPECT_TRUE(enabled.count(rows[i].id)) << rows[i].id;
        EXPECT_NE(rows[i].opener, OPEN_NOTHING) << rows[i].id;
    }
}

// The entries this program added for windows that had no way in, at the path a user looks.
TEST(CommandReachability, NewEntriesSitWhereUsersLook)
{
    const std::map<int, std::string> entries = MenuEntries();
    const std::map<int, std::string> expected = {
        {ID_DIFFRACTION_XRAY, "&Chemistry > Diffraction > X-Ray"},
        {ID_MODULE_PHONON, "&Modules > Phononspectrum"},
        {ID_MODULE_PELTO, "&Modules > Pelto"},
        {ID_MODULE_ESFF, "&Modules > ESFF"},
        {ID_MODULE_EHT, "&Modules > EHT"},
        {ID_MODULE_RERANGE, "&Modules > ReRange Module"},
        {ID_EXPORT_PELTO, "E&xport > Export > Pelto"},
        {ID_STEREO_TOGGLE, "view popup > Anaglyph > 3D"},
        {ID_MOVIE_MPEG, "E&xport > Movie > MPEG Movie"},
    };
    for (const auto& e : expected) {
        ASSERT_TRUE(entries.count(e.first)) << e.second;
        EXPECT_EQ(entries.at(e.first), e.second);
    }
}

// The X-ray pattern is offered for structures with a cell only.
TEST(CommandReachability, DiffractionFollowsTheCell)
{
    auto xrayEnabled = [](bool cell) {
        kxMenuInput in;
        in.documentCount = 1;
        in.hasStructure = true;
        in.facts.dataKind = cell ? 2 : 1;
        in.facts.hasCell = cell;
        bool on = true;
        for (const kxMenuSetting& s : kxComputeMenuState(in))
            if (s.what == kxMenuSetting::ENABLE && s.id == ID_DIFFRACTION_XRAY) on = s.on;
        return on;
    };
    EXPECT_TRUE(xrayEnabled(true));
    EXPECT_FALSE(xrayEnabled(false));
    EXPECT_TRUE(kxCommandPending(ID_DIFFRACTION_NEUTRON));
}

namespace {

// A label as a user reads it: without its key letter mark and its shortcut.
std::string Plain(const std::string& label)
{
    std::string out;
    for (char c : label.substr(0, label.find('\t')))
        if (c != '&') out += c;
    return out;
}

std::string CommandReachabilityTrim(std::string s)
{
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The menu paths a user sees in a state, with the labels the menu state gives them (without key
// letters and shortcuts): the entries that are enabled and open or change something, under
// submenus that are enabled.
void ShownPaths(kxMenuKey key, const std::string& path, const std::map<int, bool>& enabled,
                const std::map<int, std::string>& labels, const std::set<int>& served, std::set<std::string>& out)
{
    const kxMenuDef& def = kxGetMenuDef(key);
    for (std::size_t i = 0; i < def.count; ++i) {
        const kxMenuRow& r = def.rows[i];
        if (r.kind == MI_SEPARATOR) continue;
        auto on = enabled.find(r.id);
        if (r.id != wxID_ANY && on != enabled.end() && !on->second) continue;
        const auto relabelled = labels.find(r.id);
        const std::string label = Plain(relabelled != labels.end() ? relabelled->second : std::string(r.label));
        const std::string here = path.empty() ? label : path + " > " + label;
        if (r.kind == MI_SUBMENU)
            ShownPaths(r.submenu, here, enabled, labels, served, out);
        else if (served.count(r.id))
            out.insert(here);
    }
}

std::set<std::string> ShownPaths(const kxMenuInput& in)
{
    const std::map<int, std::string> entries = MenuEntries();
    const std::map<int, bool> enabled = EnabledIn(in, entries);
    std::map<int, std::string> labels;
    for (const kxMenuSetting& s : kxComputeMenuState(in))
        if (s.what == kxMenuSetting::LABEL) labels[s.id] = s.label.ToStdString();
    const std::set<int> served = ServedCommands();
    std::set<std::string> out;
    std::size_t n = 0;
    const kxMenuBarEntry* bar = kxMenuBarEntries(&n);
    for (std::size_t i = 0; i < n; ++i)
        ShownPaths(bar[i].menu, Plain(bar[i].title), enabled, labels, served, out);
    if (in.hasStructure)
        ShownPaths(MENU_VIEW, "right-click in the view", enabled, labels, served, out);
    else
        ShownPaths(MENU_EMPTY, "right-click in the view", enabled, labels, served, out);
    return out;
}

}  // namespace

// The module entry reads as the open document's kind makes it.
TEST(CommandReachability, ModuleEntryReadsAsTheDocumentMakesIt)
{
    const std::vector<kxMenuInput> states = TypicalStates();
    const struct {
        std::size_t state;
        const char* path;
    } rows[] = {{1, "Modules > QC-Module"}, {2, "Modules > Crystal-Module"}, {3, "Modules > MD-Module"}};
    for (const auto& r : rows) {
        const std::set<std::string> shown = ShownPaths(states[r.state]);
        EXPECT_TRUE(shown.count(r.path)) << r.path;
        EXPECT_FALSE(shown.count("Modules > Module Dialog")) << r.state;
    }
    // Without a document the entry reads "Module" and is disabled.
    EXPECT_FALSE(ShownPaths(states[0]).count("Modules > Module"));
}

// The README's table of where each feature lives: every menu path in it is shown, as written, with
// a document of one of the usual kinds open (or none), enabled, and opens or changes something.
TEST(CommandReachability, ReadmeTableFollowsTheMenus)
{
    std::set<std::string> paths;
    for (const kxMenuInput& in : TypicalStates())
        for (const std::string& p : ShownPaths(in)) paths.insert(p);
    std::set<std::string> bar = {"right-click in the view"};
    std::size_t n = 0;
    const kxMenuBarEntry* entries = kxMenuBarEntries(&n);
    for (std::size_t i = 0; i < n; ++i) bar.insert(Plain(entries[i].title));

    const std::string readme = ReadFile(SourceDir() + "/README.md");
    const std::size_t start = readme.find("### Where each feature lives");
    ASSERT_NE(start, std::string::npos);
    std::istringstream lines(readme.substr(start));
    std::string line;
    int checked = 0, rows = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("| ", 0) != 0) {
            if (rows > 0) break;  // the end of the table
            continue;
        }
        if (line.rfind("| feature", 0) == 0) continue;
        ++rows;
        // The second column; the third names files to try it on.
        const std::string where = line.substr(line.find('|', 1) + 1);
        std::istringstream places(where.substr(0, where.find('|')));
        std::string place;
        while (std::getline(places, place, ';')) {
            // A place, and the menu path a window's control names in parentheses.
            const std::size_t open = place.find('(');
            std::vector<std::string> named = {place.substr(0, open)};
            if (open != std::string::npos) named.push_back(place.substr(open + 1, place.find(')', open) - open - 1));
            for (std::string path : named) {
                path = CommandReachabilityTrim(path);
                const std::string head = CommandReachabilityTrim(path.substr(0, path.find('>')));
                if (!bar.count(head) || path.find('>') == std::string::npos) continue;  // not a menu path
                ++checked;
                EXPECT_TRUE(paths.count(path)) << "README names \"" << path
                                               << "\", which no menu shows enabled, with a command behind it";
            }
        }
    }
    EXPECT_GT(rows, 30);
    EXPECT_GT(checked, 40);
}
