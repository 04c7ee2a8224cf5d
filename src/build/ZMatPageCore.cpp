/*
 * Keeps the state of a Z-matrix entry dialog and turns its text fields into matrix lines and
 * atoms. SetText stores a field and runs the quiet check of DCheck_Build, which opens further rows
 * through DActual_Build. DApply_Atom runs the full check, writes the line and builds or moves
 * atoms; DTake_Atom then clears the entry for the next line. These methods share editLine, the
 * 0-based line being entered or edited. Line i of a page belongs to the atom at index baseNumber +
 * i, so lines and atoms must be added and removed together.
 */
#include "build/ZMatPageCore.h"
#include "document/DocumentChanges.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/AddHelp.h"
#include "model/GeometryTools.h"
#include "model/MolHelp.h"
#include "model/block_file.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <wx/filename.h>

#include <cmath>
#include <cstdio>

namespace {

// The normal captions of the value rows. DSel_MatItem replaces some of them for the first three
// lines, and DTake_Atom puts these back.
const char* const kValueLabels[3] = {"to A:", "to B,A:", "to C,B,A:"};

// Field of the reference atom of each value row, and of its value.
const int kRefField[3] = {ZF_DIST_REF, ZF_ANGLE_REF, ZF_DIHED_REF};
// This table and kRefField share one index, in the order distance, angle, dihedral.
const int kValueField[3] = {ZF_DIST, ZF_ANGLE, ZF_DIHED};

// A dihedral that passed the check, as stored: from 0 up to (not including) 360.
double NormaliseDihedral(double v)
{
    // fmod keeps the sign of its first argument, so -90 stays -90 and becomes 270 on the next
    // line, while 360.00005, which the check lets through, ends at about 0.00005.
    v = std::fmod(v, 360.0);
    if (v < 0.0) v += 360.0;
    // Adding 360 to a tiny negative number can round to exactly 360: -1e-20 + 360 is 360.0 in
    // double precision. Without this step the result would leave the range.
    if (v >= 360.0) v -= 360.0;
    return v == 0.0 ? 0.0 : v;  // no negative zero
}

// A value with a fixed number of decimals, as printf writes it in the current locale. A list of a
// thousand lines is refilled after every accepted line, so this stays cheap.
wxString ZMatPageCoreFixed(double v, int decimals)
{
    // snprintf cuts the text at 63 characters and still terminates it, so an extremely large value
    // is shortened.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return wxString::FromAscii(buffer);
}

veca PositionOf(kvo_atom* a, int step)
{
    // CalcRPos has to run first, as it is given the step and GetRPosRef is not. The caller gets
    // its own copy, which a later call for the same atom cannot change.
    a->CalcRPos(a->GetPosRef(step));
    return *a->GetRPosRef();
}

}  // namespace

// ------------------------------------------------------------------ construction

void kxApplyMoleculeViewDefaults(KorvixMolecule* doc, mol* r)
{
    kxCore* core = doc ? doc->frame : nullptr;
    const PrefsData* prefs = core && core->atomPrefs ? core->atomPrefs->prefsData.get() : nullptr;
    // prefs can only be non-null when doc is, because core was reached through it, so this test
    // also covers a null document. Document and record then keep the settings they have.
    if (!prefs || !r) return;
    // Set 0 supplies these defaults whatever set the document uses for its atoms.
    const preference* set0 = prefs->Return_Prefs(0);
    const _viewpref& view = set0->molecule_view;
    doc->keyPosition = view.keypos;
    doc->defaultView = view.orientation;
    r->showSymbols = view.symbol;
    r->showNumbers = view.number;
    r->showDistances = view.distance;
    r->showAngles = view.angle;
    r->showDiheds = view.dihedral;
    r->showCharge1 = view.charge1;
    r->showCharge2 = view.charge2;
    r->showQuadrupole = view.quadrupol;
    r->showEnergy1 = view.energy1;
    r->showEnergy2 = view.energy2;
    r->ignoreH = view.ignoreh;
    r->showHSymbol = view.hydrogensym;
    r->showHNumber = view.hydrogennumber;
    r->noBonds = view.nobonds;
    r->coloredBonds = view.colbonds;
    r->showAtomKey = view.showkey;
    r->showXAtom = view.xatom;
    r->showXCube = view.catom;
    r->labelOrder1A = view.aorder;
    r->labelLines = view.labellines;
    r->keepLabels = view.donthidelabel;
    r->relocateLabels = view.relocatelabel;
    r->staticLabelSize = view.staticsize;
    r->labelUnits = view.labelunits;
    r->zoom = view.zoom;
    r->displayStyle = set0->display_style;
}

ZMatPageCore::ZMatPageCore(KorvixMolecule* doc) : document(doc)
{
    // While busy is set, SetText stores text without checking it, and Activate and Clear_Atom
    // return at once, so filling the pages sets off no reactions. Without a structure the
    // constructor returns early and busy stays set.
    busy = true;
    structure = doc && !doc->mols.IsEmpty() ? doc->mols.Item(0) : nullptr;
    if (!structure) return;

    kxApplyMoleculeViewDefaults(doc, structure);

    // A negative nZMat stands for a structure without a matrix. It gets an empty one, so that
    // there is a page for pages.back() to return below.
    if (structure->nZMat < 0) {
        structure->zmatList.Append(new zmatL);
        structure->nZMat = int(structure->zmatList.GetCount()) - 1;
    }
    for (size_t i = 0; i < structure->zmatList.GetCount(); ++i) {
        auto page = std::make_unique<ZMatPage>();
        page->pageIndex = int(i);
        zmatL* z = structure->zmatList.Item(i);
        // The first line's marked field carries the page's base number, the count of atoms in
        // front of the page. DApply_Atom writes the same number into the lines it makes.
        if (_zmat* first = z->GetFirst()) {
            if (first->marked < 0) first->marked = 0;
            page->baseNumber = first->marked;
        }
        page->baseLabel = wxString::Format("Basenumber to add: %d", page->baseNumber);
        pages.push_back(std::move(page));
    }
    structure->nZMat = int(structure->zmatList.GetCount()) - 1;
    editLine = int(structure->zmatList.Item(size_t(structure->nZMat))->GetCount());
    document->zmatPicking = true;
    structure->showXAtom = true;
    structure->showXCube = false;

    // selected has to follow the loop because SetText, which DActual_Build can call, writes to the
    // selected page. DFill_ZMatrix comes before DActual_Build because it sets the editLine that
    // the latter reads.
    for (size_t n = 0; n < pages.size(); ++n) {
        selected = int(n);
        DInit_ZMat(int(n));
        DFill_ZMatrix(int(n));
        DActual_Build(int(n));
    }
    selected = int(pages.size()) - 1;
    curPage = pages.back().get();
    busy = false;
}

ZMatPageCore::~ZMatPageCore()
{
    busy = true;
}

// ------------------------------------------------------------------ helpers

