/*
 * Replays script lines against a small document and checks both what changes in the model and what
 * is asked of the host. A test puts text into the core's script list, kxReplayScript runs it, and
 * a recording host notes each request as a string, so that one vector comparison covers kind,
 * arguments and order. View settings and bonds are read back from the model instead. The
 * diffraction test adds a fake dialog that writes into the same recording.
 */
#include <gtest/gtest.h>

#include "model/AddHelp.h"
#include "model/GeometryFixture.h"
#include "script/ScriptFiles.h"
#include "script/ScriptReplay.h"
#include "analysis/PowderPattern.h"
#include "export/ExportText.h"

#include <wx/tokenzr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// The tests and their fixtures share a named namespace of the file's own: a test derives from
// its fixture, and compiled in a unity batch GCC wants the base no narrower in linkage than it.
namespace scriptreplay_test {

// Stands in for the main window: a request is turned into text and nothing is carried out. The
// strings are compared literally, so changing a format here means changing the expected lists of
// the tests.
class RecordingHost : public kxScriptHost {
public:
    std::vector<std::string> calls;
    void RequestRepaint() override { calls.push_back("repaint"); }
    void DrawFrame() override { calls.push_back("draw"); }
    void SavePicture(const wxString& name, kxPictureKind kind) override
    {
        calls.push_back("picture " + std::to_string(kind) + " " + name.ToStdString());
    }
    void RunTemplate(int number, int eventId) override
    {
        calls.push_back("template " + std::to_string(number) + " " + std::to_string(eventId));
    }
    void Quit() override { calls.push_back("quit"); }
    void Adjust_Menus() override { calls.push_back("menus"); }
};

// A document with Si, O, Si (Si-O 1.6 A apart, the two Si 3.2 A), two loaded templates and the
// scripts each test loads.
class Replay : public ::testing::Test {
protected:
    // Scripts count atoms from 1, so these are atoms 1, 2 and 3 in the order added. Pictures take
    // their names from the structure's file, here "/data/run/POSCAR" plus an extension. Templates
    // are counted from 1 as well: "Coordinates" is 1 and "Cell" is 2 in the recorded calls.
    void SetUp() override
    {
        // Numbers are read as the program reads them: the flags follow the locale.
        saved_[0] = need_coma_replace;
        saved_[1] = need_point_replace;
        saved_[2] = need_output_coma_replace;
        ProbeDecimalSeparator();
        w.AddAtom(14, 0, 0, 0);
        w.AddAtom(8, 1.6, 0, 0);
        w.AddAtom(14, 3.2, 0, 0);
        w.structure->fileName = std::make_unique<wxFileName>("/data/run/POSCAR");
        for (const char* title : {"Coordinates", "Cell"}) {
            auto gom = std::make_unique<_GomAr>();
            gom->title = title;
            w.core.gomTemplates.push_back(std::move(gom));
        }
    }

    void TearDown() override
    {
        // The separator flags are global to the program, so they are put back for the tests that
        // run afterwards.
        SetNeedComaReplace(saved_[0]);
        SetNeedPointReplace(saved_[1]);
        SetNeedOutputComaReplace(saved_[2]);
    }

    void Load(const std::string& text)
    {
        auto script = std::make_unique<_ScriptAr>();
        // This mode also returns empty tokens, the one after a final newline included, so the
        // lines match what the file reader stores.
        wxStringTokenizer tok(wxString::FromUTF8(text), "\n", wxTOKEN_RET_EMPTY_ALL);
        while (tok.HasMoreTokens()) script->lines.Add(tok.GetNextToken());
        w.core.scripts.push_back(std::move(script));
    }
    // Replaces the loaded scripts and the recording but leaves the document alone: bonds, flags
    // and styles set by one Run are still there for the next one in the same test. Tests that need
    // several scripts at once call Load repeatedly instead.
    std::vector<std::string> Run(const std::string& text)
    {
        w.core.scripts.clear();
        Load(text);
        host.calls.clear();
        kxReplayScript(&w.core, host);
        return host.calls;
    }

