// The user coordinate system: the new-cell pick sequence started from the menu, the message of
// "Take New Unitcell", and the copy of a document with the view rotation merged into it.
#include "view/UserCoords.h"

#include "model/CrystalFixture.h"
#include "view/AtomTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include "base/kxConstants.h"

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace usercoords_test {

using namespace crystaltest;

namespace {

struct UcsWorld : StartedWorld {
    UcsWorld() { core.helper = std::make_unique<molhelp>(&core); }
};

}  // namespace

TEST(UserCoords, DefineStartsThePickSequenceTakeOnlySpeaks)
{
    UcsWorld w;
    kvo_atom* a = w.AddAtom(6, 0, 0, 0);
    w.doc.pickAtom[0] = a;
    kxMake_OwnCoord(w.core);
    EXPECT_EQ(w.core.handleMode, HANDLE_UCS_ORIGIN);
    EXPECT_EQ(w.doc.pickAtom[0], nullptr);
    kxTake_OwnCoord(w.core);
    EXPECT_EQ(w.rec.ui.Messages(),
              (std::vector<wxString>{"Define your own Coordinatesytem!\nNow select the atom to be the new origin\n",
                                     "Will take! Sooner or later..."}));
    EXPECT_EQ(w.core.docList->CountItems(), 1);
}

TEST(UserCoords, MergeTurnsPositionsBackByTheViewRotation)
{
    // The view hands the matrix of its quaternion q = (u sin(t/2), cos(t/2)) to OpenGL, which reads
    // its rows as columns: the molecule is seen turned by -t about u. The copy holds what was seen,
    // so it is the molecule turned by -t about u (Rodrigues' formula, worked here by hand).
    auto turned = [](double ux, double uy, double uz, double degrees) {
        const double n = std::sqrt(ux * ux + uy * uy + uz * uz);
        ux /= n, uy /= n, uz /= n;
        const double t = -degrees * kxDegToRad, c = std::cos(t), s = std::sin(t);
        return [=](const veca& p) {
            const double d = ux * p.x + uy * p.y + uz * p.z;
            const double cx = uy * p.z - uz * p.y, cy = uz * p.x - ux * p.z, cz = ux * p.y - uy * p.x;
            return veca(p.x * c + cx * s + ux * d * (1 - c), p.y * c + cy * s + uy * d * (1 - c),
                        p.z * c + cz * s + uz * d * (1 - c));
        };
    };
    auto quat = [](double ux, double uy, double uz, double degrees, float q[4]) {
        const double n = std::sqrt(ux * ux + uy * uy + uz * uz), h = degrees * M_PI / 360.0;
        q[0] = float(ux / n * std::sin(h));
        q[1] = float(uy / n * std::sin(h));
        q[2] = float(uz / n * std::sin(h));
        q[3] = float(std::cos(h));
    };
    struct Row {
        float quat[4];
        std::function<veca(const veca&)> turn;
    };
    const double s = std::sqrt(0.5);
    Row rows[] = {
        // 180 degrees, its own inverse: about z, (x, y, z) -> (-x, -y, z); about (1, 1, 0)/sqrt(2),
        // (x, y, z) -> (y, x, -z).
        {{0, 0, 1, 0}, [](const veca& p) { return veca(-p.x, -p.y, p.z); }},
        {{float(s), float(s), 0, 0}, [](const veca& p) { return veca(p.y, p.x, -p.z); }},
        // A quarter turn about z: seen turned back by a quarter, (x, y, z) -> (y, -x, z).
        {{0, 0, float(s), float(s)}, [](const veca& p) { return veca(p.y, -p.x, p.z); }},
        {{}, turned(1, 2, 2, 50)},
        {{}, turned(-0.3, 0.8, 0.2, 137)},
    };
    quat(1, 2, 2, 50, rows[3].quat);
    quat(-0.3, 0.8, 0.2, 137, rows[4].quat);
    for (const Row& row : rows) {
        UcsWorld w;
        // Two steps, the second current; the atoms stand elsewhere at step 0.
        w.NewStep();
        kvo_atom* atoms[4];
        const double where[4][3] = {{1.0, 2.0, 3.0}, {-0.5, 0.25, 1.5}, {2.0, -1.0, 0.0}, {0.3, 0.7, -2.2}};
        for (int k = 0; k < 4; ++k) {
            atoms[k] = w.AddAtom(k == 1 ? 8 : 6, 9, 9, 9, 0);
            atoms[k]->SetPos(where[k][0], where[k][1], where[k][2], 1);
        }
        atoms[0]->SetDisPos(0.1, 0.2, 0.3);
        w.structure->moveOffset[0] = 0.5;
        // Atom 2 is hidden at step 0 only: it is left out of the copy. Atom 3 is hidden at the
        // current step only: it is copied and takes its own merged position.
        atoms[2]->SetAndDShow(~DSHOW_ATOM, 0);
        atoms[3]->SetAndDShow(~DSHOW_ATOM, 1);
        std::copy(row.quat, row.quat + 4, w.structure->rotQuat);

        KorvixMolecule* copy = kxMerge_Coord(w.core);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(w.core.Get_Actmol(), copy);
        EXPECT_EQ(w.core.docList->CountItems(), 2);
        mol* r = copy->CurMol();
        EXPECT_EQ(*r->name, "MergedMolecule");
        EXPECT_EQ(r->steps->GetCount(), 1u);
        EXPECT_EQ(r->curStep, 1);
        ASSERT_EQ(r->atoms->GetCount(), 3u);
        const int from[3] = {0, 1, 3};
        for (int k = 0; k < 3; ++k) {
            kvo_atom* c = r->atoms->Item(size_t(k));
            const double* p = where[from[k]];
            veca drawn(p[0] + 0.5, p[1], p[2]);
            if (from[k] == 0) drawn = veca(drawn.x + 0.1, drawn.y + 0.2, drawn.z + 0.3);
            const veca expected = row.turn(drawn);
            const veca* got = c->GetPosRef(0);
            EXPECT_NEAR(got->x, expected.x, 1e-5) << k << " quaternion " << row.quat[0] << " " << row.quat[3];
            EXPECT_NEAR(got->y, expected.y, 1e-5) << k;
            EXPECT_NEAR(got->z, expected.z, 1e-5) << k;
            EXPECT_EQ(c->GetNum(), k + 1);
            EXPECT_EQ(c->GetType(), from[k] == 1 ? 8 : 6);
        }
        // The document it was made from keeps its coordinates.
        EXPECT_DOUBLE_EQ(atoms[1]->GetPosRef(1)->x, -0.5);
    }
}

}  // namespace usercoords_test
