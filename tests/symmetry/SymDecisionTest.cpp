// The space-group decision: the rule tables against the space-group symbol table, one candidate
// made to fit each rule, the limit, and the cases of the lattice letter and the dispatch.
#include "model/MolHelp.h"
#include "symmetry/FCrysSymCore.h"
#include "symmetry/SymDecision.h"
#include "symmetry/Symetry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Six family rows drive the table tests: each row names a rule table, the size it must have, and a
// function setting the cell flags under which the dispatch reaches that table. The tests build a
// candidate whose masks hold what a rule needs, run the decision on it, and compare symbol body,
// lattice letter and group number with the rule. A hand-written list of cases then covers what one
// rule alone cannot show: limits, unsuitable letters and fallback from one family to another.
struct Family {
    SymFamily family;
    const char* name;
    size_t rules;
    void (*flags)(fcsym&);  // the flags a cell of the family sets
};

// Flags are cumulative, so a cubic cell also counts as tetragonal, orthorhombic and monoclinic,
// and a candidate that fits no cubic rule can still be decided by a lower table. Trigonal and
// hexagonal set identical flags; their rules are told apart by the elements. Rules may outnumber
// groups: monoclinic has 14 for the 13 groups 3 to 15, since rules 2 and 3 both give 2_1/c.
const Family kFamilies[] = {
    {SymFamily::Monoclinic, "monoclinic", 14, [](fcsym& c) { c.monoclinic = true; }},
    {SymFamily::Orthorhombic, "orthorhombic", 59, [](fcsym& c) { c.orthorhombic = c.monoclinic = true; }},
    {SymFamily::Tetragonal, "tetragonal", 69,
     [](fcsym& c) { c.tetragonal = c.orthorhombic = c.monoclinic = true; }},
    {SymFamily::Trigonal, "trigonal", 25, [](fcsym& c) { c.hexagonal = c.trigonal = c.monoclinic = true; }},
    {SymFamily::Hexagonal, "hexagonal", 27, [](fcsym& c) { c.hexagonal = c.trigonal = c.monoclinic = true; }},
    {SymFamily::Cubic, "cubic", 36,
     [](fcsym& c) { c.cubic = c.tetragonal = c.orthorhombic = c.monoclinic = true; }},
};

int GroupOf(const wxString& symbol)
{
    // The lookup's extra results are dropped: comparing the number alone lets different spellings
    // of one group count as equal.
    int origin, axis, choice, named;
    char code[8] = {};
    return GetSpcGrpNr(symbol, &origin, &axis, code, &choice, &named);
}

// The letter a candidate of the rule's group comes with: the one the rule asks for or rewrites,
// else the group's own (a rhombohedral group is found in hexagonal axes with letter P).
char LetterFor(const SymDecisionRule& r)
{
    // An empty rewrite string has a zero first character, which passes the choice on to the symbol
    // table, indexed by group number.
    char letter = r.letter ? r.letter : r.rewrite[0] ? r.rewrite[0] : symdb[r.group].symbol[0];
    return letter == 'R' ? 'P' : letter;
}

char LetterAfter(const SymDecisionRule& r, char letter)
{
    // strchr also matches the terminating zero, so the test on the letter keeps an unset one from
    // counting as listed.
    return std::strchr(r.rewrite, letter) && letter ? r.to : letter;
}

// Exactly the rule's elements, the family's flags and a letter that meets the rule.
void Fit(fcsym& cand, const Family& f, const SymDecisionRule& r)
{
    f.flags(cand);
    // Entries with a null mask pointer are skipped, and bits required to be absent are left unset.
    // OR-ing lets several needs share one mask.
    for (const SymMaskNeed& need : r.needs)
        if (need.mask && !need.absent) cand.*need.mask |= need.bits;
    cand.centring = LetterFor(r);
}

std::string RuleName(const Family& f, size_t i)
{
    // Numbered from 1, like the argument of Add, so a failure message names the rule as the cases
    // below do.
    return std::string(f.name) + " rule " + std::to_string(i + 1);
}

}  // namespace

TEST(SymDecision, RulesPerFamily)
{
    // Inserting or removing a rule also shifts the numbers the cases below pass to Add, so those
    // need checking together with this count.
    for (const Family& f : kFamilies) EXPECT_EQ(SymDecisionRules(f.family).count, f.rules) << f.name;
}

TEST(SymDecision, EveryRuleNamesItsGroup)
{
    // The group's own lattice letter and the rule's text spell the group in the symbol table,
    // old spellings such as Cmca and Abm2 included.
    for (const Family& f : kFamilies) {
        const SymDecisionTable t = SymDecisionRules(f.family);
        for (size_t i = 0; i < t.count; ++i) {
            const SymDecisionRule& r = t.rules[i];
            EXPECT_EQ(GroupOf(wxString(symdb[r.group].symbol[0]) + r.text), r.group) << RuleName(f, i);
        }
    }
}

