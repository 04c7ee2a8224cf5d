/*
 * Checks whether the numbers and elements of a record can be used, prepares the crystal of the
 * shown step, words the notes on damaged trajectories, and holds messages back until they are
 * dropped or released. The checks go through the record's atoms and cell and then those of its
 * steps, and stop at the first bad value. kxShownStepCrystal is no plain query: it can replace the
 * record's cell and, through kxCellAtomsAsIndependent, fill the step's independent atoms and
 * reduce the cell to P1. kxHeldMessages takes the place of the current kxUi while it lives,
 * gathers entries under a mutex, and sends them on in their order.
 */
#include "document/RecordAcceptance.h"
#include "base/kxLineSaid.h"

#include "base/kxTextBuffer.h"
#include "document/kxCore.h"
#include "model/FileType.h"
#include "model/MolHelp.h"
#include "model/SpatialGrid.h"
#include "model/VolumeData.h"
#include "model/kvo_cryst.h"
#include "model/kvoatom.h"
#include "model/kvogstep.h"
#include "model/mol.h"
#include "model/veca.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <mutex>

const char* const kxUnusableNumbersMessage =
    "The file cannot be opened: a coordinate, cell length, scale or grid value is not a finite number, "
    "or the cell has no volume.";

const char* const kxNoMemoryMessage = "The file cannot be opened: it asks for more memory than there is.";

namespace {

// Tested as a double, so where long double has the wider range, a value too large for a double
// counts as not finite too.
bool RecordAcceptanceFinite(long double v) { return std::isfinite(double(v)); }

bool PositionsFinite(kvo_atom* a, int steps)
{
    for (int s = 0; s < steps; ++s) {
        // A step at which the atom has no position is passed over and is no fault; GetPosRef is
        // asked only after HasPos has said yes.
        if (!a->HasPos(s)) continue;
        const veca* p = a->GetPosRef(s);
        if (!(std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z))) return false;
    }
    return true;
}

bool ListFinite(atomL* list, int steps)
{
    // A missing list and empty places in a list hold no numbers, so they pass.
    if (!list) return true;
    for (kvo_atom* a : *list)
        if (a && !PositionsFinite(a, steps)) return false;
    return true;
}

bool RecordAcceptanceCellUsable(const cryst* c, bool periodic)
{
    if (!c) return true;
    for (long double v : {c->GetXLatt(), c->GetYLatt(), c->GetZLatt(), c->GetAlpha(), c->GetBeta(), c->GetGamma()})
        if (!RecordAcceptanceFinite(v)) return false;
    if (c->GetBoxshape() != BOXSHAPE_NONE)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (!RecordAcceptanceFinite(c->boxVec[i][j])) return false;
    // A cell record whose lengths were never given (an input without its cell section) is no
    // cell of numbers that could be wrong; cell vectors too small for their lengths to be told
    // are.
    const bool unset = c->GetXLatt() == 0 && c->GetYLatt() == 0 && c->GetZLatt() == 0 &&
                       std::abs(c->GetBoxshape()) != BOXSHAPE_VECTORS;
    // Outside a crystal or box record the cell only has to be finite; its volume is not looked at.
    if (!periodic || unset) return true;
    // A volume that is a vanishing part of the box its lengths span is no cell: the vectors lie
    // in one plane.
    const double a = double(c->GetXLatt()), b = double(c->GetYLatt()), cc = double(c->GetZLatt());
    const double volume = molhelp::CalcVol(c);
    // The limit is relative, so it does not depend on the size of the cell: lengths of 10, 10 and
    // 10 span 1000, and the volume must exceed 0.001. The lengths are tested as well, since a zero
    // length would make the limit itself 0.
    return std::isfinite(volume) && a > 0 && b > 0 && cc > 0 && volume > 1e-6 * a * b * cc;
}

}  // namespace

bool kxRecordNumbersUsable(mol* m)
{
    if (!m) return true;
    // Takes the larger of the step list and curStep, and at least 1, so that a record without a
    // step list still has the positions of its step 0 checked.
    const int steps = std::max(m->steps ? int(m->steps->GetCount()) : 0, std::max(m->curStep, 1));
    if (!ListFinite(m->atoms.get(), steps)) return false;
    // Worked out once from the record, as the steps' own cells are judged by the same standard as
    // the main cell.
    const bool periodic = m->dataKind & (DATA_CRYSTAL | DATA_BOX);
    if (!RecordAcceptanceCellUsable(m->cell.get(), periodic)) return false;
    if (m->steps)
        for (_gstep* g : *m->steps) {
            if (!g) continue;
            if (!ListFinite(g->atomLagen.get(), steps)) return false;
            if (!RecordAcceptanceCellUsable(g->cell.get(), periodic)) return false;
        }
    return true;
}

