// One excited state of a TD calculation, as the Gaussian reader keeps them in mol::specInfo: its
// label (multiplicity and symmetry), excitation energy and wavelength with their units, and
// oscillator strength.
#pragma once

#include <wx/string.h>

struct _spec_info {
    wxString label;
    double energy = 0.0;
    wxString energyUnit;
    double wavelength = 0.0;
    wxString wavelengthUnit;
    double oscStrength = 0.0;
};
