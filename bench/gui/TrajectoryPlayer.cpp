// The trajectory player stepping through every frame of a trajectory opened as File > Open does
// (with the time of the opening and of the first picture, which any structure file shows),
// each step shown (bonds, markers) and drawn in an 800 x 600 view: the time of a step near the
// start beside one near the end, so that a cost growing with the step number shows, and the
// memory the stepping added. Run under Xvfb with Mesa's software GL, on a file that
// bench/trajectory_memory.sh makes (or any other):
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1024x768x24" build/bench/bench_TrajectoryPlayer FILE
#include "analysis/StepPlayer.h"
#include "app/gui/korvixFrame.h"
#include "app/gui/kxApp.h"
#include "support/ShownView.h"
#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "document/kxList.h"
#include "view/gui/kxGLCanvas.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// Resident memory of the process, in MB.
double ResidentMB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int Run(const char* path)
{
    kxAppMenus menus;
    auto* frame = new korvixFrame(nullptr, &menus, "Korvix", wxDefaultPosition, wxSize(850, 700));
    menus.frame = frame;
    kxGLCanvas* view = kxShowMainView(menus, frame, wxSize(800, 600));

    const double before = ResidentMB();
    const auto t0 = std::chrono::steady_clock::now();
    if (!kxCharFileOpen(frame, wxString::FromUTF8(path), 0) || frame->docList->CountItems() < 1) {
        std::fprintf(stderr, "could not open %s\n", path);
        return 1;
    }
    KorvixMolecule* doc = frame->docList->ItemAt(frame->docList->CountItems() - 1);
    mol* record = doc->CurMol();
    view->actMolIndex = frame->docList->CountItems() - 1;
    kxStepPlayer player(frame, doc, record);
    const int steps = player.StepCount();
    const auto t1 = std::chrono::steady_clock::now();
    view->MakeCurrent();
    doc->DrawMolecule(-1);
    glFinish();
    const auto t2 = std::chrono::steady_clock::now();
    const double opened = ResidentMB();
    std::vector<double> ms;
    double at100 = opened;
    for (int s = 1; s <= steps; ++s) {
        const auto t0 = std::chrono::steady_clock::now();
        player.Set_StepGeometry(unsigned(s));
        view->MakeCurrent();
        doc->DrawMolecule(-1);
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (s == std::min(steps, 100)) at100 = ResidentMB();
    }
    const size_t k = std::min<size_t>(100, ms.size());
    std::printf("%d steps of %zu atoms; opened in %.2f s, first picture %.2f s; +%.0f MB\n", steps,
                size_t(record->atoms->GetCount()), std::chrono::duration<double>(t1 - t0).count(),
                std::chrono::duration<double>(t2 - t1).count(), opened - before);
    std::printf("median step (shown and drawn): first %zu steps %.1f ms, last %zu steps %.1f ms\n", k,
                Median(std::vector<double>(ms.begin(), ms.begin() + long(k))), k,
                Median(std::vector<double>(ms.end() - long(k), ms.end())));
    std::printf("memory: after step %d %.0f MB, after step %d %.0f MB (+%.1f kB a step)\n", std::min(steps, 100), at100,
                steps, ResidentMB(), steps > 100 ? (ResidentMB() - at100) * 1024.0 / (steps - 100) : 0.0);
    menus.drawEnabled = false;
    wxGLContext* context = frame->glContext;
    frame->Destroy();
    wxYield();
    delete context;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TRAJECTORY\n", argv[0]);
        return 2;
    }
    const char* path = argv[1];
    int one = 1;
    wxEntryStart(one, argv);
    wxTheApp->CallOnInit();
    kxInitGlut();
    const int status = Run(path);
    wxEntryCleanup();
    return status;
}
