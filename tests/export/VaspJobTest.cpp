// The VASP job: the controls filled from the INCAR record and taken back, the KPOINTS file, Save
// ALL beside the POSCAR and the job-submit command. The KPOINTS texts of tests/data/incar were
// read by pymatgen (check_incar.py) as the meshes named there.
#include <gtest/gtest.h>

#include "export/ExportCore.h"
#include "export/ExportWorld.h"
#include "export/VaspJob.h"
#include "model/FileType.h"
#include "model/kvo_cryst.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Enters a folder for the life of the object (the job reads ./INCAR and ./KPOINTS).
struct InFolder {
    explicit InFolder(const std::string& dir) : old(fs::current_path()) { fs::current_path(dir); }
    ~InFolder() { fs::current_path(old); }
    fs::path old;
};

KorvixMolecule* VaspJobBox(ExportWorld& w, double a, double b, double c)
{
    KorvixMolecule* doc = w.NewDocument("box");
    mol* r = doc->CurMol();
    r->dataKind = DATA_CRYSTAL;
    r->cell = std::make_shared<cryst>();
    r->cell->SetLattice(a, b, c, 90, 90, 90);
    r->cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    w.core.helper->Generate_RotMat(r->cell.get());
    ExportWorld::AddAtom(r, 14, 0.1, 0.2, 0.3);
    return doc;
}

void VaspJobSetPath(PrefsData& prefs, int key, const wxString& path)
{
    auto entry = std::make_unique<_pathchar_d>();
    entry->key = unsigned(key);
    entry->path = path;
    prefs.Return_Prefs(0)->pathL.push_back(std::move(entry));
}

TEST(VaspJob, NewJobShowsTheDefaults)
{
    ExportWorld w;
    TempDir here;
    InFolder in(here.path());
    kxVaspJob job(&w.core, VaspJobBox(w, 5, 5, 5));
    const kxVaspJobControls& s = job.shown;
    EXPECT_EQ(s.entries[VASP_ENCUT], "500.0");
    EXPECT_EQ(s.entries[VASP_EDIFF], "1.00E-05");
    EXPECT_EQ(s.entries[VASP_POTIM], "0.500");
    EXPECT_EQ(s.entries[VASP_SIGMA], "0.200");
    EXPECT_EQ(s.entries[VASP_EMIN], "");
    EXPECT_EQ(s.entries[VASP_RWIGS], "");
    const struct {
        kxVaspChoice choice;
        const char* shows;  // null: no entry shown
    } expected[] = {
        {VASP_IALGO, "38"}, {VASP_ISYM, "2-fastsym"}, {VASP_IBRION, "2-CG"}, {VASP_ISMEAR, "-5-tetra (Bloechl)"},
        {VASP_PREC, "High"}, {VASP_SPIN, "1"}, {VASP_WAVEPRED, "10-default"}, {VASP_ICHARG, "Default"},
        {VASP_NPAR, "-"},
        // The default ISIF 0 has no entry: the record keeps it until one is picked.
        {VASP_ISIF, nullptr},
    };
    for (const auto& e : expected) {
        const int entry = s.choices[e.choice];
        if (!e.shows) {
            EXPECT_EQ(entry, -1);
            continue;
        }
        ASSERT_GE(entry, 0) << e.shows;
        EXPECT_STREQ(kxVaspChoiceItems(e.choice)[size_t(entry)], e.shows);
    }
    for (bool f : s.flags) EXPECT_FALSE(f);
    EXPECT_FALSE(s.nonGamma);
    EXPECT_EQ(s.mesh, "4 4 4");
}

