// The arithmetic of the 3D view that needs no GL: the projection volume and viewport of a view
// size, the scene scale and centring of a document, the picture size of an export, anaglyph colour
// masks, the radii and dash patterns of atoms and bonds, the texts the view writes, and the choice
// of sphere and cylinder detail. The GL code applies these numbers; tests check them here.
#pragma once

#include "model/kvobond.h"

#include <wx/string.h>

#include <vector>

class kvo_atom;
class mol;

// Half-height (or half-width) of the orthographic view volume is 1.1 times displayScale; the
// orthographic far plane lies at 4 times depthOfView.
extern const double displayScale;
extern const double depthOfView;
// The perspective camera stands this far (in view units) before the centre of the scene.
inline constexpr double kxCameraDistance = 5.0;

// The projection of a view: perspective (fovy, aspect, near, far) or orthographic (the six planes).
struct kxProjection {
    bool perspective = false;
    double fovy = 25.0, aspect = 1.0;
    double left = -1.1, right = 1.1, bottom = -1.1, top = 1.1;
    double zNear = -2.0, zFar = 120.0;
};

// The projection for an aspect (width over height). viewAngle is the field of view of the
// perspective projection; a view without a document passes 25 degrees.
kxProjection ViewProjection(bool perspective, double aspect, double viewAngle);

// The viewport of a view of w x h pixels: origin (0, 0), one pixel wider and higher than the view
// (so that the last column and row are covered), and its aspect (w + 1) / (h + 1). The viewport
// follows the window's real size: a large window draws over its whole area.
struct kxViewport {
    int width = 1, height = 1;
    double aspect = 1.0;
};
kxViewport ViewportFor(int w, int h);

// A desktop may scale its screen (by 2 on a high-resolution screen): the toolkit then counts its
// window sizes and the mouse in logical pixels, each `scale` screen pixels wide, while OpenGL draws
// and reads in the screen's own pixels. A scale that is not a positive number counts as 1.
double kxPixelScale(double scale);
// The screen pixels of a length of `logical` pixels (a window's width or height).
int kxScreenPixels(int logical, double scale);
// The screen pixel in the middle of logical pixel `logical` (a mouse position; the same origin).
int kxScreenPixelAt(int logical, double scale);

// Scene scale of a record: 2 / viewSize x zoom, or 1 when the document has no view size yet.
double SceneScale(double viewSize, double zoom);

// The translation that brings the centre of the box of a document to the origin, the middle of the
// view (extent: x min, x max, y min, y max, z min, z max; size: the three edge lengths). The
// drawing, the pick passes and the zoom fit share it, so that a click meets what was drawn.
void CentringVector(const double extent[6], const double size[3], double out[3]);

// Whether the scene stands in the middle of the view: the atom key and the colour bar need the
// room at the side the scene moves from; the coordinate axes stand small in a corner and leave it.
bool SceneCentred(bool showAtomKey, int colScaleCount);

// The left shift of the scene while the key or the colour bar take the right side.
double PanShiftX(double panX, double scale, bool sceneCentred);

// A bounding box grown by points with radii.
struct kxBox {
    bool empty = true;
    double min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
    void Add(double x, double y, double z, double r);
    // Merges another box (an empty one changes nothing).
    void Add(const kxBox& other);
    double Size(int axis) const { return empty ? 0.0 : max[axis] - min[axis]; }
    double LargestEdge() const;
};

// Picture export: the view is rendered at a size cut to multiples of 4 and at most 2600 pixels a
// side (proportions kept), then written four times as large. A request whose written picture would
// exceed the pixel budget is refused rather than allocating hundreds of megabytes.
struct kxPicturePlan {
    bool ok = false;
    int renderWidth = 0, renderHeight = 0;
    int fileWidth = 0, fileHeight = 0;
};
constexpr long kMaxPicturePixels = 36L * 1000 * 1000;  // about 108 MB of RGB
kxPicturePlan PlanPicture(int viewWidth, int viewHeight, long maxPixels = kMaxPicturePixels);

// Colour channels an anaglyph pass writes (alpha is always written). pass 1 is the first eye
// (shifted +0.06), pass 2 the second (shifted -0.06).
struct kxColorMask {
    bool red, green, blue;
};
kxColorMask StereoMask(int stereoMode, int pass);

// The drawn radius of an atom sphere: style is the atom's own style, or the record's when that is
// 0; R the element radius, modR the record's second radius table; ownFactor the atom's own radius
// value (applied when greater than -0.9). -1 means no sphere.
double AtomSphereRadius(int style, double R, double modR, double ownFactor);

