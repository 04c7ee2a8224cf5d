// Files that are no fair text, opened as File > Open opens them (kxCharFileOpen with the built-in
// readers): a file cut short while it is read, gigabytes of zeros, and a long read the person
// stops. None of them may crash, stall or open anything, and the documents already open stay.
#include <gtest/gtest.h>

#include "base/kxReadProgress.h"
#include "base/kxTextBuffer.h"
#include "base/kxUi.h"
#include "document/FileOpen.h"
#include "document/RecordAcceptance.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "document/kxList.h"
#include "import/BuiltinImporters.h"
#include "model/kvoatom.h"
#include "model/kvogstep.h"
#include "model/mol.h"
#include "model/veca.h"
#include "plot/PropertyModel.h"
#include "preferences/AtomPrefs.h"
#include "support/StderrCapture.h"
#include "support/PropertyOpenWindow.h"
#include "support/TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <wx/filefn.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace filereading {

// A window as a started program has it (tests/support/PropertyOpenWindow.h).
struct OpenWindow : kxTestOpenWindow {
    KorvixMolecule* Doc(int i) const { return core.docList->ItemAt(i); }
    bool Open(const std::string& name) { return kxCharFileOpen(&core, wxString::FromUTF8(dir.file(name)), 0); }
};

// `size` random bytes, the same for the same seed.
std::string RandomBytes(size_t size, uint64_t seed)
{
    std::string bytes(size, '\0');
    std::mt19937_64 gen(seed);
    for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
        const uint64_t v = gen();
        std::memcpy(&bytes[i], &v, 8);
    }
    return bytes;
}

// An XYZ trajectory of `frames` frames of eight atoms (about 330 bytes a frame).
std::string Trajectory(int frames)
{
    std::string text;
    text.reserve(size_t(frames) * 340);
    char line[96];
    for (int f = 0; f < frames; ++f) {
        text += "8\nframe " + std::to_string(f) + "\n";
        for (int a = 0; a < 8; ++a) {
            std::snprintf(line, sizeof line, "%s %12.6f %12.6f %12.6f\n", a < 4 ? "Na" : "Cl", 2.82 * (a & 1),
                          2.82 * ((a >> 1) & 1) + 0.001 * f, 2.82 * ((a >> 2) & 1));
            // A decimal point whatever the locale the tests run in (one run uses a decimal comma).
            for (char* c = line; *c; ++c)
                if (*c == ',') *c = '.';
            text += line;
        }
    }
    return text;
}

// A charge density of n³ values, five to a line as VASP writes them (about 18 bytes a value).
std::string ChargeDensity(int n)
{
    std::string text = "generated\n 1.0\n 10.0 0.0 0.0\n 0.0 10.0 0.0\n 0.0 0.0 10.0\n Si\n 2\nDirect\n"
                       " 0.0 0.0 0.0\n 0.25 0.25 0.25\n\n";
    text += std::to_string(n) + " " + std::to_string(n) + " " + std::to_string(n) + "\n";
    const long count = long(n) * n * n;
    text.reserve(text.size() + size_t(count) * 19);
    char value[32];
    for (long i = 0; i < count; ++i) {
        // With a point in every locale, as VASP writes it.
        const auto r = std::to_chars(value, value + sizeof value, 1.0 + double(i % 997) / 100.0,
                                     std::chars_format::scientific, 11);
        *std::find(value, r.ptr, 'e') = 'E';
        text += ' ';
        text.append(value, r.ptr);
        if (i % 5 == 4) text += '\n';
    }
    return text + "\n";
}

bool Says(const std::vector<wxString>& messages, const char* part)
{
    return std::any_of(messages.begin(), messages.end(), [&](const wxString& m) { return m.Contains(part); });
}

// Cuts the file short from another thread once pass `pass` over the file is under way (the first
// is the check for zeros): the pages the reader has not reached yet are then no longer the file's.
class CuttingUi : public kxRecorderUi {
public:
    CuttingUi(std::string path, int pass) : path_(std::move(path)), pass_(pass) {}
    bool ReadProgress(const wxString& what, uint64_t done, uint64_t total) override
    {
        if (done == 0) ++starts_;
        if (!cut && starts_ >= pass_ && done > 0) {
            std::thread([this] { cut = ::truncate(path_.c_str(), 100) == 0; }).join();
        }
        return kxRecorderUi::ReadProgress(what, done, total);
    }
    bool cut = false;

private:
    std::string path_;
    int pass_;
    int starts_ = 0;
};

}  // namespace filereading


TEST(FileReading, AFileCutShortWhileReadIsRefusedAndTheOpenDocumentStays)
{
    // Both about 13 MB: large enough to report their progress. A charge density is cut while its
    // grid is read, as the file opens: after the check for zeros of the document's line reader
    // and of the density reader's own buffer.
    struct Case {
        const char* name;
        std::string text;
        int pass;
    };
    const Case files[] = {{"big.xyz", filereading::Trajectory(40000), 2},
                          {"CHGCAR", filereading::ChargeDensity(90), 3}};
    for (const auto& [name, text, pass] : files) {
        SCOPED_TRACE(name);
        filereading::OpenWindow w;
        WriteFile(w.dir.file("small.xyz"), filereading::Trajectory(1));
        kxScopedRecorder quiet;
        ASSERT_TRUE(w.Open("small.xyz"));
        ASSERT_EQ(w.Count(), 1);
        KorvixMolecule* first = w.Doc(0);

        const std::string big = w.dir.file(name);
        WriteFile(big, text);
        filereading::CuttingUi ui(big, pass);
        kxUi* previous = kxSetUi(&ui);
        const unsigned changesBefore = kxFileChangeCount();
        const bool opened = w.Open(name);
        kxSetUi(previous);

        ASSERT_TRUE(ui.cut);
        EXPECT_FALSE(opened);
        EXPECT_GT(kxFileChangeCount(), changesBefore);
        EXPECT_TRUE(filereading::Says(ui.Messages(), "the file changed while it was read")) << ui.entries.size();
        EXPECT_TRUE(ui.Texts(kxRecorderUi::LAST_LINES).empty());
        ASSERT_EQ(w.Count(), 1);
        EXPECT_EQ(w.Doc(0), first);
        EXPECT_EQ(w.core.canvas ? w.core.canvas->actMol : first, first);
    }
}

// Two gigabytes of zeros (a sparse file) under the names that choose the big readers: refused at
// once with one message, nothing opened. A valid XYZ padded with them keeps its structure and
// tells the zeros.
TEST(FileReading, HugeFilesOfZerosAreRefused)
{
    const std::string xyz = filereading::Trajectory(1);
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {{"POSCAR", ""}, {"x.xyz", ""},      {"x.cif", ""}, {"vasprun.xml", ""},
                 {"CHGCAR", ""}, {"padded.xyz", xyz}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        filereading::OpenWindow w;
        const std::string path = w.dir.file(c.name);
        WriteFile(path, c.text);
        ASSERT_EQ(::truncate(path.c_str(), off_t(2) << 30), 0);
        kxScopedRecorder rec;
        // A whole structure before the zeros is kept, and they are told.
        EXPECT_EQ(w.Open(c.name), !c.text.empty());
        EXPECT_EQ(w.Count(), c.text.empty() ? 0 : 1);
        ASSERT_EQ(rec.ui.entries.size(), 1u);
        EXPECT_TRUE(rec.ui.entries[0].text.Contains("binary")) << rec.ui.entries[0].text;
    }
}

// A page of NUL bytes inside an otherwise readable file is refused as well, and so are a few stray
// NUL bytes (no text holds one) or two control bytes in one line, named with their offset. One
// stray control byte in a line is left to the reader of that line. Where the text is kept (a
// structure file's), a run of zeros of a page or more with text after it is passed over: the text
// on both sides is read as one, and where the run stands is told.
TEST(FileReading, ABlockOfZerosInsideTextIsRefused)
{
    TempDir dir;
    const std::string text = filereading::Trajectory(100);
    struct Case {
        const char* what;
        std::string bytes;
        const char* words;  // of the refusal; null when the file opens
    } cases[] = {
        {"a page of zeros at a page boundary", text.substr(0, 8192) + std::string(4096, '\0') + text,
         "the file holds binary zeros from byte 8192 on"},
        {"two pages of zeros anywhere", text.substr(0, 5000) + std::string(8192, '\0') + text,
         "the file holds binary zeros from byte 8192 on"},
        {"a few stray NUL bytes", text.substr(0, 5000) + std::string(40, '\0') + text,
         "the file holds binary content (byte 0x00 at offset 5000)"},
        {"two control bytes in a line", text.substr(0, 5000) + "\x1b(\x1b)" + text.substr(5000),
         "the file holds binary content (byte 0x1B at offset 5000)"},
        // (The escapes of colour codes are characters of a title.)
        {"colour codes in a line", text.substr(0, 5000) + "\x1b[1m\x1b[0m" + text.substr(5000), nullptr},
        {"a stray control byte", text.substr(0, 5000) + "\x07" + text.substr(5000), nullptr},
        {"a DOS end-of-file mark", text + "\x1a", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir.file("f"), c.bytes);
        kxTextBuffer buf;
        std::string error;
        EXPECT_EQ(buf.Open(dir.file("f"), error, true), !c.words) << error;
        EXPECT_EQ(buf.ContentRefused(), c.words != nullptr);
        if (c.words) {
            EXPECT_NE(error.find(c.words), std::string::npos) << error;
        }
        // Where text before them is kept (a structure file's), the text ends at the last whole
        // line before the binary bytes, and where they begin is told.
        kxTextBuffer kept;
        ASSERT_TRUE(kept.Open(dir.file("f"), error, true, false, true)) << error;
        if (!c.words) {
            EXPECT_EQ(kept.View().size(), c.bytes.size());
            EXPECT_EQ(kept.StopReason(), "");
            EXPECT_EQ(kept.GapReason(), "");
            continue;
        }
        const size_t begins = c.bytes.find_first_of(std::string("\0\x1b", 2));
        const size_t ends = c.bytes.find_first_not_of('\0', begins);
        if (c.bytes[begins] == '\0' && ends - begins >= 4096) {
            // Whole lines only are joined: the lines the run begins and ends in are left out.
            EXPECT_EQ(kept.View(), c.bytes.substr(0, c.bytes.rfind('\n', begins) + 1) +
                                       c.bytes.substr(c.bytes.find('\n', ends) + 1));
            EXPECT_EQ(kept.StopReason(), "");
            EXPECT_EQ(kept.GapReason(), "line " + std::to_string(std::count(c.bytes.begin(), c.bytes.begin() + long(begins), '\n') + 1) +
                                            ": the file holds binary zeros from byte " + std::to_string(begins) +
                                            " to byte " + std::to_string(ends - 1));
            continue;
        }
        const size_t lineStart = c.bytes.rfind('\n', begins) + 1;
        EXPECT_EQ(kept.View(), std::string_view(c.bytes).substr(0, lineStart));
        const bool zeros = c.bytes.compare(begins, 64, std::string(64, '\0')) == 0;
        EXPECT_EQ(kept.StopReason(), "line " + std::to_string(std::count(c.bytes.begin(), c.bytes.begin() + long(lineStart), '\n') + 1) +
                                         ": the file holds binary " + (zeros ? "zeros" : "bytes") + " from byte " +
                                         std::to_string(begins) + " on");
    }
    // Binary bytes on its first line refuse a file all the same.
    WriteFile(dir.file("f"), "8" + std::string(8192, '\0') + text);
    kxTextBuffer buf;
    std::string error;
    EXPECT_FALSE(buf.Open(dir.file("f"), error, true, false, true));
    EXPECT_TRUE(buf.ContentRefused());
    EXPECT_NE(error.find("the file holds binary"), std::string::npos) << error;
}

// The person stops a long read: nothing opens and nothing more is said; the progress bar goes.
TEST(FileReading, AStoppedReadOpensNothing)
{
    // A charge density is stopped while its grid is read, after the two checks for zeros (about
    // fifteen reports each).
    struct Case {
        const char* name;
        std::string text;
        int stopAt;  // the progress report at which the person stops
    };
    const Case files[] = {{"big.xyz", filereading::Trajectory(40000), 3},
                          {"CHGCAR", filereading::ChargeDensity(90), 60}};
    for (const auto& [name, text, stopAt] : files) {
        SCOPED_TRACE(name);
        filereading::OpenWindow w;
        WriteFile(w.dir.file(name), text);
        kxScopedRecorder rec;
        rec.ui.cancelAtProgress = stopAt;
        EXPECT_FALSE(w.Open(name));
        EXPECT_EQ(w.Count(), 0);
        EXPECT_EQ(rec.ui.progressCalls, stopAt);
        EXPECT_TRUE(rec.ui.entries.empty()) << rec.ui.entries[0].text;
        EXPECT_GE(rec.ui.progressEnds, 1);

        // The next read is not stopped by the last one.
        rec.ui.cancelAtProgress = 0;
        EXPECT_TRUE(w.Open(name));
        EXPECT_EQ(w.Count(), 1);
        EXPECT_GT(rec.ui.progressCalls, stopAt);
    }
}