namespace {

wxString AtomWithoutElement(atomL* list)
{
    if (!list) return {};
    size_t place = 0;
    for (kvo_atom* a : *list) {
        if (!a) continue;
        // Counts from 1 over the atoms present; empty places take no number. The message names
        // this place, so it must be raised before the type is tested.
        ++place;
        // Types from 0 to kNumElements - 1 are accepted. The first atom outside that range ends
        // the search, so one message tells of one atom.
        if (a->GetType() >= 0 && a->GetType() < kNumElements) continue;
        const wxString* label = a->GetCLabel() ? a->GetCLabel() : a->GetLabel();
        // The label is cut to 20 characters to keep the message short. Without a label the atom is
        // named by its place alone.
        if (label && !label->empty())
            return wxString::Format("The file cannot be opened: atom %zu (\"%s\") is no element.", place,
                                    label->Left(20));
        return wxString::Format("The file cannot be opened: atom %zu has no element.", place);
    }
    return {};
}

}  // namespace

wxString kxAtomWithoutElementMessage(mol* m)
{
    if (!m) return {};
    // The independent atoms of a crystal first: they stand in the order of the file.
    wxString told;
    if (m->steps)
        for (_gstep* g : *m->steps)
            if (told.empty() && g) told = AtomWithoutElement(g->atomLagen.get());
    // The record's own atom list is searched only when no step had anything to tell, so a place in
    // the file's order wins over one in the filled cell.
    return told.empty() ? AtomWithoutElement(m->atoms.get()) : told;
}

bool kxGridPageUsable(const kxGridPage& page)
{
    for (double v : page.gridOrigin)
        if (!kxUsableNumber(v)) return false;
    // Sets that are null are passed over, so a page without data is usable as long as its origin
    // is.
    for (const auto& set : page.dataSets)
        if (set)
            for (double v : set->values)
                if (!kxUsableNumber(v)) return false;
    return true;
}

void kxForgetGrid(kxGridPage& page)
{
    // Sets, choice list, data pointer, sizes and chosen index are reset together, so that none of
    // them still speaks of values that are gone. The origin is left as it is.
    page.dataSets.clear();
    page.setChoice.Clear();
    page.data = nullptr;
    page.nPoints = 0;
    page.gridSize[0] = page.gridSize[1] = page.gridSize[2] = 0;
    page.curSet = 0;
}

