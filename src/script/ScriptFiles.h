// Loaded scripts and output templates. The main window's lists own them.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// One loaded script: its lines, replayed on the active document.
struct _ScriptAr {
    wxString name;
    wxArrayString lines;
};

// One loaded output template: its title (the first line of the file), its lines, and the kinds of
// structure it applies to, from the letters c (crystal), m (molecule) and s (box) inside an "i(" ... ")"
// line; all three when the file names none.
struct _GomAr {
    wxString title;
    wxArrayString lines;
    bool crystal = true;
    bool molecule = true;
    bool box = true;
};

// Longest script line; a longer line is read as an empty one.
constexpr std::size_t kxScriptLineMax = 200;

// The script command that ends the program.
bool kxScriptLineIsQuit(const wxString& line);

// Reads a script file. False (and `script` untouched) when it cannot be read; `hasQuit` tells
// whether one of its lines is the command "quit".
bool kxReadScript(const wxString& path, _ScriptAr& script, bool* hasQuit);

// Reads an output template. False when it cannot be read or holds no line.
bool kxReadTemplate(const wxString& path, _GomAr& gom);