kxCore* ZMatPageCore::Core() const { return document ? document->frame : nullptr; }

const PrefsData* ZMatPageCore::Prefs() const
{
    kxCore* core = Core();
    return core && core->atomPrefs ? core->atomPrefs->prefsData.get() : nullptr;
}

molhelp* ZMatPageCore::Helper() const
{
    kxCore* core = Core();
    return core ? core->helper.get() : nullptr;
}

// The check reads element symbols in the set of the document the view shows.
int ZMatPageCore::CheckSet() const
{
    // The dialog's own document counts only when no document is active; without either, set 0 is
    // used.
    kxCore* core = Core();
    KorvixMolecule* active = core ? core->Get_Actmol() : nullptr;
    return active ? active->prefsIndex : (document ? document->prefsIndex : 0);
}

wxString ZMatPageCore::Label(int type, int number) const
{
    // document is read only when Prefs returned something, which requires a document. Without
    // preferences the label is the bare number.
    const PrefsData* prefs = Prefs();
    wxString label = prefs ? prefs->Get_AtomSymbol(type, unsigned(document->prefsIndex)) : wxString();
    label << number;
    return label;
}

zmatL* ZMatPageCore::Matrix(const ZMatPage* page) const
{
    // Page and matrix share one index, so the list of pages must keep the order and length of the
    // structure's matrix list.
    if (!page || !structure) return nullptr;
    return structure->zmatList.Item(size_t(page->pageIndex));
}

ZMatPage* ZMatPageCore::SelectedPage() const
{
    if (selected < 0 || size_t(selected) >= pages.size()) return nullptr;
    return pages[size_t(selected)].get();
}

void ZMatPageCore::Message(const wxString& text, int field)
{
    // The focus request is only recorded in the page. A negative field asks for no focus and no
    // selection.
    kxGetUi().Message(text, "Message");
    if (!curPage) return;
    curPage->focusField = field;
    curPage->selectAll = field >= 0;
}

// ------------------------------------------------------------------ the dialog

void ZMatPageCore::SelectPage(int n)
{
    if (n < 0 || size_t(n) >= pages.size()) return;
    selected = n;
    Activate();
}

void ZMatPageCore::Activate()
{
    if (busy || !structure) return;
    // Base numbers are the running total of the lines on the pages before: pages with 3, 4 and 2
    // lines get 0, 3 and 7. This relies on one atom per line, stored in page order.
    int total = 0;
    for (auto& page : pages) {
        page->baseLabel = wxString::Format("Basenumber to add: %d", total);
        page->baseNumber = total;
        if (zmatL* z = Matrix(page.get())) total += int(z->GetCount());
    }
    if (zmatL* z = Matrix(SelectedPage())) editLine = int(z->GetCount());
}

ZMatPageCore::ClearResult ZMatPageCore::Clear_Atom(int id)
{
    if (busy || !structure) return CR_NONE;
    switch (id) {
    case ID_NEWMOL_CLOSE:
        document->zmatPicking = false;
        return CR_HIDE;
    case ID_ZMAT_EDITOR:
        return CR_OPEN_EDITOR;
    case ID_ZMAT_PAGE_CLOSE:
        // A document that has atoms is kept and only its modules are to be hidden; one that is
        // still empty is to be closed. The returned code says which.
        if (structure->atoms && !structure->atoms->IsEmpty()) {
            kxOps(Core()).DialogClose();
            return CR_HIDE_MODULES;
        }
        return CR_CLOSE_DOCUMENT;
    case ID_ZMAT_REBOND:
        if (molhelp* h = Helper()) h->Calc_Bonds(structure, 1, document->prefsIndex, 1.01, nullptr, true, false, -1, false);
        kxOps(Core()).DrawFrame();
        return CR_NONE;
    default:
        DZMat_Action(id);
        return CR_NONE;
    }
}

void ZMatPageCore::SetText(int field, const wxString& text)
{
    ZMatPage* page = SelectedPage();
    if (!page || field < 0 || field >= ZF_COUNT) return;
    page->text[field] = text;
    // The control id is computed from the field index, so the ids of the text fields must follow
    // one another in the order of the ZF constants. An id in that range selects the quiet check.
    if (!busy) DCheck_Build(false, ID_ZMAT_ATOMTYPE + field);
}

void ZMatPageCore::SetStatic(int row, bool on)
{
    if (ZMatPage* page = SelectedPage(); page && row >= 0 && row < 3) page->staticOn[row] = on;
}

// ------------------------------------------------------------------ line entry

void ZMatPageCore::DInit_ZMat(int n)
{
    if (n < 0 || size_t(n) >= pages.size()) return;
    // Forgets the entry in progress: no line applied, no row opened by the check, and a negative
    // buildType so that the next Apply makes a new line.
    curPage = pages[size_t(n)].get();
    applyLine = -1;
    applyNew = false;
    refCount = 0;
    curPage->buildType = -1;
}

void ZMatPageCore::DActual_Build(int n)
{
    ZMatPage* page = n >= 0 && size_t(n) < pages.size() ? pages[size_t(n)].get() : SelectedPage();
    if (!page) return;
    curPage = page;
    page->clearEnabled = editLine > 0;
    // Read before the loop below closes the fields; it tells whether the angle row opens in this
    // call or was open already.
    const bool angleRefWasEnabled = page->enabled[ZF_ANGLE_REF];
    page->enabled[ZF_TYPE] = true;
    for (int f = ZF_DIST_REF; f < ZF_COUNT; ++f) page->enabled[f] = page->editable[f] = false;
    for (bool& s : page->staticEnabled) s = false;
    auto open = [page](int f) { page->enabled[f] = page->editable[f] = true; };

    switch (editLine) {
    // The three numbers of the first line are its x, y and z position, so the value fields open
    // and no reference does.
    case 0:
        open(ZF_DIST);
        open(ZF_ANGLE);
        open(ZF_DIHED);
        break;
    case 1: {
        // The second atom can only hang on the first.
        zmatL* z = Matrix(page);
        if (_zmat* first = z ? z->GetFirst() : nullptr) {
            const PrefsData* prefs = Prefs();
            const wxString symbol = prefs ? prefs->Get_AtomSymbol(first->type, 0) : wxString();
            // References are entered with numbers that count within the page; the base number is
            // added where an atom is looked up.
            SetText(ZF_DIST_REF, wxString::Format("%s%d", symbol, first->num));
        }
        open(ZF_DIST);
        open(ZF_ANGLE);
        open(ZF_DIHED);
        page->staticEnabled[ZR_DIST] = true;
        break;
    }
    case 2:
        open(ZF_DIST_REF);
        open(ZF_DIST);
        page->staticEnabled[ZR_DIST] = true;
        if (refCount > 0) {
            page->staticEnabled[ZR_ANGLE] = true;
            open(ZF_ANGLE_REF);
            open(ZF_ANGLE);
            // The focus moves to the distance only when the angle row changes from closed to open;
            // later calls leave it where it is.
            if (!angleRefWasEnabled) {
                page->focusField = ZF_DIST;
                page->selectAll = false;
            }
        }
        // The dihedral of the third line has no reference atom to wait for, as it is measured
        // against the Z axis, so it is open from the start.
        open(ZF_DIHED);
        break;
    default:
        open(ZF_DIST_REF);
        open(ZF_DIST);
        page->staticEnabled[ZR_DIST] = true;
        if (refCount > 0) {
            open(ZF_ANGLE_REF);
            open(ZF_ANGLE);
            page->staticEnabled[ZR_ANGLE] = true;
        }
        if (refCount > 1) {
            open(ZF_DIHED_REF);
            open(ZF_DIHED);
            page->staticEnabled[ZR_DIHED] = true;
        }
        break;
    }
}

