// kvo_atom: one atom of a structure record, with one position per geometry step and the per-step
// charges, moments and display bits, arrows, field-gradient records, labels and an own colour.
//
// Ownership: the atom owns everything it holds (positions, vibration positions, displacement,
// arrows, field-gradient records, orbital lobes, tensors, labels, colour) and releases it when
// destroyed. It never owns bondRefL, siteNext, the print lists or the cache references.
// Positions are always clamped to [-1e6, 1e6] when stored through the atom, on every path.
#pragma once

#include "model/kvobond.h"
#include "model/kxFrameStore.h"
#include "model/kxList.h"
#include "model/kxStepValues.h"
#include "model/sorbital.h"
#include "model/veca.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

class cryst;

// Step number (from 0) to a value.
using doubleH = kxStepValues<double>;
using intH = kxStepValues<int>;
// Step number to a vector; a vector keeps its address while other steps come and go.
using vecaH = kxStepValues<veca>;

// Core/shell kind of an atom (kvo_atom::Get_CSType): every atom is a core unless a core-shell
// model makes it a shell.
enum { CSTYPE_CORE = 1, CSTYPE_SHELL = 2 };

// Display bits of one step.
enum AtomShowBit {
    DSHOW_ATOM = 1,
    DSHOW_LABEL = 2,
    DSHOW_CHARGE1 = 4,
    DSHOW_CHARGE2 = 8,
    DSHOW_MAGMOM1 = 16,
    DSHOW_MAGMOM2 = 32,
    DSHOW_MAGMOM_ARROW = 64,
    DSHOW_DEFAULTS = 125,  // every bit but DSHOW_LABEL
};

// Display styles of atoms and structures.
enum DisplayStyle {
    DISPLAY_HIDDEN = -1,
    DISPLAY_DEFAULT = 0,
    DISPLAY_LINES = 1,
    DISPLAY_BALL_STICK = 2,
    DISPLAY_MOD_BALL_STICK = 3,
    DISPLAY_SPACEFILL = 4,
    DISPLAY_ATOM = 5,
};

// Working data of the thermal-ellipsoid tool.
struct kvo_ellipsdata {
    veca axis[3];
    veca extra;
    int index = -1;
};

// A value made on first use; reading one that was never made gives the default value.
template <class T>
class kxLazyValue {
public:
    T* operator->() { return &Made(); }
    const T* operator->() const { return value_ ? value_.get() : &Default(); }
    T& operator*() { return Made(); }
    const T& operator*() const { return value_ ? *value_ : Default(); }
    bool IsMade() const { return value_ != nullptr; }
    void Reset() { value_.reset(); }

private:
    T& Made()
    {
        if (!value_) value_ = std::make_unique<T>();
        return *value_;
    }
    static const T& Default()
    {
        static const T value{};
        return value;
    }
    std::unique_ptr<T> value_;
};

// Born effective charges of an atom, [field direction][displacement component]; zeros until the
// first write, which is when the nine numbers get their memory.
class kxBornCharges {
public:
    double* operator[](int row)
    {
        if (!values_) values_ = std::make_unique<double[]>(9);
        return values_.get() + 3 * row;
    }
    const double* operator[](int row) const
    {
        static const double zeros[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        return (values_ ? values_.get() : zeros) + 3 * row;
    }
    void Clear() { values_.reset(); }

private:
    std::unique_ptr<double[]> values_;
};

// The second label of an atom. The labels a file gives its sites repeat ("C", "H", "O1"), so
// atoms with one text share one copy, counted by the atoms that hold it: one word per atom.
class kxAtomLabel {
public:
    kxAtomLabel() = default;
    ~kxAtomLabel() { Reset(); }
    kxAtomLabel(const kxAtomLabel&) = delete;
    kxAtomLabel& operator=(const kxAtomLabel&) = delete;
    // The shared copy of `text`.
    void Set(const wxString& text);
    void Reset();
    wxString* Get() const;

