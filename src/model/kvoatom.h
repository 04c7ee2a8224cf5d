// kvo_atom: one atom of a structure record, with one position per geometry step and the per-step
// charges, moments and display bits, arrows, field-gradient records, labels and an own colour.
//
// Ownership: the atom owns everything it holds (positions, vibration positions, displacement,
// arrows, field-gradient records, orbital lobes, tensors, labels, colour) and releases it when
// destroyed. It never owns bondRefL, siteNext, the print lists or the cache references.
// Positions are always clamped to [-1000, 1000] when stored through the atom, on every path.
#pragma once

#include "model/kvobond.h"
#include "model/kxList.h"
#include "model/sorbital.h"
#include "model/veca.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

class cryst;

// Step number (from 0) to a value.
using doubleH = std::unordered_map<int, double>;
using intH = std::unordered_map<int, int>;
// Step number to a vector the map owns.
using vecaH = std::unordered_map<int, std::unique_ptr<veca>>;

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

class kvo_atom {
public:
    kxOwnList<mata> anisoL;          // displacement tensors; addData holds the isotropic value
    kvo_ellipsdata ellipsData;
    kxOwnList<veca> vibDispL;        // displacement in each vibration mode
    double bornCharges[3][3];        // [field direction][displacement component]
    bool hasBornCharges;
    kxOwnList<_sorbital_d> orbitalL;
    pdataL printL;                   // filled and cleared by the vector print only
    pdataL orbPrintL;
    kvo_atom* siteNext;              // next species on the same site, not owned

    kvo_atom();
    explicit kvo_atom(int type);
    kvo_atom(int type, double x, double y, double z);
    // Takes a copy of pos for step 0 and releases pos.
    kvo_atom(int type, veca* pos);
    kvo_atom(const kvo_atom* other, int fromStep, int toStep);
    ~kvo_atom();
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
    int GetPosSize() const { return int(posH.size()); }
    int GetaposLCount() const { return int(posH.size()); }
    bool HasPos(int step) const { return posH.count(step) != 0; }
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
    veca* GetDisPos() { return disPos ? disPos.get() : &zeroPos; }
    bool HasDisPos() const { return disPos != nullptr; }
    void SetDisPos(double x, double y, double z);
    void SetDisPos(const veca* v) { if (v) SetDisPos(v->x, v->y, v->z); }
    void SetDisPos(const veca& v) { SetDisPos(v.x, v.y, v.z); }
    void AddDisPos(double x, double y, double z);
    void AddDisPos(const veca* v) { if (v) AddDisPos(v->x, v->y, v->z); }
    void AddDisPos(const veca& v) { AddDisPos(v.x, v.y, v.z); }
    void ClearDisPos();
    veca* GetDPosRef() { return &dPos; }
    void SetDPos(double x, double y, double z) { dPos.SetPos(x, y, z); }
    void SetDPos(const veca* v) { if (v) dPos.SetPos(v->x, v->y, v->z); }
    void SetDPos(const veca& v) { dPos.SetPos(v.x, v.y, v.z); }

    // ---- vibration positions
    // Stores a copy under `step`, or appended (key = count) for a negative step.
    void SetVPos(veca* v, int step, bool release);
    void SetVPos(veca* v, bool release) { SetVPos(v, -1, release); }
    veca* GetVPosRef(int step);  // null when there is none; creates nothing
    void GetVPos(double* x, double* y, double* z, int step);
    int GetVPosSize() const { return int(vPosH.size()); }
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
    double GetCharge1(int step) const { return Lookup(charge1H, step); }
    double GetCharge2(int step) const { return Lookup(charge2H, step); }
    double GetMagMom1(int step) const { return Lookup(magMom1H, step); }
    double GetMagMom2(int step) const { return Lookup(magMom2H, step); }
    void ClearCharge1() { ClearFamily(charge1H, DSHOW_CHARGE1); }
    void ClearCharge2() { ClearFamily(charge2H, DSHOW_CHARGE2); }
    void ClearMagMom1() { ClearFamily(magMom1H, DSHOW_MAGMOM1); }
    void ClearMagMom2() { ClearFamily(magMom2H, DSHOW_MAGMOM2); }
    void SetDipole(double value, int step) { dipoleH[step] = value; }
    double GetDipole(int step) const { return Lookup(dipoleH, step); }
    void ClearDipole() { dipoleH.clear(); }
    // Kind 2 charge2H, 3 magMom1H, 4 magMom2H, any other charge1H.
    doubleH::iterator GetDoubleIteratorStart(int kind) { return FamilyMap(kind).begin(); }
    doubleH::iterator GetDoubleIteratorEnd(int kind) { return FamilyMap(kind).end(); }

    // ---- arrows
    void SetArrow(const kvo_bond* b, int pos);
    void SetArrow(const kvo_bond& b, int pos);
    // The arrow at i; beyond the end the last one; null for negative i or no arrows.
    kvo_bond* GetArrow(int i) const { return ClampedItem(arrowL, i); }
    int GetArrowSize() const { return int(arrowL.GetCount()); }
    void ClearArrow() { arrowL.Clear(); }
    void SetVArrow(const kvo_bond& b, int pos);
    kvo_bond* GetVArrow(int i) const { return ClampedItem(vArrowL, i); }
    int GetVArrowSize() const { return int(vArrowL.GetCount()); }
    void ClearVArrow() { vArrowL.Clear(); }
    // The magnetic-moment arrow of a step is replaced or inserted at list position `step`.
    void SetMArrow(const kvo_bond& b, int step);
    void SetMArrow(const kvo_bond* b, int pos);
    kvo_bond* GetMArrow(int step) const;
    int GetMArrowSize() const { return int(mArrowL.GetCount()); }
    void ClearMArrow() { mArrowL.Clear(); }
    kxOwnList<kvo_bond>::iterator GetArrowIterStart() const { return arrowL.begin(); }
    kxOwnList<kvo_bond>::iterator GetArrowIterEnd() const { return arrowL.end(); }
    kxOwnList<kvo_bond>::iterator GetMArrowIterStart() const { return mArrowL.begin(); }
    kxOwnList<kvo_bond>::iterator GetMArrowIterEnd() const { return mArrowL.end(); }
    kxOwnList<kvo_bond>::iterator GetVArrowIterStart() const { return vArrowL.begin(); }
    kxOwnList<kvo_bond>::iterator GetVArrowIterEnd() const { return vArrowL.end(); }
    void CopyArrows(const kvo_atom* other, int fromStep, int toStep);

