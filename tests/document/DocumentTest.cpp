/*
 * Tests how a document is made from a file: which reader gets it, what the record then holds, and
 * what happens when nothing fits. Fake readers stand in for the real ones, so a few words of text
 * are enough to steer detection. Some tests build a KorvixMolecule directly and own it; others go
 * through kxFileOpen or kxCharFileOpen, which put the documents into the core's list. A
 * multi-block CIF adds a further path: lines left over by one reader wait in core.pendingLines and
 * become the next document. The recorders for UI and frame calls show which messages and menu
 * changes came out.
 */
#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "app/EventId.h"
#include "document/FileOpen.h"
#include "model/FileType.h"
#include "document/ImporterRegistry.h"
#include "document/Korvix_molecule.h"
#include "model/import_func.h"
#include "document/kxList.h"
#include "base/kxUi.h"
#include "model/block_file.h"
#include "support/TestSupport.h"

#include <wx/filefn.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace {

// A reader that accepts (one atom; optionally storing its own code and kind) or refuses, leaving
// behind what a careless reader leaves.
class FakeReader : public import_func {
public:
    // With ownCode 0 an accepting reader leaves fileType and dataKind alone, so the values a test
    // then finds were set by the document, not by the reader.
    FakeReader(mol* t, bool accept, int ownCode = 0, int ownKind = 0) : import_func(t)
    {
        if (accept) {
            t->atoms->Append(new kvo_atom(6, 0, 0, 0));
            if (ownCode) {
                t->fileType = ownCode;
                t->dataKind = ownKind;
            }
        } else {
            // A refusal that dirties five fields of the record and adds no atom.
            // ARefusedReaderLeavesNothingForTheNext looks for traces of each.
            t->fileType = 99;
            t->dataKind = DATA_BOX;
            t->cell.reset(new cryst);
            t->steps->Append(new _gstep);
            t->info += "junk\n";
        }
    }
};

// Reads one "data_" block from the reader's position and stops on the next block's first line.
class FakeCif : public import_func {
public:
    // With consume false the reader returns before it touches the file: no line taken and no atom
    // added.
    FakeCif(mol* t, KorvixMolecule* doc, bool consume = true) : import_func(t)
    {
        if (!consume) return;
        block_file* r = doc->inFile.get();
        char buf[200];
        // getline() fills the buffer set here, so this has to come before the loop. The block_file
        // stays the document's; the reader just borrows it.
        r->SetLine(sizeof(buf), buf);
        bool inBlock = false;
        while (r->getline()) {
            std::string l(buf);
            if (l.rfind("data_", 0) == 0) {
                // The second "data_" line has already been read when the loop ends. It must still
                // open the next block, which is why LongCifLinesReachThePendingLines expects it as
                // the first pending line.
                if (inBlock) break;
                inBlock = true;
            } else if (inBlock && l.rfind("atom", 0) == 0) {
                t->atoms->Append(new kvo_atom(6, 0, 0, 0));
            }
        }
    }
};

// One core with its recorders and a temporary folder, fresh for each test. Documents keep a
// pointer to the core, so declare them after the DocumentWindow and they are destroyed before it.
struct DocumentWindow {
    kxCore core;
    RecordingOps ops;
    kxScopedRecorder rec;
    TempDir dir;

