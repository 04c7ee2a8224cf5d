// korvixExport: the export dialog. One is made for the active document by each export request
// (Export menu entry, Generic Output entry, script line); the main window keeps the last one. The
// dialog is a shell over kxExportCore: a panel builds its option controls and the preview, the
// controls are copied into the core's option record before a writer runs, and what the writer
// leaves goes into the preview.
#pragma once

#include "export/ExportCore.h"
#include "export/MovieCore.h"

#include <wx/dialog.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class kxWindowHost;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxSizer;
class wxFrame;
class wxNotebook;
class wxSlider;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;

// Identifiers of the dialog's buttons and of the standard-output action no control carries.
enum {
    ID_EXPORT_SHOW_ATOMS = 6930,
    ID_EXPORT_APPLY = 6931,
    ID_EXPORT_CLOSE = 6932,
    ID_EXPORT_SAVE = 6933,
    ID_EXPORT_STDOUT = 6934,
};

// Identifiers of the POV-Ray export frame's controls.
enum {
    ID_POVFRAME_PREVIEW = 6896,
    ID_POVFRAME_CLOSE = 6898,
    ID_POVFRAME_REFRESH = 6899,
    ID_POVFRAME_SAVE = 6900,
};

class korvixExport : public wxDialog, public kxExportCore {
public:
    // A child of the main window `frame`. `id` is the identifier of the export request. A Generic
    // Output entry or an Export menu entry whose panel is built makes its panel and fills the
    // preview; any other identifier leaves an empty dialog titled "Export" that is not shown.
    // `direct` goes to the panels that can write at once instead of showing themselves.
    korvixExport(kxWindowHost* frame, KorvixMolecule* molecule, int id, bool direct);
    ~korvixExport() override;

    kxWindowHost* mainFrame;
    wxBoxSizer* topSizer = nullptr;
    wxTextCtrl* previewText = nullptr;
    wxButton* saveButton = nullptr;
    wxButton* showAtomsButton = nullptr;

    // The panel of a format that has only the preview (XYZ adds "Use Displayorientation").
    void Do_PreviewOut(const kxExportPanelRow& row);
    // The VASP panel; `direct` writes the file at once instead of showing the dialog.
    void Do_vaspout(bool direct);
    // The panels of the plane-wave inputs: each fills its preview as it opens. The exciting/ELK
    // panel offers "in Bohr-Units"; ABINIT and Quantum ESPRESSO have no options.
    void Do_exciteout();
    void Do_abinitout();
    void Do_qespressoout();
    // FPLO, CrystalMaker and ADF have no options; their preview is filled before the dialog shows.
    void Do_fploout();
    void Do_crysmout();
    void Do_adfout();
    // CIF: "Set P1", the step and the displacement choices; the preview filled as it shows.
    void Do_cifout();
    // CRYSTAL06: method, basis set and the functional choices (offered for "DFT" only).
    void Do_crystal06out();
    // CPMD and Pelto: the placement options of their inputs; the text comes with Apply.
    void Do_cpmdout();
    void Do_SolSimout();
    // The NWChem panel: "Digits in Output:" only; `direct` writes the file at once instead of
    // showing the dialog, otherwise the text comes with Apply.
    void Do_nwchemout(bool direct);
    // The DL_POLY, CONQUEST and SIESTA panels: the placement options (periodic boxes ticked, or
    // SIESTA's "Clear" boxes and "Use Z-Matrix" unticked); the text comes with Apply.
    void Do_DLPOLYout();
    void Do_conquestout();
    void Do_siestaout();
    // The POV-Ray scene: mode 1 builds it and opens the POV-Ray export frame on it, mode 0 (the
    // frame's refresh) builds it again from the frame's boxes into the frame's text.
    void Do_PovRayOut(int mode);
    // Builds (again) and shows the POV-Ray export frame: the scene text, "Complex format", "Dont
    // use central atomdefinitions", and "Use Pref Files" and "Preview" where the preferences allow.
    wxString Do_PovExportOut(const wxString& title, const wxString& second);
    wxFrame* povFrame = nullptr;
    wxCheckBox* povComplexBox = nullptr;
    wxCheckBox* povInlineBox = nullptr;
    wxCheckBox* povPrefFilesBox = nullptr;  // null when the box is not offered
    wxButton* povPreviewButton = nullptr;    // null when the preview is not offered
    void PovFrameEvent(wxCommandEvent& event);
    // The Cinema 4D header file; the dialog stays hidden.
    void Do_Cinema4DOut();
    // The movie controls: a "Trajectory" page (a range of steps) and a "Vibration" page (mode,
    // amplitude, steps, repeats), the frame rate, quality and bond option, OK and Cancel (which
    // hide the dialog). Nothing in the program opens them yet; the stepping below plays them.
    void Make_MovieDialog();
    // A slider or spin control of the movie moved: its partners follow.
    void MovieAction(wxCommandEvent& event);
    void MovieActionC(wxSpinEvent& event);
    // Sets the exported record to the next (previous) frame of the movie; 0 when it is done.
    int Draw_MovieStep();
    int Draw_MovieBackStep();
    // The "PovRay Movie" entry: nothing to write yet.
    void Do_MovieOut() {}
    // "MPEG Options" and a file name, then the movie: a frame per step of the range, and the movie
    // file when ffmpeg is on the machine (export/MovieOut.h).
    void Do_MPEGMovie();
    // Runs the modal "MPEG Options" dialog (ShowModal unless a test answers it).
    std::function<int(wxDialog& options)> runMpegOptions;
    bool movieBuilding = false;
    wxNotebook* movieNotebook = nullptr;
    wxSlider* movieStartSlider = nullptr;
    wxSlider* movieStopSlider = nullptr;
    wxSpinCtrl* movieStartSpin = nullptr;
    wxSpinCtrl* movieStopSpin = nullptr;
    wxSlider* movieVibSlider = nullptr;
    wxSpinCtrl* movieVibSpin = nullptr;
    wxSlider* movieRepeatSlider = nullptr;
    wxSpinCtrl* movieRepeatSpin = nullptr;
    wxSlider* movieAmpScaleSlider = nullptr;
    wxSpinCtrl* movieVibStepsSpin = nullptr;
    wxTextCtrl* movieMaxAmpText = nullptr;
    wxCheckBox* movieAllBondsBox = nullptr;  // "All Bonds Dynamic": the stepping's full bond search
    kxMovie movie;
    kxMovieHooks movieHooks;  // the vibration dialog and trajectory module, when they are there
    // The multiplet input is not written yet: a message, and the dialog stays hidden.
    void Do_OstrelMultOut();
    // The panel of the template at `index` (from 0): preview and buttons, the template's text in
    // the preview, shown unless the main window runs hidden.
    void Do_GenericOutput(int index);
    // Runs the template into outText and the preview and enables the preview's buttons.
    void Make_GOMFile(int index);
    // Copies the controls into the option record, runs the writer of an export code and shows
    // what it left.
    void Make_File(int code, bool flag);
    void Export_Evt(wxCommandEvent& event);
    // Leaves the dialog hidden and without its document when that document is closed (the main
    // window's "document closing" notification, to which the dialog subscribes while it lives).
    void DocumentClosing(KorvixMolecule* closing);

