// The property window's commands over its pages: the redraw of all pages, the window's own
// buttons, and the buttons and boxes of a page.
#include "plot/PropertyModel.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/AddHelp.h"
#include "model/kvoatom.h"
#include "model/mol.h"

#include <cmath>

namespace {

// The eight axis switches of a page ("Show" boxes of the labels, the tics boxes) onto a plot;
// `withX` also gives it the X label's text.
void GiveSwitches(const PageState& ui, kxPlotModel* plot, bool withX)
{
    // The values come from the checked state alone; whether a box is enabled plays no part.
    // RefreshAll calls this before JoinBeside, which then switches some of these axes off again,
    // so the order of the two calls matters.
    plot->SetYAxisLabel(ui.yLabelText.text);
    if (withX) plot->SetXAxisLabel(ui.xLabelText.text);
    plot->ShowYLabel(ui.showYLabelCheck.checked);
    plot->ShowYTics(ui.showYTicsCheck.checked);
    plot->ShowY2Label(ui.showY2LabelCheck.checked);
    plot->ShowY2Tics(ui.showY2TicsCheck.checked);
    plot->ShowXLabel(ui.showXLabelCheck.checked);
    plot->ShowXTics(ui.showXTicsCheck.checked);
    plot->ShowX2Label(ui.showX2LabelCheck.checked);
    plot->ShowX2Tics(ui.showX2TicsCheck.checked);
}

// `right` stands beside `left` and shares its energy axis: the axis between them goes.
void JoinBeside(kxPlotModel* left, kxPlotModel* right, bool flipped)
{
    // Flipped plots are stacked, so `right` lies below `left` and the shared edge is the X2 axis
    // of the one and the X axis of the other. Otherwise they stand side by side and lose Y and Y2.
    // Either plot may be null, which lets RefreshAll treat one side alone.
    if (flipped) {
        if (right) {
            right->ShowX2Label(false);
            right->ShowX2Tics(false);
            right->SetX2AxesSpace(false);
        }
        if (left) {
            left->SetXAxesSpace(false);
            left->ShowXTics(false);
            left->ShowXLabel(false);
        }
    } else {
        if (right) {
            right->ShowYLabel(false);
            right->ShowYTics(false);
            right->SetYAxesSpace(false);
        }
        if (left) {
            left->SetY2AxesSpace(false);
            left->ShowY2Tics(false);
            left->ShowY2Label(false);
        }
    }
}

// A fitted bound: "%f" below 0.0001 in magnitude on the page's scale, "%.4f" from there on.
wxString FitText(double shown, double formatTest, long double factor)
{
    // The factor scales the test, not the printed value. With factor 1, a bound of 0.00002 is tiny
    // and prints as "0.000020", where "%.4f" would show "0.0000". For energies the test takes the
    // bound before the Fermi offset is subtracted.
    const bool tiny = std::fabs(double(formatTest * factor)) < 0.0001;
    return wxString::Format(tiny ? "%f" : "%.4f", shown);
}

// The atom number in a "Class:" entry's half: the first run of digits ("Fe8" gives 8, " 12" 12).
int AtomNumberIn(const wxString& text)
{
    // Text without a digit gives 0, which the caller treats as no atom.
    size_t i = 0;
    while (i < text.length() && !wxIsdigit(text[i])) ++i;
    size_t j = i;
    while (j < text.length() && wxIsdigit(text[j])) ++j;
    return i < j ? int(matoi(text.substr(i, j - i))) : 0;
}

}  // namespace

// Compares addresses, not names, so two pages of one file stay distinct. A page that is not in the
// list gives -1.
int kxPropertyModel::IndexOf(const kxPropPage* page) const
{
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].get() == page) return int(i);
    return -1;
}

// ---------------------------------------------------------------- redraw of all pages

