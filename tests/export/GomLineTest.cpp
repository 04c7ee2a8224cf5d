#include <gtest/gtest.h>

#include "export/GomLine.h"
#include "base/kxConstants.h"
#include "model/AddHelp.h"
#include "model/GeometryFixture.h"

#include <string>

// The tests and their fixtures share a named namespace of the file's own: a test derives from
// its fixture, and compiled in a unity batch GCC wants the base no narrower in linkage than it.
namespace gomline_test {

wxArrayInt GomLineInts(std::initializer_list<int> values)
{
    wxArrayInt list;
    for (int v : values) list.Add(v);
    return list;
}

// Three atoms in an orthorhombic 4 x 5 x 6 cell of group 225: Si at fractional (1/2, 0, 0) with a
// force arrow, a charge and a moment, Si at (1/4, 1/2, 1/2), O at (0, 1/4, 1/4). Species Si 2, O 1.
// Numbers are written with two decimals unless a test says otherwise.
class GomLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The writers give a decimal point whatever the locale: the flags follow the locale.
        saved_[0] = need_coma_replace;
        saved_[1] = need_point_replace;
        saved_[2] = need_output_coma_replace;
        ProbeDecimalSeparator();

        cell.SetLattice(4, 5, 6, 90, 90, 90);
        cell.SetBoxshape(BOXSHAPE_CONSTANTS);
        cell.SetSpaceGroup(225);
        cell.SetOrigin(1);
        ASSERT_TRUE(w.core.helper->Generate_RotMat(&cell));
        kvo_atom* si = w.AddAtom(14, 2, 0, 0);
        w.AddAtom(14, 1, 2.5, 3);
        w.AddAtom(8, 0, 1.25, 1.5);
        kvo_bond force;
        force.SetDX(1);
        force.SetDY(2);
        force.SetDZ(3);
        si->SetArrow(force, 0);
        si->SetCharge1(0.5, 0);
        si->SetMagMom1(1.25, 0);

        included = GomLineInts({1, 1, 1});
        types = GomLineInts({14, 8});
        counts = GomLineInts({2, 1});
        in.atoms = w.structure->atoms.get();
        in.step = 0;
        in.included = &included;
        in.speciesTypes = &types;
        in.speciesCounts = &counts;
        in.cell = &cell;
        PrefsData* prefs = &w.prefs();
        in.symbol = [prefs](int z) { return prefs->Get_AtomSymbol(z, 0); };
        state.realFormat = "%.2f";
        state.longFormat = "%.2Lf";
    }
    void TearDown() override
    {
        SetNeedComaReplace(saved_[0]);
        SetNeedPointReplace(saved_[1]);
        SetNeedOutputComaReplace(saved_[2]);
    }

    std::string Out(const wxString& line)
    {
        wxString out;
        kxGomLineOut(line, in, state, out);
        return out.ToStdString();
    }

    GeometryWorld w;
    cryst cell;
    wxArrayInt included, types, counts;
    kxGomInput in;
    kxGomState state;
    bool saved_[3];
};

struct GomLineCase {
    const char* line;
    const char* expected;
};

