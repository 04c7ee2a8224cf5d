/*
 * Turns a molecule into flat faces sorted by depth and has them written to a file. Do_Printing
 * drives a print: it clears what the last one left, has the pieces made, calls the writer and
 * clears again. Faces enter through Fill_UnSort as _pdata entries, in the list of an atom or bond
 * or in pageList; Settle_List packs an object's finished entries into a compact run. Copy_BackTo
 * gathers entries and runs into pageList, and Sort_UnSortL then lays them out in `order` and
 * `depths`. The lists hold plain pointers into the blocks of entries_, so they have to be emptied
 * before the blocks go.
 */
#include "print/korvixPrint.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/kvoatom.h"
#include "model/kvobond.h"
#include "model/kvogstep.h"
#include "model/kvorecords.h"
#include "model/IsoSurface.h"
#include "model/VolumeData.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <algorithm>
#include <array>

#include <malloc.h>

// The order is shared with kCodes in Quality() and with the rows of the options dialog; all of
// them are indexed by qualityIndex, so a change here has to be made there as well.
const char* const kxPrintOptions::kQualityLabels[4] = {"B&W EPS", "Low EPS", "High EPS", "FIG"};

// Without preferences the defaults of kxPrintOptions stand. The quality is limited to 0 to 2, so a
// stored 3 comes out as 2, "High EPS", and FIG is never preselected from here.
kxPrintOptions kxPrintOptions::FromPrefs(const preference* prefs)
{
    kxPrintOptions o;
    if (!prefs) return o;
    o.perspective = prefs->p_perspective;
    o.shadedBalls = prefs->p_shadedb;
    o.reducedRadii = prefs->p_reducer;
    o.fillIso = prefs->p_filliso;
    // The Options window stores one of the three EPS qualities.
    o.qualityIndex = std::clamp(prefs->print_quality, 0, 2);
    return o;
}

int kxPrintOptions::Quality() const
{
    static const int kCodes[4] = {PRINT_BW_EPS, PRINT_LOW_EPS, PRINT_HIGH_EPS, PRINT_FIG};
    // An index outside the table is pulled to its nearer end: -1, no selection, gives
    // PRINT_BW_EPS.
    return kCodes[std::clamp(qualityIndex, 0, 3)];
}

// A missing document, frame or preference record is accepted: segNum, maxSplit and prefsIndex then
// keep their initial values. prefsIndex has to be read from the document first, since it picks the
// record.
korvixPrint::korvixPrint(kxCore* frame) : frame(frame)
{
    KorvixMolecule* doc = Document();
    if (doc) prefsIndex = doc->prefsIndex;
    if (frame && frame->atomPrefs && frame->atomPrefs->prefsData) {
        prefs = frame->atomPrefs->prefsData->Return_Prefs(unsigned(prefsIndex));
        if (prefs) {
            segNum = prefs->print_segnum;
            maxSplit = prefs->print_iter;
        }
    }
    Set_Options(kxPrintOptions::FromPrefs(prefs));
}

korvixPrint::~korvixPrint()
{
    Clear_ObjectLists();
}

KorvixMolecule* korvixPrint::Document() const
{
    return frame ? frame->Get_Actmol() : nullptr;
}

// Both B&W EPS and FIG set bwMode. Do_Printing sets quality and bwMode again from its own
// argument, so for these two the value given there wins.
void korvixPrint::Set_Options(const kxPrintOptions& o)
{
    quality = o.Quality();
    bwMode = quality == PRINT_BW_EPS || quality == PRINT_FIG;
    orthographic = !o.perspective;
    shadedBalls = o.shadedBalls;
    reducedRadii = o.reducedRadii;
    fillIso = o.fillIso;
}

