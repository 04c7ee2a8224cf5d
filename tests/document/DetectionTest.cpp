/*
 * Checks how an input's format is chosen from its file name and its text. An in-memory host serves
 * the lines and logs the rows that detection tries, so a test fills the host, runs the detection
 * and compares the result with the log. Refused rows are logged as well as accepted ones, in the
 * order they were tried. Name rules are also matched directly, without a host. The last test opens
 * files on disk through kxCharFileOpen and compares what the same content gives under two names.
 */
#include <gtest/gtest.h>

#include "document/Detection.h"
#include "document/FileOpen.h"
#include "model/FileType.h"
#include "document/ImportMode.h"
#include "support/PropertyOpenWindow.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Lines in memory, and importers that accept or refuse by rule name.
class FakeHost : public kxDetectHost {
public:
    explicit FakeHost(std::vector<std::string> l) : lines(std::move(l)) {}

    // The size limit is ignored, so a line comes back whole; at the end the caller's line is
    // cleared before false is returned.
    bool NextLine(wxString& line, unsigned size) override
    {
        if (pos >= lines.size()) {
            line.clear();
            return false;
        }
        const std::string& l = lines[pos++];
        line = wxString(l);
        return true;
    }
    void Rewind() override { pos = 0; }
    bool AtEnd() override { return pos >= lines.size(); }
    long Position() override { return long(pos); }
    void SeekTo(long n) override { pos = size_t(n); }
    // Logs the row before deciding, so refused attempts appear in attempts too. The answer depends
    // on the row's id and acceptAll; the lines are not looked at.
    bool Attempt(const kxDetectRow& row) override
    {
        attempts.push_back(row.id);
        modes.push_back(row.mode);
        label = row.label ? row.label : "";
        // An importer reads on from where it stands: move the reader to the end like a reader
        // that consumed the file.
        pos = lines.size();
        // The reader is left at the end on a refusal too, so detection has to seek back before it
        // can try a later line, as the case with TITL first and TURBOMOLE third requires.
        bool ok = accept.count(row.id) != 0 || acceptAll;
        // A row's own non-zero code wins over ownCode, and a refusal stores 0 so that the code of
        // an earlier attempt does not linger.
        code = ok ? (row.code ? row.code : ownCode) : 0;
        return ok;
    }
    // Logs a row that is reported but not tried: neither the read position nor the stored code
    // changes. The label must not be null here.
    void Mark(const kxDetectRow& row) override
    {
        marks.push_back(row.id);
        label = row.label;
    }
    int StoredCode() override { return code; }
    void AfterCif() override { cifTail = true; }

    std::vector<std::string> lines;
    size_t pos = 0;
    std::set<std::string> accept;
    bool acceptAll = false;
    int ownCode = 0;
    std::vector<std::string> attempts;
    // Grows in step with attempts: modes[i] is the mode of the row in attempts[i].
    std::vector<int> modes;
    std::vector<std::string> marks;
    std::string label;
    int code = 0;
    bool cifTail = false;
};

}  // namespace

