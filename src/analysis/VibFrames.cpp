/*
 * Builds the frames of one vibration mode and answers the small questions of the vibration
 * controls. A build first collects the atoms that have a displacement vector, then places them in
 * two passes: the first measures the largest displacement, the second, when a maximum is asked
 * for, rescales by it. Bonds come last, once the positions are final, and are searched in frame 0
 * and copied to the others. The results live in the mode's frame list and in the atoms themselves,
 * so a new build replaces what the previous one left there.
 */
#include "analysis/VibFrames.h"

#include "base/kxConstants.h"
#include "base/kxUi.h"
#include "model/MolHelp.h"
#include "model/kvoatom.h"
#include "model/kvobond.h"
#include "model/kvogstep.h"
#include "model/kvorecords.h"
#include "model/mol.h"

#include <cmath>
#include <vector>

namespace {

// The displacement index of an atom: its vibration number, else its parent's, else 0.
size_t VectorIndex(const kvo_atom* a, size_t count)
{
    // The cast to unsigned lets one comparison refuse both ends: -1 becomes a huge number and
    // fails like an index beyond count. Parent numbers count from 1, so parent 3 reads vector 2.
    const int v = a->GetVibNum();
    if (unsigned(v) < count) return size_t(v);
    const int p = a->GetParentNum() - 1;
    if (a->GetParentNum() > 0 && unsigned(p) < count) return size_t(p);
    return 0;
}

// Lets the atoms forget the bonds of a frame that is about to be emptied, so that none keeps a
// reference to a deleted bond.
void ForgetBonds(_gstep* frame)
{
    for (bondL* list : {frame->bonds.get(), frame->extraBonds.get()}) {
        if (!list) continue;
        for (kvo_bond* b : *list) {
            if (kvo_atom* a = b->GetAtomi()) a->Remove_Bond(b);
            if (kvo_atom* a = b->GetAtomj()) a->Remove_Bond(b);
        }
    }
}

// Borrowed pointers for the length of one build; nothing here owns or frees them.
struct Mover {
    kvo_atom* atom;
    const veca* rest;
    const veca* vector;
};

}  // namespace

