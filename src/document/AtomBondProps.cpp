#include "document/AtomBondProps.h"

#include "base/kxUi.h"
#include "model/AddHelp.h"
#include "model/kvoatom.h"
#include "model/kvobond.h"

#include <cmath>

const char* const kxAtomStyleNames[6] = {"Hide", "Lines", "Ball&Stick", "mod.Ball&Stick", "Spacefill", "Spezial"};
const int kxAtomStyleCodes[6] = {DISPLAY_HIDDEN, DISPLAY_LINES, DISPLAY_BALL_STICK, DISPLAY_MOD_BALL_STICK,
                                 DISPLAY_SPACEFILL, DISPLAY_ATOM};

const char* const kxBondTypeNames[7] = {"Single", "Double", "Triple", "Quadruple", "Conjugated", "Hydrogen",
                                        "Coordinative"};
const int kxBondTypeCodes[7] = {BOND_SINGLE, BOND_DOUBLE, BOND_TRIPLE, BOND_QUADRUPLE, BOND_CONJUGATED,
                                BOND_HYDROGEN, BOND_COORDINATIVE};

namespace {
wxString F6(double v) { return wxString::Format("%f", v); }
wxString F2(double v) { return wxString::Format("%.2f", v); }
}  // namespace

kxAtomShown kxAtomDialogOpen(kvo_atom* atom, int step, int recordStyle, kxElementLookup& elements)
{
    kxAtomShown s;
    s.step = step;
    int type = atom->GetType();

    int c = atom->GetShow() != 0 ? atom->GetShow() : recordStyle;
    if (c == DISPLAY_HIDDEN) {
        s.styleIndex = 0;
        s.fields.style = 0;
    } else if (c >= 1 && c <= 5) {
        s.styleIndex = c;
        s.fields.style = c;
    } else {
        s.styleIndex = c;  // no entry selected; the code stands as the shown index
        s.fields.style = -1;
    }

    const rgbcolor* own = atom->GetColor();
    s.color = own ? *own : elements.Color(type);
    s.fields.symbol = elements.Symbol(type);
    if (atom->GetLabelLen() != 0) s.fields.label = *atom->GetLabel();
    s.fields.charge1 = F2(atom->GetCharge1(step));
    s.fields.charge2 = F2(atom->GetCharge2(step));
    const veca* p = atom->GetPosRef(step);
    s.fields.pos[0] = F6(p->x);
    s.fields.pos[1] = F6(p->y);
    s.fields.pos[2] = F6(p->z);
    const veca* d = atom->GetDisPos();
    s.fields.disp[0] = F6(d ? d->x : 0.0);
    s.fields.disp[1] = F6(d ? d->y : 0.0);
    s.fields.disp[2] = F6(d ? d->z : 0.0);
    s.fields.color[0] = F6(s.color.r);
    s.fields.color[1] = F6(s.color.g);
    s.fields.color[2] = F6(s.color.b);
    s.elemRadius = elements.Radius(type);
    double f = atom->GetRadius();
    s.radius = f > -1.0 ? s.elemRadius * f : s.elemRadius;
    s.fields.radius = F6(s.radius);
    return s;
}

void kxAtomDialogApply(kvo_atom* atom, const kxAtomShown& shown, const kxAtomFields& e, kxElementLookup& elements)
{
    const kxAtomFields& o = shown.fields;
    const int s = shown.step;

    if (e.symbol != o.symbol && !e.symbol.empty()) {
        int t = elements.Ident(e.symbol);
        if (t >= 1)
            atom->SetType(t);
        else
            kxGetUi().Message("Wrong Atomic Symbol!");
    }
    if (e.charge1 != o.charge1) atom->SetCharge1(matof(e.charge1), s);
    if (e.charge2 != o.charge2) atom->SetCharge2(matof(e.charge2), s);
    if (e.label != o.label && !e.label.empty()) atom->SetLabel(e.label);

    // Position and displacement: an unedited component keeps its exact value.
    bool posEdited = false, posFilled = true;
    for (int i = 0; i < 3; ++i) {
        posEdited |= e.pos[i] != o.pos[i];
        posFilled &= !e.pos[i].empty();
    }
    if (posEdited && posFilled) {
        const veca* p = atom->GetPosRef(s);
        double old[3] = {p->x, p->y, p->z};
        double v[3];
        for (int i = 0; i < 3; ++i) v[i] = e.pos[i] != o.pos[i] ? matof(e.pos[i]) : old[i];
        atom->SetPos(v[0], v[1], v[2], s);
    }
    bool dispEdited = false, dispFilled = true;
    for (int i = 0; i < 3; ++i) {
        dispEdited |= e.disp[i] != o.disp[i];
        dispFilled &= !e.disp[i].empty();
    }
    if (dispEdited) {
        const veca* d = atom->GetDisPos();
        double old[3] = {d ? d->x : 0.0, d ? d->y : 0.0, d ? d->z : 0.0};
        double v[3];
        bool nonZero = false;
        for (int i = 0; i < 3; ++i) {
            v[i] = e.disp[i] != o.disp[i] ? matof(e.disp[i]) : old[i];
            nonZero |= std::fabs(v[i]) > 1e-4;
        }
        if (dispFilled && nonZero)
            atom->SetDisPos(v[0], v[1], v[2]);
        else
            atom->ClearDisPos();
    }

    if (e.style >= 0 && e.style <= 5 && e.style != shown.styleIndex) atom->SetShow(kxAtomStyleCodes[e.style]);

    double r = matof(e.color[0]), g = matof(e.color[1]), b = matof(e.color[2]);
    if (std::fabs(shown.color.r - r) > 0.01 || std::fabs(shown.color.g - g) > 0.01 ||
        std::fabs(shown.color.b - b) > 0.01)
        atom->SetColor(r, g, b);

    double radius = matof(e.radius);
    if (std::fabs(radius - shown.radius) > 0.01 && shown.elemRadius != 0.0)
        atom->SetRadius(radius / shown.elemRadius, -1);
}

int kxBondTypeIndex(int code)
{
    for (int i = 0; i < 7; ++i)
        if (kxBondTypeCodes[i] == code) return i;
    return 0;
}

kxBondFields kxBondDialogOpen(const kvo_bond* bond)
{
    kxBondFields f;
    int t = int(bond->GetRadScale() * 100.0);  // cut toward zero
    f.thickness = t < 10 ? 10 : (t > 500 ? 500 : t);
    f.dynamic = bond->GetDynamic();
    int form = bond->GetForm();
    f.dashed = (form & BONDFORM_DASHED) != 0;
    f.line = (form & BONDFORM_LINE) != 0;
    f.periodic = (form & BONDFORM_PERIODIC) != 0;
    f.typeIndex = kxBondTypeIndex(bond->GetType());
    f.setColor = false;
    return f;
}

void kxBondDialogApply(kvo_bond* bond, const kxBondFields& f)
{
    bond->SetRadScale(f.thickness / 100.0);
    bond->SetDynamic(f.dynamic);
    bond->SetForm((f.dashed ? BONDFORM_DASHED : 0) + (f.line ? BONDFORM_LINE : 0) +
                  (f.periodic ? BONDFORM_PERIODIC : 0));
    bond->SetType(f.typeIndex >= 0 && f.typeIndex < 7 ? kxBondTypeCodes[f.typeIndex] : BOND_SINGLE);
}

