// "Workfunction": plane averages of a page's grid along the three cell axes, against pymatgen's
// (tests/data/volume/make_volume_fixtures.py), and the property page they go to.
#include "import/QcFixture.h"

#include "model/PropData.h"
#include "model/VolumeData.h"
#include "plot/PropertyModel.h"
#include "volume/WorkFunction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Per axis (c, b, a): the distances and the averages.
struct Profile {
    // Parallel lists: y[i] is the average over the plane at distance x[i].
    std::vector<double> x, y;
};

// Reads blocks of a word, an axis number and a count, followed by that many pairs. The axis number
// is not kept, so the order in the file decides which profile is which. A file that cannot be
// opened gives an empty list, which the caller's size check catches.
std::vector<Profile> LoadProfiles(const std::string& path)
{
    std::vector<Profile> out;
    std::ifstream in(path);
    // Keeps the decimal point a point, whatever the global locale is.
    in.imbue(std::locale::classic());
    std::string word;
    int axis = 0, n = 0;
    while (in >> word >> axis >> n) {
        Profile p;
        for (int i = 0; i < n; ++i) {
            double x = 0, y = 0;
            in >> x >> y;
            p.x.push_back(x);
            p.y.push_back(y);
        }
        out.push_back(p);
    }
    return out;
}

// Opens a copy of a fixture under the given name in the world's own directory and takes the first
// data page. If opening fails, page stays null: a constructor cannot use ASSERT macros, so each
// test checks page before using it.
struct Opened {
    QcWorld w;
    std::unique_ptr<KorvixMolecule> doc;
    kxGridPage* page = nullptr;

    Opened(const std::string& fixture, const std::string& name)
    {
        const std::string path = w.dir.file(name);
        std::filesystem::copy_file(TestData(fixture), path);
        bool valid = false;
        doc = QcOpen(w, path, &valid);
        if (!valid || !doc->CurMol() || !doc->CurMol()->surfData) return;
        doc->Module_Dial(false);
        page = doc->CurMol()->surfData->Page(0);
    }
    // Null until the document has a property window, so a test can also check that none was
    // opened.
    kxPropertyModel* Window() const { return doc->propWindow ? doc->propWindow->PropModel() : nullptr; }
};

// The tolerance is relative for large values and absolute below 1: a wanted 5 allows 5e-12, a
// wanted 0 still allows 1e-12. A NaN fails, because its comparison is false.
void ExpectRelative(double got, double want)
{
    EXPECT_LE(std::fabs(got - want), 1e-12 * std::max(1.0, std::fabs(want))) << got << " vs " << want;
}

TEST(WorkFunction, ProfilesEqualTheReferencePlaneAverages)
{
    struct Row {
        const char* fixture;
        const char* profiles;
    } rows[] = {{"volume/LOCPOT-slab", "volume/LOCPOT-slab.profiles"}, {"vasp/LOCPOT", "volume/LOCPOT.profiles"}};
    for (const Row& r : rows) {
        const char* fixture = r.fixture;
        SCOPED_TRACE(fixture);
        Opened o(fixture, "LOCPOT");
        ASSERT_NE(o.page, nullptr);
        ASSERT_NE(o.page->data, nullptr);
        ASSERT_TRUE(kxCalcWorkFunc(o.doc.get(), *o.page));
        // Success must be silent, so a message here would be an error even with correct numbers.
        EXPECT_TRUE(o.w.rec.ui.Messages().empty());
        kxPropertyModel* window = o.Window();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->pages.size(), 1u);
        const _ldospd& block = *window->pages[0]->propData;
        ASSERT_EQ(block.nSets, 3);
        ASSERT_EQ(block.data.GetCount(), 3u);

        const std::vector<Profile> want = LoadProfiles(TestData(r.profiles));
        ASSERT_EQ(want.size(), 3u);
        // Starts from the first reference value and widens over all three profiles, because the
        // block keeps one common y range.
        double lo = want[0].y[0], hi = lo;
        for (int s = 0; s < 3; ++s) {
            const _datapoints& got = *block.data.Item(size_t(s))->Get_Set(0, 0);
            // These size checks must stop the test, since the loop below indexes all the lists
            // with one counter.
            ASSERT_EQ(got.x.size(), want[s].x.size());
            ASSERT_EQ(got.y.size(), want[s].y.size());
            ASSERT_EQ(got.integral.size(), want[s].y.size());
            EXPECT_TRUE(got.b.empty());
            // The planes are evenly spaced, so the first two distances give the step for the whole
            // axis.
            const double step = want[s].x[1] - want[s].x[0];
            for (size_t i = 0; i < got.x.size(); ++i) {
                ExpectRelative(got.x[i], want[s].x[i]);
                ExpectRelative(got.y[i], want[s].y[i]);
                // Each entry is that plane's own average times the step, not a running sum.
                ExpectRelative(got.integral[i], want[s].y[i] * step);
                lo = std::min(lo, want[s].y[i]);
                hi = std::max(hi, want[s].y[i]);
            }
        }
        ExpectRelative(block.yMin, lo);
        ExpectRelative(block.yMax, hi);
        // The shown range starts out equal to the range of the data.
        EXPECT_EQ(block.yMinShown, block.yMin);
        EXPECT_EQ(block.yMaxShown, block.yMax);
        // The sets run c, b, a, so the first is named z and the last x.
        EXPECT_EQ(block.setNames[0], "Workfunction z");
        EXPECT_EQ(block.setNames[2], "Workfunction x");
    }
}

