// Every door through which the program writes a file, against what a disk or a person can do to
// the file while it is written: a full disk, a read-only folder, a symbolic link, a hard link, a
// kill during the write and a folder where the file should be. Each cell leaves the old file
// whole or the new one whole (the new one read by its format's rules: the image library reads a
// picture, ghostscript an EPS file, the program its own files and property data), keeps the
// links, says one message naming the file and the system's reason, and a batch run whose write
// failed ends with status 1. The standard output of a batch run and of vorbin is checked on
// /dev/full and on a small disk.
#include <gtest/gtest.h>

#include "app/gui/MainWindowFixture.h"
#include "support/TestSupport.h"

#include "base/kxUi.h"
#include "document/kxCore.h"
#include "export/ExportCore.h"
#include "export/ExportWorld.h"
#include "export/MovieOut.h"
#include "model/FileType.h"
#include "native/SaveMol.h"
#include "plot/PropertyModel.h"
#include "preferences/AtomPrefs.h"
#include "base/PrivateFileWriter.h"
#include "print/korvixPrint.h"
#include "script/ScriptFiles.h"
#include "view/ViewScaleForms.h"

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/palette.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace writehazards {

namespace fs = std::filesystem;

enum class Hazard { FullDisk, ReadOnlyFolder, SymbolicLink, HardLink, Kill, FolderInPlace };

const char* Name(Hazard h)
{
    switch (h) {
    case Hazard::FullDisk: return "full disk";
    case Hazard::ReadOnlyFolder: return "read-only folder";
    case Hazard::SymbolicLink: return "symbolic link";
    case Hazard::HardLink: return "hard link";
    case Hazard::Kill: return "kill during the write";
    case Hazard::FolderInPlace: return "folder in the file's place";
    }
    return "";
}

// What one write did: the messages it said (a batch run: its lines of standard error) and, for a
// batch run, its exit status (-1 for a run inside this process; 128 + signal when one ended it).
struct Said {
    std::vector<std::string> messages;
    int status = -1;
};

struct Child {
    pid_t pid = -1;
    int err = -1;  // read end of its standard error
};

// A door: how it writes `target` (a batch run: how the run starts), and whether bytes are a
// whole file of its format (empty) or what is wrong with them.
struct Door {
    const char* name;
    const char* file;  // the target's name in its folder
    std::function<Said(const std::string& folder, const std::string& target)> write;  // in this process
    std::function<Child(const std::string& folder, const std::string& target)> start;  // a batch run
    std::function<std::string(const std::string& bytes)> whole;
    std::string old;   // the file the person had there
    bool userMode = true;  // gets the mode of the file it replaces (a preference file stays private)
    const char* input = nullptr;  // a file under tests/data the run opens from the target's folder

    bool Batch() const { return bool(start); }
    void Setup(const std::string& folder) const
    {
        if (input) WriteFile(folder + "/" + fs::path(input).filename().string(), ReadFile(TestData(input)));
    }
    Said Write(const std::string& folder, const std::string& target) const;
};

// ---------------------------------------------------------------- checking by the format's rules

void ImageHandlers();

std::string ImageFault(const std::string& bytes, wxBitmapType type)
{
    ImageHandlers();
    wxLogNull quiet;
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(in, type) || image.GetWidth() < 16 || image.GetHeight() < 16)
        return "not a whole picture of " + std::to_string(bytes.size()) + " bytes";
    return "";
}

std::string EpsFault(const std::string& bytes)
{
    if (bytes.rfind("%!PS-Adobe", 0) != 0) return "no EPS header";
    TempDir dir;
    WriteFile(dir.file("x.eps"), bytes);
    if (RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", dir.file("x.eps")}, dir.file("out"),
                   dir.file("err")) != 0)
        return "ghostscript refuses it";
    if (ReadFile(dir.file("err")).find("%%BoundingBox:") == std::string::npos) return "ghostscript finds no page";
    return "";
}

// Opened again by the program through detection: as many atoms as the structure written.
std::string ReopenedFault(const std::string& bytes, const std::string& name, size_t atoms)
{
    TempDir dir;
    WriteFile(dir.file(name), bytes);
    ExportWorld w;
    KorvixMolecule* doc = w.Open(dir.file(name));
    if (!doc || !doc->CurMol() || !doc->CurMol()->atoms) return "the program does not open it";
    if (doc->CurMol()->atoms->GetCount() != atoms)
        return "it holds " + std::to_string(doc->CurMol()->atoms->GetCount()) + " atoms";
    return "";
}

std::string DoscarFault(const std::string& bytes)
{
    TempDir dir;
    WriteFile(dir.file("DOSCAR"), bytes);
    kxScopedRecorder quiet;
    kxCore core;
    kxPropertyModel model(&core, nullptr);
    if (!model.Add_Property(dir.file("DOSCAR"), wxArrayString(), FMT_VASP_DOSCAR) || model.pages.empty() ||
        !model.pages[0]->propData || model.pages[0]->propData->data.GetCount() == 0)
        return "not a DOSCAR the program reads";
    return "";
}

void ImageHandlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF)) wxInitAllImageHandlers();
}

