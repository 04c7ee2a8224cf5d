// The movie's frames and its encoder: numbered frames in a folder beside the chosen file, the
// encoder found on the search path and run with an argument vector, the movie replaced only by a
// finished encoding, and a message that says what was made.
#include "export/MovieOut.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// An executable stand-in for the encoder: it writes its arguments, one a line, to args.txt beside
// itself and `output` into its last argument (nothing when `output` is empty), then exits `status`.
std::string StandIn(const TempDir& dir, const std::string& name, const std::string& output, int status)
{
    const std::string path = dir.file(name);
    std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir.file("args.txt") + "'\n";
    if (!output.empty()) script += "for last; do :; done\nprintf '" + output + "' > \"$last\"\n";
    script += "echo 'stand-in says goodbye' >&2\nexit " + std::to_string(status) + "\n";
    WriteFile(path, script);
    chmod(path.c_str(), 0755);
    return path;
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Three frames whose files hold their numbers.
struct Frames {
    int left = 3;
    std::vector<std::string> paths;
    bool Next() { return left-- > 0; }
    bool Save(const std::string& path)
    {
        paths.push_back(path);
        WriteFile(path, "P3\n1 1\n255\n" + std::to_string(paths.size()) + " 0 0\n");
        return true;
    }
};

TEST(MovieOut, FramesBesideTheChosenFile)
{
    const kxMovieOutPlan plan = kxPlanMovieOut("/data/run/korvix.mpg");
    EXPECT_EQ(plan.frameDir, "/data/run/korvix_frames");
    EXPECT_EQ(plan.FramePath(1), "/data/run/korvix_frames/frame_00001.png");
    EXPECT_EQ(plan.FramePath(123), "/data/run/korvix_frames/frame_00123.png");
    EXPECT_EQ(plan.FramePattern(), "/data/run/korvix_frames/frame_%05d.png");
}

TEST(MovieOut, EncoderIsFoundOnlyWhereItCanRun)
{
    TempDir a, b;
    WriteFile(a.file("ffmpeg"), "not a program");  // no execute bit
    const std::string runnable = StandIn(b, "ffmpeg", "", 0);
    EXPECT_EQ(kxFindOnPath("ffmpeg", a.path() + ":" + b.path()), runnable);
    EXPECT_EQ(kxFindOnPath("ffmpeg", a.path()), "");
    EXPECT_EQ(kxFindOnPath("ffmpeg", ""), "");
    EXPECT_EQ(kxFindOnPath("ffmpeg", "::"), "");
}

TEST(MovieOut, EncoderArguments)
{
    const kxMovieOutPlan plan = kxPlanMovieOut("/m y/film.mpg");
    const std::vector<std::string> expected = {"/usr/bin/ffmpeg", "-y",    "-loglevel", "error", "-framerate", "10",
                                               "-i", "/m y/film_frames/frame_%05d.png",   "-q:v",  "8",
                                               "-r", "25", "/m y/film.mpg"};
    EXPECT_EQ(kxMovieEncoderArgs("/usr/bin/ffmpeg", plan, 10, 2), expected);
    EXPECT_EQ(kxMovieEncoderArgs("e", plan, 10, 0)[9], "31");  // "Minimum"
    EXPECT_EQ(kxMovieEncoderArgs("e", plan, 10, 4)[9], "2");   // "Maximum"
    EXPECT_EQ(kxMovieEncoderArgs("e", plan, 0, 9)[5], "1");
}

TEST(MovieOut, WithoutEncoderTheFramesStayAndTheMessageSaysSo)
{
    TempDir dir;
    const kxMovieOutPlan plan = kxPlanMovieOut(dir.file("korvix.mpg"));
    fs::create_directories(plan.frameDir);
    WriteFile(plan.FramePath(4), "a frame of an earlier, longer movie");
    Frames f;
    const kxMovieOutResult r = kxWriteMovie(
        plan, [&] { return f.Next(); }, [&](const std::string& p) { return f.Save(p); }, "", 10, 2);
    EXPECT_EQ(r.frames, 3);
    EXPECT_FALSE(r.encoded);
    EXPECT_EQ(f.paths, (std::vector<std::string>{plan.FramePath(1), plan.FramePath(2), plan.FramePath(3)}));
    EXPECT_FALSE(fs::exists(plan.FramePath(4)));
    EXPECT_FALSE(fs::exists(plan.moviePath));
    EXPECT_NE(r.message.find("3 frames written to " + plan.frameDir), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("No ffmpeg was found"), std::string::npos) << r.message;
}

TEST(MovieOut, EncoderMakesTheMovie)
{
    TempDir dir, bin;
    const std::string encoder = StandIn(bin, "ffmpeg", "MPEG", 0);
    const kxMovieOutPlan plan = kxPlanMovieOut(dir.file("my film.mpg"));
    Frames f;
    const kxMovieOutResult r = kxWriteMovie(
        plan, [&] { return f.Next(); }, [&](const std::string& p) { return f.Save(p); }, encoder, 10, 2);
    EXPECT_TRUE(r.encoded) << r.message;
    EXPECT_EQ(ReadFile(plan.moviePath), "MPEG");
    // The encoder got each argument whole, blanks and all, and wrote into the frames' folder
    // first, not over the chosen file.
    const std::string args = ReadFile(bin.file("args.txt"));
    EXPECT_NE(args.find("-i\n" + plan.FramePattern() + "\n"), std::string::npos) << args;
    EXPECT_NE(args.find("\n" + plan.frameDir + "/.movie-"), std::string::npos) << args;
    EXPECT_NE(args.find(".mpg\n"), std::string::npos) << args;
    EXPECT_NE(r.message.find("3 frames joined into " + plan.moviePath + " with " + encoder), std::string::npos)
        << r.message;
    // The movie holds them now: frames, log and folder are gone.
    EXPECT_FALSE(fs::exists(plan.frameDir));

    // A folder that also holds a file of the person's own keeps it, and stays.
    Frames g;
    fs::create_directories(plan.frameDir);
    WriteFile(plan.frameDir + "/notes.txt", "mine");
    const kxMovieOutResult again = kxWriteMovie(
        plan, [&] { return g.Next(); }, [&](const std::string& p) { return g.Save(p); }, encoder, 10, 2);
    EXPECT_TRUE(again.encoded) << again.message;
    EXPECT_EQ(ReadFile(plan.frameDir + "/notes.txt"), "mine");
    EXPECT_FALSE(fs::exists(plan.FramePath(1)));
}

// The movie takes the place of the chosen file as every written file does: through a symbolic
// link to the file it names, into a file with another hard link, with the mode of the file
// replaced; a folder in its place keeps the folder and says why.
TEST(MovieOut, TheMovieKeepsLinksAndTheModeOfTheFileItReplaces)
{
    TempDir dir, bin;
    const std::string encoder = StandIn(bin, "ffmpeg", "MPEG", 0);
    const std::string real = dir.file("real.mpg");
    auto run = [&](const std::string& chosen) {
        Frames f;
        return kxWriteMovie(
            kxPlanMovieOut(chosen), [&] { return f.Next(); }, [&](const std::string& p) { return f.Save(p); }, encoder,
            10, 2);
    };
    for (const char* how : {"symbolic", "hard"}) {
        SCOPED_TRACE(how);
        fs::remove(real);
        fs::remove(dir.file("link.mpg"));
        WriteFile(real, "the old movie");
        ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
        if (how[0] == 's') fs::create_symlink(real, dir.file("link.mpg"));
        else fs::create_hard_link(real, dir.file("link.mpg"));
        const kxMovieOutResult r = run(dir.file("link.mpg"));
        EXPECT_TRUE(r.encoded) << r.message;
        EXPECT_EQ(ReadFile(real), "MPEG");
        EXPECT_EQ(ReadFile(dir.file("link.mpg")), "MPEG");
        EXPECT_EQ(how[0] == 's', fs::is_symlink(dir.file("link.mpg")));
        EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
    fs::create_directory(dir.file("taken.mpg"));
    const kxMovieOutResult r = run(dir.file("taken.mpg"));
    EXPECT_FALSE(r.encoded);
    EXPECT_TRUE(fs::is_directory(dir.file("taken.mpg")));
    EXPECT_NE(r.message.find("Could not write \"" + dir.file("taken.mpg") + "\": " + std::strerror(EISDIR) + "."),
              std::string::npos)
        << r.message;
}

TEST(MovieOut, FailingEncoderLeavesTheOldMovieAndSaysWhy)
{
    TempDir dir, bin;
    const std::string encoder = StandIn(bin, "ffmpeg", "half a movie", 1);
    const kxMovieOutPlan plan = kxPlanMovieOut(dir.file("korvix.mpg"));
    WriteFile(plan.moviePath, "the old movie");
    Frames f;
    const kxMovieOutResult r = kxWriteMovie(
        plan, [&] { return f.Next(); }, [&](const std::string& p) { return f.Save(p); }, encoder, 10, 2);
    EXPECT_FALSE(r.encoded);
    EXPECT_EQ(r.frames, 3);
    EXPECT_EQ(ReadFile(plan.moviePath), "the old movie");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"korvix.mpg", "korvix_frames"}));
    EXPECT_NE(r.message.find("Could not write \"" + plan.moviePath + "\": " + encoder + " could not join its frames."),
              std::string::npos)
        << r.message;
    EXPECT_NE(r.message.find("stand-in says goodbye"), std::string::npos) << r.message;
    // The frames stay for another try.
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(fs::exists(plan.FramePath(n))) << n;
}

