#include "plot/PropertyModel.h"

#include "plot/PropertyText.h"

#include "base/kxTextBuffer.h"
#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/PropertyFiles.h"
#include "document/RecordAcceptance.h"
#include "document/kxCore.h"
#include "model/block_file.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <wx/filename.h>

#include <algorithm>
#include <cstring>

namespace {

const size_t kLineSize = 1000;
const size_t kDftbLineSize = 2000;

}  // namespace

kxPropertyModel::kxPropertyModel(kxCore* core, KorvixMolecule* doc) : core_(core), doc_(doc) {}

kxPropertyModel::~kxPropertyModel() = default;

bool kxPropertyModel::GetLine()
{
    if (!reader) return false;
    std::string_view view;
    if (reader->NextAsciiView(view)) {
        // What getline would have left in the buffer, without copying the line there.
        line_ = view.size() < lineLimit_ ? view : std::string_view();
        return true;
    }
    const bool ok = reader->getline();
    line_ = lineBuf.empty() ? std::string_view() : std::string_view(lineBuf.data());
    return ok;
}

void kxPropertyModel::UseLineBuffer(size_t size)
{
    lineBuf.assign(size + 1, '\0');
    lineLimit_ = size;
    line_ = std::string_view();
    if (reader) reader->SetLine(unsigned(size), lineBuf.data());
}

void kxPropertyModel::SetLineText(const std::string& text)
{
    const size_t n = std::min(text.size(), lineBuf.size() - 1);
    std::memcpy(lineBuf.data(), text.data(), n);
    lineBuf[n] = '\0';
    line_ = std::string_view(lineBuf.data());
}

void kxPropertyModel::Warn(const wxString& text)
{
    const bool said = statusText == text;
    statusColour = rgbcolor{255, 0, 0};
    statusText = text;
    // A run without a person shows no message line: the warning is told where its messages go,
    // once while the line holds it.
    if (!said && core_ && core_->hideWindow) kxGetUi().Message(text);
}

void kxPropertyModel::PointDensityWarning(double step, const wxString& what, const wxString& thisFile)
{
    if (!(step > 0.051)) return;
    if (step > 0.5)
        Warn("Warning: I think there are MORE THAN FAR TOO LESS points in the " + what +
             " for the choosen energy-range! Don't use this " + thisFile + "!");
    else if (step > 0.1)
        Warn("Warning: I think there are far too less points in the " + what +
             " for the choosen energy-range! Use it on your own risk!");
    else
        Warn("Warning: I think there are too less points in the " + what +
             " for the choosen energy-range! Good luck with it.");
}

wxString kxPropertyModel::AtomSymbol(int z) const
{
    if (core_ && core_->atomPrefs && core_->atomPrefs->prefsData)
        return core_->atomPrefs->prefsData->Get_AtomSymbol(z, 0);
    return wxString();
}

int kxPropertyModel::ElementOf(const wxString& name) const
{
    if (core_ && core_->atomPrefs && core_->atomPrefs->prefsData)
        return core_->atomPrefs->prefsData->ident_atom(name, doc_ ? unsigned(doc_->prefsIndex) : 0u);
    return -1;
}

