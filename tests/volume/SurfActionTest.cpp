// The controls of a data page: what each identifier sets, and whether and in which order the page's
// isosurface pieces and slice are rebuilt, over a fake of the document's builders that counts.
#include "model/VolumeData.h"
#include "volume/SurfAction.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Logs, in one ordered list, what the page actions ask of the document's builders, without
// building or drawing. Most tests pass an identifier through kxSurfPageAction to a page and this
// fake, then compare the joined list with the expected text, so a missing, extra or reordered call
// fails. Reads are counted apart from the list, and iso levels go to a list of their own. The last
// test drives kxSurfChangeData and kxSurfSliceCreate in the same way.
class CountingServices : public kxSurfServices {
public:
    // readResult is what Read answers; a test sets it before the action to play a reader that
    // returns 0, a negative number or step data.
    int reads = 0, readResult = 1;
    std::vector<std::string> calls;  // "iso <mode>", "slice <offset>", "redraw", "scales", ...
    // One entry per isosurface build, in the order of the "iso" entries, so its length also tells
    // how many builds there were.
    std::vector<double> isoFractions;

    // Fills in only the range and leaves page.readResult alone: a second action can skip the read
    // only if the code under test remembers the returned value itself.
    int Read(kxGridPage& page) override
    {
        ++reads;
        page.dataMin = 0;
        page.dataMax = 10;
        return readResult;
    }
    bool Create_Isosurface(const double*, int, int, int, double isoFraction, int mode, double, double, double, double,
                           double, kxGridPage&) override
    {
        calls.push_back("iso " + std::to_string(mode));
        isoFractions.push_back(isoFraction);
        return true;
    }
    void Create_Slice(double, double, double offset, int quality, double, double, int, int, kxGridPage&) override
    {
        // The offset is logged in thousandths, cut to a whole number, to keep the expected texts
        // short: 0.25 gives "slice 250 q0".
        calls.push_back("slice " + std::to_string(int(offset * 1000)) + " q" + std::to_string(quality));
    }
    void MakeContour(kxGridPage&) override { calls.push_back("contour"); }
    void Redraw() override { calls.push_back("redraw"); }
    void SetScales(bool maxRange, bool bw, bool invert) override
    {
        // Each flag becomes one digit, in the order maxRange, bw, invert, so "scales 000" means
        // that all three are off.
        calls.push_back(std::string("scales ") + char('0' + maxRange) + char('0' + bw) + char('0' + invert));
    }
    void ToggleVolume() override { calls.push_back("toggle"); }
    void OpenClipping(kxGridPage&) override { calls.push_back("clipping"); }
    void WorkFunction(kxGridPage&) override { calls.push_back("workfunction"); }
    void ChangeColour(kxGridPage&) override { calls.push_back("colour"); }
    void HidePage(kxGridPage&) override { calls.push_back("hide"); }
};

// A read page of a 2 x 2 x 2 grid with values 0 .. 10, mode 0, nothing shown.
struct ReadPage {
    // The page points into this vector, so it must not be resized while the page is in use. All
    // samples are 1.0; the range 0 to 10 is set by hand below, which keeps the expected values
    // easy to work out.
    std::vector<double> grid = std::vector<double>(8, 1.0);
    kxGridPage page;
    ReadPage()
    {
        // A result other than 0 marks the page as already read, so an action goes straight to its
        // work.
        page.readResult = 1;
        page.data = grid.data();
        page.gridSize[0] = page.gridSize[1] = page.gridSize[2] = 2;
        page.dataMin = 0;
        page.dataMax = 10;
    }
    // Sets the state directly instead of running an action, so nothing reaches the call log. The
    // control's tick and the slice's own active flag change together.
    void Show(bool iso, bool slice)
    {
        page.controls.showIso = iso;
        page.controls.showSlice = slice;
        page.slices[0].active = slice;
    }
};

std::string Joined(const std::vector<std::string>& calls)
{
    std::string s;
    // The brackets matter: without them + would bind first, the empty string would be added for
    // the first entry, and the result would stay empty for good. An empty list gives "", which is
    // what rows without any call expect.
    for (const std::string& c : calls) s += (s.empty() ? "" : ", ") + c;
    return s;
}

