/*
 * Keeps one atom's per-step positions, charges, moments and display words, and shares what many
 * atoms have in common. A step's position comes from a shared frame store while the step is below
 * the link's count, and from the atom's own map otherwise; writers and readers both choose by that
 * test. Display words and first charges have a similar second source: a step without an entry of
 * its own can read one value kept in the link, so code that changes the link must first write out
 * the steps that are to keep the old value. Rarer data sits in a block made on first write.
 * Storage for atoms and step blocks comes from process-wide pools, and second labels from one
 * counted table under a mutex.
 */
#include "model/kvoatom.h"

#include "model/ElementData.h"
#include "model/Matrix_Ops.h"
#include "model/kvo_cryst.h"
#include "model/kxFrameStore.h"
#include "base/kxInParts.h"
#include "base/kxSlabPool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <new>
#include <vector>

kvo_atom::kvo_atom()
{
    Init();
}

// Init has to come first, because it zeroes mass and electronegativity and clears the charges set
// after it. The charge entry gives step 0 a display word although the atom has no position yet.
kvo_atom::kvo_atom(int t)
{
    Init();
    SetType(t);
    SetMass(kxElementMass(t));
    SetCharge1(kxElementCharge(t), 0);
    SetEN(kxElementEN(t));
}

kvo_atom::kvo_atom(int t, double x, double y, double z)
{
    Init();
    SetType(t);
    SetPos(x, y, z, 0);
    SetMass(kxElementMass(t));
    SetCharge1(kxElementCharge(t), 0);
    SetEN(kxElementEN(t));
}

// A null pos leaves the atom without a position, but type, mass, charge and electronegativity are
// still set.
kvo_atom::kvo_atom(int t, veca* pos)
{
    Init();
    SetType(t);
    SetPosDel(pos, 0, true);
    SetMass(kxElementMass(t));
    SetCharge1(kxElementCharge(t), 0);
    SetEN(kxElementEN(t));
}

kvo_atom::kvo_atom(const kvo_atom* other, int fromStep, int toStep)
{
    Init();
    Copy_Atom(other, fromStep, toStep);
}


void kvo_atom::Init()
{
    anisoL.Clear();
    ellipsData.Reset();
    vibDispL.Clear();
    bornCharges.Clear();
    hasBornCharges = false;
    orbitalL.Clear();
    printL.Clear();
    orbPrintL.Clear();
    siteNext = nullptr;
    vibNum = -1;
    mass = 0.0;
    en = 0.0;
    show = DISPLAY_DEFAULT;
    globalShow = true;
    num = 0;
    sortNum = 0;
    parentNum = -1;
    selected = false;
    charge1H.Clear();
    bondRefL.Clear();
    type = -1;
    track = false;
    colScale = false;
    // Must precede the reset of link_: the link holds the store by a plain pointer, so dropping
    // the link first would lose the hold without releasing it.
    DetachFrames(true);
    link_.reset();
    dShowH.Clear();
    posH.Clear();
    rPos = veca();
    extra.reset();
    cLabel.Reset();
}

// ------------------------------------------------------------------ allocation

namespace {

// Atoms of a structure are carved from shared slabs, a few thousand to a slab.
using AtomSlabs = kxSlabPool<sizeof(kvo_atom), alignof(kvo_atom)>;

}  // namespace

void* kvo_atom::operator new(size_t size)
{
    // A record of another size (a derived class) takes the ordinary heap.
    if (size != sizeof(kvo_atom)) return ::operator new(size);
    return AtomSlabs::Shared().Take();
}

