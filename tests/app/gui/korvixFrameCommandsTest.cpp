// The commands a new user reaches through the menus of a real main window: opening, saving in the
// native format and reading back, loading an output template, saving a picture, and the commands
// that still wait for their subsystem.
#include "app/gui/MainWindowFixture.h"

#include "app/ModuleTable.h"
#include "document/Korvix_molecule.h"
#include "document/UnDo.h"
#include "document/kxFrameOps.h"
#include "model/mol.h"
#include "view/gui/kxGLCanvas.h"

#include <wx/accel.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <fstream>
#include <memory>
#include <string>

// The tests and their fixtures share a named namespace of the file's own: a test derives from
// its fixture, and compiled in a unity batch GCC wants the base no narrower in linkage than it.
namespace korvixframecommands_test {


class MenuCommands : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        frame->CreateViews(true);
        frame->SetClientSize(500, 375);
        for (int i = 0; i < 200 && !frame->View()->IsShownOnScreen(); ++i) {
            wxYield();
            wxMilliSleep(10);
        }
    }
    void TearDown() override
    {
        wxGLContext* context = frame ? frame->glContext : nullptr;
        MainWindow::TearDown();
        delete context;
    }
    // File > Open with the person choosing `path`.
    void OpenThroughMenu(const std::string& path)
    {
        rec.ui.fileAnswers.push_back(path);
        Fire(ID_FILE_OPEN);
    }
    size_t Atoms(KorvixMolecule* doc) { return doc && doc->CurMol() ? doc->CurMol()->atoms->GetCount() : 0; }

    KeepWorkingFolder cwd_;
};

std::string Head(const std::string& path, size_t n)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(&bytes[0], std::streamsize(n));
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

TEST_F(MenuCommands, OpenSaveReadBackTemplateAndPicture)
{
    TempDir in, out;
    const std::string source = in.file("nacl.cif");
    WriteFile(source, ReadFile(TestData("cif/nacl-symbol.cif")));
    OpenThroughMenu(source);
    ASSERT_EQ(frame->docList->CountItems(), 1);
    KorvixMolecule* opened = frame->Get_Actmol();
    const size_t atoms = Atoms(opened);
    ASSERT_GT(atoms, 0u);
    // The chosen file's folder is the working folder now.
    EXPECT_EQ(wxFileName::DirName(wxGetCwd()).GetFullPath(), wxFileName::DirName(in.path()).GetFullPath());

    // File > Save is offered with a document open and writes the native file where asked.
    ASSERT_TRUE(Enabled(ID_FILE_SAVE));
    const std::string saved = out.file("nacl.kvx");
    rec.ui.fileAnswers.push_back(saved);
    Fire(ID_FILE_SAVE);
    ASSERT_TRUE(wxFileExists(saved));
    EXPECT_EQ(wxFileName::DirName(wxGetCwd()).GetFullPath(), wxFileName::DirName(out.path()).GetFullPath());

    OpenThroughMenu(saved);
    ASSERT_EQ(frame->docList->CountItems(), 2);
    KorvixMolecule* back = frame->Get_Actmol();
    EXPECT_NE(back, opened);
    EXPECT_EQ(Atoms(back), atoms);
    EXPECT_EQ(back->CurMol()->dataKind & DATA_CRYSTAL, DATA_CRYSTAL);

    // File > Load GOM: the template's entry appears under Generic Output and can be chosen for
    // a crystal.
    ASSERT_TRUE(Enabled(ID_FILE_LOAD_GOM));
    const std::string gom = in.file("cell.gom");
    WriteFile(gom, "Cell lines\ni(c)\nc(m3)\n");
    rec.ui.fileAnswers.push_back(gom);
    Fire(ID_FILE_LOAD_GOM);
    ASSERT_EQ(menus.gomMenu->GetMenuItemCount(), 1u);
    EXPECT_EQ(menus.gomMenu->FindItemByPosition(0)->GetItemLabelText(), "Cell lines");
    EXPECT_TRUE(menus.gomMenu->FindItemByPosition(0)->IsEnabled());

    // Export > Pictures > PNG: the name offered is the structure's, the picture four times the view.
    ASSERT_TRUE(Enabled(ID_PICTURE_PNG));
    const std::string png = out.file("view.png");
    rec.ui.fileAnswers.push_back(png);
    Fire(ID_PICTURE_PNG);
    ASSERT_FALSE(rec.ui.entries.empty());
    EXPECT_EQ(rec.ui.entries.back().kind, kxRecorderUi::SAVE_FILE);
    EXPECT_EQ(rec.ui.entries.back().name, *back->CurMol()->name + ".png");
    ASSERT_TRUE(wxFileExists(png));
    EXPECT_EQ(Head(png, 4), "\x89PNG");
    wxImage picture(png, wxBITMAP_TYPE_PNG);
    const wxSize view = frame->View()->GetClientSize();
    EXPECT_EQ(picture.GetWidth(), 4 * (view.GetWidth() / 4 * 4));
    EXPECT_EQ(picture.GetHeight(), 4 * (view.GetHeight() / 4 * 4));
    EXPECT_TRUE(rec.ui.Messages().empty());
}

