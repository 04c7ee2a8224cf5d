// The set-up of a run of the MD program Pelto without its windows: the run settings, the data of
// the four editors (pair potentials, charges, temperature program, RDF sampling), the reader that
// takes the settings of an earlier run from a Pelto output, the keyword input writer, and what
// the editors' buttons do.
#pragma once

#include <wx/string.h>

#include <functional>
#include <memory>
#include <vector>

// One atom pair: a pair potential (kind and its parameters) or an RDF pair (params: distance,
// number of bins; kind unused).
struct _potent_d {
    int atomA = 0;  // element numbers
    int atomB = 0;
    int kind = 0;
    std::vector<double> params;
};
using potentL = std::vector<std::unique_ptr<_potent_d>>;

// One entry of the temperature program; step -1 for an entry read from an output.
struct _longbuf_d {
    long step = 0;
    double temp = 0;
};
using longbufL = std::vector<std::unique_ptr<_longbuf_d>>;

enum {
    PELTO_POT_NONE = 0,
    PELTO_POT_LJ126 = 1,
    PELTO_POT_UBER2 = 2,
    PELTO_POT_BLBS = 3,
    PELTO_POT_COULOMB = 4,
    PELTO_POT_UBER = 5,
    PELTO_POT_BLBS_REP = 6,
    PELTO_POT_EXPREP = 7,
};
// Names of the potential kinds by kind number (NONE is an empty text).
extern const char* const potentials[8];
// The name of a kind for the pair list: "?" for a number outside the table.
wxString kxPeltoKindName(int kind);
// The number of parameters a kind keeps: 8 UBER2, 1 BLBS, 3 UBER, 2 BLBS_REP, else 0.
int kxPeltoParamCount(int kind);

enum { CHARGE_NONE = 0, CHARGE_MAX = 1, CHARGE_FIXED = 2 };

struct kxPeltoSetup {
    // Run settings, as an earlier run reported them.
    double generalCutoff = 0, ewaldVkmax = 0, ewaldAlpha = 0, ewaldCutoff = 0, simpleCutoff = 0;
    double shieldL = 0, shieldS = 0, shieldZmin = 0;
    long nSteps = 0, printEvery = 0, restartEvery = 0;
    int globalLevel = 0, algorithm = 0, simpleH = 0, simpleK = 0, simpleL = 0;
    int coulombType = 0;  // 1 simple Coulomb, 2 Ewald (3D)
    bool coulombUsed = false, shieldingUsed = false;

    // Pair potentials and RDF pairs: absent until the first one is added.
    std::unique_ptr<potentL> potList;
    std::unique_ptr<potentL> rdfList;
    bool rdfSave = false;
    long rdfStart = 0, rdfEnd = 0, rdfInterval = 0, rdfPrintout = 0;

    longbufL tempProgram;  // in falling order of step
    double scaleTemp = 0, scaleDiff = 0;
    long scaleEvery = 0;
    int scaleMethod = 0;

    // The element numbers of the set-up's document in order of first appearance, and the charge
    // of each (CHARGE_*; the value).
    std::vector<int> census;
    std::vector<int> chargeMode;
    std::vector<double> chargeValue;

    // Takes the document's census; the charge tables follow it, new elements with no charge.
    void SetCensus(const std::vector<int>& elements);
};

// Reads the settings of the run that wrote the Pelto output at `path` into `setup`; `element`
// gives the element number of a symbol (-1 for none). The charges are cleared first. False when
// the file cannot be read (nothing else changes then).
bool Read_PELData(kxPeltoSetup& setup, const wxString& path, const std::function<int(const wxString&)>& element);

// What the set-up dialog's controls hold when "Build" is pressed.
struct kxPeltoControls {
    wxString global, algorithm, cutoff, steps, stepSize, restartStep, printStep, boxX, boxY, boxZ;
    // general, algorithm, force, charge, property, ewald, everything
    bool verbose[7] = {false, false, false, false, false, false, false};
    bool coulomb = false;
    int coulombType = 0;  // 0 simple, 1 Ewald
    wxString simpleH, simpleK, simpleL, simpleCutoff, ewaldVkmax, ewaldAlpha, ewaldCutoff;
    bool shielding = false;
    int shieldType = 0;  // 0 fixed zmax, 1 dynamic
    wxString shieldL, shieldS, shieldZmin, shieldZmax, shieldSteps;
    // The RDF editor's "Save in File" and sampling fields.
    bool rdfSave = false;
    wxString rdfStart, rdfEnd, rdfInterval, rdfPrintout;
};

// The text of the Pelto keyword input; `symbol` names an element number.
wxString kxPeltoKeywords(const kxPeltoSetup& setup, const kxPeltoControls& controls,
                         const std::function<wxString(int)>& symbol);

// ---- the editors' buttons; each returns the message to show, empty for none

// The interaction editor: selRow -10 nothing chosen, -1 a new pair, else the pair being edited.
struct kxPeltoPotEditor {
    int selRow = -10;
    int typeA = 0, typeB = 0;
};
// NEW with the rows chosen in "Atom A" and "Atom B" (-1: none).
wxString kxPeltoPotNew(kxPeltoPotEditor& e, const kxPeltoSetup& s, int rowA, int rowB);
// Accept with the kind shown (-1: none, stored as NONE) and the nine fields' texts.
wxString kxPeltoPotAccept(kxPeltoPotEditor& e, kxPeltoSetup& s, int kind, const wxString fields[9]);
void kxPeltoPotDelete(kxPeltoPotEditor& e, kxPeltoSetup& s);
// Activating a pair: the kind to show (-1 for one the choice does not offer) and the fields.
int kxPeltoPotEdit(kxPeltoPotEditor& e, const kxPeltoSetup& s, int row, wxString fields[9]);
// The labels of fields 1 to 9 and which are open, for a kind; false when the kind changes no label.
bool kxPeltoPotFields(int kind, wxString labels[9], bool open[9]);

// The charge editor (selRow -10: nothing chosen).
struct kxPeltoChargeEditor {
    int selRow = -10;
};
void kxPeltoChargeEdit(kxPeltoChargeEditor& e, const kxPeltoSetup& s, int row, wxString* charge, bool* maxCharge);
void kxPeltoChargeAccept(kxPeltoChargeEditor& e, kxPeltoSetup& s, const wxString& charge, bool maxCharge);
void kxPeltoChargeDelete(kxPeltoChargeEditor& e, kxPeltoSetup& s);

// The temperature program: Accept of a typed step and temperature (-1: no row being edited).
void kxPeltoTempAccept(kxPeltoSetup& s, int* selRow, const wxString& step, const wxString& temp);
void kxPeltoTempDelete(kxPeltoSetup& s, int* selRow);

// The RDF editor.
struct kxPeltoRdfEditor {
    int selRow = -10;
    int typeA = 0, typeB = 0;
};
wxString kxPeltoRdfNew(kxPeltoRdfEditor& e, const kxPeltoSetup& s, int rowA, int rowB);
wxString kxPeltoRdfAccept(kxPeltoRdfEditor& e, kxPeltoSetup& s, const wxString& dist, const wxString& nbin);
void kxPeltoRdfDelete(kxPeltoRdfEditor& e, kxPeltoSetup& s);