std::string Picture(wxBitmapType type)
{
    ImageHandlers();
    wxImage image(32, 32);
    image.SetRGB(wxRect(0, 0, 32, 32), 200, 30, 30);
    if (type == wxBITMAP_TYPE_GIF) {
        const unsigned char red[] = {200}, green[] = {30}, blue[] = {30};
        image.SetPalette(wxPalette(1, red, green, blue));
    }
    wxMemoryOutputStream out;
    image.SaveFile(out, type);
    std::string bytes(size_t(out.GetLength()), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// ---------------------------------------------------------------- running the program

// How the writes of a cell run: as another user (a person who is not root, with the groups
// given) and with the temporary place in a folder of the cell's own. Set by the cell for the
// life of the object.
struct RunAs {
    bool otherUser = false;
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
    std::string home;        // the user's own home folder
    std::string xauthority;  // a copy of the display's key the user may read
    std::string tmpdir;      // TMPDIR of the run; empty: as it is
};
const RunAs* g_runAs = nullptr;

// Makes `as` the user 4242 with a home of its own, owner of `folders`, given a copy of the
// display's key it may read; false where a folder or the key cannot be given to it.
bool ActAsUser4242(const TempDir& dir, const std::vector<std::string>& folders, RunAs* as)
{
    as->otherUser = true;
    as->uid = 4242;
    as->gid = 4242;
    as->home = dir.file("home");
    fs::create_directory(as->home);
    if (::chown(as->home.c_str(), as->uid, as->gid) != 0) return false;
    for (const std::string& f : folders)
        if (::chown(f.c_str(), as->uid, as->gid) != 0) return false;
    if (const char* key = std::getenv("XAUTHORITY")) {
        as->xauthority = dir.file("xauthority");
        WriteFile(as->xauthority, ReadFile(key));
        if (::chown(as->xauthority.c_str(), as->uid, as->gid) != 0) return false;
    }
    return true;
}

struct ScopedRunAs {
    explicit ScopedRunAs(const RunAs& as) { g_runAs = &as; }
    ~ScopedRunAs() { g_runAs = nullptr; }
};

// In a child process: becomes the other user of the current setting; false when it cannot.
bool BecomeOtherUser()
{
    if (!g_runAs || !g_runAs->otherUser) return true;
    // Dumpable again after the change, so that its own /proc files stay the process's to read.
    return ::setgroups(g_runAs->groups.size(), g_runAs->groups.data()) == 0 &&
           ::setresgid(g_runAs->gid, g_runAs->gid, g_runAs->gid) == 0 &&
           ::setresuid(g_runAs->uid, g_runAs->uid, g_runAs->uid) == 0 && ::prctl(PR_SET_DUMPABLE, 1) == 0;
}

// Starts korvix with these words, standard output into `outPath` ("" for a pipe that is read
// and thrown away: /dev/null) and HOME in `home`.
Child Start(const std::vector<std::string>& words, const std::string& home, const std::string& outPath = "/dev/null")
{
    std::string program = KorvixProgram();
    std::vector<std::string> args(words);
    std::vector<char*> argv{program.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    std::vector<std::string> replaced = {"HOME="};
    if (g_runAs && !g_runAs->tmpdir.empty()) replaced.push_back("TMPDIR=");
    if (g_runAs && g_runAs->otherUser) replaced.push_back("XAUTHORITY=");
    for (char** e = environ; *e; ++e)
        if (std::none_of(replaced.begin(), replaced.end(), [&](const std::string& r) { return std::string(*e).rfind(r, 0) == 0; }))
            environment.push_back(*e);
    environment.push_back("HOME=" + (g_runAs && g_runAs->otherUser ? g_runAs->home : home));
    if (g_runAs && !g_runAs->tmpdir.empty()) environment.push_back("TMPDIR=" + g_runAs->tmpdir);
    if (g_runAs && g_runAs->otherUser) environment.push_back("XAUTHORITY=" + g_runAs->xauthority);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    int errPipe[2];
    Child c;
    if (::pipe(errPipe) != 0) return c;
    c.pid = ::fork();
    if (c.pid == 0) {
        if (!BecomeOtherUser()) ::_exit(125);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0) ::_exit(126);
        ::dup2(out, 1);
        ::dup2(errPipe[1], 2);
        ::close(errPipe[0]);
        ::close(errPipe[1]);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(errPipe[1]);
    c.err = errPipe[0];
    return c;
}

Said Finish(Child c)
{
    Said said;
    std::string err;
    char buffer[4096];
    for (ssize_t n; (n = ::read(c.err, buffer, sizeof buffer)) > 0;) err.append(buffer, size_t(n));
    ::close(c.err);
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    said.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    size_t at = 0;
    while (at < err.size()) {
        const size_t end = err.find('\n', at);
        const std::string line = err.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Mesa's and the toolkit's own chatter is not the program's.
        if (line.find("MESA") == std::string::npos && line.find("Gtk-") == std::string::npos &&
            line.find("libEGL") == std::string::npos && line.find("dbind-") == std::string::npos && !line.empty())
            said.messages.push_back(line);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return said;
}

std::string Home()
{
    static TempDir home;
    return home.path();
}

Said Door::Write(const std::string& folder, const std::string& target) const
{
    if (!Batch() && g_runAs && (g_runAs->otherUser || !g_runAs->tmpdir.empty())) {
        // A door of this process, in a child that is the other user: its messages come back a
        // line each through a pipe.
        int pipeFd[2];
        if (::pipe(pipeFd) != 0) return Said{{"no pipe"}, -1};
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeFd[0]);
            if (!g_runAs->tmpdir.empty()) ::setenv("TMPDIR", g_runAs->tmpdir.c_str(), 1);
            if (!BecomeOtherUser()) ::_exit(125);
            std::string lines;
            // A message of several lines stays one message.
            for (std::string m : write(folder, target).messages) {
                std::replace(m.begin(), m.end(), '\n', ' ');
                lines += m + "\n";
            }
            const bool sent = ::write(pipeFd[1], lines.data(), lines.size()) == ssize_t(lines.size());
            ::_exit(sent ? 0 : 1);
        }
        ::close(pipeFd[1]);
        Said said = Finish({pid, pipeFd[0]});
        said.status = -1;  // the status of the child is not the door's
        return said;
    }
    if (!Batch()) return write(folder, target);
    // What a run says about what it read (a warning on the property file) is not about the write:
    // the lines that count name the folder written into.
    Said said = Finish(start(folder, target));
    said.messages.erase(std::remove_if(said.messages.begin(), said.messages.end(),
                                       [&](const std::string& m) { return m.find(folder) == std::string::npos; }),
                        said.messages.end());
    return said;
}

// A script of these lines, kept for the whole test program.
std::string Script(const std::string& lines)
{
    static TempDir scripts;
    static const bool open = ::chmod(scripts.path().c_str(), 0755) == 0;  // the other user runs them too
    (void)open;
    static int made = 0;
    const std::string path = scripts.file(std::to_string(++made) + ".script");
    WriteFile(path, lines);
    return path;
}

// A DOSCAR of the total DOS alone, which the property window shows as one page; kept for the
// whole test program.
std::string OnePageDos()
{
    static TempDir files;
    static const std::string path = [] {
        ::chmod(files.path().c_str(), 0755);  // the other user opens it too
        std::ostringstream out;
        out << "    4    4    1    0\n  0.1290473E+02  0.3876700E-09  0.3876700E-09  0.6038000E-09  0.5000000E-15\n"
               "  1.0000000000000000E-004\n  CAR \ntotal DOS only\n     4.00000000     -6.00000000 201     -2.89003000     1.00000000\n";
        double integral = 0;
        for (int i = 0; i < 201; ++i) {
            const double e = -6 + 0.05 * i, dos = 1 + 0.5 * std::sin(e);
            integral += dos * 0.05;
            out << "  " << e << " " << dos << " " << integral << "\n";
        }
        const std::string file = files.file("DOSCAR");
        WriteFile(file, out.str());
        ::chmod(file.c_str(), 0644);
        return file;
    }();
    return path;
}

// A stand-in for the movie encoder (no ffmpeg is packaged for the tests): it lays the frames it
// is given end to end into the movie file, its last argument. Made once, before any cell runs,
// for the whole test program, where another user may run it too.
std::string MovieEncoder()
{
    static TempDir bin;
    static const std::string path = [] {
        ::chmod(bin.path().c_str(), 0755);
        const std::string encoder = bin.file("ffmpeg");
        WriteFile(encoder, "#!/bin/sh\n"
                           "while [ $# -gt 1 ]; do [ \"$1\" = -i ] && frames=$2; shift; done\n"
                           "exec cat \"$(dirname \"$frames\")\"/frame_*.png > \"$1\"\n");
        ::chmod(encoder.c_str(), 0755);
        return encoder;
    }();
    return path;
}

const int kMovieFrames = 3;

// The stand-in's movie read by its own rules: the frames' pictures end to end, each a whole PNG.
std::string MovieFault(const std::string& bytes)
{
    static const std::string signature("\x89PNG\r\n\x1a\n", 8);
    std::vector<size_t> starts;
    for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1))
        starts.push_back(at);
    if (starts.size() != size_t(kMovieFrames) || starts[0] != 0) return "not the movie of " + std::to_string(kMovieFrames) + " frames";
    starts.push_back(bytes.size());
    for (size_t k = 0; k + 1 < starts.size(); ++k)
        if (const std::string bad = ImageFault(bytes.substr(starts[k], starts[k + 1] - starts[k]), wxBITMAP_TYPE_PNG);
            !bad.empty())
            return "frame " + std::to_string(k + 1) + " is " + bad;
    return "";
}