// A command kept on the waiting list must not have a handler that does anything: run its handler
// directly, with a crystal open, and nothing is asked, opened or listed.
TEST_F(MenuCommands, WaitingCommandsHaveNoWorkingHandler)
{
    TempDir in;
    const std::string source = in.file("nacl.cif");
    WriteFile(source, ReadFile(TestData("cif/nacl-symbol.cif")));
    OpenThroughMenu(source);
    ASSERT_EQ(frame->docList->CountItems(), 1);
    rec.ui.Clear();
    const size_t children = frame->GetChildren().GetCount();
    for (int id : kxPendingCommandIds()) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(kxCommandPending(id));
        rec.ui.fileAnswers.push_back(in.file("answer"));
        wxCommandEvent event(wxEVT_MENU, id);
        frame->RunHandler(event);
        wxYield();
        EXPECT_TRUE(rec.ui.entries.empty());
        rec.ui.Clear();
        rec.ui.fileAnswers.clear();
        EXPECT_EQ(frame->docList->CountItems(), 1);
        EXPECT_EQ(frame->GetChildren().GetCount(), children);
        EXPECT_FALSE(wxFileExists(in.file("answer")));
        // The menus keep it disabled whatever the state says.
        if (wxMenuItem* item = menus.menuBar->FindItem(id)) { EXPECT_FALSE(item->IsEnabled()); }
    }
}

bool Bonded(mol* r, kvo_atom* i, kvo_atom* j)
{
    for (kvo_bond* b : *r->curGStep->bonds)
        if (b && b->GetType() == 1 && ((b->GetAtomi() == i && b->GetAtomj() == j) || (b->GetAtomi() == j && b->GetAtomj() == i)))
            return true;
    return false;
}

// Edit > Undo takes back a bond change and a label switch, last first, through the main window's
// atom tools; then it is disabled again. Restore Orig.Pos. puts back the rotation and the pan.
TEST_F(MenuCommands, UndoAndRestoreThroughTheMenus)
{
    TempDir in;
    const std::string source = in.file("nacl.cif");
    WriteFile(source, ReadFile(TestData("cif/nacl-symbol.cif")));
    OpenThroughMenu(source);
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    ASSERT_GE(r->atoms->GetCount(), 2u);
    kvo_atom* a = r->atoms->Item(0);
    kvo_atom* b = r->atoms->Item(1);
    EXPECT_FALSE(Enabled(wxID_UNDO));

    // The tools switch, then register what they did, as the atom tools do.
    const bool wasBonded = Bonded(r, a, b);
    frame->ops->Handle_Bond(a, b, 1, 1, 1, false, false, false, -1.0, nullptr, 0);
    doc->Reg_Undo(UNDO_BOND, a, b, nullptr, nullptr, 1);
    const int labelBefore = a->GetDShow(0) & DSHOW_LABEL;
    frame->ops->Handle_Symbols(a);
    doc->Reg_Undo(UNDO_ATOM_ATTR, a, nullptr, nullptr, nullptr, UNDO_ATTR_SYMBOL);
    ASSERT_NE(Bonded(r, a, b), wasBonded);
    ASSERT_NE(a->GetDShow(0) & DSHOW_LABEL, labelBefore);
    EXPECT_TRUE(Enabled(wxID_UNDO));

    Fire(wxID_UNDO);
    EXPECT_EQ(a->GetDShow(0) & DSHOW_LABEL, labelBefore);
    EXPECT_NE(Bonded(r, a, b), wasBonded);
    EXPECT_TRUE(Enabled(wxID_UNDO));
    Fire(wxID_UNDO);
    EXPECT_EQ(Bonded(r, a, b), wasBonded);
    EXPECT_FALSE(Enabled(wxID_UNDO));

    // Turned, panned and moved; Restore Orig.Pos. gives back the first orientation.
    float first[4];
    for (int i = 0; i < 4; ++i) first[i] = r->rotQuat[i];
    r->rotQuat[0] = 0.6f;
    r->rotQuat[3] = 0.8f;
    r->pan[0] = 0.3;
    r->moveOffset[2] = 2.0;
    ASSERT_TRUE(Enabled(ID_RESTORE_ORIENTATION));
    Fire(ID_RESTORE_ORIENTATION);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(r->rotQuat[i], first[i]) << i;
    EXPECT_EQ(r->pan[0], 0.0);
    EXPECT_EQ(r->moveOffset[2], 0.0);
    EXPECT_TRUE(rec.ui.Messages().empty());
}

