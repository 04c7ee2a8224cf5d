// The built-in setting list, checked against python3-spglib's operations (fixture written by
// tests/data/spacegroups/make_spglib_operations.py), against the systematic absences those
// operations produce, and against the counts and rows that define the tables.
#include "symmetry/Symetry.h"
#include "symmetry/crystpref.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each call passes the same static list to Write_SymGroup again. That is harmless only as long as
// a second fill changes nothing, which BuildingTwiceChangesNothing checks.
const crystprefL& SettingTablesSettings()
{
    static crystprefL list;
    Write_SymGroup(list);
    return list;
}

// ---------------------------------------------------------------- operations as integer matrices

using SettingTablesVec = std::array<int, 3>;  // translations in 24ths of the cell edges
using Mat = std::array<int, 9>;  // rotation, row by row

// A symmetry operation that maps x to r x + t. Counting in 24ths turns every shift that occurs
// into a whole number (1/2 is 12, 1/3 is 8, 1/4 is 6, 1/6 is 4), so operations can be compared
// exactly and used as map keys.
struct Op {
    Mat r;
    SettingTablesVec t;
    bool operator<(const Op& o) const { return r != o.r ? r < o.r : t < o.t; }
    bool operator==(const Op& o) const { return r == o.r && t == o.t; }
};

// The remainder of a negative number is negative in C++, so 24 is added and the remainder taken
// again: -6 becomes 18, and 30 becomes 6. Equal shifts then have one representation.
int Mod24(int v) { return ((v % 24) + 24) % 24; }

