// The document's colour scale and the ".wxcdim" side-car file.
#include "document/Korvix_molecule.h"

#include "document/kxCore.h"
#include "base/kxUi.h"
#include "model/mol.h"
#include "model/AddHelp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Decimal-separator flags as start-up sets them for the locale the suite runs under.
struct KorvixMoleculeExtrasDecimalProbe {
    // The three global flags are saved before anything changes them. Clearing the two input flags
    // first keeps a value left by an earlier test from carrying into the probe.
    KorvixMoleculeExtrasDecimalProbe() : coma(need_coma_replace), point(need_point_replace), output(need_output_coma_replace)
    {
        SetNeedComaReplace(false);
        SetNeedPointReplace(false);
        ProbeDecimalSeparator();
    }
    // The output flag is restored as well, although the constructor only saves it and never sets
    // it directly.
    ~KorvixMoleculeExtrasDecimalProbe()
    {
        SetNeedComaReplace(coma);
        SetNeedPointReplace(point);
        SetNeedOutputComaReplace(output);
    }
    bool coma, point, output;
};

struct KorvixMoleculeExtrasDoc {
    // Members are built in declaration order and destroyed in reverse, so the probed flags hold
    // for the whole life of core and doc. For the same reason core must stay above doc, which
    // takes its address.
    KorvixMoleculeExtrasDecimalProbe probe;
    kxCore core;
    KorvixMolecule doc{&core};
    mol* m;
    KorvixMoleculeExtrasDoc()
    {
        m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
    }
};

// Get_ColorScale returns a pointer into colorTable, so the distance from the table's start,
// divided by the four bytes of a colour, is the entry number.
int Index(const KorvixMolecule& d, double v) { return int((d.Get_ColorScale(v) - d.colorTable[0]) / 4); }

TEST(ColorScale, MapsTheRangeOntoTheTableAndClampsOutside)
{
    KorvixMoleculeExtrasDoc d;
    const unsigned char* blue = d.doc.Get_ColorScale(0.0);
    EXPECT_EQ(blue[0], 0);
    EXPECT_EQ(blue[2], 255);
    EXPECT_EQ(blue[3], 255);
    const unsigned char* red = d.doc.Get_ColorScale(1.0);
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[2], 0);
    struct Case {
        double value;
        int index;
    };
    // With the range 0 to 1 the index is the value times 255, cut off rather than rounded: 0.5
    // gives 127.5 and entry 127, 0.999 gives 254.7 and entry 254. Only the upper bound itself, or
    // a value above it, reaches 255.
    const Case cases[] = {{0.5, 127}, {1.0, 255}, {0.0, 0}, {0.999, 254}, {-3.0, 0}, {7.0, 255}};
    for (const Case& c : cases) EXPECT_EQ(Index(d.doc, c.value), c.index) << c.value;
}

TEST(ColorScale, RangeFromBoundsInEitherOrder)
{
    KorvixMoleculeExtrasDoc d;
    d.doc.Set_ColorScaleRange(2, 1);
    EXPECT_EQ(d.doc.colScaleMin, 1.0);
    EXPECT_EQ(d.doc.colScaleMax, 2.0);
    // Equal bounds would leave a range of zero width, so the upper one is moved up by 0.01. The
    // value -2.995 then lies halfway and again gives entry 127.
    d.doc.Set_ColorScaleRange(-3, -3);
    EXPECT_EQ(d.doc.colScaleMin, -3.0);
    EXPECT_DOUBLE_EQ(d.doc.colScaleMax, -2.99);
    EXPECT_EQ(Index(d.doc, -2.995), 127);
    kxScopedRecorder rec;
    d.doc.Save_Settings();
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_EQ(rec.ui.Messages()[0], "Save Settings");
}

struct DimCase {
    const char* name;
    const char* text;
    int dataKind;
    // When false, range is not compared; the test only checks that no cell was created.
    bool read;
    double range[6];  // UMX UMY UMZ OMX OMY OMZ
};

class SideCar : public ::testing::TestWithParam<DimCase> {};

TEST_P(SideCar, ReadsTheDisplayRange)
{
    const DimCase& c = GetParam();
    TempDir dir;
    // The side-car has no base name: it is found through the directory of the molecule's fileName.
    WriteFile(dir.file(".wxcdim"), c.text);
    WriteFile(dir.file("POSCAR"), "x\n");
    KorvixMoleculeExtrasDoc d;
    d.m->fileName = std::make_unique<wxFileName>(wxString::FromUTF8(dir.file("POSCAR")));
    d.m->dataKind = c.dataKind;
    EXPECT_EQ(d.doc.Check_Dim(), c.read);
    if (!c.read) {
        EXPECT_FALSE(d.m->cell);
        return;
    }
    ASSERT_TRUE(d.m->cell);
    const cryst* cell = d.m->cell.get();
    const long double got[6] = {cell->GetUMX(), cell->GetUMY(), cell->GetUMZ(),
                                cell->GetOMX(), cell->GetOMY(), cell->GetOMZ()};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(double(got[i]), c.range[i]) << i;
}

// An axis without a valid line keeps 0 to 1. Blank lines count towards the three that are read, so
// the fourth case stays at the defaults. The names become test name suffixes and must be unique,
// using only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SideCar,
    ::testing::Values(DimCase{"three_axes", "x 0 2\ny 0 2\nz 0 1\n", DATA_CRYSTAL, true, {0, 0, 0, 2, 2, 1}},
                      DimCase{"one_axis", "z -1 1\n", DATA_CRYSTAL, true, {0, 0, -1, 1, 1, 1}},
                      DimCase{"upper_case_ignored", "X 0 2\n", DATA_BOX, true, {0, 0, 0, 1, 1, 1}},
                      DimCase{"rest_of_token_ignored", "xx 0 3\n", DATA_CRYSTAL, true, {0, 0, 0, 3, 1, 1}},
                      DimCase{"missing_bound_is_zero", "y 0\n", DATA_CRYSTAL, true, {0, 0, 0, 1, 0, 1}},
                      DimCase{"comma_and_fraction", "x -1,5 3/2\n", DATA_PROPERTY, true, {-1.5, 0, 0, 1.5, 1, 1}},
                      DimCase{"later_line_wins", "x 0 2\nx 1 4\n", DATA_CRYSTAL, true, {1, 0, 0, 4, 1, 1}},
                      DimCase{"fourth_line_unread", "\n\n\nx 0 9\n", DATA_CRYSTAL, true, {0, 0, 0, 1, 1, 1}},
                      DimCase{"empty_file", "", DATA_CRYSTAL, false, {}},
                      DimCase{"molecule_ignores_it", "x 0 2\n", DATA_MOLECULE, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
