// The setting in which every fuzz entry point runs, once per process: a main window with the
// built-in element table and space-group setting records in a private preference folder, installed
// as the process's main window, a kxUi that keeps what it is told, and a private folder into which
// an input is written as the file the program would open.
//
// Between two inputs Reset closes whatever the last one opened, so that each input meets the same
// world.
#pragma once

#include "FuzzTargets.h"
#include "base/kxUi.h"
#include "document/kxCore.h"

#include <wx/arrstr.h>

#include <memory>
#include <string>
#include <vector>

class kxFuzzWorld {
public:
    // The world of this process, made on first use (wxBase is initialised then).
    static kxFuzzWorld& Get();

    // Writes the files into the input folder, which holds nothing else afterwards (readers look
    // beside their file), and returns the path of the first one. Names are relative paths of
    // plain names; their folders are made.
    std::string WriteFiles(const std::vector<kxFuzzFile>& files);
    std::string WriteInput(const std::string& name, const std::string& bytes) { return WriteFiles({{name, bytes}}); }
    // The input folder; entry points that need several files write them here after WriteInput.
    const std::string& InputFolder() const { return input_; }
    // A fresh, empty folder of the given name beside the input folder (preference folders).
    std::string CleanFolder(const std::string& name);

    // Closes every listed document, forgets pending lines, loaded scripts and templates, and clears
    // what the kxUi was told.
    void Reset();

    kxCore core;
    // A second main window for the preference readers, which change the window they read for.
    kxCore prefsCore;
    kxRecorderUi ui;
    // Reads that an importer accepted, counted so that the replay can tell a reader that took its
    // seeds from one that was never reached (an importer missing from the registry).
    size_t readsAccepted = 0;

private:
    kxFuzzWorld();
    ~kxFuzzWorld() = delete;
    std::string root_;
    std::string input_;
};

// The lines of a text as the line reader's memory mode holds them: one entry per line, split at
// line feeds; valid UTF-8 is taken as such, anything else as ISO-8859-1 (as the file mode decodes).
wxArrayString kxFuzzLines(const std::string& bytes);