void kxPropertyModel::RefreshAll(bool clear)
{
    // The plots are emptied in a pass of their own because a later page may draw into the first
    // plot, which must by then hold just the curves of this redraw.
    for (auto& p : pages) {
        curPlot = p->plot;
        if (clear && curPlot) ClearPlot(curPlot);
    }
    const bool flip = flipCheck.checked;
    const int XD = int(matoi(xDimText)), YD = int(matoi(yDimText));
    kxPropWindowLayout layout;
    int x = 0, y = 0, totalW = 0, totalH = 0, n = 0;
    kxPlotModel* firstPlot = pages.empty() ? nullptr : pages[0]->plot;
    for (size_t j = 0; j < pages.size(); ++j) {
        kxPropPage* P = pages[j].get();
        // A page without a plot gets no entry in layout.places, so an index there need not be a
        // page index.
        if (!P->plot) continue;
        // These are members, so the neighbours of the last page would linger. A page drawn into
        // the first leaves both null.
        prevPlot = nextPlot = nullptr;
        const bool into = P->ui.drawIntoFirstCheck.checked;
        // Such a page lends its curves to the first plot. Its own plot is made inactive, so it
        // adds nothing to the window's size and does not move the position of the next plot.
        if (into) {
            curPlot = firstPlot;
            P->plot->SetActive(false);
            P->plot->ReSetAxesSpace();
            GiveSwitches(P->ui, P->plot, false);
        } else {
            prevPlot = j > 0 ? pages[j - 1]->plot : nullptr;
            ++n;
            P->plot->SetActive(true);
            curPlot = P->plot;
            kxPropPage* Q = j + 1 < pages.size() ? pages[j + 1].get() : nullptr;
            nextPlot = Q ? Q->plot : nullptr;
            // Puts back the axes and margins that an earlier join took away. Without this, a plot
            // that no longer has a neighbour beside it would keep its hidden axis.
            curPlot->ReSetAxesSpace();
            GiveSwitches(P->ui, curPlot, true);
            // The next plot is prepared now, although its own turn follows, so that both sides of
            // the shared edge agree while this page is drawn.
            if (nextPlot) {
                if (Q->ui.drawBesideFirstCheck.checked) {
                    JoinBeside(curPlot, nextPlot, axisFlipped != 0);
                } else {
                    nextPlot->ReSetAxesSpace();
                    GiveSwitches(Q->ui, nextPlot, true);
                }
            }
            // The reset above has just undone the join made during the previous page's turn, so it
            // is made again here, for this plot and for the one before it.
            if (P->ui.drawBesideFirstCheck.checked) {
                JoinBeside(nullptr, curPlot, axisFlipped != 0);
                if (prevPlot) JoinBeside(prevPlot, nullptr, axisFlipped != 0);
            }
        }
        if (!curPlot) continue;
        kxPlotPoint oo, os, po, ps;
        curPlot->GetCompleteSize(&oo, &os, &po, &ps);
        // The box values are compared with `ps`, while the layout below uses `os`. A resize can
        // change both, so the sizes are read again after it.
        if (ps.x != XD || ps.y != YD) {
            curPlot->ReSize(XD, YD);
            curPlot->GetCompleteSize(&oo, &os, &po, &ps);
        }
        const bool own = P->plot->IsActive();
        if (own) {
            // Plots add up along one direction and the last one sets the other. Three plots with
            // an outer size of 350 by 650 give 1050 by 650 side by side, or 350 by 1950 when
            // stacked.
            if (flip) {
                totalH += os.y;
                totalW = os.x;
            } else {
                totalW += os.x;
                totalH = os.y;
            }
        }
        // For a page drawn into the first plot the entry names that plot but stays neither sized
        // nor placed, so it carries no second size or position for it.
        kxPropPlace place;
        place.plot = curPlot;
        if (!into) {
            place.sized = true;
            place.w = os.x;
            place.h = os.y;
        }
        // Rewritten on each turn with the totals so far, so the last page that has a plot leaves
        // the final frame. Totals of 1050 by 650 give 1060 by 685.
        layout.frameWidth = totalW + 10;
        layout.frameHeight = totalH + 35;
        // Drawn after the switches, joins and size are set, since curPlot, prevPlot and nextPlot
        // must describe this page by then.
        Draw_Props(P, clear, int(j));
        if (own) {
            place.placed = true;
            place.x = x;
            place.y = y;
        }
        // The position moves on after it has been stored. Plots 350 wide thus start at x = 0, 350
        // and 700, with y staying 0; when flipped, y moves instead.
        if (!into) (flip ? y : x) += flip ? os.y : os.x;
        layout.places.push_back(place);
    }
    kxPropAreaLayout& s = layout.scroll;
    // `n` counts pages that keep a picture of their own, so pages drawn into the first do not push
    // the window past the limit of three.
    if (!flip) s = n <= 3 ? kxPropAreaLayout{0, 0, XD, YD, 1, 1} : kxPropAreaLayout{0, 0, XD, YD, n, 1};
    else s = n <= 3 ? kxPropAreaLayout{0, 0, YD, XD * n, 1, 1} : kxPropAreaLayout{0, 0, YD + 80, YD + 80, 1, n};
    // Kept even without a view, so the layout can be read when no window exists.
    lastLayout = layout;
    if (view) {
        view->PlacePlots(layout);
        view->SyncPages(nullptr);
        view->RepaintPlots();
    }
}

