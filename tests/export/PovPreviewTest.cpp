// The POV-Ray preview run with stand-in programs that note how they were called: the argument
// vector, the working folder, the scene file, and what happens when the renderer fails.
#include <gtest/gtest.h>

#include "base/kxUi.h"
#include "export/PovScene.h"
#include "support/TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A folder whose name holds a blank, ";" and "$", with stand-in programs in it.
struct Stage {
    TempDir top;
    std::string folder = top.file("work dir;$HOME");
    kxScopedRecorder rec;

    Stage() { ::mkdir(folder.c_str(), 0700); }

    std::string Program(const std::string& name, const std::string& body)
    {
        const std::string path = folder + "/" + name;
        WriteFile(path, "#!/bin/sh\nout=\"$(dirname \"$0\")/" + name + ".seen\"\n{ pwd; for a in \"$@\"; do "
                        "printf '%s\\n' \"$a\"; done; } > \"$out.part\"\nmv \"$out.part\" \"$out\"\n" + body);
        ::chmod(path.c_str(), 0700);
        return path;
    }
    // The renderer: writes a picture and ends well, or writes `messages` and ends with `status`.
    std::string Renderer(int status = 0, bool picture = true)
    {
        std::string body = picture ? "printf 'picture' > .korvix.png\n" : "";
        if (status != 0) body = "echo 'Parse Error: no matching } in union' >&2\necho 'Render failed' >&2\n";
        return Program("render stub", body + "exit " + std::to_string(status) + "\n");
    }
    std::string Viewer() { return Program("view;er", "exit 0\n"); }

    kxPovPaths Paths(const std::string& renderer, const std::string& viewer)
    {
        return {wxString::FromUTF8(viewer.c_str()), wxString::FromUTF8(renderer.c_str()),
                wxString::FromUTF8((folder + "/inc $x").c_str()), "60", "80"};
    }
    // The lines a stand-in noted (its working folder, then its arguments); empty when it did not
    // run. The viewer is not waited for, so its note may take a moment.
    std::vector<std::string> Seen(const std::string& name, bool wait = false)
    {
        const std::string path = folder + "/" + name + ".seen";
        for (int k = 0; wait && k < 200 && ::access(path.c_str(), F_OK) != 0; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::vector<std::string> lines;
        if (::access(path.c_str(), F_OK) != 0) return lines;
        std::istringstream in(ReadFile(path));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

}  // namespace

TEST(PovPreview, RendererAndViewerGetTheirArgumentsWhole)
{
    Stage s;
    const kxPovPaths paths = s.Paths(s.Renderer(), s.Viewer());
    EXPECT_TRUE(kxPovPreview(paths, "// it's the scene\nsphere { <0,0,0>, 1 }\n", wxString::FromUTF8(s.folder.c_str())));
    const std::vector<std::string> expected = {
        s.folder, "+I.korvix.pov", "+O.korvix.png", "+L" + s.folder + "/inc $x", "+WL9", "-D", "+GW", "+H60", "+W80",
        "+FN"};
    EXPECT_EQ(s.Seen("render stub"), expected);
    EXPECT_EQ(s.Seen("view;er", true), (std::vector<std::string>{s.folder, ".korvix.png"}));
    // Each apostrophe became a blank; the lines keep their lengths.
    EXPECT_EQ(ReadFile(s.folder + "/.korvix.pov"), "// it s the scene\nsphere { <0,0,0>, 1 }\n");
    EXPECT_TRUE(s.rec.ui.entries.empty());
}

// A failed render tells why, with the renderer's last lines, and starts no viewer; so does a
// render that leaves no picture.
TEST(PovPreview, FailedRenderShowsTheLastLinesAndNoViewer)
{
    struct Case {
        int status;
        bool picture;
        const char* why;
    };
    for (const Case& c : {Case{1, false, "it ended with status 1"}, Case{0, false, "it wrote no picture"}}) {
        Stage s;
        EXPECT_FALSE(kxPovPreview(s.Paths(s.Renderer(c.status, c.picture), s.Viewer()), "scene\n",
                                  wxString::FromUTF8(s.folder.c_str())));
        ASSERT_EQ(s.rec.ui.entries.size(), 1u);
        const kxRecorderUi::Entry& e = s.rec.ui.entries[0];
        EXPECT_EQ(e.kind, kxRecorderUi::LAST_LINES);
        EXPECT_NE(e.text.Find(c.why), wxNOT_FOUND) << e.text;
        if (c.status != 0) {
            ASSERT_EQ(e.lines.size(), 2u);
            EXPECT_EQ(e.lines[0], "Parse Error: no matching } in union");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(s.Seen("view;er").empty());
    }
}

// Paths the preferences never set (".") and sizes that are no positive whole number are told and
// nothing runs.
TEST(PovPreview, UnsetPathsAndBadSizesAreToldAndNothingRuns)
{
    struct Case {
        const char* what;
        void (*change)(kxPovPaths&);
    };
    const Case cases[] = {
        {"povray_path", [](kxPovPaths& p) { p.povray = "."; }},
        {"ppm_viewer", [](kxPovPaths& p) { p.viewer = "."; }},
        {"povray_inc", [](kxPovPaths& p) { p.include = "."; }},
        {"povray_h", [](kxPovPaths& p) { p.height = "0"; }},
        {"povray_w", [](kxPovPaths& p) { p.width = "-80"; }},
        {"povray_w", [](kxPovPaths& p) { p.width = "8O"; }},
        {"povray_h", [](kxPovPaths& p) { p.height = "."; }},
    };
    for (const Case& c : cases) {
        Stage s;
        kxPovPaths paths = s.Paths(s.Renderer(), s.Viewer());
        c.change(paths);
        EXPECT_FALSE(kxPovPreview(paths, "scene\n", wxString::FromUTF8(s.folder.c_str())));
        ASSERT_EQ(s.rec.ui.Messages().size(), 1u);
        EXPECT_NE(s.rec.ui.Messages()[0].Find(c.what), wxNOT_FOUND) << s.rec.ui.Messages()[0];
        EXPECT_TRUE(s.Seen("render stub").empty());
        EXPECT_NE(::access((s.folder + "/.korvix.pov").c_str(), F_OK), 0);
    }
}