    GeometryWorld w;
    RecordingHost host;
    bool saved_[3];
};

using ScriptReplayCalls = std::vector<std::string>;

TEST(ScriptLine, WordsAreSeparatedBySingleBlanks)
{
    // One blank ends one word, so the two blanks after "1.5" enclose an empty word, and a tab is
    // part of a word. Value gives the rest of the line without consuming it, which is why "rest"
    // can still be read afterwards. Past the end both give an empty string.
    kxScriptLine line("SET Zoom 1.5  30\t2 rest of it");
    EXPECT_EQ(line.NextWord(true), "set");
    EXPECT_EQ(line.NextWord(), "Zoom");
    EXPECT_EQ(line.NextWord(), "1.5");
    EXPECT_EQ(line.NextWord(), "");
    EXPECT_EQ(line.NextWord(), "30\t2");
    EXPECT_EQ(line.Value(), "rest of it");
    EXPECT_EQ(line.NextWord(), "rest");
    EXPECT_EQ(line.NextWord(), "of");
    EXPECT_EQ(line.NextWord(), "it");
    EXPECT_EQ(line.NextWord(), "");
    EXPECT_EQ(line.Value(), "");

    // The quoted part runs from the first quote to the next one, or to the end of the line when it
    // is not closed. Without a quote the result is empty.
    EXPECT_EQ(kxScriptQuoted("print export gom \"My Output\" trailing"), "My Output");
    EXPECT_EQ(kxScriptQuoted("print export gom \"open end"), "open end");
    EXPECT_EQ(kxScriptQuoted("print export gom none"), "");
}

TEST_F(Replay, ViewSettings)
{
    mol& m = *w.structure;
    EXPECT_EQ(Run("SeT ZoOm 1.5 30 10 1 ignored"), ScriptReplayCalls{"menus"});
    EXPECT_EQ(m.zoom, 1.5);
    EXPECT_EQ(m.viewAngle, 30);
    EXPECT_EQ(m.coordSysSize, 10);
    EXPECT_TRUE(m.showCoordSys);
    Run("set zoom 2  30 0 0");  // two blanks: an empty word, the rest moves up
    EXPECT_EQ(m.zoom, 2);
    // The empty word is read as 0 for the angle, 30 then lands in the axis size and the next 0
    // switches the axes off. The last 0 is a fifth value and is ignored.
    EXPECT_EQ(m.viewAngle, 0);
    EXPECT_EQ(m.coordSysSize, 30);
    EXPECT_FALSE(m.showCoordSys);

    Run("set quat 0.1 0.2 0.3 0.4 0.5");
    EXPECT_TRUE(m.quatChanged);
    // Both the current and the default rotation take the four values; the fifth, 0.5, is ignored.
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(m.rotQuat[k], 0.1f * float(k + 1));
        EXPECT_FLOAT_EQ(m.defQuat[k], 0.1f * float(k + 1));
    }

    Run("Set Colour Background 0.25 0.5 0.75");
    EXPECT_EQ(w.core.canvas->bgColor[0], 0.25);
    EXPECT_EQ(w.core.canvas->bgColor[1], 0.5);
    EXPECT_EQ(w.core.canvas->bgColor[2], 0.75);

    struct Row {
        const char* line;
        int style;
    };
    // The rows run on one molecule, each starting from the style the row before it left. The style
    // is compared with the whole rest of the line, so "lines" gives 1 but "lines " with a blank at
    // its end does not.
    const Row styles[] = {
        {"set display style ballstick", 2}, {"set display style Ballstick", 2}, {"set display style lines ", 2},
        {"set display style spacefill", 4}, {"set display style modballstick", 3}, {"set display style lines", 1},
        {"set display style", 1},
    };
    for (const Row& r : styles) {
        Run(r.line);
        EXPECT_EQ(m.displayStyle, r.style) << r.line;
    }

    const struct {
        const char* word;
        bool mol::*flag;
    } switches[] = {{"symbols", &mol::showSymbols}, {"CSymbols", &mol::showCrystSymbols}, {"numbers", &mol::showNumbers},
                    {"coord", &mol::showCoordSys},  {"key", &mol::showAtomKey}};
    // The first line leaves the flag on, so finding it off after the second proves that the second
    // wrote false instead of being skipped.
    for (const auto& s : switches) {
        Run(std::string("show ") + s.word + " true");
        EXPECT_TRUE(m.*s.flag) << s.word;
        Run(std::string("show ") + s.word + " true ");  // a blank after "true" counts as anything else
        EXPECT_FALSE(m.*s.flag) << s.word;
    }
}