TEST(VaspJob, TakesOnlyWhatTheUserChanged)
{
    ExportWorld w;
    TempDir here;
    WriteFile(here.file("INCAR"), "IBRION = -1\nISIF = 7\nICHARG = 11\nIALGO = 58\nEDIFF = 1.234567E-07\n"
                                  "LREAL = Auto\nPREC = Accurate\n");
    InFolder in(here.path());
    KorvixMolecule* doc = VaspJobBox(w, 5, 5, 5);
    doc->CurMol()->fileType = FMT_VASP;
    kxVaspJob job(&w.core, doc);
    for (kxVaspChoice c : {VASP_IBRION, VASP_ISIF, VASP_ICHARG, VASP_IALGO}) EXPECT_EQ(job.shown.choices[c], -1);
    EXPECT_TRUE(job.shown.flags[VASP_LREAL]);

    // Nothing touched: the record is as read, and so is its text.
    kxVaspJobControls now = job.shown;
    const std::string before = job.incar->Text();
    job.Take(now);
    EXPECT_EQ(job.incar->Text(), before);
    EXPECT_NE(before.find("ICHARG = 11\n"), std::string::npos);
    EXPECT_NE(before.find("EDIFF = 1.234567E-07\n"), std::string::npos);
    EXPECT_NE(before.find("LREAL = Auto\n"), std::string::npos);

    // Typed without Enter, picked, unticked.
    now.entries[VASP_ENCUT] = "400";
    now.choices[VASP_IBRION] = 1;
    now.choices[VASP_ICHARG] = 0;
    now.choices[VASP_PREC] = 1;
    now.flags[VASP_LREAL] = false;
    now.entries[VASP_EMIN] = "";
    job.Take(now);
    const vasp_incar& r = *job.incar;
    EXPECT_DOUBLE_EQ(r.encut, 400);
    EXPECT_EQ(r.ibrion, 1);
    EXPECT_EQ(r.icharg, 0);
    EXPECT_EQ(r.prec, 1);
    EXPECT_FALSE(r.lreal);
    EXPECT_EQ(r.isif, 7);
    EXPECT_EQ(r.ialgo, 58);
    EXPECT_DOUBLE_EQ(r.ediff, 1.234567e-7);
    const std::string after = r.Text();
    EXPECT_EQ(after.find("ICHARG"), std::string::npos);
    EXPECT_EQ(after.find("Accurate"), std::string::npos);
    EXPECT_NE(after.find("ENCUT = 400\n"), std::string::npos);
}

TEST(VaspJob, DefaultMesh)
{
    const struct {
        double a, b, c;
        const char* mesh;
    } cases[] = {
        {5, 5, 5, "4 4 4"}, {10, 10, 5, "4 4 8"}, {5, 10, 20, "16 8 4"}, {3.0, 3.1, 3.2, "4 4 4"}, {8, 4, 6, "4 8 5"},
    };
    for (const auto& c : cases) {
        cryst cell;
        cell.SetLattice(c.a, c.b, c.c, 90, 90, 90);
        EXPECT_EQ(kxDefaultMesh(&cell), c.mesh) << c.a << " " << c.b << " " << c.c;
    }
    EXPECT_EQ(kxDefaultMesh(nullptr), "1 1 1");
}

TEST(VaspJob, KpointsFiles)
{
    // None read: a new automatic mesh.
    kxKpointsFile none;
    EXPECT_EQ(none.Text("6 6 6", false), ReadFile(TestData("incar/kpoints-gamma-666.expected")));
    EXPECT_EQ(none.Text("4 4 8", true), ReadFile(TestData("incar/kpoints-monkhorst-448.expected")));

    // A real one whose third line begins with "M": its lines come back around the new mesh.
    kxKpointsFile real;
    ASSERT_TRUE(real.Read(TestData("incar/KPOINTS.lammps")));
    EXPECT_FALSE(real.gamma);
    EXPECT_EQ(real.mesh, " 15 15 15");
    EXPECT_EQ(real.Text(real.mesh, !real.gamma), ReadFile(TestData("incar/kpoints-lammps.expected")));

    TempDir dir;
    const struct {
        const char* text;
        bool read, gamma;
    } cases[] = {
        {"", false, true},
        {"k\n0\ngamma\n2 2 2\n", true, true},
        {"k\n0\n Gamma\n2 2 2\n", true, false},  // a blank first: not Gamma-centred
        {"k\n0\n", true, true},
        {"\x01\x02\xff\xfe", true, true},
    };
    for (const auto& c : cases) {
        WriteFile(dir.file("KPOINTS"), c.text);
        kxKpointsFile k;
        EXPECT_EQ(k.Read(wxString::FromUTF8(dir.file("KPOINTS"))), c.read) << c.text;
        EXPECT_EQ(k.gamma, c.gamma) << c.text;
    }
    kxKpointsFile missing;
    EXPECT_FALSE(missing.Read(wxString::FromUTF8(dir.file("none"))));
}