const _proppref* kxPropertyModel::PrefGroup(int kind) const
{
    if (!core_ || !core_->atomPrefs || !core_->atomPrefs->prefsData) return nullptr;
    preference* set = core_->atomPrefs->prefsData->Return_Prefs(doc_ ? unsigned(doc_->prefsIndex) : 0u);
    if (!set) return nullptr;
    switch (kind) {
    case FMT_LMTO_DOS: case FMT_LMTO64_DOS: case FMT_LMTO_ADOS: case FMT_FPLO_DOS:
    case FMT_VASP_DOSCAR: case FMT_LOBSTER_DOE: case FMT_WIEN_DOS: case FMT_DFTB_DOS:
    case FMT_CRYSTAL_DOS: case FMT_EXCITING_PDOS: case FMT_PWSCF_DOS:
        return &set->dos_plot;
    case FMT_LMTO_COHP: case FMT_LOBSTER_COHPCAR: case FMT_LOBSTER_COOPCAR:
        return &set->cohp_plot;
    case FMT_LMTO_BAND: case FMT_LMTO_FATBAND: case FMT_LOBSTER_FATBAND: case FMT_DFTB_BAND:
    case FMT_VASP_EIGENVAL: case FMT_BIND_BAND: case FMT_SIESTA_BAND: case FMT_CRYSTAL_BAND:
    case FMT_BIND_DOS: case FMT_BIND_COOP: case FMT_EXCITING_BAND: case FMT_ABINIT_DOS:
    case FMT_ABINIT_BAND: case FMT_PWSCF_BAND:
        return &set->bands_plot;
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------- tabs

namespace {

// What a page holds, in a few words: its kind and its first sets (a projection's atoms or
// orbitals), as its curves name them.
wxString PageHolds(const kxPropPage& page)
{
    wxString kind;
    switch (page.propKind) {
    case FMT_LMTO_BAND: case FMT_LMTO_FATBAND: case FMT_LOBSTER_FATBAND: case FMT_DFTB_BAND:
    case FMT_VASP_EIGENVAL: case FMT_BIND_BAND: case FMT_SIESTA_BAND: case FMT_CRYSTAL_BAND:
    case FMT_EXCITING_BAND: case FMT_ABINIT_BAND: case FMT_PWSCF_BAND:
        kind = "bands";
        break;
    case FMT_LMTO_COHP: case FMT_LOBSTER_COHPCAR: case FMT_BIND_COOP:
        kind = "COHP";
        break;
    case FMT_LOBSTER_COOPCAR:
        kind = "COOP";
        break;
    default:
        kind = "DOS";
        break;
    }
    const _ldospd* block = page.propData.get();
    if (!block || block->setNames.IsEmpty()) return kind;
    wxString sets = block->setNames[0];
    if (block->setNames.size() > 1) sets += ", " + block->setNames[1];
    if (block->setNames.size() > 2) sets += ", ...";
    sets.Trim().Trim(false);
    if (sets.empty()) return kind;
    if (block->nSpin == 2) sets += " (both spins)";
    return kind + " " + sets;
}

}  // namespace

wxString kxPropertyModel::TabLabel(size_t index) const
{
    if (index >= pages.size()) return wxString();
    const kxPropPage& page = *pages[index];
    size_t sameFile = 0;
    for (const auto& p : pages) sameFile += p->name == page.name;
    if (sameFile < 2) return page.name.Right(25);
    wxString file = page.name.AfterLast('/');
    if (file.length() > 25) file = file.Right(25);
    const wxString label = file + ": " + PageHolds(page);
    // Pages of one file that still read alike are numbered in their order.
    size_t alike = 0, number = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i]->name != page.name || PageHolds(*pages[i]) != PageHolds(page)) continue;
        ++alike;
        if (i == index) number = alike;
    }
    return alike < 2 ? label : label + wxString::Format(" %zu", number);
}

// ---------------------------------------------------------------- adding pages

bool kxPropertyModel::Add_Property(const wxString& path, const wxArrayString& lines, int kind,
                                   const wxString& name)
{
    blocksRead = 0;
    if (pages.empty() && lastKind == 0) lastKind = kind;
    const wxString pageName = !name.empty() ? name : path;
    bool added = false;
    // A DOSCAR gives several pages; the reader stays where the last page ended, so the file is
    // read once however many pages it makes.
    keepReader_ = true;
    for (;;) {
        auto page = std::make_unique<kxPropPage>();
        page->name = pageName;
        page->propKind = kind;
        page->loaded = Import_Props(path, page.get(), readMode, lines);
        const bool loaded = page->loaded;
        if (loaded) {
            // The set-up reads the window's size entries; the size the file's preferences asked
            // for stays for the window to apply.
            const int sizeX = plotSizeX, sizeY = plotSizeY;
            BuildPage(page.get(), int(pages.size()));
            plotSizeX = sizeX;
            plotSizeY = sizeY;
            pages.push_back(std::move(page));
            added = true;
        }
        if (!(blocksRead > 0 && loaded)) break;
    }
    keepReader_ = false;
    reader.reset();
    dos_.reset();
    return added;
}

kxPropPage* kxPropertyModel::Add_Property(const wxString& name, std::shared_ptr<_ldospd> block, int kind,
                                          int subkind)
{
    blocksRead = 0;
    if (pages.empty() && lastKind == 0) lastKind = kind;
    auto page = std::make_unique<kxPropPage>();
    page->name = name;
    page->propKind = kind;
    page->dataKind = kind;
    page->dataSubKind = subkind;
    page->propData = std::move(block);
    page->loaded = true;
    BuildPage(page.get(), int(pages.size()));
    pages.push_back(std::move(page));
    selectedPage = int(pages.size()) - 1;
    return pages.back().get();
}

