/*
 * Does the work behind the GULP input form, from the choice of a potential library to the run of
 * the program. A folder scan fills job.libraries with the species lines of each library, and
 * librarySel, counted from 1 with 0 for none, tells the label, the page states and the type guess
 * which one is in use. Charges and species are then written into the job's atom rows. The run is
 * separate: it takes the finished input text, feeds it to GULP in a private folder and opens the
 * output as documents only after several checks. Functions that return a text use an empty one for
 * success.
 */
#include "export/GulpForm.h"

#include "base/kxRunProgram.h"
#include "base/kxUi.h"
#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "export/ExportCore.h"
#include "import/GULP.h"
#include "model/MolHelp.h"
#include "model/block_file.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <wx/filename.h>

#include <algorithm>
#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <vector>

namespace {

// Without a document, core or preferences the answer is ".", which kxGulpRun takes as no program
// set. A negative prefsIndex counts as 0.
wxString PathOf(KorvixMolecule* doc, int key)
{
    kxCore* core = doc ? doc->frame : nullptr;
    PrefsData* prefs = core && core->atomPrefs ? core->atomPrefs->prefsData.get() : nullptr;
    if (!prefs || prefs->GetCount() == 0) return ".";
    return prefs->Get_Path(key, unsigned(doc->prefsIndex > 0 ? doc->prefsIndex : 0));
}

// A library scan and the folder time it was made at.
struct Scan {
    struct timespec mtime {};
    GulpLibAr libraries;
};

// The file system calls here take bytes in the encoding of file names, which fn_str gives, not
// UTF-8 by rule.
std::string GulpFormLocal(const wxString& s) { return std::string(s.fn_str()); }

const wxArrayString* ChosenLibraryLines(const GulpJob& job)
{
    // Selection 1 is the first library, entry 0. The pointer reaches into job.libraries and is
    // good only until that list changes.
    if (job.librarySel < 1 || size_t(job.librarySel) > job.libraries.size()) return nullptr;
    return &job.libraries[size_t(job.librarySel - 1)].speciesLines;
}

// The name a species line gives for Guess Types: the text before a "_" that is not its first
// character, else before the first blank.
wxString LineName(const wxString& line)
{
    const int underscore = line.Find('_');
    // "Si_a core" gives Si. An underscore in first place, or none at all, leads to the text before
    // the first blank.
    if (underscore > 0) return line.Left(size_t(underscore));
    return line.BeforeFirst(' ');
}

// The first one or two characters: one when the second is a digit or a sign.
wxString LineLead(const wxString& line)
{
    if (line.length() >= 2) {
        // "O2 core" gives O and "Na core" gives Na. "O core" gives O with the blank behind it, so
        // that line is matched through LineName instead.
        const wxUniChar c = line[1];
        if ((c >= '0' && c <= '9') || c == '+' || c == '-') return line.Left(1);
    }
    return line.Left(2);
}

wxArrayString GulpFormWx(const std::vector<std::string>& lines)
{
    wxArrayString out;
    for (const std::string& l : lines) out.Add(wxString::FromUTF8(l.c_str()));
    return out;
}

// Tells of a failed run with the last lines of what GULP wrote (its error output when its
// standard output is empty).
void Report(const wxString& text, const kxPrivateFolder& folder)
{
    std::vector<std::string> lines = kxLastLines(folder.File("output.gout"), 20);
    // Read only when the listing gave no lines, so the user sees one source or the other, not a
    // mix.
    if (lines.empty()) lines = kxLastLines(folder.File("error.txt"), 20);
    kxGetUi().LastLines("GULP", text, GulpFormWx(lines));
}

}  // namespace

wxString kxGulpLibraryFolder(KorvixMolecule* document) { return PathOf(document, PATH_GULP_LIB); }
wxString kxGulpProgram(KorvixMolecule* document) { return PathOf(document, PATH_GULP_BIN); }

wxArrayString kxGulpSpeciesBlock(const wxString& path)
{
    wxArrayString lines;
    block_file file;
    if (!file.ropen(path)) return lines;
    std::vector<char> buffer(300, '\0');
    file.SetLine(unsigned(buffer.size()), buffer.data());
    bool inBlock = false;
    while (file.getline()) {
        kxWholeLine(file, buffer);
        const wxString line = wxString::FromUTF8(buffer.data());
        // The first line with "species" anywhere in it opens the block and is not added itself.
        if (!inBlock) {
            inBlock = line.Find("species") != wxNOT_FOUND;
            continue;
        }
        // A line of at most two characters closes the block and ends the reading, so later species
        // blocks in the same file are not collected.
        if (line.length() <= 2) break;
        lines.Add(line);
    }
    return lines;
}