// Fit All and Close return from their own branches. Any other id, the redraw among them, takes
// over the flip box, lays the window out again and redraws the pages. Nothing happens when no page
// is selected.
void kxPropertyModel::Prop_Thing(int id)
{
    kxPropPage* current = Page(selectedPage);
    if (!current) return;
    if (id == ID_PROP_FIT_ALL) {
        ButtonAction(current, ID_PROP_FIT_ALL);
        return;
    }
    const int XD = int(matoi(xDimText)), YD = int(matoi(yDimText));
    if (id == ID_PROP_CLOSE) {
        if (current->plot) current->plot->SetActive(false);
        // Taken before the view is called, so the page erased below is the one the view was told
        // to remove, even if selectedPage changes meanwhile.
        const int index = selectedPage;
        if (view) view->RemovePage(index);
        // The page's curves go with it; its panel stays hidden in the plot area.
        if (current->plot) ClearPlot(current->plot);
        // This destroys the page, so `current` must not be used from here on.
        pages.erase(pages.begin() + index);
        // The page that moves into the gap is selected, or the new last one. Closing index 2 of
        // three pages selects 1, closing index 0 keeps 0, and closing the sole page gives -1.
        selectedPage = pages.empty() ? -1 : std::min(index, int(pages.size()) - 1);
        int n = 0;
        for (auto& p : pages) n += p->plot && p->plot->IsActive();
        const kxPropAreaLayout area = kxPropCloseLayout(axisFlipped != 0, n, int(pages.size()), XD, YD);
        if (view) {
            // The window is hidden when no active plot is left, which can happen while pages that
            // draw into the first still remain.
            if (n <= 0) view->HideWindow();
            else view->SetPlotArea(area);
        }
        return;
    }
    // Set before the loop and before RefreshAll, because the plots, the captions and the joins all
    // go by axisFlipped rather than by the box.
    axisFlipped = flipCheck.checked ? 1 : 0;
    int n = 0;
    kxPlotPoint size;
    for (auto& p : pages) {
        if (!p->plot) continue;
        p->plot->SetFlipped(axisFlipped != 0);
        n += p->plot->IsActive();
        FlipCaptions(p->ui, axisFlipped != 0);
        kxPlotPoint oo, po, ps;
        // Read after SetFlipped, so the size is that of the plot as it will be shown. Each turn
        // overwrites it, and the last plot's size goes to the relayout.
        p->plot->GetCompleteSize(&oo, &size, &po, &ps);
    }
    if (view) view->SetPlotArea(kxPropRelayout(axisFlipped != 0, n, size.x, size.y, XD, YD));
    RefreshAll(true);
}

// ---------------------------------------------------------------- page buttons