kxPropPage* kxAddDocumentBlockPage(kxCore* core, KorvixMolecule* doc, const wxString& name,
                                   std::shared_ptr<_ldospd> block, int kind, int subkind)
{
    if (!doc || !block) return nullptr;
    if (doc->propWindow) return doc->propWindow->Add_Property(name, std::move(block), kind, subkind);
    std::unique_ptr<kxPropertyHost> window(kxOps(core).NewPlotWindow(doc, name, kind, subkind, block));
    if (!window) {
        auto model = std::make_unique<kxPropertyModel>(core, doc);
        model->Add_Property(name, block, kind, subkind);
        window = std::move(model);
    }
    kxPropertyModel* model = window->PropModel();
    kxPropPage* page = model ? model->Page(model->PageCount() - 1) : nullptr;
    doc->propWindow = std::move(window);
    if (core) core->curProperty = doc->propWindow.get();
    return page;
}

// ---------------------------------------------------------------- reading a file into a page

bool kxPropertyModel::CanRead(int kind)
{
    switch (kind) {
    case FMT_ABINIT_BAND: case FMT_ABINIT_DOS: case FMT_BIND_BAND: case FMT_BIND_COOP: case FMT_BIND_DOS:
    case FMT_CRYSTAL_BAND: case FMT_CRYSTAL_DOS: case FMT_DFTB_BAND: case FMT_DFTB_DOS: case FMT_EXCITING_BAND:
    case FMT_EXCITING_PDOS: case FMT_FPLO_DOS: case FMT_LMTO64_DOS: case FMT_LMTO_ADOS: case FMT_LMTO_BAND:
    case FMT_LMTO_COHP: case FMT_LMTO_DOS: case FMT_LMTO_FATBAND: case FMT_LOBSTER_COHPCAR:
    case FMT_LOBSTER_COOPCAR: case FMT_LOBSTER_DOE: case FMT_LOBSTER_FATBAND: case FMT_PWSCF_BAND:
    case FMT_PWSCF_DOS: case FMT_SIESTA_BAND: case FMT_VASP_DOSCAR: case FMT_VASP_EIGENVAL: case FMT_WIEN_DOS:
        return true;
    default:
        return false;
    }
}

namespace {

bool PageHoldsPoints(const kxPropPage* page)
{
    const _ldospd* block = page ? page->propData.get() : nullptr;
    if (!block) return false;
    for (size_t i = 0; i < block->data.size(); ++i)
        if (const dataset* set = block->data.Item(i))
            for (size_t k = 0; k < set->points.size(); ++k)
                if (const _datapoints* p = set->points.Item(k); p && (!p->x.empty() || !p->y.empty())) return true;
    return false;
}

}  // namespace

