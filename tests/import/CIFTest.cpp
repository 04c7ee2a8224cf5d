#include <gtest/gtest.h>

#include "document/FCrysSymBase.h"
#include "document/FileOpen.h"
#include "document/kxList.h"
#include "import/BuiltinImporters.h"
#include "import/CIF.h"
#include "import/ExpectFile.h"
#include "import/ReadStructure.h"
#include "model/GeometryFixture.h"
#include "model/block_file.h"
#include "model/kvogstep.h"
#include "support/LocaleSupport.h"
#include "support/TestSupport.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace {

TEST(CIFParse, BlocksKeepTheirSitesGroupAndOperators)
{
    // What the sites expand to is checked against ASE where the record is filled.
    struct Case {
        const char* file;
        size_t sites;
        int group;
        size_t operators;
        const char* secondOperator;
    };
    const Case cases[] = {
        {"cif/quartz-operators.cif", 2, 154, 6, "-y x-y z+2/3"},
        {"cif/cif-two-blocks.cif", 2, 154, 6, "-y x-y z+2/3"},
        {"cif/rutile-ase.cif", 6, 1, 1, nullptr},
    };
    for (const Case& c : cases) {
        kxStructure s;
        std::string err;
        ASSERT_TRUE(ParseFile(TestData(c.file), kxParseCIF, s, &err)) << c.file << ": " << err;
        EXPECT_EQ(s.AtomCount(), c.sites) << c.file;
        EXPECT_EQ(s.group, c.group) << c.file;
        ASSERT_EQ(s.symOps.size(), c.operators) << c.file;
        EXPECT_EQ(s.symOps[0], "x y z") << c.file;
        if (c.secondOperator) {
            EXPECT_EQ(s.symOps[1], c.secondOperator) << c.file;
        }
    }
}

TEST(CIFParse, OperatorTextsForTheGeometryHelper)
{
    struct Case {
        const char* cif;
        const char* helper;
    };
    const Case cases[] = {
        {"x, y, z", "x y z"},
        {"-x+y, -x, z+1/3", "-x+y -x z+1/3"},
        {"1/2+x, -y+0.25, z-x", "x+1/2 -y+1/4 -x+z"},
        {"x-1/2, y+3/2, -z-1/6", "x+1/2 y+1/2 -z+5/6"},
        {"x, y, z+0.1234", "x y z+0.1234"},
    };
    for (const Case& c : cases) {
        kxSymOp op;
        ASSERT_TRUE(kxParseSymOp(c.cif, &op)) << c.cif;
        EXPECT_EQ(kxSymOpText(op.rot, op.trans), c.helper) << c.cif;
    }
}

TEST(CIFParse, SymbolOnlyKeepsTheAsymmetricUnitAndTheGroup)
{
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseFile(TestData("cif/quartz-symbol.cif"), kxParseCIF, s, &err)) << err;
    EXPECT_EQ(s.group, 154);
    EXPECT_EQ(s.origin, 1);
    EXPECT_EQ(s.axis, 0);
    ASSERT_EQ(s.AtomCount(), 2u);
    EXPECT_EQ(s.frames[0].sites[0].type, 14);  // "Si1" without a type symbol
    EXPECT_EQ(s.frames[0].sites[1].type, 8);
    EXPECT_EQ(s.frames[0].sites[0].label, "Si1");
    EXPECT_DOUBLE_EQ(s.frames[0].sites[0].pos[0], 0.4697);
}

TEST(CIFParse, StopsOnTheLineOfTheNextBlock)
{
    block_file f;
    ASSERT_TRUE(f.ropen(wxString::FromUTF8(TestData("cif/cif-two-blocks.cif"))));
    kxLineSource src(&f);
    kxStructure s;
    wxString err;
    ASSERT_TRUE(kxParseCIF(src, s, &err)) << err;
    std::vector<char> buf(200);
    f.SetLine(200, buf.data());
    ASSERT_TRUE(f.re_getline());
    EXPECT_STREQ(buf.data(), "data_second");
}

