#include "document/FCrysSymBase.h"

#include "base/kxUi.h"
#include "document/DocumentCopy.h"
#include "document/DocumentMenuIds.h"
#include "document/Korvix_molecule.h"
#include "document/RecordAcceptance.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/FileType.h"
#include "model/MolHelp.h"
#include "model/kvo_cryst.h"
#include "model/kvogstep.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "symmetry/Symetry.h"

#include <cstdlib>
#include <memory>

namespace {

wxString FCrysSymBaseGroupSymbol(int group)
{
    group = std::abs(group);
    return group < SYMDB_ROWS ? wxString(symdb[group].symbol) : wxString();
}

}  // namespace

FCrysSymBase::FCrysSymBase(kxCore* frame, KorvixMolecule* doc, mol* m, const wxString& name, bool quiet)
    : FCrysSymCore(frame, frame ? frame->helper.get() : nullptr), molecule(doc), title("Convert to Crystal: " + name)
{
    this->quiet = quiet;
    chosen = 0;
    groupNr = 0;
    // The finder starts from the step shown, its cell and its independent atoms, as the crystal
    // module shows them.
    kxShownStepCrystal(m, frame);
    if (helper) Load_Structure(m);
    if (frame) closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* d) { Document_Closing(d); });
    Fill_Startvalues();
    building = 0;
}

FCrysSymBase::~FCrysSymBase()
{
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
}

void FCrysSymBase::Document_Closing(KorvixMolecule* doc)
{
    if (!doc || doc != molecule) return;
    Close_ModuleDialog();
    molecule = nullptr;
    structure = nullptr;
    convertEnabled = false;
}

wxString FCrysSymBase::Atom_Symbol(int type) const
{
    if (frame && frame->atomPrefs && frame->atomPrefs->prefsData)
        return frame->atomPrefs->prefsData->Get_AtomSymbol(type, molecule ? unsigned(molecule->prefsIndex) : 0u);
    return FCrysSymCore::Atom_Symbol(type);
}

void FCrysSymBase::Fill_Startvalues()
{
    startText.clear();
    step = 0;
    const ::cryst* cell = size_t(chosen) < cellL.size() ? cellL[size_t(chosen)].get() : nullptr;
    wxString text;
    if (cell) {
        const int group = cell->GetSpaceGroup();
        const wxString symbol = group >= 0 && group < SYMDB_ROWS ? wxString(symdb[group].symbol) : wxString();
        text << "Spacegroup: " << group << " ( " << symbol << " )" << "\n\n" << "Lattice data:\n";
        text << wxString::Format("a/b/c: %g / %g / %g\n", double(cell->GetXLatt()), double(cell->GetYLatt()),
                                 double(cell->GetZLatt()));
        text << wxString::Format("angles: %g / %g / %g\n", double(cell->GetAlpha()), double(cell->GetBeta()),
                                 double(cell->GetGamma()));
    }
    text << "\nAtoms and positions:\n";
    if (fcsym* cand = Get_FCSym(chosen))
        for (kvo_atom* a : cand->indepAtoms) {
            if (!a || !a->HasPos(0)) continue;
            // One-letter symbols get a blank in the second place, so the coordinates line up.
            wxString symbol = Atom_Symbol(a->GetType()).Left(2);
            while (symbol.length() < 2) symbol += ' ';
            const veca* p = a->GetPosRef(0);
            text << symbol << "   " << " " << wxString::Format("%8.4f %8.4f %8.4f", p->x, p->y, p->z) << "\n";
        }
    startText = text;
}

void FCrysSymBase::ToggleCell(int id)
{
    if (building == 1) return;
    switch (id) {
    case ID_FCRYS_CONVERT:
        Convert();
        break;
    case ID_FCRYS_CLOSE:
        Close_ModuleDialog();
        break;
    case ID_FCRYS_EQUALIZE:
        if (molecule) Equalize_Atoms();
        break;
    case ID_FCRYS_RESET:
        if (!structure) break;
        Reset_Atoms();
        Fill_Startvalues();
        break;
    case ID_FCRYS_SEARCH:
        if (structure) Brute_ForceFind();
        break;
    default:
        return;
    }
    Show_State();
}