void ZMatPageCore::DIdent_ZMatAtom(int* type, int* number, const wxString& text)
{
    *type = -1;
    *number = -1;
    // Splits an entry such as "C12" into the element type and the number 12. Empty text gives -1
    // for both, and a type of 0 or less leaves the number at -1.
    if (text.empty()) return;
    const PrefsData* prefs = Prefs();
    *type = prefs ? prefs->ident_atom(text, unsigned(CheckSet())) : -1;
    if (*type <= 0) return;
    // Characters above '9' in code order count as part of the symbol, so the number starts at the
    // first digit or blank: in "Cl 3" at the blank, which Trim(false) then removes.
    size_t i = 0;
    while (i < text.length() && text[i].GetValue() > '9') ++i;
    if (i >= text.length()) return;
    wxString rest = text.Mid(i);
    rest.Trim(false);
    // editLine equals the count of lines before the current one and so is the highest number a
    // reference may have. On the fourth line it is 3: H3 is accepted and H4 becomes -1. A zero
    // stays zero and fails the later tests for a positive number.
    const int64_t n = matoi(rest);
    *number = n > editLine ? -1 : int(n);
}

bool ZMatPageCore::DCheck_Build(bool skip, int id)
{
    // Two checks share this method. The id of a text field runs the quiet one, which reports
    // nothing and opens rows; another id, such as Apply, runs the full one with messages. Both
    // return true when the line can be built and leave the atoms they found in refSlots, from
    // which DApply_Atom takes the references.
    if (skip) return false;
    ZMatPage* page = SelectedPage();
    if (!page || !structure) return false;
    curPage = page;
    bool result = false;
    bool stageChanged = false;
    const wxString* t = page->text;

    int type1, num1, type2, num2, type3, num3, type4, num4;
    DIdent_ZMatAtom(&type1, &num1, t[ZF_TYPE]);
    DIdent_ZMatAtom(&type2, &num2, t[ZF_DIST_REF]);
    DIdent_ZMatAtom(&type3, &num3, t[ZF_ANGLE_REF]);
    DIdent_ZMatAtom(&type4, &num4, t[ZF_DIHED_REF]);
    dist_ = matof(t[ZF_DIST]);

    const PrefsData* prefs = Prefs();
    const unsigned set = unsigned(CheckSet());
    // Apply fills in a missing distance as the sum of the two radii: 0.7 and 0.3 put 1.000000 into
    // the field. Accept does not, so there a zero distance from the second line on ends in the
    // message. SetText runs the quiet check inside this one, and t sees the new text because it
    // points at the page's own fields.
    if (dist_ < 0.00001 && type2 >= 0 && type1 >= 0 && id == ID_ZMAT_APPLY && prefs) {
        dist_ = prefs->Get_AtomRadius(type2, set) + prefs->Get_AtomRadius(type1, set);
        SetText(ZF_DIST, wxString::Format("%f", dist_));
    }
    if (editLine > 1) {
        angle_ = matof(t[ZF_ANGLE]);
        // On Apply an entered angle outside the range is replaced by the preference angle for the
        // element in slot 1. The slots for this call are filled further down, so nothing is
        // replaced unless an earlier check has set that slot.
        if (!t[ZF_ANGLE].empty() && (angle_ < 0.0001 || angle_ > 180.0) && id == ID_ZMAT_APPLY && refSlots[1] &&
            prefs) {
            angle_ = prefs->Get_AtomWinkel(refSlots[1]->GetType(), set);
            SetText(ZF_ANGLE, wxString::Format("%f", angle_));
        }
        // -1000 marks an angle that was not entered. It fails the range tests below, so an empty
        // field cannot pass for 0 degrees.
        if (t[ZF_ANGLE].empty()) angle_ = -1000.0;
    }

    molhelp* h = Helper();
    // Typed numbers count within the page, atoms within the structure: H2 on a page with base
    // number 5 is looked up as atom 7.
    auto find = [&](int type, int num) { return h ? h->Find_Atom(structure, type, page->baseNumber + num) : nullptr; };
    auto same = [](int ta, int na, int tb, int nb) { return ta == tb && na == nb; };
    auto accept = [&](bool on) {
        page->acceptEnabled = on;
        if (on) page->acceptDefault = true;
    };

    const bool quiet = id >= ID_ZMAT_ATOMTYPE && id <= ID_ZMAT_DIHED;
    if (!quiet) {
        // Each failing test names its message and the field that gets the focus.
        struct Test {
            bool fails;
            wxString text;
            int field;
        };
        auto notFound = [&](int field) { return "Could not find Atom " + t[field] + "!"; };
        // Only the first failing test is reported, so their order decides which message appears.
        // The conditions are all evaluated while the list is built, so none may depend on an
        // earlier one having passed.
        std::vector<Test> tests;
        const wxString m1 = "Please give me a valid atomic symbol for atom 1!";
        const wxString m2 = "Please give me a valid atomic symbol for atom 2!";
        const wxString m3 = "Please give me a valid atomic symbol for atom 3!";
        const wxString m4 = "Please give me a valid atomic symbol for atom 4!";
        const wxString md = "The distance should be larger the 0!";
        const wxString ma = "The angle should be between 0 and 180!";
        if (editLine == 0) {
            tests = {{type1 < 0, m1, ZF_TYPE}};
        } else if (editLine == 1) {
            tests = {{type1 < 0, m1, ZF_TYPE},
                     {type2 < 0, m2, ZF_DIST_REF},
                     {num2 <= 0, notFound(ZF_DIST_REF), ZF_DIST_REF},
                     {same(type1, num1, type2, num2), "Atom 1 and 2 should differ!", ZF_TYPE},
                     {dist_ <= 0.001, md, ZF_DIST}};
        } else if (editLine == 2) {
            tests = {{type1 < 0, m1, ZF_TYPE},
                     {type2 < 0, m2, ZF_DIST_REF},
                     {num2 <= 0, notFound(ZF_DIST_REF), ZF_DIST_REF},
                     {dist_ <= 0.001, md, ZF_DIST},
                     {type3 < 0, m3, ZF_ANGLE_REF},
                     {num3 <= 0, notFound(ZF_ANGLE_REF), ZF_ANGLE_REF},
                     {same(type1, num1, type2, num2), "Atom 1 and 2 should differ!", ZF_DIST_REF},
                     {same(type1, num1, type3, num3), "Atom 1 and 3 should differ!", ZF_ANGLE_REF},
                     {same(type2, num2, type3, num3), "Atom 2 and 3 should differ!", ZF_ANGLE_REF},
                     {!(angle_ > -0.00001 && angle_ < 180.0001), ma, ZF_ANGLE}};
        } else {
            tests = {{type1 < 0, m1, ZF_TYPE},
                     {type2 < 0, m2, ZF_DIST_REF},
                     {num2 <= 0, notFound(ZF_DIST_REF), ZF_DIST_REF},
                     {dist_ <= 0.001, md, ZF_DIST},
                     {type3 < 0, m3, ZF_ANGLE_REF},
                     {num3 <= 0, notFound(ZF_ANGLE_REF), ZF_ANGLE_REF},
                     {!(angle_ > -0.00001 && angle_ < 180.00001), ma, ZF_ANGLE},
                     {type4 < 0, m4, ZF_DIHED_REF},
                     {num4 <= 0, notFound(ZF_DIHED_REF), -1},
                     {same(type1, num1, type2, num2), "Atom 1 and 2 should differ!", ZF_DIST_REF},
                     {same(type1, num1, type3, num3), "Atom 1 and 3 should differ!", ZF_ANGLE_REF},
                     {same(type1, num1, type4, num4), "Atom 1 and 4 should differ!", ZF_DIHED_REF},
                     {same(type2, num2, type3, num3), "Atom 2 and 3 should differ!", ZF_ANGLE_REF},
                     {same(type2, num2, type4, num4), "Atom 2 and 4 should differ!", ZF_DIHED_REF},
                     {same(type3, num3, type4, num4), "Atom 3 and 4 should differ!", ZF_DIHED_REF}};
        }
        for (const Test& test : tests) {
            if (!test.fails) continue;
            Message(test.text, test.field);
            return false;
        }
        if (editLine >= 3) {
            dihed_ = matof(t[ZF_DIHED]);
            // A full turn either way is allowed, with a little slack. Both 360 and -360 pass, and
            // NormaliseDihedral later stores them as 0.
            if (std::fabs(dihed_) >= 360.0001) {
                Message("The dieder angle should be between -360 and 360!", ZF_DIHED);
                return false;
            }
        }
        // The first two lines need no lookup: the first has no reference, and DApply_Atom takes
        // the page's first atom for the second.
        if (editLine <= 1) {
            accept(true);
            return true;
        }
        if (editLine == 2) {
            // DApply_Atom reads the slots back by position. On the third line slot 1 is the
            // distance partner and slot 0 the angle partner; from the fourth line on, slots 2, 1
            // and 0 hold the distance, angle and dihedral partners.
            refSlots[0] = find(type3, num3);
            refSlots[1] = find(type2, num2);
            result = refSlots[0] && refSlots[1] && refSlots[0] != refSlots[1];
        } else {
            refSlots[0] = find(type4, num4);
            refSlots[1] = find(type3, num3);
            refSlots[2] = find(type2, num2);
            result = refSlots[0] && refSlots[1] && refSlots[2] && refSlots[0] != refSlots[1] &&
                     refSlots[0] != refSlots[2] && refSlots[1] != refSlots[2];
        }
        page->acceptEnabled = result;
        return result;
    }

    // The quiet check while the person types: no messages, and each row that becomes valid opens
    // the next one.
    page->acceptEnabled = false;
    const bool distOk = type1 >= 0 && type2 >= 0 && num2 > 0 && dist_ > 0.001;
    if (editLine == 0) {
        if (type1 >= 0) {
            accept(true);
            result = true;
        }
    } else if (editLine == 1) {
        if (distOk) {
            accept(true);
            result = true;
        }
    } else if (editLine == 2) {
        if (distOk) {
            // The check only ever raises refCount, so a row once opened stays open when an earlier
            // field is changed. DInit_ZMat and DTake_Atom set it back to 0.
            if (refCount < 1) {
                refCount = 1;
                stageChanged = true;
            }
            if (type3 >= 0 && num3 > 0 && angle_ > -0.00001 && angle_ < 180.0001) {
                refSlots[0] = find(type2, num2);
                refSlots[1] = find(type3, num3);
                if (refSlots[0] && refSlots[1] && refSlots[0] != refSlots[1]) {
                    accept(true);
                    result = true;
                }
            }
        }
    } else if (distOk) {
        if (refCount < 1) {
            refCount = 1;
            stageChanged = true;
        }
        if (type3 >= 0 && num3 > 0 && angle_ > -0.00001 && angle_ < 180.00001) {
            if (refCount < 2) {
                refCount = 2;
                stageChanged = true;
            }
            // The field must hold text before it is parsed, so the line is not offered for
            // acceptance while the dihedral is empty.
            if (type4 >= 0 && num4 > 0 && !t[ZF_DIHED].empty()) {
                dihed_ = matof(t[ZF_DIHED]);
                if (std::fabs(dihed_) < 360.0001) {
                    refSlots[0] = find(type4, num4);
                    refSlots[1] = find(type3, num3);
                    refSlots[2] = find(type2, num2);
                    if (refSlots[0] && refSlots[1] && refSlots[2] && refSlots[0] != refSlots[1] &&
                        refSlots[0] != refSlots[2] && refSlots[1] != refSlots[2]) {
                        accept(true);
                        result = true;
                    }
                }
            }
        }
    }
    // The fields are rebuilt once, after all rows were judged, even if refCount rose from 0 to 2
    // in this call. For the lines that have stages DActual_Build calls no SetText, so it does not
    // lead back into this check.
    if (stageChanged) DActual_Build(-1);
    return result;
}

