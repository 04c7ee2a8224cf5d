// The program started as a script starts it, where the start itself can go wrong: no display to
// open, a file name beyond ASCII under the "C" locale, a file of gigabytes of zeros. Each run is
// the built korvix in a child process with a fresh home folder; what it prints, how it ends and
// what it cost (from the child's resource usage) are checked.
#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include <wx/image.h>
#include <wx/log.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace batchstart {

struct Outcome {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out, err;
    double cpuSeconds = 0;  // user and system time of the child
    long maxRssKb = 0;
};

// Runs korvix with the words given; `env` sets (or, with an empty value, removes) variables.
Outcome RunKorvix(const std::string& home, const std::vector<std::string>& words,
              const std::map<std::string, std::string>& env = {})
{
    Outcome run;
    std::string program = KorvixProgram();
    std::vector<std::string> args(words);
    std::vector<char*> argv{program.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "HOME" && !env.count(name)) environment.push_back(entry);
    }
    environment.push_back("HOME=" + home);
    for (const auto& [name, value] : env)
        if (!value.empty()) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) ::close(fd);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    auto drain = [](int fd, std::string* into) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) into->append(buffer, size_t(n));
        ::close(fd);
    };
    std::thread errReader(drain, errPipe[0], &run.err);
    drain(outPipe[0], &run.out);
    errReader.join();
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.maxRssKb = usage.ru_maxrss;
    return run;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Home(const TempDir& dir)
{
    ::mkdir(dir.file("home").c_str(), 0700);
    return dir.file("home");
}

// A regular file of `size` bytes that starts with `text` and is a hole (zeros) after it.
void WriteSparse(const std::string& path, const std::string& text, off_t size)
{
    WriteFile(path, text);
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

}  // namespace batchstart


// Without a display the run says so on one line of standard error and ends with a failure,
// instead of the widget library's message box that cannot open there either.
TEST(BatchStart, WithoutADisplayOneLineAndAFailure)
{
    TempDir dir;
    const batchstart::Outcome r = batchstart::RunKorvix(batchstart::Home(dir),
                            {"-gom", TestData("script/coords.gom"), "-s", TestData("script/print.script"),
                             TestData("cif/nacl-symbol.cif")},
                            {{"DISPLAY", ":299"}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.status, -1) << "ended by a signal";
    const std::vector<std::string> lines = batchstart::Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_EQ(lines[0], "korvix: cannot open display \":299\"");
    EXPECT_EQ(r.out, "");
}

// A file name is opened as the bytes the shell passed, whatever the locale: under "C" a name with
// "é" and Chinese letters gives what the same file gives under a plain name.
TEST(BatchStart, NonAsciiFileNameUnderTheCLocale)
{
    TempDir dir;
    const std::string plain = dir.file("nacl.cif");
    const std::string named = dir.file("NaCl \xC3\xA9 \xE7\xBB\x93\xE6\x99\xB6.cif");  // "NaCl é 结晶.cif"
    WriteFile(plain, ReadFile(TestData("cif/nacl-symbol.cif")));
    WriteFile(named, ReadFile(TestData("cif/nacl-symbol.cif")));
    auto run = [&](const std::string& file) {
        return batchstart::RunKorvix(batchstart::Home(dir),
                         {"-gom", TestData("script/coords.gom"), "-s", TestData("script/print.script"), file},
                         {{"LC_ALL", "C"}, {"LANG", "C"}});
    };
    const batchstart::Outcome base = run(plain);
    const batchstart::Outcome got = run(named);
    ASSERT_EQ(base.status, 0) << base.err;
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.err.find("cannot open"), std::string::npos) << got.err;
    EXPECT_NE(base.out.find("atom Na"), std::string::npos) << base.out;
    EXPECT_EQ(got.out, base.out);
}

// Gigabytes of zeros are no text: a sparse file of zeros alone is refused at once, with a message
// and a failure; a structure the zeros follow (a killed job's file) is kept and the zeros told.
// Either run costs no more time and memory than opening a small file does. The bound is loose
// (5 s of processor time, 200 MB) and taken against the same run on a small file, so that a slow
// or sanitised build does not count.
TEST(BatchStart, HugeFilesOfZerosAreRefusedQuickly)
{
    TempDir dir;
    const off_t twoGb = off_t(2) << 30;
    const std::string xyz = "8\nsodium chloride\nNa 0 0 0\nNa 0 2.82 2.82\nNa 2.82 0 2.82\nNa 2.82 2.82 0\n"
                            "Cl 2.82 2.82 2.82\nCl 2.82 0 0\nCl 0 2.82 0\nCl 0 0 2.82\n";
    WriteFile(dir.file("small.xyz"), xyz);
    const std::vector<std::string> words{"-gom", TestData("script/coords.gom"), "-s", TestData("script/print.script")};
    auto words_with = [&](const std::string& file) {
        std::vector<std::string> w = words;
        w.push_back(file);
        return w;
    };
    const batchstart::Outcome base =
        batchstart::RunKorvix(batchstart::Home(dir), words_with(dir.file("small.xyz")));
    ASSERT_EQ(base.status, 0) << base.err;

    struct Case {
        const char* name;
        std::string text;
        bool kept;  // the structure before the zeros opens
    } cases[] = {{"POSCAR", "", false}, {"padded.xyz", xyz, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        batchstart::WriteSparse(path, c.text, twoGb);
        const batchstart::Outcome r = batchstart::RunKorvix(batchstart::Home(dir), words_with(path));
        ::unlink(path.c_str());
        EXPECT_NE(r.status, -1) << "ended by a signal";
        if (c.kept) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, base.out);
        } else {
            EXPECT_NE(r.status, 0);
        }
        EXPECT_NE(r.err.find("binary"), std::string::npos) << r.err;
        EXPECT_LT(r.cpuSeconds, base.cpuSeconds + 5.0);
        EXPECT_LT(r.maxRssKb, base.maxRssKb + 200 * 1024);
    }
}

