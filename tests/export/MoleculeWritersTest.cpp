// The molecule-format writers: simple XYZ, XMol, Ghemical, PDB and CML.
#include <gtest/gtest.h>

#include "ExportWorld.h"
#include "export/ExportCore.h"
#include "import/ExpectFile.h"
#include "model/AddHelp.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using MoleculeWritersWriter = kxWritten (kxExportCore::*)(bool);

std::string MoleculeWritersText(const kxExportCore& ex) { return ex.outText.ToStdString(); }

// The atoms an outside reader found, in its order, against the document's atoms last first.
std::string CompareReversed(const kxExpect& read, mol* record, PrefsData& prefs, double tol)
{
    const size_t n = record->atoms->GetCount();
    if (read.atoms.size() != n) return std::to_string(read.atoms.size()) + " atoms read, " + std::to_string(n) + " held";
    std::ostringstream err;
    for (size_t k = 0; k < n; ++k) {
        kvo_atom* a = record->atoms->Item(n - 1 - k);
        const veca* p = a->GetPosRef(0);
        const double d = std::hypot(p->x - read.atoms[k].pos[0], p->y - read.atoms[k].pos[1], p->z - read.atoms[k].pos[2]);
        if (d > tol) err << "atom " << k << " is " << d << " away; ";
        if (read.atoms[k].symbol != prefs.Get_AtomSymbol(a->GetType(), 0).ToStdString())
            err << "atom " << k << " is " << read.atoms[k].symbol << "; ";
    }
    return err.str();
}

}  // namespace

// The fixture is written by tests/data/export/make_molecule_exports.py, which also reads the
// committed export texts with ASE and Open Babel and keeps what they found in *.expect files. With
// KORVIX_WRITE_GOLDEN set to a folder this test writes its texts there instead of comparing them.
TEST(MoleculeWriters, TextsThatAseAndOpenBabelReadBack)
{
    ExportWorld w;
    KorvixMolecule* doc = w.Open(TestData("export/molecule-argon.xyz"));
    ASSERT_NE(doc, nullptr);
    kxExportCore ex(&w.core, doc);
    struct Case {
        const char* file;
        MoleculeWritersWriter run;
        std::vector<const char*> readers;
    };
    const Case cases[] = {
        {"molecule-argon.pdb", &kxExportCore::Make_PDBFile, {"ase", "obabel"}},
        {"molecule-argon.cml", &kxExportCore::Make_CMLFile, {"obabel"}},
        {"molecule-argon.xmol", &kxExportCore::Make_XMOLFile, {"ase"}},
        {"molecule-argon.ghem", &kxExportCore::Make_GHEMICALFile, {"ase"}},
        {"molecule-argon.simple.xyz", &kxExportCore::Make_XYZFile, {"ase", "obabel"}},
    };
    const char* golden = std::getenv("KORVIX_WRITE_GOLDEN");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ((ex.*c.run)(false), kxWritten::Text);
        if (golden) {
            WriteFile(std::string(golden) + "/" + c.file, MoleculeWritersText(ex));
            continue;
        }
        EXPECT_EQ(MoleculeWritersText(ex), ReadFile(TestData(std::string("export/") + c.file)));
        for (const char* reader : c.readers) {
            const kxExpect read = LoadExpect(TestData(std::string("export/") + c.file + "." + reader + ".expect"));
            EXPECT_EQ(CompareReversed(read, doc->CurMol(), *w.core.atomPrefs->prefsData, 1e-3), "") << reader;
        }
    }
}