kxVibBuild VibFrames::build(mol* record, molhelp* helper, int mode, int frames, double amplitude, double maxAmplitude,
                            int setIndex, int prefsIndex)
{
    kxVibBuild result;
    // Every refusal, here and below, comes before the first write to the record, so a refused
    // build leaves the record as it was.
    if (!record || !helper || frames < 1 || setIndex < 0) return result;
    const _freq_set* set = record->freqSets.Item(size_t(setIndex));
    const int k = mode - 1;
    if (!set || k < 0 || k >= record->nVib) return result;
    _freqinfo* info = set->modes.Item(size_t(k));
    if (!info) return result;
    record->curFreq = info;
    const int N = frames;
    // The N frames divide the full circle, and frame N would repeat frame 0, so it is not stored.
    // With N = 4 the sines are 0, 1, 0 and -1: the atom starts at rest, swings out, returns and
    // swings the other way.
    const double theta = kxTwoPi / N;
    const int r = record->curStep - 1;

    // The animated atoms with their rest position and vector, looked up once for all frames.
    std::vector<Mover> movers;
    const size_t count = info->disp.GetCount();
    if (record->vibAtoms) {
        movers.reserve(record->vibAtoms->GetCount());
        for (kvo_atom* a : *record->vibAtoms) {
            const veca* v = info->disp.Item(VectorIndex(a, count));
            if (!v) {
                result.missing = true;
                // Positions from an earlier mode are dropped even though this atom is left out, so
                // it does not go on moving with the old mode.
                a->ClearVPos();
                continue;
            }
            a->ClearVPos();
            movers.push_back({a, a->GetPosRef(r), v});
        }
    }

    if (!info->animSteps) info->animSteps = std::make_unique<kxOwnList<_gstep>>();
    // Only the first N frames are rebuilt. After a build of 30 frames, one of 20 leaves entries 20
    // to 29 in the list untouched.
    kxOwnList<_gstep>& list = *info->animSteps;
    while (list.GetCount() < size_t(N)) list.Append(new _gstep);
    _gstep* first = list.Item(0);
    _gstep* templ = record->steps ? record->steps->Item(0) : nullptr;

    // First pass: frame records, positions at 0.4 A, one arrow per atom.
    const double a = 0.4 * amplitude;
    const double c = 100 * a;
    double largest = 0;
    for (int i = 0; i < N; ++i) {
        _gstep* frame = list.Item(size_t(i));
        ForgetBonds(frame);
        // Frame 0 is set up from the record's first step, later frames from frame 0, which the
        // first round has already prepared.
        helper->Init_GStep(frame, i == 0 ? templ : first);
        frame->state = 1;
        const double s = std::sin(i * theta) * a;
        for (const Mover& m : movers) {
            const veca& p = *m.rest;
            const veca& v = *m.vector;
            const double dx = s * v.x, dy = s * v.y, dz = s * v.z;
            veca at(p.x + dx, p.y + dy, p.z + dz);
            m.atom->SetVPos(&at, i, false);
            // Squares are compared and the root is taken once after the loops. Without a maximum
            // amplitude nothing is measured and the largest displacement stays 0.
            if (maxAmplitude > 0) largest = std::max(largest, dx * dx + dy * dy + dz * dz);
            if (i == 0) {
                kvo_bond arrow;
                helper->Calc_BondWinkel(&arrow, c * v.x, c * v.y, c * v.z, -1);
                m.atom->ClearVArrow();
                m.atom->SetVArrow(arrow, 0);
            }
        }
    }
    record->vibFrame = 0;
    result.largest = std::sqrt(largest);
    const double D = result.largest;

    // Second pass: the positions again, scaled to the maximum amplitude. With no displacement at
    // all there is nothing to scale and the first pass stays.
    if (maxAmplitude > 0 && D > 0) {
        // D already contains the factor a, while t multiplies the bare vector. With a = 0.4, a
        // longest vector of 1 and N = 4, D is 0.4; a maxAmplitude of 0.2 gives f = 0.5, so the
        // atom moves by up to 0.5, which is 0.2 / 0.4.
        const double f = maxAmplitude / D;
        for (int i = 0; i < N; ++i) {
            const double t = std::sin(i * theta) * f;
            for (const Mover& m : movers) {
                const veca& p = *m.rest;
                const veca& v = *m.vector;
                veca at(p.x + t * v.x, p.y + t * v.y, p.z + t * v.z);
                m.atom->SetVPos(&at, i, false);
            }
        }
    }

    // Bonds: frame 0 (the rest geometry) is searched once; every other frame takes its bonds.
    helper->Calc_Bonds(record, 1, prefsIndex, 1.01, first->extraBonds.get(), true, true, -1, false);
    // Each frame gets its own copies because its list deletes what it holds; shared pointers would
    // be deleted more than once.
    for (int i = 1; i < N; ++i) {
        _gstep* frame = list.Item(size_t(i));
        frame->extraBonds->DeleteContents(true);
        frame->extraBonds->Clear();
        for (const kvo_bond* b : *first->extraBonds) frame->extraBonds->Append(new kvo_bond(b));
    }
    info->flag = 0;
    result.built = true;
    if (result.missing) kxGetUi().Message("No Vibration found? Strange...");
    return result;
}

double kxVibUnitFactor(const _freq_set* set, int selection)
{
    if (!set || selection < 1 || selection > 3) return 1.0;
    return set->q[selection - 1];
}

wxArrayString kxVibModeList(const mol* record, double factor)
{
    // The leading "-" keeps row numbers equal to mode numbers: row 1 is the first mode, as build
    // counts them. It is the whole list when there is no record or no set.
    wxArrayString list;
    list.Add("-");
    const _freq_set* set = record ? record->freqSets.Item(0) : nullptr;
    if (!set) return list;
    for (const _freqinfo* m : set->modes) list.Add(wxString::Format("%f", m->freq * factor));
    return list;
}

int kxTimerPeriod(int framesPerSecond)
{
    // The test also keeps a speed of 0 out of the division. 30 frames per second give 33 ms.
    return framesPerSecond < 1 ? 1000 : 1000 / framesPerSecond;
}

wxString kxVibArrowsAdvice(const mol* record)
{
    if (!record || !record->showVibArrows) return wxString();
    if (!record->hasVibrations || !record->vibAtoms)
        return "This structure has no vibration modes: there are no vibration arrows to show.";
    // One atom with an arrow is enough to need no advice.
    for (const kvo_atom* a : *record->vibAtoms)
        if (a && a->GetVArrowSize() > 0) return wxString();
    return "The vibration arrows show the mode chosen in Vibration > Open Control: choose a mode there.";
}