// Lines of three or more items that name "a(" or "e(" repeat per listed atom; all others are
// written once, atom items as a block of lines.
const GomLineCase kGomLineCases[] = {
    // atom lines
    {"a(l)_)a(xyz)", "Si 2.00 0.00 0.00\nSi 1.00 2.50 3.00\nO 0.00 1.25 1.50\n"},
    {"a(#)s(:)a(fxyz)", "1:0.50 0.00 0.00\n2:0.25 0.50 0.50\n3:0.00 0.25 0.25\n"},
    {"a(t)_)a(fx)_)a(fy)_)a(fz)", "14 0.50 0.00 0.00\n14 0.25 0.50 0.50\n8 0.00 0.25 0.25\n"},
    {"a(l#)_)a(x)_)a(y)_)a(z)", "1 2.00 0.00 0.00\n1 1.00 2.50 3.00\n2 0.00 1.25 1.50\n"},
    {"s(F )e(fxyz)_)e(c1)", "F 1.00 2.00 3.00 0.50\nF  0.00\nF  0.00\n"},
    {"e(m1)_)e(m2)_)a(l)", "1.25 0.00 Si\n0.00 0.00 Si\n0.00 0.00 O\n"},
    {"e(c2)_)a(q)_)a(L)", "0.00  \n0.00  \n0.00  \n"},                 // unknown codes write nothing
    {"u(Bohr)f(f%.5f)c(x)a(x)", "2.00\n1.00\n0.00\n"},               // u, f and c have no effect here
    {"s(Volume(A^3)_)c(x)", "Volume(A^3 \nVolume(A^3 \nVolume(A^3 \n"}, // "e(" inside a text
    {"a(l)a(l#)a(l#)", "Si11\nSi2\nO\n"},                              // the counter stops after the last species
    // whole lines
    {"", "\n"},
    {"a(l) a(xyz)", "\n"},  // the second piece starts with a blank: no kind
    {"a(l)a(xyz)", "2.00 0.00 0.00\n1.00 2.50 3.00\n0.00 1.25 1.50\n"},
    {"s(pos )a(xyz)", "pos 2.00 0.00 0.00\n1.00 2.50 3.00\n0.00 1.25 1.50\n"},
    {"a(xyz)s(end)", "2.00 0.00 0.00\n1.00 2.50 3.00\n0.00 1.25 1.50\nend"},
    {"a(fxyz", "0.50 0.00 0.00\n0.25 0.50 0.50\n0.00 0.25 0.25\n"},
    {"a(fz)", "0.00\n0.50\n0.25\n"},
    {"a(l)", "\n"},
    {"e(fxyz)", "1.00 2.00 3.00\n"},
    {"e(c1)", "0.50\n0.00\n0.00\n"},
    {"c(m3)", "4.00 0.00 0.00\n0.00 5.00 0.00\n0.00 0.00 6.00\n\n"},
    {"c(m1)", "4.00 0.00 0.00 0.00 5.00 0.00 0.00 0.00 6.00\n"},
    {"c(mx)_)c(my)_)c(mz)", "4.00 0.00 0.00 0.00 5.00 0.00 0.00 0.00 6.00\n"},
    {"c(x)_)c(y)_)c(z)", "4.00 5.00 6.00\n"},
    {"c(a)_)c(b)_)c(g)", "90.00 90.00 90.00\n"},
    {"c(xyzabg)", "4.00 5.00 6.00 90.00 90.00 90.00\n"},
    {"c(spc)_)c(ispc)_)c(orig)", "Fm-3m 225 1\n"},
    {"c(M3)", "\n"},
    {"n(at)", "2 1\n"},
    {"n(at,)", "2,1\n"},
    {"n(lat)", "Si O\n"},
    {"n(lat,)", "Si,O\n"},
    {"n(\"lat\")", "\"Si\" \"O\"\n"},
    {"n(\"lat\",)", "\"Si\",\"O\"\n"},
    {"n(nat)", "3\n"},
    {"s(a, b)_)s(c(d)", "a, b c(d\n"},
    {"v(remark)", "\n"},
    {"i", ""},
    {"i(cm)", ""},
    {"m(a)", "\n"},
    {"f(x)", ""},
    {"f(i%d)", ""},
    {"_", " \n"},
    {" s(x)", "\n"},
    {"u(Bohr)", "\n"},
};

TEST_F(GomLine, ItemsInBothForms)
{
    for (const GomLineCase& c : kGomLineCases) {
        kxGomState fresh{"%.2f", "%.2Lf", 1.0};
        state = fresh;
        EXPECT_EQ(Out(wxString::FromUTF8(c.line)), c.expected) << "line: " << c.line;
    }
}

TEST_F(GomLine, UnitsScaleLengthsOnly)
{
    EXPECT_EQ(Out("u(bohr)"), "\n");
    EXPECT_EQ(state.lengthFactor, 1.0);
    EXPECT_EQ(Out("u(Bohr)"), "\n");
    EXPECT_EQ(state.lengthFactor, kxAngstromToBohr);
    state.realFormat = "%.6f";
    state.longFormat = "%.6Lf";
    EXPECT_EQ(Out("a(x)"), "3.779452\n1.889726\n0.000000\n");
    EXPECT_EQ(Out("c(x)"), "7.558904\n");
    EXPECT_EQ(Out("e(fxyz)"), "1.889726 3.779452 5.669178\n");
    // fractional coordinates, angles, charges and moments keep their values
    EXPECT_EQ(Out("a(fx)"), "0.500000\n0.250000\n0.000000\n");
    EXPECT_EQ(Out("c(a)"), "90.000000\n");
    EXPECT_EQ(Out("e(m1)_)e(c1)_)a(l)"), "1.250000 0.500000 Si\n0.000000 0.000000 Si\n0.000000 0.000000 O\n");
    for (const char* unit : {"u(Pm)", "u(Nano)", "u(A)"}) Out(unit);
    EXPECT_EQ(state.lengthFactor, 1.0);
    Out("u(Pm)");
    EXPECT_EQ(state.lengthFactor, 100.0);
    Out("u(N)");
    EXPECT_EQ(state.lengthFactor, 0.1);
}