// Runs one action per row. Level and opacity controls count in hundredths, the offset in
// thousandths, and minimum and maximum in thousandths of the data range.
TEST(SurfAction, EachIdentifierSetsItsFieldsAndRebuildsOrNot)
{
    using Check = std::function<void(const kxGridPage&)>;
    // For rows whose whole effect shows in the call log.
    const Check none = [](const kxGridPage&) {};
    struct Row {
        const char* what;
        // What is shown before the action; many identifiers rebuild only if the part they affect
        // is visible.
        bool iso, slice;
        int id, value;
        // True for a spin control's value change, false for Enter in the spin and for the other
        // controls.
        bool spinChange;
        // An empty text is a check too: neither a build nor a redraw may happen.
        const char* calls;  // what the builders saw, in order
        Check check;
    } rows[] = {
        {"iso slider, only a slice shown", false, true, ID_SURF_LEVEL_SLIDER, 30, false,
         "iso 0, slice 500 q0, redraw",
         [](const kxGridPage& p) {
             EXPECT_EQ(p.controls.iso, 30);
             // The control keeps the whole number 30, while the page gets the fraction 30 / 100 =
             // 0.3.
             EXPECT_DOUBLE_EQ(p.isoValue, 0.3);
         }},
        {"Enter in the iso spin, only a slice shown", false, true, ID_SURF_LEVEL_SPIN, 30, false, "",
         [](const kxGridPage& p) { EXPECT_DOUBLE_EQ(p.isoValue, 0.3); }},
        {"Enter in the iso spin, isosurface shown", true, false, ID_SURF_LEVEL_SPIN, 70, false, "iso 0, redraw", none},
        {"iso spin value change acts as Enter", true, false, ID_SURF_LEVEL_SPIN, 70, true, "iso 0, redraw", none},
        // Steps 4.1 and 5 would build the same pieces: the second build is left out.
        {"iso slider, both shown", true, true, ID_SURF_LEVEL_SLIDER, 40, false, "iso 0, slice 500 q0, redraw", none},
        {"iso slider, nothing shown", false, false, ID_SURF_LEVEL_SLIDER, 40, false, "",
         [](const kxGridPage& p) { EXPECT_EQ(p.controls.iso, 40); }},
        {"opacity slider", true, false, ID_SURF_OPACITY_SLIDER, 45, false, "iso 0, redraw",
         [](const kxGridPage& p) {
             EXPECT_DOUBLE_EQ(p.opacity, 0.45);
             EXPECT_EQ(p.controls.opacity, 45);
         }},
        {"opacity slider, only a slice shown", false, true, ID_SURF_OPACITY_SLIDER, 45, false, "", none},
        {"offset slider", false, true, ID_SURF_OFFSET_SLIDER, 250, false, "iso 0, slice 250 q0, redraw",
         [](const kxGridPage& p) { EXPECT_DOUBLE_EQ(p.offset, 0.25); }},
        // A spin control's value change does not rebuild the hosting pieces first.
        {"offset spin value change", false, true, ID_SURF_OFFSET_SPIN, 100, true, "slice 100 q0, redraw", none},
        {"offset spin, only the isosurface shown", true, false, ID_SURF_OFFSET_SPIN, 100, false, "", none},
        {"azimuth slider (disabled)", false, true, ID_SURF_AZIMUTH_SLIDER, 90, false, "iso 0, slice 500 q0, redraw",
         [](const kxGridPage& p) { EXPECT_DOUBLE_EQ(p.azimuth, 90); }},
        {"minimum slider", true, false, ID_SURF_MIN_SLIDER, 200, false, "iso 0, redraw",
         [](const kxGridPage& p) {
             EXPECT_EQ(p.controls.minimum, 200);
             // 200 thousandths of the range 0 to 10 is 2.0, and the text field shows the same
             // value with six decimals.
             EXPECT_DOUBLE_EQ(p.rangeMin, 2.0);
             EXPECT_EQ(p.controls.minText, wxString::Format("%.6f", 2.0));
         }},
        {"maximum spin", true, false, ID_SURF_MAX_SPIN, 600, false, "iso 0, redraw",
         [](const kxGridPage& p) { EXPECT_DOUBLE_EQ(p.rangeMax, 6.0); }},
        {"minimum above the maximum is set back", true, true, ID_SURF_MIN_SLIDER, 900, false, "",
         [](const kxGridPage& p) {
             // The loop below starts this row at minimum 300 and maximum 800. A request for 900
             // would cross the maximum, so the control stops at 800.
             EXPECT_EQ(p.controls.minimum, 800);
             EXPECT_EQ(p.controls.maximum, 800);
             // The marker -1 is still there: the refused move does not reach the page's range, its
             // text field or the builders.
             EXPECT_DOUBLE_EQ(p.rangeMin, -1);
             EXPECT_TRUE(p.controls.minText.empty());
         }},
        {"maximum below the minimum is set back", true, true, ID_SURF_MAX_SPIN, 100, false, "",
         [](const kxGridPage& p) { EXPECT_EQ(p.controls.maximum, 300); }},
        {"contour count change rebuilds", false, false, ID_SURF_CONTOUR_COUNT, 7, true, "redraw",
         [](const kxGridPage& p) { EXPECT_EQ(p.controls.contourCount, 7); }},
        {"Enter in the contour spin does nothing", true, true, ID_SURF_CONTOUR_COUNT, 7, false, "", none},
        {"Show Isosurface", true, false, ID_SURF_SHOW_ISO, 0, false, "iso 0, redraw",
         [](const kxGridPage& p) {
             EXPECT_TRUE(p.anyShown);
             // Nothing in this row sets a level or an opacity, so 0.5 and 0.6 are the starting
             // values.
             EXPECT_DOUBLE_EQ(p.isoValue, 0.5);
             EXPECT_DOUBLE_EQ(p.opacity, 0.6);
         }},
        {"Show Slice", false, true, ID_SURF_SHOW_SLICE, 0, false, "iso 0, slice 500 q0, redraw",
         [](const kxGridPage& p) { EXPECT_TRUE(p.anySlice); }},
        {"HighQual (disabled), slice shown", false, true, ID_SURF_HIGHQUAL, 0, false, "iso 0, slice 500 q0, redraw",
         none},
        {"HighQual (disabled), no slice", true, false, ID_SURF_HIGHQUAL, 0, false, "", none},
        {"Contourplot (disabled)", false, false, ID_SURF_CONTOUR, 0, false, "redraw", none},
        {"scale options", false, false, ID_SURF_SCALE_OPTIONS, 0, false, "scales 000, redraw", none},
        {"DataSet: choice", false, false, ID_SURF_DATASET_CHOICE, 0, false, "redraw", none},
        {"slice choice of an unbuilt slice", false, true, ID_SURF_SLICE_CHOICE, 0, false, "",
         [](const kxGridPage& p) {
             EXPECT_EQ(p.controls.offset, 500);
             // Show had ticked this control, so false proves that the choice rewrites the controls
             // instead of leaving them as they were.
             EXPECT_FALSE(p.controls.showSlice);
             EXPECT_EQ(p.controls.contourCount, 0);
         }},
        {"Change Colour, slice shown", false, true, ID_SURF_CHANGE_COLOUR, 0, false,
         "colour, iso 0, slice 500 q0, redraw", none},
        {"Change Colour, no slice", true, false, ID_SURF_CHANGE_COLOUR, 0, false, "colour", none},
        {"Clipping Dialog", true, true, ID_SURF_CLIPPING, 0, false, "clipping", none},
        {"Toggle Volume", true, true, ID_SURF_TOGGLE_VOLUME, 0, false, "toggle", none},
        {"Workfunction", true, true, ID_SURF_WORKFUNCTION, 0, false, "workfunction", none},
        {"page Close", true, true, ID_SURF_PAGE_CLOSE, 0, false, "hide", none},
        {"Enter in a value field", true, true, ID_SURF_MIN_TEXT, 0, false, "", none},
        {"an unknown identifier", true, true, 4242, 0, false, "", none},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A fresh page and a fresh fake for each row keep one action's state out of the next.
        ReadPage p;
        p.Show(r.iso, r.slice);
        // The setup is chosen by the words "set back" in the row's name: renaming such a row takes
        // its limits away, and a new row with these words gets them.
        if (std::string(r.what).find("set back") != std::string::npos) {
            p.page.controls.minimum = 300;
            p.page.controls.maximum = 800;
            // Lies outside the range 0 to 10, so a written minimum would show.
            p.page.rangeMin = -1;
        }
        CountingServices s;
        kxSurfPageAction(p.page, r.id, r.value, r.spinChange, s);
        EXPECT_EQ(Joined(s.calls), r.calls);
        // The page counts as read, with a result that does not ask for another read.
        EXPECT_EQ(s.reads, 0);
        r.check(p.page);
    }
}

