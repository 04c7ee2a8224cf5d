// The INCAR settings record: defaults, reading, and writing back without losing what the record
// does not hold. The real INCARs in tests/data/incar and their saved forms were checked with
// pymatgen (tests/data/incar/check_incar.py): every key of the original keeps its value.
#include <gtest/gtest.h>

#include "base/kxUi.h"
#include "document/VaspIncar.h"
#include "support/TestSupport.h"

#include <sys/stat.h>

#include <clocale>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Reads `text` as an INCAR after the defaults.
vasp_incar VaspIncarRead(const std::string& text, TempDir& dir)
{
    const std::string path = dir.file("INCAR");
    WriteFile(path, text);
    vasp_incar r(nullptr, nullptr, wxString::FromUTF8(path));
    r.Init_File();
    EXPECT_TRUE(r.Read_File(""));
    return r;
}

const char* const kDefaultText =
    "IALGO = 38\nIWAVPR = 10\nPREC = High\nISPIN = 1\nIBRION = 2\nISIF = 0\nISYM = 2\nISMEAR = -5\n"
    "LCHARG = .FALSE.\nENCUT = 500\nEDIFF = 1e-05\nPOTIM = 0.5\nSIGMA = 0.2\nLVTOT = .FALSE.\n"
    "LELF = .FALSE.\nLPETIM = .FALSE.\nLCORR = .FALSE.\nLREAL = .FALSE.\n";

TEST(IncarRecord, DefaultsWriteTheEighteenLines)
{
    TempDir dir;
    vasp_incar r(nullptr, nullptr, wxString::FromUTF8(dir.file("INCAR")));
    r.Init_File();
    ASSERT_TRUE(r.Save_File(""));
    EXPECT_EQ(ReadFile(dir.file("INCAR")), kDefaultText);
    // A missing file and an empty one leave the defaults.
    EXPECT_TRUE(r.Read_File(wxString::FromUTF8(dir.file("none"))));
    WriteFile(dir.file("empty"), "");
    EXPECT_TRUE(r.Read_File(wxString::FromUTF8(dir.file("empty"))));
    EXPECT_EQ(r.Text(), kDefaultText);
    EXPECT_EQ(r.Form_File(), "IALGO = 38\nIWAVPR = 10\nPREC = High\nNSW = 0\nISPIN = 1\nIBRION = 2\nISIF = 0\n"
                             "ISYM = 2\nISMEAR = -5\nLCHARG = .FALSE.\nLVTOT = .FALSE.\nLELF = .FALSE.\n"
                             "LPETIM = .FALSE.\nLCORR = .FALSE.\nLREAL = .FALSE.\n");
}

