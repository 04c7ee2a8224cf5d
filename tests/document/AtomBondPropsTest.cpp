/*
 * Checks the atom and bond property dialogs without a window, through their open and apply
 * functions. Opening turns a record into plain field values, the test edits them as a user would,
 * and applying writes them back to the record, which is then compared with expected values. For
 * atoms, apply also receives the state that was shown, so untouched fields can be told from edited
 * ones. Bonds take only the fields, so even an unedited round trip can clamp or normalise what is
 * stored. A small fake element table keeps the expected symbols, radii and colours independent of
 * real element data.
 */
#include <gtest/gtest.h>

#include "document/AtomBondProps.h"
#include "base/kxUi.h"
#include "model/kvoatom.h"
#include "model/AddHelp.h"
#include "model/kvobond.h"

#include <functional>
#include <string>

namespace {

// Dummy, hydrogen, carbon and iron.
class AtomBondPropsElements : public kxElementLookup {
public:
    // An element number outside the four gives an empty symbol.
    wxString Symbol(int t) override { return t == 0 ? "X" : t == 1 ? "H" : t == 6 ? "C" : t == 26 ? "Fe" : ""; }
    // Carbon's 0.8 is the base of the radius rows below: a typed 1.6 becomes the factor 1.6 / 0.8
    // = 2.
    double Radius(int t) override { return t == 6 ? 0.8 : 0.5; }
    rgbcolor Color(int t) override { return t == 6 ? rgbcolor{0.5, 0.5, 0.5} : rgbcolor{1, 1, 1}; }
    // Upper-casing first lets "fe" give 26. Iron, carbon and hydrogen match by prefix, while the
    // dummy needs exactly "X"; anything else, such as "Zz", gives -1.
    int Ident(const wxString& s) override
    {
        wxString u = s.Upper();
        if (u.StartsWith("FE")) return 26;
        if (u.StartsWith("C")) return 6;
        if (u.StartsWith("H")) return 1;
        if (u == "X") return 0;
        return -1;
    }
};

struct AtomBondPropsAtom {
    // The coordinates, charges and displacement carry enough digits that writing them back from
    // rounded text would fail the exact comparisons in the "nothing edited" row.
    kvo_atom a{6, 1.23456789, -2.5, 0.125};
    AtomBondPropsAtom()
    {
        a.SetCharge1(0.1234, 0);
        a.SetCharge2(-0.5678, 0);
        a.SetDisPos(0.00005, 0, 0);
    }
};

}  // namespace

TEST(AtomDialog, OpeningShowsTheAtom)
{
    AtomBondPropsElements el;
    AtomBondPropsAtom at;
    kxAtomShown s = kxAtomDialogOpen(&at.a, 0, DISPLAY_BALL_STICK, el);
    EXPECT_EQ(s.fields.symbol, "C");
    EXPECT_EQ(s.fields.label, "");
    EXPECT_EQ(s.fields.style, 2);  // follows the record: "Ball&Stick"
    EXPECT_EQ(s.styleIndex, 2);
    EXPECT_DOUBLE_EQ(s.radius, 0.8);  // no factor: the element radius
    EXPECT_DOUBLE_EQ(s.color.r, 0.5);
    EXPECT_EQ(wxString(kxAtomStyleNames[s.fields.style]), "Ball&Stick");

    // An explicit style on the atom wins over the record's style passed to the open call.
    at.a.SetShow(DISPLAY_HIDDEN);
    EXPECT_EQ(kxAtomDialogOpen(&at.a, 0, 2, el).fields.style, 0);
    at.a.SetShow(7);  // no entry: the code stands as the shown index
    kxAtomShown odd = kxAtomDialogOpen(&at.a, 0, 2, el);
    // With -1 the style can't index kxAtomStyleNames, so the raw code is carried separately in
    // styleIndex.
    EXPECT_EQ(odd.fields.style, -1);
    EXPECT_EQ(odd.styleIndex, 7);
}

