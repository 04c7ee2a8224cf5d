/*
 * Carries out the commands of a surface page: a control's value goes into the page's record and
 * fields, and the isosurface, slice and contour are rebuilt when the change calls for it. Run
 * reads the data if needed, lets Command apply the change and name a rebuild condition, and calls
 * Rebuild if that condition holds. The work on the document goes through kxSurfServices, whose
 * implementation for a KorvixMolecule stands at the end. An Action lives for a single call, so its
 * memory of the last isosurface build never reaches into the next one.
 */
#include "volume/SurfAction.h"

#include "base/kxGLResources.h"
#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/MolHelp.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "volume/SliceContour.h"
#include "volume/WorkFunction.h"

#include <algorithm>
#include <cstring>

namespace {

// When an action rebuilds: always, never, or only while the isosurface, some slice, or either is
// shown.
enum SurfActionWhen { NO, YES, IF_ISO, IF_SLICE, IF_SHOWN };

using SurfActionC = kxSurfControls;

// What a number control sets: the record's int and the page field that follows it (value / scale).
struct SurfActionNumber {
    int id;
    int SurfActionC::*control;
    double kxGridPage::*field;
    double scale;
    SurfActionWhen rebuild;
};

// Command searches this table before its switch, so a control listed here needs no case there. A
// level of 35 stores 35 in the record and 0.35 in the page; an offset of 250 gives 0.25.
const SurfActionNumber kNumbers[] = {
    {ID_SURF_LEVEL_SLIDER, &SurfActionC::iso, &kxGridPage::isoValue, 100, IF_SHOWN},
    {ID_SURF_LEVEL_SPIN, &SurfActionC::iso, &kxGridPage::isoValue, 100, IF_ISO},
    {ID_SURF_OPACITY_SLIDER, &SurfActionC::opacity, &kxGridPage::opacity, 100, IF_ISO},
    {ID_SURF_OPACITY_SPIN, &SurfActionC::opacity, &kxGridPage::opacity, 100, IF_ISO},
    {ID_SURF_AZIMUTH_SLIDER, &SurfActionC::azimuth, &kxGridPage::azimuth, 1, IF_SLICE},
    {ID_SURF_AZIMUTH_SPIN, &SurfActionC::azimuth, &kxGridPage::azimuth, 1, IF_SLICE},
    {ID_SURF_POLAR_SLIDER, &SurfActionC::polar, &kxGridPage::polar, 1, IF_SLICE},
    {ID_SURF_POLAR_SPIN, &SurfActionC::polar, &kxGridPage::polar, 1, IF_SLICE},
    {ID_SURF_OFFSET_SLIDER, &SurfActionC::offset, &kxGridPage::offset, 1000, IF_SLICE},
    {ID_SURF_OFFSET_SPIN, &SurfActionC::offset, &kxGridPage::offset, 1000, IF_SLICE},
};

// The spin controls whose value change acts as Enter in them.
const int kSpinLikeEnter[] = {ID_SURF_LEVEL_SPIN,  ID_SURF_OPACITY_SPIN, ID_SURF_AZIMUTH_SPIN, ID_SURF_POLAR_SPIN,
                              ID_SURF_OFFSET_SPIN, ID_SURF_MIN_SPIN,     ID_SURF_MAX_SPIN};

// Maps a control position of 0 to 1000 linearly onto the data's range: with data from -2 to 2,
// position 250 gives -1.
double RangeValue(const kxGridPage& p, int position) { return p.dataMin + (p.dataMax - p.dataMin) * position / 1000.0; }

// The range rule: a minimum never passes the maximum, a maximum never falls below the minimum;
// a control that would cross is set back and nothing else happens (false).
bool RangeAction(kxGridPage& p, int id, int v)
{
    SurfActionC& c = p.controls;
    const bool minimum = id == ID_SURF_MIN_SLIDER || id == ID_SURF_MIN_SPIN;
    if (minimum) {
        // Equal positions are allowed, so the range may shrink to a single value. On refusal only
        // the control moves; rangeMin and its text keep their values here.
        if (v > c.maximum) {
            c.minimum = c.maximum;
            return false;
        }
        c.minimum = v;
        p.rangeMin = RangeValue(p, v);
        c.minText = wxString::Format("%.6f", p.rangeMin);
        return true;
    }
    if (c.minimum > v) {
        c.maximum = c.minimum;
        return false;
    }
    c.maximum = v;
    p.rangeMax = RangeValue(p, v);
    c.maxText = wxString::Format("%.6f", p.rangeMax);
    return true;
}

// The arguments of one isosurface build; a second build of an action with the same arguments
// would make the same pieces again.
struct IsoArgs {
    // Compared by address, not by contents: new values written into the same array between two
    // builds of one action would not be noticed.
    const double* data;
    int n[3];
    double iso;
    int mode;
    double origin[3];
    double rangeMin, rangeMax;
    bool operator==(const IsoArgs& o) const
    {
        return data == o.data && std::equal(n, n + 3, o.n) && iso == o.iso && mode == o.mode &&
               std::equal(origin, origin + 3, o.origin) && rangeMin == o.rangeMin && rangeMax == o.rangeMax;
    }
};

class Action {
public:
    Action(kxGridPage& page, kxSurfServices& s) : p_(page), s_(s) {}