    struct Node;

private:
    Node* node_ = nullptr;
};

// Records of this kind come by the hundred thousand: the data most atoms never have (vibration
// positions, displacement, labels, colour, the rarer per-step families) lives in one block made
// on first use, the per-step values in kxStepValues, and the atoms themselves are carved from
// shared slabs instead of one heap block each. The atoms of a trajectory read from a file share
// its frames instead (kxFrameStore): one block of positions per frame, and a display word only
// for a step whose bits differ from those a stored position gives.
class kvo_atom {
public:
    kxLazyList<kxOwnList<mata>> anisoL;          // displacement tensors; addData holds the isotropic value
    // Made on first use: the ellipsoid tool reaches it as ellipsData->axis[0] and so on.
    kxLazyValue<kvo_ellipsdata> ellipsData;
    kxLazyList<kxOwnList<veca>> vibDispL;        // displacement in each vibration mode
    kxBornCharges bornCharges;                   // [field direction][displacement component]
    kxLazyList<kxOwnList<_sorbital_d>> orbitalL;
    kxLazyList<pdataL> printL;                   // filled and cleared by the vector print only
    kxLazyList<pdataL> orbPrintL;
    kvo_atom* siteNext;                          // next species on the same site, not owned
    bool hasBornCharges : 1;

private:
    // The small members sit here, one bit each beside the flag above, where they fill what would
    // be padding.
    bool globalShow : 1;
    bool selected : 1;
    bool track : 1;
    bool colScale : 1;
    int16_t type;
    int vibNum;
    int show;
    int num;
    int sortNum;
    int parentNum;

public:

    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;
    // Makes the storage of `atoms` atoms with positions for `steps` steps each ready, faulting its
    // pages in on the calling thread: a reader that knows these counts early has it done on a
    // thread of its own while it reads. Storage that no atom took is let go by
    // ReleaseSpareStorage.
    static void PrepareStorage(size_t atoms, size_t steps);
    static void ReleaseSpareStorage();

    kvo_atom();
    explicit kvo_atom(int type);
    kvo_atom(int type, double x, double y, double z);
    // Takes a copy of pos for step 0 and releases pos.
    kvo_atom(int type, veca* pos);
    kvo_atom(const kvo_atom* other, int fromStep, int toStep);
    ~kvo_atom()
    {
        if (link_ && link_->store) link_->store->Release();
    }
    kvo_atom(const kvo_atom&) = delete;
    kvo_atom& operator=(const kvo_atom&) = delete;

    void Init();

    // ---- positions per step (Cartesian, Angstrom)
    // The position of the step; a step without one gets (0, 0, 0) (display bits untouched).
    veca* GetPosRef(int step);
    // A new step gets the position and bits DSHOW_ATOM | DSHOW_LABEL; an existing one is overwritten.
    void SetPos(double x, double y, double z, int step);
    // Stores a copy of v for the step (replacing and releasing an earlier vector), recomputes rPos,
    // sets DSHOW_ATOM | DSHOW_LABEL; releases v when `release`. Null v does nothing.
    void SetPosDel(veca* v, int step, bool release);
    // As SetPosDel from a value (the flipped copy comes along).
    void SetPosU(const veca& v, int step);
    void GetPos(double* x, double* y, double* z, int step);
    int GetPosSize() const { return int(Link().count + posH.Count()); }
    int GetaposLCount() const { return GetPosSize(); }
    bool HasPos(int step) const { return FindPos(step) != nullptr; }
    // The stored position of the step, or null; creates nothing.
    const veca* StoredPos(int step) const { return FindPos(step); }
    // The positions of steps 0 .. store->Frames() - 1 become the store's vectors at `slot`, shared
    // with the other atoms of the trajectory; the atom must hold no position of those steps yet.
    // Their display words read DSHOW_ATOM | DSHOW_LABEL, as those of stored positions do, and a
    // word is kept for a step only where it differs from that.
    void AttachFrames(kxFrameStore* store, uint32_t slot);
    // True while the atom's positions are those of a shared store.
    bool SharesFrames() const { return link_ && link_->store; }
    // Makes room for positions and display words of steps 0 .. steps - 1 at once, for a reader
    // that knows how many frames it brings; what the atom holds does not change.
    void ReserveSteps(int steps)
    {
        posH.Reserve(steps);
        dShowH.Reserve(steps);
    }
    // Empties the position map. With `release` the vectors are freed at once; without it they are
    // kept alive, unreachable, until the atom is destroyed, so a vector somebody still refers to
    // stays valid.
    void ClearPos(bool release);
    // Fractional coordinates of the step's position in the cell; nothing without a cell.
    void GetCrystPos(const cryst* cell, veca* out, int step);