int ZMatPageCore::DApply_Atom(int id)
{
    ZMatPage* page = SelectedPage();
    zmatL* z = Matrix(page);
    if (!page || !z) return 0;
    curPage = page;
    kxCore* core = Core();
    // The pick marks are cleared before the check, so they are gone even when the line is refused.
    if (KorvixMolecule* active = core ? core->Get_Actmol() : nullptr)
        for (int k = 0; k < 4; ++k) {
            active->pickShown[k] = true;
            active->pickAtom[k] = nullptr;
        }
    if (!DCheck_Build(false, id)) return 0;

    // A negative buildType means that the line is not in the matrix yet, and it must be read
    // before it is assigned below. With 3 lines editLine is 3: the first Apply appends index 3 and
    // leaves buildType set, so the next Apply, or the one inside DTake_Atom, edits index 3 instead
    // of adding another line.
    applyNew = page->buildType < 0;
    const PrefsData* prefs = Prefs();
    page->buildType = prefs ? prefs->ident_atom(page->text[ZF_TYPE], unsigned(document->prefsIndex)) : -1;
    if (page->buildType < 0 || page->buildType > 110) {
        kxGetUi().Message("Atom Symbol not recognized!", "Message");
        return 0;
    }

    // The new line is owned here until its fields are filled, so a return for a missing reference
    // frees it and leaves the matrix as it was.
    std::unique_ptr<_zmat> made;
    _zmat* line = nullptr;
    if (applyNew) {
        made = std::make_unique<_zmat>();
        made->marked = page->baseNumber;
        made->num = int(z->GetCount()) + 1;
        line = made.get();
    } else {
        line = z->Item(size_t(editLine));
        if (!line) return 0;
    }
    applyLine = line->num;
    const wxString* t = page->text;
    auto distance = [&]() {
        const double d = matof(t[ZF_DIST]);
        return d < 0.00001 ? -2.0 : d;
    };

    if (applyNew && applyLine >= 2) DSetDefaultZMat();
    if (applyLine == 1) {
        line->type = page->buildType;
        line->dist = matof(t[ZF_DIST]);
        line->angle = matof(t[ZF_ANGLE]);
        line->dihed = matof(t[ZF_DIHED]);
    } else if (applyLine == 2) {
        // The page's first atom is the only possible partner, so the typed reference is not used.
        // It sits at index baseNumber because list positions count from 0.
        kvo_atom* first = structure->atoms ? structure->atoms->Item(size_t(page->baseNumber)) : nullptr;
        if (!first) return 0;
        line->type = page->buildType;
        line->refAtom1 = line->refAtom2 = line->refAtom3 = nullptr;
        if (KorvixMolecule* active = core ? core->Get_Actmol() : nullptr) active->pickAtom[0] = first;
        line->dist = distance();
        line->texts[0] = t[ZF_DIST];
        line->refAtom1 = first;
        line->vary[VaryIndex(ZR_DIST)] = page->staticOn[ZR_DIST];
        // There is no second or third atom to refer to yet, so these two numbers are angles
        // against the axes, as the captions in DSel_MatItem say.
        line->angle = matof(t[ZF_ANGLE]);
        line->dihed = matof(t[ZF_DIHED]);
    } else {
        // The references come from the slots of the check; without all of them nothing is built.
        const bool third = applyLine == 3;
        kvo_atom* a = third ? refSlots[1] : refSlots[2];
        kvo_atom* b = third ? refSlots[0] : refSlots[1];
        kvo_atom* c = third ? nullptr : refSlots[0];
        // The partners must exist and differ from one another, since an angle or dihedral with a
        // repeated atom is undefined.
        if (!a || !b || a == b || (!third && (!c || c == a || c == b))) return 0;
        line->type = page->buildType;
        line->refAtom1 = a;
        line->refAtom2 = b;
        line->refAtom3 = c;
        line->dist = distance();
        line->texts[0] = t[ZF_DIST];
        line->texts[1] = t[ZF_ANGLE];
        line->angle = t[ZF_ANGLE].empty() ? -1000.0 : matof(t[ZF_ANGLE]);
        line->vary[VaryIndex(ZR_DIST)] = page->staticOn[ZR_DIST];
        line->vary[VaryIndex(ZR_ANGLE)] = page->staticOn[ZR_ANGLE];
        if (third) {
            line->dihed = matof(t[ZF_DIHED]);
        } else {
            line->texts[2] = t[ZF_DIHED];
            line->dihed = t[ZF_DIHED].empty() ? -1000.0 : NormaliseDihedral(matof(t[ZF_DIHED]));
            line->vary[VaryIndex(ZR_DIHED)] = page->staticOn[ZR_DIHED];
        }
    }
    // From here on the list holds the line and its count includes it, which the index of the new
    // atom relies on.
    if (made) z->Append(made.release());

    molhelp* h = Helper();
    kvo_atom* newAtom = nullptr;
    if (applyNew) {
        // Positions are stored per step, so a structure without one gets it before the atom is
        // placed. curStep counts from 1, the index passed to SetPos from 0.
        if (!structure->curGStep) {
            auto* step = new _gstep;
            if (h) h->Init_GStep(step, nullptr);
            structure->steps->Append(step);
            structure->curGStep = step;
            structure->curStep = int(structure->steps->GetCount());
        }
        newAtom = new kvo_atom(line->type);
        newAtom->SetNum(page->baseNumber + line->num);
        veca pos;
        if (h) h->Calc_ZMatricPos(line, &pos, structure, applyLine, applyNew);
        newAtom->SetPos(pos.x, pos.y, pos.z, structure->curStep - 1);
        // With base number 3 and a fifth line just appended the index is 3 + 5 - 1 = 7, right
        // behind the page's other atoms. A structure of exactly 7 atoms gets the new one at its
        // end.
        const size_t at = size_t(page->baseNumber) + z->GetCount() - 1;
        if (structure->atoms->GetCount() > at) {
            // Atoms of later pages follow: the page's atoms stay together.
            structure->atoms->Insert(at, newAtom);
            // Insertion shifts the atoms behind it, so all are numbered anew from 1. The base
            // numbers of later pages are not touched here; Activate recomputes them.
            int n = 1;
            for (kvo_atom* a : *structure->atoms) a->SetNum(n++);
        } else {
            structure->atoms->Append(newAtom);
        }
    } else {
        const int step = structure->curStep - 1;
        std::vector<kvo_atom*> moved;
        for (size_t i = size_t(line->num - 1); i < z->GetCount(); ++i) {
            kvo_atom* a = structure->atoms->Item(size_t(page->baseNumber) + i);
            if (!a) continue;
            veca pos;
            if (h) h->Calc_ZMatricPos(z->Item(i), &pos, structure, int(i) + 1, false);
            a->SetPos(pos.x, pos.y, pos.z, step);
            a->SetType(z->Item(i)->type);
            moved.push_back(a);
        }
        // Bonds wait until the whole group has moved; inside the loop above they would be judged
        // against neighbours still at their old places.
        if (h)
            for (kvo_atom* a : moved)
                h->Calc_Bonds(a, structure, 0, document->prefsIndex, 1.01, nullptr, true, false, -10, false);
    }

    kxMarkDocumentEdited(document);
    kxFrameOps& ops = kxOps(core);
    if (core) {
        KorvixMolecule* active = core->Get_Actmol();
        ops.calculateMoleculeExtents(active);
        core->Do_Input_Defaults(active, 0, 0, 0);
    }
    ops.Adjust_Menus();
    // Edited atoms got their bonds above, so this is for a new atom only, and the page's
    // singleBonds switch has no effect on edited lines.
    if (newAtom && h)
        h->Calc_Bonds(newAtom, structure, 0, document->prefsIndex, 1.01, nullptr, true, false,
                      page->singleBonds ? 1 : -1, false);
    ops.DrawFrame();
    for (int f : {ZF_TYPE, ZF_DIST_REF, ZF_ANGLE_REF, ZF_DIHED_REF}) page->highlighted[f] = false;
    DActual_Build(-1);
    return 1;
}