    DocumentWindow()
    {
        core.ops = &ops;
        // Empties the registry first, so that detection can reach the fakes below and no real
        // reader.
        core.importers.Clear();
        core.importers.Register("turbomol", [](const kxImportArgs& a) { return new FakeReader(a.target, true); });
        core.importers.Register("pdb", [](const kxImportArgs& a) { return new FakeReader(a.target, false); });
        // Accepts just as turbomol does, so a wrong choice between the two shows in the label of
        // the record and not as a failed open.
        core.importers.Register("lmto", [](const kxImportArgs& a) { return new FakeReader(a.target, true); });
        core.importers.Register("xmol", [](const kxImportArgs& a) { return new FakeReader(a.target, true); });
        core.importers.Register("vasp", [](const kxImportArgs& a) {
            return new FakeReader(a.target, true, FMT_VASP, DATA_CRYSTAL);
        });
        core.importers.Register("cif", [](const kxImportArgs& a) { return new FakeCif(a.target, a.doc); });
    }
    // Writes the file and builds the document on it without kxFileOpen. The caller owns the
    // result, and valid reports whether a reader accepted.
    std::unique_ptr<KorvixMolecule> Open(const std::string& name, const std::string& text, bool* valid)
    {
        WriteFile(dir.file(name), text);
        return std::unique_ptr<KorvixMolecule>(new KorvixMolecule(&core, dir.file(name), 0, valid, 0, 0));
    }
    // The list may not exist before the first document is opened, which counts as 0. Doc() has no
    // such check, so call it after Count() has shown that the position exists.
    int Count() const { return core.docList ? core.docList->CountItems() : 0; }
    KorvixMolecule* Doc(int i) const { return core.docList->ItemAt(i); }
};

}  // namespace

TEST(Document, ARefusedReaderLeavesNothingForTheNext)
{
    DocumentWindow w;
    bool valid = false;
    // The extension leads to the refusing pdb reader first, and the word TURBOMOLE in the text
    // then leads to the accepting one.
    auto doc = w.Open("x.pdb", "REMARK\n TURBOMOLE run\n", &valid);
    ASSERT_TRUE(valid);
    mol* rec = doc->CurMol();
    EXPECT_EQ(rec->info, "TurboMol\n");
    EXPECT_EQ(rec->fileType, FMT_TURBOMOLE);
    EXPECT_EQ(rec->dataKind, DATA_MOLECULE);  // no box bit of the refused reader
    EXPECT_EQ(rec->cell, nullptr);
    EXPECT_TRUE(rec->steps->IsEmpty());
    EXPECT_EQ(rec->atoms->GetCount(), 1u);
    EXPECT_NE(rec->importer, nullptr);
    EXPECT_EQ(doc->inFile, nullptr);  // the reader is released after detection
    EXPECT_EQ(*rec->name, "x.pdb");
    EXPECT_EQ(w.core.canvas->actMol, doc.get());
}

TEST(Document, FoldersDecideNothing)
{
    DocumentWindow w;
    ASSERT_TRUE(wxMkdir(w.dir.file("CTRL")));
    // The folder carries a name that would point to the LMTO reader, while the file's own name
    // says nothing and its text says TURBOMOLE.
    WriteFile(w.dir.file("CTRL/run.dat"), "first\n TURBOMOLE\n");
    bool valid = false;
    KorvixMolecule doc(&w.core, w.dir.file("CTRL/run.dat"), 0, &valid, 0, 0);
    ASSERT_TRUE(valid);
    EXPECT_EQ(doc.CurMol()->info, "TurboMol\n");  // not the LMTO reader of the folder name

    bool v2 = false;
    // The text holds no mention of VASP, so the file name alone has to decide here.
    auto poscar = w.Open("POSCAR", "Si\n1.0\n", &v2);
    ASSERT_TRUE(v2);
    EXPECT_EQ(poscar->CurMol()->info, "VASP-POSCAR\n");
    EXPECT_EQ(poscar->CurMol()->fileType, FMT_VASP);
    EXPECT_EQ(poscar->CurMol()->dataKind, DATA_CRYSTAL);
}

TEST(Document, UnrecognisedFileShowsItsLastLines)
{
    DocumentWindow w;
    // Starts as true, so the false below must have been written by the constructor.
    bool valid = true;
    auto doc = w.Open("notes.txt", "alpha\nbeta\ngamma\n", &valid);
    EXPECT_FALSE(valid);
    const auto& entries = w.rec.ui.entries;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, kxRecorderUi::LAST_LINES);
    EXPECT_EQ(entries[0].caption, "ERROR: Last 20 Lines");
    EXPECT_EQ(entries[0].text, "Can't recognize input file. Please check the file " + w.dir.file("notes.txt") + "!");
    EXPECT_GE(entries[0].lines.size(), 3u);
    EXPECT_EQ(entries[0].lines[0], "alpha");
    EXPECT_EQ(doc->CurMol()->fileType, 0);
    EXPECT_EQ(w.rec.ui.busyDepth, 0);
}

