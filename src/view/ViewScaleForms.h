// The view-control and arrow-scale dialogs as plain actions: zoom, perspective angle and axes
// size of the current structure record, the main window's size, a fixed viewing direction, the
// document's origin shift, and the scale and switches of the force, magnetic-moment and general
// arrows. Each acts on the current structure record of the active document, looked up afresh, and
// redraws; without one it tells the person so and changes nothing.
#pragma once

#include <wx/string.h>

class kxCore;
class mol;

// The slider value that shows a zoom factor (1.0 is 100 %): truncated, never rounded.
int kxZoomPercent(double zoom);

// The three controls of the zoom dialog; each stores its value and redraws.
bool kxSetZoom(kxCore& core, int percent);
bool kxSetViewAngle(kxCore& core, int degrees);
bool kxSetAxesSize(kxCore& core, int size);

// "Set Size": the two fields cut down to multiples of 4 (toward zero); at most 800 x 600, both
// together. The fields show the cut values, the window takes width x height. A width or height of
// 0 or less is refused with `message`, and nothing changes.
struct kxFrameSize {
    int fieldWidth = 0, fieldHeight = 0;
    int width = 0, height = 0;
    wxString message;
};
kxFrameSize kxFrameSizeFromFields(const wxString& widthText, const wxString& heightText);

// The entries of the "View along" choice.
constexpr int kxViewAlongCount = 7;
extern const char* const kxViewAlongLabels[kxViewAlongCount];
// Turns the current record to the direction of a choice entry (a fixed pseudo drag of the
// trackball; the last entry leaves the rotation as it is) and redraws.
bool kxViewAlong(kxCore& core, int entry);

// "Save Zoomsettings": the script lines "set quat" (the rotation's four components) and
// "set zoom" (zoom, view angle, axes size, axes shown 0 or 1) that give the record's view again.
wxString kxZoomSettingsLines(const mol& record);
// Asks for a file and writes those lines of the current record into it; false when nothing was
// written (no record, cancelled, or the file could not be written, which is told).
bool kxSaveZoomSettings(kxCore& core);

// The shift button: flips the document's origin shift between the cell corner and the cell centre
// and returns the button's new label; empty (with a message) for a record without a cell.
wxString kxShiftOriginLabel(bool shifted);
wxString kxToggleShiftOrigin(kxCore& core);

// The three arrow kinds and the structure fields each dialog drives.
enum kxArrowKind { ARROWS_FORCE, ARROWS_MAGMOM, ARROWS_GENERAL };
double& kxArrowScale(mol& record, kxArrowKind kind);
bool& kxArrowShown(mol& record, kxArrowKind kind);
// The scale from the slider or spin control; redraws.
bool kxSetArrowScale(kxCore& core, kxArrowKind kind, int value);
// The first opening of a dialog sets the current structure's scale to 10 (quietly, when there is
// none).
void kxResetArrowScale(kxCore& core, kxArrowKind kind);
// "Show"/"Hide": flips the arrows on or off (the force dialog also copies its four direction
// boxes x, y, z, major); redraws. The button's new label, or empty when nothing was done.
wxString kxToggleArrows(kxCore& core, kxArrowKind kind, const bool* directions = nullptr);
// The force direction boxes copied into the structure; redraws.
bool kxSetForceDirections(kxCore& core, const bool directions[4]);
// "Show Value" of the magnetic-moment dialog: flips the value labels of the arrows, no redraw.
bool kxToggleMagMomValue(kxCore& core);
