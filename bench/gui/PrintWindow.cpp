// File > Print from the main window as a person meets it: a POSCAR of silicon in the diamond
// structure (5 x 5 x 5 cubic cells, 1000 atoms), written when the benchmark runs, opened through
// File > Open's reader, shown in perspective ("persp" 1) or not (0), and printed as High EPS with
// the progress window on the screen. wall_s and cpu_s are the time of the print command from the
// options to the file, bytes the size of the EPS; compare them with bench_print's
// BM_PrintStructure (the same scene without a window). Run under Xvfb:
//   xvfb-run -a build-rel/bench/bench_PrintWindow
#include "app/gui/korvixFrame.h"
#include "app/gui/kxApp.h"
#include "app/EventId.h"
#include "base/kxUi.h"
#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "model/mol.h"
#include "print/korvixPrint.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The screen's answers, except that the file chooser names the print file at once.
class AnswerFile : public kxUi {
public:
    AnswerFile(kxUi& screen, std::string path) : screen_(screen), path_(std::move(path)) {}
    void Message(const wxString& t, const wxString& c) override { screen_.Message(t, c); }
    bool AskYesNo(const wxString& t, const wxString& c, bool d) override { return screen_.AskYesNo(t, c, d); }
    void LastLines(const wxString& t, const wxString& x, const wxArrayString& l) override { screen_.LastLines(t, x, l); }
    wxString ChooseOpenFile(const wxString& t, const wxString& d, const wxString& w, bool e) override
    {
        return screen_.ChooseOpenFile(t, d, w, e);
    }
    wxString ChooseSaveFile(const wxString&, const wxString&, const wxString&, const wxString&, bool) override
    {
        return wxString::FromUTF8(path_);
    }
    wxString ChooseFolder(const wxString& t, const wxString& d) override { return screen_.ChooseFolder(t, d); }
    bool AskText(const wxString& p, const wxString& c, wxString& v) override { return screen_.AskText(p, c, v); }
    bool ChooseColour(const wxString& t, kxRgb& c, const std::vector<kxRgb>& u) override
    {
        return screen_.ChooseColour(t, c, u);
    }
    void BeginBusy() override { screen_.BeginBusy(); }
    void EndBusy() override { screen_.EndBusy(); }
    [[noreturn]] void Fatal(const wxString& t, int code) override
    {
        screen_.Fatal(t, code);
        std::abort();  // the screen's Fatal does not come back
    }

private:
    kxUi& screen_;
    std::string path_;
};

// Silicon in the diamond structure, n x n x n cubic cells of 5.431 A, as a VASP 5 POSCAR.
void WriteSilicon(const std::string& path, int n)
{
    std::ofstream out(path);
    const double a = 5.431;
    out << "Si diamond " << n << "x" << n << "x" << n << "\n1.0\n";
    out << n * a << " 0 0\n0 " << n * a << " 0\n0 0 " << n * a << "\nSi\n" << 8 * n * n * n << "\nDirect\n";
    const double basis[8][3] = {{0, 0, 0},          {0, 0.5, 0.5},       {0.5, 0, 0.5},       {0.5, 0.5, 0},
                                {0.25, 0.25, 0.25}, {0.25, 0.75, 0.75}, {0.75, 0.25, 0.75}, {0.75, 0.75, 0.25}};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                for (const auto& b : basis)
                    out << (i + b[0]) / n << " " << (j + b[1]) / n << " " << (k + b[2]) / n << "\n";
}

void BM_PrintFromWindow(benchmark::State& state)
{
    char folder[] = "/tmp/kxprintwinXXXXXX";
    const std::string dir = mkdtemp(folder);
    const std::string poscar = dir + "/POSCAR", eps = dir + "/print.eps";
    WriteSilicon(poscar, 5);
    kxAppMenus menus;
    auto* frame = new korvixFrame(nullptr, &menus, "Korvix", wxDefaultPosition, wxSize(800, 600));
    menus.frame = frame;
    menus.BuildMenus(false);
    frame->Show();
    wxYield();
    if (!kxCharFileOpen(frame, wxString::FromUTF8(poscar), 0)) {
        state.SkipWithError("the POSCAR did not open");
        return;
    }
    frame->Change_Persp(state.range(0) != 0);
    frame->Refresh();
    wxYield();
    frame->runPrintOptions = [](kxPrintOptions& o) {
        o.qualityIndex = 2;  // High EPS, the other choices as the view and the preferences give them
        return true;
    };
    AnswerFile answers(kxGetUi(), eps);
    kxUi* screen = kxSetUi(&answers);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpu = std::clock();
        wxCommandEvent print(wxEVT_MENU, ID_FILE_PRINT);
        frame->printMolecule(print);
        state.counters["wall_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["cpu_s"] = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    }
    kxSetUi(screen);
    state.counters["bytes"] = double(std::filesystem::file_size(eps));
    frame->app = nullptr;  // the menus go with this case, before the window is deleted
    frame->Destroy();
    wxYield();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrintFromWindow)->ArgName("persp")->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    // A fresh preference folder: the print takes the preference set's defaults.
    char home[] = "/tmp/kxprinthomeXXXXXX";
    setenv("HOME", mkdtemp(home), 1);
    wxEntryStart(argc, argv);
    wxTheApp->CallOnInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    std::filesystem::remove_all(home);
    return 0;
}
