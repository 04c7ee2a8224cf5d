// Rows of the built-in setting list checked against the tables that define them: counts of every
// trigonal, hexagonal and cubic record and the rows given in full.
#include "symmetry/crystpref.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// The list lives in a static and is passed to Write_SymGroup on each call, so callers rely on a
// repeated fill leaving existing records in place. If a refill replaced them, the references that
// SettingRowsRecord hands out would dangle as soon as the next record is fetched.
const crystprefL& SettingRowsSettings()
{
    static crystprefL list;
    Write_SymGroup(list);
    return list;
}

// Looks the record up by its complete key with the other three arguments zero, so 10146 is passed
// as it stands instead of as 146 plus an axis index.
const crystpref& SettingRowsRecord(int key)
{
    // The pointer refers to a record held by the static list, which is why a reference to it may
    // be returned and kept for the rest of a test.
    const crystpref* rec = Get_CrystPref(SettingRowsSettings(), key, 0, 0, 0);
    if (!rec) {
        ADD_FAILURE() << "no record " << key;
        // A missing key is recorded as a failure here. The empty static record then gives the
        // caller something valid to bind its reference to, so the loops over many keys go on to
        // the remaining rows.
        static crystpref empty;
        return empty;
    }
    return *rec;
}

// Converts to standard strings so that a whole column can be compared with one EXPECT_EQ, which
// checks the order and number of entries as well as their text, blanks included.
std::vector<std::string> SettingRowsStrings(const wxArrayString& a)
{
    std::vector<std::string> v;
    for (const wxString& s : a)
        v.push_back(s.ToStdString());
    return v;
}

// The entries of a record without bounds for its asymmetric unit: the variables stand between
// comparison signs with nothing on either side. Such a record still has four entries, so its unit
// is not an empty array.
const std::vector<std::string> kNoAsym = {" <= x <= ", " <= y <= ", " <= z <= ", ""};

// Compares the stored translations in order and without tolerance, so the same set in another
// order fails.
void ExpectTranslations(const crystpref& rec, const std::vector<std::vector<double>>& expected)
{
    // The count has to agree before the loop, because the loop indexes symMult by the expected
    // size. A fatal assertion leaves only this helper; the calling test carries on.
    ASSERT_EQ(rec.symMultCount, static_cast<int>(expected.size())) << rec.key;
    for (size_t i = 0; i < expected.size(); ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(rec.symMult[i][j], expected[i][j]) << rec.key << " translation " << i;
}

// The eight corners of the cell differ from each other by whole cell edges, so they all stand for
// one lattice translation. They account for the 8 in the translation counts, and whatever exceeds
// 8 is centring.
const std::vector<std::vector<double>> kCorners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                                   {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};

// Puts the corners first and the centring vectors after them: one vector gives 9 translations, as
// for a body-centred cell, and three give 11, as for a face-centred one. Record 229 is held the
// other way round and can't be built with this.
std::vector<std::vector<double>> CornersThen(std::vector<std::vector<double>> centring)
{
    std::vector<std::vector<double>> t = kCorners;
    t.insert(t.end(), centring.begin(), centring.end());
    return t;
}

} // namespace

