// Names of elements as the files of every reader write them, opened as File > Open opens them:
// deuterium and tritium, written D and T, are hydrogen that keeps its label.
#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "import/BuiltinImporters.h"
#include "import/ReadStructure.h"
#include "model/GeometryFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct ElementNamesWorld : GeometryWorld {
    TempDir dir;
    ElementNamesWorld() { kxRegisterBuiltinImporters(core.importers); }
    bool Open(const std::string& name, const std::string& text)
    {
        WriteFile(dir.file(name), text);
        return kxCharFileOpen(&core, wxString::FromUTF8(dir.file(name)), 0);
    }
};

}  // namespace

// Heavy water in the readers that take element symbols: D and T (also as the first letters of a
// label, "D1") are hydrogen, as ASE reads them; every atom is kept, the hydrogen isotopes as
// hydrogen with the file's name of them where the reader keeps the labels.
TEST(ElementNames, DeuteriumAndTritiumAreHydrogen)
{
    const struct {
        const char* name;
        std::string text;
        bool labels;  // the reader keeps the file's names of its atoms: they are these
        std::vector<std::string> labelsOf = {};
    } cases[] = {
        {"water.xyz", "3\nheavy water\nO 0.0 0.0 0.117\nD 0.0 0.757 -0.467\nT 0.0 -0.757 -0.467\n", true, {"D", "T"}},
        {"water.cif",
         "data_w\n_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n_cell_angle_alpha 90\n"
         "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\nloop_\n"
         "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
         "O1 O 0.5 0.5 0.5117\nD1 D 0.5 0.5757 0.4533\nT1 T 0.5 0.4243 0.4533\n",
         true, {"D1", "T1"}},
        {"POSCAR",
         "heavy water\n1.0\n10 0 0\n0 10 0\n0 0 10\nO D T\n1 1 1\nCartesian\n5 5 5.117\n5 5.757 4.533\n"
         "5 4.243 4.533\n",
         true, {"D", "T"}},
        {"water.com", "# HF/6-31G\n\nheavy water\n\n0 1\nO 0.0 0.0 0.117\nD 0.0 0.757 -0.467\nT 0.0 -0.757 -0.467\n\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ElementNamesWorld w;
        ASSERT_TRUE(w.Open(c.name, c.text));
        EXPECT_TRUE(w.rec.ui.Messages().empty()) << w.rec.ui.Messages()[0];
        KorvixMolecule* doc = w.core.Get_Actmol();
        ASSERT_NE(doc, &w.doc);
        int hydrogen = 0, oxygen = 0;
        std::vector<std::string> labels;
        for (kvo_atom* a : *doc->CurMol()->atoms) {
            EXPECT_TRUE(a->GetType() == 1 || a->GetType() == 8) << a->GetType();
            hydrogen += a->GetType() == 1;
            oxygen += a->GetType() == 8;
            if (a->GetType() == 1 && a->GetCLabel()) labels.push_back(a->GetCLabel()->ToStdString());
        }
        EXPECT_EQ(oxygen, 1);
        EXPECT_EQ(hydrogen, 2);
        if (c.labels) EXPECT_EQ(labels, c.labelsOf);
    }
}

namespace {

// The atoms of the opened structure, each step's independent atoms included: their number and
// whether every one is of an element of the table.
struct ElementNamesAtoms {
    size_t count = 0;
    std::vector<int> outside;  // element numbers that are no element
};

ElementNamesAtoms ElementNamesCount(KorvixMolecule* doc)
{
    ElementNamesAtoms got;
    mol* m = doc->CurMol();
    for (kvo_atom* a : *m->atoms) {
        ++got.count;
        if (a->GetType() < 0 || a->GetType() >= kNumElements) got.outside.push_back(a->GetType());
    }
    if (m->steps)
        for (_gstep* g : *m->steps)
            if (g && g->atomLagen)
                for (kvo_atom* a : *g->atomLagen)
                    if (a->GetType() < 0 || a->GetType() >= kNumElements) got.outside.push_back(a->GetType());
    return got;
}

bool ElementNamesContains(const wxString& text, const std::string& part)
{
    return text.Lower().Contains(wxString::FromUTF8(part).Lower());
}

}  // namespace

namespace {

struct NoElementCase {
    const char* fixture;   // under tests/data, or the text itself when `inline` is set
    const char* name;      // the name it is opened under
    std::string from, to;  // the first `from` becomes `to`
    std::string told;      // what a refusal names
    bool isText = false;
    // How the reader takes a ghost or vacancy: left out with a word (the readers of structures
    // and molecules), refused by its name (the readers of a program's own output, whose atoms
    // carry results), or kept as a place, as a dummy is kept, where a Z-matrix places atoms on it.
    enum class Ghost { LeftOut, Refused, KeptAsPlace } ghost = Ghost::LeftOut;
    const char* ghosts = "Bq Va Vac X";  // the format's names of ghosts, vacancies and dummies
    const char* skip = "";               // names its columns cannot hold
    // The names are a force field's labels, whose first letter names the element ("Cq" is C).
    bool firstLetter = false;
};

// One row for every reader: an atom of a real file, and the text that names it.
const std::vector<NoElementCase>& NoElementCases()
{
    static const std::vector<NoElementCase> cases = {
        {"xyz/ethanol-two-frames.xyz", "e.xyz", "\nO      -1.19", "\nZz     -1.19", "Zz"},
        // The label names the element the type column does not.
        {"cif/rutile-ase.cif", "r.cif", "  O   O1 ", "  Zz  O1 ", "Zz"},
        {"cif/rutile-ase.cif", "r.cif", "  O   O1 ", "  Zz  Zz1 ", "Zz"},
        {"pdb/cufe-monoclinic.pdb", "c.pdb", "   Fe MOL     1       1.645   0.000   1.933  1.00  0.00          FE",
         "   Zz MOL     1       1.645   0.000   1.933  1.00  0.00          ZZ", "Zz", false, NoElementCase::Ghost::LeftOut, "Bq Va Vac X", "Vac"},
        {"wien2k/fesi-p.struct", "f.struct", "\nSi         NPT=", "\nZz         NPT=", "Zz"},
        {"wien2k/fesi-p.struct", "f.struct", "Si         NPT=  781  R0=0.00010000 RMT=    2.0000   Z:  14.00000",
         "Zz         NPT=  781  R0=0.00010000 RMT=    2.0000   Z: 150.00000", "Zz"},
        {"dlpoly/CONFIG-nacl", "CONFIG", "\nCl               2", "\nZz               2", "Zz", false, NoElementCase::Ghost::LeftOut, "Bq Va Vac X", "", true},
        {"dlpoly/HISTORY-water", "HISTORY", "\nOW               1", "\nZz               1", "Zz", false, NoElementCase::Ghost::LeftOut, "Bq Va Vac X", "", true},
        {"gaussian/input-ase.com", "w.com", "\nO                 0.0", "\nZz                0.0", "Zz", false, NoElementCase::Ghost::LeftOut, "Bq X"},
        {"gaussian/input-ase.com", "w.com", "\nO                 0.0", "\n150               0.0", "150"},
        {"zmatrix/ethanol.gzmat", "e.com", "\nO  2  r3", "\nZz  2  r3", "Zz", false, NoElementCase::Ghost::KeptAsPlace, "Bq X"},
        {"gaussian/H2O_gau.out", "w.out", "      2          1           0 ", "      2        150           0 ", "150"},
        {"cube/co-ase.cube", "c.cube", "\n    8    0.000000    3.779452", "\n  150    0.000000    3.779452", "150"},
        {"cube/co-ase.cube", "c.cube", "\n    8    0.000000    3.779452", "\n   -3    0.000000    3.779452", "-3"},
        // The nuclear charge beside the label names the element.
        {"gamess/water-ase.inp", "w.inp", "\nO     8  0.0", "\nZz    8  0.0", "Zz"},
        {"gamess/water-ase.inp", "w.inp", "\nO     8  0.0", "\nZz  150  0.0", "150"},
        {"gamess/us-water-opt.log", "w.log", " O           8.0  ", " Zz        150.0  ", "Zz", false, NoElementCase::Ghost::Refused, "Bq Va Vac"},
        {"gulp/mgo-shells.gin", "m.gin", "O core 0.5 0.5 0.5", "Zz core 0.5 0.5 0.5", "Zz", false, NoElementCase::Ghost::Refused},
        {"gulp/example21.gout", "e.gout", "      2 Mg    c ", "      2 Zz    c ", "Zz"},
        {"gulp/quartz-traj.arc", "q.arc", "\nO7        1.41984640", "\nZz7       1.41984640", "Zz"},
        {"crystal/nacl.d12", "INPUT", "17 0.5 0.5 0.5", "-3 0.5 0.5 0.5", "-3"},
        {"crystal/nacl-crystal06.out", "n.out", "T  17 CL ", "T  -3 ZZ ", "-3"},
        {"import/cpmd/water.inp", "w.inp", "*O_MT_BLYP.psp", "*Zz_MT_BLYP.psp", "Zz", false, NoElementCase::Ghost::Refused, "Bq Va Vac"},
        {"import/dftb/water-c.gen", "geom.out.gen", "\nO    H", "\nZz   H", "Zz", false, NoElementCase::Ghost::Refused, "Bq Va Vac"},
        {"import/hin/hcn.hin", "h.hin", "atom 2 - N   **", "atom 2 - Zz  **", "Zz", false, NoElementCase::Ghost::Refused, "Bq Va Vac"},
        {"import/ghemical/hcn.gpr", "h.gpr", "\n1 7\n", "\n1 150\n", "150"},
        {"import/mdl/hcn.mol", "h.mol", "0.6645 N   0", "0.6645 Zz  0", "Zz", false, NoElementCase::Ghost::Refused, "Bq Va Vac"},
        {"molstruct/water.mst", "w.mst", "\nO      0.000000", "\nZz     0.000000", "Zz"},
        {"cml/ethanol-atoms.cml", "e.cml", "elementType=\"O\"", "elementType=\"Zz\"", "Zz", false, NoElementCase::Ghost::LeftOut, "Bq Va Vac"},
        {"elk/gaas-elk.in", "elk.in", "'As.in'", "'Zz.in'", "Zz"},
        {"abinit/gaas-relax.abo", "g.abo", "znucl       31.00000   33.00000", "znucl       31.00000  150.00000", "150"},
        {"icsd/diamond-origin2.icsd", "d.icsd", "\nSi    1  +0  8 a", "\nZz    1  +0  8 a", "Zz"},
        {"asw/CTRL.si", "CTRL", "CLASS   ATOM=SI Z=14", "CLASS   ATOM=SI Z=150", "150"},
        {"lmto/CTRL", "CTRL", "ATOM=Fe Z=26", "ATOM=Fe Z=150", "150"},
        {"import/schakal/diamond.sch", "d.sch", "ATOM Si1", "ATOM Zz1", "Zz1", false, NoElementCase::Ghost::Refused, "Bq Va Vac"},
        {"import/ploc/water.ploc", "w.ploc", "\n1 0.96", "\n150 0.96", "150"},
        {"import/ploc/layer.mult", "l.mult", "\n6 0.333", "\n150 0.333", "150"},
        {"import/pwscf/Si.pwscf.out", "s.out", "  2           Si  tau(", "  2           Zz  tau(", "Zz", false, NoElementCase::Ghost::Refused, "Bq Va Vac"},
        {"mpqc/water-opt.out", "w.out", "2     H [", "2     Zz [", "Zz"},
        {"bind/water.out", "w.out", "   2  H      0.000000", "   2  Zz     0.000000", "Zz"},
        {"fplo/si.out", "s.out", "   2    Si     002", "   2    Zz     002", "Zz"},
        {"import/turbomole/water.out", "w.out", "    h      1.000", "    zz     1.000", "zz", false, NoElementCase::Ghost::Refused, "Bq Va Vac"},
        {"import/pelto/argon.out", "a.out", "  2  Ar 4.000", "  2  Zz 4.000", "Zz", false, NoElementCase::Ghost::Refused, "Bq Va Vac"},
        {"import/vsim/cu-gamma.ascii", "c.ascii", "1.800000000    0.000000000 Cu", "1.800000000    0.000000000 Zz", "Zz", false, NoElementCase::Ghost::Refused, "Bq Va Vac"},
        {"critic2/MoS2_critic2_stdout.txt", "c.out", "      S       16 ", "      Zz     150 ", "Zz", false, NoElementCase::Ghost::Refused, "Bq Va Vac"},
        {"import/adf/sp.out", "a.out", "    2  H               0.4729", "    2  Zz              0.4729", "Zz", false, NoElementCase::Ghost::Refused, "Bq Va Vac"},
        {"vasp/POSCAR-vasp5-direct", "POSCAR", "\n Ti  O  \n", "\n Ti  Zz  \n", "Zz", false, NoElementCase::Ghost::Refused},
        {"SystemName methane\n%block ChemicalSpeciesLabel\n 1 6 C\n 2 1 H\n%endblock ChemicalSpeciesLabel\n"
         "%block AtomicCoordinatesAndAtomicSpecies\n 0 0 0 1\n 0 0 1.09 2\n%endblock AtomicCoordinatesAndAtomicSpecies\n",
         "s.fdf", " 2 1 H\n", " 2 150 Zz\n", "150", true},
    };
    return cases;
}

}  // namespace

// One atom of a real file of every reader named by something that is no element (a symbol, or a
// number where the format takes numbers): the file is refused with a message that names what it
// read (and its line, where the reader says one), or the element is taken from elsewhere in the
// file and the whole structure opens. Never an atom left out, never one kept without an element,
// which no view draws and no writer writes.
TEST(ElementNames, NoElementIsRefusedOrTakenFromTheFile)
{
    const std::vector<NoElementCase>& cases = NoElementCases();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture).substr(0, 40) + " " + c.to);
        const std::string text = c.isText ? std::string(c.fixture) : ReadFile(TestData(c.fixture));
        ElementNamesWorld whole;
        if (!whole.Open(c.name, text)) {
            ADD_FAILURE() << "the untouched file does not open";
            continue;
        }
        const size_t atoms = ElementNamesCount(whole.core.Get_Actmol()).count;
        EXPECT_GT(atoms, 0u);

        const size_t at = text.find(c.from);
        EXPECT_NE(at, std::string::npos) << c.from;
        if (at == std::string::npos) continue;
        std::string changed = text;
        changed.replace(at, c.from.size(), c.to);
        const size_t toldAt = changed.find(c.told, at);
        ASSERT_NE(toldAt, std::string::npos);
        const size_t line = size_t(std::count(changed.begin(), changed.begin() + long(toldAt), '\n')) + 1;

        ElementNamesWorld w;
        if (!w.Open(c.name, changed)) {
            const wxString told = w.rec.ui.Messages().empty() ? wxString() : w.rec.ui.Messages()[0];
            EXPECT_TRUE(ElementNamesContains(told, c.told)) << told;
            // A reader that names the line names the line of the atom.
            if (told.Contains("Line ")) EXPECT_TRUE(told.Contains(wxString::Format("Line %zu:", line))) << told;
            EXPECT_EQ(w.core.Get_Actmol(), &w.doc);
            continue;
        }
        const ElementNamesAtoms got = ElementNamesCount(w.core.Get_Actmol());
        EXPECT_EQ(got.count, atoms);
        EXPECT_TRUE(got.outside.empty()) << got.outside[0];
    }
}

