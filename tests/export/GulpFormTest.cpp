// What the GULP dialog does besides showing controls: the library scan, the page states, the
// checks before a new potential, the guessed charges and species, the species chooser, saving,
// and running a stand-in GULP in a private folder.
#include "export/GulpForm.h"

#include "document/ImportMode.h"
#include "export/GulpInput.h"
#include "import/QcFixture.h"
#include "model/FileType.h"
#include "preferences/PrefsData.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns the wx strings into UTF-8 std::string values, so that a species block can be compared with
// plain literals in one EXPECT_EQ.
std::vector<std::string> GulpFormLines(const wxArrayString& a)
{
    std::vector<std::string> out;
    for (const wxString& s : a) out.push_back(std::string(s.utf8_str()));
    return out;
}

// Scans into a new, empty list on each call, so nothing is carried over through the caller's list
// from one scan to the next. The return value of kxGulpLibraries goes to `opened` when the caller
// passes one: it tells a folder that could not be opened from one that holds no libraries, since
// both give an empty list.
GulpLibAr Scan(const std::string& folder, bool* opened = nullptr)
{
    GulpLibAr libs;
    const bool ok = kxGulpLibraries(wxString::FromUTF8(folder), &libs);
    if (opened) *opened = ok;
    return libs;
}

// Appends a path entry to the first preference set and does not look for an entry that has the
// same key. The tests therefore call it once per key and world.
void GulpFormSetPath(QcWorld& w, int key, const std::string& path)
{
    auto entry = std::make_unique<_pathchar_d>();
    entry->key = unsigned(key);
    entry->path = wxString::FromUTF8(path);
    // The list holds unique_ptr entries, so the entry has to be moved in; the preferences own it
    // from here on.
    w.core.atomPrefs->prefsData->Return_Prefs(0)->pathL.push_back(std::move(entry));
}

// Sets the label, element and species; the charge and the occupancy keep the defaults of
// GulpAtomRow unless a test sets them.
GulpAtomRow GulpFormRow(const char* label, int element, const char* species = "")
{
    GulpAtomRow r;
    r.label = label;
    r.element = element;
    r.species = species;
    return r;
}

}  // namespace

TEST(GulpLibraries, SpeciesBlocksOfTheFolder)
{
    TempDir dir;
    // The block ends at the end of the file, or at the first line of two characters or fewer.
    WriteFile(dir.file("ends.lib"), "# a library\nspecies 2\nMg core 2.0\nO  shel -2.8\n");
    // "abc" has three characters and stays in the block; the line of two blanks ends it, so the Cl
    // line is not read.
    WriteFile(dir.file("short.lib"), "species\nNa core 1.0\nabc\n  \nCl core -1.0\n");
    // "species" in a comment opens the block already.
    WriteFile(dir.file("comment.lib"), "# species of this file\nspecies\nSi core 4.0\n\n");
    // A library without a species block is still listed, with no lines.
    WriteFile(dir.file("none.lib"), "buckingham\nO O 22764.0 0.149 27.88\n");
    // The O line behind the long one shows that reading goes on at the next real line, with no
    // remainder of the long line in between.
    WriteFile(dir.file("long.lib"), "species\nMg core 2.0\n" + std::string(400, 'x') + "\nO core -2.0\n");
    // From here on come entries that the scan must leave out: a name starting with a dot, an
    // ending in capitals, another ending, and a folder that is named like a library.
    WriteFile(dir.file(".hidden.lib"), "species\nH core 1\n");
    WriteFile(dir.file("upper.LIB"), "species\nH core 1\n");
    WriteFile(dir.file("notes.txt"), "species\nH core 1\n");
    ASSERT_EQ(mkdir(dir.file("folder.lib").c_str(), 0700), 0);

    bool opened = false;
    const GulpLibAr libs = Scan(dir.path(), &opened);
    ASSERT_TRUE(opened);
    // In name order, because the results are compared by index: the scan has to sort, whatever
    // order the file system lists the files in.
    const struct {
        const char* name;
        std::vector<std::string> lines;
    } expected[] = {
        {"comment", {"species", "Si core 4.0"}},
        {"ends", {"Mg core 2.0", "O  shel -2.8"}},
        {"long", {"Mg core 2.0", std::string(400, 'x'), "O core -2.0"}},  // a long line is read whole
        {"none", {}},
        {"short", {"Na core 1.0", "abc"}},
    };
    // Stops the test on a wrong count, as the loop uses the index of a found library for
    // `expected` too.
    ASSERT_EQ(libs.size(), std::size(expected));
    for (size_t k = 0; k < libs.size(); ++k) {
        SCOPED_TRACE(expected[k].name);
        EXPECT_EQ(wxFileName(libs[k].file).GetName(), expected[k].name);
        EXPECT_EQ(GulpFormLines(libs[k].speciesLines), expected[k].lines);
    }

    // Starts at the opposite of what is expected, so the check below depends on the value the scan
    // reports.
    bool missing = true;
    EXPECT_TRUE(Scan(dir.file("no-such-folder"), &missing).empty());
    EXPECT_FALSE(missing);
}

