#include <gtest/gtest.h>

#include "import/ExpectFile.h"
#include "import/XMol.h"
#include "document/FileOpen.h"
#include "import/BuiltinImporters.h"
#include "model/GeometryFixture.h"
#include "model/kvoatom.h"
#include "model/mol.h"
#include "support/PropertyOpenWindow.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

TEST(XMolParse, FramesAgreeWithAse)
{
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseFile(TestData("xyz/ethanol-two-frames.xyz"), kxParseXYZ, s, &err)) << err;
    ASSERT_EQ(s.frames.size(), 2u);
    EXPECT_EQ(s.cellKind, kxCellKind::None);
    EXPECT_EQ(CompareWithExpect(GotFromStructure(s, 0), LoadExpect(TestData("xyz/ethanol-two-frames.expect"))), "");
    EXPECT_EQ(CompareWithExpect(GotFromStructure(s, 1), LoadExpect(TestData("xyz/ethanol-two-frames.frame2.expect"))), "");
}

TEST(XMolParse, ExtendedXyzCellAndColumns)
{
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseFile(TestData("xyz/nacl-triclinic.extxyz"), kxParseXYZ, s, &err)) << err;
    EXPECT_EQ(s.cellKind, kxCellKind::Vectors);
    EXPECT_EQ(CompareWithExpect(GotFromStructure(s), LoadExpect(TestData("xyz/nacl-triclinic.expect"))), "");
}

TEST(XMolParse, BrokenFilesFailClearly)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"3\ncomment\nH 0 0 0\nH 1 0 0\n", "truncated"},
        {"2\ncomment\nH 0 0 0\nH 1 zero 0\n", "\"zero\" is not a number"},
        {"2000000000\ncomment\nH 0 0 0\n", "truncated"},
        {"99999999999999999999\n\nH 0 0 0\n", "atom count"},
        {"hello world\n", "atom count"},
        {"2\ncomment\nQq 0 0 0\nH 1 0 0\n", "no element"},
        {"1\ncomment\nQq 1 zero 0\n", "no element"},  // the species is looked at first
        {"1\ncomment\nH 1.5e0x 0 0\n", "\"1.5e0x\" is not a number"},
        {"1\nProperties=species:S:1:pos:R:3:forces:R:3\nH 0 0 0 1 2\n", "needs 7 columns"},
        {"1\nLattice=\"1 0 0 0 1\"\nH 0 0 0\n", "Lattice"},
        {"", "no atoms"},
    };
    for (const Case& c : cases) {
        kxStructure s;
        std::string err;
        EXPECT_FALSE(ParseText(c.text, kxParseXYZ, s, &err)) << c.text;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.text << " -> " << err;
    }
}

// A count that the lines seem to hold, but no atoms: the reader stops at the first line, and
// the storage it had made ready for the atoms stays unused.
TEST(XMolParse, ALargeCountOverEmptyLinesFails)
{
    const std::string text = "800000\ncomment\n" + std::string(800001, '\n');
    kxStructure s;
    std::string err;
    EXPECT_FALSE(ParseText(text, kxParseXYZ, s, &err));
    EXPECT_NE(err.find("needs 4 columns"), std::string::npos) << err;
    EXPECT_EQ(s.AtomCount(), 0u);
}

TEST(XMolParse, FrameOfAnotherSizeEndsTheSteps)
{
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseText("1\n\nH 0 0 0\n1\n\nH 0 0 1\n2\n\nH 0 0 0\nH 0 0 1\n", kxParseXYZ, s, &err)) << err;
    EXPECT_EQ(s.frames.size(), 2u);
}

// Atoms of one species text share a kind, whatever order the species come in; a later frame is
// checked like the first and a species that names no element ends the steps before it.
TEST(XMolParse, SpeciesKindsInFileOrder)
{
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseText("4\n\nC 0 0 0\nH 1 0 0\nC 2 0 0\n8 3 0 0\n4\n\nC 0 0 1\nH 1 0 1\nC 2 0 1\n8 3 0 1\n"
                          "4\n\nC 0 0 2\nQq 1 0 2\nC 2 0 2\n8 3 0 2\n",
                          kxParseXYZ, s, &err))
        << err;
    EXPECT_EQ(s.frames.size(), 2u);
    ASSERT_EQ(s.AtomCount(), 4u);
    EXPECT_EQ(s.kinds.size(), 3u);
    const int types[] = {6, 1, 6, 8};
    const char* labels[] = {"C", "H", "C", "8"};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(s.Site(k).type, types[k]) << k;
        EXPECT_EQ(s.Site(k).label, labels[k]) << k;
        EXPECT_EQ(kxFramePos(s.frames[0], k)[0], double(k)) << k;
        EXPECT_EQ(kxFramePos(s.frames[1], k)[2], 1.0) << k;
    }
}

