// The ICSD reader in both modes: records expanded with the setting their symbol names, compared
// with ASE's expansion; broken records fail with their reason.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/ImportMode.h"
#include "document/ImporterRegistry.h"
#include "import/BuiltinImporters.h"
#include "model/import_func.h"
#include "import/ExpectFile.h"
#include "import/ICSD.h"
#include "model/GeometryFixture.h"

namespace {

// Holds one document with a single initialised record and the file opened on its line reader. The
// importer from Read receives raw pointers to doc and m, so this object has to outlive it; the
// tests declare the importer later, which destroys it first.
struct IcsdDoc {
    IcsdDoc(kxCore* core, const std::string& path) : doc(core)
    {
        m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
        // The importer is given no path, only the document, so its reader has to be open before
        // Read is called.
        doc.inFile = std::make_unique<block_file>();
        opened = doc.inFile->ropen(wxString::FromUTF8(path));
    }
    // The registry lives only for this call, and the caller owns the importer that comes back.
    // There is no separate parse step: the tests look at IsValid and the record right after Read,
    // so the file is read while the importer is being created.
    std::unique_ptr<import_func> Read(int mode)
    {
        kxImporterRegistry registry;
        kxRegisterBuiltinImporters(registry);
        kxImportArgs args{doc.frame, &doc, m, mode, nullptr};
        return std::unique_ptr<import_func>(registry.Create("icsd", args));
    }
    KorvixMolecule doc;
    mol* m;
    bool opened;
};

// Copies the record into the form CompareWithExpect takes. It marks the cell as present without
// checking, so it suits only records whose cell has been filled.
kxGotAtoms ICSDShown(mol* m)
{
    kxGotAtoms g;
    g.hasCell = true;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) g.cell[i][j] = double(m->cell->cellMat[i][j]);
    for (kvo_atom* a : *m->atoms) {
        // curStep counts from one and GetPosRef from zero: with curStep 1 the positions come from
        // index 0.
        veca* p = a->GetPosRef(m->curStep - 1);
        g.atoms.push_back(kxExpectAtom{kxElementSymbol(a->GetType()), {p->x, p->y, p->z}});
    }
    return g;
}

TEST(ICSD, RecordsExpandAsAseExpandsThem)
{
    // independent is the number of sites in atomLagen, before symmetry is applied, while the
    // expect file is compared with the full atom list. Diamond has one such site, the first record
    // of the collection two.
    struct Case {
        int mode;
        const char* file;
        const char* expect;
        int group, origin, axis;
        size_t independent;
        const char* firstLabel;
    };
    const Case cases[] = {
        {ICSD_MODE_PLAIN, "icsd/diamond-origin2.icsd", "icsd/diamond-origin2.expect", 227, 2, 0, 1, "Si1"},
        {ICSD_MODE_COLLECTION, "icsd/collection.txt", "icsd/collection-first.expect", 167, 1, 0, 2, "Al1"},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps messages from an earlier file out of the check below.
        GeometryWorld w;
        IcsdDoc d(&w.core, TestData(c.file));
        ASSERT_TRUE(d.opened) << c.file;
        auto importer = d.Read(c.mode);
        ASSERT_TRUE(importer->IsValid()) << c.file;
        EXPECT_TRUE(w.rec.ui.Messages().empty()) << c.file;
        const cryst* cell = d.m->cell.get();
        EXPECT_EQ(cell->GetSpaceGroup(), c.group) << c.file;
        EXPECT_EQ(cell->GetOrigin(), c.origin) << c.file;
        EXPECT_EQ(cell->GetNaxis(), c.axis) << c.file;
        atomL* lagen = d.m->curGStep->atomLagen.get();
        ASSERT_EQ(lagen->GetCount(), c.independent) << c.file;
        // The label is a pointer, so it is tested for null before the next line dereferences it.
        ASSERT_NE(lagen->Item(0)->GetCLabel(), nullptr) << c.file;
        EXPECT_EQ(*lagen->Item(0)->GetCLabel(), c.firstLabel) << c.file;
        EXPECT_EQ(CompareWithExpect(ICSDShown(d.m), LoadExpect(TestData(c.expect))), "") << c.file;
    }
}

