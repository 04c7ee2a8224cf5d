// The XML structure file: each fixture reads to the same record as its text twin (written by
// tests/data/native/make_fixtures.py from the same atoms), and the version classes, refused and
// broken files.
#include "native/KVX_Cml.h"
#include "native/Internal.h"

#include "model/FileType.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "base/kxUi.h"
#include "model/mol.h"
#include "model/AddHelp.h"
#include "model/block_file.h"
#include "preferences/AtomPrefs.h"
#include "document/FileOpen.h"
#include "model/veca.h"
#include "support/PropertyOpenWindow.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Saves the decimal separator flags, sets them for the current locale and puts them back on
// destruction. The flags are shared by the whole program, so without this guard one test could
// change how later ones read and write numbers.
struct KVXCmlDecimalProbe {
    KVXCmlDecimalProbe() : coma(need_coma_replace), point(need_point_replace), output(need_output_coma_replace)
    {
        // The initialiser list has already saved the old values by now. Both input flags are
        // cleared so that the probe does not start from what an earlier test left behind.
        SetNeedComaReplace(false);
        SetNeedPointReplace(false);
        ProbeDecimalSeparator();
    }
    ~KVXCmlDecimalProbe()
    {
        SetNeedComaReplace(coma);
        SetNeedPointReplace(point);
        SetNeedOutputComaReplace(output);
    }
    bool coma, point, output;
};

// The member order is deliberate in effect: members are destroyed in reverse, so the recorder goes
// first, then the core, then the directory its preferences path points to, and the separator flags
// are restored last.
struct KVXCmlCore {
    KVXCmlDecimalProbe probe;
    TempDir dir;
    kxCore core;
    kxScopedRecorder rec;
    KVXCmlCore()
    {
        // The path is set before AtomPrefs is constructed, because AtomPrefs receives the core and
        // could otherwise see an empty directory.
        core.prefsDir = wxString(dir.path()) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 1, -1);
        // Drops messages raised during setup, so a test sees only those caused by reading its
        // file.
        rec.ui.Clear();
    }
};

// A document whose record is read from `path` by the importer the extension names.
struct KVXCmlRead {
    KorvixMolecule doc;
    mol* m;
    // Constructing the importer reads the file, so the record, its file name and the open input
    // must all be in place before that. Tests can look at the record as soon as this constructor
    // returns. The document's list holds the record, and m is only a shortcut to it.
    KVXCmlRead(kxCore* core, const std::string& path) : doc(core)
    {
        m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
        m->fileName = std::make_unique<wxFileName>(wxString::FromUTF8(path));
        doc.inFile = std::make_unique<block_file>();
        doc.inFile->ropen(wxString::FromUTF8(path));
        // The length check keeps size() - 4 from wrapping around on a short path. The match is
        // exact, so any other ending, including upper case, goes to the text importer.
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".xml") == 0)
            m->importer = std::make_unique<KVXCml>(m, &doc, 0);
        else
            m->importer = std::make_unique<interna>(m, &doc, 0);
    }
};