// Numbers in the other forms the reader takes, among plain ones, and columns beyond the position.
TEST(XMolParse, PlainAndOtherNumbersAgree)
{
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseText("5\nProperties=species:S:1:pos:R:3:charge:R:1\n"
                          "H 1.5 -2.25 3e1 0.5\n"
                          "H 1,5 -2.25 3E+1 x\n"
                          "H\t+1.5(2)\t-2.25D0\t30.000 0\n"
                          "H 1.50000000000000000000001 -2.25 30 0\n"
                          "H 0.0000000000000000000000015e24 -225e-2 30 0\n",
                          kxParseXYZ, s, &err))
        << err;
    ASSERT_EQ(s.AtomCount(), 5u);
    for (size_t k = 0; k < 5; ++k) {
        const double* p = kxFramePos(s.frames[0], k);
        EXPECT_EQ(p[0], 1.5) << k;
        EXPECT_EQ(p[1], -2.25) << k;
        EXPECT_EQ(p[2], 30.0) << k;
    }
}

// Many species texts, short and long, met in turns: each atom keeps the kind of its own text.
TEST(XMolParse, ManySpeciesTextsInTurns)
{
    std::vector<std::string> texts;
    for (int z = 1; z <= 20; ++z) texts.push_back(std::to_string(z));
    texts.push_back("0000000006");  // longer than a short text, element 6
    texts.push_back("000000006");
    texts.push_back("H");
    const size_t n = 3 * texts.size() + 1;
    std::string file = std::to_string(n) + "\n\n";
    for (size_t k = 0; k < n; ++k) file += texts[(k * 7) % texts.size()] + " " + std::to_string(k) + " 0 0\n";
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseText(file, kxParseXYZ, s, &err)) << err;
    ASSERT_EQ(s.AtomCount(), n);
    EXPECT_EQ(s.kinds.size(), texts.size());
    for (size_t k = 0; k < n; ++k) {
        const std::string& text = texts[(k * 7) % texts.size()];
        EXPECT_EQ(s.Site(k).label, text) << k;
        EXPECT_EQ(s.Site(k).type, text == "H" ? 1 : std::stoi(text)) << k;
        EXPECT_EQ(kxFramePos(s.frames[0], k)[0], double(k)) << k;
    }
}

}  // namespace

// Opened as File > Open opens it, a trajectory keeps each frame's numbers in one block shared by
// its atoms, and every step reads as ASE reads that frame, with the display bits of a stored
// position.
TEST(XMolOpen, TrajectoryStepsShareFrameBlocksAndReadAsAse)
{
    kxTestOpenWindow window;
    WriteFile(window.dir.file("run.xyz"), ReadFile(TestData("xyz/ethanol-two-frames.xyz")));
    ASSERT_TRUE(kxCharFileOpen(&window.core, wxString::FromUTF8(window.dir.file("run.xyz")), 0));
    mol* m = window.core.docList->ItemAt(0)->CurMol();
    ASSERT_EQ(m->steps->GetCount(), 2u);
    const char* expect[] = {"xyz/ethanol-two-frames.expect", "xyz/ethanol-two-frames.frame2.expect"};
    for (int step = 1; step <= 2; ++step) {
        m->curStep = step;
        EXPECT_EQ(CompareWithExpect(GotFromRecord(m), LoadExpect(TestData(expect[step - 1]))), "") << "step " << step;
        for (kvo_atom* a : *m->atoms) {
            EXPECT_TRUE(a->SharesFrames());
            EXPECT_TRUE(a->GetBDShow(DSHOW_ATOM | DSHOW_LABEL, step - 1));
        }
    }
    EXPECT_EQ(m->atoms->Item(0)->GetPosSize(), 2);
}

