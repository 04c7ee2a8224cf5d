// Real files of every reader, opened through File > Open as they are and with the whitespace real
// files carry: tabs and Unicode blanks (a no-break space pasted from a web page) where the format
// takes blanks, blanks at the ends of lines, lines of blanks
// where the format has blank lines, Windows line ends, and UTF-16 as Windows editors save it. Each must open as ASE, pymatgen or Open
// Babel read the untouched file (whitespace/make_whitespace_expect.py wrote what they read).
#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "import/BuiltinImporters.h"
#include "import/CubeRef.h"
#include "import/ExpectFile.h"
#include "import/VaspExpected.h"
#include "import/VaspFiles.h"
#include "model/VolumeData.h"
#include "model/GeometryFixture.h"
#include "model/kvogstep.h"
#include "model/mol.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

enum Hazard { Untouched, Tabs, UnicodeBlanks, TrailingBlanks, BlankLines, WindowsLineEnds, Utf16, HazardCount };
const char* const kHazardNames[HazardCount] = {"untouched", "tabs", "Unicode blanks", "trailing blanks",
                                               "lines of blanks", "CRLF", "UTF-16"};

// The blanks of Unicode in UTF-8: the no-break space (text pasted from a web page), the
// typographic spaces U+2000 to U+200A, the narrow no-break space, the medium mathematical space,
// the ideographic space and the Ogham space mark.
const char* const kUnicodeBlanks[] = {"\u00A0", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
                                      "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000", "\u1680"};

std::string WithHazard(const std::string& text, Hazard h)
{
    std::string out;
    out.reserve(text.size() * 2);
    switch (h) {
    case Untouched: return text;
    case Tabs:
        // Every run of blanks becomes one tab.
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != ' ') {
                out += text[i];
                continue;
            }
            while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
            out += '\t';
        }
        return out;
    case UnicodeBlanks: {
        // The first blank of every run of blanks becomes a Unicode blank, each in turn: a lone
        // blank between two numbers is then a Unicode blank alone.
        size_t next = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == ' ' && (i == 0 || text[i - 1] != ' ')) {
                out += kUnicodeBlanks[next++ % (sizeof(kUnicodeBlanks) / sizeof(kUnicodeBlanks[0]))];
                continue;
            }
            out += text[i];
        }
        return out;
    }
    case TrailingBlanks:
        for (char c : text) {
            if (c == '\n') out += "   ";
            out += c;
        }
        return out;
    case BlankLines:
        // An empty line (or one of blanks) becomes a line of blanks and a tab.
        for (size_t i = 0; i < text.size(); ++i) {
            out += text[i];
            if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\n') out += "  \t ";
        }
        return out;
    case WindowsLineEnds:
        for (char c : text) {
            if (c == '\n') out += '\r';
            out += c;
        }
        return out;
    case Utf16:
        // As an editor on Windows saves it: a byte-order mark, then two bytes a character.
        out = "\xFF\xFE";
        for (char c : text) {
            out += c;
            out += '\0';
        }
        return out;
    default: return text;
    }
}

struct WhitespaceWorld : GeometryWorld {
    TempDir dir;
    WhitespaceWorld() { kxRegisterBuiltinImporters(core.importers); }
};

}  // namespace