TEST(MoleculeWriters, EmptyListTexts)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument("nothing");
    ExportWorld::AddAtom(doc->CurMol(), 6, 0, 0, 0)->SetDShow(0, 0, false);  // hidden
    kxExportCore ex(&w.core, doc);
    struct Case {
        MoleculeWritersWriter run;
        const char* text;
    };
    const Case cases[] = {
        {&kxExportCore::Make_XYZFile, "0\nFile nothing (Korvix)\n"},
        {&kxExportCore::Make_XMOLFile, " 0 \nFile nothing (Korvix)\n"},
        {&kxExportCore::Make_GHEMICALFile, " 0 \nFile nothing (Korvix)\n"},
        {&kxExportCore::Make_PDBFile,
         "HEADER  nothing \nCOMPND    nothing\nAUTHOR    Created by KORVIX 2.1.0\n"
         "MASTER        0    0    0    0    0    0    0    0    0    0    0    0\nEND\n"},
        {&kxExportCore::Make_CMLFile,
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!DOCTYPE molecule SYSTEM \"cml.dtd\" [\n"
         "<!ATTLIST list convention CDATA #IMPLIED>\n]>\n<list convention=\"JMOL-ANIMATION\">\n"
         "<molecule id=\"FRAME0\">\n</molecule>\n</list>\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ((ex.*c.run)(false), kxWritten::Text);
        EXPECT_EQ(MoleculeWritersText(ex), c.text);
    }
    // Without a document nothing runs and the text stays.
    ex.ForgetDocument(doc);
    ex.outText = "kept";
    EXPECT_EQ(ex.Make_PDBFile(false), kxWritten::Nothing);
    EXPECT_EQ(MoleculeWritersText(ex), "kept");
}

TEST(MoleculeWriters, NumbersOfTheAtomLines)
{
    // H, a dummy atom (element 0) and O, in the document's order; written O, H last first.
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument("m");
    mol* r = doc->CurMol();
    ExportWorld::AddAtom(r, 1, 1, 2, 3);
    ExportWorld::AddAtom(r, 0, 0, 0, 0);
    ExportWorld::AddAtom(r, 8, -1, -2, -3)->SetCharge1(-0.5, 0);
    kxExportCore ex(&w.core, doc);
    ex.Make_XMOLFile(false);
    // The element alone in the first column, as the readers of the format take it.
    EXPECT_EQ(MoleculeWritersText(ex), " 2 \nFile m (Korvix)\nO   -1.000  -2.000  -3.000\nH    1.000   2.000   3.000\n");
    ex.Make_GHEMICALFile(false);
    EXPECT_EQ(Lines(MoleculeWritersText(ex))[3], "H    1.000   2.000   3.000");
    ex.Make_CMLFile(false);
    EXPECT_NE(MoleculeWritersText(ex).find("<atom id=\"a3\">\n<string builtin=\"elementType\">H</string>"), std::string::npos);
    ex.Make_PDBFile(false);
    const std::vector<std::string> pdb = Lines(MoleculeWritersText(ex));
    EXPECT_EQ(pdb[3], "ATOM      1 O1   UNK     1      -1.000  -2.000  -3.000 -0.50  0.00 ");
    EXPECT_EQ(pdb[4], "ATOM      2 H2   UNK     1       1.000   2.000   3.000  0.00  0.00 ");
    EXPECT_EQ(pdb[5], "MASTER        0    0    0    0    0    0    0    0    2    0    0    0");
    ex.Make_XYZFile(false);
    // The count, a title and the element with its place: what every XYZ reader takes.
    EXPECT_EQ(MoleculeWritersText(ex), "2\nFile m (Korvix)\nO  -1.000  -2.000  -3.000\nH   1.000   2.000   3.000\n");
}

TEST(MoleculeWriters, PdbColumnsHoldLongNamesAndWideNumbers)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument("wide");
    mol* r = doc->CurMol();
    ExportWorld::AddAtom(r, 17, -123.456, 0, 999.5)->SetCharge1(-12.5, 0);
    for (int k = 0; k < 1000; ++k) ExportWorld::AddAtom(r, 18, 0, 0, 0);
    kxExportCore ex(&w.core, doc);
    ex.Make_PDBFile(false);
    const std::vector<std::string> pdb = Lines(MoleculeWritersText(ex));
    ASSERT_EQ(pdb.size(), 3u + 1001u + 2u);
    // Serial 1000 with "Ar": the name is cut to four characters, the residue stays in 18-20.
    EXPECT_EQ(pdb[1002], "ATOM   1000 Ar10 UNK     1       0.000   0.000   0.000  0.00  0.00 ");
    // A coordinate and a charge wider than the usual seven and five characters keep their fields.
    const std::string& cl = pdb[1003];
    EXPECT_EQ(cl.substr(0, 21), "ATOM   1001 Cl10 UNK ");
    EXPECT_EQ(cl.substr(30, 8), "-123.456");
    EXPECT_EQ(cl.substr(46, 8), " 999.500");
    EXPECT_EQ(cl.substr(54, 6), "-12.50");
    EXPECT_EQ(pdb[1004], "MASTER        0    0    0    0    0    0    0    0 1001    0    0    0");
}

