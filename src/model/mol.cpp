/*
 * Sets up, resets and empties the structure record. The constructor zeroes the numeric element
 * tables and hands over to InitRecord, which first runs ReleaseContent and then creates new lists
 * and writes the defaults, so the same reset also works on a record already in use. The destructor
 * runs ReleaseContent alone. ReleaseContent therefore has to cope with members that are still null
 * and with atom lists shared under several handles.
 */
#include "model/mol.h"

#include "model/VolumeData.h"
#include "model/import_func.h"

namespace {

// Releases an atom list that belongs to the record, with its atoms and their positions.
template <class Ptr>
void MolReleaseAtoms(Ptr& list)
{
    // Null on the first pass, when the constructor's InitRecord releases before any list has been
    // made.
    if (!list) return;
    list->DeleteContents(true);
    list.reset();
}

void MolReleaseBonds(std::unique_ptr<bondL>& list)
{
    if (!list) return;
    list->DeleteContents(true);
    list.reset();
}

}  // namespace

mol::mol()
{
    // InitRecord leaves these tables alone, so they get their start values here and survive a
    // later reset.
    for (int i = 0; i < kNumElements; ++i) {
        atomRadius[i] = 0.0;
        modAtomRadius[i] = 0.0;
        atomColor[i][0] = atomColor[i][1] = atomColor[i][2] = 0.0;
    }
    InitRecord();
}

mol::~mol()
{
    // Needed although the members are smart pointers: their own destructors would neither switch
    // on DeleteContents nor release the marker lines.
    ReleaseContent();
}

void mol::ReleaseContent()
{
    // The shared atom lists: when vibAtoms or movieAtoms is the atom list itself, the list and its
    // atoms go once, with its last handle.
    if (atoms) atoms->DeleteContents(true);
    // All three are marked before any handle is dropped. After `vibAtoms = atoms` this marks the
    // same list twice, which changes nothing; atoms.reset() then leaves one handle and
    // vibAtoms.reset() ends the list.
    if (vibAtoms) vibAtoms->DeleteContents(true);
    if (movieAtoms) movieAtoms->DeleteContents(true);
    atoms.reset();
    vibAtoms.reset();
    movieAtoms.reset();
    MolReleaseAtoms(gitterAtoms);
    MolReleaseAtoms(spezialAtoms);
    MolReleaseBonds(gitterBonds);
    MolReleaseBonds(spezialBonds);
    MolReleaseBonds(distances);
    // Must precede the two resets, after which get() would return only null.
    kxReleaseMarkerLines(angles.get(), diheds.get());
    angles.reset();
    diheds.reset();
    curGStep = nullptr;
    steps.reset();
    // With cellPerStep a step shares this cell, so it outlives steps.reset() and goes here.
    cell.reset();
    recCell.reset();
    spezialTriangles.reset();
    spezialOwned.reset();
    orbTriangles.reset();
    trackList.reset();
    importer.reset();
    surfData.reset();
    curFreq = nullptr;
    curIsoDat = nullptr;
    pickTriangle = nullptr;
    pickCubePlane = nullptr;
    pickBond = nullptr;
}