void kxPropertyModel::ButtonAction(kxPropPage* page, int id)
{
    // While a page is being built its buttons do nothing. Otherwise the work of a button is done
    // in the switch and followed by RefreshAll at the end; the curve buttons return early, as
    // Prop_Thing redraws for them.
    if (!page || page->building) return;
    PageState& ui = page->ui;
    kxPlotModel* plot = page->plot;
    // The curve buttons share a block of 200 ids, and the distance from the first is the curve's
    // index from 0. The ranges typed into the boxes are given to the plot before the curve is
    // toggled.
    if (id >= ID_PROP_CURVE_FIRST && id < ID_PROP_CURVE_FIRST + 200) {
        const int c = id - ID_PROP_CURVE_FIRST;
        if (plot) {
            plot->SetXRange(matof(ui.xMinText.text), matof(ui.xMaxText.text));
            plot->SetYRange(matof(ui.yMinText.text), matof(ui.yMaxText.text));
        }
        if (c < page->curveCount && size_t(c) < ui.curveShown.size()) {
            int& shown = ui.curveShown[size_t(c)];
            // Any value but 0 counts as shown. The caption is changed along with it, because
            // SettingsScript reads the caption to tell which curves are visible.
            shown = shown == 0 ? 1 : 0;
            if (size_t(c) < ui.slots.size()) ui.slots[size_t(c)].showButton.text = shown ? "Hide" : "Show";
            if (plot) plot->SetActive(true);
        }
        Prop_Thing(ID_PROP_REDRAW);
        return;
    }

    // The offset is in the page's unit and is 0 unless energies are shown relative to the Fermi
    // energy. With fermi 0.5 and a factor of 2 it is 1.0, so a lower bound of -3 is written as
    // "-4.0000".
    const double o = page->relFermi && page->propData ? double(page->propData->fermi * page->unitFactor) : 0.0;
    const long double f = page->unitFactor;
    // Bounds read as they are into two boxes, each only when it is enabled.
    auto plain = [&](double lo, double hi, kxPropCtrl& minBox, kxPropCtrl& maxBox) {
        // A disabled box keeps its text, such as a bound the page may not change while it follows
        // the first page.
        if (minBox.enabled) minBox.text = FitText(lo, lo, f);
        if (maxBox.enabled) maxBox.text = FitText(hi, hi, f);
    };
    // Energy bounds less the Fermi offset, written whether the boxes are enabled or not.
    auto energy = [&](double lo, double hi, kxPropCtrl& minBox, kxPropCtrl& maxBox) {
        minBox.text = FitText(lo - o, lo, f);
        maxBox.text = FitText(hi - o, hi, f);
    };
    const bool flipped = flipCheck.checked;
    switch (id) {
    case ID_PROP_REDRAW:
        if (plot) {
            plot->SetTicsDensity(3);
            plot->ShowXMinMax(false);
            plot->ShowYMinMax(false);
        }
        outputMode = 0;
        // This scale lies in core_ and not in the page, so the reset reaches beyond this one plot.
        if (core_) core_->plotLineScale = 1;
        break;
    case ID_PROP_RESET_RANGE:
        if (plot) {
            // Both ends are read before the range is set, so the boxes show the same bounds that
            // the plot was given.
            const double xlo = plot->Get_MinX(), xhi = plot->Get_MaxX();
            plot->SetXRange(xlo, xhi);
            plain(xlo, xhi, ui.xMinText, ui.xMaxText);
            const double ylo = plot->Get_MinY(), yhi = plot->Get_MaxY();
            plot->SetYRange(ylo, yhi);
            plain(ylo, yhi, ui.yMinText, ui.yMaxText);
        }
        break;
    // The comparison swaps the two buttons on a flipped plot. Unflipped, Fit X fills the X boxes
    // and Fit Y the energy boxes; flipped, Fit X fills yMinText and yMaxText, and Fit Y the X
    // boxes. The boxes keep their meaning, and just the button that fills them changes.
    case ID_PROP_FIT_X:
    case ID_PROP_FIT_Y:
        if (plot) {
            // "Fit X" on a flipped plot fits the energies, which run across.
            if ((id == ID_PROP_FIT_X) != flipped)
                plain(plot->Get_MinX(), plot->Get_MaxX(), ui.xMinText, ui.xMaxText);
            else
                energy(plot->Get_MinY(), plot->Get_MaxY(), ui.yMinText, ui.yMaxText);
        }
        break;
    // The same swap for the second axes. The energy bounds again lose the Fermi offset, the X2
    // bounds do not.
    case ID_PROP_FIT_X2:
    case ID_PROP_FIT_Y2:
        if (plot) {
            if ((id == ID_PROP_FIT_X2) != flipped)
                plain(plot->Get_MinX2(true), plot->Get_MaxX2(true), ui.x2MinText, ui.x2MaxText);
            else if (flipped)
                energy(plot->Get_MinY2(false), plot->Get_MaxY2(false), ui.y2MinText, ui.y2MaxText);
            else
                energy(plot->Get_MinY2(true), plot->Get_MaxY2(true), ui.y2MinText, ui.y2MaxText);
        }
        break;
    case ID_PROP_SAVE:
        // Decided by the selected page's position, not by `page`: the first page is written alone,
        // a later one goes to MergeProp. The single save below writes `page` wherever it stands.
        if (selectedPage > 0) MergeProp(-1, -1);
        else Write_Props(page, wxString());
        break;
    case ID_PROP_SETTINGS_SCRIPT:
        Save_Settings(page);
        break;
    case ID_PROP_SAVE_SINGLE:
        Write_Props(page, wxString());
        break;
    // Selects the bonds in the active curve's class list that join the picked atoms. The first two
    // picks are required and form one pair; the third and fourth form a second pair when both are
    // set.
    case ID_PROP_SYNC: {
        mol* rec = doc_ && !doc_->mols.IsEmpty() ? doc_->CurMol() : nullptr;
        if (!rec || !rec->atoms || rec->atoms->IsEmpty() || !doc_->pickAtom[0] || !doc_->pickAtom[1]) break;
        const int a = doc_->pickAtom[0]->GetNum(), b = doc_->pickAtom[1]->GetNum();
        // With no second pair these stay at -1, which no atom number read from an entry equals.
        int c = -1, d = -1;
        if (doc_->pickAtom[2] && doc_->pickAtom[3]) {
            c = doc_->pickAtom[2]->GetNum();
            d = doc_->pickAtom[3]->GetNum();
        }
        if (page->activeCurve < 0 || size_t(page->activeCurve) >= ui.slots.size()) break;
        kxPropSlot& slot = ui.slots[size_t(page->activeCurve)];
        kxPropList& L = slot.classList;
        // The old selection goes before the search, so when nothing matches the list is left with
        // no selection.
        L.selected.clear();
        bool match = false;
        for (size_t i = 0; i < L.entries.size(); ++i) {
            const wxString& item = L.entries[i];
            // The text before the colon is the entry's own number and must not be taken for an
            // atom. An entry without a colon names no pair and is passed over.
            const size_t colon = item.find(':');
            if (colon == wxString::npos) continue;
            const wxString s = item.substr(colon + 1);
            // "3: 12->13 [2.54]" as well as LOBSTER's "No.1:Fe8->Fe7".
            const size_t arrow = s.find('>');
            // For "3: 12->13 [2.54]" the part after the colon is " 12->13 [2.54]", which gives p =
            // 12 and q = 13. The cut at '[' keeps the digits of the distance out when no atom
            // number follows the arrow.
            const int p = AtomNumberIn(s.BeforeFirst('-'));
            const int q = arrow == wxString::npos ? 0 : AtomNumberIn(s.substr(arrow + 1).BeforeFirst('['));
            // A bond counts in either direction, so picking 13 and then 12 also finds "12->13".
            const bool pair = (p == a && q == b) || (p == b && q == a) || (p == c && q == d) || (p == d && q == c);
            if (pair && p > 0) {
                L.Select(int(i));
                match = true;
            }
        }
        // A match also makes the curve visible and coloured, so the chosen bonds can be seen at
        // once.
        if (match) {
            ui.curveShown[size_t(page->activeCurve)] = 1;
            slot.colourCheck.checked = true;
            slot.showButton.text = "Hide";
            Prop_Thing(ID_PROP_REDRAW);
        }
        break;
    }
    case ID_PROP_FIT_ALL:
        // Each call fits one pair of boxes and redraws by itself, and the RefreshAll below runs
        // once more after the fourth.
        for (int fit : {ID_PROP_FIT_X, ID_PROP_FIT_Y, ID_PROP_FIT_X2, ID_PROP_FIT_Y2}) ButtonAction(page, fit);
        break;
    default:
        break;
    }
    RefreshAll(true);
}