// A frame of many atoms is read in pieces side by side where its lines are plain; any line that
// is not (a Unicode blank, a number the plain scan does not take, a line end of Windows, a file
// without its last line feed) gives the same atoms, and an unknown species is told at its own
// line, as reading line by line does. Each case opened through File > Open.
TEST(XMolOpen, ALargeFrameReadsAsLineByLine)
{
    const size_t n = 30000;
    const char* const species[] = {"Si", "O", "H", "C", "6"};
    const int types[] = {14, 8, 1, 6, 6};
    auto position = [](size_t k, int axis) { return 0.001 * double(k) * (axis + 1) + 1e-13 * double(k % 7); };
    // Written with a decimal point whatever the locale.
    auto line = [&](size_t k) {
        char text[160];
        char* at = text;
        auto put = [&](double v, std::chars_format format, int precision) {
            *at++ = ' ';
            at = std::to_chars(at, text + sizeof text, v, format, precision).ptr;
        };
        at = std::copy_n(species[k % 5], std::strlen(species[k % 5]), at);
        put(position(k, 0), std::chars_format::general, 17);
        put(position(k, 1), std::chars_format::fixed, 12);
        put(position(k, 2), std::chars_format::scientific, 6);
        *at++ = '\n';
        return std::string(text, at);
    };
    auto first = [&](size_t k) {
        const std::string text = line(k);
        double v = 0;
        std::from_chars(text.data() + text.find(' ') + 1, text.data() + text.size(), v);
        return v;
    };
    std::string sound = std::to_string(n) + "\nmany atoms\n";
    for (size_t k = 0; k < n; ++k) sound += line(k);
    auto replaced = [&](size_t atom, const std::string& from, const std::string& to) {
        std::string text = sound;
        const size_t at = text.find(line(atom));
        const size_t in = text.find(from, at);
        return text.replace(in, from.size(), to);
    };
    std::string crlf;
    for (char c : sound) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const struct {
        const char* what;
        std::string text;
        const char* error;  // empty: opens with the sound file's atoms
    } cases[] = {
        {"plain", sound, ""},
        {"a no-break space in atom 20001", replaced(20000, " ", "\xC2\xA0"), ""},
        {"a decimal comma in atom 7", replaced(6, ".", ","), ""},
        {"Windows line ends", crlf, ""},
        {"no last line feed", sound.substr(0, sound.size() - 1), ""},
        {"an unknown species in atom 25001", replaced(25000, species[25000 % 5], "Qq"), "25003"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GeometryWorld w;
        kxRegisterBuiltinImporters(w.core.importers);
        TempDir dir;
        WriteFile(dir.file("many.xyz"), c.text);
        w.rec.ui.Clear();
        const bool opened = kxCharFileOpen(&w.core, wxString::FromUTF8(dir.file("many.xyz")), 0);
        const std::vector<wxString> said = w.rec.ui.Messages();
        if (*c.error) {
            EXPECT_FALSE(opened && w.core.Get_Actmol() != &w.doc);
            ASSERT_FALSE(said.empty());
            EXPECT_TRUE(said[0].Contains(wxString("Line ") + c.error) || said[0].Contains(wxString("line ") + c.error)) << said[0];
            EXPECT_TRUE(said[0].Contains("Qq")) << said[0];
            continue;
        }
        ASSERT_TRUE(opened);
        KorvixMolecule* doc = w.core.Get_Actmol();
        ASSERT_NE(doc, &w.doc);
        EXPECT_TRUE(said.empty()) << said[0];
        mol* m = doc->CurMol();
        ASSERT_EQ(m->atoms->GetCount(), n);
        for (size_t k = 0; k < n; ++k) {
            kvo_atom* a = m->atoms->Item(k);
            ASSERT_EQ(a->GetType(), types[k % 5]) << k;
            const veca* p = a->GetPosRef(0);
            // The text's own numbers, read exactly (the cell-free molecule is not moved).
            ASSERT_EQ(p->x, first(k)) << k;
            ASSERT_NEAR(p->y, position(k, 1), 1e-12) << k;
            ASSERT_NEAR(p->z, position(k, 2), 1e-6 * position(k, 2) + 1e-12) << k;
        }
    }
}
