// The factors from a frequency stored in cm-1 to "cm-1", "meV" and "THz", as ASE's CODATA values
// give them (tests/data/plot/make_unit_factors.py frequencies).
#pragma once

#include "support/TestSupport.h"

#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

inline double FrequencyFactor(const std::string& shown)
{
    std::istringstream in(ReadFile(TestData("plot/frequency-factors.txt")));
    in.imbue(std::locale::classic());
    std::string stored, unit;
    double factor = 0;
    while (in >> stored) {
        if (stored[0] == '#') {
            std::getline(in, stored);
            continue;
        }
        in >> unit >> factor;
        if (unit == shown) return factor;
    }
    throw std::runtime_error("no frequency factor for " + shown);
}
