// Property data attached to a document (file and line forms), and documents made from lines in
// memory: structures, property documents and the failure report.
#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "model/FileType.h"
#include "document/ImporterRegistry.h"
#include "document/Korvix_molecule.h"
#include "model/import_func.h"
#include "base/kxUi.h"
#include "model/kvo_cryst.h"
#include "support/TestSupport.h"

#include <wx/filefn.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Accepts with one atom; stores its own code and kind when given.
class OneAtom : public import_func {
public:
    OneAtom(mol* t, int code, int kind) : import_func(t)
    {
        t->atoms->Append(new kvo_atom(6, 0, 0, 0));
        if (code) {
            t->fileType = code;
            t->dataKind = kind;
        }
    }
};


struct DocumentPropertyWindow {
    kxCore core;
    RecordingOps ops;
    kxScopedRecorder rec;
    TempDir dir;
    DocumentPropertyWindow()
    {
        core.ops = &ops;
        core.importers.Clear();
        core.importers.Register("xmol", [](const kxImportArgs& a) { return new OneAtom(a.target, 0, 0); });
        core.importers.Register("vasp", [](const kxImportArgs& a) {
            return new OneAtom(a.target, FMT_VASP, DATA_CRYSTAL);
        });
    }
    ~DocumentPropertyWindow() { core.curProperty = nullptr; }
    // A molecule read from an .xyz file in the test folder.
    std::unique_ptr<KorvixMolecule> Molecule(const std::string& folder = "")
    {
        std::string path = folder.empty() ? dir.file("m.xyz") : dir.file(folder + "/m.xyz");
        WriteFile(path, "1\n\nC 0 0 0\n");
        bool valid = false;
        auto doc = std::make_unique<KorvixMolecule>(&core, wxString::FromUTF8(path), 0, &valid, 0, 0);
        EXPECT_TRUE(valid);
        EXPECT_EQ(doc->CurMol()->dataKind, DATA_MOLECULE);
        rec.ui.Clear();
        return doc;
    }
};

TEST(AttachProperty, FileFormMakesTheWindowAndLabelsTheRecord)
{
    DocumentPropertyWindow w;
    auto doc = w.Molecule();
    mol* rec = doc->CurMol();
    const wxString source = rec->fileName->GetFullPath();
    rec->name.reset(new wxString("m.xyz"));
    bool ok = false;
    doc->Add_Prop_To_Molecule("/elsewhere/DOSCAR", FMT_VASP_DOSCAR, &ok, "", 0);
    EXPECT_TRUE(ok);
    ASSERT_TRUE(doc->propWindow);
    EXPECT_EQ(w.core.curProperty, doc->propWindow.get());
    EXPECT_TRUE(rec->info.EndsWith("XMol-XYZ\nVASP DOS Property\nNew Property: \n")) << rec->info;
    EXPECT_EQ(rec->propType, FMT_VASP_DOSCAR);
    EXPECT_EQ(rec->fileType, FMT_XMOL);
    EXPECT_EQ(rec->dataKind, DATA_MOLECULE | DATA_PROPERTY);
    EXPECT_EQ(*rec->name, source);
    EXPECT_EQ(w.core.canvas->actMol, doc.get());
    EXPECT_TRUE(w.rec.ui.Messages().empty());

    // Another kind goes into the same window and carries the window's label.
    doc->Add_Prop_To_Molecule("/elsewhere/COHPCAR.lobster", FMT_LOBSTER_COHPCAR, &ok, "cohp", 0);
    EXPECT_TRUE(ok);
    auto* window = static_cast<FakeProperty*>(w.core.curProperty);
    EXPECT_EQ(window->added, std::vector<int>{FMT_LOBSTER_COHPCAR});
    EXPECT_TRUE(rec->info.EndsWith("New Property: \nVASP DOS Property\nNew Property: cohp\n")) << rec->info;
    EXPECT_EQ(rec->propType, FMT_LOBSTER_COHPCAR);
}