// ---------------------------------------------------------------- the doors

std::vector<Door> Doors()
{
    std::vector<Door> doors;
    const std::string nacl = TestData("cif/nacl-symbol.cif");
    const size_t naclAtoms = [&] {
        ExportWorld w;
        KorvixMolecule* doc = w.Open(nacl);
        return doc && doc->CurMol() && doc->CurMol()->atoms ? doc->CurMol()->atoms->GetCount() : size_t(0);
    }();
    // A door of this process: the recorder answers the file chooser with the target.
    auto inProcess = [](std::function<void(ExportWorld&, const std::string&)> act) {
        return [act](const std::string&, const std::string& target) {
            Said said;
            ExportWorld w;
            act(w, target);
            for (const wxString& m : w.rec.ui.Messages()) said.messages.push_back(m.utf8_string());
            return said;
        };
    };
    doors.push_back({"File > Save", "nacl.kvx", inProcess([nacl](ExportWorld& w, const std::string& target) {
                         KorvixMolecule* doc = w.Open(nacl);
                         w.rec.ui.fileAnswers.push_back(wxString::FromUTF8(target));
                         Speicher_Molecule_Intern(&w.core, doc);
                     }),
                     {}, [naclAtoms](const std::string& b) { return ReopenedFault(b, "x.kvx", naclAtoms); }, "the old file\n"});
    doors.push_back({"File > Print", "nacl.eps", inProcess([nacl](ExportWorld& w, const std::string& target) {
                         KorvixMolecule* doc = w.Open(nacl);
                         korvixPrint p(&w.core);
                         p.Do_Printing(wxString::FromUTF8(target), doc->CurMol(), PRINT_HIGH_EPS);
                     }),
                     {}, EpsFault, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nshowpage\n"});
    doors.push_back({"Export > Save to File", "nacl.xmol", inProcess([nacl](ExportWorld& w, const std::string& target) {
                         KorvixMolecule* doc = w.Open(nacl);
                         kxExportCore ex(&w.core, doc);
                         ex.exportCode = FMT_XMOL;
                         ex.Make_File(FMT_XMOL, false);
                         w.rec.ui.fileAnswers.push_back(wxString::FromUTF8(target));
                         ex.Export_Action(6933, ex.outText);
                     }),
                     {},
                     [](const std::string& b) {
                         // The count line, the title and as many atom lines; the program reads them all.
                         std::istringstream in(b);
                         size_t n = 0, lines = 0;
                         std::string line;
                         in >> n;
                         std::getline(in, line);
                         while (std::getline(in, line)) lines += line.empty() ? 0 : 1;
                         if (n == 0 || lines != n + 1) return std::string("not an XMol file of whole atom lines");
                         return ReopenedFault(b, "x.xmol", n);
                     },
                     "the old file\n"});
    doors.push_back({"Save Zoomsettings", "zoom.kxs", inProcess([nacl](ExportWorld& w, const std::string& target) {
                         w.Open(nacl);
                         w.rec.ui.fileAnswers.push_back(wxString::FromUTF8(target));
                         kxSaveZoomSettings(w.core);
                     }),
                     {}, [](const std::string& b) -> std::string {
                         TempDir dir;
                         WriteFile(dir.file("zoom"), b);
                         _ScriptAr lines;
                         if (!kxReadScript(dir.file("zoom"), lines, nullptr) || b.rfind("set quat ", 0) != 0 ||
                             b.find("\nset zoom ") == std::string::npos || b.back() != '\n')
                             return "not the two lines of zoom settings";
                         return "";
                     },
                     "the old file\n"});
    doors.push_back({"preference file", "defaults_pref", inProcess([](ExportWorld& w, const std::string& target) {
                         w.core.prefsDir = wxString::FromUTF8(fs::path(target).parent_path().string()) + "/";
                         w.core.atomPrefs->Close_AtPrefDial(ID_PREFS_SAVE_QUIET, nullptr);
                     }),
                     {}, [](const std::string& b) -> std::string {
                         if (b.rfind("# DON'T EDIT ANYTHING HERE", 0) != 0 || b.find("\nthread_num=") == std::string::npos)
                             return "not a preference file";
                         return "";
                     },
                     "the old file\n", false});
    // Export > Movie > MPEG Movie: its frames (a picture each, written straight into their files,
    // so that the writer's hook meets the movie alone), joined by the stand-in encoder. A movie
    // made reports what it made; only a failure counts as a message here.
    doors.push_back({"MPEG movie", "salt.mpg",
                     [encoder = MovieEncoder()](const std::string&, const std::string& target) {
                         Said said;
                         // What the writer tells the person on the way (a copy an earlier save left).
                         kxScopedRecorder told;
                         int left = kMovieFrames;
                         const std::string picture = Picture(wxBITMAP_TYPE_PNG);
                         const kxMovieOutResult r = kxWriteMovie(
                             kxPlanMovieOut(target), [&] { return left-- > 0; },
                             [&](const std::string& frame) {
                                 std::ofstream out(frame, std::ios::binary);
                                 out << picture;
                                 out.close();
                                 return bool(out);
                             },
                             encoder, 10, 2);
                         for (const wxString& m : told.ui.Messages()) said.messages.push_back(m.utf8_string());
                         if (!r.encoded) said.messages.push_back(r.message);
                         return said;
                     },
                     {}, MovieFault, "the old movie\n"});
    // Batch runs: a picture of the view beside the structure, the property window's pictures,
    // print and data.
    doors.push_back({"script save png", "nacl-symbol.cif.png", {},
                     [](const std::string& folder, const std::string&) {
                         return Start({"-s", TestData("script/picture.script"), folder + "/nacl-symbol.cif"}, Home());
                     },
                     [](const std::string& b) { return ImageFault(b, wxBITMAP_TYPE_PNG); }, Picture(wxBITMAP_TYPE_PNG),
                     true, "cif/nacl-symbol.cif"});
    doors.push_back({"script save gif", "nacl-symbol.cif.gif", {},
                     [](const std::string& folder, const std::string&) {
                         return Start({"-s", Script("save gif\nquit\n"), folder + "/nacl-symbol.cif"}, Home());
                     },
                     [](const std::string& b) { return ImageFault(b, wxBITMAP_TYPE_GIF); }, Picture(wxBITMAP_TYPE_GIF),
                     true, "cif/nacl-symbol.cif"});
    auto propRun = [](const std::string& line, const std::string& property = TestData("plot/property/DOSCAR.lobster.spin")) {
        return [line, property](const std::string&, const std::string& target) {
            return Start({"-s", Script("prop show prop 1\n" + line + " " + target + "\nquit\n"), property}, Home());
        };
    };
    // A save of the pictures of several pages writes a file a page; a DOS of one page writes the
    // one file named, so that a cell sees every file the door writes.
    doors.push_back({"script prop save jpeg", "dos.jpg", {}, propRun("prop save jpeg", OnePageDos()),
                     [](const std::string& b) { return ImageFault(b, wxBITMAP_TYPE_JPEG); }, Picture(wxBITMAP_TYPE_JPEG)});
    doors.push_back({"script prop save eps", "dos.eps", {}, propRun("prop save eps"), EpsFault,
                     "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nshowpage\n"});
    doors.push_back({"script prop write", "DOSCAR.out", {}, propRun("prop write 1"), DoscarFault, "the old file\n"});
    return doors;
}

// ---------------------------------------------------------------- one cell

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int ModeOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Fills a disk until not one more byte fits.
void Fill(const std::string& folder)
{
    const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(1024, 'x');
    while (::write(fd, block.data(), block.size()) == ssize_t(block.size())) {
    }
    while (::write(fd, "x", 1) == 1) {
    }
    ::close(fd);
}

// Faults of a write that had to fail: the old file as it was, one message naming the file and
// `reason`, a failed batch run, nothing left beside it.
std::string FailedFaults(const Door& d, const Said& said, const std::string& target, const std::string& reason,
                         const std::vector<std::string>& namesBefore, const std::string& folder)
{
    std::string faults;
    if (fs::is_directory(target)) {
        if (!fs::exists(target + "/keep")) faults += "the folder in the file's place was changed; ";
    } else if (ReadFile(target) != d.old) {
        faults += "the old file is not whole (" + std::to_string(fs::file_size(target)) + " bytes); ";
    }
    if (said.messages.size() != 1) {
        faults += std::to_string(said.messages.size()) + " messages";
        for (const std::string& m : said.messages) faults += " [" + m + "]";
        faults += "; ";
    } else if (said.messages[0].find(target) == std::string::npos || said.messages[0].find(reason) == std::string::npos) {
        faults += "the message \"" + said.messages[0] + "\" does not name the file and \"" + reason + "\"; ";
    }
    if (d.Batch() && said.status != 1) faults += "the run ended with status " + std::to_string(said.status) + "; ";
    if (Names(folder) != namesBefore) faults += "the folder holds other files now; ";
    return faults;
}

std::string WholeNewFaults(const Door& d, const Said& said, const std::string& written)
{
    std::string faults;
    const std::string bad = d.whole(ReadFile(written));
    if (!bad.empty()) faults += "the new file is " + bad + "; ";
    if (!said.messages.empty()) faults += "a message: " + said.messages[0] + "; ";
    if (d.Batch() && said.status != 0) faults += "the run ended with status " + std::to_string(said.status) + "; ";
    return faults;
}

// The room a file of `size` bytes holds on the small disk, whose pages are 4096 bytes.
size_t RoomHeld(size_t size) { return (size + 4095) / 4096 * 4096; }

std::string Cell(const Door& d, Hazard h)
{
    TempDir dir;
    const std::string folder = dir.file("f");
    fs::create_directory(folder);
    const std::string target = folder + "/" + d.file;
    const std::string report = dir.file("report");
    switch (h) {
    case Hazard::FullDisk:
    case Hazard::ReadOnlyFolder: {
        const bool full = h == Hazard::FullDisk;
        if (!full) {
            WriteFile(target, d.old);
            d.Setup(folder);
        }
        const int status = InMountedFolder(folder, full ? MountedFolder::Small : MountedFolder::ReadOnly, [&] {
            if (full) {
                WriteFile(target, d.old);
                d.Setup(folder);
                Fill(folder);
            }
            const std::vector<std::string> before = Names(folder);
            const Said said = d.Write(folder, target);
            if (full && ReadFile(target) != d.old && said.messages.empty() &&
                ReadFile(target).size() <= RoomHeld(d.old.size())) {
                // The new file fits in the room the old one holds on the disk: written whole in
                // place, as a hard-linked file is.
                WriteFile(report, WholeNewFaults(d, said, target) +
                                      (Names(folder) != before ? "the folder holds other files now; " : ""));
                return 0;
            }
            WriteFile(report, FailedFaults(d, said, target, full ? std::strerror(ENOSPC) : std::strerror(EROFS), before,
                                           folder));
            return 0;
        });
        if (status == -1) return "skipped: no mount namespace here";
        if (status != 0) return "the check ended with " + std::to_string(status);
        return ReadFile(report);
    }
    case Hazard::FolderInPlace: {
        fs::create_directory(target);
        WriteFile(target + "/keep", "kept\n");
        d.Setup(folder);
        const std::vector<std::string> before = Names(folder);
        return FailedFaults(d, d.Write(folder, target), target, std::strerror(EISDIR), before, folder);
    }
    case Hazard::SymbolicLink: {
        fs::create_directory(dir.file("real"));
        const std::string real = dir.file("real") + "/" + d.file;
        WriteFile(real, d.old);
        ::chmod(real.c_str(), 0640);
        fs::create_symlink(real, target);
        d.Setup(folder);
        const Said said = d.Write(folder, target);
        std::string faults = WholeNewFaults(d, said, real);
        if (!fs::is_symlink(target)) faults += "the link is a plain file now; ";
        if (d.userMode && ModeOf(real) != 0640) faults += "the mode is " + std::to_string(ModeOf(real)) + "; ";
        if (Names(dir.file("real")) != std::vector<std::string>{d.file}) faults += "other files beside the link's file; ";
        return faults;
    }
    case Hazard::HardLink: {
        WriteFile(target, d.old);
        ::chmod(target.c_str(), 0640);
        const std::string other = dir.file("other");
        fs::create_hard_link(target, other);
        d.Setup(folder);
        const Said said = d.Write(folder, target);
        std::string faults = WholeNewFaults(d, said, target);
        struct stat a, b;
        if (::stat(target.c_str(), &a) != 0 || ::stat(other.c_str(), &b) != 0 || a.st_ino != b.st_ino)
            faults += "the hard link is split; ";
        else if (ReadFile(other) == d.old)
            faults += "the other name still shows the old file; ";
        if (d.userMode && ModeOf(target) != 0640) faults += "the mode is " + std::to_string(ModeOf(target)) + "; ";
        return faults;
    }
    case Hazard::Kill: {
        WriteFile(target, d.old);
        std::string faults;
        Said said;
        d.Setup(folder);
        if (d.Batch()) {
            // The run is stopped as soon as anything in the folder changes.
            const std::vector<std::string> before = Names(folder);
            const fs::file_time_type stamp = fs::last_write_time(target);
            const Child run = d.start(folder, target);
            bool changed = false;
            for (int i = 0; i < 1200000 && !changed; ++i) {
                std::error_code ec;
                changed = Names(folder) != before || fs::last_write_time(target, ec) != stamp || ec;
                if (!changed) std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            if (changed) ::kill(run.pid, SIGTERM);
            Finish(run);
            if (!changed) faults += "nothing changed in the folder; ";
        } else {
            // Inside the program's writer, once the new file is whole and before it replaces the
            // old one, the run is told to stop.
            const pid_t pid = ::fork();
            if (pid == 0) {
                PrivateFileWriter::SetCommitHook([] { ::raise(SIGTERM); });
                d.Write(folder, target);
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGTERM) faults += "the run was not stopped in the write; ";
        }
        const std::string now = ReadFile(target);
        if (now != d.old) {
            const std::string bad = d.whole(now);
            if (!bad.empty()) faults += "neither the old file nor a whole new one: " + bad + "; ";
        }
        // Nothing but whole files: a page written before the stop is one.
        for (const std::string& n : Names(folder))
            if (n != d.file && (!d.input || n != fs::path(d.input).filename().string()) &&
                !d.whole(ReadFile(folder + "/" + n)).empty())
                faults += "left behind: " + n + "; ";
        return faults;
    }
    }
    return "";
}

// ---------------------------------------------------------------- files written in place

// Where a rename cannot keep the file as it was, it is written in place; these cells hold each
// door against the cases that take that way, combined with a full disk, a person other than root
// and a kill.
enum class InPlace {
    NoRoomBesideAHardLink,
    RoomForOneCopyBesideAHardLink,
    RoomForTheNewContentOfAPlainFile,
    FileOfTheGroup,
    WritableFileInAClosedFolder,
    KilledInTheWrite,
    ReadOnlyFile,
    ReadOnlyFileWithASecondLink,
    ReadOnlyFileSavedByRoot,
    ReadOnlyFileWithASecondLinkSavedByRoot,
    DeviceBehindALink,
    KilledOnANearlyFullDiskThenSaved,
};

const char* Name(InPlace h)
{
    switch (h) {
    case InPlace::NoRoomBesideAHardLink: return "full disk x hard link, no room";
    case InPlace::RoomForOneCopyBesideAHardLink: return "full disk x hard link, room for the new file alone";
    case InPlace::RoomForTheNewContentOfAPlainFile: return "full disk x a file of one link, room for the new file alone";
    case InPlace::FileOfTheGroup: return "a file of the group, saved by a member who is not root";
    case InPlace::WritableFileInAClosedFolder: return "a writable file in a read-only folder, saved by a user who is not root";
    case InPlace::KilledInTheWrite: return "SIGKILL once the write into the file has begun";
    case InPlace::ReadOnlyFile: return "a read-only file (0444) of the user's own, saved by a user who is not root";
    case InPlace::ReadOnlyFileWithASecondLink:
        return "a read-only file (0444) of the user's own with a second hard link, saved by a user who is not root";
    case InPlace::ReadOnlyFileSavedByRoot: return "a read-only file (0444) of root's own, saved by root";
    case InPlace::ReadOnlyFileWithASecondLinkSavedByRoot:
        return "a read-only file (0444) of root's own with a second hard link, saved by root";
    case InPlace::DeviceBehindALink: return "a symbolic link to a device node, saved by root";
    case InPlace::KilledOnANearlyFullDiskThenSaved:
        return "SIGKILL in the write of a hard link on a nearly full disk, then a save that names the copy";
    }
    return "";
}

// Whether a file anywhere under `folder` holds exactly `bytes`.
bool HeldUnder(const std::string& folder, const std::string& bytes)
{
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->file_size() == bytes.size() && ReadFile(it->path().string()) == bytes)
            return true;
    return false;
}

std::string LeftIn(const std::string& folder)
{
    std::string left;
    for (const std::string& n : Names(folder)) left += "left in the temporary place: " + n + "; ";
    return left;
}

// The size of the file a door writes onto a disk with room.
size_t NewSize(const Door& d)
{
    TempDir dir;
    const std::string folder = dir.file("f");
    fs::create_directory(folder);
    d.Setup(folder);
    d.Write(folder, folder + "/" + d.file);
    std::error_code ec;
    const auto size = fs::file_size(folder + "/" + d.file, ec);
    return ec ? 0 : size_t(size);
}


ino_t Inode(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Kills a write of `target` (which holds `old`) with SIGKILL inside the program's writer, once
// the content of the file has begun to change, with the temporary place `tmp`: the door's own
// write for a door of this process; for a batch run, whose moment inside the writer a test cannot
// catch from outside, the same writer writing the file in a child of the test. The faults of the
// kill itself.
std::string KillInTheWrite(const Door& d, const std::string& folder, const std::string& target, const std::string& old,
                           const std::string& tmp)
{
    static std::string killed, killedOld;
    killed = target;
    killedOld = old;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("TMPDIR", tmp.c_str(), 1);
        PrivateFileWriter::SetCommitHook([] {
            if (ReadFile(killed) != killedOld) ::raise(SIGKILL);
        });
        if (d.Batch()) kxWriteTextFile(wxString::FromUTF8(target), std::string(old.size() / 2, 'n'));
        else d.write(folder, target);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::string faults;
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) faults += "the run was not killed in the write; ";
    if (ReadFile(target) == old) faults += "the write had not begun; ";
    return faults;
}

// Faults of one cell; `notRun` says why a cell could not run here.
std::string InPlaceCell(const Door& d, InPlace h, std::string* notRun)
{
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string folder = dir.file("f"), tmp = dir.file("tmp"), report = dir.file("report");
    fs::create_directory(folder);
    fs::create_directory(tmp);
    const std::string target = folder + "/" + d.file, other = folder + "/other";
    RunAs as;
    as.tmpdir = tmp;
    switch (h) {
    case InPlace::NoRoomBesideAHardLink:
    case InPlace::RoomForOneCopyBesideAHardLink:
    case InPlace::RoomForTheNewContentOfAPlainFile: {
        const bool room = h != InPlace::NoRoomBesideAHardLink;
        const bool linked = h != InPlace::RoomForTheNewContentOfAPlainFile;
        std::string old = d.old;
        size_t size = 0;
        off_t freePages = 0;
        if (room) {
            // A large new file replaces an old one of half its size, on a disk with room for its
            // second half: a copy of the old file beside it, or a whole new file beside it, would
            // not fit. A small one replaces a larger old one on a disk with no room at all.
            size = NewSize(d);
            if (size == 0) return "the door writes nothing on a disk with room";
            old.assign(size >= 64 * 1024 ? size / 2 : size + 8192, 'o');
            if (size > old.size()) freePages = off_t((size + 4095) / 4096 - (old.size() + 4095) / 4096 + 1);
        }
        const ScopedRunAs scoped(as);
        const int status = InMountedFolder(
            folder, MountedFolder::Small,
            [&] {
                WriteFile(target, old);
                ::chmod(target.c_str(), 0640);
                if (linked && ::link(target.c_str(), other.c_str()) != 0) return 2;
                d.Setup(folder);
                Fill(folder);
                if (freePages > 0) {
                    const off_t filled = off_t(fs::file_size(folder + "/filler"));
                    if (::truncate((folder + "/filler").c_str(), std::max<off_t>(0, filled - freePages * 4096)) != 0)
                        return 3;
                }
                const std::vector<std::string> before = Names(folder);
                const Said said = d.Write(folder, target);
                std::string faults;
                if (room) {
                    faults = WholeNewFaults(d, said, target);
                    if (linked && (Inode(target) != Inode(other) || ReadFile(other) != ReadFile(target)))
                        faults += "the hard link is split; ";
                    if (Names(folder) != before) faults += "the folder holds other files now; ";
                    if (ModeOf(target) != 0640) faults += "the mode is " + std::to_string(ModeOf(target)) + "; ";
                } else if (ReadFile(target) != old && said.messages.empty() &&
                           ReadFile(target).size() <= RoomHeld(old.size())) {
                    // The new file fits in the room the old one holds on the disk: written whole
                    // in place, every name seeing it.
                    faults = WholeNewFaults(d, said, target);
                    if (Inode(target) != Inode(other) || ReadFile(other) != ReadFile(target)) faults += "the hard link is split; ";
                    if (Names(folder) != before) faults += "the folder holds other files now; ";
                } else {
                    faults = FailedFaults(d, said, target, std::strerror(ENOSPC), before, folder);
                    if (ReadFile(other) != old) faults += "the other name lost the old file; ";
                }
                WriteFile(report, faults + LeftIn(tmp));
                return 0;
            },
            room ? 4 * size + 64 * 1024 : 16 * 1024);
        if (status == -1) {
            *notRun = "no mount namespace here";
            return "";
        }
        if (status != 0) return "the check ended with " + std::to_string(status);
        return ReadFile(report);
    }
    case InPlace::FileOfTheGroup:
    case InPlace::WritableFileInAClosedFolder: {
        if (::geteuid() != 0) {
            *notRun = "acting as another user needs root";
            return "";
        }
        const bool group = h == InPlace::FileOfTheGroup;
        const gid_t members = 4243;
        if (!ActAsUser4242(dir, {tmp}, &as)) return "the user's folders could not be made";
        if (group) as.groups = {members};
        WriteFile(target, d.old);
        d.Setup(folder);
        const gid_t owners = group ? members : 0;
        const mode_t mode = group ? 0664 : 0666;
        if (::chown(target.c_str(), 0, owners) != 0 || ::chmod(target.c_str(), mode) != 0 ||
            ::chown(folder.c_str(), 0, owners) != 0 || ::chmod(folder.c_str(), group ? 0775 : 0555) != 0)
            return "the files could not be set up";
        const ino_t inode = Inode(target);
        const std::vector<std::string> before = Names(folder);
        Said said;
        {
            const ScopedRunAs scoped(as);
            said = d.Write(folder, target);
        }
        std::string faults = WholeNewFaults(d, said, target);
        struct stat st {};
        ::stat(target.c_str(), &st);
        if (st.st_ino != inode && !group) faults += "the file was replaced in a folder closed to new files; ";
        if (st.st_uid != 0 || st.st_gid != owners)
            faults += "owner and group are " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + "; ";
        if ((st.st_mode & 07777) != mode) faults += "the mode is " + std::to_string(st.st_mode & 07777) + "; ";
        if (Names(folder) != before) faults += "the folder holds other files now; ";
        ::chmod(folder.c_str(), 0755);
        return faults + LeftIn(tmp);
    }
    case InPlace::ReadOnlyFile:
    case InPlace::ReadOnlyFileWithASecondLink: {
        // A file the person may not write is refused whatever its links, as opening it for writing
        // would be; root may write any file, so where the test runs as root another user saves.
        if (::geteuid() == 0) {
            if (!ActAsUser4242(dir, {tmp, folder}, &as)) return "the user's folders could not be made";
        }
        WriteFile(target, d.old);
        d.Setup(folder);
        const bool linked = h == InPlace::ReadOnlyFileWithASecondLink;
        if (linked) fs::create_hard_link(target, other);
        const uid_t owner = as.otherUser ? as.uid : ::geteuid();
        const gid_t group = as.otherUser ? as.gid : ::getegid();
        if (::chown(target.c_str(), owner, group) != 0 || ::chmod(target.c_str(), 0444) != 0)
            return "the file could not be set up";
        if (d.input) ::chmod((folder + "/" + fs::path(d.input).filename().string()).c_str(), 0644);
        const ino_t inode = Inode(target);
        const std::vector<std::string> before = Names(folder);
        Said said;
        {
            const ScopedRunAs scoped(as);
            said = d.Write(folder, target);
        }
        std::string faults = FailedFaults(d, said, target, std::strerror(EACCES), before, folder);
        if (ModeOf(target) != 0444) faults += "the mode is " + std::to_string(ModeOf(target)) + "; ";
        if (Inode(target) != inode) faults += "the file was replaced; ";
        if (linked && (Inode(target) != Inode(other) || ReadFile(other) != d.old)) faults += "the second link changed; ";
        return faults + LeftIn(tmp);
    }
    case InPlace::ReadOnlyFileSavedByRoot:
    case InPlace::ReadOnlyFileWithASecondLinkSavedByRoot: {
        // Root writes through the permission bits: a file of one link is replaced and keeps its
        // mode; one with a second link is written in place, where both names see the new file.
        if (::geteuid() != 0) {
            *notRun = "saving as root needs root";
            return "";
        }
        const bool linked = h == InPlace::ReadOnlyFileWithASecondLinkSavedByRoot;
        WriteFile(target, d.old);
        if (::chmod(target.c_str(), 0444) != 0) return "the file could not be set up";
        if (linked) fs::create_hard_link(target, other);
        d.Setup(folder);
        const std::vector<std::string> before = Names(folder);
        Said said;
        {
            const ScopedRunAs scoped(as);
            said = d.Write(folder, target);
        }
        std::string faults = WholeNewFaults(d, said, target);
        // A preference file is private to its owner whenever it is made anew.
        if ((d.userMode || linked) && ModeOf(target) != 0444) faults += "the mode is " + std::to_string(ModeOf(target)) + "; ";
        if (linked && (Inode(target) != Inode(other) || ReadFile(other) != ReadFile(target))) faults += "the hard link is split; ";
        if (Names(folder) != before) faults += "the folder holds other files now; ";
        return faults + LeftIn(tmp);
    }
    case InPlace::DeviceBehindALink: {
        if (::geteuid() != 0) {
            *notRun = "making a device node needs root";
            return "";
        }
        // On a disk of its own in a private mount namespace: the node and the link live there alone.
        const ScopedRunAs scoped(as);
        const int status = InMountedFolder(
            folder, MountedFolder::Small,
            [&] {
                // A node of the null device, as a link to /dev/null leads to.
                const std::string node = folder + "/null-device";
                if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 || ::symlink("null-device", target.c_str()) != 0)
                    return 2;
                const ino_t inode = Inode(node);
                d.Setup(folder);
                const std::vector<std::string> before = Names(folder);
                const Said said = d.Write(folder, target);
                std::string faults;
                struct stat st {};
                if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) faults += "the link is gone; ";
                if (::lstat(node.c_str(), &st) != 0 || !S_ISCHR(st.st_mode) || st.st_rdev != makedev(1, 3) ||
                    st.st_ino != inode)
                    faults += "the device node was replaced; ";
                // Written as it is: the device takes every byte, so nothing is to be said.
                for (const std::string& m : said.messages) faults += "a message: " + m + "; ";
                if (d.Batch() && said.status != 0) faults += "the run ended with status " + std::to_string(said.status) + "; ";
                if (Names(folder) != before) faults += "the folder holds other files now; ";
                WriteFile(report, faults + LeftIn(tmp));
                return 0;
            },
            1 << 20);
        if (status == -1) {
            *notRun = "no mount namespace here";
            return "";
        }
        if (status != 0) return "the check ended with " + std::to_string(status);
        return ReadFile(report);
    }
    case InPlace::KilledOnANearlyFullDiskThenSaved: {
        // An old file larger than the new one, hard-linked, on a disk without room for a copy of
        // it: the copy of the old content goes to the temporary place, the run is killed in the
        // write, and the next save of the file names the copy.
        const size_t size = NewSize(d);
        if (size == 0) return "the door writes nothing on a disk with room";
        const std::string old(size + 8192, 'o');
        const ScopedRunAs scoped(as);
        const int status = InMountedFolder(
            folder, MountedFolder::Small,
            [&] {
                WriteFile(target, old);
                if (::link(target.c_str(), other.c_str()) != 0) return 2;
                d.Setup(folder);
                Fill(folder);
                std::string faults = KillInTheWrite(d, folder, target, old, tmp);
                // The copies of the old content in the temporary place (a door may leave its own
                // files there too, as the kill stopped it before it cleared them).
                std::vector<std::string> kept;
                for (const auto& e : fs::recursive_directory_iterator(tmp))
                    if (e.is_regular_file() && ReadFile(e.path().string()) == old) kept.push_back(e.path().string());
                if (kept.size() != 1) {
                    faults += std::to_string(kept.size()) + " copies of the old content in the temporary place:";
                    for (const std::string& k : kept) faults += " " + k.substr(tmp.size());
                    faults += "; ";
                } else {
                    const Said said = d.Write(folder, target);
                    if (said.messages.size() != 1 || said.messages[0].find(kept[0]) == std::string::npos ||
                        said.messages[0].find(target) == std::string::npos) {
                        faults += "the next save said " + std::to_string(said.messages.size()) + " messages";
                        for (const std::string& m : said.messages) faults += " [" + m + "]";
                        faults += " instead of naming the copy " + kept[0] + "; ";
                    }
                    if (const std::string bad = d.whole(ReadFile(target)); !bad.empty())
                        faults += "the next save left a file that is " + bad + "; ";
                    if (Inode(target) != Inode(other) || ReadFile(other) != ReadFile(target)) faults += "the hard link is split; ";
                    if (!fs::exists(kept[0]) || ReadFile(kept[0]) != old) faults += "the copy went; ";
                    if (d.Batch() && said.status != 0) faults += "the next run ended with status " + std::to_string(said.status) + "; ";
                }
                WriteFile(report, faults);
                return 0;
            },
            16 * 1024 + 2 * (size + 8192));
        if (status == -1) {
            *notRun = "no mount namespace here";
            return "";
        }
        if (status != 0) return "the check ended with " + std::to_string(status);
        return ReadFile(report);
    }
    case InPlace::KilledInTheWrite: {
        WriteFile(target, d.old);
        fs::create_hard_link(target, other);
        d.Setup(folder);
        std::string faults;
        const ScopedRunAs scoped(as);
        if (d.Batch()) {
            // Killed as soon as the file's content has changed.
            const Child run = d.start(folder, target);
            bool begun = false;
            for (int status = 0; !begun && ::waitpid(run.pid, &status, WNOHANG) == 0;)
                begun = ReadFile(target) != d.old;
            if (begun) ::kill(run.pid, SIGKILL);
            Finish(run);
            if (!begun && ReadFile(target) == d.old) faults += "the run never began the write; ";
        } else {
            // Inside the program's writer, once half of the new text stands in the file (the
            // door may write other files first, which are let be).
            static std::string killed, killedOld;
            killed = target;
            killedOld = d.old;
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::setenv("TMPDIR", tmp.c_str(), 1);
                PrivateFileWriter::SetCommitHook([] {
                    if (ReadFile(killed) != killedOld) ::raise(SIGKILL);
                });
                d.write(folder, target);
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) faults += "the run was not killed in the write; ";
            if (ReadFile(target) == d.old) faults += "the write had not begun; ";
        }
        // The old file whole, or the new one whole, or the old content in a copy the person finds
        // beside the file or in the temporary place.
        const std::string now = ReadFile(target);
        if (now != d.old && !d.whole(now).empty() && !HeldUnder(folder, d.old) && !HeldUnder(tmp, d.old))
            faults += "the old content is lost: the file holds " + std::to_string(now.size()) + " bytes; ";
        if (Inode(target) != Inode(other)) faults += "the hard link is split; ";
        return faults;
    }
    }
    return "";
}

}  // namespace writehazards