    // ---- drawn position, displacement, export position
    veca* GetRPosRef() { return &rPos; }
    void SetRPos(double x, double y, double z) { rPos.SetPos(x, y, z); }
    void SetRPos(const veca* v) { if (v) rPos.SetPos(v->x, v->y, v->z); }
    // rPos = v + displacement; with null v, from the last stored step.
    void CalcRPos(const veca* v);
    // The displacement, or a zero vector when there is none; never null.
    veca* GetDisPos();
    bool HasDisPos() const { return extra && extra->disPos; }
    void SetDisPos(double x, double y, double z);
    void SetDisPos(const veca* v) { if (v) SetDisPos(v->x, v->y, v->z); }
    void SetDisPos(const veca& v) { SetDisPos(v.x, v.y, v.z); }
    void AddDisPos(double x, double y, double z);
    void AddDisPos(const veca* v) { if (v) AddDisPos(v->x, v->y, v->z); }
    void AddDisPos(const veca& v) { AddDisPos(v.x, v.y, v.z); }
    void ClearDisPos();
    veca* GetDPosRef() { return &Extra().dPos; }
    void SetDPos(double x, double y, double z) { Extra().dPos.SetPos(x, y, z); }
    void SetDPos(const veca* v) { if (v) Extra().dPos.SetPos(v->x, v->y, v->z); }
    void SetDPos(const veca& v) { Extra().dPos.SetPos(v.x, v.y, v.z); }

    // ---- vibration positions
    // Stores a copy under `step`, or appended (key = count) for a negative step.
    void SetVPos(veca* v, int step, bool release);
    void SetVPos(veca* v, bool release) { SetVPos(v, -1, release); }
    veca* GetVPosRef(int step);  // null when there is none; creates nothing
    void GetVPos(double* x, double* y, double* z, int step);
    int GetVPosSize() const { return extra ? int(extra->vPosH.Count()) : 0; }
    void ClearVPos();
    // Replaces the vibration positions by other's, shifted by (dx, dy, dz).
    void CopyVPos(const kvo_atom* other, double dx, double dy, double dz);

    // ---- display bits
    int GetDShow(int step) const;
    void SetDShow(int bits, int step, bool orIn);
    int SetOrDShow(int bits, int step);
    int SetAndDShow(int mask, int step);
    bool GetBDShow(int mask, int step) const { return (GetDShow(step) & mask) == mask; }

    // ---- charges, moments, dipole per step (0 for a step without a value)
    void SetCharge1(double value, int step);
    void SetCharge2(double value, int step);
    void SetMagMom1(double value, int step);
    void SetMagMom2(double value, int step);
    double GetCharge1(int step) const
    {
        const double* v = charge1H.Find(step);
        return v ? *v : Link().chargeImplied && ImpliedWord(step) ? Link().impliedCharge : 0.0;
    }
    double GetCharge2(int step) const { return Lookup(extra ? &extra->charge2H : nullptr, step); }
    double GetMagMom1(int step) const { return Lookup(extra ? &extra->magMom1H : nullptr, step); }
    double GetMagMom2(int step) const { return Lookup(extra ? &extra->magMom2H : nullptr, step); }
    void ClearCharge1() { ClearFamily(&charge1H, DSHOW_CHARGE1); }
    void ClearCharge2() { ClearFamily(extra ? &extra->charge2H : nullptr, DSHOW_CHARGE2); }
    void ClearMagMom1() { ClearFamily(extra ? &extra->magMom1H : nullptr, DSHOW_MAGMOM1); }
    void ClearMagMom2() { ClearFamily(extra ? &extra->magMom2H : nullptr, DSHOW_MAGMOM2); }
    void SetDipole(double value, int step) { Extra().dipoleH.Get(step) = value; }
    double GetDipole(int step) const { return Lookup(extra ? &extra->dipoleH : nullptr, step); }
    void ClearDipole() { if (extra) extra->dipoleH.Clear(); }
    // The input defaults of steps 0 .. steps - 1, as if each step in turn got `bits` or'ed into its
    // display word and, with `charge`, the charge `value` where it had none (0) and then the
    // electronegativity `elneg`. The steps that come from a frame store share one word and one
    // charge instead of a word and a charge each.
    void SetStepDefaults(int steps, int bits, bool charge, double value, double elneg);
    // Calls f(step, value) for each stored value of one family: kind 2 charge2H, 3 magMom1H,
    // 4 magMom2H, any other charge1H (a charge implied by SetStepDefaults is not among them).
    template <class F>
    void ForEachDouble(int kind, F f) const
    {
        if (const doubleH* map = FamilyMap(kind)) map->ForEach(f);
    }

