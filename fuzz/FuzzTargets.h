// The entry points that the fuzzer and the corpus replay feed with bytes.
//
// Each entry point runs one input through a reader the way the program runs a file, inside the
// process-wide world of FuzzWorld.h. A crash, a hang, a leak or runaway memory is a fault of the
// reader; a refusal with a message is the right answer to a bad file.
//
// The table is made of two parts:
//   - one target "import-<name>" per importer in the registry, generic: every mode in which the
//     file-type detection constructs that importer, each through the line reader in file mode and
//     in memory mode, then the finishing steps of an opened structure. Its seeds come from the
//     importer seed rows in FuzzTargets.cpp (or from tests/data/<name>/ when it has no row);
//   - the special entry points: the detection and document opening, the plain VASP parsers, the
//     grid parsers, symmetry operators, the preference files, scripts, output templates and vorbin.
//
// Named inputs (the detection, the importers, vorbin) are files with names: the first line of an
// input is the file name, the rest its content, and a line "%%file NAME" starts a further file
// written beside the first one (a JANA atom file, a POTCAR, image folders). Other targets take the
// bytes of one file as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct kxFuzzTarget {
    std::string name;
    std::function<void(const std::string& input)> run;
    // Seed patterns under tests/data: a glob for the main file, optionally followed by
    // " + NAME" for each file that lies beside it (relative to the main file's folder).
    std::vector<std::string> seeds;
    std::string dict;    // dictionary file in fuzz/dict; empty for none
    bool named = false;  // inputs are named files (see above)
    // What the target needs once before its first input (run before the clock of any input runs).
    std::function<void()> prepare;
};

// Every target, sorted by name.
const std::vector<kxFuzzTarget>& kxFuzzTargets();
const kxFuzzTarget* kxFindFuzzTarget(const std::string& name);

// One seed of a target: the fixture files under `dataDir` as one input of the target.
struct kxFuzzSeed {
    std::string name;   // the main file, relative to dataDir
    std::string input;
};
// The seeds of a target from the fixtures under `dataDir`, sorted by name.
std::vector<kxFuzzSeed> kxFuzzSeeds(const kxFuzzTarget& target, const std::string& dataDir);

// The files of a named input: the first is the one that is opened.
struct kxFuzzFile {
    std::string name;  // a relative path of plain names ("OUTCAR", "00/POSCAR")
    std::string content;
};
std::vector<kxFuzzFile> kxSplitNamedInput(const std::string& input);
std::string kxJoinNamedInput(const std::vector<kxFuzzFile>& files);
