// The libFuzzer program: one binary holds every target, chosen with --target=NAME (libFuzzer
// leaves flags that begin with "--" alone and hands them on to the processes it forks).
//   --list            prints each target with its dictionary file and ends;
//   --seeds=FOLDER    writes the target's seeds, made from the fixtures in tests/data, into FOLDER
//                     and ends.
#include "FuzzTargets.h"
#include "FuzzWorld.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

const kxFuzzTarget* g_target = nullptr;

[[noreturn]] void Usage(const char* why)
{
    std::fprintf(stderr, "%s\nusage: korvix_fuzz --target=NAME [libFuzzer flags] [CORPUS...]\n"
                         "       korvix_fuzz --list\n       korvix_fuzz --target=NAME --seeds=FOLDER\n", why);
    std::exit(2);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    std::string target, seeds;
    bool list = false;
    for (int i = 1; i < *argc; ++i) {
        const char* a = (*argv)[i];
        if (std::strncmp(a, "--target=", 9) == 0) target = a + 9;
        else if (std::strncmp(a, "--seeds=", 8) == 0) seeds = a + 8;
        else if (std::strcmp(a, "--list") == 0) list = true;
    }
    if (list) {
        for (const kxFuzzTarget& t : kxFuzzTargets()) std::printf("%s %s\n", t.name.c_str(), t.dict.empty() ? "-" : t.dict.c_str());
        std::exit(0);
    }
    g_target = kxFindFuzzTarget(target);
    if (!g_target) Usage(target.empty() ? "no target given" : ("no target " + target).c_str());
    if (!seeds.empty()) {
        int n = 0;
        for (const kxFuzzSeed& s : kxFuzzSeeds(*g_target, KORVIX_TEST_DATA)) {
            std::string name = s.name;
            for (char& c : name)
                if (c == '/') c = '_';
            std::ofstream(seeds + "/" + name, std::ios::binary) << s.input;
            ++n;
        }
        std::printf("%s: %d seeds\n", g_target->name.c_str(), n);
        std::exit(0);
    }
    kxFuzzWorld::Get();
    if (g_target->prepare) g_target->prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_target->run(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