// Frames that find no room beside the chosen file move to a private folder of the temporary
// place; the movie is still made, and nothing is left beside it or in the temporary place.
TEST(MovieOut, FramesWithNoRoomBesideTheFileAreMadeInTheTemporaryPlace)
{
    TempDir dir, bin, tmp;
    const std::string encoder = StandIn(bin, "ffmpeg", "MPEG", 0);
    const kxMovieOutPlan plan = kxPlanMovieOut(dir.file("korvix.mpg"));
    WriteFile(plan.moviePath, "the old movie");
    const char* was = std::getenv("TMPDIR");
    const std::string saved = was ? was : "";
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    Frames f;
    int besideTries = 0;
    const kxMovieOutResult r = kxWriteMovie(
        plan, [&] { return f.Next(); },
        [&](const std::string& p) {
            if (p.rfind(plan.frameDir + "/", 0) == 0) {
                ++besideTries;
                WriteFile(p, "half a fr");  // the disk filled part-way
                return false;
            }
            return f.Save(p);
        },
        encoder, 10, 2);
    if (was) ::setenv("TMPDIR", saved.c_str(), 1);
    else ::unsetenv("TMPDIR");
    EXPECT_TRUE(r.encoded) << r.message;
    EXPECT_EQ(besideTries, 1);
    EXPECT_EQ(r.frames, 3);
    EXPECT_EQ(ReadFile(plan.moviePath), "MPEG");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"korvix.mpg"});
    EXPECT_TRUE(Names(tmp.path()).empty());
    EXPECT_NE(ReadFile(bin.file("args.txt")).find("\n" + tmp.path() + "/korvix-movie-"), std::string::npos);
}