TEST(GulpLibraries, ScanIsKeptUntilTheFolderChanges)
{
    TempDir dir;
    WriteFile(dir.file("a.lib"), "species\nMg core 2.0\n");
    // This first scan is the one that is kept; the later scans are measured against it.
    ASSERT_EQ(Scan(dir.path()).size(), 1u);
    // A changed file alone does not change the folder: the kept scan answers.
    WriteFile(dir.file("a.lib"), "species\nCa core 2.0\n");
    GulpLibAr libs = Scan(dir.path());
    ASSERT_EQ(libs.size(), 1u);
    EXPECT_EQ(GulpFormLines(libs[0].speciesLines), std::vector<std::string>{"Mg core 2.0"});
    // A new file does; the folder's time is moved on in case the clock is coarse.
    WriteFile(dir.file("b.lib"), "species\nO core -2.0\n");
    // UTIME_OMIT leaves the access time as it is. The second entry is the modification time, set
    // to five seconds from now, so it differs from the one seen at the first scan even if all the
    // writes fell into one clock tick.
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
    clock_gettime(CLOCK_REALTIME, &times[1]);
    times[1].tv_sec += 5;
    ASSERT_EQ(utimensat(AT_FDCWD, dir.path().c_str(), times, 0), 0);
    libs = Scan(dir.path());
    ASSERT_EQ(libs.size(), 2u);
    // The new scan reads the old files again as well: the Ca line written before the second scan
    // shows up now.
    EXPECT_EQ(GulpFormLines(libs[0].speciesLines), std::vector<std::string>{"Ca core 2.0"});
}

TEST(GulpLibraries, OfferedToAJobAndMissingFolderTold)
{
    QcWorld w;
    KorvixMolecule doc(&w.core);
    GulpJob job;
    // A choice left from an earlier list. It must fall back to 0, no library, when the new list is
    // empty, or it would point past the end.
    job.librarySel = 2;
    GulpFormSetPath(w, PATH_GULP_LIB, w.dir.file("libs"));
    kxGulpOfferLibraries(job, &doc);
    EXPECT_TRUE(job.libraries.empty());
    EXPECT_EQ(job.librarySel, 0);
    EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"Whats wrong with the dir I just read files from?"});

    // The preference stays the same and the folder now exists. The second offer finds it, so the
    // failed scan before was not kept as an answer.
    ASSERT_EQ(mkdir(w.dir.file("libs").c_str(), 0700), 0);
    WriteFile(w.dir.file("libs/catlow.lib"), "species\nO core -2.0\n");
    // Drops the message of the first offer, so that the check at the end speaks for the second one
    // alone.
    w.rec.ui.Clear();
    kxGulpOfferLibraries(job, &doc);
    ASSERT_EQ(job.libraries.size(), 1u);
    EXPECT_EQ(job.LibraryTitle(0), "catlow");
    EXPECT_TRUE(w.rec.ui.Messages().empty());
}

