/*
 * Carries out one script line on the property pages: the word after the first selects set, show,
 * save, merge or write. Setting and showing change the same controls and page flags that the
 * window uses, and call the window's own button and choice actions where a change has consequences
 * beyond the control. Page, curve and list numbers count from 1 in the script and are lowered by
 * one before they index anything. An unknown key or a number outside its checked range leaves the
 * pages as they were. After most commands the view, if there is one, is synchronised with the
 * pages.
 */
#include "script/PropScript.h"

#include "model/AddHelp.h"
#include "plot/PropertyModel.h"
#include "script/ScriptReplay.h"

namespace {

// A "show" key, its box, and the page's switch flag that mirrors the box (null for none).
struct ShowKey {
    const char* key;
    kxPropCtrl PageState::*box;
    // A row with a null flag changes the box alone, unless Show handles that box separately.
    int16_t kxPropPage::*flag;
};

const ShowKey kShowKeys[] = {
    {"efermi", &PageState::showFermiCheck, nullptr},
    {"relfermi", &PageState::relFermiCheck, nullptr},
    {"use_0_range", &PageState::firstRangeCheck, nullptr},
    {"side_on", &PageState::drawBesideFirstCheck, nullptr},
    {"draw_in_1", &PageState::drawIntoFirstCheck, nullptr},
    {"xtics", &PageState::showXTicsCheck, &kxPropPage::showXTics},
    {"x2tics", &PageState::showX2TicsCheck, &kxPropPage::showX2Tics},
    {"ytics", &PageState::showYTicsCheck, &kxPropPage::showYTics},
    {"y2tics", &PageState::showY2TicsCheck, &kxPropPage::showY2Tics},
    {"xzero", &PageState::showXZeroCheck, &kxPropPage::showXZero},
    {"x2zero", &PageState::showX2ZeroCheck, &kxPropPage::showX2Zero},
    {"yzero", &PageState::showYZeroCheck, &kxPropPage::showYZero},
    {"y2zero", &PageState::showY2ZeroCheck, &kxPropPage::showY2Zero},
    {"xinv", &PageState::reverseXCheck, &kxPropPage::reverseX},
    {"yinv", &PageState::reverseYCheck, &kxPropPage::reverseY},
    {"title", &PageState::showTitleCheck, &kxPropPage::showTitle},
    {"xlabel", &PageState::showXLabelCheck, &kxPropPage::showXLabel},
    {"ylabel", &PageState::showYLabelCheck, &kxPropPage::showYLabel},
    {"grid", &PageState::gridCheck, nullptr},
    {"grid2", &PageState::grid2Check, nullptr},
    // The settings script writes the mirror boxes too; they come back here.
    {"xticsmirror", &PageState::mirrorXTicsCheck, &kxPropPage::mirrorXTics},
    {"yticsmirror", &PageState::mirrorYTicsCheck, &kxPropPage::mirrorYTics},
};

// Unit words of "energy" (energy pages) and "scale" (frequency and angle pages) by unit class.
int UnitIndex(int unitClass, const wxString& key, const wxString& value)
{
    // The order must match the entries of the page's unit choice, because the position found here
    // becomes its selection: "kj" gives 2.
    static const char* const energy[] = {"ev", "ryd", "kj", "erg"};
    static const char* const frequency[] = {"cm", "thz", "mev"};
    if (key == "energy" && unitClass == 1) {
        for (int i = 0; i < 4; ++i)
            if (value == energy[i]) return i;
    } else if (key == "scale" && unitClass == 2) {
        for (int i = 0; i < 3; ++i)
            if (value == frequency[i]) return i;
    } else if (key == "scale" && unitClass == 3 && value == "theta") {
        return 0;
    }
    // Also reached when the key does not fit the page's unit class, such as "scale" on an energy
    // page; the caller then changes nothing.
    return -1;
}

wxString Trimmed(wxString s)
{
    s.Trim(true);
    s.Trim(false);
    return s;
}

// The page and the key: a first word of 1 or more numbers the page (from 1), otherwise the page
// is the first and the word is the key.
kxPropPage* PageAndKey(kxPropertyModel& window, kxScriptLine& words, bool lowered, wxString* key)
{
    const wxString w3 = words.NextWord(lowered);
    int index = 0;
    // "2 xrange" gives index 1 and key "xrange"; a plain "xrange" gives index 0 and is itself the
    // key, so a key must never read as a number of 1 or more.
    if (matoi(w3) >= 1) {
        index = int(matoi(w3)) - 1;
        *key = words.NextWord(lowered);
    } else {
        *key = w3;
    }
    return window.Page(index);
}

// Handles what follows "prop" in a set line: curve number, property name, value. List properties
// take an entry number, the others true or false.
void SetCurve(kxPropPage& page, kxScriptLine& words)
{
    const int k = int(matoi(words.NextWord()));
    // The curve count and the slots are separate sizes, so both are checked before k - 1 is used
    // as an index.
    if (k < 1 || k > page.curveCount || size_t(k) > page.ui.slots.size()) return;
    kxPropSlot& slot = page.ui.slots[size_t(k - 1)];
    const wxString sub = words.NextWord(true);
    const wxString value = Trimmed(words.Value());
    kxPropList* list = sub == "spin" ? &slot.spinList : sub == "l" ? &slot.orbitalList : sub == "class" ? &slot.classList : nullptr;
    if (list) {
        const long long m = matoi(value);
        // With five entries, "5" selects index 4, while "0" or "6" keeps the current selection.
        if (list->exists && m >= 1 && size_t(m) <= list->entries.size()) list->Select(int(m - 1));
        return;
    }
    kxPropCtrl* box = sub == "colour" ? &slot.colourCheck : sub == "dashed" ? &slot.dashedCheck
                      : sub == "int" ? &slot.integralCheck : sub == "flip" ? &slot.flipCheck
                      : sub == "filled" ? &slot.fillCheck : nullptr;
    // Any value other than exactly "true" clears the box.
    if (box && box->exists) box->checked = value == "true";
}

void PropScriptSet(kxPropertyModel& window, kxScriptLine& words)
{
    wxString key;
    kxPropPage* page = PageAndKey(window, words, false, &key);
    if (!page) return;
    PageState& ui = page->ui;
    if (key == "prop") {
        SetCurve(*page, words);
        return;
    }
    const wxString value = Trimmed(words.Value());
    if (key == "energy" || key == "scale") {
        const int index = UnitIndex(page->unitClass, key, value);
        // Naming the unit already selected does nothing, so a repeated line does not run the unit
        // change a second time.
        if (index >= 0 && ui.unitChoice.exists && size_t(index) < ui.unitChoice.entries.size() &&
            ui.unitChoice.selection != index) {
            // As the choice would: the axis text and the range entries follow the unit; the
            // curves follow when the page is next drawn.
            ui.unitChoice.selection = index;
            window.ChoiceAction(page, ID_PROP_UNIT);
        }
    } else if (key == "xlabel") {
        ui.xLabelText.text = value;
    } else if (key == "ylabel") {
        ui.yLabelText.text = value;
    } else if (key == "title") {
        ui.titleText.text = value;
    } else if (key == "xrange" || key == "yrange") {
        const bool x = key == "xrange";
        if (value == "fit") {
            window.ButtonAction(page, x ? ID_PROP_FIT_X : ID_PROP_FIT_Y);
            return;
        }
        // The value is split again: "-5 3" puts "-5" in the minimum field and "3" in the maximum.
        // Both stay text here and are not checked as numbers.
        kxScriptLine range(value);
        (x ? ui.xMinText : ui.yMinText).text = range.NextWord();
        (x ? ui.xMaxText : ui.yMaxText).text = range.Value();
    }
}

void Show(kxPropertyModel& window, kxScriptLine& words)
{
    wxString key;
    kxPropPage* page = PageAndKey(window, words, true, &key);
    if (!page) return;
    const wxString value = words.Value();
    if (key == "prop") {
        const long long k = matoi(value);
        // Goes through the curve's button instead of setting a state: "prop 3" sends
        // ID_PROP_CURVE_FIRST + 2. The button ids must therefore stay consecutive in curve order.
        if (k >= 1 && k <= page->curveCount) window.ButtonAction(page, ID_PROP_CURVE_FIRST + int(k) - 1);
        return;
    }
    for (const ShowKey& row : kShowKeys) {
        if (key != row.key) continue;
        kxPropCtrl& box = page->ui.*row.box;
        // Without the box the page flag is left alone too, so box and flag cannot drift apart
        // here.
        if (!box.exists) return;
        box.checked = value == "true";
        if (row.flag) page->*row.flag = box.checked ? 1 : 0;
        // The table gives this row no flag, so relFermi is kept in step with its box here.
        if (row.box == &PageState::relFermiCheck) page->relFermi = box.checked ? 1 : 0;
        // Mirroring locks the box for the second axis's tics; its check mark and its page flag
        // keep their values.
        if (row.box == &PageState::mirrorXTicsCheck) page->ui.showX2TicsCheck.enabled = !box.checked;
        if (row.box == &PageState::mirrorYTicsCheck) page->ui.showY2TicsCheck.enabled = !box.checked;
        return;
    }
}

}  // namespace