// ---------------------------------------------------------------- page boxes

void kxPropertyModel::CheckBoxAction(kxPropPage* page, int id)
{
    // Copies the changed box into the page's fields, adjusts which other controls can be used, and
    // then draws. A page without a plot ignores its boxes.
    if (!page || page->building || !page->plot) return;
    PageState& ui = page->ui;
    curPlot = page->plot;
    auto flag = [](const kxPropCtrl& box) -> int16_t { return box.checked ? 1 : 0; };
    // The controls that follow the first page while "Use Selection from first Prop." is checked.
    auto followSet = [&](bool enable) {
        for (kxPropCtrl* c : {&ui.smoothCheck, &ui.showXTicsCheck, &ui.showYTicsCheck, &ui.showXZeroCheck,
                              &ui.showYZeroCheck, &ui.relFermiCheck, &ui.showFermiCheck, &ui.fitXButton,
                              &ui.fitYButton, &ui.redrawButton, &ui.firstRangeCheck})
            c->enabled = enable;
        // The Fermi boxes wait for a Fermi energy the page does not know.
        ui.relFermiCheck.enabled = ui.showFermiCheck.enabled = enable && page->fermiKnown;
        ui.smoothChoice.enabled = enable;
        ui.unitChoice.enabled = enable;
        // The energy bounds open when the page follows neither the selection nor the range of the
        // first page. With firstRangeCheck on they stay closed even when `enable` is true.
        const bool yRange = enable && !ui.firstRangeCheck.checked;
        ui.yMinText.enabled = yRange;
        ui.yMaxText.enabled = yRange;
    };
    // Cleared by the cases whose full redraw already covers this page, so that PageDraw does not
    // run after it.
    bool draw = true;
    switch (id) {
    case ID_PROP_MARK_ATOM: ui.orbitalChoice.enabled = ui.markAtomCheck.checked; break;
    case ID_PROP_SHOW_TITLE: page->showTitle = flag(ui.showTitleCheck); break;
    case ID_PROP_SHOW_XLABEL: page->showXLabel = flag(ui.showXLabelCheck); break;
    case ID_PROP_SHOW_YLABEL: page->showYLabel = flag(ui.showYLabelCheck); break;
    case ID_PROP_SHOW_X2LABEL: page->showX2Label = flag(ui.showX2LabelCheck); break;
    case ID_PROP_SHOW_Y2LABEL: page->showY2Label = flag(ui.showY2LabelCheck); break;
    case ID_PROP_XTICS: page->showXTics = flag(ui.showXTicsCheck); break;
    case ID_PROP_YTICS: page->showYTics = flag(ui.showYTicsCheck); break;
    case ID_PROP_MIRROR_XTICS:
        page->mirrorXTics = flag(ui.mirrorXTicsCheck);
        // Mirrored tics take the place of the page's own X2 tics, so that box is closed but keeps
        // its check for later.
        ui.showX2TicsCheck.enabled = !ui.mirrorXTicsCheck.checked;
        break;
    case ID_PROP_MIRROR_YTICS:
        page->mirrorYTics = flag(ui.mirrorYTicsCheck);
        ui.showY2TicsCheck.enabled = !ui.mirrorYTicsCheck.checked;
        break;
    case ID_PROP_XZERO: page->showXZero = flag(ui.showXZeroCheck); break;
    case ID_PROP_YZERO: page->showYZero = flag(ui.showYZeroCheck); break;
    case ID_PROP_X2TICS: page->showX2Tics = flag(ui.showX2TicsCheck); break;
    case ID_PROP_Y2TICS: page->showY2Tics = flag(ui.showY2TicsCheck); break;
    case ID_PROP_X2ZERO: page->showX2Zero = flag(ui.showX2ZeroCheck); break;
    case ID_PROP_Y2ZERO: page->showY2Zero = flag(ui.showY2ZeroCheck); break;
    // Both reverse boxes send this id, so both are read whichever one was clicked.
    case ID_PROP_REVERSE:
        page->reverseX = flag(ui.reverseXCheck);
        page->reverseY = flag(ui.reverseYCheck);
        break;
    case ID_PROP_REL_FERMI: page->relFermi = ui.relFermiCheck.checked ? 1 : 0; break;
    // There is no page field to copy here, but `draw` stays set, so the page is still drawn with
    // the new state of the box.
    case ID_PROP_SHOW_FERMI: break;
    case ID_PROP_FIRST_RANGE:
        ui.yMinText.enabled = ui.yMaxText.enabled = !ui.firstRangeCheck.checked;
        Prop_Thing(ID_PROP_REDRAW);
        break;
    case ID_PROP_FIRST_SELECTION: {
        const bool on = ui.firstSelectionCheck.checked;
        // Checking the box closes the page's own controls and tabs, unchecking it opens them
        // again.
        followSet(!on);
        for (kxPropTab& t : ui.tabs) t.enabled = !on;
        if (on) {
            curPlot = page->plot;
            Draw_Props(page, true, ui.tabSelection);
        }
        break;
    }
    case ID_PROP_DRAW_INTO_FIRST:
        if (ui.drawIntoFirstCheck.checked) {
            // A page drawn into the first plot shares its energy axis, so it takes the first range
            // as well. Unchecking does not take that back. Drawing into and drawing beside exclude
            // each other; the case for drawing beside closes the opposite box.
            ui.firstRangeCheck.checked = true;
            ui.drawBesideFirstCheck.enabled = false;
        } else {
            ui.drawBesideFirstCheck.enabled = true;
        }
        if (ui.firstSelectionCheck.checked) followSet(false);
        RefreshAll(true);
        break;
    case ID_PROP_PER_ATOM:
        // The label changes when it is exactly one of the two standard texts, so a label typed by
        // the user is kept.
        if (ui.perAtomCheck.checked && ui.xLabelText.text == "DOS") ui.xLabelText.text = "DOS / atom";
        else if (!ui.perAtomCheck.checked && ui.xLabelText.text == "DOS / atom") ui.xLabelText.text = "DOS";
        RefreshAll(false);
        break;
    case ID_PROP_DRAW_BESIDE_FIRST:
        ui.drawIntoFirstCheck.enabled = !ui.drawBesideFirstCheck.checked;
        Prop_Thing(ID_PROP_REDRAW);
        break;
    case ID_PROP_SMOOTH:
        RefreshAll(true);
        draw = false;
        break;
    case ID_PROP_CURVE_OPTION:
        // Colour and dashes exclude each other on a curve: the one that is checked closes the
        // other, and with neither checked both open. Colour is tested first, so it wins if both
        // are checked. Fat-band pages do not have this rule.
        if (page->dataSubKind != PLOTCLASS_FATBAND) {
            for (kxPropSlot& s : ui.slots) {
                if (s.colourCheck.checked) {
                    s.dashedCheck.enabled = false;
                } else if (s.dashedCheck.checked) {
                    s.colourCheck.enabled = false;
                } else {
                    s.colourCheck.enabled = true;
                    s.dashedCheck.enabled = true;
                }
            }
        }
        RefreshAll(true);
        draw = false;
        break;
    case ID_PROP_FERMI_TEXT:
        if (!ui.fermiText.text.empty()) {
            ui.relFermiCheck.enabled = true;
            ui.showFermiCheck.enabled = true;
            // The entry shows the Fermi energy in the page's unit; the block keeps the file's.
            if (page->propData && page->unitFactor != 0)
                page->propData->fermi = double(matof(ui.fermiText.text) / page->unitFactor);
            // followSet reads this later to decide whether the Fermi boxes may open again.
            page->fermiKnown = true;
        } else {
            ui.showFermiCheck.checked = false;
            ui.relFermiCheck.enabled = false;
            // The relative box may stay checked, but with a stored energy of 0 the offset that
            // ButtonAction subtracts is 0 too.
            if (page->propData) page->propData->fermi = 0;
            page->fermiKnown = false;
        }
        break;
    case ID_PROP_REDRAW:
        ButtonAction(page, ID_PROP_REDRAW);
        RefreshAll(true);
        draw = false;
        break;
    default:
        break;
    }
    if (draw) PageDraw(page);
}