// Every name rule, and the path cases: only the file's own name counts, never the folders.
TEST(Detection, NameRulesTestTheFileNameOnly)
{
    struct Case {
        const char* path;
        int rule;  // 0: no rule
    } cases[] = {
        {"/a/benzene.mol", 1}, {"x.sd", 1}, {"/g/run.gout", 2}, {"run.gin", 3}, {"orb.cube", 4},
        {"m.hin", 5}, {"/x/y.inp", 6}, {"p.pdb", 7}, {"case.struct", 8}, {"/a/b.cif", 9},
        {"w.xyz", 10}, {"w.xmol", 10}, {"m.gpr", 11}, {"geom.out.gen", 12}, {"a.cml", 13},
        {"vasprun.xml", 14}, {"s.vmd", 15}, {"/data/run1/POSCAR", 16}, {"CONTCAR", 16},
        {"CHGCAR", 16}, {"PARCHG.0001", 16}, {"ELFCAR", 16}, {"LOCPOT", 16}, {"/run/CHG", 16},
        {"/run/CHGx", 0}, {"INCAR", 17}, {"CONFIG", 18}, {"REVCON", 18}, {"HISTORY", 19},
        {"INFO.OUT", 20}, {"exciting.in", 21}, {"elk.in", 21}, {"input.sx", 22}, {"INPUT", 23},
        {"CTRL.si", 24},
        // folders decide nothing
        {"/a.cif/b.dat", 0}, {"/home/DOS/run.dat", 0}, {"/home/CTRL/run.dat", 0},
        {"/home/INPUT/run.dat", 0}, {"/home/POSCAR/run.dat", 0}, {"/BAND/x", 0},
        // the earliest rule wins
        {"INPUT.SX", 22}, {"POSCAR.cif", 9}, {"a.mol.xyz", 1}, {"plain.txt", 0},
    };
    for (const Case& c : cases) {
        // A null result means that no rule fits and is compared as 0. POSCAR.cif could go to rule
        // 16 or rule 9, and 9 is expected because it comes first.
        const kxNameRule* r = kxMatchNameRule(kxUpperFileName(c.path));
        EXPECT_EQ(r ? r->number : 0, c.rule) << c.path;
    }

    size_t n = 0;
    const kxNameRule* rules = kxNameRules(&n);
    // Numbers run from 1 in table order, so a rule inserted in the middle renumbers those after
    // it, and the cases above have to follow.
    ASSERT_EQ(n, 24u);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(rules[i].number, int(i + 1));
}

// One line per content signature; with every importer accepting, each selects its own row.
TEST(Detection, EveryContentSignatureSelectsItsRow)
{
    struct Case {
        const char* id;
        const char* line;
        const char* name;  // upper-cased file name
    } groupA[] = {
        {"A1", "mult 3", ""}, {"A2", "!BIOSYM archive 3", ""}, {"A3", "# V_Sim file", ""},
        {"A5", "TITL NaCl", ""}, {"A6", "Systemname water", ""}, {"A8", "molstruct 1", ""},
        {"A9", "crystal torino 98", ""}, {"A10", "CRYSTAL14 output", ""}, {"A11", "ELK 1.0", ""},
        {"A12", "SPCGRP=225", ""}, {"A13", "PHONON CALC", ""}, {"A14", "&CPMD", ""},
        {"A15", " PROGRAM CPMD STARTED", ""}, {"A16", "KORVIXINTERNAL Version 2.1.0", ""},
        {"A17", " vasp.5.4.4 ", ""}, {"A18", "BIND_OUTPUT", ""}, {"A19", "%chk=x", "H2O.COM"},
        {"A20", "JANA2000 m40", ""}, {"A21", "ICSD Collection", ""}, {"A22", "ICSD 1234", ""},
        {"A23", "Pelto Vers 2", ""}, {"A24", "DL_POLY config", "CFG"},
        {"A25", "DL_POLY run", "HISTORY_REVCON"}, {"A26", " GAMESS execution script", ""},
        {"A27", "timestep 10", "HISTORY1"},
    };
    for (const Case& c : groupA) {
        FakeHost h({c.line, "nothing here"});
        // Just the wanted row accepts. A different row taken for the line would be refused, so
        // true together with the last id shows that this row was reached.
        h.accept = {c.id};
        EXPECT_TRUE(kxDetectFile(h, c.name)) << c.id;
        ASSERT_FALSE(h.attempts.empty()) << c.id;
        EXPECT_EQ(h.attempts.back(), c.id);  // after a refused name rule, if the name has one
    }

    Case groupB[] = {
        {"B1", " GENERAL UTILITY LATTICE PROGRAM", ""},
        {"B2", " Amsterdam Density Functional  (ADF)         1.2", ""},
        {"B3", "* CRITIC2: analysis of", ""}, {"B4", " p l o c ", ""}, {"B5", " Program PWSCF v6", ""},
        {"B6", " CRYSTAL06 ", ""}, {"B7", " CRYSTAL14 ", ""}, {"B8", " ELK ", ""},
        {"B9", " FULL-POTENTIAL LOCAL-ORBITAL", ""}, {"B10", " TURBOMOLE V7", ""},
        {"B12", " G A M E S S - U K", ""}, {"B13", " GAMESS VERSION = 2020", ""},
        {"B14", " Gaussian(R) 03 ", ""}, {"B15", " Gaussian(R) 99 ", ""}, {"B16", " Gaussian(R) 98 ", ""},
        {"B17", " Gaussian 94 ", ""}, {"B18", " Gaussian 92 ", ""},
        {"B19", " Amsterdam Density Functional  (ADF) 2019", ""},
        {"B20", " MPQC: Massively Parallel Quantum Chemistry", ""}, {"B21", "LMASA 47", ""},
        {"B22", "ASW-3", ""}, {"B23", "SystemName x", ""}, {"B24", " ABINIT 9", ""},
        {"B25", "   PROGRAM CPMD STARTED AT: 2024-01-01", ""},
    };
    for (const Case& c : groupB) {
        FakeHost h({"first line", "", c.line});
        // With each importer accepting, the first row that matches ends the detection, so a single
        // attempt shows that no other row came before it. CRYSTAL14 gives B7 here but A10 on a
        // first line.
        h.acceptAll = true;
        EXPECT_TRUE(kxDetectFile(h, c.name)) << c.id;
        ASSERT_EQ(h.attempts.size(), 1u) << c.id;
        EXPECT_EQ(h.attempts[0], c.id);
    }

    // Every row of both groups has a case above (A4, A7 and B11 have their own tests).
    size_t na = 0, nb = 0;
    // The ids of the cases are compared with the real tables, so a row added to either table
    // without a case fails here.
    const kxContentRule* a = kxGroupA(&na);
    const kxContentRule* b = kxGroupB(&nb);
    std::set<std::string> covered = {"A4", "A7", "B11"};
    for (const Case& c : groupA) covered.insert(c.id);
    for (const Case& c : groupB) covered.insert(c.id);
    for (size_t i = 0; i < na; ++i) EXPECT_TRUE(covered.count(a[i].row.id)) << a[i].row.id;
    for (size_t i = 0; i < nb; ++i) EXPECT_TRUE(covered.count(b[i].row.id)) << b[i].row.id;
}

