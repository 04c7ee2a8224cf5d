// Numbers under the suite's locale: the decimal-separator flags as start-up decides them, and
// texts the program formatted read with a decimal point.
#pragma once

#include "base/DecimalFlags.h"
#include "model/AddHelp.h"

#include <wx/string.h>

// The decimal-separator flags as start-up decides them for the locale the suite runs under (texts
// the program reads, such as "0.001" or "0.1 eV", are read as the program reads them), restored
// afterwards.
struct ProbedSeparator {
    ProbedSeparator() { ProbeDecimalSeparator(); }
    ~ProbedSeparator()
    {
        SetNeedComaReplace(c);
        SetNeedPointReplace(p);
        SetNeedOutputComaReplace(o);
    }
    bool c = need_coma_replace, p = need_point_replace, o = need_output_coma_replace;
};

// A formatted text with the decimal separator of the locale turned into a point.
inline wxString Dotted(wxString text)
{
    text.Replace(",", ".");
    return text;
}