// Fills the three pools before the atoms are made, so that later allocations find their slabs
// ready. For 100 steps an atom needs (99 + 15) / 16 = 7 blocks in each step pool, for 17 steps
// one, and for a single step none.
void kvo_atom::PrepareStorage(size_t atoms, size_t steps)
{
    // Each atom has its step 0 inline and a block per sixteen further steps, of positions and
    // of display words.
    const size_t blocks = steps > 1 ? atoms * ((steps - 1 + 15) / 16) : 0;
    auto& atomPool = AtomSlabs::Shared();
    auto& posPool = vecaH::BlockPool();
    auto& showPool = intH::BlockPool();
    const size_t slabs[3] = {atomPool.SlabsFor(atoms), posPool.SlabsFor(blocks), showPool.SlabsFor(blocks)};
    // Page faults of fresh memory are taken in parallel by the system: the slabs are made on a
    // few threads, each making every n-th slab of each pool.
    const size_t total = slabs[0] + slabs[1] + slabs[2];
    // There are no more threads than slabs, and at most four. hardware_concurrency may return 0
    // when the number is unknown, hence the lower bound of 1.
    const size_t threads = std::min<size_t>({total, 4, std::max(1u, std::thread::hardware_concurrency())});
    auto part = [&](size_t t) {
        // The remainder goes to the first threads, so the shares add up to n: 10 slabs on 4
        // threads give 3, 3, 2 and 2.
        auto share = [&](size_t n) { return n / threads + (t < n % threads ? 1 : 0); };
        try {
            atomPool.Grow(share(slabs[0]));
            posPool.Grow(share(slabs[1]));
            showPool.Grow(share(slabs[2]));
        } catch (const std::bad_alloc&) {
            // What is missing is made when the atoms are stored, which then reports the lack.
        }
    };
    kxRunInParts(threads, part);
}

void kvo_atom::ReleaseSpareStorage()
{
    AtomSlabs::Shared().Trim();
    vecaH::BlockPool().Trim();
    intH::BlockPool().Trim();
}

// The size test has to mirror the one in operator new, since memory must go back to the allocator
// it came from.
void kvo_atom::operator delete(void* p, size_t size) noexcept
{
    if (!p) return;
    if (size != sizeof(kvo_atom))
        ::operator delete(p);
    else
        AtomSlabs::Shared().Give(p);
}

// ------------------------------------------------------------------ positions

veca* kvo_atom::FramePos(int step) const { return link_->store->At(size_t(step), link_->slot); }

// Ties the atom to one slot of the store. The former store is let go before the arguments are
// checked, so a null or empty store or a slot out of range leaves the atom with no store at all.
void kvo_atom::AttachFrames(kxFrameStore* store, uint32_t slot)
{
    DetachFrames(true);
    if (!store || store->Frames() == 0 || slot >= store->Atoms()) return;
    // The hold taken here is paired with the Release in DetachFrames or in the destructor.
    store->Hold();
    FrameLink& link = LinkMade();
    link.store = store;
    link.slot = slot;
    link.count = uint32_t(std::min<size_t>(store->Frames(), size_t(1) << 24));
    // Words made before (a charge of step 0) get the bits a stored position brings; steps whose
    // word was implied before keep it as their own.
    // Steps whose word or charge came from input defaults keep them as their own too.
    const bool plain = link.impliedBits == (DSHOW_ATOM | DSHOW_LABEL) && !link.chargeImplied;
    // When the old shared word is the plain one and no charge is implied, steps inside the new
    // frames read the same as before and only those beyond them need a word. With 100 implied
    // steps and a new store of 60 frames, steps 60 to 99 get one. In the other case the loop
    // starts at 0.
    for (uint32_t step = plain ? link.count : 0; step < link.impliedSteps; ++step) {
        // DShowWord reads the old impliedBits and impliedSteps, so this loop must finish before
        // the lines below overwrite them.
        if (!dShowH.Find(int(step))) DShowWord(int(step));
        if (link.chargeImplied && !charge1H.Find(int(step))) charge1H.Get(int(step)) = link.impliedCharge;
    }
    link.impliedBits = DSHOW_ATOM | DSHOW_LABEL;
    link.chargeImplied = false;
    dShowH.ForEach([this](int step, int& bits) {
        if (InFrames(step)) bits |= DSHOW_ATOM | DSHOW_LABEL;
    });
    link.impliedSteps = link.count;
}

// Setting count to 0 sends later position lookups to posH, while impliedSteps stays as it is, so
// the display words survive the store.
void kvo_atom::DetachFrames(bool release)
{
    if (!link_ || !link_->store) return;
    kxFrameStore* store = link_->store;
    // Cleared before the hold is passed on, so the destructor cannot release the store a second
    // time. Without release, the hold moves into a shared_ptr whose deleter calls Release when the
    // extra block goes.
    link_->store = nullptr;
    link_->count = 0;
    if (release)
        store->Release();
    else
        Extra().retiredPos.push_back(std::shared_ptr<void>(store, [](void* p) { static_cast<kxFrameStore*>(p)->Release(); }));
}

// Compares addresses, not coordinates, and walks all frames of the atom, so its cost grows with
// the length of the trajectory.
bool kvo_atom::HoldsPos(const veca* p) const
{
    if (posH.Holds(p)) return true;
    for (uint32_t step = 0; step < Link().count; ++step)
        if (FramePos(int(step)) == p) return true;
    return false;
}

