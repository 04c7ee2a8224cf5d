// Merging the curves of property pages: a script merge into an existing tab, and the dialog merge
// into a new "Merged" tab (every DOS tab after the first, or two pages of one kind).
#include "plot/PropertyModel.h"

#include "base/kxUi.h"
#include "model/FileType.h"
#include "model/PropData.h"

namespace {

// Subtracts `fermi` from the energies of row 0 and the first `spins` columns of the set.
void ShiftSet(dataset* set, double fermi, int spins)
{
    if (!set || fermi == 0) return;
    for (int c = 0; c < spins && c < set->cols; ++c) {
        _datapoints* p = set->Get_Set(0, c);
        if (!p) continue;
        const size_t n = std::min(p->x.size(), p->y.size());
        for (size_t k = 0; k < n; ++k) p->y[k] -= fermi;
    }
}

// A copy of the set (its values and flags), shifted by the Fermi energy of its own block.
dataset* ShiftedCopy(const dataset* source, double fermi, int spins)
{
    auto* copy = new dataset(source);
    copy->enabled = source->enabled;
    copy->hasX = source->hasX;
    copy->hasY = source->hasY;
    copy->hasIntegral = source->hasIntegral;
    copy->setType = source->setType;
    ShiftSet(copy, fermi, spins);
    return copy;
}

}  // namespace

void kxPropertyModel::FermiShift(_ldospd* block)
{
    if (!block) return;
    for (size_t s = 0; s < block->data.GetCount(); ++s) ShiftSet(block->data.Item(s), block->fermi, block->nSpin);
    block->fermi = 0;
}