// Binary content shows in the file's first block and is refused there: a 64 MB file of random
// bytes under the names that choose the big readers and opened as property files (only LMTO's
// densities of states are binary), and zeros broken by a line feed every 4 kB
// (so no whole block of zeros), give one message naming it and are never walked (a walk over
// the file reports its progress about once a megabyte). Binary bytes after text are refused the
// same way. A DOS end-of-file mark, or a stray control byte beyond the first block, is left to
// the readers.
TEST(FileReading, BinaryContentIsRefusedFromItsFirstBlock)
{
    const std::string random = filereading::RandomBytes(size_t(64) << 20, 7);
    std::string zeroLines(size_t(8) << 20, '\0');
    for (size_t i = 4095; i < zeroLines.size(); i += 4096) zeroLines[i] = '\n';
    const std::string xyz = filereading::Trajectory(20);
    // Text first, binary bytes after the first block.
    const std::string lateCif = ReadFile(TestData("cif/Li2O.cif")) + random.substr(0, size_t(8) << 20);
    const std::string utf16 = "\xff\xfe" + random.substr(0, size_t(8) << 20);
    struct Case {
        const char* name;
        const std::string* bytes;
        std::string text;  // when bytes is null
        bool refused;
        bool property = false;  // opened as a property file (-p)
    } cases[] = {
        {"late.cif", &lateCif, "", true},
        {"utf-16.cif", &utf16, "", true},
        {"x.cif", &random, "", true},
        {"vasprun.xml", &random, "", true},
        {"EIGENVAL", &random, "", true, true},
        {"x_DOS", &random, "", true, true},
        {"BNDS", &random, "", true, true},
        {"FATBAND.lobster", &random, "", true, true},
        {"zero-lines.xyz", &zeroLines, "", true},
        {"escape.xyz", nullptr, "2\n\x1b(\x1b)title\nH 0 0 0\nH 0 0 0.74\n", true},
        {"colour.xyz", nullptr, "2\n\x1b[2J\x1b[Htitle\nH 0 0 0\nH 0 0 0.74\n", false},
        {"one-escape.xyz", nullptr, "2\n\x1btitle\nH 0 0 0\nH 0 0 0.74\n", false},
        {"dos-end.xyz", nullptr, xyz + "\x1a", false},
        // (A stray byte in a title is a character; inside a number it refuses the file, naming the
        // line: the damaged-text table below.)
        {"late-bell.xyz", nullptr, xyz.substr(0, xyz.find("frame 15")) + "\x07" + xyz.substr(xyz.find("frame 15")),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        filereading::OpenWindow w;
        WriteFile(w.dir.file(c.name), c.bytes ? *c.bytes : c.text);
        kxScopedRecorder rec;
        const bool opened = c.property ? kxCharPropsOpen(&w.core, wxString::FromUTF8(w.dir.file(c.name)), false, 0)
                                       : w.Open(c.name);
        if (!c.refused) {
            EXPECT_TRUE(opened);
            EXPECT_EQ(w.Count(), 1);
            continue;
        }
        EXPECT_FALSE(opened);
        EXPECT_EQ(w.Count(), 0);
        // (Text before binary bytes is read up to them; the check for blocks of zeros walks it.)
        if (c.bytes != &lateCif) EXPECT_EQ(rec.ui.progressCalls, 0) << "the file was walked";
        ASSERT_EQ(rec.ui.entries.size(), 1u);
        EXPECT_TRUE(rec.ui.entries[0].text.Contains("the file holds binary")) << rec.ui.entries[0].text;
    }
}

// Binary bytes behind a real file's text are told by every reader with one message, whether they
// hold NUL bytes or only other control bytes: a trajectory keeps its frames and says where its
// text ends, anything else is refused, and so is a file that starts as UTF-16 and goes on as
// random bytes. Each row is a real file that opens as it is.
TEST(FileReading, BinaryBytesBehindTextAreToldByEveryReader)
{
    const std::string random = filereading::RandomBytes(size_t(2) << 20, 11);
    std::string noNul = random;
    std::replace(noNul.begin(), noNul.end(), '\0', '\x01');
    struct Row {
        const char* name;     // opened under this name
        const char* fixture;  // under tests/data
        bool property;        // opened as a property file (-p)
        // Read as one document (an XML tree): its frames are not read before the end of its text.
        bool oneDocument = false;
    };
    const Row rows[] = {
        {"POSCAR", "vasp/POSCAR-vasp5-direct", false},
        {"OUTCAR", "vasp/OUTCAR-vasp5-relax-spin", false},
        {"vasprun.xml", "vasp/vasprun-vasp5-relax.xml", false},
        {"CHGCAR", "vasp/CHGCAR-spin", false},
        {"x.cif", "cif/Li2O.cif", false},
        {"x.xyz", "xyz/ethanol-two-frames.xyz", false},
        {"x.pdb", "pdb/benzene-two-models.pdb", false},
        {"x.struct", "wien2k/abc-only-p.struct", false},
        {"CONFIG", "dlpoly/CONFIG-nacl", false},
        {"HISTORY", "dlpoly/HISTORY-water", false},
        {"x.cml", "cml/ethanol-atoms.cml", false},
        {"gaas-elk.in", "elk/gaas-elk.in", false},
        {"gaas-relax.abo", "abinit/gaas-relax.abo", false},
        {"CTRL.si", "asw/CTRL.si", false},
        {"CTRL", "lmto/CTRL-wurtzite", false},
        {"bind.out", "bind/water.out", false},
        {"fplo.out", "fplo/si.out", false},
        {"diamond-origin2.icsd", "icsd/diamond-origin2.icsd", false},
        {"water.mst", "molstruct/water.mst", false},
        {"mpqc.out", "mpqc/water-opt.out", false},
        {"nacl.d12", "crystal/nacl.d12", false},
        {"crystal.out", "crystal/nacl-crystal06.out", false},
        {"lines-molecule.kvx", "native/lines-molecule.kvx", false},
        {"tree-trajectory.xml", "native/tree-trajectory.xml", false, true},
        {"us-water-opt.log", "gamess/us-water-opt.log", false},
        {"uk-water-opt.out", "gamess/uk-water-opt.out", false},
        {"H2O_gau.out", "gaussian/H2O_gau.out", false},
        {"co-ase.cube", "cube/co-ase.cube", false},
        {"example21.gout", "gulp/example21.gout", false},
        {"adf.out", "import/adf/sp.out", false},
        {"Si.pwscf.out", "import/pwscf/Si.pwscf.out", false},
        {"water.inp", "import/cpmd/water.inp", false},
        {"ethanol.gpr", "import/ghemical/ethanol.gpr", false},
        {"ethanol.hin", "import/hin/ethanol.hin", false},
        {"acetic-acid.mol", "import/mdl/acetic-acid.mol", false},
        {"acetic-acid-hcn.sdf", "import/mdl/acetic-acid-hcn.sdf", false},
        {"argon.out", "import/pelto/argon.out", false},
        {"water.ploc", "import/ploc/water.ploc", false},
        {"turbomole.out", "import/turbomole/water.out", false},
        {"cu-gamma.ascii", "import/vsim/cu-gamma.ascii", false},
        {"EIGENVAL", "plot/bands/EIGENVAL", true},
        {"FATBAND_si1_3p.lobster", "plot/bands/FATBAND_si1_3p.lobster", true},
        {"DOSCAR", "plot/property/DOSCAR.spd.spin", true},
        {"DOSCAR.lobster", "plot/property/DOSCAR.lobster.spin", true},
        {"COHPCAR.lobster", "plot/property/COHPCAR.lobster", true},
        {"COOPCAR.lobster", "plot/property/COOPCAR.lobster", true},
        {"COPL", "plot/property/COPL", true},
    };
    const struct {
        const char* what;
        bool text;  // the file's own text first
        std::string bytes;
    } hazards[] = {
        {"as it is", true, ""},
        {"random bytes after", true, random},
        {"control bytes without NUL after", true, noNul},
        {"a UTF-16 mark then random bytes", false, "\xff\xfe" + random},
    };
    for (const Row& row : rows) {
        const std::string text = ReadFile(TestData(row.fixture));
        size_t frames = 0;  // of the file as it is
        for (const auto& h : hazards) {
            SCOPED_TRACE(std::string(row.name) + ", " + h.what);
            filereading::OpenWindow w;
            WriteFile(w.dir.file(row.name), (h.text ? text : std::string()) + h.bytes);
            kxScopedRecorder rec;
            const bool opened = row.property
                                    ? kxCharPropsOpen(&w.core, wxString::FromUTF8(w.dir.file(row.name)), false, 0)
                                    : w.Open(row.name);
            if (h.bytes.empty()) {
                EXPECT_TRUE(opened) << (rec.ui.entries.empty() ? wxString() : rec.ui.entries[0].text);
                EXPECT_EQ(w.Count(), 1);
                if (!row.property && w.Count() == 1) frames = w.Doc(0)->CurMol()->steps->GetCount();
                continue;
            }
            ASSERT_EQ(rec.ui.entries.size(), 1u);
            const wxString& said = rec.ui.entries[0].text;
            if (h.text && frames > 1 && !row.oneDocument) {
                // A trajectory keeps its frames and says where its text ends.
                EXPECT_TRUE(opened) << said;
                ASSERT_EQ(w.Count(), 1);
                EXPECT_EQ(w.Doc(0)->CurMol()->steps->GetCount(), frames);
                EXPECT_TRUE(said.StartsWith(wxString::Format(
                    "Frame %zu of the trajectory cannot be read (line %zu: the file holds binary bytes from byte ", frames + 1,
                    size_t(std::count(text.begin(), text.end(), '\n')) + 1)))
                    << said;
                continue;
            }
            EXPECT_FALSE(opened);
            EXPECT_EQ(w.Count(), 0);
            EXPECT_TRUE(said.Contains("the file holds binary")) << said;
        }
    }
}

// A packed file says it is packed and that it is to be unpacked first, whatever its name: the
// first bytes of a gzip, bzip2, xz and zip file, also opened as a property file. A text whose
// first word only looks like bzip2's magic opens.
TEST(FileReading, CompressedFilesAreToldToBeUnpacked)
{
    const std::string tail = "\x08\x00\x8c\x3d\x5e\x65\x02\x03\xed\x9d\x4b\x8e\x1c\x00\xfe\x01";
    const struct {
        const char* name;
        std::string head;
        const char* packer;  // "" for a file that opens
    } cases[] = {
        {"water.xyz.gz", std::string("\x1f\x8b", 2), "gzip"},
        {"x.cif", std::string("\x1f\x8b", 2), "gzip"},
        {"POSCAR.bz2", "BZh9\x31\x41\x59\x26\x53\x59", "bzip2"},
        {"vasprun.xml.xz", std::string("\xfd" "7zXZ\0\0", 7), "xz"},
        {"structures.zip", "PK\x03\x04\x14\x00", "zip"},
        {"bzh.xyz", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        filereading::OpenWindow w;
        WriteFile(w.dir.file(c.name), *c.packer ? c.head + tail : "2\nBZh9 title\nH 0 0 0\nH 0 0 0.74\n");
        kxScopedRecorder rec;
        const bool opened = w.Open(c.name);
        if (!*c.packer) {
            EXPECT_TRUE(opened);
            continue;
        }
        EXPECT_FALSE(opened);
        EXPECT_EQ(w.Count(), 0);
        ASSERT_EQ(rec.ui.entries.size(), 1u);
        EXPECT_TRUE(rec.ui.entries[0].text.Contains(wxString("the file is compressed (") + c.packer +
                                                    "): unpack it and open the unpacked file"))
            << rec.ui.entries[0].text;
    }
    // The property door (-p) says the same.
    filereading::OpenWindow w;
    WriteFile(w.dir.file("EIGENVAL"), std::string("\x1f\x8b", 2) + tail);
    kxScopedRecorder rec;
    EXPECT_FALSE(kxCharPropsOpen(&w.core, wxString::FromUTF8(w.dir.file("EIGENVAL")), false, 0));
    ASSERT_EQ(rec.ui.entries.size(), 1u);
    EXPECT_TRUE(rec.ui.entries[0].text.Contains("the file is compressed (gzip)")) << rec.ui.entries[0].text;
}

// One damaged line of an XYZ trajectory stops the reading there, never in silence: the frames
// before it open as steps and one message names the frame and the line. The same for a frame of
// another size and a frame cut short.
TEST(FileReading, ADamagedTrajectoryFrameIsToldAndTheFramesBeforeItKept)
{
    const std::string xyz = filereading::Trajectory(20);
    // Frame 11 starts after ten frames of ten lines; its fourth atom is on line 106.
    auto lineStart = [&](size_t line) {
        size_t at = 0;
        for (size_t i = 1; i < line; ++i) at = xyz.find('\n', at) + 1;
        return at;
    };
    std::string spoilt = xyz;
    const size_t at = lineStart(106);
    spoilt.replace(spoilt.find(' ', at), 13, "  0.0.0000000");
    std::string resized = xyz;
    resized.replace(lineStart(101), 1, "7");
    const struct {
        const char* what;
        std::string text;
        const char* message;
        kxNoteKind kind;  // what the opening takes the note for
    } cases[] = {
        {"spoilt coordinate", spoilt, "Frame 11 of the trajectory cannot be read (Line 106: \"0.0.0000000\" is not a number.)",
         kxNoteKind::StepDamaged},
        {"frame of another size", resized, "Frame 11 of the trajectory cannot be read (line 101: 7 atoms, not the 8",
         kxNoteKind::StepDamaged},
        {"frame cut short", xyz.substr(0, lineStart(106)), "Frame 11 of the trajectory cannot be read (The file is truncated",
         kxNoteKind::StepCut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        filereading::OpenWindow w;
        WriteFile(w.dir.file("run.xyz"), c.text);
        kxScopedRecorder rec;
        ASSERT_TRUE(w.Open("run.xyz"));
        ASSERT_EQ(w.Count(), 1);
        EXPECT_EQ(w.Doc(0)->CurMol()->steps->GetCount(), 10u);
        ASSERT_EQ(rec.ui.entries.size(), 1u);
        EXPECT_TRUE(rec.ui.entries[0].text.Contains(c.message)) << rec.ui.entries[0].text;
        EXPECT_TRUE(rec.ui.entries[0].text.Contains("the 10 frames before it are shown")) << rec.ui.entries[0].text;
        EXPECT_EQ(rec.ui.entries[0].note, c.kind);
    }
}

// Notes held while a file opens are taken by the kind their reader gave them, never by their words:
// a plain message that reads like a frame's note is left as it is, and only a note of a frame the
// end of the file cut gets the file's last line.
TEST(FileReading, HeldNotesAreTakenByTheirKind)
{
    kxScopedRecorder rec;
    const wxString lookalike =
        "Frame 2 of the trajectory cannot be read (the file ends inside it); the frame before it is shown.";
    {
        kxHeldMessages held;
        held.Message(lookalike);
        held.Tell(kxDamagedFrameNote(3, kxStepDamage::FileCut()));
        held.Tell(kxDamagedFrameNote(3, kxStepDamage::At(9, "\"x\" is not a number")));
        EXPECT_EQ(held.CountIf(kxIsStepNote), 2u);
        EXPECT_EQ(held.CountIf(kxIsCutStepNote), 1u);
        held.NameLastLine(40);
    }
    ASSERT_EQ(rec.ui.entries.size(), 3u);
    EXPECT_EQ(rec.ui.entries[0].text, lookalike);
    EXPECT_EQ(rec.ui.entries[0].note, kxNoteKind::Plain);
    EXPECT_EQ(rec.ui.entries[1].text, "Frame 4 of the trajectory cannot be read (line 40: the file ends inside it); the 3 "
                                      "frames before it are shown.");
    EXPECT_EQ(rec.ui.entries[1].note, kxNoteKind::StepCut);
    EXPECT_EQ(rec.ui.entries[2].note, kxNoteKind::StepDamaged);
}

// The same of a DL_POLY HISTORY: a damaged coordinate in the third frame keeps the two before it
// and says so once.
TEST(FileReading, ADamagedHistoryFrameIsToldAndTheFramesBeforeItKept)
{
    std::istringstream in(ReadFile(TestData("dlpoly/HISTORY-water")));
    std::string text, line;
    for (size_t n = 1; std::getline(in, line); ++n) text += (n == 33 ? std::string("        x y z") : line) + "\n";
    filereading::OpenWindow w;
    WriteFile(w.dir.file("HISTORY"), text);
    kxScopedRecorder rec;
    ASSERT_TRUE(w.Open("HISTORY"));
    ASSERT_EQ(w.Count(), 1);
    EXPECT_EQ(w.Doc(0)->CurMol()->steps->GetCount(), 2u);
    ASSERT_EQ(rec.ui.entries.size(), 1u);
    EXPECT_TRUE(rec.ui.entries[0].text.Contains("Frame 3 of the trajectory cannot be read (line 33")) << rec.ui.entries[0].text;
    EXPECT_TRUE(rec.ui.entries[0].text.Contains("the 2 frames before it are shown")) << rec.ui.entries[0].text;
}

// Random bytes written over the middle of a long trajectory (100 kB over 302 frames, from the
// fourth atom row of frame 151 on) keep the 150 frames before them, told as a damaged frame with
// the line where the bytes begin; the frames after them are not read. The same bytes over its
// first line refuse the file.
TEST(FileReading, BinaryBytesOverATrajectoryKeepTheFramesBeforeThem)
{
    const std::string xyz = filereading::Trajectory(302);
    // Frame 151 starts on line 1501; its fourth atom row is line 1506.
    size_t at = 0;
    for (int line = 1; line < 1506; ++line) at = xyz.find('\n', at) + 1;
    std::string bytes = filereading::RandomBytes(100000, 151);
    bytes[0] = '\0';
    std::string over = xyz;
    over.replace(at, bytes.size(), bytes);
    std::string overFirst = xyz;
    overFirst.replace(0, bytes.size(), bytes);
    {
        filereading::OpenWindow w;
        WriteFile(w.dir.file("run.xyz"), over);
        kxScopedRecorder rec;
        ASSERT_TRUE(w.Open("run.xyz"));
        ASSERT_EQ(w.Count(), 1);
        EXPECT_EQ(w.Doc(0)->CurMol()->steps->GetCount(), 150u);
        ASSERT_EQ(rec.ui.entries.size(), 1u);
        EXPECT_EQ(rec.ui.entries[0].text,
                  wxString::Format("Frame 151 of the trajectory cannot be read (line 1506: the file holds binary bytes "
                                   "from byte %zu on); the 150 frames before it are shown.",
                                   at));
    }
    {
        filereading::OpenWindow w;
        WriteFile(w.dir.file("run.xyz"), overFirst);
        kxScopedRecorder rec;
        EXPECT_FALSE(w.Open("run.xyz"));
        EXPECT_EQ(w.Count(), 0);
        ASSERT_EQ(rec.ui.entries.size(), 1u);
        EXPECT_TRUE(rec.ui.entries[0].text.Contains("the file holds binary content (byte 0x00 at offset 0)"))
            << rec.ui.entries[0].text;
    }
}

// Every reader of trajectories keeps the frames before a later frame it cannot read and says so
// once, naming the frame and a line of it; a damaged first frame refuses the file with its line.
// Each row names the line that starts a frame, how many lines further its first atom row stands,
// and how many lines each of its atoms takes. The damage, in the second frame unless said: a
// coordinate that is no number, an atom row missing, an atom row too many, no atom rows at all,
// a damaged first frame, random bytes written over the file from an atom row on, the zeros a
// killed job leaves after the end (told as standing after the last frame), and the file cut inside
// an atom row. The last frame kept is the sound file's frame, atom for atom. A reader that shows an
// optimisation as its last whole geometry (CRYSTAL14) shows the geometry before the damage; zeros
// after its last one may have cut the run, which it read up to them.
namespace filereading {

// The same steps (each atom's element and place in every step) and the same cell constants.
void ExpectSameStepsAndCell(mol* got, mol* sound)
{
    ASSERT_EQ(got->steps ? got->steps->GetCount() : 0u, sound->steps ? sound->steps->GetCount() : 0u);
    ASSERT_EQ(got->atoms->GetCount(), sound->atoms->GetCount());
    const size_t steps = std::max<size_t>(1, sound->steps ? sound->steps->GetCount() : 0);
    for (size_t s = 0; s < steps; ++s)
        for (size_t k = 0; k < got->atoms->GetCount(); ++k) {
            const veca* a = got->atoms->Item(k)->GetPosRef(int(s));
            const veca* b = sound->atoms->Item(k)->GetPosRef(int(s));
            EXPECT_TRUE(got->atoms->Item(k)->GetType() == sound->atoms->Item(k)->GetType() && std::fabs(a->x - b->x) < 1e-6 &&
                        std::fabs(a->y - b->y) < 1e-6 && std::fabs(a->z - b->z) < 1e-6)
                << "step " << s + 1 << ", atom " << k + 1;
        }
    ASSERT_EQ(bool(got->cell), bool(sound->cell));
    if (!sound->cell) return;
    const double g[6] = {double(got->cell->GetXLatt()), double(got->cell->GetYLatt()), double(got->cell->GetZLatt()),
                         double(got->cell->GetAlpha()), double(got->cell->GetBeta()), double(got->cell->GetGamma())};
    const double w[6] = {double(sound->cell->GetXLatt()), double(sound->cell->GetYLatt()), double(sound->cell->GetZLatt()),
                         double(sound->cell->GetAlpha()), double(sound->cell->GetBeta()), double(sound->cell->GetGamma())};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(g[i], w[i], 1e-6) << "cell constant " << i + 1;
}

// The values a reader takes from the lines of a file beside its atoms: each step's energies and
// temperature, each atom's magnetic moment in each step, the time step and the file's notes.
void ExpectSameStepValues(mol* got, mol* sound)
{
    EXPECT_EQ(got->hasEnergy1, sound->hasEnergy1);
    EXPECT_EQ(got->hasEnergy2, sound->hasEnergy2);
    EXPECT_EQ(got->hasTemperature, sound->hasTemperature);
    EXPECT_EQ(got->hasMagMom1, sound->hasMagMom1);
    EXPECT_EQ(got->timeStep, sound->timeStep);
    EXPECT_EQ(got->info, sound->info);
    if (!got->steps || !sound->steps || got->steps->GetCount() != sound->steps->GetCount()) return;
    for (size_t s = 0; s < sound->steps->GetCount(); ++s) {
        const _gstep* g = got->steps->Item(s);
        const _gstep* w = sound->steps->Item(s);
        EXPECT_EQ(g->energy1, w->energy1) << "step " << s + 1;
        EXPECT_EQ(g->energy2, w->energy2) << "step " << s + 1;
        EXPECT_EQ(g->temperature, w->temperature) << "step " << s + 1;
        if (got->atoms->GetCount() != sound->atoms->GetCount()) continue;
        for (size_t k = 0; k < sound->atoms->GetCount(); ++k)
            EXPECT_EQ(got->atoms->Item(k)->GetMagMom1(int(s)), sound->atoms->Item(k)->GetMagMom1(int(s)))
                << "step " << s + 1 << ", atom " << k + 1;
    }
}

// The line number (from 1) of the byte at `at`.
size_t LineOf(const std::string& text, size_t at)
{
    return size_t(std::count(text.begin(), text.begin() + long(std::min(at, text.size())), '\n')) + 1;
}

// The number that follows the first "line " or "Line " of a message, or 0.
size_t NamedLine(const wxString& said)
{
    const std::string s = said.ToStdString();
    for (size_t at = 0; (at = s.find("ine ", at)) != std::string::npos; ++at)
        if (at > 0 && (s[at - 1] == 'l' || s[at - 1] == 'L') && std::isdigit(static_cast<unsigned char>(s[at + 4])))
            return size_t(std::stoul(s.substr(at + 4)));
    return 0;
}

}  // namespace filereading

TEST(FileReading, EveryTrajectoryReaderTellsADamagedFrame)
{
    const struct {
        const char* name;
        const char* fixture;
        const char* frameStart;  // a frame's first line begins with it
        int rowsAfter;           // lines from the frame's first line to its first atom row
        int atoms;               // atoms of a frame
        int rowLines;            // lines of one atom
        int numbersAfter = 0;    // lines from an atom's first line to its coordinates
        // The reader shows the last whole geometry of an optimisation as its one step.
        bool lastOnly = false;
    } rows[] = {
        {"run.xyz", "xyz/ethanol-two-frames.xyz", "9", 2, 9, 1},
        {"HISTORY", "dlpoly/HISTORY-water", "timestep", 4, 3, 3, 1},
        {"OUTCAR", "vasp/OUTCAR-vasp6-md", " POSITION", 2, 8, 1},
        {"traj.arc", "gulp/water-traj.arc", "!DATE", 1, 3, 1},
        {"vasprun.xml", "vasp/vasprun-vasp5-relax.xml", " <calculation>", 34, 4, 1},
        {"methane.log", "gaussian/methane.log", "                          Input orientation:", 5, 5, 1},
        {"us-water-opt.log", "gamess/us-water-opt.log", " COORDINATES OF ALL ATOMS ARE (ANGS)", 3, 3, 1},
        {"water-opt.out", "mpqc/water-opt.out", "          {  n atoms", 1, 3, 1},
        {"models.pdb", "pdb/benzene-two-models.pdb", "MODEL", 1, 12, 1},
        {"uk-water-opt.out", "gamess/uk-water-opt.out", "             atom        x", 2, 3, 1},
        {"argon.out", "import/pelto/argon.out", " *    ATOMIC COORDINATES", 2, 2, 1},
        {"cycles.out", "import/adf/geometry_cycles.out", "  Coordinates in Geometry Cycle", 2, 3, 1},
        {"geo-opt.out", "import/cpmd/water-geo-opt.out", " ATOM          COORDINATES", 1, 3, 1},
        {"relax.out", "import/turbomole/water-relax.out", "                    atomic coordinates", 1, 3, 1},
        {"nacl-opt.out", "import/crystal14/nacl-opt.out", " ATOMS IN THE ASYMMETRIC UNIT", 3, 2, 1, 0, true},
    };
    enum Damage { BadNumber, MissingRow, ExtraRow, EmptyFrame, FirstFrame, BinaryBytes, ZerosAfter, Cut, StrayByte, StrayFirst,
                  ZerosInFirst };
    const char* damageName[] = {"a coordinate that is no number", "an atom row missing", "an atom row too many",
                                "no atom rows", "a damaged first frame", "binary bytes over the file",
                                "zeros after the end", "cut inside an atom row", "a stray byte in a coordinate",
                                "a stray byte in a coordinate of the first frame",
                                "zeros from inside an atom row of the first frame on"};
    for (const auto& row : rows) {
        const std::string text = ReadFile(TestData(row.fixture));
        // The first atom row of a frame (from 1): where it starts.
        auto firstRow = [&](int frame) {
            size_t at = 0;
            for (int seen = 0;; at = text.find('\n', at) + 1) {
                if (at == 0 && seen > 0) return std::string::npos;
                if (text.compare(at, std::strlen(row.frameStart), row.frameStart) == 0 && ++seen == frame) break;
            }
            for (int k = 0; k < row.rowsAfter; ++k) at = text.find('\n', at) + 1;
            return at;
        };
        auto lineEnd = [&](size_t at, int lines) {
            for (int k = 0; k < lines; ++k) at = text.find('\n', at) + 1;
            return at;
        };
        // A BEL after the first decimal point of the coordinates of the atom at `at` (one that a
        // digit follows: "1.O" is a label).
        auto bell = [&](size_t at) {
            std::string t = text;
            size_t point = t.find('.', lineEnd(at, row.numbersAfter));
            while (point != std::string::npos && !std::isdigit(static_cast<unsigned char>(t[point + 1]))) point = t.find('.', point + 1);
            t.insert(point + 1, "\a");
            return t;
        };
        // The first word with a decimal point of the coordinates of the atom at `at` becomes no
        // number.
        auto spoil = [&](size_t at) {
            at = lineEnd(at, row.numbersAfter);
            std::string t = text;
            const size_t point = t.find('.', at);
            const size_t word = t.find_last_of(" \t>", point) + 1;
            t.replace(word, t.find_first_of(" \t<", point) - word, "0.0.0");
            return t;
        };
        // The sound file, as it opens.
        filereading::OpenWindow sound;
        WriteFile(sound.dir.file(row.name), text);
        {
            kxScopedRecorder rec;
            ASSERT_TRUE(sound.Open(row.name)) << row.name;
            ASSERT_TRUE(rec.ui.Messages().empty()) << row.name << ": " << rec.ui.Messages()[0];
        }
        mol* whole = sound.Doc(0)->CurMol();
        const size_t frames = whole->steps->GetCount();
        ASSERT_GE(frames, row.lastOnly ? 1u : 2u) << row.name;

        const size_t at = firstRow(2);
        const size_t frameLine = filereading::LineOf(text, at) - size_t(row.rowsAfter);
        const size_t rowEnd = lineEnd(at, row.rowLines);
        const size_t framesEnd = lineEnd(at, row.atoms * row.rowLines);
        // Inside the numbers of the first frame's second atom (its first when it has one): a whole
        // row before the zeros.
        const size_t firstCut = [&] {
            const size_t r = lineEnd(firstRow(1), (row.atoms > 1 ? row.rowLines : 0) + row.numbersAfter);
            return r + (text.find('\n', r) - r) / 2;
        }();
        for (int d = BadNumber; d <= ZerosInFirst; ++d) {
            SCOPED_TRACE(std::string(row.name) + ", " + damageName[d]);
            std::string t;
            switch (d) {
            case BadNumber: t = spoil(at); break;
            case MissingRow: t = text.substr(0, at) + text.substr(rowEnd); break;
            case ExtraRow: t = text.substr(0, rowEnd) + text.substr(at); break;
            case EmptyFrame: t = text.substr(0, at) + text.substr(framesEnd); break;
            case FirstFrame: t = spoil(firstRow(1)); break;
            case BinaryBytes: {
                std::string bytes = filereading::RandomBytes(std::min<size_t>(4096, text.size() - at), 115);
                bytes[0] = '\0';
                t = text;
                t.replace(at, bytes.size(), bytes);
                break;
            }
            case ZerosAfter: t = text + std::string(8192, '\0'); break;
            case Cut: t = text.substr(0, at + (text.find('\n', at) - at) / 2); break;
            case StrayByte: t = bell(at); break;
            case StrayFirst: t = bell(firstRow(1)); break;
            case ZerosInFirst: t = text.substr(0, firstCut) + std::string(8192, '\0'); break;
            }
            filereading::OpenWindow w;
            WriteFile(w.dir.file(row.name), t);
            kxScopedRecorder rec;
            const bool opened = w.Open(row.name);
            // (Each cell goes on to the next when it fails, so that the table shows every cell.
            // A question a reader asks, such as CPMD's about its trajectory file, is no message.)
            const std::vector<wxString> told = rec.ui.Messages();
            if (d == ZerosInFirst) {
                // The reader's damage here is a cut, which no line of the file holds: the first
                // frame is not refused as a damaged one. What the zeros cut is told once, with the
                // line they begin on (the file's own); a frame shown from before them is told as
                // one whose atoms may be missing, never as whole. (A reader may say besides what
                // it read to, as vasprun.xml's does of its bands.)
                const auto zeros = std::find_if(told.begin(), told.end(), [](const wxString& s) {
                    return s.Contains("the file holds binary zeros from byte");
                });
                if (zeros == told.end() || std::count_if(told.begin(), told.end(), [](const wxString& s) {
                                               return s.Contains("binary zeros");
                                           }) != 1) {
                    ADD_FAILURE() << "the zeros are not told once: " << told.size() << " messages";
                    continue;
                }
                EXPECT_EQ(filereading::NamedLine(*zeros), filereading::LineOf(t, firstCut)) << *zeros;
                for (const kxRecorderUi::Entry& e : rec.ui.entries)
                    if (e.kind == kxRecorderUi::MESSAGE) EXPECT_FALSE(kxIsStepNote(e.note)) << e.text;
                if (opened) {
                    EXPECT_EQ(w.Count(), 1);
                    const bool mayBeMissing = std::any_of(rec.ui.entries.begin(), rec.ui.entries.end(), [](const kxRecorderUi::Entry& e) {
                        return e.kind == kxRecorderUi::MESSAGE && e.note == kxNoteKind::AtomsMayBeMissing;
                    });
                    EXPECT_TRUE(mayBeMissing) << *zeros;
                } else {
                    EXPECT_EQ(w.Count(), 0);
                    EXPECT_TRUE(zeros->StartsWith("Could not open File!")) << *zeros;
                }
                continue;
            }
            if (told.size() != 1u) {
                ADD_FAILURE() << told.size() << " messages, not one; opened: " << opened << ", "
                              << (told.empty() ? wxString() : told[0]);
                continue;
            }
            const wxString& said = told[0];
            const size_t line = filereading::NamedLine(said);
            if (d == FirstFrame || d == StrayFirst) {
                // Refused, with the line of the damage.
                EXPECT_FALSE(opened);
                EXPECT_EQ(w.Count(), 0);
                EXPECT_EQ(line, filereading::LineOf(t, lineEnd(firstRow(1), row.numbersAfter))) << said;
                continue;
            }
            if (!opened || w.Count() != 1) {
                ADD_FAILURE() << "not opened: " << said;
                continue;
            }
            mol* m = w.Doc(0)->CurMol();
            const size_t kept = m->steps->GetCount();
            // The frames before the damage, and a line of the damaged frame (or, for the zeros, the
            // line where they begin).
            EXPECT_EQ(kept, d == ZerosAfter ? frames : 1u) << said;
            if (d == ZerosAfter) {
                EXPECT_EQ(line, filereading::LineOf(t, text.size())) << said;
            } else if (d == BadNumber || d == StrayByte) {
                EXPECT_EQ(line, filereading::LineOf(t, lineEnd(at, row.numbersAfter))) << said;
            } else if (d == BinaryBytes || d == Cut) {
                EXPECT_EQ(line, filereading::LineOf(t, at)) << said;
            } else {
                EXPECT_TRUE(line >= frameLine && line <= filereading::LineOf(t, framesEnd) + 1) << said;
            }
            if (d == ZerosAfter) {
                // Zeros after the last whole frame are told as standing after it; a reader that
                // shows only the last geometry looked for more where they begin, so they may have
                // cut the run.
                const wxString where = wxString::Format("Line %zu: the file holds binary zeros from byte %zu on",
                                                        filereading::LineOf(t, text.size()), text.size());
                EXPECT_EQ(said, where + (kept == 1 ? wxString(": the file may have been cut there. What comes before "
                                                              "them is shown; atoms may be missing.")
                                                   : wxString::Format(", after the last frame; the %zu frames before "
                                                                      "them are shown.",
                                                                      kept)))
                    << said;
            } else {
                EXPECT_TRUE(said.StartsWith(wxString::Format("Frame %zu of the trajectory cannot be read (", kept + 1)))
                    << said;
                EXPECT_TRUE(said.Contains(kept == 1 ? wxString("the frame before it is shown")
                                                    : wxString::Format("the %zu frames before it are shown", kept)))
                    << said;
            }
            if (d == BinaryBytes) EXPECT_TRUE(said.Contains("the file holds binary bytes from byte")) << said;
            if (d == StrayByte) EXPECT_TRUE(said.Contains(": a control byte stands inside the number")) << said;
            // What the note is, the opening decides on by its kind: a damaged frame's, a frame the
            // end cut (either, for a cut or bytes over the text), or none for zeros after them.
            kxNoteKind kind = kxNoteKind::Plain;
            for (const kxRecorderUi::Entry& e : rec.ui.entries)
                if (e.kind == kxRecorderUi::MESSAGE) kind = e.note;
            if (d == ZerosAfter)
                // (The note that the one frame shown may have lost atoms is of that kind.)
                EXPECT_EQ(kind, kept == 1 ? kxNoteKind::AtomsMayBeMissing : kxNoteKind::Plain);
            else if (d == BadNumber || d == StrayByte)
                EXPECT_EQ(kind, kxNoteKind::StepDamaged);
            else
                EXPECT_TRUE(kxIsStepNote(kind)) << int(kind);
            // Every frame kept is the sound file's, with its atoms (of a reader that shows only the
            // last geometry, the one shown is an earlier one).
            if (row.lastOnly && d != ZerosAfter) continue;
            if (m->atoms->GetCount() != whole->atoms->GetCount() || kept < 1 || kept > frames) {
                ADD_FAILURE() << m->atoms->GetCount() << " atoms, " << kept << " frames";
                continue;
            }
            for (size_t s = 0; s < kept; ++s) {
                auto a = whole->atoms->begin();
                for (kvo_atom* b : *m->atoms) {
                    const veca* p = b->GetPosRef(int(s));
                    const veca* q = (*a)->GetPosRef(int(s));
                    EXPECT_EQ(b->GetType(), (*a)->GetType());
                    EXPECT_DOUBLE_EQ(p->x, q->x) << "frame " << s + 1;
                    EXPECT_DOUBLE_EQ(p->y, q->y) << "frame " << s + 1;
                    EXPECT_DOUBLE_EQ(p->z, q->z) << "frame " << s + 1;
                    ++a;
                }
            }
        }
    }
}

// The zeros a killed job leaves. After a whole single structure (a POSCAR saved as CONTCAR, a CIF,
// a cube with its grid) the structure is kept and the zeros told (as a possible cut where the reader read up to them); inside a text (an OUTCAR whose run went on after them)
// they are passed over, the text on both sides read as one and the run told; after 302 frames, as
// 20 MB of zeros and a hole of 200 MB, the frames are kept and the zeros told as standing after the
// last frame, the search for where they start being one the person can stop. An escape byte in the
// title of the first of those frames is a character of the title.
TEST(FileReading, ZerosAKilledJobLeftAreToldAndTheTextAroundThemRead)
{
    const std::string poscar = ReadFile(TestData("vasp/POSCAR-vasp5-direct"));
    const std::string cif = ReadFile(TestData("cif/Li2O.cif"));
    const std::string outcar = ReadFile(TestData("vasp/OUTCAR-vasp6-md"));
    const std::string xyz = filereading::Trajectory(302);
    const std::string cube = ReadFile(TestData("cube/co-ase.cube"));
    size_t header = 0;  // after the OUTCAR's 100th line, before its first step
    for (int k = 0; k < 100; ++k) header = outcar.find('\n', header) + 1;
    const std::string zeros(8192, '\0');
    const off_t hole = off_t(200) << 20;
    const struct {
        const char* name;
        std::string sound;  // the file as it opens whole
        std::string text;   // with the zeros
        size_t zerosAt;
        size_t zerosEnd;  // where text comes again; 0: none does
        bool hole;        // a hole of 200 MB follows
        const char* says;
    } cases[] = {
        {"CONTCAR", poscar, poscar + zeros, poscar.size(), 0, false,
         "on, after the structure; the structure before them is shown."},
        // (A CIF's reader reads on to the end, where the zeros begin: a loop may have gone on.)
        {"x.cif", cif, cif + zeros, cif.size(), 0, false,
         "on: the file may have been cut there. What comes before them is shown; atoms may be missing."},
        // (A cube's reader, as a CIF's, reads on to the end, where the zeros begin.)
        {"co.cube", cube, cube + zeros, cube.size(), 0, false,
         "on: the file may have been cut there. What comes before them is shown; atoms may be missing."},
        {"OUTCAR", outcar, outcar.substr(0, header) + std::string(65536, '\0') + outcar.substr(header), header,
         header + 65536, false, "; they are passed over, and the text on both sides of them is read."},
        {"run.xyz", xyz, xyz + std::string(size_t(20) << 20, '\0'), xyz.size(), 0, true,
         "on, after the last frame; the 302 frames before them are shown."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        filereading::OpenWindow sound;
        WriteFile(sound.dir.file(c.name), c.sound);
        ASSERT_TRUE(sound.Open(c.name));
        const mol* whole = sound.Doc(0)->CurMol();
        filereading::OpenWindow w;
        const std::string path = w.dir.file(c.name);
        WriteFile(path, c.text);
        if (c.hole) ASSERT_EQ(::truncate(path.c_str(), off_t(c.text.size()) + hole), 0);
        kxScopedRecorder rec;
        ASSERT_TRUE(w.Open(c.name));
        ASSERT_EQ(w.Count(), 1);
        const mol* m = w.Doc(0)->CurMol();
        ASSERT_EQ(m->steps->GetCount(), whole->steps->GetCount());
        ASSERT_EQ(m->atoms->GetCount(), whole->atoms->GetCount());
        const int last = int(m->steps->GetCount()) - 1;
        for (size_t k = 0; k < m->atoms->GetCount(); ++k) {
            EXPECT_EQ(m->atoms->Item(k)->GetType(), whole->atoms->Item(k)->GetType());
            EXPECT_DOUBLE_EQ(m->atoms->Item(k)->GetPosRef(last)->x, whole->atoms->Item(k)->GetPosRef(last)->x);
            EXPECT_DOUBLE_EQ(m->atoms->Item(k)->GetPosRef(last)->z, whole->atoms->Item(k)->GetPosRef(last)->z);
        }
        const wxString where =
            c.zerosEnd ? wxString::Format("Line %zu: the file holds binary zeros from byte %zu to byte %zu",
                                          filereading::LineOf(c.text, c.zerosAt), c.zerosAt, c.zerosEnd - 1)
                       : wxString::Format("Line %zu: the file holds binary zeros from byte %zu ",
                                          filereading::LineOf(c.text, c.zerosAt), c.zerosAt);
        EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{where + c.says})
            << (rec.ui.Messages().empty() ? wxString("nothing said") : rec.ui.Messages()[0]);
    }
    {
        // The person stops the search for where the zeros start: nothing opens, nothing is said.
        filereading::OpenWindow w;
        const std::string path = w.dir.file("run.xyz");
        WriteFile(path, cases[4].text);
        ASSERT_EQ(::truncate(path.c_str(), off_t(cases[4].text.size()) + hole), 0);
        kxScopedRecorder rec;
        rec.ui.cancelAtProgress = 2;
        EXPECT_FALSE(w.Open("run.xyz"));
        EXPECT_EQ(w.Count(), 0);
        EXPECT_TRUE(rec.ui.Messages().empty());
    }
    {
        std::string escaped = xyz;
        escaped.insert(escaped.find('\n') + 1, "\x1b");
        filereading::OpenWindow w;
        WriteFile(w.dir.file("run.xyz"), escaped);
        kxScopedRecorder rec;
        ASSERT_TRUE(w.Open("run.xyz"));
        EXPECT_EQ(w.Doc(0)->CurMol()->steps->GetCount(), 302u);
        EXPECT_TRUE(rec.ui.Messages().empty());
    }
}

// An OUTCAR whose position field VASP printed as stars (a number too wide for it), or one that
// is no number: in the first ionic step the file is refused with that line, as no step can be
// shown; in the third the two steps before it are kept and the step is told with its line.
TEST(FileReading, AnOutcarStepWithANumberThatIsNoneIsTold)
{
    const std::string text = ReadFile(TestData("vasp/OUTCAR-vasp6-md"));
    // The first position rows of the steps: lines 157 and 329.
    auto lineStart = [&](size_t line) {
        size_t at = 0;
        for (size_t i = 1; i < line; ++i) at = text.find('\n', at) + 1;
        return at;
    };
    for (const char* bad : {"**********", "1.2.3"}) {
        for (size_t line : {size_t(157), size_t(329)}) {
            SCOPED_TRACE(std::string(bad) + " on line " + std::to_string(line));
            std::string t = text;
            const size_t at = lineStart(line);
            // The first field, eleven wide as VASP writes it.
            t.replace(at, 13, std::string(13 - std::strlen(bad), ' ') + bad);
            filereading::OpenWindow w;
            WriteFile(w.dir.file("OUTCAR"), t);
            kxScopedRecorder rec;
            const bool opened = w.Open("OUTCAR");
            ASSERT_EQ(rec.ui.entries.size(), 1u);
            const wxString& said = rec.ui.entries[0].text;
            if (line == 157) {
                EXPECT_FALSE(opened);
                EXPECT_EQ(w.Count(), 0);
                EXPECT_TRUE(said.Contains("Line 157: an atom row needs six numbers.")) << said;
                continue;
            }
            ASSERT_TRUE(opened) << said;
            EXPECT_EQ(w.Doc(0)->CurMol()->steps->GetCount(), 2u);
            EXPECT_EQ(said, "Frame 3 of the trajectory cannot be read (line 329: an atom row needs six numbers); the 2 "
                            "frames before it are shown.");
        }
    }
}

// A named pipe, a folder or a device is no file to read: File > Open refuses it at once with its
// kind named (opening a pipe would wait for a writer for ever), also under a property file's name.
TEST(FileReading, OnlyRegularFilesOpen)
{
    filereading::OpenWindow w;
    ASSERT_EQ(::mkfifo(w.dir.file("x.xyz").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(w.dir.file("DOSCAR").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(w.dir.file("folder.cif").c_str(), 0700), 0);
    const struct {
        std::string path;
        const char* kind;
    } cases[] = {{w.dir.file("x.xyz"), "a named pipe (FIFO)"},
                 {w.dir.file("DOSCAR"), "a named pipe (FIFO)"},
                 {w.dir.file("folder.cif"), "a folder"},
                 {"/dev/null", "a character device"}};
    const wxString cwd = wxGetCwd();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        kxScopedRecorder rec;
        rec.ui.fileAnswers = {wxString::FromUTF8(c.path)};
        kxFileOpen(&w.core, kxOpenKind::Structure);
        wxSetWorkingDirectory(cwd);
        EXPECT_EQ(w.Count(), 0);
        const std::vector<wxString> messages = rec.ui.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Could not open File!\n" + wxString::FromUTF8(c.path) + ": it is " + c.kind +
                                   ", not a regular file");
    }
}

// Control bytes of a file reach no message raw: where an XYZ file's atom count belongs, after
// blank lines that fill the first block (so that the file is read), stands an escape sequence;
// the message that quotes the line shows it escaped, in the window as on standard error in batch.
TEST(FileReading, ControlBytesOfAFileAreShownEscaped)
{
    const std::string text = std::string(5000, '\n') + "\x1b[31mred gone\nframe\nNa 0 0 0\n";
    for (bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "batch" : "window");
        filereading::OpenWindow w;
        WriteFile(w.dir.file("t.xyz"), text);
        kxScopedRecorder rec;
        std::string err;
        if (batch) {
            kxUi* previous = kxSetUi(nullptr);
            StderrCapture capture(w.dir.file("stderr"));
            w.Open("t.xyz");
            err = capture.Stop();
            kxSetUi(previous);
        } else {
            w.Open("t.xyz");
            for (const kxRecorderUi::Entry& e : rec.ui.entries) err += std::string(e.text.utf8_str()) + "\n";
        }
        EXPECT_NE(err.find("\"\\x1B[31mred gone\""), std::string::npos) << err;
        for (char c : err) EXPECT_TRUE(c == '\n' || c == '\t' || static_cast<unsigned char>(c) >= 0x20) << int(c);
    }
}

// What a message may show of a text: line feeds and tabs, but no control character of either
// set (a lone C1 byte such as U+009B starts an escape sequence on many terminals).
TEST(FileReading, ShownTextEscapesControlCharacters)
{
    const struct {
        wxString in;
        wxString out;
    } cases[] = {
        {"plain text\n\tand a tab", "plain text\n\tand a tab"},
        {wxString::FromUTF8("\x1b]0;title\x07"), "\\x1B]0;title\\x07"},
        {wxString::FromUTF8("a\rb\x7f"), "a\\x0Db\\x7F"},
        {wxString(wxUniChar(0x9B)) + "2J", "\\x9B2J"},
        {wxString::FromUTF8("\xc3\xa5ngstr\xc3\xb6m"), wxString::FromUTF8("\xc3\xa5ngstr\xc3\xb6m")},
    };
    for (const auto& c : cases) EXPECT_EQ(kxShownText(c.in), c.out) << c.in;
}

// Text damaged as users' files are, opened through File > Open: a killed job's zeros after a last
// line without a line feed, a structure cut before such zeros, a stray control byte inside a
// number, Unicode line separators, a Z-matrix variable that is never given. Every cell compares what
// opens with what the sound file opens as, atom for atom, and checks the message.
namespace damagedtext {

struct Window : kxTestOpenWindow {
    KorvixMolecule* Doc(int i) const { return core.docList->ItemAt(i); }
    bool Open(const std::string& name, const std::string& text)
    {
        WriteFile(dir.file(name), text);
        return kxCharFileOpen(&core, wxString::FromUTF8(dir.file(name)), 0);
    }
};

// The atoms of the shown step: element and place.
struct Atom {
    int type;
    double x, y, z;
};

std::vector<Atom> AtomsOf(KorvixMolecule* doc)
{
    std::vector<Atom> out;
    mol* m = doc->CurMol();
    const int step = m->curStep > 0 ? m->curStep - 1 : 0;
    for (kvo_atom* a : *m->atoms) {
        const veca* p = a->GetPosRef(step);
        out.push_back({a->GetType(), p->x, p->y, p->z});
    }
    return out;
}

bool SameAtom(const Atom& a, const Atom& b)
{
    return a.type == b.type && std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6 && std::fabs(a.z - b.z) < 1e-6;
}

// Where the line after the one that holds the byte at `at` starts: lines end at a line feed, a
// carriage return and line feed, or a lone carriage return, as the line reader ends them.
size_t NextLineStart(const std::string& text, size_t at)
{
    at = text.find_first_of("\r\n", at);
    if (at == std::string::npos) return text.size();
    return at + (text.compare(at, 2, "\r\n") == 0 ? 2 : 1);
}

// Where the line that holds the byte at `at` starts.
size_t LineStart(const std::string& text, size_t at)
{
    const size_t end = at == 0 ? std::string::npos : text.find_last_of("\r\n", at - 1);
    return end == std::string::npos ? 0 : end + 1;
}

// The line number (from 1) of the byte at `at`.
size_t LineOf(const std::string& text, size_t at)
{
    size_t line = 1;
    for (size_t p = 0; p < std::min(at, text.size()); ++p)
        if (text[p] == '\n' || (text[p] == '\r' && (p + 1 >= text.size() || text[p + 1] != '\n'))) ++line;
    return line;
}

// `text` with the lines of its first step (from the first line that begins with `marker` to the
// next) written `copies` times in its place, the word `word` (from 0) of each of its `atoms` atom
// rows (from `toRows` lines after the marker) moved by 0.001 a copy, so that no two steps are alike:
// a trajectory long enough for every place of the zeros, in the layout of a real file.
std::string Lengthened(const std::string& text, const char* marker, int toRows, int atoms, int word, int copies)
{
    const size_t first = text.find(marker), second = text.find(marker, first + 1);
    const size_t from = LineStart(text, first), to = LineStart(text, second);
    const std::string step = text.substr(from, to - from);
    std::string out = text.substr(0, from);
    for (int c = 0; c < copies; ++c) {
        std::string copy = step;
        size_t at = 0;
        for (int k = 0; k < toRows; ++k) at = NextLineStart(copy, at);
        for (int a = 0; a < atoms; ++a) {
            // The word's place in the row, and its decimals kept.
            size_t w = copy.find_first_not_of(' ', at);
            for (int k = 0; k < word; ++k) w = copy.find_first_not_of(' ', copy.find(' ', w));
            const size_t end = copy.find_first_of(" \r\n", w);
            const std::string number = copy.substr(w, end - w);
            const size_t point = number.find('.');
            char moved[48];
            std::snprintf(moved, sizeof moved, "%.*f", int(number.size() - point - 1), std::stod(number) + 0.001 * c);
            copy.replace(w, end - w, moved);
            at = NextLineStart(copy, at);
        }
        out += copy;
    }
    return out + text.substr(from + step.size());
}

std::string Joined(const std::vector<wxString>& said)
{
    std::string out;
    for (const wxString& s : said) out += (out.empty() ? "" : " // ") + s.utf8_string();
    return out;
}

// Single structures of every kind of reader a killed job's zeros can follow.
const struct {
    const char* name;
    const char* fixture;
} kStructures[] = {
    {"CONTCAR", "vasp/POSCAR-vasp5-direct"},
    {"x.cif", "cif/C26H16BeN2O2S2.cif"},
    {"model.pdb", "pdb/cufe-monoclinic.pdb"},
    {"job.com", "gaussian/input-ase.com"},
    {"cys.com", "gaussian/l-cysteine.inp"},
    {"INPUT", "crystal/nacl.d12"},
    {"mgo.gin", "gulp/mgo-shells.gin"},
    {"water.inp", "gamess/water-ase.inp"},
    {"co.cube", "cube/co-ase.cube"},
};

// Every number of the row that begins at `rowAt` made no number ("1.5" becomes "1.0.5").
void SpoilNumbersOfRow(std::string& text, size_t rowAt)
{
    const size_t rowEnd = text.find_first_of("\r\n", rowAt);
    std::string spoilt = text.substr(rowAt, rowEnd - rowAt);
    for (size_t point = spoilt.find('.'); point != std::string::npos; point = spoilt.find('.', point + 3))
        spoilt.insert(point, ".0");
    text.replace(rowAt, rowEnd - rowAt, spoilt);
}

}  // namespace damagedtext

// The zeros of a killed job after a single structure. A whole last line without a line feed before
// them is a line: the structure opens whole. A structure cut half-way (at a line's start or in its
// middle) before them is refused, or its part before the cut opens and the message says the file
// may have been cut there; it never says that the structure before the zeros is shown.
TEST(DamagedText, ZerosAfterAStructureOrInsideItAreToldAsACut)
{
    const std::string zeros(8192, '\0');
    enum Hazard { NoLineFeed, CutAtLine, CutInLine };
    const char* hazardName[] = {"no final line feed, then zeros", "cut half-way at a line's start, then zeros",
                                "cut half-way inside a line, then zeros"};
    for (const auto& row : damagedtext::kStructures) {
        const std::string text = ReadFile(TestData(row.fixture));
        damagedtext::Window sound;
        ASSERT_TRUE(sound.Open(row.name, text)) << row.name;
        const std::vector<damagedtext::Atom> whole = damagedtext::AtomsOf(sound.Doc(0));
        ASSERT_FALSE(whole.empty()) << row.name;
        // The line that holds the middle byte: where it starts and ends.
        const size_t lineStart = text.rfind('\n', text.size() / 2) + 1;
        const size_t lineEnd = text.find('\n', lineStart);
        for (int h = NoLineFeed; h <= CutInLine; ++h) {
            SCOPED_TRACE(std::string(row.name) + ", " + hazardName[h]);
            std::string before;
            switch (h) {
            case NoLineFeed: before = text.substr(0, text.find_last_not_of("\r\n") + 1); break;
            case CutAtLine: before = text.substr(0, lineStart); break;
            case CutInLine: before = text.substr(0, lineStart + (lineEnd - lineStart) / 2); break;
            }
            damagedtext::Window w;
            kxScopedRecorder rec;
            const bool opened = w.Open(row.name, before + zeros);
            const std::string said = damagedtext::Joined(rec.ui.Messages());
            const std::string where = "ine " + std::to_string(damagedtext::LineOf(before, before.size())) +
                                      ": the file holds binary zeros from byte " + std::to_string(before.size()) + " on";
            EXPECT_EQ(said.find("the structure before them is shown"), std::string::npos) << said;
            if (h == NoLineFeed) {
                // The structure whole, and the zeros told where they begin.
                ASSERT_TRUE(opened) << said;
                const std::vector<damagedtext::Atom> got = damagedtext::AtomsOf(w.Doc(0));
                ASSERT_EQ(got.size(), whole.size()) << said;
                for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(damagedtext::SameAtom(got[k], whole[k])) << "atom " << k + 1;
                EXPECT_NE(said.find(where), std::string::npos) << said;
                continue;
            }
            if (!opened || w.Count() == 0) {
                // Refused: said why, with the line of the zeros.
                EXPECT_EQ(w.Count(), 0);
                EXPECT_NE(said.find(where), std::string::npos) << said;
                continue;
            }
            // The part before the cut, told as cut where the zeros begin.
            EXPECT_NE(said.find(where + ": the file may have been cut there."), std::string::npos) << said;
            const std::vector<damagedtext::Atom> got = damagedtext::AtomsOf(w.Doc(0));
            EXPECT_LE(got.size(), whole.size());
            if (h == CutAtLine) {
                // Whole lines only: every atom is one of the sound file's.
                for (size_t k = 0; k < got.size(); ++k)
                    EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [&](const damagedtext::Atom& a) { return damagedtext::SameAtom(a, got[k]); }))
                        << "atom " << k + 1 << " is none of the sound file's";
            }
        }
    }
}