void ZMatPageCore::DTake_Atom(int id)
{
    ZMatPage* page = SelectedPage();
    // A refused line stops here, so the entry keeps its text for correction. If Apply was used
    // before, this call writes the same line once more from the current fields.
    if (!page || !DApply_Atom(id)) return;
    curPage = page;
    for (int r = 0; r < 3; ++r) page->valueLabel[r] = kValueLabels[r];
    refCount = 0;
    page->deleteEnabled = false;
    DClear_ZMatDat();
    kxOps(Core()).Clear_Selection();
    // With buildType negative and editLine moved behind the last line by DFill_ZMatrix, the next
    // Apply starts a new line.
    page->buildType = -1;
    DFill_ZMatrix(-1);
    editLine = int(Matrix(page)->GetCount());
    DActual_Build(-1);
    page->focusField = ZF_TYPE;
    page->selectAll = false;
    // The next fragment atom is entered last, because the checks started by its SetText calls
    // depend on the new editLine.
    if (fragNumber > 0) Fragment_Part();
}

void ZMatPageCore::DZMat_Action(int id)
{
    switch (id) {
    case ID_ZMAT_TEXT_INPUT:
        DActual_Build(-1);
        break;
    case ID_ZMAT_APPLY:
        DApply_Atom(ID_ZMAT_APPLY);
        break;
    case ID_ZMAT_ACCEPT:
        DTake_Atom(ID_ZMAT_ACCEPT);
        break;
    case ID_ZMAT_DELETE:
        Delete();
        break;
    default:
        break;
    }
}

