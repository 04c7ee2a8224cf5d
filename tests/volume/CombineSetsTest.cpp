// "Generate New": two densities on one grid combined into a new page, against numpy on the file
// values (tests/data/volume/make_volume_fixtures.py), and the cases refused or corrected.
#include "import/QcFixture.h"

#include "model/VolumeData.h"
#include "volume/CombineSets.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

// The pages: CHGCAR-a (opened), CHGCAR-b (same grid), CHGCAR-c (another grid).
struct ThreePages {
    // Declared before doc, so it is destroyed after it: the document goes while the world it was
    // opened in still exists.
    QcWorld w;
    std::unique_ptr<KorvixMolecule> doc;
    // Points into the current record's surfData and owns nothing. It stays null when opening
    // fails, so each test asserts it before use.
    kxVolumeData* pages = nullptr;

    // A constructor cannot use the ASSERT macros, so a failed opening just returns early and
    // leaves pages null for the test to notice.
    ThreePages()
    {
        const std::string path = w.dir.file("CHGCAR");
        std::filesystem::copy_file(TestData("volume/CHGCAR-a"), path);
        bool valid = false;
        doc = QcOpen(w, path, &valid);
        if (!valid || !doc->CurMol() || !doc->CurMol()->surfData) return;
        // The order fixes the page numbers the tests rely on: CHGCAR-b becomes page 1 and CHGCAR-c
        // page 2, after the opened file's page 0.
        for (const char* other : {"CHGCAR-b", "CHGCAR-c"}) {
            const std::string copy = w.dir.file(other);
            std::filesystem::copy_file(TestData(std::string("volume/") + other), copy);
            wxFileName file(wxString::FromUTF8(copy));
            doc->Init_Module(SURF_CHGCAR, &file, 0);
        }
        pages = doc->CurMol()->surfData.get();
    }
    std::vector<kxCombineCandidate> Candidates()
    {
        return kxCombineCandidates(*pages, [this](kxGridPage* g) { return doc->Read_SurfData(g); });
    }
};

// "+ 2.5" -> the combined values, x fastest.
std::map<std::string, std::vector<double>> LoadCombined(const std::string& path)
{
    // A file that cannot be opened gives an empty map, which the caller's check for six entries
    // catches.
    std::map<std::string, std::vector<double>> out;
    std::ifstream in(path);
    // The numbers are written with a point; the classic locale reads them so whatever the global
    // locale is.
    in.imbue(std::locale::classic());
    std::string op, factor;
    size_t n = 0;
    while (in >> op >> factor >> n) {
        // The key keeps the factor's text as the file has it, so a lookup must spell it the same
        // way: "+ 1.0" is found, "+ 1" is not.
        std::vector<double>& v = out[op + " " + factor];
        v.resize(n);
        for (double& x : v) in >> x;
    }
    return out;
}

TEST(CombineSets, SumAndDifferenceEqualTheReference)
{
    ThreePages t;
    ASSERT_NE(t.pages, nullptr);
    // Pages not read yet are read to be offered.
    const std::vector<kxCombineCandidate> candidates = t.Candidates();
    ASSERT_EQ(candidates.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NE(t.pages->Page(i)->data, nullptr);
    EXPECT_TRUE(candidates[1].label.EndsWith(" / " + t.pages->Page(1)->dataFile)) << candidates[1].label;

    const auto want = LoadCombined(TestData("volume/CHGCAR-ab.expected"));
    ASSERT_EQ(want.size(), 6u);
    // key names the reference values and factor is the text put in the form. The two may be
    // spelled differently, as "+ -1.0" with the factor "-1".
    struct Row {
        const char* key;
        bool subtract;
        const char* factor;
    } rows[] = {{"+ 1.0", false, "1.0"}, {"+ 2.5", false, "2.5"},  {"+ -1.0", false, "-1"},
                {"- 1.0", true, "1.0"},  {"- 2.5", true, "2.5"},   {"- -1.0", true, "-1.0"}};
    // The candidates were listed once, before the loop. Each round adds a page, but first and
    // second count within that list, so 0 and 1 keep meaning CHGCAR-a and CHGCAR-b.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        kxCombineForm form;
        form.first = 0;
        form.second = 1;
        form.subtract = r.subtract;
        form.factor = r.factor;
        form.name = "diff";
        // Pages count from 0, so the old count is the index of the new page: 3 in the first round,
        // 4 in the second.
        const size_t before = t.pages->PageCount();
        kxGridPage* page = kxGenerateNew(*t.pages, candidates, form);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(t.pages->PageCount(), before + 1);
        EXPECT_EQ(t.pages->selected, int(before));
        ASSERT_EQ(page->dataSets.size(), 1u);
        const kxGridSet& set = *page->dataSets[0];
        const std::vector<double>& v = want.at(r.key);
        ASSERT_EQ(set.values.size(), v.size());
        EXPECT_EQ(set.kind, 1);
        EXPECT_EQ(set.name, "diff");
        // The tolerance is relative to the reference value, so where that is 0 the result must be
        // exactly 0.
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_LE(std::fabs(set.values[i] - v[i]), 1e-12 * std::fabs(v[i])) << i;
        // The range is that of the new values.
        EXPECT_EQ(set.minValue, *std::min_element(v.begin(), v.end()));
        EXPECT_EQ(set.maxValue, *std::max_element(v.begin(), v.end()));
        EXPECT_EQ(page->title, "CHGCAR");
        EXPECT_EQ(page->dataFile, t.pages->Page(0)->dataFile);
        EXPECT_EQ(page->dataMode, 1);
        // The page holds its set but does not count as read yet; the result becomes 1 once the
        // window has opened.
        EXPECT_EQ(page->readResult, 0);
        EXPECT_DOUBLE_EQ(page->isoValue, 0.5);
    }
    EXPECT_TRUE(t.w.rec.ui.Messages().empty());
}