TEST_F(Replay, Bonds)
{
    bondL& bonds = w.bonds();
    EXPECT_EQ(Run("set bond 1 2"), (ScriptReplayCalls{"draw", "menus"}));
    ASSERT_EQ(bonds.GetCount(), 1u);
    EXPECT_EQ(bonds.Item(0)->GetType(), BOND_SINGLE);
    EXPECT_FALSE(bonds.Item(0)->GetDynamic());
    // None of these adds a bond: the same pair reversed, an atom past the last one, atom 0, a word
    // that is no number, a missing second atom, and an atom bonded to itself.
    for (const char* line : {"set bond 2 1", "set bond 1 4", "set bond 0 2", "set bond x 2", "set bond 1", "set bond 3 3"})
        Run(line);
    EXPECT_EQ(bonds.GetCount(), 1u);

    Run("set auto bond SI o 1.0 2.0");  // the first symbol in any case, the second as written
    EXPECT_EQ(bonds.GetCount(), 2u);    // Si(3)-O(2) joins Si(1)-O(2); Si-Si at 3.2 A is too long
    Run("set auto bond si si 3.2 4.0");  // both limits are exclusive
    Run("set auto bond xx o 1.0 2.0");
    EXPECT_EQ(bonds.GetCount(), 2u);

    // The bond made by "set bond" is not dynamic, so one marked dynamic is built by hand between
    // the two Si atoms. That raises the count to 3. "clear bonds" is not the command and changes
    // nothing; "Clear bond" brings the count back to 2.
    auto* dynamic = new kvo_bond;
    dynamic->SetAtomi(w.structure->atoms->Item(0));
    dynamic->SetAtomj(w.structure->atoms->Item(2));
    dynamic->SetType(BOND_SINGLE);
    dynamic->SetDynamic(true);
    bonds.Append(dynamic);
    Run("clear bonds");
    EXPECT_EQ(bonds.GetCount(), 3u);
    Run("Clear bond");
    EXPECT_EQ(bonds.GetCount(), 2u);  // only the dynamic bond goes
}

TEST_F(Replay, PicturesTemplatesAndQuit)
{
    // Each save line asks for a repaint, even when no picture follows. The format word must match
    // exactly: "BMP" is written while "bmp" is not, and "png " fails because of its blank. "jpeg"
    // gives the extension ".jpg".
    EXPECT_EQ(Run("save png\nsave BMP\nsave bmp\nsave jpeg\nsave png \nSAVE tif"),
              (ScriptReplayCalls{"repaint", "picture 1 /data/run/POSCAR.png", "repaint", "picture 4 /data/run/POSCAR.bmp",
                     "repaint", "repaint", "picture 0 /data/run/POSCAR.jpg", "repaint", "repaint",
                     "picture 2 /data/run/POSCAR.tif", "menus"}));
    // The title must be quoted and match in case, so "cell" and the unquoted Cell just repaint, as
    // does the line without "export". Text after the closing quote is ignored. "print" passes
    // event 6934 and "save" passes 6933 for the same template.
    EXPECT_EQ(Run("print export gom \"Cell\"\nPrint Export GOM \"Coordinates\" to the screen\n"
                  "print export gom \"cell\"\nprint export gom Cell\nsave export gom \"Cell\"\nprint gom \"Cell\""),
              (ScriptReplayCalls{"repaint", "template 2 6934", "repaint", "template 1 6934", "repaint", "repaint", "repaint",
                     "template 2 6933", "repaint", "menus"}));
    // lines after "quit" still run; the window goes when control returns to the event loop
    EXPECT_EQ(Run("quit now\nshow key true\nprop set title x\ndiffract do\nrotate 10\n\n"), (ScriptReplayCalls{"quit", "menus"}));
    EXPECT_TRUE(w.structure->showAtomKey);
}

TEST_F(Replay, EveryScriptInLoadOrderAndNothingWithoutADocument)
{
    w.core.scripts.clear();
    Load("show numbers true\nsave png");
    Load("show numbers false\nsave gif");
    kxReplayScript(&w.core, host);
    // "menus" comes once, after the last script, and not once per script. Both scripts act on the
    // same molecule, so the later "show numbers false" decides the flag.
    EXPECT_EQ(host.calls, (ScriptReplayCalls{"repaint", "picture 1 /data/run/POSCAR.png", "repaint",
                                 "picture 5 /data/run/POSCAR.gif", "menus"}));
    EXPECT_FALSE(w.structure->showNumbers);

    host.calls.clear();
    // The two scripts are still loaded here, so the silence comes from the document: first there
    // is none, then its current molecule index is -1. Both are restored before the case with no
    // script is tried.
    w.core.canvas->actMol = nullptr;
    kxReplayScript(&w.core, host);
    EXPECT_TRUE(host.calls.empty());
    w.core.canvas->actMol = &w.doc;
    w.doc.curMol = -1;
    kxReplayScript(&w.core, host);
    EXPECT_TRUE(host.calls.empty());
    w.doc.curMol = 0;
    w.core.scripts.clear();
    kxReplayScript(&w.core, host);
    EXPECT_TRUE(host.calls.empty());  // no script replayed: the menus stay as they are
}