void kxCellAtomsAsIndependent(mol* m, kxCore* frame)
{
    if (!m || !(m->dataKind & DATA_CRYSTAL) || !m->cell || !m->atoms || m->atoms->IsEmpty() || !m->curGStep) return;
    _gstep* g = m->curGStep;
    if (!g->atomLagen) g->atomLagen = std::make_unique<atomL>();
    // Independent atoms that already exist are kept, so a second call for the same step changes
    // nothing.
    if (!g->atomLagen->IsEmpty()) return;
    molhelp local(frame);
    // The frame's helper is used when there is one; otherwise the local one does the work, so
    // `frame` may be null as far as this choice goes.
    molhelp& helper = frame && frame->helper ? *frame->helper : local;
    // A run whose cell changes from step to step: the step's positions in the step's own cell.
    cryst* cell = m->cellPerStep && g->cell ? g->cell.get() : m->cell.get();
    if (cell->GetBoxshape() > 0) helper.Generate_RotMat(cell);
    atomL made;
    // The list owns its atoms: the copies that stay in it are deleted with it at the end, and the
    // atoms to keep must be detached first.
    made.DeleteContents(true);
    helper.Make_RevUnitCell(m, m->atoms.get(), &made, cell, 0.001, -1, -1, false, false, false, false, false);
    // Each atom of the cell once: folded into 0..1, an atom of an element within the merge
    // distance of one taken before, modulo the cell, is its copy (a reader that lists the atoms on
    // the cell's faces twice) and is left out. A length, whatever the axes: atoms 2.7 A apart along
    // a 3,475 A axis are 0.0008 of it apart, and two atoms all the same.
    const int step = m->curStep - 1;
    double rows[3][3];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) rows[k][j] = double(cell->cellMat[k][j]);
    kxCellSites taken(rows);
    kxNearIndex flat(0.001);
    // A coordinate a hair below the top face stands on the bottom one (kxFaceSnapWidths).
    double snap[3], lengths[3];
    kxAxisLengths(rows, lengths);
    kxFaceSnapWidths(lengths, snap);
    for (size_t k = 0; k < made.GetCount(); ++k) {
        kvo_atom* a = made.Item(k);
        // `step` is curStep less one, since positions are counted from 0. An atom without a
        // position at this step is not taken over.
        if (!a || !a->HasPos(step)) continue;
        const veca* p = a->GetPosRef(step);
        const double raw[3] = {p->x, p->y, p->z};
        // Folding and snapping come before the search, so that an atom just under 1 and its twin
        // at 0 meet at the same place. The changed coordinates are also the ones stored.
        std::array<double, 3> f = taken.Folded(raw);
        for (int j = 0; j < 3; ++j)
            if (std::fabs(f[size_t(j)] - 1.0) < snap[j]) f[size_t(j)] = 0;
        // A cell that spans no volume gives no distances: its copies are found in cell coordinates.
        if (taken.Usable() ? taken.Find(f.data(), a->GetType()) >= 0 : flat.AnyNear(f[0], f[1], f[2], a->GetType()))
            continue;
        // Only atoms that are kept are entered, so a later atom is measured against those and not
        // against copies already left out.
        taken.Add(f.data(), a->GetType());
        flat.Add(f[0], f[1], f[2], a->GetType());
        a->SetPos(f[0], f[1], f[2], step);
        // Detach removes the atom, and the next one moves up to index k; k-- makes up for the ++k
        // of the loop, or that atom would be skipped. At k = 0 the unsigned index wraps around and
        // ++k brings it back to 0.
        g->atomLagen->Append(made.Detach(k--));
    }
    // The list now holds the atoms of the whole cell, so the identity must be the only operator
    // left; the old ones would multiply the atoms again.
    cell->SetSpaceGroup(1);
    cell->symOps.Clear();
    cell->symOps.Add("x y z");
}

kxShownCrystal kxShownStepCrystal(mol* m, kxCore* frame)
{
    kxShownCrystal shown;
    if (!m) return shown;
    _gstep* g = m->curGStep;
    // With a cell for each step the record takes over that of the current step, so the cell handed
    // out below fits the positions. This must come before the test for a P1 cell.
    if (m->cellPerStep && g && g->cell) m->cell = g->cell;
    const bool empty = g && (!g->atomLagen || g->atomLagen->IsEmpty());
    // Only a P1 cell takes the atoms of its cell as its independent atoms: those of a higher
    // group would be expanded once more by its operators.
    if (empty && m->cell && (m->cellPerStep || std::abs(m->cell->GetSpaceGroup()) <= 1))
        kxCellAtomsAsIndependent(m, frame);
    // The result only points into the record and owns nothing, so it must not be used after the
    // record has gone or its cell or atoms were replaced.
    shown.cell = m->cell.get();
    shown.atoms = g ? g->atomLagen.get() : nullptr;
    // curStep counts from 1 and the result from 0: 5 gives 4, and both 0 and 1 give 0.
    shown.step = m->curStep > 1 ? m->curStep - 1 : 0;
    return shown;
}

// Members are initialised in the order the class declares them, so previous_ must be declared
// before restore_: taken after kxSetUi, it would be this object, and Release would send the
// messages back to itself.
kxHeldMessages::kxHeldMessages() : previous_(&kxGetUi()), restore_(kxSetUi(this)) {}

kxHeldMessages::~kxHeldMessages()
{
    // What is still held goes out before the former kxUi is put back. Nested objects must end in
    // the reverse order of their making, or an outer one would restore too early.
    Release();
    kxSetUi(restore_);
}

void kxHeldMessages::Drop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    held_.clear();
}

size_t kxHeldMessages::DropIf(bool (*which)(kxNoteKind kind))
{
    // `which` runs while the mutex is held, so it must not call back into this object. Entries
    // from LastLines are not offered to it and stay.
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t before = held_.size();
    held_.erase(std::remove_if(held_.begin(), held_.end(), [&](const Held& h) { return !h.lastLines && which(h.kind); }),
                held_.end());
    return before - held_.size();
}