void ZMatPageCore::Delete()
{
    ZMatPage* page = SelectedPage();
    if (!page) return;
    // The line to delete is taken from editLine, which must still point at it. If other lines
    // refer to its atom the deletion is refused, and the steps below still clear the entry.
    DClear_ZLage();
    DClear_ZMatDat();
    kxCore* core = Core();
    kxFrameOps& ops = kxOps(core);
    ops.Clear_Selection();
    page->deleteEnabled = false;
    kxMarkDocumentEdited(document);
    int n = 1;
    if (structure->atoms)
        for (kvo_atom* a : *structure->atoms) a->SetNum(n++);
    if (core) {
        KorvixMolecule* active = core->Get_Actmol();
        ops.calculateMoleculeExtents(active);
        core->Do_Input_Defaults(active, 0, 0, 0);
    }
    ops.Adjust_Menus();
    for (int f : {ZF_TYPE, ZF_DIST_REF, ZF_ANGLE_REF, ZF_DIHED_REF}) page->highlighted[f] = false;
    ops.DrawFrame();
    DSetDefaultZMat();
    DActual_Build(-1);
}

void ZMatPageCore::DClear_ZMatDat()
{
    ZMatPage* page = SelectedPage();
    if (!page) return;
    curPage = page;
    page->buildType = -1;
    // Each SetText runs the quiet check, which writes dist_ and angle_ and can fill the slots, so
    // those are reset after this loop.
    for (int f = 0; f < ZF_COUNT; ++f) SetText(f, wxString());
    for (bool& s : page->staticOn) s = false;
    for (kvo_atom*& slot : refSlots) slot = nullptr;
    dist_ = angle_ = -1000.0;
}

// ------------------------------------------------------------------ the list of lines

void ZMatPageCore::DFill_ZMatrix(int n)
{
    ZMatPage* page = n >= 0 && size_t(n) < pages.size() ? pages[size_t(n)].get() : SelectedPage();
    zmatL* z = Matrix(page);
    if (!z) return;
    curPage = page;
    page->rows.clear();
    auto f4 = [](double v) { return ZMatPageCoreFixed(v, 4); };
    auto f2 = [](double v) { return ZMatPageCoreFixed(v, 2); };
    // Atoms are numbered through the structure but shown per page: atom 8 on a page with base
    // number 5 appears as 3.
    auto ref = [&](const kvo_atom* a) { return Label(a->GetType(), a->GetNum() - page->baseNumber); };
    for (size_t i = 0; i < z->GetCount(); ++i) {
        _zmat* line = z->Item(i);
        // Numbers are set from the position on each fill, so a deletion leaves no gap and
        // DApply_Atom can use num - 1 as an index.
        line->num = int(i) + 1;
        std::array<wxString, ZC_COUNT> row;
        row[ZC_A] = Label(line->type, line->num);
        if (i == 0) {
            row[ZC_DIST] = f4(line->dist);
            row[ZC_ANGLE] = f2(line->angle);
            row[ZC_DIHED] = f2(line->dihed);
        } else if (i == 1) {
            if (line->refAtom1) row[ZC_B] = ref(line->refAtom1);
            row[ZC_DIST] = f4(line->dist);
            row[ZC_ANGLE] = f2(line->angle);
            row[ZC_DIHED] = f2(line->dihed);
        } else if (i == 2) {
            // A missing reference hides its value and the reference columns to its right. The
            // dihedral of the third line has no reference atom and stays outside this test.
            if (line->refAtom1) {
                row[ZC_B] = ref(line->refAtom1);
                row[ZC_DIST] = f4(line->dist);
                if (line->refAtom2) {
                    row[ZC_C] = ref(line->refAtom2);
                    row[ZC_ANGLE] = f2(line->angle);
                }
            }
            row[ZC_DIHED] = f2(line->dihed);
        } else if (line->refAtom1) {
            row[ZC_B] = ref(line->refAtom1);
            row[ZC_DIST] = f4(line->dist);
            if (line->refAtom2) {
                row[ZC_C] = ref(line->refAtom2);
                row[ZC_ANGLE] = f2(line->angle);
                if (line->refAtom3) {
                    row[ZC_D] = ref(line->refAtom3);
                    row[ZC_DIHED] = f2(line->dihed);
                }
            }
        }
        page->rows.push_back(row);
    }
    // Each fill leaves the page ready for a new line; a caller that wants to edit an existing one
    // has to set editLine afterwards.
    editLine = int(z->GetCount());
}