    // Builds the pieces unless this action already built them with the same arguments.
    void Isosurface(const double* data, int mode)
    {
        // A negative mode keeps the mode of the pieces there are (none: 0).
        const int effective = mode >= 0 ? mode : p_.surfaces.empty() ? 0 : p_.surfaces.front()->m_mode;
        // The comparison takes the resolved mode, so a build asked for with -1 over pieces of mode
        // 1 matches a later request for mode 1. The service still receives the mode as it was
        // passed in.
        const IsoArgs args{data,
                           {p_.gridSize[0], p_.gridSize[1], p_.gridSize[2]},
                           p_.isoValue,
                           effective,
                           {p_.gridOrigin[0], p_.gridOrigin[1], p_.gridOrigin[2]},
                           p_.rangeMin,
                           p_.rangeMax};
        // A failed build leaves built_ false, so the same arguments are tried again on the next
        // request.
        if (built_ && last_ == args) return;
        built_ = s_.Create_Isosurface(data, args.n[0], args.n[1], args.n[2], args.iso, mode, args.origin[0],
                                      args.origin[1], args.origin[2], args.rangeMin, args.rangeMax, p_);
        last_ = args;
    }

    // The page keeps the pointer it is given, so the array has to outlive its use there. Level and
    // range are derived afresh from the controls, because the range positions are relative to
    // dataMin and dataMax. Mode -1 keeps the mode of the existing pieces.
    void ChangeData(const double* values)
    {
        p_.data = values;
        p_.isoValue = p_.controls.iso / 100.0;
        p_.rangeMin = RangeValue(p_, p_.controls.minimum);
        p_.rangeMax = RangeValue(p_, p_.controls.maximum);
        Isosurface(p_.data, -1);
    }

