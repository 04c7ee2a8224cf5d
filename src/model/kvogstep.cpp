/*
 * Sets up a geometry step with empty lists and start values, and destroys the contents when the
 * step is reset or ends. The constructor, Reset and the destructor all go through Release, which
 * skips lists not made yet.
 */
#include "model/kvogstep.h"

#include "model/VolumeData.h"

namespace {

void KvogstepReleaseAtoms(std::unique_ptr<atomL>& list)
{
    if (!list) return;
    for (kvo_atom* a : *list) a->ClearPos(true);
    // Users may have turned the switch off, and Clear would then drop the atoms without deleting
    // them.
    list->DeleteContents(true);
    list->Clear();
}

void KvogstepReleaseBonds(std::unique_ptr<bondL>& list)
{
    if (!list) return;
    list->DeleteContents(true);
    list->Clear();
}

}  // namespace

_gstep::_gstep() : aux(0)
{
    Reset();
}

_gstep::~_gstep()
{
    Release();
}

void _gstep::Release()
{
    KvogstepReleaseAtoms(reservedAtoms);
    KvogstepReleaseAtoms(atomLagen);
    KvogstepReleaseAtoms(brioAtoms);
    KvogstepReleaseAtoms(brioAtoms2);
    KvogstepReleaseBonds(bonds);
    KvogstepReleaseBonds(extraBonds);
    KvogstepReleaseBonds(reservedBonds);
    KvogstepReleaseBonds(brioBonds);
    // Must run before the markers are cleared: their line lists are not owning, so the lines would
    // leak.
    kxReleaseMarkerLines(angles.get(), diheds.get());
    if (angles) angles->Clear();
    if (diheds) diheds->Clear();
    if (isoData) isoData->Clear();
    cell.reset();
}

void _gstep::Reset()
{
    // Must come first: replacing a list whose switch is off would leave its entries undeleted.
    Release();
    reservedAtoms = std::make_unique<atomL>();
    bonds = std::make_unique<bondL>();
    extraBonds = std::make_unique<bondL>();
    reservedBonds = std::make_unique<bondL>();
    angles = std::make_unique<angleL>();
    diheds = std::make_unique<dihedL>();
    atomLagen = std::make_unique<atomL>();
    brioAtoms = std::make_unique<atomL>();
    brioAtoms2 = std::make_unique<atomL>();
    brioBonds = std::make_unique<bondL>();
    isoData = std::make_unique<isodatL>();
    cell.reset();
    temperature = -10.0;
    energy1 = 0.0;
    noEnergy1 = false;
    energy2 = 0.0;
    nAtoms = 0;
    state = -1;
    boxListed = false;
    reserved = -1;
}