// Zeros a killed job left inside the last number of a structure's atom row: the row lost the end
// of that number ("0.5" of "0.581810"). The atom is left out and the cut told, or the file refused;
// it is never shown moved. Every atom shown is one of the sound file's.
TEST(DamagedText, ZerosInsideTheLastNumberOfARowNeverShowAnAtomMoved)
{
    const std::string pymatgen = "/usr/share/doc/pymatgen-test-files/examples/test_files/";
    const struct {
        const char* name;
        std::string text;
        const char* cutAfter;  // the text of the row up to the cut, inside its last number
    } rows[] = {
        {"CONTCAR", wxFileExists(pymatgen + "POSCAR.LiFePO4") ? ReadFile(pymatgen + "POSCAR.LiFePO4") : "",
         "0.905286 0.749929 0.5"},
        {"CONTCAR", ReadFile(TestData("vasp/POSCAR-vasp5-direct")), ""},
        {"job.com", ReadFile(TestData("gaussian/input-ase.com")),
         "H                 0.0000000000        0.7632390000       -0.47"},
        {"cart.com", ReadFile(TestData("gaussian/obabel-cartesian.com")), ""},
    };
    for (const auto& row : rows) {
        if (row.text.empty()) continue;  // pymatgen-test-files is not installed
        SCOPED_TRACE(row.name + std::string(", cut after \"") + row.cutAfter + "\"");
        damagedtext::Window sound;
        ASSERT_TRUE(sound.Open(row.name, row.text)) << row.name;
        const std::vector<damagedtext::Atom> whole = damagedtext::AtomsOf(sound.Doc(0));
        // Without a row named, the last row of three numbers or more whose last number has two
        // digits or more after its point: cut after the first of them.
        size_t cut = std::string::npos;
        if (*row.cutAfter) {
            const size_t at = row.text.find(row.cutAfter);
            ASSERT_NE(at, std::string::npos);
            cut = at + std::strlen(row.cutAfter);
        } else {
            for (size_t start = 0; start < row.text.size(); start = damagedtext::NextLineStart(row.text, start)) {
                const size_t end = row.text.find_first_of("\r\n", start);
                const std::string line = row.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
                std::vector<std::string> numbers;
                std::istringstream words(line);
                // A number written with a point: a sign, digits, the point, digits (whatever the
                // locale's decimal separator).
                for (std::string w; words >> w;) {
                    const size_t digits = w[0] == '+' || w[0] == '-' ? 1 : 0;
                    const size_t point = w.find('.');
                    if (point != std::string::npos && w.find_first_not_of("0123456789.", digits) == std::string::npos &&
                        w.find('.', point + 1) == std::string::npos && point > digits)
                        numbers.push_back(w);
                }
                if (numbers.size() < 3) continue;
                const std::string& last = numbers[2];
                const size_t point = line.find(last, line.find(numbers[1]) + numbers[1].size());
                if (last.size() - last.find('.') > 2) cut = start + point + last.find('.') + 2;
            }
            ASSERT_NE(cut, std::string::npos);
        }
        const std::string text = row.text.substr(0, cut) + std::string(8192, '\0');
        damagedtext::Window w;
        kxScopedRecorder rec;
        const bool opened = w.Open(row.name, text);
        const std::string said = damagedtext::Joined(rec.ui.Messages());
        if (!opened || w.Count() == 0) continue;  // refused
        const std::vector<damagedtext::Atom> got = damagedtext::AtomsOf(w.Doc(0));
        EXPECT_LT(got.size(), whole.size()) << said;
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [&](const damagedtext::Atom& a) { return damagedtext::SameAtom(a, got[k]); }))
                << "atom " << k + 1 << " is none of the sound file's: " << said;
        EXPECT_NE(said.find("the file may have been cut there."), std::string::npos) << said;
    }
}

