// Real files of every reader, opened through File > Open as they are and with the whitespace real
// files carry: tabs and Unicode blanks (a no-break space pasted from a web page) where the format
// takes blanks, blanks at the ends of lines, lines of blanks
// where the format has blank lines, Windows line ends, and UTF-16 as Windows editors save it. Each must open as ASE, pymatgen or Open
// Babel read the untouched file (whitespace/make_whitespace_expect.py wrote what they read).
#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "import/BuiltinImporters.h"
#include "import/ExpectFile.h"
#include "model/GeometryFixture.h"
#include "model/kvogstep.h"
#include "model/mol.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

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
