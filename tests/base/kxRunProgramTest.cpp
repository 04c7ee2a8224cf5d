// The program runner: files on standard input and output, the exit status, the working folder,
// programs that cannot be started, the private folder, and the last lines of a listing.
#include "base/kxRunProgram.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Any failure of stat counts as absent, and a folder counts as present just as a file does.
bool KxRunProgramExists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(RunProgram, InputAndOutputFilesAndStatus)
{
    TempDir dir;
    WriteFile(dir.file("in.txt"), "first line\nsecond; $HOME `x`\n");
    kxRunRequest r;
    r.argv = {"/bin/cat"};
    r.stdinPath = dir.file("in.txt");
    r.stdoutPath = dir.file("out.txt");
    const kxRunResult got = kxRunProgram(r);
    EXPECT_TRUE(got.Succeeded());
    // No shell sees the text: it arrives byte for byte.
    EXPECT_EQ(ReadFile(dir.file("out.txt")), "first line\nsecond; $HOME `x`\n");

    const struct {
        const char* program;
        int status;
    } statuses[] = {{"/bin/true", 0}, {"/bin/false", 1}};
    // A non-zero status is still a normal run: /bin/false has started and exited, and only
    // exitStatus tells it from /bin/true.
    for (const auto& c : statuses) {
        SCOPED_TRACE(c.program);
        kxRunRequest q;
        q.argv = {c.program};
        const kxRunResult s = kxRunProgram(q);
        EXPECT_TRUE(s.started);
        EXPECT_TRUE(s.exited);
        EXPECT_EQ(s.exitStatus, c.status);
    }
}

TEST(RunProgram, ArgumentsAndFolderAreTakenLiterally)
{
    TempDir dir;
    const std::string odd = dir.file("a b;$c");
    ASSERT_EQ(mkdir(odd.c_str(), 0700), 0);
    kxRunRequest r;
    // /bin/pwd may print the folder with symbolic links resolved, so the comparison below needs a
    // temporary path that contains none.
    r.argv = {"/bin/pwd"};
    r.workDir = odd;
    r.stdoutPath = odd + "/where";
    ASSERT_TRUE(kxRunProgram(r).Succeeded());
    EXPECT_EQ(ReadFile(odd + "/where"), odd + "\n");

    // The same request runs again with new fields. The name is relative, so ls finds it only if
    // workDir took effect, and -d prints the name itself instead of the folder's contents. A shell
    // would have split it at the blank and the semicolon.
    r.argv = {"/bin/ls", "-d", "a b;$c"};
    r.workDir = dir.path();
    r.stdoutPath = dir.file("listing");
    ASSERT_TRUE(kxRunProgram(r).Succeeded());
    EXPECT_EQ(ReadFile(dir.file("listing")), "a b;$c\n");
}

TEST(RunProgram, ProgramsThatCannotRunAreReported)
{
    TempDir dir;
    WriteFile(dir.file("not-executable"), "#!/bin/sh\nexit 0\n");
    // Three ways to fail: no such file, a script whose text is valid but which may not be
    // executed, and an empty name. Each has to leave an error text, and kxIsExecutableFile has to
    // refuse the same names beforehand.
    for (const std::string& program : {dir.file("missing"), dir.file("not-executable"), std::string()}) {
        SCOPED_TRACE(program);
        kxRunRequest r;
        r.argv = {program};
        const kxRunResult got = kxRunProgram(r);
        EXPECT_FALSE(got.Succeeded());
        EXPECT_FALSE(got.error.empty());
        EXPECT_FALSE(kxIsExecutableFile(program));
    }
    EXPECT_TRUE(kxIsExecutableFile("/bin/true"));
    EXPECT_FALSE(kxIsExecutableFile(dir.path()));  // a folder is no program
}

TEST(RunProgram, PrivateFolderGoesWithEverythingInIt)
{
    // Declared outside the block because the path is still needed once the folder object is gone.
    std::string path;
    {
        kxPrivateFolder folder("kxtest");
        ASSERT_TRUE(folder.Valid());
        path = folder.Path();
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // The mask drops the file type bits of st_mode; what remains must give access to the owner
        // alone.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // A file inside a subfolder makes the removal recursive, since rmdir refuses a folder that
        // is not empty.
        ASSERT_EQ(mkdir(folder.File("sub").c_str(), 0700), 0);
        WriteFile(folder.File("sub/file"), "x");
        WriteFile(folder.File("output.gout"), "y");
    }
    EXPECT_FALSE(KxRunProgramExists(path));
}

TEST(RunProgram, LastLinesOfAListing)
{
    TempDir dir;
    // A final newline ends the last line and starts no empty one, so count 2 on three lines gives
    // b and c. A count beyond the file gives all its lines, a carriage return before the newline
    // is dropped, and a blank line in the middle counts as a line.
    const struct {
        const char* text;
        size_t count;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb\nc\n", 2, {"b", "c"}},
        {"a\nb\nc", 5, {"a", "b", "c"}},
        {"a\r\n\r\nlast\r\n", 3, {"a", "", "last"}},
        {"", 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFile(dir.file("f"), c.text);
        EXPECT_EQ(kxLastLines(dir.file("f"), c.count), c.lines);
    }
    EXPECT_TRUE(kxLastLines(dir.file("none"), 3).empty());
}