// Zeros a killed job left inside a trajectory that was written on after them (8 kB of them put in
// place of the text between two places). The text on both sides is joined by whole lines; a step
// whose text the zeros touch is left out whole, and the message names it (its number among the
// steps read) and says steps may be missing; every step before and after is the sound file's. A
// run too short to be passed over ends the reading: the steps before it are shown, and the
// message says that text follows and steps may be missing. A row damaged after such a run is named
// by the file's own line.
TEST(DamagedText, ZerosInsideATrajectoryLeaveOutTheStepsTheyCut)
{
    const std::string pymatgen = "/usr/share/doc/pymatgen-test-files/examples/test_files/";
    std::string lonelyCr = filereading::Trajectory(40);
    std::replace(lonelyCr.begin(), lonelyCr.end(), '\n', '\r');
    const struct {
        const char* name;
        std::string text;
        const char* marker;  // a line of every step that begins so (after blanks)
        int toRows;          // lines from it to the step's first atom row
        // The reader shows the last whole geometry of an optimisation as its one step.
        bool lastOnly = false;
    } rows[] = {
        {"OUTCAR", ReadFile(TestData("vorbin/md_run/OUTCAR")), "POSITION", 2},
        {"run.xyz", filereading::Trajectory(40), "frame ", 1},
        {"old-mac.xyz", lonelyCr, "frame ", 1},
        {"opt.log", ReadFile(TestData("gaussian/H2O_gau_vib.out")), "Input orientation:", 5},
        {"opt.log", damagedtext::Lengthened(ReadFile(TestData("gamess/us-water-opt.log")),
                                            "COORDINATES OF ALL ATOMS ARE (ANGS)", 3, 3, 3, 10),
         "COORDINATES OF ALL ATOMS ARE (ANGS)", 3},
        {"opt.out", damagedtext::Lengthened(ReadFile(TestData("gamess/uk-water-opt.out")), "coordinates (a.u.) - prior", 4, 3, 3, 10),
         "coordinates (a.u.) - prior", 4},
        {"HISTORY", ReadFile(TestData("traj/HISTORY-lisi")), "timestep", 4},
        {"models.pdb", damagedtext::Lengthened(ReadFile(TestData("pdb/benzene-two-models.pdb")), "MODEL", 1, 12, 6, 10),
         "MODEL", 1},
        {"md.arc", damagedtext::Lengthened(ReadFile(TestData("gulp/quartz-traj.arc")), "!DATE", 2, 20, 2, 10), "!DATE",
         2},
        // (Each calculation's structure: its positions follow the cell and its reciprocal.)
        {"vasprun.xml", wxFileExists(pymatgen + "vasprun.xml.ml_md") ? ReadFile(pymatgen + "vasprun.xml.ml_md") : "",
         "<structure>", 15},
        {"geo-opt.out", damagedtext::Lengthened(ReadFile(TestData("import/cpmd/water-geo-opt.out")), "ATOM          COORDINATES", 1, 3, 2, 10),
         "ATOM          COORDINATES", 1},
        {"water-opt.out", damagedtext::Lengthened(ReadFile(TestData("mpqc/water-opt.out")), "{  n atoms", 1, 3, 3, 10),
         "{  n atoms", 1},
        {"argon.out", damagedtext::Lengthened(ReadFile(TestData("import/pelto/argon.out")), "*    ATOMIC COORDINATES", 2, 2, 2, 10),
         "*    ATOMIC COORDINATES", 2},
        {"relax.out", damagedtext::Lengthened(ReadFile(TestData("import/turbomole/water-relax.out")), "atomic coordinates", 1, 3, 0, 10),
         "atomic coordinates", 1},
        {"cycles.out", damagedtext::Lengthened(ReadFile(TestData("import/adf/geometry_cycles.out")), "Coordinates in Geometry Cycle", 2, 3, 1, 10),
         "Coordinates in Geometry Cycle", 2},
        {"nacl-opt.out", damagedtext::Lengthened(ReadFile(TestData("import/crystal14/nacl-opt.out")), "ATOMS IN THE ASYMMETRIC UNIT", 3, 2, 4, 10),
         "ATOMS IN THE ASYMMETRIC UNIT", 3, true},
        {"nacl-crystal06.out", damagedtext::Lengthened(ReadFile(TestData("crystal/nacl-crystal06.out")), "ATOMS IN THE ASYMMETRIC UNIT", 3, 2, 4, 10),
         "ATOMS IN THE ASYMMETRIC UNIT", 3, true},
        // (Two runs written into one output, as a job run again after its first run appends.)
        {"Si.pwscf.out", damagedtext::Lengthened(ReadFile(TestData("import/pwscf/Si.pwscf.out")) + ReadFile(TestData("import/pwscf/Si.pwscf.out")), "site n.     atom", 1, 2, 6, 10),
         "site n.     atom", 1},
    };
    // Where the zeros begin and where the text comes again: in atom row `row` (from 1) of step
    // `step`, at `part` (0 its start, 0.5 its middle) of that row.
    struct Place {
        int step, row;
        double part;
    };
    const struct {
        const char* what;
        Place from, to;
        size_t zeros;
        int firstLost, lastLost;  // the sound steps that do not open (from 1; 0: to the last)
    } hazards[] = {
        {"from inside atom row 3 of step 3 to the same place in step 4", {3, 3, 0.5}, {4, 3, 0.5}, 8192, 3, 4},
        {"from the start of atom row 2 of step 3 to inside row 1 of step 6", {3, 2, 0}, {6, 1, 0.5}, 8192, 3, 6},
        {"from inside atom row 4 of step 5 to inside the first row of step 6", {5, 4, 0.5}, {6, 1, 0.5}, 8192, 5, 6},
        {"a run of 1,000 inside atom row 3 of step 3", {3, 3, 0.5}, {3, 3, 0.5}, 1000, 3, 0},
    };
    for (const auto& row : rows) {
        if (row.text.empty()) continue;  // pymatgen-test-files is not installed
        damagedtext::Window sound;
        ASSERT_TRUE(sound.Open(row.name, row.text)) << row.name;
        const mol* whole = sound.Doc(0)->CurMol();
        const int steps = int(whole->steps->GetCount());
        ASSERT_GE(steps, row.lastOnly ? 1 : 8) << row.name;
        // The byte at a place of the sound text.
        auto offset = [&](const Place& p) {
            size_t at = 0;
            for (int k = 0, found = 0; k < p.step; ++found) {
                at = row.text.find(row.marker, found ? at + 1 : 0);
                if (row.text.find_first_not_of(' ', damagedtext::LineStart(row.text, at)) == at) ++k;
            }
            at = damagedtext::LineStart(row.text, at);
            for (int k = 0; k < row.toRows + p.row - 1; ++k) at = damagedtext::NextLineStart(row.text, at);
            return at + size_t(p.part * double(row.text.find_first_of("\r\n", at) - at));
        };
        // Each cell on its own: one that fails hides none of the others.
        for (const auto& h : hazards) [&] {
            SCOPED_TRACE(std::string(row.name) + " (" + row.marker + "), zeros " + h.what);
            const size_t from = offset(h.from), to = offset(h.to);
            const std::string text = row.text.substr(0, from) + std::string(h.zeros, '\0') + row.text.substr(to);
            damagedtext::Window w;
            kxScopedRecorder rec;
            ASSERT_TRUE(w.Open(row.name, text)) << damagedtext::Joined(rec.ui.Messages());
            const std::vector<wxString> told = rec.ui.Messages();
            const mol* m = w.Doc(0)->CurMol();
            const int lost = (h.lastLost ? h.lastLost : steps) - h.firstLost + 1;
            // When the text after the zeros is not read, the steps are those of the sound file
            // cut before the line they begin in (a step whose rows all stand before that line is
            // whole). A reader that shows the last geometry shows the sound file's last one.
            damagedtext::Window before;
            const mol* expected = whole;
            if (!h.lastLost) {
                ASSERT_TRUE(before.Open(row.name, row.text.substr(0, damagedtext::LineStart(row.text, from))));
                expected = before.Doc(0)->CurMol();
                if (!row.lastOnly) EXPECT_GE(int(expected->steps->GetCount()), h.firstLost - 1);
            }
            const int kept = row.lastOnly ? 1 : h.lastLost ? steps - lost : int(expected->steps->GetCount());
            ASSERT_EQ(int(m->steps->GetCount()), kept) << damagedtext::Joined(told);
            ASSERT_EQ(m->atoms->GetCount(), expected->atoms->GetCount());
            for (int k = 0; k < kept; ++k) {
                const int same = row.lastOnly || !h.lastLost || k + 1 < h.firstLost ? k : k + lost;  // its step in the sound file
                for (size_t a = 0; a < m->atoms->GetCount(); ++a) {
                    const veca* p = m->atoms->Item(a)->GetPosRef(k);
                    const veca* q = expected->atoms->Item(a)->GetPosRef(same);
                    EXPECT_EQ(m->atoms->Item(a)->GetType(), expected->atoms->Item(a)->GetType());
                    EXPECT_TRUE(std::fabs(p->x - q->x) < 1e-9 && std::fabs(p->y - q->y) < 1e-9 && std::fabs(p->z - q->z) < 1e-9)
                        << "step " << k + 1 << " (sound step " << same + 1 << "), atom " << a + 1;
                }
            }
            const std::string where = "Line " + std::to_string(damagedtext::LineOf(text, from)) +
                                      ": the file holds binary zeros from byte " + std::to_string(from);
            const std::string said =
                h.lastLost ? where + " to byte " + std::to_string(from + h.zeros - 1) +
                                 "; they are passed over, and the text on both sides of them is read. Step " +
                                 std::to_string(h.firstLost) + ", which they cut, is left out; steps may be missing there."
                : row.lastOnly ? where + " on, with text after them that is not read. What comes before them is shown; atoms may be missing."
                           : where + " on, with text after them that is not read. The " + std::to_string(kept) +
                                 " frames before them are shown; steps may be missing.";
            EXPECT_EQ(told, std::vector<wxString>{wxString::FromUTF8(said)}) << damagedtext::Joined(told);
        }();
        // After the run of zeros of the first hazard, every number of atom row 2 of step 7 made no
        // number: the step is told as damaged, naming the damaged file's own line (the lines the
        // zeros took and the step they cut left out count as the file counts them).
        [&] {
            SCOPED_TRACE(std::string(row.name) + " (" + row.marker + "), a damaged row after the zeros");
            const auto& h = hazards[0];
            const size_t from = offset(h.from), to = offset(h.to);
            std::string text = row.text.substr(0, from) + std::string(h.zeros, '\0') + row.text.substr(to);
            const size_t rowAt = offset({7, 2, 0}) - (to - from) + h.zeros;
            damagedtext::SpoilNumbersOfRow(text, rowAt);
            damagedtext::Window w;
            kxScopedRecorder rec;
            ASSERT_TRUE(w.Open(row.name, text)) << damagedtext::Joined(rec.ui.Messages());
            const size_t line = damagedtext::LineOf(text, rowAt);
            const kxRecorderUi::Entry* note = nullptr;
            for (const kxRecorderUi::Entry& e : rec.ui.entries)
                if (e.kind == kxRecorderUi::MESSAGE && kxIsStepNote(e.note)) note = &e;
            ASSERT_NE(note, nullptr) << damagedtext::Joined(rec.ui.Messages());
            EXPECT_EQ(note->note, kxNoteKind::StepDamaged);
            EXPECT_TRUE(note->text.Lower().Contains(wxString::Format("(line %zu: ", line))) << "line " << line << ": " << note->text;
            if (!row.lastOnly) EXPECT_EQ(int(w.Doc(0)->CurMol()->steps->GetCount()), 6 - (h.lastLost - h.firstLost + 1));
        }();
        // A run of zeros from inside atom row 3 of step 1 to the same place in step 2 leaves both
        // out; every number of atom row 2 of step 3, the first step read, made no number: no step
        // is left to show, and the refusal names the damaged file's own line.
        [&] {
            SCOPED_TRACE(std::string(row.name) + " (" + row.marker + "), a damaged first step after the zeros");
            const size_t from = offset({1, 3, 0.5}), to = offset({2, 3, 0.5});
            std::string text = row.text.substr(0, from) + std::string(8192, '\0') + row.text.substr(to);
            const size_t rowAt = offset({3, 2, 0}) - (to - from) + 8192;
            damagedtext::SpoilNumbersOfRow(text, rowAt);
            damagedtext::Window w;
            kxScopedRecorder rec;
            const bool opened = w.Open(row.name, text);
            const std::string said = damagedtext::Joined(rec.ui.Messages());
            EXPECT_TRUE(!opened || w.Count() == 0) << said;
            const size_t line = damagedtext::LineOf(text, rowAt);
            EXPECT_NE(said.find("Line " + std::to_string(line) + ": "), std::string::npos) << "line " << line << ": " << said;
        }();
    }
}

// An ADF output is read from the line that told its kind on. A run of zeros before that line
// joined lines no step holds: the steps stay whole, and a further run inside the steps still
// leaves out the step it cuts (before, the run before the line kept every run from counting,
// and the step the second one cut was read spliced from two). A run that takes the line away
// leaves nothing to tell the kind by.
TEST(DamagedText, ZerosBeforeTheLineAnAdfOutputIsToldByLeaveNoStepSpliced)
{
    const std::string text = damagedtext::Lengthened(ReadFile(TestData("import/adf/geometry_cycles.out")),
                                                     "Coordinates in Geometry Cycle", 2, 3, 1, 10);
    damagedtext::Window sound;
    ASSERT_TRUE(sound.Open("cycles.out", text));
    const mol* whole = sound.Doc(0)->CurMol();
    const int steps = int(whole->steps->GetCount());
    ASSERT_GE(steps, 10);
    // Where the text of line `line` (from 1) stands at `part` of it; and atom row `row` of step
    // `step` (both from 1), at `part` of it.
    auto inLine = [&](size_t line, double part) {
        size_t at = 0;
        for (size_t k = 1; k < line; ++k) at = damagedtext::NextLineStart(text, at);
        return at + size_t(part * double(text.find('\n', at) - at));
    };
    auto inRow = [&](int step, int row, double part) {
        size_t at = 0;
        for (int k = 0; k < step; ++k) at = text.find("Coordinates in Geometry Cycle", at + 1);
        return inLine(damagedtext::LineOf(text, at) + 1 + size_t(row), part);
    };
    const size_t banner = damagedtext::LineOf(text, text.find("Amsterdam Density Functional"));
    const std::string zeros(8192, '\0');
    const struct {
        const char* what;
        size_t headFrom, headTo;  // a run of zeros before the line the kind is told by
        bool inSteps;             // and one from inside row 3 of step 3 to the same place of step 4
        bool opens;
    } cases[] = {
        {"inside the lines before it", inLine(2, 0.5), inLine(5, 0.5), false, true},
        {"inside the lines before it, and inside the steps", inLine(2, 0.5), inLine(5, 0.5), true, true},
        // (The line the text comes again inside is left out: here the one before the line.)
        {"up to the line itself, and inside the steps", inLine(5, 0.5), inLine(banner - 1, 0.5), true, true},
        {"into it", inLine(5, 0.5), inLine(banner, 0.5), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("zeros ") + c.what);
        const size_t stepFrom = inRow(3, 3, 0.5), stepTo = inRow(4, 3, 0.5);
        std::string damaged = text.substr(0, c.headFrom) + zeros + text.substr(c.headTo, c.inSteps ? stepFrom - c.headTo : std::string::npos);
        if (c.inSteps) damaged += zeros + text.substr(stepTo);
        damagedtext::Window w;
        kxScopedRecorder rec;
        const bool opened = w.Open("cycles.out", damaged);
        const std::string said = damagedtext::Joined(rec.ui.Messages());
        if (!c.opens) {
            EXPECT_FALSE(opened);
            EXPECT_EQ(w.Count(), 0);
            continue;
        }
        ASSERT_TRUE(opened) << said;
        const mol* m = w.Doc(0)->CurMol();
        const int lost = c.inSteps ? 2 : 0;  // steps 3 and 4, spliced into one that is left out
        ASSERT_EQ(int(m->steps->GetCount()), steps - lost) << said;
        ASSERT_EQ(m->atoms->GetCount(), whole->atoms->GetCount());
        for (int k = 0; k < steps - lost; ++k) {
            const int same = k < 2 ? k : k + lost;
            for (size_t a = 0; a < m->atoms->GetCount(); ++a) {
                const veca* p = m->atoms->Item(a)->GetPosRef(k);
                const veca* q = whole->atoms->Item(a)->GetPosRef(same);
                EXPECT_TRUE(std::fabs(p->x - q->x) < 1e-9 && std::fabs(p->y - q->y) < 1e-9 && std::fabs(p->z - q->z) < 1e-9)
                    << "step " << k + 1 << " (sound step " << same + 1 << "), atom " << a + 1;
            }
        }
        const std::string where = "Line " + std::to_string(damagedtext::LineOf(damaged, c.headFrom)) +
                                  ": the file holds binary zeros from byte " + std::to_string(c.headFrom) + " to byte " +
                                  std::to_string(c.headFrom + zeros.size() - 1) + (c.inSteps ? " and 1 more run(s) of zeros further on" : "") +
                                  "; they are passed over, and the text on both sides of them is read.";
        EXPECT_EQ(said, where + (c.inSteps ? " Step 3, which they cut, is left out; steps may be missing there." : ""));
    }
}