namespace {

// `to` of a row with its "Zz" (in the row's case) written as `name`. A name longer than two
// letters takes a blank after the symbol where two follow it, so that columns stay where they are.
std::string ElementNamesRename(const std::string& to, const std::string& name)
{
    std::string out = to;
    for (const std::string zz : {"Zz", "ZZ", "zz"}) {
        std::string n = name;
        if (zz == "ZZ") n = kxUpper(name);
        if (zz == "zz") n = kxLower(name);
        for (size_t at = out.find(zz); at != std::string::npos; at = out.find(zz, at + n.size())) {
            size_t width = zz.size();
            if (n.size() > width && at + width + 1 < out.size() && out[at + width] == ' ' && out[at + width + 1] == ' ')
                ++width;
            std::string put = n;
            const bool alone = at + width >= out.size() || out[at + width] == ' ';
            if (put.size() < width && alone) put.append(width - put.size(), ' ');
            out.replace(at, width, put);
        }
    }
    return out;
}

struct ElementNamesOutcome {
    bool opened = false;
    ElementNamesAtoms atoms;
    std::vector<wxString> messages;
};

ElementNamesOutcome ElementNamesOpen(const NoElementCase& c, const std::string& text)
{
    ElementNamesWorld w;
    ElementNamesOutcome out;
    out.opened = w.Open(c.name, text);
    out.messages = w.rec.ui.Messages();
    if (out.opened) out.atoms = ElementNamesCount(w.core.Get_Actmol());
    return out;
}

size_t ElementNamesTelling(const ElementNamesOutcome& o, const std::string& name)
{
    return size_t(std::count_if(o.messages.begin(), o.messages.end(),
                                [&](const wxString& m) { return ElementNamesContains(m, "\"" + name); }));
}

}  // namespace

