#include "model/kvoatom.h"

#include "model/ElementData.h"
#include "model/Matrix_Ops.h"
#include "model/kvo_cryst.h"

#include <algorithm>
#include <vector>

kvo_atom::kvo_atom()
{
    Init();
}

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

// Everything the atom holds is released by its members.
kvo_atom::~kvo_atom() = default;

void kvo_atom::Init()
{
    anisoL.Clear();
    ellipsData.axis[0] = ellipsData.axis[1] = ellipsData.axis[2] = veca();
    ellipsData.extra = veca();
    vibDispL.Clear();
    for (auto& row : bornCharges)
        for (double& v : row) v = 0.0;
    hasBornCharges = false;
    orbitalL.Clear();
    printL.Clear();
    orbPrintL.Clear();
    siteNext = nullptr;
    vibNum = -1;
    csType = 1;
    aRadius = 0.0;
    mass = 0.0;
    en = 0.0;
    show = DISPLAY_DEFAULT;
    globalShow = true;
    num = 0;
    sortNum = 0;
    parentNum = -1;
    selected = false;
    dipoleH.clear();
    charge1H.clear();
    charge2H.clear();
    magMom1H.clear();
    magMom2H.clear();
    efgL.Clear();
    bondRefL.Clear();
    arrowL.Clear();
    vArrowL.Clear();
    mArrowL.Clear();
    type = -1;
    track = false;
    colScale = false;
    occupation = 1.0;
    radius = -1000.0;
    valenz = 0.0;
    winkelM = 0.0;
    dihedM = 0.0;
    dShowH.clear();
    posCacheStep = -2;
    vPosCacheStep = -2;
    posCache = nullptr;
    vPosCache = nullptr;
    zeroPos = veca();
    posH.clear();
    vPosH.clear();
    retiredPos.clear();
    disPos.reset();
    rPos = veca();
    dPos = veca();
    label.reset();
    cLabel.reset();
    color.reset();
}

// ------------------------------------------------------------------ positions

void kvo_atom::StorePos(int step, std::unique_ptr<veca> v)
{
    veca* raw = v.get();
    posH[step] = std::move(v);  // an earlier vector of the step is released here
    posCacheStep = step;
    posCache = raw;
}

const veca* kvo_atom::FindPos(int step) const
{
    auto it = posH.find(step);
    return it == posH.end() ? nullptr : it->second.get();
}

veca* kvo_atom::GetPosRef(int step)
{
    if (posCacheStep != -2 && step == posCacheStep) return posCache;
    auto it = posH.find(step);
    if (it == posH.end()) it = posH.emplace(step, std::make_unique<veca>()).first;
    posCacheStep = step;
    posCache = it->second.get();
    return posCache;
}

void kvo_atom::SetPos(double x, double y, double z, int step)
{
    auto it = posH.find(step);
    if (it == posH.end()) {
        SetOrDShow(DSHOW_ATOM | DSHOW_LABEL, step);
        StorePos(step, std::make_unique<veca>(x, y, z));
        return;
    }
    it->second->SetPos(x, y, z);
    posCacheStep = step;
    posCache = it->second.get();
}

void kvo_atom::SetPosDel(veca* v, int step, bool release)
{
    if (!v) return;
    // A vector the atom holds itself is never released through this path.
    bool ownVector = false;
    if (release)
        for (const auto& entry : posH) ownVector = ownVector || entry.second.get() == v;
    auto copy = std::make_unique<veca>(v);
    CalcRPos(copy.get());
    SetOrDShow(DSHOW_ATOM | DSHOW_LABEL, step);
    StorePos(step, std::move(copy));
    if (release && !ownVector) delete v;
}

void kvo_atom::SetPosU(const veca& v, int step)
{
    auto copy = std::make_unique<veca>(v);  // its own copy of v's flipped copy
    copy->SetPos(copy->x, copy->y, copy->z);
    CalcRPos(copy.get());
    SetOrDShow(DSHOW_ATOM | DSHOW_LABEL, step);
    StorePos(step, std::move(copy));
}