// Each row edits some fields, applies, and checks the atom.
TEST(AtomDialog, ApplyChangesOnlyWhatWasEdited)
{
    struct Case {
        const char* what;
        // Edits work on the text as typed. Colour and radius have a tolerance: 0.52 against a
        // shown 0.5 is taken, while 0.505 against 0.5 or 0.805 against 0.8 counts as unchanged.
        std::function<void(kxAtomFields&)> edit;
        std::function<void(kvo_atom&)> check;
        int messages;
    } cases[] = {
        {"nothing edited: no rounding, nothing removed", [](kxAtomFields&) {},
         [](kvo_atom& a) {
             EXPECT_DOUBLE_EQ(a.GetCharge1(0), 0.1234);
             EXPECT_DOUBLE_EQ(a.GetCharge2(0), -0.5678);
             EXPECT_DOUBLE_EQ(a.GetPosRef(0)->x, 1.23456789);
             EXPECT_DOUBLE_EQ(a.GetDisPos()->x, 0.00005);
             EXPECT_EQ(a.GetType(), 6);
             EXPECT_EQ(a.GetColor(), nullptr);
             // An atom without its own radius factor reads below -1, so this shows that the
             // displayed element radius was not stored as a factor.
             EXPECT_LT(a.GetRadius(), -1.0);
             EXPECT_EQ(a.GetShow(), 0);
         },
         0},
        {"charge with either separator", [](kxAtomFields& f) { f.charge1 = "0,5"; f.charge2 = "1.25"; },
         [](kvo_atom& a) {
             EXPECT_DOUBLE_EQ(a.GetCharge1(0), 0.5);
             EXPECT_DOUBLE_EQ(a.GetCharge2(0), 1.25);
         },
         0},
        {"element in any case", [](kxAtomFields& f) { f.symbol = "fe"; },
         [](kvo_atom& a) { EXPECT_EQ(a.GetType(), 26); }, 0},
        {"unknown element keeps the type, the rest applies",
         [](kxAtomFields& f) {
             f.symbol = "Zz";
             f.label = "C7";
         },
         [](kvo_atom& a) {
             // A refused symbol costs one message but does not stop the other fields from being
             // applied.
             EXPECT_EQ(a.GetType(), 6);
             EXPECT_EQ(*a.GetLabel(), "C7");
         },
         1},
        {"dummy symbol is refused", [](kxAtomFields& f) { f.symbol = "X"; },
         [](kvo_atom& a) { EXPECT_EQ(a.GetType(), 6); }, 1},
        {"an emptied label stays", [](kxAtomFields& f) { f.label = ""; },
         [](kvo_atom& a) { EXPECT_EQ(a.GetLabelLen(), 0); }, 0},
        {"one position component edited, the others exact", [](kxAtomFields& f) { f.pos[1] = "3.5"; },
         [](kvo_atom& a) {
             EXPECT_DOUBLE_EQ(a.GetPosRef(0)->x, 1.23456789);
             EXPECT_DOUBLE_EQ(a.GetPosRef(0)->y, 3.5);
         },
         0},
        {"an emptied position field leaves the position",
         [](kxAtomFields& f) {
             // The x edit is valid on its own, yet the empty z makes the whole position be
             // dropped, so x keeps its old value.
             f.pos[0] = "9";
             f.pos[2] = "";
         },
         [](kvo_atom& a) { EXPECT_DOUBLE_EQ(a.GetPosRef(0)->x, 1.23456789); }, 0},
        {"an emptied displacement field removes it", [](kxAtomFields& f) { f.disp[1] = ""; },
         [](kvo_atom& a) { EXPECT_DOUBLE_EQ(a.GetDisPos()->x, 0.0); }, 0},
        {"a displacement set", [](kxAtomFields& f) { f.disp[2] = "0.2"; },
         [](kvo_atom& a) { EXPECT_DOUBLE_EQ(a.GetDisPos()->z, 0.2); }, 0},
        {"colour changed by 0.02 takes all three", [](kxAtomFields& f) { f.color[0] = "0.52"; },
         [](kvo_atom& a) {
             // The atom has no colour of its own until one is applied, so the pointer must be
             // checked before it is read. A failure here leaves only this lambda.
             ASSERT_NE(a.GetColor(), nullptr);
             EXPECT_DOUBLE_EQ(a.GetColor()->r, 0.52);
             EXPECT_DOUBLE_EQ(a.GetColor()->g, 0.5);
         },
         0},
        {"colour changed by 0.005 changes nothing", [](kxAtomFields& f) { f.color[2] = "0.505"; },
         [](kvo_atom& a) { EXPECT_EQ(a.GetColor(), nullptr); }, 0},
        {"radius 1.6 of 0.8 is a factor 2", [](kxAtomFields& f) { f.radius = "1.6"; },
         [](kvo_atom& a) { EXPECT_DOUBLE_EQ(a.GetRadius(), 2.0); }, 0},
        {"radius 0.805 changes nothing", [](kxAtomFields& f) { f.radius = "0.805"; },
         [](kvo_atom& a) { EXPECT_LT(a.GetRadius(), -1.0); }, 0},
        {"style left on the record's entry stays 0", [](kxAtomFields& f) { f.style = 2; },
         [](kvo_atom& a) { EXPECT_EQ(a.GetShow(), 0); }, 0},
        {"Spacefill chosen", [](kxAtomFields& f) { f.style = 4; },
         [](kvo_atom& a) { EXPECT_EQ(a.GetShow(), DISPLAY_SPACEFILL); }, 0},
        {"Hide chosen", [](kxAtomFields& f) { f.style = 0; },
         [](kvo_atom& a) { EXPECT_EQ(a.GetShow(), DISPLAY_HIDDEN); }, 0},
    };
    // Typed numbers are read as the program reads them: either decimal separator.
    struct Flags {
        // The separator flags are global, so they are copied here before the probe below can
        // change them.
        bool c = need_coma_replace, p = need_point_replace, o = need_output_coma_replace;
        // Restoring in the destructor also covers the early return of a failed ASSERT in the loop,
        // so later tests see the old flags.
        ~Flags()
        {
            SetNeedComaReplace(c);
            SetNeedPointReplace(p);
            SetNeedOutputComaReplace(o);
        }
    } keep;
    ProbeDecimalSeparator();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder, atom and lookup for each row keep messages and edits from leaking into
        // the next one.
        kxScopedRecorder rec;
        AtomBondPropsElements el;
        AtomBondPropsAtom at;
        kxAtomShown shown = kxAtomDialogOpen(&at.a, 0, DISPLAY_BALL_STICK, el);
        // This is a copy: shown must stay as opened, because apply compares the edited fields with
        // it.
        kxAtomFields edited = shown.fields;
        c.edit(edited);
        kxAtomDialogApply(&at.a, shown, edited, el);
        c.check(at.a);
        // ASSERT rather than EXPECT, since the next line reads the first message; a wrong count
        // ends the test and skips the remaining rows.
        ASSERT_EQ(int(rec.ui.Messages().size()), c.messages);
        if (c.messages) { EXPECT_EQ(rec.ui.Messages()[0], "Wrong Atomic Symbol!"); }
    }
}

