// The records of the vector print list: an entry names a primitive (a line or a label) with its
// kind, number and depth; the print sorts entries by depth and draws their primitives.
#pragma once

#include "model/veca.h"

#include <wx/string.h>

enum { PRINT_LINE = 5, PRINT_LABEL = 27 };

struct _pdata {
    int kind = 0;         // PRINT_LINE or PRINT_LABEL
    int number = 0;
    double depth = 0;
    void* primitive = nullptr;
};

// A line from `start` to `end`.
struct plin {
    veca start, end;
    int style = 0;
    double width = 0;
    rgbcolor* color = nullptr;
};

// A text at `pos`.
struct plab {
    veca pos;
    double size = 0;
    wxString text;
    rgbcolor* color = nullptr;
};
