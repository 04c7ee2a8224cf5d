// The atom tools' switches: markers between atoms made, kept and removed by mode, label bits
// flipped in every step.
#include "document/AtomSwitches.h"

#include "document/Korvix_molecule.h"
#include "model/kvoatom.h"
#include "model/kvorecords.h"
#include "model/mol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A record of four atoms at the corners of a unit square in the xy plane, bent: atom 3 lifted by
// 1 along z, so that the dihedral 0-1-2-3 is 45 degrees by a hand count (tan 45 = 1/1).
struct Square {
    KorvixMolecule doc{nullptr};
    mol* r = doc.Init_Molec(new mol);
    kvo_atom* a[4];
    Square()
    {
        doc.mols.Append(r);
        const double p[4][3] = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 1}};
        for (int i = 0; i < 4; ++i) {
            a[i] = new kvo_atom(6);
            a[i]->SetPos(p[i][0], p[i][1], p[i][2], 0);
            a[i]->SetNum(i + 1);
            r->atoms->Append(a[i]);
        }
    }
};

}  // namespace

TEST(AtomSwitches, MarkersFollowTheModes)
{
    struct Row {
        const char* what;
        int before;  // markers made first by a toggle
        int mode;
        bool reversed;  // the second call names the atoms the other way round
        size_t after;
    } rows[] = {
        {"toggle makes", 0, 1, false, 1}, {"toggle removes, any order", 1, 1, true, 0},
        {"make keeps", 1, 2, false, 1},   {"remove only removes", 1, 3, false, 0},
        {"remove of nothing", 0, 3, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Square s;
        kvo_atom* const* a = s.a;
        for (int n = 0; n < row.before; ++n) {
            kxSwitchDistance(s.r, a[0], a[1], -1, 1);
            kxSwitchAngle(s.r, a[0], a[1], a[2], -2, 1);
            kxSwitchDihedral(s.r, a[0], a[1], a[2], a[3], -4, 1);
        }
        if (row.reversed) {
            kxSwitchDistance(s.r, a[1], a[0], -1, row.mode);
            kxSwitchAngle(s.r, a[2], a[1], a[0], -2, row.mode);
            kxSwitchDihedral(s.r, a[3], a[2], a[1], a[0], -4, row.mode);
        } else {
            kxSwitchDistance(s.r, a[0], a[1], -1, row.mode);
            kxSwitchAngle(s.r, a[0], a[1], a[2], -2, row.mode);
            kxSwitchDihedral(s.r, a[0], a[1], a[2], a[3], -4, row.mode);
        }
        EXPECT_EQ(s.r->distances->GetCount(), row.after);
        EXPECT_EQ(s.r->angles->GetCount(), row.after);
        EXPECT_EQ(s.r->diheds->GetCount(), row.after);
    }
}

TEST(AtomSwitches, NewMarkersAreMeasured)
{
    Square s;
    kvo_bond* d = kxSwitchDistance(s.r, s.a[0], s.a[2], -1, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->GetScale(), std::sqrt(2.0), 1e-12);  // the square's diagonal
    EXPECT_EQ(d->GetAtomiNr(), 1);
    EXPECT_EQ(d->GetAtomjNr(), 3);
    _angle* angle = kxSwitchAngle(s.r, s.a[0], s.a[1], s.a[2], -2, 1);
    ASSERT_NE(angle, nullptr);
    EXPECT_NEAR(angle->value, 90.0, 1e-9);
    _dihed* dihed = kxSwitchDihedral(s.r, s.a[0], s.a[1], s.a[2], s.a[3], -4, 1);
    ASSERT_NE(dihed, nullptr);
    // 45 degrees between the planes; the sign rule puts this sense at 360 - 45 (the normal of the
    // two planes' cross product, (0, -1, 0) / sqrt 2, points against the middle bond along y).
    EXPECT_NEAR(dihed->value, 315.0, 1e-9);
    // A marker of another type over the same atoms is another marker.
    kxSwitchDistance(s.r, s.a[0], s.a[2], -7, 1);
    EXPECT_EQ(s.r->distances->GetCount(), 2u);
}

TEST(AtomSwitches, LabelBitsFollowTheCurrentStepInEveryStep)
{
    Square s;
    kvo_atom* atom = s.a[0];
    atom->SetPos(1.0, 0.0, 0.0, 1);
    atom->SetPos(1.0, 0.0, 0.0, 2);
    atom->SetDShow(DSHOW_ATOM | DSHOW_CHARGE1, 0, false);
    atom->SetDShow(DSHOW_ATOM, 1, false);
    atom->SetDShow(DSHOW_ATOM | DSHOW_LABEL, 2, false);
    // The current step (the first) has no label: the label is set in every step.
    kxSwitchLabel(s.r, atom, SWITCH_SYMBOL);
    EXPECT_EQ(atom->GetDShow(0), DSHOW_ATOM | DSHOW_CHARGE1 | DSHOW_LABEL);
    EXPECT_EQ(atom->GetDShow(1), DSHOW_ATOM | DSHOW_LABEL);
    EXPECT_EQ(atom->GetDShow(2), DSHOW_ATOM | DSHOW_LABEL);
    // Charge 1 is shown at the current step: it goes in every step.
    kxSwitchLabel(s.r, atom, SWITCH_CHARGE1);
    EXPECT_EQ(atom->GetDShow(0), DSHOW_ATOM | DSHOW_LABEL);
    EXPECT_EQ(atom->GetDShow(1), DSHOW_ATOM | DSHOW_LABEL);
}