TEST(WorkFunction, PageIsSetUpAsAProfilePlot)
{
    Opened o("volume/LOCPOT-slab", "LOCPOT");
    ASSERT_NE(o.page, nullptr);
    ASSERT_TRUE(kxCalcWorkFunc(o.doc.get(), *o.page));
    kxPropertyModel* window = o.Window();
    ASSERT_NE(window, nullptr);
    // Every press adds a page to the same window.
    ASSERT_TRUE(kxCalcWorkFunc(o.doc.get(), *o.page));
    // The second press reused the window, and the checks below look at the page it added.
    ASSERT_EQ(window->pages.size(), 2u);
    EXPECT_EQ(o.w.core.curProperty, o.doc->propWindow.get());
    const kxPropPage& page = *window->pages[1];
    EXPECT_EQ(page.name, "Workfunction");
    EXPECT_EQ(page.propKind, FMT_RDF);
    EXPECT_EQ(page.dataKind, FMT_ENERGY_CURVE);
    EXPECT_EQ(window->xDimText, "780");
    EXPECT_EQ(window->yDimText, "500");
    EXPECT_EQ(page.ui.titleText.text, "Workfunction");
    EXPECT_EQ(page.ui.xLabelText.text, "Position (Angstrom)");
    EXPECT_EQ(page.ui.yLabelText.text, "Potential energy (eV)");
    // The grid is 4 x 5 x 18: x runs to the largest count, shown in hundreds.
    EXPECT_EQ(page.ui.xMinText.text, wxString::Format("%f", 0.0));
    EXPECT_EQ(page.ui.xMaxText.text, wxString::Format("%f", 0.18));
    EXPECT_EQ(page.ui.yMinText.text, wxString::Format("%f", page.propData->yMinShown));
    // Counted from 0: the newest page is the selected one.
    EXPECT_EQ(window->selectedPage, 1);
}

TEST(WorkFunction, ConstantGridGivesFlatProfilesOfEachAxisLength)
{
    // 24 samples fill the 2 x 3 x 4 grid. An average of equal values must give the value back, so
    // wrong divisors show at once.
    const std::vector<double> grid(24, -3.25);
    const int n[3] = {2, 3, 4};
    std::shared_ptr<_ldospd> block = kxWorkFunctionBlock(grid.data(), n, 2.0, 3.0, 8.0);
    ASSERT_TRUE(block);
    // In the order c, b, a, the reverse of n.
    const size_t lengths[3] = {4, 3, 2};
    // Cell length over plane count: 8 / 4 = 2, 3 / 3 = 1 and 2 / 2 = 1.
    const double steps[3] = {2.0, 1.0, 1.0};
    for (int s = 0; s < 3; ++s) {
        const _datapoints& p = *block->data.Item(size_t(s))->Get_Set(0, 0);
        ASSERT_EQ(p.x.size(), lengths[s]);
        EXPECT_EQ(p.x[0], 0.0);
        // Along c the four planes lie at 0, 2, 4 and 6, while the cell is 8 long.
        EXPECT_DOUBLE_EQ(p.x.back(), steps[s] * double(lengths[s] - 1));  // one step short of the cell
        for (double y : p.y) EXPECT_DOUBLE_EQ(y, -3.25);
    }
    EXPECT_DOUBLE_EQ(block->yMin, block->yMax);
    // The largest plane count, not a distance: the c profile itself runs to 6.
    EXPECT_EQ(block->xMax, 4.0);
    // Without a grid the result is an empty pointer.
    EXPECT_FALSE(kxWorkFunctionBlock(nullptr, n, 1, 1, 1));
}

TEST(WorkFunction, PageWithoutGridOrRecordWithoutCellGetsAMessage)
{
    {
        Opened o("volume/LOCPOT-slab", "LOCPOT");
        ASSERT_NE(o.page, nullptr);
        kxGridPage empty;  // registered but never read
        EXPECT_FALSE(kxCalcWorkFunc(o.doc.get(), empty));
        EXPECT_EQ(o.w.rec.ui.Messages(),
                  std::vector<wxString>{"The page holds no grid data: no work function can be computed."});
        // Cleared so that the next comparison sees only the second message.
        o.w.rec.ui.Clear();
        // The page still has its grid here, so only the lost cell can cause the refusal.
        o.doc->CurMol()->cell.reset();
        EXPECT_FALSE(kxCalcWorkFunc(o.doc.get(), *o.page));
        EXPECT_EQ(o.w.rec.ui.Messages(),
                  std::vector<wxString>{"The structure has no unit cell: no work function can be computed."});
        // Neither refusal may leave a window behind.
        EXPECT_EQ(o.Window(), nullptr);
    }
}

}  // namespace

TEST(WorkFunction, AxesNameWhatTheGridHolds)
{
    // A charge density or an ELF is not an energy: each page says what its values are.
    const struct {
        // fixture is the file to copy, name is what the copy is called when it is opened.
        const char *fixture, *name, *title, *yLabel;
    } rows[] = {
        {"vasp/LOCPOT", "LOCPOT", "Workfunction", "Potential energy (eV)"},
        {"vasp/CHGCAR-spin", "CHGCAR", "Plane average", "Charge density x volume (e)"},
        {"vasp/ELFCAR-spin", "ELFCAR", "Plane average", "ELF"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Opened o(row.fixture, row.name);
        ASSERT_NE(o.page, nullptr);
        ASSERT_TRUE(kxCalcWorkFunc(o.doc.get(), *o.page));
        // New pages go to the end, so the last one belongs to this call.
        const kxPropPage& page = *o.Window()->pages.back();
        EXPECT_EQ(page.ui.titleText.text, row.title);
        EXPECT_EQ(page.ui.xLabelText.text, "Position (Angstrom)");
        EXPECT_EQ(page.ui.yLabelText.text, row.yLabel);
    }
}