TEST(SurfAction, RebuildTakesFieldsFromTheControls)
{
    ReadPage p;
    p.Show(true, true);
    p.page.controls.iso = 25;
    p.page.controls.minimum = 100;
    p.page.controls.maximum = 900;
    p.page.customColor = std::make_unique<rgbcolor>(rgbcolor{0.2, 0.4, 0.6});
    CountingServices s;
    // This identifier sets none of the fields checked below, so they can only have come from the
    // rebuild's own pass over the controls.
    kxSurfPageAction(p.page, ID_SURF_SCALE_OPTIONS, 0, false, s);
    EXPECT_DOUBLE_EQ(p.page.isoValue, 0.25);
    // 100 and 900 thousandths of the range 0 to 10 give 1.0 and 9.0.
    EXPECT_DOUBLE_EQ(p.page.rangeMin, 1.0);
    EXPECT_DOUBLE_EQ(p.page.rangeMax, 9.0);
    EXPECT_DOUBLE_EQ(p.page.offset, 0.5);
    // A chosen colour shows from the next rebuild on.
    EXPECT_DOUBLE_EQ(p.page.posColor[1], 0.4);
    // Comparing whole lists checks two things: the level passed on is 0.25, and there was exactly
    // one build.
    EXPECT_EQ(s.isoFractions, std::vector<double>{0.25});
}