// The linear part and the shift that one component code stands for.
void Decode(int code, int row, Op& op)
{
    // Codes 0 to 23 combine six signed axes with four shifts. Code 19 has remainder 1 and quotient
    // 3, which is y with 18/24, or y+3/4.
    static const int kPlain[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    // The order is 0, 1/2, 1/4, 3/4, not ascending, and it must match the numbering of the codes.
    static const int kShift[4] = {0, 12, 6, 18};
    const int* coef = nullptr;
    int shift = 0;
    static const int kXmY[3] = {1, -1, 0}, kMXpY[3] = {-1, 1, 0}, kZ[3] = {0, 0, 1}, kMZ[3] = {0, 0, -1};
    if (code >= 0 && code < 24) {
        coef = kPlain[code % 6];
        // Integer division gives the group of six that the code falls in, from 0 to 3.
        shift = kShift[code / 6];
    } else if (code == 24) {
        // Codes 24 and 25 are the mixed components x-y and -x+y of hexagonal axes, which carry no
        // shift.
        coef = kXmY;
    } else if (code == 25) {
        coef = kMXpY;
    } else if (code >= 26 && code <= 33) {
        // The z components with thirds and sixths, in code order: z+1/3, z+2/3, -z+1/3, -z+2/3,
        // z+1/6, z+5/6, -z+1/6, -z+5/6. The sign alternates in pairs, which is why the next line
        // names codes 26, 27, 30 and 31.
        static const int kThirds[8] = {8, 16, 8, 16, 4, 20, 4, 20};
        coef = (code == 26 || code == 27 || code == 30 || code == 31) ? kZ : kMZ;
        shift = kThirds[code - 26];
    } else {
        ADD_FAILURE() << "operator component without code";
        static const int kZero[3] = {0, 0, 0};
        // The zero row keeps the copy below from reading through a null pointer once the failure
        // is recorded.
        coef = kZero;
    }
    for (int j = 0; j < 3; ++j)
        op.r[3 * row + j] = coef[j];
    op.t[row] = shift;
}

// The product applies b first and then a: a(b(x)) = Ra Rb x + Ra tb + ta. Only the shift is
// reduced to the cell. A twofold screw along z with a shift of 12 gives 24 when multiplied by
// itself, which reduces to 0, a whole lattice step.
Op Multiply(const Op& a, const Op& b)
{
    Op c{};
    for (int i = 0; i < 3; ++i) {
        int t = a.t[i];
        for (int j = 0; j < 3; ++j) {
            int s = 0;
            for (int k = 0; k < 3; ++k)
                s += a.r[3 * i + k] * b.r[3 * k + j];
            c.r[3 * i + j] = s;
            t += a.r[3 * i + j] * b.t[j];
        }
        c.t[i] = Mod24(t);
    }
    return c;
}

// A setting expanded: its lattice translations and one operation per coset of them, with the
// translation reduced to the smallest representative of the coset.
struct Expanded {
    // Being a set of reduced vectors, it holds the eight cell corners as the single zero vector. A
    // primitive cell has one member, a body-centred one two and a face-centred one four.
    std::set<SettingTablesVec> centring;
    // Keyed by the rotation alone, so two operators with the same rotation leave one entry. The
    // comparison of its size with the operations count reveals such a pair.
    std::map<Mat, SettingTablesVec> cosets;
    size_t operations = 0;  // operator strings, doubled by the inversion flag
};

// Adds each centring vector in turn and keeps the smallest result in lexicographic order, so that
// translations differing by a lattice vector become equal. With body centring, (12, 12, 0)
// competes with (0, 0, 12), and the latter is kept.
SettingTablesVec Reduce(const SettingTablesVec& t, const std::set<SettingTablesVec>& centring)
{
    // Larger than any reduced vector, so the first candidate replaces it. The centring set must
    // not be empty, or this start value would be returned.
    SettingTablesVec best{24, 24, 24};
    for (const SettingTablesVec& c : centring) {
        const SettingTablesVec v{Mod24(t[0] + c[0]), Mod24(t[1] + c[1]), Mod24(t[2] + c[2])};
        if (v < best)
            best = v;
    }
    return best;
}

// Turns a record into the form in which the fixture holds its reference. The operators are taken
// from the numeric codes; the strings only give their number, so the three code arrays must be as
// long as symOps.
Expanded Expand(const crystpref& rec)
{
    Expanded e;
    for (int k = 0; k < rec.symMultCount; ++k) {
        SettingTablesVec v;
        for (int j = 0; j < 3; ++j) {
            const double x = rec.symMult[k][j] * 24;
            // Thirds are stored as rounded decimals, so a small deviation is allowed before
            // rounding. Anything that isn't a multiple of 1/24 is reported here instead of being
            // rounded away.
            EXPECT_NEAR(x, std::round(x), 1e-5) << rec.key;
            // A corner coordinate of 1 becomes 24 and then 0, which merges it with the origin.
            v[j] = Mod24(static_cast<int>(std::lround(x)));
        }
        e.centring.insert(v);
    }
    std::vector<Op> ops;
    for (size_t i = 0; i < rec.symOps.size(); ++i) {
        Op op{};
        Decode(rec.codeX[i], 0, op);
        Decode(rec.codeY[i], 1, op);
        Decode(rec.codeZ[i], 2, op);
        ops.push_back(op);
        // The flag stands for inversion through the origin, so the partner of an operator has both
        // its rotation and its shift negated: a shift of (0, 12, 6) becomes (0, 12, 18).
        if (rec.inversion) {
            Op inv{};
            for (int j = 0; j < 9; ++j)
                inv.r[j] = -op.r[j];
            for (int j = 0; j < 3; ++j)
                inv.t[j] = Mod24(-op.t[j]);
            ops.push_back(inv);
        }
    }
    e.operations = ops.size();
    // The centring set has to be complete by now, since Reduce chooses the smallest translation
    // among all its vectors.
    for (const Op& op : ops)
        e.cosets[op.r] = Reduce(op.t, e.centring);
    return e;
}

// ---------------------------------------------------------------- the spglib fixture

struct SettingTablesReference {
    // Both members have the same types and meaning as those of Expanded, so the two can be
    // compared directly. This requires the fixture to hold reduced translations in 24ths.
    std::set<SettingTablesVec> centring;
    std::map<Mat, SettingTablesVec> cosets;
};

// Reads three integers separated by commas, such as "0,12,6"; the character variable takes up the
// commas.
SettingTablesVec ParseVec(const std::string& s)
{
    SettingTablesVec v{};
    std::istringstream in(s);
    char comma;
    in >> v[0] >> comma >> v[1] >> comma >> v[2];
    return v;
}

const std::map<int, SettingTablesReference>& SpglibOperations()
{
    // The fixture is read on the first call only. A file that can't be opened gives an empty map,
    // which the size check in EverySettingIsItsSpglibGroup reports.
    static std::map<int, SettingTablesReference> refs = [] {
        std::map<int, SettingTablesReference> m;
        std::ifstream in(TestData("spacegroups/spglib-operations.txt"));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            int key;
            std::string word;
            // The word after the key is read only to step over it and is overwritten by the loop
            // that follows.
            words >> key >> word;
            SettingTablesReference& ref = m[key];
            // Vectors up to the bar are centring translations; everything after it describes
            // operations.
            while (words >> word && word != "|")
                ref.centring.insert(ParseVec(word));
            while (words >> word) {
                Mat r;
                // A rotation is written as nine characters, one for each matrix element: a minus
                // is -1, a plus is 1 and anything else is 0. That is enough because in these
                // settings the elements don't go beyond -1 to 1.
                for (int j = 0; j < 9; ++j)
                    r[j] = word[j] == '-' ? -1 : word[j] == '+' ? 1 : 0;
                // The translation begins at the eleventh character, after the nine signs and one
                // separator.
                ref.cosets[r] = ParseVec(word.substr(10));
            }
        }
        return m;
    }();
    return refs;
}