// A ".wxcdim" side-car beside a CIF widens the displayed range. NaCl's conventional cell holds
// an atom on every point of a grid of step a/2 (sodium where the three indices add up to an even
// number, chlorine elsewhere), so one cell shows 3 x 3 x 3 = 27 atoms and two cells along a
// show 5 x 3 x 3 = 45. The same crystal as a POSCAR (written by ASE from the CIF) has no
// independent atoms of its own: the side-car range builds the same atoms from its 8.
TEST_F(MenuCommands, SideCarRangeShowsTwoCellsAlongA)
{
    struct Row {
        const char* file;
        const char* name;
        const char* sideCar;
        size_t atoms;
    } rows[] = {{"cif/nacl-symbol.cif", "nacl.cif", nullptr, 27},
                {"cif/nacl-symbol.cif", "nacl.cif", "x 0 2\n", 45},
                {"cif/nacl-symbol.poscar", "POSCAR", "x 0 2\n", 45},
                {"cif/nacl-symbol.poscar", "POSCAR", "x 0 2\ny 0 2\nz 0 2\n", 125}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + (row.sideCar ? row.sideCar : "none"));
        TempDir in;
        const std::string source = in.file(row.name);
        WriteFile(source, ReadFile(TestData(row.file)));
        if (row.sideCar) WriteFile(in.file(".wxcdim"), row.sideCar);
        const int listed = frame->docList->CountItems();
        OpenThroughMenu(source);
        ASSERT_EQ(frame->docList->CountItems(), listed + 1);
        KorvixMolecule* doc = frame->Get_Actmol();
        ASSERT_EQ(doc, frame->docList->ItemAt(listed));
        EXPECT_EQ(Atoms(doc), row.atoms);
    }
}

// File > Quit stops the active document's timer and writes a missing defaults_pref; closing the
// window any other way writes nothing.
TEST_F(MenuCommands, QuitWritesMissingDefaultsAndStopsTheTimer)
{
    const wxString defaults = frame->prefsDir + "defaults_pref";
    if (wxFileExists(defaults)) { ASSERT_TRUE(wxRemoveFile(defaults)); }
    wxGLContext* context = frame->glContext;
    frame->Destroy();
    wxYield();
    delete context;
    EXPECT_FALSE(wxFileExists(defaults));

    // A second window without menus (the first one's went with it).
    frame = new korvixFrame(nullptr, nullptr, "Korvix", wxDefaultPosition, wxSize(800, 600));
    TempDir in;
    const std::string source = in.file("nacl.cif");
    WriteFile(source, ReadFile(TestData("cif/nacl-symbol.cif")));
    frame->CharFileOpen(source, 0);
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    doc->running = true;
    doc->StartStop();
    ASSERT_TRUE(doc->running);
    wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
    frame->OnExit(quit);
    EXPECT_FALSE(doc->running);
    EXPECT_TRUE(wxFileExists(defaults));
    wxYield();
    frame = nullptr;
}

