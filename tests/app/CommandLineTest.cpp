/*
 * Checks how start-up words become settings and an ordered list of start actions, and how a dialog
 * level follows from a preference and the display height. Each table row is converted to wxString
 * words, parsed afresh and compared field by field, so no state passes between rows.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

#include <string>

namespace {

using A = kxStartAction;

// Rows fill these members by position; stereo and mode are both int, so swapping them would still
// compile but change what is checked.
struct CommandLineCase {
    const char* name;
    std::vector<const char*> words;
    bool noGl;
    int stereo;
    int mode;
    std::vector<kxStartAction> actions;
};

std::vector<wxString> CommandLineW(const std::vector<const char*>& words)
{
    std::vector<wxString> out;
    for (const char* w : words) out.emplace_back(w);
    return out;
}

// An option's argument is taken even when it looks like an option: in "-f -p X" the -p is used up,
// so X opens as a structure. Yet -d counts anywhere, so "-f -d" expects noGl true and no action.
const CommandLineCase kCommandLineCases[] = {
    {"no arguments", {}, false, 0, 1, {}},
    {"last anaglyph word wins", {"-rb", "-cr"}, false, 1, 6, {}},
    {"each anaglyph word", {"-gr"}, false, 1, 4, {}},
    {"-d after a file still counts", {"a.xyz", "-d"}, true, 0, 1, {{A::OPEN_STRUCTURE, "a.xyz", 0}}},
    {"-d consumed by -f still counts", {"-f", "-d"}, true, 0, 1, {}},
    {"property after a structure", {"A", "-p", "DOSCAR"}, false, 0, 1,
     {{A::OPEN_STRUCTURE, "A", 0}, {A::OPEN_PROPERTY, "DOSCAR", 0}}},
    {"property first", {"-p", "DOSCAR", "A"}, false, 0, 1,
     {{A::OPEN_PROPERTY, "DOSCAR", 0}, {A::OPEN_STRUCTURE, "A", 0}}},
    {"64-bit property", {"-p64", "DOS"}, false, 0, 1, {{A::OPEN_PROPERTY, "DOS", 1}}},
    {"-p as last word", {"-p"}, false, 0, 1, {}},
    {"template then file", {"-gom", "T", "X"}, false, 0, 1,
     {{A::LOAD_TEMPLATE, "T", 0}, {A::OPEN_STRUCTURE, "X", 0}}},
    {"-f consumes -p", {"-f", "-p", "X"}, false, 0, 1, {{A::OPEN_STRUCTURE, "X", 0}}},
    {"-b consumes a word", {"-b", "Y", "Z"}, false, 0, 1, {{A::OPEN_STRUCTURE, "Z", 0}}},
    {"unknown option ignored", {"-x", "Y"}, false, 0, 1, {{A::OPEN_STRUCTURE, "Y", 0}}},
    {"script is not a structure", {"-s", "run.script", "X"}, false, 0, 1,
     {{A::LOAD_SCRIPT, "run.script", 0}, {A::OPEN_STRUCTURE, "X", 0}}},
    {"batch form", {"-gom", "T", "-s", "S", "F1", "F2"}, false, 0, 1,
     {{A::LOAD_TEMPLATE, "T", 0}, {A::LOAD_SCRIPT, "S", 0}, {A::OPEN_STRUCTURE, "F1", 0},
      {A::OPEN_STRUCTURE, "F2", 0}}},
    {"words compare case-sensitively", {"-RG", "-D"}, false, 0, 1, {}},
};

}  // namespace

TEST(CommandLine, Cases)
{
    for (const CommandLineCase& c : kCommandLineCases) {
        SCOPED_TRACE(c.name);
        const kxCommandLine cl = kxParseCommandLine(CommandLineW(c.words));
        EXPECT_EQ(cl.noGlAttributes, c.noGl);
        EXPECT_EQ(cl.stereo, c.stereo);
        EXPECT_EQ(cl.stereoMode, c.mode);
        // Stops the test on a size mismatch, since the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(cl.actions.size(), c.actions.size());
        for (std::size_t i = 0; i < c.actions.size(); ++i) {
            EXPECT_TRUE(cl.actions[i] == c.actions[i]) << i << ": " << cl.actions[i].path;
        }
    }
}

TEST(CommandLine, DialogLevelFromDisplayHeight)
{
    const struct {
        // With pref 0 the height decides, each bound belonging to the lower level: 800 gives 0,
        // 799 gives 1. A nonzero pref wins, so 2 stays 2 at height 1080.
        int pref, height, level;
    } cases[] = {{0, 800, 0}, {0, 799, 1}, {0, 700, 1}, {0, 699, 2}, {0, 600, 2}, {0, 599, 3}, {2, 1080, 2}, {3, 800, 3}};
    for (const auto& c : cases) EXPECT_EQ(kxDialogLevel(c.pref, c.height), c.level) << c.pref << " " << c.height;
}