// The operator column has to be read together with the flag, since the flag doubles the operators.
// Record 227 lists 48 with no flag and 1227 lists 24 with it, and both amount to 48. The
// translation column is the 8 corners plus centring: 10 for 146 in hexagonal axes, but 8 for
// 10146, whose cell is primitive.
TEST(SettingRows, TrigonalHexagonalAndCubicCounts)
{
    // key, operator strings (identity included), inversion flag, translations
    const int rows[][4] = {
        {143, 3, 0, 8}, {144, 3, 0, 8}, {145, 3, 0, 8}, {146, 3, 0, 10}, {10146, 3, 0, 8}, {147,
        6, 0, 8}, {148, 3, 1, 10}, {10148, 3, 1, 8}, {149, 6, 0, 8}, {150, 6, 0, 8}, {151, 6, 0,
        8}, {152, 6, 0, 8}, {153, 6, 0, 8}, {154, 6, 0, 8}, {155, 6, 0, 10}, {10155, 6, 0, 8},
        {156, 6, 0, 8}, {157, 6, 0, 8}, {158, 6, 0, 8}, {159, 6, 0, 8}, {160, 6, 0, 10}, {10160,
        6, 0, 8}, {161, 6, 0, 10}, {10161, 6, 0, 8}, {162, 12, 0, 8}, {163, 12, 0, 8}, {164, 6,
        1, 8}, {165, 6, 1, 8}, {166, 6, 1, 10}, {10166, 6, 1, 8}, {167, 6, 1, 10}, {10167, 6, 1,
        8}, {168, 6, 0, 8}, {169, 6, 0, 8}, {170, 6, 0, 8}, {171, 6, 0, 8}, {172, 6, 0, 8},
        {173, 6, 0, 8}, {174, 6, 0, 8}, {175, 12, 0, 8}, {176, 12, 0, 8}, {177, 12, 0, 8}, {178,
        12, 0, 8}, {179, 12, 0, 8}, {180, 12, 0, 8}, {181, 12, 0, 8}, {182, 12, 0, 8}, {183, 12,
        0, 8}, {184, 12, 0, 8}, {185, 12, 0, 8}, {186, 12, 0, 8}, {187, 12, 0, 8}, {188, 12, 0,
        8}, {189, 12, 0, 8}, {190, 12, 0, 8}, {191, 24, 0, 8}, {192, 24, 0, 8}, {193, 24, 0, 8},
        {194, 12, 1, 8}, {195, 12, 0, 8}, {196, 12, 0, 11}, {197, 12, 0, 9}, {198, 12, 0, 8},
        {199, 12, 0, 9}, {200, 12, 1, 8}, {201, 24, 0, 8}, {1201, 12, 1, 8}, {202, 12, 1, 11},
        {203, 24, 0, 11}, {1203, 12, 1, 11}, {204, 12, 1, 9}, {205, 12, 1, 8}, {206, 12, 1, 9},
        {207, 24, 0, 8}, {208, 24, 0, 8}, {209, 24, 0, 11}, {210, 24, 0, 11}, {211, 24, 0, 9},
        {212, 24, 0, 8}, {213, 24, 0, 8}, {214, 24, 0, 9}, {215, 24, 0, 8}, {216, 24, 0, 11},
        {217, 24, 0, 9}, {218, 24, 0, 8}, {219, 24, 0, 11}, {220, 24, 0, 9}, {221, 24, 1, 8},
        {222, 48, 0, 8}, {1222, 24, 1, 8}, {223, 24, 1, 8}, {224, 48, 0, 8}, {1224, 24, 1, 8},
        {225, 24, 1, 11}, {226, 24, 1, 11}, {227, 48, 0, 11}, {1227, 24, 1, 11}, {228, 48, 0,
        11}, {1228, 48, 0, 11}, {229, 24, 1, 9}, {230, 24, 1, 9}, {231, 1, 0, 9}, {232, 1, 0,
        11}, {233, 1, 0, 8}, {234, 1, 0, 8}
    };
    for (const auto& r : rows) {
        const crystpref& rec = SettingRowsRecord(r[0]);
        EXPECT_EQ(static_cast<int>(rec.symOps.size()), r[1]) << r[0];
        EXPECT_EQ(rec.inversion, r[2] == 1) << r[0];
        EXPECT_EQ(rec.symMultCount, r[3]) << r[0];
        // In this table only the rhombohedral settings have keys above 10000; the second origins
        // of the cubic groups stay near 1200.
        const bool rhombohedralAxes = r[0] > 10000;
        // Three cases: 0 for the rhombohedral settings, 1 for the remaining keys below 195, and 0
        // from 195 on. The rhombohedral test has to come first, although 10146 would also fail the
        // comparison with 195.
        EXPECT_EQ(rec.freeLengths, rhombohedralAxes ? 0 : r[0] < 195 ? 1 : 0) << r[0];
        EXPECT_EQ(rec.freeAngles, rhombohedralAxes ? 4 : 0) << r[0];
        // The remainder removes the setting from the key, so 1227 gives 227 and 10167 gives 167,
        // and the settings of one group share the expectations below.
        const int group = r[0] % 1000;
        // The class is 2 for groups 196 to 206, 1 for 207 to 230 and 0 otherwise. Group 195
        // therefore expects 0 although it is cubic, and so do the lattice entries 231 to 234.
        EXPECT_EQ(rec.cubicClass, group >= 196 && group <= 206 ? 2 : group >= 207 && group <= 230 ? 1 : 0)
            << r[0];
        // Only the trigonal and hexagonal rows have blank bounds; the cubic ones carry real
        // limits.
        if (group < 195) {
            EXPECT_EQ(SettingRowsStrings(rec.asymUnit), kNoAsym) << r[0];
        }
    }
}

