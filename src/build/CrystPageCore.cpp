/*
 * Holds the state and the rules of an input page for one crystal record: field texts, enabled
 * flags and focus for space group, cell constants, display range and independent atoms. Preset
 * fills the fields from the record. ProcessInput takes them back in a fixed order, group, origin
 * and axis, lengths, then angles, and notes accepted steps as bits of inputMask, from which
 * Update_Dialog fills the values fixed by symmetry and opens the next field. With the mask at 255
 * and independent atoms present, Build makes the structure. Atom edits change the rows and the
 * step's atomLagen together and then call Rebuild, while busy turns away input that arrives during
 * the page's own updates.
 */
#include "build/CrystPageCore.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/RecordAcceptance.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/AddHelp.h"
#include "model/MarkerKeeper.h"
#include "model/MolHelp.h"
#include "model/kvo_cryst.h"
#include "model/kvogstep.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "symmetry/Symetry.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

const char* const kIllegalGroup = "Illegal Spacegroup String or -number!\nNumber must be between 1 and 230!";

// The table row of a group; row 0 for a number the table does not hold.
const _spacegroup& CrystPageCoreGroupRow(int group)
{
    // A negative group number reads the same row as its positive one, so -62 and 62 both give row
    // 62. The test in the next line then only has to guard the upper end of the table.
    group = std::abs(group);
    return symdb[group < SYMDB_ROWS ? group : 0];
}

// The long double parameter matters: the L in the format needs that type, and a plain double
// passed in is converted at the call. Four gives four decimals, Plain the default six.
wxString Four(long double v) { return wxString::Format("%.4Lf", v); }
wxString Plain(long double v) { return wxString::Format("%Lf", v); }

// The blank-separated words of a line; runs of blanks give no empty words.
std::vector<wxString> CrystPageCoreWords(const wxString& line)
{
    std::vector<wxString> out;
    wxString word;
    for (wxUniChar c : line) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to close it, so it is added here. "Si 0 0  0.5" gives
    // four words, and an empty or blank line gives none.
    if (!word.empty()) out.push_back(word);
    return out;
}

// Whether the first word of a group text is a whole number (the number form, or the page's own
// "N symbol" text) rather than a symbol.
bool NumberForm(const wxString& text)
{
    // Leading blanks go first, or BeforeFirst would return an empty word. "62 Pnma" is tested as
    // "62" and counts as a number, "Pnma" and "P 21/c" do not, and one leading sign is allowed. An
    // empty word passes as a number too.
    wxString t = text;
    t.Trim(false);
    const wxString word = t.BeforeFirst(' ');
    size_t i = 0;
    if (i < word.length() && (word[i] == '+' || word[i] == '-')) ++i;
    for (; i < word.length(); ++i)
        if (word[i] < '0' || word[i] > '9') return false;
    return true;
}

// Takes every atom out of a list; they are released when the returned holder goes.
std::vector<std::unique_ptr<kvo_atom>> CrystPageCoreTakeAtoms(atomL* list)
{
    std::vector<std::unique_ptr<kvo_atom>> out;
    if (!list) return out;
    // Detaching from the end keeps the remaining indices valid while the list shrinks. The holder
    // therefore has the atoms in reverse order, and it owns them from here on.
    for (size_t k = list->GetCount(); k-- > 0;) out.emplace_back(list->Detach(k));
    return out;
}

}  // namespace

// The index of an item is its group number, with "--" at 0 for no choice. ProcessInput relies on
// this when it uses groupSel as the index, so entries must not be added or left out in between.
wxArrayString kxCrystGroupItems()
{
    wxArrayString items;
    items.Add("--");
    for (int n = 1; n <= 230; ++n) items.Add(wxString::Format("%d ", n) + symdb[n].symbol);
    return items;
}

CrystPageCore::CrystPageCore(kxCore* frame, KorvixMolecule* doc, int molIndex, bool added, bool withShiftRot)
    : frame(frame), doc(doc), record(doc ? doc->mols.Item(size_t(molIndex)) : nullptr), added(added),
      withShiftRot(added || withShiftRot), molIndex(molIndex)
{
    // Held until the fields have their first values, so that a handler reached meanwhile, such as
    // ProcessInput, returns at once.
    busy = 1;
    for (bool& e : enabled) e = true;
    for (int c : {CRYST_X_MIN, CRYST_Y_MIN, CRYST_Z_MIN}) text[c] = "0";
    for (int c : {CRYST_X_MAX, CRYST_Y_MAX, CRYST_Z_MAX}) text[c] = "1";
    for (int c = CRYST_X_SHIFT; c <= CRYST_Z_ROT; ++c) text[c] = "0";
    groupSel = 0;
    enabled[CRYST_ORIGIN] = false;
    enabled[CRYST_CONVERT] = false;
    if (frame && frame->atomPrefs && frame->atomPrefs->prefsData)
        if (preference* set = frame->atomPrefs->prefsData->Return_Prefs(unsigned(PrefsSet())))
            molecular = set->open_molec_crys;
    // The first page shows the shift and rotation of its record but does not let them change.
    if (!added)
        for (int c = CRYST_X_SHIFT; c <= CRYST_Z_ROT; ++c) enabled[c] = false;
    hasModule = record && record->surfData;
    if (doc) doc->Register_CellEditor(&editor_);
    // The callback captures this page, so the subscription must end before the page does. The
    // value kept in closing_ is what the destructor needs for that.
    if (frame) closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* d) { Document_Closing(d); });
    busy = 0;
}

CrystPageCore::~CrystPageCore()
{
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
    if (doc) doc->Unregister_CellEditor(&editor_);
}

// Closings of other documents are let pass. Once both pointers are null, Cell() gives null and the
// input methods return early, and the destructor does not unregister the editor a second time.
void CrystPageCore::Document_Closing(KorvixMolecule* closing)
{
    if (!closing || closing != doc) return;
    doc->Unregister_CellEditor(&editor_);
    doc = nullptr;
    record = nullptr;
}