// Takes both readers and not just their records, because the triangles live in the document. The
// ASSERT lines on counts protect the indexed loops after them; when one fails it leaves this
// function only, and the calling test carries on.
void ExpectSameRecord(KVXCmlRead& xml, KVXCmlRead& text)
{
    mol* a = xml.m;
    mol* b = text.m;
    EXPECT_EQ(a->fileType, FMT_NATIVE_XML);
    EXPECT_EQ(b->fileType, FMT_NATIVE);
    EXPECT_EQ(a->dataKind, b->dataKind);
    EXPECT_EQ(a->curStep, b->curStep);
    EXPECT_EQ(a->hasTrajectory, b->hasTrajectory);
    EXPECT_EQ(a->hasCharge1, b->hasCharge1);
    EXPECT_EQ(a->charge1Name, b->charge1Name);
    ASSERT_EQ(a->atoms->GetCount(), b->atoms->GetCount());
    for (size_t i = 0; i < a->atoms->GetCount(); ++i) {
        kvo_atom* x = a->atoms->Item(i);
        kvo_atom* y = b->atoms->Item(i);
        EXPECT_EQ(x->GetType(), y->GetType()) << i;
        EXPECT_EQ(x->GetNum(), y->GetNum()) << i;
        EXPECT_EQ(x->GetShow(), y->GetShow()) << i;
        // curStep serves as the number of steps to compare. It can be smaller than the count of
        // step objects, as the line layout shows.
        for (int s = 0; s < a->curStep; ++s) {
            EXPECT_NEAR(x->GetPosRef(s)->x, y->GetPosRef(s)->x, 1e-6) << i << " step " << s;
            EXPECT_NEAR(x->GetPosRef(s)->y, y->GetPosRef(s)->y, 1e-6) << i << " step " << s;
            EXPECT_NEAR(x->GetPosRef(s)->z, y->GetPosRef(s)->z, 1e-6) << i << " step " << s;
            EXPECT_EQ(x->GetDShow(s), y->GetDShow(s)) << i << " step " << s;
            EXPECT_NEAR(x->GetCharge1(s), y->GetCharge1(s), 1e-6) << i << " step " << s;
        }
        EXPECT_NEAR(x->GetDisPos()->y, y->GetDisPos()->y, 1e-6) << i;
        // Arrow counts must agree before the first arrow is read; only that first arrow is
        // compared in detail.
        ASSERT_EQ(x->GetArrowSize(), y->GetArrowSize()) << i;
        if (x->GetArrowSize()) {
            EXPECT_NEAR(x->GetArrow(0)->GetDX(), y->GetArrow(0)->GetDX(), 1e-6);
            EXPECT_NEAR(x->GetArrow(0)->GetScale(), y->GetArrow(0)->GetScale(), 1e-6);
        }
    }
    // The tree layout carries no orientation; where the XML has one, the twin has the same.
    if (a->hasDefQuat) {
        EXPECT_EQ(b->hasDefQuat, 1);
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(a->rotQuat[c], b->rotQuat[c]);
    }
    // Both records must have a cell or both must lack one, which makes it valid to dereference b's
    // cell after checking a's alone.
    ASSERT_EQ(bool(a->cell), bool(b->cell));
    if (a->cell) {
        EXPECT_DOUBLE_EQ(double(a->cell->GetXLatt()), double(b->cell->GetXLatt()));
        EXPECT_DOUBLE_EQ(double(a->cell->GetZLatt()), double(b->cell->GetZLatt()));
        EXPECT_DOUBLE_EQ(double(a->cell->GetGamma()), double(b->cell->GetGamma()));
    }
    // Bonds are compared for the current step only.
    const bondL* ba = a->curGStep->bonds.get();
    const bondL* bb = b->curGStep->bonds.get();
    ASSERT_EQ(ba->GetCount(), bb->GetCount());
    for (size_t i = 0; i < ba->GetCount(); ++i) {
        // The two records own different atom objects, so bond ends are matched by atom number and
        // not by pointer.
        EXPECT_EQ(ba->Item(i)->GetAtomi()->GetNum(), bb->Item(i)->GetAtomi()->GetNum());
        EXPECT_EQ(ba->Item(i)->GetAtomj()->GetNum(), bb->Item(i)->GetAtomj()->GetNum());
        EXPECT_EQ(ba->Item(i)->GetType(), bb->Item(i)->GetType());
        // A bond colour is optional, so its presence is compared before its components are read.
        ASSERT_EQ(bool(ba->Item(i)->GetColor()), bool(bb->Item(i)->GetColor()));
        if (ba->Item(i)->GetColor()) {
            EXPECT_DOUBLE_EQ(ba->Item(i)->GetColor()->r, bb->Item(i)->GetColor()->r);
            EXPECT_DOUBLE_EQ(ba->Item(i)->GetColor()->g, bb->Item(i)->GetColor()->g);
            EXPECT_DOUBLE_EQ(ba->Item(i)->GetColor()->b, bb->Item(i)->GetColor()->b);
        }
    }
    ASSERT_EQ(xml.doc.triangles->GetCount(), text.doc.triangles->GetCount());
    for (size_t i = 0; i < xml.doc.triangles->GetCount(); ++i) {
        kvo_triangles* t = xml.doc.triangles->Item(i);
        kvo_triangles* u = text.doc.triangles->Item(i);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(t->Get_Atom(c)->GetNum(), u->Get_Atom(c)->GetNum());
            EXPECT_FLOAT_EQ(t->Get_CNorm(c), u->Get_CNorm(c));
            EXPECT_FLOAT_EQ(t->Get_Verts(c, 0), u->Get_Verts(c, 0));
        }
        EXPECT_DOUBLE_EQ(t->Get_Color()->g, u->Get_Color()->g);
    }
}

