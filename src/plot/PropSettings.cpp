// The settings script of a property page: script lines that set the page up again when they are
// replayed on a later file.
#include "plot/PropertyModel.h"

#include "base/DecimalFlags.h"
#include "base/kxUi.h"
#include "model/AddHelp.h"
#include "plot/PropertyText.h"

namespace {

// Indexed by the selection of the unit box when unitClass is 1, so the order here must match the
// order of the entries in that box. The bound of 4 in SettingsScript must grow with this table.
const char* const kEnergyUnits[] = {"ev", "ryd", "kj", "erg"};
const char* const kFrequencyUnits[] = {"cm", "thz", "mev"};

// Ties a script word to the page box it reports. The pointer to member lets one loop read the same
// box from whichever page it is given.
struct SwitchKey {
    const char* key;
    kxPropCtrl PageState::*box;
};

// The order in which the switch lines are written.
const SwitchKey kSwitchKeys[] = {
    {"xtics", &PageState::showXTicsCheck},         {"ytics", &PageState::showYTicsCheck},
    {"xticsmirror", &PageState::mirrorXTicsCheck}, {"yticsmirror", &PageState::mirrorYTicsCheck},
    {"x2tics", &PageState::showX2TicsCheck},       {"y2tics", &PageState::showY2TicsCheck},
    {"xzero", &PageState::showXZeroCheck},         {"yzero", &PageState::showYZeroCheck},
    {"x2zero", &PageState::showX2ZeroCheck},       {"y2zero", &PageState::showY2ZeroCheck},
    {"xinv", &PageState::reverseXCheck},           {"yinv", &PageState::reverseYCheck},
    {"use_0_range", &PageState::firstRangeCheck},  {"draw_in_1", &PageState::drawIntoFirstCheck},
    {"side_on", &PageState::drawBesideFirstCheck}, {"efermi", &PageState::showFermiCheck},
    {"grid", &PageState::gridCheck},               {"grid2", &PageState::grid2Check},
    {"relfermi", &PageState::relFermiCheck},
};

wxString TrueFalse(bool on) { return on ? "true" : "false"; }

}  // namespace

// Builds the script in memory and touches no file. `tab` is the page number as the script writes
// it, counted from 1: tab 2 gives lines that start with "prop set 2 " and "prop show 2 ".
wxArrayString kxPropertyModel::SettingsScript(const kxPropPage& page, int tab)
{
    const PageState& ui = page.ui;
    const wxString N = wxString::Format("%d", tab);
    const wxString set = "prop set " + N + " ", show = "prop show " + N + " ";
    wxArrayString lines;

    // A page without a unit box gets -1, which fails the tests below, so no unit line is written.
    const int unit = ui.unitChoice.exists ? ui.unitChoice.selection : -1;
    if (page.unitClass == 1 && unit >= 0 && unit < 4) lines.Add(set + "energy " + kEnergyUnits[unit]);
    if (page.unitClass == 2 && unit >= 0 && unit < 3) lines.Add(set + "scale " + kFrequencyUnits[unit]);
    if (page.unitClass == 3 && unit == 0) lines.Add(set + "scale theta");

    lines.Add(set + "xlabel " + ui.xLabelText.text);
    lines.Add(show + "xlabel " + TrueFalse(ui.showXLabelCheck.checked));
    lines.Add(set + "ylabel " + ui.yLabelText.text);
    lines.Add(show + "ylabel " + TrueFalse(ui.showYLabelCheck.checked));
    lines.Add(set + "title " + ui.titleText.text);
    lines.Add(show + "title " + TrueFalse(ui.showTitleCheck.checked));
    for (const wxString& range : {set + "xrange " + ui.xMinText.text + " " + ui.xMaxText.text,
                                  set + "yrange " + ui.yMinText.text + " " + ui.yMaxText.text}) {
        wxString line = range;
        // Works on a copy of the finished line, so a decimal comma in either bound becomes a
        // point: "0,5 1,5" is written as "0.5 1.5". The labels above are left out of this, since a
        // comma there is text.
        if (need_output_coma_replace) line.Replace(",", ".");
        lines.Add(line);
    }
    for (const SwitchKey& s : kSwitchKeys) {
        const kxPropCtrl& box = ui.*s.box;
        // Pages without a Fermi energy have no such boxes and write them as unchecked.
        lines.Add(show + s.key + " " + TrueFalse(box.exists && box.checked));
    }

    // Stops at the shorter of the two counts, so slots beyond the page's curves write nothing.
    // Slot 0 is curve 1 in the script.
    for (size_t slot = 0; slot < ui.slots.size() && int(slot) < page.curveCount; ++slot) {
        const kxPropSlot& s = ui.slots[slot];
        const int c = int(slot) + 1;
        // Writes one line for each selected entry, counted from 1: entry 4 of the class list of
        // slot 0 on tab 1 gives "prop set 1 prop 1 class 5".
        auto selections = [&](const kxPropList& list, const char* word) {
            if (!list.exists) return;
            for (int i : list.selected) lines.Add(set + wxString::Format("prop %d %s %d", c, word, i + 1));
        };
        selections(s.spinList, "spin");
        selections(s.classList, "class");
        selections(s.orbitalList, "l");
        // An unchecked box writes no line, unlike the switches above, which also write "false".
        auto box = [&](const kxPropCtrl& b, const char* word) {
            if (b.exists && b.checked) lines.Add(set + wxString::Format("prop %d %s true", c, word));
        };
        box(s.flipCheck, "flip");
        box(s.integralCheck, "int");
        box(s.colourCheck, "colour");
        box(s.fillCheck, "filled");
        box(s.dashedCheck, "dashed");
        // The button names what a click would do, so "Hide" means that the curve is shown now.
        if (s.showButton.text == "Hide") lines.Add(show + wxString::Format("prop %d", c));
    }
    return lines;
}

void kxPropertyModel::Save_Settings(kxPropPage* page)
{
    if (!page) return;
    // The number comes from selectedPage, which counts from 0, while the script counts from 1.
    const wxArrayString lines = SettingsScript(*page, selectedPage + 1);
    const wxString path = kxGetUi().ChooseSaveFile("Save Script", wxString(), "script", "*", true);
    // An empty path ends the command before anything is written.
    if (path.empty()) return;
    std::string out;
    for (const wxString& line : lines) {
        out += line.utf8_string();
        // The last line gets its line feed too.
        out += '\n';
    }
    wxString failure;
    if (!kxWriteTextFile(path, out, &failure)) kxGetUi().WriteFailed(failure);
}
