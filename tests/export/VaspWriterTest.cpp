// The VASP structure file, its pseudopotential file and the synchronisation of the atom order.
#include <gtest/gtest.h>

#include "ExportWorld.h"
#include "export/ExportAtoms.h"
#include "export/ExportCore.h"
#include "model/AddHelp.h"
#include "model/kvo_cryst.h"
#include "preferences/PrefsData.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string VaspWriterText(const kxExportCore& ex) { return ex.outText.ToStdString(); }

// The options as the VASP panel sets them when it opens.
void PanelDefaults(kxExportCore& ex)
{
    kxExportOptions& o = ex.options;
    o.randomDispText = "0.0";
    o.toleranceText = "0.001";
    for (auto& s : o.fixedDispText) s = "0.0";
    for (auto& s : o.vacuumText) s = "0.0";
    for (auto& b : o.pbcBox) b = true;
    for (auto& b : o.vacuumBox) b = false;
    o.crystCoordBox = o.directCoordBox = o.vasp5Box = true;
    o.selDynFlagsText = "F F F";
    o.selDynBox = o.keepOrderBox = o.syncBox = o.potcarBox = false;
    o.digitsChoice = 10;
}

// A cubic crystal of edge a with atoms given in cell coordinates, its display range one cell.
KorvixMolecule* VaspWriterCrystal(ExportWorld& w, double a, const std::vector<std::pair<int, veca>>& atoms, const wxString& name)
{
    KorvixMolecule* doc = w.NewDocument(name);
    mol* r = doc->CurMol();
    r->dataKind = DATA_CRYSTAL;
    r->cell = std::make_shared<cryst>();
    r->cell->SetLattice(a, a, a, 90, 90, 90);
    r->cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    w.core.helper->Generate_RotMat(r->cell.get());
    for (const auto& [type, f] : atoms) {
        kvo_atom* atom = ExportWorld::AddAtom(r, type, f.x * a, f.y * a, f.z * a);
        auto* independent = new kvo_atom(type, f.x, f.y, f.z);
        independent->SetNum(atom->GetNum());
        r->curGStep->atomLagen->Append(independent);
    }
    return doc;
}

void SetPotcarFolder(PrefsData& prefs, const wxString& folder)
{
    for (auto& entry : prefs.Return_Prefs(0)->pathL)
        if (entry->key == PATH_VASP_POTCAR) {
            entry->path = folder;
            return;
        }
    auto entry = std::make_unique<_pathchar_d>();
    entry->key = PATH_VASP_POTCAR;
    entry->path = folder;
    prefs.Return_Prefs(0)->pathL.push_back(std::move(entry));
}

std::vector<std::string> Titles(const std::string& potcar)
{
    std::vector<std::string> out;
    for (const std::string& l : Lines(potcar)) {
        const size_t at = l.find("TITEL  = ");
        if (at != std::string::npos) out.push_back(l.substr(at + 9));
    }
    return out;
}

const veca kOrigin(0, 0, 0);

}  // namespace

