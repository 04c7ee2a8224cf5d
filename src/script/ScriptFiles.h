// Loaded scripts and output templates. The main window's lists own them.
//
// Both files are read line by line with the program's line reader into a 200-byte line buffer: a
// line of 200 bytes or more is read as an empty line, and the reader hands out one empty line after
// the last line of a file, which therefore ends every list of lines (an empty line does nothing in
// a script and writes a bare line end in a template).
#pragma once

#include "document/LoadedScripts.h"

#include <wx/arrstr.h>
#include <wx/string.h>

class kxCore;

// Size the line buffer of both readers starts with; a longer line grows it and is read whole.
constexpr unsigned kxScriptLineBuffer = 200;

// Reads a script file. With `checkOnly` it reads only up to the first line that holds "quit" and
// keeps no lines. Returns false (and `script` untouched) when the file cannot be opened; `hasQuit`
// tells whether a line holds the letters "quit" anywhere.
bool kxReadScript(const wxString& path, _ScriptAr& script, bool* hasQuit, bool checkOnly = false);

// Why a script named on the command line cannot be read, for a person: the system's reason ("No
// such file or directory", "Permission denied") or the kind of what the name holds ("it is a
// named pipe (FIFO), not a regular file": a pipe or a device would keep the reading waiting or
// never end). Empty when the file can be read.
wxString kxScriptUnreadableReason(const wxString& path);

// Reads an output template with its needs (from the letters c, m and s inside the parentheses of a
// needs line; all three when no line names one). False when the file cannot be opened or holds no
// line at all.
bool kxReadTemplate(const wxString& path, _GomAr& gom);

// Loads a script into the main window's list (not replayed): stops the active document's
// animation, then appends the script unless `checkOnly`. True when a line of the file holds "quit";
// false, with nothing loaded, when the file cannot be opened.
bool kxScriptOpen(kxCore* core, const wxString& path, bool checkOnly);