    // ---- field-gradient records (the atom takes the record it is given)
    // Appended when pos < 1, else inserted before position pos - 1.
    void SetEFG(EFG* e, int pos);
    EFG* GetEFG(int i) const { return ClampedItem(efgL, i); }
    kvo_bond* GetEFG_Vx(int i) const { EFG* e = GetEFG(i); return e ? &e->arrowVx : nullptr; }
    kvo_bond* GetEFG_Vy(int i) const { EFG* e = GetEFG(i); return e ? &e->arrowVy : nullptr; }
    kvo_bond* GetEFG_Vz(int i) const { EFG* e = GetEFG(i); return e ? &e->arrowVz : nullptr; }
    kvo_bond* GetEFG_V(int i) const { EFG* e = GetEFG(i); return e ? &e->arrowV : nullptr; }
    int GetEFGSize() const { return int(efgL.GetCount()); }
    void ClearEFG() { efgL.Clear(); }

    // ---- bonds made to this atom (references)
    void Set_Bond(kvo_bond* b);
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
    wxString* GetLabel() const { return label.get(); }
    wxString* GetCLabel() const { return cLabel.get(); }
    int GetLabelLen() const { return label ? int(label->length()) : 0; }
    void SetColor(const rgbcolor* c) { if (c) SetColor(c->r, c->g, c->b); }
    void SetColor(const rgbcolor& c) { SetColor(c.r, c.g, c.b); }
    void SetColor(double r, double g, double b);
    rgbcolor* GetColor() { return color ? &*color : nullptr; }
    const rgbcolor* GetColor() const { return color ? &*color : nullptr; }
    void ClearColor() { color.reset(); }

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
    int Get_CSType() const { return csType; }
    void Set_CSType(int t) { csType = t; }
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
    double GetARadius() const { return aRadius; }
    void SetARadius(double r) { aRadius = r; }
    double GetEN() const { return en; }
    void SetEN(double v) { en = v; }
    double GetValenz() const { return valenz; }
    void SetValenz(double v) { valenz = v; }
    double GetOccupation() const { return occupation; }
    void SetOccupation(double v) { occupation = v; }
    double GetWinkelM() const { return winkelM; }
    void SetWinkelM(double v) { winkelM = v; }
    double GetDihedM() const { return dihedM; }
    void SetDihedM(double v) { dihedM = v; }
    double GetRadius(int step = 0) const { return radius; }
    void SetRadius(double r, int step = 0) { radius = r; }
    // The own mass, or the element's mass when the own one is below 1e-6.
    double GetMass() const;
    void SetMass(double m) { mass = m; }

    // Copies the position of `fromStep` into `toStep` and every other datum of other (see the
    // source); this atom ends with its own copies of other's arrows, records and lobes.
    void Copy_Atom(const kvo_atom* other, int fromStep, int toStep);

private:
    static double Lookup(const doubleH& map, int step)
    {
        auto it = map.find(step);
        return it == map.end() ? 0.0 : it->second;
    }
    template <class L>
    static auto ClampedItem(const L& list, int i) -> decltype(list.Item(0))
    {
        if (i < 0 || list.IsEmpty()) return nullptr;
        size_t n = list.GetCount();
        return list.Item(size_t(i) < n ? size_t(i) : n - 1);
    }
    void ClearFamily(doubleH& map, int bit);
    doubleH& FamilyMap(int kind);
    void StorePos(int step, std::unique_ptr<veca> v);
    // The position of a step for reading, or null; creates nothing.
    const veca* FindPos(int step) const;

    int vibNum;
    int csType;
    double aRadius;
    double mass;
    double en;
    int show;
    bool globalShow;
    int num;
    int sortNum;
    int parentNum;
    bool selected;
    doubleH dipoleH;
    doubleH charge1H;
    doubleH charge2H;
    doubleH magMom1H;
    doubleH magMom2H;
    kxOwnList<EFG> efgL;
    kxRefList<kvo_bond> bondRefL;
    kxOwnList<kvo_bond> arrowL;
    kxOwnList<kvo_bond> vArrowL;
    kxOwnList<kvo_bond> mArrowL;
    int16_t type;
    bool track;
    bool colScale;
    double occupation;
    double radius;
    double valenz;
    double winkelM;
    double dihedM;
    intH dShowH;
    int posCacheStep;
    int vPosCacheStep;
    veca* posCache;
    veca* vPosCache;
    veca zeroPos;
    vecaH posH;
    vecaH vPosH;
    std::vector<std::unique_ptr<veca>> retiredPos;  // positions dropped by ClearPos(false)
    std::unique_ptr<veca> disPos;
    veca rPos;
    veca dPos;
    std::unique_ptr<wxString> label;
    std::unique_ptr<wxString> cLabel;
    std::optional<rgbcolor> color;
};

// The atoms of a structure, a step or a tool. The list releases its atoms only while its
// delete-contents switch is on.
using atomL = kxPtrList<kvo_atom>;
