// The command line of korvix, read in two passes: the display pass (GL attributes and anaglyph
// modes; every word counts, also a word that another option consumes) and the file pass (documents,
// property files, script and output template, in the order of their words).
#pragma once

#include <wx/string.h>

#include <vector>

enum kxStereoMode {
    STEREO_RED_GREEN = 1,
    STEREO_RED_BLUE = 2,
    STEREO_RED_CYAN = 3,
    STEREO_GREEN_RED = 4,
    STEREO_BLUE_RED = 5,
    STEREO_CYAN_RED = 6,
};

struct kxStartAction {
    enum Kind {
        OPEN_STRUCTURE,  // a structure file, type detected by name and content
        OPEN_PROPERTY,   // "-p" / "-p64": property data, added to the active document
        LOAD_SCRIPT,     // "-s"
        LOAD_TEMPLATE,   // "-gom": an output template
    };
    Kind kind;
    wxString path;
    int readerVariant = 0;  // 1 for "-p64" (files of the 64-bit LMTO program)

    bool operator==(const kxStartAction& o) const
    {
        return kind == o.kind && path == o.path && readerVariant == o.readerVariant;
    }
};

struct kxCommandLine {
    bool noGlAttributes = false;  // "-d": the views take the widget library's default attributes
    int stereo = 0;               // anaglyph on (1) or off (0)
    int stereoMode = STEREO_RED_GREEN;
    std::vector<kxStartAction> actions;  // the file pass, in order
};

// `words` holds the words after the program path.
kxCommandLine kxParseCommandLine(const std::vector<wxString>& words);

// Dialog reduction level 0..3 from the preference value and the height of the display: the level
// is only ever raised, to 1 at 799 pixels or less, 2 at 699 or less, 3 at 599 or less.
int kxDialogLevel(int preferenceLevel, int displayHeight);
