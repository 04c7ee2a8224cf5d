// Files a user saves from the export: their mode is that of any file the user makes (0666 less
// the umask, or the mode of the file replaced), and a save that fails part-way leaves the old file
// and no temporary file, and names the file.
#include <gtest/gtest.h>

#include "ExportWorld.h"
#include "export/ExportCore.h"
#include "base/PrivateFileWriter.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> SavedFilesNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The umask for the life of the object.
struct ScopedUmask {
    explicit ScopedUmask(mode_t mask) : old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old); }
    mode_t old;
};

// Save to File of the export dialog, to the path the person picks.
void SaveThroughDialog(ExportWorld& w, KorvixMolecule* doc, const std::string& path)
{
    kxExportCore ex(&w.core, doc);
    ex.exportCode = FMT_XMOL;
    ASSERT_EQ(ex.Make_File(FMT_XMOL, false), kxWritten::Text);
    w.rec.ui.fileAnswers.push_back(wxString::FromUTF8(path));
    ex.Export_Action(6933, ex.outText);
}

}  // namespace

TEST(SavedFiles, ModeFollowsTheUmaskOrTheFileReplaced)
{
    struct Case {
        mode_t umask;
        int existing;  // 0: a new file
        int expected;
    };
    const Case cases[] = {
        {022, 0, 0644},
        {077, 0, 0600},
        {022, 0640, 0640},
        {077, 0664, 0664},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.umask) + " " + std::to_string(c.existing));
        ExportWorld w;
        KorvixMolecule* doc = w.NewDocument("water");
        ExportWorld::AddAtom(doc->CurMol(), 8, 0, 0, 0);
        const std::string path = w.dir.file("water.xmol");
        if (c.existing) {
            WriteFile(path, "old\n");
            ASSERT_EQ(::chmod(path.c_str(), mode_t(c.existing)), 0);
        }
        ScopedUmask mask(c.umask);
        SaveThroughDialog(w, doc, path);
        EXPECT_TRUE(w.rec.ui.Messages().empty());
        EXPECT_NE(ReadFile(path).find("O  "), std::string::npos);
        EXPECT_EQ(Mode(path), c.expected);
    }

    // The preference files stay the owner's alone whatever the umask.
    TempDir dir;
    ScopedUmask mask(022);
    PrivateFileWriter prefs;
    ASSERT_TRUE(prefs.Open(wxString::FromUTF8(dir.file("defaults_pref"))));
    prefs.Write("x\n");
    ASSERT_TRUE(prefs.Commit());
    EXPECT_EQ(Mode(dir.file("defaults_pref")), 0600);
}

// A file size limit makes the write fail after its first bytes, as a full disk does.
TEST(SavedFiles, AWriteThatFailsPartWayKeepsTheOldFile)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument("many");
    for (int k = 0; k < 4000; ++k) ExportWorld::AddAtom(doc->CurMol(), 6, k * 0.1, 0, 0);
    const std::string path = w.dir.file("many.xmol");
    WriteFile(path, "the old text\n");
    const std::vector<std::string> before = SavedFilesNames(w.dir.path());

    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    SaveThroughDialog(w, doc, path);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(w.rec.ui.Messages()[0], "Could not write \"" + wxString::FromUTF8(path) + "\": " + wxString::FromUTF8(std::strerror(EFBIG)) + ".");
    EXPECT_EQ(ReadFile(path), "the old text\n");
    EXPECT_EQ(SavedFilesNames(w.dir.path()), before);

    // A folder that is gone: nothing to write into, the same message, nothing made.
    w.rec.ui.Clear();
    const std::string gone = w.dir.file("gone/many.xmol");
    SaveThroughDialog(w, doc, gone);
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(w.rec.ui.Messages()[0], "Could not write \"" + wxString::FromUTF8(gone) + "\": the folder \"" +
                                          wxString::FromUTF8(w.dir.file("gone")) + "\" does not exist.");
    EXPECT_EQ(SavedFilesNames(w.dir.path()), before);

    // A folder part that is a file: the system's reason, and the file stays as it was.
    w.rec.ui.Clear();
    const std::string notFolder = w.dir.file("many.xmol/y.cif");
    SaveThroughDialog(w, doc, notFolder);
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(w.rec.ui.Messages()[0], "Could not write \"" + wxString::FromUTF8(notFolder) + "\": " +
                                          wxString::FromUTF8(std::strerror(ENOTDIR)) + ".");
    EXPECT_EQ(ReadFile(path), "the old text\n");
    EXPECT_EQ(SavedFilesNames(w.dir.path()), before);

    // A folder the user may not write into (root may write anywhere).
    if (::geteuid() != 0) {
        w.rec.ui.Clear();
        const std::string locked = w.dir.file("locked");
        std::filesystem::create_directory(locked);
        ::chmod(locked.c_str(), 0555);
        SaveThroughDialog(w, doc, locked + "/many.xmol");
        ::chmod(locked.c_str(), 0755);
        ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
        EXPECT_EQ(w.rec.ui.Messages()[0],
                  "Could not write \"" + wxString::FromUTF8(locked + "/many.xmol") + "\": Permission denied.");
    }
}

