// The pick click after its GL picks: which object takes the click, the face slots and the four
// atom picks.
#include "view/PickClick.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/kvoatom.h"
#include "model/kvobond.h"
#include "model/kvocubeplane.h"
#include "model/kvotriang.h"

#include <gtest/gtest.h>

TEST(PickClick, WhetherTheAtomActs)
{
    kvo_atom a(6);
    kvo_bond bond;
    kvo_bond* b = &bond;
    kvo_triangles t, s;
    kvo_cubeplanes p;
    struct Row {
        const char* what;
        bool atom, bond, tri, stri, plane;
        double dA, dB, dF;
        bool acts;
    };
    const Row rows[] = {
        {"nothing under the pointer", false, false, false, false, false, 0, 0, 0, false},
        {"bond alone", false, true, false, false, false, 0, 0.3, 0, false},
        {"atom alone", true, false, false, false, false, 0.5, 0, 0, true},
        {"atom on a special triangle", true, false, false, true, false, 0.5, 0, 0.1, true},
        {"a cube plane takes the click", true, false, false, false, true, 0.1, 0, 0.9, false},
        {"atom before a triangle", true, false, true, false, false, 0.2, 0, 0.3, true},
        {"atom behind a triangle", true, false, true, false, false, 0.4, 0, 0.3, false},
        {"atom and triangle tie", true, false, true, false, false, 0.3, 0, 0.3, false},
        {"atom before a bond", true, true, false, false, false, 0.2, 0.3, 0, true},
        {"atom and bond tie", true, true, false, false, false, 0.3, 0.3, 0, false},
        {"a bond beats the cube plane rule", true, true, false, false, true, 0.2, 0.3, 0.1, true},
        {"atom before bond and triangle", true, true, true, true, false, 0.1, 0.3, 0.2, true},
        {"atom behind the triangle", true, true, true, true, false, 0.25, 0.3, 0.2, false},
        {"bond and triangle, no special one", true, true, true, false, false, 0.1, 0.3, 0.2, true},
        {"bond and triangle, no special one, behind", true, true, true, false, false, 0.35, 0.3, 0.4, false},
    };
    for (const Row& r : rows) {
        kxPickResult res;
        res.atom = r.atom ? &a : nullptr;
        res.bond = r.bond ? b : nullptr;
        res.triangle = r.tri ? &t : nullptr;
        res.specialTriangle = r.stri ? &s : nullptr;
        res.plane = r.plane ? &p : nullptr;
        res.dA = r.dA;
        res.dB = r.dB;
        res.dF = r.dF;
        EXPECT_EQ(kxAtomActs(res), r.acts) << r.what;
    }
}

namespace {
// Face slots written as letters: triangles a b c, planes X Y, '-' for empty.
struct Faces {
    kvo_triangles a, b, c;
    kvo_cubeplanes X, Y;
    kvo_triangles* tri[2] = {nullptr, nullptr};
    kvo_cubeplanes* plane[2] = {nullptr, nullptr};
    kvo_triangles* T(char n) { return n == 'a' ? &a : n == 'b' ? &b : n == 'c' ? &c : nullptr; }
    kvo_cubeplanes* P(char n) { return n == 'X' ? &X : n == 'Y' ? &Y : nullptr; }
    char Name(const void* f) const
    {
        return f == &a ? 'a' : f == &b ? 'b' : f == &c ? 'c' : f == &X ? 'X' : f == &Y ? 'Y' : '-';
    }
    void Set(const char* s)  // "t0 t1 p0 p1"
    {
        tri[0] = T(s[0]);
        tri[1] = T(s[1]);
        plane[0] = P(s[2]);
        plane[1] = P(s[3]);
    }
    std::string Get() const { return {Name(tri[0]), Name(tri[1]), Name(plane[0]), Name(plane[1])}; }
    void Click(char n)
    {
        if (T(n))
            kxToggleFace(tri, plane, T(n));
        else
            kxToggleFace(tri, plane, P(n));
    }
};
}  // namespace

TEST(PickClick, FaceSlots)
{
    struct Row {
        const char* before;
        char click;
        const char* after;
    };
    const Row rows[] = {
        {"----", 'a', "a---"},   // T5: the first face
        {"a---", 'b', "ba--"},   // T3: newest first
        {"ba--", 'c', "cb--"},   // T3: at most two, the oldest drops out
        {"ba--", 'b', "a---"},   // T1: the newest clicked again moves the other up
        {"ba--", 'a', "b---"},   // T2
        {"a---", 'a', "----"},   // T1: deselect the only one
        {"a--Y", 'a', "--Y-"},   // T1 with an older plane in the plane slots
        {"--X-", 'a', "a--X"},   // T4: the plane becomes the older face
        {"a-X-", 'b', "ba--"},   // T3 clears the plane slots
        {"a---", 'X', "-aX-"},   // P4 mirrors T4
        {"--XY", 'X', "--Y-"},   // P1
        {"-aX-", 'X', "a---"},   // P1 with an older triangle
        {"--YX", 'X', "--Y-"},   // P2
    };
    for (const Row& r : rows) {
        Faces f;
        f.Set(r.before);
        f.Click(r.click);
        EXPECT_EQ(f.Get(), r.after) << r.before << " + " << r.click;
    }
}

TEST(PickClick, ThreeTrianglesLeaveTheLastTwo)
{
    Faces f;
    for (char n : {'a', 'b', 'c'}) f.Click(n);
    EXPECT_EQ(f.Get(), "cb--");
    f.Click('c');
    EXPECT_EQ(f.Get(), "b---");
}

