// The Display menu entries as changes of the active document and the main window.
#include "app/DisplayCommands.h"

#include "app/EventId.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/kvoatom.h"
#include "model/mol.h"
#include "support/DocumentSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One open, active document of one record with two atoms.
struct OneDocument {
    // Declared before doc because members are initialised in declaration order, and doc's
    // initialiser passes core to ListNewDocument.
    kxCore core;
    KorvixMolecule* doc = &ListNewDocument(core);
    // The record that is also appended to doc->mols, so a test can set a flag through r and read
    // back what a command did to the active record.
    mol* r;
    OneDocument()
    {
        r = doc->Init_Molec(new mol);
        doc->mols.Append(r);
        for (int i = 0; i < 2; ++i) r->atoms->Append(new kvo_atom(6));
        // Position 0 is the only listed document. NothingHappensWithoutAnActiveDocument changes
        // this index to leave the commands without a target.
        core.canvas->actMolIndex = 0;
    }
};

}  // namespace

// Each row prepares a fresh OneDocument with before, sends its identifier through kxChangeDisplay
// and inspects the result with after. New entries only need a new row.
TEST(DisplayCommands, EachEntryChangesWhatItNames)
{
    using Check = std::function<void(OneDocument&)>;
    struct Row {
        const char* what;
        int id;
        // For a flag, before sets the opposite of what after expects, so a command that does
        // nothing fails the row.
        Check before, after;
    } rows[] = {
        {"symbols on", ID_SHOW_SYMBOLS, [](OneDocument& t) { t.r->showSymbols = false; },
         [](OneDocument& t) { EXPECT_TRUE(t.r->showSymbols); }},
        {"hydrogen ignored off", ID_IGNORE_HYDROGEN, [](OneDocument& t) { t.r->ignoreH = true; },
         [](OneDocument& t) { EXPECT_FALSE(t.r->ignoreH); }},
        {"tracking on", ID_TRACK_ATOMS, [](OneDocument& t) { t.r->trackAtoms = false; },
         [](OneDocument& t) { EXPECT_TRUE(t.r->trackAtoms); }},
        {"atoms hidden", ID_STYLE_HIDE, [](OneDocument&) {},
         [](OneDocument& t) {
             // Hiding is stored as style -1, both in core as the current style and in the record
             // that is drawn.
             EXPECT_EQ(t.core.dispStyle, -1);
             EXPECT_EQ(t.r->displayStyle, -1);
         }},
        {"space filling", ID_STYLE_SPACEFILL, [](OneDocument&) {},
         [](OneDocument& t) {
             EXPECT_EQ(t.core.dispStyle, 4);
             EXPECT_EQ(t.r->displayStyle, 4);
         }},
        {"X atoms drop the X cube", ID_SHOW_X_ATOM, [](OneDocument& t) { t.r->showXCube = true; },
         [](OneDocument& t) {
             // X atoms and X cube exclude each other: switching one on must clear the other, which
             // before had set.
             EXPECT_TRUE(t.r->showXAtom);
             EXPECT_FALSE(t.r->showXCube);
         }},
        {"X cube drops the X atoms", ID_SHOW_X_CUBE, [](OneDocument& t) { t.r->showXAtom = true; },
         [](OneDocument& t) {
             EXPECT_TRUE(t.r->showXCube);
             EXPECT_FALSE(t.r->showXAtom);
         }},
        {"X cube off leaves X atoms off", ID_SHOW_X_CUBE, [](OneDocument& t) { t.r->showXCube = true; },
         [](OneDocument& t) {
             // The cube starts on, so the same identifier now switches it off. The exclusion works
             // only when switching on and must not bring the X atoms back.
             EXPECT_FALSE(t.r->showXCube);
             EXPECT_FALSE(t.r->showXAtom);
         }},
        {"translucent key", ID_TOGGLE_DOC_FLAG, [](OneDocument& t) { t.doc->keyTranslucent = false; },
         [](OneDocument& t) { EXPECT_TRUE(t.doc->keyTranslucent); }},
        {"move mode off", ID_MOVE_MODE, [](OneDocument& t) { t.doc->moveMode = true; },
         [](OneDocument& t) { EXPECT_FALSE(t.doc->moveMode); }},
        {"another ellipsoid style", ID_ELLIPSOID_STYLE_2, [](OneDocument& t) { t.doc->matrixMode = 3; },
         [](OneDocument& t) { EXPECT_EQ(t.doc->matrixMode, 2); }},
        {"the same ellipsoid style again", ID_ELLIPSOID_STYLE_4, [](OneDocument& t) { t.doc->matrixMode = 4; },
         [](OneDocument& t) { EXPECT_EQ(t.doc->matrixMode, 0); }},
        {"clean display keeps the markers", ID_CLEAN_DISPLAY,
         [](OneDocument& t) {
             // These five are cleared by the command; the two flags on the next line must survive
             // it, so both groups start as true.
             t.r->showSymbols = t.r->showNumbers = t.r->showCell = t.r->showCoordSys = t.r->showEnergy2 = true;
             t.r->showDistances = t.r->ignoreH = true;
         },
         [](OneDocument& t) {
             EXPECT_FALSE(t.r->showSymbols || t.r->showNumbers || t.r->showCell || t.r->showCoordSys ||
                          t.r->showEnergy2);
             EXPECT_TRUE(t.r->showDistances && t.r->ignoreH);
         }},
        {"selection style", ID_SELSTYLE_SPACEFILL, [](OneDocument&) {},
         [](OneDocument& t) { EXPECT_EQ(t.core.atomAction, ID_SELSTYLE_SPACEFILL); }},
        {"coordinate system reset during a coordinate-system tool", ID_UCS_CLEAR,
         [](OneDocument& t) {
             // Mode 31 counts as a coordinate-system tool, so the reset also ends the tool: the
             // mode goes to -1 and the pick is dropped. The row with mode 12 covers the opposite
             // case.
             t.core.handleMode = 31;
             t.doc->pickAtom[0] = t.r->atoms->Item(0);
             // 5 is neither 0 nor 1, so an entry the reset does not write stays recognisable.
             for (float& v : t.doc->ownCoordMat) v = 5.0f;
             t.doc->ownCoordVec[1] = 2.0f;
         },
         [](OneDocument& t) {
             EXPECT_EQ(t.core.handleMode, -1);
             EXPECT_EQ(t.doc->pickAtom[0], nullptr);
             // The 4 x 4 identity in its first twelve entries; the rest stays.
             for (int i = 0; i < 12; ++i) EXPECT_EQ(t.doc->ownCoordMat[i], i == 0 || i == 5 || i == 10 ? 1.0f : 0.0f);
             // Still the 5 from before: a reset that wrote all sixteen entries would leave 1 here.
             EXPECT_EQ(t.doc->ownCoordMat[15], 5.0f);
             EXPECT_EQ(t.doc->ownCoordVec[1], 0.0f);
         }},
        {"centring measures the atoms anew", ID_DISPLAY_CENTER,
         [](OneDocument& t) {
             // Two carbon atoms 3 apart along x, both shown: whatever their radius, the box is 3
             // wider along x than along y.
             t.r->atoms->Item(0)->SetPos(0.0, 0.0, 0.0, 0);
             // With radius r the box runs from -r to 3 + r along x and from -r to r along y, so
             // the sizes differ by (3 + 2r) - 2r = 3.
             t.r->atoms->Item(1)->SetPos(3.0, 0.0, 0.0, 0);
             for (int i = 0; i < 2; ++i) t.r->atoms->Item(size_t(i))->SetDShow(DSHOW_ATOM, 0, false);
             // Equal stale sizes differ by 0, so the expected 3 can only come from a new
             // measurement.
             for (double& e : t.doc->extentSize) e = 99.0;
         },
         [](OneDocument& t) { EXPECT_NEAR(t.doc->extentSize[0] - t.doc->extentSize[1], 3.0, 1e-9); }},
        {"coordinate system reset keeps another tool's picks", ID_UCS_CLEAR,
         [](OneDocument& t) {
             // Mode 12 belongs to a different tool, whose mode and picks must outlive the reset.
             t.core.handleMode = 12;
             t.doc->pickAtom[0] = t.r->atoms->Item(0);
         },
         [](OneDocument& t) {
             EXPECT_EQ(t.core.handleMode, 12);
             EXPECT_EQ(t.doc->pickAtom[0], t.r->atoms->Item(0));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new fixture for each row keeps flags, styles and picks of one row from reaching the
        // next.
        OneDocument t;
        row.before(t);
        // True reports that the entry was carried out on a document; without an active one the
        // result is false.
        EXPECT_TRUE(kxChangeDisplay(t.core, row.id));
        // The fixture itself sets only actMolIndex, so this checks that the pointer agrees with
        // the index after the command.
        EXPECT_EQ(t.core.canvas->actMol, t.doc);
        row.after(t);
    }
}

TEST(DisplayCommands, NothingHappensWithoutAnActiveDocument)
{
    OneDocument t;
    // Read before the calls so that the final comparison does not depend on the flag's default.
    const bool symbols = t.r->showSymbols;
    // -1 is below the list and 3 lies past its single document, so both ends of the range check
    // are covered.
    for (int index : {-1, 3}) {
        t.core.canvas->actMolIndex = index;
        EXPECT_FALSE(kxChangeDisplay(t.core, ID_STYLE_HIDE));
        EXPECT_FALSE(kxChangeDisplay(t.core, ID_SHOW_SYMBOLS));
    }
    // 2 is the style core starts with. ID_STYLE_HIDE would have made it -1, so even the
    // window-wide style must stay untouched when there is no document.
    EXPECT_EQ(t.core.dispStyle, 2);
    EXPECT_EQ(t.r->showSymbols, symbols);
}

TEST(DisplayCommands, RestoreGivesBackTheFirstOrientationWithoutPanOrMove)
{
    struct Row {
        const char* what;
        int hasDefQuat;
        int defaultView;
        // Scalar part last: the identity rotation is 0, 0, 0, 1.
        float want[4];
    } rows[] = {
        // No stored orientation and the default view "none": the identity rotation.
        {"no rotation", 0, 2, {0.0f, 0.0f, 0.0f, 1.0f}},
        {"the stored orientation", 1, 0, {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OneDocument t;
        t.r->hasDefQuat = row.hasDefQuat;
        // Filled in both rows, so the first one also proves that a stored quaternion is ignored
        // while hasDefQuat is 0. Four times 0.5 squared is 1, a unit quaternion.
        for (float& q : t.r->defQuat) q = 0.5f;
        t.doc->defaultView = row.defaultView;
        // Every component differs from the wanted value in both rows, so none can pass without
        // being written.
        const float turned[4] = {0.3f, 0.1f, 0.2f, 0.9f};
        for (int i = 0; i < 4; ++i) t.r->rotQuat[i] = turned[i];
        t.r->pan[0] = 0.4;
        t.r->pan[1] = -0.2;
        for (double& m : t.r->moveOffset) m = 1.5;
        // Takes the document directly, with no core or menu identifier, and works on its current
        // record.
        kxRestoreOrientation(t.doc);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(t.r->rotQuat[i], row.want[i]) << i;
        EXPECT_EQ(t.r->pan[0], 0.0);
        EXPECT_EQ(t.r->pan[1], 0.0);
        for (double m : t.r->moveOffset) EXPECT_EQ(m, 0.0);
    }
}
