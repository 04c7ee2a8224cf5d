// Atom records and the element table of the main window.
#include "model/kvoatom.h"
#include "preferences/PrefsData.h"
#include "preferences/PrefsFixture.h"

#include <gtest/gtest.h>

TEST(KvoAtomElement, MassComesFromTheTableUntilOneIsSet)
{
    PrefsFolder folder;
    folder.Make(1);
    kxScopedCore scoped(&folder.core);
    const PrefsData& table = *folder.core.atomPrefs->prefsData;
    const double carbon = table.Get_AtomMass(6, 0);
    ASSERT_GT(carbon, 12.0);

    kvo_atom plain;
    plain.SetType(6);
    EXPECT_EQ(plain.GetMass(), carbon);  // own mass 0: the element's
    plain.SetMass(13.0);
    EXPECT_EQ(plain.GetMass(), 13.0);

    kvo_atom oxygen(8, 0.0, 0.0, 1.0);
    EXPECT_EQ(oxygen.GetMass(), table.Get_AtomMass(8, 0));
    EXPECT_EQ(oxygen.GetEN(), table.Get_AtomEN(8, 0));
    EXPECT_EQ(oxygen.GetCharge1(0), table.Get_AtomCharge(8, 0));
    EXPECT_TRUE(oxygen.GetBDShow(DSHOW_ATOM | DSHOW_LABEL | DSHOW_CHARGE1, 0));

    // A copy stores the mass the source reports.
    kvo_atom source;
    source.SetType(6);
    kvo_atom copy(&source, 0, 0);
    EXPECT_EQ(copy.GetMass(), carbon);
}