// An EIGENVAL that a killed job's zeros follow, opened through File > Open with the POSCAR of its
// run beside it. Whole before them, the POSCAR's structure and the bands open as with the sound
// file, and the zeros are told; cut before them (at a line's start, or inside a line), nothing
// opens and where they begin is told.
TEST(DamagedText, AnEigenvalFollowedByZerosOpensWithThePoscarBesideIt)
{
    const std::string eigenval = ReadFile(TestData("plot/bands/EIGENVAL"));
    // A POSCAR of the same run: as many atoms as the EIGENVAL states.
    const std::string poscar = ReadFile(TestData("plot/property/POSCAR.lobster"));
    const std::string zeros(8192, '\0');
    auto bandsOf = [](damagedtext::Window& w) {
        std::vector<std::vector<double>> curves;
        for (int i = 0; i < w.Count(); ++i)
            if (KorvixMolecule* d = w.Doc(i); d && d->propWindow)
                if (kxPropertyModel* m = d->propWindow->PropModel())
                    for (int p = 0; p < m->PageCount(); ++p)
                        if (const _ldospd* b = m->Page(p)->propData.get())
                            for (size_t j = 0; j < b->data.size(); ++j)
                                for (int r = 0; r < b->nSub; ++r)
                                    for (int s = 0; s < b->nSpin; ++s)
                                        if (const _datapoints* c = b->data.Item(j)->Get_Set(r, s)) curves.push_back(c->y);
        return curves;
    };
    damagedtext::Window sound;
    WriteFile(sound.dir.file("POSCAR"), poscar);
    ASSERT_TRUE(sound.Open("EIGENVAL", eigenval));
    ASSERT_EQ(sound.Count(), 1);
    const std::vector<damagedtext::Atom> atoms = damagedtext::AtomsOf(sound.Doc(0));
    const std::vector<std::vector<double>> bands = bandsOf(sound);
    ASSERT_FALSE(atoms.empty());
    ASSERT_FALSE(bands.empty());
    const size_t lineStart = eigenval.rfind('\n', eigenval.size() / 2) + 1;
    const struct {
        const char* what;
        std::string before;  // the text before the zeros
        bool opens;
    } cases[] = {
        {"whole", eigenval, true},
        {"cut half-way at a line's start", eigenval.substr(0, lineStart), false},
        {"cut half-way inside a line", eigenval.substr(0, lineStart + 12), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", then zeros");
        damagedtext::Window w;
        WriteFile(w.dir.file("POSCAR"), poscar);
        kxScopedRecorder rec;
        const bool opened = w.Open("EIGENVAL", c.before + zeros);
        const std::string where = w.dir.file("EIGENVAL") + ": line " +
                                  std::to_string(damagedtext::LineOf(c.before, c.before.size())) +
                                  ": the file holds binary zeros from byte " + std::to_string(c.before.size()) + " on";
        if (!c.opens) {
            EXPECT_FALSE(opened);
            EXPECT_EQ(w.Count(), 0);
            EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{wxString::FromUTF8("Could not open File!\n" + where)});
            continue;
        }
        ASSERT_TRUE(opened) << damagedtext::Joined(rec.ui.Messages());
        ASSERT_EQ(w.Count(), 1);
        const std::vector<damagedtext::Atom> got = damagedtext::AtomsOf(w.Doc(0));
        ASSERT_EQ(got.size(), atoms.size());
        for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(damagedtext::SameAtom(got[k], atoms[k])) << "atom " << k + 1;
        EXPECT_EQ(bandsOf(w), bands);
        EXPECT_EQ(rec.ui.Messages(),
                  std::vector<wxString>{wxString::FromUTF8(
                      where + ", after the k-points its header states; the bands before them are shown.")});
    }
}

// A stray control byte inside a number or a count makes it no number: the file is refused, naming
// the line. In a title or comment line it is a character: the file opens as without it.
TEST(DamagedText, AControlByteInsideANumberRefusesTheFileNamingTheLine)
{
    const struct {
        const char* name;
        const char* fixture;
        int line;          // the line (from 1) that gets the byte
        const char* word;  // inside the first word of the line that begins so
        const char* byte;
        bool refused;
    } rows[] = {
        {"CONTCAR", "vasp/POSCAR-vasp5-direct", 7, "", "\a", true},     // the counts
        {"CONTCAR", "vasp/POSCAR-vasp5-direct", 3, "", "\a", true},     // a cell vector
        {"CONTCAR", "vasp/POSCAR-vasp5-direct", 9, "", "\x1b", true},   // an atom row
        {"CONTCAR", "vasp/POSCAR-vasp5-direct", 1, "", "\a", false},    // the title
        {"cys.com", "gaussian/l-cysteine.inp", 10, "", "\a", true},     // a Z-matrix line
        {"cys.com", "gaussian/l-cysteine.inp", 24, "", "\a", true},     // a variable's value
        {"cys.com", "gaussian/l-cysteine.inp", 6, "", "\a", false},     // the title
        {"job.com", "gaussian/input-ase.com", 6, "", "\a", true},       // an atom row
        {"x.cif", "cif/Li2O.cif", 0, "_cell_length_a", "\a", true},    // a cell length
        {"INPUT", "crystal/nacl.d12", 0, "11 ", "\a", true},           // an atomic number
        {"mgo.gin", "gulp/mgo-shells.gin", 0, "Mg ", "\a", true},      // an atom row
        {"co.cube", "cube/co-ase.cube", 7, "", "\a", true},           // an atomic number
    };
    for (const auto& row : rows) {
        const std::string text = ReadFile(TestData(row.fixture));
        // Where the line starts.
        size_t at = 0;
        if (row.line > 0) {
            for (int k = 1; k < row.line; ++k) at = text.find('\n', at) + 1;
        } else {
            at = text.find(std::string("\n") + row.word) + 1;
        }
        const size_t line = damagedtext::LineOf(text, at);
        SCOPED_TRACE(std::string(row.name) + " line " + std::to_string(line));
        // After the first character of the line's first number (its title's first word).
        const size_t lineEnd = text.find('\n', at);
        size_t put = at;
        if (row.refused) {
            while (put < lineEnd && !(std::isdigit(static_cast<unsigned char>(text[put])) &&
                                      (put == at || text[put - 1] == ' ' || text[put - 1] == '\t' || text[put - 1] == '-')))
                ++put;
        } else {
            put = text.find_first_not_of(" ", at);
        }
        ASSERT_LT(put, lineEnd);
        std::string damaged = text;
        damaged.insert(put + 1, row.byte);
        damagedtext::Window sound;
        ASSERT_TRUE(sound.Open(row.name, text));
        const std::vector<damagedtext::Atom> whole = damagedtext::AtomsOf(sound.Doc(0));
        damagedtext::Window w;
        kxScopedRecorder rec;
        const bool opened = w.Open(row.name, damaged);
        const std::string said = damagedtext::Joined(rec.ui.Messages());
        if (row.refused) {
            EXPECT_FALSE(opened);
            EXPECT_EQ(w.Count(), 0);
            EXPECT_NE(said.find("line " + std::to_string(line) + ": a control byte stands inside the number"),
                      std::string::npos)
                << said;
            continue;
        }
        ASSERT_TRUE(opened) << said;
        const std::vector<damagedtext::Atom> got = damagedtext::AtomsOf(w.Doc(0));
        ASSERT_EQ(got.size(), whole.size());
        for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(damagedtext::SameAtom(got[k], whole[k])) << "atom " << k + 1;
    }
    {
        // A comment line printed in colour (two escapes of colour codes) opens as without them.
        const std::string text = ReadFile(TestData("xyz/ethanol-two-frames.xyz"));
        std::string coloured = text;
        coloured.insert(coloured.find('\n') + 1, "\x1b[31mred\x1b[0m ");
        damagedtext::Window sound, w;
        ASSERT_TRUE(sound.Open("run.xyz", text));
        kxScopedRecorder rec;
        ASSERT_TRUE(w.Open("run.xyz", coloured)) << damagedtext::Joined(rec.ui.Messages());
        EXPECT_EQ(w.Doc(0)->CurMol()->steps->GetCount(), sound.Doc(0)->CurMol()->steps->GetCount());
        const std::vector<damagedtext::Atom> whole = damagedtext::AtomsOf(sound.Doc(0)), got = damagedtext::AtomsOf(w.Doc(0));
        ASSERT_EQ(got.size(), whole.size());
        for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(damagedtext::SameAtom(got[k], whole[k])) << "atom " << k + 1;
    }
}

// A stray control byte before, inside or just after the word that leads a line of a keyword-led or
// fixed-column format (a record name, a tag, a keyword): the line would be no line the reader knows
// (an atom lost in silence) or its columns would move. The file is refused naming the line (a file
// of steps keeps those before it), or, where the reader takes the line alike with and without the
// byte, it opens as the sound file does.
TEST(DamagedText, AControlByteInAKeywordRefusesTheFileOrChangesNothing)
{
    enum Where { Before, Inside, After };
    const char* whereName[] = {"before the word", "inside the word", "after the word"};
    // Earlier: the models before the line open, and the line is named.
    enum Outcome { Refused, Same, Earlier };
    const struct {
        const char* name;
        const char* fixture;
        // The first line that begins so gets the byte, placed around the word where "|" stands
        // (else around the lead's first word): a heading or a keyword a reader looks for.
        const char* lead;
        Outcome outcome[3];
        // Files the file opens with, written beside it (the atoms of a JANA structure, the
        // structures a VMD script loads).
        std::vector<const char*> beside = {};
    } rows[] = {
        {"model.pdb", "pdb/cufe-monoclinic.pdb", "ATOM      3", {Refused, Refused, Refused}},
        {"model.pdb", "pdb/cufe-monoclinic.pdb", "CRYST1", {Refused, Refused, Refused}},
        {"model.pdb", "pdb/cufe-monoclinic.pdb", "MODEL", {Refused, Refused, Refused}},
        {"two.pdb", "pdb/benzene-two-models.pdb", "MODEL     2", {Earlier, Earlier, Earlier}},
        {"x.cif", "cif/C26H16BeN2O2S2.cif", "_atom_site_fract_x", {Refused, Refused, Refused}},
        {"x.cif", "cif/C26H16BeN2O2S2.cif", "_atom_site_label", {Refused, Refused, Refused}},
        {"x.cif", "cif/Li2O.cif", "loop_\n_atom_site", {Refused, Refused, Refused}},
        {"x.cif", "cif/Li2O.cif", "_cell_length_c", {Refused, Refused, Refused}},
        {"x.cif", "cif/Li2O.cif", "data_", {Refused, Refused, Refused}},
        {"CONTCAR", "vasp/POSCAR-vasp5-direct", "Direct", {Refused, Refused, Refused}},
        {"POSCAR", "vasp/POSCAR-selective-cartesian", "Selective", {Refused, Refused, Refused}},
        {"POSCAR", "vasp/POSCAR-selective-cartesian", "Cartesian", {Refused, Refused, Refused}},
        {"zro2.ctrl", "export/readback/zro2.ctrl", "BETA=", {Refused, Refused, Refused}},
        {"zro2.ctrl", "export/readback/zro2.ctrl", "ATOM=O2", {Refused, Refused, Refused}},
        {"INPUT", "crystal/nacl.d12", "CRYSTAL", {Refused, Refused, Refused}},
        // An element symbol: "N?a" would be nitrogen, "C?l" carbon.
        {"x.xyz", "xyz/ethanol-two-frames.xyz", "C       1.168", {Refused, Refused, Refused}},
        {"CONFIG", "dlpoly/CONFIG-nacl", "Na ", {Refused, Refused, Refused}},
        {"CONFIG", "dlpoly/CONFIG-nacl", "Cl ", {Refused, Refused, Refused}},
        {"water.mst", "molstruct/water.mst", "H      0.000000    -0.76", {Refused, Refused, Refused}},
        // The headings of output files: a step's coordinates, the list of a cell's atoms, the
        // keyword that puts the atoms in cell coordinates. Passed over, a step was lost, the atoms
        // were read from another list, the cell coordinates taken as Angstrom.
        {"run.out", "import/adf/geometry_cycles.out", "  |Coordinates in Geometry Cycle 3", {Refused, Refused, Refused}},
        {"run.out", "import/adf/geometry_cycles.out", "  Coordinates in |Geometry Cycle 3", {Refused, Refused, Refused}},
        {"run.out", "import/adf/geometry_cycles.out", "  |Coordinates in Geometry Cycle 1", {Refused, Refused, Refused}},
        {"MoS2.out", "critic2/MoS2_critic2_stdout.txt", "+ |List of atoms in the unit cell", {Refused, Refused, Refused}},
        {"MoS2.out", "critic2/MoS2_critic2_stdout.txt", "|+ Cartesian/crystallographic", {Refused, Refused, Refused}},
        {"cell.ascii", "import/vsim/monoclinic-reduced.ascii", "|#keyword: reduced", {Refused, Refused, Refused}},
        {"cell.ascii", "import/vsim/monoclinic-reduced.ascii", "#keyword: |reduced", {Refused, Refused, Refused}},
        {"cell.ascii", "import/vsim/monoclinic-angdeg.ascii", "#keyword: reduced |angdeg", {Refused, Refused, Refused}},
        // Words that readers match within a line or a word of it: passed over, the cell of a GULP
        // output stayed the unit cube, an ABINIT cell its default, a cell in Bohr was taken as
        // Angstrom.
        {"run.gout", "gulp/example21.gout", "  Cartesian |lattice vectors (Angstroms)", {Refused, Refused, Refused}},
        {"run.gout", "gulp/example21.gout", "  Cartesian lattice vectors (|Angstroms)", {Refused, Refused, Refused}},
        {"run.abo", "abinit/gaas-relax.abo", "            |acell", {Refused, Refused, Refused}},
        {"run.abo", "abinit/gaas-relax.abo", "            acell      1.0680000000E+01  1.0680000000E+01  1.0680000000E+01 |Bohr",
         {Refused, Refused, Refused}},
        {"si.out", "import/pwscf/Si.pwscf.out", "     lattice parameter (alat)  =      10.3230  |a.u.", {Refused, Refused, Refused}},
        {"MoS2.out", "critic2/MoS2_critic2_stdout.txt", "  B = |crys to car", {Refused, Refused, Refused}},
        {"MoS2.out", "critic2/MoS2_critic2_stdout.txt", "  B = crys to car (xcar = B * xcrys, |bohr)", {Refused, Refused, Refused}},
        // The heading of a VASP ionic step, the tags of a vasprun.xml (a tag with a control
        // byte in it is no XML), the end of a step in the program's own file, the block names
        // and options of input files. Passed over, a step or a property page was lost, a cell
        // left unscaled, the space group or the data group read as something else.
        {"OUTCAR", "vasp/OUTCAR-vasp5-relax-spin", " |POSITION", {Refused, Refused, Same}},
        {"OUTCAR", "vasp/OUTCAR-vasp5-relax-spin", " POSITION                                       |TOTAL-FORCE",
         {Same, Refused, Same}},
        {"vasprun.xml", "vasp/vasprun-vasp5-relax.xml", " <|calculation>", {Refused, Refused, Same}},
        {"vasprun.xml", "vasp/vasprun-vasp5-relax.xml", "   <|varray name=\"positions\" >", {Refused, Refused, Refused}},
        {"vasprun.xml", "vasp/vasprun-vasp5-relax.xml", " <|kpoints>", {Refused, Refused, Same}},
        {"vasprun.xml", "vasp/vasprun-vasp5-relax.xml", "  <|eigenvalues>", {Refused, Refused, Same}},
        {"run.kvx", "native/tree-trajectory.kvx", "END", {Same, Refused, Same}},
        {"zro2.elk.in", "export/readback/zro2.elk.in", "scale", {Refused, Refused, Refused}},
        {"job.inp", "gamess/water-ase.inp", " $|END", {Refused, Refused, Refused}},
        {"job.inp", "gamess/water-ase.inp", " $|DATA", {Refused, Refused, Refused}},
        {"mgo.gin", "gulp/mgo-shells.gin", "space", {Refused, Refused, Refused}},
        // Keywords that lead a line or are looked for inside one: passed over, an ICSD record's
        // group or a collection's first record, a HyperChem atom, a JANA group or operator, an LMTO
        // cell, class or site, an MPQC geometry or its unit, a structure a VMD script loads, or
        // the steps before a TURBOMOLE header that detection passed over were lost.
        {"si.icsd", "icsd/diamond-origin2.icsd", "Space |Group", {Refused, Refused, Refused}},
        {"collection.txt", "icsd/collection.txt", "*data for", {Refused, Refused, Refused}},
        {"x.hin", "import/hin/ethanol.hin", "atom 3", {Refused, Refused, Refused}},
        {"rutile.m50", "jana/rutile-p42mnm/rutile.m50", "spgroup", {Refused, Refused, Refused}, {"jana/rutile-p42mnm/rutile.m40"}},
        {"rutile.m50", "jana/rutile-p42mnm/rutile.m50", "symmetry", {Refused, Refused, Refused}, {"jana/rutile-p42mnm/rutile.m40"}},
        {"CTRL", "lmto/CTRL-wurtzite", "STRUC     |ALAT=", {Refused, Refused, Refused}},
        {"CTRL", "lmto/CTRL-wurtzite", "          |ATOM=O POS", {Refused, Refused, Refused}},
        {"CTRL", "lmto/CTRL.BiSe", "          |SPCGRP=", {Refused, Refused, Refused}},
        {"water.out", "mpqc/water-opt.out", "          unit = \"|angstrom", {Refused, Refused, Refused}},
        {"water.out", "mpqc/water-opt.out", "          {  n atoms                        |geometry", {Refused, Refused, Refused}},
        {"load.vmd", "import/vmd/load.vmd", "mol |new ethanol", {Refused, Refused, Refused},
         {"import/vmd/water.pdb", "import/vmd/ethanol.xyz"}},
        {"relax.out", "import/turbomole/water-relax.out", "          |TURBOMOLE", {Refused, Refused, Refused}},
        // The refusals of readers that found no block or category a spoiled name leads name its line.
        {"elk.in", "elk/gaas-elk.in", "avec", {Refused, Refused, Refused}},
        {"nacl.fdf", "export/nacl.fdf", "AtomicCoordinatesFormat", {Refused, Refused, Refused}},
        {"nacl.fdf", "export/nacl.fdf", "%endblock LatticeVectors", {Refused, Refused, Refused}},
        {"CTRL", "asw/CTRL.si", "        |ALAT=", {Refused, Refused, Refused}},
        {"CTRL", "asw/CTRL.si", "STRUC", {Refused, Refused, Refused}},
        {"water.out", "bind/water.out", "Positions of |atoms", {Refused, Refused, Refused}},
        // The headings of an ELK output (a real INFO.OUT): passed over, the cell of five atoms
        // opened with 7, 9 or 14; a byte beside an atom's number ended its species' list there.
        // A byte inside a species' symbol ("(F?e)") makes it no symbol.
        {"INFO.OUT", "elk/srtio3-INFO.OUT", "Lattice |vectors", {Refused, Refused, Refused}},
        {"INFO.OUT", "elk/srtio3-INFO.OUT", "Species :    1", {Refused, Refused, Refused}},
        {"INFO.OUT", "elk/srtio3-INFO.OUT", "Species :    2 (|Ti)", {Refused, Refused, Refused}},
        {"INFO.OUT", "elk/srtio3-INFO.OUT", "Species |:    3", {Refused, Refused, Refused}},
        {"INFO.OUT", "elk/srtio3-INFO.OUT", " |atomic positions", {Refused, Refused, Refused}},
        {"INFO.OUT", "elk/srtio3-INFO.OUT", " number on inner part of muffin-tin    :    201\n atomic |positions",
         {Refused, Refused, Refused}},
        {"INFO.OUT", "elk/srtio3-INFO.OUT", "   3 |:   0.00000000", {Refused, Refused, Refused}},
        // The values an OUTCAR's keyword lines carry: a byte glued to the word before the number
        // lost an energy, a temperature or a count in silence (the steps unchanged). One among
        // the blanks after the "=" leaves the value whole, and the line is read as without it;
        // so does the species of a TITEL line; words the reader takes nothing from change nothing.
        {"OUTCAR", "vasp/OUTCAR-vasp6-md", "  free  energy   TOTEN  |=", {Same, Same, Same}},
        {"OUTCAR", "vasp/OUTCAR-vasp6-md", "  energy  without |entropy=", {Refused, Refused, Refused}},
        {"OUTCAR", "vasp/OUTCAR-vasp6-md", "  energy  without entropy=       -21.65060000  energy(sigma->0) |=",
         {Same, Refused, Refused}},
        {"OUTCAR", "vasp/OUTCAR-vasp6-md", "  kinetic energy EKIN   =         0.05120000  |(temperature", {Same, Refused, Refused}},
        {"OUTCAR", "vasp/OUTCAR-vasp6-md", "  kinetic energy EKIN   =         0.15360000  (|temperature", {Refused, Refused, Refused}},
        {"OUTCAR", "vasp/OUTCAR-vasp6-md", "   POTIM  |=", {Same, Same, Same}},
        {"OUTCAR", "vasp/OUTCAR-vasp6-md", "   IBRION |=", {Same, Same, Same}},
        {"OUTCAR", "vasp/OUTCAR-vasp6-md", "   ions per type |=", {Same, Refused, Refused}},
        {"OUTCAR", "vasp/OUTCAR-vasp6-md", "   number of dos      NEDOS =    301   number of ions     NIONS |=",
         {Refused, Refused, Refused}},
        {"OUTCAR", "vasp/OUTCAR-vasp6-md", "   TITEL  = PAW_PBE |Si", {Same, Same, Same}},
        {"OUTCAR", "vasp/OUTCAR-vasp6-md", "   |ISPIN", {Same, Same, Same}},
        {"OUTCAR", "vasp/OUTCAR-vasp5-relax-spin", " magnetization |(x)", {Refused, Refused, Refused}},
        {"OUTCAR", "vasp/OUTCAR-vasp5-relax-spin", "  free  energy   TOTEN  |=", {Same, Same, Same}},
    };
    for (const auto& row : rows) {
        const std::string text = ReadFile(TestData(row.fixture));
        std::string lead = row.lead;
        const size_t bar = lead.find('|');
        if (bar != std::string::npos) lead.erase(bar, 1);
        const size_t found = text.compare(0, lead.size(), lead) == 0 ? 0 : text.find("\n" + lead);
        ASSERT_NE(found, std::string::npos) << row.lead;
        const size_t at = (found == 0 && text[0] != '\n' ? 0 : found + 1) + (bar == std::string::npos ? 0 : bar);
        const size_t line = damagedtext::LineOf(text, at);
        const size_t wordEnd = text.find_first_of(" \t\r\n", at);
        auto putBeside = [&row](damagedtext::Window& w) {
            for (const std::string f : row.beside) WriteFile(w.dir.file(f.substr(f.rfind('/') + 1)), ReadFile(TestData(f)));
        };
        damagedtext::Window sound;
        putBeside(sound);
        ASSERT_TRUE(sound.Open(row.name, text));
        const std::vector<damagedtext::Atom> whole = damagedtext::AtomsOf(sound.Doc(0));
        for (int where = Before; where <= After; ++where) {
            SCOPED_TRACE(std::string(row.name) + " line " + std::to_string(line) + " (" + row.lead + "), " + whereName[where]);
            std::string damaged = text;
            damaged.insert(where == Before ? at : where == Inside ? at + 1 : wordEnd, "\a");
            damagedtext::Window w;
            putBeside(w);
            kxScopedRecorder rec;
            const bool opened = w.Open(row.name, damaged);
            const std::string said = damagedtext::Joined(rec.ui.Messages());
            if (row.outcome[where] == Refused) {
                EXPECT_NE(said.find("ine " + std::to_string(line) + ": a control byte stands "), std::string::npos) << said;
                if (!opened) {
                    EXPECT_EQ(w.Count(), 0);
                    continue;
                }
                // A file of steps keeps the steps before the spoiled line, as the sound file has
                // them, and tells the damage (after the last step, the text after it is unread).
                mol* m = w.Doc(0)->CurMol();
                mol* s = sound.Doc(0)->CurMol();
                EXPECT_NE(said.find(" of the trajectory cannot be read (line " + std::to_string(line) + ": "), std::string::npos) << said;
                ASSERT_TRUE(m->steps && s->steps && m->steps->GetCount() <= s->steps->GetCount());
                ASSERT_EQ(m->atoms->GetCount(), s->atoms->GetCount());
                for (int step = 0; step < int(m->steps->GetCount()); ++step)
                    for (size_t k = 0; k < m->atoms->GetCount(); ++k) {
                        const veca* a = m->atoms->Item(k)->GetPosRef(step);
                        const veca* b = s->atoms->Item(k)->GetPosRef(step);
                        EXPECT_TRUE(std::fabs(a->x - b->x) < 1e-6 && std::fabs(a->y - b->y) < 1e-6 && std::fabs(a->z - b->z) < 1e-6)
                            << "step " << step + 1 << ", atom " << k + 1;
                    }
                continue;
            }
            if (!opened) {
                // (Each cell goes on to the next, so that the table shows every cell.)
                ADD_FAILURE() << "not opened: " << said;
                continue;
            }
            if (row.outcome[where] == Earlier) {
                // The first model, as the sound file has it, and the spoiled line named.
                EXPECT_NE(said.find("line " + std::to_string(line) + ": a control byte stands inside the "), std::string::npos)
                    << said;
                mol* m = w.Doc(0)->CurMol();
                mol* s = sound.Doc(0)->CurMol();
                ASSERT_EQ(m->steps->GetCount(), 1u);
                ASSERT_EQ(m->atoms->GetCount(), s->atoms->GetCount());
                for (size_t k = 0; k < m->atoms->GetCount(); ++k) {
                    const veca* a = m->atoms->Item(k)->GetPosRef(0);
                    const veca* b = s->atoms->Item(k)->GetPosRef(0);
                    EXPECT_TRUE(m->atoms->Item(k)->GetType() == s->atoms->Item(k)->GetType() && std::fabs(a->x - b->x) < 1e-6 &&
                                std::fabs(a->y - b->y) < 1e-6 && std::fabs(a->z - b->z) < 1e-6)
                        << "atom " << k + 1;
                }
                continue;
            }
            const std::vector<damagedtext::Atom> got = damagedtext::AtomsOf(w.Doc(0));
            ASSERT_EQ(got.size(), whole.size()) << said;
            for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(damagedtext::SameAtom(got[k], whole[k])) << "atom " << k + 1;
            // Every step, and the cell.
            filereading::ExpectSameStepsAndCell(w.Doc(0)->CurMol(), sound.Doc(0)->CurMol());
            filereading::ExpectSameStepValues(w.Doc(0)->CurMol(), sound.Doc(0)->CurMol());
        }
    }
}