void kvo_atom::StorePos(int step, const veca& v)
{
    veca& slot = InFrames(step) ? *FramePos(step) : posH.Get(step);
    slot = v;  // the copy brings its own flipped copy
    // Plain assignment takes the components as they are; passing them through SetPos applies the
    // clamping.
    slot.SetPos(slot.x, slot.y, slot.z);
}

// Asking for a missing step stores one, which also raises GetPosSize. Use StoredPos where a lookup
// must not change the atom.
veca* kvo_atom::GetPosRef(int step)
{
    return InFrames(step) ? FramePos(step) : &posH.Get(step);
}

// Leaves rPos alone, unlike SetPosDel and SetPosU, so a caller that needs the drawn position must
// call CalcRPos afterwards.
void kvo_atom::SetPos(double x, double y, double z, int step)
{
    if (InFrames(step)) {
        FramePos(step)->SetPos(x, y, z);
        return;
    }
    bool made = false;
    veca& slot = posH.Get(step, &made);
    // Only a new step gets the bits. Moving an atom whose step was hidden therefore does not show
    // it again.
    if (made) SetOrDShow(DSHOW_ATOM | DSHOW_LABEL, step);
    slot.SetPos(x, y, z);
}

// Replaces the step's position and makes rPos follow it, even when the step is not the last one.
void kvo_atom::SetPosDel(veca* v, int step, bool release)
{
    if (!v) return;
    // A vector the atom holds itself is never released through this path.
    const bool ownVector = release && HoldsPos(v);
    // Copied before anything is stored, because v may be the very vector that StorePos overwrites,
    // or one held under another step.
    veca copy(v);
    CalcRPos(&copy);
    SetOrDShow(DSHOW_ATOM | DSHOW_LABEL, step);
    StorePos(step, copy);
    if (release && !ownVector) delete v;
}

void kvo_atom::SetPosU(const veca& v, int step)
{
    veca copy(v);  // its own copy of v's flipped copy
    // Clamped here already, so that CalcRPos starts from the clamped components and not from those
    // of v.
    copy.SetPos(copy.x, copy.y, copy.z);
    CalcRPos(&copy);
    SetOrDShow(DSHOW_ATOM | DSHOW_LABEL, step);
    StorePos(step, copy);
}

// Reads through GetPosRef, so asking for a missing step creates it. Null output pointers are
// skipped.
void kvo_atom::GetPos(double* x, double* y, double* z, int step)
{
    const veca* p = GetPosRef(step);
    if (x) *x = p->x;
    if (y) *y = p->y;
    if (z) *z = p->z;
}

// Display words, charges and rPos are not touched. Without release, both a frame store's hold and
// the atom's own vectors end up in retiredPos.
void kvo_atom::ClearPos(bool release)
{
    DetachFrames(release);
    if (release)
        posH.Clear();
    else
        posH.Clear(&Extra().retiredPos);
}

void kvo_atom::GetCrystPos(const cryst* cell, veca* out, int step)
{
    if (!cell || !out) return;
    // The position is taken through GetPosRef, so a step without one is created at the origin and
    // then converted.
    Mult_PosRot(GetPosRef(step), cell->invCellMat, out);
}

// ------------------------------------------------------------------ drawn position, displacement

veca* kvo_atom::GetDisPos()
{
    if (extra && extra->disPos) return extra->disPos.get();
    // Shared by every atom without a displacement; a caller that wrote into it gets it zeroed.
    static thread_local veca zero;
    // All such calls on one thread return the same address, so the pointer must not be kept as an
    // atom's displacement, and writing through it changes no atom.
    zero = veca();
    return &zero;
}

// Sets rPos from v, or with null v finds a stored position and calls itself once with that. When
// none is found, rPos keeps its value.
void kvo_atom::CalcRPos(const veca* v)
{
    const veca* disPos = extra ? extra->disPos.get() : nullptr;
    if (v) {
        if (disPos)
            rPos.SetPos(v->x + disPos->x, v->y + disPos->y, v->z + disPos->z);
        else
            rPos.SetPos(v->x, v->y, v->z);
        return;
    }
    // The last step below the number of stored steps decides.
    int n = GetPosSize();
    // n counts entries and is not the highest step. With positions at steps 0 and 5 it is 2, so
    // steps 1 and 0 are tried, step 0 decides and step 5 is not seen.
    for (int i = n - 1; i >= 0; --i) {
        const veca* p = FindPos(i);
        if (p) {
            CalcRPos(p);
            return;
        }
    }
}