TEST(CIFParse, LabelsAndTypeSymbolsGiveElements)
{
    const char* text =
        "data_x\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n"
        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
        "_atom_site_occupancy\n"
        "Fe1 Fe3+ 0 0 0 0.5\nH1A ? 0.1 0.1 0.1 ?\nCl2 . 0.2 0.2 0.2 1\nX1 Mn 0.3 0.3 0.3 1\n";
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseText(text, kxParseCIF, s, &err)) << err;
    ASSERT_EQ(s.AtomCount(), 4u);
    const int want[] = {26, 1, 17, 25};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.frames[0].sites[i].type, want[i]) << i;
    EXPECT_DOUBLE_EQ(s.frames[0].sites[0].occupancy, 0.5);
    EXPECT_DOUBLE_EQ(s.frames[0].sites[1].occupancy, 1.0);
    EXPECT_DOUBLE_EQ(s.constants[3], 90.0);
}

TEST(CIFParse, OperatorTexts)
{
    kxSymOp op;
    ASSERT_TRUE(kxParseSymOp("1/2+x, -y+0.25, z-x", &op));
    EXPECT_DOUBLE_EQ(op.rot[0][0], 1);
    EXPECT_DOUBLE_EQ(op.trans[0], 0.5);
    EXPECT_DOUBLE_EQ(op.rot[1][1], -1);
    EXPECT_DOUBLE_EQ(op.trans[1], 0.25);
    EXPECT_DOUBLE_EQ(op.rot[2][0], -1);
    EXPECT_DOUBLE_EQ(op.rot[2][2], 1);
    // Misprints that would turn into coefficients no operator has are refused, not expanded.
    for (const char* bad : {"x, y", "x, y, q", "x, y, z/0", "x,,z", "x, y, 1/", "1e60x, y, z", "x, y, z+1e60", "1/2x, y, z",
                            "x, 7y, z"})
        EXPECT_FALSE(kxParseSymOp(bad, &op)) << bad;
}

TEST(CIFParse, BrokenFilesFailClearly)
{
    const std::string head = "data_x\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n";
    const std::string sites = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"just some text\n", "no CIF data block"},
        {"data_x\n_cell_length_a 5\n", "_cell_length_b"},
        {head, "no atom sites"},
        {head + sites + "Fe1 0 zero 0\n", "Line 10: atom site Fe1: the coordinate \"zero\" is not a number"},
        {head + sites + "Fe1 0 0\n", "no atom sites"},
        {head + "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y'\n" + sites + "Fe1 0 0 0\n", "Line 7: the symmetry operator \"x,y\" cannot be read"},
        {"data_x\n_cell_length_a -5\n_cell_length_b 5\n_cell_length_c 5\n" + sites + "Fe1 0 0 0\n", "Line 2: the cell lengths of the data block are not positive"},
        {head + sites + "Qq1 0 0 0\n", "Line 10: the atom site \"Qq1\" names no element"},
    };
    for (const Case& c : cases) {
        kxStructure s;
        std::string err;
        EXPECT_FALSE(ParseText(c.text, kxParseCIF, s, &err)) << c.text;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.text << " -> " << err;
    }
}

// A broken block is told by the reader's own message, and by nothing else (no list of the file's
// last lines follows); nothing opens.
TEST(CIFOpen, BrokenBlocksAreToldByTheirOwnMessageAlone)
{
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"cif/cif-cut-in-atom-loop.cif", "CIF file: Line 19: the atom site loop ends inside its row 4: 4 of its 5 values are given."},
        {"cif/cif-group-number-unknown.cif",
         "CIF file: The space group number 999 of the data block is unknown, and the block lists no symmetry "
         "operators: its atoms cannot be placed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GeometryWorld w;
        kxRegisterBuiltinImporters(w.core.importers);
        w.rec.ui.Clear();
        const int before = w.core.docList->CountItems();
        EXPECT_FALSE(kxCharFileOpen(&w.core, wxString::FromUTF8(TestData(c.file)), 0));
        ASSERT_EQ(w.rec.ui.entries.size(), 1u);
        EXPECT_EQ(w.rec.ui.entries[0].kind, kxRecorderUi::MESSAGE);
        EXPECT_EQ(w.rec.ui.entries[0].text, c.message);
        EXPECT_EQ(w.core.docList->CountItems(), before);
    }
}

