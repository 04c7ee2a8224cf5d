/*
 * Tests the record that holds a space group's symmetry data, from its reset to its lookup in a
 * list. Init_CP puts a record into a known state with the identity as sole operator. Translations
 * and operator codes are then appended by separate calls, so repeating one of those calls doubles
 * its entries. Operators are kept as text and encoded per component by Get_Code, which
 * Code_SymGroups applies to each part of an operator. The list functions find a record by a key
 * composed from several arguments.
 */
#include "symmetry/crystpref.h"

#include <gtest/gtest.h>

TEST(crystpref, ResetForGroupZero)
{
    crystpref record;
    Init_CP(&record, 0);
    EXPECT_EQ(record.key, 0);
    EXPECT_EQ(record.freeLengths, 0);
    EXPECT_EQ(record.freeAngles, 0);
    // A reset record is never without operators: the identity stays, while the other lists are
    // empty.
    ASSERT_EQ(record.symOps.size(), 1u);
    EXPECT_EQ(record.symOps[0], "x y z");
    EXPECT_EQ(record.symMultCount, 0);
    EXPECT_FALSE(record.inversion);
    EXPECT_EQ(record.cubicClass, 0);
    EXPECT_TRUE(record.reflCond.empty());
    EXPECT_TRUE(record.specCond.empty());
    EXPECT_TRUE(record.asymUnit.empty());
    EXPECT_TRUE(record.codeX.empty());
}

TEST(crystpref, ResetCopiesTheCellFreedomOfTheGroup)
{
    const int rows[][3] = {{1, 2, 3}, {3, 2, 1}, {16, 2, 0}, {75, 1, 0}, {143, 1, 0}, {195, 0, 0},
                           {234, 0, 0}};
    for (const auto& r : rows) {
        crystpref record;
        // The stale operator must be gone after the reset; if Init_CP only added the identity, the
        // size would be 2.
        record.symOps.Add("left over");
        Init_CP(&record, r[0]);
        EXPECT_EQ(record.key, r[0]);
        EXPECT_EQ(record.freeLengths, r[1]) << r[0];
        EXPECT_EQ(record.freeAngles, r[2]) << r[0];
        EXPECT_EQ(record.symOps.size(), 1u);
    }
}