// Ctrl+9 and Ctrl+0 stay on Energy1 and Energy2 when a menu update names the energies after the
// file's words (an energy label without them would drop the shortcut).
TEST_F(MenuCommands, EnergyShortcutsSurviveMenuUpdates)
{
    KorvixMolecule* doc = AddEthane();
    doc->CurMol()->hasEnergy1 = true;
    menus.Adjust_Menus();
    menus.Adjust_Menus();
    const struct {
        int id;
        int key;
    } rows[] = {{ID_SHOW_ENERGY1, '9'}, {ID_SHOW_ENERGY2, '0'}};
    for (const auto& row : rows) {
        wxMenuItem* item = frame->GetMenuBar()->FindItem(row.id);
        ASSERT_NE(item, nullptr);
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        ASSERT_NE(accel, nullptr) << item->GetItemLabel();
        EXPECT_EQ(accel->GetKeyCode(), row.key);
        EXPECT_EQ(accel->GetFlags(), wxACCEL_CTRL);
    }
}

// The shortcuts reach greyed value entries too: there they change nothing and set no check mark;
// on a structure with the value they switch it and the mark follows.
TEST_F(MenuCommands, ValueShortcutsOnGreyedEntriesSetNoCheckMark)
{
    const struct {
        int id;
        bool mol::*has;
        bool mol::*shown;
    } rows[] = {{ID_SHOW_ENERGY1, &mol::hasEnergy1, &mol::showEnergy1},
                {ID_SHOW_ENERGY2, &mol::hasEnergy2, &mol::showEnergy2},
                {ID_SHOW_CHARGE1, &mol::hasCharge1, &mol::showCharge1},
                {ID_SHOW_CHARGE2, &mol::hasCharge2, &mol::showCharge2}};
    KorvixMolecule* doc = AddEthane();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        mol* r = doc->CurMol();
        for (bool has : {false, true}) {
            r->*row.has = has;
            r->*row.shown = false;
            menus.Adjust_Menus();
            Fire(row.id);
            menus.Adjust_Menus();
            wxMenuItem* item = frame->GetMenuBar()->FindItem(row.id);
            EXPECT_EQ(item->IsEnabled(), has);
            EXPECT_EQ(item->IsChecked(), has);
            EXPECT_EQ(r->*row.shown, has);
        }
    }
}

// A file that declares both charges, names neither and gives values for some atoms only: the
// entries read "Charge1" and "Charge2", their shortcuts tick them, and the view draws the values
// (0 where the file gave none).
TEST_F(MainWindowDraw, ChargesDeclaredWithoutNamesOrValuesShowAndDraw)
{
    constexpr int W = 500, H = 400;
    kxGLCanvas* view = ShowViews(W, H);
    ASSERT_NE(view, nullptr);
    TempDir dir;
    const std::string path = dir.file("partial-charges.kvx");
    WriteFile(path, "KORVIXINTERNAL Version 2.1.0\nNumber of Atoms: 3\nType of Data   : 1\nCharge1 Name :\n"
                    "Charge2 Name : \t\n-------\nC 0.0 0.0 0.0 0 53 1 -0.40 0.10\nC 1.5 0.0 0.0 0 53 2\n"
                    "H 2.0 1.0 0.0 0 53 3 0.20\n");
    ASSERT_TRUE(kxCharFileOpen(frame, wxString::FromUTF8(path), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    ASSERT_EQ(r->atoms->GetCount(), 3u);
    ASSERT_TRUE(r->hasCharge1 && r->hasCharge2);
    const struct {
        int id;
        const char* label;
        bool mol::*shown;
    } rows[] = {{ID_SHOW_CHARGE1, "Charge1", &mol::showCharge1}, {ID_SHOW_CHARGE2, "Charge2", &mol::showCharge2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        menus.Adjust_Menus();
        wxMenuItem* item = frame->GetMenuBar()->FindItem(row.id);
        EXPECT_EQ(item->GetItemLabelText(), row.label);
        EXPECT_TRUE(item->IsEnabled());
        Fire(row.id);
        menus.Adjust_Menus();
        EXPECT_TRUE(r->*row.shown);
        EXPECT_TRUE(item->IsChecked());
        view->MakeCurrent();
        frame->DrawFrame();
    }
    EXPECT_NEAR(r->atoms->Item(0)->GetCharge1(0), -0.40, 1e-12);
    EXPECT_NEAR(r->atoms->Item(0)->GetCharge2(0), 0.10, 1e-12);
    EXPECT_EQ(r->atoms->Item(1)->GetCharge1(0), 0.0);
}

}  // namespace korvixframecommands_test
