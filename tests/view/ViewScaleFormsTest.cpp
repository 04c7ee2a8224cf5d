// The zoom and arrow-scale actions: the fields of "Set Size", the viewing directions, the zoom
// shown again, the origin shift and the arrow switches.
#include "view/ViewScaleForms.h"

#include "model/CrystalFixture.h"
#include "model/kvo_cryst.h"
#include "view/ToolTarget.h"

#include <gtest/gtest.h>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace viewscaleforms_test {

using namespace crystaltest;

TEST(ViewScaleForms, SetSizeFields)
{
    struct Row {
        const char *w, *h;
        int fieldW, fieldH, width, height;
        const char* message;
    };
    const Row rows[] = {
        {"803", "601", 800, 600, 800, 600, ""},
        // Too wide: both go to 800 x 600 together; the fields keep the cut values.
        {"805", "100", 804, 100, 800, 600, ""},
        {"640", "483", 640, 480, 640, 480, ""},
        // matoi reads hexadecimal and octal forms.
        {"0x320", "0100", 800, 64, 800, 64, ""},
        {"-7", "300", -4, 300, -4, 300, "The width and the height of the frame must be above 0!"},
        {"abc", "300", 0, 300, 0, 300, "The width and the height of the frame must be above 0!"},
    };
    for (const Row& r : rows) {
        const kxFrameSize s = kxFrameSizeFromFields(r.w, r.h);
        EXPECT_EQ(s.fieldWidth, r.fieldW) << r.w;
        EXPECT_EQ(s.fieldHeight, r.fieldH) << r.h;
        EXPECT_EQ(s.message, r.message) << r.w;
        if (s.message.empty()) {
            EXPECT_EQ(s.width, r.width) << r.w;
            EXPECT_EQ(s.height, r.height) << r.h;
        }
    }
}

TEST(ViewScaleForms, ViewAlongTurnsTheRecord)
{
    // The rotations of the seven entries (x, y, z, w), as the trackball makes them from fixed drags.
    const float expected[7][4] = {
        {0, 0.70624f, 0, 0.70797f}, {0.70624f, 0, 0, 0.70797f},         {0, 0, 0, 1},
        {-0.13895f, 0.56426f, -0.45177f, 0.67691f},  {0, 1, 0, 0},       {0.68680f, 0.68680f, 0, 0.23793f},
        {0.1f, 0.2f, 0.3f, 0.9f},  // "1 1 1" leaves the rotation
    };
    for (int entry = 0; entry < 7; ++entry) {
        StartedWorld w;
        w.AddAtom(6, 0, 0, 0);
        const float start[4] = {0.1f, 0.2f, 0.3f, 0.9f};
        std::copy(start, start + 4, w.structure->rotQuat);
        ASSERT_TRUE(kxViewAlong(w.core, entry));
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(w.structure->rotQuat[k], expected[entry][k], 2e-5) << entry << " " << k;
    }
}

TEST(ViewScaleForms, ZoomControls)
{
    StartedWorld w;
    w.AddAtom(6, 0, 0, 0);
    ASSERT_TRUE(kxSetZoom(w.core, 29));
    EXPECT_DOUBLE_EQ(w.structure->zoom, 0.29);
    // 100 x 0.29 is just below 29, and the dialog truncates.
    EXPECT_EQ(kxZoomPercent(w.structure->zoom), 28);
    EXPECT_EQ(kxZoomPercent(1.5), 150);
    ASSERT_TRUE(kxSetViewAngle(w.core, 45));
    EXPECT_EQ(w.structure->viewAngle, 45.0);
    ASSERT_TRUE(kxSetAxesSize(w.core, 33));
    EXPECT_EQ(w.structure->coordSysSize, 33.0);
}

TEST(ViewScaleForms, OriginShiftAlternates)
{
    StartedWorld w;
    w.AddAtom(6, 0, 0, 0);
    // Without a cell: the message and nothing changed.
    EXPECT_EQ(kxToggleShiftOrigin(w.core), "");
    EXPECT_EQ(w.rec.ui.Messages(),
              std::vector<wxString>{"Sorry, but the requested operation\nis not possible for this kind of data!"});
    EXPECT_FALSE(w.doc.shiftOrigin);

    auto cell = std::make_shared<cryst>();
    cell->SetLattice(4, 5, 6, 90, 90, 90);
    w.structure->cell = cell;
    w.doc.shift[0] = 7;
    EXPECT_EQ(kxToggleShiftOrigin(w.core), "Shift Origin into Cellcorner");
    EXPECT_EQ(w.doc.shift[0], 0.0f);
    EXPECT_TRUE(w.doc.shiftOrigin);
    EXPECT_EQ(kxToggleShiftOrigin(w.core), "Shift Origin into Cellcenter");
    EXPECT_EQ(w.doc.shift[0], 2.0f);
    EXPECT_EQ(w.doc.shift[1], 2.5f);
    EXPECT_EQ(w.doc.shift[2], 3.0f);
    EXPECT_FALSE(w.doc.shiftOrigin);
}

TEST(ViewScaleForms, ArrowScalesAndSwitches)
{
    StartedWorld w;
    w.AddAtom(6, 0, 0, 0);
    mol& r = *w.structure;
    struct Row {
        kxArrowKind kind;
        double* scale;
        bool* shown;
    };
    for (const Row& row : {Row{ARROWS_FORCE, &r.forceZoom, &r.showForces}, Row{ARROWS_MAGMOM, &r.magMomZoom, &r.showMagMomArrows},
                           Row{ARROWS_GENERAL, &r.arrowZoom, &r.showArrows}}) {
        *row.scale = 100;
        kxResetArrowScale(w.core, row.kind);
        EXPECT_EQ(*row.scale, 10.0);
        ASSERT_TRUE(kxSetArrowScale(w.core, row.kind, 250));
        EXPECT_EQ(*row.scale, 250.0);
        EXPECT_EQ(kxToggleArrows(w.core, row.kind), "Hide");
        EXPECT_TRUE(*row.shown);
        EXPECT_EQ(kxToggleArrows(w.core, row.kind), "Show");
        EXPECT_FALSE(*row.shown);
    }
    // The force dialog's Show copies its direction boxes.
    const bool directions[4] = {true, false, true, false};
    kxToggleArrows(w.core, ARROWS_FORCE, directions);
    EXPECT_TRUE(r.forceX);
    EXPECT_FALSE(r.forceY);
    EXPECT_FALSE(r.forceMajor);
    const bool all[4] = {true, true, true, true};
    ASSERT_TRUE(kxSetForceDirections(w.core, all));
    EXPECT_TRUE(r.forceY && r.forceMajor);
    // "Show Value" twice leaves the value labels as they were.
    const bool before = r.magMomValue;
    kxToggleMagMomValue(w.core);
    EXPECT_NE(r.magMomValue, before);
    kxToggleMagMomValue(w.core);
    EXPECT_EQ(r.magMomValue, before);

    // No structure: the message, nothing changed.
    w.core.canvas->actMolIndex = -1;
    w.rec.ui.Clear();
    EXPECT_FALSE(kxSetArrowScale(w.core, ARROWS_GENERAL, 5));
    EXPECT_EQ(kxToggleArrows(w.core, ARROWS_GENERAL), "");
    EXPECT_EQ(r.arrowZoom, 250.0);
    EXPECT_EQ(w.rec.ui.Messages(), (std::vector<wxString>{kxNoStructureMessage, kxNoStructureMessage}));
}

}  // namespace viewscaleforms_test