// Works on document_, the document of the last print, and not on the one open now, so the old
// lists are emptied even after a change of document. Before the first print there is nothing to
// do.
void korvixPrint::Clear_ObjectLists()
{
    // The lists refer to entries of the last print; they are emptied before those go.
    if (!document_) return;
    for (const auto& record : document_->mols) {
        if (!record) continue;
        if (record->atoms)
            for (kvo_atom* a : *record->atoms) {
                a->printL.Clear();
                a->orbPrintL.Clear();
            }
        if (record->gitterAtoms)
            for (kvo_atom* a : *record->gitterAtoms) {
                a->printL.Clear();
                a->orbPrintL.Clear();
            }
        for (bondL* list : {record->gitterBonds.get(), record->spezialBonds.get(), record->distances.get()})
            if (list)
                for (kvo_bond* b : *list) b->printL.Clear();
        if (record->angles)
            for (_angle* m : *record->angles)
                if (m)
                    for (kvo_bond* b : m->bonds) b->printL.Clear();
        if (record->diheds)
            for (_dihed* m : *record->diheds)
                if (m)
                    for (kvo_bond* b : m->bonds) b->printL.Clear();
        // Pieces of pages not printed this time must not bring back an earlier print's records.
        if (record->surfData)
            for (const auto& page : record->surfData->pages)
                if (page)
                    for (const auto& piece : page->surfaces)
                        if (piece) piece->m_printList.clear();
        if (record->steps)
            for (_gstep* s : *record->steps)
                if (s && s->bonds)
                    for (kvo_bond* b : *s->bonds) b->printL.Clear();
    }
}

// Takes a released entry first, else the next one of the newest block. Blocks are never resized,
// so the pointers handed out stay valid while entries_ grows. With nothing released, entry 4097
// opens the second block. The test for an empty entries_ also restarts entriesUsed_ after a print
// has dropped the blocks.
_pdata* korvixPrint::New_Entry()
{
    if (!freeEntries_.empty()) {
        _pdata* e = freeEntries_.back();
        freeEntries_.pop_back();
        return e;
    }
    constexpr size_t kBlock = 4096;
    if (entries_.empty() || entriesUsed_ == kBlock) {
        entries_.push_back(std::make_unique<_pdata[]>(kBlock));
        entriesUsed_ = 0;
    }
    return &entries_.back()[entriesUsed_++];
}

// These go together: runOf_ holds indexes into runs_, the pieces hold indexes into owners_, and
// the pending maps are keyed by object addresses that mean nothing to the next print.
void korvixPrint::Forget_Runs()
{
    runs_.clear();
    runOf_.clear();
    owners_.clear();
    spanStart_.clear();
    spanEntry_.clear();
    pendingBalls_.clear();
    pendingTubes_.clear();
}

// Frees the face and resets the entry, so that New_Entry can hand it out like a new one. Kind 0
// marks it as dropped for loops that still meet it. An entry must be released once only, or it
// would be handed out to two users.
void korvixPrint::Release(_pdata* e)
{
    if (!e) return;
    e->prim.reset();
    e->children.Clear();
    e->kind = e->number = e->shape = 0;
    e->depth = 0;
    e->boxMin = e->boxMax = kxBound();
    freeEntries_.push_back(e);
}

