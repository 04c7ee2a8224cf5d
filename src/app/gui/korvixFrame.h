// The main window.
#pragma once

#include "app/CommandLine.h"
#include "app/MenuTable.h"
#include "view/gui/kxViewHost.h"

#include <wx/colordlg.h>
#include <wx/frame.h>
#include <wx/toplevel.h>
#include <wx/gdicmn.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class wxDialog;

struct _angle;
struct rgbcolor;
class kvo_atom;
struct _dihed;
class AtomPrefDial;
class AtomPrefsFrame;
class CalcABond;
class CalcAtom;
class CalcBond;
class BrioZone;
class Crystal;
class CrystalPlane;
class ReRangeMod;
class diffract;
class ZoomDialog;
class ForceZoomDialog;
class MagMomZoomDialog;
class ArrowZoomDialog;
class Polyhedron;
struct kxAtomKeyRow;
class MeassureWin;
class gomExport;
class Property;
class korvixExport;
class kxAppMenus;
class kxFrameOpsGui;
class kxToolWindows;
struct kxRect;
class kxGLCanvas;
class wxGLContext;
class MStepDialog;
class VibDialog;
class OrbitDialog;
struct kxStepHooks;
struct kxModuleRow;

struct kxPrintOptions;

class korvixFrame : public wxFrame, public kxViewHost {
public:
    korvixFrame(wxWindow* parent, kxAppMenus* app, const wxString& title, const wxPoint& pos, const wxSize& size,
                long style = wxDEFAULT_FRAME_STYLE);
    ~korvixFrame() override;

    kxAppMenus* app;
    wxFrame* secondFrame = nullptr;
    // The Options window's frame (hidden; a child window, destroyed with the main window).
    AtomPrefsFrame* prefsFrame = nullptr;
    // The Atom Preferences dialog, made at its first opening and hidden, never destroyed, after.
    AtomPrefDial* atomPrefDialog = nullptr;
    // The powder-diffraction dialog of Diffraction > X-Ray (a child window; each use of the entry
    // makes a new one).
    diffract* diffractDialog = nullptr;

    // Modal dialogs go through these, so that a test (or a run without a person) can answer them.
    // The colour chooser: true and the chosen colour in `data` on OK.
    std::function<bool(wxColourData& data)> runColourDialog;
    // Shows the "Print Options" dialog; null: the modal dialog itself (a test answers instead).
    std::function<bool(kxPrintOptions& options)> runPrintOptions;

