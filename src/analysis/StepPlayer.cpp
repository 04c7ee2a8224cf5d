/*
 * Moves a trajectory record from step to step and brings what depends on the shown step up to
 * date. Notify turns a timer tick into a wanted step number, Set_StepGeometry runs it through
 * Normalise and then updates the record, the bonds and the markers before the redraw. Its working
 * state is the record's curStep and curGStep, the reverse flag that a bounce flips, and the step
 * whose bonds were searched last. StartSeries saves the first picture of a series and Notify the
 * following ones, until the start step comes round again. Two free functions handle flipped
 * positions and jumps to the first or last step without a player.
 */
#include "analysis/StepPlayer.h"

#include "document/Korvix_molecule.h"
#include "document/kxCellEditor.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/MolHelp.h"
#include "model/VolumeData.h"
#include "model/mol.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Extensions of the picture choice's entries 1..5.
const char* const kPictureExt[] = {"bmp", "jpg", "png", "pnm", "pcx"};

// A crystal module on screen follows the step shown.
void StepPlayerTellCellEditor(KorvixMolecule* doc, mol* record)
{
    if (kxCellEditor* editor = doc ? doc->Find_CellEditor(record) : nullptr) editor->StepShown();
}

// Step numbers count from 1, the list from 0. Only the lower end is tested here, so callers must
// keep the number within the list.
_gstep* StepPlayerStepRecord(mol* record, int number)
{
    return record && record->steps && number >= 1 ? record->steps->Item(size_t(number - 1)) : nullptr;
}

// What a bond list holds: its bonds, their atoms and types, in any order.
size_t StepPlayerBondPrint(const bondL* bonds)
{
    size_t print = bonds ? bonds->GetCount() : 0;
    if (!bonds) return print;
    for (const kvo_bond* b : *bonds) {
        if (!b) continue;
        size_t h = std::hash<const void*>()(b);
        h = h * 31 + std::hash<const void*>()(b->GetAtomi(false));
        h = h * 31 + std::hash<const void*>()(b->GetAtomj(false));
        h = h * 31 + size_t(b->GetType());
        // Adding the mixed hashes makes the result independent of the order of the bonds; the
        // unsigned sum simply wraps on overflow.
        print += h * 0x9E3779B97F4A7C15ull;
    }
    return print;
}

}  // namespace

int kxStepPlayer::StepCount() const
{
    return record && record->steps ? int(record->steps->GetCount()) : 0;
}

// With 10 steps and first playable step 1, Bounce Back turns step 11 into 8 and step 0 into 2.
// Without it 11 becomes 1, and 0 becomes 10, or 1 with Stop at End.
unsigned kxStepPlayer::Normalise(unsigned step)
{
    const unsigned m = unsigned(FirstPlayable());
    const unsigned N = unsigned(StepCount());
    if (step < m) {
        if (bounceBack) {
            reverse = false;
            step = m + 1;
        } else if (stopAtEnd) {
            step = m;
        } else {
            step = N;
        }
    } else if (step > N) {
        if (bounceBack) {
            reverse = true;
            // The maximum is taken on signed values: for a single step N - 2 is -1, which as
            // unsigned would become a huge step number.
            step = unsigned(std::max(int(N) - 2, int(m)));
        } else {
            step = m;
        }
    }
    return step;
}

void kxStepPlayer::Set_StepGeometry(unsigned step)
{
    const int N = StepCount();
    if (!record || N < 1) return;
    // A record too short for its first playable step (one step, Ignore First Step) has nothing
    // else to show: the step stays within the list.
    const int n = std::clamp(int(Normalise(step)), 1, N);
    kxFrameOps& ops = kxOps(core);
    molhelp* helper = core ? core->helper.get() : nullptr;
    record->curStep = n;
    _gstep* S = StepPlayerStepRecord(record, n);
    // curIsoDat has to be set before the hook runs, because the pages take their data from it. A
    // negative index selects the first data set.
    if (record->surface && S && S->isoData && !S->isoData->IsEmpty()) {
        record->curIsoDat = S->isoData->Item(size_t(std::max(0, record->curIsoIndex)));
        if (hooks.stepVolumeData) hooks.stepVolumeData();
    }
    record->curGStep = S;
    if (record->cellPerStep && helper) {
        // A step without a cell of its own is shown in the cell the record already has, which may
        // come from the step shown before.
        if (S && S->cell) record->cell = S->cell;
        helper->Create_Gitter(record);
    }
    const bool module = hooks.hasMDModule && hooks.hasMDModule();
    if (S && module && !(S->state & 1) && hooks.duplexMDBox) hooks.duplexMDBox(1, true, n);
    const int prefs = doc ? doc->prefsIndex : 0;
    // Only one searched step is remembered, so the old one is dealt with before a new search
    // overwrites it. A differing print means the list was changed since, and its bonds then stay.
    if (searchedStep > 0 && searchedStep != n) {
        _gstep* left = StepPlayerStepRecord(record, searchedStep);
        bondL* bonds = left && left != S ? left->bonds.get() : nullptr;
        if (helper && bonds && !bonds->IsEmpty() && StepPlayerBondPrint(bonds) == searchedPrint) {
            // The picked bond is let go first, so that it does not refer to a bond that is about
            // to be cleared.
            if (record->pickBond && bonds->IndexOf(record->pickBond) >= 0) record->pickBond = nullptr;
            helper->Clear_Bonds(bonds, true);
        }
        searchedStep = 0;
    }
    if (!record->noBonds && helper && S) {
        // "Generate Bonds" asks for the search in every step shown, whatever the size.
        if (dynamicBonds || generateBonds)
            helper->Calc_Bonds(record, generateBonds ? 1 : 0, prefs, 1.01, S->bonds.get(), true, false, -1, false);
        else if (S->bonds && S->bonds->IsEmpty()) {  // a step shown for the first time: searched as it opened
            helper->Calc_Bonds(record, 0, prefs, 1.01, S->bonds.get(), true, false, -1, false);
            searchedStep = n;
            // The print is taken right after the search, so that any later difference comes from a
            // change to the list.
            searchedPrint = StepPlayerBondPrint(S->bonds.get());
        } else
            helper->ReCalc_Bonds(record, n, prefs, 1.01);
    }
    if (helper && S) {
        // The marker calls take the step index from 0, and each kind sets its own bit in the
        // step's state: 4 for distances, 8 for angles, 16 for dihedrals.
        if (record->distances && !record->distances->IsEmpty() && record->showDistances) {
            helper->Make_Distance(n - 1);
            S->state |= 4;
        }
        if (record->angles && !record->angles->IsEmpty() && record->showAngles) {
            helper->Make_Angle(n - 1);
            S->state |= 8;
        }
        if (record->diheds && !record->diheds->IsEmpty() && record->showDiheds) {
            helper->Make_Dihed(n - 1);
            S->state |= 16;
        }
    }
    if (record->surface && hooks.rereadStepVolumeData) hooks.rereadStepVolumeData();
    StepPlayerTellCellEditor(doc, record);
    ops.DrawFrame();
    if (onShown) onShown(record->curStep);
    if (module && hooks.updateMDSim) hooks.updateMDSim();
    ops.UpdatePickInfo();
}