// Moves the faces of one object into its run and gives the entries back to the pool. Shape 1 is a
// plane with four corners, shape 2 a triangle; dropped entries and other shapes leave no piece but
// are released as well. A second call for the same object adds to the run it already has.
void korvixPrint::Settle_List(const void* object, pdataL& list)
{
    size_t live = 0;
    for (const _pdata* e : list)
        if (e && e->kind != 0 && e->prim && (e->shape == 1 || e->shape == 2)) ++live;
    const auto found = runOf_.find(object);
    // An index equal to runs_.size() means that the object has no run yet. The reference to the
    // run is taken only after emplace_back, which may move the runs.
    const size_t r = found != runOf_.end() ? found->second : runs_.size();
    if (r == runs_.size()) {
        runs_.emplace_back();
        runOf_.emplace(object, r);
    }
    Run& run = runs_[r];
    run.pieces.reserve(run.pieces.size() + live);
    run.depths.reserve(run.depths.size() + live);
    for (_pdata* e : list) {
        if (!e || e->kind == 0 || !e->prim || (e->shape != 1 && e->shape != 2)) continue;
        const veca* c[4] = {};
        double shade = 0;
        const rgbcolor* colour = nullptr;
        int corners = 0;
        if (e->shape == 1) {
            const pcubeplane* f = e->Plane();
            c[0] = &f->pt0, c[1] = &f->pt1, c[2] = &f->pt2, c[3] = &f->pt3;
            shade = f->shade;
            colour = f->color.get();
            corners = 4;
        } else {
            const ptriang* f = e->Triangle();
            c[0] = &f->pt0, c[1] = &f->pt1, c[2] = &f->pt2;
            shade = f->shade;
            colour = f->color.get();
            corners = 3;
        }
        // The pieces of an object share a few owners: pieces of one kind and colour follow one
        // another.
        const Owner* last = run.pieces.empty() ? nullptr : &owners_[run.pieces.back().owner];
        uint32_t owner = run.pieces.empty() ? 0 : run.pieces.back().owner;
        // Only the owner of the previous piece is compared, so red, red, blue, red makes three
        // owners. Colours are compared by pointer, which works because Colour_Copy returns the
        // same object while the colour does not change.
        if (!last || last->kind != e->kind || last->number != e->number || last->corners != corners ||
            last->colour.get() != colour) {
            owner = uint32_t(owners_.size());
            owners_.push_back({e->kind, e->number, corners,
                               e->shape == 1 ? e->Plane()->color : e->Triangle()->color});
        }
        // Zeroed, so a triangle leaves the fourth corner at 0. Corners are kept as float to save
        // memory, while the depths that decide the sorting stay double.
        Piece p{};
        for (int k = 0; k < corners; ++k) {
            p.x[k] = float(c[k]->x);
            p.y[k] = float(c[k]->y);
        }
        p.shade = float(shade);
        p.owner = owner;
        p.cut = pcubeplane::kNoCut;
        if (e->shape == 1) {
            const pcubeplane* f = e->Plane();
            // The level is stored in one byte. A split level of 300 is kept as 255 and loses its
            // cut, since the stored level would no longer match it.
            p.cut = f->splitLevel <= 255 ? f->cut : pcubeplane::kNoCut;
            p.cutA = f->cutA;
            p.cutB = f->cutB;
            p.level = uint8_t(std::min(255, std::max(0, f->splitLevel)));
        }
        run.pieces.push_back(p);
        // Stays in step with pieces: depths[i] belongs to pieces[i] until Sort_UnSortL takes the
        // depths away.
        run.depths.push_back(e->depth);
    }
    for (_pdata* e : list) Release(e);
    // The entries are back in the pool and may soon belong to another object, so the list must not
    // keep pointers to them.
    list = pdataL();
}

// Remembers just the last colour, so a row of faces in one colour shares one copy. Earlier copies
// live on through the faces that hold them.
std::shared_ptr<const rgbcolor> korvixPrint::Colour_Copy(const rgbcolor& c)
{
    if (!lastColour_ || lastColour_->r != c.r || lastColour_->g != c.g || lastColour_->b != c.b)
        lastColour_ = std::make_shared<const rgbcolor>(c);
    return lastColour_;
}

void korvixPrint::Progress(long value)
{
    // Reports every tenth face and starts over after a thousand: face 990 shows 990, face 1000
    // shows 0.
    if (progress && value % 10 == 0) progress->SetValue(kxPrintProgress::GENERATING, value % 1000);
}

