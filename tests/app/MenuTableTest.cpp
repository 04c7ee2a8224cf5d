// The menu tables against the event table: every command the menus carry reaches exactly one
// handler of the main window (or, for the view's popup commands, the view), and nothing else.
#include <gtest/gtest.h>

#include "app/MenuTable.h"

#include <map>
#include <set>
#include <string>

namespace {

struct Entry {
    kxMenuKey menu;
    const kxMenuRow* row;
};

std::vector<Entry> AllEntries()
{
    std::vector<Entry> out;
    for (int k = 0; k < MENU_COUNT; ++k) {
        const kxMenuDef& def = kxGetMenuDef(static_cast<kxMenuKey>(k));
        for (std::size_t i = 0; i < def.count; ++i) out.push_back({def.key, &def.rows[i]});
    }
    return out;
}

int RowsFor(int id, kxEventKind kind)
{
    std::size_t n = 0;
    const kxEventRow* rows = kxEventRows(&n);
    int hits = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (rows[i].kind == kind && id >= rows[i].firstId && id <= rows[i].lastId) ++hits;
    return hits;
}

}  // namespace

TEST(MenuTable, HasEveryMenuWithItsItems)
{
    int commands = 0, submenus = 0, separators = 0;
    for (int k = 0; k < MENU_COUNT; ++k) {
        const kxMenuDef& def = kxGetMenuDef(static_cast<kxMenuKey>(k));
        EXPECT_EQ(def.key, k) << def.name;
    }
    for (const Entry& e : AllEntries()) {
        switch (e.row->kind) {
        case MI_NORMAL:
        case MI_CHECK: ++commands; break;
        case MI_SUBMENU: ++submenus; break;
        case MI_SEPARATOR: ++separators; break;
        }
    }
    EXPECT_EQ(MENU_COUNT, 42);
    // The Part's 262 commands and 28 submenus, with the entries that give built windows a way in.
    EXPECT_EQ(commands, 269);
    EXPECT_EQ(submenus, 30);
    EXPECT_EQ(separators, 57);

    std::size_t n = 0;
    const kxMenuBarEntry* bar = kxMenuBarEntries(&n);
    ASSERT_EQ(n, 8u);
    EXPECT_STREQ(bar[0].title, "&File");
    EXPECT_EQ(bar[7].menu, MENU_MOLECULE);
}

TEST(MenuTable, KnownRows)
{
    const kxMenuRow& open = kxGetMenuDef(MENU_FILE).rows[0];
    EXPECT_STREQ(open.label, "&Open\tCtrl-O");
    EXPECT_EQ(open.id, 6101);
    EXPECT_STREQ(open.help, "Open Molecule");
    EXPECT_EQ(open.handler, H_FileOpen);

    // The empty view's "New Molecule" carries the Z-matrix builder's identifier.
    const kxMenuDef& empty = kxGetMenuDef(MENU_EMPTY);
    ASSERT_EQ(empty.count, 7u);
    EXPECT_STREQ(empty.rows[2].label, "New Molecule");
    EXPECT_EQ(empty.rows[2].id, ID_NEW_ZMATRIX);
    EXPECT_EQ(empty.rows[6].kind, MI_SEPARATOR);

    // Both Handle submenus hold the same 19 check items.
    const kxMenuDef& handle = kxGetMenuDef(MENU_HANDLE);
    const kxMenuDef& popup = kxGetMenuDef(MENU_POPUP_HANDLE);
    ASSERT_EQ(handle.count, popup.count);
    int checks = 0;
    for (std::size_t i = 0; i < handle.count; ++i) {
        EXPECT_EQ(handle.rows[i].id, popup.rows[i].id);
        if (handle.rows[i].kind == MI_CHECK) ++checks;
    }
    EXPECT_EQ(checks, 19);

    // "Scale Atomcolor" twice, with different identifiers.
    std::set<int> scale;
    for (const Entry& e : AllEntries())
        if (e.row->label && std::string(e.row->label) == "Scale Atomcolor") scale.insert(e.row->id);
    EXPECT_EQ(scale, (std::set<int>{ID_SCALE_ATOMCOLOR, ID_HANDLE_COLORSCALE}));

    EXPECT_EQ(kxGetMenuDef(MENU_GOM).count, 0u);
}