TEST(Document, NewAndMissingFiles)
{
    DocumentWindow w;
    bool valid = true;
    // No such file is written: the name NEWMOL alone gives an empty new record. The flag is false
    // although the record is filled in, so false does not by itself mean an error.
    KorvixMolecule fresh(&w.core, w.dir.file("NEWMOL"), 0, &valid, 0, 0);
    EXPECT_FALSE(valid);
    EXPECT_EQ(fresh.CurMol()->info, "New\n");
    EXPECT_EQ(*fresh.CurMol()->name, "New");
    EXPECT_EQ(fresh.CurMol()->fileType, FMT_NEW);
    EXPECT_EQ(fresh.CurMol()->dataKind, DATA_MOLECULE);

    KorvixMolecule missing(&w.core, w.dir.file("nothing.xyz"), 0, &valid, 0, 0);
    EXPECT_FALSE(valid);
    // The list is compared as a whole, which also shows that the NEWMOL document before it raised
    // no message.
    EXPECT_EQ(w.rec.ui.Messages(),
              std::vector<wxString>{"Could not open File!\n" + w.dir.file("nothing.xyz") + ": " + std::strerror(ENOENT)});
    EXPECT_EQ(w.rec.ui.busyDepth, 0);

    // A path without a folder gets ".".
    KorvixMolecule bare(&w.core, "NEWMOL", 0, &valid, 0, 0);
    EXPECT_EQ(bare.CurMol()->fileName->GetPath(), ".");
}

TEST(Document, CifWithThreeBlocksGivesThreeDocuments)
{
    DocumentWindow w;
    const std::string path = w.dir.file("three.cif");
    WriteFile(path,
              "data_A\n_cell_length_a 5\natom C\n\n"
              "data_B\n_cell_length_a 6\natom O\n\n"
              "data_C\n_cell_length_a 7\natom N\n");
    // The answer the recorded file chooser will give.
    w.rec.ui.fileAnswers = {path};
    // The working directory belongs to the whole process, so it is put back after the open, for
    // the sake of later tests.
    wxString cwd = wxGetCwd();
    kxFileOpen(&w.core, kxOpenKind::Structure);
    wxSetWorkingDirectory(cwd);

    ASSERT_EQ(w.Count(), 3);
    EXPECT_EQ(*w.Doc(0)->CurMol()->name, "three.cif");
    // The first document is named by the bare file name, the following ones by the full path and
    // their number in the file, counted from 2.
    EXPECT_EQ(*w.Doc(1)->CurMol()->name, path + "_2");
    EXPECT_EQ(*w.Doc(2)->CurMol()->name, path + "_3");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.Doc(i)->CurMol()->fileType, FMT_CIF);
        EXPECT_EQ(w.Doc(i)->CurMol()->menuNumber, i);
        EXPECT_EQ(w.Doc(i)->CurMol()->atoms->GetCount(), 1u);
    }
    EXPECT_EQ(w.core.canvas->actMolIndex, 2);
    EXPECT_EQ(w.core.canvas->actMol, w.Doc(2));
    // One past the last menuNumber: the documents took 0, 1 and 2.
    EXPECT_EQ(w.core.nextDocNumber, 3);
    EXPECT_EQ(w.ops.replays, 1);  // File > Open runs the scripts once
    auto has = [&](const std::string& call) {
        return std::find(w.ops.calls.begin(), w.ops.calls.end(), call) != w.ops.calls.end();
    };
    EXPECT_TRUE(has("append " + std::to_string(kxMoleculeMenuId(0)) + " " + path));
    EXPECT_TRUE(has("append " + std::to_string(kxMoleculeMenuId(1)) + " " + path + "_2"));
    EXPECT_TRUE(has("append " + std::to_string(kxMoleculeMenuId(2)) + " " + path + "_3"));
    // Document 1 was the checked one until document 2 arrived. The helper looks for a call
    // anywhere in the record, so the order of calls is not tested.
    EXPECT_TRUE(has("uncheck " + std::to_string(kxMoleculeMenuId(1))));
    EXPECT_TRUE(has("check " + std::to_string(kxMoleculeMenuId(2))));
}

