// Small records shared by several areas: Z-matrix lines, angle and dihedral markers, vibration
// sets and modes, orbital sets and orbitals, the data block and label of a property plot, and the
// free text label of a structure.
#pragma once

#include "model/kvoatom.h"
#include "model/kvobond.h"
#include "model/kxList.h"
#include "model/veca.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

struct _gstep;
class dataset;

// One line of a Z-matrix. The record owns pos and texts; the atoms it refers to and the seven text
// references (which a Z-matrix importer allocates and releases itself while it resolves names)
// are not its own.
struct _zmat {
    int type = 0;
    double dist = 0.0;
    double angle = 0.0;
    double dihed = 0.0;
    int num = 0;
    int marked = 0;
    veca pos;
    kvo_atom* refAtom1 = nullptr;
    kvo_atom* refAtom2 = nullptr;
    kvo_atom* refAtom3 = nullptr;
    wxString* nameText = nullptr;
    wxString* refTexts[3] = {nullptr, nullptr, nullptr};
    wxString* valTexts[3] = {nullptr, nullptr, nullptr};
    bool vary[3] = {false, false, false};
    bool vary2[3] = {false, false, false};
    wxString texts[4];
};
using zmatL = kxOwnList<_zmat>;
using zmatL2 = kxOwnList<zmatL>;

// An angle marker: three atoms, the vertex in the middle, and the lines drawn for it. The marker
// does not release its lines (bonds is not owning); the holder of the marker list does
// (kxReleaseMarkers).
struct _angle {
    kvo_atom* atom[3] = {nullptr, nullptr, nullptr};
    bondL bonds;
    // The points the closing line is drawn between; shared with the copies of the marker that
    // geometry steps carry over, so that a copied line never outlives its points.
    std::vector<std::shared_ptr<kvo_atom>> points;
    double value = 0.0;
    void* aux = nullptr;
    int type = 0;
};

// A dihedral marker: four atoms and the lines drawn for it; as _angle.
struct _dihed {
    kvo_atom* atom[4] = {nullptr, nullptr, nullptr, nullptr};
    bondL bonds;
    std::vector<std::shared_ptr<kvo_atom>> points;  // as _angle::points
    double value = 0.0;
    void* aux = nullptr;
    int type = 0;
};

using angleL = kxOwnList<_angle>;
using dihedL = kxOwnList<_dihed>;

// Releases the lines of every marker of the lists (the markers themselves go with their lists).
void kxReleaseMarkerLines(angleL* angles, dihedL* diheds);

// One vibration mode. It owns its displacement vectors and its animation frames.
struct _freqinfo {
    _freqinfo();
    ~_freqinfo();
    _freqinfo(const _freqinfo&) = delete;
    _freqinfo& operator=(const _freqinfo&) = delete;

    int num = 0;
    int flag = 0;
    double freq = 0.0;
    double value2 = 0.0;
    wxString label;
    kxOwnList<veca> disp;
    kxOwnList<veca> disp2;
    std::unique_ptr<kxOwnList<_gstep>> animSteps;
};

// A set of vibration modes (one q-point, or all modes of a molecule); owns its modes.
struct _freq_set {
    kxOwnList<_freqinfo> modes;
    double q[3] = {0.0, 0.0, 0.0};
    wxString title;
};
using freqsetL = kxOwnList<_freq_set>;

// One molecular orbital.
struct _molec_orb {
    double energy = 0.0;
    wxArrayInt atomIdx;
    wxArrayInt aoIdx;
    wxArrayDouble coef;
    wxString label;
};

// A set of molecular orbitals; owns its orbitals.
struct _orbital_set {
    int first = -1;
    int second = -1;
    kxOwnList<_molec_orb> orbitals;
};
using orbitalsetL = kxOwnList<_orbital_set>;

// A plot label: a text and two numbers.
struct _labellist {
    wxString text;
    double x = 0.0;
    double y = 0.0;
};

// The data block of one property plot. Every number starts at 0 (several readers leave the
// Fermi energy alone); the block owns its data sets, and pages share the block.
struct _ldospd {
    _ldospd();
    ~_ldospd();
    _ldospd(const _ldospd&) = delete;
    _ldospd& operator=(const _ldospd&) = delete;

    int lmtoMode = 0;
    int nSets = 0;
    int nSub = 0;
    int nSpin = 0;
    wxArrayString setNames;
    wxArrayString names2;
    wxArrayString names3;
    double yMin = 0.0, yMax = 0.0;
    double fermi = 0.0;
    double xMin = 0.0, xMax = 0.0;
    double yMinShown = 0.0, yMaxShown = 0.0;
    wxString text1, text2, text3;
    int16_t drawFlag = 0;
    kxOwnList<dataset> data;
    _labellist labels1;
    _labellist labels2;
};

// A free text label of a structure; pos x and y are fractions of the view's width and height.
struct _text {
    wxString text;
    veca pos;
    int size = 0;
};
using textL = kxOwnList<_text>;