TEST(IncarRecord, ReadsTheSettingsItHolds)
{
    struct Case {
        const char* text;
        std::function<void(const vasp_incar&)> check;
    };
    const Case cases[] = {
        {"EDIFF = 1E-6\nEDIFFG = -0.01\n", [](const vasp_incar& r) {
             EXPECT_DOUBLE_EQ(r.ediff, 1e-6);
             EXPECT_DOUBLE_EQ(r.ediffg, -0.01);
         }},
        {"PREC = Accurate\n", [](const vasp_incar& r) { EXPECT_EQ(r.prec, 2); }},
        {"PREC = Normal\n", [](const vasp_incar& r) { EXPECT_EQ(r.prec, 2); }},
        {"PREC = Medium\n", [](const vasp_incar& r) { EXPECT_EQ(r.prec, 1); }},
        {"PREC = LOW\n", [](const vasp_incar& r) { EXPECT_EQ(r.prec, 0); }},
        {"PREC = medium\n", [](const vasp_incar& r) { EXPECT_EQ(r.prec, 2); }},
        // The keyword is the whole first word: longer words are other settings.
        {"ENCUTFOCK = 200\nSYMPREC = 1E-4\nNELMIN = 3\n", [](const vasp_incar& r) {
             EXPECT_DOUBLE_EQ(r.encut, 500);
             EXPECT_EQ(r.prec, 2);
         }},
        {"ENCUT=300\n", [](const vasp_incar& r) { EXPECT_DOUBLE_EQ(r.encut, 300); }},
        // VASP reads keywords in any case.
        {"encut = 300\nAlgo = Fast\n", [](const vasp_incar& r) { EXPECT_DOUBLE_EQ(r.encut, 300); }},
        {"ENCUT\nEDIFF\n", [](const vasp_incar& r) {
             EXPECT_DOUBLE_EQ(r.encut, 0);
             EXPECT_DOUBLE_EQ(r.ediff, 1e-5);
         }},
        // Every setting of a line parted by ";".
        {"ENCUT = 400; ISMEAR = 0\n", [](const vasp_incar& r) {
             EXPECT_DOUBLE_EQ(r.encut, 400);
             EXPECT_EQ(r.ismear, 0);
         }},
        {"POTIM = 0.25\n", [](const vasp_incar& r) {
             EXPECT_DOUBLE_EQ(r.potim, 0.25);
             EXPECT_FALSE(r.lpetim);
         }},
        {"# ENCUT = 100\n#ENCUT = 200\nENCUT = 250 ! cut-off\n", [](const vasp_incar& r) {
             EXPECT_DOUBLE_EQ(r.encut, 250);
         }},
        {"RWIGS = 1.2 1.4\nRWIGS = 0.9\n", [](const vasp_incar& r) { EXPECT_EQ(r.rwigs, " 1.2 1.4 0.9"); }},
        {"ISPIN = 2\nIBRION = -1\nISIF = 7\nICHARG = 11\nIALGO = 58\nNPAR = 4\nNSW = 99\n",
         [](const vasp_incar& r) {
             EXPECT_EQ(r.ispin, 2);
             EXPECT_EQ(r.ibrion, -1);
             EXPECT_EQ(r.isif, 7);
             EXPECT_EQ(r.icharg, 11);
             EXPECT_EQ(r.ialgo, 58);
             EXPECT_EQ(r.npar, 4);
             EXPECT_EQ(r.nsw, 99);
         }},
        {"NPAR\nLCORR = T\n", [](const vasp_incar& r) {
             EXPECT_EQ(r.npar, 0);
             EXPECT_TRUE(r.lcorr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        c.check(VaspIncarRead(c.text, dir));
    }
}

TEST(IncarRecord, LogicalWords)
{
    struct Case {
        const char* value;
        int expected;
    } const cases[] = {
        {"T", 1}, {".T.", 1}, {"TRUE", 1}, {".TRUE.", 1}, {".true.", 1}, {"t", 1}, {"True", 1},
        {"F", 0}, {".F.", 0}, {"FALSE", 0}, {".FALSE.", 0}, {"false", 0},
        {"Auto", 2}, {".AUTO.", 2}, {"On", 0}, {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(vasp_incar::TrueFalse(c.value), c.expected) << c.value;
    TempDir dir;
    const vasp_incar r = VaspIncarRead("LCHARG = T\nLVTOT = .true.\nLELF = F\nLREAL = Auto\n", dir);
    EXPECT_TRUE(r.lcharg);
    EXPECT_TRUE(r.lvtot);
    EXPECT_FALSE(r.lelf);
    EXPECT_TRUE(r.lreal);
}

TEST(IncarRecord, KeepsWhatItDoesNotWriteItself)
{
    TempDir dir;
    std::string longLine = "MAGMOM =";
    while (longLine.size() < 250) longLine += " 1.5";
    vasp_incar r = VaspIncarRead("SYSTEM = test; NELM = 60\nPREC = Accurate\nLREAL = Auto\n" + longLine +
                            "\nEDIFF = 1.234567891E-07\nENCUT = 520\nNSW = 3\nICHARG = 0\n",
                        dir);
    // The record's line of the one setting it writes as read (ENCUT), then the lines read that it
    // does not write itself (PREC, LREAL and EDIFF among them), in file order. None of the
    // record's defaults that the file did not name is added.
    const std::string expected = "ENCUT = 520\nSYSTEM = test\nNELM = 60\nPREC = Accurate\nLREAL = Auto\n" +
                                 longLine + "\nEDIFF = 1.234567891E-07\nNSW = 3\nICHARG = 0\n";
    EXPECT_EQ(r.Text(), expected);
    // A setting the user changed is written by the record, and its old line is gone.
    r.prec = 1;
    r.lreal = false;
    r.ediff = 1e-6;
    r.icharg = 2;
    const std::string changed = r.Text();
    EXPECT_NE(changed.find("PREC = Medium\n"), std::string::npos);
    EXPECT_NE(changed.find("LREAL = .FALSE.\n"), std::string::npos);
    EXPECT_NE(changed.find("EDIFF = 1e-06\n"), std::string::npos);
    EXPECT_NE(changed.find("ICHARG = 2\n"), std::string::npos);
    for (const char* gone : {"Accurate", "Auto", "1.234567891E-07", "ICHARG = 0"})
        EXPECT_EQ(changed.find(gone), std::string::npos) << gone;
    // A setting the file did not name goes out once it is set, and only then.
    EXPECT_EQ(changed.find("ISPIN"), std::string::npos);
    r.ispin = 2;
    EXPECT_NE(r.Text().find("ISPIN = 2\n"), std::string::npos);
}

TEST(IncarRecord, RwigsAndNumbersAreWrittenWithAPoint)
{
    TempDir dir;
    vasp_incar r = VaspIncarRead("RWIGS = 1.2 1.4\n", dir);
    r.encut = 500.5;
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const std::string text = r.Text();
    if (old) std::setlocale(LC_NUMERIC, "C");
    EXPECT_NE(text.find("RWIGS =  1.2 1.4\n"), std::string::npos);
    EXPECT_NE(text.find("ENCUT = 500.5\n"), std::string::npos);
}

// The real INCARs: the saved text is the one whose keys pymatgen found unchanged.
TEST(IncarRecord, RealFilesComeBackWithEveryKey)
{
    for (const char* name : {"INCAR", "INCAR.2", "INCAR.lobster", "INCAR.lammps", "INCAR.2-lowercase"}) {
        SCOPED_TRACE(name);
        vasp_incar r(nullptr, nullptr, wxString::FromUTF8(TestData(std::string("incar/") + name)));
        r.Init_File();
        ASSERT_TRUE(r.Read_File(""));
        EXPECT_EQ(r.Text(), ReadFile(TestData(std::string("incar/") + name + ".saved")));
    }
}

TEST(IncarRecord, UnreadableFileIsAMessageAndTheDefaultsStay)
{
    TempDir dir;
    // A folder named INCAR, and a file its owner may not read (root reads it all the same).
    const std::string folder = dir.file("INCAR"), locked = dir.file("INCAR.locked");
    std::filesystem::create_directory(folder);
    WriteFile(locked, "ENCUT = 100\n");
    chmod(locked.c_str(), 0);
    std::vector<std::string> paths = {folder};
    if (geteuid() != 0) paths.push_back(locked);
    for (const std::string& path : paths) {
        kxScopedRecorder rec;
        vasp_incar r(nullptr, nullptr, wxString::FromUTF8(path));
        r.Init_File();
        EXPECT_FALSE(r.Read_File(""));
        ASSERT_EQ(rec.ui.Messages().size(), 1u);
        EXPECT_TRUE(rec.ui.Messages()[0].StartsWith("Can not find file "));
        EXPECT_DOUBLE_EQ(r.encut, 500);
    }
}

TEST(IncarRecord, BinaryAndBrokenFilesReadWithoutHarm)
{
    TempDir dir;
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += char((i * 37) & 0xff);
    const std::string broken[] = {binary, "ENCUT = \n= 5\n;;;\nISPIN = x\n", "ENCUT = 1e999999\n"};
    for (const std::string& text : broken) {
        vasp_incar r = VaspIncarRead(text, dir);
        // Whatever was read, none of the record's defaults is added to it.
        EXPECT_EQ(r.Text().find("IALGO = 38\n"), std::string::npos);
    }
}

}  // namespace