void kvo_atom::GetPos(double* x, double* y, double* z, int step)
{
    const veca* p = GetPosRef(step);
    if (x) *x = p->x;
    if (y) *y = p->y;
    if (z) *z = p->z;
}

void kvo_atom::ClearPos(bool release)
{
    if (!release)
        for (auto& entry : posH) retiredPos.push_back(std::move(entry.second));
    posH.clear();
    posCacheStep = -2;
    posCache = nullptr;
}

void kvo_atom::GetCrystPos(const cryst* cell, veca* out, int step)
{
    if (!cell || !out) return;
    Mult_PosRot(GetPosRef(step), cell->invCellMat, out);
}

// ------------------------------------------------------------------ drawn position, displacement

void kvo_atom::CalcRPos(const veca* v)
{
    if (v) {
        if (disPos)
            rPos.SetPos(v->x + disPos->x, v->y + disPos->y, v->z + disPos->z);
        else
            rPos.SetPos(v->x, v->y, v->z);
        return;
    }
    // The last step below the number of stored steps decides.
    int n = GetPosSize();
    for (int i = n - 1; i >= 0; --i) {
        const veca* p = FindPos(i);
        if (p) {
            CalcRPos(p);
            return;
        }
    }
}

void kvo_atom::SetDisPos(double x, double y, double z)
{
    if (!disPos) disPos = std::make_unique<veca>();
    disPos->x = x;
    disPos->y = y;
    disPos->z = z;
    CalcRPos(nullptr);
}

void kvo_atom::AddDisPos(double x, double y, double z)
{
    if (!disPos) disPos = std::make_unique<veca>();
    disPos->x += x;
    disPos->y += y;
    disPos->z += z;
    CalcRPos(nullptr);
}

void kvo_atom::ClearDisPos()
{
    disPos.reset();
    CalcRPos(nullptr);
}

// ------------------------------------------------------------------ vibration positions

void kvo_atom::SetVPos(veca* v, int step, bool release)
{
    if (!v) return;
    bool ownVector = false;
    if (release)
        for (const auto& entry : vPosH) ownVector = ownVector || entry.second.get() == v;
    int key = step < 0 ? GetVPosSize() : step;
    auto copy = std::make_unique<veca>(v);
    veca* raw = copy.get();
    vPosH[key] = std::move(copy);
    vPosCacheStep = key;
    vPosCache = raw;
    if (release && !ownVector) delete v;
}

veca* kvo_atom::GetVPosRef(int step)
{
    if (vPosCacheStep != -2 && step == vPosCacheStep) return vPosCache;
    auto it = vPosH.find(step);
    if (it == vPosH.end()) return nullptr;
    vPosCacheStep = step;
    vPosCache = it->second.get();
    return vPosCache;
}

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
    vPosH.clear();
    vPosCacheStep = -2;
    vPosCache = nullptr;
}

void kvo_atom::CopyVPos(const kvo_atom* other, double dx, double dy, double dz)
{
    if (!other) return;
    // other may be this atom: read everything before clearing.
    std::vector<std::pair<int, veca>> shifted;
    int n = other->GetVPosSize();
    for (int key = 0; key < n; ++key) {
        auto it = other->vPosH.find(key);
        if (it == other->vPosH.end()) continue;
        const veca* p = it->second.get();
        shifted.emplace_back(key, veca(p->x + dx, p->y + dy, p->z + dz));
    }
    ClearVPos();
    for (auto& entry : shifted) vPosH[entry.first] = std::make_unique<veca>(entry.second);
}

// ------------------------------------------------------------------ display bits

int kvo_atom::GetDShow(int step) const
{
    auto it = dShowH.find(step);
    return it == dShowH.end() ? 0 : it->second;
}

void kvo_atom::SetDShow(int bits, int step, bool orIn)
{
    if (orIn)
        SetOrDShow(bits, step);
    else
        dShowH[step] = bits;
}

int kvo_atom::SetOrDShow(int bits, int step)
{
    return dShowH[step] |= bits;
}

int kvo_atom::SetAndDShow(int mask, int step)
{
    return dShowH[step] &= mask;
}

// ------------------------------------------------------------------ charges and moments