// File > Open, Load Script and Load GOM each ask for their file in a chooser titled by what the
// file becomes; the person's cancel opens and loads nothing.
TEST(Document, EachOpenEntryTitlesItsChooserByWhatItLoads)
{
    const struct {
        kxOpenKind kind;
        const char* title;
    } cases[] = {
        {kxOpenKind::Structure, "Open Molecule"},
        {kxOpenKind::Script, "Load Script"},
        {kxOpenKind::Template, "Load GenericOutputModule"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        DocumentWindow w;
        // No answer was queued in fileAnswers, so the chooser ends as cancelled.
        kxFileOpen(&w.core, c.kind);
        ASSERT_EQ(w.rec.ui.entries.size(), 1u);
        EXPECT_EQ(w.rec.ui.entries[0].kind, kxRecorderUi::OPEN_FILE);
        EXPECT_EQ(w.rec.ui.entries[0].caption, c.title);
        EXPECT_EQ(w.Count(), 0);
        EXPECT_EQ(w.ops.replays, 0);
    }
}

TEST(Document, CifChainStopsWhenNoLineIsTaken)
{
    DocumentWindow w;
    // The second pass's reader takes nothing: the chain ends instead of repeating.
    int made = 0;
    // Takes the place of the fixture's "cif" reader. The first call gets consume true and reads
    // block A; from the second call on it is false, and block B is left untouched.
    w.core.importers.Register("cif", [&made](const kxImportArgs& a) {
        return new FakeCif(a.target, a.doc, made++ == 0);
    });
    const std::string path = w.dir.file("stuck.cif");
    WriteFile(path, "data_A\natom C\ndata_B\natom O\n_x 1\n");
    kxCharFileOpen(&w.core, path, 0);
    EXPECT_EQ(w.Count(), 1);
    EXPECT_LE(made, 3);
    // The lines of block B are dropped with the end of the chain, so they cannot turn up in a
    // later open.
    EXPECT_TRUE(w.core.pendingLines.empty());
}

TEST(Document, LongCifLinesReachThePendingLines)
{
    DocumentWindow w;
    const std::string longLine = "_note " + std::string(100000, 'x');
    bool valid = false;
    // The reader stops at data_B and so never meets the long line, which at 100006 characters is
    // far beyond its buffer of 200. Carrying it over whole is up to the document.
    auto doc = w.Open("long.cif", "data_A\natom C\ndata_B\n" + longLine + "\natom O\n", &valid);
    ASSERT_TRUE(valid);
    ASSERT_EQ(w.core.pendingLines.size(), 3u);
    EXPECT_EQ(w.core.pendingLines[0], "data_B");
    EXPECT_EQ(w.core.pendingLines[1].ToStdString(), longLine);
}

TEST(Document, FailedOpenChangesNoOtherDocument)
{
    DocumentWindow w;
    WriteFile(w.dir.file("a.xyz"), "1\n\nC 0 0 0\n");
    kxCharFileOpen(&w.core, w.dir.file("a.xyz"), 0);
    ASSERT_EQ(w.Count(), 1);
    KorvixMolecule* first = w.Doc(0);
    FakeProperty shown(1, FMT_VASP_DOSCAR);
    w.core.curProperty = &shown;

    // Forgets the calls of the first open, so that front() and back() below belong to the failing
    // one: it unchecks the active entry first and checks it again last.
    w.ops.calls.clear();
    WriteFile(w.dir.file("b.txt"), "nothing to see\n");
    kxCharFileOpen(&w.core, w.dir.file("b.txt"), 0);
    EXPECT_EQ(w.Count(), 1);
    EXPECT_EQ(w.core.canvas->actMolIndex, 0);
    EXPECT_EQ(w.core.canvas->actMol, first);
    EXPECT_EQ(w.core.curProperty, &shown);
    EXPECT_EQ(w.ops.calls.front(), "uncheck " + std::to_string(kxMoleculeMenuId(0)));
    EXPECT_EQ(w.ops.calls.back(), "check " + std::to_string(kxMoleculeMenuId(0)));
    EXPECT_EQ(w.core.nextDocNumber, 1);
    // The window is a local of this test and is destroyed before the core, which must not keep a
    // pointer to it.
    w.core.curProperty = nullptr;
}

TEST(Document, PropertyFileWithAndWithoutItsStructure)
{
    DocumentWindow w;
    ASSERT_TRUE(wxMkdir(w.dir.file("with")));
    ASSERT_TRUE(wxMkdir(w.dir.file("alone")));
    // The structure of the run: a POSCAR of the one atom the DOSCAR states.
    WriteFile(w.dir.file("with/POSCAR"), "Si\n1.0\n5 0 0\n0 5 0\n0 0 5\nSi\n1\nDirect\n0 0 0\n");
    WriteFile(w.dir.file("with/DOSCAR"), "1 1 1\n");
    WriteFile(w.dir.file("alone/DOSCAR"), "1 1 1\n");

    kxCharFileOpen(&w.core, w.dir.file("with/DOSCAR"), 0);
    ASSERT_EQ(w.Count(), 1);
    mol* rec = w.Doc(0)->CurMol();
    // Two labels in the order of reading: the structure found beside the DOSCAR, then the
    // property. The record keeps the structure's code in fileType and the DOSCAR's in propType.
    EXPECT_EQ(rec->info, "VASP-POSCAR\nVASP DOS Property\n");
    EXPECT_EQ(rec->fileType, FMT_VASP);
    EXPECT_EQ(rec->propType, FMT_VASP_DOSCAR);
    EXPECT_TRUE(rec->dataKind & DATA_PROPERTY);
    ASSERT_NE(w.core.curProperty, nullptr);
    EXPECT_EQ(w.core.curProperty, w.Doc(0)->propWindow.get());

    // Closing the document takes its own window with it, and only that.
    w.core.Remove_Document(w.Doc(0));
    EXPECT_EQ(w.core.curProperty, nullptr);

    kxCharFileOpen(&w.core, w.dir.file("alone/DOSCAR"), 0);
    ASSERT_EQ(w.Count(), 1);
    rec = w.Doc(0)->CurMol();
    // Without a structure the property file stands for the record itself: its full path is the
    // name, its code is the fileType, and the kind has no structure bit.
    EXPECT_EQ(*rec->name, w.dir.file("alone/DOSCAR"));
    EXPECT_EQ(rec->fileType, FMT_VASP_DOSCAR);
    EXPECT_EQ(rec->dataKind, DATA_PROPERTY);
}

TEST(Document, SharedRecordsCloseInAnyOrder)
{
    // Order 0 closes the document the record came from first, order 1 the one it was shared with.
    for (int order = 0; order < 2; ++order) {
        DocumentWindow w;
        bool v1 = false, v2 = false;
        auto a = w.Open("a.xyz", "1\n\nC 0 0 0\n", &v1);
        auto b = w.Open("b.xyz", "1\n\nO 0 0 0\n", &v2);
        ASSERT_TRUE(v1 && v2);
        // Merged: b holds a's record too; a's record shares its atom list as vibration atoms.
        a->CurMol()->vibAtoms = a->CurMol()->atoms;
        // From here both documents hold the same record, as item 0 of a and item 1 of b, and
        // closing one must leave it whole for the other.
        b->mols.Append(a->mols.Share(0));
        // Gives a an undo entry that refers to an atom of the shared record, so that closing a has
        // this to clear away as well.
        a->Reg_Undo(UNDO_ATOM_SHOW, a->CurMol()->atoms->Item(0), nullptr, nullptr, nullptr, 0);
        if (order == 0) {
            a.reset();
            EXPECT_EQ(b->mols.Item(1)->atoms->GetCount(), 1u);
            b.reset();
        } else {
            b.reset();
            EXPECT_EQ(a->CurMol()->atoms->GetCount(), 1u);
            a.reset();
        }
    }
}
