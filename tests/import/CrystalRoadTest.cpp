// Crystals read from files take one road: independent positions in the step's atomLagen, the cell,
// the operators (the file's own, or those of the group's setting record) and the expansion into
// the shown atoms. Checked against ASE, which expands the same files, and spglib.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "document/ImportMode.h"
#include "document/ImporterRegistry.h"
#include "import/BuiltinImporters.h"
#include "model/import_func.h"
#include "import/ExpectFile.h"
#include "import/ReadStructure.h"
#include "model/GeometryFixture.h"

namespace {

// A document of a main window that has the setting records, its reader opened on `path`.
struct CrystalDoc {
    explicit CrystalDoc(kxCore* core, const std::string& path) : doc(core)
    {
        m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
        m->fileName = std::make_unique<wxFileName>(wxString::FromUTF8(path));
        doc.inFile = std::make_unique<block_file>();
        opened = doc.inFile->ropen(wxString::FromUTF8(path));
    }
    std::unique_ptr<import_func> Read(const char* importer, int mode)
    {
        kxImporterRegistry registry;
        kxRegisterBuiltinImporters(registry);
        kxImportArgs args{doc.frame, &doc, m, mode, nullptr};
        return std::unique_ptr<import_func>(registry.Create(importer, args));
    }
    KorvixMolecule doc;
    mol* m;
    bool opened;
};

// Distinct atoms of the shown ones after wrapping into the cell.
size_t DistinctCount(mol* m)
{
    std::vector<std::pair<int, veca>> seen;
    for (kvo_atom* a : *m->atoms) {
        veca f;
        Mult_PosRot(a->GetPosRef(m->curStep - 1), m->cell->invCellMat, &f);
        bool known = false;
        for (const auto& s : seen) {
            if (s.first != a->GetType()) continue;
            double d[3] = {f.x - s.second.x, f.y - s.second.y, f.z - s.second.z};
            bool same = true;
            for (double v : d) same = same && std::fabs(v - std::round(v)) < 1e-5;
            known = known || same;
        }
        if (!known) seen.push_back({a->GetType(), f});
    }
    return seen.size();
}

TEST(CrystalRoad, OperatorsAndSymbolGiveTheSameCrystal)
{
    GeometryWorld w;
    CrystalDoc ops(&w.core, TestData("cif/quartz-operators.cif"));
    CrystalDoc symbol(&w.core, TestData("cif/quartz-symbol.cif"));
    auto a = ops.Read("cif", 0);
    auto b = symbol.Read("cif", 0);
    ASSERT_TRUE(a->IsValid());
    ASSERT_TRUE(b->IsValid());
    EXPECT_TRUE(w.rec.ui.Messages().empty());
    for (CrystalDoc* d : {&ops, &symbol}) {
        EXPECT_EQ(d->m->curGStep->atomLagen->GetCount(), 2u);
        EXPECT_EQ(d->m->cell->GetSpaceGroup(), 154);
        EXPECT_LT(d->m->cell->GetBoxshape(), 0);
        EXPECT_EQ(CompareWithExpect(GotFromRecord(d->m), LoadExpect(TestData("cif/quartz.expect"))), "");
    }
    // The file's operators are the cell's own; the symbol took them from the setting record.
    EXPECT_EQ(ops.m->cell->symOps.size(), 6u);
    EXPECT_EQ(ops.m->cell->setting, nullptr);
    ASSERT_NE(symbol.m->cell->setting, nullptr);
    EXPECT_EQ(symbol.m->cell->symOps.size(), 6u);
    // Same atoms, including the images on the far faces of the cell.
    EXPECT_EQ(ops.m->atoms->GetCount(), symbol.m->atoms->GetCount());
}

TEST(CrystalRoad, SymbolOnlyCrystalsHaveTheAtomsOfAseAndSpglib)
{
    std::istringstream counts(ReadFile(TestData("cif/symbol-counts.expect")));
    std::string file;
    size_t count = 0;
    int group = 0;
    int rows = 0;
    while (counts >> file >> count >> group) {
        ++rows;
        GeometryWorld w;
        CrystalDoc d(&w.core, TestData("cif/" + file));
        auto importer = d.Read("cif", 0);
        ASSERT_TRUE(importer->IsValid()) << file;
        EXPECT_TRUE(w.rec.ui.Messages().empty()) << file;
        EXPECT_EQ(d.m->cell->GetSpaceGroup(), group) << file;
        EXPECT_EQ(DistinctCount(d.m), count) << file;
        std::string expect = "cif/" + file.substr(0, file.size() - 4) + ".expect";
        EXPECT_EQ(CompareWithExpect(GotFromRecord(d.m), LoadExpect(TestData(expect))), "") << file;
    }
    EXPECT_EQ(rows, 4);
}

TEST(CrystalRoad, OtherReadersHandTheirOperatorsOrGroupToTheSameRoad)
{
    struct Case {
        const char* importer;
        int mode;
        const char* file;
        const char* expect;
        size_t independent;
        bool ownOperators;
    };
    const Case cases[] = {
        {"jana", 0, "jana/rutile-p42mnm/rutile.m50", "jana/rutile.expect", 2, true},
        {"pcrystal", PCRYSTAL_MODE_TORINO, "crystal/nacl.d12", "crystal/nacl.expect", 2, false},
        {"cml", 0, "cml/rutile-crystal.cml", "cml/rutile-crystal.expect", 0, true},
    };
    for (const Case& c : cases) {
        GeometryWorld w;
        CrystalDoc d(&w.core, TestData(c.file));
        ASSERT_TRUE(d.opened) << c.file;
        auto importer = d.Read(c.importer, c.mode);
        ASSERT_TRUE(importer->IsValid()) << c.file;
        EXPECT_TRUE(w.rec.ui.Messages().empty()) << c.file;
        if (c.independent) {
            EXPECT_EQ(d.m->curGStep->atomLagen->GetCount(), c.independent) << c.file;
        }
        EXPECT_EQ(d.m->cell->setting == nullptr, c.ownOperators) << c.file;
        EXPECT_EQ(CompareWithExpect(GotFromRecord(d.m), LoadExpect(TestData(c.expect))), "") << c.file;
    }
}

TEST(CrystalRoad, WithoutASettingRecordTheAtomsAreShownAsRead)
{
    // No main window: no setting records. The group is named, the person told, and the two
    // independent atoms stay as they are.
    kxScopedRecorder rec;
    KorvixMolecule doc(nullptr);
    mol* m = doc.Init_Molec(new mol);
    doc.mols.Append(m);
    doc.inFile = std::make_unique<block_file>();
    ASSERT_TRUE(doc.inFile->ropen(wxString::FromUTF8(TestData("cif/quartz-symbol.cif"))));
    kxImporterRegistry registry;
    kxRegisterBuiltinImporters(registry);
    kxImportArgs args{nullptr, &doc, m, 0, nullptr};
    std::unique_ptr<import_func> importer(registry.Create("cif", args));
    EXPECT_TRUE(importer->IsValid());
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_TRUE(rec.ui.Messages()[0].StartsWith("Couldn't find specified spacegroup symmetries!"));
    EXPECT_EQ(DistinctCount(m), 2u);
}

}  // namespace