TEST(AttachProperty, KindsWithoutLabelOrPage)
{
    struct Case {
        int kind;
        int pages;
        bool ok;
        const char* added;  // text appended to the description
    };
    const Case cases[] = {
        {FMT_ABINIT_DOS, 1, true, "New Property: t\n"},  // no label
        {99, 0, false, ""},  // a PWSCF DOS file without a page: the window goes again
        {0, 1, true, "New Property: t\n"},               // no kind: nothing but the checks
    };
    for (const Case& c : cases) {
        DocumentPropertyWindow w;
        w.ops.pages = c.pages;
        auto doc = w.Molecule();
        mol* rec = doc->CurMol();
        const wxString before = rec->info;
        bool ok = !c.ok;
        doc->Add_Prop_To_Molecule("/elsewhere/x", c.kind, &ok, "t", 0);
        EXPECT_EQ(ok, c.ok) << c.kind;
        EXPECT_EQ(rec->info, before + c.added) << c.kind;
        EXPECT_EQ(bool(doc->propWindow), c.kind != 0 && c.pages > 0) << c.kind;
        EXPECT_EQ(w.core.curProperty, doc->propWindow.get()) << c.kind;
        EXPECT_EQ(rec->dataKind == (DATA_MOLECULE | DATA_PROPERTY), c.kind != 0 && c.ok) << c.kind;
    }
}

TEST(AttachProperty, SourceFileGoneChangesNothing)
{
    DocumentPropertyWindow w;
    auto doc = w.Molecule();
    mol* rec = doc->CurMol();
    const wxString info = rec->info;
    ASSERT_TRUE(wxRemoveFile(rec->fileName->GetFullPath()));
    bool ok = true;
    doc->Add_Prop_To_Molecule("/elsewhere/DOSCAR", FMT_VASP_DOSCAR, &ok, "", 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"Could not open File!"});
    EXPECT_EQ(rec->info, info);
    EXPECT_EQ(rec->propType, 0);
    EXPECT_FALSE(doc->propWindow);
    EXPECT_EQ(w.rec.ui.busyDepth, 0);
}

TEST(AttachProperty, LineFormTurnsTheRecordIntoANewMolecule)
{
    DocumentPropertyWindow w;
    auto doc = w.Molecule();
    mol* rec = doc->CurMol();
    rec->zoom = 3.0;
    rec->steps->Append(new _gstep);
    rec->curGStep = rec->steps->GetLast();
    wxArrayString lines;
    lines.Add("band 1");
    bool ok = false;
    doc->Add_Prop_To_Molecule(lines, FMT_PWSCF_BAND, &ok, "PWSCF-Band", 0);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(rec->info.EndsWith("XMol-XYZ\nNew Property:PWSCF-Band\n")) << rec->info;
    EXPECT_EQ(*rec->name, "New");
    EXPECT_EQ(rec->fileType, FMT_NEW);
    EXPECT_EQ(rec->dataKind, DATA_MOLECULE);
    EXPECT_EQ(rec->propType, FMT_PWSCF_BAND);
    EXPECT_DOUBLE_EQ(rec->zoom, 1.0);
    // Its atoms can still be drawn with their bonds.
    EXPECT_NE(rec->curGStep, nullptr);
    EXPECT_EQ(w.rec.ui.busyDepth, 0);
}

TEST(AttachProperty, PropertyDataReadsTheSideCarRange)
{
    DocumentPropertyWindow w;
    ASSERT_TRUE(wxMkdir(wxString::FromUTF8(w.dir.file("run"))));
    WriteFile(w.dir.file("run/.wxcdim"), "z -1 1\n");
    auto doc = w.Molecule("run");
    mol* rec = doc->CurMol();
    // A plain molecule ignores the file.
    EXPECT_FALSE(rec->cell);
    bool ok = false;
    doc->Add_Prop_To_Molecule("/elsewhere/DOSCAR", FMT_VASP_DOSCAR, &ok, "", 0);
    ASSERT_TRUE(rec->cell);
    EXPECT_DOUBLE_EQ(double(rec->cell->GetUMZ()), -1.0);
    EXPECT_DOUBLE_EQ(double(rec->cell->GetOMZ()), 1.0);
}