// The null argument makes rPos start again from the last stored step, even if an earlier SetPosDel
// had based it on another one.
void kvo_atom::SetDisPos(double x, double y, double z)
{
    auto& disPos = Extra().disPos;
    if (!disPos) disPos = std::make_unique<veca>();
    disPos->x = x;
    disPos->y = y;
    disPos->z = z;
    CalcRPos(nullptr);
}

void kvo_atom::AddDisPos(double x, double y, double z)
{
    auto& disPos = Extra().disPos;
    if (!disPos) disPos = std::make_unique<veca>();
    disPos->x += x;
    disPos->y += y;
    disPos->z += z;
    CalcRPos(nullptr);
}

void kvo_atom::ClearDisPos()
{
    if (extra) extra->disPos.reset();
    CalcRPos(nullptr);
}

// ------------------------------------------------------------------ vibration positions

void kvo_atom::SetVPos(veca* v, int step, bool release)
{
    if (!v) return;
    vecaH& vPosH = Extra().vPosH;
    const bool ownVector = release && vPosH.Holds(v);
    // The count serves as the next free key as long as the keys run from 0 without gaps: after
    // keys 0, 1 and 2 the new one is 3.
    int key = step < 0 ? GetVPosSize() : step;
    veca copy(v);
    vPosH.Get(key) = copy;
    if (release && !ownVector) delete v;
}

veca* kvo_atom::GetVPosRef(int step)
{
    return extra ? extra->vPosH.Find(step) : nullptr;
}

// A missing step leaves the outputs unchanged, whereas GetPos would create the step and return
// zeros.
void kvo_atom::GetVPos(double* x, double* y, double* z, int step)
{
    const veca* p = GetVPosRef(step);
    if (!p) return;
    if (x) *x = p->x;
    if (y) *y = p->y;
    if (z) *z = p->z;
}

void kvo_atom::ClearVPos()
{
    if (extra) extra->vPosH.Clear();
}

void kvo_atom::CopyVPos(const kvo_atom* other, double dx, double dy, double dz)
{
    if (!other) return;
    // other may be this atom: read everything before clearing.
    std::vector<std::pair<int, veca>> shifted;
    int n = other->GetVPosSize();
    // Only keys below the count are copied. The use of other->extra inside the loop is covered by
    // n, which is above 0 only if that block exists.
    for (int key = 0; key < n; ++key) {
        const veca* p = other->extra->vPosH.Find(key);
        if (!p) continue;
        shifted.emplace_back(key, veca(p->x + dx, p->y + dy, p->z + dz));
    }
    ClearVPos();
    // Returning here avoids making the extra block for an atom that gets no vibration positions.
    if (shifted.empty()) return;
    vecaH& vPosH = Extra().vPosH;
    for (auto& entry : shifted) vPosH.Get(entry.first) = entry.second;
}

// ------------------------------------------------------------------ display bits

int kvo_atom::GetDShow(int step) const
{
    // A word of the step's own wins even when it is 0; the shared word is read only if there is
    // none.
    const int* bits = dShowH.Find(step);
    if (bits) return *bits;
    return ImpliedWord(step) ? int(Link().impliedBits) : 0;
}

int& kvo_atom::DShowWord(int step)
{
    bool made = false;
    int& bits = dShowH.Get(step, &made);
    // A new word has to start from the shared bits. Or'ing DSHOW_CHARGE1 (4) into an implied 3
    // must give 7; starting from 0 would give 4 and hide atom and label.
    if (made && ImpliedWord(step)) bits = Link().impliedBits;
    return bits;
}

// Without orIn the whole word is replaced, so the implied bits do not matter and the map is
// written directly.
void kvo_atom::SetDShow(int bits, int step, bool orIn)
{
    if (orIn)
        SetOrDShow(bits, step);
    else
        dShowH.Get(step) = bits;
}

// A step whose word is implied gets a word of its own only when its bits come to differ.
int kvo_atom::SetOrDShow(int bits, int step)
{
    const int implied = Link().impliedBits;
    // With implied bits 3, or'ing 2 changes nothing and stores nothing, while or'ing 4 makes an
    // own word of 7. An existing own word must always be updated, since it hides the shared one.
    if (ImpliedWord(step) && (bits | implied) == implied && !dShowH.Find(step)) return implied;
    return DShowWord(step) |= bits;
}