// The parameter is a fixture's base name, to which the test adds .xml and .kvx.
class XmlTwin : public ::testing::TestWithParam<const char*> {};

TEST_P(XmlTwin, ReadsToTheSameRecordAsItsTextTwin)
{
    // Declared first so that the core outlives both documents, which keep working with it until
    // they are destroyed.
    KVXCmlCore c;
    std::string base = GetParam();
    KVXCmlRead xml(&c.core, TestData("native/" + base + ".xml"));
    KVXCmlRead text(&c.core, TestData("native/" + base + ".kvx"));
    EXPECT_TRUE(xml.m->importer->IsValid());
    ExpectSameRecord(xml, text);
    // The recorder is shared by both readers, so this covers the text file as well as the XML one.
    EXPECT_TRUE(c.rec.ui.Messages().empty());
    EXPECT_TRUE(xml.m->info.Contains("3 Atoms found\n"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, XmlTwin, ::testing::Values("tree-trajectory", "lines-molecule"),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so tree-trajectory becomes tree_trajectory.
                             std::string n = info.param;
                             for (char& ch : n)
                                 if (ch == '-') ch = '_';
                             return n;
                         });

TEST(KVXCml, TreeLayoutStepsAndLineLayoutExtraStep)
{
    KVXCmlCore c;
    KVXCmlRead tree(&c.core, TestData("native/tree-trajectory.xml"));
    EXPECT_EQ(tree.m->steps->GetCount(), 2u);
    EXPECT_TRUE(tree.m->info.Contains("2 Steps found\n"));
    // The addresses are compared: the record's cell is the last step's cell itself and not an
    // equal copy.
    EXPECT_EQ(tree.m->steps->Item(1)->cell.get(), tree.m->cell.get());
    EXPECT_EQ(tree.m->atoms->Item(1)->GetArrow(0)->GetType(), BOND_MAGMOM_ARROW);
    KVXCmlRead lines(&c.core, TestData("native/lines-molecule.xml"));
    // The line layout keeps the step it starts with besides one per molecule block.
    EXPECT_EQ(lines.m->steps->GetCount(), 2u);
    // The extra step is not counted here, so curStep is 1 although the list holds two steps.
    EXPECT_EQ(lines.m->curStep, 1);
}

// A stray control byte in a line of the tree, opened through File > Open: the steps whose elements
// come before the damaged line are kept, each with the sound file's places, and the damage is told
// as a step that cannot be read, naming its line; damage in the first step leaves none and refuses
// the file, naming the line. (No XML text holds a control byte, so the tree is read without the
// damaged step's element.)
TEST(KVXCml, AStrayByteInALaterStepCostsOnlyThatStep)
{
    const std::string text = ReadFile(TestData("native/tree-trajectory.xml"));
    // The text with a BEL after the first character of the first number of line `line` (from 1).
    auto belIn = [&](int line, const char* number) {
        size_t at = 0;
        for (int k = 1; k < line; ++k) at = text.find('\n', at) + 1;
        // The added 1 places the byte behind the first character, so 0.75 is split after its 0 and
        // the BEL stands inside the number.
        at = text.find(number, at) + 1;
        return text.substr(0, at) + '\a' + text.substr(at);
    };
    // The undamaged file is opened by the same route and serves as the reference. This window must
    // stay alive for the whole test, because whole points into its document.
    kxTestOpenWindow sound;
    WriteFile(sound.dir.file("t.xml"), text);
    ASSERT_TRUE(kxCharFileOpen(&sound.core, wxString::FromUTF8(sound.dir.file("t.xml")), 0));
    mol* whole = sound.core.docList->ItemAt(0)->CurMol();
    ASSERT_EQ(whole->steps->GetCount(), 2u);
    const struct {
        const char* what;
        std::string bytes;
        int line;
        size_t steps;  // kept; 0: refused
    } rows[] = {
        {"an atom row of the last step", belIn(21, "0.75"), 21, 1},
        {"the lattice of the last step", belIn(24, "5.0"), 24, 1},
        {"an atom row of the first step", belIn(9, "0.5"), 9, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Every row gets its own window and directory, so the document count starts afresh and
        // nothing carries over from the row before.
        kxTestOpenWindow w;
        WriteFile(w.dir.file("t.xml"), row.bytes);
        kxScopedRecorder rec;
        const bool opened = kxCharFileOpen(&w.core, wxString::FromUTF8(w.dir.file("t.xml")), 0);
        // All messages are joined into one string, both for the search and to be printed when an
        // expectation fails.
        std::string said;
        for (const wxString& m : rec.ui.Messages()) said += m.utf8_string() + " // ";
        // The message is required in every row, whether the file is kept in part or refused.
        EXPECT_NE(said.find("line " + std::to_string(row.line) + ": a control byte stands inside the "),
                  std::string::npos)
            << said;
        if (row.steps == 0) {
            // A refusal may show as a false result or as no document in the window; either one
            // passes. There is then no record to inspect, so the row ends here.
            EXPECT_FALSE(opened && w.Count() > 0) << said;
            continue;
        }
        ASSERT_TRUE(opened && w.Count() == 1) << said;
        mol* m = w.core.docList->ItemAt(0)->CurMol();
        // The fixture has two steps, so damage in the second must leave exactly one.
        ASSERT_EQ(m->steps->GetCount(), row.steps);
        ASSERT_EQ(m->atoms->GetCount(), whole->atoms->GetCount());
        // The kept steps must match the sound file closely, which shows that the damage did not
        // shift or mix positions.
        for (size_t a = 0; a < m->atoms->GetCount(); ++a)
            for (size_t s = 0; s < row.steps; ++s) {
                const veca* got = m->atoms->Item(a)->GetPosRef(int(s));
                const veca* want = whole->atoms->Item(a)->GetPosRef(int(s));
                EXPECT_NEAR(got->x, want->x, 1e-9);
                EXPECT_NEAR(got->y, want->y, 1e-9);
                EXPECT_NEAR(got->z, want->z, 1e-9);
            }
        // Besides the wording, at least one recorded message must carry a note that kxIsStepNote
        // recognises.
        EXPECT_TRUE(std::any_of(rec.ui.entries.begin(), rec.ui.entries.end(), [](const kxRecorderUi::Entry& e) {
            return e.kind == kxRecorderUi::MESSAGE && kxIsStepNote(e.note);
        })) << said;
    }
}

TEST(KVXCml, VersionClasses)
{
    struct Case {
        int major, minor, patch, cls;
    };
    // The class does not simply rise with the version. For minor 7 and 8 the patch decides, so
    // 1.7.3 is class 5 while the later 1.8.0 is class 4. Other boundaries lie between 1.2.5 and
    // 1.2.6 and between 1.6.0 and 1.6.1. Version 2.1.0 yields 0, and 0.0.0 yields 1.
    const Case cases[] = {{2, 1, 0, 0}, {1, 7, 3, 5}, {1, 7, 2, 4}, {1, 8, 0, 4}, {1, 8, 3, 5},
                          {1, 6, 0, 2}, {1, 6, 1, 3}, {1, 2, 5, 1}, {1, 2, 6, 2}, {1, 4, 9, 2}, {0, 0, 0, 1}};
    for (const Case& k : cases)
        EXPECT_EQ(KVXCml::VersionClass(k.major, k.minor, k.patch), k.cls)
            << k.major << "." << k.minor << "." << k.patch;
}

TEST(KVXCml, RefusedBrokenAndOldFiles)
{
    KVXCmlCore c;
    std::string refused = c.dir.file("refused.xml");
    // This text is well-formed, so the refusal comes from the version alone: 2.1.0 is the version
    // with class 0 in the table above.
    WriteFile(refused, "<?xml version=\"1.0\"?>\n<modeling>\n<info>KORVIX XMLVersion 2.1.0</info>\n</modeling>\n");
    KVXCmlRead r(&c.core, refused);
    EXPECT_FALSE(r.m->importer->IsValid());
    ASSERT_FALSE(c.rec.ui.Messages().empty());
    EXPECT_EQ(c.rec.ui.Messages().back(), "Cannot identify the KVX-CML version. Sorry.");

    // Not well-formed: the message, then the oldest line layout (bond colours in the order
    // written, a step energy, a crystal block with a one-angle group and no lattice line).
    std::string broken = c.dir.file("broken.xml");
    // The two bytes after the closing crystal tag, together with the unclosed modeling element,
    // keep this from being well-formed, yet the lines before them are still expected to be read.
    WriteFile(broken,
              "<?xml version=\"1.0\"?>\n<modeling>\n<molecule id=\"s\">\n<atom id=\"a\">\n"
              "<a builtin=\"elementType\">C C\nO\n<b/>\n</atom>\n</molecule>\n"
              "<e title=\"FRAME_ENERGY\" units=\"eV\">-12.5</e>\n"
              "<bondlist>\n<bond builtin=\"a1 a2 type col rad\">0 2 1 0.9 0.1 0.5 1.0 </bond>\n</bondlist>\n"
              "<crystal>\n<s title=\"spacegroup\">14</s>\n<atomlage buildin=\"type fxfyfz occ\">6 0.1 0.2 0.3 0.5</atomlage>\n"
              "</crystal>\n\x01\xff\n");
    // The recorder still holds the refusal from the first file; clearing it makes index 0 below
    // the first message of this one.
    c.rec.ui.Clear();
    KVXCmlRead b(&c.core, broken);
    ASSERT_FALSE(c.rec.ui.Messages().empty());
    EXPECT_EQ(c.rec.ui.Messages()[0], "Could not open File " + wxString::FromUTF8(broken) + ".Aborting.");
    // The symbols C, C and O are spread over two lines and must all be found.
    ASSERT_EQ(b.m->atoms->GetCount(), 3u);
    EXPECT_EQ(b.m->atoms->Item(2)->GetType(), 8);
    // Numbers start at 0 in this layout, so the third atom, the oxygen, has number 2.
    EXPECT_EQ(b.m->atoms->Item(2)->GetNum(), 2);
    ASSERT_EQ(b.m->curGStep->bonds->GetCount(), 1u);
    // The bond line reads as atoms 0 and 2, type 1, colour 0.9 0.1 0.5 and radius 1.0, in the
    // order its builtin attribute lists them.
    const rgbcolor* col = b.m->curGStep->bonds->Item(0)->GetColor();
    EXPECT_DOUBLE_EQ(col->r, 0.9);
    EXPECT_DOUBLE_EQ(col->g, 0.1);
    EXPECT_DOUBLE_EQ(col->b, 0.5);
    EXPECT_TRUE(b.m->hasEnergy1);
    EXPECT_EQ(b.m->energy1Name, "Frame Energy in eV");
    EXPECT_DOUBLE_EQ(b.m->steps->GetLast()->energy1, -12.5);
    ASSERT_TRUE(b.m->cell);
    EXPECT_EQ(b.m->cell->GetSpaceGroup(), 14);
    // The file contains no angle, so the 120 is filled in during reading.
    EXPECT_DOUBLE_EQ(double(b.m->cell->GetGamma()), 120.0);
    ASSERT_EQ(b.m->curGStep->atomLagen->GetCount(), 1u);
    // The atomlage line holds type 6, the fractions 0.1, 0.2 and 0.3, and the occupation 0.5 at
    // the end.
    EXPECT_DOUBLE_EQ(b.m->curGStep->atomLagen->Item(0)->GetOccupation(), 0.5);
    // The format stays the XML one even though the content was read as lines.
    EXPECT_EQ(b.m->fileType, FMT_NATIVE_XML);

    // No file is written under this name. The importer must still construct without one and then
    // report itself as not valid.
    std::string missing = c.dir.file("missing.xml");
    c.rec.ui.Clear();
    KVXCmlRead n(&c.core, missing);
    EXPECT_FALSE(n.m->importer->IsValid());
}

}  // namespace