void ZMatPageCore::DSel_MatItem(int r)
{
    ZMatPage* page = SelectedPage();
    zmatL* z = Matrix(page);
    if (!z) return;
    curPage = page;
    if (page->buildType >= 0 &&
        !kxGetUi().AskYesNo("Atom Build in Progress.\nDo you want to discard this?", "Your Choice"))
        return;
    kxCore* core = Core();
    KorvixMolecule* active = core ? core->Get_Actmol() : nullptr;
    if (active)
        for (int k = 0; k < 4; ++k) {
            active->pickShown[k] = true;
            active->pickAtom[k] = nullptr;
        }
    DClear_ZMatDat();
    // Set before the fields are filled, because the checks run by SetText take from editLine the
    // rules for the line and the highest reference number.
    editLine = r;
    DActual_Build(-1);

    _zmat* line = r >= 0 ? z->Item(size_t(r)) : nullptr;
    // Shows a field in the colour of the pick mark that stands for its atom.
    auto mark = [&](int k, kvo_atom* atom, int field) {
        if (active) {
            active->pickAtom[k] = atom;
            active->pickShown[k] = true;
            // Colours lie in triples, so mark 2 uses entries 6 to 8. Mark 0 is the selected atom,
            // marks 1 to 3 are its distance, angle and dihedral partners.
            for (int c = 0; c < 3; ++c) page->highlight[field][c] = (unsigned char)(active->pickColor[3 * k + c]);
        }
        page->highlighted[field] = true;
    };
    if (line) {
        mark(0, structure->atoms->Item(size_t(page->baseNumber + r)), ZF_TYPE);
        page->deleteEnabled = true;
        // A buildType that is set makes DApply_Atom change this line instead of appending one.
        page->buildType = line->type;
        SetText(ZF_TYPE, Label(line->type, line->num));
        for (int k = 0; k < 3; ++k) page->valueLabel[k] = kValueLabels[k];
        SetText(ZF_DIST, wxString::Format("%.4f", line->dist));
        SetText(ZF_ANGLE, wxString::Format("%.4f", line->angle));
        SetText(ZF_DIHED, wxString::Format("%.4f", line->dihed));
        if (r == 0) {
            page->valueLabel[0] = "X-Pos:";
            page->valueLabel[1] = "Y-Pos:";
            page->valueLabel[2] = "Z-Pos:";
        }
        kvo_atom* refs[3] = {line->refAtom1, line->refAtom2, line->refAtom3};
        // A line has at most as many partners as there are lines before it: none for row 0, one
        // for row 1, two for row 2 and three from row 3 on.
        for (int k = 0; k < 3 && k < r; ++k) {
            if (!refs[k]) break;
            SetText(kRefField[k], Label(refs[k]->GetType(), refs[k]->GetNum() - page->baseNumber));
            mark(k + 1, refs[k], kRefField[k]);
            page->staticOn[k] = line->vary[VaryIndex(ZMatRow(k))];
        }
        if (r == 1) {
            page->valueLabel[1] = "to Z-Axis:";
            page->valueLabel[2] = "to X,Z-Axis:";
        }
        if (r == 2) page->valueLabel[2] = "to Atom 2,1,Z-Axis:";
    }
    DActual_Build(-1);
    kxOps(core).DrawFrame();

    // Which fields the row may change.
    for (int f = ZF_DIST_REF; f < ZF_COUNT; ++f) page->enabled[f] = page->editable[f] = true;
    // Row 0 keeps no reference field open, row 1 the distance one, row 2 also the angle one. This
    // has to follow DActual_Build, which opens fields by refCount and would undo it.
    for (int k = 0; k < 3; ++k) {
        if (k < r) continue;
        page->enabled[kRefField[k]] = page->editable[kRefField[k]] = false;
    }
}

void ZMatPageCore::DClear_ZLage()
{
    ZMatPage* page = SelectedPage();
    zmatL* z = Matrix(page);
    if (!z || !structure->atoms) return;
    const int k = editLine;
    // Only a line of the page can go; its atom is the page's own.
    if (k < 0 || size_t(k) >= z->GetCount()) return;
    kvo_atom* x = structure->atoms->Item(size_t(page->baseNumber + k));
    if (!x) return;
    // The whole page is searched before anything is altered, so a refusal leaves lines, atoms and
    // bonds intact. The line's own references do not matter, as they go with it.
    for (size_t j = 0; j < z->GetCount(); ++j) {
        if (int(j) == k) continue;
        const _zmat* line = z->Item(j);
        if (line->refAtom1 == x || line->refAtom2 == x || line->refAtom3 == x) {
            kxGetUi().Message("Some lines depends on the line you\nwish to delete, so I can't do it!\nPlease resolve "
                              "this first by changing\nthe corresponding dependencies!",
                              "Message");
            // The page goes back to entering a new line.
            DFill_ZMatrix(-1);
            return;
        }
    }
    // The deletion goes ahead: the atom's bonds go with it.
    if (molhelp* h = Helper(); h && structure->curGStep) h->Clear_Bonds(structure->curGStep->bonds.get(), false, x);
    // Neither list has been shortened yet, so line j still belongs to the atom at baseNumber + j.
    for (size_t j = size_t(k) + 1; j < z->GetCount(); ++j) {
        _zmat* line = z->Item(j);
        --line->num;
        if (kvo_atom* a = structure->atoms->Item(size_t(page->baseNumber) + j)) a->SetType(line->type);
    }
    // Atoms of later pages move down by one as well. x is still in the list here and marks where
    // the shift begins.
    bool after = false;
    for (kvo_atom* a : *structure->atoms) {
        if (after) a->SetNum(a->GetNum() - 1);
        if (a == x) after = true;
    }
    z->Erase(size_t(k));
    // Nothing may keep pointing at the atom once it is gone.
    for (kvo_atom*& slot : refSlots)
        if (slot == x) slot = nullptr;
    // Another open document may have picked the atom too, so the search covers the whole document
    // list.
    if (kxCore* core = Core())
        for (int d = 0; core->docList && d < int(core->docList->CountItems()); ++d)
            if (KorvixMolecule* doc = core->docList->ItemAt(d))
                for (kvo_atom*& p : doc->pickAtom)
                    if (p == x) p = nullptr;
    const int index = structure->atoms->IndexOf(x);
    // Detach takes the atom out of the list without destroying it, and removed_ keeps it.
    removed_.emplace_back(structure->atoms->Detach(size_t(index)));
    DFill_ZMatrix(-1);
}

