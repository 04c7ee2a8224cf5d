// File > Print on a document of the main window: the options, then the file, then the print.
#include "app/gui/MainWindowFixture.h"

#include "app/EventId.h"
#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "model/mol.h"
#include "print/PrintFixture.h"
#include "print/korvixPrint.h"

#include <wx/filefn.h>

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace printcommand {

// The file chooser enters the chosen folder; the suite goes on where it was.
struct KeepFolder {
    wxString folder = wxGetCwd();
    ~KeepFolder() { wxSetWorkingDirectory(folder); }
};

// A water molecule opened as File > Open opens it.
bool OpenWater(korvixFrame* frame, TempDir& dir)
{
    WriteFile(dir.file("water.xyz"), "3\nwater\nO 0 0 0\nH 0.757 0.586 0\nH -0.757 0.586 0\n");
    return kxCharFileOpen(frame, dir.file("water.xyz"), 0);
}

// The water molecule with its element key and axis cross shown; null when it did not open.
KorvixMolecule* OpenWaterWithKeyAndAxes(korvixFrame* frame, TempDir& dir)
{
    if (!OpenWater(frame, dir) || !frame->canvas->actMol) return nullptr;
    KorvixMolecule* doc = frame->canvas->actMol;
    doc->CurMol()->showAtomKey = true;
    doc->CurMol()->showCoordSys = true;
    return doc;
}

}  // namespace printcommand

