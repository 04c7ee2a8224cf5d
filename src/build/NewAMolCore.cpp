/*
 * Builds a molecule atom by atom from double clicks, each atom described by one line of the
 * structure's current Z-matrix. CallBack passes a click to Pick, which gathers reference atoms and
 * values over several clicks, with `pickStep` as its state, then appends a line and lets
 * Build_ZMat turn it into an atom. Sel_MatItem loads an existing line into the fields, and
 * Panel_Action accepts the changed values or deletes the line. Line i, atom i and `rows[i]` belong
 * together, so whatever adds or removes one has to do the same with the others.
 */
#include "build/NewAMolCore.h"
#include "document/DocumentChanges.h"

#include "base/kxConstants.h"
#include "base/kxUi.h"
#include "build/QCModuleCore.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "document/kxList.h"
#include "model/AddHelp.h"
#include "model/FrameTurn.h"
#include "model/MolHelp.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <cmath>
#include <cstdio>

const char* const kNewAMolFirstPrompt = "DoubleClick to select type of first atom";
const char* const kNewAMolDistancePrompt = "DoubleClick on existing atom to select atom for distance";
const char* const kNewAMolAnglePrompt = "DoubleClick on existing atom to select second atom for angle";
const char* const kNewAMolDihedralPrompt = "DoubleClick on existing atom to select third atom for dihedral";

