/*
 * Copies what the menu rules and the module commands ask about out of the live main window and its
 * active document into plain value records. Both gatherers build a fresh record on every call and
 * pass the current structure record through kxFactsOf, so menus and modules judge a structure by
 * the same facts. The sources are taken as const and are only read. A source that is absent leaves
 * the field at its default or at a value that means "none", so the rules need no pointers.
 */
#include "app/MenuInput.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/mol.h"

kxStructureFacts kxFactsOf(const mol& r)
{
    kxStructureFacts f;
    f.dataKind = r.dataKind;
    // A record without an atom list counts as zero atoms, which keeps the distance, angle and
    // dihedral entries greyed.
    f.atomCount = r.atoms ? static_cast<int>(r.atoms->GetCount()) : 0;
    f.spectrumKind = r.spectrumKind;
    f.hasCell = r.cell != nullptr;
    f.hasRecCell = r.recCell != nullptr;
    // The group comes from the cell, not from recCell; 0 stands for "none" and fails the > 0 tests
    // made on it later.
    f.reciprocalSpaceGroup = r.cell ? r.cell->GetReciprocalSpaceGroup() : 0;
    f.hasTrajectory = r.hasTrajectory;
    f.hasVibrations = r.hasVibrations;
    // An empty list counts as none, so the vibration submenu is not offered without atoms to show.
    f.hasVibAtoms = r.vibAtoms && r.vibAtoms->GetCount() > 0;
    f.hasOrbitals = r.hasOrbitals;
    f.hasCharge1 = r.hasCharge1;
    f.hasCharge2 = r.hasCharge2;
    f.hasMagMom1 = r.hasMagMom1;
    f.hasMagMom2 = r.hasMagMom2;
    f.hasEnergy1 = r.hasEnergy1;
    f.hasEnergy2 = r.hasEnergy2;
    f.hasTemperature = r.hasTemperature;
    f.charge1Name = r.charge1Name;
    f.charge2Name = r.charge2Name;
    f.energy1Name = r.energy1Name;
    f.energy2Name = r.energy2Name;
    f.dipoleAbs = r.dipoleAbs;
    f.showSymbols = r.showSymbols;
    f.showCrystSymbols = r.showCrystSymbols;
    f.showNumbers = r.showNumbers;
    f.showDistances = r.showDistances;
    f.showAngles = r.showAngles;
    f.showDiheds = r.showDiheds;
    f.showCharge1 = r.showCharge1;
    f.showCharge2 = r.showCharge2;
    f.showMagMom1 = r.showMagMom1;
    f.showMagMom2 = r.showMagMom2;
    f.showDipole = r.showDipole;
    f.showQuadrupole = r.showQuadrupole;
    f.showTemperature = r.showTemperature;
    f.showCell = r.showCell;
    f.showEnergy1 = r.showEnergy1;
    f.showEnergy2 = r.showEnergy2;
    f.ignoreH = r.ignoreH;
    f.showHSymbol = r.showHSymbol;
    f.showHNumber = r.showHNumber;
    f.noBonds = r.noBonds;
    f.coloredBonds = r.coloredBonds;
    f.showAtomKey = r.showAtomKey;
    f.trackAtoms = r.trackAtoms;
    f.showXCube = r.showXCube;
    f.showXAtom = r.showXAtom;
    f.showCoordSys = r.showCoordSys;
    f.coordSysAtZero = r.coordSysAtZero;
    f.labelUnits = r.labelUnits;
    f.staticLabelSize = r.staticLabelSize;
    f.relocateLabels = r.relocateLabels;
    f.keepLabels = r.keepLabels;
    f.labelLines = r.labelLines;
    f.labelOrder1A = r.labelOrder1A;
    return f;
}

namespace {

// The document the menus describe: the current view's active document as its pointer holds it.
const KorvixMolecule* ActiveDocument(const kxCore& core)
{
    return core.canvas ? core.canvas->actMol : nullptr;
}

}  // namespace

kxMenuInput kxGatherMenuInput(const kxCore& core)
{
    kxMenuInput in;
    in.documentCount = core.docList ? core.docList->CountItems() : 0;
    in.linkWindows = core.linkWindows;
    in.showSelection = core.showSelection;
    in.atomAction = core.atomAction;
    in.dispStyle = core.dispStyle;
    in.handleMode = core.handleMode;
    // A property window that exists but holds no page counts as none.
    in.propertyWindow = core.curProperty && core.curProperty->PageCount() > 0;
    // Push one element per template and in list order: the position becomes the offset from
    // ID_GOM_FIRST when the entries are enabled.
    for (const auto& gom : core.gomTemplates) in.templates.push_back({gom->needCrystal, gom->needMolecule, gom->needBox});
    if (const KorvixMolecule* doc = ActiveDocument(core)) {
        // Without a current record hasStructure stays false, and the menus then act as if no
        // document were open even though documentCount may be above 0.
        if (const mol* r = doc->CurMol()) {
            in.hasStructure = true;
            in.facts = kxFactsOf(*r);
            in.moveMode = doc->moveMode;
            in.merged = doc->merged;
            in.undoAvailable = !doc->undoList.IsEmpty();
        }
    }
    return in;
}

kxModuleFacts kxGatherModuleFacts(const kxCore& core)
{
    kxModuleFacts f;
    const KorvixMolecule* doc = core.Get_Actmol();
    f.hasDocument = doc != nullptr;
    f.documentPosition = core.canvas ? core.canvas->actMolIndex : -1;
    f.propertyWindow = core.curProperty && core.curProperty->PageCount() > 0;
    if (doc) {
        // hasDocument can be true while the structure keeps its defaults; needs that look at the
        // structure then fail, while NEED_DOCUMENT is still met.
        if (const mol* r = doc->CurMol()) f.structure = kxFactsOf(*r);
        if (doc->refMol) {
            bool listed = false;
            // Records are compared by address: the reference is pending only while the document's
            // own list does not hold that same object.
            for (const auto& held : doc->mols)
                if (held.get() == doc->refMol.get()) listed = true;
            f.referenceRecordPending = !listed;
        }
    }
    return f;
}