// syncIn runs before the page's work and syncOut after it, each only when it has been set.
// StepShown goes through this wrapper and not straight to the page, so a change of step gets both
// calls as well.
void CrystPageCore::Editor::Preset()
{
    if (page_->syncIn) page_->syncIn();
    page_->Preset();
    if (page_->syncOut) page_->syncOut();
}

void CrystPageCore::Editor::StepShown()
{
    if (page_->onScreen && page_->onScreen()) Preset();
}

void CrystPageCore::Editor::Make_Me()
{
    if (page_->syncIn) page_->syncIn();
    page_->Make_Me();
    if (page_->syncOut) page_->syncOut();
}

// The record keeps ownership of the cell. The result is null without a record, which includes the
// time after the document has closed, so callers test it before use.
cryst* CrystPageCore::Cell() const { return record ? record->cell.get() : nullptr; }

// curStep counts from 1 while positions are stored from 0: curStep 3 reads index 2. Values of 0
// and 1, or no record, give index 0.
int CrystPageCore::Step() const { return record && record->curStep > 1 ? record->curStep - 1 : 0; }

// A missing document or a negative index falls back to set 0, which keeps the casts to unsigned at
// the callers in range.
int CrystPageCore::PrefsSet() const { return doc && doc->prefsIndex > 0 ? doc->prefsIndex : 0; }

wxString CrystPageCore::Symbol(int type) const
{
    if (!frame || !frame->atomPrefs || !frame->atomPrefs->prefsData) return wxString();
    return frame->atomPrefs->prefsData->Get_AtomSymbol(type, unsigned(PrefsSet()));
}

// Asks for the operators of the page's spaceGroup, but with the origin and axis stored in the
// cell. Those two must therefore be set before the call, and the call repeated after they change,
// or lengths and angles describe another setting. False means there is no cell or helper, or that
// the helper found no setting.
bool CrystPageCore::Lookup(int* lengths, int* angles)
{
    cryst* cell = Cell();
    if (!cell || !frame || !frame->helper) return false;
    return frame->helper->Get_NSymOpsStr(cell, spaceGroup, lengths, angles, cell->GetOrigin(), cell->GetNaxis(),
                                         false);
}

void CrystPageCore::SetEnabled(std::initializer_list<int> controls, bool on)
{
    for (int c : controls) enabled[c] = on;
}

// ------------------------------------------------------------------ preset and refresh

void CrystPageCore::Preset()
{
    // The step shown: its cell and its independent atoms, as the finder reads them too.
    const kxShownCrystal shown = kxShownStepCrystal(record, frame);
    cryst* cell = shown.cell;
    if (!cell) return;
    busy = 1;
    spaceGroup = std::abs(cell->GetSpaceGroup());
    const _spacegroup& row = CrystPageCoreGroupRow(spaceGroup);
    text[CRYST_GROUP] = wxString::Format("%d ", spaceGroup) +
                        (cell->groupSymbol.empty() ? wxString(row.symbol) : cell->groupSymbol);
    // All eight bits are set because a cell read from the record counts as fully entered. A later
    // change of one field can then lead straight to a build without every field being passed
    // again.
    inputMask = 255;
    text[CRYST_ORIGIN] = wxString::Format("%d", cell->GetOrigin());
    axisItems.Clear();
    axisSel = -1;
    if (row.axisCount >= 1) {
        for (int k = 0; k < row.axisCount && k < 2; ++k) axisItems.Add(row.axisName[k]);
        // The cell's axis number counts from 0 and so serves directly as the index into axisItems.
        // Without axis choices the selection stays at -1.
        axisSel = cell->GetNaxis();
        enabled[CRYST_AXIS] = true;
    }
    enabled[CRYST_CONVERT] = row.originCount >= 2;
    text[CRYST_A] = Four(cell->GetXLatt());
    text[CRYST_B] = Four(cell->GetYLatt());
    text[CRYST_C] = Four(cell->GetZLatt());
    text[CRYST_ALPHA] = Four(cell->GetAlpha());
    text[CRYST_BETA] = Four(cell->GetBeta());
    text[CRYST_GAMMA] = Four(cell->GetGamma());
    text[CRYST_X_MIN] = Four(cell->GetUMX());
    text[CRYST_X_MAX] = Four(cell->GetOMX());
    text[CRYST_Y_MIN] = Four(cell->GetUMY());
    text[CRYST_Y_MAX] = Four(cell->GetOMY());
    text[CRYST_Z_MIN] = Four(cell->GetUMZ());
    text[CRYST_Z_MAX] = Four(cell->GetOMZ());
    // The positions of the step the build reads.
    rows.clear();
    const int s = shown.step;
    if (shown.atoms)
        for (kvo_atom* a : *shown.atoms) {
            // An atom that has no position at the shown step gets no row.
            if (!a || !a->HasPos(s)) continue;
            const veca* p = a->GetPosRef(s);
            rows.push_back(Row{Symbol(a->GetType()), wxString::Format("%.4f", p->x), wxString::Format("%.4f", p->y),
                               wxString::Format("%.4f", p->z), wxString::Format("%.2f", a->GetOccupation())});
        }
    busy = 0;
}

