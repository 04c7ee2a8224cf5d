// The controls of a property page as plain data. The page's widgets (src/plot/gui) are built
// from this record and copy their state into it before a handler runs; the set-up by kind, the
// handlers and the curve extraction work on the record alone, so that they can be checked
// without a display.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

// Identifiers of the page's controls; several controls share one and the handlers tell them
// apart by the control that sent the event.
enum kxPropCtrlId {
    ID_PROP_INNER_BOOK = 1,
    ID_PROP_REDRAW = 6522,
    ID_PROP_RESET_RANGE = 6523,
    ID_PROP_CLOSE = 6524,
    ID_PROP_EXPORT = 6525,
    ID_PROP_FIT_X = 6526,
    ID_PROP_FIT_Y = 6527,
    ID_PROP_SAVE = 6528,
    ID_PROP_MARK_ATOM = 6529,
    ID_PROP_SETTINGS_SCRIPT = 6530,
    ID_PROP_SAVE_SINGLE = 6531,
    ID_PROP_SYNC = 6532,
    ID_PROP_FIT_X2 = 6533,
    ID_PROP_FIT_Y2 = 6534,
    ID_PROP_FIT_ALL = 6535,
    ID_PROP_UNIT = 6537,
    ID_PROP_SHOW_TITLE = 6538,
    ID_PROP_SHOW_XLABEL = 6539,
    ID_PROP_SHOW_YLABEL = 6540,
    ID_PROP_XTICS = 6541,
    ID_PROP_MIRROR_XTICS = 6542,
    ID_PROP_XZERO = 6543,
    ID_PROP_YTICS = 6544,
    ID_PROP_MIRROR_YTICS = 6545,
    ID_PROP_YZERO = 6546,
    ID_PROP_SHOW_X2LABEL = 6547,
    ID_PROP_SHOW_Y2LABEL = 6548,
    ID_PROP_X2TICS = 6549,
    ID_PROP_X2ZERO = 6550,
    ID_PROP_Y2TICS = 6551,
    ID_PROP_Y2ZERO = 6552,
    ID_PROP_REL_FERMI = 6553,
    ID_PROP_FIRST_RANGE = 6554,
    ID_PROP_FIRST_SELECTION = 6555,
    ID_PROP_DRAW_INTO_FIRST = 6556,
    ID_PROP_PER_ATOM = 6557,
    ID_PROP_DRAW_BESIDE_FIRST = 6558,
    ID_PROP_REVERSE = 6559,
    ID_PROP_SHOW_FERMI = 6560,
    ID_PROP_SMOOTH = 6561,
    ID_PROP_CURVE_OPTION = 6563,
    ID_PROP_FERMI_TEXT = 6840,
    ID_PROP_DIM = 6889,
    ID_PROP_YRANGE_TEXT = 6893,
    ID_PROP_CURVE_FIRST = 16000,
};

// A caption, text entry, check box or button. `exists` is false for a control the page does not
// make (the Fermi controls of most kinds, "Merge" on the first page).
struct kxPropCtrl {
    bool exists = false;
    int id = -1;
    wxString text;  // an entry's text, or the caption of a box, button or static text
    bool checked = false;
    bool enabled = true;
    bool shown = true;
    int width = -1;  // pixels, -1 the toolkit's default
};

// A list box: its entries and the selected indices, ascending.
struct kxPropList {
    bool exists = false;
    wxArrayString entries;
    std::vector<int> selected;
    bool enabled = true;
    bool shown = true;
    bool focus = false;  // has the keyboard focus (the list handler asks for it)
    int width = 0, height = 0;

    void Clear()
    {
        entries.Clear();
        selected.clear();
    }
    void Append(const wxString& s) { entries.Add(s); }
    bool IsSelected(int i) const;
    void Select(int i, bool on = true);
};

// A choice: its entries and the selection (-1 none).
struct kxPropChoice {
    bool exists = false;
    int id = -1;
    wxArrayString entries;
    int selection = -1;
    bool enabled = true;
    bool shown = true;

    wxString Selected() const
    {
        return selection >= 0 && size_t(selection) < entries.size() ? entries[size_t(selection)] : wxString();
    }
};

// The controls of one curve slot, in the order the curve tab places them.
struct kxPropSlot {
    kxPropCtrl classLabel, spinLabel, orbitalLabel;
    kxPropList classList, spinList, orbitalList;
    kxPropCtrl fillCheck, flipCheck, integralCheck, dashedCheck;
    kxPropCtrl valueLabel;
    kxPropCtrl showButton;
    kxPropCtrl colourCheck;
};