wxArrayString DocumentPropertyLines(std::initializer_list<const char*> l)
{
    wxArrayString a;
    for (const char* s : l) a.Add(s);
    return a;
}

TEST(DocumentFromLines, StructuresShowEveryAtomAndFailuresKeepTheFlag)
{
    DocumentPropertyWindow w;
    bool valid = false;
    KorvixMolecule vasp(&w.core, DocumentPropertyLines({"", "", " VASP run", "x"}), 0, &valid, 0, 0);
    EXPECT_TRUE(valid);
    mol* rec = vasp.CurMol();
    EXPECT_EQ(rec->fileType, FMT_VASP);
    EXPECT_EQ(*rec->name, "Intern-Generiert");
    EXPECT_EQ(rec->info, "VASP\n");
    // Every atom shown with its default marks.
    EXPECT_TRUE(rec->atoms->Item(0)->GetBDShow(16 | 32 | 64, 0));
    EXPECT_TRUE(vasp.inFile);  // the line reader stays with the document

    // The same structure from a file keeps the display its reader chose.
    WriteFile(w.dir.file("POSCAR"), "x\n");
    KorvixMolecule file(&w.core, wxString::FromUTF8(w.dir.file("POSCAR")), 0, &valid, 0, 0);
    EXPECT_FALSE(file.CurMol()->atoms->Item(0)->GetBDShow(16 | 32 | 64, 0));

    // Nothing recognised: the report, code and kind 0, and the flag still set.
    valid = true;
    KorvixMolecule none(&w.core, DocumentPropertyLines({"alpha", "beta"}), 0, &valid, 0, 0);
    EXPECT_TRUE(valid);
    EXPECT_EQ(none.CurMol()->fileType, 0);
    EXPECT_EQ(none.CurMol()->dataKind, 0);
    ASSERT_EQ(w.rec.ui.Texts(kxRecorderUi::LAST_LINES).size(), 1u);
    EXPECT_EQ(w.rec.ui.busyDepth, 0);
}

TEST(DocumentFromLines, PropertyDocuments)
{
    DocumentPropertyWindow w;
    bool valid = false;
    KorvixMolecule band(&w.core, DocumentPropertyLines({"k 0 0 0"}), FMT_PWSCF_BAND, &valid, 0, 0);
    EXPECT_TRUE(valid);
    mol* rec = band.CurMol();
    EXPECT_EQ(*rec->name, "Intern Generiert");
    EXPECT_EQ(rec->fileType, FMT_PWSCF_BAND);
    EXPECT_EQ(rec->propType, FMT_PWSCF_BAND);
    EXPECT_EQ(rec->dataKind, DATA_PROPERTY);
    EXPECT_EQ(rec->info, "");  // this kind has no label
    EXPECT_EQ(w.core.curProperty, band.propWindow.get());

    // While a window is current the page goes into it, labelled as that window.
    KorvixMolecule more(&w.core, DocumentPropertyLines({"x"}), FMT_VASP_DOSCAR, &valid, 0, 0);
    EXPECT_TRUE(valid);
    EXPECT_FALSE(more.propWindow);
    EXPECT_EQ(static_cast<FakeProperty*>(w.core.curProperty)->added, std::vector<int>{FMT_VASP_DOSCAR});
    EXPECT_EQ(more.CurMol()->propType, FMT_VASP_DOSCAR);

    // A first window without a page is not kept.
    w.core.curProperty = nullptr;
    w.ops.pages = 0;
    KorvixMolecule empty(&w.core, DocumentPropertyLines({"x"}), FMT_VASP_DOSCAR, &valid, 0, 0);
    EXPECT_FALSE(valid);
    EXPECT_FALSE(empty.propWindow);
    EXPECT_EQ(empty.CurMol()->fileType, 0);
    EXPECT_EQ(w.rec.ui.busyDepth, 0);
}

}  // namespace
