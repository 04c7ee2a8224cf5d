// A drag on a record: the trackball step in pixels of the main window's view, composed into the
// record's rotation.
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "view/Quaternion.h"

#include <gtest/gtest.h>

TEST(DocumentTrack, DragStepsComposeIntoTheRotation)
{
    kxCore core;
    core.viewWidth = 800;
    core.viewHeight = 600;
    KorvixMolecule doc(&core);
    mol* rec = doc.Init_Molec(new mol);
    doc.mols.Append(rec);
    for (int i = 0; i < 4; ++i) rec->rotQuat[i] = i == 3 ? 1.0f : 0.0f;
    kx_set_quat_counter(0);
    // 40 pixels to the right from the centre: 7.18 degrees about -y, twice.
    for (int step = 0; step < 2; ++step) {
        doc.Add_Track_Quat(0, 400, 300, 440, 300);
        rec->quatChanged = false;
        doc.Add_Last_Cur(0);
        EXPECT_TRUE(rec->quatChanged);
    }
    EXPECT_NEAR(rec->lastQuat[1], -0.06262f, 2e-5);
    // Two equal steps about one axis: twice the angle, sin(7.18 deg) and cos(7.18 deg).
    EXPECT_NEAR(rec->rotQuat[1], -0.12499f, 5e-5);
    EXPECT_NEAR(rec->rotQuat[3], 0.99216f, 5e-5);
    EXPECT_NEAR(rec->rotQuat[0], 0.0f, 1e-7);
    // No record at that index: nothing happens.
    doc.Add_Track_Quat(3, 0, 0, 10, 10);
    doc.Add_Last_Cur(3);
}
