#include "build/Ellipsoids.h"

#include "model/GeometryFixture.h"
#include "model/kvorecords.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <locale>
#include <sstream>
#include <vector>

namespace {

// Water's modes (make_ellipsoids.py) and the numpy values of the formula at 270 K and 1000 K.
struct EllipsoidsReference {
    std::vector<std::pair<int, double>> atoms;  // element, mass
    std::vector<std::pair<double, std::vector<double>>> modes;
    struct AtT {
        int T;
        std::vector<std::array<double, 9>> U;                  // per atom
        std::vector<std::vector<std::array<double, 3>>> points;  // per atom, per mode
    };
    std::vector<AtT> temperatures;
};

EllipsoidsReference EllipsoidsRead()
{
    std::istringstream in(ReadFile(TestData("build/ellipsoids-h2o.txt")));
    in.imbue(std::locale::classic());
    EllipsoidsReference r;
    std::string word;
    while (in >> word) {
        if (word[0] == '#') {
            std::getline(in, word);
        } else if (word == "atoms") {
            size_t n;
            in >> n;
            r.atoms.resize(n);
            for (auto& a : r.atoms) in >> a.first >> a.second;
        } else if (word == "modes") {
            size_t n;
            in >> n;
            r.modes.resize(n);
            for (auto& m : r.modes) {
                in >> m.first;
                m.second.resize(3 * r.atoms.size());
                for (double& v : m.second) in >> v;
            }
        } else if (word == "temperature") {
            EllipsoidsReference::AtT t;
            in >> t.T;
            for (size_t a = 0; a < r.atoms.size(); ++a) {
                std::array<double, 9> u;
                in >> word;
                for (double& v : u) in >> v;
                t.U.push_back(u);
                t.points.emplace_back();
                for (size_t m = 0; m < r.modes.size(); ++m) {
                    std::array<double, 3> p;
                    in >> word >> p[0] >> p[1] >> p[2];
                    t.points.back().push_back(p);
                }
            }
            r.temperatures.push_back(t);
        }
    }
    return r;
}

// A record whose vibration atoms and modes are those of the reference (masses as pymatgen's, so
// that the numbers compare exactly); `sets` copies of the one vibration set.
struct EllipsoidsVibWorld : GeometryWorld {
    explicit EllipsoidsVibWorld(const EllipsoidsReference& ref, int sets = 1)
    {
        structure->vibAtoms = std::make_shared<atomL>(true);
        for (size_t i = 0; i < ref.atoms.size(); ++i) {
            auto* a = new kvo_atom(ref.atoms[i].first);
            a->SetMass(ref.atoms[i].second);
            a->SetNum(int(i) + 1);
            a->SetVibNum(int(i));
            structure->vibAtoms->Append(a);
        }
        for (int s = 0; s < sets; ++s) {
            auto* set = new _freq_set;
            for (const auto& m : ref.modes) {
                auto* mode = new _freqinfo;
                mode->freq = m.first;
                for (size_t a = 0; a < ref.atoms.size(); ++a)
                    mode->disp2.Append(new veca(m.second[3 * a], m.second[3 * a + 1], m.second[3 * a + 2]));
                set->modes.Append(mode);
            }
            structure->freqSets.Append(set);
        }
    }
    kvo_atom* Atom(size_t i) { return structure->vibAtoms->Item(i); }
    wxString Run(int T, bool relative = false, kvo_atom* pick = nullptr)
    {
        kvo_atom* picks[4] = {pick, nullptr, nullptr, nullptr};
        return kxCalc_VibSteps(structure, T, relative, false, picks, &prefs());
    }
};

void EllipsoidsExpectNear(double got, double want, const std::string& what)
{
    EXPECT_NEAR(got, want, 1e-9 * std::fabs(want) + 1e-300) << what;
}

TEST(Ellipsoids, WaterAgreesWithTheNumpyTranscription)
{
    const EllipsoidsReference ref = EllipsoidsRead();
    ASSERT_EQ(ref.temperatures.size(), 2u);
    for (const auto& t : ref.temperatures) {
        EllipsoidsVibWorld w(ref);
        const wxString report = w.Run(t.T);
        EXPECT_TRUE(w.rec.ui.Messages().empty()) << "no report without the relative box";
        EXPECT_TRUE(report.Contains(wxString::Format("(Temp: %dK)", t.T)));
        for (size_t a = 0; a < ref.atoms.size(); ++a) {
            kvo_atom* atom = w.Atom(a);
            ASSERT_EQ(atom->vibDispL.GetCount(), ref.modes.size());
            for (size_t m = 0; m < ref.modes.size(); ++m) {
                const veca* p = atom->vibDispL.Item(m);
                const std::string what = std::to_string(t.T) + " K atom " + std::to_string(a) + " mode " + std::to_string(m);
                EllipsoidsExpectNear(p->x, t.points[a][m][0], what);
                EllipsoidsExpectNear(p->y, t.points[a][m][1], what);
                EllipsoidsExpectNear(p->z, t.points[a][m][2], what);
            }
            for (int r = 0; r < 3; ++r) {
                const veca& row = atom->ellipsData->axis[r];
                const std::string what = std::to_string(t.T) + " K atom " + std::to_string(a) + " row " + std::to_string(r);
                EllipsoidsExpectNear(row.x, t.U[a][3 * r], what);
                EllipsoidsExpectNear(row.y, t.U[a][3 * r + 1], what);
                EllipsoidsExpectNear(row.z, t.U[a][3 * r + 2], what);
            }
            EXPECT_EQ(atom->ellipsData->index, -1);
        }
    }
}

// Two vibration sets halve every f: each point is half the one-set point; the matrix sums both
// sets, so it comes out as with one set.
TEST(Ellipsoids, TwoSetsHalveTheScale)
{
    const EllipsoidsReference ref = EllipsoidsRead();
    EllipsoidsVibWorld one(ref), two(ref, 2);
    one.Run(270);
    two.Run(270);
    for (size_t a = 0; a < ref.atoms.size(); ++a) {
        ASSERT_EQ(two.Atom(a)->vibDispL.GetCount(), 2 * ref.modes.size());
        for (size_t m = 0; m < 2 * ref.modes.size(); ++m) {
            const veca* half = two.Atom(a)->vibDispL.Item(m);
            const veca* full = one.Atom(a)->vibDispL.Item(m % ref.modes.size());
            EllipsoidsExpectNear(half->x, full->x / 2, "x");
            EllipsoidsExpectNear(half->y, full->y / 2, "y");
        }
        EllipsoidsExpectNear(two.Atom(a)->ellipsData->axis[1].y, one.Atom(a)->ellipsData->axis[1].y, "U22");
    }
}

TEST(Ellipsoids, ModesBelowTheThresholdAreSkipped)
{
    struct Case {
        double freq;
        bool processed;
    };
    const Case cases[] = {{1e-6, true}, {0.99e-6, false}, {0.0, false}, {-120.0, false}};
    const EllipsoidsReference ref = EllipsoidsRead();
    for (const Case& c : cases) {
        EllipsoidsVibWorld w(ref);
        w.structure->freqSets.Item(0)->modes.Item(1)->freq = c.freq;
        w.Run(270);
        EXPECT_EQ(w.Atom(0)->vibDispL.GetCount(), ref.modes.size() - (c.processed ? 0 : 1)) << c.freq;
    }
}

// Only the picked atoms take part while the relative box is ticked, and their report is shown;
// with nothing picked every atom takes part, without a report shown. One hydrogen (mass 1), one mode with w = 1 and e = (2, -1, 0) at 10 K by hand:
// x = 10 hbar / (2 k 10) = 0.381912, c = coth x = 2.744490, f = hbar / (2 amu) = 0.317539,
// U = e e^T c f with c f = 0.871482.
TEST(Ellipsoids, PickedAtomsAndTheirReport)
{
    EllipsoidsReference ref;
    ref.atoms = {{1, 1.0}, {1, 1.0}};
    ref.modes = {{1.0 / 15.633, {2, -1, 0, 2, -1, 0}}};
    {
        EllipsoidsVibWorld w(ref);
        EXPECT_FALSE(w.Run(10, true).empty());
        for (size_t a = 0; a < 2; ++a) {
            EXPECT_EQ(w.Atom(a)->vibDispL.GetCount(), 1u);
            EXPECT_NEAR(w.Atom(a)->ellipsData->axis[0].x, 3.4859, 1e-4);
        }
        EXPECT_TRUE(w.rec.ui.Messages().empty());
    }
    EllipsoidsVibWorld w(ref);
    wxString report = w.Run(10, true, w.Atom(1));
    EXPECT_TRUE(w.Atom(0)->vibDispL.IsEmpty());
    ASSERT_EQ(w.Atom(1)->vibDispL.GetCount(), 1u);
    EXPECT_NEAR(w.Atom(1)->vibDispL.Item(0)->x, 2 * 0.317539, 1e-6);
    wxString want = "Atom selected: H 2 (Temp: 10K)\n"
                    "For the Rest:\n\n"
                    "Matrix:   3.4859  -1.7430   0.0000\n"
                    "Matrix:  -1.7430   0.8715   0.0000\n"
                    "Matrix:   0.0000   0.0000   0.0000\n\n"
                    "50%-Matrix:   1.7430  -0.8715   0.0000\n"
                    "50%-Matrix:  -0.8715   0.4357   0.0000\n"
                    "50%-Matrix:   0.0000   0.0000   0.0000\n\n";
    report.Replace(",", ".");
    EXPECT_EQ(report, want);
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
}

// The vibration dialog's animation stays; the atoms without a vector of their own take the first
// one, with one message for the whole computation; a mode without vectors gives nothing.
TEST(Ellipsoids, AnimationKeptAndUnmatchedAtomsToldOnce)
{
    const EllipsoidsReference ref = EllipsoidsRead();
    EllipsoidsVibWorld w(ref);
    _freqinfo* mode = w.structure->freqSets.Item(0)->modes.Item(0);
    mode->animSteps = std::make_unique<kxOwnList<_gstep>>();
    _gstep* frame = new _gstep;
    mode->animSteps->Append(frame);
    w.structure->curFreq = mode;
    w.structure->vibFrame = 5;
    for (size_t a = 0; a < 3; ++a) {
        w.Atom(a)->SetVibNum(7);
        w.Atom(a)->SetParentNum(0);
    }
    w.structure->freqSets.Item(0)->modes.Item(2)->disp2.Clear();
    w.Run(1000);
    EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"ERROR HERE!"});
    ASSERT_EQ(mode->animSteps->GetCount(), 1u);
    EXPECT_EQ(mode->animSteps->Item(0), frame);
    EXPECT_EQ(w.structure->curFreq, mode);
    EXPECT_EQ(w.structure->vibFrame, 5);
    ASSERT_EQ(w.Atom(2)->vibDispL.GetCount(), 2u);  // the third mode has no vectors
    // The first atom's vector over the third atom's mass: the same numbers divided in another order,
    // equal to the last bits of rounding.
    EXPECT_DOUBLE_EQ(w.Atom(2)->vibDispL.Item(0)->y, w.Atom(0)->vibDispL.Item(0)->y * ref.atoms[0].second / ref.atoms[2].second);
}

}  // namespace