TEST(VaspJob, SaveAllStopsWhenThePoscarIsNotSaved)
{
    ExportWorld w;
    TempDir here, target;
    InFolder in(here.path());
    KorvixMolecule* doc = VaspJobBox(w, 5, 5, 5);
    kxVaspJob job(&w.core, doc);
    kxExportCore ex(&w.core, doc);
    ex.options.directCoordBox = true;

    // Cancelled: no POSCAR, and nothing beside it.
    ex.Make_VASPFile(true);
    EXPECT_FALSE(job.SaveBeside(ex.lastSavedPath));
    EXPECT_TRUE(fs::is_empty(target.path()));
    EXPECT_TRUE(fs::is_empty(here.path()));

    // Saved: KPOINTS and INCAR beside it; Submit then runs there.
    w.rec.ui.fileAnswers.push_back(wxString::FromUTF8(target.file("POSCAR")));
    ex.Make_VASPFile(true);
    ASSERT_TRUE(job.SaveBeside(ex.lastSavedPath));
    EXPECT_TRUE(fs::exists(target.file("POSCAR")));
    EXPECT_EQ(ReadFile(target.file("KPOINTS")), "Automatic mesh\n0\nGamma\n4 4 4\n0 0 0\n");
    EXPECT_EQ(ReadFile(target.file("INCAR")), job.incar->Text());
    EXPECT_EQ(job.jobFolder, wxString::FromUTF8(target.path()));
}

TEST(VaspJob, SubmitRunsTheCommandInTheJobFolder)
{
    ExportWorld w;
    TempDir dir;
    const std::string folder = dir.file("run 1;$HOME");
    fs::create_directory(folder);
    const std::string log = dir.file("log");
    const std::string stub = dir.file("submit stub");
    WriteFile(stub, "#!/bin/sh\npwd > '" + log + "'\nfor a in \"$@\"; do echo \"[$a]\" >> '" + log +
                        "'; done\nexit \"$1\"\n");
    chmod(stub.c_str(), 0755);
    kxVaspJob job(&w.core, VaspJobBox(w, 5, 5, 5));

    // Unset: "." is what the preferences give.
    EXPECT_FALSE(job.Submit(wxString::FromUTF8(folder)));
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_TRUE(w.rec.ui.Messages()[0].Contains("vasp_submit"));

    // The program path holds a blank, so it is reached through a link without one.
    const std::string link = dir.file("submit.sh");
    fs::create_symlink(stub, link);
    VaspJobSetPath((*w.core.atomPrefs->prefsData), PATH_VASP_SUBMIT, wxString::FromUTF8(link) + " 0  job;name $PWD");
    EXPECT_TRUE(job.Submit(wxString::FromUTF8(folder)));
    EXPECT_EQ(ReadFile(log), folder + "\n[0]\n[job;name]\n[$PWD]\n");
    EXPECT_EQ(w.rec.ui.Messages().size(), 1u);

    (*w.core.atomPrefs->prefsData).Return_Prefs(0)->pathL.back()->path = wxString::FromUTF8(link) + " 3";
    EXPECT_FALSE(job.Submit(wxString::FromUTF8(folder)));
    ASSERT_EQ(w.rec.ui.Messages().size(), 2u);
    EXPECT_TRUE(w.rec.ui.Messages()[1].Contains("exit status 3"));

    (*w.core.atomPrefs->prefsData).Return_Prefs(0)->pathL.back()->path = wxString::FromUTF8(dir.file("missing"));
    EXPECT_FALSE(job.Submit(wxString::FromUTF8(folder)));
    ASSERT_EQ(w.rec.ui.Messages().size(), 3u);
    EXPECT_TRUE(w.rec.ui.Messages()[2].StartsWith("Error in the VaspOut SystemCommand!"));
}

}  // namespace

