// File > Print on a document of the main window: the options, then the file, then the print.
#include "app/gui/MainWindowFixture.h"

#include "app/EventId.h"
#include "document/FileOpen.h"
#include "print/korvixPrint.h"

#include <wx/filefn.h>

TEST_F(MainWindow, FilePrintWritesTheChosenFile)
{
    TempDir dir;
    // The file chooser enters the chosen folder; the suite goes on where it was.
    struct KeepFolder {
        wxString folder = wxGetCwd();
        ~KeepFolder() { wxSetWorkingDirectory(folder); }
    } keep;
    WriteFile(dir.file("water.xyz"), "3\nwater\nO 0 0 0\nH 0.757 0.586 0\nH -0.757 0.586 0\n");
    ASSERT_TRUE(kxCharFileOpen(frame, dir.file("water.xyz"), 0));
    menus.Adjust_Menus();
    EXPECT_TRUE(Enabled(ID_FILE_PRINT));

    // Cancelled options: no file is asked for, nothing is written.
    int shown = 0;
    frame->runPrintOptions = [&](kxPrintOptions&) {
        ++shown;
        return false;
    };
    Fire(ID_FILE_PRINT);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(rec.ui.Texts(kxRecorderUi::SAVE_FILE).empty());

    // Confirmed, as FIG, into a name without the offered extension: written as named.
    frame->runPrintOptions = [&](kxPrintOptions& o) {
        EXPECT_EQ(o.qualityIndex, 0);  // the preference set's default
        o.qualityIndex = 3;
        return true;
    };
    const std::string fig = dir.file("water.fig");
    rec.ui.fileAnswers.push_back(wxString::FromUTF8(fig));
    Fire(ID_FILE_PRINT);
    ASSERT_EQ(rec.ui.Texts(kxRecorderUi::SAVE_FILE).size(), 1u);
    EXPECT_EQ(rec.ui.Texts(kxRecorderUi::SAVE_FILE)[0], "Print Molecule to File");
    EXPECT_EQ(ReadFile(fig).rfind("#FIG 3.2\n", 0), 0u);

    // The next print starts from the defaults again: B&W EPS.
    frame->runPrintOptions = [&](kxPrintOptions& o) { return o.qualityIndex == 0; };
    const std::string eps = dir.file("water.eps");
    rec.ui.fileAnswers.push_back(wxString::FromUTF8(eps));
    Fire(ID_FILE_PRINT);
    const std::string text = ReadFile(eps);
    EXPECT_EQ(text.rfind("%!PS-Adobe-2.0 EPSF-1.2\n", 0), 0u);
    EXPECT_NE(text.find("/CIRC0 "), std::string::npos);
    EXPECT_TRUE(rec.ui.Messages().empty());

    // "Perspective" starts ticked exactly when the view is in perspective.
    for (bool view : {true, false}) {
        frame->Change_Persp(view);
        bool offered = !view;
        frame->runPrintOptions = [&](kxPrintOptions& o) {
            offered = o.perspective;
            return false;
        };
        Fire(ID_FILE_PRINT);
        EXPECT_EQ(offered, view);
    }
}
