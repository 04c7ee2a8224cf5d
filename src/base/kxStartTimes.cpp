#include "base/kxStartTimes.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

struct Stamp {
    const char* stage;
    double ms;
    double cpuMs;  // processor time of the main thread so far
};

struct StartTimes {
    bool wanted = std::getenv("KORVIX_STARTUP_TIMES") != nullptr;
    bool reported = false;
    double begin = 0.0;  // process start, in ms of the boot clock
    std::vector<Stamp> stamps;

    StartTimes()
    {
        if (!wanted) return;
        // The kernel counts a process's start in clock ticks since boot (field 22 of its stat).
        begin = Now();
        if (std::FILE* f = std::fopen("/proc/self/stat", "r")) {
            char buf[1024];
            size_t n = std::fread(buf, 1, sizeof buf - 1, f);
            std::fclose(f);
            buf[n] = '\0';
            // The command name (field 2) may hold spaces; fields are counted after its ')'.
            const char* p = nullptr;
            for (size_t k = 0; k < n; ++k)
                if (buf[k] == ')') p = buf + k;
            int field = 2;
            for (; p && *p && field < 22; ++p)
                if (*p == ' ') ++field;
            const long hz = sysconf(_SC_CLK_TCK);
            if (p && hz > 0) begin = std::strtod(p, nullptr) * 1000.0 / double(hz);
        }
    }

    static double Now() { return Ms(CLOCK_BOOTTIME); }

    // On a shared machine the wall time of a stage is mostly waiting for a processor; the main
    // thread's own processor time shows what the stage costs.
    static double Cpu() { return Ms(CLOCK_THREAD_CPUTIME_ID); }

    static double Ms(clockid_t clock)
    {
        timespec t{};
        clock_gettime(clock, &t);
        return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
    }
};

StartTimes& KxStartTimesTimes()
{
    static StartTimes times;
    return times;
}

}  // namespace

void kxStartStamp(const char* stage)
{
    StartTimes& t = KxStartTimesTimes();
    if (!t.wanted || t.reported) return;
    t.stamps.push_back(Stamp{stage, StartTimes::Now() - t.begin, StartTimes::Cpu()});
}

void kxStartReport()
{
    StartTimes& t = KxStartTimesTimes();
    if (!t.wanted || t.reported) return;
    t.reported = true;
    std::fprintf(stderr,
                 "korvix start-up (ms since the process began; the stage's own share; the main thread's\n"
                 "processor time in the stage):\n");
    double before = 0.0;
    double cpuBefore = 0.0;
    for (const Stamp& s : t.stamps) {
        std::fprintf(stderr, "  %8.1f %8.1f %8.1f  %s\n", s.ms, s.ms - before, s.cpuMs - cpuBefore, s.stage);
        before = s.ms;
        cpuBefore = s.cpuMs;
    }
    std::fflush(stderr);
}
