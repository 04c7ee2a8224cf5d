// The analyses of a periodic trajectory: radial, angular and dihedral distribution functions,
// distance, angle and dihedral plots of picked atoms and the mean-square displacement. Each takes
// the fields of its dialog as plain data and the records it works on, and gives back either a
// refusal (the message to show), or a plot page (data block, name, kinds, title, labels and range
// texts), or the lines of a save file. The dialogs in src/analysis/gui only copy their controls
// into these forms and show what comes back.
//
// Steps are counted from 1 as the dialogs show them; the positions of step n are those stored
// under index n - 1. Positions are looked up without creating entries: an atom without a position
// at a step is skipped there.
#pragma once

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

class KorvixMolecule;
class cryst;
class kvo_atom;
class kxCore;
class kxPropertyModel;
class mol;
class molhelp;
struct _ldospd;
struct kxPropPage;

// ---- shared rules

// The step numbers a walk uses: start, start + diff, ... up to stop, ending early at the first step
// the record does not have (stepCount steps). Empty for diff < 1 or start < 1.
std::vector<int> kxWalkSteps(int start, int stop, int diff, int stepCount);

// A cell as the analyses use it: rows of toCart are the cell vectors (fractional row vector times
// toCart gives Cartesian), toFrac is its inverse, a, b, c the lattice constants.
struct kxStepFrame {
    double toCart[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double toFrac[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double a = 1, b = 1, c = 1;
    void Frac(const double p[3], double out[3]) const;
    void Cart(const double f[3], double out[3]) const;
};
// The frame of a cell, its matrices built first when they are not (through the helper).
kxStepFrame kxFrameOfCell(cryst* cell, molhelp* helper);
// The cell of step number `step`: the step's own cell when it has one, else the record's (null
// when there is neither).
cryst* kxCellOfStep(mol* record, int step);

// Fold rule of the radial distribution function and the mean-square displacement: a fractional
// component below -0.5001 gains 1 until it is not, then one above 0.5001 loses 1 until it is not.
double kxFoldLoose(double d);
// Nearest-image rule of the angular and dihedral distribution functions: moves component f of an
// image towards the reference g by one cell when g - f is beyond 0.5 either way (at most once).
double kxShiftToward(double f, double g);
// Orthogonal-box rule of the distance plots: a Cartesian component above half the box length
// loses one length, then one below minus half of it gains one.
double kxFoldBox(double d, double length);

// The position of an atom at step number `step`, or null when it has none; creates nothing.
const double* kxPosAt(const kvo_atom* atom, int step);

// ---- what an analysis works on

// The records and names an analysis uses. `atoms` is the dialog's record (its atom list is
// scanned); `steps` is the active record (geometry steps, cell and the total atom count); `sorts`
// the element census of the active document, in the order of the dialogs' lists.
struct kxTrajSource {
    mol* atoms = nullptr;
    mol* steps = nullptr;
    std::vector<int> sorts;
    molhelp* helper = nullptr;
    // Element symbols of the dialog's document (its preference set); null core: the built-in table.
    kxCore* core = nullptr;
    KorvixMolecule* doc = nullptr;
    wxString Symbol(int type) const;
};
// The source of a dialog: the dialog's document and record, the active document of the view (the
// dialog's document when there is none), its current record and census as last filled.
kxTrajSource kxTrajSourceOf(kxCore* core, KorvixMolecule* doc, mol* record);

// A page for the property window.
struct kxAnalysisPage {
    wxString pageName;    // the name of a page added to an existing window
    wxString windowName;  // the name of a window made for it
    int propKind = 0;
    int dataKind = 0;
    wxString title, xLabel, yLabel;
    wxString xMinText, xMaxText, yMinText, yMaxText;
    std::shared_ptr<_ldospd> block;
};

struct kxAnalysisResult {
    wxString message;  // not empty: refused, nothing to show or write
    bool toFile = false;
    wxString saveTitle;    // the save dialog's message
    std::string fileText;  // the lines of the file
    kxAnalysisPage page;
    bool markProperty = false;  // the dialog's record is to carry DATA_PROPERTY

    // Counters of the calculation, as the normalisation used them.
    int nA = 0, nB = 0, nS = 0, N = 0;
    double volume = 0, rho = 0;
    std::vector<double> histogram;  // the raw counts of a one-pair or angular histogram; all atoms for "Calc It All"
    std::vector<std::vector<double>> setHistograms;  // "Calc It All": the raw counts of every set, in set order
    bool Refused() const { return !message.empty(); }
};

// Marks the first `sets` curve slots of a page shown, slot k drawing data set k, as pressing
// their "Show" buttons would: a page a module makes shows its curves at once.
void kxShowPageSets(kxPropPage* page, int sets);
// Sets a page up from the result: kinds, plot size 780 x 500, the window's size fields, labels and
// range texts, every data set shown. The page must hold the result's block already.
void kxApplyAnalysisPage(kxPropertyModel& window, kxPropPage* page, const kxAnalysisPage& result);
// Writes the result's file: asks for the name with its save title (wildcard "*", the folder
// entered); a cancelled choice writes nothing. A failed write is told. True when written.
bool kxSaveAnalysisFile(const kxAnalysisResult& result);

// ---- radial distribution function

struct kxRdfForm {
    wxString minDist = "0.0", maxDist = "7.0", bins = "700";
    wxString start = "1", diff = "1", stop;
    wxString minZ, maxZ;
    bool useZ = false, save = false;
    int rowA = -1, rowB = -1;  // selected rows of the lists, -1 none
};
// "Calc It": the function of the two selected sorts, to a page or (Save) a file.
kxAnalysisResult kxMakeRDF(const kxRdfForm& form, const kxTrajSource& src);
// "Calc It All": every pair of sorts and all atoms together on one page.
kxAnalysisResult kxMakeAllRDF(const kxRdfForm& form, const kxTrajSource& src);

// How the radial histograms are counted, for tests and benchmarks (the histograms are the same
// either way): the number of threads (0: as many as pay, up to the cores) and the width of the
// vectors (0: the widest the processor has; 2: two doubles).
struct kxRdfTuning {
    int threads = 0;
    int vectorWidth = 0;
};
void kxSetRdfTuning(const kxRdfTuning& tuning);

// ---- angular and dihedral distribution functions

struct kxAngleForm {
    wxString minDist = "0.0", maxDist = "2.2", bins = "700";
    wxString start = "1", diff = "1", stop;
    bool save = false;
    int rowA = -1, rowB = -1, rowC = -1, rowD = -1;
};
kxAnalysisResult kxMakeADF(const kxAngleForm& form, const kxTrajSource& src);
kxAnalysisResult kxMakeDDF(const kxAngleForm& form, const kxTrajSource& src);

// ---- distance, angle and dihedral plots of the picked atoms

struct kxDistForm {
    wxString start = "1", diff = "1", stop;
    bool pbc = false, save = false;
    const kvo_atom* picks[4] = {nullptr, nullptr, nullptr, nullptr};
};
kxAnalysisResult kxMakeDistPlots(const kxDistForm& form, const kxTrajSource& src);

// ---- mean-square displacement

struct kxMsdForm {
    wxString start = "1", diff = "1", stop;
    bool sqrtLengths = false, save = false;
    int row = -1;
};
kxAnalysisResult kxMakeMSD(const kxMsdForm& form, const kxTrajSource& src);
kxAnalysisResult kxMakeAllMSD(const kxMsdForm& form, const kxTrajSource& src);
// The curve of one element: entry k = mean displacement (squared unless sqrtLengths) between step
// start and step start + k over the atoms of the element; entries not on the stride stay 0.
// `atomsUsed` receives the atom count of the last computed entry.
std::vector<double> kxMsdCurve(const kxTrajSource& src, int element, int start, int stop, int diff,
                               bool sqrtLengths, int* atomsUsed = nullptr);
