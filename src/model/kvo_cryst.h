// cryst: the crystal cell of a structure: constants, cell vectors and the matrices built from them,
// the space group with its setting, the operators and translations of the matched setting, the
// special points of the Brillouin zone, the display range and an origin offset.
//
// The record computes nothing: importers fill the constants or the vectors, molhelp builds the
// matrices (Generate_RotMat) and the setting lookup fills the setting data. It owns its lists and
// texts; the setting record belongs to the preferences and is only referred to.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

struct crystpref;

// How a cell is described; negated once its matrices are built.
enum BoxShape {
    BOXSHAPE_NONE = 0,
    BOXSHAPE_VECTORS = 1,
    BOXSHAPE_CONSTANTS = 2,
};

class cryst {
public:
    long double boxVec[4][4];         // rows a, b, c (Cartesian x, y, z in columns 0..2)
    long double cellMat[4][4];        // fractional -> Cartesian, rows a, b, c
    long double invCellMat[4][4];     // Cartesian -> fractional
    long double bravaisMat[4][4];
    long double invBravaisMat[4][4];
    double transTable[15][3];         // cell corners, then the centring translations
    int nTrans;
    wxArrayString symOps;
    wxArrayString altSymOps;
    wxArrayString bzPoints;
    wxString settingCode;
    wxString groupSymbol;
    wxString latticeSymbol;
    const crystpref* setting;         // not owned, unless it is ownSetting
    // The cell's own copy of its setting record when the cell's axes are in a permuted order: the
    // operators and their codes rewritten for those axes. Shared by copies of the cell; the
    // records of the preferences stay as built.
    std::shared_ptr<const crystpref> ownSetting;

    cryst();
    // A default cell, then CopyCryst(other).
    explicit cryst(const cryst* other);
    cryst(const cryst& other) = default;
    cryst& operator=(const cryst& other) = default;
    ~cryst() = default;

    void InitCryst();
    // Makes this cell a copy of other, except the Bravais matrices, altSymOps, the three texts and
    // the setting reference. Null other changes nothing.
    void CopyCryst(const cryst* other);

    int GetSpaceGroup() const { return spaceGroup; }
    void SetSpaceGroup(int v) { spaceGroup = v; }
    int GetOSpaceGroup() const { return oSpaceGroup; }
    void SetOSpaceGroup(int v) { oSpaceGroup = v; }
    int GetOrigin() const { return origin; }
    void SetOrigin(int v) { origin = v; }
    int GetNaxis() const { return nAxis; }
    void SetNaxis(int v) { nAxis = v; }
    int GetBoxshape() const { return boxShape; }
    void SetBoxshape(int v) { boxShape = v; }
    bool GetInvert() const { return invert; }
    void SetInvert(bool v) { invert = v; }
    int GetLatticeTyp() const { return latticeTyp; }
    void SetLatticeTyp(int v) { latticeTyp = v; }
    long double GetXLatt() const { return xLatt; }
    long double GetYLatt() const { return yLatt; }
    long double GetZLatt() const { return zLatt; }
    void SetXLatt(long double v) { xLatt = v; }
    void SetYLatt(long double v) { yLatt = v; }
    void SetZLatt(long double v) { zLatt = v; }
    long double GetAlpha() const { return alpha; }
    long double GetBeta() const { return beta; }
    long double GetGamma() const { return gamma; }
    void SetAlpha(long double v) { alpha = v; }
    void SetBeta(long double v) { beta = v; }
    void SetGamma(long double v) { gamma = v; }
    long double GetUMX() const { return umx; }
    long double GetUMY() const { return umy; }
    long double GetUMZ() const { return umz; }
    void SetUMX(long double v) { umx = v; }
    void SetUMY(long double v) { umy = v; }
    void SetUMZ(long double v) { umz = v; }
    long double GetOMX() const { return omx; }
    long double GetOMY() const { return omy; }
    long double GetOMZ() const { return omz; }
    void SetOMX(long double v) { omx = v; }
    void SetOMY(long double v) { omy = v; }
    void SetOMZ(long double v) { omz = v; }
    long double GetDisIsoX() const { return disIsoX; }
    long double GetDisIsoY() const { return disIsoY; }
    long double GetDisIsoZ() const { return disIsoZ; }
    void SetDisIsoX(long double v) { disIsoX = v; }
    void SetDisIsoY(long double v) { disIsoY = v; }
    void SetDisIsoZ(long double v) { disIsoZ = v; }
    void SetDisIso(long double x, long double y, long double z) { disIsoX = x; disIsoY = y; disIsoZ = z; }
    void SetLattice(long double a, long double b, long double c, long double al, long double be, long double ga)
    {
        xLatt = a; yLatt = b; zLatt = c; alpha = al; beta = be; gamma = ga;
    }
    void GetLattice(long double* a, long double* b, long double* c, long double* al, long double* be,
                    long double* ga) const;
    // The space group of the reciprocal lattice (14 gives 10, 225 gives 229); 0 for group 0, the
    // pseudo groups 231 to 233 and any number outside the table.
    int GetReciprocalSpaceGroup() const;

    void SetUOM(long double ux, long double uy, long double uz, long double ox, long double oy, long double oz)
    {
        umx = ux; umy = uy; umz = uz; omx = ox; omy = oy; omz = oz;
    }

private:
    int oSpaceGroup;
    int nAxis;
    int boxShape;
    int spaceGroup;
    bool invert;
    int origin;
    int latticeTyp;
    long double umx, umy, umz;
    long double omx, omy, omz;
    long double disIsoX, disIsoY, disIsoZ;
    long double xLatt, yLatt, zLatt;
    long double alpha, beta, gamma;
};