TEST(crystpref, CornersAndSinglePrecisionTranslations)
{
    crystpref record;
    Init_CP(&record, 1);
    Default_SymMult(&record);
    ASSERT_EQ(record.symMultCount, 8);
    const double corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                  {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(record.symMult[i][j], corners[i][j]);
    // A second call appends the eight corners again instead of replacing them, so entry 15 is once
    // more the corner (1, 1, 1).
    Default_SymMult(&record);
    EXPECT_EQ(record.symMultCount, 16);
    EXPECT_EQ(record.symMult[15][0], 1.0);
    Insert_SymMult(&record, 1.0f / 3.0f, 0.5f, 0);
    // The translation passes through single precision, and the expected value is the float nearest
    // to 1/3 widened to double. A third computed in double would not compare equal.
    EXPECT_EQ(record.symMult[16][0], 0.3333333432674408);
    EXPECT_EQ(record.symMult[16][1], 0.5);
}

TEST(Get_Code, ComponentTexts)
{
    struct Case { const char* text; int code; };
    // Codes below 24 are a base plus the letter (x 0, y 1, z 2) plus 3 for a minus sign, with base
    // 0 for no shift, 6 for 0.5, 12 for 0.25 and 18 for 0.75. So "-y+0.75" is 18 + 1 + 3 = 22.
    // Matching is by exact text: "x+1/2" and "x+0.50" give -1 although they equal "x+0.5".
    const Case cases[] = {
        {"x", 0},        {"-z", 5},      {"y+0.5", 7},   {"-x+0.25", 15}, {"z+0.75", 20},
        {"-y+0.75", 22}, {"x-y", 24},    {"-x+y", 25},   {"z+1/3", 26},   {"-z+5/6", 33},
        {"y-x", -1},     {"X", -1},      {"x+1/2", -1},  {"+x", -1},      {" x", -1},
        {"", -1},        {"x+0.50", -1}, {"0.5+x", -1},  {"-x+y+0.5", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get_Code(c.text), c.code) << c.text;
}

TEST(Code_SymGroups, SplitsAtRunsOfBlanks)
{
    struct Case { const char* op; int x, y, z; };
    // A missing component gives -1 and a fourth one is ignored. Only blanks separate, so in "x\ty
    // z" the first component is "x\ty", which is unknown, z moves to second place and the third is
    // missing.
    const Case cases[] = {
        {"x y z", 0, 1, 2},
        {"-y x-y z+1/3", 4, 24, 26},
        {"y+0.5  x+0.5  -z", 7, 6, 5},
        {"  -x -y z  ", 3, 4, 2},
        {"x y z extra", 0, 1, 2},
        {"x y", 0, 1, -1},
        {"", -1, -1, -1},
        {"x\ty z", -1, 2, -1},
    };
    crystpref record;
    wxArrayString ops;
    for (const Case& c : cases)
        ops.Add(c.op);
    Code_SymGroups(ops, &record);
    ASSERT_EQ(record.codeX.size(), ops.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        EXPECT_EQ(record.codeX[i], cases[i].x) << cases[i].op;
        EXPECT_EQ(record.codeY[i], cases[i].y) << cases[i].op;
        EXPECT_EQ(record.codeZ[i], cases[i].z) << cases[i].op;
    }
    // The arrays are appended to, never emptied.
    Code_SymGroups(ops, &record);
    ASSERT_EQ(record.codeX.size(), 2 * ops.size());
    for (size_t i = 0; i < ops.size(); ++i)
        EXPECT_EQ(record.codeY[i], record.codeY[i + ops.size()]);
    // The record's own operator list is not read by the list form.
    EXPECT_TRUE(record.symOps.empty());
}

TEST(Code_SymGroups, RecordFormEncodesItsOwnOperators)
{
    crystpref record;
    Init_CP(&record, 3);
    // Init_CP has already stored the identity, so this operator becomes entry 1 and both are
    // encoded.
    record.symOps.Add("-x y -z");
    Code_SymGroups(&record);
    ASSERT_EQ(record.codeX.size(), 2u);
    EXPECT_EQ(record.codeX[0], 0);
    EXPECT_EQ(record.codeY[0], 1);
    EXPECT_EQ(record.codeZ[0], 2);
    EXPECT_EQ(record.codeX[1], 3);
    EXPECT_EQ(record.codeZ[1], 5);
}

TEST(crystprefL, LookupTakesTheFirstRecordWithTheKey)
{
    crystprefL list;
    EXPECT_EQ(Get_CrystPref(list, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(Get_ICrystPref(list, 0, 0, 0, 0), 0);
    crystpref* first = new crystpref;
    Init_CP(first, 12);
    // The key is the group number plus 1000 times the second argument and 10000 times the third: 5
    // + 2 * 1000 + 1 * 10000 = 12005. Different arguments can meet in one key, as 2005 with 0 and
    // 1 does below.
    first->key = 12005;
    crystpref* second = new crystpref;
    Init_CP(second, 12);
    second->key = 12005;
    crystpref* other = new crystpref;
    Init_CP(other, 7);
    list.Append(other);
    list.Append(first);
    list.Append(second);
    EXPECT_EQ(Get_CrystPref(list, 5, 2, 1, 0), first);
    EXPECT_EQ(Get_CrystPref(list, 2005, 0, 1, 0), first);
    EXPECT_EQ(Get_ICrystPref(list, 5, 2, 1, 0), 1);
    EXPECT_EQ(list[1], first);
    EXPECT_EQ(Get_CrystPref(list, 7, 0, 0, 0), other);
    EXPECT_EQ(Get_CrystPref(list, 8, 0, 0, 0), nullptr);
    // A failed index lookup returns the number of records, here 3, and not a negative value.
    // Indexing the list with it gives a null pointer, so callers can test either result.
    EXPECT_EQ(Get_ICrystPref(list, 8, 0, 0, 0), 3);
    EXPECT_EQ(list[3], nullptr);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
}