// A CIF of three data blocks (three real files one after another) with a stray byte, a last atom
// row short of a word, a cut or a killed job's zeros in block 1, 2 or 3. The blocks after the
// first are read from the lines the first left over, in memory: what is said of them names the
// file's line, not the line counted from the block's start (nor a row of the loop), and a stray
// byte there refuses its block as it would the first (a byte inside a number opened block 2 or 3
// as though it were not there, or refused it without a line). The blocks before the damaged one
// open as they do alone; a refused later block leaves the blocks after it to open; a cut or zeros
// end the file.
TEST(DamagedText, AStrayByteInAnyBlockOfACifNamesTheLineOfTheFile)
{
    const char* files[] = {"cif/Li2O.cif", "cif/quartz-operators.cif", "cif/rutile-ase.cif"};
    std::string text;
    std::vector<size_t> starts;
    std::vector<std::vector<damagedtext::Atom>> alone;
    for (const char* f : files) {
        std::string block = ReadFile(TestData(f));
        if (block.back() != '\n') block += '\n';
        starts.push_back(text.size());
        text += block;
        damagedtext::Window w;
        ASSERT_TRUE(w.Open("block.cif", block)) << f;
        alone.push_back(damagedtext::AtomsOf(w.Doc(0)));
    }
    starts.push_back(text.size());
    {
        damagedtext::Window w;
        ASSERT_TRUE(w.Open("three.cif", text));
        ASSERT_EQ(w.Count(), 3);
        for (int b = 0; b < 3; ++b) {
            const std::vector<damagedtext::Atom> got = damagedtext::AtomsOf(w.Doc(b));
            ASSERT_EQ(got.size(), alone[b].size()) << "block " << b + 1;
            for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(damagedtext::SameAtom(got[k], alone[b][k])) << "block " << b + 1;
        }
    }
    enum Hazard { Tag, Number, Word, Lost, Cut, Zeros };
    const char* hazardName[] = {"a byte inside the tag _atom_site_fract_x", "a byte inside the first coordinate of the last atom row",
                                "a byte standing alone before that coordinate", "the last atom row without its last word",
                                "the file cut before that coordinate", "zeros from the middle of the last atom row on"};
    for (int b = 0; b < 3; ++b) {
        // The block's last atom row, and its first word with a decimal point after the label.
        const std::string block = text.substr(starts[b], starts[b + 1] - starts[b]);
        size_t row = std::string::npos;
        for (size_t at = 0; at < block.size(); at = damagedtext::NextLineStart(block, at)) {
            const std::string line = block.substr(at, block.find('\n', at) - at);
            if (!line.empty() && line.find("0.") != std::string::npos && line.find('_') == std::string::npos &&
                line.find('\'') == std::string::npos)
                row = at;
        }
        ASSERT_NE(row, std::string::npos);
        row += starts[b];
        const size_t rowEnd = text.find('\n', row);
        size_t number = text.find('.', text.find_first_of(" \t", text.find_first_not_of(" \t", row)));
        while (number > row && text[number - 1] != ' ' && text[number - 1] != '\t') --number;
        const size_t tag = text.find("_atom_site_fract_x", starts[b]);
        ASSERT_LT(tag, starts[b + 1]);
        const size_t lastWord = text.find_last_of(" \t", text.find_last_not_of(" \t\r", rowEnd - 1)) + 1;
        for (int h = Tag; h <= Zeros; ++h) {
            const size_t at = h == Tag      ? tag + 1
                              : h == Number ? number + 1
                              : h == Word || h == Cut ? number
                              : h == Lost   ? lastWord
                                            : row + (rowEnd - row) / 2;
            const size_t line = damagedtext::LineOf(text, at);
            SCOPED_TRACE("block " + std::to_string(b + 1) + ", line " + std::to_string(line) + ": " + hazardName[h]);
            const std::string damaged = h == Zeros  ? text.substr(0, at) + std::string(8192, '\0')
                                        : h == Cut  ? text.substr(0, at)
                                        : h == Lost ? text.substr(0, at) + text.substr(rowEnd)
                                                    : text.substr(0, at) + (h == Word ? "\a " : "\a") + text.substr(at);
            damagedtext::Window w;
            kxScopedRecorder rec;
            w.Open("three.cif", damaged);
            const std::string said = damagedtext::Joined(rec.ui.Messages());
            const std::string named = h == Tag      ? ": a control byte stands inside the keyword \"_?atom_site_fract_x\""
                                      : h == Number ? ": a control byte stands inside the number "
                                      : h == Word   ? ": a control byte stands as a word of its own in a row of numbers"
                                      : h == Lost || h == Cut ? ": the atom site loop ends inside its row "
                                                    : ": the file holds binary zeros from byte " + std::to_string(at) + " on";
            EXPECT_NE(said.find("ine " + std::to_string(line) + named), std::string::npos) << said;
            // A stray byte is said once: the lines after a refused block are offered again, and
            // what is left of that block is no block.
            if (h != Zeros) EXPECT_EQ(rec.ui.Messages().size(), 1u) << said;
            // The sound blocks that open: those before this one; after a refused later block
            // (not the first, which ends the file's reading, nor one the file's end cuts), those after it.
            std::vector<int> sound;
            for (int k = 0; k < 3; ++k)
                if (k < b || (k > b && b > 0 && h != Zeros && h != Cut)) sound.push_back(k);
            ASSERT_GE(w.Count(), int(sound.size())) << said;
            for (size_t d = 0; d < sound.size(); ++d) {
                // A block the zeros cut may open before them, told as cut: it stands where it stands.
                const int doc = int(d) + (h == Zeros || sound[d] < b ? 0 : w.Count() - int(sound.size()));
                const std::vector<damagedtext::Atom> got = damagedtext::AtomsOf(w.Doc(doc));
                ASSERT_EQ(got.size(), alone[sound[d]].size()) << "block " << sound[d] + 1;
                for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(damagedtext::SameAtom(got[k], alone[sound[d]][k]));
            }
            if (h != Zeros) {
                EXPECT_EQ(w.Count(), int(sound.size())) << said;
                continue;
            }
            // The block the zeros cut: refused, or the part before them, every atom one of its own.
            ASSERT_LE(w.Count(), int(sound.size()) + 1);
            if (w.Count() > int(sound.size())) {
                EXPECT_NE(said.find("the file may have been cut there"), std::string::npos) << said;
                for (const damagedtext::Atom& a : damagedtext::AtomsOf(w.Doc(w.Count() - 1)))
                    EXPECT_TRUE(std::any_of(alone[b].begin(), alone[b].end(), [&](const damagedtext::Atom& s) { return damagedtext::SameAtom(a, s); }));
            }
        }
    }
}

// Each refusal of an ASW control file names the line of the file that holds what it is about,
// though the reader joins the lines of a category (its tokens run on over indented lines): a
// value on a continuation line is named there, a missing category at the line the file ends on.
// The same again with comment and blank lines ahead, which the reader passes over but the file
// counts.
TEST(DamagedText, EveryRefusalOfAnAswControlFileNamesItsLine)
{
    const std::string sound = ReadFile(TestData("asw/CTRL.si"));
    const std::string plat = "PLAT=0.000000 0.500000 0.500000 0.500000 0.000000 0.500000 0.500000 0.500000 0.000000";
    const std::string site1 = "SITE    ATOM=SI POS=0.00000000 0.00000000 0.00000000";
    const std::string site2 = "        ATOM=SI POS=0.25000000 0.25000000 0.25000000";
    const struct {
        std::string from, to;
        // The text whose line the refusal names; empty: the file's last line.
        std::string at;
        std::string message;
    } rows[] = {
        {"STRUC   NBAS", "STRUX   NBAS", "", "the control file ends with no STRUC category."},
        {"SITE    ATOM", "SITES   ATOM", "", "the control file ends with no SITE category."},
        {"ALAT=10.2612128511", "ALAT=ten", "ALAT=ten", "STRUC needs ALAT and the nine numbers of PLAT."},
        {"ALAT=10.2612128511", "ALAT=-10.26", "ALAT=-10.26", "STRUC needs ALAT and the nine numbers of PLAT."},
        {"ALAT=10.2612128511 ", "", "STRUC", "STRUC needs ALAT and the nine numbers of PLAT."},
        {plat, plat.substr(0, plat.size() - 9), "PLAT=", "STRUC needs ALAT and the nine numbers of PLAT."},
        {plat, "PLAT=0.000000 0.500000 0.500000\n             0.500000 0.000000 0.500000\n             0.500000 0.5OOOOO 0.000000",
         "0.5OOOOO", "STRUC needs ALAT and the nine numbers of PLAT."},
        {plat, "PLAT=0 0.5 0.5\n             0.50 0 0.50\n             0.500 0.500", "0.500 0.500",
         "STRUC needs ALAT and the nine numbers of PLAT."},
        {plat, "PLAT=0.5 0.5 0 0.5 0.5 0 0 0 1", "PLAT=", "PLAT has no volume."},
        {"Z=14", "Z=150", "Z=150", "CLASS: Z=150 of SI names no element."},
        {"ATOM=SI Z=14", "ATOM=SI\n        Z=150", "Z=150", "CLASS: Z=150 of SI names no element."},
        {"Z=14", "Z=fourteen", "Z=fourteen", "CLASS: the Z of SI is no number."},
        {site1, "SITE    ATOM=SI", "SITE", "SITE: the atom SI has no position."},
        {site2, "        ATOM=SI", "", "SITE: the atom SI has no position."},
        {site2, "        ATOM=SI POS=0.25000000 0.25000000", "POS=0.25", "SITE: the position of SI needs three numbers."},
        {site2, "        ATOM=SI POS=0.25000000\n            0.25000000 0.2S000000", "0.2S",
         "SITE: the position of SI needs three numbers."},
        {site2, "        ATOM=QQ POS=0.25000000 0.25000000 0.25000000", "ATOM=QQ", "SITE: \"QQ\" names no element."},
        {site2, "        ATOM= POS=0.25000000 0.25000000 0.25000000", "ATOM= ", "SITE: ATOM= gives no name."},
        {site2, site2 + " POS=0.5 0.5 0.5", "POS=0.5 ", "SITE: POS= follows no ATOM=."},
        {site2, site2 + "\n        X=0.5 0.5 0.5", "X=0.5", "SITE: X= follows no ATOM=."},
        {"Z=14 R=2.2", "Z=14 R=2.2\n        ATOM= Z=8", "ATOM= Z=8", "CLASS: ATOM= gives no name."},
        {"CLASS   ATOM=SI", "CLASS   Z=8 ATOM=SI", "Z=8", "CLASS: Z= follows no ATOM=."},
        {site1 + "\n" + site2, "SITE    NBAS=0", "SITE", "SITE lists no atom with its position."},
    };
    for (const std::string& ahead : {std::string(), std::string("# a note\n\n% another\n")}) {
        std::string base = sound;
        // (After the second line, which tells the format.)
        base.insert(base.find('\n', base.find('\n') + 1) + 1, ahead);
        for (const auto& row : rows) {
            std::string text = base;
            const size_t from = text.find(row.from);
            ASSERT_NE(from, std::string::npos) << row.from;
            text.replace(from, row.from.size(), row.to);
            const size_t at = row.at.empty() ? text.find_last_not_of('\n') : text.find(row.at);
            ASSERT_NE(at, std::string::npos) << row.at;
            ASSERT_EQ(row.at.empty() ? std::string::npos : text.find(row.at, at + 1), std::string::npos) << row.at;
            const std::string named = "Line " + std::to_string(damagedtext::LineOf(text, at)) + ": " + row.message;
            SCOPED_TRACE(named + (ahead.empty() ? "" : " (comments ahead)"));
            damagedtext::Window w;
            kxScopedRecorder rec;
            EXPECT_FALSE(w.Open("CTRL", text));
            EXPECT_EQ(w.Count(), 0);
            const std::string said = damagedtext::Joined(rec.ui.Messages());
            EXPECT_NE(said.find(named), std::string::npos) << said;
        }
    }
}

// A comment line printed in colour whose escape is the last byte of a piece of the scan for binary
// bytes (the first block, judged alone; the first piece of the whole file; the first piece after a
// run of zeros passed over) and whose "[" begins the next: the file opens as it does with the
// escape elsewhere in the line, though a bell stands before it there (one stray byte in a line is
// its reader's to judge, a second would end the text). A lone escape in its place is that second
// control byte wherever it stands, and the text stops before its line alike.
TEST(DamagedText, AColourCodeAcrossPiecesOfTheBinaryScanIsACharacter)
{
    const std::string zeros(2 * kxScanHead, '\0');
    const struct {
        const char* what;
        size_t boundary;  // where the piece ends, or after the zeros
        bool gap;
    } places[] = {
        {"the first block", kxScanHead, false},
        {"the first piece", kxScanPiece, false},
        {"the first piece after a run of zeros", kxScanPiece, true},
    };
    struct Outcome {
        bool opened;
        int count;
        size_t steps;
        std::vector<damagedtext::Atom> atoms;
        std::string said;
    };
    for (const auto& place : places) {
        const int frames = int((place.boundary + (place.gap ? 60000 : 0)) / 300) + 20;
        std::string text = filereading::Trajectory(frames);
        size_t boundary = place.boundary;
        if (place.gap) {
            // Inside a line of frame 150 or so: the frame is left out, the text after the zeros read.
            const size_t cut = 50000;
            text = text.substr(0, cut) + zeros + text.substr(cut);
            boundary += cut + zeros.size();
        }
        ASSERT_GT(text.size(), boundary + 1000);
        // The comment line that starts last, 64 bytes or more before the boundary, gets a bell
        // and, after blanks, the code; blanks after it keep its length.
        const size_t line = text.rfind("\nframe ", boundary - 64) + 1;
        const size_t end = text.find('\n', line);
        const std::string title = "frame \a in colour " + text.substr(line + 6, end - line - 6);
        for (const std::string code : {"\x1b[1mbold", "\x1b" "xbold"}) {
            const bool colour = code[1] == '[';
            std::vector<Outcome> outcomes;
            // The escape 40 bytes before the boundary, at the piece's last byte, at the next piece's first.
            for (const size_t escape : {boundary - 40, boundary - 1, boundary}) {
                SCOPED_TRACE(std::string(place.what) + (colour ? ", a colour code" : ", a lone escape") + " at byte " +
                             std::to_string(escape));
                std::string variant = text;
                variant.replace(line, end - line,
                                title + std::string(escape - line - title.size(), ' ') + code + std::string(boundary + 40 - escape, ' '));
                ASSERT_EQ(variant[escape], '\x1b');
                damagedtext::Window w;
                kxScopedRecorder rec;
                Outcome o;
                o.opened = w.Open("run.xyz", variant);
                o.count = w.Count();
                o.steps = o.count ? size_t(w.Doc(0)->CurMol()->steps->GetCount()) : 0;
                if (o.count) o.atoms = damagedtext::AtomsOf(w.Doc(0));
                o.said = damagedtext::Joined(rec.ui.Messages());
                for (size_t d; (d = o.said.find(w.dir.path())) != std::string::npos;) o.said.replace(d, w.dir.path().size(), "DIR");
                // A colour code is a character; a lone escape beside the bell is binary bytes.
                EXPECT_EQ(o.said.find("binary bytes") == std::string::npos, colour) << o.said;
                if (colour && !place.gap) EXPECT_EQ(o.steps, size_t(frames)) << o.said;
                outcomes.push_back(o);
                if (outcomes.size() == 1) continue;
                const Outcome& far = outcomes.front();
                EXPECT_EQ(o.opened, far.opened);
                EXPECT_EQ(o.count, far.count);
                EXPECT_EQ(o.steps, far.steps);
                EXPECT_EQ(o.said, far.said);
                ASSERT_EQ(o.atoms.size(), far.atoms.size());
                for (size_t k = 0; k < o.atoms.size(); ++k) EXPECT_TRUE(damagedtext::SameAtom(o.atoms[k], far.atoms[k]));
            }
        }
    }
}

// Variants of one output, each with a stray byte in another line, written one after another to the
// same path (the same size each time) and opened in turn in one window: each names its own line,
// whatever was opened before it, in either order. (A sweep that
// ran two processes over one scratch folder at once saw a variant name the line of another: the
// two wrote over each other's file between writing and opening it.)
TEST(DamagedText, VariantsOpenedInTurnFromOnePathEachNameTheirOwnLine)
{
    const std::string text = ReadFile(TestData("import/pwscf/Si.pwscf.out"));
    const struct {
        const char* lead;  // the byte goes after the first character of the first line holding it
        bool refused;
    } rows[] = {
        {"     lattice parameter (alat)  =      10.3230  a.u.", true},
        {"a.u.", true},
        {"PBC", true},
        {"crystal axes: (cart.", true},
        {"     site n.     atom", true},
        {"positions (alat units)", true},  // (the byte inside "positions")
        {"(alat units)", true},
        {"bands (ev)", true},
        {"!    total energy", true},
        {"The total energy", true},
    };
    damagedtext::Window sound;
    ASSERT_TRUE(sound.Open("si.out", text));
    const std::vector<damagedtext::Atom> whole = damagedtext::AtomsOf(sound.Doc(0));
    struct Variant {
        std::string text;
        size_t line;
        bool refused;
    };
    std::vector<Variant> variants;
    for (const auto& r : rows) {
        std::string lead = r.lead;
        size_t at = text.find(lead);
        ASSERT_NE(at, std::string::npos) << r.lead;
        at += lead.find_first_not_of(" (") + 1;
        variants.push_back({text.substr(0, at) + "\a" + text.substr(at), damagedtext::LineOf(text, at), r.refused});
    }
    for (bool reversed : {false, true}) {
        damagedtext::Window w;
        int listed = 0;
        for (size_t i = 0; i < variants.size(); ++i) {
            const Variant& v = variants[reversed ? variants.size() - 1 - i : i];
            SCOPED_TRACE("line " + std::to_string(v.line) + (reversed ? ", last to first" : ", first to last"));
            kxScopedRecorder rec;
            const bool opened = w.Open("si.out", v.text);
            const std::string said = damagedtext::Joined(rec.ui.Messages());
            if (v.refused) {
                EXPECT_FALSE(opened);
                EXPECT_EQ(w.Count(), listed);
                EXPECT_NE(said.find("line " + std::to_string(v.line) + ": a control byte stands inside the keyword"), std::string::npos)
                    << said;
                continue;
            }
            ASSERT_TRUE(opened) << said;
            ASSERT_EQ(w.Count(), ++listed);
            const std::vector<damagedtext::Atom> got = damagedtext::AtomsOf(w.Doc(listed - 1));
            ASSERT_EQ(got.size(), whole.size()) << said;
            for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(damagedtext::SameAtom(got[k], whole[k])) << "atom " << k + 1;
        }
    }
}