void kvo_atom::SetCharge1(double value, int step)
{
    charge1H[step] = value;
    SetOrDShow(DSHOW_CHARGE1, step);
}

void kvo_atom::SetCharge2(double value, int step)
{
    charge2H[step] = value;
    SetOrDShow(DSHOW_CHARGE2, step);
}

void kvo_atom::SetMagMom1(double value, int step)
{
    magMom1H[step] = value;
    SetOrDShow(DSHOW_MAGMOM1, step);
}

void kvo_atom::SetMagMom2(double value, int step)
{
    magMom2H[step] = value;
    SetOrDShow(DSHOW_MAGMOM2, step);
}

// The family's bit goes from every step's display word, whichever steps hold words.
void kvo_atom::ClearFamily(doubleH& map, int bit)
{
    for (auto& entry : dShowH) entry.second &= ~bit;
    map.clear();
}

doubleH& kvo_atom::FamilyMap(int kind)
{
    switch (kind) {
    case 2: return charge2H;
    case 3: return magMom1H;
    case 4: return magMom2H;
    default: return charge1H;
    }
}

// ------------------------------------------------------------------ arrows

void kvo_atom::SetArrow(const kvo_bond* b, int pos)
{
    if (!b) return;
    arrowL.Insert(pos < 0 ? arrowL.GetCount() : size_t(pos), new kvo_bond(b));
}

void kvo_atom::SetArrow(const kvo_bond& b, int pos)
{
    arrowL.Insert(pos < 0 ? arrowL.GetCount() : size_t(pos), new kvo_bond(b));
}

void kvo_atom::SetVArrow(const kvo_bond& b, int pos)
{
    vArrowL.Insert(pos < 0 ? vArrowL.GetCount() : size_t(pos), new kvo_bond(b));
}

kvo_bond* kvo_atom::GetMArrow(int step) const
{
    for (kvo_bond* b : mArrowL)
        if (b->GetStNr() == step) return b;
    return nullptr;
}

void kvo_atom::SetMArrow(const kvo_bond& b, int step)
{
    if (kvo_bond* existing = GetMArrow(step)) {
        existing->Copy_Bond(&b);
        existing->SetStNr(step);
    } else {
        auto* copy = new kvo_bond(b);
        copy->SetStNr(step);
        mArrowL.Insert(step < 0 ? mArrowL.GetCount() : size_t(step), copy);
    }
    SetOrDShow(DSHOW_MAGMOM_ARROW, step);
}

void kvo_atom::SetMArrow(const kvo_bond* b, int pos)
{
    if (!b) return;
    size_t at = (pos < 0 || size_t(pos) >= mArrowL.GetCount()) ? mArrowL.GetCount() : size_t(pos);
    mArrowL.Insert(at, new kvo_bond(b));
    SetOrDShow(DSHOW_MAGMOM_ARROW, int(at));
}

void kvo_atom::CopyArrows(const kvo_atom* other, int fromStep, int toStep)
{
    if (!other || other == this) return;
    ClearArrow();
    ClearMArrow();
    ClearVArrow();
    size_t at = toStep < 0 ? 0 : size_t(toStep);
    for (const kvo_bond* b : other->arrowL) {
        if (toStep < 0)
            arrowL.Append(new kvo_bond(b));
        else
            arrowL.Insert(at++, new kvo_bond(b));
    }
    if (fromStep < 0 && toStep < 0) {
        for (const kvo_bond* b : other->mArrowL) mArrowL.Append(new kvo_bond(b));
    } else if (const kvo_bond* m = other->GetMArrow(fromStep)) {
        auto* copy = new kvo_bond(m);
        copy->SetStNr(toStep);
        mArrowL.Append(copy);
    }
    for (const kvo_bond* b : other->vArrowL) vArrowL.Append(new kvo_bond(b));
}

// ------------------------------------------------------------------ field gradients

void kvo_atom::SetEFG(EFG* e, int pos)
{
    if (!e) return;
    if (pos < 1)
        efgL.Append(e);
    else
        efgL.Insert(size_t(pos - 1), e);
}

// ------------------------------------------------------------------ bond references

