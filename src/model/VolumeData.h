// Volumetric data of a structure record: the data files the importers registered while they read
// (charge densities, potentials, localisation functions, orbitals on a grid), one page per file,
// and, once a page has been read, its grid.
//
// Importers only register their files (KorvixMolecule::Init_Module); a grid is read later, when
// its page is read (KorvixMolecule::Read_SurfData), by the importer object that read the record.
// The data window that shows the pages builds on these records: it takes a page's grid over as
// it is.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class wxFileName;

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

// One page: a registered data file and, after reading, the grid of its chosen data set.
struct kxGridPage {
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