    // ---- arrows
    void SetArrow(const kvo_bond* b, int pos);
    void SetArrow(const kvo_bond& b, int pos);
    // The arrow at i; beyond the end the last one; null for negative i or no arrows.
    kvo_bond* GetArrow(int i) const { return ClampedItem(Rare().arrowL, i); }
    int GetArrowSize() const { return int(Rare().arrowL.GetCount()); }
    void ClearArrow() { if (extra) extra->arrowL.Clear(); }
    void SetVArrow(const kvo_bond& b, int pos);
    kvo_bond* GetVArrow(int i) const { return ClampedItem(Rare().vArrowL, i); }
    int GetVArrowSize() const { return int(Rare().vArrowL.GetCount()); }
    void ClearVArrow() { if (extra) extra->vArrowL.Clear(); }
    // The magnetic-moment arrow of a step is replaced or inserted at list position `step`.
    void SetMArrow(const kvo_bond& b, int step);
    void SetMArrow(const kvo_bond* b, int pos);
    kvo_bond* GetMArrow(int step) const;
    int GetMArrowSize() const { return int(Rare().mArrowL.GetCount()); }
    void ClearMArrow() { if (extra) extra->mArrowL.Clear(); }
    kxLazyList<kxOwnList<kvo_bond>>::iterator GetArrowIterStart() const { return Rare().arrowL.begin(); }
    kxLazyList<kxOwnList<kvo_bond>>::iterator GetArrowIterEnd() const { return Rare().arrowL.end(); }
    kxLazyList<kxOwnList<kvo_bond>>::iterator GetMArrowIterStart() const { return Rare().mArrowL.begin(); }
    kxLazyList<kxOwnList<kvo_bond>>::iterator GetMArrowIterEnd() const { return Rare().mArrowL.end(); }
    kxLazyList<kxOwnList<kvo_bond>>::iterator GetVArrowIterStart() const { return Rare().vArrowL.begin(); }
    kxLazyList<kxOwnList<kvo_bond>>::iterator GetVArrowIterEnd() const { return Rare().vArrowL.end(); }
    void CopyArrows(const kvo_atom* other, int fromStep, int toStep);

    // ---- field-gradient records (the atom takes the record it is given)
    // Appended when pos < 1, else inserted before position pos - 1.
    void SetEFG(EFG* e, int pos);
    EFG* GetEFG(int i) const { return ClampedItem(Rare().efgL, i); }
    kvo_bond* GetEFG_Vx(int i) const { EFG* e = GetEFG(i); return e ? &e->arrowVx : nullptr; }
    kvo_bond* GetEFG_Vy(int i) const { EFG* e = GetEFG(i); return e ? &e->arrowVy : nullptr; }
    kvo_bond* GetEFG_Vz(int i) const { EFG* e = GetEFG(i); return e ? &e->arrowVz : nullptr; }
    kvo_bond* GetEFG_V(int i) const { EFG* e = GetEFG(i); return e ? &e->arrowV : nullptr; }
    int GetEFGSize() const { return int(Rare().efgL.GetCount()); }
    void ClearEFG() { if (extra) extra->efgL.Clear(); }

    // ---- bonds made to this atom (references)
    void Set_Bond(kvo_bond* b);
    // Makes room for `more` bonds beyond those the atom has, for a search that knows how many
    // bonds each atom is about to get.
    void Reserve_Bonds(size_t more) { bondRefL.Made().Reserve(bondRefL.GetCount() + more); }
    kvo_bond* Get_Bond(int i) const { return bondRefL.Item(size_t(i < 0 ? 0 : i)); }
    int Get_BondCount() const { return int(bondRefL.GetCount()); }
    // The first bond to `partner` of `type` (-1 any type), or null.
    kvo_bond* Get_Bond(const kvo_atom* partner, int type) const;
    // Forgets a bond that is going away.
    void Remove_Bond(const kvo_bond* b) { bondRefL.DeleteObject(const_cast<kvo_bond*>(b)); }