// The keys here show how a setting is coded: the group, plus 1000 times the first index, plus
// 10000 when the unique axis is z. So 1007 is group 7 with y reversed, and 12007 is the same group
// with index 2 and z reversed.
TEST(SettingRows, TriclinicAndMonoclinic)
{
    const crystpref& p1 = SettingRowsRecord(1);
    EXPECT_EQ(SettingRowsStrings(p1.symOps), std::vector<std::string>{"x y z"});
    EXPECT_FALSE(p1.inversion);
    ExpectTranslations(p1, kCorners);
    EXPECT_TRUE(p1.reflCond.empty());
    EXPECT_TRUE(SettingRowsRecord(2).inversion);
    // The twofold rotation reverses x and y and keeps z, which makes z the unique axis of this
    // setting.
    EXPECT_EQ(SettingRowsStrings(SettingRowsRecord(10003).symOps), (std::vector<std::string>{"x y z", "-x -y z"}));
    EXPECT_FALSE(SettingRowsRecord(10003).inversion);
    // The vector (0, 0.5, 0.5) centres the A face, and the z-axis setting of the same group on the
    // next line has the same one. The third check is a body-centred cell.
    ExpectTranslations(SettingRowsRecord(1005), CornersThen({{0, 0.5, 0.5}}));
    ExpectTranslations(SettingRowsRecord(10005), CornersThen({{0, 0.5, 0.5}}));
    ExpectTranslations(SettingRowsRecord(2008), CornersThen({{0.5, 0.5, 0.5}}));
    EXPECT_EQ(SettingRowsStrings(SettingRowsRecord(1007).symOps), (std::vector<std::string>{"x y z", "x+0.5 -y z+0.5"}));
    EXPECT_EQ(SettingRowsStrings(SettingRowsRecord(12007).symOps), (std::vector<std::string>{"x y z", "x y+0.5 -z"}));
    EXPECT_EQ(SettingRowsStrings(SettingRowsRecord(12015).reflCond),
              (std::vector<std::string>{"hkl h+k+l=2n", "hk0 h,k=2n", "0kl k+l=2n", "h0l h+l=2n",
                                        "00l l=2n", "h00 h=2n", "0k0 k=2n"}));
    const crystpref& c2c = SettingRowsRecord(15);
    // Fatal, because the next line reads the first entry.
    ASSERT_EQ(c2c.specCond.size(), 4u);
    EXPECT_EQ(c2c.specCond[0], "(0.25,0.25,0.5) hkl k+l=2n");
    EXPECT_TRUE(SettingRowsRecord(10015).specCond.empty());
    EXPECT_TRUE(SettingRowsRecord(10).specCond.empty());
    // Two strings are enough for each of these keys, but for different reasons. Groups 3 and 5
    // have just two operations per lattice point, while 14 and 15 have four and get the other two
    // from the inversion flag.
    for (int key : {3, 10003, 5, 1005, 2005, 10005, 11005, 12005, 14, 2014, 12015}) {
        EXPECT_EQ(SettingRowsRecord(key).symOps.size(), 2u) << key;
        EXPECT_EQ(SettingRowsStrings(SettingRowsRecord(key).asymUnit), kNoAsym) << key;
    }
}