// The job type decides the MD and optimisation pages, the library choice decides the potentials
// page, and the two do not affect each other: an MD job with a library has its MD page on and its
// potentials page off.
TEST(GulpDialogForm, PageStatesFollowJobTypeAndLibrary)
{
    const struct {
        int jobType, library;
        bool md, optimisation, potentials;
        const char* label;
    } cases[] = {
        {GULP_JOB_SINGLE, 0, false, false, true, ""},
        {GULP_JOB_OPTIMISE, 0, false, true, true, ""},
        {GULP_JOB_MD, 0, true, false, true, ""},
        {GULP_JOB_SINGLE, 1, false, false, false, "Library catlow used"},
        {GULP_JOB_MD, 2, true, false, false, "Library dreiding used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        GulpJob job;
        // The selection counts from 1, with 0 for no library: 1 is libraries[0], catlow, and 2 is
        // libraries[1], dreiding.
        job.libraries = {{"/libs/catlow.lib", {}}, {"/libs/dreiding.lib", {}}};
        job.jobType = c.jobType;
        job.librarySel = c.library;
        const kxGulpPages p = kxGulpPageStates(job);
        EXPECT_EQ(p.md, c.md);
        EXPECT_EQ(p.optimisation, c.optimisation);
        EXPECT_EQ(p.potentials, c.potentials);
        // The call above also changes the job: it stores the state of the potentials page there.
        EXPECT_EQ(job.potentialsEnabled, c.potentials);
        EXPECT_EQ(p.libraryLabel, c.label);
    }
}

// The group is the number of atom types the potential needs, and that many leading selections are
// checked. Group 3 with {1, 2, 0, 1} is refused for its third entry although the fourth is set,
// while group 2 with {3, 1, 0, 0} passes because the last two do not count. Both 0 and -1 mean
// that nothing is chosen; the same type may be chosen twice.
TEST(GulpDialogForm, NewPotentialNeedsItsAtomTypes)
{
    const struct {
        int group;
        int selections[4];
        const char* message;
    } cases[] = {
        {1, {0, 0, 0, 0}, "Please select Atom Type 1 for this kind of potential!"},
        {2, {1, 0, 0, 0}, "Please select Atom Type 1 and 2 for this kind of potential!"},
        {3, {1, 2, 0, 1}, "Please select Atom Type 1,2 and 3 for this kind of potential!"},
        {4, {1, 1, 1, -1}, "Please select Atom Type 1,2,3 and 4 for this kind of potential!"},
        {2, {3, 1, 0, 0}, ""},
        {4, {1, 2, 3, 1}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(kxGulpAtomTypesMissing(c.group, c.selections), c.message);
    }
}

// Oxygen has 2 + 4 = 6 valence electrons, which gives 6 - 8 = -2.0, and argon 8 - 8 = 0.0. Silicon
// has exactly four, is not above the limit and gives them up: 4.0.
TEST(GulpDialogForm, GuessChargesFromValenceElectrons)
{
    GulpJob job;
    // Na 3s1, Si 3s2 3p2, O 2s2 2p4, Cl 3s2 3p5, Ar 3s2 3p6: above four electrons the ion takes
    // up the eight less.
    job.rows = {GulpFormRow("Na", 11), GulpFormRow("Si", 14), GulpFormRow("O", 8), GulpFormRow("Cl", 17), GulpFormRow("Ar", 18)};
    // A value set beforehand, to show that the guess writes the charge and leaves the occupancy
    // alone.
    job.rows[2].occupancy = "0.5000";
    kxGulpGuessCharges(job);
    std::vector<wxString> got;
    for (const GulpAtomRow& r : job.rows) got.push_back(r.charge);
    EXPECT_EQ(got, (std::vector<wxString>{"1.0", "4.0", "-2.0", "-1.0", "0.0"}));
    EXPECT_EQ(job.rows[2].occupancy, "0.5000");
}

TEST(GulpDialogForm, GuessTypesFirstMatchingLineWins)
{
    GulpJob job;
    _GulpLib mixed;
    mixed.file = "/libs/mixed.lib";
    // The order matters, as the first match is taken: with "O core" in front, the oxygen row would
    // get that line instead. "_X core" fits none of the rows.
    for (const char* line : {"O_O2- core 2.0", "O core -2.0", "Cl core -1.0", "C2 core 0.0", "Na+ core 1.0", "_X core"})
        mixed.speciesLines.Add(line);
    job.libraries = {mixed};
    job.rows = {GulpFormRow("O", 8), GulpFormRow("C", 6), GulpFormRow("Cl", 17), GulpFormRow("Na", 11), GulpFormRow("Mg", 12, "2.0/core")};

    // No library chosen: the chooser's message, nothing changes.
    EXPECT_EQ(kxGulpGuessTypes(job), "Please select first a suitable library in the General-Tab!");
    EXPECT_EQ(job.rows[0].species, "");

    // Selection 1 is job.libraries[0], the mixed library.
    job.librarySel = 1;
    EXPECT_EQ(kxGulpGuessTypes(job), "");
    std::vector<wxString> got;
    for (const GulpAtomRow& r : job.rows) got.push_back(r.species);
    // O: the "O_..." line comes first; C: "C2" by its first letter (not "Cl"); Na: "Na" before
    // the sign; Mg: no line, its text stays.
    EXPECT_EQ(got, (std::vector<wxString>{"O_O2- core 2.0", "C2 core 0.0", "Cl core -1.0", "Na+ core 1.0",
                                          "2.0/core"}));
}

TEST(GulpDialogForm, SpeciesChooserPreselectsItsLine)
{
    // Both parts are compared trimmed; of two equal lines the last is preselected.
    const wxArrayString lines = [] {
        wxArrayString a;
        for (const char* s : {"O_O2-   core 2.0 ", "Mg core 2.0", "O_O2- core 2.0", "Si"}) a.Add(s);
        return a;
    }();
    const struct {
        const char* species;
        int line;
    } cases[] = {{"O_O2-/core 2.0", 2}, {"O_O2-/core  2.0", -1}, {"Mg/core 2.0", 1}, {"Si/", 3}, {"Mg/shel 2.0", -1}, {"", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.species);
        EXPECT_EQ(kxGulpChooserPreselect(lines, c.species), c.line);
    }
    // What the chooser writes preselects the same line again.
    EXPECT_EQ(kxGulpChooserSpecies(lines[1]), "Mg/core 2.0");
    EXPECT_EQ(kxGulpChooserPreselect(lines, kxGulpChooserSpecies(lines[1])), 1);
    EXPECT_EQ(kxGulpChooserSpecies(lines[3]), "Si/");

    GulpJob job;
    EXPECT_EQ(kxGulpChooserRefusal(job), "Please select first a suitable library in the General-Tab!");
    // The selection alone lifts the refusal; job.libraries is still empty here.
    job.librarySel = 1;
    EXPECT_EQ(kxGulpChooserRefusal(job), "");
}

// A refill has to replace the rows and the atom types. If it appended them, the second call would
// leave 16 rows and list the three types twice.
TEST(GulpDialogForm, InitTwiceKeepsOneRowPerAtom)
{
    QcWorld w;
    QcRead r(w, TestData("gulp/mgo-shells.gin"), "GULP", GULP_MODE_INPUT);
    // Ends the test before the document's job is dereferenced if the input could not be read.
    ASSERT_TRUE(r.Valid());
    GulpJob& job = *r.doc.gulpJob;
    kxGulpRefill(job, &r.doc, r.m);
    kxGulpRefill(job, &r.doc, r.m);
    // The eight independent cores of the input (each oxygen shell shares its core's site).
    ASSERT_EQ(job.rows.size(), 8u);
    EXPECT_EQ(job.rows[0].label, "Mg");
    EXPECT_EQ(job.rows[7].label, "O");
    std::vector<wxString> types(job.atomTypes.begin(), job.atomTypes.end());
    EXPECT_EQ(types, (std::vector<wxString>{"Mg/core", "O/core", "O/shel"}));
}

TEST(GulpDialogForm, SaveWritesTheInputOrTellsWhyNot)
{
    QcWorld w;
    // The chooser enters the chosen folder; the suite goes on where it was.
    KeepWorkingFolder keep;
    // The recorder hands this path to the file chooser in place of a user. It serves one save, so
    // the next call finds no answer and counts as cancelled.
    w.rec.ui.fileAnswers = {wxString::FromUTF8(w.dir.file("job.gin"))};
    EXPECT_TRUE(kxGulpSaveInput("single \n\ncartesian\n"));
    EXPECT_EQ(ReadFile(w.dir.file("job.gin")), "single \n\ncartesian\n");

    EXPECT_FALSE(kxGulpSaveInput("x"));  // cancelled
    EXPECT_TRUE(w.rec.ui.Messages().empty());

    // The folder is not created by the save; the message names both the file and the folder that
    // is lacking.
    const wxString nowhere = wxString::FromUTF8(w.dir.file("no-folder/job.gin"));
    w.rec.ui.fileAnswers = {nowhere};
    EXPECT_FALSE(kxGulpSaveInput("x"));
    EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"Could not write \"" + nowhere + "\": the folder \"" +
                                                         wxString::FromUTF8(w.dir.file("no-folder")) +
                                                         "\" does not exist."});
}

