/*
 * Builds one process-wide world for the readers and puts it back between inputs. Get makes the
 * world on first use. The constructor creates a private folder, installs the ui and core,
 * registers the importers and loads the atom preferences in it. For an input, WriteFiles replaces
 * the input folder's content and returns the path to open, while kxFuzzLines gives the same bytes
 * as decoded lines. Reset closes the documents and clears the state kept between inputs.
 */
#include "FuzzWorld.h"

#include "document/Korvix_molecule.h"
#include "document/kxList.h"
#include "import/BuiltinImporters.h"
#include "model/AddHelp.h"
#include "preferences/AtomPrefs.h"

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The private folder goes when the process ends normally; after a crash it stays for a look.
std::string g_root;
void RemoveRoot()
{
    std::error_code ec;
    if (!g_root.empty()) fs::remove_all(g_root, ec);
}

std::string MakeRoot()
{
    // An empty TMPDIR counts as unset. mkdtemp replaces the X characters in the string itself, so
    // pattern holds the real path afterwards.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/korvix-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("korvix fuzz: no private folder");
        std::abort();
    }
    return pattern;
}

// FromUTF8 gives an empty string for invalid bytes. Empty input is answered first, so an empty
// result can only mean that the bytes are not UTF-8.
wxString Decode(const std::string& s)
{
    if (s.empty()) return wxString();
    wxString utf8 = wxString::FromUTF8(s.data(), s.size());
    if (!utf8.empty()) return utf8;
    return wxString(s.data(), wxConvISO8859_1, s.size());
}

}  // namespace

kxFuzzWorld& kxFuzzWorld::Get()
{
    // Never destroyed: the readers' records may be referenced from static state until the end.
    static kxFuzzWorld* world = [] {
        // Static, because wxBase would be shut down again as soon as the lambda returned.
        static wxInitializer wx;
        if (!wx.IsOk()) {
            std::fprintf(stderr, "korvix fuzz: wxWidgets base library could not be initialised\n");
            std::abort();
        }
        return new kxFuzzWorld;
    }();
    return *world;
}

kxFuzzWorld::kxFuzzWorld()
{
    root_ = MakeRoot();
    g_root = root_;
    std::atexit(RemoveRoot);
    input_ = root_ + "/in";
    fs::create_directory(input_);
    kxSetUi(&ui);
    kxSetCore(&core);
    ProbeDecimalSeparator();
    const std::string prefs = root_ + "/prefs";
    fs::create_directory(prefs);
    // Must be set before AtomPrefs is made, since that reads and writes its files at once.
    core.prefsDir = wxString::FromUTF8(prefs) + "/";
    kxRegisterBuiltinImporters(core.importers);
    // The built-in element file and relation file are written and read as at a first start.
    core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
    ui.Clear();
}

std::string kxFuzzWorld::WriteFiles(const std::vector<kxFuzzFile>& files)
{
    std::error_code ec;
    fs::remove_all(input_, ec);
    fs::create_directory(input_);
    for (const kxFuzzFile& f : files) {
        const fs::path path = fs::path(input_) / f.name;
        fs::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary);
        out.write(f.content.data(), std::streamsize(f.content.size()));
    }
    return files.empty() ? input_ : input_ + "/" + files.front().name;
}

std::string kxFuzzWorld::CleanFolder(const std::string& name)
{
    const std::string path = root_ + "/" + name;
    std::error_code ec;
    fs::remove_all(path, ec);
    fs::create_directory(path);
    return path;
}

void kxFuzzWorld::Reset()
{
    while (core.docList->CountItems() > 0) core.Remove_Document(core.docList->ItemAt(0));
    core.curProperty = nullptr;
    core.pendingLines.clear();
    core.fileStructIndex = 0;
    core.nextDocNumber = 0;
    core.scripts.clear();
    core.gomTemplates.clear();
    ui.Clear();
    ui.busyDepth = 0;
}

// A line feed ends a line and does not start another: "a\n\nb" gives "a", "" and "b", but "a\n"
// gives only "a". Empty input gives no lines, and a carriage return stays in its line.
wxArrayString kxFuzzLines(const std::string& bytes)
{
    wxArrayString lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        lines.Add(Decode(bytes.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}
