// The analysis dialogs of a trajectory module window: radial, angular and dihedral distribution
// functions, distances, angles and dihedrals of picked atoms against the step, and mean-square
// displacements. Each copies its fields into the form of src/analysis/TrajectoryAnalysis.h, runs
// the computation and shows its message, writes its file or adds its page to the module's one
// property window.
#pragma once

#include "analysis/TrajectoryAnalysis.h"

#include <wx/dialog.h>

#include <initializer_list>
#include <memory>

class KorvixMolecule;
class kxPropertyHost;
class kxWindowHost;
class mol;
class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxSizer;
class wxTextCtrl;

// Identifiers of the analysis dialogs' controls.
enum {
    ID_ANA_ATOM_A = 6391,
    ID_ANA_MSD_ATOM = 6392,
    ID_ANA_ATOM_B = 6393,
    ID_ANA_ATOM_C = 6394,
    ID_ANA_ATOM_D = 6395,
    ID_ANA_MIN_DIST = 6396,
    ID_ANA_MAX_DIST = 6397,
    ID_ANA_BINS = 6398,
    ID_ANA_MIN_Z = 6399,
    ID_ANA_MAX_Z = 6400,
    ID_ANA_START_STEP = 6406,
    ID_ANA_STOP_STEP = 6407,
    ID_ANA_DIFF_STEP = 6408,
    ID_ANA_CALC = 6409,
    ID_ANA_CALC_ALL = 6410,
    ID_MSD_CALC = 6411,
    ID_MSD_CALC_ALL = 6412,
    ID_ANA_CLOSE = 6413,
    ID_MSD_CLOSE = 6414,
};

// The dialogs take the property window slot of the window that opens them (the trajectory
// module's): the first plot makes the window there, every later plot adds a page to it.
using kxPlotSlot = std::unique_ptr<kxPropertyHost>;

// The parts every analysis dialog has: the records it works on, its construction guard, the rows
// of its column and the way a result is shown.
class kxAnalysisDialog : public wxDialog {
public:
    kxAnalysisDialog(kxPlotSlot* propWindow, kxWindowHost* frame, KorvixMolecule* doc, const wxString& title,
                     long style);
    ~kxAnalysisDialog() override;

    int building = 1;
    kxPlotSlot* propWindow;  // not owned
    KorvixMolecule* doc;
    ::mol* mol;  // the document's current record when the dialog was made
    kxWindowHost* frame;

protected:
    // The source of a calculation: this dialog's record, the active document's steps and census.
    kxTrajSource Source() const;
    // Shows the message, writes the file or adds the page of a result.
    void Deliver(const kxAnalysisResult& result);
    // A row "label + field" aligned right; the field is 70 x 30 and empty.
    wxTextCtrl* AddField(wxSizer* column, const wxString& label, int id);
    // A sort list in report view with one column headed by its label.
    wxListCtrl* AddList(wxSizer* row, const wxString& label, int id);
    // Empties the lists and fills each with the active document's census (made anew).
    void FillSortLists(std::initializer_list<wxListCtrl*> lists);
    // The number of geometry steps of the active record, as "%d".
    wxString StepCountText() const;
    // The buttons "Calc It" and "Close" in a centred row.
    void AddCalcClose(wxSizer* column);
    // Fits, places beside the main window and ends the construction guard.
    void FinishLayout(wxSizer* column);
    static int Selected(const wxListCtrl* list);

private:
    int closingSubscription_ = -1;
};

// The radial, angular and dihedral distribution dialogs: a row of sort lists above the distance
// window, the bins and the step range.
class kxDistributionDialog : public kxAnalysisDialog {
public:
    kxDistributionDialog(kxPlotSlot* propWindow, kxWindowHost* frame, KorvixMolecule* doc, const wxString& title);

    wxTextCtrl *minDistText, *maxDistText, *binsText, *startText, *stopText, *diffText;

protected:
    // The six fields, in the dialogs' order.
    void AddRangeRows(wxSizer* column);
    // Their defaults; "Stop Step" the number of steps.
    void SetRangeDefaults(const wxString& maxDist);
    template <class Form>
    void ReadRange(Form& f) const;
};

class RDF_Module : public kxDistributionDialog {
public:
    RDF_Module(kxPlotSlot* propWindow, kxWindowHost* frame, KorvixMolecule* doc, const wxString& title);
    void SetRDF();
    void MakeRDF(wxCommandEvent& event);
    void MakeAllRDF(wxCommandEvent& event);
    kxRdfForm Form() const;

    wxTextCtrl *minZText, *maxZText;
    wxListCtrl *listA, *listB;
    wxCheckBox *useZCheck, *saveCheck;

private:
    wxDECLARE_EVENT_TABLE();
};

// The angular (three lists) and the dihedral (four lists) distribution dialogs.
class ADF_Module : public kxDistributionDialog {
public:
    ADF_Module(kxPlotSlot* propWindow, kxWindowHost* frame, KorvixMolecule* doc, const wxString& title);
    void SetADF();
    void MakeADF(wxCommandEvent& event);
    kxAngleForm Form() const;

    wxListCtrl *listA, *listB, *listC, *listD = nullptr;
    wxCheckBox* saveCheck;

protected:
    ADF_Module(kxPlotSlot* propWindow, kxWindowHost* frame, KorvixMolecule* doc, const wxString& title, bool fourLists);

private:
    wxDECLARE_EVENT_TABLE();
};

class DDF_Module : public ADF_Module {
public:
    DDF_Module(kxPlotSlot* propWindow, kxWindowHost* frame, KorvixMolecule* doc, const wxString& title);
    void SetDDF() { SetADF(); }
    void MakeDDF(wxCommandEvent& event) { MakeADF(event); }
};

class Dist_Module : public kxAnalysisDialog {
public:
    Dist_Module(kxPlotSlot* propWindow, kxWindowHost* frame, KorvixMolecule* doc, const wxString& title);
    void MakeAll(wxCommandEvent& event);
    kxDistForm Form() const;

    wxCheckBox *saveCheck, *pbcCheck;
    wxTextCtrl *startText, *diffText, *stopText;

private:
    wxDECLARE_EVENT_TABLE();
};

class MSD_Module : public kxAnalysisDialog {
public:
    MSD_Module(kxPlotSlot* propWindow, kxWindowHost* frame, KorvixMolecule* doc, const wxString& title);
    void SetMSD();
    void MakeMSD(wxCommandEvent& event);
    void MakeAllMSD(wxCommandEvent& event);
    kxMsdForm Form() const;

    wxTextCtrl *startText, *stopText, *diffText;
    wxListCtrl* listA;
    wxCheckBox *saveCheck, *sqrtCheck;
    wxButton *calcButton, *calcAllButton;

private:
    wxDECLARE_EVENT_TABLE();
};
