#include <gtest/gtest.h>

#include "model/FileType.h"
#include "document/PropertyFiles.h"
#include "support/TestSupport.h"

#include <set>
#include <string>

TEST(PropertyFiles, PropertyWordsInTheFileNameOnly)
{
    struct Case {
        const char* path;
        bool property;
    } cases[] = {
        {"/calc/DOSCAR", true},       {"/calc/doscar", false},         {"/BAND/POSCAR", false},
        {"/DOS/run.cif", false},      {"COHPCAR.lobster", true},       {"DensityOfEnergy.lobster", true},
        {"EIGENVAL", true},           {"COPL", true},                  {"ctrl.BNDS", true},
        {"EIGN.si", true},            {"si.COOP", true},               {"POSCAR", false},
        {"POSCAR.lobster.spin_DOS", false}, {"CONTCAR_BAND", false},   {"AlB2_for_DOS.cif", false},
        {"vasprun_BAND.xml", false},  {"si_DOS.xyz", false},           {"DOS.si", true},
    };
    for (const Case& c : cases) EXPECT_EQ(kxIsPropertyPath(c.path), c.property) << c.path;
}

TEST(PropertyFiles, KindByName)
{
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"dos.dat", FMT_DFTB_DOS},        {"DOS.DAT", FMT_DFTB_DOS},           {"DOS", FMT_LMTO_DOS},
        {"DOS.xyz", FMT_LMTO_DOS},        {"case.dos", FMT_BIND_DOS},          {".dos", FMT_SIMPLE_XYZ},
        {"+dos.total", FMT_FPLO_DOS},     {"DOSCAR.lobster", FMT_VASP_DOSCAR}, {"FATBAND_Ga1.lobster", FMT_LOBSTER_FATBAND},
        {"COHPCAR.lobster", FMT_LOBSTER_COHPCAR}, {"COOPCAR.lobster", FMT_LOBSTER_COOPCAR},
        {"si_DOS", FMT_ABINIT_DOS},       {"si_EIG", FMT_ABINIT_BAND},         {"si.band", FMT_BIND_BAND},
        {"si.coop", FMT_BIND_COOP},       {"BAND.OUT", FMT_EXCITING_BAND},     {"PDOS_S01_A0001.OUT", FMT_EXCITING_PDOS},
        {"case.outputt", FMT_WIEN_DOS},   {"EIGENVAL", FMT_VASP_EIGENVAL},     {"DensityOfEnergy.lobster", FMT_LOBSTER_DOE},
        {"COPL.si", FMT_LMTO_COHP},       {"ADOS.si", FMT_LMTO_ADOS},          {"bandstruct.dat", FMT_DFTB_BAND},
        {"BNDS.si", FMT_LMTO_BAND},       {"EIGN.si", FMT_LMTO_FATBAND},       {"/calc/BAND/xy.dat", FMT_SIMPLE_XYZ},
    };
    for (const Case& c : cases) EXPECT_EQ(kxPropertyCodeFromName(c.name), c.code) << c.name;
}

TEST(PropertyFiles, FirstLineComesBeforeTheName)
{
    TempDir dir;
    WriteFile(dir.file("DOSCAR"), "    DOSS  crystal\n1 2\n");
    WriteFile(dir.file("f25"), "1234BAND\n");
    WriteFile(dir.file("DOS"), std::string(200, 'x') + "DOSS\n");  // first line too long: by name
    WriteFile(dir.file("empty"), "");
    EXPECT_EQ(kxPropertyCodeOfFile(dir.file("DOSCAR")), FMT_CRYSTAL_DOS);
    EXPECT_EQ(kxPropertyCodeOfFile(dir.file("f25")), FMT_CRYSTAL_BAND);
    EXPECT_EQ(kxPropertyCodeOfFile(dir.file("DOS")), FMT_LMTO_DOS);
    EXPECT_EQ(kxPropertyCodeOfFile(dir.file("empty")), FMT_SIMPLE_XYZ);
    EXPECT_EQ(kxPropertyCodeOfFile(dir.file("missing-DOSCAR")), FMT_SIMPLE_XYZ);
    EXPECT_EQ(kxPropertyCodeOfFile(dir.file("DOSCAR.lobster")), FMT_VASP_DOSCAR);  // missing: by name
}

TEST(PropertyFiles, CompanionsAndLabels)
{
    EXPECT_EQ(kxCompanionName(FMT_LMTO_DOS), "INIT");
    EXPECT_EQ(kxCompanionName(FMT_LMTO_FATBAND), "INIT");
    EXPECT_EQ(kxCompanionName(FMT_VASP_DOSCAR), "POSCAR");
    EXPECT_EQ(kxCompanionName(FMT_LOBSTER_COOPCAR), "POSCAR");
    EXPECT_EQ(kxCompanionName(FMT_FPLO_DOS), "=.in");
    EXPECT_EQ(kxCompanionName(FMT_SIMPLE_XYZ), "");
    EXPECT_EQ(kxCompanionName(0), "");
    EXPECT_EQ(kxPropertyLabel(FMT_VASP_DOSCAR), "VASP DOS Property\n");
    EXPECT_EQ(kxPropertyLabel(FMT_LMTO_FATBAND), "LMTO Fat-BAND Property\n");
    EXPECT_EQ(kxPropertyLabel(FMT_PWSCF_BAND), "");
}

TEST(PropertyFiles, MenuTable)
{
    size_t n = 0;
    const kxPropsMenuRow* rows = kxPropsMenuRows(&n);
    ASSERT_EQ(n, 31u);
    std::set<int> ids;
    for (size_t i = 0; i < n; ++i) ids.insert(rows[i].id);
    EXPECT_EQ(ids.size(), n);
    // The event table routes 6274..6294 and seven further ids here.
    for (int id = 6274; id <= 6294; ++id)
        if (id != 6280) { EXPECT_TRUE(ids.count(id)) << id; }
    for (int id : {6839, 6843, 6844, 6845, 6853, 6854, 6855, 6869, 6870, 6883, 6884}) EXPECT_TRUE(ids.count(id));

    const kxPropsMenuRow* lmto64 = kxFindPropsMenuRow(6276);
    ASSERT_TRUE(lmto64);
    EXPECT_STREQ(lmto64->title, "Open LMTO-DOS");
    EXPECT_EQ(lmto64->code, FMT_LMTO64_DOS);
    EXPECT_EQ(lmto64->readMode, READMODE_LMTO64);
    EXPECT_EQ(kxFindPropsMenuRow(6283)->code, kxFindPropsMenuRow(6282)->code);
    EXPECT_EQ(kxFindPropsMenuRow(6293)->title, nullptr);
    EXPECT_TRUE(kxFindPropsMenuRow(6292)->replayScripts);
    EXPECT_EQ(kxFindPropsMenuRow(6999), nullptr);
}