void kxHeldMessages::NameLastLine(uint64_t line)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (Held& h : held_) {
        if (h.lastLines || h.kind != kxNoteKind::StepCutAtEnd) continue;
        // Puts the line into the brackets where the text said that the file ends inside the step.
        // The kind changes with it, so a second call finds nothing left to name.
        h.text.Replace(wxString("(") + kxFileEndsInsideIt + ")",
                       "(" + wxString::FromUTF8(kxLineSaid(line, kxFileEndsInsideIt).c_str()) + ")");
        h.kind = kxNoteKind::StepCut;
    }
}

size_t kxHeldMessages::CountIf(bool (*which)(kxNoteKind kind))
{
    std::lock_guard<std::mutex> lock(mutex_);
    return size_t(std::count_if(held_.begin(), held_.end(), [&](const Held& h) { return !h.lastLines && which(h.kind); }));
}

size_t kxHeldMessages::Count()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return held_.size();
}

void kxHeldMessages::Release()
{
    std::vector<Held> now;
    {
        // The entries are swapped out under the lock but sent without it. A message that waits for
        // the user then does not block threads that add more, and a call back into this object
        // cannot lock itself out. What arrives meanwhile waits for the next Release.
        std::lock_guard<std::mutex> lock(mutex_);
        now.swap(held_);
    }
    for (const Held& h : now) {
        if (h.lastLines)
            previous_->LastLines(h.title, h.text, h.lines);
        else if (h.kind != kxNoteKind::Plain)
            previous_->Tell({h.kind, h.text});
        else
            previous_->Message(h.text, h.title);
    }
}

void kxHeldMessages::Message(const wxString& text, const wxString& caption)
{
    std::lock_guard<std::mutex> lock(mutex_);
    held_.push_back({false, caption, text, {}});
}

void kxHeldMessages::Tell(const kxNote& note)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A note of kind Plain goes out through Message, which needs the title given here; the other
    // kinds go through Tell, which takes none.
    held_.push_back({false, "Message", note.text, {}, note.kind});
}

void kxHeldMessages::LastLines(const wxString& title, const wxString& text, const wxArrayString& lines)
{
    std::lock_guard<std::mutex> lock(mutex_);
    held_.push_back({true, title, text, lines});
}

bool kxHeldMessages::AskYesNo(const wxString& text, const wxString& caption, bool defaultYes)
{
    // Held messages go out before a question, so that the user has read them when answering; after
    // that Drop and DropIf can no longer take them back. The other calls that ask or choose do the
    // same.
    Release();
    return previous_->AskYesNo(text, caption, defaultYes);
}

kxUi::SaveAnswer kxHeldMessages::AskSaveChanges(const wxString& text, const wxString& caption)
{
    Release();
    return previous_->AskSaveChanges(text, caption);
}

wxString kxHeldMessages::ChooseOpenFile(const wxString& title, const wxString& dir, const wxString& wildcard,
                                        bool enterFolder)
{
    Release();
    return previous_->ChooseOpenFile(title, dir, wildcard, enterFolder);
}

wxString kxHeldMessages::ChooseSaveFile(const wxString& title, const wxString& dir, const wxString& name,
                                        const wxString& wildcard, bool enterFolder)
{
    Release();
    return previous_->ChooseSaveFile(title, dir, name, wildcard, enterFolder);
}

wxString kxHeldMessages::ChooseFolder(const wxString& title, const wxString& dir)
{
    Release();
    return previous_->ChooseFolder(title, dir);
}

bool kxHeldMessages::AskText(const wxString& prompt, const wxString& caption, wxString& value)
{
    Release();
    return previous_->AskText(prompt, caption, value);
}

bool kxHeldMessages::AskTextAt(const wxString& prompt, const wxString& caption, wxString& value, int x, int y)
{
    Release();
    return previous_->AskTextAt(prompt, caption, value, x, y);
}

bool kxHeldMessages::ChooseColour(const wxString& title, kxRgb& colour, const std::vector<kxRgb>& custom)
{
    Release();
    return previous_->ChooseColour(title, colour, custom);
}

void kxHeldMessages::WriteFailed(const wxString& text)
{
    // A failed write is passed on at once and not held, so a later Drop cannot silence it.
    Release();
    previous_->WriteFailed(text);
}

void kxHeldMessages::Fatal(const wxString& text, int exitCode)
{
    // Sent first, because Fatal does not return, and if it ends the program the held messages
    // would be lost.
    Release();
    previous_->Fatal(text, exitCode);
    // Every kxUi ends the program or throws in Fatal; the call through the base does not tell
    // the compiler so.
    std::abort();
}