bool kxGulpLibraries(const wxString& folder, GulpLibAr* libraries)
{
    // Kept for the life of the program and keyed by folder, so the files are read again only when
    // the folder's time has changed.
    static std::map<std::string, Scan> cache;
    // Emptied first, so that a false return leaves no libraries of an earlier folder behind.
    libraries->clear();
    const std::string dir = GulpFormLocal(folder);
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        cache.erase(dir);
        return false;
    }
    auto it = cache.find(dir);
    if (it != cache.end() && it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
        it->second.mtime.tv_nsec == st.st_mtim.tv_nsec) {
        *libraries = it->second.libraries;
        return true;
    }
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // The length test comes before compare, whose start position would wrap around for names
        // shorter than four characters. It also drops a name that is nothing but the ending.
        if (name.empty() || name[0] == '.' || name.size() <= 4 || name.compare(name.size() - 4, 4, ".lib") != 0)
            continue;
        struct stat fs {};
        // stat follows links, so a link to a regular file counts as a library, while a folder
        // named x.lib does not.
        if (stat((dir + "/" + name).c_str(), &fs) == 0 && S_ISREG(fs.st_mode)) names.push_back(name);
    }
    closedir(d);
    // readdir promises no order; sorting keeps the numbers behind librarySel the same from scan to
    // scan.
    std::sort(names.begin(), names.end());
    Scan scan;
    // This time was taken before the folder was read, so a file added during the scan gives a
    // newer time and the next call scans again.
    scan.mtime = st.st_mtim;
    for (const std::string& name : names) {
        const wxString path = wxFileName(folder, wxString(name.c_str(), wxConvFile)).GetFullPath();
        scan.libraries.push_back({path, kxGulpSpeciesBlock(path)});
    }
    *libraries = scan.libraries;
    // Must follow the copy to the caller, because the move takes the libraries out of scan.
    cache[dir] = std::move(scan);
    return true;
}

void kxGulpOfferLibraries(GulpJob& job, KorvixMolecule* document)
{
    // The list is about to be replaced, and an old number could point to another library or past
    // the end.
    job.librarySel = 0;
    if (!kxGulpLibraries(kxGulpLibraryFolder(document), &job.libraries))
        kxGetUi().Message("Whats wrong with the dir I just read files from?");
}

wxString kxGulpLibraryLabel(const GulpJob& job)
{
    if (job.librarySel < 1 || size_t(job.librarySel) > job.libraries.size()) return wxString();
    return "Library " + job.LibraryTitle(size_t(job.librarySel - 1)) + " used";
}

kxGulpPages kxGulpPageStates(GulpJob& job)
{
    kxGulpPages p;
    p.libraryLabel = kxGulpLibraryLabel(job);
    // An empty label means that no valid library is chosen; only then are the potentials open. The
    // same answer is stored in the job, so this call changes it and does not merely report.
    p.potentials = p.libraryLabel.empty();
    job.potentialsEnabled = p.potentials;
    p.optimisation = job.jobType == GULP_JOB_OPTIMISE;
    p.md = job.jobType == GULP_JOB_MD;
    return p;
}

wxString kxGulpAtomTypesMissing(int group, const int selections[4])
{
    static const char* const kMessages[] = {
        "Please select Atom Type 1 for this kind of potential!",
        "Please select Atom Type 1 and 2 for this kind of potential!",
        "Please select Atom Type 1,2 and 3 for this kind of potential!",
        "Please select Atom Type 1,2,3 and 4 for this kind of potential!",
    };
    // group is the number of atom types the potential needs, and entries from 1 up count as
    // selected. Group 3 with selections 2, 1, 0 fails at the third and gives the message for types
    // 1, 2 and 3; a group outside 1 to 4 gives no message.
    if (group < 1 || group > 4) return wxString();
    for (int k = 0; k < group; ++k)
        if (selections[k] < 1) return kMessages[group - 1];
    return wxString();
}

void kxGulpGuessCharges(GulpJob& job)
{
    for (GulpAtomRow& row : job.rows) {
        int v = molhelp::Determine_ValenzElectrons(row.element, false);
        // More than four valence electrons are taken as a shell to be filled up to eight: 6
        // becomes -2.0 and 7 becomes -1.0, while 1 stays 1.0. Any charge already in the row is
        // overwritten.
        if (v > 4) v -= 8;
        row.charge = wxString::Format("%d.0", v);
    }
}

wxString kxGulpGuessTypes(GulpJob& job)
{
    const wxArrayString* lines = ChosenLibraryLines(job);
    if (!lines) return "Please select first a suitable library in the General-Tab!";
    for (GulpAtomRow& row : job.rows) {
        for (const wxString& line : *lines) {
            // The first fitting line wins and is stored whole. Rows without a match keep the
            // species they had.
            if (LineName(line) == row.label || LineLead(line) == row.label) {
                row.species = line;
                break;
            }
        }
    }
    return wxString();
}

wxString kxGulpChooserRefusal(const GulpJob& job)
{
    return job.librarySel < 1 ? wxString("Please select first a suitable library in the General-Tab!") : wxString();
}