    // Event handlers of the main window, bound from the event table.
    void ChooseMol(wxCommandEvent& event);
    void ChangeDisp(wxCommandEvent& event);
    void Open_Export(wxCommandEvent& event);
    void Open_ModuleDialog(wxCommandEvent& event);
    void Open_Props(wxCommandEvent& event);
    void handleAtom(wxCommandEvent& event);
    void showallAtom(wxCommandEvent& event);
    void Do_Diverses(wxCommandEvent& event);
    void OnSavePicture(wxCommandEvent& event);
    void FileOpen(wxCommandEvent& event);
    void Close_ModuleDialog(wxCommandEvent& event);
    void Do_SingleStep(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void HelpMe(wxCommandEvent& event);
    void Open_PrefDial(wxCommandEvent& event);
    void Open_AtPrefDial(wxCommandEvent& event);
    void ChooseColor(wxCommandEvent& event);
    void DetFileOpen(wxCommandEvent& event);
    void FileMerge(wxCommandEvent& event);
    // File > Close: asks about unsaved changes of the active document, then closes it.
    void MolClose(wxCommandEvent& event) override;
    bool CloseAsking(const wxString& when) override;
    // Closes the active document without a question (a builder's own empty document, a test).
    void CloseActive();
    // True when the document may go: it holds no unsaved change, or the person saved it or chose to
    // discard the changes; false when the person cancelled (or the save did not happen). `when`
    // ends the question ("before it is closed", "before it is read again").
    bool MayLoseChanges(KorvixMolecule* doc, const wxString& when);
    void Speicher_Molecule_Intern(wxCommandEvent& event);
    void Speicher_Molecule_CML(wxCommandEvent& event);
    void printMolecule(wxCommandEvent& event);
    void handleAtomkey(wxCommandEvent& event);

    // The openers of the module table's rows (ModuleTable.h): each opens, shows or toggles the
    // window of its row on the document, once the dispatcher found that the row's needs are met.
    void OpenBondDialog(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenAutoBondDialog(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenAtomDialog(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenPolyhedraDialog(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenPlaneWindow(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenStepPlayer(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenVibrationDialog(const kxModuleRow& row, KorvixMolecule* doc);
    void ToggleVibrationArrows(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenEllipsoidDialog(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenViewControl(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenSecondWindow(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenScaleDialog(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenMeasureWindow(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenInputDialog(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenNewZMatrix(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenNewMolecule(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenNewCrystal(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenModuleOfKind(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenGulpJob(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenPropertyWindow(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenMergeMolecules(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenOrbitalDialog(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenPeltoSetup(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenSymmetryModule(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenGomEditor(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenVaspJob(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenPhononSetup(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenBrillouinZone(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenCompareCrystals(const kxModuleRow& row, KorvixMolecule* doc);
    void OpenReRange(const kxModuleRow& row, KorvixMolecule* doc);
    // The click action of the Handle menu on the picked atoms of the active document, and the free
    // text of the Text action at a pixel of the view (AtomTools.h).
    void Do_HandleAtom();
    // Refreshes the measurement window of the active document, when it has one.
    void UpdatePickInfo();
    void Do_HandleText(int x, int y);
    // The atom tools on the current structure record of the active document (AtomTools.h,
    // AtomSwitches.h, GeometryTools.h); the undo list reaches the same ones through kxFrameOps.
    void Handle_Atom(kvo_atom* atom);
    void Handle_Bond(kvo_atom* a, kvo_atom* b, int type, int action, int redraw, bool dynamic, bool useColour,
                     bool setRadScale, double radScale, rgbcolor* colour, int form);
    void Handle_Distance(kvo_atom* a, kvo_atom* b, int type, int action, int redraw);
    void Handle_Angle(kvo_atom* a, kvo_atom* b, kvo_atom* c, int type, int action, int redraw);
    void Handle_Dihedral(kvo_atom* a, kvo_atom* b, kvo_atom* c, kvo_atom* d, int type, int action, int redraw);
    void Handle_Symbols(kvo_atom* atom);
    void Handle_Charge1(kvo_atom* atom);
    void Handle_Charge2(kvo_atom* atom);
    void Handle_MagMom1(kvo_atom* atom);
    void Handle_MagMom2(kvo_atom* atom);
    void Handle_MagMomArrow(kvo_atom* atom);
    void Handle_SetLabel(kvo_atom* atom);
    void Handle_TrackAtom(kvo_atom* atom);
    void Handle_ColScaleAtom(kvo_atom* atom);
    void Handle_ColourAtom(kvo_atom* atom);
    void Handle_Triangle();
    void Handle_CubePlane();

    // Makes the document at a list position the active document of the current view; null (and no
    // active document) for a position out of range.
    KorvixMolecule* Set_Actmol(int position) override;
    // Lists a copy of `source` under `name` with its own Molecule-menu entry and returns it, not
    // active (see kxCopy_Molecule); the second document is not used.
    KorvixMolecule* Copy_Molecule(KorvixMolecule* source, KorvixMolecule* ignored, const wxString& name,
                                  bool onlyShown, bool fullCopy);
    // Forgets the picked atoms, triangle and plane of the active document.
    void Clear_Selection();
    // Hides the module dialogs of the active document.
    void DialogClose(int = 0);
    // The atom-key chooser: true with the ticks in `rows` after "Apply".
    std::function<bool(std::vector<kxAtomKeyRow>& rows)> runAtomKeyDialog;
    // The view-control and arrow-scale dialogs: made at their first opening, hidden (never
    // destroyed) after; child windows of the main window.
    ZoomDialog* zoomDialog = nullptr;
    ForceZoomDialog* forceZoomDialog = nullptr;
    MagMomZoomDialog* magMomZoomDialog = nullptr;
    ArrowZoomDialog* arrowZoomDialog = nullptr;
    int MagMomOrientation() const override;
    // The merge partner chooser: returns the chosen entry (0 is "Cancel").
    std::function<int(const wxArrayString& choices)> runMergeDialog;

    // Opens a structure or property file named on the command line; false with the reason when
    // no document came of it.
    // With `tell`, a file that is missing or no regular file is also told as File > Open tells it.
    bool OpenStartFile(const kxStartAction& action, wxString* reason, bool tell = false);

    // Loads a script file (not replayed); true when one of its lines is "quit". Nothing is loaded
    // when the file cannot be read.
    bool ScriptOpen(const wxString& path, bool, const wxString& name);
    // Runs the lines of the loaded scripts on the active document.
    void ReplayScript();
    // Runs the loaded scripts on each of the documents in turn, each made the active one; a "quit"
    // of a script ends the program after the last document's run.
    void ReplayScriptOnEach(const std::vector<KorvixMolecule*>& docs);
    // While set, a script's "quit" is noted in `scriptQuitHeld` instead of ending the program.
    bool holdScriptQuit = false;
    bool scriptQuitHeld = false;
    // The export dialog of the last export request (a child window); null before the first.
    korvixExport* exportDialog = nullptr;
    // Loads an output template and adds its Generic Output entry; false when it cannot be read.
    bool GOMOpen(const wxString& path);

    // Redraws the current view: its active document, or the screen that says there is none; then
    // shows the frame.
    void DrawFrame() override;
    // Viewport and projection for a view of width x height screen pixels (see kxGLCanvas::ScreenSize).
    void FrameResized(double width, double height);
    // Sets the projection kind and applies it for the current view's size.
    void Change_Persp(bool perspective) override;
    // Puts back the GL state that selection passes change.
    void EnforceState() override;
    // Box and view size of a document.
    void calculateMoleculeExtents(KorvixMolecule* document);
    // The initial orientation of the current record: its stored one, or the document's default view.
    void DefaultRot(KorvixMolecule* document);
    // Reads width x height RGB pixels of the back buffer from the lower left corner into data.
    unsigned char* ReadGL(unsigned char* data, int width, int height);
    // Renders the current view and writes it (four times as large with `enlarge`; a movie frame is
    // written at the view's size); false when nothing was written.
    bool Save_Picture(const wxString& path, wxBitmapType type, bool enlarge = true);
    void SaveMovieFrame(const wxString& path);
    bool IsShown() const override { return wxFrame::IsShown(); }
    // The current view as a GL view (null when there is none).
    kxGLCanvas* View() const;

    // Makes the main view and the view of the second window with the GL context they share, the
    // main view current; with glAttributes the views ask for double buffer, 16-bit depth and RGBA.
    void CreateViews(bool glAttributes);
    // Title of the main or the second window from the current view's active document.
    void Set_Title();
    // Where a dialog of the given outer size goes: beside the main window, else below its menu
    // bar, on the screen (kxPlaceWindow).
    wxPoint Get_OptPosition(int width, int height) override;
    // Moves a window that stands over the menu bar or off the screen to where Get_OptPosition puts
    // it; a window larger than the room takes the room and its contents scroll. With `showing`
    // (the window is being shown) a window that covers another shown window moves where it covers
    // none, when the screen has room for that, else where it covers least. A window placed well
    // stays where it is.
    void PlaceToolWindow(wxTopLevelWindow* window) override { PlaceToolWindow(window, true); }
    void PlaceToolWindow(wxTopLevelWindow* window, bool showing) { PlaceToolWindow(window, showing, showing); }
    // The same, with `amongShown` apart from `showing`: the shown windows count for a window the
    // window manager has just framed that was placed off them as it showed. `together`: the
    // windows that opened with it, which it keeps off before the others where the screen has no
    // place free of them all. True when the shown windows moved it off the place it would take
    // alone.
    bool PlaceToolWindow(wxTopLevelWindow* window, bool showing, bool amongShown,
                         const std::vector<wxTopLevelWindow*>& together = {});
    void FitToolWindow(wxTopLevelWindow* window, const wxRect& frame) override;
    wxWindow* HostWindow() override { return this; }

    // Opening files under the main window's names (FileOpen.h).
    void CharFileOpen(const wxString& path, int forcedCode);
    void CharFileOpen(const wxArrayString& lines, int forcedCode, const wxString& path, int structNumber);
    bool CharPropsOpen(const wxString& path, bool addToActive, int readMode);
    void CharPropsOpen(const wxArrayString& lines, const wxString& name, int code, bool addToActive, int readMode);
    // The angle and dihedral markers measured at a step, with their lines (GeometryTools.h).
    static void Calc_Angle(_angle* marker, int step);
    static void Calc_Dihedral(_dihed* marker, int step);

    // The virtual trackball and its vector helpers (Trackball.h, Quaternion.h).
    static void trackball(float q[4], double p1x, double p1y, double p2x, double p2y);
    static double tb_project_to_sphere(double r, double x, double y);
    static void axis_to_quat(double a[3], double phi, float q[4]);
    static void add_quats(const float q1[4], const float q2[4], float dest[4]);
    static void normalize_quat(float q[4]);
    static void build_rotmatrix(float m[4][4], const float q[4]);
    static void vzero(float v[3]);
    static void vset(double v[3], double x, double y, double z);
    static void vsub(const double a[3], const double b[3], double out[3]);
    static void vadd(const double a[3], const double b[3], double out[3]);
    static void vcopy(const double from[3], double to[3]);
    static void vcross(const double a[3], const double b[3], double out[3]);
    static double vlength(const double v[3]);
    static void vscale(double v[3], double s);
    static void vnormal(double v[3]);
    static float vdot(const float a[3], const float b[3]);

    // The handler that the event table gives the event, run even for a command that waits for its
    // subsystem (the menus and the table never do that; a test that checks the waiting list does).
    void RunHandler(wxCommandEvent& event);

private:
    void OnCommand(wxCommandEvent& event);
    void ToggleInfoWindow();

    // The molecule info window of each document, made on first use; child windows of the main window.
    std::map<KorvixMolecule*, wxDialog*> infoWindows_;
    // Puts the document's information, as it now is, into its info window when it has one.
    void RefreshInfoWindow(KorvixMolecule* doc);
    // The output-template editor of each document that opened one; child windows of the main window.
    std::map<KorvixMolecule*, gomExport*> gomDialogs_;
    // The bond dialogs of each document, made on first use, hidden between uses and let go of when
    // their document closes; child windows of the main window.
    std::map<KorvixMolecule*, CalcABond*> autoBondDialogs_;
    std::map<KorvixMolecule*, CalcBond*> bondDialogs_;
    std::map<KorvixMolecule*, Crystal*> crystalDialogs_;

public:
    // The crystal module dialog of a document; null when it has none.
    Crystal* CrystalDialog(KorvixMolecule* doc) const;
    // The document's crystal module dialog, made (not shown) with the title and new-crystal flag
    // given when it has none yet.
    Crystal* MakeCrystalDialog(KorvixMolecule* doc, const wxString& title, bool newCrystal);
    // The plane window and the re-range window of a document; null when it has none.
    CrystalPlane* PlaneWindow(KorvixMolecule* doc) const;
    ReRangeMod* ReRangeWindow(KorvixMolecule* doc) const;
    // The window of the last Brillouin zone made; null before the first.
    BrioZone* BrillouinWindow() const { return brioZone_; }
    // The step player, vibration dialog and orbital dialog of a document; null when it has none.
    MStepDialog* StepDialog(const KorvixMolecule* doc) const;
    VibDialog* VibDialogOf(const KorvixMolecule* doc) const;
    OrbitDialog* OrbitDialogOf(const KorvixMolecule* doc) const;
    bool VibAnimating(const KorvixMolecule* doc) const override;
    int ShownOrbital(const KorvixMolecule* doc, bool* simpleLobes) const override;
    // Shows the document's crystal dialog (made with the title when it has none) with its crystal
    // page filled from the current record's cell.
    void ShowCrystalDialog(KorvixMolecule* doc, const wxString& title);
    // The quantum-chemistry module of a molecule record (the document's current one): shown again
    // when the document keeps one, else made; kept only when it holds a reader's controls.
    void OpenQCModule(KorvixMolecule* doc, mol* record);

private:
    std::map<KorvixMolecule*, MeassureWin*> measureWins_;
    std::map<KorvixMolecule*, CalcAtom*> atomDialogs_;
    std::map<KorvixMolecule*, Polyhedron*> polyhedra_;
    // The plane window of each document (made once, hidden between uses) and its re-range window
    // (made anew at each opening); child windows, let go of when their document closes.
    std::map<KorvixMolecule*, CrystalPlane*> crystalPlanes_;
    std::map<KorvixMolecule*, ReRangeMod*> reRanges_;
    // The animation dialogs of each document that opened one, made once and hidden between uses;
    // each lets go of its document (stopping its timer) and goes when the document closes.
    std::map<const KorvixMolecule*, MStepDialog*> stepDialogs_;
    std::map<const KorvixMolecule*, VibDialog*> vibDialogs_;
    std::map<const KorvixMolecule*, OrbitDialog*> orbitDialogs_;
    // What the step player and the vibration dialog of a document ask of this window.
    kxStepHooks AnimationHooks(KorvixMolecule* doc);
    BrioZone* brioZone_ = nullptr;
    void ToggleMeasureWindow(KorvixMolecule* doc);
    // The input-writer dialogs of each document by command (Gaussian, GAMESS-US, LMTO, EHT, ESFF),
    // made anew at each opening; child windows, let go of when their document closes. The energy
    // curve windows of replaced ESFF dialogs stay open until their document closes.
    std::map<int, std::map<KorvixMolecule*, wxDialog*>> inputDialogs_;
    std::map<KorvixMolecule*, std::vector<std::unique_ptr<Property>>> esffCurves_;
    void OpenInputDialog(int id, KorvixMolecule* doc, const wxString& title);
    int docClosingSubscription_ = 0;
    void DocumentClosing(KorvixMolecule* doc);
    // Shows or hides the property window shown for the active document, when there is one.
    void PropsShowMeAll(bool show);
    // What the document layer asks of this window (kxCore::ops).
    std::unique_ptr<kxFrameOpsGui> frameOps_;
    // Places the windows that show and closes them by Escape while this window lives.
    std::unique_ptr<kxToolWindows> toolWindows_;
    // The main window's rectangle, where its menu bar ends and the work area of its screen.
    void ScreenRects(kxRect* main, int* menuBottom, kxRect* area);
};
