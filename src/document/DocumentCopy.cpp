// Document copy: a new document with one structure record, made from the source's current record
// and carrying the atoms of all its records; and listing such a copy in the main window.
#include "document/DocumentCopy.h"

#include "document/DocumentMenuIds.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "document/kxList.h"
#include "base/kxUi.h"
#include "model/MolHelp.h"

#include <new>
#include <unordered_map>
#include <unordered_set>

namespace {

// Turns pointers at the source's atoms into pointers at their copies. Atoms that belong to the
// source but were not copied (hidden atoms of a copy of the shown ones, cell-frame points of a
// copy without positions) cannot be referred to by the copy: what refers to them is left out.
// Anything else (shared marker points) is kept as it is.
class AtomMap {
public:
    // Registers atoms that belong to the source, whether or not they get a copy. An atom that is
    // registered here but never passed to Add is what makes Map return false. A null list adds
    // nothing.
    void Owned(const atomL* list)
    {
        if (list)
            for (kvo_atom* a : *list) owned_.insert(a);
    }
    // A second Add for the same source atom replaces the first target, so later lookups lead to
    // the newer copy.
    void Add(kvo_atom* from, kvo_atom* to)
    {
        owned_.insert(from);
        map_[from] = to;
    }
    // False when `a` is a source atom without a copy.
    bool Map(kvo_atom*& a) const
    {
        if (!a) return true;
        auto it = map_.find(a);
        if (it != map_.end()) {
            a = it->second;
            return true;
        }
        return owned_.count(a) == 0;
    }

private:
    std::unordered_map<kvo_atom*, kvo_atom*> map_;
    std::unordered_set<kvo_atom*> owned_;
};

// Returns a new bond whose ends lie in the copied document, or null when one of the atoms it
// refers to has no copy. All six pointers are mapped before anything is allocated, so a refused
// bond leaves nothing to free.
kvo_bond* CopyBond(const kvo_bond* b, const AtomMap& map)
{
    kvo_atom* i = b->GetAtomi();
    kvo_atom* j = b->GetAtomj();
    // The getter's `true` variant can give a second atom for the same end. It is kept only when it
    // differs from the plain one; null here means there is nothing separate to set on the copy.
    kvo_atom* ai = b->GetAtomi(true) == i ? nullptr : b->GetAtomi(true);
    kvo_atom* aj = b->GetAtomj(true) == j ? nullptr : b->GetAtomj(true);
    kvo_atom* k = b->GetAtomk();
    kvo_atom* l = b->GetAtoml();
    if (!map.Map(i) || !map.Map(j) || !map.Map(ai) || !map.Map(aj) || !map.Map(k) || !map.Map(l)) return nullptr;
    // The copy constructor brings over the bond's other values, but also the pointers into the
    // source, which the setters below replace.
    auto* c = new kvo_bond(*b);
    // The numbers stay those of the source: only the pointers change.
    const int ni = c->GetAtomiNr(), nj = c->GetAtomjNr();
    c->SetAtomi(i);
    c->SetAtomj(j);
    c->SetAtomiNr(ni);
    c->SetAtomjNr(nj);
    if (ai) c->SetAtomi(ai, true);
    if (aj) c->SetAtomj(aj, true);
    c->SetAtomk(k);
    c->SetAtoml(l);
    return c;
}

// Appends to whatever `to` already holds. A bond that CopyBond refuses is skipped without notice,
// so the copy may have fewer bonds than the source.
void CopyBonds(const bondL* from, bondL* to, const AtomMap& map)
{
    if (!from || !to) return;
    for (const kvo_bond* b : *from)
        if (kvo_bond* c = CopyBond(b, map)) to->Append(c);
}

// N is the number of atoms in the marker: 3 for _angle, 4 for _dihed. It must match the size of
// the marker's `atom` array.
template <class Marker, int N>
void CopyMarkers(const kxOwnList<Marker>* from, kxOwnList<Marker>* to, const AtomMap& map)
{
    if (!from || !to) return;
    for (const Marker* m : *from) {
        kvo_atom* atoms[N];
        bool ok = true;
        for (int n = 0; n < N; ++n) {
            atoms[n] = m->atom[n];
            ok = ok && map.Map(atoms[n]);
        }
        // One atom without a copy drops the whole marker: an angle over atoms 1-2-3 disappears
        // when atom 2 was hidden and left out. The marker's own bonds are treated more mildly
        // below, where each is dropped singly and the marker stays.
        if (!ok) continue;
        auto* c = new Marker;
        for (int n = 0; n < N; ++n) c->atom[n] = atoms[n];
        c->points = m->points;
        c->value = m->value;
        c->type = m->type;
        CopyBonds(&m->bonds, &c->bonds, map);
        to->Append(c);
    }
}

// With a map, bonds and markers copied later can find these atoms. Without one the copies are
// unknown to the map, and an atom that is already mapped keeps its earlier target.
void DocumentCopyCopyAtoms(molhelp& help, const atomL* from, atomL* to, bool positions, AtomMap* map)
{
    if (!from || !to) return;
    for (kvo_atom* a : *from) {
        auto* c = new kvo_atom;
        help.Copy_Atom_AllPos(a, c, positions);
        to->Append(c);
        if (map) map->Add(a, c);
    }
}

// Copies sets, modes and displacement vectors as new objects, so the two records share none of
// them.
void CopyFreqSets(const mol* s, mol* t)
{
    for (const _freq_set* set : s->freqSets) {
        auto* c = new _freq_set;
        c->q[0] = set->q[0];
        c->q[1] = set->q[1];
        c->q[2] = set->q[2];
        c->title = set->title;
        for (const _freqinfo* mode : set->modes) {
            auto* m = new _freqinfo;
            m->num = mode->num;
            m->flag = mode->flag;
            m->freq = mode->freq;
            m->value2 = mode->value2;
            m->label = mode->label;
            for (const veca* v : mode->disp) m->disp.Append(new veca(v->x, v->y, v->z));
            for (const veca* v : mode->disp2) m->disp2.Append(new veca(v->x, v->y, v->z));
            c->modes.Append(m);
            // The selected mode is a pointer into the sets, so its counterpart is found by
            // identity during the copy. If the source has no selected mode, curFreq in the target
            // is not touched.
            if (mode == s->curFreq) t->curFreq = m;
        }
        t->freqSets.Append(c);
    }
}

void CopyOrbitals(const mol* s, mol* t)
{
    for (int i = 0; i < 9; ++i) t->orbGrid[i] = s->orbGrid[i];
    for (const _orbital_set* set : s->orbitalSets) {
        auto* c = new _orbital_set;
        c->first = set->first;
        c->second = set->second;
        for (const _molec_orb* o : set->orbitals) c->orbitals.Append(new _molec_orb(*o));
        t->orbitalSets.Append(c);
    }
}

// Takes over the plain values of the record. Lists, cells and the selected step or mode need new
// objects and are handled elsewhere. menuNumber comes along too, and kxCopy_Molecule replaces it
// afterwards.
void CopyValues(const mol* s, mol* t)
{
    t->fileType = s->fileType;
    t->dataKind = s->dataKind;
    t->propType = s->propType;
    t->spectrumKind = s->spectrumKind;
    t->menuNumber = s->menuNumber;
    t->info = s->info;

    t->nGitter = s->nGitter;
    t->curStep = s->curStep;
    t->nBasis = s->nBasis;
    t->vibMode = s->vibMode;
    t->vibFrame = s->vibFrame;
    t->nVib = s->nVib;
    t->timeStep = s->timeStep;
    t->tempMin = s->tempMin;
    t->tempMax = s->tempMax;
    t->useFlipPos = s->useFlipPos;
    t->cellPerStep = s->cellPerStep;

    t->hasZMatrix = s->hasZMatrix;
    t->hasTrajectory = s->hasTrajectory;
    t->hasOrbitals = s->hasOrbitals;
    t->hasCharge1 = s->hasCharge1;
    t->hasCharge2 = s->hasCharge2;
    t->hasEnergy1 = s->hasEnergy1;
    t->hasEnergy2 = s->hasEnergy2;
    t->hasVibrations = s->hasVibrations;
    t->hasTemperature = s->hasTemperature;
    t->hasDefQuat = s->hasDefQuat;

    t->charge1Name = s->charge1Name;
    t->charge2Name = s->charge2Name;
    t->energy1Name = s->energy1Name;
    t->energy2Name = s->energy2Name;
    t->pointGroup = s->pointGroup;

    t->showSymbols = s->showSymbols;
    t->showCrystSymbols = s->showCrystSymbols;
    t->showNumbers = s->showNumbers;
    t->noBonds = s->noBonds;
    t->showDistances = s->showDistances;
    t->showAngles = s->showAngles;
    t->showDiheds = s->showDiheds;
    t->showCharge1 = s->showCharge1;
    t->showCharge2 = s->showCharge2;
    t->showEnergy1 = s->showEnergy1;
    t->showEnergy2 = s->showEnergy2;
    t->showTemperature = s->showTemperature;
    t->showDipole = s->showDipole;
    t->showQuadrupole = s->showQuadrupole;
    t->ignoreH = s->ignoreH;
    t->showHSymbol = s->showHSymbol;
    t->showHNumber = s->showHNumber;
    t->showXAtom = s->showXAtom;
    t->showXCube = s->showXCube;
    t->showCoordSys = s->showCoordSys;
    t->coordSysAtZero = s->coordSysAtZero;
    t->labelOrder1A = s->labelOrder1A;
    t->labelLines = s->labelLines;
    t->keepLabels = s->keepLabels;
    t->relocateLabels = s->relocateLabels;
    t->staticLabelSize = s->staticLabelSize;
    t->labelUnits = s->labelUnits;
    t->coloredBonds = s->coloredBonds;
    t->showAtomKey = s->showAtomKey;
    t->trackAtoms = s->trackAtoms;
    t->showCell = s->showCell;
    t->cellMode = s->cellMode;
    t->showVibArrows = s->showVibArrows;

    t->showForces = s->showForces;
    t->forceX = s->forceX;
    t->forceY = s->forceY;
    t->forceZ = s->forceZ;
    t->forceMajor = s->forceMajor;
    t->showMagMomArrows = s->showMagMomArrows;
    t->magMomValue = s->magMomValue;
    t->showArrows = s->showArrows;
    t->arrowZoom = s->arrowZoom;
    t->forceZoom = s->forceZoom;

    t->perspective = s->perspective;
    t->solid = s->solid;
    t->displayStyle = s->displayStyle;
    t->zoom = s->zoom;
    t->bondScale = s->bondScale;
    for (int i = 0; i < 3; ++i) t->moveOffset[i] = s->moveOffset[i];
    for (int i = 0; i < 4; ++i) {
        t->rotQuat[i] = s->rotQuat[i];
        t->defQuat[i] = s->defQuat[i];
        t->lastQuat[i] = s->lastQuat[i];
    }
    t->atomDList = s->atomDList;
    t->bondDList = s->bondDList;
    t->bondDList2 = s->bondDList2;
    for (int i = 0; i < 3; ++i) {
        t->bondColor[i] = s->bondColor[i];
        t->gitterColor[i] = s->gitterColor[i];
        t->extMin[i] = s->extMin[i];
        t->extMax[i] = s->extMax[i];
        t->extSize[i] = s->extSize[i];
        t->dipole[i] = s->dipole[i];
    }
    t->extScale = s->extScale;
    t->dipoleAbs = s->dipoleAbs;

    // Not taken from the source whatever it holds.
    t->nZMat = -1;
    // The picked objects belong to the source, so the copy starts with nothing picked.
    t->pickBond = nullptr;
    t->pickTriangle = nullptr;
    t->pickCubePlane = nullptr;
    t->pan[0] = t->pan[1] = 0.0;
    t->viewAngle = 25.0;
    t->quatChanged = true;
}

}  // namespace