// A site of 94 % Nb and 6 % Al, the Al listed first, is drawn as Nb wherever the group puts it;
// the independent atoms keep both species with their occupancies.
TEST(CIFOpen, AMixedSiteIsDrawnAsItsMainSpecies)
{
    GeometryWorld w;
    kxRegisterBuiltinImporters(w.core.importers);
    ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(TestData("cif/cif-mixed-site.cif")), 0));
    mol* m = w.core.Get_Actmol()->CurMol();
    // Im-3m, site 2a: the corners and the centre of the cell.
    ASSERT_EQ(m->atoms->GetCount(), 9u);
    for (kvo_atom* a : *m->atoms) EXPECT_EQ(a->GetType(), 41);
    ASSERT_NE(m->curGStep, nullptr);
    std::vector<std::pair<int, double>> independent;
    for (kvo_atom* a : *m->curGStep->atomLagen) independent.push_back({a->GetType(), a->GetOccupation()});
    const std::vector<std::pair<int, double>> listed = {{13, 0.06}, {41, 0.94}};
    EXPECT_EQ(independent, listed);
}

}  // namespace

namespace {

// Cell coordinates of a drawn atom.
veca CIFOpenCellPoint(mol* m, kvo_atom* a)
{
    veca f;
    Mult_PosRot(a->GetPosRef(m->curStep - 1), m->cell->invCellMat, &f);
    return f;
}

bool CIFOpenSameModuloCell(const std::pair<int, veca>& a, const std::pair<int, veca>& b)
{
    if (a.first != b.first) return false;
    const double d[3] = {a.second.x - b.second.x, a.second.y - b.second.y, a.second.z - b.second.z};
    for (double v : d)
        if (std::fabs(v - std::round(v)) > 1e-4) return false;
    return true;
}

// Opens tests/data/cif/<file> as File > Open does: its document, or nullptr when it did not open as a
// crystal.
KorvixMolecule* CIFOpenCrystal(GeometryWorld& w, const std::string& file)
{
    kxRegisterBuiltinImporters(w.core.importers);
    if (!kxCharFileOpen(&w.core, wxString::FromUTF8(TestData("cif/" + file)), 0)) return nullptr;
    KorvixMolecule* doc = w.core.Get_Actmol();
    return doc && doc->CurMol() && doc->CurMol()->cell ? doc : nullptr;
}

// Copies of one site that are the same point modulo the cell are one atom: a symmetry image just
// below a cell face (z = -0.0016) is not drawn again folded into the cell. The drawn atoms are those
// of one cell (as many as pymatgen reads) and their copies on the faces of the box 0..1, nothing
// outside the box; the space-group finder of the crystal module then finds spglib's Pnma.
TEST(CIFOpen, AnImageJustBelowACellFaceIsOneAtom)
{
    std::istringstream expect(ReadFile(TestData("cif/face-duplicates.expect")));
    std::string file;
    size_t count = 0;
    int group = 0;
    int rows = 0;
    while (expect >> file >> count >> group) {
        ++rows;
        SCOPED_TRACE(file);
        GeometryWorld w;
        KorvixMolecule* doc = CIFOpenCrystal(w, file);
        ASSERT_TRUE(doc);
        mol* m = doc->CurMol();
        std::vector<std::pair<int, veca>> drawn;
        for (kvo_atom* a : *m->atoms)
            if (a->GetBDShow(1, m->curStep - 1)) drawn.push_back({a->GetType(), CIFOpenCellPoint(m, a)});
        size_t distinct = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const veca& p = drawn[i].second;
            for (double v : {p.x, p.y, p.z}) {
                EXPECT_GT(v, -0.0011);
                EXPECT_LT(v, 1.0011);
            }
            // An atom on k faces of the box stands there 2^k times, else once.
            size_t same = 0, faces = 1;
            bool earlier = false;
            for (size_t j = 0; j < drawn.size(); ++j)
                if (CIFOpenSameModuloCell(drawn[i], drawn[j])) {
                    ++same;
                    earlier = earlier || j < i;
                }
            for (double v : {p.x, p.y, p.z}) faces *= (v < 0.0011 || v > 1 - 0.0011) ? 2 : 1;
            EXPECT_EQ(same, faces) << "at " << p.x << " " << p.y << " " << p.z;
            distinct += earlier ? 0 : 1;
        }
        EXPECT_EQ(distinct, count);

        // The finder as the crystal module runs it (its Search button). The element search that
        // follows it reads elements along fixed axes at fixed places, and agrees with spglib for
        // the Pnma crystal alone: it takes CsSnI3, whose four-fold axis lies along a, for P2_1/c.
        if (file != "CsI3Pb.cif") continue;
        // The finder reads its "Accuracy:" text as the program does after start-up.
        const ProbedSeparator probed;
        FCrysSymBase finder(&w.core, doc, m, wxString::FromUTF8(file), true);
        finder.ToggleCell(ID_FCRYS_SEARCH);
        EXPECT_EQ(finder.groupNr, group);
        EXPECT_NE(finder.latticeText.Find("Found: 62 ( Pnma )"), wxNOT_FOUND) << finder.latticeText;
    }
    EXPECT_EQ(rows, 3);
}

