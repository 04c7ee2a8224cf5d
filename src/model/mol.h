// mol: the structure record: one structure (molecule, crystal or periodic box) as read from one
// file or built by a tool, with its atoms (one position per geometry step), steps, bonds and
// markers, Z-matrices, cell, vibration and orbital data, description, file type, display settings,
// a private copy of the element symbols, radii and colours, and the view rotation.
//
// Made in two steps: `new mol` builds the members, KorvixMolecule::Init_Molec gives the defaults.
// Documents hold records shared (molList): a record merged into a second document is released
// once, when the last document lets it go.
//
// Ownership: the record owns everything its members hold and releases it when it is destroyed:
// the atoms of atoms, movieAtoms, vibAtoms, gitterAtoms and spezialAtoms (positions included), the
// bonds of gitterBonds, spezialBonds and distances, the markers with their lines, the steps, the
// cells, the Z-matrices, vibration and orbital sets, texts, faces and the registered volumetric
// data. The importer is shared: a copy of the document reads its volumetric data through the same
// reader, which goes with the last record that holds it. atoms,
// movieAtoms and vibAtoms are shared lists: an importer that makes vibAtoms the atom list itself
// writes `vibAtoms = atoms`, and the list with its atoms is then released once. Not owned:
// curGStep, curFreq, curIsoDat, the pick pointers and surface (a window).
#pragma once

#include "model/FileType.h"  // data-kind bits
#include "model/kvo_cryst.h"
#include "model/kvoatom.h"
#include "model/kvobond.h"
#include "model/kvogstep.h"
#include "model/kvorecords.h"
#include "model/kvotriang.h"
#include "model/kvocubeplane.h"
#include "model/kxList.h"

#include <wx/dynarray.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class import_func;
class kxVolumeData;
class Surface;
struct kxGridSet;
struct _spec_info;
struct _mo_scheme;
struct _tracklist_d;

using mo_schemeL = kxOwnList<_mo_scheme>;
using tracklistL = kxOwnList<_tracklist_d>;


constexpr int kNumElements = 110;

class mol {
public:
    mol();
    ~mol();
    mol(const mol&) = delete;
    mol& operator=(const mol&) = delete;

    // Counters and vibration state
    int nGitter;
    int curStep;  // from 1; positions of the current step have index curStep - 1
    int nBasis;
    int vibMode;
    int vibFrame;
    double vibAmplitude;
    int nVib;

    // Content flags
    bool hasOrbitals, hasTrajectory, hasZMatrix;
    bool hasCharge1, hasCharge2, hasMagMom1, hasMagMom2, hasEnergy1, hasEnergy2;
    bool showForces, forceX, forceY, forceZ, forceMajor;
    bool showMagMomArrows, magMomValue, showArrows;
    bool hasDipole, hasVibrations, hasTemperature;

    // Selections, extents and scalar results
    int curOrbitalSet;
    int useFlipPos;
    int pbcDim;
    std::shared_ptr<atomL> movieAtoms;
    double extMin[3], extMax[3], extSize[3];
    double extScale;
    double dipole[3];
    double dipoleAbs;
    double timeStep;
    double tempMin, tempMax;

    // Label texts
    wxString charge1Name, charge2Name, energy1Name, energy2Name, pointGroup, remark;

    // Cell frame, Z-matrix, steps, atoms and markers
    std::unique_ptr<atomL> gitterAtoms;
    std::unique_ptr<bondL> gitterBonds;
    int nZMat;
    zmatL2 zmatList;
    std::unique_ptr<gstepL> steps;
    // Null for a molecule. With cellPerStep the record's cell is the chosen step's cell, shared
    // with that step.
    std::shared_ptr<cryst> cell;
    std::shared_ptr<cryst> recCell;
    std::shared_ptr<atomL> atoms;
    std::unique_ptr<bondL> distances;
    std::unique_ptr<angleL> angles;
    std::unique_ptr<dihedL> diheds;
    wxArrayDouble modArrays[2];
    std::shared_ptr<atomL> vibAtoms;
    std::unique_ptr<bondL> spezialBonds;
    std::unique_ptr<atomL> spezialAtoms;
    std::unique_ptr<trianglesL> spezialTriangles;
    // Atoms that only the symmetry display refers to (the ends of a drawn axis); owned, and freed
    // when the display lists are emptied.
    std::unique_ptr<atomL> spezialOwned;
    freqsetL freqSets;
    _freqinfo* curFreq;  // not owned
    std::shared_ptr<import_func> importer;