// ---- running GULP

namespace {

// A stand-in GULP in a folder whose name a shell would split and expand.
struct GulpRunWorld {
    GulpRunWorld()
    {
        const std::string folder = w.dir.file("gulp bin;$HOME");
        std::filesystem::create_directory(folder);
        program = folder + "/gulp";
        std::filesystem::copy_file(GulpStandIn(), program);
        // The owner needs the execute right for the run; NoProgramNoRun takes it away again.
        chmod(program.c_str(), 0700);
        GulpFormSetPath(w, PATH_GULP_BIN, program);
        record = w.dir.file("received.gin");
        setenv("GULP_STANDIN_RECORD", record.c_str(), 1);
        setenv("GULP_STANDIN_OUTPUT", TestData("gulp/example21.gout").c_str(), 1);
        unsetenv("GULP_STANDIN_MODE");
        w.core.docList.reset(new kxList);
        // A fixed number makes the name of the opened document predictable: GulpInternal_3.
        w.core.nextDocNumber = 3;
    }
    // The environment belongs to the whole process, so settings left behind would reach the tests
    // that run later.
    ~GulpRunWorld()
    {
        unsetenv("GULP_STANDIN_RECORD");
        unsetenv("GULP_STANDIN_OUTPUT");
        unsetenv("GULP_STANDIN_MODE");
    }
    // The folder the stand-in ran in, as it wrote it down.
    std::string RunFolder() const { return ReadFile(record + ".cwd"); }