// Groups 43, 22 and 42 are all face-centred and hold the same three centring vectors, each in an
// order of its own. The tests pin that order, so sorting the vectors would break them although the
// lattice would be unchanged.
TEST(SettingRows, Orthorhombic)
{
    const crystpref& fdd2 = SettingRowsRecord(43);
    ExpectTranslations(fdd2, CornersThen({{0, 0.5, 0.5}, {0.5, 0.5, 0}, {0.5, 0, 0.5}}));
    ExpectTranslations(SettingRowsRecord(22), CornersThen({{0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}}));
    ExpectTranslations(SettingRowsRecord(42), CornersThen({{0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}}));
    // Each code packs a signed axis and a shift: the remainder by 6 picks x, y, z, -x, -y or -z,
    // and the quotient picks 0, 1/2, 1/4 or 3/4. The third row is an example: 12 is x+1/4, 16 has
    // remainder 4 and quotient 2 and so is -y+1/4, and 14 is z+1/4.
    const int codes[4][3] = {{0, 1, 2}, {3, 4, 2}, {12, 16, 14}, {15, 13, 14}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fdd2.codeX[i], codes[i][0]);
        EXPECT_EQ(fdd2.codeY[i], codes[i][1]);
        EXPECT_EQ(fdd2.codeZ[i], codes[i][2]);
    }
    EXPECT_EQ(SettingRowsStrings(fdd2.specCond),
              (std::vector<std::string>{"(0.0,0.0,z) hkl h=2n+1", "(0.0,0.0,z) hkl h+k+l=4n"}));
    EXPECT_EQ(SettingRowsRecord(21).specCond[0], "(0.25,0.25,z) hk0 h=2n");
    EXPECT_TRUE(SettingRowsRecord(16).reflCond.empty());
    EXPECT_TRUE(SettingRowsRecord(25).specCond.empty());
    // The two settings of group 70 spell the same rule differently. The modulus after an
    // expression also covers the ones before it that have none, so both texts demand that h+k, h+l
    // and k+l are even.
    EXPECT_EQ(SettingRowsRecord(70).reflCond[0], "hkl h+k=2n,h+l,k+l=2n");
    EXPECT_EQ(SettingRowsRecord(1070).reflCond[0], "hkl h+k,h+l,k+l=2n");
    EXPECT_EQ(SettingRowsStrings(SettingRowsRecord(73).specCond), std::vector<std::string>{"(0,0,0) hkl k,l=2n"});
    EXPECT_EQ(SettingRowsRecord(49).specCond.size(), 17u);
    // All these groups have eight rotations. Four strings suffice where the inversion flag
    // supplies the other four.
    for (int key : {47, 1048, 49, 1050, 1059, 1068, 1070, 73})
        EXPECT_EQ(SettingRowsRecord(key).symOps.size(), 4u) << key;
    // These settings write out all eight operators and so can't have the flag as well. For 48, 50,
    // 59, 68 and 70 the other origin, 1000 higher, is stored with four strings.
    for (int key : {48, 50, 59, 68, 70, 72})
        EXPECT_EQ(SettingRowsRecord(key).symOps.size(), 8u) << key;
    EXPECT_FALSE(SettingRowsRecord(72).inversion);
    EXPECT_EQ(SettingRowsStrings(SettingRowsRecord(47).symOps),
              (std::vector<std::string>{"x y z", "-x -y z", "x -y z", "-x y z"}));
}