// Real crystals opened as files and searched as the crystal module searches them (its Search
// button) find the group spglib finds in P1 lists of the atoms of a cell: the four-fold axis of
// P4/mbm along a, Pnma in the axes of Pmcn, a C2/c crystal with hydrogen atoms a hair inside and
// outside the faces normal to c, hexagonal cells, a Cc crystal in its conventional cell and in
// the I1c1 cell it was published in, and conventional cells of C2/m, C2/c, Cmcm, Fm-3m, P6_3/mmc,
// R-3c and I4_1/amd, whose subgroups (P2_1/c inside C2/m) match as well: the largest group is
// reported.
TEST(CIFOpen, TheSpaceGroupFinderFindsSpglibsGroup)
{
    std::istringstream expect(ReadFile(TestData("cif/finder-groups.expect")));
    std::string file, symbol;
    size_t count = 0;
    int group = 0;
    int rows = 0;
    while (expect >> file >> count >> group >> symbol) {
        ++rows;
        SCOPED_TRACE(file);
        GeometryWorld w;
        KorvixMolecule* doc = CIFOpenCrystal(w, file);
        ASSERT_TRUE(doc);
        mol* m = doc->CurMol();
        // The finder reads its "Accuracy:" text as the program does after start-up.
        const ProbedSeparator probed;
        FCrysSymBase finder(&w.core, doc, m, wxString::FromUTF8(file), true);
        finder.ToggleCell(ID_FCRYS_SEARCH);
        const wxString named = wxString::Format("%d ( %s )", group, symbol);
        EXPECT_NE(finder.latticeText.Find("Found: " + named + "\n"), wxNOT_FOUND) << finder.latticeText;
        EXPECT_TRUE(finder.suggestText.StartsWith("Suggested Spacegroup: Found! " + named)) << finder.suggestText;
        ASSERT_TRUE(finder.convertEnabled);
        // Convert expands the asymmetric unit found with the operators of the setting found: the
        // whole cell comes back, as many atoms as pymatgen reads.
        const int before = w.core.docList->CountItems();
        finder.ToggleCell(ID_FCRYS_CONVERT);
        ASSERT_EQ(w.core.docList->CountItems(), before + 1);
        mol* made = w.core.docList->ItemAt(before)->CurMol();
        ASSERT_TRUE(made && made->curGStep && made->curGStep->atomLagen);
        EXPECT_EQ(made->curGStep->atomLagen->GetCount(), count);
    }
    EXPECT_EQ(rows, 15);
}

}  // namespace

namespace {

// The Search button on a crystal whose sites are not whole atoms (two elements sharing one, or one
// partly empty) says why it cannot search, in one message and in the finder's lattice text.
TEST(CIFOpen, TheFinderSaysWhyItCannotSearchPartlyOccupiedSites)
{
    TempDir dir;
    std::string vacancy = ReadFile(TestData("cif/cif-mixed-site.cif"));
    vacancy.replace(vacancy.find("Al1 Al 0.0 0.0 0.0 0.06\n"), 24, "");
    vacancy.replace(vacancy.find("0.94"), 4, "0.50");
    WriteFile(dir.file("vacancy.cif"), vacancy);
    for (const std::string& path : {TestData("cif/cif-mixed-site.cif"), dir.file("vacancy.cif")}) {
        SCOPED_TRACE(path);
        GeometryWorld w;
        kxRegisterBuiltinImporters(w.core.importers);
        ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0));
        KorvixMolecule* doc = w.core.Get_Actmol();
        ASSERT_NE(doc, &w.doc);
        w.rec.ui.Clear();
        FCrysSymBase finder(&w.core, doc, doc->CurMol(), "mixed", false);
        finder.ToggleCell(ID_FCRYS_SEARCH);
        ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
        EXPECT_NE(w.rec.ui.Messages()[0].find("occupancy below 1"), std::string::npos) << w.rec.ui.Messages()[0];
        EXPECT_NE(finder.latticeText.Find("cannot search"), wxNOT_FOUND);
        EXPECT_FALSE(finder.convertEnabled);
    }
}

}  // namespace

