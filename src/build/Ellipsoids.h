// Thermal ellipsoids from vibration modes: for every atom of a record's vibration atoms, one
// displacement point per mode and the sum of the modes' mean-square displacement matrices at a
// temperature, and the report of those matrices for the picked atoms.
#pragma once

#include <wx/string.h>

class PrefsData;
class kvo_atom;
class mol;

// Computes the ellipsoid data of `record` at `temperature` kelvin: resets every vibration atom's
// points (kvo_atom::vibDispL) and sum matrix (kvo_atom::ellipsData), then adds, for every mode of
// every vibration set whose frequency is at least 1e-6, the atom's displacement scaled by f and the
// matrix e e^T c f. The vectors e are the mode's second vector list where the reader filled it
// (V_Sim), its displacements otherwise (Gaussian, GAMESS, ADF, CPMD, the VASP readers). With
// `relative` only the picked atoms (`picks`, four slots, null for none) take part, and their
// report is shown; with nothing picked every atom takes part. Nothing else of
// the record changes but mol::pointsOnly, which takes `pointsOnly`; the modes' animation frames are
// left as the vibration dialog built them. An atom whose vibration and parent numbers both miss
// the mode's vectors takes the first vector, and the person is told "ERROR HERE!" once for the
// whole computation; a mode without vectors gives its atoms nothing.
//
// Returns the report of the atoms taking part (element symbols from `prefs`, set 0); empty when
// none took part.
wxString kxCalc_VibSteps(mol* record, int temperature, bool relative, bool pointsOnly, kvo_atom* const picks[4],
                         const PrefsData* prefs);

// True when the record has vibration atoms and a mode of positive frequency with vectors, so that
// the ellipsoid computation has something to draw.
bool kxHasEllipsoidModes(const mol* record);