// The names real files give to places that hold no atom, in every reader that reads symbols:
// a ghost (Bq, a basis without its nucleus) or a vacancy (Va, Vac) is left out and told once
// by its name; a symbol whose first letter is an element but which names none (Cq) is refused
// by its name, never read as that first letter; X, the element table's own ghost, is kept, as
// ASE and pymatgen read it (atomic number 0), where the format has no dummies of its own, and left
// out with a word where it does. A reader that takes the element from elsewhere in
// the file (a nuclear charge, the other label) opens the whole structure for every name.
TEST(ElementNames, GhostsVacanciesAndFirstLettersAreNoAtoms)
{
    enum class Is { Ghost, Unknown, TableGhost };
    const struct {
        const char* name;
        Is is;
    } columns[] = {{"Bq", Is::Ghost}, {"Va", Is::Ghost}, {"Vac", Is::Ghost}, {"Cq", Is::Unknown}, {"X", Is::TableGhost}};
    for (const NoElementCase& c : NoElementCases()) {
        if (c.told.find("Zz") == std::string::npos && c.told.find("zz") == std::string::npos) continue;
        const std::string text = c.isText ? std::string(c.fixture) : ReadFile(TestData(c.fixture));
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.fixture;
        const ElementNamesOutcome whole = ElementNamesOpen(c, text);
        ASSERT_TRUE(whole.opened) << c.fixture;
        std::string zz = text;
        zz.replace(at, c.from.size(), c.to);
        // The element is taken from elsewhere in the file when the unknown symbol opens whole.
        const bool elsewhere = ElementNamesOpen(c, zz).opened;
        for (const auto& col : columns) {
            if ((" " + std::string(c.skip) + " ").find(" " + std::string(col.name) + " ") != std::string::npos) continue;
            SCOPED_TRACE(std::string(c.fixture).substr(0, 40) + " " + col.name);
            std::string changed = text;
            changed.replace(at, c.from.size(), ElementNamesRename(c.to, col.name));
            const ElementNamesOutcome got = ElementNamesOpen(c, changed);
            const bool ghost = col.is != Is::Unknown && (" " + std::string(c.ghosts) + " ").find(" " + std::string(col.name) + " ") != std::string::npos;
            const wxString first = got.messages.empty() ? wxString() : got.messages[0];
            if ((col.is == Is::TableGhost && !ghost) || (ghost && c.ghost == NoElementCase::Ghost::KeptAsPlace) ||
                (elsewhere && !ghost) || (col.is == Is::Unknown && c.firstLetter)) {
                EXPECT_TRUE(got.opened) << first;
                EXPECT_EQ(got.atoms.count, whole.atoms.count);
                EXPECT_TRUE(got.atoms.outside.empty());
            } else if (!ghost || c.ghost == NoElementCase::Ghost::Refused) {
                EXPECT_FALSE(got.opened);
                EXPECT_EQ(ElementNamesTelling(got, col.name), 1u) << first;
            } else if (got.opened) {
                // Left out and told once, or, where the reader reads the element elsewhere in the
                // file, the whole structure.
                EXPECT_GT(got.atoms.count, 0u);
                EXPECT_TRUE(got.atoms.outside.empty());
                if (got.atoms.count < whole.atoms.count)
                    EXPECT_EQ(ElementNamesTelling(got, col.name), 1u) << first;
                else
                    EXPECT_TRUE(elsewhere) << first;
            } else {
                // The file held nothing else: refused, with the ghost told.
                EXPECT_EQ(ElementNamesTelling(got, col.name), 1u) << first;
                EXPECT_TRUE(std::any_of(got.messages.begin(), got.messages.end(),
                                        [](const wxString& m) { return ElementNamesContains(m, "holds no atom"); }))
                    << first;
            }
        }
    }
}

