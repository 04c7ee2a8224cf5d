#include "build/Ellipsoids.h"

#include "base/kxConstants.h"
#include "base/kxUi.h"
#include "model/kvoatom.h"
#include "model/kvorecords.h"
#include "model/mol.h"
#include "preferences/PrefsData.h"

#include <cmath>

namespace {

// Boltzmann's constant in 1e-23 J/K, the reduced Planck constant in 1e-34 J s, the atomic mass unit
// in 1e-27 kg, and the factor that turns the stored frequency into w.
constexpr double kBoltzmann = kxBoltzmannSI * 1e23;
constexpr double kHbar = kxHbarSI * 1e34;
constexpr double kAmu = kxAmuSI * 1e27;
constexpr double kFrequency = 15.633;
constexpr double kThreshold = 1e-6;

// The per-atom vectors of a mode: the second list where the reader gave one (V_Sim), the
// displacements every vibration reader gives otherwise.
const kxOwnList<veca>& Vectors(const _freqinfo* mode) { return mode->disp2.IsEmpty() ? mode->disp : mode->disp2; }

bool EllipsoidsPicked(const kvo_atom* a, kvo_atom* const picks[4])
{
    if (!picks) return false;
    for (int i = 0; i < 4; ++i)
        if (picks[i] && picks[i] == a) return true;
    return false;
}

}  // namespace

wxString kxCalc_VibSteps(mol* record, int temperature, bool relative, bool pointsOnly, kvo_atom* const picks[4],
                         const PrefsData* prefs)
{
    if (!record) return wxString();
    record->pointsOnly = pointsOnly;
    atomL* atoms = record->vibAtoms.get();
    if (!atoms) return wxString();
    for (kvo_atom* a : *atoms) {
        a->vibDispL.Clear();
        for (veca& row : a->ellipsData->axis) row = veca(0, 0, 0);
        a->ellipsData->extra = veca(0, 0, 0);
        a->ellipsData->index = -1;
    }
    // "Relative to the selected atom" with no atom picked would draw nothing at all: then every
    // atom takes part, as without the box, and no report is shown.
    bool anyPick = false;
    for (int i = 0; picks && i < 4; ++i) anyPick = anyPick || picks[i];
    const bool onlyPicked = relative && anyPick;
    auto takesPart = [&](const kvo_atom* a) { return !onlyPicked || EllipsoidsPicked(a, picks); };

    const double T = temperature;
    const double N = double(record->freqSets.GetCount());
    bool unmatched = false;
    for (_freq_set* set : record->freqSets) {
        for (_freqinfo* mode : set->modes) {
            const double v = mode->freq;
            if (!(v >= kThreshold)) continue;
            // The stored frequency is taken for an angular frequency in 1e12/s whatever unit the
            // reader stored (for molecules wavenumbers); the result is kept as computed. Suspect,
            // but it is what the ellipsoids have always shown.
            const double w = kFrequency * v;
            const double x = (10 * kHbar * w) / (2 * kBoltzmann * T);
            // coth x; cosh and sinh alone overflow (x reaches several hundred for molecules).
            const double c = 1.0 / std::tanh(x);
            const kxOwnList<veca>& vectors = Vectors(mode);
            const size_t count = vectors.GetCount();
            if (count == 0) continue;
            for (kvo_atom* a : *atoms) {
                if (!takesPart(a)) continue;
                long j = a->GetVibNum();
                if (j < 0 || size_t(j) >= count) {
                    j = long(a->GetParentNum()) - 1;
                    if (j < 0 || size_t(j) >= count) {
                        j = 0;
                        unmatched = true;
                    }
                }
                const veca* e = vectors.Item(size_t(j));
                if (!e) continue;
                const double f = kHbar / (a->GetMass() * 2 * w * N * kAmu);
                a->vibDispL.Append(new veca(e->x * f, e->y * f, e->z * f));
                const double ev[3] = {e->x, e->y, e->z};
                for (int r = 0; r < 3; ++r) {
                    veca& row = a->ellipsData->axis[r];
                    row.x += ev[r] * ev[0] * c * f;
                    row.y += ev[r] * ev[1] * c * f;
                    row.z += ev[r] * ev[2] * c * f;
                }
            }
        }
    }
    if (unmatched) kxGetUi().Message("ERROR HERE!");

    wxString report;
    for (kvo_atom* a : *atoms) {
        if (!takesPart(a)) continue;
        const veca* U = a->ellipsData->axis;
        report += "Atom selected: " + (prefs ? prefs->Get_AtomSymbol(a->GetType(), 0) : wxString());
        report += wxString::Format(" %d (Temp: %.0fK)\n", a->GetNum(), T);
        report += wxString::Format("For the Rest:\n\nMatrix:  %7.4f  %7.4f  %7.4f\n", U[0].x, U[0].y, U[0].z);
        report += wxString::Format("Matrix:  %7.4f  %7.4f  %7.4f\n", U[1].x, U[1].y, U[1].z);
        report += wxString::Format("Matrix:  %7.4f  %7.4f  %7.4f\n\n", U[2].x, U[2].y, U[2].z);
        report += wxString::Format("50%%-Matrix:  %7.4f  %7.4f  %7.4f\n", 0.5 * U[0].x, 0.5 * U[0].y, 0.5 * U[0].z);
        report += wxString::Format("50%%-Matrix:  %7.4f  %7.4f  %7.4f\n", 0.5 * U[1].x, 0.5 * U[1].y, 0.5 * U[1].z);
        report += wxString::Format("50%%-Matrix:  %7.4f  %7.4f  %7.4f\n\n", 0.5 * U[2].x, 0.5 * U[2].y, 0.5 * U[2].z);
    }
    if (!report.empty() && onlyPicked) kxGetUi().Message(report);
    return report;
}

bool kxHasEllipsoidModes(const mol* record)
{
    if (!record || !record->vibAtoms || record->vibAtoms->IsEmpty()) return false;
    for (const _freq_set* set : record->freqSets)
        for (const _freqinfo* mode : set->modes)
            if (mode->freq >= kThreshold && !Vectors(mode).IsEmpty()) return true;
    return false;
}
