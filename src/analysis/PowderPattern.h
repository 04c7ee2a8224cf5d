// The X-ray powder pattern of one structure record: the state of the diffraction dialog as plain
// data (wavelength choice, point count, largest 2-theta) and the computation behind it. Every
// reflection of a box of Miller indices inside the 2-theta sphere gets its Bragg angle from the
// general cell metric and its structure factor from the form factors, occupations and fractional
// positions of the atoms of one unit cell; its Lorentz-polarisation weighted |F|^2 is entered as a
// stick at its point of the 2-theta grid. The dialog (src/analysis/gui) and the script command
// "diffract" both work on this record.
#pragma once

#include "model/veca.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class cryst;
class kxCore;
class KorvixMolecule;
class mol;
struct _ldospd;

// Identifiers of the dialog's controls.
enum {
    ID_DIFFRACT_CLOSE = 6950,
    ID_DIFFRACT_CALCULATE = 6951,
    ID_DIFFRACT_WAVELENGTH = 6952,
};

// One computed reflection, in the order of the index box.
struct kxReflection {
    int h = 0, k = 0, l = 0;
    double twoTheta = 0;  // degrees
    double d = 0;         // Angstrom
    double f2 = 0;        // |F|^2
    int gridIndex = 0;    // point of the 2-theta grid (may be n for 2-theta at the largest value)
};

// One atom of the unit cell as the structure factor sums it.
struct kxCellAtom {
    int type = 0;
    veca frac;
    double occupation = 1.0;
};

class PowderPattern {
public:
    // `frame` gives the geometry helper and the setting records; `structure` is not owned.
    PowderPattern(kxCore* frame, KorvixMolecule* doc, mol* structure);
    ~PowderPattern();
    PowderPattern(const PowderPattern&) = delete;
    PowderPattern& operator=(const PowderPattern&) = delete;

    // The entries of the wavelength choice, "Manual Input" first.
    static const wxArrayString& WavelengthEntries();

    // ---- the dialog's fields
    int wavelengthChoice = 1;  // selection of the wavelength choice (1: Cu)
    bool manualEnabled = false;
    wxString manualText;
    wxString pointsText = "100000";
    wxString max2ThetaText = "90.0";

    // ---- the last calculation: one entry per grid point
    std::vector<double> intensity;
    wxArrayString intensityLabels;  // "h k l" of the strongest reflection of the point
    std::vector<double> listValuesA;  // its d in Angstrom
    std::vector<double> listValuesB;  // its |F|
    std::vector<double> peakIntensity;
    wxArrayString peakLabels;
    std::vector<kxReflection> reflections;
    std::vector<kxCellAtom> cellAtoms;
    double maxIntensity = 0;
    cryst* cell = nullptr;  // the cell of the last calculation (not owned)

    kxCore* frame;
    KorvixMolecule* doc;
    mol* structure;

    // The largest 2-theta of the grid: 90 for a value below 10 or above 180 (or no number).
    double Max2Theta() const;
    // The number of grid points: 100000 for a value below 1; bounded by kMaxPoints.
    int Points() const;
    static constexpr int kMaxPoints = 10000000;
    // The wavelength in Angstrom: the number in parentheses of the chosen entry, or the manual
    // field with "Manual Input".
    double Wavelength() const;

    // Fills the per-point arrays for `wavelength`. Returns false, with a message, when the record
    // is neither a crystal nor a box or the wavelength is not above 0; the arrays then hold n zeros.
    bool Calc_Intensity(double wavelength);
    // sin^2(theta) of reflection h k l in `cell`; 0 for a reflection that cannot diffract.
    double Get_Theta(int h, int k, int l, double wavelength) const;
    // The X-ray form factor of element `type` at sin^2(theta) `s`. Hydrogen (and no element)
    // gives 0; an element without a row is told once per calculation.
    double Read_AtomForm(int type, double wavelength, double s);
    // The reflection tests: every reflection but 000 is computed and every atom contributes.
    bool Check_HKL(int ah, int ak, int al, int setting, int h, int k, int l) const;
    bool Check_Spezial_HKL(const veca* position, int ah, int ak, int al, int setting, int h, int k, int l) const;
    bool Check_HKL_Null(int h, int k, int l, int setting) const;
    bool Check_HKL_Gleich(int, int, int, int) const { return true; }
    void Calc_NeutronDiff(mol*) {}

    // The plot block of the last calculation: the point (0, 0), then every grid point from 1
    // with its label, and a further point wherever peakIntensity is above 1e-4.
    std::shared_ptr<_ldospd> MakeBlock() const;

    // The script listings of the last pattern, as many points as "Number of Points:" says and
    // the pattern holds. "print": the points above 0.001 with their label, |F| and d; "allprint":
    // every point smeared with a Gaussian. The angle of point n is n * largest 2-theta / N.
    std::string PrintLines() const;
    std::string AllPrintLines() const;

private:
    bool BuildCellAtoms();
    int SettingIndex() const;
    std::unique_ptr<cryst> ownCell_;  // the cell the symmetry finder found for a box
    std::vector<int> told_;           // elements told "Can not find atom type" in this calculation
};