TEST(SymDecision, EachRuleDecidesTheCandidateMadeForIt)
{
    // No rule's elements include all those of a rule tried before it (in its own table or in one
    // the dispatch runs first), so every rule wins on the elements made for it.
    for (const Family& f : kFamilies) {
        const SymDecisionTable t = SymDecisionRules(f.family);
        for (size_t i = 0; i < t.count; ++i) {
            const SymDecisionRule& r = t.rules[i];
            molhelp helper(nullptr);
            FCrysSymCore core(nullptr, &helper);
            fcsym cand;
            Fit(cand, f, r);
            // Saved first, because the decision may rewrite the letter in the candidate itself.
            const char before = cand.centring;
            // A limit of 0 means no limit.
            EXPECT_TRUE(core.Determine_SpaceGroup(0, &cand));
            EXPECT_EQ(cand.symbolBody, r.text) << RuleName(f, i);
            EXPECT_EQ(cand.centring, LetterAfter(r, before)) << RuleName(f, i);
            // Checks letter and body together after the rewrite: trigonal rule 22 starts with P
            // and must end as R3, group 146.
            EXPECT_EQ(GroupOf(wxString(cand.centring) + cand.symbolBody), r.group) << RuleName(f, i);
        }
    }
}

// The limit is exclusive: a rule for group 14 is passed over at limit 14 and allowed at 15.
TEST(SymDecision, ALimitAtTheRulesNumberSkipsIt)
{
    for (const Family& f : kFamilies) {
        const SymDecisionTable t = SymDecisionRules(f.family);
        for (size_t i = 0; i < t.count; ++i) {
            const SymDecisionRule& r = t.rules[i];
            // Two equal candidates, because a decision may change the letter and the second call
            // must start from an untouched one.
            fcsym at, above;
            Fit(at, f, r);
            Fit(above, f, r);
            const SymDecisionRule* skipped = SymDecide(f.family, r.group, &at);
            EXPECT_NE(skipped, &r) << RuleName(f, i);
            // Null is a valid result here: no rule of this family below the limit fits.
            if (skipped) {
                EXPECT_LT(skipped->group, r.group) << RuleName(f, i);
            }
            // Comparing addresses, not group numbers, also tells apart two rules for the same
            // group, such as the two for 2_1/c.
            EXPECT_EQ(SymDecide(f.family, r.group + 1, &above), &r) << RuleName(f, i);
        }
    }
}

namespace {

// Adds the elements of rule n (from 1) of a family's table.
void Add(fcsym& cand, SymFamily family, int n)
{
    // Here n must lie between 1 and the table's count; it is not checked. Unlike Fit, this sets
    // neither flags nor letter, so a case can merge the elements of several rules or pair them
    // with an unsuitable letter.
    const SymDecisionRule& r = SymDecisionRules(family).rules[n - 1];
    for (const SymMaskNeed& need : r.needs)
        if (need.mask && !need.absent) cand.*need.mask |= need.bits;
}

}  // namespace