TEST(WhitespaceRealFiles, OpenAsTheirOwnProgramsReadThem)
{
    // Tabs and Unicode blanks only where the format is free of columns; outputs are written by
    // their program, which writes neither, and fixed-column formats cannot take them.
    const struct {
        const char* fixture;
        const char* name;  // opened under this name
        const char* expect;
        bool tabs;
        bool wide = true;  // UTF-16 and Unicode blanks too; a grid a program writes is never saved or pasted so
    } rows[] = {
        {"xyz/ethanol-two-frames.xyz", "ethanol.xyz", "xyz-ethanol", true},
        {"cif/rutile-ase.cif", "rutile.cif", "cif-rutile", true},
        {"cif/AlB2.cif", "AlB2.cif", "cif-alb2", true},
        {"vasp/POSCAR-vasp5-direct", "POSCAR", "poscar", true},
        {"vasp/POSCAR.lobster.spin_DOS", "POSCAR.lobster.spin_DOS", "poscar-lobster-dos", true},
        {"vasp/vasprun-vasp6-single.xml", "vasprun.xml", "vasprun", true},
        {"vasp/OUTCAR-vasp5-relax-spin", "OUTCAR", "outcar", false},
        {"gaussian/input-ase.com", "water.com", "gaussian-input", true},
        {"gaussian/H2O_gau.out", "H2O_gau.out", "gaussian-output", false},
        {"gamess/water-ase.inp", "water.inp", "gamess-input", true},
        {"crystal/nacl.d12", "INPUT", "crystal-deck", true},
        {"import/pwscf/Si.pwscf.out", "Si.pwscf.out", "pwscf-output", false},
        {"critic2/MoS2_critic2_stdout.txt", "MoS2_critic2_stdout.txt", "critic2-output", false},
        {"pdb/cufe-monoclinic.pdb", "cufe.pdb", "pdb", false},
        {"cml/ethanol-atoms.cml", "ethanol.cml", "cml", true},
        {"bind/water.out", "water.out", "bind-output", false},
        {"molstruct/water.mst", "water.mst", "molstruct", true},
        {"elk/gaas-elk.in", "elk.in", "elk-input", true},
        {"dlpoly/CONFIG-nacl", "CONFIG", "dlpoly-config", false},
        {"wien2k/fesi-p.struct", "fesi.struct", "wien2k-struct", false},
        {"import/hin/hcn.hin", "hcn.hin", "hin", true},
        {"import/mdl/hcn.mol", "hcn.mol", "mdl", false},
        {"cube/co-ase.cube", "co.cube", "cube", true, false},
    };
    for (const auto& r : rows) {
        const std::string text = ReadFile(TestData(r.fixture));
        const std::string expectPath = TestData(std::string("whitespace/") + r.expect + ".expect");
        const kxExpect want = LoadExpect(expectPath);
        size_t frames = 0;
        ForEachReferenceLine(expectPath, [&](const std::string& key, std::istream& rest) {
            if (key == "frames") rest >> frames;
        });
        for (int h = Untouched; h < HazardCount; ++h) {
            if ((h == Tabs && !r.tabs) || (h == UnicodeBlanks && !(r.tabs && r.wide)) || (h == Utf16 && !r.wide)) continue;
            SCOPED_TRACE(std::string(r.fixture) + " with " + kHazardNames[h]);
            WhitespaceWorld w;
            WriteFile(w.dir.file(r.name), WithHazard(text, Hazard(h)));
            if (!kxCharFileOpen(&w.core, wxString::FromUTF8(w.dir.file(r.name)), 0)) {
                ADD_FAILURE() << "not opened: " << (w.rec.ui.Messages().empty() ? wxString() : w.rec.ui.Messages()[0]);
                continue;
            }
            KorvixMolecule* doc = w.core.Get_Actmol();
            ASSERT_NE(doc, &w.doc);
            mol* m = doc->CurMol();
            EXPECT_EQ(CompareWithExpect(GotFromRecord(m), want, 1e-4), "");
            EXPECT_EQ(m->steps ? m->steps->GetCount() : 1u, frames);
        }
    }
}

