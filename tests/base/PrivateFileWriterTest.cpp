// The one file writer below the doors that use it: what it keeps of the file it replaces (owner,
// group, mode), where it keeps the old content while it writes a file in place, and what it says
// of a folder that cannot hold files.
#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include "base/PrivateFileWriter.h"
#include "base/kxUi.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kUser = 4242;
constexpr gid_t kGroup = 4243;

struct stat StatOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

// Every file under `folder`, with its content.
std::vector<std::pair<std::string, std::string>> FilesUnder(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files.emplace_back(e.path().string(), ReadFile(e.path().string()));
    return files;
}

// Runs `body` in a child process, as the user kUser when `otherUser` (with kGroup among its
// groups), TMPDIR set to `tmp`; a hook of the writer may kill it. Its exit status, or 128 plus
// the signal that ended it.
int InChild(bool otherUser, const std::string& tmp, void (*hook)(), const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("TMPDIR", tmp.c_str(), 1);
        const gid_t groups[] = {kGroup};
        if (otherUser && (::setgroups(1, groups) != 0 || ::setresgid(kUser, kUser, kUser) != 0 ||
                          ::setresuid(kUser, kUser, kUser) != 0 || ::prctl(PR_SET_DUMPABLE, 1) != 0))
            ::_exit(125);
        PrivateFileWriter::SetCommitHook(hook);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

}  // namespace

// A file of another owner, saved by root, stays that owner's, with its group and mode.
TEST(PrivateFileWriter, TheNewFileKeepsTheOwnerGroupAndModeOfTheOld)
{
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs root";
    TempDir dir;
    const std::string path = dir.file("POSCAR");
    WriteFile(path, "old\n");
    ASSERT_EQ(::chown(path.c_str(), kUser, kGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    wxString failure;
    ASSERT_TRUE(kxWriteTextFile(wxString::FromUTF8(path), std::string("new\n"), &failure)) << failure;
    EXPECT_EQ(ReadFile(path), "new\n");
    const struct stat st = StatOf(path);
    EXPECT_EQ(st.st_uid, kUser);
    EXPECT_EQ(st.st_gid, kGroup);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesUnder(dir.path()).size(), 1u);
}

// A kill in the middle of writing a file in place leaves the old content whole in a copy: beside
// the file where the folder takes one, else in a private folder of the temporary place. A write
// that ends keeps no copy.
TEST(PrivateFileWriter, AKillInTheMiddleOfAWriteInPlaceLeavesTheOldContentWhole)
{
    const bool root = ::geteuid() == 0;
    const std::string old(5000, 'o'), fresh(9000, 'n');
    struct Case {
        const char* name;
        bool closedFolder;  // a writable file in a folder closed to new files, saved by another user
        bool killed;
    };
    const Case cases[] = {
        {"hard link", false, true},
        {"hard link, written whole", false, false},
        {"closed folder", true, true},
        {"closed folder, written whole", true, false},
    };
    std::string notRun;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.closedFolder && !root) {
            notRun += std::string(" ") + c.name + ";";
            continue;
        }
        TempDir dir;
        ::chmod(dir.path().c_str(), 0755);
        const std::string folder = dir.file("f"), tmp = dir.file("tmp"), path = folder + "/POSCAR.png";
        fs::create_directory(folder);
        fs::create_directory(tmp);
        WriteFile(path, old);
        if (c.closedFolder) {
            ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
            ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
            ASSERT_EQ(::chown(tmp.c_str(), kUser, kUser), 0);
        } else {
            fs::create_hard_link(path, dir.file("other.png"));
        }
        const ino_t inode = StatOf(path).st_ino;
        const int status = InChild(c.closedFolder, tmp, c.killed ? +[] { ::raise(SIGKILL); } : nullptr, [&] {
            wxString failure;
            return kxWriteTextFile(wxString::FromUTF8(path), fresh, &failure) ? 0 : 1;
        });
        ::chmod(folder.c_str(), 0755);
        EXPECT_EQ(StatOf(path).st_ino, inode);
        std::vector<std::pair<std::string, std::string>> copies;
        for (const auto& f : FilesUnder(dir.path()))
            if (f.first != path && f.first != dir.file("other.png")) copies.push_back(f);
        if (!c.killed) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(ReadFile(path), fresh);
            EXPECT_TRUE(copies.empty()) << copies[0].first;
            EXPECT_TRUE(fs::is_empty(tmp));
            continue;
        }
        EXPECT_EQ(status, 128 + SIGKILL);
        EXPECT_NE(ReadFile(path), old) << "the write had not begun";
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].second, old);
        // Where the person finds it: beside the file, or under the temporary place.
        const std::string where = c.closedFolder ? tmp + "/korvix-" : path + ".old-";
        EXPECT_EQ(copies[0].first.rfind(where, 0), 0u) << copies[0].first;
    }
    if (!notRun.empty()) GTEST_SKIP() << "not run (acting as another user needs root):" << notRun;
}