// Draws the changed page first and then the pages that take their selection, range or plot from
// the first page, as the change may show in them. With `add` the affected plots are emptied
// beforehand.
void kxPropertyModel::PageDraw(kxPropPage* page, bool add)
{
    if (!page) return;
    kxPlotModel* firstPlot = pages.empty() ? nullptr : pages[0]->plot;
    if (add) {
        // New curves replace the old: the plots drawn here are emptied first. A plot that other
        // pages draw into holds their curves as well, so then the whole window is drawn anew.
        for (auto& p : pages)
            if (p->ui.drawIntoFirstCheck.checked) {
                RefreshAll(true);
                return;
            }
        ClearPlot(page->plot);
        // Starts at 1 because the first page is the one the others follow. The plots cleared here
        // are filled again by the loop at the end.
        for (size_t i = 1; i < pages.size(); ++i) {
            const PageState& q = pages[i]->ui;
            if (pages[i].get() != page && (q.firstSelectionCheck.checked || q.firstRangeCheck.checked))
                ClearPlot(pages[i]->plot);
        }
    }
    // The first plot is activated because it carries this page's curves, even if it was inactive
    // before.
    if (page->ui.drawIntoFirstCheck.checked && firstPlot) {
        curPlot = firstPlot;
        curPlot->SetActive(true);
    } else {
        curPlot = page->plot;
    }
    Draw_Props(page, add, page->ui.tabSelection - 1);
    for (size_t i = 1; i < pages.size(); ++i) {
        kxPropPage* Q = pages[i].get();
        const PageState& q = Q->ui;
        if (!(q.firstSelectionCheck.checked || q.drawIntoFirstCheck.checked || q.firstRangeCheck.checked)) continue;
        // The page was drawn just above, and a second pass with `add` would put its curves into
        // the plot twice.
        if (add && Q == page) continue;
        if (q.drawIntoFirstCheck.checked) {
            // The follower has no picture of its own; the page that was changed keeps its own.
            if (Q->plot) Q->plot->SetActive(false);
            curPlot = firstPlot;
        } else {
            curPlot = Q->plot;
        }
        Draw_Props(Q, add, int(i));
    }
    if (view) {
        view->SyncPages(nullptr);
        view->RepaintPlots();
    }
}