    void Run(int id, int value, bool spinChange)
    {
        SurfActionC& c = p_.controls;
        // Start of every action: an unread page reads first; the shown states are taken.
        if (p_.readResult == 0) p_.Read_Data([this](kxGridPage* g) { return s_.Read(*g); });
        // Taken before Command runs, so the IF_ISO and IF_SHOWN tests below already see the new
        // state of the isosurface checkbox.
        p_.showIso = c.showIso;
        p_.anySlice = std::any_of(p_.slices.begin(), p_.slices.end(), [](const IsoSlice& s) { return s.active; });
        const int k = c.sliceChoice;
        // An out-of-range choice gives null, which Command accepts: the slice cases then change
        // only the controls and flags.
        IsoSlice* slice = k >= 0 && size_t(k) < p_.slices.size() ? &p_.slices[size_t(k)] : nullptr;

        // NO also means "not handled yet": the contour count sets YES here and thereby skips
        // Command, while the spins listed in kSpinLikeEnter go on to it. Other spin changes end
        // the action.
        SurfActionWhen rebuild = NO;
        if (spinChange) {
            if (id == ID_SURF_CONTOUR_COUNT) {
                c.contourCount = value;
                rebuild = YES;
            } else if (std::find(std::begin(kSpinLikeEnter), std::end(kSpinLikeEnter), id) ==
                       std::end(kSpinLikeEnter)) {
                return;
            }
        }
        if (rebuild == NO) rebuild = Command(id, value, slice);

        const bool shown = p_.showIso || p_.anySlice;
        // YES rebuilds even when nothing is shown, which is how hiding the last surface or slice
        // still reaches the redraw.
        const bool go = rebuild == YES || (rebuild == IF_ISO && p_.showIso) ||
                        (rebuild == IF_SLICE && p_.anySlice) || (rebuild == IF_SHOWN && shown);
        // A value change in a spin passes false, so a shown slice is cut without first rebuilding
        // the pieces that host it.
        if (go) Rebuild(!spinChange);
    }

private:
    SurfActionWhen Command(int id, int value, IsoSlice* slice)
    {
        SurfActionC& c = p_.controls;
        for (const SurfActionNumber& n : kNumbers)
            if (n.id == id) {
                c.*(n.control) = value;
                p_.*(n.field) = value / n.scale;
                return n.rebuild;
            }
        switch (id) {
        case ID_SURF_DATASET_CHOICE:
            p_.curSet = c.setChoice;
            // A negative choice shows set 0, while curSet keeps the negative number.
            p_.ShowSet(size_t(std::max(p_.curSet, 0)));
            return YES;
        case ID_SURF_SHOW_ISO:
            p_.anyShown = c.showIso || c.showSlice;
            p_.isoValue = c.iso / 100.0;
            p_.opacity = c.opacity / 100.0;
            if (p_.readResult == 3) {
                // Data of the current ionic step: read again and rebuilt at once.
                p_.readResult = s_.Read(p_);
                // Builds the pieces at once; the Rebuild that follows from YES asks again, and
                // Isosurface skips that second build if its arguments are unchanged.
                ChangeData(p_.data);
            }
            return YES;
        case ID_SURF_SHOW_SLICE:
            p_.anyShown = c.showIso || c.showSlice;
            if (slice) slice->active = c.showSlice;
            // Run took this flag before the selected slice was switched, so it has to be taken
            // again; another slice may still be active after this one is hidden.
            p_.anySlice = std::any_of(p_.slices.begin(), p_.slices.end(), [](const IsoSlice& s) { return s.active; });
            return YES;
        case ID_SURF_HIGHQUAL:
            p_.anyShown = c.showIso || c.showSlice;
            return IF_SLICE;
        case ID_SURF_CONTOUR:
            return YES;
        case ID_SURF_SLICE_CHOICE:
            // Choosing a slice only loads its settings into the controls. One that is not valid
            // yet gets defaults: offset 500 becomes 0.5 in the next rebuild, and a contour count
            // of 0 is raised to one level by kxSliceContourLevels.
            if (slice && slice->valid) {
                c.showSlice = slice->active;
                c.highQual = slice->highQuality != 0;
                c.contourCount = slice->contours;
                c.azimuth = int(slice->azimuth);
                c.polar = int(slice->polar);
                c.offset = int(slice->offset);
            } else {
                c.showSlice = c.highQual = false;
                c.contourCount = 0;
                c.azimuth = c.polar = 0;
                c.offset = 500;
            }
            return NO;
        case ID_SURF_MIN_SLIDER:
        case ID_SURF_MIN_SPIN:
        case ID_SURF_MAX_SLIDER:
        case ID_SURF_MAX_SPIN:
            // A refused move has changed no range value, so it triggers no rebuild.
            return RangeAction(p_, id, value) ? IF_SHOWN : NO;
        case ID_SURF_SCALE_OPTIONS:
            s_.SetScales(c.maxRange, c.bwScale, c.invertBw);
            return YES;
        case ID_SURF_CHANGE_COLOUR:
            s_.ChangeColour(p_);
            // The chosen colour reaches posColor only in Rebuild, so with no slice shown it waits
            // for the next action that rebuilds.
            return IF_SLICE;
        case ID_SURF_CLIPPING:
            s_.OpenClipping(p_);
            return NO;
        case ID_SURF_TOGGLE_VOLUME:
            s_.ToggleVolume();
            return NO;
        case ID_SURF_WORKFUNCTION:
            s_.WorkFunction(p_);
            return NO;
        case ID_SURF_PAGE_CLOSE:
            s_.HidePage(p_);
            return NO;
        default:
            return NO;
        }
    }