TEST(SurfAction, UnreadPageReadsBeforeItsFirstActionOnly)
{
    struct Row {
        int result;
        // Two actions run on the same page. Any result but 0, even -1, settles the matter after
        // one read.
        int readsAfterTwo;
    } rows[] = {{1, 1}, {-1, 1}, {0, 2}};  // a reader that returns 0 is asked again
    for (const Row& r : rows) {
        SCOPED_TRACE(r.result);
        ReadPage p;
        // Undoes the constructor's mark, so the page counts as unread.
        p.page.readResult = 0;
        CountingServices s;
        s.readResult = r.result;
        kxSurfPageAction(p.page, ID_SURF_LEVEL_SLIDER, 10, false, s);
        kxSurfPageAction(p.page, ID_SURF_LEVEL_SLIDER, 20, false, s);
        EXPECT_EQ(s.reads, r.readsAfterTwo);
        // The text comes from the range that Read filled in, and it is expected for each result, 0
        // included.
        EXPECT_EQ(p.page.controls.maxText, wxString::Format("%.6f", 10.0));
    }
}

TEST(SurfAction, StepDataIsReadAgainAndBuiltOnce)
{
    ReadPage p;
    p.Show(true, false);
    // Both values must be 3: the page's own makes the action read again, and the fake's keeps the
    // page in that state afterwards.
    p.page.readResult = 3;
    CountingServices s;
    s.readResult = 3;
    kxSurfPageAction(p.page, ID_SURF_SHOW_ISO, 0, false, s);
    EXPECT_EQ(s.reads, 1);
    // New values rebuild with the pieces' own mode (-1); the rebuild at the end asks for the same
    // pieces and reuses them.
    EXPECT_EQ(Joined(s.calls), "iso -1, redraw");
    EXPECT_EQ(p.page.readResult, 3);

    // Another data mode is another build.
    p.page.dataMode = 1;
    // A second fake keeps the first action's calls out of this comparison.
    CountingServices again;
    again.readResult = 3;
    kxSurfPageAction(p.page, ID_SURF_SHOW_ISO, 0, false, again);
    EXPECT_EQ(Joined(again.calls), "iso -1, iso 1, redraw");
}

TEST(SurfAction, ChangeDataAndSliceCreate)
{
    ReadPage p;
    p.page.controls.iso = 80;
    p.page.controls.offset = 300;
    p.page.controls.contour = true;
    // Must live as long as the page uses it, since the page takes the pointer itself, as the check
    // below shows.
    std::vector<double> step(8, 2.0);
    CountingServices s;
    kxSurfChangeData(p.page, step.data(), s);
    EXPECT_EQ(p.page.data, step.data());
    EXPECT_DOUBLE_EQ(p.page.isoValue, 0.8);
    kxSurfSliceCreate(p.page, s);
    // No redraw: the callers draw when they are done.
    EXPECT_EQ(Joined(s.calls), "iso -1, slice 300 q1, contour");
}

}  // namespace
