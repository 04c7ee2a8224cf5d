// The main window with open documents: choosing, closing and merging them, the display switches,
// and every command fired with a crystal open.
#include "app/gui/MainWindowFixture.h"

#include "document/Korvix_molecule.h"
#include "app/CommandLine.h"
#include "app/ModuleTable.h"
#include "model/mol.h"
#include "model/kvo_cryst.h"
#include "model/kvoatom.h"
#include "view/gui/AtomDialogs.h"

#include <wx/filefn.h>

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <set>

// The tests and their fixtures share a named namespace of the file's own: a test derives from
// its fixture, and compiled in a unity batch GCC wants the base no narrower in linkage than it.
namespace korvixframedocuments_test {

class WithDocuments : public MainWindow {
protected:
    // A listed document with one record, made the active document as file opening does.
    KorvixMolecule* Add(const wxString& name, int dataKind, int atoms = 4, bool cell = false)
    {
        auto* doc = new KorvixMolecule(frame);
        mol* r = new mol();
        doc->Init_Molec(r);
        r->name = std::make_unique<wxString>(name);
        r->dataKind = dataKind;
        r->fileType = 3;
        r->showCell = true;
        if (cell) r->cell = std::make_shared<cryst>();
        for (int i = 0; i < atoms; ++i) r->atoms->Append(new kvo_atom());
        r->menuNumber = frame->nextDocNumber++;
        doc->mols.Append(r);
        frame->docList->Append(std::unique_ptr<KorvixMolecule>(doc));
        menus.AppendMenu(name, kxMoleculeMenuId(r->menuNumber));
        frame->Set_Actmol(frame->docList->CountItems() - 1);
        return doc;
    }
    mol* R(KorvixMolecule* doc) { return doc->CurMol(); }
    bool CheckedInMenu(KorvixMolecule* doc)
    {
        return menus.moleculeMenu->FindItem(kxMoleculeMenuId(R(doc)->menuNumber))->IsChecked();
    }
};

TEST_F(WithDocuments, ChoosingMovesTheCheckMarkAndTitle)
{
    KorvixMolecule* a = Add("/data/a.xyz", DATA_MOLECULE);
    KorvixMolecule* b = Add("/data/50%.xyz", DATA_MOLECULE);
    EXPECT_EQ(frame->Get_Actmol(), b);
    EXPECT_TRUE(CheckedInMenu(b));
    EXPECT_FALSE(CheckedInMenu(a));
    EXPECT_EQ(frame->GetTitle(), "Korvix 2.1.0: /data/50%.xyz");

    Fire(kxMoleculeMenuId(R(a)->menuNumber));
    EXPECT_EQ(frame->Get_Actmol(), a);
    EXPECT_TRUE(CheckedInMenu(a));
    EXPECT_FALSE(CheckedInMenu(b));
    EXPECT_TRUE(menus.menuBar->FindItem(ID_FILE_CLOSE)->IsEnabled());
}

TEST_F(WithDocuments, DocumentsPastTheSixtiethCanBeChosen)
{
    frame->nextDocNumber = 75;
    KorvixMolecule* late = Add("late", DATA_MOLECULE);
    Add("later", DATA_MOLECULE);
    Fire(kxMoleculeMenuId(75));
    EXPECT_EQ(frame->Get_Actmol(), late);
}

TEST_F(WithDocuments, ClosingActivatesTheRightNeighbour)
{
    const struct {
        int active;
        const char* remains;
        const char* nowActive;
    } cases[] = {{1, "AC", "C"}, {2, "AB", "A"}, {0, "BC", "C"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active);
        KorvixMolecule* docs[3] = {Add("A", 1), Add("B", 1), Add("C", 1)};
        frame->Set_Actmol(c.active);
        Fire(ID_FILE_CLOSE);
        ASSERT_EQ(frame->docList->CountItems(), 2);
        wxString names;
        for (int i = 0; i < 2; ++i) names += *R(frame->docList->ItemAt(i))->name;
        EXPECT_EQ(names, c.remains);
        ASSERT_NE(frame->Get_Actmol(), nullptr);
        EXPECT_EQ(*R(frame->Get_Actmol())->name, c.nowActive);
        EXPECT_TRUE(CheckedInMenu(frame->Get_Actmol()));
        EXPECT_EQ(menus.moleculeMenu->GetMenuItemCount(), 6u);
        (void)docs;
        // close the rest
        Fire(ID_FILE_CLOSE);
        Fire(ID_FILE_CLOSE);
        EXPECT_EQ(frame->docList->CountItems(), 0);
        EXPECT_EQ(frame->Get_Actmol(), nullptr);
        EXPECT_EQ(frame->GetTitle(), "Korvix Version 2.1.0");
        EXPECT_FALSE(menus.menuBar->FindItem(ID_FILE_CLOSE)->IsEnabled());
    }
    EXPECT_TRUE(rec.ui.Messages().empty());
}

TEST_F(WithDocuments, MergedRecordOutlivesItsSource)
{
    KorvixMolecule* a = Add("A", DATA_MOLECULE);
    KorvixMolecule* b = Add("B", DATA_MOLECULE);
    wxArrayString offered;
    frame->runMergeDialog = [&offered](const wxArrayString& choices) {
        offered = choices;
        return 1;
    };
    Fire(ID_MERGE_MOLECULE);
    EXPECT_EQ(offered, wxArrayString(2, std::vector<wxString>{"Cancel", "A"}.data()));
    ASSERT_EQ(b->mols.GetCount(), 2u);
    EXPECT_TRUE(b->merged);
    // Merged: merging the coordinate systems is offered.
    EXPECT_FALSE(kxCommandPending(ID_UCS_MERGE));
    EXPECT_TRUE(menus.menuBar->FindItem(ID_UCS_MERGE)->IsEnabled());
    frame->Set_Actmol(0);
    Fire(ID_FILE_CLOSE);  // closes A; its record stays with B
    EXPECT_EQ(frame->Get_Actmol(), b);
    EXPECT_EQ(*b->mols.Item(1)->name, "A");
    (void)a;
}

TEST_F(WithDocuments, CopyGetsItsOwnEntryAndWaitsToBeChosen)
{
    KorvixMolecule* a = Add("A", DATA_CRYSTAL, 3, true);
    frame->dispStyle = 4;
    KorvixMolecule* copy = frame->Copy_Molecule(a, nullptr, "MergedMolecule", false, true);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(frame->docList->CountItems(), 2);
    EXPECT_EQ(frame->docList->ItemAt(1), copy);
    EXPECT_EQ(R(copy)->displayStyle, 4);
    EXPECT_EQ(R(copy)->menuNumber, R(a)->menuNumber + 1);
    EXPECT_EQ(R(copy)->atoms->GetCount(), 3u);
    wxMenuItem* item = menus.moleculeMenu->FindItem(kxMoleculeMenuId(R(copy)->menuNumber));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText(), "MergedMolecule");
    EXPECT_FALSE(item->IsChecked());
    EXPECT_EQ(frame->Get_Actmol(), a);
    Fire(kxMoleculeMenuId(R(copy)->menuNumber));
    EXPECT_EQ(frame->Get_Actmol(), copy);
    EXPECT_TRUE(CheckedInMenu(copy));
    EXPECT_FALSE(CheckedInMenu(a));
}