// Places written in the ways of one program: a CIF site of occupancy 0 holds no atom, left out
// and told; Gaussian's ghost of an element ("H-Bq") is a ghost, left out and told; the dummies Gaussian prints with atomic number -1 in its Z-matrix
// orientation are left out without a word, as Gaussian leaves them out of its standard
// orientation.
TEST(ElementNames, EmptySitesGhostsAndDummiesOfOneProgramAreLeftOut)
{
    const struct {
        NoElementCase c;
        size_t fewer;        // atoms fewer than the untouched file
        const char* told;    // the name told, or nothing
    } cases[] = {
        // A site of occupancy 0 is a vacancy written as its element.
        {{"cif/rutile-ase.cif", "r.cif", "  O   O1        1.0  0.30000  0.30000  0.00000  1.0000",
          "  O   O1        1.0  0.30000  0.30000  0.00000  0.0000", ""},
         2, "O1"},  // the site at z = 0 and its copy on the face z = 1
        {{"gaussian/input-ase.com", "w.com", "\nO                 0.0", "\nH-Bq              0.0", ""}, 1, "H-Bq"},
        {{"gaussian/H2O_gau.out", "w.out", "      2          1           0 ", "      2         -1           0 ", ""}, 1,
         ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.c.to);
        const std::string text = ReadFile(TestData(k.c.fixture));
        const ElementNamesOutcome whole = ElementNamesOpen(k.c, text);
        ASSERT_TRUE(whole.opened);
        const size_t at = text.find(k.c.from);
        ASSERT_NE(at, std::string::npos);
        std::string changed = text;
        changed.replace(at, k.c.from.size(), k.c.to);
        const ElementNamesOutcome got = ElementNamesOpen(k.c, changed);
        ASSERT_TRUE(got.opened) << (got.messages.empty() ? wxString() : got.messages[0]);
        EXPECT_EQ(got.atoms.count + k.fewer, whole.atoms.count);
        EXPECT_TRUE(got.atoms.outside.empty());
        if (*k.told)
            EXPECT_EQ(ElementNamesTelling(got, k.told), 1u);
        else
            EXPECT_TRUE(got.messages.empty()) << got.messages[0];
    }
}

