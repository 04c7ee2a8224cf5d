// The view menu's states for a document and the view's own entries that change state.
#include "view/ViewPopup.h"

#include "app/EventId.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"

#include <gtest/gtest.h>

namespace {
// Gives a pointer into the caller's vector, so the result is valid only while that vector lives
// and isn't resized. An id that is not listed gives null, and if an id were listed twice the first
// entry would win.
const kxMenuItemState* ViewPopupFind(const std::vector<kxMenuItemState>& states, int id)
{
    for (const kxMenuItemState& s : states)
        if (s.id == id) return &s;
    return nullptr;
}
}  // namespace

TEST(ViewPopup, StatesFollowTheDocument)
{
    KorvixMolecule doc(nullptr);
    mol* rec = doc.Init_Molec(new mol);
    doc.mols.Append(rec);
    // Solid and wireframe share this one flag, so false must uncheck the first and check the
    // second; perspective and ortho split the next flag the same way.
    rec->solid = false;
    rec->perspective = true;
    rec->atomDList = 20482;
    doc.selectionMode = true;
    struct Row {
        int id, enable, check;
    };
    const Row withOne[] = {
        {ID_HANDLE_SUBMENU, 1, -1},       {ID_POPUP_SAVE_PICTURE, 1, 1}, {ID_POPUP_SOLID, 1, 0},
        {ID_POPUP_WIREFRAME, 1, 1},       {ID_POPUP_SPIN_MOMENTUM, 1, 0}, {ID_POPUP_SELECTION_MODE, 1, 1},
        {ID_POPUP_HIGHRES, 0, 1},         {ID_POPUP_PERSPECTIVE, 1, 1},  {ID_POPUP_ORTHO, 1, 0},
        {ID_POPUP_APPLY_TO_ALL, -1, 0},   {ID_POPUP_REREAD_MOL, 1, -1},  {ID_POPUP_PREV_MOL, 0, -1},
        {ID_POPUP_NEXT_MOL, 0, -1},
    };
    // The arguments after the document show up in the rows: 1 checks the picture entry, false
    // unchecks spin momentum, and a count of 1 greys out previous and next.
    const auto states = kxViewMenuState(doc, 1, false, 1);
    // The row ids are all different, so equal sizes together with the lookups below prove that the
    // menu has no entry beyond these.
    EXPECT_EQ(states.size(), std::size(withOne));
    for (const Row& r : withOne) {
        const kxMenuItemState* s = ViewPopupFind(states, r.id);
        // ASSERT leaves the test here on a missing entry, before the null pointer is read.
        ASSERT_NE(s, nullptr) << r.id;
        EXPECT_EQ(s->enable, r.enable) << r.id;
        EXPECT_EQ(s->check, r.check) << r.id;
    }
    // With two documents one can step between them.
    const auto two = kxViewMenuState(doc, 0, true, 2);
    EXPECT_EQ(ViewPopupFind(two, ID_POPUP_PREV_MOL)->enable, 1);
    EXPECT_EQ(ViewPopupFind(two, ID_POPUP_NEXT_MOL)->enable, 1);
    EXPECT_EQ(ViewPopupFind(two, ID_POPUP_SAVE_PICTURE)->check, 0);
    EXPECT_EQ(ViewPopupFind(two, ID_POPUP_SPIN_MOMENTUM)->check, 1);
}

TEST(ViewPopup, WhichMenu)
{
    KorvixMolecule doc(nullptr);
    kxViewDoc view;
    EXPECT_FALSE(kxShowsViewMenu(view));
    view.actMol = &doc;
    // The document pointer alone is not enough: the index still has its initial value, and the
    // answer turns true only once it is set to 0.
    EXPECT_FALSE(kxShowsViewMenu(view)) << "a document the view no longer lists";
    view.actMolIndex = 0;
    EXPECT_TRUE(kxShowsViewMenu(view));
}