bool kxPropertyModel::Import_Props(const wxString& fileName, kxPropPage* page, int mode,
                                   const wxArrayString& lines)
{
    page->propData.reset();
    page->dataKind = page->propKind;
    plotSizeY = 600;
    plotSizeX = 300;

    const int kind = page->propKind;
    const bool resumeDos = dos_ && reader && (kind == FMT_VASP_DOSCAR || kind == FMT_LOBSTER_DOE);
    if (!resumeDos) {
        dos_.reset();
        inputBytes_ = 0;
        if (lines.IsEmpty()) {
            const wxULongLong size = wxFileName::GetSize(fileName);
            if (size != wxInvalidSize) inputBytes_ = size.GetValue();
        } else {
            for (const wxString& line : lines) inputBytes_ += line.length() + 1;
        }
        reader.reset(lines.IsEmpty() ? new block_file() : new block_file(lines));
    }

    // Opens the file on the line reader; a file that cannot be opened is reported here, once.
    auto open = [&]() {
        if (resumeDos) {
            // The buffer holds the line the last page stopped at.
            reader->SetLine(unsigned(lineLimit_), lineBuf.data());
            return true;
        }
        // An EIGENVAL states its k-points and bands: its text before a killed job's zeros is
        // read, and bands they cut are told by its reader.
        reader->KeepTextBeforeBinary(kind == FMT_VASP_EIGENVAL);
        if (!reader->ropen(fileName)) {
            // A file refused for what it holds says why.
            const wxString why = reader->OpenError();
            kxGetUi().Message("Can not open file for reading!\n" + fileName + (why.empty() ? wxString() : ": " + why));
            return false;
        }
        UseLineBuffer(kLineSize);
        // A control byte inside a number of any line makes it no number: the page would show
        // another value in silence. In a title, a bond name or a comment it is a character.
        kxLineRule rule;
        rule.classify = [](std::string_view line) { return std::string(kxStrayInNumbers(line) ? "spoilt" : ""); };
        reader->SetLineRule(rule);
        return true;
    };

    // What the reader says waits: a file whose text ended at binary bytes is refused with that
    // reason alone, not with whatever the reader made of its cut text.
    kxHeldMessages held;
    bool ok = false;
    readPath_ = fileName;
    switch (kind) {
    case FMT_LMTO_DOS:
        page->dataSubKind = PLOTCLASS_DOS;
        ok = mode == READMODE_LMTO64 ? Read_LMTODOS64(page, fileName) : Read_LMTODOS(page, fileName);
        break;
    case FMT_LMTO64_DOS:
        page->dataSubKind = PLOTCLASS_DOS;
        ok = Read_LMTODOS64(page, fileName);
        break;
    case FMT_LMTO_ADOS:
        page->dataSubKind = PLOTCLASS_DOS;
        if (open()) ok = Read_LMTODOSA(page);
        break;
    case FMT_LMTO_COHP:
        page->dataSubKind = PLOTCLASS_COHP;
        if (open()) ok = Read_LMTOCOHP(page);
        break;
    case FMT_VASP_DOSCAR:
        page->dataSubKind = PLOTCLASS_DOS;
        if (open()) ok = Read_VASPDOS(page);
        break;
    case FMT_LOBSTER_DOE:
        page->dataSubKind = PLOTCLASS_COHP;
        if (open()) ok = Read_VASPDOE(page);
        break;
    case FMT_DFTB_DOS:
        page->dataSubKind = PLOTCLASS_DOS;
        // Its lines may be longer than those of the other DOS files.
        if (open()) {
            UseLineBuffer(kDftbLineSize);
            ok = Read_DFTBDOS(page);
        }
        break;
    case FMT_FPLO_DOS:
        page->dataSubKind = PLOTCLASS_DOS;
        if (open()) ok = Read_FPLODOS(page);
        break;
    case FMT_LOBSTER_COHPCAR:
        page->dataSubKind = PLOTCLASS_COHP;
        if (open()) ok = Read_VASPCOHP(page);
        break;
    case FMT_LOBSTER_COOPCAR:
        page->dataSubKind = PLOTCLASS_COHP;
        if (open()) ok = Read_VASPCOOP(page);
        break;
    case FMT_SIMPLE_XYZ:
        page->dataSubKind = PLOTCLASS_SIMPLEXY;
        ok = Read_SimpleXY(fileName);
        break;
    case FMT_WIEN_DOS:
        page->dataSubKind = PLOTCLASS_DOS;
        if (open()) ok = Read_WIENDOS(page);
        break;
    case FMT_CRYSTAL_DOS:
        page->dataSubKind = PLOTCLASS_DOS;
        if (open()) ok = Read_CRYSTAL06DOS(page);
        break;
    case FMT_ABINIT_DOS:
        page->dataSubKind = PLOTCLASS_DOS;
        if (open()) ok = Read_ABINITDOS(page);
        break;
    case FMT_PWSCF_DOS:
        page->dataSubKind = PLOTCLASS_DOS;
        if (open()) ok = Read_PWSCFDOS(page);
        break;
    case FMT_EXCITING_PDOS:
        page->dataSubKind = PLOTCLASS_DOS;
        if (open()) ok = Read_EXCITEDOS(page);
        break;
    case FMT_BIND_DOS:
        page->dataSubKind = PLOTCLASS_DOS;
        if (open()) ok = Read_BINDDOS(page);
        break;
    case FMT_BIND_COOP:
        page->dataSubKind = PLOTCLASS_COHP;
        if (open()) ok = Read_BINDCOOP(page);
        break;
    case FMT_LMTO_FATBAND:
        page->dataSubKind = PLOTCLASS_BAND;
        ok = mode == READMODE_LMTO64 ? Read_LMTOFBAND64(page, fileName) : Read_LMTOFBAND(page, fileName);
        break;
    case FMT_LOBSTER_FATBAND:
        page->dataSubKind = PLOTCLASS_FATBAND;
        if (open()) ok = Read_LOBSTER_FATBAND(page, fileName);
        break;
    case FMT_VASP_EIGENVAL:
    case FMT_LMTO_BAND:
    case FMT_DFTB_BAND:
    case FMT_BIND_BAND:
    case FMT_EXCITING_BAND:
    case FMT_SIESTA_BAND:
    case FMT_CRYSTAL_BAND:
    case FMT_ABINIT_BAND:
    case FMT_PWSCF_BAND:
        page->dataSubKind = PLOTCLASS_BAND;
        if (!open()) break;
        switch (kind) {
        case FMT_VASP_EIGENVAL: ok = Read_VASPBAND(page, lines.IsEmpty() ? fileName : wxString()); break;
        case FMT_LMTO_BAND: ok = Read_LMTOBAND(page); break;
        case FMT_DFTB_BAND: ok = Read_DFTBBAND(page, fileName); break;
        case FMT_BIND_BAND: ok = Read_BINDBAND(page); break;
        // Laid out as the extended-Hückel band file.
        case FMT_EXCITING_BAND: ok = Read_EXCITEBAND(page); break;
        case FMT_SIESTA_BAND: ok = Read_SIESTABAND(page); break;
        case FMT_CRYSTAL_BAND: ok = Read_CRYSTAL06BAND(page); break;
        case FMT_ABINIT_BAND: ok = Read_ABINITBAND(page); break;
        default: ok = Read_PWSCFBAND(page); break;
        }
        break;
    default:
        // Kinds whose readers are not part of this build give no page, without a message.
        ok = false;
        break;
    }

    // A line whose number a control byte spoils is damage there, whatever the reader made of it
    // (another value, a count that no longer fits): the file is refused, naming the line.
    if (reader && reader->StrayLine() != 0) {
        // Of a DOSCAR's later page, the pages before the damaged line stay.
        held.Drop();
        held.Message(kxPropCorruptText(fileName, wxString::FromUTF8(reader->StraySaid().c_str()) +
                                                     (resumeDos ? ": the pages before it are shown." : ".")));
        page->propData.reset();
        ok = false;
    }

    // A last line without its line feed is a whole line when its numbers are all there. The
    // readers of files that state their counts check them against what the file holds, but a last
    // number cut inside still fills its place; the DOS files of DFTB+ and FPLO state none, and
    // their readers pass over a line without the two numbers of a point. A last line that holds
    // fewer numbers than the line before it, or a number cut short, was cut inside, and the page
    // is not shown. The EIGENVAL, DOSCAR and fat-band readers judge their last line themselves,
    // where they can keep what came before it.
    const bool judgesItsEnd = kind == FMT_VASP_EIGENVAL || kind == FMT_VASP_DOSCAR || kind == FMT_LOBSTER_DOE ||
                              kind == FMT_LOBSTER_FATBAND || kind == FMT_LMTO_DOS || kind == FMT_LMTO64_DOS ||
                              kind == FMT_LMTO_FATBAND;
    if (ok && !judgesItsEnd && lines.IsEmpty() && !resumeDos && held.Count() == 0 && PageHoldsPoints(page) &&
        kxPropLastLineLacksNumbers(fileName)) {
        held.Message(kxPropCorruptText(fileName, "the file ends inside a line: it was cut short."));
        page->propData.reset();
        ok = false;
    }

    // A reader that took the file and found nothing in it (another program's text under a
    // property name, a header alone) shows no empty page as if it were data.
    if (ok && !PageHoldsPoints(page)) {
        held.Drop();
        held.Message("Corrupt File?\nAborting!\n" + fileName + ": no property data could be read from it");
        page->propData.reset();
        ok = false;
    }
    if (ok && reader && kind == FMT_VASP_EIGENVAL && reader->DamageKind() == block_file::Damage::Zeros) {
        // Every k-point its header states was read before the zeros: the bands are whole.
        held.Message(fileName + ": " + wxString::FromUTF8(reader->BinaryContent().c_str()) +
                     ", after the k-points its header states; the bands before them are shown.");
    } else if (reader && !reader->BinaryContent().empty()) {
        held.Drop();
        held.Message("Could not open File!\n" + fileName + ": " + wxString::FromUTF8(reader->BinaryContent().c_str()));
        page->propData.reset();
        ok = false;
    }
    // A LOBSTER file beside a POSCAR of other elements than it names is of another run: the
    // document does not open that structure, and it is told once. (The DOSCAR and EIGENVAL
    // readers tell theirs with what they read.)
    if (ok && lines.IsEmpty() && !resumeDos &&
        (kind == FMT_LOBSTER_COHPCAR || kind == FMT_LOBSTER_COOPCAR || kind == FMT_LOBSTER_FATBAND)) {
        const wxString poscar = wxFileName(wxFileName(fileName).GetPath(), kxCompanionName(kind)).GetFullPath();
        const wxString what = kind == FMT_LOBSTER_COHPCAR ? "COHPCAR" : kind == FMT_LOBSTER_COOPCAR ? "COOPCAR" : "fat-band file";
        const wxString misfit = wxFileName::FileExists(poscar) ? kxCompanionMisfit(fileName, kind, poscar, what) : wxString();
        if (!misfit.empty()) held.Message(misfit + "\n" + fileName);
    }

    held.Release();

    if (ok) {
        if (const _proppref* pref = PrefGroup(kind)) {
            if (pref->inUse) {
                if (pref->sizeX > 0) plotSizeX = pref->sizeX;
                if (pref->sizeY > 0) plotSizeY = pref->sizeY;
            }
        }
    }

    const bool keep = keepReader_ && ok && blocksRead > 0 && dos_ &&
                      (kind == FMT_VASP_DOSCAR || kind == FMT_LOBSTER_DOE);
    if (!keep) {
        reader.reset();
        dos_.reset();
    }
    return ok;
}