void ZMatPageCore::UpdateMatrix(kvo_atom* x)
{
    // Measures the matrix from positions, the reverse of DApply_Atom, which computes positions
    // from lines. An atom outside the structure or a page without lines changes nothing.
    if (!structure || !structure->atoms || !x) return;
    const int i = structure->atoms->IndexOf(x);
    if (i < 0) return;
    ZMatPage* page = SelectedPage();
    zmatL* z = Matrix(page);
    if (!z || z->IsEmpty()) return;
    curPage = page;
    // curStep counts from 1, and a value of 0 or 1 gives index 0.
    const int step = structure->curStep - 1 > 0 ? structure->curStep - 1 : 0;
    // x may belong to another page: li is negative when it lies in front of the selected one and
    // at least the line count when it lies behind. Its own line is then not measured.
    const int li = i - page->baseNumber;
    auto atomOf = [&](size_t j) { return structure->atoms->Item(size_t(page->baseNumber) + j); };
    std::vector<bool> changed(z->GetCount(), false);
    const veca px = PositionOf(x, step);
    auto pos = [&](kvo_atom* a) { return PositionOf(a, step); };
    auto length = [](const veca& a, const veca& b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    };

    if (li >= 1 && size_t(li) < z->GetCount()) {
        _zmat* line = z->Item(size_t(li));
        if (line->refAtom1) {
            const veca p1 = pos(line->refAtom1);
            line->dist = length(px, p1);
            if (li >= 2 && line->refAtom2) {
                const veca p2 = pos(line->refAtom2);
                line->angle = Calc_Winkel(&px, &p1, &p2);
                if (li >= 3 && line->refAtom3) {
                    const veca p3 = pos(line->refAtom3);
                    line->dihed = Calc_Dihed(&px, &p1, &p2, &p3);
                }
            }
            changed[size_t(li)] = true;
        }
    }
    // For an atom in front of the page the scan starts at the first line, otherwise right behind
    // the atom's own line.
    for (size_t j = size_t(li < 0 ? 0 : li + 1); j < z->GetCount(); ++j) {
        _zmat* line = z->Item(j);
        kvo_atom* a = atomOf(j);
        if (!a) continue;
        const veca pj = pos(a);
        if (line->refAtom1 == x) {
            line->dist = length(pj, px);
            changed[j] = true;
        }
        if (j >= 2 && line->refAtom2 == x && line->refAtom1) {
            const veca p1 = pos(line->refAtom1);
            line->angle = Calc_Winkel(&pj, &p1, &px);
            changed[j] = true;
        }
        if (j >= 3 && line->refAtom3 == x && line->refAtom1 && line->refAtom2) {
            const veca p1 = pos(line->refAtom1), p2 = pos(line->refAtom2);
            line->dihed = Calc_Dihed(&pj, &p1, &p2, &px);
            changed[j] = true;
        }
    }
    // Stored texts and visible rows are rewritten from the measured numbers so that they agree;
    // lines that were not measured keep their text as typed.
    for (size_t j = 0; j < z->GetCount(); ++j) {
        if (!changed[j]) continue;
        _zmat* line = z->Item(j);
        line->texts[0] = ZMatPageCoreFixed(line->dist, 4);
        line->texts[1] = ZMatPageCoreFixed(line->angle, 4);
        line->texts[2] = ZMatPageCoreFixed(line->dihed, 4);
        if (j < page->rows.size()) {
            page->rows[j][ZC_DIST] = line->texts[0];
            page->rows[j][ZC_ANGLE] = line->texts[1];
            page->rows[j][ZC_DIHED] = line->texts[2];
        }
    }
}

// ------------------------------------------------------------------ fragments

void ZMatPageCore::FragmentOpen()
{
    if (!SelectedPage()) return;
    const wxString path = kxGetUi().ChooseOpenFile("Open Fragments", wxString(), "*.frag");
    if (!path.empty()) ReadFragments(path);
}

bool ZMatPageCore::ReadFragments(const wxString& path)
{
    ZMatPage* page = SelectedPage();
    const PrefsData* prefs = Prefs();
    if (!page || !prefs || !wxFileName::FileExists(path)) return false;
    curPage = page;
    block_file in;
    if (!in.ropen(path)) return false;
    // The old fragments are dropped only once the new file is open, so a file that cannot be
    // opened leaves them in place.
    page->fragments.Clear();
    return kxReadFragments(in, *prefs, document->prefsIndex, &page->fragments) > 0;
}

void ZMatPageCore::FragmentSel(int row)
{
    ZMatPage* page = SelectedPage();
    zmatL* z = Matrix(page);
    if (!z) return;
    curPage = page;
    if (fragNumber > 0) {
        if (!kxGetUi().AskYesNo("Abort current Fragment?", "Your Choice")) return;
        // The abandoned fragment gets its own numbering back; otherwise choosing it again would
        // add the new offset on top of the old one.
        if (_fragm_d* old = page->fragments.Item(size_t(fragNumber - 1)))
            for (_fraga_d* a : old->atoms) a->number -= fragOffset;
        fragNumber = fragAtom = fragOffset = 0;
    }
    _fragm_d* frag = row >= 0 ? page->fragments.Item(size_t(row)) : nullptr;
    if (!frag) return;
    // The atoms are numbered as the lines they will become on this page.
    fragOffset = int(z->GetCount());
    for (_fraga_d* a : frag->atoms) a->number += fragOffset;
    // fragNumber counts from 1 so that 0 can mean no fragment in progress, while fragAtom is the
    // 0-based index of the atom on offer.
    fragNumber = row + 1;
    fragAtom = 0;
    Insert_Frag(frag->atoms.GetFirst());
}

int ZMatPageCore::Insert_Frag(_fraga_d* atom)
{
    ZMatPage* page = SelectedPage();
    if (!atom || !page) return 0;
    const PrefsData* prefs = Prefs();
    // Labels come from the element and the shifted number, not from the fragment file: its second
    // atom, a hydrogen named H1, is entered as H6 behind 4 existing lines.
    auto label = [&](const _fraga_d* a) {
        const wxString symbol = prefs ? prefs->Get_AtomSymbol(a->type, unsigned(document->prefsIndex)) : wxString();
        return wxString::Format("%s%d", symbol, a->number);
    };
    auto focus = [page](int field) {
        page->focusField = field;
        page->selectAll = false;
    };
    SetText(ZF_TYPE, label(atom));
    const double values[3] = {atom->dist, atom->angle, atom->dihed};
    // Stops at the first partner the fragment does not give and puts the focus there, so that the
    // person can name an atom of the page. The result is 1 only when all three rows were filled.
    for (int k = 0; k < 3; ++k) {
        if (!atom->refs[k]) {
            // The distance reference is left alone because DActual_Build enters the only possible
            // partner of a second line there.
            if (k > 0) SetText(kRefField[k], wxString());
            focus(kRefField[k]);
            return 0;
        }
        SetText(kRefField[k], label(atom->refs[k]));
        SetText(kValueField[k], wxString::Format("%f", values[k]));
    }
    return 1;
}

void ZMatPageCore::Fragment_Part()
{
    ZMatPage* page = SelectedPage();
    _fragm_d* frag = page && fragNumber > 0 ? page->fragments.Item(size_t(fragNumber - 1)) : nullptr;
    if (!frag) {
        fragNumber = fragAtom = 0;
        return;
    }
    curPage = page;
    // Moves from the atom just accepted to the next: a fragment of 4 atoms gets indexes 1, 2 and 3
    // from here, after FragmentSel entered index 0.
    ++fragAtom;
    if (fragAtom < frag->atomCount) {
        Insert_Frag(frag->atoms.Item(size_t(fragAtom)));
        return;
    }
    // After the last atom the numbers return to positions within the fragment, so that it can be
    // inserted again with another offset.
    for (_fraga_d* a : frag->atoms) a->number -= fragOffset;
    fragNumber = fragAtom = 0;
}