// Works through inputMask from the lowest bit up. The bits are 1 group, 2 origin, 4 a, 8 b, 16 c,
// 32 alpha, 64 beta and 128 gamma, and each accepted field opens the next one. A field fixed by
// symmetry is filled in and its bits are set on the spot, so the tests further down see them
// within the same call. The order of the blocks therefore matters, and focus ends on the last
// field opened.
void CrystPageCore::Update_Dialog()
{
    cryst* cell = Cell();
    if (!cell) return;
    busy = 1;
    enabled[CRYST_GROUP] = true;
    // Everything is closed first and reopened below as far as the mask allows, so a field that has
    // become fixed after a change of group does not stay open.
    SetEnabled({CRYST_ORIGIN, CRYST_AXIS, CRYST_A, CRYST_B, CRYST_C, CRYST_ALPHA, CRYST_BETA, CRYST_GAMMA}, false);
    focus = CRYST_GROUP;
    enabled[CRYST_CONVERT] = false;
    const _spacegroup& row = CrystPageCoreGroupRow(spaceGroup);
    const wxString d1 = wxString::Format("%.4f", row.defAngle);
    const wxString d2 = wxString::Format("%.4f", row.defGamma);

    if (inputMask & 1) {
        axisItems.Clear();
        axisSel = -1;
        if (row.axisCount > 0) {
            for (int k = 0; k < row.axisCount && k < 2; ++k) axisItems.Add(row.axisName[k]);
            axisSel = cell->GetNaxis();
            enabled[CRYST_AXIS] = true;
        }
        // With a single origin there is nothing to choose: the cell is set to origin 1 and the
        // field is left blank. With two or more, the cell's origin is shown and conversion is
        // offered.
        if (row.originCount < 2) {
            cell->SetOrigin(1);
            text[CRYST_ORIGIN].clear();
        } else {
            enabled[CRYST_CONVERT] = true;
            focus = CRYST_CONVERT;
            const int o = cell->GetOrigin();
            text[CRYST_ORIGIN] = o == 2 ? "2" : o == 3 ? "3" : "1";
        }
        inputMask |= 2;
    }

    // The free lengths and angles: of the setting record on the first page, of the group's table row
    // on an added page.
    int lengths = row.freeLengths, angles = row.freeAngles;
    // The added page skips the lookup and keeps the counts of the table row. On failure busy must
    // drop before the return, or ProcessInput would turn away every later entry.
    if (!added && !Lookup(&lengths, &angles)) {
        // No setting record: the person was told; the page stays as it is.
        busy = 0;
        return;
    }
    if (inputMask & 2) {
        enabled[CRYST_A] = true;
        if (!(inputMask & 4)) focus = CRYST_A;
    }
    if (inputMask & 4) {
        // lengths counts the free lengths beyond a: 0 leaves only a, 1 leaves a and c, 2 leaves
        // all three. With 1, b copies a here and c is opened in the next block.
        if (lengths < 2) {
            text[CRYST_B] = text[CRYST_A];
        } else {
            enabled[CRYST_B] = true;
            if (!(inputMask & 8)) focus = CRYST_B;
        }
    }
    if (inputMask & 8) {
        if (lengths < 1) {
            text[CRYST_C] = text[CRYST_A];
        } else {
            enabled[CRYST_C] = true;
            if (!(inputMask & 16)) focus = CRYST_C;
        }
    }
    // Tells which angle is free when there is just one: beta in the first axis setting or without
    // an axis choice, gamma in the second.
    const bool firstSetting = !enabled[CRYST_AXIS] || axisSel == 0;
    if (added) {
        // The added page fills the angles from the table row alone.
        if (inputMask & 16) {
            if (angles == 0) {
                text[CRYST_ALPHA] = d1;
                // 224 is 32 + 64 + 128, all three angles at once. The two blocks below then run in
                // this same call and fill in beta and gamma.
                inputMask |= 224;
            } else if (angles == 1) {
                // 160 is 32 + 128: alpha and gamma are settled and beta is still awaited. A mask
                // of 31 becomes 191, just below the 192 that opens the atom list, and the 64 for
                // beta completes it to 255.
                inputMask |= 160;
                text[CRYST_ALPHA] = d1;
                text[CRYST_GAMMA] = d1;
                enabled[CRYST_BETA] = true;
                focus = CRYST_BETA;
            } else {
                enabled[CRYST_ALPHA] = true;
                focus = CRYST_ALPHA;
            }
        }
        if (inputMask & 32) {
            if (angles == 0) {
                text[CRYST_BETA] = d1;
                inputMask |= 224;
            } else {
                enabled[CRYST_BETA] = true;
                focus = CRYST_BETA;
            }
        }
        if (inputMask & 64) {
            if (angles == 0) {
                text[CRYST_GAMMA] = d2;
                inputMask |= 224;
            } else if (angles == 1) {
                inputMask |= 160;
                text[CRYST_GAMMA] = d2;
            } else {
                enabled[CRYST_GAMMA] = true;
                focus = CRYST_GAMMA;
            }
        }
    } else {
        if (inputMask & 16) {
            SetEnabled({CRYST_ALPHA, CRYST_BETA, CRYST_GAMMA}, false);
            if (angles == 0) {
                text[CRYST_ALPHA] = d1;
                inputMask |= 224;
            } else if (angles == 1) {
                // The same 160 as on the added page, leaving bit 64 open. Which field the user may
                // type in depends on the axis setting, and the other one receives the table's
                // angle.
                inputMask |= 160;
                text[CRYST_ALPHA] = d1;
                if (firstSetting) {
                    enabled[CRYST_BETA] = true;
                    focus = CRYST_BETA;
                    text[CRYST_GAMMA] = d1;
                } else {
                    enabled[CRYST_GAMMA] = true;
                    focus = CRYST_GAMMA;
                    text[CRYST_BETA] = d1;
                }
            } else if (angles == 3 || angles == 4) {
                // With 3 or 4 the entry starts at alpha. For 3 beta and gamma follow one by one,
                // while for 4 ProcessInput copies alpha into both, so they are never opened here.
                enabled[CRYST_ALPHA] = true;
                focus = CRYST_ALPHA;
            }
        }
        if (inputMask & 32) {
            // The angle fields are closed again in each block, so that only the one now due
            // remains open.
            SetEnabled({CRYST_ALPHA, CRYST_BETA, CRYST_GAMMA}, false);
            if (angles == 0) {
                text[CRYST_BETA] = d1;
                inputMask |= 224;
            } else if (angles == 1 || angles == 3) {
                enabled[CRYST_BETA] = true;
                focus = CRYST_BETA;
            }
        }
        if (inputMask & 64) {
            SetEnabled({CRYST_ALPHA, CRYST_BETA, CRYST_GAMMA}, false);
            if (angles == 0) {
                text[CRYST_GAMMA] = d2;
                inputMask |= 224;
            } else if (angles == 1) {
                inputMask |= 160;
                if (firstSetting) {
                    // Gamma has its own default in the table, and it replaces the value written by
                    // the alpha block above. In the second setting the same default goes to beta,
                    // since gamma is the free angle there.
                    text[CRYST_GAMMA] = d2;
                    enabled[CRYST_BETA] = true;
                } else {
                    text[CRYST_BETA] = d2;
                    enabled[CRYST_GAMMA] = true;
                }
            } else if (angles == 3) {
                enabled[CRYST_GAMMA] = true;
                focus = CRYST_GAMMA;
            }
        }
    }
    SetEnabled({CRYST_ATOM_ENTRY, CRYST_ADD, CRYST_REMOVE, CRYST_MAKE, CRYST_RESET}, false);
    // The highest bit in use is 128, so 192 or more means that the bits 64 and 128 are both set:
    // the angles are complete. Only then do the atom entry and the build buttons open.
    if (inputMask >= 192) {
        enabled[CRYST_CONVERT] = CrystPageCoreGroupRow(cell->GetSpaceGroup()).originCount >= 2;
        enabled[CRYST_ORIGIN] = false;
        cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        enabled[CRYST_ATOM_ENTRY] = true;
        focus = CRYST_ATOM_ENTRY;
        SetEnabled({CRYST_ADD, CRYST_REMOVE, CRYST_MAKE, CRYST_RESET}, true);
    }
    // Values filled in by symmetry, such as b copied from a, exist only as text up to here. This
    // carries them into the cell.
    ReadLattice();
    busy = 0;
}