// The cells above, for every door; a cell that cannot run here is reported as not run.
TEST(WriteHazards, FilesWrittenInPlaceKeepTheOldContentUntilTheNewIsWhole)
{
    using namespace writehazards;
    const InPlace hazards[] = {InPlace::NoRoomBesideAHardLink,
                               InPlace::RoomForOneCopyBesideAHardLink,
                               InPlace::RoomForTheNewContentOfAPlainFile,
                               InPlace::FileOfTheGroup,
                               InPlace::WritableFileInAClosedFolder,
                               InPlace::KilledInTheWrite,
                               InPlace::ReadOnlyFile,
                               InPlace::ReadOnlyFileWithASecondLink,
                               InPlace::ReadOnlyFileSavedByRoot,
                               InPlace::ReadOnlyFileWithASecondLinkSavedByRoot,
                               InPlace::DeviceBehindALink,
                               InPlace::KilledOnANearlyFullDiskThenSaved};
    std::string notRun;
    for (const Door& d : Doors()) {
        for (InPlace h : hazards) {
            SCOPED_TRACE(std::string(d.name) + " x " + Name(h));
            std::string why;
            const std::string faults = InPlaceCell(d, h, &why);
            if (!why.empty()) notRun += std::string("; ") + d.name + " x " + Name(h) + " (" + why + ")";
            else EXPECT_EQ(faults, "");
        }
    }
    if (!notRun.empty()) GTEST_SKIP() << "cells not run" << notRun;
}

