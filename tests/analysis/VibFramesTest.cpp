#include "analysis/VibFrames.h"

#include "model/GeometryFixture.h"
#include "preferences/PrefsFixture.h"
#include "model/kvorecords.h"
#include "support/LocaleSupport.h"
#include "support/FrequencyFactors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A hydrogen molecule (0.74 A) whose vibration atoms are its atoms, with one set of modes: mode k
// moves atom 0 along x by k and atom 1 along -y by 2k (stored in cm-1).
struct VibFramesVibWorld : ScopedDecimalProbe, GeometryWorld {
    explicit VibFramesVibWorld(int modes)
    {
        AddAtom(1, 0, 0, 0);
        AddAtom(1, 0.74, 0, 0);
        structure->vibAtoms = structure->atoms;
        auto* set = new _freq_set;
        // The factors every reader of frequencies in cm-1 gives a set.
        set->q[0] = FrequencyFactor("cm-1");
        set->q[1] = FrequencyFactor("meV");
        set->q[2] = FrequencyFactor("THz");
        for (int k = 1; k <= modes; ++k) {
            auto* m = new _freqinfo;
            m->freq = 1000.0 * k;
            m->disp.Append(new veca(k, 0, 0));
            m->disp.Append(new veca(0, -2 * k, 0));
            set->modes.Append(m);
        }
        structure->freqSets.Append(set);
        structure->nVib = modes;
        structure->hasVibrations = true;
    }
    kxVibBuild Build(int mode, int frames, double amplitude, double maxAmplitude)
    {
        return VibFrames::build(structure, &helper, mode, frames, amplitude, maxAmplitude, 0, 0);
    }
    kvo_atom* Atom(int i) const { return structure->atoms->Item(size_t(i)); }
};

// The largest displacement from the rest position over all frames and atoms.
double Largest(VibFramesVibWorld& w, int frames)
{
    double largest = 0;
    for (int a = 0; a < 2; ++a) {
        const veca* rest = w.Atom(a)->GetPosRef(0);
        for (int i = 0; i < frames; ++i) {
            const veca* p = w.Atom(a)->GetVPosRef(i);
            largest = std::max(largest, std::hypot(p->x - rest->x, p->y - rest->y, p->z - rest->z));
        }
    }
    return largest;
}

}  // namespace

TEST(VibFrames, FramesFollowASineOfThePhaseWithOneArrowPerAtom)
{
    VibFramesVibWorld w(2);
    const kxVibBuild built = w.Build(2, 21, 1.0, 0.0);
    ASSERT_TRUE(built.built);
    _freqinfo* mode = w.structure->freqSets.Item(0)->modes.Item(1);
    EXPECT_EQ(w.structure->curFreq, mode);
    EXPECT_EQ(w.structure->vibFrame, 0);
    ASSERT_TRUE(mode->animSteps);
    ASSERT_EQ(mode->animSteps->GetCount(), 21u);
    for (int i = 0; i < 21; ++i) {
        // Mode 2: atom 0 along (2, 0, 0), atom 1 along (0, -4, 0); displacement 0.4 sin(2 pi i / 21).
        const double s = 0.4 * std::sin(kTwoPi * i / 21);
        const veca* p0 = w.Atom(0)->GetVPosRef(i);
        const veca* p1 = w.Atom(1)->GetVPosRef(i);
        ASSERT_TRUE(p0 && p1) << i;
        EXPECT_NEAR(p0->x, 2 * s, 1e-12) << i;
        EXPECT_NEAR(p1->x, 0.74, 1e-12) << i;
        EXPECT_NEAR(p1->y, -4 * s, 1e-12) << i;
        EXPECT_EQ(mode->animSteps->Item(size_t(i))->state, 1);
    }
    EXPECT_EQ(w.Atom(0)->GetVPosSize(), 21);
    // The arrow is 40 A times the displacement vector.
    ASSERT_EQ(w.Atom(1)->GetVArrowSize(), 1);
    EXPECT_NEAR(w.Atom(1)->GetVArrow(0)->GetDY(), -160.0, 1e-9);
    EXPECT_NEAR(w.Atom(0)->GetVArrow(0)->GetDX(), 80.0, 1e-9);

    // Every frame carries the bonds of frame 0, the rest geometry.
    const size_t bonds = mode->animSteps->Item(0)->extraBonds->GetCount();
    EXPECT_EQ(bonds, 1u);
    for (int i = 1; i < 21; ++i) EXPECT_EQ(mode->animSteps->Item(size_t(i))->extraBonds->GetCount(), bonds) << i;

    // Fewer frames reuse the list, which keeps its length.
    ASSERT_TRUE(w.Build(2, 11, 1.0, 0.0).built);
    EXPECT_EQ(mode->animSteps->GetCount(), 21u);
    EXPECT_EQ(w.Atom(0)->GetVPosSize(), 11);
    EXPECT_TRUE(w.rec.ui.Messages().empty());
}