void FCrysSymBase::ListAction(long row, int listing)
{
    if (!molecule) return;
    mol* m = molecule->CurMol();
    const bool known = listing == rowsListing && row >= 0 && size_t(row) < rowTags.GetCount() &&
                       size_t(row) < rowCodes.GetCount();
    if (known && m && m->cell) {
        const bool shown = Show_Element(m, rowTags[size_t(row)], rowCodes[size_t(row)]);
        if (frame) kxOps(frame).DrawFrame();
        if (shown) return;
    }
    kxGetUi().Message("Element not yet supported!\nSorry.", "Message");
}

void FCrysSymBase::Equalize_Types(int from, int to)
{
    for (fcsym* cand : candL) {
        for (kvo_atom* a : cand->indepAtoms)
            if (a->GetType() == from) a->SetType(to);
        for (kvo_atom* a : cand->atoms)
            if (a->GetType() == from) a->SetType(to);
    }
    Fill_Startvalues();
}

KorvixMolecule* FCrysSymBase::Convert()
{
    if (!convertEnabled || !molecule || !structure || !searchCell || !foundAtoms || !frame || !helper) return nullptr;
    const wxString name = (structure->name ? *structure->name : wxString()) + ".cryst";
    KorvixMolecule* copy = kxCopy_Molecule(frame, molecule, name, false, true);
    // The copy holds one record, made from the source's current one.
    mol* r = copy ? copy->CurMol() : nullptr;
    if (!r) return nullptr;
    kxFrameOps& ops = kxOps(frame);

    // The document is known by the name of its menu entry.
    if (!r->name) r->name = std::make_unique<wxString>();
    *r->name = name;
    r->cell = std::shared_ptr<::cryst>(searchCell.release());

    // The copy becomes the active document of the current view.
    if (frame->canvas) {
        if (KorvixMolecule* old = frame->canvas->actMol)
            if (mol* o = old->CurMol()) ops.CheckMenu(kxMoleculeMenuId(o->menuNumber), false);
        ops.DialogClose();
        frame->canvas->actMolIndex = frame->docList->CountItems() - 1;
        frame->canvas->actMol = frame->docList->ItemAt(frame->canvas->actMolIndex);
        ops.CheckMenu(kxMoleculeMenuId(r->menuNumber), true);
        ops.Set_Title();
    }

    // A new atom list and a single new geometry step: the steps of the copy describe the atoms
    // that are replaced here, and their bonds would point at atoms that no longer exist.
    r->atoms = std::make_shared<atomL>(true);
    r->steps->Clear();
    auto* gs = new _gstep;
    helper->Init_GStep(gs, nullptr);
    r->steps->Append(gs);
    r->curGStep = gs;
    r->curStep = 1;
    gs->atomLagen->DeleteContents(true);
    // The record is in P1, as the report says: every atom of the cell is an independent atom of
    // its own. The asymmetric unit found is expanded with the operators of the group found, and
    // the cell then carries the operators of P1, so that whatever expands the independent atoms
    // again (the crystal dialog, a writer) gets the whole cell back, not the asymmetric unit.
    ::cryst* cell = r->cell.get();
    if (cell->GetBoxshape() > 0) helper->Generate_RotMat(cell);
    atomL content(true);
    helper->Create_AtomPos(&content, foundAtoms.get(), cell, 0.001, 0, true, false, true, false);
    helper->Make_RevUnitCell(r, &content, gs->atomLagen.get(), cell, 0.001, 0, 0, true, true, true, false, false);
    foundAtoms.reset();
    cell->SetSpaceGroup(1);
    cell->SetOrigin(1);
    cell->SetNaxis(0);
    cell->symOps.Clear();
    helper->Get_NSymOpsStr(cell, 1, nullptr, nullptr, 1, 0, false);
    convertEnabled = false;
    r->hasTrajectory = false;
    r->dataKind = DATA_CRYSTAL;

    helper->Create_AtomPos(r->atoms.get(), gs->atomLagen.get(), r->cell.get(), 0.001, 0, true, false, true, false);
    helper->Create_Gitter(r);
    KorvixMolecule* active = frame->Get_Actmol();
    helper->Calc_Bonds(r, 0, active ? active->prefsIndex : 0, 1.01, nullptr, true, false, -1, false);
    r->info += wxString::Format("%d Atoms\nSpcgrp ", int(r->atoms->GetCount())) +
               FCrysSymBaseGroupSymbol(r->cell->GetSpaceGroup()) + "\n";

    ops.calculateMoleculeExtents(copy);
    ops.Adjust_Menus();
    ops.DrawFrame();
    Close_ModuleDialog();
    return copy;
}