int kvo_atom::SetAndDShow(int mask, int step)
{
    const int implied = Link().impliedBits;
    // The same shortcut for masks: with implied bits 3, clearing bit 4 stores nothing, while
    // clearing bit 1 makes an own word of 2.
    if (ImpliedWord(step) && (mask & implied) == implied && !dShowH.Find(step)) return implied;
    return DShowWord(step) &= mask;
}

// ------------------------------------------------------------------ charges and moments

void kvo_atom::SetCharge1(double value, int step)
{
    // A stored 0 is still an entry: it takes precedence over an implied charge when read, yet
    // SetStepDefaults treats it as no charge.
    charge1H.Get(step) = value;
    SetOrDShow(DSHOW_CHARGE1, step);
}

void kvo_atom::SetCharge2(double value, int step)
{
    Extra().charge2H.Get(step) = value;
    SetOrDShow(DSHOW_CHARGE2, step);
}

void kvo_atom::SetMagMom1(double value, int step)
{
    Extra().magMom1H.Get(step) = value;
    SetOrDShow(DSHOW_MAGMOM1, step);
}

void kvo_atom::SetMagMom2(double value, int step)
{
    Extra().magMom2H.Get(step) = value;
    SetOrDShow(DSHOW_MAGMOM2, step);
}

// The family's bit goes from every step's display word, whichever steps hold words.
void kvo_atom::ClearFamily(doubleH* map, int bit)
{
    dShowH.ForEach([bit](int, int& bits) { bits &= ~bit; });
    // This one write removes the bit from all steps that have no word of their own. The map may be
    // null when the extra block was never made; the bits are cleared all the same.
    if (link_) link_->impliedBits = uint8_t(link_->impliedBits & ~bit);
    if (map) map->Clear();
    // Only the first charge can be implied, so without this GetCharge1 would go on returning the
    // shared value after the map was emptied.
    if (map == &charge1H && link_) link_->chargeImplied = false;
}

void kvo_atom::SetStepDefaults(int steps, int bits, bool charge, double value, double elneg)
{
    if (steps <= 0) return;
    // The steps of the frame store: their own words and charges as the loop below would leave
    // them, the others through the shared word and charge.
    const int shared = int(std::min<uint32_t>(Link().impliedSteps, uint32_t(steps)));
    bool setEN = false;
    if (shared > 0) {
        // Implied steps come only with a link.
        FrameLink& link = *link_;
        // A nonzero shared charge already counts as set and is not replaced by a later default.
        const bool sharedCharge = charge && (!link.chargeImplied || link.impliedCharge == 0.0);
        const int sharedBits = bits | (sharedCharge ? DSHOW_CHARGE1 : 0);
        if (charge) {
            // The steps are collected first because SetCharge1 writes to charge1H, the map being
            // walked.
            std::vector<int> unset;
            charge1H.ForEach([&](int step, double v) {
                if (step >= 0 && step < shared && v == 0.0) unset.push_back(step);
            });
            for (int step : unset) SetCharge1(value, step);
            setEN = !unset.empty();
        }
        // An own word hides the shared one, so the new bits must be added to it as well. The
        // charge bit is added only where the step has no charge entry and will read the shared
        // charge.
        dShowH.ForEach([&](int step, int& word) {
            if (step >= 0 && step < shared) word |= bits | (sharedCharge && !charge1H.Find(step) ? DSHOW_CHARGE1 : 0);
        });
        // Implied steps beyond `steps` keep the word and charge they read so far, as their own.
        if (link.impliedSteps > uint32_t(shared)) {
            // Must run before impliedBits is widened below, since DShowWord copies the bits as
            // they are now. With 100 implied steps and steps = 80, steps 80 to 99 get their words
            // here.
            for (uint32_t step = uint32_t(shared); step < link.impliedSteps; ++step)
                if (!dShowH.Find(int(step))) DShowWord(int(step));
            if (link.chargeImplied)
                for (uint32_t step = uint32_t(shared); step < link.impliedSteps; ++step)
                    if (!charge1H.Find(int(step))) charge1H.Get(int(step)) = link.impliedCharge;
        }
        link.impliedBits = uint8_t(link.impliedBits | sharedBits);
        if (sharedCharge) {
            link.chargeImplied = true;
            link.impliedCharge = value;
            setEN = true;
        }
    }
    for (int step = shared; step < steps; ++step) {
        // The test keeps bits = 0 from creating empty display words.
        if (bits) SetOrDShow(bits, step);
        if (charge && GetCharge1(step) == 0.0) {
            SetCharge1(value, step);
            setEN = true;
        }
    }
    // The electronegativity changes only if at least one step took the default charge.
    if (setEN) SetEN(elneg);
}