TEST_F(WithDocuments, DisplaySwitches)
{
    KorvixMolecule* doc = Add("cell", DATA_CRYSTAL, 4, true);
    mol* r = R(doc);
    Fire(ID_SHOW_X_ATOM);
    EXPECT_TRUE(r->showXAtom);
    EXPECT_FALSE(r->showXCube);
    Fire(ID_SHOW_X_CUBE);
    EXPECT_TRUE(r->showXCube);
    EXPECT_FALSE(r->showXAtom);

    Fire(ID_STYLE_HIDE);
    EXPECT_EQ(frame->dispStyle, -1);
    EXPECT_EQ(r->displayStyle, -1);
    EXPECT_TRUE(menus.menuBar->FindItem(ID_STYLE_HIDE)->IsChecked());
    Fire(ID_STYLE_LINES);
    EXPECT_EQ(frame->dispStyle, 1);

    doc->matrixMode = 3;
    Fire(ID_ELLIPSOID_STYLE_2);
    EXPECT_EQ(doc->matrixMode, 2);
    Fire(ID_ELLIPSOID_STYLE_2);
    EXPECT_EQ(doc->matrixMode, 0);

    // The Cell check mark shows whether the cell is drawn.
    EXPECT_TRUE(menus.menuBar->FindItem(ID_SHOW_CELL)->IsChecked());
    Fire(ID_SHOW_CELL);
    EXPECT_FALSE(r->showCell);
    EXPECT_FALSE(menus.menuBar->FindItem(ID_SHOW_CELL)->IsChecked());

    r->showDistances = true;
    r->showSymbols = true;
    Fire(ID_CLEAN_DISPLAY);
    EXPECT_FALSE(r->showSymbols);
    EXPECT_TRUE(r->showDistances);
    EXPECT_EQ(menus.menuBar->FindItem(ID_MODULE_DIALOG)->GetItemLabel(), "Crystal-&Module\tCtrl-M");

    // While the menus are being set, their check-mark events do not act.
    menus.adjustingMenus = true;
    Fire(ID_SHOW_SYMBOLS);
    menus.adjustingMenus = false;
    EXPECT_FALSE(r->showSymbols);
}