void kxPropertyModel::MergeProp(int source, int target)
{
    if (source >= 0 && target >= 0) {
        kxPropPage* S = Page(source);
        kxPropPage* T = Page(target);
        if (!S || !T || !S->propData || !T->propData) return;
        _ldospd* s = S->propData.get();
        _ldospd* t = T->propData.get();
        // The target's own curves are shifted once: its Fermi energy is 0 after the first merge.
        FermiShift(t);
        // Copies are taken first, so that merging a tab into itself copies what it held.
        std::vector<dataset*> copies;
        for (size_t k = 0; k < s->data.GetCount(); ++k) copies.push_back(ShiftedCopy(s->data.Item(k), s->fermi, s->nSpin));
        for (dataset* d : copies) t->data.Append(d);
        const wxArrayString names = s->setNames;
        for (const wxString& name : names) t->setNames.Add(name);
        t->nSets += int(copies.size());
        t->fermi = 0;
        Set_Propdial(0, T);
        if (view) view->SyncPages(T);
        return;
    }

    kxPropPage* C = Page(selectedPage);
    if (!C || !C->propData) return;
    const int K = C->dataKind;
    std::vector<int> suitable;
    wxArrayString entries;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (int(i) == selectedPage || pages[i]->dataKind != K) continue;
        suitable.push_back(int(i));
        entries.Add(wxString::Format("%d: ", int(i) + 1) + pages[i]->name.Right(25));
    }
    if (suitable.empty()) {
        kxGetUi().Message("Couldn't found a suitable Property. Sorry.");
        return;
    }
    const bool dosMerge = K == FMT_VASP_DOSCAR;
    kxPropMergeChoice choice;
    choice.relative = K == FMT_LOBSTER_COHPCAR || K == FMT_VASP_DOSCAR || K == FMT_LOBSTER_DOE;
    choice.newTab = true;
    if (!view || !view->AskMerge(entries, dosMerge, choice)) return;

    auto B = std::make_shared<_ldospd>();
    kxPropPage* into = nullptr;  // the tab that takes the curves
    if (dosMerge) {
        // Every tab after the first, whatever its kind; each tab's sets take rows after those of
        // the tabs before it.
        int o = 0, r = 0;
        for (size_t p = 1; p < pages.size(); ++p) {
            const _ldospd* P = pages[p]->propData.get();
            if (!P) continue;
            for (const wxString& n : P->setNames) B->setNames.Add(n);
            for (const wxString& n : P->names2) B->names2.Add(n);
            B->nSets += P->nSets;
            B->nSpin = std::max(B->nSpin, P->nSpin);
            B->nSub += P->nSub;
            B->yMin = P->yMin;
            B->yMax = P->yMax;
            B->xMin = P->xMin;
            B->xMax = P->xMax;
            B->yMinShown = P->yMinShown;
            B->yMaxShown = P->yMaxShown;
        }
        for (size_t p = 1; p < pages.size(); ++p) {
            const _ldospd* P = pages[p]->propData.get();
            if (!P) continue;
            for (int s = 0; s < P->nSets; ++s) B->data.Append(new dataset(o + s, B->nSub, B->nSpin));
            o += P->nSets;
        }
        o = 0;
        for (size_t p = 1; p < pages.size(); ++p) {
            const _ldospd* P = pages[p]->propData.get();
            if (!P) continue;
            for (int s = 0; s < P->nSets && size_t(s) < P->data.GetCount(); ++s) {
                const dataset* D = P->data.Item(size_t(s));
                dataset* E = size_t(o + s) < B->data.GetCount() ? B->data.Item(size_t(o + s)) : nullptr;
                if (!D || !E) continue;
                E->enabled = D->enabled;
                E->hasX = D->hasX;
                E->hasY = D->hasY;
                E->hasIntegral = D->hasIntegral;
                E->setType = D->setType;
                for (int k = 0; k < P->nSub; ++k)
                    for (int c = 0; c < P->nSpin; ++c) {
                        const _datapoints* from = D->Get_Set(k, c);
                        _datapoints* to = c < B->nSpin ? E->Get_Set(r + k, c) : nullptr;
                        if (!from || !to) continue;
                        const size_t n = std::min(from->x.size(), from->y.size());
                        for (size_t i = 0; i < n; ++i) {
                            to->x.push_back(from->x[i]);
                            to->y.push_back(from->y[i]);
                            if (i < from->integral.size()) to->integral.push_back(from->integral[i]);
                        }
                    }
            }
            o += P->nSets;
            r += P->nSub;
        }
    } else {
        const int targetIndex = choice.target >= 0 && size_t(choice.target) < suitable.size() ? suitable[size_t(choice.target)] : suitable[0];
        kxPropPage* T = Page(targetIndex);
        if (!T || !T->propData) return;
        _ldospd* c = C->propData.get();
        _ldospd* t = T->propData.get();
        if (choice.newTab) {
            B->nSets = c->nSets;
            B->nSpin = c->nSpin;
            B->nSub = c->nSub;
            B->yMin = c->yMin;
            B->yMax = c->yMax;
            B->xMin = c->xMin;
            B->xMax = c->xMax;
            B->yMinShown = c->yMinShown;
            B->yMaxShown = c->yMaxShown;
            B->setNames = c->setNames;
            for (const wxString& n : t->setNames) B->setNames.Add(n);
            B->names2 = c->names2;
            // Copies shifted by their own page's Fermi energy; the pages themselves stay as read.
            const double tf = choice.relative ? t->fermi : 0, cf = choice.relative ? c->fermi : 0;
            for (size_t k = 0; k < t->data.GetCount(); ++k) B->data.Append(ShiftedCopy(t->data.Item(k), tf, t->nSpin));
            for (size_t k = 0; k < c->data.GetCount(); ++k) B->data.Append(ShiftedCopy(c->data.Item(k), cf, c->nSpin));
            B->nSets = t->nSets + c->nSets;
        } else {
            // Without a new tab the current page's curves join the chosen tab, as a script merge
            // does.
            const int current = selectedPage;
            if (!choice.relative) {
                // Neither block is shifted: the copies keep the energies as read.
                std::vector<dataset*> copies;
                for (size_t k = 0; k < c->data.GetCount(); ++k) copies.push_back(ShiftedCopy(c->data.Item(k), 0, c->nSpin));
                for (dataset* d : copies) t->data.Append(d);
                for (const wxString& n : wxArrayString(c->setNames)) t->setNames.Add(n);
                t->nSets += int(copies.size());
                Set_Propdial(0, T);
            } else {
                MergeProp(current, targetIndex);
            }
            into = T;
        }
    }

    if (into) {
        if (view) view->SyncPages(into);
        RefreshAll(true);
        return;
    }
    kxPropPage* second = pages.size() > 1 ? pages[1].get() : C;
    const int kind = second->dataKind, subkind = second->dataSubKind;
    kxPropPage* page = Add_Property("Merged", B, kind, subkind);
    page->propKind = kind;
    Set_Propdial(0, page);
    for (kxPropCtrl PageState::*entry : {&PageState::titleText, &PageState::xLabelText, &PageState::yLabelText,
                                         &PageState::yMinText, &PageState::yMaxText, &PageState::xMinText,
                                         &PageState::xMaxText})
        (page->ui.*entry).text = (second->ui.*entry).text;
    selectedPage = int(pages.size()) - 1;
    if (view) view->PageAdded(page);
    RefreshAll(true);
}