TEST_F(MainWindow, FilePrintWritesTheChosenFile)
{
    TempDir dir;
    const printcommand::KeepFolder keep;
    ASSERT_TRUE(printcommand::OpenWater(frame, dir));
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
    EXPECT_EQ(text.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
    EXPECT_NE(text.find("\n%%LanguageLevel: 2\n"), std::string::npos);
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

TEST_F(MainWindow, FilePrintAsFigNamesTheKeysElementsAndDrawsTheAxes)
{
    TempDir dir;
    const printcommand::KeepFolder keep;
    KorvixMolecule* doc = printcommand::OpenWaterWithKeyAndAxes(frame, dir);
    ASSERT_NE(doc, nullptr);
    frame->runPrintOptions = [](kxPrintOptions& o) {
        o.qualityIndex = 3;  // FIG
        return true;
    };
    const std::string fig = dir.file("water.fig");
    rec.ui.fileAnswers.push_back(wxString::FromUTF8(fig));
    Fire(ID_FILE_PRINT);
    const std::string text = ReadFile(fig);
    ASSERT_EQ(text.rfind("#FIG 3.2\n", 0), 0u);
    // The key names its elements beside their balls, and the axis cross has its lines and letters,
    // as the EPS key and axes do.
    for (const char* name : {" O\\001\n", " H\\001\n", " x\\001\n", " y\\001\n", " z\\001\n"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    EXPECT_GE(Count(text, "\n2 1 0 1 0 7 0 0 -1 0.000 0 0 -1 0 0 2\n"), 2u);

    // fig2dev reads the file; the key's names are ink in its picture: the key drawn without its
    // names inks fewer pixels.
    auto inked = [&](const std::string& figText, const std::string& name) {
        const std::string path = dir.file(name + ".fig"), ppm = dir.file(name + ".ppm");
        WriteFile(path, figText);
        EXPECT_EQ(RunProgram({"fig2dev", "-L", "ppm", "-m", "1", path, ppm}, "", dir.file(name + ".err")), 0)
            << ReadFile(dir.file(name + ".err"));
        Page page;
        EXPECT_TRUE(ReadPpm(ReadFile(ppm), &page));
        size_t ink = 0;
        for (size_t i = 0; i + 2 < page.rgb.size(); i += 3)
            ink += static_cast<unsigned char>(page.rgb[i]) + static_cast<unsigned char>(page.rgb[i + 1]) +
                       static_cast<unsigned char>(page.rgb[i + 2]) <
                   3 * 200;
        return ink;
    };
    std::string unnamed;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!(line.rfind("4 0 0 0 0 16 ", 0) == 0 && (line.find(" O\\001") != std::string::npos ||
                                                      line.find(" H\\001") != std::string::npos)))
            unnamed += line + "\n";
    ASSERT_NE(unnamed.size(), text.size());
    EXPECT_GT(inked(text, "named"), inked(unnamed, "unnamed") + 20);
}

// A High EPS with the axis cross and the key: each ball of the key is a path of its own (the
// current point that the letter "z" leaves does not draw a line to it), and the key stands
// right of the cross and its letters, in the view's perspective as without it.
TEST_F(MainWindow, FilePrintPutsTheKeyApartFromTheAxisCross)
{
    TempDir dir;
    const printcommand::KeepFolder keep;
    KorvixMolecule* doc = printcommand::OpenWaterWithKeyAndAxes(frame, dir);
    ASSERT_NE(doc, nullptr);
    for (bool perspective : {false, true}) {
        SCOPED_TRACE(perspective);
        frame->Change_Persp(perspective);
        frame->runPrintOptions = [](kxPrintOptions& o) {
            o.qualityIndex = 2;  // High EPS
            return true;
        };
        const std::string eps = dir.file(perspective ? "persp.eps" : "flat.eps");
        rec.ui.fileAnswers.push_back(wxString::FromUTF8(eps));
        Fire(ID_FILE_PRINT);
        const std::string text = ReadFile(eps);
        const size_t axis = text.find("% The axis\n"), key = text.find("% The Atomkey\n");
        ASSERT_NE(axis, std::string::npos);
        ASSERT_NE(key, std::string::npos);
        // The right edge of the cross: the ends of its lines and its letters.
        double right = -1e300, font = 0, x0 = 0;
        std::istringstream cross(text.substr(axis, key - axis));
        cross.imbue(std::locale::classic());
        for (std::string line; std::getline(cross, line);) {
            std::istringstream words(line);
            words.imbue(std::locale::classic());
            double a = 0, b = 0, c = 0, d = 0;
            std::string w;
            if (line.find(" FH") != std::string::npos && words >> a >> b >> c >> d) font = 24 * d;
            else if (line.find(" rlineto") != std::string::npos && words >> a >> b) right = std::max(right, x0 + a);
            else if (line.find(") show") != std::string::npos && words >> a >> b) right = std::max(right, a + 0.7 * font);
            else if (line.find(" MT") != std::string::npos && words >> a >> b) x0 = a;
        }
        ASSERT_GT(font, 0);
        // The balls of the key, in its half-size units.
        std::istringstream balls(text.substr(key));
        balls.imbue(std::locale::classic());
        int count = 0;
        for (std::string line; std::getline(balls, line);) {
            const size_t at = line.find(" Gcirc");
            if (at == std::string::npos) continue;
            ++count;
            EXPECT_EQ(line.rfind("newpath ", 0), 0u) << line;
            std::istringstream words(line.substr(std::string("newpath ").size()));
            words.imbue(std::locale::classic());
            double r, g, b, x, y, radius;
            ASSERT_TRUE(words >> r >> g >> b >> x >> y >> radius) << line;
            EXPECT_GT((x - radius) / 2, right) << line;
        }
        EXPECT_EQ(count, 2);  // O and H
    }
}

TEST_F(MainWindow, FilePrintOfACrystalInPerspectiveIsReadByGhostscript)
{
    // A real crystal as File > Open shows it (corundum, its cell and bonds), in perspective and
    // turned: the balls and tubes that show only in part are written in statements of their
    // cut, and the printer draws the picture from them without an error.
    TempDir dir;
    const printcommand::KeepFolder keep;
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("cif/corundum-symbol.cif"), 0));
    KorvixMolecule* doc = frame->canvas->actMol;
    ASSERT_NE(doc, nullptr);
    const float turn[4] = {0.1f, 0.2f, 0.05f, 0.97f};
    const float length = std::sqrt(turn[0] * turn[0] + turn[1] * turn[1] + turn[2] * turn[2] + turn[3] * turn[3]);
    for (int k = 0; k < 4; ++k) doc->CurMol()->rotQuat[k] = turn[k] / length;
    frame->Change_Persp(true);
    frame->runPrintOptions = [](kxPrintOptions& o) {
        o.qualityIndex = 2;  // High EPS
        return o.perspective;
    };
    const std::string eps = dir.file("corundum.eps");
    rec.ui.fileAnswers.push_back(wxString::FromUTF8(eps));
    Fire(ID_FILE_PRINT);
    const std::string text = ReadFile(eps);
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(rec.ui.Messages().empty());
    EXPECT_NE(text.find(" PBALLI\n"), std::string::npos);
    EXPECT_NE(text.find("~> TB"), std::string::npos);
    const Page page = Render(text, dir, 72);
    ASSERT_GT(page.w, 0) << "ghostscript could not draw the print";
    size_t inked = 0;
    for (size_t i = 0; i + 2 < page.rgb.size(); i += 3)
        inked += page.rgb[i] != '\xff' || page.rgb[i + 1] != '\xff' || page.rgb[i + 2] != '\xff';
    EXPECT_GT(inked, 10000u);
}