// Null stands for a family whose block was never made, so reading creates nothing; FamilyMapMade
// is the writing counterpart. The kind numbers must agree in both.
const doubleH* kvo_atom::FamilyMap(int kind) const
{
    switch (kind) {
    case 2: return extra ? &extra->charge2H : nullptr;
    case 3: return extra ? &extra->magMom1H : nullptr;
    case 4: return extra ? &extra->magMom2H : nullptr;
    default: return &charge1H;
    }
}

doubleH& kvo_atom::FamilyMapMade(int kind)
{
    switch (kind) {
    case 2: return Extra().charge2H;
    case 3: return Extra().magMom1H;
    case 4: return Extra().magMom2H;
    default: return charge1H;
    }
}

// ------------------------------------------------------------------ arrows

void kvo_atom::SetArrow(const kvo_bond* b, int pos)
{
    if (!b) return;
    // The list gets its own copy, so b stays with the caller. A negative pos appends.
    Extra().arrowL.Insert(pos < 0 ? Extra().arrowL.GetCount() : size_t(pos), new kvo_bond(b));
}

void kvo_atom::SetArrow(const kvo_bond& b, int pos)
{
    Extra().arrowL.Insert(pos < 0 ? Extra().arrowL.GetCount() : size_t(pos), new kvo_bond(b));
}

void kvo_atom::SetVArrow(const kvo_bond& b, int pos)
{
    Extra().vArrowL.Insert(pos < 0 ? Extra().vArrowL.GetCount() : size_t(pos), new kvo_bond(b));
}

kvo_bond* kvo_atom::GetMArrow(int step) const
{
    // Searches by the step number stored in the arrow, not by list position, as the two can
    // differ.
    for (kvo_bond* b : Rare().mArrowL)
        if (b->GetStNr() == step) return b;
    return nullptr;
}

void kvo_atom::SetMArrow(const kvo_bond& b, int step)
{
    if (kvo_bond* existing = GetMArrow(step)) {
        // Overwritten in place, so pointers to this arrow stay valid. The step number is set after
        // the copy so that b's own number cannot remain.
        existing->Copy_Bond(&b);
        existing->SetStNr(step);
    } else {
        auto* copy = new kvo_bond(b);
        copy->SetStNr(step);
        Extra().mArrowL.Insert(step < 0 ? Extra().mArrowL.GetCount() : size_t(step), copy);
    }
    SetOrDShow(DSHOW_MAGMOM_ARROW, step);
}

void kvo_atom::SetMArrow(const kvo_bond* b, int pos)
{
    if (!b) return;
    // Here pos is a list position. Anything negative or past the end becomes the end, and the
    // display bit goes to the step of that same number: pos 7 with two arrows present gives 2 for
    // both.
    size_t at = (pos < 0 || size_t(pos) >= Extra().mArrowL.GetCount()) ? Extra().mArrowL.GetCount() : size_t(pos);
    Extra().mArrowL.Insert(at, new kvo_bond(b));
    SetOrDShow(DSHOW_MAGMOM_ARROW, int(at));
}

void kvo_atom::CopyArrows(const kvo_atom* other, int fromStep, int toStep)
{
    if (!other || other == this) return;
    ClearArrow();
    ClearMArrow();
    ClearVArrow();
    size_t at = toStep < 0 ? 0 : size_t(toStep);
    for (const kvo_bond* b : other->Rare().arrowL) {
        if (toStep < 0)
            Extra().arrowL.Append(new kvo_bond(b));
        else
            Extra().arrowL.Insert(at++, new kvo_bond(b));
    }
    // With both steps negative all moment arrows are copied. Otherwise only the one of fromStep
    // comes along, renumbered to toStep, and none if other has no such arrow.
    if (fromStep < 0 && toStep < 0) {
        for (const kvo_bond* b : other->Rare().mArrowL) Extra().mArrowL.Append(new kvo_bond(b));
    } else if (const kvo_bond* m = other->GetMArrow(fromStep)) {
        auto* copy = new kvo_bond(m);
        copy->SetStNr(toStep);
        Extra().mArrowL.Append(copy);
    }
    for (const kvo_bond* b : other->Rare().vArrowL) Extra().vArrowL.Append(new kvo_bond(b));
}