TEST(ICSD, TheCollectionModeTakesTheFirstRecordOnly)
{
    // Read in plain mode from its top, the same file stops at the end of the first record too.
    kxStructure s;
    std::string error;
    ASSERT_TRUE(ParseFile(TestData("icsd/collection.txt"),
                          [](kxLineSource& src, kxStructure& out, wxString* e) { return kxParseICSD(src, out, true, e); },
                          s, &error))
        << error;
    // The same two sites as in the collection case above; sites from a following record would
    // raise the count.
    EXPECT_EQ(s.AtomCount(), 2u);
    EXPECT_EQ(s.title, "Aluminium Oxide");
    EXPECT_EQ(s.groupSymbol, "R -3 c H");
    EXPECT_DOUBLE_EQ(s.constants[2], 12.991);
}

TEST(ICSD, BrokenRecordsFailWithTheirReason)
{
    // A complete header without an atom table. The cases add a table and rows to it, or spell out
    // a header of their own that lacks one part, so that each text fails for one reason.
    const std::string head = "*data for ICSD #  1\nUnit Cell 5.64 5.64 5.64 90 90 90\nSpace Group F m -3 m\n";
    const std::string table = "Atom  #  OX  SITE      x           y           z           SOF      H\n";
    // The literal is split after \x7f because E is a hex digit and would be taken into the escape.
    // It is an array so that sizeof gives its full length: a string built from the bare pointer
    // would end at the first zero byte, after seven characters.
    static const char kBinary[] = "\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe\n\x01\x02\x03";
    struct Case {
        int mode;
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {ICSD_MODE_PLAIN, "*data for ICSD #  1\nUnit Cell 5.64 5.64\n", "Unit Cell needs"},
        {ICSD_MODE_PLAIN, head + table + "Na 1 +1 4 a 0 zero 0 1. 0\n", "\"zero\" is not a number"},
        {ICSD_MODE_PLAIN, head + table + "Na 1 +1 4 a 0 0\n", "no site and x y z"},
        {ICSD_MODE_PLAIN, head, "no atom table"},
        {ICSD_MODE_PLAIN, "*data for ICSD #  1\nUnit Cell 5.64 5.64 5.64 90 90 90\n" + table + "Na 1 +1 4 a 0 0 0 1. 0\n",
         "no space group"},
        {ICSD_MODE_PLAIN, "*data for ICSD #  1\n" + table + "Na 1 +1 4 a 0 0 0 1. 0\n", "no Unit Cell"},
        {ICSD_MODE_COLLECTION, "ICSD Collection\nUnit Cell 5.64 5.64 5.64 90 90 90\n", "no ICSD record"},
        {ICSD_MODE_COLLECTION, std::string(kBinary, sizeof kBinary - 1), "no ICSD record"},
    };
    for (const Case& c : cases) {
        // Declared before the document, so the folder outlives the reader that has a file open in
        // it.
        TempDir dir;
        WriteFile(dir.file("f"), c.text);
        GeometryWorld w;
        IcsdDoc d(&w.core, dir.file("f"));
        auto importer = d.Read(c.mode);
        EXPECT_FALSE(importer->IsValid()) << c.text;
        // Exactly one message: a broken record must neither fail silently nor report twice. The
        // assertion also guards the index on the next line.
        ASSERT_EQ(w.rec.ui.Messages().size(), 1u) << c.text;
        const wxString msg = w.rec.ui.Messages()[0];
        // The prefix depends on the mode, so the same kind of failure still tells the user which
        // of the two readers refused the file.
        EXPECT_TRUE(msg.StartsWith(c.mode == ICSD_MODE_PLAIN ? "ICSD file: " : "ICSD collection: ")) << msg;
        EXPECT_TRUE(msg.Contains(c.says)) << msg;
    }
}

}  // namespace