// Structures whose names hold a word of a property file (DOS, BAND, ...) as real runs name them:
// a name that marks a structure (POSCAR, CONTCAR, .cif, .xml, the other structure names the
// detection knows) opens the structure, as ASE reads it.
TEST(WhitespaceRealFiles, StructureNamesHoldingPropertyWordsOpenAsStructures)
{
    const struct {
        const char* fixture;
        const char* name;
        const char* expect;
    } rows[] = {
        {"vasp/POSCAR.lobster.spin_DOS", "POSCAR.lobster.spin_DOS", "poscar-lobster-dos"},
        {"vasp/POSCAR-vasp5-direct", "CONTCAR_BAND", "poscar"},
        {"vasp/POSCAR-vasp5-direct", "POSCAR_PDOS", "poscar"},
        {"cif/AlB2.cif", "AlB2_for_DOS.cif", "cif-alb2"},
        {"cif/AlB2.cif", "AlB2_TDOS_COOP.cif", "cif-alb2"},
        {"vasp/vasprun-vasp6-single.xml", "vasprun_BAND.xml", "vasprun"},
        {"xyz/ethanol-two-frames.xyz", "BANDS_ethanol.xyz", "xyz-ethanol"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        WhitespaceWorld w;
        WriteFile(w.dir.file(r.name), ReadFile(TestData(r.fixture)));
        ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(w.dir.file(r.name)), 0))
            << (w.rec.ui.Messages().empty() ? wxString() : w.rec.ui.Messages()[0]);
        KorvixMolecule* doc = w.core.Get_Actmol();
        ASSERT_NE(doc, &w.doc);
        EXPECT_EQ(CompareWithExpect(GotFromRecord(doc->CurMol()), LoadExpect(TestData(std::string("whitespace/") + r.expect + ".expect")), 1e-4),
                  "");
    }
}

namespace {

enum BlankPlace { BetweenNumbers, Leading, Trailing, PlaceCount };
const char* const kPlaceNames[PlaceCount] = {"between numbers", "leading", "trailing"};

bool IsNumber(const std::string& word)
{
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return !word.empty() && end == word.c_str() + word.size();
}

// `blank` put into a run of words that holds a number: as the last blank of each run of blanks
// between two numbers, in front of the first word, or after the last.
std::string BlankedWords(const std::string& text, const std::string& blank, BlankPlace place)
{
    struct Word {
        size_t start, end;
    };
    std::vector<Word> words;
    for (size_t i = 0; i < text.size();) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
        if (i == text.size()) break;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') ++i;
        words.push_back({start, i});
    }
    const auto number = [&](const Word& w) { return IsNumber(text.substr(w.start, w.end - w.start)); };
    if (std::none_of(words.begin(), words.end(), number)) return text;
    std::string out = text;
    if (place == Leading) return out.insert(words.front().start, blank);
    if (place == Trailing) return out.insert(words.back().end, blank);
    for (size_t k = words.size(); k-- > 1;)
        if (number(words[k]) && number(words[k - 1]) && text[words[k].start - 1] == ' ')
            out.replace(words[k].start - 1, 1, blank);
    return out;
}

// `blank` put into every line that holds a number (in the text between the tags of an XML line).
std::string WithBlank(const std::string& text, const std::string& blank, BlankPlace place)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find('<') == std::string::npos) {
            out += BlankedWords(line, blank, place);
        } else {
            for (size_t i = 0; i < line.size();) {
                const size_t tagEnd = line.find('>', i);
                if (line[i] == '<' || tagEnd == std::string::npos) {
                    const size_t to = tagEnd == std::string::npos ? line.size() : tagEnd + 1;
                    out += line.substr(i, to - i);
                    i = to;
                    continue;
                }
                const size_t next = std::min(line.find('<', i), line.size());
                out += BlankedWords(line.substr(i, next - i), blank, place);
                i = next;
            }
        }
        if (!last) out += '\n';
        start = end + 1;
    }
    return out;
}

// A text grown past `bytes` by lines appended at its end, each as `line(k)` writes it.
std::string GrownPast(std::string text, size_t bytes, const std::function<std::string(size_t)>& line)
{
    for (size_t k = 1; text.size() <= bytes; ++k) text += line(k);
    return text;
}

// The sizes a person types or pastes and the sizes a program writes are read on different paths.
const size_t kLargeText = size_t(5) << 20;

