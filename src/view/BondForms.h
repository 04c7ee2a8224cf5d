// The two bond dialogs as plain forms: the automatic bond dialog (bonds from the element radii
// scaled by a factor, or none at all) and the bond-pair dialog (bonds between two elements inside
// a distance window, their style, the general bond scale and the dangling atoms of a cell). The
// dialogs turn their controls into these forms and call the actions below, which check the form,
// tell the person what is wrong through kxUi and change nothing then, or act on the current
// structure record of the active document and redraw.
#pragma once

#include "model/veca.h"

#include <wx/string.h>

#include <optional>
#include <vector>

class KorvixMolecule;
class kxCore;

// ---- automatic bonds

// The slider position for the document's preference factor: the factor times 100, truncated.
int kxAutoBondSliderValue(const kxCore& core, const KorvixMolecule* doc);
// "Draw": the current step's bonds from the radii times slider / 100; lattice lines with
// `makeLines`, dynamic bonds with `dynamic`.
bool kxAutoBondDraw(kxCore& core, int slider, bool makeLines, bool dynamic);
// "Remove All": every bond and line of the current step goes.
bool kxAutoBondRemoveAll(kxCore& core);

// ---- bonds between two elements

struct kxBondPairForm {
    wxString minText = "0.5";
    wxString maxText = "3.0";
    int fromRow = -1;  // selected rows of the element lists, -1 for none
    int toRow = -1;
    bool useSelected = false;  // the picked atom stands for element A
    bool makeLines = false;
    bool setDynamic = false;
    bool setColour = false;
    bool setThickness = false;
    int thicknessSlider = 100;
    std::optional<rgbcolor> colour;  // chosen with "Set Color"
};

// What a checked form asks for.
struct kxBondPairRequest {
    double dmin = 0, dmax = 0;
    int elementA = -1, elementB = -1;  // elementA -1: the picked atom stands for it
    int type = 1;
    double thickness = 1.0;
};

// The element numbers the lists show, one per row: the elements of the document's shown atoms.
std::vector<int> kxBondPairElements(kxCore& core, KorvixMolecule* doc);
// Checks the form against the document; the message text, or empty with `out` filled.
// `applyOptions` takes the picked atom's element as element A when the picked atom is used.
wxString kxCheckBondPairForm(const kxBondPairForm& form, const KorvixMolecule* doc, bool applyOptions,
                             kxBondPairRequest* out);
// "Draw" (action 2) and "Remove" (action 3).
bool kxBondPairDraw(kxCore& core, const kxBondPairForm& form, int action);
// "Apply Options": dynamic flag, colour and thickness of the existing bonds between the elements.
bool kxBondPairApply(kxCore& core, const kxBondPairForm& form);
// "Dangling": the shown cell range grows by one cell on every side; derived atoms are hidden.
bool kxBondPairDangling(kxCore& core);
// The general bond scale slider and the "Colored Bond" box.
void kxBondPairScale(kxCore& core, int slider);
void kxBondPairColoured(kxCore& core, bool on);