// ------------------------------------------------------------------ input

void CrystPageCore::ProcessInput(int id)
{
    cryst* cell = Cell();
    if (!cell || busy || !frame || !frame->helper) return;
    molhelp& h = *frame->helper;

    // A choice from the list is first turned into text, so that typed and chosen groups take the
    // same path below. On the first page a symbol stored with the cell goes before the list's own.
    if (id == ID_CRYST_SPACEGROUP) {
        if (groupSel >= 1 && groupSel <= 230) {
            if (!added && !cell->groupSymbol.empty())
                text[CRYST_GROUP] = cell->groupSymbol;
            else
                text[CRYST_GROUP] = kxCrystGroupItems()[size_t(groupSel)];
        }
    }
    if (text[CRYST_GROUP].empty()) return;

    int defOrigin = 1, defAxis = 0, namedChoice = -1, namedAxis = -1;
    char code[8] = {0};
    // The outputs start at values that mean nothing was named: -1 for the named origin and axis,
    // origin 1 and axis 0 as defaults. An empty code means no setting symbol.
    int g = GetSpcGrpNr(text[CRYST_GROUP], &defOrigin, &defAxis, code, &namedChoice, &namedAxis);
    // The table has no row past the pseudo groups: such a number matches nothing.
    if (g < 0 || g >= SYMDB_ROWS) g = 0;
    const wxString codeText(code);
    // A symbol of another setting of the same group (Pnma after Pbnm) counts as a new entry.
    const bool otherSetting = !added && g == cell->GetSpaceGroup() && !NumberForm(text[CRYST_GROUP]) &&
                              codeText != cell->settingCode;
    // The cell is written only for a real change, so passing through an unchanged group field does
    // not reset its origin and axis. The first page prefers an origin or axis named by the symbol,
    // while an added page takes the defaults.
    if (cell->GetSpaceGroup() != g || otherSetting) {
        cell->SetSpaceGroup(g);
        if (added) {
            cell->SetNaxis(defAxis);
            cell->SetOrigin(defOrigin);
        } else {
            cell->SetNaxis(namedAxis >= 0 ? namedAxis : defAxis);
            cell->SetOrigin(namedChoice >= 0 ? namedChoice : defOrigin);
            // The typed text is kept as the cell's symbol only when the code has two or more
            // characters. Otherwise the symbol is emptied and the table's own is shown.
            cell->groupSymbol = codeText.length() >= 2 ? text[CRYST_GROUP] : wxString();
        }
        cell->settingCode = codeText;
    }
    spaceGroup = std::abs(cell->GetSpaceGroup());

    int lengths = 0, angles = 0;
    if (!added && !Lookup(&lengths, &angles)) return;

    const int s = axisSel;
    // Read before the conversion below overwrites the fields these values come from.
    const double a = matof(text[CRYST_A]), c = matof(text[CRYST_C]);
    const double alpha = matof(text[CRYST_ALPHA]), gamma = matof(text[CRYST_GAMMA]);
    if (id == ID_CRYST_AXIS && !added) {
        const _spacegroup& row = CrystPageCoreGroupRow(spaceGroup);
        if (spaceGroup >= 144 && spaceGroup <= 194 && row.axisCount > 0) {
            // The hexagonal cell has alpha 90 and gamma 120, a difference of 30. A rhombohedral
            // cell has equal angles, so values that are already rhombohedral fail the 0.1 test and
            // are not converted twice.
            if (s == 1 && cell->GetNaxis() == 0 && std::fabs(alpha - gamma) > 0.1) {
                double aR = 0, alR = 0;
                molhelp::h2rconv(a, c, &aR, &alR, nullptr);
                text[CRYST_A] = text[CRYST_B] = text[CRYST_C] = wxString::Format("%.4f", aR);
                cell->SetXLatt(aR);
                cell->SetYLatt(aR);
                cell->SetZLatt(aR);
                cell->SetAlpha(alR);
                cell->SetBeta(alR);
                cell->SetGamma(alR);
                text[CRYST_ALPHA] = text[CRYST_BETA] = text[CRYST_GAMMA] = wxString::Format("%.4f", alR);
                cell->SetNaxis(1);
                // The change of axis also changes which constants are free, so both counts are
                // fetched again before the lengths and angles are judged.
                if (!Lookup(&lengths, &angles)) return;
            } else if (s == 0 && cell->GetNaxis() == 1) {
                double aH = 0, cH = 0;
                // The way back: one length and one angle give a and c of the hexagonal cell, whose
                // angles are fixed at 90, 90 and 120.
                molhelp::r2hconv(a, alpha, &aH, &cH, nullptr);
                text[CRYST_A] = text[CRYST_B] = wxString::Format("%.4f", aH);
                text[CRYST_C] = wxString::Format("%.4f", cH);
                text[CRYST_ALPHA] = "90.0";
                text[CRYST_BETA] = "90.0";
                text[CRYST_GAMMA] = "120.0";
                cell->SetNaxis(0);
                if (!Lookup(&lengths, &angles)) return;
                cell->SetLattice(aH, aH, cH, 90, 90, 120);
            }
        } else if (row.axisCount > 0) {
            cell->SetNaxis(cell->GetNaxis() == 0 ? 1 : 0);
            // The free angle moves with the unique axis, so the two texts trade places: beta 105
            // and gamma 90 become beta 90 and gamma 105. The axis number itself is set once more
            // from the selection further down.
            std::swap(text[CRYST_BETA], text[CRYST_GAMMA]);
        }
    }

    // Also catches 0, which stands for text that matched no group, and table rows above 230.
    if (spaceGroup < 1 || spaceGroup > 230) {
        kxGetUi().Message(kIllegalGroup);
        return;
    }
    const _spacegroup& row = CrystPageCoreGroupRow(spaceGroup);
    // The cell's second group number remembers the group last handled here. While it matches, the
    // origin and axis already chosen are kept.
    if (added && cell->GetOSpaceGroup() != spaceGroup) {
        // A new group on an added page starts from its first origin and setting.
        cell->SetOSpaceGroup(spaceGroup);
        text[CRYST_ORIGIN].clear();
        axisItems.Clear();
        axisSel = -1;
        cell->SetNaxis(0);
    }
    cell->SetBoxshape(std::abs(cell->GetBoxshape()));

    // The group field in its own form: number, symbol and the symbol of the setting.
    enabled[CRYST_GROUP] = true;
    wxString canonical = wxString::Format("%d ", spaceGroup) +
                         (!added && !cell->groupSymbol.empty() ? cell->groupSymbol : wxString(row.symbol));
    long o = long(matoi(text[CRYST_ORIGIN]));
    if (o < 1 || o > 3) o = 1;
    int k = axisSel + 1;
    if (k < 1 || k > 3) k = 1;
    // Origin and axis together give the setting number: origin 1 with the first axis gives 1,
    // origin 2 with the first axis gives 11, and origin 2 with the second gives 12. Missing
    // choices were set to 1 above.
    const int key = 10 * int(o - 1) + k;
    for (const _spacegroup& r : spacedb) {
        // Leaving early relies on spacedb being sorted by group number. A row out of order could
        // end the search too soon.
        if (r.number > spaceGroup) break;
        if (r.number == spaceGroup && r.settingNumber == key) {
            canonical << " (" << r.symbol << ")";
            break;
        }
    }
    // The text now begins with the number, so NumberForm accepts it on the next pass and the
    // page's own wording is not mistaken for a newly typed symbol.
    text[CRYST_GROUP] = canonical;
    inputStage = 1;
    inputMask |= 1;

    if (row.originCount < 2) {
        cell->SetOrigin(1);
    } else {
        const long typed = long(matoi(text[CRYST_ORIGIN]));
        cell->SetOrigin(typed == 2 ? 2 : typed == 3 ? 3 : 1);
    }
    inputMask |= 2;
    // An origin the group does not have falls back to 1: typing 3 for a group with two origins
    // shows 1 again.
    if (cell->GetOrigin() < 1 || cell->GetOrigin() > row.originCount) {
        cell->SetOrigin(1);
        text[CRYST_ORIGIN] = "1";
    }
    if (row.axisCount > 0) {
        const int sel = axisSel;
        cell->SetNaxis(sel < 0 || sel > 1 ? 0 : sel);
    }
    // The added page looks up its counts only now, because the lookup reads the origin and axis
    // from the cell and both have just been settled.
    if (added && !Lookup(&lengths, &angles)) return;

    // Lengths: a value counts once it is above 0.001.
    auto accepted = [](long double v) { return v > 0.001; };
    cell->SetXLatt(matof(text[CRYST_A]));
    // Only a is free, so a valid a settles b and c as well. A rejected a takes all three bits
    // back.
    if (lengths == 0) {
        if (accepted(cell->GetXLatt())) {
            inputStage = 2;
            inputMask |= 4 | 8 | 16;
        } else {
            inputMask &= ~(4 | 8 | 16);
        }
    } else if (accepted(cell->GetXLatt())) {
        inputMask |= 4;
        // Update_Dialog copies a into the text of b, which the next line reads. Without the call,
        // b would still hold its old value.
        if (lengths == 1) Update_Dialog();  // b follows a
        cell->SetYLatt(matof(text[CRYST_B]));
        if (accepted(cell->GetYLatt())) {
            inputStage = 2;
            inputMask |= 8;
            cell->SetZLatt(matof(text[CRYST_C]));
            if (accepted(cell->GetZLatt()))
                inputMask |= 16;
            else
                inputMask &= ~16;
        } else {
            inputMask &= ~(8 | 16);
        }
    } else {
        inputMask &= ~(4 | 8 | 16);
    }

    // Angles: a value counts when it lies strictly between 0.001 and 180.
    auto angleOk = [](long double v) { return v > 0.001 && v < 180; };
    // Angles are judged only once c has been accepted.
    if (inputMask & 16) {
        if (angles == 0 || (added && angles == 4)) {
            inputMask |= 224;
        } else if (angles == 1) {
            // Alpha was filled in from the table. When alpha and beta pass, the bits for beta and
            // gamma are set together, and the text of gamma reaches the cell through ReadLattice.
            cell->SetAlpha(matof(text[CRYST_ALPHA]));
            if (angleOk(cell->GetAlpha())) {
                inputMask |= 32;
                cell->SetBeta(matof(text[CRYST_BETA]));
                if (angleOk(cell->GetBeta())) inputMask |= 64 | 128;
            }
        } else if (angles == 3) {
            // Three free angles form a chain: each is read only when the one before it was valid,
            // and a rejected value clears its own bit.
            cell->SetAlpha(matof(text[CRYST_ALPHA]));
            if (angleOk(cell->GetAlpha())) {
                inputMask |= 32;
                cell->SetBeta(matof(text[CRYST_BETA]));
                if (angleOk(cell->GetBeta())) {
                    inputStage = 2;
                    inputMask |= 64;
                    cell->SetGamma(matof(text[CRYST_GAMMA]));
                    if (angleOk(cell->GetGamma())) {
                        inputStage = 2;
                        inputMask |= 128;
                    } else {
                        inputMask &= ~128;
                    }
                } else {
                    inputMask &= ~64;
                }
            } else {
                inputMask &= ~32;
            }
        } else if (angles == 4) {
            cell->SetAlpha(matof(text[CRYST_ALPHA]));
            if (angleOk(cell->GetAlpha())) {
                // One free angle stands for all three, so alpha is copied and the angles are
                // complete at once.
                text[CRYST_BETA] = text[CRYST_GAMMA] = text[CRYST_ALPHA];
                inputMask |= 224;
            }
        }
    }

    Update_Dialog();
    // A record without a geometry step gets its first one here, and the list receives it. The test
    // below and the atom entry both need curGStep.
    if (!record->curGStep && record->steps) {
        auto* step = new _gstep;
        h.Init_GStep(step, nullptr);
        record->steps->Append(step);
        record->curGStep = record->steps->Item(0);
    }
    // Builds only when all eight steps are accepted and there is at least one independent atom.
    // Until then the input only changes the cell and the fields.
    if (inputMask == 255 && record->curGStep && record->curGStep->atomLagen &&
        !record->curGStep->atomLagen->IsEmpty())
        Build();
}