    // The rebuild, in its fixed order: fields from the controls, colours, slice (with the pieces
    // that host it), isosurface, redraw.
    void Rebuild(bool command)
    {
        SurfActionC& c = p_.controls;
        // The controls have the last word: level and range set on the page by other means are
        // overwritten here before anything is built from them.
        p_.isoValue = c.iso / 100.0;
        p_.rangeMin = RangeValue(p_, c.minimum);
        p_.rangeMax = RangeValue(p_, c.maximum);
        double pos[3], neg[3];
        if (s_.PrefColours(pos, neg)) {
            std::copy(pos, pos + 3, p_.posColor);
            std::copy(neg, neg + 3, p_.negColor);
        }
        // Has to follow the preference colours, which would otherwise overwrite the chosen one.
        // Only the positive colour is replaced; the negative one stays as the preferences or the
        // page had it.
        if (p_.customColor) {
            p_.posColor[0] = p_.customColor->r;
            p_.posColor[1] = p_.customColor->g;
            p_.posColor[2] = p_.customColor->b;
        }
        if (p_.anySlice) {
            // Runs even when the isosurface itself is hidden, because the slice is made on the
            // first piece; kxSurfSliceMake fails when there is none.
            if (command) Isosurface(p_.data, p_.dataMode);
            p_.azimuth = c.azimuth;
            p_.polar = c.polar;
            p_.offset = c.offset / 1000.0;
            // Released before the new slice is made, so that no contour object stays on the page
            // when contours are switched off.
            p_.contour.reset();
            s_.Create_Slice(p_.azimuth, p_.polar, p_.offset, c.highQual ? 1 : 0, p_.rangeMin, p_.rangeMax,
                            c.contour ? 1 : 0, c.sliceChoice, p_);
            // Must come after Create_Slice, since the contour is traced from the samples and value
            // range of the page's current slice.
            if (c.contour) s_.MakeContour(p_);
        }
        // With a slice shown as well, a command has already built these pieces above; equal
        // arguments make this call return at once.
        if (p_.showIso) Isosurface(p_.data, p_.dataMode);
        s_.Redraw();
    }

    kxGridPage& p_;
    kxSurfServices& s_;
    bool built_ = false;
    IsoArgs last_{};
};

}  // namespace

// The Action is built anew for each call, so a repeated command builds its isosurface again even
// if nothing changed.
void kxSurfPageAction(kxGridPage& page, int id, int value, bool spinChange, kxSurfServices& services)
{
    Action(page, services).Run(id, value, spinChange);
}

// Replaces the data and rebuilds the pieces but asks for no redraw; that is left to the caller.
void kxSurfChangeData(kxGridPage& page, const double* values, kxSurfServices& services)
{
    Action(page, services).ChangeData(values);
}

// Makes the chosen slice straight from the controls, with quality fixed at 1 whatever the highQual
// control says. Unlike Rebuild it takes the range from the page as it stands, builds no host
// pieces and requests no redraw.
void kxSurfSliceCreate(kxGridPage& page, kxSurfServices& services)
{
    const SurfActionC& c = page.controls;
    page.azimuth = c.azimuth;
    page.polar = c.polar;
    page.offset = c.offset / 1000.0;
    services.Create_Slice(page.azimuth, page.polar, page.offset, 1, page.rangeMin, page.rangeMax, c.contour ? 1 : 0,
                          c.sliceChoice, page);
    if (c.contour) services.MakeContour(page);
}

// The first piece hosts the slice, so the isosurface has to be built beforehand; without a
// document or any piece the result is false and nothing is made.
bool kxSurfSliceMake(kxGridPage& page, KorvixMolecule* doc, bool fast)
{
    if (!doc || page.surfaces.empty()) return false;
    CIsoSurface& host = *page.surfaces.front();
    const kxSliceContext context = doc->SliceContext(&page);
    return fast ? host.SliceMakeFast(context) : host.SliceMake(context);
}

// ---------------------------------------------------------------- the document's services

kxSurfDocServices::kxSurfDocServices(KorvixMolecule* doc) : doc_(doc) {}