    // ---- labels and colour
    void SetLabel(const wxString& text);
    void SetLabel(const wxString* text);
    void SetCLabel(const wxString& text);
    void SetCLabel(const wxString* text);
    wxString* GetLabel() const { return extra ? extra->label.get() : nullptr; }
    // Atoms with one label text share it: change it through SetCLabel only.
    wxString* GetCLabel() const { return cLabel.Get(); }
    int GetLabelLen() const { return GetLabel() ? int(GetLabel()->length()) : 0; }
    void SetColor(const rgbcolor* c) { if (c) SetColor(c->r, c->g, c->b); }
    void SetColor(const rgbcolor& c) { SetColor(c.r, c.g, c.b); }
    void SetColor(double r, double g, double b);
    rgbcolor* GetColor() { return extra ? extra->color.get() : nullptr; }
    const rgbcolor* GetColor() const { return extra ? extra->color.get() : nullptr; }
    void ClearColor() { if (extra) extra->color.reset(); }

    // ---- scalar members
    int GetType() const { return type; }
    void SetType(int t) { type = int16_t(t); }
    int GetNum() const { return num; }
    // Also gives vibNum the value n - 1 while it is unset.
    void SetNum(int n);
    int GetVibNum() const { return vibNum; }
    void SetVibNum(int n) { vibNum = n; }
    int GetSortNum() const { return sortNum; }
    void SetSortNum(int n) { sortNum = n; }
    int GetParentNum() const { return parentNum; }
    void SetParentNum(int n) { parentNum = n; }
    int Get_CSType() const { return extra ? extra->csType : 1; }
    void Set_CSType(int t) { if (t != 1 || extra) Extra().csType = t; }
    int GetShow() const { return show; }
    void SetShow(int s) { show = s; }
    bool GetGlobalShow() const { return globalShow; }
    void SetGlobalShow(bool s) { globalShow = s; }
    bool IsSelected() const { return selected; }
    void SetSelected(bool s) { selected = s; }
    bool GetTrack() const { return track; }
    void SetTrack(bool t) { track = t; }
    bool GetColScale() const { return colScale; }
    void SetColScale(bool c) { colScale = c; }
    double GetARadius() const { return extra ? extra->aRadius : 0.0; }
    void SetARadius(double r) { if (r != 0.0 || extra) Extra().aRadius = r; }
    double GetEN() const { return en; }
    void SetEN(double v) { en = v; }
    double GetValenz() const { return extra ? extra->valenz : 0.0; }
    void SetValenz(double v) { if (v != 0.0 || extra) Extra().valenz = v; }
    double GetOccupation() const { return extra ? extra->occupation : 1.0; }
    void SetOccupation(double v) { if (v != 1.0 || extra) Extra().occupation = v; }
    double GetWinkelM() const { return extra ? extra->winkelM : 0.0; }
    void SetWinkelM(double v) { if (v != 0.0 || extra) Extra().winkelM = v; }
    double GetDihedM() const { return extra ? extra->dihedM : 0.0; }
    void SetDihedM(double v) { if (v != 0.0 || extra) Extra().dihedM = v; }
    double GetRadius(int step = 0) const { return extra ? extra->radius : -1000.0; }
    void SetRadius(double r, int step = 0) { if (r != -1000.0 || extra) Extra().radius = r; }
    // The own mass, or the element's mass when the own one is below 1e-6.
    double GetMass() const;
    void SetMass(double m) { mass = m; }