void CrystPageCore::ShiftRot()
{
    if (busy || !record || !added) return;
    for (int k = 0; k < 3; ++k) {
        record->molShift[k] = matof(text[CRYST_X_SHIFT + k]);
        record->molRot[k] = matof(text[CRYST_X_ROT + k]);
    }
    // Only one axis turns the record: the first with a non-zero angle.
    int turned = -1;
    // Angles of 0, 30 and 45 give turned = 1: the record keeps 0, 30, 0 and only the second
    // rotation field stays open. When all three are zero, all fields open again.
    for (int k = 0; k < 3 && turned < 0; ++k)
        if (std::fabs(record->molRot[k]) > 0) turned = k;
    for (int k = 0; k < 3; ++k) {
        if (turned >= 0 && k != turned) record->molRot[k] = 0;
        enabled[CRYST_X_ROT + k] = turned < 0 || k == turned;
    }
    if (frame) {
        kxOps(frame).calculateMoleculeExtents(frame->Get_Actmol());
        kxOps(frame).DrawFrame();
    }
}

// ------------------------------------------------------------------ atom list

void CrystPageCore::OnSelected(int row)
{
    if (busy || row < 0 || size_t(row) >= rows.size()) return;
    selAtom = row;
    enabled[CRYST_REMOVE] = true;
    addLabel = "CHANGE";
    const Row& r = rows[size_t(row)];
    // The five parts are joined with blanks, the form that AddAtomList splits again, so the
    // selected line can be edited and written back.
    text[CRYST_ATOM_ENTRY] = r[0] + " " + r[1] + " " + r[2] + " " + r[3] + " " + r[4];
}

