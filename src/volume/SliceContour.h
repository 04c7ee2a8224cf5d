// KorvixContour: contour lines of a page's slice, painted into a fresh image that replaces the
// slice's texture. All the work is done by the constructor; the page keeps the object only to
// delete it before its next rebuild.
#pragma once

#include "volume/Contour.h"

#include <vector>

class kxGLResources;
struct IsoSlice;
struct kxGridPage;

// The contour levels of a slice: `count` (1 to 20) even steps over its sampled range, by repeated
// addition from the smallest value; the last lands on the largest value or, by rounding, just
// beyond it. None when the slice is flat.
std::vector<double> kxSliceContourLevels(const IsoSlice& slice, int count);
// The colour (RGBA) of level `plane`: the page's three tables as one run of 768 colours, a level
// every 64 entries; levels past the end take the last colour.
const unsigned char* kxSliceContourColour(const kxGridPage& page, int plane);

class KorvixContour : public kxContourField, public CListContour {
public:
    // Levels evenly spaced over the slice's sampled range, `contourCount` of the page's controls.
    KorvixContour(kxGridPage* page, kxGLResources* gl);
    ~KorvixContour() override = default;

    // Paints the corner pixels of the box the segment spans, in the colour of its level.
    void ExportLine(int plane, int x1, int y1, int x2, int y2) override;
    // The slice's sample under node (x, y) of the image.
    double FieldFcn(double x, double y) override;

    kxGridPage* page;
    int imageSize = 0;
};