TEST(VibFrames, MaximumAmplitudeFixesTheLargestDisplacement)
{
    // M / (0.4 A): 0.5 / 0.4 = 1.25 at A = 1, and exactly 0.5 at A = 2.5; M = 0 leaves 0.4 A |v|.
    struct Case {
        double amplitude, maxAmplitude, largest;
    };
    const Case cases[] = {{1.0, 0.5, 1.25}, {2.5, 0.5, 0.5}, {1.0, 0.0, 0.4 * 2 * std::sin(kTwoPi * 5 / 21)}};
    for (const Case& c : cases) {
        VibFramesVibWorld w(1);
        ASSERT_TRUE(w.Build(1, 21, c.amplitude, c.maxAmplitude).built);
        EXPECT_NEAR(Largest(w, 21), c.largest, 1e-9) << c.amplitude << " " << c.maxAmplitude;
        // The arrow does not depend on M.
        EXPECT_NEAR(w.Atom(0)->GetVArrow(0)->GetDX(), 40 * c.amplitude, 1e-9);
    }
}

TEST(VibFrames, ModesOutsideTheSetBuildNothingAndMissingVectorsAreToldOnce)
{
    VibFramesVibWorld w(2);
    for (int mode : {0, 3, -1}) {
        EXPECT_FALSE(w.Build(mode, 21, 1.0, 0.0).built) << mode;
        EXPECT_EQ(w.structure->curFreq, nullptr);
    }
    // A mode without vectors: every atom is left out, the person told once for the whole build.
    w.structure->freqSets.Item(0)->modes.Item(0)->disp.Clear();
    const kxVibBuild built = w.Build(1, 21, 1.0, 0.5);
    EXPECT_TRUE(built.built);
    EXPECT_TRUE(built.missing);
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(w.rec.ui.Messages()[0], "No Vibration found? Strange...");
    EXPECT_EQ(w.Atom(0)->GetVPosSize(), 0);
}

TEST(VibFrames, UnitsOfTheListedFrequencies)
{
    VibFramesVibWorld w(2);
    const _freq_set* set = w.structure->freqSets.Item(0);
    struct Case {
        int selection;
        const char* first;
    };
    // 1000 cm-1 in meV: 1000 x 0.12398419843320028; in THz: 1000 x 0.0299792458.
    const Case cases[] = {{0, "1000.000000"}, {1, "1000.000000"}, {2, "123.984198"}, {3, "29.979246"}, {7, "1000.000000"}};
    for (const Case& c : cases) {
        const wxArrayString list = kxVibModeList(w.structure, kxVibUnitFactor(set, c.selection));
        ASSERT_EQ(list.GetCount(), 3u);
        EXPECT_EQ(list[0], "-");
        EXPECT_EQ(Dotted(list[1]), c.first) << c.selection;
    }
    EXPECT_EQ(kxTimerPeriod(3), 333);
    EXPECT_EQ(kxTimerPeriod(7), 142);
    EXPECT_EQ(kxTimerPeriod(20), 50);
}