// A stray control byte standing as a word of its own in a row of numbers (before its first word,
// after it, at its end): a reader that counts the row's words by blanks would take every word
// after it from the next column ("   ?   1  6  0 -0.64 ..." read the atomic number as the centre
// number). The file is refused naming the line, whatever its reader. Among the words of a title it
// is a character.
TEST(DamagedText, AControlByteAsAWordOfItsOwnInARowRefusesTheFile)
{
    enum Where { Lead, Second, End };
    const char* whereName[] = {"before the first word", "after the first word", "at the end"};
    const struct {
        const char* name;
        const char* fixture;
        const char* lead;  // the first line that begins so (blanks included) gets the byte
    } rows[] = {
        {"job.log", "gaussian/CH2O_CO2.log", "      2          1           0       -0.933597"},
        {"x.xyz", "xyz/ethanol-two-frames.xyz", "C       1.168"},
        {"CONTCAR", "vasp/POSCAR-vasp5-direct", "  0.0000000000000000  0.0000000000000000"},
        {"model.pdb", "pdb/cufe-monoclinic.pdb", "ATOM      3"},
        {"x.cif", "cif/Li2O.cif", "O1 O2- 4 a"},
        {"CONFIG", "dlpoly/CONFIG-nacl", "        0.0000000000        5.64"},
        {"mgo.gin", "gulp/mgo-shells.gin", "Mg core 0.5"},
        {"co.cube", "cube/co-ase.cube", "    6    0.000000"},
        {"INPUT", "crystal/nacl.d12", "11 0.0"},
        {"run.out", "import/adf/geometry_cycles.out", "    2.H"},
        {"run.gout", "gulp/example21.gout", "        4.212000    0.000000    0.000000"},
    };
    for (const auto& row : rows) {
        const std::string text = ReadFile(TestData(row.fixture));
        const std::string lead = row.lead;
        const size_t found = text.compare(0, lead.size(), lead) == 0 ? 0 : text.find("\n" + lead);
        ASSERT_NE(found, std::string::npos) << row.lead;
        const size_t start = found == 0 && text[0] != '\n' ? 0 : found + 1;
        size_t end = text.find('\n', start);
        if (end != std::string::npos && end > start && text[end - 1] == '\r') --end;
        const size_t first = text.find_first_not_of(" \t", start);
        const size_t firstEnd = text.find_first_of(" \t\r\n", first);
        const size_t line = damagedtext::LineOf(text, start);
        for (int where = Lead; where <= End; ++where) {
            SCOPED_TRACE(std::string(row.fixture) + " line " + std::to_string(line) + ", " + whereName[where]);
            std::string damaged = text;
            if (where == Lead) damaged.insert(first, "\a ");
            else damaged.insert(where == Second ? firstEnd : end, " \a");
            damagedtext::Window w;
            kxScopedRecorder rec;
            const bool opened = w.Open(row.name, damaged);
            const std::string said = damagedtext::Joined(rec.ui.Messages());
            // Refused, or (a file of steps) the steps before the line kept and the line told.
            EXPECT_TRUE(!opened || said.find(" of the trajectory cannot be read (") != std::string::npos) << said;
            EXPECT_EQ(w.Count(), opened ? 1 : 0);
            EXPECT_NE(said.find("ine " + std::to_string(line) + ": a control byte stands as a word of its own in a row of numbers"),
                      std::string::npos)
                << said;
        }
    }
    // In a title or a comment line it is a character, also beside a number: the file opens as
    // with the same words without it. So it is among the blanks of a line whose value the byte
    // leaves whole (an OUTCAR's energy).
    const struct {
        const char* name;
        const char* fixture;
        int line;          // the line that gets the words (from 1)
        const char* lead;  // or, when given, right after the first text so in the file
        const char* words;
        const char* plainWords;  // the same without the byte
    } titles[] = {
        {"x.xyz", "xyz/ethanol-two-frames.xyz", 2, nullptr, "title \a words ", "title words "},
        {"x.xyz", "xyz/ethanol-two-frames.xyz", 2, nullptr, "made 2024 \a 12 runs ", "made 2024 12 runs "},
        {"x.xyz", "xyz/ethanol-two-frames.xyz", 13, nullptr, "step 150 \a time 7.208 fs ", "step 150 time 7.208 fs "},
        {"CONTCAR", "vasp/POSCAR-vasp5-direct", 1, nullptr, "title \a words ", "title words "},
        {"CONTCAR", "vasp/POSCAR-vasp5-direct", 1, nullptr, "LiFePO4 \a 28 atoms relaxed ", "LiFePO4 28 atoms relaxed "},
        {"CHGCAR", "vasp/CHGCAR-spin", 1, nullptr, "made 2024 \a 12 runs ", "made 2024 12 runs "},
        {"x.cif", "cif/Li2O.cif", 0, "#", " made 2024 \a 12 runs ", " made 2024 12 runs "},
        {"job.com", "gaussian/input-ase.com", 3, nullptr, "made 2024 \a 12 runs ", "made 2024 12 runs "},
        {"INPUT", "crystal/nacl.d12", 1, nullptr, "made 2024 \a 12 runs ", "made 2024 12 runs "},
        {"CONFIG", "dlpoly/CONFIG-nacl", 1, nullptr, "made 2024 \a 12 runs ", "made 2024 12 runs "},
        {"co.cube", "cube/co-ase.cube", 1, nullptr, "made 2024 \a 12 runs ", "made 2024 12 runs "},
        {"model.pdb", "pdb/cufe-monoclinic.pdb", 1, nullptr, "TITLE     made 2024 \a 12 runs\n", "TITLE     made 2024 12 runs\n"},
        {"OUTCAR", "vasp/OUTCAR-vasp6-md", 0, "free  energy   TOTEN  =", " \a", ""},
        {"nacl.struct", "wien2k/nacl-f.struct", 1, nullptr, "made 2024 \a 12 runs ", "made 2024 12 runs "},
        {"v2o3.sch", "export/settings/V2O3.written.sch", 0, "TITL", " made 2024 \a 12 runs", " made 2024 12 runs"},
    };
    for (const auto& t : titles) {
        SCOPED_TRACE(std::string(t.fixture) + " line " + std::to_string(t.line) + ": " + t.plainWords);
        const std::string text = ReadFile(TestData(t.fixture));
        size_t at = 0;
        if (t.lead) {
            at = text.find(t.lead);
            ASSERT_NE(at, std::string::npos);
            at += std::strlen(t.lead);
        } else {
            for (int k = 1; k < t.line; ++k) at = text.find('\n', at) + 1;
        }
        std::string damaged = text;
        damaged.insert(at, t.words);
        std::string plain = text;
        plain.insert(at, t.plainWords);
        damagedtext::Window sound, w;
        ASSERT_TRUE(sound.Open(t.name, plain));
        kxScopedRecorder rec;
        ASSERT_TRUE(w.Open(t.name, damaged)) << damagedtext::Joined(rec.ui.Messages());
        EXPECT_TRUE(rec.ui.Messages().empty()) << damagedtext::Joined(rec.ui.Messages());
        filereading::ExpectSameStepsAndCell(w.Doc(0)->CurMol(), sound.Doc(0)->CurMol());
    }
    // In a vasprun.xml a byte glued to the tag that opens a row ("<v>?  0.49 0.49 0.00") stands
    // as a word of its own among the row's numbers; in the name of the run it is a character.
    {
        const std::string text = ReadFile(TestData("vasp/vasprun-vasp5-relax.xml"));
        const size_t row = text.find("<v>       0.49489693");
        const size_t title = text.find("unknown system");
        ASSERT_NE(row, std::string::npos);
        ASSERT_NE(title, std::string::npos);
        std::string glued = text, named = text;
        glued.insert(row + 3, "\a");
        named.insert(title + 7, " \a");
        damagedtext::Window sound, w, t;
        ASSERT_TRUE(sound.Open("vasprun.xml", text));
        kxScopedRecorder rec;
        EXPECT_FALSE(w.Open("vasprun.xml", glued));
        EXPECT_NE(damagedtext::Joined(rec.ui.Messages())
                      .find("line " + std::to_string(damagedtext::LineOf(text, row)) + ": a control byte stands "),
                  std::string::npos)
            << damagedtext::Joined(rec.ui.Messages());
        ASSERT_TRUE(t.Open("vasprun.xml", named)) << damagedtext::Joined(rec.ui.Messages());
        filereading::ExpectSameStepsAndCell(t.Doc(0)->CurMol(), sound.Doc(0)->CurMol());
    }
}

// A control byte that spoils the very words a file's kind is told by leaves the file unrecognised:
// the refusal keeps its words and names the line of the byte. A file without one is refused as
// before.
TEST(DamagedText, AnUnrecognisedFileNamesTheLineOfAControlByte)
{
    // Plain notes with the byte on line 4: no reader takes them.
    std::string notes;
    for (int k = 1; k <= 8; ++k) notes += "row " + std::to_string(k) + " of plain notes\n";
    std::string damaged = notes;
    damaged.insert(damaged.find("row 4") + 3, "\a");
    damagedtext::Window w;
    kxScopedRecorder rec;
    EXPECT_FALSE(w.Open("notes.txt", damaged));
    EXPECT_EQ(w.Count(), 0);
    ASSERT_EQ(rec.ui.entries.size(), 1u);
    const kxRecorderUi::Entry& shown = rec.ui.entries[0];
    EXPECT_EQ(shown.kind, kxRecorderUi::LAST_LINES);
    EXPECT_EQ(shown.caption, "ERROR: Last 20 Lines");
    EXPECT_EQ(shown.text, "Can't recognize input file. Please check the file " + w.dir.file("notes.txt") +
                              "!\nLine 4 holds a control byte (in \"row?\").");
    // Through a real kind: a Gaussian route line whose "#" a byte precedes is no route line.
    {
        const std::string job = ReadFile(TestData("gaussian/input-ase.com"));
        std::string spoiled = job;
        const size_t hash = spoiled.find('#');
        ASSERT_NE(hash, std::string::npos);
        spoiled.insert(hash, "\x01");
        damagedtext::Window g;
        kxScopedRecorder said;
        EXPECT_FALSE(g.Open("job.com", spoiled));
        std::string all;
        for (const kxRecorderUi::Entry& e : said.ui.entries) all += e.text.utf8_string() + "\n";
        EXPECT_NE(all.find("ine " + std::to_string(damagedtext::LineOf(spoiled, hash)) + " "), std::string::npos) << all;
    }
    // Colour codes are no stray bytes: the plain notes' window stays as it is.
    std::string coloured = notes;
    coloured.insert(coloured.find("row 2"), "\x1b[31m");
    damagedtext::Window c;
    kxScopedRecorder plain;
    EXPECT_FALSE(c.Open("notes.txt", coloured));
    ASSERT_EQ(plain.ui.entries.size(), 1u);
    EXPECT_EQ(plain.ui.entries[0].text, "Can't recognize input file. Please check the file " + c.dir.file("notes.txt") + "!");
}

// The line and paragraph separators and U+0085 before the line feeds are blanks: the file opens as
// without them.
TEST(DamagedText, LineSeparatorsBeforeLineFeedsAreBlanks)
{
    const char* fixtures[][2] = {{"CONTCAR", "vasp/POSCAR-vasp5-direct"}, {"x.cif", "cif/Li2O.cif"},
                                 {"job.com", "gaussian/input-ase.com"}};
    for (const char* separator : {"\xe2\x80\xa8", "\xe2\x80\xa9", "\xc2\x85"}) {
        for (const auto& f : fixtures) {
            SCOPED_TRACE(std::string(f[0]) + " with U+" +
                         (separator[0] == '\xc2' ? "0085" : separator[2] == '\xa8' ? "2028" : "2029"));
            const std::string text = ReadFile(TestData(f[1]));
            std::string odd;
            for (char c : text) {
                if (c == '\n') odd += separator;
                odd += c;
            }
            damagedtext::Window sound, w;
            ASSERT_TRUE(sound.Open(f[0], text));
            kxScopedRecorder rec;
            ASSERT_TRUE(w.Open(f[0], odd)) << damagedtext::Joined(rec.ui.Messages());
            const std::vector<damagedtext::Atom> whole = damagedtext::AtomsOf(sound.Doc(0)), got = damagedtext::AtomsOf(w.Doc(0));
            ASSERT_EQ(got.size(), whole.size());
            for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(damagedtext::SameAtom(got[k], whole[k])) << "atom " << k + 1;
        }
    }
}

// Lines of white space other than blanks (a form feed that starts a printed page, a vertical tab,
// the blanks of Unicode) and such characters around a loop row's values: a CIF opens as without them.
TEST(DamagedText, WhiteSpaceLinesInACifLoopAreBlankLines)
{
    const std::string text = ReadFile(TestData("cif/C26H16BeN2O2S2.cif"));
    // Between the loop's rows, half-way down (row 28 of its atoms, where the issue showed "row 29").
    const size_t loop = text.find("_atom_site_refinement_flags\n");
    ASSERT_NE(loop, std::string::npos);
    size_t row = text.find('\n', loop) + 1;
    for (int k = 1; k < 28; ++k) row = text.find('\n', row) + 1;
    const struct {
        const char* what;
        std::string put;  // put before the row
    } cases[] = {
        {"a form feed line", "\f\n"},
        {"two form feed lines", "\f\n\f\n"},
        {"a vertical tab line", "\v\n"},
        {"blanks and a form feed", " \f \t\n"},
        {"an ideographic space line", "\xe3\x80\x80\n"},
        {"a no-break space line", "\xc2\xa0\n"},
        {"a form feed before the row's first value", "\f"},
    };
    damagedtext::Window sound;
    ASSERT_TRUE(sound.Open("x.cif", text));
    const std::vector<damagedtext::Atom> whole = damagedtext::AtomsOf(sound.Doc(0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string odd = text;
        odd.insert(row, c.put);
        // Every line of the loop's header ends in a form feed as well.
        for (size_t at = odd.find("_atom_site_fract_"); at < odd.find("_atom_site_refinement_flags"); at = odd.find("_atom_site_fract_", at + 1))
            if (c.put == "\f") odd.insert(odd.find('\n', at), "\f");
        damagedtext::Window w;
        kxScopedRecorder rec;
        ASSERT_TRUE(w.Open("x.cif", odd)) << damagedtext::Joined(rec.ui.Messages());
        const std::vector<damagedtext::Atom> got = damagedtext::AtomsOf(w.Doc(0));
        ASSERT_EQ(got.size(), whole.size());
        for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(damagedtext::SameAtom(got[k], whole[k])) << "atom " << k + 1;
    }
}

// Blank characters before the first line that shows (a form feed, the ideographic space, a
// no-break space) or a line of them: the content still tells the kind of file, and it opens as
// without them.
TEST(DamagedText, LeadingBlanksDoNotHideTheKindOfFile)
{
    const std::string text = ReadFile(TestData("gaussian/input-ase.com"));
    const char* leads[] = {"\f", "\f\n", "\xe3\x80\x80", "\xe3\x80\x80\n", "\xc2\xa0", " \t", "\v\n", "\n\f\n"};
    damagedtext::Window sound;
    ASSERT_TRUE(sound.Open("job.com", text));
    const std::vector<damagedtext::Atom> whole = damagedtext::AtomsOf(sound.Doc(0));
    for (const char* lead : leads) {
        SCOPED_TRACE(kxShownText(wxString::FromUTF8(lead)).utf8_string());
        damagedtext::Window w;
        kxScopedRecorder rec;
        ASSERT_TRUE(w.Open("job.com", lead + text)) << damagedtext::Joined(rec.ui.Messages());
        EXPECT_EQ(w.Doc(0)->CurMol()->fileType, sound.Doc(0)->CurMol()->fileType);
        const std::vector<damagedtext::Atom> got = damagedtext::AtomsOf(w.Doc(0));
        ASSERT_EQ(got.size(), whole.size());
        for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(damagedtext::SameAtom(got[k], whole[k])) << "atom " << k + 1;
    }
}

// A Z-matrix variable that no line gives a value refuses the input, naming it: taken as 0 it would
// place its atom where the file does not.
TEST(DamagedText, AZMatrixVariableNeverGivenIsNamed)
{
    const std::string cysteine = ReadFile(TestData("gaussian/l-cysteine.inp"));
    // Without its last variable line (d14, of the Z-matrix's last line, line 22).
    const size_t last = cysteine.rfind("d14");
    const std::string gamess = " $CONTRL COORD=ZMT $END\n $DATA\nwater\nC1\nO\nH 1 ROH\nH 1 ROH 2 AHOH\n\n"
                               "ROH=0.96\n $END\n";
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } rows[] = {
        {"cys.com", cysteine.substr(0, last), "The Z-matrix variable \"d14\" of line 22 is never given a value."},
        {"water.inp", gamess, "The Z-matrix variable \"AHOH\" of line 7 is never given a value."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        damagedtext::Window w;
        kxScopedRecorder rec;
        EXPECT_FALSE(w.Open(row.name, row.text));
        EXPECT_EQ(w.Count(), 0);
        EXPECT_NE(damagedtext::Joined(rec.ui.Messages()).find(row.says), std::string::npos) << damagedtext::Joined(rec.ui.Messages());
    }
}

// A file that no reader recognises: the window "ERROR: Last 20 Lines" shows the last lines the
// detection read before it gave up (for a file it read whole, the file's last 20 lines), as the
// README says.
TEST(DamagedText, AnUnrecognisedFileShowsTheLastLinesReadAsTheReadmeSays)
{
    for (int count : {5, 60}) {
        SCOPED_TRACE(std::to_string(count) + " lines");
        std::string text;
        for (int k = 1; k <= count; ++k) text += "row " + std::to_string(k) + " of plain notes\n";
        damagedtext::Window w;
        kxScopedRecorder rec;
        EXPECT_FALSE(w.Open("notes.txt", text));
        EXPECT_EQ(w.Count(), 0);
        ASSERT_EQ(rec.ui.entries.size(), 1u);
        const kxRecorderUi::Entry& shown = rec.ui.entries[0];
        EXPECT_EQ(shown.kind, kxRecorderUi::LAST_LINES);
        EXPECT_EQ(shown.caption, "ERROR: Last 20 Lines");
        EXPECT_EQ(shown.text, "Can't recognize input file. Please check the file " + w.dir.file("notes.txt") + "!");
        const int first = std::max(1, count - 19);
        ASSERT_EQ(shown.lines.size(), size_t(count - first + 1));
        for (int k = first; k <= count; ++k)
            EXPECT_EQ(shown.lines[size_t(k - first)], "row " + std::to_string(k) + " of plain notes");
    }
    // What the README promises a person whose file is not recognised.
    std::string readme = ReadFile(SourceDir() + "/README.md");
    std::replace(readme.begin(), readme.end(), '\n', ' ');
    const size_t at = readme.find("is refused with \"Can't recognize input file\"");
    ASSERT_NE(at, std::string::npos);
    const std::string flat = readme.substr(at, readme.find('.', at) - at);
    EXPECT_NE(flat.find("\"ERROR: Last 20 Lines\""), std::string::npos) << flat;
    EXPECT_NE(flat.find("last 20 lines"), std::string::npos) << flat;
    EXPECT_EQ(flat.find("first lines"), std::string::npos) << flat;
}

// Every reader of atom rows, each with a sound file and the places of its rows: the line (from 1)
// of an atom row inside the table and the word of that row its x coordinate is (from 1); for a
// reader whose file states how many atoms follow, the line of that count and of the last row.
namespace atomrows {

struct Reader {
    const char* name;  // the file name it is opened by
    std::string text;  // the sound file
    size_t row, xWord;
    size_t countLine = 0, lastRow = 0;  // 0: the file states no count
    size_t freeLine = 0;                // a title or comment line that text may be added to (0: none)
};

std::vector<Reader> Readers()
{
    const std::string pymatgen = "/usr/share/doc/pymatgen-test-files/examples/test_files/";
    return {
        {"INPUT", ReadFile(TestData("crystal/nacl.d12")), 8, 2, 6, 8, 1},
        {"INPUT", ReadFile(TestData("crystal/aragonite-pmcn.d12")), 7, 2, 6, 10, 1},
        {"job.com", ReadFile(TestData("gaussian/input-ase.com")), 6, 2, 0, 0, 3},
        {"mgo.gin", ReadFile(TestData("gulp/mgo-shells.gin")), 6, 3},
        {"water.inp", ReadFile(TestData("gamess/water-ase.inp")), 16, 3, 0, 0, 13},
        {"x.cif", ReadFile(TestData("cif/C26H16BeN2O2S2.cif")), 172, 2, 0, 0, 2},
        {"ethanol.cml", ReadFile(TestData("cml/ethanol-atoms.cml")), 6, 5},
        {"water.xyz", "3\nwater\nO 0.0 0.0 0.119262\nH 0.0 0.763239 -0.477047\nH 0.0 -0.763239 -0.477047\n", 4, 2, 1, 5, 2},
        {"CONTCAR", ReadFile(TestData("vasp/POSCAR-vasp5-direct")), 11, 1, 7, 14, 1},
    };
}

// The lines of `text`, each with its line end.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        const size_t next = damagedtext::NextLineStart(text, at);
        out.push_back(text.substr(at, next - at));
        at = next;
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l;
    return out;
}

// Where word `n` (from 1) of `line` begins and ends.
std::pair<size_t, size_t> Word(const std::string& line, size_t n)
{
    size_t at = line.find_first_not_of(" \t");
    for (size_t k = 1; k < n; ++k) at = line.find_first_not_of(" \t", line.find_first_of(" \t", at));
    return {at, std::min(line.find_first_of(" \t\r\n", at), line.size())};
}

// True when a message names line `line` of the file ("line 7: ...", "Line 7 is ...").
bool NamesLine(const std::string& said, size_t line)
{
    const std::string want = "ine " + std::to_string(line);
    for (size_t at = said.find(want); at != std::string::npos; at = said.find(want, at + 1)) {
        const size_t after = at + want.size();
        if (at > 0 && (said[at - 1] == 'l' || said[at - 1] == 'L') && (after == said.size() || !std::isdigit(static_cast<unsigned char>(said[after]))))
            return true;
    }
    return false;
}

// Every text the person was shown: messages, and the text above the last lines of a file no
// reader took.
std::string Said(const kxRecorderUi& ui)
{
    std::string out;
    for (const kxRecorderUi::Entry& e : ui.entries)
        if (e.kind == kxRecorderUi::MESSAGE || e.kind == kxRecorderUi::LAST_LINES)
            out += (out.empty() ? "" : " // ") + e.text.utf8_string();
    return out;
}

}  // namespace atomrows