namespace {

// Wraps a face in an entry that owns it from here on, so the face must come from new and have no
// other owner. A null colour leaves the one the face already has. The depth is the mean z of the
// corners, 3 for a triangle at 1, 2 and 6. The entry is also left in curFace.
template <class Face, class Corners>
_pdata* KorvixPrintWrap(korvixPrint& p, Face* face, int number, const rgbcolor* color, int kind, int shape,
             const Corners& corners)
{
    _pdata* e = p.New_Entry();
    p.curFace = e;
    if (color) face->color = p.Colour_Copy(*color);
    double depth = 0;
    e->boxMin = *corners[0];
    e->boxMax = *corners[0];
    for (const veca* c : corners) {
        depth += c->z;
        e->boxMin.x = std::min(e->boxMin.x, c->x);
        e->boxMin.y = std::min(e->boxMin.y, c->y);
        e->boxMin.z = std::min(e->boxMin.z, c->z);
        e->boxMax.x = std::max(e->boxMax.x, c->x);
        e->boxMax.y = std::max(e->boxMax.y, c->y);
        e->boxMax.z = std::max(e->boxMax.z, c->z);
    }
    e->depth = depth / double(corners.size());
    e->prim.reset(face);
    e->kind = kind;
    e->number = number;
    e->shape = shape;
    return e;
}

}  // namespace

// The shape number passed on, 2 here and 1 for the plane overload, tells later readers whether to
// use Triangle() or Plane(), so it has to match the type of the face.
_pdata* korvixPrint::Fill_UnSort(ptriang* face, int number, const rgbcolor* color, int kind, pdataL* list,
                                 int position)
{
    const std::array<const veca*, 3> corners = {&face->pt0, &face->pt1, &face->pt2};
    _pdata* e = KorvixPrintWrap(*this, face, number, color, kind, 2, corners);
    Progress(++count);
    Fill_Append(e, list, position);
    return e;
}

_pdata* korvixPrint::Fill_UnSort(pcubeplane* face, int number, const rgbcolor* color, int kind, pdataL* list,
                                 int position)
{
    const std::array<const veca*, 4> corners = {&face->pt0, &face->pt1, &face->pt2, &face->pt3};
    _pdata* e = KorvixPrintWrap(*this, face, number, color, kind, 1, corners);
    Progress(++count);
    Fill_Append(e, list, position);
    return e;
}

// A null list means pageList. Any negative position appends, and 0 puts the entry in front.
void korvixPrint::Fill_Append(_pdata* entry, pdataL* list, int position)
{
    pdataL& target = list ? *list : pageList;
    if (position == -2 || position < 0)
        target.Append(entry);
    else
        target.Insert(size_t(position), entry);
}

void korvixPrint::Sort_UnSortL()
{
    // A run of settled pieces takes as many positions as it has pieces.
    size_t n = 0;
    // spanStart_ holds the first position of each entry of pageList, with the total as a closing
    // value. A plain entry, a run of three and a plain entry give 0, 1, 4, 5, so position 2 is the
    // second piece of the run.
    spanStart_.clear();
    spanEntry_.clear();
    for (_pdata* e : pageList) {
        spanStart_.push_back(n);
        spanEntry_.push_back(e);
        n += e->kind == kRunKind ? runs_[size_t(e->number)].pieces.size() : 1;
    }
    spanStart_.push_back(n);
    // A run's depths go as soon as the sort array has them (a run listed twice is written twice),
    // and the memory they and the crossing tests held goes back, since the sort arrays are
    // among the largest things a print holds.
    std::vector<int> uses(runs_.size(), 0);
    for (const _pdata* e : spanEntry_)
        if (e->kind == kRunKind) ++uses[size_t(e->number)];
    order.clear();
    depths.clear();
    depths.reserve(n);
    size_t freed = 0;
    for (size_t i = 0; i < pageList.GetCount(); ++i) {
        _pdata* e = spanEntry_[i];
        if (e->kind != kRunKind) {
            depths.push_back(e->depth);
            continue;
        }
        std::vector<double>& d = runs_[size_t(e->number)].depths;
        depths.insert(depths.end(), d.begin(), d.end());
        if (--uses[size_t(e->number)] > 0) continue;
        freed += d.size();
        // The swap frees the storage, which clear() would keep. Memory goes back to the system
        // after more than 131072 depths, 1 MiB of doubles, rather than after each run.
        std::vector<double>().swap(d);
        if (freed > (1u << 17)) {
            malloc_trim(0);
            freed = 0;
        }
    }
    malloc_trim(0);
    order.resize(n);
    for (size_t i = 0; i < n; ++i) order[i] = int(i);
    if (n > 0) Sort_EPD(0, int(n) - 1);
}