    // The controls of a panel with the option slots they fill.
    void Register(wxCheckBox* box, std::optional<bool>& slot);
    void Register(wxTextCtrl* entry, std::optional<wxString>& slot);
    void Register(wxChoice* choice, std::optional<int>& slot);
    void ReadOptions();

    // Building blocks of the calculation-input panels: a label, an entry or a check box in a row,
    // the last two filling their option slot; and the common end of such a panel (Apply and Close,
    // the preview column, the layout, the export code, and which boundary options the structure
    // allows).
    void AddLabel(wxSizer* row, const wxString& text);
    wxTextCtrl* AddEntry(wxSizer* row, const wxString& value, std::optional<wxString>& slot, int width = 60);
    wxCheckBox* AddBox(wxSizer* row, const wxString& label, bool checked, std::optional<bool>& slot);
    void FinishCalcPanel(wxBoxSizer* column, int code);

private:
    // A panel without options whose writer runs as the dialog shows (`writeFirst`: just before).
    void Do_WholeCellOut(const wxString& title, int code, bool writeFirst);
    // "Digits in Output:" with its items, "16" selected, filling digitsChoice.
    void AddDigitsChoice(wxSizer* row);
    // The rows the calculation panels share: a new row of a column; "Max. Random Displacement";
    // "Inital Temperature"; the three per-axis boxes ("PBC in x" ... or, `clear`, "Clear x=0" ...);
    // "Tolerance" with its default, "Fixed Displacement" and the three displacement entries.
    wxSizer* AddRow(wxBoxSizer* column);
    void AddRandomRow(wxBoxSizer* column);
    void AddTemperatureRow(wxBoxSizer* column);
    std::vector<wxCheckBox*> AddAxisBoxes(wxBoxSizer* column, bool clear, bool checked);
    void AddToleranceRows(wxBoxSizer* column, const wxString& tolerance);
    // A choice of `items` in a row, `selection` selected, filling its slot.
    wxChoice* AddChoice(wxSizer* row, const wxArrayString& items, int selection, std::optional<int>& slot);
    void Do_PlacementOut(int code);
    // The preview column (preview, "Save to File", "Show Atoms", both disabled) in `column`.
    void AddPreviewColumn(wxBoxSizer* column);
    // Apply and Close under the options column, the preview column beside it, and the dialog
    // fitted to both.
    void FinishPanel(wxBoxSizer* options, int align);
    void ShowResult(kxWritten result);

    // Copies the check boxes back from their slots (a writer may tick one).
    void WriteBackBoxes();
    kxMovieControls MovieControls() const;
    void ShowMovieControls(const kxMovieControls& c);

    std::vector<std::pair<wxCheckBox*, std::optional<bool>*>> boxes_;
    std::vector<std::pair<wxTextCtrl*, std::optional<wxString>*>> entries_;
    std::vector<std::pair<wxChoice*, std::optional<int>*>> choices_;
    int closingSubscription_ = 0;
    std::vector<wxChoice*> functionalChoices_;
};