TEST(Detection, ContentScanEdgeCases)
{
    // A refused row does not end the scan of a file: TITL TURBOMOLE tries A5, then B10 on the same
    // line. A reader that has refused is not asked again through a different row: CRYSTAL14 fits
    // A10 and B7, and once A10 is refused the result is false although B7 would accept.
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        const char* name;
        std::set<std::string> accept;
        bool valid;
        std::vector<std::string> attempts;
    } cases[] = {
        {"vasp on the first line", {"vasp.5.4", "x"}, "OUTCAR", {"A17"}, true, {"A17"}},
        {"vasp on the third line is nothing", {"a", "b", "vasp"}, "OUTCAR", {"A17"}, false, {}},
        {"ABINIT on the second line", {"a", "ABINIT"}, "", {"B24"}, true, {"B24"}},
        {"ABINIT on the third line", {"a", "b", "ABINIT"}, "", {"B24"}, false, {}},
        {"empty lines are not counted", {"", "", "a", "", "LMASA"}, "", {"B21"}, true, {"B21"}},
        {"sphinx skips group A, not B", {"format sphinx ELK"}, "", {"B8"}, true, {"B8"}},
        {"CRYSTAL14 first: group A wins", {"CRYSTAL14"}, "", {"A10", "B7"}, true, {"A10"}},
        {"rejected A, B on the same line", {"TITL TURBOMOLE"}, "", {"B10"}, true, {"A5", "B10"}},
        {"the same reader is not asked twice", {"CRYSTAL14"}, "", {"B7"}, false, {"A10"}},
        {"xml with own second line", {"<?xml version=\"1.0\"?>", "<Korvix>"}, "", {"A7"}, true, {"A7"}},
        {"xml: group B on the second line", {"<?xml?>", " TURBOMOLE"}, "", {"B10"}, true, {"B10"}},
        {"rejected importer, later line", {"TITL x", "y", " TURBOMOLE"}, "", {"B10"}, true, {"A5", "B10"}},
        {"a refusing importer is tried once", {"a", " TURBOMOLE", " TURBOMOLE", " TURBOMOLE"}, "", {}, false,
         {"B10"}},
        {"Gaussian input needs .COM", {"#p hf"}, "H2O.GJF", {"A19"}, false, {}},
    };
    for (const Case& c : cases) {
        FakeHost h(c.lines);
        h.accept = c.accept;
        EXPECT_EQ(kxDetectFile(h, c.name), c.valid) << c.what;
        EXPECT_EQ(h.attempts, c.attempts) << c.what;
    }
}