// ---------------------------------------------------------------- reflection conditions

using HKL = std::array<int, 3>;

// Tells whether a reflection lies in the named zone. The four-index names of hexagonal axes
// include i = -h-k, which the three stored indices leave out, so they share the tests of the
// three-index names where the plane is the same.
bool InZone(const std::string& zone, const HKL& m)
{
    const int h = m[0], k = m[1], l = m[2];
    if (zone == "hkl" || zone == "hkil") return true;
    if (zone == "0kl") return h == 0;
    if (zone == "h0l") return k == 0;
    if (zone == "hk0" || zone == "hki0") return l == 0;
    if (zone == "h00") return k == 0 && l == 0;
    if (zone == "0k0") return h == 0 && l == 0;
    if (zone == "00l" || zone == "000l") return h == 0 && k == 0;
    // In "hh-2hl" the third index is i = -2h, which follows from h = k, so no further test is
    // needed.
    if (zone == "hhl" || zone == "hh-2hl") return h == k;
    if (zone == "hhh") return h == k && k == l;
    if (zone == "h-h0l") return k == -h;
    if (zone == "h-h0" || zone == "h-h00") return k == -h && l == 0;
    // An unknown name has to fail the test; returning false alone would quietly drop the
    // condition.
    ADD_FAILURE() << "unknown zone " << zone;
    return false;
}

// One term of a condition: the coefficients of h, k, l in an expression such as "-h+k+l" or
// "2h+l" (i = -h-k), which must be a multiple of `modulus`.
struct Term {
    std::array<int, 3> coef;
    int modulus;
};

// The terms are cumulative: a reflection in the zone is present only if every term is a multiple
// of its modulus.
struct Condition {
    std::string zone;
    std::vector<Term> terms;
};

// Reads an optional sign, an optional number and one index letter per round. For "2h+l" the first
// round adds 2 to h and the second adds 1 to l, giving {2, 0, 1}.
std::array<int, 3> ParseExpression(const std::string& expr)
{
    std::array<int, 3> c{0, 0, 0};
    size_t p = 0;
    while (p < expr.size()) {
        int sign = 1;
        if (expr[p] == '+' || expr[p] == '-')
            sign = expr[p++] == '-' ? -1 : 1;
        int coef = 0;
        bool digits = false;
        while (p < expr.size() && isdigit(static_cast<unsigned char>(expr[p]))) {
            coef = coef * 10 + (expr[p++] - '0');
            digits = true;
        }
        // A letter without a number counts once. The separate flag distinguishes this from a
        // written 0.
        if (!digits)
            coef = 1;
        // The character is consumed even when it is unknown, so the loop moves on. An expression
        // that ends after a sign or a number yields the question mark and lands in the default
        // case.
        const char var = p < expr.size() ? expr[p++] : '?';
        switch (var) {
        case 'h': c[0] += sign * coef; break;
        case 'k': c[1] += sign * coef; break;
        case 'l': c[2] += sign * coef; break;
        // Since i = -h-k, a term in i is subtracted from both h and k.
        case 'i': c[0] -= sign * coef; c[1] -= sign * coef; break;
        default: ADD_FAILURE() << "bad expression " << expr;
        }
    }
    return c;
}

// "zone condition", the condition being "h+k,h+l,k+l=2n", "k+l=4n,k,l=2n" or "h+l=3n,l=2n": every
// expression must be a multiple of the modulus that closes its group.
Condition ParseCondition(const std::string& text)
{
    Condition cond;
    const size_t blank = text.find(' ');
    cond.zone = text.substr(0, blank);
    // Expressions that still wait for their modulus. In "k+l=4n,k,l=2n" the first piece is closed
    // at once with 4, then k waits until l=2n closes both with 2.
    std::vector<std::string> pending;
    std::stringstream in(text.substr(blank + 1));
    std::string term;
    while (std::getline(in, term, ',')) {
        const size_t eq = term.find('=');
        pending.push_back(term.substr(0, eq));
        if (eq == std::string::npos)
            continue;
        const std::string rhs = term.substr(eq + 1);
        EXPECT_EQ(rhs.back(), 'n') << text;
        // The conversion stops at the letter n, so "4n" gives 4.
        for (const std::string& e : pending)
            cond.terms.push_back({ParseExpression(e), std::atoi(rhs.c_str())});
        pending.clear();
    }
    // Anything left over has no modulus and would otherwise be lost without notice.
    EXPECT_TRUE(pending.empty()) << text;
    return cond;
}

