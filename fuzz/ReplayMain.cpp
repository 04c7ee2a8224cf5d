// Replays, in the ordinary sanitizer build, every input the fuzz targets have been given to keep:
// the seeds made from tests/data (which hold the input of each fault found so far) and the
// committed corpus of each target in fuzz/corpus/<target>/. A crash, a sanitizer report or an
// uncaught exception ends the run and names the input.
//
//   korvix_fuzz_replay DATA_FOLDER CORPUS_FOLDER [TARGET...]
#include "FuzzTargets.h"
#include "FuzzWorld.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

std::string g_current;  // target and input being replayed

void NameTheInput()
{
    std::fprintf(stderr, "\nkorvix_fuzz_replay: the input was %s\n", g_current.c_str());
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: korvix_fuzz_replay DATA_FOLDER CORPUS_FOLDER [TARGET...]\n");
        return 2;
    }
    const std::string data = argv[1];
    const fs::path corpus = argv[2];
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(NameTheInput);
    std::set_terminate([] {
        NameTheInput();
        std::abort();
    });

    std::vector<const kxFuzzTarget*> targets;
    for (int i = 3; i < argc; ++i) {
        const kxFuzzTarget* t = kxFindFuzzTarget(argv[i]);
        if (!t) {
            std::fprintf(stderr, "no fuzz target %s\n", argv[i]);
            return 2;
        }
        targets.push_back(t);
    }
    int failures = 0;
    if (targets.empty()) {
        for (const kxFuzzTarget& t : kxFuzzTargets()) targets.push_back(&t);
        // A corpus folder of a target that no longer exists would be skipped without a word.
        if (fs::is_directory(corpus))
            for (const auto& entry : fs::directory_iterator(corpus))
                if (entry.is_directory() && !kxFindFuzzTarget(entry.path().filename().string())) {
                    std::fprintf(stderr, "%s: no fuzz target of that name\n", entry.path().c_str());
                    ++failures;
                }
    }

    kxFuzzWorld::Get();
    for (const kxFuzzTarget* t : targets) {
        if (t->prepare) t->prepare();
        std::vector<std::pair<std::string, std::string>> inputs;
        for (kxFuzzSeed& s : kxFuzzSeeds(*t, data)) {
            // A named seed must come apart into exactly the files it was made of.
            if (t->named && kxJoinNamedInput(kxSplitNamedInput(s.input)) != s.input) {
                std::fprintf(stderr, "%s: the seed %s does not come apart into its files\n", t->name.c_str(), s.name.c_str());
                ++failures;
            }
            inputs.emplace_back("tests/data/" + s.name, std::move(s.input));
        }
        const size_t seeds = inputs.size();
        const fs::path own = corpus / t->name;
        if (fs::is_directory(own)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(own))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const fs::path& f : files) inputs.emplace_back(f.string(), ReadAll(f));
        }
        const size_t acceptedBefore = kxFuzzWorld::Get().readsAccepted;
        for (const auto& [name, input] : inputs) {
            g_current = t->name + ": " + name;
            t->run(input);
        }
        // A reader's seeds and corpus include files it reads; none read means it was never reached.
        if (t->name.rfind("import-", 0) == 0 && !inputs.empty() && kxFuzzWorld::Get().readsAccepted == acceptedBefore) {
            std::fprintf(stderr, "%s: not one seed was read (is the importer registered?)\n", t->name.c_str());
            ++failures;
        }
        std::printf("%-22s %4zu seeds %5zu corpus inputs\n", t->name.c_str(), seeds, inputs.size() - seeds);
        if (inputs.empty()) {
            // Each reader comes with seeds: a row in fuzz/FuzzTargets.cpp or fixtures in its folder.
            std::fprintf(stderr, "%s: no seeds and no corpus\n", t->name.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
