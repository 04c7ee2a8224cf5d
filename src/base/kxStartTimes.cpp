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

    static double Now()
    {
        timespec t{};
        clock_gettime(CLOCK_BOOTTIME, &t);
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
    t.stamps.push_back(Stamp{stage, StartTimes::Now() - t.begin});
}

void kxStartReport()
{
    StartTimes& t = KxStartTimesTimes();
    if (!t.wanted || t.reported) return;
    t.reported = true;
    std::fprintf(stderr, "korvix start-up (ms since the process began; the stage's own share):\n");
    double before = 0.0;
    for (const Stamp& s : t.stamps) {
        std::fprintf(stderr, "  %8.1f %8.1f  %s\n", s.ms, s.ms - before, s.stage);
        before = s.ms;
    }
    std::fflush(stderr);
}