    QcWorld w;
    std::string program, record;
};

const char* const kInput = "single \n\ncartesian\nMg core 0.0 0.0 0.0 2.0 1.0 0.0 1 1 1\n\n";

}  // namespace

TEST(GulpRun, OutputOpensAsANamedDocumentAndTheFolderGoes)
{
    GulpRunWorld g;
    KorvixMolecule doc(&g.w.core);
    ASSERT_TRUE(kxGulpRun(&g.w.core, &doc, kInput));
    // The input reaches the program byte for byte, with its blank lines and the trailing blank
    // after "single".
    EXPECT_EQ(ReadFile(g.record), kInput);
    const std::string folder = g.RunFolder();
    // Needed before the check that the folder is gone: an empty path does not exist either, so
    // that check would pass without a run.
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.find("korvix-gulp"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder));

    // Guards ItemAt(0) below: one run opens exactly one document.
    ASSERT_EQ(g.w.core.docList->CountItems(), 1);
    KorvixMolecule* made = g.w.core.docList->ItemAt(0);
    mol* m = made->CurMol();
    EXPECT_EQ(m->fileType, FMT_GULP);
    // example21: the eight cores of its final table (Li in MgO).
    ASSERT_TRUE(m->curGStep && m->curGStep->atomLagen);
    EXPECT_EQ(m->curGStep->atomLagen->GetCount(), 8u);
    ASSERT_TRUE(m->name);
    EXPECT_EQ(*m->name, wxString::Format("GulpInternal_%d", m->menuNumber));
    EXPECT_EQ(m->menuNumber, 3);
    EXPECT_TRUE(g.w.rec.ui.entries.empty());
}