// The order matters: first the record and its values, then all atoms with the map, and only then
// bonds, markers and steps, which are translated through that map. `source` must not be null,
// since its frame is read before the body runs.
KorvixMolecule::KorvixMolecule(KorvixMolecule* source, bool onlyShown, bool fullCopy)
    : KorvixMolecule(source->frame)
{
    mol* t = nullptr;
    try {
        t = new mol;
    } catch (const std::bad_alloc&) {
        kxGetUi().Fatal("Ups. Run out of memory. Since this is a severe error, Korvix will quit now.");
        return;
    }
    curMol = 0;
    Init_Molec(t);
    mols.Append(t);
    const mol* s = source->CurMol();
    // A source without a current record leaves a document with one freshly initialised record.
    // kxCopy_Molecule checks for this beforehand.
    if (!s) return;
    if (s->fileName) t->fileName = std::make_unique<wxFileName>(*s->fileName);
    if (s->name) t->name = std::make_unique<wxString>(*s->name);

    pickPass = source->pickPass;
    running = source->running;
    prefsIndex = source->prefsIndex;
    for (int i = 0; i < 6; ++i) extent[i] = source->extent[i];
    for (int i = 0; i < 3; ++i) extentSize[i] = source->extentSize[i];
    viewSize = source->viewSize;
    defaultView = source->defaultView;
    keyPosition = source->keyPosition;
    vibShown = zmatPicking = showSliceScale = false;
    nextAtomNum = 1;

    CopyValues(s, t);
    // Set to the opposite of the record's perspective, so that a comparison of the two finds a
    // difference at first.
    appliedPerspective = !t->perspective;

    // The cell is held by a shared pointer; copying the object keeps a change in one document from
    // showing in the other.
    if (s->cell) t->cell = std::make_shared<cryst>(*s->cell);
    for (const _text* x : s->texts) t->texts.Append(new _text(*x));
    CopyOrbitals(s, t);
    for (int i = 0; i < kNumElements; ++i) {
        t->atomSymbol[i] = s->atomSymbol[i];
        t->atomRadius[i] = s->atomRadius[i];
        t->modAtomRadius[i] = s->atomRadius[i];
        for (int k = 0; k < 3; ++k) t->atomColor[i][k] = s->atomColor[i][k];
    }
    CopyFreqSets(s, t);
    t->importer = s->importer;
    t->gaussExtra = s->gaussExtra;

    // The atoms of every record of the source, numbered from 0.
    molhelp help(frame);
    AtomMap map;
    int number = 0;
    for (const auto& rec : source->mols) {
        if (!rec->atoms) continue;
        // All atom lists of the record are registered, including those that may not be copied, so
        // that references to them are recognised and dropped.
        map.Owned(rec->atoms.get());
        map.Owned(rec->gitterAtoms.get());
        map.Owned(rec->movieAtoms.get());
        map.Owned(rec->vibAtoms.get());
        for (kvo_atom* a : *rec->atoms) {
            if (onlyShown && !a->GetBDShow(1, 0)) continue;
            auto* c = new kvo_atom;
            help.Copy_Atom_AllPos(a, c, fullCopy);
            // The number advances only for copied atoms, across all records: records of 3 and 2
            // atoms give 0 to 4, and with one of them hidden in a copy of the shown atoms the
            // numbers run from 0 to 3 without a gap.
            c->SetNum(number++);
            c->SetOccupation(a->GetOccupation());
            t->atoms->Append(c);
            map.Add(a, c);
        }
    }

    if (fullCopy) {
        // These atoms enter the map, and this must happen before the gitterBonds are copied below.
        // Without a full copy they stay registered but unmapped, so each bond that ends at one of
        // them is left out.
        DocumentCopyCopyAtoms(help, s->gitterAtoms.get(), t->gitterAtoms.get(), true, &map);
        DocumentCopyCopyAtoms(help, s->movieAtoms.get(), t->movieAtoms.get(), true, nullptr);
        // Sharing the list is right only for a single record: t->atoms gathers the atoms of all
        // records, while vibAtoms covers the current one. With several records the vibration atoms
        // get a list of their own, and no map is passed, so that bonds keep leading to the copies
        // in t->atoms.
        if (s->vibAtoms && s->vibAtoms == s->atoms && source->mols.GetCount() == 1) {
            t->vibAtoms = t->atoms;  // the atom list itself, as in the source
        } else if (s->vibAtoms && !s->vibAtoms->IsEmpty()) {
            t->vibAtoms = std::make_shared<atomL>(true);
            DocumentCopyCopyAtoms(help, s->vibAtoms.get(), t->vibAtoms.get(), true, nullptr);
        }
    }
    CopyBonds(s->gitterBonds.get(), t->gitterBonds.get(), map);

    // Geometry steps: values and cells; the lists only for a full copy, bonds for the current step.
    if (s->steps) {
        for (const _gstep* g : *s->steps) {
            auto* c = new _gstep;
            c->state = g->state;
            c->nAtoms = g->nAtoms;
            c->temperature = g->temperature;
            c->energy1 = g->energy1;
            c->noEnergy1 = g->noEnergy1;
            c->energy2 = g->energy2;
            if (g->cell) c->cell = std::make_shared<cryst>(*g->cell);
            // When the record's cell is the very object of this step, the copy gets the same link:
            // t->cell drops the separate copy made earlier and shares the step's new cell.
            if (s->cellPerStep && g->cell && g->cell == s->cell) t->cell = c->cell;
            if (fullCopy) {
                CopyBonds(g->extraBonds.get(), c->extraBonds.get(), map);
                CopyMarkers<_angle, 3>(g->angles.get(), c->angles.get(), map);
                CopyMarkers<_dihed, 4>(g->diheds.get(), c->diheds.get(), map);
                if (s->curGStep && s->curGStep->atomLagen) {
                    for (kvo_atom* a : *s->curGStep->atomLagen) {
                        auto* l = new kvo_atom;
                        help.Copy_Atom_AllPos(a, l, true);
                        l->SetSortNum(a->GetSortNum());
                        l->SetOccupation(a->GetOccupation());
                        c->atomLagen->Append(l);
                    }
                }
            }
            t->steps->Append(c);
            // The current step is found by identity and set for every kind of copy; its bonds
            // follow only in a full one.
            if (g == s->curGStep) {
                t->curGStep = c;
                if (fullCopy) CopyBonds(g->bonds.get(), c->bonds.get(), map);
            }
        }
    }
    if (fullCopy) {
        CopyBonds(s->distances.get(), t->distances.get(), map);
        CopyMarkers<_angle, 3>(s->angles.get(), t->angles.get(), map);
        CopyMarkers<_dihed, 4>(s->diheds.get(), t->diheds.get(), map);
    }
}

// Builds the copy, gives it to the document list and adds its menu entry. Returns null, with
// nothing listed, when there is no core, no source or no current record. The list owns the
// document; the returned pointer is only for use while it stays listed.
KorvixMolecule* kxCopy_Molecule(kxCore* core, KorvixMolecule* source, const wxString& name, bool onlyShown,
                                bool fullCopy)
{
    if (!core || !source || !source->CurMol()) return nullptr;
    auto owned = std::make_unique<KorvixMolecule>(source, onlyShown, fullCopy);
    // Taken before `owned` is moved into the list, after which the unique pointer is empty.
    KorvixMolecule* copy = owned.get();
    copy->Set_DisplayStyle(core->dispStyle);
    mol* rec = copy->CurMol();
    // Replaces the source's number, since the menu id is derived from it and two documents must
    // not share one. With nextDocNumber at 4, the copy becomes 4 and the next document 5.
    rec->menuNumber = core->nextDocNumber++;
    if (!core->docList) core->docList.reset(new kxList);
    core->docList->Append(std::move(owned));
    kxFrameOps& ops = kxOps(core);
    ops.AppendMenu(name, kxMoleculeMenuId(rec->menuNumber));
    ops.Adjust_Menus();
    return copy;
}