void ExpectCubeAsAseReadsIt(KorvixMolecule* doc, const CubeRef& ref)
{
    mol* m = doc->CurMol();
    ASSERT_EQ(m->atoms->GetCount(), ref.atoms.size());
    for (size_t i = 0; i < ref.atoms.size(); ++i) {
        EXPECT_EQ(m->atoms->Item(i)->GetType(), ref.atoms[i].first);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR((&m->atoms->Item(i)->GetPosRef(0)->x)[k], ref.atoms[i].second[size_t(k)], 1e-6);
    }
    ASSERT_TRUE(m->surfData);
    doc->Module_Dial(false);  // the volume dialog reads its pages
    kxGridPage* page = m->surfData->Page(0);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->data);
    EXPECT_EQ(page->nPoints, int64_t(ref.n[0]) * ref.n[1] * ref.n[2]);
    for (const auto& v : ref.values) EXPECT_NEAR(page->data[v.first], v.second, 1e-9 * std::max(1.0, std::fabs(v.second)));
    EXPECT_NEAR(page->dataMin, ref.range[0], 1e-12);
}

void ExpectVaspAsAseReadsIt(KorvixMolecule* doc, const Expected& want)
{
    mol* m = doc->CurMol();
    ASSERT_EQ(int(m->atoms->GetCount()), want.natoms);
    ASSERT_EQ(m->steps->GetCount(), want.steps.size());
    size_t i = 0;
    for (kvo_atom* a : *m->atoms) {
        EXPECT_STREQ(vaspfile::ElementSymbol(a->GetType()), want.symbols[i].c_str());
        for (size_t s = 0; s < want.steps.size(); ++s)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR((&a->GetPosRef(int(s))->x)[k], want.steps[s].positions[i][size_t(k)], 1e-9);
        ++i;
    }
    if (want.grids.empty()) return;
    ASSERT_TRUE(m->surfData);
    doc->Module_Dial(false);
    kxGridPage* page = m->surfData->Page(0);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->dataSets.size(), want.grids.size());
    for (size_t s = 0; s < want.grids.size(); ++s) {
        const Expected::Grid& g = want.grids[s];
        const kxGridSet& set = *page->dataSets[s];
        ASSERT_EQ(set.values.size(), size_t(g.n[0]) * size_t(g.n[1]) * size_t(g.n[2]));
        const double scale = std::max(std::fabs(g.min), std::fabs(g.max));
        EXPECT_NEAR(set.minValue, g.min, 1e-9 * scale);
        EXPECT_NEAR(set.maxValue, g.max, 1e-9 * scale);
        for (const Expected::Sample& p : g.samples)
            EXPECT_NEAR(set.values[size_t(p.i + g.n[0] * (p.j + g.n[1] * p.k))], p.value, 1e-9 * scale);
    }
}

}  // namespace