TEST(WriteHazards, EveryWriterKeepsTheOldFileOrWritesTheNewOneWhole)
{
    using namespace writehazards;
    const Hazard hazards[] = {Hazard::FullDisk, Hazard::ReadOnlyFolder, Hazard::SymbolicLink,
                              Hazard::HardLink, Hazard::Kill,           Hazard::FolderInPlace};
    std::string notRun;
    for (const Door& d : Doors()) {
        for (Hazard h : hazards) {
            SCOPED_TRACE(std::string(d.name) + " x " + Name(h));
            const std::string faults = Cell(d, h);
            if (faults.rfind("skipped", 0) == 0) {
                notRun += std::string("; ") + d.name + " x " + Name(h) + " (" + faults.substr(9) + ")";
                continue;
            }
            EXPECT_EQ(faults, "");
        }
    }
    if (!notRun.empty()) GTEST_SKIP() << "cells not run" << notRun;
}

// A batch run's standard output that cannot be written whole (the device is full, the disk
// holds 16 kB) is a failed run with one message; so is vorbin's table.
TEST(WriteHazards, AStandardOutputThatCannotBeWrittenFailsTheRun)
{
    using namespace writehazards;
    // A structure whose printed coordinates are longer than the small disk holds.
    TempDir dir;
    std::string xyz = "4000\nmany\n";
    for (int i = 0; i < 4000; ++i) xyz += "C " + std::to_string(i * 0.1) + " 0 0\n";
    WriteFile(dir.file("many.xyz"), xyz);
    const std::vector<std::string> words = {"-gom", TestData("script/coords.gom"), "-s", TestData("script/print.script"),
                                            dir.file("many.xyz")};
    struct Run {
        const char* name;
        std::function<Said(const std::string& out)> run;
    };
    const Run runs[] = {
        {"korvix", [&](const std::string& out) { return Finish(Start(words, Home(), out)); }},
        {"vorbin",
         [&](const std::string& out) {
             // vorbin in a folder holding a relaxation, its table on the output given.
             TempDir job;
             WriteFile(job.file("POSCAR"), ReadFile(TestData("vorbin/md_run/POSCAR")));
             WriteFile(job.file("OUTCAR"), ReadFile(TestData("vorbin/md_run/OUTCAR")));
             int errPipe[2];
             if (::pipe(errPipe) != 0) return Said{};
             const pid_t child = ::fork();
             if (child == 0) {
                 if (::chdir(job.path().c_str()) != 0) ::_exit(126);
                 const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                 ::dup2(fd, 1);
                 ::dup2(errPipe[1], 2);
                 ::execl(VorbinProgram().c_str(), "vorbin", static_cast<char*>(nullptr));
                 ::_exit(127);
             }
             ::close(errPipe[1]);
             return Finish({child, errPipe[0]});
         }},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        const Said full = r.run("/dev/full");
        EXPECT_EQ(full.status, 1);
        ASSERT_EQ(full.messages.size(), 1u) << (full.messages.empty() ? "" : full.messages[1]);
        EXPECT_NE(full.messages[0].find(std::strerror(ENOSPC)), std::string::npos) << full.messages[0];

        TempDir small;
        const int status = InMountedFolder(small.path(), MountedFolder::Small, [&] {
            WriteFile(small.path() + "/out.txt", "");
            Fill(small.path());
            const Said said = r.run(small.path() + "/out.txt");
            return said.status == 1 && said.messages.size() == 1 &&
                           said.messages[0].find(std::strerror(ENOSPC)) != std::string::npos
                       ? 0
                       : 1;
        });
        if (status != -1) EXPECT_EQ(status, 0) << "on a disk of 16 kB";
    }
}