TEST(MoleculeWriters, SimpleXyzOrientationAndShiftOfTheExportedDocument)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument("turned");
    ExportWorld::AddAtom(doc->CurMol(), 6, 1, 2, 3);
    // A quarter turn about z as the renderer stores it (column by column): x -> y, y -> -x.
    const float turn[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::copy(turn, turn + 16, doc->rotMatrix);
    doc->shift[0] = 0.5f;
    // Another document is active: the exported one's matrices and shift count all the same.
    kxExportCore ex(&w.core, doc);
    KorvixMolecule* other = w.NewDocument("other");
    other->shift[0] = 100.0f;
    ASSERT_EQ(w.core.Get_Actmol(), other);

    ex.Make_XYZFile(false);
    EXPECT_EQ(MoleculeWritersText(ex), "1\nFile turned (Korvix)\nC   1.500   2.000   3.000\n");  // identity user system, shift added
    ex.options.pbcBox[1] = true;                            // "Use Displayorientation"
    ex.Make_XYZFile(false);
    // The stored matrix read row by row and inverted turns (x, y) into (-y, x); no shift.
    EXPECT_EQ(MoleculeWritersText(ex), "1\nFile turned (Korvix)\nC  -2.000   1.000   3.000\n");

    // A user system that cannot be inverted leaves the coordinates as they are (plus the shift).
    ex.options.pbcBox[1] = false;
    std::fill(doc->ownCoordMat, doc->ownCoordMat + 16, 0.0f);
    ex.Make_XYZFile(false);
    EXPECT_EQ(MoleculeWritersText(ex), "1\nFile turned (Korvix)\nC   1.500   2.000   3.000\n");
}

TEST(MoleculeWriters, RecordsLastFirstAndPointsInAnyLocale)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument("two");
    ExportWorld::AddAtom(doc->CurMol(), 6, 0.25, 0, 0);
    mol* second = w.AddRecord(doc, "two");
    ExportWorld::AddAtom(second, 8, 0.5, 0, 0);
    kxExportCore ex(&w.core, doc);
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    ex.Make_XMOLFile(false);
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!comma) { GTEST_SKIP() << "de_DE.UTF-8 is not installed"; }
    EXPECT_EQ(MoleculeWritersText(ex), " 2 \nFile two (Korvix)\nO    0.500   0.000   0.000\nC    0.250   0.000   0.000\n");
}

TEST(MoleculeWriters, AdfTitleAndAtoms)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument("h2o");
    mol* r = doc->CurMol();
    ExportWorld::AddAtom(r, 8, 0, 0, 0.117);
    ExportWorld::AddAtom(r, 1, 0, 0.757, -0.467);
    ExportWorld::AddAtom(r, 0, 1, 1, 1);  // no element: left out
    kvo_atom* hidden = ExportWorld::AddAtom(r, 1, 5, 5, 5);
    hidden->SetDShow(0, 0, false);
    ExportWorld::AddAtom(r, 1, 0, -0.757, -0.467);
    kxExportCore ex(&w.core, doc);
    ASSERT_EQ(ex.Make_ADFFile(false), kxWritten::Text);
    EXPECT_EQ(MoleculeWritersText(ex), "TITLE    h2o (Korvix)\n\nATOMS\n"
                        "O    0.000   0.000   0.117\n"
                        "H    0.000   0.757  -0.467\n"
                        "H    0.000  -0.757  -0.467\n"
                        "END\n");
}