// A row short of a number, rows fewer than the file's count of them, and a file cut inside a row
// (after the row's x): no reader makes up what is missing (an atom at 0, an atom of element 0 from
// a keyword line); the file is refused, naming the line the damage stands on.
TEST(DamagedText, AnAtomRowShortOfItsNumbersOrMissingIsRefusedNamingItsLine)
{
    enum Hazard { ShortRow, MissingRow, CutInRow };
    const char* hazardName[] = {"a row short of its y", "the last row missing", "the file cut after the x of a row"};
    for (const atomrows::Reader& r : atomrows::Readers()) {
        damagedtext::Window sound;
        ASSERT_TRUE(sound.Open(r.name, r.text)) << r.name;
        ASSERT_FALSE(damagedtext::AtomsOf(sound.Doc(0)).empty()) << r.name;
        for (int h = ShortRow; h <= CutInRow; ++h) [&] {
            if (h == MissingRow && !r.countLine) return;  // without a count, fewer rows are another structure
            SCOPED_TRACE(std::string(r.name) + " (line " + std::to_string(r.row) + "), " + hazardName[h]);
            std::vector<std::string> lines = atomrows::Lines(r.text);
            std::string& row = lines[r.row - 1];
            std::vector<size_t> named;
            switch (h) {
            case ShortRow: {
                const auto y = atomrows::Word(row, r.xWord + 1);
                row.erase(y.first, y.second - y.first);
                named = {r.row};
                break;
            }
            case MissingRow:
                lines.erase(lines.begin() + long(r.lastRow - 1));
                // The count's line, or the line that stands where the row should.
                named = {r.countLine, r.lastRow};
                break;
            case CutInRow:
                row.resize(atomrows::Word(row, r.xWord).second);
                lines.resize(r.row);
                named = {r.row};
                break;
            }
            damagedtext::Window w;
            kxScopedRecorder rec;
            w.Open(r.name, atomrows::Joined(lines));
            const std::string said = atomrows::Said(rec.ui);
            EXPECT_EQ(w.Count(), 0) << said;
            EXPECT_TRUE(std::any_of(named.begin(), named.end(), [&](size_t l) { return atomrows::NamesLine(said, l); }))
                << said;
        }();
    }
}

// Lines of any length arrive whole: an atom row padded with blanks to 300 characters and a title
// or comment lengthened to 300 characters open the sound file's atoms, atom for atom.
TEST(DamagedText, LongLinesArriveWholeInEveryReader)
{
    enum Hazard { PaddedRow, LongTitle };
    const char* hazardName[] = {"an atom row padded to 300 characters", "a title or comment of 300 characters"};
    std::vector<atomrows::Reader> readers = atomrows::Readers();
    // A route line of 253 characters, which tells a Gaussian input by its "#".
    {
        std::string route = ReadFile(TestData("gaussian/input-ase.com"));
        route.insert(route.find('\n'), 205, 'x');
        readers.push_back({"job.com", route, 6, 2});
    }
    for (const atomrows::Reader& r : readers) {
        damagedtext::Window sound;
        ASSERT_TRUE(sound.Open(r.name, r.text)) << r.name;
        const std::vector<damagedtext::Atom> whole = damagedtext::AtomsOf(sound.Doc(0));
        ASSERT_FALSE(whole.empty()) << r.name;
        for (int h = PaddedRow; h <= LongTitle; ++h) [&] {
            if (h == LongTitle && !r.freeLine) return;
            SCOPED_TRACE(std::string(r.name) + ", " + hazardName[h]);
            std::vector<std::string> lines = atomrows::Lines(r.text);
            std::string& line = lines[(h == PaddedRow ? r.row : r.freeLine) - 1];
            const size_t end = line.find_last_not_of("\r\n") + 1;
            line.insert(end, std::string(300 - std::min<size_t>(end, 299), h == PaddedRow ? ' ' : 'x'));
            damagedtext::Window w;
            kxScopedRecorder rec;
            ASSERT_TRUE(w.Open(r.name, atomrows::Joined(lines))) << damagedtext::Joined(rec.ui.Messages());
            const std::vector<damagedtext::Atom> got = damagedtext::AtomsOf(w.Doc(0));
            ASSERT_EQ(got.size(), whole.size()) << damagedtext::Joined(rec.ui.Messages());
            for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(damagedtext::SameAtom(got[k], whole[k])) << "atom " << k + 1;
        }();
    }
}

// A run of zeros written into the middle of a single structure, with its text going on after
// them. What opens is never told as whole: either the file is refused, naming where the zeros
// stand, or atoms of the sound file open with a note of the kind that says atoms may be missing.
TEST(DamagedText, ZerosInsideASingleStructureSayAtomsMayBeMissing)
{
    const std::string pymatgen = "/usr/share/doc/pymatgen-test-files/examples/test_files/";
    struct Row {
        atomrows::Reader reader;
        size_t at;     // where the zeros begin (0: in the middle of the reader's row)
        size_t zeros;  // how many
        bool over;     // written over the text, else put into it
    };
    std::vector<Row> rows;
    for (const atomrows::Reader& r : atomrows::Readers()) rows.push_back({r, 0, 8192, false});
    // The real files of the report: 4,500 zeros written over the text at a byte in the atom table.
    for (const char* name : {"Cod_4115344.cif", "P24Ru4H252C296S24N16.cif"})
        if (wxFileExists(pymatgen + name)) rows.push_back({{"x.cif", ReadFile(pymatgen + name), 0, 0}, 8329, 4500, true});
    for (const Row& row : rows) [&] {
        const atomrows::Reader& r = row.reader;
        damagedtext::Window sound;
        ASSERT_TRUE(sound.Open(r.name, r.text)) << r.name;
        const std::vector<damagedtext::Atom> whole = damagedtext::AtomsOf(sound.Doc(0));
        size_t at = row.at;
        if (at == 0) {
            const std::vector<std::string> lines = atomrows::Lines(r.text);
            for (size_t k = 0; k + 1 < r.row; ++k) at += lines[k].size();
            at += atomrows::Word(lines[r.row - 1], r.xWord).second;
        }
        SCOPED_TRACE(std::string(r.name) + ", " + std::to_string(row.zeros) + " zeros at byte " + std::to_string(at));
        std::string text = r.text;
        if (row.over)
            text.replace(at, row.zeros, std::string(row.zeros, '\0'));
        else
            text.insert(at, std::string(row.zeros, '\0'));
        damagedtext::Window w;
        kxScopedRecorder rec;
        w.Open(r.name, text);
        const std::string said = atomrows::Said(rec.ui);
        const std::string where = "ine " + std::to_string(damagedtext::LineOf(text, at)) +
                                  ": the file holds binary zeros from byte " + std::to_string(at);
        EXPECT_NE(said.find(where), std::string::npos) << said << (w.Count() ? " (opened)" : " (refused)");
        if (w.Count() == 0) return;  // refused, where the zeros stand said
        const bool toldMissing = std::any_of(rec.ui.entries.begin(), rec.ui.entries.end(), [](const kxRecorderUi::Entry& e) {
            return e.kind == kxRecorderUi::MESSAGE && e.note == kxNoteKind::AtomsMayBeMissing;
        });
        EXPECT_TRUE(toldMissing) << said;
        const std::vector<damagedtext::Atom> got = damagedtext::AtomsOf(w.Doc(0));
        EXPECT_LE(got.size(), whole.size());
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [&](const damagedtext::Atom& a) { return damagedtext::SameAtom(a, got[k]); }))
                << "atom " << k + 1 << " is none of the sound file's";
    }();
}

// Text files saved otherwise than with line feeds and one byte a letter: an old Mac file whose
// lines end at carriage returns alone opens as the sound file, every step and atom the same; UTF-16
// written without a byte-order mark (little- and big-endian) is refused, telling the person what
// the file is and how to save it, never as binary content or a control byte.
TEST(DamagedText, OldMacLineEndsOpenAndUtf16WithoutAMarkIsTold)
{
    std::vector<std::pair<const char*, const char*>> rows;
    for (const auto& row : damagedtext::kStructures) rows.push_back({row.name, row.fixture});
    rows.push_back({"OUTCAR", "vasp/OUTCAR-vasp6-md"});
    rows.push_back({"traj.xyz", "xyz/ethanol-two-frames.xyz"});
    enum Hazard { CarriageReturns, Utf16Little, Utf16Big };
    const char* hazardName[] = {"carriage returns alone end the lines", "UTF-16 little-endian without a mark",
                                "UTF-16 big-endian without a mark"};
    for (const auto& [name, fixture] : rows) {
        const std::string text = ReadFile(TestData(fixture));
        damagedtext::Window sound;
        ASSERT_TRUE(sound.Open(name, text)) << name;
        const size_t steps = sound.Doc(0)->CurMol()->steps ? sound.Doc(0)->CurMol()->steps->GetCount() : 0;
        const std::vector<damagedtext::Atom> whole = damagedtext::AtomsOf(sound.Doc(0));
        ASSERT_FALSE(whole.empty()) << name;
        for (int h = CarriageReturns; h <= Utf16Big; ++h) {
            SCOPED_TRACE(std::string(name) + ", " + hazardName[h]);
            std::string variant;
            if (h == CarriageReturns) {
                // CR LF and LF alike become a carriage return alone.
                for (size_t i = 0; i < text.size(); ++i)
                    if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') variant += text[i] == '\n' ? '\r' : text[i];
            } else {
                // ASCII fixtures: each byte one unit of two bytes.
                for (char c : text) {
                    if (h == Utf16Big) variant += '\0';
                    variant += c;
                    if (h == Utf16Little) variant += '\0';
                }
            }
            damagedtext::Window w;
            kxScopedRecorder rec;
            const bool opened = w.Open(name, variant);
            const std::string said = damagedtext::Joined(rec.ui.Messages());
            if (h != CarriageReturns) {
                EXPECT_EQ(w.Count(), 0) << said;
                EXPECT_NE(said.find(kxUtf16WithoutMarkText), std::string::npos) << said;
                continue;
            }
            ASSERT_TRUE(opened && w.Count() == 1) << said;
            EXPECT_TRUE(said.empty()) << said;
            EXPECT_EQ(w.Doc(0)->CurMol()->steps ? w.Doc(0)->CurMol()->steps->GetCount() : 0, steps);
            const std::vector<damagedtext::Atom> got = damagedtext::AtomsOf(w.Doc(0));
            ASSERT_EQ(got.size(), whole.size());
            for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(damagedtext::SameAtom(got[k], whole[k])) << "atom " << k + 1;
        }
    }
}

// A text file saved with a byte-order mark opens as the same text without one, through both
// doors that open text files: File > Open (structures, also a cube file and a trajectory) and the
// property files' door (`korvix -p`). UTF-8 with its mark, and UTF-16 of either byte order with
// its mark, give the sound file's steps and atoms, or its pages' values, and say nothing; UTF-16
// without a mark is refused, saying what the file is.
TEST(DamagedText, TextWithAByteOrderMarkOpensAsItsCharacters)
{
    struct Row {
        const char* name;
        const char* fixture;
        bool property;  // opened as `korvix -p` opens it
    };
    std::vector<Row> rows;
    for (const auto& row : damagedtext::kStructures) rows.push_back({row.name, row.fixture, false});
    for (const Row& row : std::vector<Row>{{"OUTCAR", "vasp/OUTCAR-vasp6-md", false},
                                           {"traj.xyz", "xyz/ethanol-two-frames.xyz", false},
                                           {"p21c.sch", "import/schakal/p21c.sch", false},
                                           {"EIGENVAL", "plot/bands/EIGENVAL", true},
                                           {"DOSCAR", "plot/property/DOSCAR.spd.spin", true},
                                           {"DOSCAR.lobster", "plot/property/DOSCAR.lobster.spin", true},
                                           {"COHPCAR.lobster", "plot/property/COHPCAR.lobster", true}})
        rows.push_back(row);
    enum Hazard { Utf8Mark, Utf16LittleMark, Utf16BigMark, Utf16LittleNoMark };
    const char* hazardName[] = {"UTF-8 with its mark", "UTF-16 little-endian with its mark",
                                "UTF-16 big-endian with its mark", "UTF-16 little-endian without a mark"};
    // The characters of a UTF-8 text (a byte that begins no sequence counts as itself).
    auto characters = [](const std::string& text) {
        std::vector<uint32_t> out;
        for (size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            uint32_t cp = more ? c & (0x3F >> more) : c;
            for (int k = 1; k <= more && i + size_t(k) < text.size(); ++k) cp = cp << 6 | (text[i + size_t(k)] & 0x3F);
            out.push_back(cp);
            i += size_t(more) + 1;
        }
        return out;
    };
    auto utf16 = [&](const std::string& text, bool big, bool mark) {
        std::string out;
        auto unit = [&](uint32_t u) {
            out += char(big ? u >> 8 : u & 0xFF);
            out += char(big ? u & 0xFF : u >> 8);
        };
        if (mark) unit(0xFEFF);
        for (uint32_t cp : characters(text)) {
            if (cp < 0x10000) {
                unit(cp);
            } else {
                unit(0xD800 + ((cp - 0x10000) >> 10));
                unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
            }
        }
        return out;
    };
    // Every value of every page the documents show, in order.
    auto pageValues = [](damagedtext::Window& w) {
        std::vector<double> out;
        for (int i = 0; i < w.Count(); ++i)
            if (KorvixMolecule* d = w.Doc(i); d && d->propWindow)
                if (kxPropertyModel* m = d->propWindow->PropModel())
                    for (int p = 0; p < m->PageCount(); ++p) {
                        const _ldospd* block = m->Page(p)->propData.get();
                        out.push_back(block ? 1 : 0);
                        if (!block) continue;
                        for (const dataset* set : block->data)
                            for (const _datapoints* points : set->points) {
                                if (!points) continue;
                                out.push_back(double(points->x.size()));
                                out.insert(out.end(), points->x.begin(), points->x.end());
                                out.insert(out.end(), points->y.begin(), points->y.end());
                            }
                    }
        return out;
    };
    for (const Row& row : rows) {
        const std::string text = ReadFile(TestData(row.fixture));
        damagedtext::Window sound;
        WriteFile(sound.dir.file(row.name), text);
        const wxString soundPath = wxString::FromUTF8(sound.dir.file(row.name));
        ASSERT_TRUE(row.property ? kxCharPropsOpen(&sound.core, soundPath, false, 0) : kxCharFileOpen(&sound.core, soundPath, 0))
            << row.name;
        const size_t steps = row.property ? 0 : sound.Doc(0)->CurMol()->steps->GetCount();
        const std::vector<damagedtext::Atom> whole = row.property ? std::vector<damagedtext::Atom>() : damagedtext::AtomsOf(sound.Doc(0));
        const std::vector<double> wholePages = pageValues(sound);
        ASSERT_FALSE(row.property ? wholePages.empty() : whole.empty()) << row.name;
        for (int h = Utf8Mark; h <= Utf16LittleNoMark; ++h) {
            SCOPED_TRACE(std::string(row.name) + ", " + hazardName[h]);
            const std::string variant = h == Utf8Mark ? "\xEF\xBB\xBF" + text : utf16(text, h == Utf16BigMark, h != Utf16LittleNoMark);
            damagedtext::Window w;
            kxScopedRecorder rec;
            WriteFile(w.dir.file(row.name), variant);
            const bool opened = row.property ? kxCharPropsOpen(&w.core, wxString::FromUTF8(w.dir.file(row.name)), false, 0)
                                             : kxCharFileOpen(&w.core, wxString::FromUTF8(w.dir.file(row.name)), 0);
            const std::string said = damagedtext::Joined(rec.ui.Messages());
            if (h == Utf16LittleNoMark) {
                EXPECT_EQ(w.Count(), 0) << said;
                EXPECT_NE(said.find(kxUtf16WithoutMarkText), std::string::npos) << said;
                continue;
            }
            ASSERT_TRUE(opened && w.Count() == 1) << said;
            EXPECT_TRUE(said.empty()) << said;
            if (row.property) {
                EXPECT_EQ(pageValues(w), wholePages);
                continue;
            }
            EXPECT_EQ(w.Doc(0)->CurMol()->steps->GetCount(), steps);
            const std::vector<damagedtext::Atom> got = damagedtext::AtomsOf(w.Doc(0));
            ASSERT_EQ(got.size(), whole.size());
            for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(damagedtext::SameAtom(got[k], whole[k])) << "atom " << k + 1;
        }
    }
}

// A whole POSCAR whose file was not cut to its size (zeros after its last line): every atom its
// counts state stands before them, so no note says atoms may be missing. After a last line feed
// the zeros are told as following the structure; straight after the last atom row, as possibly
// cutting that line, with every stated atom shown; so too velocities the zeros stop inside (the
// program shows no velocities, and the cut line is left out). A charge density whose grid they
// cut is still told as atoms that may be missing. What opens is the sound file's structure.
TEST(DamagedText, ZerosAfterAWholePoscarDoNotSayAtomsMayBeMissing)
{
    const std::string zeros(8192, '\0');
    enum Told { AfterIt, InLastLine, MayBeMissing };
    struct Row {
        const char* name;
        std::string text;
        Told told;
    };
    std::string poscar = ReadFile(TestData("vasp/POSCAR-vasp5-direct"));
    poscar = poscar.substr(0, poscar.find_last_not_of("\r\n") + 1);
    const Row rows[] = {
        {"POSCAR", poscar + "\n", AfterIt},
        {"CONTCAR", poscar + "\n\n\n", AfterIt},
        {"POSCAR", poscar, InLastLine},
        {"POSCAR", poscar + "\n\n  0.01 0.02 0.0", InLastLine},  // velocities begun
        {"CHGCAR", filereading::ChargeDensity(10).substr(0, 2000), MayBeMissing},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + ", told " + std::to_string(int(r.told)));
        damagedtext::Window sound;
        const std::string soundText = r.told == MayBeMissing ? r.text.substr(0, r.text.find_last_of('\n') + 1) : r.text;
        ASSERT_TRUE(sound.Open(r.name, soundText));
        const std::vector<damagedtext::Atom> whole = damagedtext::AtomsOf(sound.Doc(0));
        damagedtext::Window w;
        kxScopedRecorder rec;
        ASSERT_TRUE(w.Open(r.name, r.text + zeros));
        const std::string said = damagedtext::Joined(rec.ui.Messages());
        const bool toldMissing = std::any_of(rec.ui.entries.begin(), rec.ui.entries.end(), [](const kxRecorderUi::Entry& e) {
            return e.kind == kxRecorderUi::MESSAGE && e.note == kxNoteKind::AtomsMayBeMissing;
        });
        const std::string where = "ine " + std::to_string(damagedtext::LineOf(r.text, r.text.size())) +
                                  ": the file holds binary zeros from byte " + std::to_string(r.text.size()) + " on";
        EXPECT_NE(said.find(where), std::string::npos) << said;
        EXPECT_EQ(toldMissing, r.told == MayBeMissing) << said;
        EXPECT_EQ(said.find("after the structure; the structure before them is shown") != std::string::npos, r.told == AfterIt)
            << said;
        EXPECT_EQ(said.find("inside its last line. Every atom its header states is shown.") != std::string::npos,
                  r.told == InLastLine)
            << said;
        const std::vector<damagedtext::Atom> got = damagedtext::AtomsOf(w.Doc(0));
        ASSERT_EQ(got.size(), whole.size()) << said;
        for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(damagedtext::SameAtom(got[k], whole[k])) << "atom " << k + 1;
    }
}

// A killed job's OUTCAR whose text simply ends inside an ionic step, with no zeros after it: a
// step whose table came without its energy, or the iterations of a step begun after the last
// whole one. The whole steps before it open, each the sound file's, and the cut step is told as
// one the end of the file cuts, naming the file's last line; the sound file says nothing.
TEST(DamagedText, AnOutcarThatEndsInsideAStepTellsItsLastStepCut)
{
    enum Hazard { TableWithoutEnergy, IterationsBegun };
    const char* hazardName[] = {"the second step's table without its energy", "the iterations of the second step begun"};
    for (const char* fixture : {"vasp/OUTCAR-vasp6-md", "vasp/OUTCAR-vasp5-relax-spin"}) {
        const std::string text = ReadFile(TestData(fixture));
        damagedtext::Window sound;
        kxScopedRecorder soundRec;
        ASSERT_TRUE(sound.Open("OUTCAR", text)) << fixture;
        EXPECT_TRUE(soundRec.ui.Messages().empty()) << damagedtext::Joined(soundRec.ui.Messages());
        mol* whole = sound.Doc(0)->CurMol();
        ASSERT_GE(whole->steps->GetCount(), 2u);
        for (int h = TableWithoutEnergy; h <= IterationsBegun; ++h) {
            SCOPED_TRACE(std::string(fixture) + ", " + hazardName[h]);
            // The second step's energy block, or the first step's iterations after its energy.
            size_t cut = 0;
            if (h == TableWithoutEnergy) {
                const size_t energy2 = text.find("FREE ENERGIE", text.find("FREE ENERGIE") + 1);
                cut = damagedtext::LineStart(text, energy2);
            } else {
                const size_t iteration2 = text.find(" Iteration ", text.find("FREE ENERGIE"));
                cut = damagedtext::NextLineStart(text, damagedtext::NextLineStart(text, iteration2));
            }
            const std::string cutText = text.substr(0, cut);
            damagedtext::Window w;
            kxScopedRecorder rec;
            ASSERT_TRUE(w.Open("OUTCAR", cutText));
            const std::string said = damagedtext::Joined(rec.ui.Messages());
            mol* got = w.Doc(0)->CurMol();
            ASSERT_EQ(got->steps->GetCount(), 1u) << said;
            // The step kept is the sound file's first, atom for atom.
            ASSERT_EQ(got->atoms->GetCount(), whole->atoms->GetCount());
            for (size_t a = 0; a < got->atoms->GetCount(); ++a) {
                const veca* p = got->atoms->Item(a)->GetPosRef(0);
                const veca* q = whole->atoms->Item(a)->GetPosRef(0);
                EXPECT_NEAR(p->x, q->x, 1e-9);
                EXPECT_NEAR(p->y, q->y, 1e-9);
                EXPECT_NEAR(p->z, q->z, 1e-9);
            }
            const std::string lastLine = std::to_string(damagedtext::LineOf(cutText, cutText.size()) - 1);
            EXPECT_NE(said.find("Frame 2 of the trajectory cannot be read (line " + lastLine + ": the file ends inside it)"),
                      std::string::npos)
                << said;
        }
    }
}
