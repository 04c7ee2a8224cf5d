// The records of a loaded script and of a loaded output template, as the main window's lists
// (kxCore::scripts, kxCore::gomTemplates) own them. Reading them is the script layer's
// (script/ScriptFiles.h).
#pragma once

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/string.h>

// One loaded script.
struct _ScriptAr {
    wxFileName file;      // the path it was loaded from
    wxString title;       // not used
    wxArrayString lines;  // in file order, then one empty line
};

// One loaded output template.
struct _GomAr {
    wxFileName file;      // name and extension of the template file (no folder)
    wxString title;       // the first line: menu label, dialog title and the name scripts use
    // The lines after the title in file order, then one empty line. A needs line (one holding
    // "i(") is kept only up to its first "(".
    wxArrayString lines;
    bool needCrystal = false;
    bool needMolecule = false;
    bool needBox = false;
};
