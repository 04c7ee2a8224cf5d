// The program's one table of mathematical and physical constants. The physical ones are those of
// CODATA 2018 as ASE derives them (ase.units.create_units('2018')); tests/data/constants/
// make_constants.py writes ASE's values beside the test that compares them with these.
#pragma once

// Mathematics.
inline constexpr double kxPi = 3.14159265358979323846;
inline constexpr long double kxPiL = 3.141592653589793238462643383279502884L;
inline constexpr double kxTwoPi = 2.0 * kxPi;
inline constexpr double kxFourPi = 4.0 * kxPi;
inline constexpr double kxDegToRad = kxPi / 180.0;
inline constexpr double kxRadToDeg = 180.0 / kxPi;
inline constexpr long double kxDegToRadL = kxPiL / 180.0L;
inline constexpr long double kxRadToDegL = 180.0L / kxPiL;

// Lengths: the Bohr radius in Angstrom and its reciprocal.
inline constexpr double kxBohr = 0.5291772111941798;
inline constexpr double kxAngstromToBohr = 1.8897261235859482;

// Energies in eV: the Hartree and the Rydberg; one eV in kJ/mol and in erg.
inline constexpr double kxHartree = 27.21138621614287;
inline constexpr double kxRydberg = 13.605693108071435;
inline constexpr double kxKJPerMolPerEV = 96.48533212331002;
inline constexpr double kxErgPerEV = 1.602176634e-12;

// Wavenumbers: h c in meV cm and c in THz cm.
inline constexpr double kxMeVPerWavenumber = 0.12398419843320028;
inline constexpr double kxTHzPerWavenumber = 0.0299792458;

// SI: Boltzmann's constant (J/K), the reduced Planck constant (J s), the atomic mass unit (kg).
inline constexpr double kxBoltzmannSI = 1.380649e-23;
inline constexpr double kxHbarSI = 1.0545718176461565e-34;
inline constexpr double kxAmuSI = 1.6605390666e-27;