// Returns the largest part of the plot's rectangle that the control leaves free. For a plot of 400
// by 300 at the origin and a control of 100 by 50 in its upper right corner, the left strip has
// 90000 units and the strip below 100000, so the result starts at y = 50 and is 400 by 250.
kxRect kxPlotBesideControl(const kxRect& plot, const kxRect& control)
{
    if (!kxRectsOverlap(plot, control)) return plot;
    const int right = plot.x + plot.w, bottom = plot.y + plot.h;
    const int cRight = control.x + control.w, cBottom = control.y + control.h;
    // Where the control reaches or passes an edge of the plot, the strip on that side has a width
    // or height of zero or less and is skipped below.
    const kxRect strips[] = {
        {plot.x, plot.y, control.x - plot.x, plot.h},   // left of the control
        {cRight, plot.y, right - cRight, plot.h},       // right of it
        {plot.x, plot.y, plot.w, control.y - plot.y},   // above it
        {plot.x, cBottom, plot.w, bottom - cBottom},    // below it
    };
    const kxRect* best = nullptr;
    // The comparison is strict, so of equal strips the earlier one in the list wins, the left
    // before the right.
    for (const kxRect& r : strips)
        if (r.w > 0 && r.h > 0 && (!best || long(r.w) * r.h > long(best->w) * best->h)) best = &r;
    // A control that covers the whole plot leaves no strip, and the plot then keeps its full
    // rectangle under it.
    return best ? *best : plot;
}