// ------------------------------------------------------------------ field gradients

void kvo_atom::SetEFG(EFG* e, int pos)
{
    if (!e) return;
    // Positions count from 1: pos 1 inserts at the front, pos 3 before index 2.
    if (pos < 1)
        Extra().efgL.Append(e);
    else
        Extra().efgL.Insert(size_t(pos - 1), e);
}

// ------------------------------------------------------------------ bond references

void kvo_atom::Set_Bond(kvo_bond* b)
{
    // Null and bonds already listed are ignored, so each bond appears once.
    if (b && !bondRefL.Contains(b)) bondRefL.Append(b);
}

kvo_bond* kvo_atom::Get_Bond(const kvo_atom* partner, int t) const
{
    for (kvo_bond* b : bondRefL) {
        if (t != -1 && b->GetType() != t) continue;
        const kvo_atom* i = b->GetAtomi(false);
        const kvo_atom* j = b->GetAtomj(false);
        // Either end may be this atom, so the direction in which the bond was made does not
        // matter.
        if ((i == this && j == partner) || (j == this && i == partner)) return b;
    }
    return nullptr;
}

// ------------------------------------------------------------------ labels, colour

// The shared text of atom labels and the number of atoms that hold it.
struct kxAtomLabel::Node {
    wxString text;
    size_t holders = 0;
};

namespace {

// The shared texts, each counted by the atoms that hold it; a text leaves the table when its last
// atom lets go. One table for the process, made once and never destroyed, so that atoms that
// outlive the statics still find it.
struct KnownLabels {
    // Guards the table and also the holder counts in the nodes.
    std::mutex mutex;
    // The key is a second copy of the node's text. Editing the text in a node would make the erase
    // by text miss its entry.
    std::map<wxString, kxAtomLabel::Node*> nodes;
};

KnownLabels& KvoatomLabels()
{
    static KnownLabels* known = new KnownLabels;
    return *known;
}

}  // namespace

// Empty text removes the label. The pointer overload differs: it stores an empty string as a label
// and ignores null.
void kvo_atom::SetLabel(const wxString& text)
{
    if (text.empty()) {
        if (extra) extra->label.reset();
    } else {
        Extra().label = std::make_unique<wxString>(text);
    }
}

void kvo_atom::SetLabel(const wxString* text)
{
    if (!text) return;
    Extra().label = std::make_unique<wxString>(*text);
}

void kxAtomLabel::Set(const wxString& text)
{
    KnownLabels& known = KvoatomLabels();
    {
        std::lock_guard<std::mutex> lock(known.mutex);
        auto it = known.nodes.find(text);
        Node* node;
        if (it != known.nodes.end()) {
            node = it->second;
        } else {
            node = new Node;
            node->text = text;
            known.nodes.emplace(text, node);
        }
        // Counted before the old text is let go, which may be this one.
        ++node->holders;
        // After the swap, node is the former text. Setting "C" again on its only holder counts 1,
        // 2, 1 and keeps the node.
        std::swap(node, node_);
        if (node && --node->holders == 0) {
            // Erased before the delete, because the key passed in lives inside the node.
            known.nodes.erase(node->text);
            delete node;
        }
    }
}

void kxAtomLabel::Reset()
{
    // Tested before locking, so destroying an atom without a second label does not touch the
    // mutex.
    if (!node_) return;
    KnownLabels& known = KvoatomLabels();
    std::lock_guard<std::mutex> lock(known.mutex);
    if (--node_->holders == 0) {
        known.nodes.erase(node_->text);
        delete node_;
    }
    node_ = nullptr;
}

wxString* kxAtomLabel::Get() const { return node_ ? &node_->text : nullptr; }

void kvo_atom::SetCLabel(const wxString& text)
{
    if (text.empty())
        cLabel.Reset();
    else
        cLabel.Set(text);
}

// Null removes the label, unlike SetLabel, where null changes nothing.
void kvo_atom::SetCLabel(const wxString* text)
{
    if (!text)
        cLabel.Reset();
    else
        cLabel.Set(*text);
}

void kvo_atom::SetColor(double r, double g, double b)
{
    auto& color = Extra().color;
    if (!color) color = std::make_unique<rgbcolor>();
    color->r = r;
    color->g = g;
    color->b = b;
}

// ------------------------------------------------------------------ scalars

