// Volumetric data of a structure record: the data files the importers registered while they read
// (charge densities, potentials, localisation functions, orbitals on a grid), one page per file,
// and, once a page has been read, its grid.
//
// Importers register their files (KorvixMolecule::Init_Module); a page gets its grid when it is
// read (KorvixMolecule::Read_SurfData), from the importer object that read the record. Most read
// the file then; the VASP reader reads the grid of the file it opens as it opens it, so that
// values that are no numbers refuse the file, and hands those sets to the page's first read.
// The data window (one tab per page) is a thin shell over these records: a page holds every
// setting of its controls, the isosurface pieces and the slice record, and the view draws from
// the page alone.
#pragma once

#include "model/IsoSurface.h"
#include "model/SliceVertex.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxFileName;
class kvo_atom;

// The kind of a page's data; it names the page.
enum SurfKind {
    SURF_ELFCAR = 1,
    SURF_CHGCAR = 2,
    SURF_CHG = 3,
    SURF_JANA = 4,
    SURF_LOCPOT = 5,
    SURF_ADF_T41 = 6,
    SURF_GAUSS_FCHK = 7,
    SURF_LMTO_CHARGE = 8,
    SURF_LMTO_ELF = 9,
    SURF_CPMD_CUBE = 10,
    SURF_GAUSSIAN_CUBE = 11,
    SURF_PARCHG = 16,
    SURF_EXCITING = 17,
};
// The title of a data kind; kinds without a name are "Unkwn".
const char* kxSurfTitle(int kind);

// One data set of a grid file (the total density, a magnetisation, one ionic step of a trajectory
// density, ...).
struct kxGridSet {
    int nx = 0, ny = 0, nz = 0;
    int kind = 0;                 // 3: one ionic step of a trajectory density; 1: made by combining sets
    int64_t count = 0;
    double maxValue = 0, minValue = 0;
    std::vector<double> values;   // count values, x index fastest
    wxString name;
    std::string trailer;          // lines after the set in the file, kept for writing the file back
};

using _isodat = kxGridSet;

// The slice record of a page (one per page): what the page's controls set and what the slice
// builder makes of it.
struct IsoSlice {
    bool valid = false;        // raster, values and texture are built
    bool hasTexture = false;   // `texture` names a live texture object
    unsigned texture = 0;
    int vertexCount = 0;       // corners of the clipped polygon, at most 16
    std::vector<unsigned char> image;  // RGBA raster: sampleCount² pixels (fast) or texSize² (high quality)
    int texSize = 0;           // power-of-two edge of the full-quality raster
    int sampleCount = 0;       // edge N of the sampled raster and of `values`
    SliceVertex vertex[16] = {};
    float cartesian[16][3] = {};
    int contours = 0;          // the "Contourplot" state the slice was built with
    int highQuality = 0;       // 1: built by the high-quality builder
    bool active = false;       // the slice is shown and is rebuilt with its stored settings
    double azimuth = 0, polar = 0, offset = 0;
    double valueMin = 0, valueMax = 0;  // smallest and largest sampled value (fast builder)
    // The sampled values: N × N, the sample of raster row i (along v) and column j (along u) at
    // values[j * N + i].
    std::vector<double> values;
    double Value(int j, int i) const { return values[size_t(j) * size_t(sampleCount) + size_t(i)]; }
};

// The atom-centred sphere of a page's clipping settings.
struct AtomClip {
    kvo_atom* atom = nullptr;
    double radius = 0;
};

// One clip plane: while it is on, the view keeps the points where A·x + B·y + C·z + D >= 0.
struct ClipPlane {
    double coef[4] = {0, 1, 0, 0};  // A, B, C, D
    double active = 0;              // 1 on, 0 off
};

// The clipping settings of a page and the states of the clipping window's controls. The window
// only edits them; the view applies the planes while it draws the page's surfaces and slices, and
// the isosurface builder the atom-centred sphere.
struct kxClipSettings {
    // `planes`: how many clip planes the view's driver has (none below 1 are made).
    explicit kxClipSettings(int planes);

    int nClipPlanes = 0;
    std::vector<ClipPlane> clipPlanes;
    std::unique_ptr<AtomClip> atomClip;  // none until the first atom-centred "Make"

    // The window's controls.
    int planeChoice = 0;                 // the plane the controls address (0-based)
    bool active = false;                 // "Active"
    wxString coefA, coefB, coefC;        // "A:", "B:", "C:"
    int distance = 0;                    // the slider, D in hundredths (0..100)
    wxString radius = "2.0";

    // The plane the controls address; null when there is none.
    ClipPlane* Selected();
};