int kxSurfDocServices::Read(kxGridPage& page) { return doc_ ? doc_->Read_SurfData(&page) : -1; }

bool kxSurfDocServices::Create_Isosurface(const double* data, int nx, int ny, int nz, double isoFraction, int mode,
                                          double originX, double originY, double originZ, double rangeMin,
                                          double rangeMax, kxGridPage& page)
{
    // Without a document this yields false, which Action records as not built.
    return doc_ && doc_->Create_Isosurface(data, nx, ny, nz, isoFraction, mode, originX, originY, originZ, rangeMin,
                                           rangeMax, &page, nullptr);
}

void kxSurfDocServices::Create_Slice(double azimuth, double polar, double offset, int quality, double rangeMin,
                                     double rangeMax, int contours, int index, kxGridPage& page)
{
    if (doc_) doc_->Create_Slice(azimuth, polar, offset, quality, rangeMin, rangeMax, contours, index, &page);
}

void kxSurfDocServices::MakeContour(kxGridPage& page)
{
    // The constructor does all the drawing, so the image is complete before the page holds the
    // object. It also accepts null GL resources and then fills the image without making a texture.
    if (doc_) page.contour = std::make_shared<KorvixContour>(&page, kxOps(doc_->frame).GLResources());
}

void kxSurfDocServices::Redraw()
{
    if (doc_) kxOps(doc_->frame).DrawFrame();
}

void kxSurfDocServices::SetScales(bool maxRange, bool bwScale, bool invertBW)
{
    if (!doc_) return;
    doc_->maxRange = maxRange;
    doc_->bwScale = bwScale;
    doc_->invertBW = invertBW;
}

// On false, pos and neg are left unwritten, so the caller must not read them; Rebuild then keeps
// the colours already on the page.
bool kxSurfDocServices::PrefColours(double pos[3], double neg[3])
{
    kxCore* core = doc_ ? doc_->frame : nullptr;
    if (!core || !core->atomPrefs || !core->atomPrefs->prefsData || core->atomPrefs->prefsData->GetCount() == 0)
        return false;
    const preference* p = core->atomPrefs->prefsData->Return_Prefs(unsigned(doc_->prefsIndex));
    const rgbcolor a = p->surfacecolor, b = p->negsurfacecolor;
    pos[0] = a.r, pos[1] = a.g, pos[2] = a.b;
    neg[0] = b.r, neg[1] = b.g, neg[2] = b.b;
    return true;
}

void kxSurfDocServices::ToggleVolume()
{
    mol* m = doc_ ? doc_->CurMol() : nullptr;
    if (!m) return;
    m->showCell = !m->showCell;
    // The helper runs only when the cell is switched on; hiding it needs just the redraw.
    if (m->showCell && doc_->frame && doc_->frame->helper) doc_->frame->helper->Create_Gitter(m);
    kxOps(doc_->frame).DrawFrame();
}

void kxSurfDocServices::OpenClipping(kxGridPage& page)
{
    kxGLResources* gl = doc_ ? kxOps(doc_->frame).GLResources() : nullptr;
    // Each opening replaces the page's clip settings with new ones, sized by the GL limit or by 6
    // planes when there are no GL resources.
    page.clip = std::make_unique<kxClipSettings>(gl ? gl->MaxClipPlanes() : 6);
}

void kxSurfDocServices::WorkFunction(kxGridPage& page) { kxCalcWorkFunc(doc_, page); }

void kxSurfDocServices::ChangeColour(kxGridPage& page)
{
    kxRgb chosen;  // the chooser starts from no colour
    // Cancelling leaves an earlier choice as it was.
    if (!kxGetUi().ChooseColour("Choose the Bond-Color", chosen)) return;
    // The existence of this object is what makes Rebuild override the preference colour, so it is
    // created only once a colour has been chosen.
    if (!page.customColor) page.customColor = std::make_unique<rgbcolor>();
    // Scales components of 0 to 255 down to 0 to 1: 51 becomes 0.2.
    page.customColor->r = chosen.r / 255.0;
    page.customColor->g = chosen.g / 255.0;
    page.customColor->b = chosen.b / 255.0;
}
