// KorvixContour: contour lines of a page's slice, painted into a fresh image that replaces the
// slice's texture. All the work is done by the constructor; the page keeps the object only to
// delete it before its next rebuild.
#pragma once

#include "volume/Contour.h"

class kxGLResources;
struct kxGridPage;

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