void CrystPageCore::AddAtomList()
{
    if (busy || !record) return;
    const size_t n = rows.size();
    const std::vector<wxString> w = CrystPageCoreWords(text[CRYST_ATOM_ENTRY]);
    // Name and three coordinates are required and the occupation defaults to 1.0. A shorter line
    // is ignored without a message, but the selection is still dropped at the end.
    if (w.size() >= 4) {
        const wxString& name = w[0];
        const double x = matof(w[1]), y = matof(w[2]), z = matof(w[3]);
        const wxString occupation = w.size() >= 5 ? w[4] : wxString("1.0");
        bool identical = false;
        // Coordinates are compared as numbers, so 0.5 equals 0.5000. The occupation is not
        // compared: the same atom with another occupation counts as identical.
        for (size_t r = 0; r < n && !identical; ++r)
            identical = rows[r][0] == name && matof(rows[r][1]) == x && matof(rows[r][2]) == y &&
                        matof(rows[r][3]) == z;
        // A selected row is replaced before the duplicate test has any say, so changing only its
        // occupation is accepted.
        if (selAtom >= 0 && size_t(selAtom) < n) {
            rows[size_t(selAtom)] = Row{name, w[1], w[2], w[3], occupation};
            text[CRYST_ATOM_ENTRY].clear();
            addLabel = "ADD";
            AddLatticeCoord(name, w[1], w[2], w[3], occupation, selAtom);
        } else if (!identical) {
            rows.push_back(Row{name, w[1], w[2], w[3], occupation});
            text[CRYST_ATOM_ENTRY].clear();
            AddLatticeCoord(name, w[1], w[2], w[3], occupation, -1);
        } else {
            kxGetUi().Message("Identical line exists already!");
        }
    }
    selAtom = -1;
    enabled[CRYST_REMOVE] = false;
    if (!added && frame) kxOps(frame).DrawFrame();
}

