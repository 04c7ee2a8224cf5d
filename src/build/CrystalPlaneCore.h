// CrystalPlaneCore: the plane window of a crystal without its widgets. It draws lattice planes
// (Miller indices h k l) as red, translucent triangles across the displayed cell range, lets the
// person recolour, re-opacify and remove them, hides the atoms on one side of a plane to show a
// surface, and doubles the display range on one side of a plane to build a supercell.
//
// The planes live in the record's special triangles, marked by their type and numbered by their
// entry in the plane choice (entry 0 is "none", so planes count from 1). The core keeps the texts,
// slider values, choice entries and enabled state of the window as plain values; the window copies
// its controls in before a call and shows the values afterwards.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class KorvixMolecule;
class kvo_triangles;
class kxCore;
class mol;

// The type that marks the triangles of lattice planes among a record's special triangles.
constexpr int TRIANGLE_CRYSTAL_PLANE = 6878;

enum {
    ID_CPLANE_OPACITY = 6435,
    ID_CPLANE_OPACITY_SPIN = 6436,
    ID_PLANE_CLOSE = 6639,
    ID_CPLANE_MAKE = 6640,
    ID_CPLANE_REMOVE = 6641,
    ID_CPLANE_SELECT = 6642,
    ID_CPLANE_COLOR = 6643,
    ID_CPLANE_SURFACE = 6879,
    ID_CPLANE_SUPERCELL = 6880,
    ID_CPLANE_SIDE = 6882,
};

class CrystalPlaneCore {
public:
    // The planes of `record` of `doc`; the core lets go of both when the document closes.
    CrystalPlaneCore(kxCore* frame, KorvixMolecule* doc, mol* record);
    ~CrystalPlaneCore();
    CrystalPlaneCore(const CrystalPlaneCore&) = delete;
    CrystalPlaneCore& operator=(const CrystalPlaneCore&) = delete;

    kxCore* frame;
    KorvixMolecule* doc;  // null once the document has closed
    mol* record;          // null once the document has closed

    // What the window shows.
    wxString hText = "1", kText = "1", lText = "1";
    int opacity = 50;       // the opacity slider, per cent
    int opacitySpin = 0;    // the spin control beside it (kept equal once either moves)
    int extent = 100;       // the extent slider, 0..200
    wxArrayString planes;   // "none", then "h k l" per plane
    int selection = 0;      // the selected entry of `planes`; -1 none
    int side = 0;           // 0 "positiv", 1 "negativ"
    int activePlane = -1;
    bool actionsEnabled = false;  // opacity, Remove, Color, side, Surface and Supercell
    bool hidden = false;          // Close hid the window

    // Whether the record has a cell to cut; without one nothing can be made.
    bool HasCell() const;

    // A button, the plane choice (ID_CPLANE_SELECT, `selection` already set) or Close, followed
    // by the closing step that selects the active plane and enables the actions.
    void Make_Plane(int id);
    // Makes the plane of the three fields, appends its entry and selects it.
    void Calc_Plane();
    // The opacity slider moved (the spin follows) or the spin changed (the slider follows).
    void Shift_Slider(int value);
    void Shift_SliderC(int value);

    // The first lattice-plane triangle of the record that belongs to plane entry `part`; null when
    // there is none (triangles of other tools never count).
    kvo_triangles* FirstOfPart(int part) const;

private:
    int closing_ = 0;
    void Redraw();
    void Remove();
    void Color();
    void Surface();
    void Supercell();
    void SetOpacity(int value);
};