TEST(GulpRun, FailuresAreToldWithTheLastLinesAndOpenNothing)
{
    const struct {
        const char* mode;
        const char* output;  // GULP_STANDIN_OUTPUT, for "ok"
        const char* message;
        const char* lastLine;
    } cases[] = {
        {"fail", nullptr, "GULP ended with exit status 1.", "!! ERROR : unknown keyword on line 1"},
        {"silent", nullptr, "GULP wrote no output.", nullptr},
        {"ok", "gulp/mgo-shells.gin", "GULP's output holds no structure.", "225"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new world per case, so the document count and the recorded messages start from zero.
        GulpRunWorld g;
        // Has to follow the construction of the world, whose constructor unsets the mode and
        // points the output to example21.
        setenv("GULP_STANDIN_MODE", c.mode, 1);
        if (c.output) setenv("GULP_STANDIN_OUTPUT", TestData(c.output).c_str(), 1);
        KorvixMolecule doc(&g.w.core);
        EXPECT_FALSE(kxGulpRun(&g.w.core, &doc, kInput));
        EXPECT_EQ(g.w.core.docList->CountItems(), 0);
        ASSERT_EQ(g.w.rec.ui.entries.size(), 1u);
        const kxRecorderUi::Entry& e = g.w.rec.ui.entries[0];
        EXPECT_EQ(e.kind, kxRecorderUi::LAST_LINES);
        EXPECT_EQ(e.text, c.message);
        if (c.lastLine) {
            // Last() needs at least one line, so an empty list ends the test here.
            ASSERT_FALSE(e.lines.empty());
            EXPECT_EQ(e.lines.Last(), c.lastLine);
        }
        // The private folder is removed after a failed run too.
        EXPECT_FALSE(std::filesystem::exists(g.RunFolder()));
    }
}

TEST(GulpRun, NoProgramNoRun)
{
    GulpRunWorld g;
    // The file is still there but may no longer be executed, so a check for existence alone would
    // not catch this case.
    chmod(g.program.c_str(), 0600);
    KorvixMolecule doc(&g.w.core);
    EXPECT_FALSE(kxGulpRun(&g.w.core, &doc, kInput));
    EXPECT_FALSE(std::filesystem::exists(g.record));
    ASSERT_EQ(g.w.rec.ui.Messages().size(), 1u);
    EXPECT_NE(g.w.rec.ui.Messages()[0].Find("cannot be run"), wxNOT_FOUND);

    // Unset, the path is "." (the working folder), which is no program either.
    QcWorld bare;
    // The count at the end reads this list, so it has to exist although no document is expected in
    // it.
    bare.core.docList.reset(new kxList);
    KorvixMolecule other(&bare.core);
    EXPECT_FALSE(kxGulpRun(&bare.core, &other, kInput));
    EXPECT_EQ(bare.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(bare.core.docList->CountItems(), 0);
}