TEST(PickClick, FourAtomPicks)
{
    kvo_atom atoms[5];
    kvo_atom* picks[4] = {nullptr, nullptr, nullptr, nullptr};
    for (kvo_atom& a : atoms) EXPECT_EQ(kxPickAtomInList(picks, &a, false), PICK_EFFECT_ADDED);
    // The fifth pushed the first out.
    EXPECT_EQ(picks[0], &atoms[4]);
    EXPECT_EQ(picks[3], &atoms[1]);
    // A second click on a picked atom removes it and moves the later picks up.
    EXPECT_EQ(kxPickAtomInList(picks, &atoms[3], false), PICK_EFFECT_REMOVED);
    kvo_atom* expected[4] = {&atoms[4], &atoms[2], &atoms[1], nullptr};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(picks[i], expected[i]) << i;
}

TEST(PickClick, SelectionModeFlags)
{
    kvo_atom atoms[5];
    kvo_atom* picks[4] = {nullptr, nullptr, nullptr, nullptr};
    for (kvo_atom& a : atoms) kxPickAtomInList(picks, &a, true);
    for (kvo_atom& a : atoms) EXPECT_TRUE(a.IsSelected());
    // The first atom fell out of the list but stays selected; a click only clears its flag.
    EXPECT_EQ(kxPickAtomInList(picks, &atoms[0], true), PICK_EFFECT_DESELECTED);
    EXPECT_FALSE(atoms[0].IsSelected());
    EXPECT_EQ(picks[0], &atoms[4]);
    EXPECT_EQ(picks[3], &atoms[1]);
    // A picked atom clicked again leaves the list and is deselected.
    EXPECT_EQ(kxPickAtomInList(picks, &atoms[4], true), PICK_EFFECT_REMOVED);
    EXPECT_FALSE(atoms[4].IsSelected());
}

TEST(PickClick, ClickOnTheDocument)
{
    KorvixMolecule doc(nullptr);
    mol* rec = doc.Init_Molec(new mol);
    doc.mols.Append(rec);
    kvo_atom atom(6);
    kvo_cubeplanes plane;
    kvo_triangles tri;
    rec->pickTriangle = &tri;
    rec->pickCubePlane = &plane;

    // An atom with a cube plane under it: the plane is selected, the atom not, and the record's
    // picked faces are cleared.
    kxPickResult r;
    r.atom = &atom;
    r.plane = &plane;
    EXPECT_FALSE(kxApplyPickClick(&doc, r).atomActed);
    EXPECT_EQ(doc.pickPlane[0], &plane);
    EXPECT_EQ(doc.pickAtom[0], nullptr);
    EXPECT_EQ(rec->pickCubePlane, nullptr);
    EXPECT_EQ(rec->pickTriangle, nullptr);

    // In Z-matrix picking only atoms count: the plane is left alone and the atom acts.
    doc.zmatPicking = true;
    const kxPickOutcome o = kxApplyPickClick(&doc, r);
    EXPECT_TRUE(o.atomActed);
    EXPECT_EQ(doc.pickAtom[0], &atom);
    EXPECT_EQ(doc.pickPlane[0], &plane);

    // Nothing under the pointer: nothing acts.
    doc.zmatPicking = false;
    EXPECT_FALSE(kxApplyPickClick(&doc, kxPickResult()).atomActed);
    EXPECT_EQ(doc.pickAtom[0], &atom);
}

TEST(PickClick, ShownZMatrixBuilderTakesTheAtom)
{
    struct BuilderOps : kxFrameOps {
        kvo_atom* taken = nullptr;
        bool shown = true;
        bool ZMatAtomPicked(KorvixMolecule*, kvo_atom* a) override
        {
            taken = a;
            return shown;
        }
    };
    kxCore core;
    BuilderOps ops;
    core.ops = &ops;
    KorvixMolecule doc(&core);
    doc.mols.Append(doc.Init_Molec(new mol));
    doc.zmatPicking = true;
    doc.selectionMode = true;
    kvo_atom atom(6), other(1);
    kxPickResult r;
    r.atom = &atom;
    EXPECT_TRUE(kxApplyPickClick(&doc, r).atomActed);
    EXPECT_EQ(ops.taken, &atom);
    EXPECT_EQ(doc.pickAtom[0], nullptr);
    EXPECT_FALSE(atom.IsSelected());

    // A hidden builder takes nothing: the atom is picked as usual.
    ops.shown = false;
    r.atom = &other;
    kxApplyPickClick(&doc, r);
    EXPECT_EQ(doc.pickAtom[0], &other);
    EXPECT_TRUE(other.IsSelected());
    core.ops = nullptr;
}

TEST(PickClick, LabelsNearThePointer)
{
    textL texts;
    auto add = [&](const char* s, double x, double y) {
        _text* t = new _text;
        t->text = s;
        t->pos.x = x;
        t->pos.y = y;
        texts.Append(t);
    };
    add("", 0.5, 0.5);       // empty texts are never found
    add("first", 0.5, 0.5);
    add("second", 0.5, 0.5);
    add("far", 0.9, 0.1);
    EXPECT_EQ(kxFindLabel(texts, 0.505, 0.495, 0.01), 2);
    EXPECT_EQ(kxFindLabel(texts, 0.52, 0.5, 0.01), 0);
    EXPECT_EQ(kxFindLabel(texts, 0.52, 0.5, 0.1), 2);
    EXPECT_EQ(kxFindLabel(texts, 0.85, 0.15, 0.1), 4);
}