// Real INCARs opened beside their POSCAR through file detection and saved from the job, nothing
// touched: each keeps exactly its keys, and nothing is added that would change the VASP run. The
// saved texts were read by pymatgen (tests/data/incar/check_incar.py): the same keys with the same
// values as the originals.
TEST(VaspJob, SavedIncarKeepsExactlyItsKeys)
{
    for (const char* name : {"INCAR", "INCAR.2", "INCAR.lobster", "INCAR.lammps", "INCAR.2-lowercase"}) {
        SCOPED_TRACE(name);
        ExportWorld w;
        TempDir here;
        InFolder in(here.path());
        fs::copy_file(TestData(std::string("incar/") + name), here.file("INCAR"));
        fs::copy_file(TestData("export/POSCAR-si-primitive"), here.file("POSCAR"));
        KorvixMolecule* doc = w.Open(here.file("POSCAR"));
        ASSERT_NE(doc, nullptr);
        kxVaspJob job(&w.core, doc);
        job.Take(job.shown);  // what the dialog does when it opens
        ASSERT_TRUE(job.SaveIncar(wxString::FromUTF8(here.file("INCAR.saved"))));
        EXPECT_EQ(ReadFile(here.file("INCAR.saved")), ReadFile(TestData(std::string("incar/") + name + ".saved")));
        EXPECT_TRUE(w.rec.ui.Messages().empty());
    }
}

// An algorithm chosen in the dialog is stated once: by IALGO, with the file's ALGO gone. A file
// whose ALGO has no IALGO entry shows none; one with ALGO = Normal shows 38.
TEST(VaspJob, ChangedAlgorithmReplacesAlgo)
{
    struct Case {
        const char* incar;
        const char* shows;  // null: no entry
        const char* pick;
    } const cases[] = {
        {"ALGO = Fast\nENCUT = 400\n", nullptr, "48"},
        {"ALGO = Normal\n", "38", "48"},
        {"IALGO = 48\nALGO = Fast\n", "48", "38"},
        {"ENCUT = 400\n", "38", "8"},
        // VASP reads keywords in any case.
        {"algo = Fast\nencut = 400\n", nullptr, "48"},
        {"Algo = Normal\n", "38", "48"},
        {"ialgo = 48\nalgo = fast\n", "48", "38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.incar);
        ExportWorld w;
        TempDir here;
        InFolder in(here.path());
        WriteFile(here.file("INCAR"), c.incar);
        fs::copy_file(TestData("export/POSCAR-si-primitive"), here.file("POSCAR"));
        KorvixMolecule* doc = w.Open(here.file("POSCAR"));
        ASSERT_NE(doc, nullptr);
        kxVaspJob job(&w.core, doc);
        const int shown = job.shown.choices[VASP_IALGO];
        if (c.shows) {
            ASSERT_GE(shown, 0);
            EXPECT_STREQ(kxVaspChoiceItems(VASP_IALGO)[size_t(shown)], c.shows);
        } else {
            EXPECT_EQ(shown, -1);
        }
        kxVaspJobControls now = job.shown;
        const std::vector<const char*>& items = kxVaspChoiceItems(VASP_IALGO);
        now.choices[VASP_IALGO] = int(std::find_if(items.begin(), items.end(),
                                                   [&](const char* t) { return std::string(t) == c.pick; }) -
                                      items.begin());
        job.Take(now);
        ASSERT_TRUE(job.SaveIncar(wxString::FromUTF8(here.file("INCAR.saved"))));
        const std::string saved = ReadFile(here.file("INCAR.saved"));
        EXPECT_NE(saved.find(std::string("IALGO = ") + c.pick + "\n"), std::string::npos) << saved;
        std::string upper = saved;
        for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(("\n" + upper).find("\nALGO"), std::string::npos) << saved;
        EXPECT_EQ(upper.find("IALGO", upper.find("IALGO") + 1), std::string::npos) << saved;
    }
}
