// Files a user saves from the export: their mode is that of any file the user makes (0666 less
// the umask, or the mode of the file replaced), and a save that fails part-way leaves the old file
// and no temporary file, and names the file.
#include <gtest/gtest.h>

#include "ExportWorld.h"
#include "export/ExportCore.h"
#include "preferences/PrefFiles.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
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
    EXPECT_EQ(w.rec.ui.Messages()[0], "Could not write \"" + wxString::FromUTF8(path) + "\".");
    EXPECT_EQ(ReadFile(path), "the old text\n");
    EXPECT_EQ(SavedFilesNames(w.dir.path()), before);

    // A folder that is gone: nothing to write into, the same message, nothing made.
    w.rec.ui.Clear();
    const std::string gone = w.dir.file("gone/many.xmol");
    SaveThroughDialog(w, doc, gone);
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(w.rec.ui.Messages()[0], "Could not write \"" + wxString::FromUTF8(gone) + "\".");
    EXPECT_EQ(SavedFilesNames(w.dir.path()), before);
}