TEST(VaspWriter, SpeciesGroupedOrInTheirOrder)
{
    ExportWorld w;
    KorvixMolecule* doc = VaspWriterCrystal(w, 4, {{8, veca(0.1, 0.5, 0.25)}, {14, veca(0.5, 0.5, 0.5)}, {8, veca(0.7, 0.2, 0.3)}},
                                  "osio");
    kxExportCore ex(&w.core, doc);
    PanelDefaults(ex);
    ASSERT_EQ(ex.Make_VASPFile(false), kxWritten::Text);
    std::vector<std::string> l = Lines(VaspWriterText(ex));
    ASSERT_EQ(l.size(), 11u);
    EXPECT_EQ(l[0], "Title of Simulation");
    EXPECT_EQ(l[1], "   1.0000");
    EXPECT_EQ(l[2], "   4.0000000000 0.0000000000 0.0000000000");
    EXPECT_EQ(l[5], " O Si");
    EXPECT_EQ(l[6], " 2 1");
    EXPECT_EQ(l[7], "Direct");
    // Sixteen decimals by default, two blanks between the numbers.
    EXPECT_EQ(l[10], "0.5000000000000000  0.5000000000000000  0.5000000000000000");
    EXPECT_EQ(ex.writtenSpecies, (std::vector<int>{8, 14}));

    ex.options.keepOrderBox = true;
    ex.options.digitsChoice = 0;  // "3"
    ex.Make_VASPFile(false);
    l = Lines(VaspWriterText(ex));
    EXPECT_EQ(l[5], " O Si O");
    EXPECT_EQ(l[6], " 1 1 1");
    EXPECT_EQ(l[8], "0.100  0.500  0.250");
    EXPECT_EQ(ex.writtenSpecies, (std::vector<int>{8, 14, 8}));

    // The older layout without the symbol line; Cartesian coordinates; the flags of selective
    // dynamics on every line and their header before the coordinate kind.
    ex.options.vasp5Box = false;
    ex.options.directCoordBox = false;
    ex.options.selDynBox = true;
    ex.options.selDynFlagsText = "T T F";
    ex.Make_VASPFile(false);
    l = Lines(VaspWriterText(ex));
    EXPECT_EQ(l[5], " 1 1 1");
    EXPECT_EQ(l[6], "Selective Dynamics");
    EXPECT_EQ(l[7], "Cartesian");
    EXPECT_EQ(l[8], "0.400  2.000  1.000 T T F");
}

TEST(VaspWriter, DisplayedBlockVacuumAndDisplacements)
{
    ExportWorld w;
    KorvixMolecule* doc = VaspWriterCrystal(w, 4, {{11, veca(0.25, 0.25, 0.25)}}, "na");
    mol* r = doc->CurMol();
    r->cell->SetUOM(0, 0, 0, 2, 1, 1);
    w.core.Add_Box(r, r->cell.get(), 0.001);
    kxExportCore ex(&w.core, doc);
    PanelDefaults(ex);
    ex.Make_VASPFile(false);
    std::vector<std::string> l = Lines(VaspWriterText(ex));
    EXPECT_EQ(l[2], "   8.0000000000 0.0000000000 0.0000000000");
    EXPECT_EQ(l[6], " 2");

    // 10, 0 and -5 of vacuum: a grows by 10, b stays, and c too (a negative amount is none).
    ex.options.vacuumText = {wxString("10"), wxString("0"), wxString("-5")};
    ex.options.vacuumBox = {true, true, true};
    ex.Make_VASPFile(false);
    l = Lines(VaspWriterText(ex));
    EXPECT_EQ(l[2], "   18.0000000000 0.0000000000 0.0000000000");
    EXPECT_EQ(l[3], "   0.0000000000 4.0000000000 0.0000000000");
    EXPECT_EQ(l[4], "   0.0000000000 0.0000000000 4.0000000000");
    // Each box switches its own axis.
    ex.options.vacuumBox = {false, true, true};
    ex.options.vacuumText = {wxString("10"), wxString("3"), wxString("0")};
    ex.Make_VASPFile(false);
    l = Lines(VaspWriterText(ex));
    EXPECT_EQ(l[2], "   8.0000000000 0.0000000000 0.0000000000");
    EXPECT_EQ(l[3], "   0.0000000000 7.0000000000 0.0000000000");

    // A fixed displacement moves fractional coordinates when Direct, Angstrom otherwise.
    ex.options.vacuumBox = {false, false, false};
    ex.options.fixedDispText[0] = "0.5";
    ex.options.digitsChoice = 1;
    ex.Make_VASPFile(false);
    EXPECT_EQ(Lines(VaspWriterText(ex)).back(), "0.6250  0.2500  0.2500");
    ex.options.directCoordBox = false;
    ex.Make_VASPFile(false);
    EXPECT_EQ(Lines(VaspWriterText(ex)).back(), "1.5000  1.0000  1.0000");

    // Random offsets only above the tolerance: at or below it nothing is drawn.
    ex.options.fixedDispText[0] = "0.0";
    ex.options.randomDispText = "0.0005";
    SeedRandom(3);
    ex.Make_VASPFile(false);
    const std::string steady = VaspWriterText(ex);
    const int next = RandomInt();
    SeedRandom(3);
    EXPECT_EQ(RandomInt(), next);
    ex.options.randomDispText = "0.02";
    ex.Make_VASPFile(false);
    const std::vector<std::string> moved = Lines(VaspWriterText(ex)), fixed = Lines(steady);
    ASSERT_EQ(moved.size(), fixed.size());
    for (size_t k = 8; k < moved.size(); ++k) {
        std::istringstream a(moved[k]), b(fixed[k]);
        a.imbue(std::locale::classic());
        b.imbue(std::locale::classic());
        for (int c = 0; c < 3; ++c) {
            double x = 0, y = 0;
            a >> x;
            b >> y;
            EXPECT_LE(std::fabs(x - y), 0.02 + 1e-4);
        }
    }
    EXPECT_NE(VaspWriterText(ex), steady);
}