void kvo_atom::SetNum(int n)
{
    num = n;
    // SetNum(5) on a new atom gives vibNum 4; a later SetNum(9) leaves it at 4. An n of 0 or less
    // does not set it.
    if (vibNum < 0 && n > 0) vibNum = n - 1;
}

double kvo_atom::GetMass() const
{
    // Negative masses fall under this test too. The element is looked up at each call, so the
    // result follows a later SetType.
    if (mass < 1e-6) return kxElementMass(type);
    return mass;
}

// ------------------------------------------------------------------ copy

void kvo_atom::Copy_Atom(const kvo_atom* other, int fromStep, int toStep)
{
    // Only the position and the moment arrow are moved from fromStep to toStep; display words,
    // charges and moments keep their step numbers. Tensors and lobes are added to those this atom
    // already has.
    if (!other || other == this) return;
    // 1. One position: other's fromStep becomes this atom's toStep (other is not changed: a
    //    missing step reads as the zero vector).
    {
        const veca* p = other->FindPos(fromStep);
        veca zero;
        // The const_cast relies on release being false: SetPosDel then only reads the vector and
        // does not delete it.
        SetPosDel(const_cast<veca*>(p ? p : &zero), toStep, false);
    }
    // 2.
    SetNum(other->num);
    sortNum = other->sortNum;
    parentNum = other->parentNum;
    SetValenz(other->GetValenz());
    SetOccupation(other->GetOccupation());
    en = other->en;
    // Takes the resolved mass, so an unset mass arrives here as the element's value and not as 0.
    mass = other->GetMass();
    // 3., 4.
    CopyVPos(other, 0, 0, 0);
    CopyArrows(other, fromStep, toStep);
    // 5.
    SetLabel(other->GetLabel());
    SetCLabel(other->GetCLabel());
    // 6.
    other->ForEachDShow([this](int step, int bits) { SetOrDShow(bits, step); });
    // 7.
    for (const mata* m : other->anisoL) anisoL.Append(new mata(*m));
    // 8. Entries this atom holds already keep their values.
    for (int kind : {1, 2, 3, 4}) {
        const doubleH* from = other->FamilyMap(kind);
        if (!from || from->Count() == 0) continue;
        doubleH& to = FamilyMapMade(kind);
        from->ForEach([&to](int step, double value) {
            bool made = false;
            double& slot = to.Get(step, &made);
            // If this atom has charge 1.5 at step 0 and other has 0.5, it stays 1.5.
            if (made) slot = value;
        });
    }
    // Implied charges are not in other's map and this atom may have no link, so they are written
    // out as entries of its own. Steps with a stored charge were handled above.
    if (other->Link().chargeImplied)
        for (uint32_t step = 0; step < other->Link().impliedSteps; ++step) {
            if (other->charge1H.Find(int(step))) continue;
            bool made = false;
            double& slot = charge1H.Get(int(step), &made);
            if (made) slot = other->Link().impliedCharge;
        }
    // 9.
    ClearArrow();
    // Replaces the plain arrows that CopyArrows made, so these end up in other's order whatever
    // toStep is; its moment and vibration arrows stay.
    for (const kvo_bond* b : other->Rare().arrowL) Extra().arrowL.Append(new kvo_bond(*b));
    // 10.
    ClearEFG();
    for (const EFG* e : other->Rare().efgL) Extra().efgL.Append(new EFG(*e));
    // 11.
    show = other->show;
    track = other->track;
    colScale = other->colScale;
    // Remains in effect only if CalcRPos below finds no position. With toStep 5 on an empty atom
    // the count is 1, only step 0 is tried, and this value stays.
    rPos = other->rPos;
    // 12.
    for (const _sorbital_d* o : other->orbitalL) orbitalL.Append(new _sorbital_d(*o));
    // 13.
    type = other->type;
    // 14.
    {
        const veca zero;
        const veca* d = other->HasDisPos() ? other->extra->disPos.get() : &zero;
        auto& disPos = Extra().disPos;
        // The displacement is made even when other has none, so HasDisPos is true after a copy,
        // with zeros as its value.
        if (!disPos) disPos = std::make_unique<veca>();
        disPos->x = d->x;
        disPos->y = d->y;
        disPos->z = d->z;
        CalcRPos(nullptr);
    }
    // 15.
    if (const rgbcolor* c = other->GetColor()) SetColor(*c);
    // Set last, since SetNum above may have derived a vibNum from the atom number.
    vibNum = other->vibNum;
}