    // Identity and state
    wxString info;
    int fileType;
    int dataKind;
    int propType;
    std::unique_ptr<wxFileName> fileName;
    std::unique_ptr<wxString> name;
    bool showCell;
    int cellMode;
    _gstep* curGStep;  // an entry of steps, or null

    // Display settings
    bool showSymbols, showCrystSymbols, showNumbers;
    bool noBonds;
    kvo_triangles* pickTriangle;    // not owned
    kvo_cubeplanes* pickCubePlane;  // not owned
    kvo_bond* pickBond;             // not owned
    Surface* surface;               // the volumetric-data window; a window, not owned
    // The volumetric data files registered while the record was read (KorvixMolecule::Init_Module),
    // one page each; null until the first registration. Owned.
    std::unique_ptr<kxVolumeData> surfData;
    std::shared_ptr<void> gaussExtra;
    double arrowZoom, forceZoom, magMomZoom;
    bool showVibArrows;
    int menuNumber;
    bool cellPerStep;
    double zoom;
    double bondColor[3];
    double gitterColor[3];
    int displayStyle;
    bool ignoreH, showHSymbol, showHNumber;
    bool showCharge1, showCharge2, showMagMom1, showMagMom2, showEnergy1, showEnergy2, showTemperature;
    bool showDistances, showAngles, showDiheds, showDipole, showQuadrupole;
    bool showXAtom, showXCube;
    bool showCoordSys, coordSysAtZero;
    int atomDList, bondDList, bondDList2;
    int curIsoIndex;
    bool solid;
    bool perspective;
    bool labelOrder1A, labelLines, keepLabels, relocateLabels, staticLabelSize, labelUnits;
    kxGridSet* curIsoDat;  // not owned
    std::shared_ptr<_spec_info[]> specInfo;
    int nSpecInfo;
    int spectrumKind;
    double bondScale;
    bool coloredBonds;
    bool showAtomKey;
    bool trackAtoms;
    double coordSysSize;
    std::unique_ptr<tracklistL> trackList;

    // Per-element tables
    wxString atomSymbol[kNumElements];
    double atomRadius[kNumElements];
    double modAtomRadius[kNumElements];
    double atomColor[kNumElements][3];

    // Text labels, orbitals and molecular-crystal placement
    textL texts;
    orbitalsetL orbitalSets;
    double molShift[3];
    double molRot[3];
    wxArrayDouble orbGrid[9];
    bool fileBonds;
    double orbScale;
    std::unique_ptr<trianglesL> orbTriangles;
    mo_schemeL moScheme;

    // View state
    double pan[2];
    double viewAngle;
    double moveOffset[3];
    bool pointsOnly;
    int hasDefQuat;
    bool quatChanged;
    float rotQuat[4];
    float defQuat[4];
    float lastQuat[4];
    int partialOcc;

    // Gives every field its value of a new record and creates the record's own lists, releasing
    // whatever the record held before. The element tables are left alone.
    void InitRecord();
    // Releases the owned lists (atoms with their positions, steps, markers, faces, cells) and
    // leaves them null; the destructor calls it.
    void ReleaseContent();
};

// The structure records of a document. A record held by two documents (merge, compare) is shared
// and released with its last holder.
class molList {
public:
    size_t GetCount() const { return items_.size(); }
    bool IsEmpty() const { return items_.empty(); }
    mol* Item(size_t i) const { return i < items_.size() ? items_[i].get() : nullptr; }
    mol* operator[](size_t i) const { return Item(i); }
    // Takes a new record.
    void Append(mol* record) { items_.emplace_back(record); }
    // Shares a record with another holder.
    void Append(const std::shared_ptr<mol>& record) { items_.push_back(record); }
    // The shared handle of the record at i (empty outside the list), to hand to another holder.
    std::shared_ptr<mol> Share(size_t i) const { return i < items_.size() ? items_[i] : nullptr; }
    // Lets every record go (a record is released when no other holder keeps it).
    void Clear() { items_.clear(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::shared_ptr<mol>> items_;
};