// The marks of a ghost that quantum-chemistry programs write in XYZ files, beside "Bq": the
// ghost of an element ("H-Bq", "H:") and the dummy "XX" are no atoms: left out, told once by
// their name; the molecule opens with its real atoms alone.
TEST(ElementNames, GhostMarksOfAnXyzFileAreNoAtoms)
{
    for (const char* mark : {"Bq", "H-Bq", "H:", "XX", "h-bq"}) {
        SCOPED_TRACE(mark);
        ElementNamesWorld w;
        const std::string text = std::string("5\nwater and two ghosts\nO 0.0 0.0 0.117\nH 0.0 0.757 -0.467\n") + mark +
                                 " 0.0 0.0 1.5\nH 0.0 -0.757 -0.467\n" + mark + " 0.0 0.0 -1.5\n";
        ASSERT_TRUE(w.Open("water.xyz", text));
        std::vector<int> types;
        for (kvo_atom* a : *w.core.Get_Actmol()->CurMol()->atoms) types.push_back(a->GetType());
        EXPECT_EQ(types, (std::vector<int>{8, 1, 1}));
        const std::vector<wxString> told = w.rec.ui.Messages();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].Contains(wxString("\"") + mark + "\"") && told[0].Contains("hold no atom")) << told[0];
    }
}