TEST_F(WithDocuments, MoleculeInfoWindowShowsAndHides)
{
    KorvixMolecule* doc = Add("benzene", DATA_MOLECULE);
    R(doc)->info = "XMol\n";
    Fire(ID_MOLECULE_INFO);
    EXPECT_EQ(menus.moleculeMenu->GetLabel(ID_MOLECULE_INFO), "Hide Molecule Info");
    Fire(ID_MOLECULE_INFO);
    EXPECT_EQ(menus.moleculeMenu->GetLabel(ID_MOLECULE_INFO), "Show Molecule Info");
    Fire(ID_MOLECULE_INFO);
    Fire(ID_MOLECULE_INFO_CLOSE, wxEVT_BUTTON);
    EXPECT_EQ(menus.moleculeMenu->GetLabel(ID_MOLECULE_INFO), "Hide Molecule Info");
}

// With a crystal and a molecule open, every command runs without harm (closing and merging
// included); the menus and the document list stay in step.
TEST_F(WithDocuments, EveryCommandWithACrystalOpen)
{
    Add("molecule", DATA_MOLECULE);
    Add("crystal", DATA_CRYSTAL, 4, true);
    frame->runMergeDialog = [](const wxArrayString& choices) { return int(choices.size()) - 1; };
    frame->runPrintOptions = [](kxPrintOptions&) { return false; };  // the print is cancelled
    // Commands that write into the working folder (the Cinema 4D header) write into a fresh one.
    TempDir folder;
    KeepWorkingFolder keep(folder.path());
    std::set<int> ids;
    for (int k = 0; k < MENU_COUNT; ++k) {
        const kxMenuDef& def = kxGetMenuDef(static_cast<kxMenuKey>(k));
        for (std::size_t i = 0; i < def.count; ++i)
            if (def.rows[i].kind == MI_NORMAL || def.rows[i].kind == MI_CHECK) ids.insert(def.rows[i].id);
    }
    std::size_t n = 0;
    const kxEventRow* rows = kxEventRows(&n);
    for (std::size_t i = 0; i < n; ++i) ids.insert(rows[i].firstId);
    ids.erase(wxID_EXIT);
    ids.erase(ID_FILE_CLOSE);  // fired last
    // A command that asks in a modal window of its own (the MPEG options) is answered Cancel.
    const auto cancelModal = [] {
        wxTheApp->CallAfter([] {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
        });
    };
    for (int id : ids) {
        SCOPED_TRACE(id);
        cancelModal();
        Fire(id);
        cancelModal();
        Fire(id, wxEVT_BUTTON);
        wxYield();
    }
    // New Z-Matrix and New Crystal listed documents of their own; once the Z-matrix builder is
    // open on its new document, the later New entries ask whether to reuse it (the recorder says
    // yes). Merge Coord.Sys. listed its merged copy.
    EXPECT_EQ(frame->docList->CountItems(), 5);
    const std::vector<wxString> asked = rec.ui.Texts(kxRecorderUi::QUESTION);
    EXPECT_NE(std::find(asked.begin(), asked.end(), "Use existing actual molecule?"), asked.end());
    Fire(ID_FILE_CLOSE);
    EXPECT_EQ(frame->docList->CountItems(), 4);
    EXPECT_EQ(int(menus.moleculeMenu->GetMenuItemCount()), 4 + frame->docList->CountItems());
}