TEST_F(GomLine, FormatsLastAndOnlyRealConversionsAreTaken)
{
    EXPECT_EQ(Out("f(f%8.3f)"), "");
    EXPECT_EQ(state.realFormat, "%8.3f");
    EXPECT_EQ(Out("a(x)"), "   2.000\n   1.000\n   0.000\n");
    EXPECT_EQ(Out("f(l%.1Lf)"), "");
    EXPECT_EQ(Out("c(z)"), "6.0\n");
    EXPECT_TRUE(w.rec.ui.Messages().empty());

    // Anything but one real conversion would make the formatting read what is not there.
    EXPECT_EQ(Out("f(f%s)"), "");
    EXPECT_EQ(Out("f(l%.3f)"), "");
    EXPECT_EQ(state.realFormat, "%8.3f");
    EXPECT_EQ(state.longFormat, "%.1Lf");
    ASSERT_EQ(w.rec.ui.Messages().size(), 2u);
    EXPECT_EQ(w.rec.ui.Messages()[0],
              "The output template's format \"%s\" is not used: a format holds exactly one real number conversion, "
              "such as %.6f.");
}

TEST(GomFormat, AcceptsOneRealConversion)
{
    struct Row {
        const char* format;
        bool longReal;
        bool ok;
    };
    const Row rows[] = {
        {"%.10f", false, true},      {"%8.3f", false, true},     {"%-+ #012.5e", false, true},
        {"%lf", false, true},        {"x=%.3g%%", false, true},  {"%G", false, true},
        {"%a", false, true},         {"%.10Lf", true, true},     {"%12.4Le", true, true},
        {"", false, false},          {"text", false, false},     {"%d", false, false},
        {"%s", false, false},        {"%n", false, false},       {"%p", false, false},
        {"%.3f %.3f", false, false}, {"%*.3f", false, false},    {"%.*f", false, false},
        {"%1000f", false, false},    {"%.1000f", false, false},  {"%.3Lf", false, false},
        {"%.3f", true, false},       {"%", false, false},        {"%%", false, false},
        {"%1$f", false, false},      {"%'f", false, false},      {"%hf", false, false},
    };
    for (const Row& r : rows) EXPECT_EQ(kxGomFormatOk(r.format, r.longReal), r.ok) << r.format;
}

TEST_F(GomLine, PositionsSnapButForcesDoNot)
{
    kvo_atom* a = w.structure->atoms->Item(0);
    a->SetPos(4 * (0.5 + 5e-8), 0, 0, 0);  // fractional 0.5 + 5e-8 along a
    kvo_bond force;
    force.SetDX(0.5 + 5e-8);
    a->SetArrow(force, 0);
    state.realFormat = "%.9f";
    EXPECT_EQ(Out("a(l)a(fx)a(l)"), "Si0.500000000Si\nSi0.250000000Si\nO0.000000000O\n");
    EXPECT_EQ(Out("e(fxyz)"), "0.500000050 0.000000000 0.000000000\n");
}

TEST_F(GomLine, OnlyListedAtomsAndNoCell)
{
    included = GomLineInts({0, 1, 0});
    EXPECT_EQ(Out("a(#)_)a(l)"), "2 Si\n");
    w.structure->atoms->Item(1)->SetDShow(0, 0, false);  // hidden at the step
    EXPECT_EQ(Out("a(#)_)a(l)"), "");
    EXPECT_EQ(Out("s(A)a(xyz)"), "A\n");

    included = GomLineInts({1, 1, 1});
    w.structure->atoms->Item(1)->SetDShow(DSHOW_ATOM, 0, false);
    in.cell = nullptr;
    EXPECT_EQ(Out("c(m3)"), "\n");
    EXPECT_EQ(Out("a(#)_)a(fxyz)"), "1 \n2 \n3 \n");
    types.clear();
    counts.clear();
    EXPECT_EQ(Out("n(at)_)n(lat,)_)n(\"lat\")"), "  \n");
    EXPECT_EQ(Out("n(nat)"), "0\n");

    in.cell = &cell;
    cell.SetSpaceGroup(300);
    EXPECT_EQ(Out("c(spc)"), "\n");
}

TEST_F(GomLine, DisplayedBlockOfCells)
{
    cell.SetOMX(2);  // two cells along a are shown
    EXPECT_EQ(Out("a(fx)"), "0.25\n0.12\n0.00\n");
    EXPECT_EQ(Out("c(mx)"), "8.00 0.00 0.00\n");
    EXPECT_EQ(Out("c(x)"), "4.00\n");
}

}  // namespace gomline_test