    // Copies the position of `fromStep` into `toStep` and every other datum of other (see the
    // source); this atom ends with its own copies of other's arrows, records and lobes.
    void Copy_Atom(const kvo_atom* other, int fromStep, int toStep);

private:
    // What most atoms never have.
    struct ExtraData {
        doubleH dipoleH;
        doubleH charge2H;
        doubleH magMom1H;
        doubleH magMom2H;
        vecaH vPosH;
        std::unique_ptr<veca> disPos;
        veca dPos;
        std::unique_ptr<wxString> label;
        std::unique_ptr<rgbcolor> color;
        std::vector<std::shared_ptr<void>> retiredPos;  // positions dropped by ClearPos(false)
        kxLazyList<kxOwnList<EFG>> efgL;
        kxLazyList<kxOwnList<kvo_bond>> arrowL;
        kxLazyList<kxOwnList<kvo_bond>> vArrowL;
        kxLazyList<kxOwnList<kvo_bond>> mArrowL;
        double aRadius = 0.0;
        double valenz = 0.0;
        double winkelM = 0.0;
        double dihedM = 0.0;
        // Values every atom has, kept here while they differ from their defaults.
        double occupation = 1.0;
        double radius = -1000.0;
        int csType = 1;
    };
    ExtraData& Extra()
    {
        if (!extra) extra = std::make_unique<ExtraData>();
        return *extra;
    }
    const ExtraData& Rare() const
    {
        static const ExtraData none;
        return extra ? *extra : none;
    }
    static double Lookup(const doubleH* map, int step)
    {
        const double* v = map ? map->Find(step) : nullptr;
        return v ? *v : 0.0;
    }
    template <class L>
    static auto ClampedItem(const L& list, int i) -> decltype(list.Item(0))
    {
        if (i < 0 || list.IsEmpty()) return nullptr;
        size_t n = list.GetCount();
        return list.Item(size_t(i) < n ? size_t(i) : n - 1);
    }
    void ClearFamily(doubleH* map, int bit);
    const doubleH* FamilyMap(int kind) const;
    doubleH& FamilyMapMade(int kind);
    // True when the step's position lives in the shared frame store.
    bool InFrames(int step) const { return link_ && step >= 0 && uint32_t(step) < link_->count; }
    veca* FramePos(int step) const;
    // The position of a step for reading, or null; creates nothing.
    const veca* FindPos(int step) const { return InFrames(step) ? FramePos(step) : posH.Find(step); }
    // True when p is one of the atom's own position vectors.
    bool HoldsPos(const veca* p) const;
    // True when a step without a display word of its own reads impliedBits_ (DSHOW_ATOM |
    // DSHOW_LABEL, and what SetStepDefaults added) and, without a charge of its own, the
    // implied charge: the steps that came from a frame store, also after the atom let go of it.
    bool ImpliedWord(int step) const { return link_ && step >= 0 && uint32_t(step) < link_->impliedSteps; }
    // The display word of the step, made when missing (from what a stored position implies).
    int& DShowWord(int step);
    // Calls f(step, bits) for each step with display bits, stored or implied by a frame.
    template <class F>
    void ForEachDShow(F f) const
    {
        dShowH.ForEach([&f](int step, int bits) { f(step, bits); });
        for (uint32_t step = 0; step < Link().impliedSteps; ++step)
            if (!dShowH.Find(int(step))) f(int(step), int(Link().impliedBits));
    }
    // Lets go of the shared store; the display words it implied stay. With `release` the store may
    // go at once; without it, it stays alive until the atom is destroyed.
    void DetachFrames(bool release);
    // Stores a copy of v (components clamped, its own flipped copy) for the step.
    void StorePos(int step, const veca& v);

    vecaH posH;
    veca rPos;
    doubleH charge1H;
    intH dShowH;
    kxLazyList<kxRefList<kvo_bond>> bondRefL;
    kxAtomLabel cLabel;
    std::unique_ptr<ExtraData> extra;
    double mass;
    double en;
    // The atom's tie to the frames of a trajectory. Only the atoms of a trajectory have one, so
    // it is made when the atom is tied to a frame store (or given input defaults for such steps)
    // instead of taking room in every atom of a single structure.
    struct FrameLink {
        kxFrameStore* store = nullptr;  // held (kxFrameStore::Hold) while set
        uint32_t slot = 0;
        uint32_t count = 0;             // steps 0 .. count - 1 live in store
        uint32_t impliedSteps = 0;      // see ImpliedWord
        uint8_t impliedBits = DSHOW_ATOM | DSHOW_LABEL;  // the word of an implied step
        bool chargeImplied = false;                      // implied steps read impliedCharge
        double impliedCharge = 0.0;
    };
    const FrameLink& Link() const
    {
        static const FrameLink none;
        return link_ ? *link_ : none;
    }
    FrameLink& LinkMade()
    {
        if (!link_) link_ = std::make_unique<FrameLink>();
        return *link_;
    }
    std::unique_ptr<FrameLink> link_;
};

// The atoms of a structure, a step or a tool. The list releases its atoms only while its
// delete-contents switch is on.
using atomL = kxPtrList<kvo_atom>;
