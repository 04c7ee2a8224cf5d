// kxGLCanvas: an OpenGL view. There are two, the main view and the view of the second window; both
// draw through the one GL context of the main window. Each view has its own active document,
// background colour and movie-frame switch (kxViewDoc). The renderers that fill a frame are
// methods of this class; the mouse handling (navigation, picking, popup menus) lives in
// kxGLCanvasMouse.cpp.
#pragma once

#include "model/IsoSurface.h"
#include "model/kvobond.h"
#include "view/PickHits.h"
#include "view/ViewPopup.h"
#include "view/gui/kxBitmapText.h"
#include "view/gui/kxGLCanvasBatch.h"
#include "view/gui/kxViewHost.h"

#include <wx/glcanvas.h>

#include <GL/gl.h>

#include <functional>
#include <vector>

class KorvixMolecule;
class kvo_atom;
class mol;
class kvo_triangles;
class kvo_cubeplanes;
class wxMenu;
struct _text;
struct kxGridPage;
struct kxAtomPass;

// Display lists, compiled once into the shared context under fixed numbers.
enum kxDisplayList : GLuint {
    DL_SPHERE_FINE = 20482,      // sphere 32 x 32
    DL_ELLIPSOID_CUT = 21504,    // three spheres cut by clip planes 0..2
    DL_ELLIPSOID_RINGS = 20992,  // sphere with three black rings
    DL_SPHERE = 20481,           // sphere 10 x 6, the atom sphere of every record
    DL_ARROW = 20496,            // arrow along +z: shaft 1, cone 0.3
    DL_CYLINDER = 20484,         // closed cylinder, 6 sides
    DL_CYLINDER_NOCULL = 20544,  // the same without face culling
    DL_AXIS_LETTERS = 40,
    DL_AXES = 41,
    DL_AXES_LINES = 42,
    DL_AXES_CRYST = 43,
    DL_AXES_LINES_CRYST = 44,
    DL_CELL_AXES = 141,
    DL_CELL_AXES_CRYST = 143,
    DL_CUBE = 200,
    // Coarser spheres and cylinders for atoms too small on screen to show the difference:
    // DL_LOD_SPHERE + level and DL_LOD_CYLINDER + level (level 0 is the lists above).
    DL_LOD_SPHERE = 30000,
    DL_LOD_CYLINDER = 30100,
    DL_LOD_CYLINDER_NOCULL = 30200,
};

class kxGLCanvas : public wxGLCanvas, public kxViewDoc {
public:
    kxGLCanvas(kxViewMenus* app, wxWindow* parent, kxViewHost* frame, const int* attribList, wxWindowID id = -1,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
               const wxString& name = "kxGLCanvas", double r = 0.4, double g = 0.4, double b = 0.4);
    ~kxGLCanvas() override;

    int handlerDepth = 0;
    kxViewMenus* app;
    kvo_atom* movedAtom = nullptr;
    int dragLabel = 0;
    float rotMatrix[4][4];
    float invRotMatrix[4][4];
    kxViewHost* frame;
    int glReady = 0;
    int lastX = 0, lastY = 0, pressX = 0, pressY = 0;

    // Makes this view the current view of the main window and the context current on it.
    void Change_Canvas();
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    // Pictures drawn for paint events so far.
    unsigned PaintedPictures() const { return paintedPictures_; }
    // One-time GL set-up of the shared context: display lists, lights, materials, global state.
    void Init_GL();
    // Text, lines and points drawn for this view's screen scale (see kxBitmapText.h); the lists that
    // hold text are compiled again when the scale changed. Called before a picture is drawn.
    void FitDrawingScale();
    // Applies the view projection for an aspect to the projection matrix (left in model-view mode).
    void Set_Projection(double aspect);
    // Makes the shared context current on this view; false when there is none.
    bool MakeCurrent();
    // A desktop that scales its screen (by 2 on a high-resolution screen) gives the view's size and
    // the mouse in logical pixels; OpenGL draws and reads in the screen's own pixels. The viewport,
    // the projection, the pick passes and every picture read back use the screen pixels.
    double PixelScale() const;
    // The view's client area in screen pixels.
    wxSize ScreenSize() const;
    // The screen pixel under a mouse position given in logical pixels (origin top left).
    wxPoint ScreenPoint(int x, int y) const;