TEST(ViewPopup, Commands)
{
    // Declared before the document that is given its address, so it is destroyed after it.
    kxCore core;
    KorvixMolecule doc(&core);
    mol* rec = doc.Init_Molec(new mol);
    doc.mols.Append(rec);
    kxViewDoc view;
    view.actMol = &doc;
    view.actMolIndex = 0;

    // Picture saving: on, off (the next recording starts at frame 1), on.
    view.frameCounter = 17;
    EXPECT_TRUE(kxViewPopupCommand(&core, &view, ID_POPUP_SAVE_PICTURE));
    EXPECT_EQ(view.saveFrames, 1);
    // Switching on leaves the counter alone; only switching off sets it back, here from 17 to 1.
    EXPECT_EQ(view.frameCounter, 17);
    kxViewPopupCommand(&core, &view, ID_POPUP_SAVE_PICTURE);
    EXPECT_EQ(view.saveFrames, 0);
    EXPECT_EQ(view.frameCounter, 1);

    // These two entries set the flag to a fixed value instead of flipping it, so going to
    // wireframe and back tests both directions whatever the record started with.
    kxViewPopupCommand(&core, &view, ID_POPUP_WIREFRAME);
    EXPECT_FALSE(rec->solid);
    kxViewPopupCommand(&core, &view, ID_POPUP_SOLID);
    EXPECT_TRUE(rec->solid);

    kxViewPopupCommand(&core, &view, ID_POPUP_ORTHO);
    EXPECT_FALSE(rec->perspective);
    // The projection is written to the record and to the core, so both are checked after each
    // command.
    EXPECT_FALSE(core.perspective);
    kxViewPopupCommand(&core, &view, ID_POPUP_PERSPECTIVE);
    EXPECT_TRUE(rec->perspective);
    EXPECT_TRUE(core.perspective);

    struct Toggle {
        int id;
        bool* flag;
    };
    const Toggle toggles[] = {{ID_POPUP_SPIN_MOMENTUM, &core.spinMomentum},
                              {ID_POPUP_APPLY_TO_ALL, &doc.applyToAll},
                              {ID_POPUP_SELECTION_MODE, &doc.selectionMode}};
    for (const Toggle& t : toggles) {
        // The starting value is read, not assumed, so the test doesn't depend on defaults; the
        // second call must restore it.
        const bool before = *t.flag;
        kxViewPopupCommand(&core, &view, t.id);
        EXPECT_NE(*t.flag, before) << t.id;
        kxViewPopupCommand(&core, &view, t.id);
        EXPECT_EQ(*t.flag, before) << t.id;
    }
    // Anaglyph: 3D switches the stereo picture, a colour entry chooses the pair and keeps it on
    // or off as it was; the check marks follow.
    EXPECT_TRUE(kxViewPopupCommand(&core, &view, ID_STEREO_TOGGLE));
    EXPECT_EQ(core.stereo, 1);
    struct Pair {
        int id, mode;
    } pairs[] = {{ID_STEREO_RED_BLUE, 2}, {ID_STEREO_RED_CYAN, 3}, {ID_STEREO_CYAN_RED, 6}, {ID_STEREO_RED_GREEN, 1}};
    for (const Pair& p : pairs) {
        EXPECT_TRUE(kxViewPopupCommand(&core, &view, p.id));
        EXPECT_EQ(core.stereoMode, p.mode);
        EXPECT_EQ(core.stereo, 1);
        // The whole list is checked after each choice, so the pair chosen in the previous pass
        // must have lost its mark. After red-cyan, for example, only that entry and the 3D switch
        // are checked.
        for (const kxMenuItemState& s : kxStereoMenuState(core.stereo, core.stereoMode))
            EXPECT_EQ(s.check, s.id == ID_STEREO_TOGGLE || s.id == p.id) << p.id << " " << s.id;
    }
    kxViewPopupCommand(&core, &view, ID_STEREO_TOGGLE);
    EXPECT_EQ(core.stereo, 0);
    // The temporary vector lives until the end of this full expression, so the pointer into it can
    // still be read here.
    EXPECT_EQ(ViewPopupFind(kxStereoMenuState(0, 1), ID_STEREO_TOGGLE)->check, 0);

    // Entries that need the main window are not state changes.
    EXPECT_FALSE(kxViewPopupCommand(&core, &view, ID_POPUP_REREAD_MOL));
    EXPECT_FALSE(kxViewPopupCommand(&core, &view, ID_POPUP_NEXT_MOL));
}