// The states of a page's controls, row by row; the data window shows them and writes them back,
// and every action copies them into the page's fields before it rebuilds.
struct kxSurfControls {
    int setChoice = 0;            // "DataSet:"
    bool showIso = false;         // "Show Isosurface"
    bool showIsoEnabled = true;
    int iso = 50;                 // "Isosurface value (%)", 0..100
    int opacity = 60;             // "Opacity value (%)", 0..100
    int sliceChoice = 0;          // "Slice Nr. "
    bool showSlice = false;       // "Show Slice"
    bool highQual = false;        // "HighQual" (stays disabled)
    bool contour = false;         // "Contourplot" (stays disabled)
    int contourCount = 4;         // " # of contours ", 1..20
    int azimuth = 0, polar = 0;   // 0..360 (both stay disabled)
    int offset = 500;             // "Offset", 0..1000
    wxString minText, maxText;    // "Min/Max Data Value"
    int minimum = 0, maximum = 1000;  // "Minimum (%%)", "Maximum (%%)", 0..1000
    bool hideOutside = false, maxRange = false, bwScale = false, invertBw = false;
};

// One page: a registered data file and, after reading, the grid of its chosen data set, with
// everything that decides how it is shown.
struct kxGridPage {
    kxGridPage();
    ~kxGridPage();
    kxGridPage(const kxGridPage&) = delete;
    kxGridPage& operator=(const kxGridPage&) = delete;

    int dataKind = 0;             // kind of the file (selects the title and the reader's branch)
    int dataMode = 0;             // the mode it was registered with; a reader may change it
    wxString dataFile;            // full path of the data file
    wxString title;               // the page's title
    int readResult = 0;           // what the last read returned (-1: nothing read)
    int curSet = 0;               // index of the data set shown
    double isoValue = 0;
    int gridSize[3] = {0, 0, 0};
    int64_t nPoints = 0;
    const double* data = nullptr; // the values of the chosen set (held by dataSets)
    double dataMin = 1000000, dataMax = -1000000;
    double gridOrigin[3] = {0, 0, 0};
    std::vector<std::shared_ptr<kxGridSet>> dataSets;
    wxArrayString setChoice;      // names of the data sets, in file order
    std::string header;           // the file's text before the first grid
    // Where the grid's points lie in the cell: n per cell and repeating (VASP, FPLO, JANA,
    // exciting), n per cell from the near face on (cube files, whose cell is n steps long), or
    // on both faces.
    kxGridSpan span = kxGridSpan::BothFaces;

    // How the page is shown.
    bool anyShown = false;        // "Show Isosurface" or "Show Slice" is checked
    bool isoAllowed = true;       // false disables "Show Isosurface"
    bool showIso = false;         // copies of the check boxes, taken at the start of every action
    bool anySlice = false;
    double posColor[3] = {1, 0, 0};
    double negColor[3] = {0, 1, 0};
    std::unique_ptr<rgbcolor> customColor;  // own colour of the positive surface, once chosen
    double azimuth = 0, polar = 0, offset = 0;
    double opacity = 0.6;
    double rangeMin = -100000, rangeMax = -100000;
    double presetAzimuth = 0, presetPolar = 0;
    CIsoSurfaceL surfaces;        // one piece per displayed cell repetition
    std::vector<IsoSlice> slices; // one record
    int curSlice = -1;            // the slice last built
    std::shared_ptr<void> contour;  // contour builder of the slice, kept until the next rebuild
    // The colour scale, the grey scale and the inverted grey scale, one after the other.
    unsigned char colorTable[256][4];
    unsigned char bwTable[256][4];
    unsigned char invBwTable[256][4];
    wxString scaleMinText, scaleMaxText;  // colour-bar labels
    int scaleSymmetric = 0;               // 1: the bar runs from -max to max
    // The clipping settings of the page's clipping window; none until the window is first opened.
    std::unique_ptr<kxClipSettings> clip;
    kxSurfControls controls;

    wxString Get_Title() const { return kxSurfTitle(dataKind); }
    // Reads the page through `read` (the document's reader of the record) and shows the read
    // range: the range becomes the data range, the value fields show it.
    void Read_Data(const std::function<int(kxGridPage*)>& read);
    // Stores opacity, iso value and angles as given and sets the controls; starts no rebuild.
    void Preset_Dialog(bool showIso, bool showSlice, double iso, double opacity, double offsetPosition,
                       double azimuth, double polar);

    // Takes the data sets of a read, in file order (their names become setChoice), and shows the
    // chosen one, the first when curSet is out of range. Returns the kind of the set shown.
    int TakeSets(std::vector<std::shared_ptr<kxGridSet>> sets);
    // Points the page at data set i: values, grid size, point count and range. Returns the set's
    // kind; -1 (and no data) when there is no set i.
    int ShowSet(size_t i);
};

// The pages of one record, in the order of registration.
class kxVolumeData {
public:
    // Appends a page for `file` and selects it. The first page is titled with the file's name and
    // extension, later ones with its name.
    kxGridPage* Add(int dataMode, int kind, const wxFileName& file);

    size_t PageCount() const { return pages.size(); }
    kxGridPage* Page(size_t i) const { return i < pages.size() ? pages[i].get() : nullptr; }

    std::vector<std::unique_ptr<kxGridPage>> pages;
    int selected = 0;     // the page in front
    bool shown = false;   // the pages were read and should be on show
};