TEST(SettingRows, Tetragonal)
{
    EXPECT_EQ(SettingRowsStrings(SettingRowsRecord(122).asymUnit),
              (std::vector<std::string>{"0 <= x <= 1/2", "0 <= y <= 1", "0 <= z <= 1/8"}));
    // The third operator is a fourfold screw and generates the others. Applied twice, it turns x
    // into -(x+0.25)+0.75 = -x+0.5, y into (-y+0.75)+0.25, which is -y after dropping a whole
    // cell, and z into z+0.5. That is the second operator, and a third application gives the
    // fourth.
    EXPECT_EQ(SettingRowsStrings(SettingRowsRecord(1088).symOps),
              (std::vector<std::string>{"x y z", "-x+0.5 -y z+0.5", "-y+0.75 x+0.25 z+0.25",
                                        "y+0.75 -x+0.75 z+0.75"}));
    ExpectTranslations(SettingRowsRecord(1088), CornersThen({{0.5, 0.5, 0.5}}));
    const crystpref& p4nmm = SettingRowsRecord(1129);
    // The double blanks belong to the stored text and are compared as such. The codes checked next
    // don't depend on them: 7 is y+1/2, 6 is x+1/2 and 5 is -z.
    EXPECT_EQ(p4nmm.symOps[6], "y+0.5  x+0.5  -z");
    EXPECT_EQ(p4nmm.codeX[6], 7);
    EXPECT_EQ(p4nmm.codeY[6], 6);
    EXPECT_EQ(p4nmm.codeZ[6], 5);
    EXPECT_EQ(SettingRowsRecord(1138).symOps.size(), 16u);
    EXPECT_FALSE(SettingRowsRecord(1138).inversion);
    EXPECT_EQ(SettingRowsRecord(127).specCond.size(), 16u);
    EXPECT_EQ(SettingRowsRecord(127).specCond[15], "(0.5,0.5,0) hkl h+k=2n");
    EXPECT_EQ(SettingRowsRecord(134).asymUnit.size(), 5u);
    EXPECT_EQ(SettingRowsRecord(137).asymUnit.size(), 3u);
    EXPECT_EQ(SettingRowsRecord(1142).asymUnit.size(), 3u);
    EXPECT_EQ(SettingRowsRecord(1130).asymUnit[3], "");
    // These groups contain operations that move z by a quarter of the cell, so a 00l reflection is
    // extinct unless l is a multiple of 4. The condition may stand anywhere in the list, hence the
    // search.
    for (int key : {76, 78, 80, 88, 1088, 91, 92, 95, 96, 98, 109, 110, 122}) {
        const std::vector<std::string> conds = SettingRowsStrings(SettingRowsRecord(key).reflCond);
        EXPECT_NE(std::find(conds.begin(), conds.end(), "00l l=4n"), conds.end()) << key;
    }
}

TEST(SettingRows, TrigonalAndHexagonalRowsInFull)
{
    EXPECT_EQ(SettingRowsStrings(SettingRowsRecord(143).symOps), (std::vector<std::string>{"x y z", "-y x-y z", "-x+y -x z"}));
    const crystpref& r3 = SettingRowsRecord(146);
    EXPECT_EQ(SettingRowsStrings(r3.symOps), (std::vector<std::string>{"x y z", "-y x-y z", "-x+y -x z"}));
    ASSERT_EQ(r3.symMultCount, 10);
    // Entries 0 to 7 are the corners, so centring begins at index 8. The comparison is exact, and
    // the literals are the doubles nearest to 1/3 and 2/3, so a table value with fewer digits
    // would fail.
    EXPECT_EQ(r3.symMult[8][0], 0.3333333333333333);
    EXPECT_EQ(r3.symMult[8][1], 0.6666666666666666);
    EXPECT_EQ(r3.symMult[9][0], 0.6666666666666666);
    EXPECT_EQ(r3.symMult[9][2], 0.3333333333333333);
    // The first condition is the centring seen in reciprocal space. A shift of (2/3, 1/3, 1/3)
    // gives a phase of (2h+k+l)/3, which is whole exactly when -h+k+l is a multiple of 3, because
    // 2h and -h differ by 3h.
    EXPECT_EQ(SettingRowsStrings(r3.reflCond),
              (std::vector<std::string>{"hkil -h+k+l=3n", "hki0 -h+k=3n", "hh-2hl l=3n", "h-h0l h+l=3n",
                                        "000l l=3n", "h-h00 h=3n"}));
    const crystpref& r3r = SettingRowsRecord(10146);
    // With rhombohedral axes the threefold axis merely permutes the coordinates. The cell is
    // primitive, which leaves no centring condition to list.
    EXPECT_EQ(SettingRowsStrings(r3r.symOps), (std::vector<std::string>{"x y z", "z x y", "y z x"}));
    EXPECT_TRUE(r3r.reflCond.empty());
    const crystpref& r3c = SettingRowsRecord(167);
    EXPECT_EQ(SettingRowsStrings(r3c.symOps),
              (std::vector<std::string>{"x y z", "-y x-y z", "-x+y -x z", "y x -z+0.5", "x-y -y -z+0.5",
                                        "-x -x+y -z+0.5"}));
    EXPECT_EQ(SettingRowsStrings(r3c.specCond),
              (std::vector<std::string>{"(0,0,0) hkil l=2n", "(0,0,z) hkil l=2n", "(0.5,0,0) hkil l=2n"}));
    // One entry can hold two moduli: h+l must be a multiple of 3 and l must be even. Along 000l
    // the two merge into l=6n, as the next check shows.
    EXPECT_EQ(SettingRowsRecord(167).reflCond[3], "h-h0l h+l=3n,l=2n");
    EXPECT_EQ(SettingRowsRecord(167).reflCond[4], "000l l=6n");
    const crystpref& r3cr = SettingRowsRecord(10167);
    EXPECT_EQ(SettingRowsStrings(r3cr.symOps),
              (std::vector<std::string>{"x y z", "z x y", "y z x", "-y+0.5 -x+0.5 -z+0.5",
                                        "-x+0.5 -z+0.5 -y+0.5", "-z+0.5 -y+0.5 -x+0.5"}));
    EXPECT_EQ(SettingRowsStrings(r3cr.reflCond), (std::vector<std::string>{"hhl l=2n", "hhh h=2n"}));
    EXPECT_EQ(r3cr.specCond.size(), 4u);
    const crystpref& p63mmc = SettingRowsRecord(194);
    EXPECT_EQ(SettingRowsStrings(p63mmc.symOps),
              (std::vector<std::string>{"x y z", "-y x-y z", "-x+y -x z", "-x -y z+0.5", "y -x+y z+0.5",
                                        "x-y x z+0.5", "y x -z", "x-y -y -z", "-x -x+y -z",
                                        "-y -x -z+0.5", "-x+y y -z+0.5", "x x-y -z+0.5"}));
    EXPECT_EQ(SettingRowsStrings(p63mmc.reflCond), (std::vector<std::string>{"hh-2hl l=2n", "000l l=2n"}));
    EXPECT_EQ(SettingRowsRecord(161).reflCond[4], "000l l=3n");
    EXPECT_EQ(SettingRowsRecord(178).specCond[3], "(x,0,0) hh-2hl l=2n");
}