// Whether the modes give anything to draw: vibration atoms and a mode of positive frequency with
// vectors in either list.
TEST(Ellipsoids, ModesThatGiveSomethingToDraw)
{
    const EllipsoidsReference ref = EllipsoidsRead();
    struct Case {
        const char* what;
        bool atoms;
        double freq;
        bool first, second;
        bool drawable;
    };
    const Case cases[] = {
        {"V_Sim's second list", true, 100.0, false, true, true},
        {"the displacements of the other readers", true, 100.0, true, false, true},
        {"no vectors", true, 100.0, false, false, false},
        {"zero frequency only", true, 0.0, true, true, false},
        {"no vibration atoms", false, 100.0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EllipsoidsVibWorld w(ref);
        for (_freq_set* set : w.structure->freqSets)
            for (_freqinfo* mode : set->modes) {
                mode->freq = c.freq;
                if (!c.second) mode->disp2.Clear();
                if (c.first)
                    for (size_t a = 0; a < ref.atoms.size(); ++a) mode->disp.Append(new veca(0.1, 0.0, 0.0));
            }
        if (!c.atoms) w.structure->vibAtoms.reset();
        EXPECT_EQ(kxHasEllipsoidModes(w.structure), c.drawable);
        // A mode that has only its displacements gives every atom a point.
        if (c.drawable && c.atoms && !c.second) {
            w.Run(270);
            EXPECT_EQ(w.Atom(0)->vibDispL.GetCount(), ref.modes.size());
        }
    }
}
