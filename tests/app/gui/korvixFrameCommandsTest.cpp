// The commands a new user reaches through the menus of a real main window: opening, saving in the
// native format and reading back, loading an output template, saving a picture, and the commands
// that still wait for their subsystem.
#include "app/gui/MainWindowFixture.h"

#include "app/ModuleTable.h"
#include "document/Korvix_molecule.h"
#include "model/mol.h"
#include "view/gui/kxGLCanvas.h"

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <fstream>
#include <string>

namespace {

// Gives the process its working folder back when a test has moved it.
class KeepWorkingFolder {
public:
    KeepWorkingFolder() : saved_(wxGetCwd()) {}
    ~KeepWorkingFolder() { wxSetWorkingDirectory(saved_); }

private:
    wxString saved_;
};

class MenuCommands : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        frame->CreateViews(true);
        frame->SetClientSize(400, 300);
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

}  // namespace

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
        if (wxMenuItem* item = menus.menuBar->FindItem(id)) EXPECT_FALSE(item->IsEnabled());
    }
}