// A script named with "-s" runs on every file of the command line, as a script loaded with File >
// Load Script runs on every file opened after it: three files print three blocks, in the order
// of their words, and the script's "quit" ends the run after the last.
TEST(BatchStart, TheScriptRunsOnEveryFileNamed)
{
    TempDir dir;
    const char* const elements[] = {"Na", "K", "Li"};
    std::vector<std::string> words{"-gom", TestData("script/coords.gom"), "-s", TestData("script/print.script")};
    for (const char* e : elements) {
        ASSERT_EQ(::mkdir(dir.file(e).c_str(), 0700), 0);
        const std::string path = dir.file(std::string(e) + "/POSCAR");
        WriteFile(path, std::string(e) + " cube\n1.0\n3 0 0\n0 3 0\n0 0 3\n" + e + "\n1\nDirect\n0 0 0\n");
        words.push_back(path);
    }
    const batchstart::Outcome r = batchstart::RunKorvix(batchstart::Home(dir), words);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> atoms;
    for (const std::string& line : batchstart::Lines(r.out))
        if (line.rfind("atom ", 0) == 0) atoms.push_back(line.substr(5, line.find(' ', 5) - 5));
    EXPECT_EQ(atoms, std::vector<std::string>({"Na", "K", "Li"})) << r.out;
}

// A script that cannot be read ends a run with "-s" at once, with the file and what it is on
// one line and status 1, instead of a window that waits for ever; the files named are not opened.
TEST(BatchStart, AScriptThatCannotBeReadEndsTheRunNamingTheFileAndItsKind)
{
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("scripts").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(dir.file("pipe.script").c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* why;
    } rows[] = {
        {dir.file("prnt.script"), "No such file or directory"},
        {dir.file("scripts"), "it is a folder, not a regular file"},
        {dir.file("pipe.script"), "it is a named pipe (FIFO), not a regular file"},
        {"/dev/zero", "it is a character device, not a regular file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        const batchstart::Outcome r =
            batchstart::RunKorvix(batchstart::Home(dir), {"-s", row.path, TestData("cif/nacl-symbol.cif")});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "korvix: cannot read script \"" + row.path + "\": " + row.why + "\n");
        EXPECT_EQ(r.out, "");
    }
}

// The run's own lines show a file name's control bytes as the messages do: an escape sequence in
// a name reaches the terminal as "\x1B", not as a colour change, and a line feed as "\x0A", so
// that a name cannot pass as a line of its own.
TEST(BatchStart, ControlBytesOfAFileNameAreShownEscaped)
{
    TempDir dir;
    const struct {
        const char* name;
        const char* shown;
    } rows[] = {
        {"red\x1B[31m.xyz", "red\\x1B[31m.xyz"},
        {"bell\x07.xyz", "bell\\x07.xyz"},
        {"two\nlines.xyz", "two\\x0Alines.xyz"},
        {"tab\t.xyz", "tab\\x09.xyz"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shown);
        const batchstart::Outcome r = batchstart::RunKorvix(batchstart::Home(dir),
                                                            {"-gom", TestData("script/coords.gom"), "-s",
                                                             TestData("script/print.script"), dir.file(row.name)});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "korvix: cannot open \"" + dir.file(row.shown) + "\": No such file or directory\n");
    }
}

// A property file named with "-p" whose text ends at binary bytes is told, and the run fails,
// wherever its word stands: before the structure file (with no document open yet, the property
// opens with the structure that lies beside it) or after it.
TEST(BatchStart, ABinaryPropertyFileIsToldWhateverItsPlaceOnTheCommandLine)
{
    TempDir dir;
    // A structure of the EIGENVAL's 4 atoms: its run's (one of another count is not opened with it).
    WriteFile(dir.file("POSCAR"), ReadFile(TestData("plot/property/POSCAR.lobster")));
    std::string eigenval = ReadFile(TestData("plot/bands/EIGENVAL"));
    const std::string where = ": line " + std::to_string(std::count(eigenval.begin(), eigenval.end(), '\n') + 1) +
                              ": the file holds binary bytes from byte " + std::to_string(eigenval.size()) + " on";
    for (int k = 0; k < 512; ++k) eigenval += char(k * 37 % 256);
    WriteFile(dir.file("EIGENVAL"), eigenval);
    const std::vector<std::string> script{"-gom", TestData("script/coords.gom"), "-s", TestData("script/print.script")};
    const std::vector<std::vector<std::string>> orders = {{"-p", dir.file("EIGENVAL"), dir.file("POSCAR")},
                                                          {dir.file("POSCAR"), "-p", dir.file("EIGENVAL")}};
    for (const std::vector<std::string>& order : orders) {
        std::vector<std::string> words = script;
        words.insert(words.end(), order.begin(), order.end());
        SCOPED_TRACE(order[0]);
        const batchstart::Outcome r = batchstart::RunKorvix(batchstart::Home(dir), words);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(dir.file("EIGENVAL") + where), std::string::npos) << r.err;
    }
}