TEST(Detection, MoldyMarksButDoesNotAccept)
{
    // The Moldy row goes to Mark, not to Attempt, so the label is set while the result stays false
    // and no importer is logged.
    FakeHost h({"first", "Moldy Copyright 1988"});
    EXPECT_FALSE(kxDetectFile(h, "RUN.OUT"));
    EXPECT_TRUE(h.attempts.empty());
    EXPECT_EQ(h.marks, std::vector<std::string>{"B11"});
    EXPECT_EQ(h.label, "Moldy\n");
}

TEST(Detection, ScanStopsAfterTheThousandAndFirstLine)
{
    for (int at : {1001, 1002}) {
        // With 1200 non-empty lines the end of the file lies beyond both positions and cannot be
        // what stops the scan. Positions count from 1: 1001 is index 1000 and is still read, 1002
        // is not.
        std::vector<std::string> lines(1200, "x");
        lines[at - 1] = " TURBOMOLE";
        FakeHost h(lines);
        h.acceptAll = true;
        EXPECT_EQ(kxDetectFile(h, ""), at == 1001) << at;
    }
}

TEST(Detection, LinesTooLongAreEmpty)
{
    FakeHost h({std::string(250, 'a') + "TURBOMOLE", "b", " TURBOMOLE"});
    h.acceptAll = true;
    EXPECT_TRUE(kxDetectFile(h, ""));
    EXPECT_EQ(h.attempts, std::vector<std::string>{"B10"});
}

TEST(Detection, InpFilesChooseByWordAndAreNeverScanned)
{
    // The second case has $CONTRL as well but is taken as CPMD input. The third has a TURBOMOLE
    // line that a content scan would try as B10, so a single attempt shows that no scan ran.
    struct Case {
        std::vector<std::string> lines;
        const char* row;
        const char* label;
        int mode;
    } cases[] = {
        {{" $contrl scftyp=rhf $end"}, "6", "GAMESS-US Input\n", GAMESSUS_MODE_INPUT},
        {{"&SYSTEM", "&ATOMS $CONTRL"}, "6", "CPMD\n", CPMD_MODE_INPUT},
        {{"#p hf/sto-3g", "", " TURBOMOLE"}, "6", "Gaussian Input\n", GAUSSIAN_MODE_INPUT},
    };
    for (const Case& c : cases) {
        FakeHost h(c.lines);
        EXPECT_FALSE(kxDetectFile(h, "Y.INP"));
        ASSERT_EQ(h.attempts.size(), 1u);  // refused, and no content scan follows
        EXPECT_EQ(h.label, c.label);
        EXPECT_EQ(h.modes[0], c.mode);
    }
}