TEST_F(WithDocuments, BundledExampleFromTheCommandLineIsListedAndChecked)
{
    const wxString example = wxString(SourceDir()) + "/examples/benzene.xyz";
    const kxCommandLine cl = kxParseCommandLine({example});
    ASSERT_EQ(cl.actions.size(), 1u);
    EXPECT_EQ(kxRunFilePass(frame, cl.actions), 0);
    ASSERT_EQ(frame->docList->CountItems(), 1);
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(R(doc)->atoms->GetCount(), 12u);
    wxMenuItem* item = menus.moleculeMenu->FindItem(kxMoleculeMenuId(R(doc)->menuNumber));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsChecked());
    EXPECT_NE(item->GetItemLabelText().Find("benzene.xyz"), wxNOT_FOUND);
}

TEST_F(WithDocuments, UnreadableStartFilesFailAndKeepTheOpenDocuments)
{
    KorvixMolecule* open = Add("/data/a.xyz", DATA_MOLECULE);
    TempDir dir;
    const char garbage[] = "\x01\x02\x03 not a structure\n\xff\xfe";
    WriteFile(dir.file("garbage.xyz"), std::string(garbage, sizeof garbage));
    using A = kxStartAction;
    for (const wxString& path : {wxString(dir.file("garbage.xyz")), wxString(dir.file("missing.xyz"))}) {
        wxString reason;
        EXPECT_FALSE(frame->OpenStartFile({A::OPEN_STRUCTURE, path, 0}, &reason)) << path;
        EXPECT_FALSE(reason.empty()) << path;
    }
    EXPECT_EQ(frame->docList->CountItems(), 1);
    EXPECT_EQ(frame->Get_Actmol(), open);
    EXPECT_TRUE(CheckedInMenu(open));
}

// A window run told of a start file that is missing or no regular file only on standard error,
// and showed "No molecule loaded." as if nothing had been named: the person at the window gets
// the message File > Open shows, naming the file and its kind, and the run goes on with the next
// word.
TEST_F(WithDocuments, StartFilesThatAreNoFilesAreToldAtTheWindowAsFileOpenTellsThem)
{
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    WriteFile(dir.file("good.xyz"), "1\none atom\nNa 0 0 0\n");
    const struct {
        std::string path;
        const char* why;
    } rows[] = {
        {dir.file("folder"), "it is a folder, not a regular file"},
        {dir.file("pipe"), "it is a named pipe (FIFO), not a regular file"},
        {"/dev/null", "it is a character device, not a regular file"},
        {dir.file("missing.xyz"), "No such file or directory"},
    };
    std::vector<wxString> words;
    for (const auto& r : rows) words.push_back(r.path);
    words.push_back(dir.file("good.xyz"));
    EXPECT_EQ(kxRunFilePass(frame, kxParseCommandLine(words).actions, true), 1);
    const std::vector<wxString> told = rec.ui.Messages();
    ASSERT_EQ(told.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(told[i], "Could not open File!\n" + rows[i].path + ": " + rows[i].why);
    // The word after them still opened.
    ASSERT_EQ(frame->docList->CountItems(), 1);
    EXPECT_EQ(R(frame->Get_Actmol())->atoms->GetCount(), 1u);
}

}  // namespace korvixframedocuments_test

