// Taking the Options window's controls into a preference set, shared by Save (DefaultsFile.cpp)
// and Apply (OptionsControls.cpp).
#pragma once

#include "preferences/AtomPrefs.h"

// The controls with every number field whose text is not a number given the set's value back,
// after one message per refused field: "Illegal value for " and the field's label. A zero that a
// typing slip would store (radius scale 0 removes every automatic bond) never reaches the set.
PrefsControls CheckedControls(const PrefsControls& controls, const preference& set);

// Takes the controls into the set: with `save` the columns of Save (the colour-bond and show-key
// boxes and the start geometry too), otherwise those of Apply (use font colour, the plot-axis
// controls). The thread count is never taken: its control cannot show anything but 1.
void TakeControls(preference* set, const PrefsControls& controls, bool save);
// Takes the path fields into the set (Apply and Save): every path field, whether or not the set
// had an entry for it; an empty field adds no entry.
void TakePaths(preference* set, const PrefsControls& controls);

// A number field holds a number when its whole text, blanks around it apart, reads as one (with a
// decimal point or a decimal comma).
bool IsNumberText(const wxString& text);
// The colour chooser's byte of a colour component from 0 to 1: 255 x c truncated, low eight bits.
unsigned char ColourByte(double c);