TEST(VaspWriter, CountsFollowTheLinesAndTheDocumentStays)
{
    ExportWorld w;
    // An atom on the far face in cell coordinates, a dummy atom, a hidden atom.
    KorvixMolecule* doc =
        VaspWriterCrystal(w, 4, {{8, veca(1.0, 0.5, 0.5)}, {8, veca(0.2, 0.5, 0.5)}, {0, veca(0.3, 0.3, 0.3)}, {14, kOrigin}},
                "face");
    mol* r = doc->CurMol();
    r->atoms->Item(3)->SetDShow(0, 0, false);
    kxExportCore ex(&w.core, doc);
    PanelDefaults(ex);
    ex.options.crystCoordBox = false;  // no cell-coordinate selection: the face atom reaches the writer
    ex.options.pbcBox = {false, false, false};
    ex.Make_VASPFile(false);
    const std::vector<std::string> l = Lines(VaspWriterText(ex));
    // The far-face atom has no copy on the near face: it is an atom of the cell, written and
    // counted; the hidden Si leaves no species.
    EXPECT_EQ(l[5], " O");
    EXPECT_EQ(l[6], " 2");
    ASSERT_EQ(l.size(), 10u);
    // The census of the document is left as it was and no atom was hidden.
    EXPECT_EQ(doc->azNum, (std::vector<int>{2}));
    EXPECT_TRUE(r->atoms->Item(2)->GetBDShow(DSHOW_ATOM, 0));
}

TEST(VaspWriter, PointsInAnyLocale)
{
    ExportWorld w;
    KorvixMolecule* doc = VaspWriterCrystal(w, 4.25, {{8, veca(0.5, 0.25, 0.125)}}, "o");
    kxExportCore ex(&w.core, doc);
    PanelDefaults(ex);
    ex.options.digitsChoice = 1;  // "4"
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    ex.Make_VASPFile(false);
    const std::string direct = VaspWriterText(ex);
    ex.options.directCoordBox = false;
    ex.Make_VASPFile(false);
    const std::string cartesian = VaspWriterText(ex);
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!comma) { GTEST_SKIP() << "de_DE.UTF-8 is not installed"; }
    EXPECT_EQ(Lines(direct)[2], "   4.2500000000 0.0000000000 0.0000000000");
    EXPECT_EQ(Lines(direct).back(), "0.5000  0.2500  0.1250");
    // 4.25 x (0.5, 0.25, 0.125)
    EXPECT_EQ(Lines(cartesian).back(), "2.1250  1.0625  0.5312");
}

TEST(VaspWriter, AMoleculeHasNothingToWrite)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument("water");
    ExportWorld::AddAtom(doc->CurMol(), 8, 0, 0, 0);
    kxExportCore ex(&w.core, doc);
    PanelDefaults(ex);
    EXPECT_EQ(ex.Make_VASPFile(false), kxWritten::Note);
    EXPECT_EQ(VaspWriterText(ex), "Some essential Data are missing.\nCan't do anything!");
}

