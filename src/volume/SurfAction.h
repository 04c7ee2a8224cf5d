// What the controls of a volumetric data page do: every control event of the data window arrives
// here as (identifier, value), changes the page's control record and fields, and rebuilds the
// page's isosurface pieces, its slice and its contour picture in that order, then redraws.
//
// The window only copies its check boxes and choices into the control record before it calls,
// and shows the record again afterwards; everything else lives here, so the rules run and are
// tested without a display. The document's builders are reached through kxSurfServices.
#pragma once

#include "model/VolumeData.h"

class KorvixMolecule;
class kxCore;

// What a page action needs of the document and the windows around it.
class kxSurfServices {
public:
    virtual ~kxSurfServices() = default;
    // Reads the page's grid through the document's reader; -1 when nothing can read it.
    virtual int Read(kxGridPage& page) = 0;
    virtual bool Create_Isosurface(const double* data, int nx, int ny, int nz, double isoFraction, int mode,
                                   double originX, double originY, double originZ, double rangeMin, double rangeMax,
                                   kxGridPage& page) = 0;
    virtual void Create_Slice(double azimuth, double polar, double offset, int quality, double rangeMin,
                              double rangeMax, int contours, int index, kxGridPage& page) = 0;
    // The contour picture of the page's new slice ("Contourplot").
    virtual void MakeContour(kxGridPage& page) {}
    virtual void Redraw() {}
    // The document's colour-scale switches: "Max Range", "Black-White Scale", "Invert B&W Scale".
    virtual void SetScales(bool maxRange, bool bwScale, bool invertBW) {}
    // The surface colours of the document's preference set; false leaves the page's own.
    virtual bool PrefColours(double pos[3], double neg[3]) { return false; }
    // "Toggle Volume": the cell frame of the record on or off.
    virtual void ToggleVolume() {}
    // "Clipping Dialog", "Workfunction", "Change Colour" and the page's "Close".
    virtual void OpenClipping(kxGridPage& page) {}
    virtual void WorkFunction(kxGridPage& page) {}
    virtual void ChangeColour(kxGridPage& page) {}
    virtual void HidePage(kxGridPage& page) {}
};

// The services of a document's current record and its main window.
class kxSurfDocServices : public kxSurfServices {
public:
    explicit kxSurfDocServices(KorvixMolecule* doc);

    int Read(kxGridPage& page) override;
    bool Create_Isosurface(const double* data, int nx, int ny, int nz, double isoFraction, int mode, double originX,
                           double originY, double originZ, double rangeMin, double rangeMax,
                           kxGridPage& page) override;
    void Create_Slice(double azimuth, double polar, double offset, int quality, double rangeMin, double rangeMax,
                      int contours, int index, kxGridPage& page) override;
    void MakeContour(kxGridPage& page) override;
    void Redraw() override;
    void SetScales(bool maxRange, bool bwScale, bool invertBW) override;
    bool PrefColours(double pos[3], double neg[3]) override;
    void ToggleVolume() override;
    // Gives the page new clipping settings for the view's clip planes (the earlier ones go).
    void OpenClipping(kxGridPage& page) override;
    void WorkFunction(kxGridPage& page) override;
    // The colour chooser, "Choose the Bond-Color"; on OK the page's own positive colour.
    void ChangeColour(kxGridPage& page) override;

protected:
    KorvixMolecule* doc_;
};

// One command event of a page: `id` the control's identifier, `value` the new position of a
// slider or spin control (ignored for other controls, whose states the record already holds).
// `spinChange` marks the value change of a spin control, as against a command (Enter).
void kxSurfPageAction(kxGridPage& page, int id, int value, bool spinChange, kxSurfServices& services);

// New grid values for the page (a step's density, a computed orbital): the isosurface pieces are
// rebuilt at once with them, keeping the pieces' mode; nothing is redrawn.
void kxSurfChangeData(kxGridPage& page, const double* values, kxSurfServices& services);

// Builds the page's slice from the control record, always in full quality, with its contour
// picture when "Contourplot" is on.
void kxSurfSliceCreate(kxGridPage& page, kxSurfServices& services);

// The raster of the page's slice made again by the first isosurface piece, in full quality or
// fast; false when the page has no piece or no slice.
bool kxSurfSliceMake(kxGridPage& page, KorvixMolecule* doc, bool fast);

// The control identifiers of a page.
enum {
    ID_SURF_GENERATE_NEW = 6378,
    ID_SURFACE_CLOSE = 6380,
    ID_SURF_LEVEL_SLIDER = 6690,
    ID_SURF_OPACITY_SLIDER = 6692,
    ID_SURF_AZIMUTH_SLIDER = 6693,
    ID_SURF_POLAR_SLIDER = 6694,
    ID_SURF_OFFSET_SLIDER = 6695,
    ID_SURF_SHOW_ISO = 6696,
    ID_SURF_HIGHQUAL = 6698,
    ID_SURF_CONTOUR = 6699,
    ID_SURF_CONTOUR_COUNT = 6701,
    ID_SURF_SHOW_SLICE = 6702,
    ID_SURF_SLICE_CHOICE = 6703,
    ID_SURF_PAGE_CLOSE = 6704,
    ID_SURF_TOGGLE_VOLUME = 6705,
    ID_SURF_WORKFUNCTION = 6706,
    ID_SURF_LEVEL_SPIN = 6707,
    ID_SURF_OPACITY_SPIN = 6709,
    ID_SURF_AZIMUTH_SPIN = 6710,
    ID_SURF_POLAR_SPIN = 6711,
    ID_SURF_OFFSET_SPIN = 6712,
    ID_SURF_MIN_SLIDER = 6713,
    ID_SURF_MIN_SPIN = 6714,
    ID_SURF_MAX_SLIDER = 6715,
    ID_SURF_HIDE_OUTSIDE = 6716,
    ID_SURF_SCALE_OPTIONS = 6717,
    ID_SURF_MAX_SPIN = 6718,
    ID_SURF_CLIPPING = 6719,
    ID_SURF_MIN_TEXT = 6805,
    ID_SURF_MAX_TEXT = 6806,
    ID_SURF_CHANGE_COLOUR = 6823,
    ID_SURF_DATASET_CHOICE = 6824,
};