void kvo_atom::Set_Bond(kvo_bond* b)
{
    if (b && !bondRefL.Contains(b)) bondRefL.Append(b);
}

kvo_bond* kvo_atom::Get_Bond(const kvo_atom* partner, int t) const
{
    for (kvo_bond* b : bondRefL) {
        if (t != -1 && b->GetType() != t) continue;
        const kvo_atom* i = b->GetAtomi(false);
        const kvo_atom* j = b->GetAtomj(false);
        if ((i == this && j == partner) || (j == this && i == partner)) return b;
    }
    return nullptr;
}

// ------------------------------------------------------------------ labels, colour

void kvo_atom::SetLabel(const wxString& text)
{
    if (text.empty())
        label.reset();
    else
        label = std::make_unique<wxString>(text);
}

void kvo_atom::SetLabel(const wxString* text)
{
    if (!text) return;
    label = std::make_unique<wxString>(*text);
}

void kvo_atom::SetCLabel(const wxString& text)
{
    if (text.empty())
        cLabel.reset();
    else
        cLabel = std::make_unique<wxString>(text);
}

void kvo_atom::SetCLabel(const wxString* text)
{
    if (!text)
        cLabel.reset();
    else
        cLabel = std::make_unique<wxString>(*text);
}

void kvo_atom::SetColor(double r, double g, double b)
{
    if (!color) color.emplace();
    color->r = r;
    color->g = g;
    color->b = b;
}

// ------------------------------------------------------------------ scalars

void kvo_atom::SetNum(int n)
{
    num = n;
    if (vibNum < 0 && n > 0) vibNum = n - 1;
}

double kvo_atom::GetMass() const
{
    if (mass < 1e-6) return kxElementMass(type);
    return mass;
}

// ------------------------------------------------------------------ copy

void kvo_atom::Copy_Atom(const kvo_atom* other, int fromStep, int toStep)
{
    if (!other || other == this) return;
    // 1. One position: other's fromStep becomes this atom's toStep (other is not changed: a
    //    missing step reads as the zero vector).
    {
        const veca* p = other->FindPos(fromStep);
        veca zero;
        SetPosDel(const_cast<veca*>(p ? p : &zero), toStep, false);
    }
    // 2.
    SetNum(other->num);
    sortNum = other->sortNum;
    parentNum = other->parentNum;
    valenz = other->valenz;
    occupation = other->occupation;
    en = other->en;
    mass = other->GetMass();
    // 3., 4.
    CopyVPos(other, 0, 0, 0);
    CopyArrows(other, fromStep, toStep);
    // 5.
    SetLabel(other->GetLabel());
    SetCLabel(other->GetCLabel());
    // 6.
    for (const auto& entry : other->dShowH) SetOrDShow(entry.second, entry.first);
    // 7.
    for (const mata* m : other->anisoL) anisoL.Append(new mata(*m));
    // 8. Entries this atom holds already keep their values.
    charge1H.insert(other->charge1H.begin(), other->charge1H.end());
    charge2H.insert(other->charge2H.begin(), other->charge2H.end());
    magMom1H.insert(other->magMom1H.begin(), other->magMom1H.end());
    magMom2H.insert(other->magMom2H.begin(), other->magMom2H.end());
    // 9.
    ClearArrow();
    for (const kvo_bond* b : other->arrowL) arrowL.Append(new kvo_bond(*b));
    // 10.
    ClearEFG();
    for (const EFG* e : other->efgL) efgL.Append(new EFG(*e));
    // 11.
    show = other->show;
    track = other->track;
    colScale = other->colScale;
    rPos = other->rPos;
    // 12.
    for (const _sorbital_d* o : other->orbitalL) orbitalL.Append(new _sorbital_d(*o));
    // 13.
    type = other->type;
    // 14.
    {
        const veca* d = other->disPos ? other->disPos.get() : &other->zeroPos;
        if (!disPos) disPos = std::make_unique<veca>();
        disPos->x = d->x;
        disPos->y = d->y;
        disPos->z = d->z;
        CalcRPos(nullptr);
    }
    // 15.
    if (other->color) color = other->color;
    vibNum = other->vibNum;
}