// The fixtures are made by tests/data/export/make_vasp_exports.py, which reads the committed
// POSCAR texts with ASE, pymatgen and Open Babel and checks them against the input as ASE reads
// it. With KORVIX_WRITE_GOLDEN set to a folder the texts are written there instead.
TEST(VaspWriter, PoscarsThatAsePymatgenAndOpenBabelAgreeWith)
{
    struct Case {
        const char* input;
        const char* output;
        double cellsAlongA;
        void (*set)(kxExportCore&);
    };
    const Case cases[] = {
        {"cif/quartz-symbol.cif", "quartz.POSCAR", 1, nullptr},
        {"export/POSCAR-si-primitive", "si-primitive.POSCAR", 1, nullptr},
        {"cif/nacl-symbol.cif", "nacl-2x1x1.POSCAR", 2, nullptr},
        {"cif/nacl-symbol.cif", "nacl-vacuum.POSCAR", 1,
         [](kxExportCore& ex) {
             ex.options.vacuumText = {wxString("10"), wxString("0"), wxString("-5")};
             ex.options.vacuumBox = {true, true, true};
         }},
        {"cif/nacl-symbol.cif", "nacl-selective.POSCAR", 1,
         [](kxExportCore& ex) {
             ex.options.selDynBox = true;
             ex.options.selDynFlagsText = "T T F";
         }},
        {"export/POSCAR-nacl-conventional", "nacl-order.POSCAR", 1,
         [](kxExportCore& ex) { ex.options.keepOrderBox = true; }},
    };
    const char* golden = std::getenv("KORVIX_WRITE_GOLDEN");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        ExportWorld w;
        KorvixMolecule* doc = w.Open(TestData(c.input));
        ASSERT_NE(doc, nullptr);
        mol* r = doc->CurMol();
        if (c.cellsAlongA != 1) {
            r->cell->SetUOM(0, 0, 0, c.cellsAlongA, 1, 1);
            w.core.Add_Box(r, r->cell.get(), 0.001);
        }
        kxExportCore ex(&w.core, doc);
        PanelDefaults(ex);
        if (c.set) c.set(ex);
        ASSERT_EQ(ex.Make_VASPFile(false), kxWritten::Text);
        EXPECT_TRUE(w.rec.ui.Messages().empty());
        if (golden)
            WriteFile(std::string(golden) + "/" + c.output, VaspWriterText(ex));
        else
            EXPECT_EQ(VaspWriterText(ex), ReadFile(TestData(std::string("export/") + c.output)));
    }
}