_ldospd* kxPropertyModel::NewBlock(kxPropPage* page, int kind)
{
    page->propData = std::make_shared<_ldospd>();
    page->dataKind = kind;
    return page->propData.get();
}

bool kxPropertyModel::Corrupt(const wxString& why)
{
    kxGetUi().Message(kxPropCorruptText(readPath_, why));
    return false;
}

bool kxPropertyModel::KeepWholeSegments(_ldospd* block, int whole, const wxString& where)
{
    if (whole <= 0) return Corrupt(where + ": it was cut short.");
    while (block->data.size() > size_t(whole)) block->data.Erase(block->data.size() - 1);
    while (block->setNames.size() > size_t(whole)) block->setNames.RemoveAt(block->setNames.size() - 1);
    block->nSets = whole;
    bool seeded = false;
    for (size_t j = 0; j < block->data.size(); ++j)
        for (int r = 0; r < block->nSub; ++r)
            for (int s = 0; s < std::max(block->nSpin, 1); ++s)
                if (const _datapoints* p = block->data.Item(j)->Get_Set(r, s))
                    for (double e : p->y) {
                        if (!seeded) block->yMin = block->yMax = e;
                        seeded = true;
                        block->yMin = std::min(block->yMin, e);
                        block->yMax = std::max(block->yMax, e);
                    }
    block->yMinShown = block->yMin;
    block->yMaxShown = block->yMax;
    kxGetUi().Message("The band file was cut short: " + where + ":\n" + readPath_ +
                      wxString::Format("\nThe %d whole segment%s before it %s shown.", whole, whole == 1 ? "" : "s",
                                       whole == 1 ? "is" : "are"));
    return true;
}

bool kxPropertyModel::Read_SimpleXY(const wxString& path)
{
    kxGetUi().Message("Nothing read: simple x-y files are not read!\n" + path);
    return false;
}

// ---------------------------------------------------------------- writing a page

bool kxPropertyModel::Write_Props(kxPropPage* page, const wxString& fileName)
{
    switch (page ? page->dataKind : 0) {
    case FMT_VASP_DOSCAR:
        return Write_VASPDOS(page, fileName);
    case FMT_LOBSTER_COHPCAR:
        return Write_VASPCOHP(page, fileName);
    case FMT_LMTO_COHP:
        return Write_LMTOCOHP(page, fileName);
    default:
        kxGetUi().Message("Sorry, file type not yet supported!");
        return true;
    }
}