TEST(Detection, CmlAndXmlLookIntoTheFile)
{
    {
        FakeHost h({"<?xml version='1.0'?>", "<cml>"});
        h.acceptAll = true;
        EXPECT_TRUE(kxDetectFile(h, "A.CML"));
        EXPECT_EQ(h.label, "CML-File\n");
    }
    {
        // Own XML under a .cml name: the content scan finds it (A7).
        FakeHost h({"<?xml version='1.0'?>", "<Korvix XMLVersion 1.0.0>"});
        h.acceptAll = true;
        EXPECT_TRUE(kxDetectFile(h, "A.CML"));
        EXPECT_EQ(h.attempts, std::vector<std::string>{"A7"});
    }
    {
        FakeHost h({"<?xml?>", "<modeling>", " <i name=\"program\" type=\"string\">vasp </i>"});
        h.acceptAll = true;
        EXPECT_TRUE(kxDetectFile(h, "VASPRUN.XML"));
        EXPECT_EQ(h.label, "VASP-XML-File\n");
        EXPECT_EQ(h.modes[0], VASP_MODE_VASPRUN);
    }
    {
        // No program line: scanned from the first line.
        FakeHost h({"<?xml?>", "<root>", " TURBOMOLE"});
        h.acceptAll = true;
        EXPECT_TRUE(kxDetectFile(h, "DATA.XML"));
        EXPECT_EQ(h.attempts, std::vector<std::string>{"B10"});
    }
    {
        // "program" at the very start of a line does not count.
        FakeHost h({"program vasp"});
        EXPECT_EQ(kxFindXmlType(h), 0);
        FakeHost k({" <generator program=\"Korvix\">"});
        // Here the word stands further along the line, so the quoted name after it decides the
        // type; 0 above means that no type was found.
        EXPECT_EQ(kxFindXmlType(k), FMT_NATIVE);
    }
}

TEST(Detection, AcceptedCifHandsOnTheRest)
{
    FakeHost h({"data_a", "_cell_length_a 1"});
    h.acceptAll = true;
    EXPECT_TRUE(kxDetectFile(h, "X.CIF"));
    EXPECT_TRUE(h.cifTail);
    FakeHost refused({"data_a"});
    EXPECT_FALSE(kxDetectFile(refused, "X.CIF"));
    EXPECT_FALSE(refused.cifTail);
}

TEST(Detection, LinesInMemory)
{
    // Without a file name the rules are stricter than for a file. A refusal is final: TITL
    // followed by TURBOMOLE tries A5 alone, though B10 would accept. Program PWSCF on the first
    // line is not tried as B5, which is a group B row. After an xml declaration the second line is
    // used up too, which leaves TURBOMOLE on the third as the first line that can match.
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::set<std::string> accept;
        // Code left by an accepting importer whose row has none. The two VASP cases differ in this
        // alone: FMT_VASP makes the result true, FMT_XMOL makes it false.
        int ownCode;
        bool valid;
        std::vector<std::string> attempts;
    } cases[] = {
        {"TITL first", {"TITL x", " TURBOMOLE"}, {"A5"}, 0, true, {"A5"}},
        {"first hit is final", {"TITL x", " TURBOMOLE"}, {"B10"}, 0, false, {"A5"}},
        {"VASP needs its own code", {"VASP"}, {"A17"}, FMT_VASP, true, {"A17"}},
        {"VASP with another code", {"VASP"}, {"A17"}, FMT_XMOL, false, {"A17"}},
        {"VASP on the second line", {"x", "VASP"}, {"A17"}, FMT_VASP, false, {}},
        {"LMASA second", {"", "x", "", "LMASA"}, {"B21"}, 0, true, {"B21"}},
        {"LMASA third", {"x", "y", "LMASA"}, {"B21"}, 0, false, {}},
        {"later lines only meet group B", {"Program PWSCF"}, {"B5"}, 0, false, {}},
        {"xml without own line consumes two", {"<?xml", "Program PWSCF", "TURBOMOLE"}, {"B5", "B10"}, 0, true,
         {"B10"}},
        {"mult is not a line-scan row", {"mult"}, {"A1"}, 0, false, {}},
    };
    for (const Case& c : cases) {
        FakeHost h(c.lines);
        h.accept = c.accept;
        h.ownCode = c.ownCode;
        EXPECT_EQ(kxDetectLines(h), c.valid) << c.what;
        EXPECT_EQ(h.attempts, c.attempts) << c.what;
    }
}