TEST(VaspWriter, PotcarOfTheWrittenSpeciesWithoutAShell)
{
    ExportWorld w;
    // Folders whose names a shell would split or expand.
    const std::string pp = w.dir.file("pp dir;$HOME");
    const std::string out = w.dir.file("out dir;$PATH");
    ASSERT_TRUE(wxMkdir(out));
    ASSERT_TRUE(wxMkdir(pp));
    for (const char* name : {"O", "Si", "Fe_pv"}) {
        ASSERT_TRUE(wxMkdir(pp + "/" + name));
        WriteFile(pp + "/" + name + "/POTCAR", ReadFile(TestData(std::string("export/potcar/") + name + "/POTCAR")));
    }
    SetPotcarFolder(*w.core.atomPrefs->prefsData, pp);
    KorvixMolecule* doc = VaspWriterCrystal(w, 4, {{8, veca(0.1, 0.5, 0.25)}, {14, veca(0.5, 0.5, 0.5)}, {8, veca(0.7, 0.2, 0.3)}},
                                  "osio");
    kxExportCore ex(&w.core, doc);
    PanelDefaults(ex);
    ex.options.keepOrderBox = true;
    ex.options.potcarBox = true;
    ex.exportCode = FMT_VASP;
    ex.Make_VASPFile(false);

    // Save to File with "Make POTCAR": the chosen name, and that name with ".POTCAR", whose data
    // sets follow the species line O Si O.
    w.rec.ui.fileAnswers.push_back(out + "/my POSCAR");
    ex.Export_Action(6933, ex.outText);
    EXPECT_EQ(ReadFile(out + "/my POSCAR"), VaspWriterText(ex));
    const std::string potcar = ReadFile(out + "/my POSCAR.POTCAR");
    std::vector<std::string> expected;
    for (const std::string& l : Lines(ReadFile(TestData("export/o-si-o.POTCAR.expect"))))
        expected.push_back(l.substr(l.find(' ') + 1));
    EXPECT_EQ(Titles(potcar), expected);
    const char* golden = std::getenv("KORVIX_WRITE_GOLDEN");
    if (golden) WriteFile(std::string(golden) + "/o-si-o.POTCAR", potcar);

    // Written at once: the file and "POTCAR" beside it; cancelled: neither.
    ex.options.potcarBox = false;
    w.rec.ui.fileAnswers.push_back(out + "/CONTCAR.new");
    EXPECT_EQ(ex.Make_VASPFile(true), kxWritten::Nothing);
    EXPECT_TRUE(wxFileExists(out + "/CONTCAR.new"));
    EXPECT_EQ(ReadFile(out + "/POTCAR"), potcar);
    wxRemoveFile(out + "/POTCAR");
    ex.Make_VASPFile(true);
    EXPECT_FALSE(wxFileExists(out + "/POTCAR"));

    // An element without a pseudopotential: one message naming every one missing, and no file.
    const std::string pp2 = w.dir.file("only-o");
    ASSERT_TRUE(wxMkdir(pp2) && wxMkdir(pp2 + "/O"));
    WriteFile(pp2 + "/O/POTCAR", "O\n");
    SetPotcarFolder(*w.core.atomPrefs->prefsData, pp2);
    w.rec.ui.Clear();
    EXPECT_FALSE(ex.Assemble_POTCAR({8, 14, 26, 14}, out + "/none"));
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(w.rec.ui.Messages()[0], "Could not find POTCAR for Si, Fe in '" + pp2 + "'!");
    EXPECT_FALSE(wxFileExists(out + "/none"));
    // The search of one element, suffixes in their order.
    SetPotcarFolder(*w.core.atomPrefs->prefsData, pp);
    EXPECT_EQ(ex.Make_POTCAR_Pfad(26, pp), pp + "/Fe_pv/POTCAR");
    EXPECT_EQ(ex.Make_POTCAR_Pfad(13, pp), " ");
    EXPECT_EQ(w.rec.ui.Messages().back(), "Could not find POTCAR for Al in '" + pp + "'!");
}

namespace {

// Two VASP documents of one cubic cell; the second is exported and follows the first.
struct SyncPair {
    ExportWorld w;
    KorvixMolecule* ref = nullptr;
    KorvixMolecule* own = nullptr;
    std::unique_ptr<kxExportCore> ex;

    SyncPair(const std::vector<std::pair<int, veca>>& refAtoms, const std::vector<std::pair<int, veca>>& ownAtoms)
    {
        ref = VaspWriterCrystal(w, 5, refAtoms, "ref");
        own = VaspWriterCrystal(w, 5, ownAtoms, "own");
        for (KorvixMolecule* d : {ref, own}) d->CurMol()->fileType = FMT_VASP;
        w.core.Get_AzTypes(own);
        ex = std::make_unique<kxExportCore>(&w.core, own);
        PanelDefaults(*ex);
        ex->options.syncBox = true;
        ex->options.syncChoice = 0;
    }
    std::vector<int> OwnOrder() const
    {
        std::vector<int> out;
        for (kvo_atom* a : *own->CurMol()->curGStep->atomLagen) out.push_back(a->GetNum());
        return out;
    }
};

}  // namespace