// A folder that is there but can hold no files is not said to be missing; a missing one is.
TEST(PrivateFileWriter, SaysWhyAFolderTakesNoFile)
{
    TempDir dir;
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {"/proc/POSCAR.png", "the folder \"/proc\" cannot hold files"},
        {dir.file("gone/POSCAR.png"), "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        PrivateFileWriter out(kxFileAccess::User);
        EXPECT_FALSE(out.Open(wxString::FromUTF8(c.path)));
        EXPECT_NE(out.FailureMessage().Find(c.reason), wxNOT_FOUND) << out.FailureMessage();
    }
}

// A named pipe is written as it is, never renamed over: what a reader at its other end reads is
// the whole text; with nobody reading, the write is refused at once (the pipe would wait for ever)
// and the pipe stays a pipe.
TEST(PrivateFileWriter, APipeIsWrittenAsItIsOrRefusedWithoutAReader)
{
    for (const bool reader : {true, false}) {
        SCOPED_TRACE(reader ? "a reader at the other end" : "nobody reading");
        TempDir dir;
        const std::string pipe = dir.file("results.xy");
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
        int in = -1;
        if (reader) ASSERT_GE(in = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK), 0);
        wxString failure;
        const bool written = kxWriteTextFile(wxString::FromUTF8(pipe), std::string("1 2\n3 4\n"), &failure);
        EXPECT_EQ(written, reader) << failure;
        if (reader) {
            char got[64] = {};
            EXPECT_EQ(::read(in, got, sizeof got), 8);
            EXPECT_STREQ(got, "1 2\n3 4\n");
            ::close(in);
        } else {
            EXPECT_NE(failure.Find(wxString::FromUTF8(pipe)), wxNOT_FOUND) << failure;
        }
        EXPECT_TRUE(S_ISFIFO(StatOf(pipe).st_mode));
        EXPECT_EQ(FilesUnder(dir.path()).size(), 0u);
    }
}

// A file its user may not write is refused with one message naming it, whatever its link count:
// the old file stays as it was, mode and links too. Root may write any file, so the person is
// another user.
TEST(PrivateFileWriter, AFileTheUserMayNotWriteIsRefusedWhateverItsLinks)
{
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "two links" : "one link");
        TempDir dir;
        ::chmod(dir.path().c_str(), 0777);  // where the child says what it was told
        const std::string folder = dir.file("f"), tmp = dir.file("tmp"), path = folder + "/POSCAR.png";
        fs::create_directory(folder);
        fs::create_directory(tmp);
        WriteFile(path, "old\n");
        if (linked) fs::create_hard_link(path, folder + "/other.png");
        ASSERT_EQ(::chown(folder.c_str(), kUser, kUser), 0);
        ASSERT_EQ(::chown(tmp.c_str(), kUser, kUser), 0);
        ASSERT_EQ(::chown(path.c_str(), kUser, kUser), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        const std::string said = dir.file("said");
        const int status = InChild(true, tmp, nullptr, [&] {
            wxString failure;
            const bool written = kxWriteTextFile(wxString::FromUTF8(path), std::string("new\n"), &failure);
            WriteFile(said, failure.utf8_string());
            return written ? 0 : 1;
        });
        EXPECT_EQ(status, 1);
        EXPECT_EQ(ReadFile(said), "Could not write \"" + path + "\": " + std::strerror(EACCES) + ".");
        EXPECT_EQ(ReadFile(path), "old\n");
        EXPECT_EQ(StatOf(path).st_mode & 07777, 0444u);
        EXPECT_EQ(StatOf(path).st_nlink, linked ? 2u : 1u);
        EXPECT_EQ(FilesUnder(dir.path()).size(), linked ? 3u : 2u);  // the file, its link, what was said
    }
}