// The run's diffraction dialog, recorded; its pattern is set by the test.
class FakeDiffract : public kxScriptDiffract {
public:
    explicit FakeDiffract(std::vector<std::string>* calls) : calls_(calls), pattern_(nullptr, nullptr, nullptr) {}
    void SetWavelength(int entry) override { calls_->push_back("wavelength " + std::to_string(entry)); }
    void SetPoints(const wxString& text) override
    {
        calls_->push_back("points " + text.ToStdString());
        // The count has to be kept in the pattern, because the printed angles are computed from
        // this text and not from the number of intensities.
        pattern_.pointsText = text;
    }
    void Calculate() override
    {
        calls_->push_back("calculate");
        // Four points over 0 ... 90 degrees; point 2 holds a peak.
        pattern_.max2ThetaText = "90";
        // Point 1 lies below the printing limit of 0.001 and point 2 above it, so "print" must
        // list one point while "allprint" still adds up both.
        pattern_.intensity = {0, 0.0005, 100, 0};
        pattern_.intensityLabels = wxArrayString(4, std::vector<wxString>{"", "", "1 1 0", ""}.data());
        pattern_.listValuesA = {0, 0, 2.0266, 0};
        pattern_.listValuesB = {0, 0, 51.5, 0};
    }
    const PowderPattern& Pattern() const override { return pattern_; }

private:
    std::vector<std::string>* calls_;
    PowderPattern pattern_;
};

class DiffractHost : public RecordingHost {
public:
    std::unique_ptr<kxScriptDiffract> MakeDiffract(kxCore*, KorvixMolecule*, mol* target) override
    {
        // A missing target molecule would show up in the recording as "dialog without record".
        calls.push_back(std::string("dialog") + (target ? "" : " without record"));
        return std::make_unique<FakeDiffract>(&calls);
    }
    void WriteOutput(const std::string& text) override { calls.push_back("out:" + text); }
};

// The ten lines share one dialog. Of the four "set" lines just one reaches SetWavelength. The
// first "print" comes before "do", when the pattern is still empty, and so writes an empty text.
// The final count of 8 is not followed by another "do", so "allprint" combines the new count with
// the four old intensities.
TEST(ScriptDiffract, LinesDriveOneHiddenDialogPerRun)
{
    GeometryWorld w;
    w.AddAtom(26, 0, 0, 0);
    auto script = std::make_unique<_ScriptAr>();
    for (const char* line : {"diffract set Xx", "DIFFRACT set Mo", "diffract SET Cu", "diffract set Cu ",
                             "diffract count 4", "diffract print", "diffract do", "diffract print",
                             "diffract count 8", "diffract allprint"})
        script->lines.Add(line);
    w.core.scripts.push_back(std::move(script));
    DiffractHost host;
    kxReplayScript(&w.core, host);
    // Angles n * 90 / N; "print" lists the points above 0.001 (label, |F|, d) and reads no further
    // than the pattern; "allprint" smears each point over its neighbours with exp(-((n-k) c)^2).
    const double c = 0.46209812037329684;
    std::string smeared;
    for (int n = 0; n < 4; ++n) {
        double y = 0;
        // Intensities are scaled by 1000 before smearing. A neighbour one step away receives about
        // 0.81 of a point's value, so at n = 1 the peak of 100 adds roughly 80772 and the point
        // itself 0.5.
        for (int k = 0; k < 4; ++k) y += 1000 * (k == 1 ? 0.0005 : k == 2 ? 100 : 0) * std::exp(-std::pow((n - k) * c, 2));
        // The divisor is the new count of 8, though just four points exist: the angles are 0,
        // 11.25, 22.5 and 33.75.
        smeared += kxFormatC("%f %f\n", n * 90.0 / 8, y);
    }
    // In the printed row, 2 * 90 / 4 gives 45.000, and the columns after the label come from
    // listValuesB (51.5) and then listValuesA (2.0266, rounded to 2.027).
    const ScriptReplayCalls expected = {"dialog",
                            "wavelength 5",
                            "points 4",
                            "out:",
                            "calculate",
                            "out:  45.000    100.000  1 1 0      51.50      2.027\n",
                            "points 8",
                            "out:" + smeared,
                            "menus"};
    EXPECT_EQ(host.calls, expected);
    // A second run makes a dialog of its own.
    host.calls.clear();
    // The script is still loaded and just the recording was cleared, so a dialog kept from the
    // first run would make the count 0.
    kxReplayScript(&w.core, host);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "dialog"), 1);
}

}  // namespace scriptreplay_test