// The readers that split the bytes of their files themselves, not through the line reader: a cube
// file, the VASP files (read where they lie, up to the sizes only a program writes), the images
// beside an INCAR. Every Unicode blank is a blank there too, between numbers, in front of a line's
// first and after its last: each file opens as ASE reads the untouched file (cube/*.ref and
// vasp/*.expected, written by their generator scripts), with the same messages.
TEST(WhitespaceRealFiles, UnicodeBlanksInReadersOfTheirOwnBytes)
{
    const auto augmentation = [](size_t k) {
        return "augmentation occupancies " + std::to_string(k % 7 + 1) +
               "   6\n 1.0000000E-02 0.0000000E+00 -1.0000000E-02 -2.0000000E-02 -3.0000000E-02 -4.0000000E-02\n";
    };
    const auto timing = [](size_t) { return "      LOOP:  cpu time      0.1600: real time      0.1600\n"; };
    const std::string chgcar = ReadFile(TestData("vasp/CHGCAR-spin"));
    const std::string outcar = ReadFile(TestData("vasp/OUTCAR-vasp5-relax-spin"));
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // name in the folder, text
        const char* opened;
        std::function<void(KorvixMolecule*)> check;
    } rows[] = {
        {"cube",
         {{"elec.cube", ReadFile(TestData("cube/elec.cube"))}},
         "elec.cube",
         [](KorvixMolecule* d) { ExpectCubeAsAseReadsIt(d, LoadCubeRef(TestData("cube/elec.ref"))); }},
        {"CHGCAR",
         {{"CHGCAR", chgcar}},
         "CHGCAR",
         [](KorvixMolecule* d) { ExpectVaspAsAseReadsIt(d, Expected::Load(TestData("vasp/CHGCAR-spin.expected"))); }},
        {"CHGCAR of a program's size",
         {{"CHGCAR", GrownPast(chgcar, kLargeText, augmentation)}},
         "CHGCAR",
         [](KorvixMolecule* d) { ExpectVaspAsAseReadsIt(d, Expected::Load(TestData("vasp/CHGCAR-spin.expected"))); }},
        {"OUTCAR",
         {{"OUTCAR", outcar}},
         "OUTCAR",
         [](KorvixMolecule* d) { ExpectVaspAsAseReadsIt(d, Expected::Load(TestData("vasp/OUTCAR-vasp5-relax-spin.expected"))); }},
        {"OUTCAR of a program's size",
         {{"OUTCAR", GrownPast(outcar, kLargeText, timing)}},
         "OUTCAR",
         [](KorvixMolecule* d) { ExpectVaspAsAseReadsIt(d, Expected::Load(TestData("vasp/OUTCAR-vasp5-relax-spin.expected"))); }},
        {"images beside an INCAR",
         {{"INCAR", ReadFile(TestData("vasp/neb/INCAR"))},
          {"00/POSCAR", ReadFile(TestData("vasp/neb/00/POSCAR"))},
          {"01/POSCAR", ReadFile(TestData("vasp/neb/01/POSCAR"))},
          {"01/CONTCAR", ReadFile(TestData("vasp/neb/01/CONTCAR"))},
          {"02/POSCAR", ReadFile(TestData("vasp/neb/02/POSCAR"))},
          {"03/POSCAR", ReadFile(TestData("vasp/neb/03/POSCAR"))}},
         "INCAR",
         [](KorvixMolecule* d) { ExpectVaspAsAseReadsIt(d, Expected::Load(TestData("vasp/neb-INCAR.expected"))); }},
    };
    for (const auto& r : rows) {
        std::vector<wxString> cleanMessages;
        for (int b = -1; b < int(sizeof(kUnicodeBlanks) / sizeof(kUnicodeBlanks[0])); ++b)
            for (int place = 0; place < (b < 0 ? 1 : int(PlaceCount)); ++place) {
                char code[16];
                if (b >= 0) {
                    const std::wstring wide = wxString::FromUTF8(kUnicodeBlanks[b]).ToStdWstring();
                    std::snprintf(code, sizeof code, "U+%04X", unsigned(wide.empty() ? 0 : wide[0]));
                }
                SCOPED_TRACE(std::string(r.what) + ": " + (b < 0 ? std::string("untouched") : std::string(code) + " " + kPlaceNames[place]));
                WhitespaceWorld w;
                for (const auto& f : r.files) {
                    std::filesystem::create_directories(std::filesystem::path(w.dir.file(f.first)).parent_path());
                    WriteFile(w.dir.file(f.first), b < 0 ? f.second : WithBlank(f.second, kUnicodeBlanks[b], BlankPlace(place)));
                }
                w.rec.ui.Clear();
                const bool opened = kxCharFileOpen(&w.core, wxString::FromUTF8(w.dir.file(r.opened)), 0);
                const std::vector<wxString> said = w.rec.ui.Messages();
                KorvixMolecule* doc = w.core.Get_Actmol();
                if (!opened || doc == &w.doc) {
                    ADD_FAILURE() << "not opened: " << (said.empty() ? wxString() : said[0]);
                    continue;
                }
                r.check(doc);
                if (b < 0)
                    cleanMessages = said;
                else
                    EXPECT_EQ(said, cleanMessages);
            }
    }
}