void CrystPageCore::AddLatticeCoord(const wxString& name, const wxString& x, const wxString& y, const wxString& z,
                                    const wxString& occupation, int row)
{
    if (!record || !frame) return;
    // New and changed positions go to the step the build reads.
    const int s = Step();
    int type = -1;
    if (frame->atomPrefs && frame->atomPrefs->prefsData)
        type = frame->atomPrefs->prefsData->ident_atom(name, unsigned(PrefsSet()));
    const double px = matof(x), py = matof(y), pz = matof(z), occ = matof(occupation);
    // A name longer than the plain symbol carries a label: "Si1" against "Si" is kept as the
    // label, while "Si" alone gives none.
    const bool labelled = name.length() > Symbol(type).length();
    if (!record->curGStep && record->steps && frame->helper) {
        auto* step = new _gstep;
        frame->helper->Init_GStep(step, nullptr);
        record->steps->Append(step);
        record->curGStep = record->steps->Item(0);
    }
    atomL* lagen = record->curGStep ? record->curGStep->atomLagen.get() : nullptr;
    if (!lagen) return;
    if (row < 0) {
        auto* a = new kvo_atom(type);
        a->SetOccupation(occ);
        a->SetCharge1(0, 0);
        a->SetCharge2(0, 0);
        a->SetMagMom1(0, 0);
        a->SetMagMom2(0, 0);
        if (labelled) a->SetLabel(name);
        a->SetPos(px, py, pz, s);
        lagen->Append(a);
    } else if (kvo_atom* a = lagen->Item(size_t(row))) {
        a->SetType(type);
        a->SetPos(px, py, pz, s);
        a->SetCharge1(0, s);
        a->SetCharge2(0, s);
        a->SetOccupation(occ);
        a->SetCLabel(wxString());
        // An empty label is written on purpose when the new name has none, or the label of the
        // former atom would remain.
        a->SetLabel(labelled ? name : wxString());
    }
    Rebuild();
}

void CrystPageCore::RemoveAtomList()
{
    if (busy || !record) return;
    atomL* lagen = record->curGStep ? record->curGStep->atomLagen.get() : nullptr;
    int target = -1;
    // A selected row goes before the typed line. Without a selection, name and coordinates must
    // match a row, and fewer than four words remove nothing.
    if (selAtom >= 0) {
        target = selAtom;
    } else {
        const std::vector<wxString> w = CrystPageCoreWords(text[CRYST_ATOM_ENTRY]);
        if (w.size() >= 4) {
            const double x = matof(w[1]), y = matof(w[2]), z = matof(w[3]);
            for (size_t r = 0; r < rows.size() && target < 0; ++r)
                if (rows[r][0] == w[0] && matof(rows[r][1]) == x && matof(rows[r][2]) == y && matof(rows[r][3]) == z)
                    target = int(r);
            if (target < 0) kxGetUi().Message("No identical line found!");
        }
        enabled[CRYST_REMOVE] = false;
    }
    if (target >= 0 && lagen) {
        // The same index leaves both lists, so that later rows still point to their atoms.
        lagen->Erase(size_t(target));
        if (size_t(target) < rows.size()) rows.erase(rows.begin() + target);
        text[CRYST_ATOM_ENTRY].clear();
        if (!lagen->IsEmpty()) {
            Rebuild();
        } else if (record->atoms && frame) {
            // The last independent atom went: the structure is empty.
            const int s = Step();
            kxMarkerKeeper markers(record, s);
            // Bonds hold pointers to atoms, so they go first. The undo data and the picked atoms
            // are dropped for the same reason, before the atoms are released.
            if (frame->helper && record->curGStep) frame->helper->Clear_Bonds(record->curGStep->bonds.get(), true);
            if (doc) {
                doc->Drop_AtomUndo();
                for (kvo_atom*& p : doc->pickAtom) p = nullptr;
            }
            // The atoms leave the list but stay alive in old until the markers have been restored,
            // and are released only after that.
            auto old = CrystPageCoreTakeAtoms(record->atoms.get());
            markers.Restore(record->atoms.get());
            old.clear();
            if (doc) frame->Get_AzTypes(doc);
            kxOps(frame).DrawFrame();
        }
    }
    selAtom = -1;
}

void CrystPageCore::Update_Atomlist()
{
    rows.clear();
    const kxShownCrystal shown = kxShownStepCrystal(record, frame);
    if (!shown.atoms) return;
    const int s = shown.step;
    for (kvo_atom* a : *shown.atoms) {
        // Unlike Preset, this keeps a row for an atom without a position at the step, filled from
        // a default veca. Only null entries are skipped.
        if (!a) continue;
        veca p = a->HasPos(s) ? *a->GetPosRef(s) : veca();
        rows.push_back(Row{Symbol(a->GetType()), wxString::Format("%.4f", p.x), wxString::Format("%.4f", p.y),
                           wxString::Format("%.4f", p.z), wxString::Format("%.2f", a->GetOccupation())});
    }
}

// Remakes record->atoms from the independent atoms in atomLagen, which stay unchanged. Bonds, undo
// data and picks go first because they refer to the old atoms. Fresh copies are then handed to
// Make_UnitCell, and bonds are calculated only at the end, when the atoms are complete.
void CrystPageCore::Make_MolecCrystal()
{
    cryst* cell = Cell();
    if (!cell || !frame || !frame->helper || !record->atoms) return;
    molhelp& h = *frame->helper;
    if (!record->curGStep) {
        auto* step = new _gstep;
        h.Init_GStep(step, nullptr);
        record->steps->Append(step);
        record->curGStep = record->steps->Item(0);
    }
    // The atoms are made at the step the rest of the page reads and the view draws.
    const int s = Step();
    if (doc && molIndex >= 0 && size_t(molIndex) < doc->mols.GetCount()) doc->curMol = molIndex;
    kxMarkerKeeper markers(record, s);
    h.Clear_Bonds(record->curGStep->bonds.get(), true);
    if (doc) {
        doc->Drop_AtomUndo();
        for (kvo_atom*& p : doc->pickAtom) p = nullptr;
    }
    auto old = CrystPageCoreTakeAtoms(record->atoms.get());
    int n = 0;
    if (record->curGStep->atomLagen)
        for (kvo_atom* source : *record->curGStep->atomLagen) {
            if (!source) continue;
            auto* a = new kvo_atom(source->GetType());
            // Numbers run from 0 without gaps, since null entries are skipped before the count
            // goes up.
            a->SetNum(n++);
            a->SetCharge1(0, s);
            a->SetCharge2(0, s);
            a->SetMagMom1(0, s);
            a->SetMagMom2(0, s);
            const veca p = source->HasPos(s) ? *source->GetPosRef(s) : veca();
            a->SetPos(p.x, p.y, p.z, s);
            if (source->GetLabel() && !source->GetLabel()->empty()) a->SetLabel(*source->GetLabel());
            if (source->GetCLabel()) a->SetCLabel(*source->GetCLabel());
            record->atoms->Append(a);
        }
    h.Create_Gitter(record);
    h.Generate_RotMat(cell);
    h.Make_UnitCell(record->atoms.get(), cell, s);
    h.Create_Gitter(record);
    markers.Restore(record->atoms.get());
    // The old atoms are released only once the markers have been moved to the new list.
    old.clear();
    kxFrameOps& ops = kxOps(frame);
    ops.calculateMoleculeExtents(doc);
    frame->Do_Input_Defaults(doc, 2, 0, s);
    h.Calc_Bonds(record, 1, PrefsSet(), 1.01, nullptr, true, false, -1, false);
    if (doc) frame->Get_AzTypes(doc);
    ops.DrawFrame();
}