    // Mouse handling (kxGLCanvasMouse.cpp).
    void OnMouse(wxMouseEvent& event);
    void MouseThing(wxMouseEvent& event);
    void Popup_Menu(wxCommandEvent& event);
    // The selection pass of the document's pick code (KorvixMolecule::pickPass) for one record,
    // drawn under the transforms of the last drawing.
    void RenderPickPass(KorvixMolecule* doc, mol* m);

    // ---- picking (kxGLCanvasPick.cpp): the object under the pointer (x, y in logical pixels as the
    // mouse gives them, origin top left), or null; *depth receives the depth of the hit and keeps
    // its value when nothing is hit.
    kvo_atom* pickScene(KorvixMolecule* doc, int x, int y, double* depth);
    kvo_bond* pickBonds(KorvixMolecule* doc, int x, int y, double* depth);
    kvo_triangles* pickTriangle(KorvixMolecule* doc, int x, int y, double* depth);
    kvo_triangles* pickSTriangle(KorvixMolecule* doc, int x, int y, double* depth);
    kvo_cubeplanes* pickCubePlane(KorvixMolecule* doc, int x, int y, double* depth);
    void renderPickAtoms(mol* m);
    // Names the bonds of the list from `first` on; returns the next free name.
    GLuint renderPickBonds(bondL* list, GLuint first, mol* m);
    void renderPickTriangles(int flag, mol* m);
    void renderPickCubePlane(int flag, mol* m);

    // ---- clicks and popup menus (kxGLCanvasMouse.cpp)
    // The pick click at (x, y): label edit, or the picks and what they select.
    void doPick(int x, int y);
    // The atom the last pick click acted on (null when none did).
    kvo_atom* lastPick = nullptr;
    // Sets the check marks and enabled states and returns the menu a right click shows.
    wxMenu* PrepareMenu();
    // Sets one entry of a menu; the Anaglyph submenu's check marks from the stereo state.
    static void ApplyMenuState(wxMenu* menu, const kxMenuItemState& s);
    void ShowStereoState();
    // The label dialog: text, size, whether the size row is shown; true on Apply. Empty: the
    // modal dialog.
    std::function<bool(wxString* text, int* size, bool withSize)> runLabelDialog;

    // ---- renderers of one structure record (the document's drawing calls them in order)
    void renderCoord(KorvixMolecule* doc, mol* m, int eye);
    void Render_Key(mol* m);
    void renderAtoms(mol* m);
    void renderBonds(bondL* list, mol* m);
    void renderColBonds(bondL* list, mol* m);
    void renderSureBonds(bondL* list, mol* m);
    void renderGitBonds(mol* m, bondL* lines);
    void renderLabel(mol* m);
    void renderCharge(int kind, mol* m);
    void renderEnergy(int kind, mol* m);
    void renderMagMom(int kind, mol* m);
    void renderDispLabel(mol* m);
    void Render_Message(const wxString& text);
    void renderNoMolecule();
    void renderNoDrawMolecule();
    void renderTriangles(mol* m);
    void renderCubePlanes(mol* m);
    void renderOrbitals(mol* m);
    void renderSimpleOrbitals(mol* m);
    void render_Spezial(mol* m);
    void Render_Clipping(int on, mol* m);
    void Render_ColorScale(mol* m);
    // The colour bar of a data page: its colour, grey or inverted grey table (the document's
    // switches) with the page's end labels ("-" and the upper one when the scale is symmetric).
    void Render_ColorScale(const kxGridPage* page, mol* m);
    // Slice 0 of a page, when built: its clipped polygon with the slice texture, unlit.
    void Render_Slice(const kxGridPage* page, mol* m);
    // The isosurface pieces of a data page (page may be null: preference set 0's colours), lit,
    // in the page's opacity; a triangle is drawn when one of its corners is shown.
    void Render_IsoSurface(const kxGridPage* page, double opacity, const CIsoSurfaceL* pieces, const rgbcolor* color,
                           mol* m);

