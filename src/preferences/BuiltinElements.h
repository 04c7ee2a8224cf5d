// The built-in element table from which a new element file is written.
#pragma once

#include "preferences/PrefsData.h"

#include <wx/string.h>

struct BuiltinElement {
    const char* symbol;
    const char* radius;
    const char* angle;
    const char* red;
    const char* green;
    const char* blue;
    const char* mass;
    const char* bond;  // default bond length
    const char* ox;    // default oxidation number
    const char* en;    // electronegativity
    const char* name;
};

extern const BuiltinElement builtinElements[ELEMENT_COUNT];

// Element line i of the built-in element file, without its line feed.
wxString BuiltinElementLine(int i);