// ------------------------------------------------------------------ cell actions

void CrystPageCore::ReadBounds()
{
    cryst* cell = Cell();
    cell->SetUMX(matof(text[CRYST_X_MIN]));
    cell->SetUMY(matof(text[CRYST_Y_MIN]));
    cell->SetUMZ(matof(text[CRYST_Z_MIN]));
    cell->SetOMX(matof(text[CRYST_X_MAX]));
    cell->SetOMY(matof(text[CRYST_Y_MAX]));
    cell->SetOMZ(matof(text[CRYST_Z_MAX]));
}

void CrystPageCore::WriteBounds()
{
    cryst* cell = Cell();
    text[CRYST_X_MIN] = Plain(cell->GetUMX());
    text[CRYST_Y_MIN] = Plain(cell->GetUMY());
    text[CRYST_Z_MIN] = Plain(cell->GetUMZ());
    text[CRYST_X_MAX] = Plain(cell->GetOMX());
    text[CRYST_Y_MAX] = Plain(cell->GetOMY());
    text[CRYST_Z_MAX] = Plain(cell->GetOMZ());
}

void CrystPageCore::ReadLattice()
{
    cryst* cell = Cell();
    cell->SetXLatt(matof(text[CRYST_A]));
    cell->SetYLatt(matof(text[CRYST_B]));
    cell->SetZLatt(matof(text[CRYST_C]));
    cell->SetAlpha(matof(text[CRYST_ALPHA]));
    cell->SetBeta(matof(text[CRYST_BETA]));
    cell->SetGamma(matof(text[CRYST_GAMMA]));
}

// Unlike Rebuild, this also makes the page's record the current one of the document. On the
// molecular path Make_MolecCrystal does that itself.
void CrystPageCore::Build()
{
    if (molecular) {
        Make_MolecCrystal();
        return;
    }
    if (doc && molIndex >= 0 && size_t(molIndex) < doc->mols.GetCount()) doc->curMol = molIndex;
    if (frame) frame->Add_Box(record, Cell(), 0.001);
}

void CrystPageCore::Rebuild()
{
    if (molecular)
        Make_MolecCrystal();
    else if (frame)
        frame->Add_Box(record, Cell(), 0.001);
}

void CrystPageCore::Make_Me()
{
    // The fields go into the cell before Rebuild reads it, and the bounds are written back so that
    // the page shows what the cell holds.
    if (!Cell()) return;
    ReadBounds();
    WriteBounds();
    ReadLattice();
    Cell()->SetBoxshape(BOXSHAPE_CONSTANTS);
    Rebuild();
    if (added)
        for (int k = 0; k < 3; ++k) record->molShift[k] = matof(text[CRYST_X_SHIFT + k]);
}

void CrystPageCore::ToggleCell(int id)
{
    cryst* cell = Cell();
    if (busy || !cell) return;
    switch (id) {
    case ID_CRYST_MAKE:
        // Registered before the cell changes and sealed after the build, so that the whole change
        // forms one undo step.
        if (doc) doc->Reg_Undo_Cell(record, false);
        Make_Me();
        if (doc) doc->Seal_Undo();
        break;
    case ID_CRYST_RESET:
        // Back to a single cell, from 0 to 1 along each axis.
        cell->SetUOM(0, 0, 0, 1, 1, 1);
        WriteBounds();
        DuplexBox();
        break;
    case ID_CRYST_CONVERT: {
        // This return must come before the undo step is registered, or the step would never be
        // sealed.
        if (!frame || !frame->helper) return;
        // The cell and the positions as they were, so that one undo takes back both.
        if (doc && !added) doc->Reg_Undo_Cell(record, true);
        const int origin = frame->helper->Change_Origin(record, true, true);
        cell->SetOrigin(origin);
        text[CRYST_ORIGIN] = wxString::Format("%d", origin);
        // The change of origin moves the positions, so the rows are read again from the atoms
        // before the structure is built.
        Update_Atomlist();
        Make_Me();
        if (doc && !added) doc->Seal_Undo();
        break;
    }
    case ID_CRYST_MOLECULAR:
        if (doc && added) doc->Reg_Undo_Cell(record, false);
        // molecular is only read here, so it must already hold the new choice. The display range
        // can be edited only while it is off.
        SetEnabled({CRYST_X_MIN, CRYST_Y_MIN, CRYST_Z_MIN, CRYST_X_MAX, CRYST_Y_MAX, CRYST_Z_MAX}, !molecular);
        ReadBounds();
        WriteBounds();
        ReadLattice();
        cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        Rebuild();
        if (doc && added) doc->Seal_Undo();
        break;
    case ID_CRYST_MODULE:
        if (doc) doc->Module_Dial(false);
        break;
    case ID_CRYST_SHIFT_ROT:
        ShiftRot();
        break;
    default:
        break;
    }
}