TEST(VaspSync, OneMovedAtomTakesTheReferencesPlace)
{
    // own: Si(1) O(2) O(3) O(4); ref: O O Si O, the last O moved by 0.1 and 0.0005 against 0.9998
    // across a face.
    SyncPair p({{8, veca(0.2, 0.2, 0.2)}, {8, veca(0.0005, 0.5, 0.5)}, {14, kOrigin}, {8, veca(0.7, 0.7, 0.8)}},
               {{14, kOrigin}, {8, veca(0.9998, 0.5, 0.5)}, {8, veca(0.6, 0.7, 0.8)}, {8, veca(0.2, 0.2, 0.2)}});
    ASSERT_EQ(p.ex->SyncPartners().size(), 1u);
    EXPECT_EQ(p.ex->Synchronize(), kxExportCore::SyncResult::Done);
    EXPECT_EQ(p.OwnOrder(), (std::vector<int>{4, 2, 1, 3}));
    EXPECT_EQ(p.own->CurMol()->cell->GetSpaceGroup(), 0);
    // The writer then keeps that order.
    p.ex->Make_VASPFile(false);
    EXPECT_TRUE(kxExportOptions::Checked(p.ex->options.keepOrderBox));
    EXPECT_EQ(Lines(VaspWriterText(*p.ex))[5], " O Si O") << VaspWriterText(*p.ex);
}

TEST(VaspSync, LeftOverAtomsPairClosestFirst)
{
    // Nothing within the tolerance, so all pairs come from the closest distances left: Rb-Tx
    // (0.05 of the cell), then Ra-Tz (0.15 across the face; Ra-Tx at 0.15 is gone with Tx). Rc
    // and Ty are left over: the moving atom.
    SyncPair p({{8, veca(0.10, 0.5, 0.5)}, {8, veca(0.30, 0.5, 0.5)}, {8, veca(0.70, 0.5, 0.5)}},
               {{8, veca(0.25, 0.5, 0.5)}, {8, veca(0.50, 0.5, 0.5)}, {8, veca(0.95, 0.5, 0.5)}});
    EXPECT_EQ(p.ex->Synchronize(), kxExportCore::SyncResult::Done);
    EXPECT_EQ(p.OwnOrder(), (std::vector<int>{3, 1, 2}));
}

TEST(VaspSync, FailuresLeaveTheStructure)
{
    struct Case {
        std::vector<std::pair<int, veca>> ref, own;
        const char* start;  // of the message
    };
    // Fourteen C against fourteen N: no pair of one element at all.
    std::vector<std::pair<int, veca>> many, other;
    for (int k = 0; k < 14; ++k) {
        many.push_back({6, veca(0.05 * k, 0.1, 0.1)});
        other.push_back({7, veca(0.05 * k, 0.1, 0.1)});
    }
    const Case cases[] = {
        // identical: every atom pairs, none moved
        {{{8, kOrigin}, {14, veca(0.5, 0.5, 0.5)}}, {{8, kOrigin}, {14, veca(0.5, 0.5, 0.5)}},
         "Could not identify the moving atom.\nPlease decrease Tolerance and try again!\n(The max distance was "},
        // one atom of the exported structure near two of the reference: taken once only, and the
        // second reference atom pairs in the second pass with the other O.
        {{{8, veca(0.1, 0.1, 0.1)}, {8, veca(0.1002, 0.1, 0.1)}, {8, veca(0.5, 0.5, 0.5)}},
         {{8, veca(0.1001, 0.1, 0.1)}, {8, veca(0.5, 0.5, 0.5)}, {8, veca(0.8, 0.8, 0.8)}},
         nullptr},
        // more than twelve atoms apart
        {many, other, "Found 14 differing atoms after many tries."},
    };
    for (const Case& c : cases) {
        SyncPair p(c.ref, c.own);
        p.ex->options.toleranceText = "0.001";
        const std::vector<int> before = p.OwnOrder();
        const kxExportCore::SyncResult result = p.ex->Synchronize();
        if (!c.start) {
            EXPECT_EQ(result, kxExportCore::SyncResult::Done);
            // Each atom once in the new order.
            std::vector<int> order = p.OwnOrder();
            std::sort(order.begin(), order.end());
            EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
            continue;
        }
        EXPECT_EQ(result, kxExportCore::SyncResult::Failed);
        EXPECT_EQ(p.OwnOrder(), before);
        const auto& entries = p.w.rec.ui.entries;
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back().text.Left(std::string(c.start).size()), c.start);
        if (std::string(c.start).rfind("Found", 0) == 0) {
            EXPECT_EQ(entries.back().kind, kxRecorderUi::QUESTION);
            EXPECT_EQ(entries.back().caption, "Attention!");
            const std::vector<std::string> l = Lines(entries.back().text.ToStdString());
            ASSERT_GE(l.size(), 16u);
            EXPECT_EQ(l[2], "nb. 1 (C) at 0.000000 / 0.100000 / 0.100000");
            EXPECT_EQ(l[13], "nb. 12 (C) at 0.550000 / 0.100000 / 0.100000");
            EXPECT_EQ(l[14], "and many more...");
            EXPECT_EQ(l[15], "You should increase the Tolerance and retry again...");
        }
        // The writer stops and keeps its text.
        p.ex->outText = "before";
        EXPECT_EQ(p.ex->Make_VASPFile(false), kxWritten::Nothing);
        EXPECT_EQ(VaspWriterText(*p.ex), "before");
    }
}