namespace {

// Below this length a rotation step of the placement frame has no defined axis and is skipped.
constexpr double kNewAMolCoreDegenerate = 0.001;

const char* const kNoElement = "Couldn't identify the atom type!";

struct Question {
    const char* title;
    const char* label;
    const char* answer;
};
// Indexed by the `kind` of Ask: 0 distance, 1 angle, 2 dihedral. The answer is the value proposed
// in the dialog.
const Question kQuestions[3] = {
    {"Setting the distance", "Distance to ", "1.5"},
    {"Setting the Angle", "Angle to ", "60"},
    {"Setting the Dihed", "Dihed to ", "40"},
};

// Six decimals whatever was typed, so 1.5 is listed as 1.500000.
wxString NewAMolCoreNumber(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", v);
    return wxString::FromAscii(buffer);
}

// An angle within 0.01 degrees of 180 is a straight line: it has no dihedral.
void NewAMolCoreSnap(double* angle, double* dihed)
{
    // 179.995 becomes 180 and its dihedral 0. On a straight line the sine of the angle vanishes,
    // and a torsion would no longer move the atom.
    if (std::fabs(*angle - 180.0) < 0.01) {
        *angle = 180.0;
        *dihed = 0.0;
    }
}

// The atom at distance d from p1, at angle a (degrees) to p2 at p1, with the torsion t (degrees)
// to p3. p1 goes to the origin, p2 is turned onto +x (about y, then about z), and p3 into the x-z
// plane with positive z (about x).
veca Place(const veca& p1, const veca& p2, const veca& p3, double d, double a, double t)
{
    // Works on vectors relative to p1. Each turn is chosen from the vectors as the turns before
    // left them, so the order y, z, x must stay.
    double q2[3] = {p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    double q3[3] = {p3.x - p1.x, p3.y - p1.y, p3.z - p1.z};
    kxFrameTurn f;
    double l = std::sqrt(q2[0] * q2[0] + q2[2] * q2[2]);
    // When p2 lies straight above or below p1 along y, there is nothing to turn about y, and the
    // turn about z alone brings it onto +x.
    if (l > kNewAMolCoreDegenerate) {
        const double c = q2[0] / l, s = q2[2] / l;
        const double about_y[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
        f.Turn(about_y, q2, q3);
    }
    l = std::sqrt(q2[0] * q2[0] + q2[1] * q2[1]);
    if (l > kNewAMolCoreDegenerate) {
        const double c = q2[0] / l, s = q2[1] / l;
        const double about_z[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
        f.Turn(about_z, q2, q3);
    }
    l = std::sqrt(q3[1] * q3[1] + q3[2] * q3[2]);
    // With p3 on the line through p1 and p2 the torsion has no reference plane; the turn is
    // skipped and the torsion counts from the z axis the frame has by then.
    if (l > kNewAMolCoreDegenerate) {
        const double c = q3[2] / l, s = q3[1] / l;
        const double about_x[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
        f.Turn(about_x, q2, q3);
    }
    const double ar = a * kxDegToRad, tr = t * kxDegToRad;
    // The position in the turned frame, where p2 is on +x and p3 on the side of positive z. For d
    // = 1.5 and a = 60, a torsion of 0 gives (0.75, 0, 1.299), on the same side as p3, and 180
    // gives (0.75, 0, -1.299), opposite to it. Back then undoes the turns and the shift to p1.
    const double local[3] = {d * std::cos(ar), d * std::sin(ar) * std::sin(tr), d * std::sin(ar) * std::cos(tr)};
    return f.Back(p1, local);
}

}  // namespace

// ------------------------------------------------------------------ construction

NewAMolCore::NewAMolCore(KorvixMolecule* doc) : document(doc)
{
    // While this is 1, Panel_Action and Sel_MatItem return at once, so events from a window that
    // is still being filled change nothing. The core works on the first structure of the document
    // only.
    inInit = 1;
    structure = doc && !doc->mols.IsEmpty() ? doc->mols.Item(0) : nullptr;
    kxApplyMoleculeViewDefaults(doc, structure);
    // Tells the frame that picks belong to the builder; ID_NEWMOL_CLOSE takes it back.
    if (kxCore* core = Core()) core->builderPicking = true;
    pickStep = 0;
    selRow = -1;
    DisableValues();
    prompt = kNewAMolFirstPrompt;
    // A structure taken over from the person already has its lines.
    if (zmatL* z = Matrix(false))
        for (size_t i = 0; i < z->GetCount(); ++i) rows.push_back(Row(i, z->Item(i)));
    inInit = 0;
}

NewAMolCore::~NewAMolCore() = default;

// ------------------------------------------------------------------ helpers

kxCore* NewAMolCore::Core() const { return document ? document->frame : nullptr; }

molhelp* NewAMolCore::Helper() const
{
    kxCore* core = Core();
    return core ? core->helper.get() : nullptr;
}

// Empty when there are no preferences. `document` may be used without a test of its own here,
// because preferences are only found through Core(), which needs a document.
wxString NewAMolCore::Symbol(int type) const
{
    kxCore* core = Core();
    const PrefsData* prefs = core && core->atomPrefs ? core->atomPrefs->prefsData.get() : nullptr;
    return prefs ? prefs->Get_AtomSymbol(type, unsigned(document->prefsIndex)) : wxString();
}

// Symbol and atom number, such as "C3"; an empty text stands for a missing reference.
wxString NewAMolCore::Label(const kvo_atom* a) const
{
    if (!a) return wxString();
    return Symbol(a->GetType()) + wxString::Format("%d", a->GetNum());
}

// The element typed in the field, looked up in the document's own set of preferences; -1 without
// preferences, which ElementOk then refuses.
int NewAMolCore::Element() const
{
    kxCore* core = Core();
    const PrefsData* prefs = core && core->atomPrefs ? core->atomPrefs->prefsData.get() : nullptr;
    return prefs ? prefs->ident_atom(text[NF_ELEMENT], unsigned(document->prefsIndex)) : -1;
}

bool NewAMolCore::ElementOk(int* element) const
{
    *element = Element();
    // Types count from 1. A refused element is reported here, so callers just return.
    if (*element >= 1) return true;
    kxGetUi().Message(kNoElement, "Message");
    return false;
}

// Returns false when the person cancels, and then leaves `value` and `typed` untouched; callers
// must change no state before they have seen true, or a cancelled question would leave half a line
// behind.
bool NewAMolCore::Ask(int kind, const kvo_atom* ref, int x, int y, double* value, wxString* typed) const
{
    const Question& q = kQuestions[kind];
    wxString answer = q.answer;
    if (!kxGetUi().AskTextAt(wxString(q.label) + Label(ref), q.title, answer, x, y)) return false;
    *value = matof(answer);
    *typed = answer;
    return true;
}

// Returns the current Z-matrix. With `make` false it returns null when there is none, which suits
// readers; with `make` true it creates one, and null is left only for a missing structure.
zmatL* NewAMolCore::Matrix(bool make)
{
    if (!structure) return nullptr;
    const bool have = structure->nZMat >= 0 && size_t(structure->nZMat) < structure->zmatList.GetCount();
    if (have) return structure->zmatList.Item(size_t(structure->nZMat));
    if (!make) return nullptr;
    // Line i must stay with atom i: a structure that already has atoms gets them measured first.
    const bool measured = structure->atoms && !structure->atoms->IsEmpty() &&
                          kxConvert_2_ZMat(structure, structure->curStep > 0 ? structure->curStep - 1 : 0);
    // Nothing to measure, or measuring failed: an empty matrix is appended and becomes the current
    // one.
    if (!measured) {
        structure->zmatList.Append(new zmatL);
        structure->nZMat = int(structure->zmatList.GetCount()) - 1;
    }
    return structure->zmatList.Item(size_t(structure->nZMat));
}

// Fills what all lines have in common. The caller adds the references and values the line needs
// and appends it to the matrix; `number` counts from 1.
_zmat* NewAMolCore::NewLine(int number, int element, const wxString& typed) const
{
    auto* line = new _zmat;
    line->num = number;
    line->type = element;
    line->marked = 0;
    line->texts[0] = typed;
    return line;
}

// Shows a chosen reference through the document's pick slots. Only slots 0 and 1 are used here,
// since the third reference completes its line in the same click and needs no mark.
void NewAMolCore::SetMark(int i, kvo_atom* atom)
{
    if (document) document->pickAtom[i] = atom;
}

// Starts at NF_DIST_ATOM, so the element field is left as it is.
void NewAMolCore::DisableValues()
{
    for (int f = NF_DIST_ATOM; f < NF_COUNT; ++f) enabled[f] = false;
}

// Empties the texts only, the element among them; the Z-matrix, the selected row and the
// references stay.
void NewAMolCore::Clear_ZMat()
{
    for (wxString& t : text) t.clear();
}

// Without a helper the bonds are left as they are.
void NewAMolCore::Rebond()
{
    if (molhelp* h = Helper())
        h->Calc_Bonds(structure, 0, document->prefsIndex, 1.01, nullptr, true, false, -1, false);
}

// Lists a line with as many columns as its place allows: the first atom only its name, the second
// also a reference and distance, the third an angle, later ones a dihedral. `index` counts from 0
// and the number shown is index + 1.
std::array<wxString, ZC_COUNT> NewAMolCore::Row(size_t index, const _zmat* line) const
{
    std::array<wxString, ZC_COUNT> row;
    row[ZC_A] = Symbol(line->type) + wxString::Format("%d", int(index) + 1);
    if (index >= 1) {
        row[ZC_B] = Label(line->refAtom1);
        row[ZC_DIST] = NewAMolCoreNumber(line->dist);
    }
    if (index >= 2) {
        row[ZC_C] = Label(line->refAtom2);
        // The third atom is listed at the angle it was placed with.
        double a = line->angle, t = line->dihed;
        if (index == 2) NewAMolCoreSnap(&a, &t);
        row[ZC_ANGLE] = NewAMolCoreNumber(a);
    }
    if (index >= 3) {
        row[ZC_D] = Label(line->refAtom3);
        row[ZC_DIHED] = NewAMolCoreNumber(line->dihed);
    }
    return row;
}

// ------------------------------------------------------------------ picks

void NewAMolCore::CallBack(kvo_atom* atom, int x, int y)
{
    // A click that was cancelled or refused still goes through the two steps below.
    if (!structure || !document) return;
    Pick(atom, x, y);
    // Whatever the pick did, the bonds follow the atoms and the view shows them.
    Rebond();
    kxOps(Core()).DrawFrame();
}

// Gives up the line in progress and goes back to asking for a distance. Pick calls it when an atom
// already chosen as a reference is clicked again, since one atom cannot serve twice in a line.
// `atoms` is the number of atoms in the structure.
void NewAMolCore::DropLine(int atoms)
{
    SetMark(0, nullptr);
    SetMark(1, nullptr);
    refAtom1 = refAtom2 = refAtom3 = nullptr;
    pickStep = 0;
    prompt = kNewAMolDistancePrompt;
    if (atoms >= 3)
        for (int f : {NF_DIST_ATOM, NF_DIST, NF_ANGLE_ATOM, NF_ANGLE}) text[f].clear();
}

void NewAMolCore::Pick(kvo_atom* atom, int x, int y)
{
    // The number of atoms decides how many clicks a new atom takes: one for the first and the
    // second, two for the third, three from the fourth on.
    const int n = structure->atoms ? int(structure->atoms->GetCount()) : 0;
    int element = 0;
    double value = 0.0;
    wxString typed;

    if (n == 0) {
        // The first atom needs no reference: a double click anywhere places it.
        if (!ElementOk(&element)) return;
        zmatL* z = Matrix(true);
        // The line has to be in the matrix before Build_ZMat runs, because that reads it from
        // there by index.
        z->Append(NewLine(1, element, wxString()));
        Build_ZMat(0);
        refAtom1 = refAtom2 = refAtom3 = nullptr;
        SetMark(0, nullptr);
        SetMark(1, nullptr);
        rows.clear();
        rows.push_back(Row(0, z->Item(0)));
        pickStep = 0;
        prompt = kNewAMolDistancePrompt;
        DisableValues();
        return;
    }
    if (n == 1) {
        // The second atom always hangs on the first.
        if (!ElementOk(&element)) return;
        // Any click will do, since there is just one atom to measure from; `atom` is not looked
        // at.
        kvo_atom* first = structure->atoms->Item(0);
        text[NF_DIST_ATOM] = Label(first);
        if (!Ask(0, first, x, y, &value, &typed)) return;
        pickStep = 0;
        text[NF_DIST_ATOM].clear();
        zmatL* z = Matrix(true);
        _zmat* line = NewLine(2, element, typed);
        line->refAtom1 = first;
        line->dist = value;
        z->Append(line);
        Build_ZMat(int(z->GetCount()) - 1);
        refAtom1 = refAtom2 = refAtom3 = nullptr;
        SetMark(0, nullptr);
        SetMark(1, nullptr);
        rows.push_back(Row(1, line));
        prompt = kNewAMolDistancePrompt;
        return;
    }
    if (n == 2) {
        if (pickStep == 0) {
            if (!ElementOk(&element)) return;
            if (!atom) return;
            if (atom == refAtom1) {
                DropLine(n);
                return;
            }
            if (!Ask(0, atom, x, y, &value, &typed)) return;
            // The distance waits in the member until the angle is known, as no line exists yet.
            dist = value;
            refAtom1 = atom;
            SetMark(0, atom);
            text[NF_DIST_ATOM] = Label(atom);
            text[NF_DIST] = NewAMolCoreNumber(dist);
            pickStep = 1;
            prompt = kNewAMolAnglePrompt;
            return;
        }
        if (!atom) return;
        if (atom == refAtom1) {
            DropLine(n);
            return;
        }
        // The element may have changed since the distance was chosen: the line is only written
        // with an atom to go with it.
        if (!ElementOk(&element)) return;
        if (!Ask(1, atom, x, y, &value, &typed)) return;
        angle = value;
        zmatL* z = Matrix(true);
        _zmat* line = NewLine(3, element, typed);
        line->refAtom1 = refAtom1;
        line->refAtom2 = atom;
        line->dist = dist;
        line->angle = angle;
        z->Append(line);
        Build_ZMat(int(z->GetCount()) - 1);
        rows.push_back(Row(2, line));
        text[NF_DIST_ATOM].clear();
        text[NF_DIST].clear();
        pickStep = 0;
        refAtom1 = refAtom2 = refAtom3 = nullptr;
        prompt = kNewAMolDistancePrompt;
        SetMark(0, nullptr);
        return;
    }

    // The fourth and later atoms.
    if (!atom) return;
    // Tested before the step, so a repeated click cancels at the angle as well as at the dihedral.
    if (atom == refAtom1 || atom == refAtom2) {
        DropLine(n);
        return;
    }
    if (pickStep == 0) {
        if (!ElementOk(&element)) return;
        if (!Ask(0, atom, x, y, &value, &typed)) return;
        refAtom1 = atom;
        SetMark(0, atom);
        dist = value;
        pickStep = 1;
        text[NF_DIST_ATOM] = Label(atom);
        text[NF_DIST] = NewAMolCoreNumber(dist);
        prompt = kNewAMolAnglePrompt;
        return;
    }
    // Only the references and values are collected here; the matrix stays unchanged until the
    // third click.
    if (pickStep == 1) {
        if (!Ask(1, atom, x, y, &value, &typed)) return;
        refAtom2 = atom;
        SetMark(1, atom);
        angle = value;
        pickStep = 2;
        text[NF_ANGLE_ATOM] = Label(atom);
        text[NF_ANGLE] = NewAMolCoreNumber(angle);
        prompt = kNewAMolDihedralPrompt;
        return;
    }
    // Checked again because the field may have been changed since the first click of this line.
    if (!ElementOk(&element)) return;
    // Set before the question. If that is cancelled, `pickStep` stays 2 and the next click
    // replaces this reference; the test above leaves refAtom3 out, so the same atom can be clicked
    // once more.
    refAtom3 = atom;
    if (!Ask(2, atom, x, y, &value, &typed)) return;
    dihed = value;
    // Done before the line is written, so an angle typed as 179.995 is stored as 180 with dihedral
    // 0.
    NewAMolCoreSnap(&angle, &dihed);
    zmatL* z = Matrix(true);
    _zmat* line = NewLine(n + 1, element, typed);
    line->refAtom1 = refAtom1;
    line->refAtom2 = refAtom2;
    line->refAtom3 = refAtom3;
    line->dist = dist;
    line->angle = angle;
    line->dihed = dihed;
    z->Append(line);
    Build_ZMat(int(z->GetCount()) - 1);
    // n was counted before the new atom was appended, so it is the index of the new line: with
    // three atoms there, the line has number 4 and index 3.
    rows.push_back(Row(size_t(n), line));
    kxCore* core = Core();
    if (core) core->Do_Input_Defaults(document, 0, 1, 0);
    kxOps(core).calculateMoleculeExtents(document);
    kxOps(core).DrawFrame();
    pickStep = 0;
    for (int f : {NF_DIST_ATOM, NF_DIST, NF_ANGLE_ATOM, NF_ANGLE}) text[f].clear();
    SetMark(0, nullptr);
    SetMark(1, nullptr);
    refAtom1 = refAtom2 = refAtom3 = nullptr;
    prompt = kNewAMolDistancePrompt;
}

// ------------------------------------------------------------------ placing a line

void NewAMolCore::Build_ZMat(int k)
{
    // Places the atom of line k: appends a new one when the structure has no atom k yet, otherwise
    // moves the existing one and renews its type. The atoms the line refers to must have been
    // placed before. It only reads an existing matrix and never makes one.
    zmatL* z = Matrix(false);
    if (!z || k < 0 || size_t(k) >= z->GetCount() || !structure->atoms) return;
    _zmat* line = z->Item(size_t(k));
    if (line->type < 1) {
        if (k <= 1) kxGetUi().Message(kNoElement, "Message");
        return;
    }
    kxCore* core = Core();
    molhelp* h = Helper();
    // An atom needs a geometry step to hold its position. The first line of an empty structure
    // therefore creates the step and makes it current; curStep counts from 1, so it becomes 1 and
    // the position goes to index 0.
    if (k == 0 && (!structure->steps || structure->steps->IsEmpty())) {
        auto* step = new _gstep;
        if (h) h->Init_GStep(step, nullptr);
        structure->steps->Append(step);
        structure->curGStep = step;
        structure->curStep = int(structure->steps->GetCount());
    }
    const bool isNew = int(structure->atoms->GetCount()) <= k;
    veca pos;
    // A missing reference counts as the origin.
    auto at = [](kvo_atom* a) { return a ? *a->GetPosRef(0) : veca(0, 0, 0); };
    int number = k + 1;
    if (k == 0) {
        // The first line defines the frame: its atom is the origin, and the second lies on the x
        // axis at its distance. References in these two lines are not used.
        pos.SetPos(0, 0, 0);
    } else if (k == 1) {
        pos.SetPos(line->dist, 0, 0);
    } else {
        // The members serve as working values here. Snapping changes them and not the line, so a
        // line accepted with 179.995 keeps that figure while its atom is placed at 180.
        dist = line->dist;
        angle = line->angle;
        dihed = line->dihed;
        NewAMolCoreSnap(&angle, &dihed);
        const veca p1 = at(line->refAtom1);
        if (k == 2) {
            // The first two atoms lie on the x axis: the third goes into the x-y plane, towards
            // the side of its angle reference.
            const double a = angle * kxDegToRad;
            double dx = dist * std::cos(a);
            const kvo_atom* first = structure->atoms->IsEmpty() ? nullptr : structure->atoms->Item(0);
            // The second atom lies towards +x from the first, so an angle measured towards the
            // first atom opens towards -x. With atoms at x = 0 and 1.5, a distance of 1.5 from the
            // second and an angle of 60 to the first, dx turns from 0.75 to -0.75 and the new atom
            // lands at (0.75, 1.299, 0).
            if (line->refAtom2 && first && line->refAtom2->GetNum() == first->GetNum()) dx = -dx;
            pos.SetPos(p1.x + dx, dist * std::sin(a), 0);
        } else {
            // Used only for an appended atom; an existing atom this far down keeps its number
            // below.
            number = int(structure->atoms->GetCount()) + 1;
            pos = Place(p1, at(line->refAtom2), at(line->refAtom3), dist, angle, dihed);
        }
    }
    kvo_atom* a = nullptr;
    if (isNew) {
        a = new kvo_atom(line->type);
        a->SetNum(number);
        a->SetPos(pos.x, pos.y, pos.z, structure->curStep > 0 ? structure->curStep - 1 : 0);
        structure->atoms->Append(a);
    } else {
        a = structure->atoms->Item(size_t(k));
        a->SetType(line->type);
        if (k <= 2) a->SetNum(number);
        veca* p = a->GetPosRef(0);
        p->SetPos(pos.x, pos.y, pos.z);
    }
    kxMarkDocumentEdited(document);
    if (core) core->Do_Input_Defaults(document, 0, 1, 0);
    // A single atom at the origin has no extent worth computing, so this starts with the second.
    if (k >= 1) kxOps(core).calculateMoleculeExtents(document);
    // The edited row is finished: changing another value needs a new selection in the list.
    acceptEnabled = false;
    DisableValues();
}

// ------------------------------------------------------------------ the list and the buttons

NewAMolCore::PanelResult NewAMolCore::Panel_Action(int id)
{
    // The result tells the window what is left for it to do, such as hiding itself or closing the
    // document; the core does not touch the window.
    if (inInit == 1 || !structure) return PR_NONE;
    kxCore* core = Core();
    kxFrameOps& ops = kxOps(core);
    switch (id) {
    case ID_NEWMOL_CLOSE:
        if (core) core->builderPicking = false;
        return PR_HIDE;
    case ID_NEWAMOL_DELETE: {
        deleteEnabled = false;
        acceptEnabled = false;
        // Clears just the texts. `selRow` still holds the row, and Clear_ZLage takes from it which
        // line to delete.
        Clear_ZMat();
        Clear_ZLage();
        ops.Clear_Selection();
        KorvixMolecule* active = core ? core->Get_Actmol() : nullptr;
        ops.calculateMoleculeExtents(active);
        if (core) core->Do_Input_Defaults(active, 0, 0, 0);
        ops.Adjust_Menus();
        Rebond();
        ops.DrawFrame();
        return PR_NONE;
    }
    case ID_NEWAMOL_ACCEPT: {
        zmatL* z = Matrix(false);
        if (selRow < 0 || !z || size_t(selRow) >= z->GetCount()) return PR_NONE;
        deleteEnabled = false;
        _zmat* line = z->Item(size_t(selRow));
        // All three fields are read whatever the row is. Values a line has no use for do no harm,
        // since Build_ZMat takes only the distance for the second atom and the distance and angle
        // for the third.
        line->dist = matof(text[NF_DIST]);
        line->angle = matof(text[NF_ANGLE]);
        line->dihed = matof(text[NF_DIHED]);
        Build_ZMat(selRow);
        RowValues(size_t(selRow), line);
        // A second Accept without a new selection then returns at the test above.
        selRow = -1;
        Clear_ZMat();
        Rebond();
        ops.DrawFrame();
        return PR_NONE;
    }
    case ID_ZMAT_PAGE_CLOSE:
        // A document in which no atom was ever placed, or none is left, is closed together with
        // the page.
        if (!structure->atoms || structure->atoms->IsEmpty()) return PR_CLOSE_DOCUMENT;
        ops.DialogClose();
        return PR_HIDE_MODULES;
    default:
        return PR_NONE;
    }
}

void NewAMolCore::RowValues(size_t r, const _zmat* line)
{
    // The first row has no values. Only the numbers are renewed, because Accept does not change a
    // line's references.
    if (r >= rows.size() || r == 0) return;
    rows[r][ZC_DIST] = NewAMolCoreNumber(line->dist);
    if (r >= 2) rows[r][ZC_ANGLE] = NewAMolCoreNumber(line->angle);
    if (r >= 3) rows[r][ZC_DIHED] = NewAMolCoreNumber(line->dihed);
}

void NewAMolCore::Sel_MatItem(int row)
{
    if (inInit == 1 || !structure) return;
    deleteEnabled = false;
    selRow = row;
    // A half-chosen atom and a selected row share the reference members and the text fields, so
    // one of them has to go. Answering no keeps the atom in progress and drops the selection.
    if (pickStep > 0) {
        if (!kxGetUi().AskYesNo("Atom Build in Progress.\nDo you want to discard this?", "Your Choice")) {
            selRow = -1;
            return;
        }
        pickStep = 0;
        refAtom1 = refAtom2 = refAtom3 = nullptr;
        SetMark(0, nullptr);
        SetMark(1, nullptr);
        prompt = kNewAMolDistancePrompt;
    }
    zmatL* z = Matrix(false);
    // A row needs both its line and its atom; the list may ask for one that has neither, such as
    // -1 for no selection.
    if (row < 0 || !z || size_t(row) >= z->GetCount() || size_t(row) >= structure->atoms->GetCount()) {
        selRow = -1;
        return;
    }
    Clear_ZMat();
    _zmat* line = z->Item(size_t(row));
    // From here the row is valid. The fields open up with its place: the first atom has no value
    // to edit, the second its distance, the third also its angle, later ones the dihedral too.
    acceptEnabled = deleteEnabled = true;
    auto symbol = [this](const kvo_atom* a) { return a ? Symbol(a->GetType()) : wxString(); };
    text[NF_ELEMENT] = symbol(structure->atoms->Item(size_t(row)));
    DisableValues();
    if (row == 0) return;
    // The second atom is placed from the first whatever its line refers to, so the first is what
    // the field shows.
    refAtom1 = row == 1 ? structure->atoms->Item(0) : line->refAtom1;
    text[NF_DIST_ATOM] = symbol(refAtom1);
    text[NF_DIST] = NewAMolCoreNumber(line->dist);
    enabled[NF_DIST] = true;
    if (row == 1) return;
    refAtom2 = line->refAtom2;
    text[NF_ANGLE_ATOM] = symbol(refAtom2);
    text[NF_ANGLE] = NewAMolCoreNumber(line->angle);
    enabled[NF_ANGLE] = true;
    if (row == 2) return;
    refAtom3 = line->refAtom3;
    text[NF_DIHED_ATOM] = symbol(refAtom3);
    text[NF_DIHED] = NewAMolCoreNumber(line->dihed);
    enabled[NF_DIHED] = true;
}

void NewAMolCore::Clear_ZLage()
{
    zmatL* z = Matrix(false);
    if (!z || selRow < 0 || size_t(selRow) >= z->GetCount() || size_t(selRow) >= structure->atoms->GetCount()) return;
    kvo_atom* doomed = structure->atoms->Item(size_t(selRow));
    // A line is deleted only when no other line is measured from its atom. If atom 4 refers to 3,
    // 2 and 1, none of those three can go before atom 4 does. The check comes first, so a refusal
    // leaves everything unchanged.
    for (size_t j = 0; j < z->GetCount(); ++j) {
        if (int(j) == selRow) continue;
        const _zmat* line = z->Item(j);
        if (line->refAtom1 == doomed || line->refAtom2 == doomed || line->refAtom3 == doomed) {
            kxGetUi().Message("Some lines depends on the line you\nwish to delete, so I can't do it!\nPlease resolve "
                              "this first by changing\nthe corresponding dependencies!",
                              "Message");
            return;
        }
    }
    for (size_t j = size_t(selRow); j < z->GetCount(); ++j) --z->Item(j)->num;
    z->Erase(size_t(selRow));
    molhelp* h = Helper();
    // The bonds to the atom must go while it is still in the structure, before Detach.
    if (h && structure->curGStep) h->Clear_Bonds(structure->curGStep->bonds.get(), false, doomed);
    // Nothing may keep pointing at the atom once it is gone.
    for (kvo_atom** slot : {&refAtom1, &refAtom2, &refAtom3})
        if (*slot == doomed) *slot = nullptr;
    // The marks of all listed documents are searched, not only those of this one.
    if (kxCore* core = Core())
        for (int d = 0; core->docList && d < int(core->docList->CountItems()); ++d)
            if (KorvixMolecule* doc = core->docList->ItemAt(d))
                for (kvo_atom*& p : doc->pickAtom)
                    if (p == doomed) p = nullptr;
    // The line at this index is already erased, so taking the atom out at the same index brings
    // lines and atoms into step again. `removed_` takes the detached atom over.
    removed_.emplace_back(structure->atoms->Detach(size_t(selRow)));
    selRow = -1;

    // Every remaining line is placed again from its own values and references.
    rows.clear();
    // Goes upwards because a position is computed from those of its references, which for lines
    // made by Pick are earlier atoms. The list is rebuilt along with it, since names and numbers
    // behind the gap have changed.
    for (size_t j = 0; j < z->GetCount(); ++j) {
        Build_ZMat(int(j));
        rows.push_back(Row(j, z->Item(j)));
        selRow = -1;
        Clear_ZMat();
    }
    if (h && structure->curGStep) {
        h->Clear_Bonds(structure->curGStep->bonds.get(), false, nullptr);
        Rebond();
    }
    kxOps(Core()).DrawFrame();
}