int kxGulpChooserPreselect(const wxArrayString& lines, const wxString& species)
{
    if (species.empty()) return -1;
    // Takes apart the "name/rest" form that kxGulpChooserSpecies builds, so a species chosen there
    // finds its line again.
    const wxString name = species.BeforeFirst('/');
    const wxString rest = species.AfterFirst('/');
    int found = -1;
    for (size_t k = 0; k < lines.size(); ++k) {
        wxString first = lines[k].BeforeFirst(' '), after = lines[k].AfterFirst(' ');
        first.Trim(true).Trim(false);
        after.Trim(true).Trim(false);
        // The loop does not stop at a match, so among equal lines the last one is selected; -1
        // means none.
        if (first == name && after == rest) found = int(k);
    }
    return found;
}

wxString kxGulpChooserSpecies(const wxString& line)
{
    wxString first = line.BeforeFirst(' '), after = line.AfterFirst(' ');
    // Trimming evens out runs of blanks: "Na  core" splits into Na and " core" and becomes
    // "Na/core".
    first.Trim(true).Trim(false);
    after.Trim(true).Trim(false);
    return first + "/" + after;
}

bool kxGulpSaveInput(const wxString& text) { return kxSaveAskedText(text) == kxSaved::Written; }

bool kxGulpRun(kxCore* core, KorvixMolecule* document, const wxString& text)
{
    if (!core || !document) return false;
    const wxString program = kxGulpProgram(document);
    if (program == "." || !kxIsExecutableFile(GulpFormLocal(program))) {
        kxGetUi().Message("The GULP program \"" + program +
                          "\" cannot be run.\nPlease set its path (gulp_bin) in the Options.");
        return false;
    }
    // Holds the input, the listing and the error text of this run. It must stay alive until the
    // output has been opened at the end of the function.
    kxPrivateFolder folder("korvix-gulp");
    if (!folder.Valid()) {
        kxGetUi().Message("No folder could be made for the GULP run.");
        return false;
    }
    const std::string input = folder.File("input.gin"), output = folder.File("output.gout");
    wxString failure;
    if (!kxExportCore::SaveFile(wxString(input.c_str(), wxConvFile), text, false, &failure)) {
        kxGetUi().WriteFailed("The GULP input could not be written.\n" + failure);
        return false;
    }
    kxRunRequest request;
    request.argv = {GulpFormLocal(program)};
    // GULP reads its input from standard input and writes its listing to standard output, so both
    // are tied to files and no arguments are needed.
    request.stdinPath = input;
    request.stdoutPath = output;
    request.stderrPath = folder.File("error.txt");
    request.workDir = folder.Path();
    kxRunResult result;
    {
        // Lives only in this block, so it is gone before a message about the result is shown.
        kxBusy busy;
        result = kxRunProgram(request);
    }
    // The order matters: the signal means something only for a program that started, and the exit
    // status only for one that ended by itself.
    if (!result.started || !result.error.empty()) {
        Report("GULP could not be run: " + wxString::FromUTF8(result.error.c_str()), folder);
        return false;
    }
    if (!result.exited) {
        Report(wxString::Format("GULP was stopped by signal %d.", result.signal), folder);
        return false;
    }
    if (result.exitStatus != 0) {
        Report(wxString::Format("GULP ended with exit status %d.", result.exitStatus), folder);
        return false;
    }
    struct stat st {};
    // Exit status 0 alone is not enough; an empty listing is reported as a failure too.
    if (stat(output.c_str(), &st) != 0 || st.st_size == 0) {
        Report("GULP wrote no output.", folder);
        return false;
    }
    // The output is looked at before it is opened, so that a listing GULP gave up on is told of
    // once, with its last lines, instead of becoming a document.
    {
        block_file file;
        kxGulpOutput parsed;
        if (!file.ropen(wxString(output.c_str(), wxConvFile))) {
            Report("GULP's output could not be read.", folder);
            return false;
        }
        kxLineSource src(&file);
        // Only the success of the parse counts here; the parsed data is dropped, and the file is
        // read anew when it is opened as a document.
        if (!kxParseGulpOutput(src, 1, parsed)) {
            Report("GULP's output holds no structure.", folder);
            return false;
        }
    }
    // Opening may add several documents. With 2 before and 4 after, entries 2 and 3 are the new
    // ones and get their names below.
    const int before = core && core->docList ? core->docList->CountItems() : 0;
    if (!kxCharFileOpen(core, wxString(output.c_str(), wxConvFile), 0)) return false;
    kxFrameOps& ops = kxOps(core);
    const int after = core->docList ? core->docList->CountItems() : 0;
    for (int k = before; k < after; ++k) {
        KorvixMolecule* made = core->docList->ItemAt(k);
        mol* r = made ? made->CurMol() : nullptr;
        if (!r) continue;
        const wxString name = wxString::Format("GulpInternal_%d", r->menuNumber);
        // The name and the menu entry are built from the same menuNumber, so they must be changed
        // together.
        r->name = std::make_unique<wxString>(name);
        ops.SetMenuLabel(name, kxMoleculeMenuId(r->menuNumber));
    }
    ops.Set_Title();
    return after > before;
}