TEST(CombineSets, FactorTextsThatAreNoFactorGiveOne)
{
    ScopedDecimalProbe probe;  // a typed point reads as the decimal point, as after start-up
    struct Row {
        const char* text;
        double factor;
    } rows[] = {{"0", 1.0}, {"", 1.0}, {"abc", 1.0}, {"0.0", 1.0}, {"2.5", 2.5}, {"-1", -1.0}, {"1/4", 0.25}};
    // The factors are compared exactly, which works because 2.5, -1 and 0.25 have exact binary
    // forms.
    for (const Row& r : rows) EXPECT_EQ(kxCombineFactor(r.text), r.factor) << r.text;
}

TEST(CombineSets, GeneratedPageKeepsItsValuesWhenThePagesAreReadAgain)
{
    ThreePages t;
    ASSERT_NE(t.pages, nullptr);
    const std::vector<kxCombineCandidate> candidates = t.Candidates();
    kxCombineForm form;
    form.second = 1;
    form.subtract = true;
    kxGridPage* page = kxGenerateNew(*t.pages, candidates, form);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->setChoice[0], "Generic Data Set");
    // A copy, since reading the pages again could replace the set that the later checks compare
    // with.
    const std::vector<double> values = page->dataSets[0]->values;

    // Opening the window reads every page again, twice over; the generated one is no file's.
    t.doc->Module_Dial(false);
    t.doc->Module_Dial(false);
    ASSERT_NE(page->data, nullptr);
    EXPECT_EQ(page->readResult, 1);
    EXPECT_EQ(std::vector<double>(page->data, page->data + values.size()), values);
    EXPECT_EQ(page->gridSize[0], 5);
    EXPECT_EQ(page->dataMin, *std::min_element(values.begin(), values.end()));

    // It is offered the next time, under its set name and the file it came from.
    const std::vector<kxCombineCandidate> again = t.Candidates();
    // The three file pages and the generated one.
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again[3].label, "Generic Data Set / " + t.pages->Page(0)->dataFile);
}

TEST(CombineSets, DifferentGridsAreRefusedAndTheSameSetTwiceIsSaid)
{
    ThreePages t;
    ASSERT_NE(t.pages, nullptr);
    const std::vector<kxCombineCandidate> candidates = t.Candidates();
    kxCombineForm form;
    // CHGCAR-c has 4 points along the first axis where CHGCAR-a has 5. The refusal returns null,
    // adds no page and tells both sizes.
    form.second = 2;
    EXPECT_EQ(kxGenerateNew(*t.pages, candidates, form), nullptr);
    EXPECT_EQ(t.pages->PageCount(), 3u);
    ASSERT_EQ(t.w.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(t.w.rec.ui.Messages()[0],
              "The two data sets lie on different grids (5 x 4 x 3 and 4 x 4 x 3): they cannot be combined.");
    // Emptied so that the next check sees only the message of the second request.
    t.w.rec.ui.Clear();

    // Both choices now name page 0. This only brings a message; the page is still made.
    form.second = 0;
    kxGridPage* page = kxGenerateNew(*t.pages, candidates, form);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(t.w.rec.ui.Messages(),
              std::vector<wxString>{"The Data Set 1 and 2 are identical!\n But you requested it, so you will get it."});
    const kxGridSet& a = *t.pages->Page(0)->dataSets[0];
    // With the form's default sum and factor each value is added to itself. Doubling is exact in
    // binary floating point, so no tolerance is needed.
    for (size_t i = 0; i < a.values.size(); ++i) EXPECT_EQ(page->dataSets[0]->values[i], 2 * a.values[i]);
}

TEST(CombineSets, PagesWithoutGridAreNotOffered)
{
    QcWorld w;
    KorvixMolecule doc(&w.core);
    mol* m = doc.Init_Molec(new mol);
    doc.mols.Append(m);
    doc.curMol = 0;
    wxFileName file("/nowhere/CHGCAR");
    doc.Init_Module(SURF_CHGCAR, &file, 0);
    // A record without a reader: the page is read (and stays without grid).
    const std::vector<kxCombineCandidate> none =
        kxCombineCandidates(*m->surfData, [&](kxGridPage* g) { return doc.Read_SurfData(g); });
    EXPECT_TRUE(none.empty());
    // -1 marks a page whose reading failed, as against 0 for one not read and 1 for one read.
    EXPECT_EQ(m->surfData->Page(0)->readResult, -1);
}

}  // namespace