// A write in place killed while the copy of the old content stands in the temporary place (the
// folder takes no new file): the next save of that file names the copy and where it is, once in a
// run, and leaves it there; a save of another file says nothing of it.
TEST(PrivateFileWriter, TheNextSaveNamesTheCopyAKilledWriteLeft)
{
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string folder = dir.file("f"), tmp = dir.file("tmp"), path = folder + "/POSCAR.png";
    const std::string old(5000, 'o');
    fs::create_directory(folder);
    fs::create_directory(tmp);
    WriteFile(path, old);
    WriteFile(folder + "/CONTCAR", "other\n");
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(::chmod((folder + "/CONTCAR").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(::chown(tmp.c_str(), kUser, kUser), 0);
    EXPECT_EQ(InChild(true, tmp, +[] { ::raise(SIGKILL); }, [&] {
                  return kxWriteTextFile(wxString::FromUTF8(path), std::string(9000, 'n')) ? 0 : 1;
              }),
              128 + SIGKILL);
    std::vector<std::pair<std::string, std::string>> kept = FilesUnder(tmp);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].second, old);
    const std::string said = dir.file("said");
    ::chmod(dir.path().c_str(), 0777);
    for (const std::string& saved : {folder + "/CONTCAR", path}) {
        SCOPED_TRACE(saved);
        const int status = InChild(true, tmp, nullptr, [&] {
            kxScopedRecorder recorder;
            // Saved twice in one run: the copy is named at the first save only.
            const bool written = kxWriteTextFile(wxString::FromUTF8(saved), std::string("first\n")) &&
                                 kxWriteTextFile(wxString::FromUTF8(saved), std::string("new\n"));
            std::string lines;
            for (const wxString& m : recorder.ui.Messages()) lines += m.utf8_string() + "\n";
            WriteFile(said, lines);
            return written ? 0 : 1;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ReadFile(saved), "new\n");
        if (saved == path)
            EXPECT_EQ(ReadFile(said), "An earlier save of \"" + path +
                                          "\" was stopped before it ended; the content the file had before it is kept "
                                          "in \"" + kept[0].first + "\".\n");
        else
            EXPECT_EQ(ReadFile(said), "");
    }
    EXPECT_EQ(FilesUnder(tmp), kept);
    ::chmod(folder.c_str(), 0755);
}

// A save stopped after its new content is whole and before it takes the file's place (the run
// killed, or the writing code throwing) leaves the old file whole. A kill leaves one file more
// beside it, the new content under a name that says what it is: the file's own name (shortened
// where the folder's limit on names asks for it) and ".korvix-unfinished-save-" with six
// characters; a throw leaves nothing.
TEST(PrivateFileWriter, ASaveStoppedBeforeItsRenameLeavesTheOldFileAndANamedUnfinishedSave)
{
    // 251 bytes, whose "é" straddles the place where the name is cut to make room for the tail.
    const std::string longName = std::string(224, 'a') + "\xc3\xa9" + std::string(20, 'b') + ".vasp";
    struct Case {
        const char* name;
        std::string file;
        bool exists;
        bool killed;  // else the code that writes throws
    };
    const Case cases[] = {
        {"POSCAR replaced, killed", "POSCAR", true, true},
        {"new file, killed", "CONTCAR", false, true},
        {"name near the folder's limit, killed", longName, true, true},
        {"POSCAR replaced, the writer throws", "POSCAR", true, false},
        {"new file, the writer throws", "CONTCAR", false, false},
    };
    const std::string old = "old content\n", fresh(7000, 'n');
    const std::string tail = ".korvix-unfinished-save-";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file(c.file);
        if (c.exists) WriteFile(path, old);
        void (*stop)() = c.killed ? +[] { ::raise(SIGKILL); } : +[] { throw std::runtime_error("stopped"); };
        const int status = InChild(false, dir.path(), stop, [&] {
            try {
                return kxWriteTextFile(wxString::FromUTF8(path), fresh) ? 0 : 1;
            } catch (const std::runtime_error&) {
                return 3;
            }
        });
        EXPECT_EQ(status, c.killed ? 128 + SIGKILL : 3);
        std::vector<std::pair<std::string, std::string>> others;
        for (const auto& f : FilesUnder(dir.path()))
            if (f.first != path) others.push_back(f);
        if (c.exists)
            EXPECT_EQ(ReadFile(path), old);
        else
            EXPECT_FALSE(fs::exists(path));
        if (!c.killed) {
            EXPECT_TRUE(others.empty()) << others[0].first;
            continue;
        }
        ASSERT_EQ(others.size(), 1u);
        const std::string left = fs::path(others[0].first).filename().string();
        EXPECT_EQ(others[0].second, fresh);
        EXPECT_LE(left.size(), size_t(NAME_MAX));
        ASSERT_GT(left.size(), tail.size() + 6) << left;
        const std::string stem = left.substr(0, left.size() - tail.size() - 6);
        EXPECT_EQ(left.substr(stem.size(), tail.size()), tail) << left;
        EXPECT_FALSE(stem.empty());
        EXPECT_EQ(c.file.rfind(stem, 0), 0u) << "\"" << left << "\" is not named after \"" << c.file << "\"";
        // What is left of the name is whole characters.
        EXPECT_TRUE(wxString::FromUTF8(stem).utf8_string() == stem) << left;
    }
}