TEST(MovieOut, NoFramesNoMovie)
{
    TempDir dir, bin;
    const std::string encoder = StandIn(bin, "ffmpeg", "MPEG", 0);
    const kxMovieOutPlan plan = kxPlanMovieOut(dir.file("korvix.mpg"));
    const kxMovieOutResult r = kxWriteMovie(
        plan, [] { return false; }, [](const std::string&) { return true; }, encoder, 10, 2);
    EXPECT_EQ(r.frames, 0);
    EXPECT_FALSE(r.encoded);
    EXPECT_FALSE(fs::exists(bin.file("args.txt")));
    EXPECT_EQ(r.message, "The movie has no frames.");
}

TEST(MovieOut, UnwritableFrameStops)
{
    TempDir dir;
    const kxMovieOutPlan plan = kxPlanMovieOut(dir.file("korvix.mpg"));
    int calls = 0;
    const kxMovieOutResult r = kxWriteMovie(
        plan, [&] { return ++calls < 10; }, [](const std::string&) { return false; }, "", 10, 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r.frames, 0);
    // Tried beside the file, then in the temporary place; nothing is left of either.
    EXPECT_EQ(r.message.rfind("Could not write \"" + plan.moviePath + "\": the frame ", 0), 0u) << r.message;
    EXPECT_NE(r.message.find("could not be written."), std::string::npos) << r.message;
    EXPECT_TRUE(Names(dir.path()).empty());
}

}  // namespace