TEST(SettingRows, CubicRowsInFull)
{
    // These twelve rotations also open the operator list of the groups 225 and 229 below, so their
    // order matters for more than one record.
    const std::vector<std::string> p23 = {"x y z", "-x -y z", "-x y -z", "x -y -z", "z x y", "z -x -y",
                                          "-z -x y", "-z x -y", "y z x", "-y z -x", "y -z -x", "-y -z x"};
    const crystpref& rec195 = SettingRowsRecord(195);
    EXPECT_EQ(SettingRowsStrings(rec195.symOps), p23);
    EXPECT_TRUE(rec195.reflCond.empty());
    EXPECT_TRUE(rec195.kPoints.empty());
    EXPECT_TRUE(rec195.wyckoff.empty());
    EXPECT_EQ(SettingRowsStrings(rec195.asymUnit),
              (std::vector<std::string>{"0 <= x <= 1", "0 <= y <= 1", "0 <= z <= 1/2", "y <= 1-x",
                                        "z <= min(x,y)"}));

    std::vector<std::string> m3m = p23;
    const std::vector<std::string> rest = {"y x -z", "-y -x -z", "y -x z", "-y x z", "x z -y", "-x z y",
                                           "-x -z -y", "x -z y", "z y -x", "z -y x", "-z y x", "-z -y -x"};
    // Appending the second dozen gives the 24 strings shared by 225 and 229. The inversion flag
    // brings them to 48.
    m3m.insert(m3m.end(), rest.begin(), rest.end());
    const crystpref& fm3m = SettingRowsRecord(225);
    EXPECT_EQ(SettingRowsStrings(fm3m.symOps), m3m);
    EXPECT_TRUE(fm3m.inversion);
    ExpectTranslations(fm3m, CornersThen({{0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}}));
    EXPECT_EQ(SettingRowsStrings(fm3m.reflCond),
              (std::vector<std::string>{"hkl h+k,h+l,k+l=2n", "0kl k,l=2n", "hhl h+l=2n", "h00 h=2n"}));
    EXPECT_EQ(SettingRowsStrings(fm3m.specCond),
              (std::vector<std::string>{"(0.25,0.25,0.25) hkl h=2n", "(x,0.25,0.25) hkl h=2n",
                                        "(0,0.25,0.25) hkl h=2n"}));
    EXPECT_EQ(fm3m.kPoints.Last(), "B 1/4 1/2 0");
    EXPECT_EQ(fm3m.wyckoff.size(), 4u);

    const crystpref& im3m = SettingRowsRecord(229);
    EXPECT_EQ(SettingRowsStrings(im3m.symOps), m3m);
    // Record 229 stores its centring vector before the corners, so the expected list is assembled
    // here by hand.
    std::vector<std::vector<double>> t = {{0.5, 0.5, 0.5}};
    t.insert(t.end(), kCorners.begin(), kCorners.end());
    ExpectTranslations(im3m, t);
    EXPECT_EQ(SettingRowsStrings(im3m.kPoints),
              (std::vector<std::string>{"G 0 0 0", "H 1/2 0 0", "P 1/4 1/4 1/4", "N 1/4 1/4 0", "B 0 1/2 0",
                                        "B 1/4 1/4 1/4"}));
    EXPECT_EQ(SettingRowsStrings(SettingRowsRecord(207).kPoints)[3], "X 0 1/2  0");

    // In the first origin setting the inversion centre is not at the origin: the operator "-x+0.25
    // -y+0.25 -z+0.25" leaves the point (1/8, 1/8, 1/8) fixed. The flag can only express inversion
    // through the origin, so all 48 operators are written out.
    const std::vector<std::string> fd3m1 = {
        "x y z", "-x -y+0.5 z+0.5", "-x+0.5 y+0.5 -z", "x+0.5 -y -z+0.5", "z x y", "z+0.5 -x -y+0.5",
        "-z -x+0.5 y+0.5", "-z+0.5 x+0.5 -y", "y z x", "-y+0.5 z+0.5 -x", "y+0.5 -z -x+0.5", "-y -z+0.5 x+0.5",
        "y+0.75 x+0.25 -z+0.75", "-y+0.25 -x+0.25 -z+0.25", "y+0.25 -x+0.75 z+0.75", "-y+0.75 x+0.75 z+0.25",
        "x+0.75 z+0.25 -y+0.75", "-x+0.75 z+0.75 y+0.25", "-x+0.25 -z+0.25 -y+0.25", "x+0.25 -z+0.75 y+0.75",
        "z+0.75 y+0.25 -x+0.75", "z+0.25 -y+0.75 x+0.75", "-z+0.75 y+0.75 x+0.25", "-z+0.25 -y+0.25 -x+0.25",
        "-x+0.25 -y+0.25 -z+0.25", "x+0.25 y+0.75 -z+0.75", "x+0.75 -y+0.75 z+0.25", "-x+0.75 y+0.25 z+0.75",
        "-z+0.25 -x+0.25 -y+0.25", "-z+0.75 x+0.25 y+0.75", "z+0.25 x+0.75 -y+0.75", "z+0.75 -x+0.75 y+0.25",
        "-y+0.25 -z+0.25 -x+0.25", "y+0.75 -z+0.75 x+0.25", "-y+0.75 z+0.25 x+0.75", "y+0.25 z+0.75 -x+0.75",
        "-y+0.5 -x z+0.5", "y x z", "-y x+0.5 -z+0.5", "y+0.5 -x+0.5 -z", "-x+0.5 -z y+0.5", "x+0.5 -z+0.5 -y",
        "x z y", "-x z+0.5 -y+0.5", "-z+0.5 -y x+0.5", "-z y+0.5 -x+0.5", "z+0.5 -y+0.5 -x", "z y x"};
    const crystpref& fd3m = SettingRowsRecord(227);
    EXPECT_EQ(SettingRowsStrings(fd3m.symOps), fd3m1);
    EXPECT_FALSE(fd3m.inversion);
    ExpectTranslations(fd3m, CornersThen({{0.5, 0, 0.5}, {0, 0.5, 0.5}, {0.5, 0.5, 0}}));
    // The same group with the origin moved to the centre at (1/8, 1/8, 1/8). For the second
    // operator, -x becomes -(x+1/8)-1/8 = -x-1/4, or -x+0.75 within the cell, and -y+0.5 becomes
    // -y+0.25. Inversion now passes through the origin, so 24 strings and the flag are enough.
    const std::vector<std::string> fd3m2 = {
        "x y z", "-x+0.75 -y+0.25 z+0.5", "-x+0.25 y+0.5 -z+0.75", "x+0.5 -y+0.75 -z+0.25", "z x y",
        "z+0.5 -x+0.75 -y+0.25", "-z+0.75 -x+0.25 y+0.5", "-z+0.25 x+0.5 -y+0.75", "y z x",
        "-y+0.25 z+0.5 -x+0.75", "y+0.5 -z+0.75 -x+0.25", "-y+0.75 -z+0.25 x+0.5", "y+0.75 x+0.25 -z+0.5",
        "-y -x -z", "y+0.25 -x+0.5 z+0.75", "-y+0.5 x+0.75 z+0.25", "x+0.75 z+0.25 -y+0.5",
        "-x+0.5 z+0.75 y+0.25", "-x -z -y", "x+0.25 -z+0.5 y+0.75", "z+0.75 y+0.25 -x+0.5",
        "z+0.25 -y+0.5 x+0.75", "-z+0.5 y+0.75 x+0.25", "-z -y -x"};
    const crystpref& fd3m_2 = SettingRowsRecord(1227);
    EXPECT_EQ(SettingRowsStrings(fd3m_2.symOps), fd3m2);
    EXPECT_TRUE(fd3m_2.inversion);
    ExpectTranslations(fd3m_2, CornersThen({{0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}}));
    EXPECT_EQ(SettingRowsStrings(fd3m_2.asymUnit),
              (std::vector<std::string>{"-1/8 <= x <= 3/8", "-1/8 <= y <= 0", "-1/4 <= z <= 0",
                                        "y <= min(1/4-x,x)", "-y-1/4 <= z <= y"}));
    EXPECT_EQ(SettingRowsStrings(SettingRowsRecord(213).asymUnit)[4],
              "(y-x)/2 <= z <= min(y,(-4x-2y+3)/2,(3-2x-2y)/4)");

    // The lattice entries: the identity and their translations only.
    const std::vector<std::vector<std::vector<double>>> lattices = {
        CornersThen({{0.5, 0.5, 0.5}}), CornersThen({{0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}}), kCorners,
        kCorners};
    // The expected translations are picked by position, so their order must follow the keys:
    // body-centred for 231, face-centred for 232 and primitive for the last two.
    for (int key = 231; key <= 234; ++key) {
        const crystpref& rec = SettingRowsRecord(key);
        EXPECT_EQ(SettingRowsStrings(rec.symOps), std::vector<std::string>{"x y z"});
        EXPECT_FALSE(rec.inversion);
        EXPECT_TRUE(rec.reflCond.empty() && rec.specCond.empty() && rec.asymUnit.empty() &&
                    rec.wyckoff.empty() && rec.kPoints.empty());
        ExpectTranslations(rec, lattices[key - 231]);
    }
    // Every face-centred cubic record gives the zone corners of 225 and every body-centred one
    // those of 229 (one lattice, one zone); no other record gives any.
    const std::set<int> faceCentred = {196, 202, 203, 209, 210, 216, 219, 225, 226, 227, 228};
    const std::set<int> bodyCentred = {197, 199, 204, 206, 211, 214, 217, 220, 229, 230};
    int vertexRecords = 0;
    // Goes through the complete list, not just chosen keys, so a zone corner on a record that
    // should have none is noticed too. The centred lattice entries 231 and 232 are among those
    // that must have none.
    for (size_t i = 0; i < SettingRowsSettings().GetCount(); ++i) {
        const crystpref& rec = *SettingRowsSettings()[i];
        std::vector<std::string> corners;
        for (const wxString& k : rec.kPoints)
            if (k.StartsWith("B")) corners.push_back(k.ToStdString());
        const int group = rec.key % 1000;
        if (rec.key < 10000 && faceCentred.count(group))
            EXPECT_EQ(corners, std::vector<std::string>{"B 1/4 1/2 0"}) << rec.key;
        else if (rec.key < 10000 && bodyCentred.count(group))
            EXPECT_EQ(corners, (std::vector<std::string>{"B 0 1/2 0", "B 1/4 1/4 1/4"})) << rec.key;
        else
            EXPECT_TRUE(corners.empty()) << rec.key;
        vertexRecords += !corners.empty();
    }
    // The 11 face-centred and 10 body-centred groups give 21 records, and the three second origins
    // bring them to 24.
    EXPECT_EQ(vertexRecords, 24);  // with the second origins of 203, 227 and 228
}