// Where the controls of the left slot of a curve tab stand; the right slot is 350 pixels further
// right.
struct kxPropSlotPlace {
    int x, y, w, h;  // w and h -1: the toolkit's size
};
struct kxPropSlotLayout {
    kxPropSlotPlace classLabel, classList, spinLabel, spinList, orbitalLabel, orbitalList;
    kxPropSlotPlace fillCheck, flipCheck, integralCheck, dashedCheck, valueLabel, showButton, colourCheck;
};
extern const kxPropSlotLayout kxPropSlotPlaces;
const int kxPropSlotShift = 350;

// One tab of the page's own notebook.
struct kxPropTab {
    wxString title;
    bool enabled = true;
};

struct PageState {
    // The Settings tab, column 1.
    kxPropCtrl firstRangeCheck, firstSelectionCheck, drawIntoFirstCheck, drawBesideFirstCheck, markAtomCheck;
    kxPropChoice orbitalChoice;
    kxPropCtrl mergeButton, saveButton, syncButton, saveSingleButton, settingsScriptButton;
    // Column 2.
    kxPropCtrl xMinLabel, xMaxLabel, x2MinLabel, x2MaxLabel, thresholdLabel;
    kxPropCtrl xMinText, xMaxText, x2MinText, x2MaxText, thresholdText;
    kxPropChoice unitChoice;
    kxPropCtrl relFermiCheck, showFermiCheck, fermiLabel, fermiText;
    // Column 3.
    kxPropCtrl yMinLabel, yMaxLabel, y2MinLabel, y2MaxLabel;
    kxPropCtrl yMinText, yMaxText, y2MinText, y2MaxText;
    kxPropCtrl gridCheck, grid2Check, perAtomCheck, smoothCheck;
    kxPropChoice smoothChoice;
    // Column 4.
    kxPropCtrl titleLabel, xLabelLabel, yLabelLabel, x2LabelLabel, y2LabelLabel;
    kxPropCtrl titleText, xLabelText, yLabelText, x2LabelText, y2LabelText;
    kxPropCtrl showTitleCheck, showXLabelCheck, showYLabelCheck, showX2LabelCheck, showY2LabelCheck;
    kxPropCtrl showXTicsCheck, mirrorXTicsCheck, showXZeroCheck, showX2TicsCheck, showX2ZeroCheck, reverseXCheck;
    kxPropCtrl showYTicsCheck, mirrorYTicsCheck, showYZeroCheck, showY2TicsCheck, showY2ZeroCheck, reverseYCheck;
    // The button row.
    kxPropCtrl fitAllButton, fitX2Button, fitY2Button, fitXButton, fitYButton, redrawButton, resetRangeButton;

    // The page's own notebook: "Settings", then one tab per pair of slots.
    std::vector<kxPropTab> tabs;
    int tabSelection = -1;
    std::vector<kxPropSlot> slots;

    // Per slot: shown, and the states of its boxes as the drawing last copied them.
    std::vector<int> curveShown, curveFill, curveColour, curveDashed, curveFlip, curveIntegral;
    // Per slot: entries selected in its three lists at the last extraction, and which.
    std::vector<int> curveClassCount, curveOrbitalCount, curveSpinCount;
    std::vector<std::vector<int>> curveClassSel, curveOrbitalSel, curveSpinSel;
};

// What a handler asks of the window once it is done; the window draws.
struct kxPropRedraw {
    // Draw the page (clearing its curves when `clear`), then every later page that follows the
    // first page.
    bool page = false;
    // Redraw every page of the window.
    bool all = false;
    bool clear = false;
};

// The plot area of the window after a page is closed or the window is laid out again: its size
// and its scroll bars (pixels per unit across and down, units across and down).
struct kxPropAreaLayout {
    int width = 0, height = 0;
    int pixelsX = 0, pixelsY = 0, unitsX = 0, unitsY = 0;
    bool operator==(const kxPropAreaLayout& o) const
    {
        return width == o.width && height == o.height && pixelsX == o.pixelsX && pixelsY == o.pixelsY &&
               unitsX == o.unitsX && unitsY == o.unitsY;
    }
};
// After "Close Prop": `shown` pages with an active plot of `pages` left, the size entries xd, yd.
kxPropAreaLayout kxPropCloseLayout(bool flipped, int shown, int pages, int xd, int yd);
// After a re-layout: the complete size (w, h) of the last page's plot.
kxPropAreaLayout kxPropRelayout(bool flipped, int shown, int w, int h, int xd, int yd);

// The plot size of a window's first page of data kind `kind`: by kind, reduced by 8/10 once for
// `smallScreen` 1 and twice from 2 on, and kept 80 pixels narrower and 160 lower than the display.
void kxPropPlotSize(int kind, int smallScreen, int displayWidth, int displayHeight, int* width, int* height);
// The same by kind alone, for the later pages of a window.
void kxPropPlotSize(int kind, int* width, int* height);