static kxNoteKind StepNoteKind(const kxStepDamage& damage)
{
    switch (damage.kind) {
    // Kept apart from Cut, so that NameLastLine can later find the note and name the line.
    case kxDamageKind::CutAtEnd: return kxNoteKind::StepCutAtEnd;
    case kxDamageKind::Cut: return kxNoteKind::StepCut;
    default: return kxNoteKind::StepDamaged;
    }
}

kxNote kxDamagedFrameNote(size_t framesRead, const kxStepDamage& damage)
{
    kxNote note;
    note.kind = StepNoteKind(damage);
    const wxString& why = damage.words;
    // framesRead counts the good frames, so the damaged one is the next: after 1 it is frame 2,
    // after 3 it is frame 4 with "the 3 frames before it".
    if (framesRead == 1)
        note.text = wxString::Format("Frame 2 of the trajectory cannot be read (%s); the frame before it is shown.", why);
    else
        note.text = wxString::Format("Frame %zu of the trajectory cannot be read (%s); the %zu frames before it are shown.",
                                     framesRead + 1, why, framesRead);
    return note;
}

kxNote kxDamagedLastFrameNote(size_t frame, const kxStepDamage& damage)
{
    return {StepNoteKind(damage),
            wxString::Format("Frame %zu of the trajectory cannot be read (%s); the frame before it is shown.", frame,
                             damage.words)};
}

wxString kxZerosAfterNote(size_t framesRead, const wxString& why)
{
    // `why` is written to stand inside a sentence; here it opens one, so its first letter is
    // raised.
    wxString where = why;
    where = where.Left(1).Upper() + where.Mid(1);
    if (framesRead == 1) return where + ", after the structure; the structure before them is shown.";
    return wxString::Format("%s, after the last frame; the %zu frames before them are shown.", where, framesRead);
}

wxString kxCutByZerosNote(size_t framesRead, const wxString& why)
{
    wxString where = why;
    where = where.Left(1).Upper() + where.Mid(1);
    if (framesRead == 1)
        return where + ": the file may have been cut there. What comes before them is shown; atoms may be missing.";
    return wxString::Format("%s: the file may have been cut there. The %zu frames before them are shown; steps may be "
                            "missing.",
                            where, framesRead);
}

wxString kxZerosInLastLineNote(const wxString& why)
{
    wxString where = why;
    where = where.Left(1).Upper() + where.Mid(1);
    return where + ": the file may have been cut there, inside its last line. Every atom its header states is shown.";
}

wxString kxTextAfterZerosNote(size_t framesRead, const wxString& why)
{
    wxString where = why;
    where = where.Left(1).Upper() + where.Mid(1);
    if (framesRead == 1)
        return where + ", with text after them that is not read. What comes before them is shown; atoms may be "
                       "missing.";
    return wxString::Format("%s, with text after them that is not read. The %zu frames before them are shown; steps "
                            "may be missing.",
                            where, framesRead);
}

kxNote kxAtomsNote(size_t framesRead, const wxString& text)
{
    // With one frame the text concerns a single structure, whose atoms may be missing; with more
    // frames it is told as a plain note.
    return {framesRead == 1 ? kxNoteKind::AtomsMayBeMissing : kxNoteKind::Plain, text};
}

wxString kxStepsCutNote(const std::vector<size_t>& steps)
{
    if (steps.empty()) return wxString();
    if (steps.size() == 1)
        return wxString::Format(" Step %zu, which they cut, is left out; steps may be missing there.", steps[0]);
    wxString list;
    for (size_t i = 0; i < steps.size(); ++i) {
        // Gives " and " before the last number and a comma before the others: 2, 5 and 9 become
        // "2, 5 and 9". The result starts with a blank because it is appended to a finished
        // sentence.
        if (i > 0) list += i + 1 == steps.size() ? " and " : ", ";
        list += wxString::Format("%zu", steps[i]);
    }
    return " Steps " + list + ", which they cut, are left out; steps may be missing there.";
}

kxNote kxZerosPassedNote(const wxString& where, const std::vector<size_t>& stepsCut, size_t frames)
{
    const wxString passed = where + "; they are passed over, and the text on both sides of them is read.";
    // A single structure with no step cut can only have lost atoms. In the other cases the steps
    // left out are named, and when there are none kxStepsCutNote adds nothing.
    if (stepsCut.empty() && frames <= 1) return {kxNoteKind::AtomsMayBeMissing, passed + " Atoms may be missing there."};
    return {kxNoteKind::Plain, passed + kxStepsCutNote(stepsCut)};
}