TEST(BondDialog, FieldsAndApply)
{
    // The slider holds hundredths, limited to 10 to 500: 1.234 shows 123 and is stored as 1.23,
    // 0.05 becomes 10 and 0.10, and 7.0 becomes 500 and 5.0. Types without an entry show entry 0
    // and are stored as BOND_SINGLE. Of the form bits 1, 2, 4 and 8, the last is dropped, leaving
    // 7.
    struct Case {
        double scale;
        int type;
        int form;
        int shown;        // slider
        int typeIndex;    // entry shown
        double stored;    // scale after OK
        int storedType;
        int storedForm;
    } cases[] = {
        {1.234, BOND_SINGLE, 0, 123, 0, 1.23, BOND_SINGLE, 0},
        {0.05, BOND_DOUBLE, BONDFORM_DASHED, 10, 1, 0.10, BOND_DOUBLE, BONDFORM_DASHED},
        {7.0, BOND_COORDINATIVE, 1 | 2 | 4 | 8, 500, 6, 5.0, BOND_COORDINATIVE, 7},
        {1.0, 2, BONDFORM_LINE, 100, 0, 1.0, BOND_SINGLE, BONDFORM_LINE},
        {1.0, 9, 0, 100, 0, 1.0, BOND_SINGLE, 0},
        {1.0, BOND_MARK_DISTANCE, 0, 100, 0, 1.0, BOND_SINGLE, 0},
        {1.0, BOND_HYDROGEN, BONDFORM_PERIODIC, 100, 5, 1.0, BOND_HYDROGEN, BONDFORM_PERIODIC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        kvo_bond b;
        b.SetRadScale(c.scale);
        b.SetType(c.type);
        b.SetForm(c.form);
        b.SetDynamic(true);
        kxBondFields f = kxBondDialogOpen(&b);
        EXPECT_EQ(f.thickness, c.shown);
        EXPECT_EQ(f.typeIndex, c.typeIndex);
        EXPECT_TRUE(f.dynamic);
        EXPECT_FALSE(f.setColor);
        // The fields go back unedited, so every difference from the input row comes from the round
        // trip itself.
        kxBondDialogApply(&b, f);
        EXPECT_NEAR(b.GetRadScale(), c.stored, 1e-12);
        EXPECT_EQ(b.GetType(), c.storedType);
        EXPECT_EQ(b.GetForm(), c.storedForm);
        EXPECT_TRUE(b.GetDynamic());
    }
    kvo_bond b;
    kxBondFields none = kxBondDialogOpen(&b);
    // With no type entry selected, apply must not use the index; the bond has to end as
    // BOND_SINGLE.
    none.typeIndex = -1;
    none.dynamic = false;
    kxBondDialogApply(&b, none);
    EXPECT_EQ(b.GetType(), BOND_SINGLE);
    EXPECT_FALSE(b.GetDynamic());
}