namespace korvixframedocuments_test {

// The main window's close box, as the window manager closes it.
constexpr int kCloseBox = -1;

struct UnsavedRow {
    const char* name;
    int entry;
    bool change;
    bool batch;
    std::optional<kxUi::SaveAnswer> answer;  // none: no question expected
    bool goes;                               // the document closes / the program quits
};

class UnsavedChanges : public MainWindow, public ::testing::WithParamInterface<UnsavedRow> {};

// File > Close and File > Quit with a document opened from a file, through their menu entries, and
// the main window's close box.
// A document changed since it was opened or saved is asked about (Save, Discard, Cancel); Save
// writes it where the chooser says and then goes on; Cancel keeps it and the program; a document
// as it was opened, and any document in a run without a person, goes without a question.
TEST_P(UnsavedChanges, CloseAndQuitAskBeforeChangesAreLost)
{
    const UnsavedRow& row = GetParam();
    frame->hideWindow = row.batch;
    TempDir out;
    const std::string example = SourceDir() + "/examples/benzene.xyz";
    ASSERT_TRUE(kxCharFileOpen(frame, example, 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    // Changed through Action > Modify Atom: the atoms shifted so that the picked third atom sits
    // at the origin.
    double x3, y3, z3;
    doc->CurMol()->atoms->Item(3)->GetPos(&x3, &y3, &z3, 0);
    if (row.change) {
        Fire(ID_MODIFY_ATOM);
        doc->pickAtom[0] = doc->CurMol()->atoms->Item(3);
        ASSERT_NE(Find<CalcAtom>(), nullptr);
        Press(Find<CalcAtom>(), ID_ATOMDIALOG_SHIFT_ATOMS);
        doc->pickAtom[0] = nullptr;
    }
    const std::string saved = out.file("saved.kvx");
    if (row.answer) rec.ui.saveAnswers.push_back(*row.answer);
    if (row.answer == kxUi::SAVE) rec.ui.fileAnswers.push_back(wxString::FromUTF8(saved));
    menus.Adjust_Menus();
    if (row.entry == kCloseBox) {
        frame->Close();
    } else {
        ASSERT_TRUE(Enabled(row.entry));
        Fire(row.entry);
    }

    const std::vector<wxString> asked = rec.ui.Texts(kxRecorderUi::QUESTION);
    if (row.answer) {
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].Find("benzene.xyz"), wxNOT_FOUND) << asked[0];
        EXPECT_NE(asked[0].Find("changed since it was opened or saved"), wxNOT_FOUND) << asked[0];
    } else {
        EXPECT_TRUE(asked.empty()) << asked.front();
    }
    EXPECT_TRUE(rec.ui.Messages().empty());
    if (row.entry == wxID_EXIT || row.entry == kCloseBox) {
        EXPECT_EQ(wxPendingDelete.Member(frame), row.goes);
        if (row.goes) {
            wxYield();
            frame = nullptr;  // destroyed by quitting
        }
    } else {
        EXPECT_EQ(frame->docList->CountItems(), row.goes ? 0 : 1);
        if (!row.goes) EXPECT_EQ(frame->Get_Actmol(), doc);
    }
    if (row.answer != kxUi::SAVE) return;
    // The saved file holds the shifted atoms, read back through detection.
    ASSERT_TRUE(wxFileExists(saved));
    if (!frame) MainWindow::SetUp();
    ASSERT_TRUE(kxCharFileOpen(frame, wxString::FromUTF8(saved), 0));
    KorvixMolecule* back = frame->Get_Actmol();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->CurMol()->atoms->GetCount(), 12u);
    const veca* d = back->CurMol()->atoms->Item(0)->GetDisPos();
    ASSERT_NE(d, nullptr);
    // The native file keeps displacements to three decimals.
    EXPECT_NEAR(d->x, -x3, 6e-4);
    EXPECT_NEAR(d->y, -y3, 6e-4);
    EXPECT_NEAR(d->z, -z3, 6e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Doors, UnsavedChanges,
    ::testing::Values(UnsavedRow{"CloseUnchanged", ID_FILE_CLOSE, false, false, std::nullopt, true},
                      UnsavedRow{"CloseCancel", ID_FILE_CLOSE, true, false, kxUi::CANCEL, false},
                      UnsavedRow{"CloseDiscard", ID_FILE_CLOSE, true, false, kxUi::DISCARD, true},
                      UnsavedRow{"CloseSave", ID_FILE_CLOSE, true, false, kxUi::SAVE, true},
                      UnsavedRow{"CloseInABatchRun", ID_FILE_CLOSE, true, true, std::nullopt, true},
                      UnsavedRow{"QuitUnchanged", wxID_EXIT, false, false, std::nullopt, true},
                      UnsavedRow{"QuitCancel", wxID_EXIT, true, false, kxUi::CANCEL, false},
                      UnsavedRow{"QuitDiscard", wxID_EXIT, true, false, kxUi::DISCARD, true},
                      UnsavedRow{"QuitSave", wxID_EXIT, true, false, kxUi::SAVE, true},
                      UnsavedRow{"QuitInABatchRun", wxID_EXIT, true, true, std::nullopt, true},
                      UnsavedRow{"CloseBoxUnchanged", kCloseBox, false, false, std::nullopt, true},
                      UnsavedRow{"CloseBoxCancel", kCloseBox, true, false, kxUi::CANCEL, false},
                      UnsavedRow{"CloseBoxDiscard", kCloseBox, true, false, kxUi::DISCARD, true}),
    [](const ::testing::TestParamInfo<UnsavedRow>& info) { return std::string(info.param.name); });

}  // namespace korvixframedocuments_test