TEST(SymDecision, LettersLimitsAndTheOrderOfTheFamilies)
{
    using F = SymFamily;
    // When anyFlag is false no cell flag is set and the family given is ignored. The fields text
    // and after hold the expected symbol body and final letter.
    struct Case {
        const char* name;
        F flags;  // the family whose cell flags are set
        bool anyFlag;
        char letter;
        std::function<void(fcsym&)> masks;
        int limit;
        const char* text;
        char after;
    };
    const Case cases[] = {
        {"no family: inversion", F::Cubic, false, 'P', [](fcsym& c) { Add(c, F::Cubic, 10); }, 1, "-1", 'P'},
        {"no family: nothing", F::Cubic, false, 'P', [](fcsym& c) { c.mirrMask = 7; }, 0, "1", 'P'},
        {"limit 4 leaves C2/c elements triclinic", F::Monoclinic, true, 'C', [](fcsym& c) { Add(c, F::Monoclinic, 1); },
         4, "-1", 'C'},
        {"limit 4 with the twofold axes", F::Monoclinic, true, 'C',
         [](fcsym& c) { Add(c, F::Monoclinic, 1); c.c2yMask |= 0x1B; }, 4, "2", 'C'},
        {"limit 14 passes both 2_1/c rules", F::Monoclinic, true, 'P',
         [](fcsym& c) { Add(c, F::Monoclinic, 2); Add(c, F::Monoclinic, 4); }, 14, "2/c", 'P'},
        {"C2/c elements with letter P", F::Monoclinic, true, 'P', [](fcsym& c) { Add(c, F::Monoclinic, 1); }, 0, "2/c",
         'P'},
        {"the cubic table ends the search", F::Cubic, true, 'P',
         [](fcsym& c) { Add(c, F::Cubic, 36); Add(c, F::Tetragonal, 69); }, 0, "23", 'P'},
        {"Pma2 elements with letter I", F::Orthorhombic, true, 'I', [](fcsym& c) { Add(c, F::Orthorhombic, 30); }, 0,
         "ma2", 'I'},
        {"Pma2 elements with letter P", F::Orthorhombic, true, 'P', [](fcsym& c) { Add(c, F::Orthorhombic, 30); }, 0,
         "ma2", 'P'},
        {"Pbca with letter F", F::Orthorhombic, true, 'F', [](fcsym& c) { Add(c, F::Orthorhombic, 14); }, 0, "bca",
         'P'},
        {"Pbca with letter I", F::Orthorhombic, true, 'I', [](fcsym& c) { Add(c, F::Orthorhombic, 14); }, 0, "bca",
         'I'},
        {"Cmma elements with letter P", F::Orthorhombic, true, 'P', [](fcsym& c) { Add(c, F::Orthorhombic, 8); }, 0,
         "mma", 'P'},
        {"limit 62 passes Pnma and keeps Pbca", F::Orthorhombic, true, 'P',
         [](fcsym& c) { Add(c, F::Orthorhombic, 13); Add(c, F::Orthorhombic, 14); }, 62, "bca", 'P'},
        {"P4_2/ncm with letter I", F::Tetragonal, true, 'I', [](fcsym& c) { Add(c, F::Tetragonal, 5); }, 0, "4_2/ncm",
         'P'},
        {"I4/mmm elements with letter P", F::Tetragonal, true, 'P', [](fcsym& c) { Add(c, F::Tetragonal, 4); }, 0,
         "4/mmm", 'P'},
        {"limit 123 passes P4/mmm", F::Tetragonal, true, 'I',
         [](fcsym& c) { Add(c, F::Tetragonal, 21); Add(c, F::Tetragonal, 22); }, 123, "-42d", 'I'},
        {"threefold axes only", F::Trigonal, true, 'P', [](fcsym& c) { c.c3Mask = 7; }, 0, "3", 'P'},
        {"rhombohedral screws with letter P", F::Trigonal, true, 'P', [](fcsym& c) { Add(c, F::Trigonal, 22); }, 0,
         "3", 'R'},
        {"rhombohedral screws with letter I", F::Trigonal, true, 'I', [](fcsym& c) { Add(c, F::Trigonal, 22); }, 0,
         "3", 'I'},
        {"limit 146 passes R3", F::Trigonal, true, 'P',
         [](fcsym& c) { Add(c, F::Trigonal, 22); c.c32Mask |= 7; }, 146, "3_2", 'P'},
        {"a sixfold axis without the twofold ones", F::Hexagonal, true, 'P',
         [](fcsym& c) { c.c6Mask = 1; c.c3Mask = 7; }, 0, "3", 'P'},
        {"P23 with letter I", F::Cubic, true, 'I', [](fcsym& c) { Add(c, F::Cubic, 36); }, 0, "222", 'I'},
        {"I23 with letter I", F::Cubic, true, 'I', [](fcsym& c) { Add(c, F::Cubic, 35); }, 0, "23", 'I'},
        {"Pa-3 with letter F", F::Cubic, true, 'F', [](fcsym& c) { Add(c, F::Cubic, 27); }, 0, "a-3", 'P'},
        {"limit 203 passes Fd-3", F::Cubic, true, 'F', [](fcsym& c) { Add(c, F::Cubic, 29); }, 203, "23", 'F'},
        {"limit 218 keeps I-43m", F::Cubic, true, 'I', [](fcsym& c) { Add(c, F::Cubic, 13); }, 218, "-43m", 'I'},
        {"limit 197 keeps F23", F::Cubic, true, 'F', [](fcsym& c) { Add(c, F::Cubic, 32); }, 197, "23", 'F'},
    };
    // One core serves all the rows, so a result must depend on the fresh candidate and not on an
    // earlier decision.
    molhelp helper(nullptr);
    FCrysSymCore core(nullptr, &helper);
    for (const Case& c : cases) {
        fcsym cand;
        if (c.anyFlag)
            for (const Family& f : kFamilies)
                if (f.family == c.flags) f.flags(cand);
        cand.centring = c.letter;
        c.masks(cand);
        // True is expected even with no usable element, since the full dispatch then settles on
        // symbol 1.
        EXPECT_TRUE(core.Determine_SpaceGroup(c.limit, &cand)) << c.name;
        EXPECT_EQ(cand.symbolBody, c.text) << c.name;
        EXPECT_EQ(cand.centring, c.after) << c.name;
    }
}

// Both rules yield the same symbol, so the setting code alone shows which fired: 2 for rule 3, and
// 0 for rule 2.
TEST(SymDecision, TheSecond21cRuleRecordsItsSetting)
{
    molhelp helper(nullptr);
    FCrysSymCore core(nullptr, &helper);
    for (int n : {2, 3}) {
        fcsym cand;
        cand.monoclinic = true;
        Add(cand, SymFamily::Monoclinic, n);
        EXPECT_TRUE(core.Determine_Klin(0, &cand));
        EXPECT_EQ(cand.symbolBody, "2_1/c");
        EXPECT_EQ(cand.settingCode, n == 3 ? 2 : 0);
    }
    // The first 2_1/c rule asks that no 2_1 axis along b at codes 1 to 512 was found.
    fcsym cand;
    cand.monoclinic = true;
    Add(cand, SymFamily::Monoclinic, 2);
    // 0x200 is 512, the top of that range, so a check stopping at 256 would miss it.
    // Determine_Klin must then return false, as it has no triclinic fallback of its own.
    cand.c21yMask = 0x200;
    EXPECT_FALSE(core.Determine_Klin(0, &cand));
}
