// MDSimModule: the trajectory module of a box or MD record without its widgets. It holds the texts
// of the module window's fields, lays the supercell box over the steps (DuplexMDBox), makes the
// energy, spectrum and displacement plots into the module's one property window, keeps the
// analysis windows, and converts a step to a P1 crystal. The window (gui/MDSimDialog.h) copies
// its fields in and out and forwards its buttons; without a window everything works the same.
#pragma once

#include "document/kxMDModule.h"
#include "model/kvoatom.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class KorvixMolecule;
class cryst;
class kvo_atom;
class kxCore;
class kxPropertyHost;
class mol;
struct _ldospd;
struct kxPropPage;

// Identifiers of the module window's commands.
enum {
    ID_MDSIM_MAKE = 6457,
    ID_MDSIM_RDF = 6458,
    ID_MDSIM_ADF = 6459,
    ID_MDSIM_DDF = 6460,
    ID_MDSIM_DIST = 6461,
    ID_MDSIM_MSD = 6462,
    ID_MDSIM_VIB = 6463,
    ID_MDSIM_IR = 6464,
    ID_MDSIM_TOGGLE_CELL = 6465,
    ID_MDSIM_SHOW_CELL = 6466,
    ID_MDSIM_RESET = 6467,
    ID_MDSIM_TO_CRYSTAL = 6468,
    ID_MDSIM_CLOSE = 6469,
    ID_MDSIM_MODULES = 6565,
    ID_MDSIM_PROPERTIES = 6566,
    ID_MDSIM_GENPROPS = 6567,
    ID_MDSIM_PLOT_ENERGY = 6638,
    ID_MDSIM_TO_P1 = 6873,
    ID_MDSIM_TO_ZMATRIX = 6875,
    ID_MDSIM_SCAN_INCAR = 6876,
};

// The text fields of the module window.
enum kxMDField {
    MD_LAT_A, MD_LAT_B, MD_LAT_C,
    MD_ALPHA, MD_BETA, MD_GAMMA,
    MD_TEMPERATURE, MD_ENERGY1, MD_ENERGY2,
    MD_A_LOWER, MD_B_LOWER, MD_C_LOWER,
    MD_A_UPPER, MD_B_UPPER, MD_C_UPPER,
    MD_TOLERANCE,
    MD_FIELD_COUNT
};

// The window of a module, as the module sees it.
class kxMDView {
public:
    virtual ~kxMDView() = default;
    // The controls show the module's field texts again.
    virtual void ShowFields() = 0;
    virtual void HideView() = 0;
    // The module goes: the window lets go of it and is destroyed.
    virtual void ModuleGone() = 0;
};

// An analysis window of the module (RDF, ADF, DDF, MSD, distances), as the module keeps it. The
// module owns it: destroying this destroys the window.
class kxMDWindow {
public:
    virtual ~kxMDWindow() = default;
    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
    // Refills the window's lists and defaults before it is shown again.
    virtual void Refill() {}
};
class MDSimModule;
// Makes the analysis window of a command for a module, with the title given; null when that
// analysis is not available.
using kxMDWindowMaker = std::function<std::unique_ptr<kxMDWindow>(MDSimModule& module, const wxString& title)>;

class MDSimModule : public kxMDModule {
public:
    // The module of the document's current record; the fields start as the window shows them first
    // ("0." and "1." as box limits, "0.01" as tolerance, the others empty).
    MDSimModule(kxCore* frame, KorvixMolecule* doc);
    ~MDSimModule() override;
    MDSimModule(const MDSimModule&) = delete;
    MDSimModule& operator=(const MDSimModule&) = delete;

    kxCore* frame;
    KorvixMolecule* doc;
    mol* record;  // the record the module was made for, kept for the module's whole life
    // 1 while the window is being built: the commands do nothing.
    int building = 0;
    wxString field[MD_FIELD_COUNT];
    // The window; null without one. Not owned through this pointer: ModuleGone destroys it.
    kxMDView* view = nullptr;

    // The one property window of the module's plots and of its analysis windows' plots; made by
    // the first plot.
    std::unique_ptr<kxPropertyHost> propWindow;
    // The analysis windows, made on first request (a new distance window each time) with the
    // makers of `windowMakers` (by command id); owned.
    std::unique_ptr<kxMDWindow> rdfModule, adfModule, ddfModule, msdModule;
    std::vector<std::unique_ptr<kxMDWindow>> distModules;
    kxMDWindow* distModule = nullptr;  // the latest of distModules
    std::map<int, kxMDWindowMaker> windowMakers;

    // ---- kxMDModule
    mol* Record() const override { return record; }
    void DuplexMDBox(int mode, bool force, int step, cryst* cell) override;
    void Update_MDSim() override;
    void CellRestored() override;
    // Writes the temperature and energies of the current step into their fields.
    void Update_Dynamic();

    // ---- the window's commands
    // Runs one command id (ToggleCell and CalcMOD of the window); true when the id is one of the
    // module's. Commands that need the cell or a current step say so when the record lacks one.
    bool Command(int id);
    // Hides the window and the RDF, DDF and ADF windows.
    void Close_ModuleDialog();

    // Adds a page for a plot block to the property window (making the window with the first one)
    // and sets it up: kind, data kind, plot size 780 x 500, ranges from the block ("%.3f"), title
    // and axis labels. The page shares the block.
    kxPropPage* ShowPlot(const wxString& pageName, std::shared_ptr<_ldospd> block, int kind, int subkind,
                         const wxString& title, const wxString& xLabel, const wxString& yLabel);

    // "GenProps": the entries of the "Select Pair" choice, and the plot of the displacement
    // tensors against temperature of the entry chosen. Asking for the choice fills the active
    // document's element census.
    wxArrayString GenPropsChoices();
    void GenProps(int choice);
    // Shows the "Select Pair" dialog and returns the entry chosen, or -1 for Cancel; the window
    // sets it (a test answers instead). Without it GenProps plots nothing.
    std::function<int(const wxArrayString& choices)> runSelectPair;

    // "Convert to P1": the current step's shown atoms in the box as a new P1 crystal document,
    // made active; null (after a message) when nothing was made.
    KorvixMolecule* Convert_2_P1();
    // "Convert to Crystal": opens the symmetry finder on the record; the window does it.
    std::function<void()> openSymmetryFinder;

private:
    // True when the record has a cell and a current step; otherwise says so.
    bool Ready() const;
    void PlotEnergy();
    void Spectrum(bool ir);
    void OpenAnalysis(int id);
    void RunBuild(int mode, cryst* cell, double tol);
    // Appends lean cell-coordinate copies of the atoms shown at `step` to a step's list.
    void ListCellAtoms(atomL* source, atomL* target, const cryst& cell, double t, int step);
};

// The plot blocks of the module, built without a window.
// The energies of every step against the step number (1, 2, ...): one set per energy present.
std::shared_ptr<_ldospd> kxMDEnergyBlock(const mol* record);
// The vibration (ir false) or IR spectrum of the record's first vibration set as narrow peaks;
// null when the record has no vibration set. The IR spectrum also refills mol::modArrays.
std::shared_ptr<_ldospd> kxMDSpectrumBlock(mol* record, bool ir);
// The six displacement components U11, U12, U13, U22, U23, U33 of an atom's tensors against their
// temperatures.
std::shared_ptr<_ldospd> kxMDUAnisoBlock(const kvo_atom* atom);