// Every entry with an identifier reaches exactly one handler: a main-window entry has exactly one
// event-table row with the handler the menu names, a view popup entry and an inert entry none.
TEST(MenuTable, EveryMenuCommandHasExactlyOneHandler)
{
    const std::set<int> inert = {ID_EDIT_COPY,        ID_SCALE_ATOMCOLOR,  ID_SHOW_DIPOLE,      ID_SHOW_QUADRUPOLE,
                                 ID_EXPORT_GAMESS_UK, ID_EXPORT_MACMOLECULE, ID_STEREO_GREEN_RED, ID_STEREO_BLUE_RED,
                                 ID_STEREO_CYAN_RED,  ID_PICK_ATOM1,       ID_PICK_ATOM2,       ID_PICK_ATOM3,
                                 ID_PICK_ATOM4,       ID_PICK_ATOM5};
    for (const Entry& e : AllEntries()) {
        const kxMenuRow& r = *e.row;
        if (r.kind != MI_NORMAL && r.kind != MI_CHECK) continue;
        SCOPED_TRACE(std::string(kxGetMenuDef(e.menu).name) + ": " + r.label);
        if (r.handler == H_NONE) {
            EXPECT_TRUE(inert.count(r.id));
            EXPECT_EQ(RowsFor(r.id, EV_MENU), 0);
        } else if (r.handler == H_VIEW_POPUP) {
            EXPECT_EQ(RowsFor(r.id, EV_MENU), 0);
        } else {
            EXPECT_EQ(RowsFor(r.id, EV_MENU), 1);
            EXPECT_EQ(kxEventHandlerFor(r.id), r.handler) << kxHandlerName(kxEventHandlerFor(r.id));
        }
    }
}

// Every event-table row is either carried by a menu entry or one of the commands that reach the
// main window another way; no identifier has two rows.
TEST(MenuTable, EventRowsAreDistinctAndAccountedFor)
{
    std::set<int> carried;
    for (const Entry& e : AllEntries())
        if (e.row->kind == MI_NORMAL || e.row->kind == MI_CHECK) carried.insert(e.row->id);
    const std::set<int> elsewhere = {
        ID_TOGGLE_DOC_FLAG, ID_ELLIPSOID_STYLE_1, ID_ELLIPSOID_STYLE_2, ID_ELLIPSOID_STYLE_3, ID_ELLIPSOID_STYLE_4,
        ID_NOP_6851, ID_NOP_6852, ID_MOVIE_OUT, ID_EXPORT_6222, ID_MOVIE_MPEG, ID_EXPORT_6223, ID_SHOW_AUX_STRUCTURE,
        ID_PROPS_FPLO_COHP, ID_MOLECULE_INFO_CLOSE, ID_PICTURE_TIFF, ID_PICTURE_GIF, ID_QC_MODULE_CLOSE,
        ID_CLOSE_6346, ID_HELP, ID_FILE_OPEN_GAMESS, ID_FILE_SAVE_XML};
    std::size_t n = 0;
    const kxEventRow* rows = kxEventRows(&n);
    std::map<std::pair<int, int>, int> seen;
    for (std::size_t i = 0; i < n; ++i) {
        const kxEventRow& r = rows[i];
        EXPECT_NE(r.handler, H_NONE);
        EXPECT_NE(r.handler, H_VIEW_POPUP);
        if (r.firstId != r.lastId) {
            EXPECT_EQ(r.handler, H_ChooseMol);
            continue;
        }
        const int count = ++seen[std::make_pair(int(r.kind), r.firstId)];
        EXPECT_EQ(count, 1) << r.firstId;
        EXPECT_TRUE(carried.count(r.firstId) || elsewhere.count(r.firstId)) << r.firstId;
    }
}

// Documents and output templates never share an identifier, and every document number of a run
// can be chosen.
TEST(MenuTable, DocumentAndTemplateRangesAreDisjoint)
{
    EXPECT_TRUE(ID_GOM_LAST < ID_MOLECULE_FIRST || ID_MOLECULE_LAST < ID_GOM_FIRST);
    for (int n : {0, 59, 60, 61, 1000})
        EXPECT_EQ(kxEventHandlerFor(kxMoleculeMenuId(n)), H_ChooseMol) << n;
    for (int id = ID_GOM_FIRST; id <= ID_GOM_LAST; ++id) EXPECT_EQ(kxEventHandlerFor(id), H_NONE) << id;
    // no menu or event identifier lies inside the document range
    std::size_t n = 0;
    const kxEventRow* rows = kxEventRows(&n);
    for (std::size_t i = 0; i < n; ++i)
        if (rows[i].handler != H_ChooseMol) {
            EXPECT_FALSE(kxIsMoleculeMenuId(rows[i].firstId));
        }
}
