// The potentials dialog without its widgets: the records Accept stores (with the lines the GULP
// input gets from them), and when the checks enable fields and Accept.
#include "export/GulpPotForm.h"

#include "export/GulpInput.h"

#include <gtest/gtest.h>

namespace {

wxArrayString Types(std::initializer_list<const char*> names)
{
    wxArrayString a;
    for (const char* n : names) a.Add(n);
    return a;
}

// The two iterators select the range constructor of the vector, which makes one wxString of each
// text; an empty list gives the empty vector that the Coulomb case needs.
std::vector<wxString> GulpPotFormV(std::initializer_list<const char*> texts) { return {texts.begin(), texts.end()}; }

// Types `text` into field k and runs the check the field's change runs.
void Type(const kxGulpPotPage& page, kxGulpPotState& s, int k, const char* text)
{
    s.values[size_t(k)] = text;
    // A field that sends no value changes its text without a check, so acceptEnabled keeps its old
    // state until another field or a cut-off triggers one.
    if (page.fields[size_t(k)].sendsValue) kxGulpPotValueCheck(page, s);
}

// Sets both cut-offs before the single check, so no state with only one of them changed is ever
// judged. Mind the order of the arguments: outer first, although the record stores the inner one
// first.
void GulpPotFormCut(const kxGulpPotPage& page, kxGulpPotState& s, const char* outer, const char* inner)
{
    s.outer = outer;
    s.inner = inner;
    kxGulpPotCutoffCheck(page, s);
}

}  // namespace