// Absent by the stored conditions: a condition applies to its zone and to every reflection that
// the point group maps into it.
bool AbsentByConditions(const std::vector<Condition>& conds, const std::vector<Mat>& rotations,
                        const HKL& m)
{
    // Indices transform as a row vector, m times R, while coordinates transform as a column. For
    // the fourfold rotation (-y, x, z) the reflection 010 is taken to 100, so a condition written
    // only for h00 also applies to 0k0.
    for (const Mat& r : rotations) {
        HKL e{};
        for (int j = 0; j < 3; ++j)
            e[j] = m[0] * r[j] + m[1] * r[3 + j] + m[2] * r[6 + j];
        for (const Condition& c : conds) {
            if (!InZone(c.zone, e))
                continue;
            // The sign of the remainder doesn't matter here: it is zero exactly for multiples,
            // also when the sum is negative.
            for (const Term& t : c.terms)
                if ((t.coef[0] * e[0] + t.coef[1] * e[1] + t.coef[2] * e[2]) % t.modulus != 0)
                    return true;
        }
    }
    return false;
}

// Absent by the operations: some operation fixes the reflection and shifts its phase.
bool AbsentByOperations(const SettingTablesReference& ref, const HKL& m)
{
    // Works with the phase h·t in 24ths, where a multiple of 24 is a full turn. The identity
    // combined with a centring vector gives the lattice absences: (12, 12, 12) on 100 yields 12,
    // half a turn, so that reflection is extinct.
    for (const auto& [r, t] : ref.cosets) {
        HKL e{};
        for (int j = 0; j < 3; ++j)
            e[j] = m[0] * r[j] + m[1] * r[3 + j] + m[2] * r[6 + j];
        // Only an operation that maps the reflection onto itself relates its amplitude to itself
        // with a phase, so the others can't make it vanish.
        if (e != m)
            continue;
        for (const SettingTablesVec& c : ref.centring)
            if (Mod24(m[0] * (t[0] + c[0]) + m[1] * (t[1] + c[1]) + m[2] * (t[2] + c[2])) != 0)
                return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- the list as a whole

TEST(SettingList, OrderKeysAndCounts)
{
    const crystprefL& list = SettingTablesSettings();
    ASSERT_EQ(list.GetCount(), 311u);  // 206 records of groups 0 to 142, 59 trigonal/hexagonal, 46 cubic
    EXPECT_EQ(list[0]->key, 0);
    EXPECT_EQ(list[0]->symOps.size(), 1u);
    EXPECT_EQ(list[0]->symMultCount, 8);
    // The positions mark the seams between the three parts of the list: 205 ends groups 0 to 142,
    // 206 starts the trigonal ones, and 206 + 59 = 265 starts the cubic ones.
    EXPECT_EQ(list[205]->key, 1142);
    EXPECT_EQ(list[206]->key, 143);
    EXPECT_EQ(list[265]->key, 195);

    std::set<int> keys;
    // Below every group, so record 0 is also treated as the start of a new group.
    int previousGroup = -1;
    for (size_t i = 0; i < list.GetCount(); ++i) {
        const crystpref& rec = *list[i];
        EXPECT_TRUE(keys.insert(rec.key).second) << "duplicate key " << rec.key;
        const int group = rec.key % 1000;
        // The order is checked on the group and not on the key, because 1005 and 10005 stand
        // between 5 and 6.
        EXPECT_GE(group, previousGroup) << rec.key;
        if (group != previousGroup) {
            EXPECT_EQ(rec.key, group) << "the first record of a group has the plain key";
            previousGroup = group;
        }
        EXPECT_EQ(rec.codeX.size(), rec.symOps.size()) << rec.key;
        EXPECT_EQ(rec.codeY.size(), rec.symOps.size()) << rec.key;
        EXPECT_EQ(rec.codeZ.size(), rec.symOps.size()) << rec.key;
        ASSERT_FALSE(rec.symOps.empty());
        EXPECT_EQ(rec.symOps[0], "x y z");
        // A negative code would mean that an operator string has no numeric form, and Expand could
        // not decode it.
        for (size_t k = 0; k < rec.symOps.size(); ++k)
            EXPECT_TRUE(rec.codeX[k] >= 0 && rec.codeY[k] >= 0 && rec.codeZ[k] >= 0)
                << rec.key << " " << rec.symOps[k];
        // The first eight translations should be cell corners. Record 229 is exempt, since its
        // first entry is the centring vector.
        for (int k = 0; k < 8 && k < rec.symMultCount; ++k)
            EXPECT_TRUE(rec.symMult[k][0] == 0 || rec.symMult[k][0] == 1 || rec.key == 229) << rec.key;
        EXPECT_LE(rec.symMultCount, 15) << rec.key;
    }
    for (int g = 0; g <= 234; ++g)
        EXPECT_TRUE(keys.count(g)) << "no record for group " << g;
    // The keys that exist beyond the plain ones.
    std::vector<int> other;
    // The set runs in ascending order, so the collected keys can be compared directly with the
    // sorted list below. Its 76 keys and the 235 plain ones make up the 311 records.
    for (int k : keys)
        if (k > 234)
            other.push_back(k);
    const std::vector<int> expected = {
        1005, 1007, 1008, 1009, 1012, 1013, 1014, 1015, 1048, 1050, 1059, 1068, 1070, 1085, 1086,
        1088, 1125, 1126, 1129, 1130, 1133, 1134, 1137, 1138, 1141, 1142, 1201, 1203, 1222, 1224,
        1227, 1228, 2005, 2007, 2008, 2009, 2012, 2013, 2014, 2015, 10003, 10004, 10005, 10006,
        10007, 10008, 10009, 10010, 10011, 10012, 10013, 10014, 10015, 10146, 10148, 10155, 10160,
        10161, 10166, 10167, 11005, 11007, 11008, 11009, 11012, 11013, 11014, 11015, 12005, 12007,
        12008, 12009, 12012, 12013, 12014, 12015};
    EXPECT_EQ(other, expected);
}

// The accessors in the tests refill their static lists on each call and keep references into them,
// so a second call must not add, replace or move records.
TEST(SettingList, BuildingTwiceChangesNothing)
{
    crystprefL list;
    Write_SymGroup(list);
    const size_t count = list.GetCount();
    crystpref* first = list[0];
    Write_SymGroup(list);
    EXPECT_EQ(list.GetCount(), count);
    // Comparing the pointers shows that the record itself was kept and not replaced by an equal
    // one.
    EXPECT_EQ(list[0], first);
    for (size_t i = 0; i < list.GetCount(); ++i)
        EXPECT_EQ(list[i]->codeX.size(), list[i]->symOps.size());
}

// The first three arguments combine as group + 1000 b + 10000 c, so {5, 2, 1} gives 5 + 2000 +
// 10000 = 12005. A group that already contains part of the setting, such as 2005 with c = 1, leads
// to the same record.
TEST(SettingList, LookupByKey)
{
    const crystprefL& list = SettingTablesSettings();
    struct Case { int group, b, c, d, key; };
    const Case found[] = {
        {0, 0, 0, 0, 0},          {5, 0, 0, 0, 5},         {14, 0, 1, 0, 10014},
        {5, 1, 1, 0, 11005},      {5, 2, 1, 0, 12005},     {2005, 0, 1, 0, 12005},
        {48, 1, 0, 0, 1048},      {227, 1, 0, 0, 1227},    {146, 0, 1, 0, 10146},
        {167, 0, 1, 0, 10167},    {225, 0, 0, 0, 225},     {234, 0, 0, 0, 234},
    };
    for (const Case& c : found) {
        const crystpref* rec = Get_CrystPref(list, c.group, c.b, c.c, c.d);
        ASSERT_NE(rec, nullptr) << c.key;
        EXPECT_EQ(rec->key, c.key);
        // The index lookup and the pointer lookup must lead to the same record.
        EXPECT_EQ(list[Get_ICrystPref(list, c.group, c.b, c.c, c.d)], rec);
    }
    // Combinations without a record, such as 1047 or 10143. The last field of each is only a
    // filler here. The pointer lookup answers with null and the index lookup with the list size,
    // one past the last valid index.
    const Case missing[] = {{47, 1, 0, 0, 0}, {235, 0, 0, 0, 0}, {2, 0, 1, 0, 0}, {3, 1, 0, 0, 0},
                            {16, 0, 1, 0, 0}, {225, 1, 0, 0, 0}, {143, 0, 1, 0, 0}, {5, 0, 0, 1, 0}};
    for (const Case& c : missing) {
        EXPECT_EQ(Get_CrystPref(list, c.group, c.b, c.c, c.d), nullptr) << c.group;
        EXPECT_EQ(Get_ICrystPref(list, c.group, c.b, c.c, c.d), static_cast<int>(list.GetCount()));
    }
}

// ---------------------------------------------------------------- against spglib

TEST(SettingList, EverySettingIsItsSpglibGroup)
{
    const auto& refs = SpglibOperations();
    // The 311 records less key 0 and the four lattice entries 231 to 234, which have no spglib
    // counterpart.
    ASSERT_EQ(refs.size(), 306u);
    const crystprefL& list = SettingTablesSettings();
    size_t compared = 0;
    for (size_t i = 0; i < list.GetCount(); ++i) {
        const crystpref& rec = *list[i];
        const int group = rec.key % 1000;
        if (group < 1 || group > 230)
            continue;
        const auto it = refs.find(rec.key);
        ASSERT_NE(it, refs.end()) << "no spglib setting for key " << rec.key;
        const Expanded e = Expand(rec);
        // A repeated rotation overwrites its entry in the map, so the map would be smaller than
        // the number of operators.
        EXPECT_EQ(e.cosets.size(), e.operations) << rec.key << ": two operators share a rotation";
        EXPECT_EQ(e.centring, it->second.centring) << rec.key;
        EXPECT_EQ(e.cosets, it->second.cosets) << rec.key;
        // closed under composition, modulo the lattice
        for (const auto& [ra, ta] : e.cosets)
            for (const auto& [rb, tb] : e.cosets) {
                // The product's rotation must be in the set, and its shift must agree once both
                // are reduced by the centring. An unreduced comparison would reject products that
                // differ only by a lattice vector.
                const Op p = Multiply(Op{ra, ta}, Op{rb, tb});
                const auto q = e.cosets.find(p.r);
                ASSERT_NE(q, e.cosets.end()) << rec.key;
                EXPECT_EQ(q->second, Reduce(p.t, e.centring)) << rec.key;
            }
        ++compared;
    }
    // Each record found its reference above; equal numbers show that no reference is left without
    // a record.
    EXPECT_EQ(compared, refs.size());
}

// Compares the absences predicted by `conds` with the true ones; returns the number of reflections
// with |h|, |k|, |l| <= 6 on which they differ and reports the first few.
static int CountWrongAbsences(int key, const std::vector<Condition>& conds, const SettingTablesReference& ref, bool report)
{
    // The rotations come from the reference, so an error in the record's own operators can't hide
    // an error in its conditions.
    std::vector<Mat> rotations;
    for (const auto& c : ref.cosets)
        rotations.push_back(c.first);
    int wrong = 0;
    // The range reaches 6, so a condition such as 000l l=6n is tested on an allowed reflection as
    // well as on extinct ones.
    for (int h = -6; h <= 6; ++h)
        for (int k = -6; k <= 6; ++k)
            for (int l = -6; l <= 6; ++l) {
                if (h == 0 && k == 0 && l == 0)
                    continue;
                const HKL m{h, k, l};
                const bool truth = AbsentByOperations(ref, m);
                if (AbsentByConditions(conds, rotations, m) == truth)
                    continue;
                // Three messages per key are enough to find the trouble; counting goes on.
                if (report && wrong < 3)
                    ADD_FAILURE() << "key " << key << ": " << h << " " << k << " " << l
                                  << (truth ? " is absent" : " is present");
                ++wrong;
            }
    return wrong;
}

// Takes only the general conditions. Those in specCond apply to particular atom positions and say
// nothing about absences of the whole group.
static std::vector<Condition> Conditions(const crystpref& rec)
{
    std::vector<Condition> conds;
    for (const wxString& entry : rec.reflCond)
        conds.push_back(ParseCondition(entry.ToStdString()));
    return conds;
}

TEST(SettingList, ReflectionConditionsGiveTheSystematicAbsences)
{
    const auto& refs = SpglibOperations();
    const crystprefL& list = SettingTablesSettings();
    for (size_t i = 0; i < list.GetCount(); ++i) {
        const crystpref& rec = *list[i];
        const auto it = refs.find(rec.key);
        // The returned count isn't needed, because reporting is on and each difference already
        // fails the test. Records that aren't in the fixture are passed over.
        if (it != refs.end())
            CountWrongAbsences(rec.key, Conditions(rec), it->second, true);
    }
}

// Tests the checker itself, which would be worthless if it accepted incomplete conditions.
TEST(SettingList, AbsenceCheckNoticesAMissingCondition)
{
    // Pnma without its n-glide condition on 0kl: the check must see the difference.
    const crystpref* pnma = Get_CrystPref(SettingTablesSettings(), 62, 0, 0, 0);
    ASSERT_NE(pnma, nullptr);
    std::vector<Condition> conds = Conditions(*pnma);
    // Makes sure that the entry removed next is the one for 0kl, should the order in the table
    // change.
    ASSERT_EQ(conds.front().zone, "0kl");
    conds.erase(conds.begin());
    // Reporting is off, since the differences are wanted here and would otherwise count as
    // failures.
    EXPECT_GT(CountWrongAbsences(62, conds, SpglibOperations().at(62), false), 0);
}

// ---------------------------------------------------------------- asymmetric units

namespace {

// An asymmetric-unit expression ("1/2-x", "2x-y", "(3-2x-2y)/4", "min(x,1/2-x)"), read once
// into a tree and evaluated for many points.
struct AsymNode {
    // One node of an expression. A variable is a factor times a coordinate, a sum adds its signed
    // children and divides the total by its value, and the signs of children are ignored under min
    // and max.
    enum Kind { Constant, Variable, Sum, Min, Max } kind = Constant;
    double value = 0;  // the constant, or the factor of the variable, or the divisor of a sum
    // Index into the point: 0, 1 or 2 for x, y or z.
    int variable = 0;
    std::vector<std::pair<double, AsymNode>> children;  // sign and node

    double Eval(const std::array<double, 3>& p) const
    {
        switch (kind) {
        case Constant: return value;
        case Variable: return value * p[variable];
        case Sum: {
            double total = 0;
            for (const auto& [sign, node] : children)
                total += sign * node.Eval(p);
            // The divisor applies to the whole sum. For "(3-2x-2y)/4" at x = y = 1/4 the total is
            // 3 - 0.5 - 0.5 = 2, and the result is 0.5.
            return total / value;
        }
        case Min:
        case Max: {
            // Needs at least one child, which the parser provides by reading an operand before it
            // looks for a comma.
            double v = children.front().second.Eval(p);
            for (const auto& c : children) {
                const double w = c.second.Eval(p);
                v = kind == Min ? std::min(v, w) : std::max(v, w);
            }
            return v;
        }
        }
        return 0;
    }
};

// A recursive descent parser for one text: Sum reads signed terms, and Term goes back to Sum for
// whatever stands in brackets. Both advance the shared position, so an object serves for a single
// call of Parse.
class AsymParser {
public:
    explicit AsymParser(const std::string& text) : s_(text) {}

    AsymNode Parse()
    {
        AsymNode n = Sum();
        // Sum also stops at a comma or a closing bracket; at the outermost level such a character
        // belongs to nothing and is an error.
        if (pos_ != s_.size())
            Fail();
        return n;
    }

private:
    AsymNode Sum()
    {
        AsymNode n;
        n.kind = AsymNode::Sum;
        // A plain sum divides by 1. Term replaces this when a divisor follows the brackets.
        n.value = 1;
        // The comma or bracket that ends the sum is left in place for the caller to consume.
        while (pos_ < s_.size() && s_[pos_] != ',' && s_[pos_] != ')') {
            double sign = 1;
            if (s_[pos_] == '+' || s_[pos_] == '-')
                sign = s_[pos_++] == '-' ? -1 : 1;
            else if (!n.children.empty())
                Fail();
            n.children.emplace_back(sign, Term());
        }
        if (n.children.empty())
            Fail();
        return n;
    }

    AsymNode Term()
    {
        AsymNode n;
        if (s_.compare(pos_, 4, "min(") == 0 || s_.compare(pos_, 4, "max(") == 0) {
            // The second letter tells the two names apart.
            n.kind = s_[pos_ + 1] == 'i' ? AsymNode::Min : AsymNode::Max;
            pos_ += 4;
            n.children.emplace_back(1, Sum());
            while (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                n.children.emplace_back(1, Sum());
            }
            Expect(')');
            return n;
        }
        // Brackets without a function name are accepted only with a divisor behind them, as in
        // "(y-x)/2".
        if (pos_ < s_.size() && s_[pos_] == '(') {
            ++pos_;
            n = Sum();
            Expect(')');
            Expect('/');
            n.value = Number();
            return n;
        }
        // The node is a constant unless a letter follows, and the 1 is the factor of a bare "x".
        // In "2x" the number read replaces it.
        n.value = 1;
        if (pos_ < s_.size() && isdigit(static_cast<unsigned char>(s_[pos_]))) {
            n.value = Number();
            if (pos_ < s_.size() && s_[pos_] == '/') {
                ++pos_;
                // A fraction is complete as a constant, so 1/2 becomes 0.5 and no variable is
                // looked for behind it.
                n.value /= Number();
                return n;
            }
        }
        if (pos_ < s_.size() && s_[pos_] >= 'x' && s_[pos_] <= 'z') {
            n.kind = AsymNode::Variable;
            n.variable = s_[pos_++] - 'x';
        }
        return n;
    }

    double Number()
    {
        double v = 0;
        const size_t start = pos_;
        while (pos_ < s_.size() && isdigit(static_cast<unsigned char>(s_[pos_])))
            v = v * 10 + (s_[pos_++] - '0');
        if (pos_ == start)
            Fail();
        return v;
    }

    void Expect(char c)
    {
        if (pos_ >= s_.size() || s_[pos_] != c)
            Fail();
        ++pos_;
    }

    // Moving to the end of the text lets the reading loops stop after an error.
    void Fail()
    {
        ADD_FAILURE() << "cannot read \"" << s_ << "\" at " << pos_;
        pos_ = s_.size();
    }

    std::string s_;
    size_t pos_ = 0;
};

// Every entry as a chain of expressions that must not decrease ("a <= b" or "a <= b <= c").
using SettingTablesAsymUnit = std::vector<std::vector<AsymNode>>;

// Splits each entry at blanks, so an expression must not contain any. Expressions are at even
// places and comparison signs at odd ones: "0 <= x <= 1/2" gives the chain 0, x, 1/2.
SettingTablesAsymUnit ParseAsymUnit(const wxArrayString& entries)
{
    SettingTablesAsymUnit unit;
    for (const wxString& entry : entries) {
        // Some records fill up their entries with blank ones, which set no limit.
        if (entry.empty())
            continue;
        std::vector<std::string> tokens;
        std::istringstream in(entry.ToStdString());
        std::string t;
        while (in >> t)
            tokens.push_back(t);
        EXPECT_TRUE(tokens.size() == 3 || tokens.size() == 5) << entry;
        std::vector<AsymNode> chain;
        for (size_t i = 0; i < tokens.size(); i += 2) {
            if (i + 1 < tokens.size()) {
                EXPECT_EQ(tokens[i + 1], "<=") << entry;
            }
            chain.push_back(AsymParser(tokens[i]).Parse());
        }
        unit.push_back(chain);
    }
    return unit;
}

// Compares neighbours in each chain. The tolerance keeps a point that lies on a face inside when
// rounding pushes it slightly beyond.
bool Inside(const SettingTablesAsymUnit& unit, const std::array<double, 3>& p)
{
    const double tol = 1e-9;
    for (const auto& chain : unit)
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            if (chain[i].Eval(p) > chain[i + 1].Eval(p) + tol)
                return false;
    return true;
}

// Images of the point p under the setting's operations that fall into the unit.
int Images(const Expanded& e, const SettingTablesAsymUnit& unit, const std::array<double, 3>& p)
{
    // Runs through every rotation combined with every centring vector, which are all the
    // operations of the cell, and counts the hits without merging equal positions.
    int images = 0;
    for (const auto& [r, t] : e.cosets)
        for (const SettingTablesVec& c : e.centring) {
            std::array<double, 3> q;
            for (int j = 0; j < 3; ++j) {
                double v = (t[j] + c[j]) / 24.0;
                for (int k = 0; k < 3; ++k)
                    v += r[3 * j + k] * p[k];
                // Brings the coordinate into 0 to 1, so that -0.3 becomes 0.7. The shifts by -1
                // below then also reach units with negative limits, such as -1/8 <= x <= 3/8.
                q[j] = v - std::floor(v);
            }
            // every unit lies within -1 .. 1 along each axis
            for (int a = -1; a <= 0; ++a)
                for (int b = -1; b <= 0; ++b)
                    for (int d = -1; d <= 0; ++d)
                        images += Inside(unit, {q[0] + a, q[1] + b, q[2] + d});
        }
    return images;
}

} // namespace

// Exactly one image means that the unit neither overlaps its copies, which would give two or more,
// nor leaves a gap, which would give none. Random points are used because a point on a face or an
// axis may be counted several times.
TEST(SettingList, AsymmetricUnitsHoldOneImageOfEveryPoint)
{
    const crystprefL& list = SettingTablesSettings();
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(20261213);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    int bounded = 0;
    for (size_t i = 0; i < list.GetCount(); ++i) {
        const crystpref& rec = *list[i];
        // Records with blank bounds have nothing to test.
        if (rec.asymUnit.empty() || rec.asymUnit[0] == " <= x <= ")
            continue;
        ++bounded;
        const Expanded e = Expand(rec);
        const SettingTablesAsymUnit unit = ParseAsymUnit(rec.asymUnit);
        for (int trial = 0; trial < 100; ++trial) {
            const std::array<double, 3> p{uniform(random), uniform(random), uniform(random)};
            const int images = Images(e, unit, p);
            if (images != 1) {
                ADD_FAILURE() << "key " << rec.key << ": " << images << " images of (" << p[0] << ", "
                              << p[1] << ", " << p[2] << ") in the asymmetric unit";
                // One message for a record is enough, as a wrong unit would fail for many points.
                break;
            }
        }
    }
    // Guards against records dropping out of the test unnoticed because their bounds went missing.
    // The 42 are the 46 cubic records less the four lattice entries.
    EXPECT_EQ(bounded, 1 + 22 + 42);  // key 122, the records of groups 129 to 142, the cubic ones
}

// The unit of 122 has the volume 1/2 · 1 · 1/8 = 1/16, one part for each of its 16 operations.
// Raising the z limit to 1/4 doubles the volume, so the check has to find two images instead of
// one.
TEST(SettingList, AsymmetricUnitCheckNoticesATooLargeUnit)
{
    const crystpref* rec = Get_CrystPref(SettingTablesSettings(), 122, 0, 0, 0);
    ASSERT_NE(rec, nullptr);
    wxArrayString doubled = rec->asymUnit;
    doubled[2] = "0 <= z <= 1/4";
    EXPECT_EQ(Images(Expand(*rec), ParseAsymUnit(doubled), {0.123, 0.345, 0.067}), 2);
    EXPECT_EQ(Images(Expand(*rec), ParseAsymUnit(rec->asymUnit), {0.123, 0.345, 0.067}), 1);
}