// Sorts the positions from left to right, both included, by rising depth; a bad range changes
// nothing. Depths 3, 1, 3 give the order 1, 0, 2.
void korvixPrint::Sort_EPD(int left, int right)
{
    if (left < 0 || right < left || size_t(right) >= order.size()) return;
    // Ties go by entry number, so that equal depths are written in the order collected.
    std::sort(order.begin() + left, order.begin() + right + 1, [this](int a, int b) {
        return depths[size_t(a)] < depths[size_t(b)] || (depths[size_t(a)] == depths[size_t(b)] && a < b);
    });
}

// Puts a whole run on the page as one entry whose number is the index of the run. Its own depth is
// not used, as Sort_UnSortL takes the depths of the pieces instead. An object without pieces adds
// nothing.
void korvixPrint::Append_Run(const void* object)
{
    const auto found = runOf_.find(object);
    if (found == runOf_.end() || runs_[found->second].pieces.empty()) return;
    _pdata* e = New_Entry();
    e->kind = kRunKind;
    e->number = int(found->second);
    Fill_Append(e, nullptr, -2);
}

// Fills pageList from the lists of the objects. The order of the steps matters, because Sort_EPD
// settles equal depths by the order collected here. The objects keep their own lists until
// Clear_ObjectLists.
void korvixPrint::Copy_BackTo(mol* structure)
{
    // Atoms and lines the crossing tests did not reach keep their pieces as they are made.
    while (!pendingTubes_.empty()) Make_PendingPieces(const_cast<kvo_bond*>(pendingTubes_.begin()->first));
    while (!pendingBalls_.empty()) Make_PendingPatches(const_cast<kvo_atom*>(pendingBalls_.begin()->first));
    // Ball patches nearest atom first, as they were made; then the tubes of bonds, cell lines and
    // markers, and the faces. Dropped pieces of the atoms stay behind; the writer skips the others.
    if (frame)
        for (int r = int(frame->sortIndex.size()) - 1; r >= 0; --r) {
            // A negative index turns into a huge size_t and fails the bounds test, so that row is
            // skipped.
            const size_t e = size_t(frame->sortIndex[size_t(r)]);
            kvo_atom* a = e < frame->sortList.size() ? frame->sortList[e].atom : nullptr;
            if (!a) continue;
            for (_pdata* d : a->printL)
                if (d->kind != 0) Fill_Append(d, nullptr, -2);
            Append_Run(a);
            for (_pdata* d : a->orbPrintL)
                if (d->kind != 0) Fill_Append(d, nullptr, -2);
        }
    auto lines = [&](bondL* list) {
        if (list)
            for (kvo_bond* b : *list) {
                for (_pdata* d : b->printL) Fill_Append(d, nullptr, -2);
                Append_Run(b);
            }
    };
    if (structure) {
        lines(structure->curGStep ? structure->curGStep->bonds.get() : nullptr);
        lines(structure->gitterBonds.get());
        lines(structure->distances.get());
        if (structure->angles)
            for (_angle* m : *structure->angles)
                if (m)
                    for (kvo_bond* b : m->bonds)
                        for (_pdata* d : b->printL) Fill_Append(d, nullptr, -2);
        if (structure->diheds)
            for (_dihed* m : *structure->diheds)
                if (m)
                    for (kvo_bond* b : m->bonds)
                        for (_pdata* d : b->printL) Fill_Append(d, nullptr, -2);
    }
    if (structure && structure->surfData)
        for (const auto& page : structure->surfData->pages)
            if (page)
                for (const auto& piece : page->surfaces)
                    if (piece)
                        for (_pdata* d : piece->m_printList) Fill_Append(d, nullptr, -2);
    for (_pdata* d : triangList) Fill_Append(d, nullptr, -2);
    for (_pdata* d : planeList) Fill_Append(d, nullptr, -2);
}