namespace {

struct DetectionOpened {
    bool opened = false;
    int documents = 0;
    size_t pages = 0;
    std::vector<int> elements;  // of the active structure at its shown step
    int steps = 0;
    std::vector<wxString> said;
};

// Writes a file called name into the window's directory, opens it and collects the outcome. The
// content comes from the fixture, or from text if fixture is empty.
DetectionOpened DetectionOpen(const std::string& fixture, const std::string& name, const std::string& text = "")
{
    kxTestOpenWindow w;
    const std::string path = w.dir.file(name);
    WriteFile(path, fixture.empty() ? text : ReadFile(TestData(fixture)));
    // The recorder has to exist before the open, as the messages read back below are those said
    // during it.
    kxScopedRecorder rec;
    DetectionOpened got;
    got.opened = kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0);
    got.said = rec.ui.Messages();
    got.documents = w.Count();
    for (int i = 0; i < w.Count(); ++i)
        if (KorvixMolecule* d = w.core.docList->ItemAt(i); d && d->propWindow)
            if (kxPropertyModel* m = d->propWindow->PropModel()) got.pages += size_t(m->PageCount());
    if (KorvixMolecule* d = w.core.Get_Actmol(); d && d->CurMol()) {
        mol* m = d->CurMol();
        for (kvo_atom* a : *m->atoms) got.elements.push_back(a->GetType());
        got.steps = m->steps ? int(m->steps->GetCount()) : 0;
    }
    return got;
}

}  // namespace

// Real outputs saved under names that hold a property file's word (DOS, BAND, BANDS, COOP), as
// runs name their files: each opens through File > Open as the structure its content is, exactly
// as under its own name (same atoms, same steps, the same words, the pages its reader gives), never
// as a property file of that word.
// A data file whose comment names a program ("# ABINIT package : DOS file") stays a property.
TEST(Detection, OutputsRecognisedByContentOpenAsTheirStructureWhateverTheirName)
{
    const struct {
        const char* fixture;
        const char* ownName;
        const char* name;
    } rows[] = {
        {"vasp/OUTCAR-vasp5-relax-spin", "OUTCAR", "OUTCAR_DOS"},
        {"vasp/OUTCAR-vasp5-relax-spin", "OUTCAR", "OUTCAR_BAND"},
        {"abinit/gaas-relax.abo", "gaas.abo", "gaas_DOS.abo"},
        {"gaussian/H2O_gau.out", "H2O_gau.out", "H2O_DOS.out"},
        {"crystal/nacl-crystal06.out", "nacl.out", "nacl_DOS.out"},
        {"gamess/us-water-opt.log", "water.log", "water_BAND.log"},
        {"import/pwscf/Si.pwscf.out", "Si.pwscf.out", "Si_BANDS.pwscf.out"},
        {"import/adf/sp.out", "sp.out", "sp_COOP.out"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The usual name sets the expected values. This opening must succeed and give atoms, since
        // two failed openings would agree with each other and the comparison would prove nothing.
        const DetectionOpened own = DetectionOpen(r.fixture, r.ownName);
        ASSERT_TRUE(own.opened);
        ASSERT_FALSE(own.elements.empty());
        const DetectionOpened got = DetectionOpen(r.fixture, r.name);
        EXPECT_TRUE(got.opened) << (got.said.empty() ? wxString() : got.said[0]);
        EXPECT_EQ(got.documents, own.documents);
        EXPECT_EQ(got.elements, own.elements);
        EXPECT_EQ(got.steps, own.steps);
        EXPECT_EQ(got.said, own.said);
        EXPECT_EQ(got.pages, own.pages);
    }
    // No fixture is named, so the text itself is written. Its first line holds ABINIT, the word of
    // row B24, yet one property page and no atoms are expected.
    const DetectionOpened dos = DetectionOpen("", "si_DOS",
                                              "# ABINIT package : DOS file\n#\n# nsppol =  1, nkpt =  10, nband(1)=   8\n"
                                              "# Fermi energy :       0.20000\n# energy(Ha)     DOS  integrated DOS\n"
                                              "   -0.10   1.0   0.5\n   0.00    2.0   1.5\n   0.10    4.0   1.7\n");
    EXPECT_TRUE(dos.opened);
    EXPECT_EQ(dos.pages, 1u);
    EXPECT_TRUE(dos.elements.empty());
}