namespace {

// One site of the P1 block of a site-label fixture, as a CIF of its own.
struct CIFLabelSite {
    std::string label, element, text;
};

// The sites of tests/data/cif/<fixture>, each in a block of its own, with the element pymatgen
// reads for it (site-labels.expect).
std::vector<CIFLabelSite> CIFLabelSites(const std::string& fixture)
{
    const std::string text = ReadFile(TestData("cif/" + fixture));
    const size_t header = text.find("_atom_site_fract_z\n") + std::strlen("_atom_site_fract_z\n");
    // The expect file lists the sites of each fixture in the fixture's order.
    std::vector<std::pair<std::string, std::string>> element;
    std::ifstream in(TestData("cif/site-labels.expect"));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string file, label, symbol;
        if (words >> file >> label >> symbol && file == fixture) element.emplace_back(label, symbol);
    }
    std::vector<CIFLabelSite> sites;
    std::istringstream rows(text.substr(header));
    for (std::string row; std::getline(rows, row);) {
        std::istringstream words(row);
        std::string label;
        words >> label;
        const size_t k = sites.size();
        const bool listed = k < element.size() && element[k].first == label;
        sites.push_back({label, listed ? element[k].second : std::string(), text.substr(0, header) + row + "\n"});
    }
    EXPECT_EQ(sites.size(), element.size()) << fixture;
    return sites;
}

}  // namespace

// Every form of site label of the crystal libraries installed here, and the forms
// crystallographers write that they lack ("Ob1", "Oll", "Ow1", "Hw1", "Oh", "Ot", "Onb2",
// "O1A", "Si1_a", "Ca2+", "Wat", "Wat10", "WatX1"), each alone in a P1 block opened through
// File > Open: without type symbols the label names the element as pymatgen reads it (the
// two-letter symbol it begins with, else the one-letter symbol; "Wat" is a water's oxygen, told
// once); with type symbols the type names it, whatever the label.
TEST(CIFOpen, SiteLabelsNameTheElementCrystallographersMean)
{
    for (const std::string fixture : {"site-labels.cif", "site-labels-typed.cif"}) {
        const bool typed = fixture == "site-labels-typed.cif";
        const std::vector<CIFLabelSite> sites = CIFLabelSites(fixture);
        ASSERT_GT(sites.size(), 20u);
        for (const CIFLabelSite& site : sites) {
            SCOPED_TRACE(fixture + " " + site.label);
            ASSERT_FALSE(site.element.empty()) << "not in site-labels.expect";
            GeometryWorld w;
            kxRegisterBuiltinImporters(w.core.importers);
            TempDir dir;
            WriteFile(dir.file("site.cif"), site.text);
            const bool opened = kxCharFileOpen(&w.core, wxString::FromUTF8(dir.file("site.cif")), 0);
            const std::vector<wxString> told = w.rec.ui.Messages();
            ASSERT_TRUE(opened) << (told.empty() ? wxString() : told[0]);
            mol* m = w.core.Get_Actmol()->CurMol();
            std::vector<std::string> elements;
            for (kvo_atom* a : *m->curGStep->atomLagen) elements.push_back(kxElementSymbol(a->GetType()));
            EXPECT_EQ(elements, std::vector<std::string>{site.element});
            const bool water = !typed && kxStartsWithNoCase(site.label, "wat");
            ASSERT_EQ(told.size(), water ? 1u : 0u) << (told.empty() ? wxString() : told[0]);
            if (water) {
                EXPECT_TRUE(told[0].Contains("\"" + site.label + "\" names a water's oxygen")) << told[0];
            }
        }
        // The whole table at once: every site an atom, the water told once.
        GeometryWorld w;
        kxRegisterBuiltinImporters(w.core.importers);
        ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(TestData("cif/" + fixture)), 0));
        EXPECT_EQ(w.core.Get_Actmol()->CurMol()->curGStep->atomLagen->GetCount(), sites.size());
        EXPECT_EQ(w.rec.ui.Messages().size(), typed ? 0u : 1u);
    }
}