// A property file named with "-p" whose body holds a stray control byte inside a number (a BEL
// after the minus of an energy of a COHPCAR) is refused, naming its line, and the run fails: no
// page shows the number the byte spoils.
TEST(BatchStart, AStrayByteInAPropertyNumberIsRefusedAtItsLine)
{
    TempDir dir;
    std::string cohpcar = ReadFile(TestData("plot/property/COHPCAR.lobster"));
    size_t at = 0;
    for (int line = 1; line < 156; ++line) at = cohpcar.find('\n', at) + 1;
    ASSERT_EQ(cohpcar[at], '-');
    cohpcar.insert(at + 1, "\a");
    WriteFile(dir.file("COHPCAR.lobster"), cohpcar);
    const batchstart::Outcome r = batchstart::RunKorvix(
        batchstart::Home(dir),
        {"-gom", TestData("script/coords.gom"), "-s", TestData("script/print.script"), "-p", dir.file("COHPCAR.lobster")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(dir.file("COHPCAR.lobster") + ": line 156: a control byte stands inside the number"),
              std::string::npos)
        << r.err;
}

// A batch run's `save png`, started from a desktop: the picture is the one drawn on a bare X
// server, size and pixels, whether a window manager runs or not, and the run says nothing of the
// widget library's checks. Each run is the built korvix on an X server of its own, of one size.
namespace batchpicture {

namespace fs = std::filesystem;

struct Saved {
    int status = -1;
    std::string err;
    wxImage picture;
};

bool Found(const std::string& program)
{
    return RunProgram({"sh", "-c", "command -v " + program}, "/dev/null", "/dev/null") == 0;
}

// korvix saves the picture of a structure through the README's script, on a fresh X server of
// 1280x1024, under `windowManager` (none when empty), over an old picture of that name.
Saved SavePicture(const std::string& windowManager)
{
    TempDir dir;
    const std::string structure = dir.file("nacl-symbol.cif"), picture = structure + ".png";
    WriteFile(structure, ReadFile(TestData("cif/nacl-symbol.cif")));
    WriteFile(picture, "the old picture\n");
    fs::create_directory(dir.file("home"));
    std::vector<std::string> words = {"env", "HOME=" + dir.file("home"), "LIBGL_ALWAYS_SOFTWARE=1", "xvfb-run", "-a",
                                      "-s", "-screen 0 1280x1024x24 +extension GLX +render -noreset"};
    if (!windowManager.empty()) {
        words.push_back("bash");
        words.push_back(SourceDir() + "/tests/app/gui/UnderAWindowManager.sh");
        words.push_back(windowManager);
    }
    for (const std::string& w : {KorvixProgram(), std::string("-s"), TestData("script/picture.script"), structure})
        words.push_back(w);
    Saved run;
    run.status = RunProgram(words, dir.file("out"), dir.file("err"));
    run.err = ReadFile(dir.file("err"));
    wxLogNull quiet;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
    run.picture.LoadFile(wxString::FromUTF8(picture), wxBITMAP_TYPE_PNG);
    return run;
}

}  // namespace batchpicture

TEST(BatchPicture, IsTheSameUnderAWindowManagerAsOnABareServer)
{
    using namespace batchpicture;
    if (!Found("xvfb-run") || !Found("openbox")) GTEST_SKIP() << "xvfb-run and openbox are needed";
    const Saved bare = SavePicture("");
    ASSERT_EQ(bare.status, 0) << bare.err;
    ASSERT_TRUE(bare.picture.IsOk()) << "no picture on a bare server";
    ASSERT_GT(bare.picture.GetWidth(), 1000);
    const Saved managed = SavePicture("openbox");
    EXPECT_EQ(managed.status, 0) << managed.err;
    EXPECT_EQ(managed.err.find("internal check failed"), std::string::npos) << managed.err;
    ASSERT_TRUE(managed.picture.IsOk()) << "no picture under a window manager";
    ASSERT_EQ(managed.picture.GetSize(), bare.picture.GetSize());
    const size_t bytes = size_t(bare.picture.GetWidth()) * size_t(bare.picture.GetHeight()) * 3;
    size_t differing = 0;
    for (size_t k = 0; k < bytes; ++k) differing += bare.picture.GetData()[k] != managed.picture.GetData()[k];
    EXPECT_EQ(differing, 0u) << "of " << bytes << " bytes";
}