// A name that is a symbolic link is written through to its file, which keeps its mode, and the
// link stays a link; a link to a file not there yet makes that file. A file with another hard
// link is rewritten in place, so both names show the new text. A loop of links is refused with
// the system's reason. Nothing temporary is left beside either.
TEST(SavedFiles, LinksStayLinks)
{
    namespace fs = std::filesystem;
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument("water");
    ExportWorld::AddAtom(doc->CurMol(), 8, 0, 0, 0);
    const std::string real = w.dir.file("real");
    fs::create_directory(real);
    const std::string target = real + "/target.xmol";
    WriteFile(target, "old\n");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const std::string link = w.dir.file("link.xmol");
    fs::create_symlink("real/target.xmol", link);
    const std::string dangling = w.dir.file("dangling.xmol");
    fs::create_symlink(real + "/new.xmol", dangling);

    SaveThroughDialog(w, doc, link);
    SaveThroughDialog(w, doc, dangling);
    EXPECT_TRUE(w.rec.ui.Messages().empty());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_NE(ReadFile(target).find("O  "), std::string::npos);
    EXPECT_EQ(Mode(target), 0640);
    EXPECT_NE(ReadFile(real + "/new.xmol").find("O  "), std::string::npos);
    EXPECT_EQ(SavedFilesNames(real), (std::vector<std::string>{"new.xmol", "target.xmol"}));

    // Hard links: the same file under two names, before and after.
    const std::string first = w.dir.file("first.xmol"), second = w.dir.file("second.xmol");
    WriteFile(first, "old\n");
    fs::create_hard_link(first, second);
    struct stat before;
    ASSERT_EQ(::stat(first.c_str(), &before), 0);
    SaveThroughDialog(w, doc, second);
    EXPECT_TRUE(w.rec.ui.Messages().empty());
    struct stat after;
    ASSERT_EQ(::stat(second.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_NE(ReadFile(first).find("O  "), std::string::npos);
    EXPECT_EQ(ReadFile(first), ReadFile(second));

    const std::string loop = w.dir.file("loop.xmol");
    fs::create_symlink("loop.xmol", loop);
    const std::vector<std::string> names = SavedFilesNames(w.dir.path());
    SaveThroughDialog(w, doc, loop);
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(w.rec.ui.Messages()[0],
              "Could not write \"" + wxString::FromUTF8(loop) + "\": " + wxString::FromUTF8(std::strerror(ELOOP)) + ".");
    EXPECT_TRUE(fs::is_symlink(loop));
    EXPECT_EQ(SavedFilesNames(w.dir.path()), names);
}

// The proposed name carries one extension: the structure's own last one goes, however long
// ("zro2.cif" offers "zro2.cif" for CIF and "zro2.xyz" for XYZ, "al2o3.struct" "al2o3.xmol");
// a point inside the name stays.
TEST(SavedFiles, ProposedNameHasOneExtension)
{
    const struct {
        const char* name;
        int code;
        const char* proposed;
    } cases[] = {
        {"zro2.cif", FMT_CIF, "zro2.cif"},
        {"zro2.cif", FMT_SIMPLE_XYZ, "zro2.xyz"},
        {"water", FMT_XMOL, "water.xmol"},
        {"NaCl-1.5", FMT_PDB, "NaCl-1.5.pdb"},
        {"zro2.cif", FMT_VASP, "POSCAR"},
        {"corundum_al2o3.struct", FMT_WIEN2K, "corundum_al2o3.struct"},
        {"corundum_al2o3.struct", FMT_XMOL, "corundum_al2o3.xmol"},
        {"NaCl.extxyz", FMT_PDB, "NaCl.pdb"},
        {"POSCAR", FMT_XMOL, "POSCAR.xmol"},
        {"POSCAR", FMT_CIF, "POSCAR.cif"},
    };
    for (const auto& c : cases) {
        ExportWorld w;
        KorvixMolecule* doc = w.NewDocument(c.name);
        kxExportCore ex(&w.core, doc);
        EXPECT_EQ(ex.DefaultFileName(c.code), c.proposed) << c.name;
    }
}

// Through the door: a file opened under its own name and saved from an export is offered under
// that name with the export's extension in place of its last one (a CIF keeps its own).
TEST(SavedFiles, OpenedFilesAreOfferedUnderTheirOwnNames)
{
    const struct {
        const char* source;  // below tests/data/export
        const char* opened;  // the name it is opened under
        int code;
        const char* offered;
    } cases[] = {
        {"diamond-origin2.cif", "diamond-origin2.cif", FMT_CIF, "diamond-origin2.cif"},
        {"readback/corundum.struct", "corundum_al2o3.struct", FMT_WIEN2K, "corundum_al2o3.struct"},
        {"readback/corundum.struct", "corundum_al2o3.struct", FMT_XMOL, "corundum_al2o3.xmol"},
        {"readback/corundum.POSCAR", "POSCAR", FMT_XMOL, "POSCAR.xmol"},
        {"readback/corundum.POSCAR", "POSCAR", FMT_CIF, "POSCAR.cif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.opened) + " " + c.offered);
        ExportWorld w;
        const std::string opened = w.dir.file(c.opened);
        WriteFile(opened, ReadFile(TestData(std::string("export/") + c.source)));
        KorvixMolecule* doc = w.Open(opened);
        ASSERT_NE(doc, nullptr);
        kxExportCore ex(&w.core, doc);
        ex.exportCode = c.code;
        ASSERT_EQ(ex.Make_File(c.code, false), kxWritten::Text);
        const std::string path = w.dir.file("saved");
        w.rec.ui.fileAnswers.push_back(wxString::FromUTF8(path));
        ex.Export_Action(6933, ex.outText);
        ASSERT_FALSE(w.rec.ui.entries.empty());
        EXPECT_EQ(w.rec.ui.entries.back().name, c.offered);
        EXPECT_EQ(wxString::FromUTF8(ReadFile(path)), ex.outText);
    }
}

// The crystal formats refuse a molecule with a word and leave no text (the dialog then keeps Save
// to File off, see MainWindow.CrystalFormatsRefuseAMolecule): the molecule opened through
// detection and its export made as the dialog makes it.
TEST(SavedFiles, CrystalFormatOfAMoleculeIsRefused)
{
    const struct {
        int code;
        const char* message;
    } cases[] = {
        {FMT_WIEN2K, "The WIEN2k format needs a crystal or a periodic box: nothing is written."},
        {FMT_LMTO, "The LMTO-ASA format needs a crystal: nothing is written."},
        {FMT_SCHAKAL, "The SCHAKAL format needs a crystal: nothing is written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ExportWorld w;
        KorvixMolecule* doc = w.Open(TestData("export/water.xyz"));
        ASSERT_NE(doc, nullptr);
        w.rec.ui.Clear();
        kxExportCore ex(&w.core, doc);
        ex.exportCode = c.code;
        EXPECT_EQ(ex.Export_Action(6931, wxString()), kxWritten::Nothing);  // Apply
        EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{c.message});
        EXPECT_TRUE(ex.outText.empty());
    }
}