// Returns false for a null structure, when the person declines a very large print or when nothing
// is shown; otherwise the result is that of Print_LineBalls. Only one print's pieces exist at a
// time.
bool korvixPrint::Do_Printing(const wxString& path, mol* structure, int quality)
{
    if (!structure) return false;
    this->quality = quality;
    bwMode = quality == PRINT_BW_EPS || quality == PRINT_FIG;
    // document_ still names the previous document here, so this empties that one's lists; the
    // second call does the same for the document about to be printed. Only then may the entries be
    // freed.
    Clear_ObjectLists();
    document_ = Document();
    printed_ = structure;
    // A second print must not find the first one's pieces.
    Clear_ObjectLists();
    entries_.clear();
    freeEntries_.clear();
    Forget_Runs();
    tubeCuts_.clear();
    pageList.Clear();
    triangList.Clear();
    planeList.Clear();
    order.clear();
    depths.clear();
    colorDefs.Clear();
    colorParts.Clear();
    definedNames_.clear();
    bondNum = 1;
    // curStep counts from 1, step from 0.
    step = structure->curStep - 1;
    // The extent starts inside out, with the minima above the maxima, and extentSet tells later
    // whether anything was shown.
    minX = 1000;
    minY = 1000;
    maxY = -1000;
    maxX = -1000;
    extentSet = false;
    std::fill(std::begin(sliceCell), std::end(sliceCell), 0.0);
    count = 0;
    Place_View(structure);

    // Each ball is 96 segNum² patches; a print far beyond ten million of them runs for minutes on
    // the only thread and fills memory, so it is made only when the person agrees.
    double patches = 0;
    if (document_)
        for (const auto& record : document_->mols)
            if (record && record->atoms) patches += double(record->atoms->GetCount());
    // With segNum 4 an atom counts 1536 patches, so 6511 atoms bring up the question and 6510 do
    // not. The atoms of all records of the document count, not just those of `structure`.
    patches *= 96.0 * segNum * segNum;
    if (patches > 1e7 &&
        !kxGetUi().AskYesNo(wxString::Format("This print makes about %.0f million ball pieces and may take very "
                                             "long.\nPrint anyway?",
                                             patches / 1e6),
                            "Question", false))
        return false;

    Make_AtomsCirc(structure);
    if (!extentSet) {
        kxGetUi().Message("There is nothing to print: no atom and no cell is shown.", "Message");
        Clear_ObjectLists();
        return false;
    }
    if (structure->hasOrbitals) Print_Orbitals(structure);
    barsListed_.clear();
    barColours_.clear();
    if (structure->surfData)
        for (const auto& page : structure->surfData->pages) {
            // The three tests are independent: one page can give a surface, a colour bar and
            // contours in the same print.
            if (page && page->showIso) Make_IsoSurface(structure, page.get());
            // The colour bar of a shown slice, when the view shows it.
            if (page && !page->slices.empty() && page->slices[0].active && document_ && document_->showSliceScale)
                Make_Iso_Legende(structure, page.get());
            if (page && page->controls.contour) Make_SliceContours(structure, page.get());
        }
    if (document_) Make_Triangles(document_->triangles.get());
    Make_SpezialTriangles(structure);
    Make_CubePlanes(structure);
    Make_Triangles(structure->orbTriangles.get());
    Make_TextLabels(structure);
    // All pieces have to be made by now. The result is kept rather than returned at once, so that
    // a failed write is cleaned up like a good one.
    const bool written = Print_LineBalls(path, quality, structure);
    // The pieces are not needed once the file is written.
    Clear_ObjectLists();
    pageList.Clear();
    triangList.Clear();
    planeList.Clear();
    order.clear();
    depths.clear();
    Forget_Runs();
    tubeCuts_.clear();
    freeEntries_.clear();
    // Goes last, since the lists emptied above point into these blocks.
    entries_.clear();
    return written;
}