    // The text colour of the document's preference set (the inverse of the background when the
    // person chose none).
    void TextColour(double out[3]) const;
    // The arrow colour of preference set 0.
    void ArrowColour(double out[3]) const;
    // The positive or negative surface colour of the document's preference set (of set 0 with
    // firstSet).
    void SurfaceColour(bool negative, double out[3], bool firstSet = false) const;
    // Decimals of charges and moments ('c'), energies ('e') and temperatures ('t').
    int Decimals(char kind) const;
    // The detail level of spheres and cylinders chosen for the current frame.
    int detailLevel = 0;
    // Plain spheres and single bonds of the frame, drawn in one call each (see kxGLCanvasBatch).
    kxBatch atomBatch, bondBatch;

private:
    unsigned paintedPictures_ = 0;

    void DrawColourBar(mol* m, const std::function<const unsigned char*(int)>& entry, const wxString& lower,
                       const wxString& upper);
    std::vector<kxHitRecord> SelectPass(KorvixMolecule* doc, int x, int y, int pass, int record, size_t names);
    void ApplyPickProjection(int x, int y);
    void BeginFacePass(KorvixMolecule* doc);
    void EndFacePass();
    double DrawnDocViewSize() const;
    int MouseLayout() const;
    bool EditLabel(_text* label, bool withSize);
    void DragStep(bool control, int x, int y);
    void PanStep(KorvixMolecule* doc, int x, int y, double dx, double dy, bool moveMode);
    void MoveModeStep(KorvixMolecule* doc, int x, int y, double dx, double dy);
    void FollowInOtherView();
    bool DoubleClick(int x, int y);
    void PickClick(int x, int y);
    // Hands the atom under the mouse (or none) to the document's picking molecule builder; false
    // when the document has no shown builder.
    bool BuilderPick(int x, int y);
    void StepDocument(int direction);
    void RereadDocument(wxCommandEvent& event);

    // The active document of the main window's current view (the document being drawn).
    KorvixMolecule* DrawnDoc() const;
    void RefreshRotation(mol* m);
    void CompileLists();
    void CompileTextLists();
    void DrawLabelText(const wxString& text);
    void DrawBondValue(kvo_bond* b, double r, int step, bool withTens, const double textColour[3]);
    void DrawMultiplicity(int type, double bondLength, bool offsetAlongY, GLuint cyl, GLuint cylNoCull);
    // The sphere (or ellipsoid, or X-atom form) of one atom and its arrows, at the atom's place.
    void DrawAtomBody(const kxAtomPass& pass, kvo_atom* a, mol* m, double radius, bool tracked, const double col[3],
                      const double drawn4[4], const double esc[3], const double erot[3]);
    void DrawAtomArrows(const kxAtomPass& pass, kvo_atom* a, mol* m, double radius, bool tracked, int k);
    GLuint SphereList(const mol* m) const;
    GLuint CylinderList(const mol* m) const;
    GLuint CylinderNoCullList(const mol* m) const;

    wxDECLARE_EVENT_TABLE();
};

// Initialises GLUT once for its bitmap fonts.
void kxInitGlut();
// The same with the program's own argument list: GLUT takes its options out of it (argc and argv
// are updated), once; later calls change nothing.
void kxInitGlut(int* argc, char** argv);
// Lets the C library keep the memory that software GL takes and gives back on every frame, instead
// of returning it to the system and having it mapped and zeroed afresh for the next frame.
void kxKeepFrameMemory();
// Turns +z onto the direction of an arrow or bond (DX, DY, DZ, polar angle Alpha and azimuth Beta
// in degrees).
void kxOrientArrow(double dx, double dy, double dz, double alpha, double beta);
