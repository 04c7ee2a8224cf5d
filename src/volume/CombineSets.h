// "Generate New": a new data page from two pages' grids, their sum or difference scaled by a
// factor (a density difference, for one). The window's modal dialog fills kxCombineForm; the
// choosing, checking and arithmetic are here.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class kxVolumeData;
struct kxGridPage;

// One grid offered: a page's first data set, or the grid a page without data sets read.
struct kxCombineCandidate {
    kxGridPage* page = nullptr;
    const double* values = nullptr;
    int nx = 0, ny = 0, nz = 0;
    wxString label;  // "set name / data file"
};

// What the dialog asks for.
struct kxCombineForm {
    int first = 0;            // "First Data Set:", an index into the candidates
    bool subtract = false;    // "Operation:" "- (Subtract)"
    int second = 0;           // "Second Data Set:"
    wxString factor = "1.0";  // "Scaling Factor:"
    wxString name;            // "Name of New Set:"
};

// The grids the window's pages offer, in page order. A page not read yet is read first through
// `read`; a page that holds no grid after that is not offered.
std::vector<kxCombineCandidate> kxCombineCandidates(kxVolumeData& pages,
                                                    const std::function<int(kxGridPage*)>& read);
wxArrayString kxCombineLabels(const std::vector<kxCombineCandidate>& candidates);

// The factor typed: 0, an empty text or one that is no number give 1.
double kxCombineFactor(const wxString& text);

// Makes the new page from the form ("Do It"): appended to `pages` and selected. Grids of
// different sizes are refused with a message (null); the same set twice is said and done.
kxGridPage* kxGenerateNew(kxVolumeData& pages, const std::vector<kxCombineCandidate>& candidates,
                          const kxCombineForm& form);
