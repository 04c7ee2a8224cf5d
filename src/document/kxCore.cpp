#include "document/kxCore.h"

#include "document/Korvix_molecule.h"
#include "document/kxFrameOps.h"
#include "model/MolHelp.h"
#include "model/veca.h"
#include "preferences/AtomPrefs.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
kxCore* g_core = nullptr;

const PrefsData* ElementTableOf(const kxCore& core)
{
    return core.atomPrefs ? core.atomPrefs->prefsData.get() : nullptr;
}
}  // namespace

kxCore::kxCore() : helper(std::make_unique<molhelp>(this)), docList(std::make_unique<kxList>())
{
    mainCanvas = &mainView_;
    secondCanvas = &secondView_;
    canvas = mainCanvas;
}

kxCore::~kxCore()
{
    // The documents still open go first, while everything they may look at is still here. The
    // windows that showed them and the main window's operations are gone already: nobody is told.
    ops = nullptr;
    if (docList) docList->Clear();
    if (kxGetElementTable() == this) kxSetElementTable(nullptr);
    if (g_core == this) g_core = nullptr;
}

kxFrameOps& kxOps(kxCore* core)
{
    static kxFrameOps none;
    return core && core->ops ? *core->ops : none;
}

bool kxCore::Get_ViewBackColor(rgbcolor* colour) const
{
    if (!canvas || !colour) return false;
    colour->r = canvas->bgColor[0];
    colour->g = canvas->bgColor[1];
    colour->b = canvas->bgColor[2];
    return true;
}

int kxCore::Prefs_ActiveSet() const
{
    const KorvixMolecule* doc = Get_Actmol();
    return doc ? doc->prefsIndex : 0;
}

mol* kxCore::Prefs_CurrentRecord() const
{
    const KorvixMolecule* doc = Get_Actmol();
    return doc ? doc->CurMol() : nullptr;
}

void kxCore::Prefs_SetViewBackColor(const rgbcolor& colour)
{
    if (!canvas) return;
    canvas->bgColor[0] = colour.r;
    canvas->bgColor[1] = colour.g;
    canvas->bgColor[2] = colour.b;
}

void kxCore::Prefs_Redraw()
{
    if (ops) ops->DrawFrame();
}

KorvixMolecule* kxCore::Get_Actmol() const
{
    return canvas && docList ? docList->ItemAt(canvas->actMolIndex) : nullptr;
}

// ---------------------------------------------------------------- closing documents

int kxCore::SubscribeDocClosing(DocClosingFn fn)
{
    if (!fn) return 0;
    const int subscription = nextSubscription_++;
    docClosing_.emplace_back(subscription, std::move(fn));
    return subscription;
}

void kxCore::UnsubscribeDocClosing(int subscription)
{
    for (auto& entry : docClosing_)
        if (entry.first == subscription) entry.second = nullptr;
    // While a notification runs its list stays as it is; the cleared entry goes when it ends.
    if (notifying_ == 0) DropClearedSubscriptions();
}

void kxCore::DropClearedSubscriptions()
{
    docClosing_.erase(std::remove_if(docClosing_.begin(), docClosing_.end(),
                                     [](const std::pair<int, DocClosingFn>& entry) { return !entry.second; }),
                      docClosing_.end());
}

void kxCore::NotifyDocClosing(KorvixMolecule* doc)
{
    if (!doc) return;
    ++notifying_;
    // Only those subscribed when the notification starts are told, each unless it was
    // unsubscribed meanwhile (by itself or by another subscriber).
    const size_t count = docClosing_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!docClosing_[i].second) continue;
        DocClosingFn fn = docClosing_[i].second;  // a copy: the entry may be cleared while it runs
        fn(doc);
    }
    if (--notifying_ == 0) DropClearedSubscriptions();
}

std::unique_ptr<KorvixMolecule> kxCore::Remove_Document(KorvixMolecule* doc)
{
    if (!doc || !docList) return nullptr;
    bool listed = false;
    for (int i = 0; i < docList->CountItems() && !listed; ++i) listed = docList->ItemAt(i) == doc;
    if (!listed) return nullptr;
    // What each view shows, by its position in the list as it is before the document goes.
    std::vector<std::pair<kxViewDoc*, KorvixMolecule*>> shown;
    for (kxViewDoc* view : {mainCanvas, secondCanvas, canvas})
        if (view) shown.emplace_back(view, view->actMolIndex >= 0 ? docList->ItemAt(view->actMolIndex) : nullptr);
    NotifyDocClosing(doc);
    std::unique_ptr<KorvixMolecule> owned = docList->RemoveItem(doc);
    // A view that showed the closed document shows nothing; another keeps its document at the
    // document's new position, so that the menus and the drawing of that view act on what it shows.
    for (auto& [view, document] : shown) {
        const bool keeps = document && document != doc && view->actMol != doc;
        view->actMol = keeps ? document : nullptr;
        view->actMolIndex = keeps ? docList->ItemNr(document) : -1;
    }
    return owned;
}

// ---------------------------------------------------------------- what the layers below ask

bool kxCore::Helper_ActiveDoc(kxActiveDocFields* fields) const
{
    KorvixMolecule* doc = Get_Actmol();
    if (!doc || !fields) return false;
    fields->structure = doc->CurMol();
    fields->vibShown = doc->vibShown;
    fields->prefsIndex = doc->prefsIndex;
    fields->firstPick = doc->pickAtom[0];
    return true;
}

double kxCore::Helper_Radius(int type, int set) const
{
    const PrefsData* table = ElementTableOf(*this);
    return table ? table->Get_AtomRadius(type, unsigned(set < 0 ? 0 : set)) : 0.0;
}

double kxCore::Helper_BondDef(int type) const
{
    const PrefsData* table = ElementTableOf(*this);
    return table ? table->Get_AtomBondDef(type, 0) : 0.0;
}

const crystprefL* kxCore::Helper_SettingList() const { return atomPrefs ? &atomPrefs->SettingList() : nullptr; }

double kxCore::ElementMass(int type) const
{
    const PrefsData* table = ElementTableOf(*this);
    return table ? table->Get_AtomMass(type, 0) : 0.0;
}

double kxCore::ElementCharge(int type) const
{
    const PrefsData* table = ElementTableOf(*this);
    return table ? table->Get_AtomCharge(type, 0) : 0.0;
}

double kxCore::ElementEN(int type) const
{
    const PrefsData* table = ElementTableOf(*this);
    return table ? table->Get_AtomEN(type, 0) : 0.0;
}

// ---------------------------------------------------------------- the process's main window

kxCore* kxGetCore() { return g_core; }

kxCore* kxSetCore(kxCore* core)
{
    kxCore* previous = g_core;
    g_core = core;
    kxSetElementTable(core);
    return previous;
}