void mol::InitRecord()
{
    // Has to come first: assigning new lists over the old ones would drop those without
    // DeleteContents being set.
    ReleaseContent();

    nGitter = 0;
    curStep = 1;
    nBasis = 0;
    vibMode = -1;
    vibFrame = -1;
    vibAmplitude = 1.0;
    nVib = -1;

    hasOrbitals = hasTrajectory = hasZMatrix = false;
    hasCharge1 = hasCharge2 = hasMagMom1 = hasMagMom2 = hasEnergy1 = hasEnergy2 = false;
    showForces = false;
    forceX = forceY = forceZ = forceMajor = true;
    showMagMomArrows = magMomValue = showArrows = false;
    hasDipole = hasVibrations = hasTemperature = false;

    curOrbitalSet = -1;
    useFlipPos = 0;
    pbcDim = -1;
    movieAtoms = std::make_shared<atomL>();
    for (int i = 0; i < 3; ++i) extMin[i] = extMax[i] = extSize[i] = dipole[i] = 0.0;
    extScale = 0.0;
    dipoleAbs = -1.0;
    timeStep = 0.0;
    tempMin = 100000.0;
    tempMax = 0.0;

    charge1Name.clear();
    charge2Name.clear();
    energy1Name.clear();
    energy2Name.clear();
    pointGroup.clear();

    gitterAtoms = std::make_unique<atomL>();
    gitterBonds = std::make_unique<bondL>(true);
    nZMat = -1;
    // Members held by value, like this one, are not touched by ReleaseContent, so they are emptied
    // here one by one.
    zmatList.Clear();
    steps = std::make_unique<gstepL>();
    atoms = std::make_shared<atomL>();
    distances = std::make_unique<bondL>();
    angles = std::make_unique<angleL>();
    diheds = std::make_unique<dihedL>();
    modArrays[0].Clear();
    modArrays[1].Clear();
    vibAtoms = std::make_shared<atomL>(true);
    spezialBonds = std::make_unique<bondL>(true);
    spezialAtoms = std::make_unique<atomL>();
    spezialTriangles = std::make_unique<trianglesL>();
    spezialOwned = std::make_unique<atomL>(true);
    freqSets.Clear();
    curFreq = nullptr;

    info.clear();
    fileType = 0;
    dataKind = 0;
    propType = 0;
    showCell = false;
    cellMode = 0;
    curGStep = nullptr;

    showSymbols = showCrystSymbols = showNumbers = true;
    noBonds = false;
    pickTriangle = nullptr;
    pickCubePlane = nullptr;
    pickBond = nullptr;
    // Only forgets the window; nothing is closed or deleted.
    surface = nullptr;
    gaussExtra.reset();
    arrowZoom = forceZoom = magMomZoom = 100.0;
    showVibArrows = false;
    menuNumber = -1;
    cellPerStep = false;
    zoom = 1.0;
    for (int i = 0; i < 3; ++i) bondColor[i] = gitterColor[i] = 0.0;
    displayStyle = 2;
    ignoreH = showHSymbol = showHNumber = false;
    showCharge1 = showCharge2 = showMagMom1 = showMagMom2 = showEnergy1 = showEnergy2 = false;
    showTemperature = false;
    showDistances = showAngles = showDiheds = showDipole = showQuadrupole = false;
    showXAtom = showXCube = false;
    showCoordSys = true;
    coordSysAtZero = false;
    atomDList = 20481;
    bondDList = 20484;
    bondDList2 = 20544;
    curIsoIndex = 0;
    solid = true;
    perspective = true;
    labelOrder1A = labelLines = keepLabels = relocateLabels = staticLabelSize = labelUnits = false;
    curIsoDat = nullptr;
    // The array does not know its length, so pointer and count are reset together.
    specInfo.reset();
    nSpecInfo = 0;
    spectrumKind = 0;
    bondScale = 1.0;
    coloredBonds = false;
    showAtomKey = false;
    trackAtoms = false;
    coordSysSize = 10.0;
    trackList = std::make_unique<tracklistL>();

    texts.Clear();
    orbitalSets.Clear();
    for (int i = 0; i < 3; ++i) molShift[i] = molRot[i] = 0.0;
    for (auto& a : orbGrid) a.Clear();
    fileBonds = false;
    orbScale = 0.3;
    orbTriangles.reset();
    moScheme.Clear();

    pan[0] = pan[1] = 0.0;
    viewAngle = 25.0;
    moveOffset[0] = moveOffset[1] = moveOffset[2] = 0.0;
    pointsOnly = true;
    hasDefQuat = 0;
    quatChanged = true;
    for (int i = 0; i < 4; ++i) rotQuat[i] = defQuat[i] = lastQuat[i] = 0.0f;
    // Must follow the loop, which zeroes this element too. Components of a unit quaternion lie in
    // -1..1, so -10000 cannot be mistaken for a real rotation.
    rotQuat[0] = -10000.0f;
    partialOcc = 0;
}