void kxPropScriptLine(kxPropertyModel& window, kxScriptLine& words)
{
    const wxString w2 = words.NextWord(true);
    if (w2 == "set") {
        PropScriptSet(window, words);
    } else if (w2 == "show") {
        Show(window, words);
    } else if (w2 == "save") {
        const wxString kind = words.NextWord(true);
        wxString name = Trimmed(words.Value());
        if (name.empty()) name = "za1";
        // The lines above have set the pages up; the pictures show them, not the last redraw.
        if (kind == "jpeg" || kind == "eps") {
            // The order matters: controls and pages are brought together first, then redrawn, so
            // that the export sees the settings of the preceding lines.
            if (window.view) window.view->SyncPages(nullptr);
            window.RefreshAll(true);
        }
        if (kind == "jpeg") {
            window.Save_JPEG_PROP(name, 100);
        } else if (kind == "eps") {
            // Set only around the print call and put back to 0, so that later prints do not
            // inherit the choice.
            window.exportChoice = 1;
            window.Print_Props(name);
            window.exportChoice = 0;
        }
    } else if (w2 == "merge") {
        const long long a = matoi(words.NextWord(true));
        // The word between the two page numbers is skipped whatever it is.
        words.NextWord();
        const long long b = matoi(Trimmed(words.Value()));
        const long long pages = window.PageCount();
        // The first page must exist; the second may be below 1, which selects the other form of
        // merge. A rejected line returns before the final synchronisation.
        if (a < 1 || a > pages || b > pages) return;
        // Without a second page, page a becomes the selected one and MergeProp gets -1 for both
        // arguments. With pages 1 and 3 the other branch passes 0 and 2.
        if (b < 1) {
            window.selectedPage = int(a - 1);
            window.MergeProp(-1, -1);
        } else {
            window.MergeProp(int(a - 1), int(b - 1));
        }
    } else if (w2 == "write") {
        const long long n = matoi(words.NextWord());
        if (kxPropPage* page = window.Page(int(n - 1))) window.Write_Props(page, words.Value());
        return;
    } else {
        return;
    }
    // Reached after set, show, save and a merge that was carried out, even if the helper found
    // nothing to change.
    if (window.view) window.view->SyncPages(nullptr);
}