// Where one thermal displacement point of an atom is drawn, relative to the atom. The computed
// displacements are thousandths of an Angstrom and less, far inside any drawn sphere, so the cloud
// keeps their directions and their sizes relative to the largest displacement of the structure
// (largest) and lies around the atom: a point starts at the sphere's surface (radius; a hidden
// atom, radius <= 0, has none) and reaches beyond it by up to the radius (0.5 A without a sphere).
void CloudPoint(const double v[3], double radius, double largest, double out[3]);
// The size of the balls of the cloud, for an atom of that drawn radius.
double CloudBallRadius(double radius);

// The radius from which texts of an atom are placed. The label pass takes the record's second
// radius table for style 3, the charge and moment passes the element radius (useModRadius false);
// the own value multiplies when greater than -1. Text is written only when the result is above 0.
double AtomTextRadius(int style, double R, double modR, double ownFactor, bool useModRadius);

// The cylinder radius of a bond. styleI, styleJ are the atoms' own styles (0 = the record's
// applies), recordStyle the record's; radScale the bond's own factor (used above 0.001);
// bondScale the record's factor; ellipsoids halve it; documentBond picks the document-bond radii.
double BondRadius(int type, int form, int styleI, int styleJ, int recordStyle, double radScale, double bondScale,
                  bool ellipsoids, bool documentBond);

// Dashes along a length L: n dashes of length d (n = ceil(L / 0.4), raised to even), starting at
// d / 2 with a period 2d; the positions are the starts of the dashes.
struct kxDashes {
    int n = 0;
    double d = 0.0;
    std::vector<double> starts;
};
kxDashes DashPattern(double length, double along);

// Offsets (in cylinder radii) of the parallel cylinders of a bond type.
std::vector<double> BondOffsets(int type);

// The value text of a marker bond: the length for -1/-11, the angle for -3/-13, the dihedral for
// -5/-15 (the periodic and coloured passes write -1, -3 and -5 only: pass withTens false). Empty
// for other types.
wxString MarkerText(int type, double length, double angle, double dihedral, bool units, bool withTens = true);

// Fixed-point text with n decimals (0..11, else 3), always with a decimal point.
wxString FixedText(double value, int decimals);

// The text the view writes for the first energy of a step: "NAME = VALUE", or, for a step without
// an energy of its own, "NAME: none at this step" (a value of 0 would read as a real energy).
wxString EnergyText(const wxString& name, double energy, bool none, int decimals);

// The label of an atom: symbol part and number part by the label switches.
struct kxLabelInput {
    bool hydrogen = false;
    wxString symbol;       // element symbol
    wxString userLabel;    // empty when none
    wxString crystLabel;   // empty when none
    bool hasCrystLabel = false;
    int number = 0;
    bool showSymbols = false, showCrystSymbols = false, showNumbers = false;
    bool showHSymbol = false, showHNumber = false;
    bool order1A = false;
};
wxString AtomLabelText(const kxLabelInput& in);

// A free text label with its placeholders: "%s" the step, "%T" the temperature ("%.2f"), "%e" the
// energy ("%f").
wxString ExpandFreeText(const wxString& text, int step, double temperature, double energy);

// Raster position of a free text label at view fractions (x from the left, y from the top).
void FreeTextRaster(double fx, double fy, double out[2]);

// Colour of a selected atom or a picked face: 0.4 x the colour, a component below 0.1 lifted to
// 0.6 minus it.
void DimmedColour(const double in[3], double out[3]);

// Index into a 256-entry colour table for a value within [lo, hi]; values outside clamp to the
// first and last entry.
int ColourScaleIndex(double value, double lo, double hi);

// Detail of the shared sphere and cylinder lists. Level 0 is the sphere the design names (10
// slices, 6 stacks; bonds 6 sides); coarser levels are used only when atoms are so small on screen
// that the difference cannot be seen, finer ones never.
struct kxSphereDetail {
    int slices, stacks;
};
constexpr int kLodLevels = 3;
kxSphereDetail SphereDetail(int level);
int CylinderSides(int level);
// The level for atoms whose typical radius covers pixelRadius pixels on screen.
int DetailLevel(double pixelRadius);

// Where a text starts that is centred on the view by an assumed width of 150 pixels.
void CentredMessageOffset(int w, int h, int out[2]);

// The turn of a record about one coordinate axis: the first of its three angles molRot (degrees)
// that is not zero; none when all three are zero.
struct kxAxisTurn {
    int axis = -1;
    double c = 1.0, s = 0.0;
    void Apply(double& x, double& y, double& z) const;
};
kxAxisTurn AxisTurn(const double molRot[3]);

// Where atom `a` is drawn for its position `p` of a step: p (its flipped copy when the record draws
// those), moved by the atom's own displacement and the record's shift, then turned. The drawing
// and the picking of atoms both place atoms here, so that a click selects the atom drawn under the
// pointer. The result is kept as the atom's drawn position, which bonds and texts read.
const veca& PlaceAtom(kvo_atom* a, veca* p, const mol& m, const kxAxisTurn& turn);