// The same writes through their menu entries in the window: Export > Pictures > PNG, File > Print
// and File > Save onto a symbolic link, a hard link and a folder in the file's place, and past a
// file size limit (which fails the write after its first bytes, as a full disk does).
class MenuWrites : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        frame->CreateViews(true);
        frame->SetClientSize(500, 375);
        for (int i = 0; i < 200 && !frame->View()->IsShownOnScreen(); ++i) {
            wxYield();
            wxMilliSleep(10);
        }
    }
    void TearDown() override
    {
        wxGLContext* context = frame ? frame->glContext : nullptr;
        MainWindow::TearDown();
        delete context;
        wxSetWorkingDirectory(cwd_);  // the file choosers enter the chosen file's folder
    }
    wxString cwd_ = wxGetCwd();
};

TEST_F(MenuWrites, PicturesPrintsAndSavesKeepLinksAndSayWhyTheyFail)
{
    using namespace writehazards;
    TempDir in;
    WriteFile(in.file("nacl.cif"), ReadFile(TestData("cif/nacl-symbol.cif")));
    rec.ui.fileAnswers.push_back(in.file("nacl.cif"));
    Fire(ID_FILE_OPEN);
    ASSERT_NE(frame->Get_Actmol(), nullptr);
    const size_t atoms = frame->Get_Actmol()->CurMol()->atoms->GetCount();
    frame->runPrintOptions = [](kxPrintOptions&) { return true; };
    const struct {
        int id;
        const char* file;
        std::function<std::string(const std::string&)> whole;
    } doors[] = {
        {ID_PICTURE_PNG, "salt.png", [](const std::string& b) { return ImageFault(b, wxBITMAP_TYPE_PNG); }},
        {ID_FILE_PRINT, "salt.eps", EpsFault},
        {ID_FILE_SAVE, "salt.kvx", [atoms](const std::string& b) { return ReopenedFault(b, "x.kvx", atoms); }},
    };
    const std::string old = "the old file\n";
    for (const auto& d : doors) {
        for (Hazard h : {Hazard::SymbolicLink, Hazard::HardLink, Hazard::FolderInPlace, Hazard::FullDisk}) {
            SCOPED_TRACE(std::string(d.file) + " x " + Name(h));
            TempDir dir;
            const std::string target = dir.file(d.file), real = dir.file("real"), other = dir.file("other");
            std::string faults;
            rec.ui.Clear();
            rec.ui.fileAnswers.push_back(target);
            if (h == Hazard::SymbolicLink || h == Hazard::HardLink) {
                WriteFile(real, old);
                ::chmod(real.c_str(), 0640);
                if (h == Hazard::SymbolicLink) fs::create_symlink(real, target);
                else fs::create_hard_link(real, target);
                Fire(d.id);
                const std::string bad = d.whole(ReadFile(real));
                if (!bad.empty()) faults += "the file is " + bad + "; ";
                if (h == Hazard::SymbolicLink && !fs::is_symlink(target)) faults += "the link is a plain file now; ";
                if (h == Hazard::HardLink && ReadFile(target) != ReadFile(real)) faults += "the hard link is split; ";
                if (ModeOf(real) != 0640) faults += "the mode is " + std::to_string(ModeOf(real)) + "; ";
                if (!rec.ui.Messages().empty()) faults += "a message: " + rec.ui.Messages()[0].utf8_string() + "; ";
            } else {
                std::string reason;
                if (h == Hazard::FolderInPlace) {
                    fs::create_directory(target);
                    reason = std::strerror(EISDIR);
                    Fire(d.id);
                } else {
                    WriteFile(target, old);
                    reason = std::strerror(EFBIG);
                    struct rlimit was;
                    ::getrlimit(RLIMIT_FSIZE, &was);
                    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
                    struct rlimit small = was;
                    small.rlim_cur = 512;
                    ::setrlimit(RLIMIT_FSIZE, &small);
                    Fire(d.id);
                    ::setrlimit(RLIMIT_FSIZE, &was);
                    std::signal(SIGXFSZ, oldSignal);
                    if (ReadFile(target) != old) faults += "the old file is not whole; ";
                }
                const std::vector<wxString> m = rec.ui.Messages();
                if (m.size() != 1 || !m[0].Contains(target) || !m[0].Contains(reason))
                    faults += std::to_string(m.size()) + " messages, not one naming the file and \"" + reason + "\"; ";
                if (Names(dir.path()) != std::vector<std::string>{d.file}) faults += "other files beside it; ";
            }
            EXPECT_EQ(faults, "");
        }
    }
}