wxString kxStepPlayer::PictureName(int step, const wxString& ext)
{
    return wxString::Format("mstep_movie.%d.", step + 1) + ext;
}

bool kxStepPlayer::StartSeries(int selection)
{
    if (selection < 1 || selection > 5 || !record) {
        savePictures = false;
        return false;
    }
    seriesStart = record->curStep;
    savePictures = true;
    pictureExt = kPictureExt[selection - 1];
    if (hooks.savePicture) hooks.savePicture(PictureName(record->curStep, pictureExt));
    return true;
}

kxStepPlayer::Tick kxStepPlayer::Notify()
{
    if (!playing || !record) return Tick::Idle;
    // Tested before moving, since Normalise would wrap a step past the end to the first playable
    // one even with Stop at End.
    if (stopAtEnd && record->curStep == StepCount()) return Tick::HaltAtEnd;
    Set_StepGeometry(unsigned(reverse ? record->curStep - 1 : record->curStep + 1));
    if (savePictures) {
        // The start step already has its picture. With 5 steps, wrapping and a start at 3, the
        // steps saved are 3, 4, 5, 1 and 2, and the return to 3 ends the series.
        if (record->curStep == seriesStart) {
            // Cleared before the step is shown again, so that the callbacks of that showing find
            // playback ended.
            playing = false;
            Set_StepGeometry(unsigned(record->curStep));
            return Tick::SeriesDone;
        }
        if (hooks.savePicture) hooks.savePicture(PictureName(record->curStep, pictureExt));
    }
    return Tick::Shown;
}

void kxSetFlipPositions(mol* record, bool on)
{
    if (!record) return;
    record->useFlipPos = on ? 1 : 0;
    if (!record->atoms) return;
    if (!on) {
        for (kvo_atom* a : *record->atoms) {
            const int n = a->GetPosSize();
            for (int i = 0; i < n; ++i)
                if (a->HasPos(i)) a->GetPosRef(i)->ClearFlippos();
        }
        return;
    }
    // A molecule has no lattice lengths to bring an atom back by.
    if (!record->cell) return;
    const double L[3] = {double(record->cell->GetXLatt()), double(record->cell->GetYLatt()),
                         double(record->cell->GetZLatt())};
    for (kvo_atom* a : *record->atoms) {
        if (!a->HasPos(0)) continue;
        const veca p0 = *a->GetPosRef(0);
        const int n = a->GetPosSize();
        for (int i = 1; i < n; ++i) {
            // GetPosRef would create a zero position for a step that has none, so HasPos is asked
            // first.
            if (!a->HasPos(i)) continue;
            veca* p = a->GetPosRef(i);
            const double d[3] = {p->x - p0.x, p->y - p0.y, p->z - p0.z};
            double shift[3] = {0, 0, 0};
            // Each axis is judged alone and moves by at most one length. With length 10, a first
            // position of 0.5 and a later one of 9.6, the difference 9.1 exceeds 7 and the copy
            // lies at -0.4. An atom that stays near gets an unshifted copy.
            for (int k = 0; k < 3; ++k)
                if (std::fabs(d[k]) > 0.7 * L[k]) shift[k] = d[k] > 0.7 * L[k] ? -L[k] : L[k];
            p->SetFlippos(p->x + shift[0], p->y + shift[1], p->z + shift[2]);
        }
    }
}

void kxSingleStep(kxCore* core, KorvixMolecule* doc, bool last)
{
    mol* record = doc ? doc->CurMol() : nullptr;
    if (!record || !record->hasTrajectory || !record->steps || record->steps->IsEmpty()) return;
    const int n = last ? int(record->steps->GetCount()) : 1;
    record->curStep = n;
    record->curGStep = StepPlayerStepRecord(record, n);
    molhelp* helper = core ? core->helper.get() : nullptr;
    // Bonds are searched only where the step's list exists and is empty; a filled list is left as
    // it is. Cell, volumetric data and markers are not updated here, unlike in Set_StepGeometry.
    if (!record->noBonds && helper && record->curGStep && record->curGStep->bonds &&
        record->curGStep->bonds->IsEmpty())
        helper->Calc_Bonds(record, 1, doc->prefsIndex, 1.01, nullptr, true, false, -1, false);
    StepPlayerTellCellEditor(doc, record);
    kxOps(core).DrawFrame();
}