// The worked layouts of the records, and the GULP line each gives.
TEST(GulpPotentialRecord, AcceptStoresTheTypedTexts)
{
    // The stored values are the cut-offs (inner, outer) if the page has them, the form as "n CH",
    // the variant as "n CB", then the fields. valueCount leaves out the CH and CB entries: the
    // torsion case stores nine texts and counts 7, the sw3 case stores twelve and counts 11.
    // Options hold key 3 or 4 only if the page offers the energy unit or the correction, and key 1
    // or 2 only for a scope or bonding other than 0, hence just {1, 2} for Coulomb.
    const struct {
        int bodies, index;
        std::vector<wxString> fields;
        int form;
        bool variant;
        const char *inner, *outer;
        int energy, correction, scope, bonding;
        std::vector<wxString> values;
        int valueCount;
        std::vector<int> options;
        const char* listLine;
        const char* gulpLine;
    } cases[] = {
        {2, 0, GulpPotFormV({"12", "6", "0.01", "3.4"}), 0, false, "", "10", 0, 0, 0, 0,
         GulpPotFormV({"", "10", "12", "6", "0.01", "3.4"}), 6, {3, 0, 4, 0}, "Lennard-Jones Na/core Cl/core",
         "lennard epsilon 12 6  Na/core Cl/core 0.010000 3.400000 10.000000 \n"},
        {1, 2, GulpPotFormV({"2.5", "1.1", "0.3"}), 1, false, "", "", 1, 0, 0, 0, GulpPotFormV({"1 CH", "2.5", "1.1", "0.3"}), 3,
         {3, 1}, "bsm Na/core", "bsm exponential kcal Na/core 2.500000 0.300000 1.100000 \n"},
        {4, 0, GulpPotFormV({"1.5", "3", "", "2.5", "2.5", "2.5", "3.5"}), 0, true, "", "", 0, 0, 0, 1,
         GulpPotFormV({"0 CH", "1 CB", "1.5", "3", "", "2.5", "2.5", "2.5", "3.5"}), 7, {3, 0, 2, 1},
         "torsion C/core C/core C/core C/core",
         "torsion  bond dreiding C/core C/core C/core C/core 1.5 3  2.5 2.5 2.5 3.5\n"},
        {2, 1, GulpPotFormV({}), 0, false, "1", "12", 0, 0, 2, 0, GulpPotFormV({"1", "12"}), 2, {1, 2}, "Coulomb Na/core Cl/core",
         "coulomb Na/core Cl/core 1.000000 12.000000 \n"},
        {3, 2, GulpPotFormV({"15", "109.5", "1.2", "1.2", "3", "", "3", "", ""}), 0, false, "", "3.5", 2, 0, 0, 0,
         GulpPotFormV({"", "3.5", "0 CB", "15", "109.5", "1.2", "1.2", "3", "", "3", "", ""}), 11, {3, 2},
         "sw3 Si/core O/core O/core", "sw3  kjmol Si/core O/core O/core 15 109.5 1.2 1.2 3.5 3 3 \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listLine);
        const kxGulpPotPage page = kxGulpPotPageOf(c.bodies, c.index);
        kxGulpPotState s = kxGulpPotStart(page);
        // The assignment below replaces the whole vector, so a case with the wrong number of texts
        // would no longer line up with the fields of the page.
        ASSERT_EQ(s.values.size(), c.fields.size());
        // The state is filled directly and no check is run, so this test covers what Accept stores
        // and not whether the button would be enabled.
        s.values = c.fields;
        s.form = c.form;
        s.variant = c.variant;
        s.inner = c.inner;
        s.outer = c.outer;
        s.energyUnit = c.energy;
        s.correction = c.correction;
        s.scope = c.scope;
        s.bonding = c.bonding;
        wxString line;
        const wxString first = c.bodies == 1 ? "Na/core" : c.bodies == 4 ? "C/core" : c.bodies == 3 ? "Si/core" : "Na/core";
        const wxString other = c.bodies == 4 ? "C/core" : c.bodies == 3 ? "O/core" : "Cl/core";
        // Four types are passed whatever the kind; the record must keep only the first `bodies` of
        // them, which the size check below confirms.
        wxArrayString types;
        types.Add(first);
        for (int k = 1; k < 4; ++k) types.Add(other);
        const auto pot = kxGulpPotAccept(page, s, types, &line);
        EXPECT_EQ(pot->bodies, c.bodies);
        EXPECT_EQ(pot->potIndex, c.index);
        EXPECT_EQ(pot->values, c.values);
        EXPECT_EQ(pot->valueCount, c.valueCount);
        EXPECT_EQ(pot->options, c.options);
        EXPECT_EQ(int(pot->atomTypes.size()), c.bodies);
        EXPECT_EQ(line, c.listLine);
        wxString gulp, message;
        // Feeds the record straight into the line writer, which ties the layout stored by the
        // dialog to the one the writer reads. A change to either side alone fails here.
        ASSERT_TRUE(kxGulpPotentialLine(*pot, &gulp, &message)) << message;
        EXPECT_EQ(gulp, c.gulpLine);
    }
}

TEST(GulpPotentialDialog, PagesOfTheKinds)
{
    // The last rows are indexes without a page of their own. They get an empty keyword and no
    // fields, but the flags still depend on the number of bodies: all four are set for two bodies,
    // and only the energy unit for three or four.
    const struct {
        int bodies, index;
        const char* keyword;
        size_t fields;
        bool cutoffs, energy, correction, options;
    } cases[] = {
        {1, 0, "spring", 2, false, true, false, false},   {1, 4, "uff1", 10, false, true, false, false},
        {2, 1, "Coulomb", 0, true, false, false, true},   {2, 2, "buckingham", 3, true, true, true, true},
        {2, 6, "sw2", 4, true, true, true, true},         {3, 0, "three-body", 10, true, true, false, true},
        {3, 2, "sw3", 9, true, true, false, true},        {4, 0, "torsion", 7, false, true, false, true},
        {3, 3, "", 0, false, true, false, false},         {4, 1, "", 0, false, true, false, false},
        {2, -1, "", 0, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bodies << "," << c.index);
        const kxGulpPotPage p = kxGulpPotPageOf(c.bodies, c.index);
        EXPECT_EQ(p.keyword, c.keyword);
        EXPECT_EQ(p.fields.size(), c.fields);
        EXPECT_EQ(p.cutoffs, c.cutoffs);
        EXPECT_EQ(p.energyUnit, c.energy);
        EXPECT_EQ(p.correction, c.correction);
        EXPECT_EQ(p.options, c.options);
        size_t shown = 0;
        for (const auto& row : p.rows) shown += row.size();
        EXPECT_EQ(shown, c.fields);  // every field on exactly one row
    }
}

TEST(GulpPotentialDialog, AcceptNeedsTheFieldsOfItsKind)
{
    // Lennard-Jones: m and n run no check, but are needed.
    kxGulpPotPage lj = kxGulpPotPageOf(2, 0);
    // The fields are numbered as in the record after its cut-offs: 0 and 1 are m and n, 2 and 3
    // the two parameters that run the check.
    kxGulpPotState s = kxGulpPotStart(lj);
    Type(lj, s, 2, "0.01");
    Type(lj, s, 3, "3.4");
    EXPECT_FALSE(s.acceptEnabled);
    Type(lj, s, 0, "12");
    Type(lj, s, 1, "6");
    EXPECT_FALSE(s.acceptEnabled);  // not checked until another field changes
    // The check looks at the whole page and not just at the changed field, so retyping field 3
    // also picks up m and n.
    Type(lj, s, 3, "3.5");
    EXPECT_TRUE(s.acceptEnabled);

    // Exponential three-body: the first change enables Accept with every field empty.
    kxGulpPotPage exp3 = kxGulpPotPageOf(3, 1);
    s = kxGulpPotStart(exp3);
    Type(exp3, s, 0, "");
    EXPECT_TRUE(s.acceptEnabled);

    // bsm: rho only with the exponential forms.
    kxGulpPotPage bsm = kxGulpPotPageOf(1, 2);
    s = kxGulpPotStart(bsm);
    EXPECT_FALSE(s.enabled[2]);
    Type(bsm, s, 0, "2.5");
    Type(bsm, s, 1, "1.1");
    EXPECT_TRUE(s.acceptEnabled);
    s.form = 1;
    // The form was set directly, so the check has to be run by hand. It enables rho, and since rho
    // is now needed but still empty, Accept goes off again.
    kxGulpPotValueCheck(bsm, s);
    EXPECT_TRUE(s.enabled[2]);
    EXPECT_FALSE(s.acceptEnabled);

    // Three-body, cosine: K and theta0 only, the other fields disabled but kept.
    kxGulpPotPage three = kxGulpPotPageOf(3, 0);
    s = kxGulpPotStart(three);
    // Stored without a check and before the form changes, to show later that disabling a field
    // does not clear it.
    s.values[1] = "5";
    s.form = 3;
    Type(three, s, 0, "3.0");
    Type(three, s, 3, "109.47");
    EXPECT_TRUE(s.acceptEnabled);
    for (int k : {1, 2, 4, 5, 6, 7, 8, 9}) EXPECT_FALSE(s.enabled[size_t(k)]) << k;
    // Index 4 is field 1: the inner cut-off, the outer cut-off and the form take 0 to 2, and K
    // takes 3.
    EXPECT_EQ(kxGulpPotAccept(three, s, Types({"A", "B", "C"}), nullptr)->values[4], "5");

    // sw3 without the variant: Q is not needed, the outer cut-off is.
    kxGulpPotPage sw3 = kxGulpPotPageOf(3, 2);
    s = kxGulpPotStart(sw3);
    for (int k : {0, 1, 2, 4, 6}) Type(sw3, s, k, "1");
    EXPECT_FALSE(s.acceptEnabled);
    // The cut-off check judges the fields too, so it can enable Accept without another value being
    // typed.
    GulpPotFormCut(sw3, s, "3.5", "");
    EXPECT_TRUE(s.acceptEnabled);
    s.variant = true;
    kxGulpPotValueCheck(sw3, s);
    EXPECT_TRUE(s.enabled[8]);
    EXPECT_FALSE(s.acceptEnabled);
}

TEST(GulpPotentialDialog, CutOffsGateTheInnerFieldAndAccept)
{
    kxGulpPotPage coulomb = kxGulpPotPageOf(2, 1);
    kxGulpPotState s = kxGulpPotStart(coulomb);
    // The steps share one state and depend on their order. The last one expects Accept to be on
    // only because the step before left it on; moved behind "10" / "12" it would find it off.
    const struct {
        const char *outer, *inner;
        bool innerEnabled, accept;
    } steps[] = {
        {"", "", false, false},     // nothing typed
        {"0", "", false, false},    // no outer cut-off yet
        {"10", "", true, true},     // Coulomb needs nothing else
        {"10", "12", true, false},  // inner beyond outer
        {"10", "10", true, true},   // equal passes
        {"", "10", false, true},    // cleared: inner disabled, Accept as it was
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(testing::Message() << st.outer << "/" << st.inner);
        GulpPotFormCut(coulomb, s, st.outer, st.inner);
        EXPECT_EQ(s.innerEnabled, st.innerEnabled);
        EXPECT_EQ(s.acceptEnabled, st.accept);
    }

    // A later value change does not let an inner cut-off beyond the outer one through.
    kxGulpPotPage morse = kxGulpPotPageOf(2, 4);
    // The inner cut-off 9 lies beyond the outer 8, so filling all three fields is not enough.
    // Lowering it to 2 then enables Accept through the cut-off check alone, which shows that both
    // checks apply the same conditions.
    s = kxGulpPotStart(morse);
    GulpPotFormCut(morse, s, "8", "9");
    for (int k = 0; k < 3; ++k) Type(morse, s, k, "1.5");
    EXPECT_FALSE(s.acceptEnabled);
    GulpPotFormCut(morse, s, "8", "2");
    EXPECT_TRUE(s.acceptEnabled);
}

TEST(GulpPotentialDialog, KindsWithoutAPageNeverAccept)
{
    // Only the first pair names its type; the other braces take theirs from it, so it has to stay
    // in front or be spelled out elsewhere.
    for (auto [bodies, index] : {std::pair{1, 4}, {3, 3}, {3, 4}, {4, 1}, {2, -1}, {1, 9}}) {
        SCOPED_TRACE(testing::Message() << bodies << "," << index);
        const kxGulpPotPage page = kxGulpPotPageOf(bodies, index);
        kxGulpPotState s = kxGulpPotStart(page);
        // Fills whatever fields there are, ten for {1, 4} and none for {3, 3}. With the valid
        // cut-offs 10 and 1 set below, neither an empty field nor a bad cut-off can be the reason
        // why Accept stays off.
        for (size_t k = 0; k < s.values.size(); ++k) s.values[k] = "1";
        kxGulpPotValueCheck(page, s);
        GulpPotFormCut(page, s, "10", "1");
        EXPECT_FALSE(s.acceptEnabled);
    }
}