TEST(VaspSync, TwoVaspFilesReadWithoutSymmetry)
{
    // The reference as written by ASE (Na and Cl alternating); the exported structure lists Cl
    // first and has one Na moved by 0.05 of a cell.
    ExportWorld w;
    KorvixMolecule* ref = w.Open(TestData("export/POSCAR-nacl-conventional"));
    ASSERT_NE(ref, nullptr);
    WriteFile(w.dir.file("POSCAR-moved"),
              "moved\n 1.0\n 5.64 0 0\n 0 5.64 0\n 0 0 5.64\n Cl Na\n 4 4\nDirect\n"
              "0.5 0 0\n0.5 0.5 0.5\n0 0 0.5\n0 0.5 0\n0.05 0 0\n0 0.5 0.5\n0.5 0 0.5\n0.5 0.5 0\n");
    KorvixMolecule* own = w.Open(w.dir.file("POSCAR-moved"));
    ASSERT_NE(own, nullptr);
    kxExportCore ex(&w.core, own);
    PanelDefaults(ex);
    ex.options.syncBox = true;
    ex.options.syncChoice = 0;
    ASSERT_EQ(ex.SyncPartners(), (std::vector<KorvixMolecule*>{ref}));
    // Looking for partners changes neither structure; a POSCAR opens with every atom of its cell
    // as an independent atom.
    const atomL& refIndependent = *ref->CurMol()->curGStep->atomLagen;
    const atomL& ownIndependent = *own->CurMol()->curGStep->atomLagen;
    EXPECT_EQ(refIndependent.GetCount(), 8u);
    EXPECT_EQ(ownIndependent.GetCount(), 8u);
    ASSERT_EQ(ex.Make_VASPFile(false), kxWritten::Text);
    EXPECT_EQ(refIndependent.GetCount(), 8u);
    EXPECT_EQ(ownIndependent.GetCount(), 8u);
    const std::vector<std::string> l = Lines(VaspWriterText(ex));
    EXPECT_EQ(l[5], " Na Cl Na Cl Na Cl Na Cl");
    EXPECT_EQ(l[6], " 1 1 1 1 1 1 1 1");
    // The moving Na takes the reference's first place.
    EXPECT_EQ(l[8], "0.0500000000000000  0.0000000000000000  0.0000000000000000");
    EXPECT_EQ(l[9], "0.5000000000000000  0.0000000000000000  0.0000000000000000");
    EXPECT_TRUE(w.rec.ui.Messages().empty());
}
