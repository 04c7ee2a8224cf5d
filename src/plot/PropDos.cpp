// DOSCAR and density-of-energy files, and the LMTO DOS files.
#include "plot/PropertyModel.h"
#include "plot/DosText.h"
#include "plot/PropertyText.h"
#include "base/kxLineSaid.h"

#include "document/PropertyFiles.h"

#include "base/kxConstants.h"
#include "base/kxUi.h"
#include "model/block_file.h"

#include <wx/filename.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace {


// What a DOSCAR that stops at `what` keeps: the total DOS and the projected DOS of the first
// `atoms` atoms.
wxString DosKeptText(const wxString& path, const wxString& what, int atoms)
{
    const wxString shown = atoms > 1   ? wxString::Format("the pages show the total DOS and atoms 1 to %d only.", atoms)
                           : atoms == 1 ? wxString("the pages show the total DOS and atom 1 only.")
                                        : wxString("the page shows the total DOS only.");
    return "The file is not whole:\n" + (path.empty() ? wxString() : path + ": ") + what + "; " + shown;
}

// The cores this process may run on (fewer than the machine has when it is pinned to some).
unsigned UsableCores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

// Spin channels and orbital columns of a block from the word count of its first data line.
void TableLayout(int words, int* spin, int* sub)
{
    switch (words) {
    case 3: *spin = 1; *sub = 1; break;
    case 4: *spin = 1; *sub = 3; break;
    case 5: *spin = 2; *sub = 1; break;
    case 7: *spin = 2; *sub = 3; break;
    case 9: *spin = 2; *sub = 4; break;
    case 10: *spin = 1; *sub = 9; break;
    case 13: *spin = 3; *sub = 3; break;
    case 19: *spin = 2; *sub = 9; break;
    case 33: *spin = 2; *sub = 16; break;
    default: *spin = 1; *sub = words - 1; break;
    }
}

size_t WordCount(std::string_view line)
{
    std::vector<std::string_view> words;
    kxSplitBlanks(line, words);
    return words.size();
}

// The text after the first ";" of `text`, empty when there is none.
std::string AfterSemicolon(const std::string& text)
{
    const size_t at = text.find(';');
    return at == std::string::npos ? std::string() : text.substr(at + 1);
}

}  // namespace

// The blocks of one DOSCAR page whose data lines were taken at once. Each is parsed into its
// curves on a worker thread (a small one at once, on the reading thread); when they are done, the
// page's horizontal range is widened by their ranges in block order, as reading the values one by
// one would have widened it.
class kxPropertyModel::DosBulk {
public:
    struct Job {
        std::string firstLine;  // the block's first data line with its line feed
        std::string_view rest;  // its other data lines, in the file's text
        size_t lines = 0;       // data lines in all
        int nSub = 0, nSpin = 0;
        bool integrals = false;
        double offset = 0;
        std::vector<_datapoints*> cells;  // row by row, spin by spin
        kxDosRange range;
    };

    explicit DosBulk(_ldospd* block) : block_(block) {}
    ~DosBulk() { Stop(); }
    DosBulk(const DosBulk&) = delete;
    DosBulk& operator=(const DosBulk&) = delete;

    void Add(Job job)
    {
        // Below this a block is parsed at once: handing it over would cost more.
        const size_t kOwnThreadBytes = 64 * 1024;
        jobs_.push_back(std::move(job));
        Job& added = jobs_.back();
        if (added.firstLine.size() + added.rest.size() < kOwnThreadBytes || !StartWorkers()) {
            Run(added, scratch_);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(&added);
            ++pending_;
        }
        wake_.notify_one();
    }

    // Touches every page of `text` (the file's text still to be read) on several threads, so
    // that the reading thread, which checks the lines in order, finds them mapped instead of
    // taking their page faults one after the other.
    void Prefetch(std::string_view text)
    {
        const unsigned count = std::min(UsableCores(), 8u);
        if (count < 2) return;
        const size_t share = (text.size() / count + kPage - 1) / kPage * kPage;
        for (unsigned i = 0; i < count && size_t(i) * share < text.size(); ++i)
            touchers_.emplace_back([text, from = size_t(i) * share, share]() {
                unsigned sum = 0;
                for (size_t at = from; at < std::min(from + share, text.size()); at += kPage) sum += unsigned(text[at]);
                touched_ = sum;
            });
    }

    // Waits for every block, then widens the block's range by theirs; a worker's failure (no
    // memory) is thrown here.
    void Finish(bool& seeded)
    {
        std::exception_ptr failure;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            idle_.wait(lock, [&]() { return pending_ == 0; });
            std::swap(failure, failure_);
        }
        for (const Job& job : jobs_) job.range.WidenInto(seeded, block_->xMin, block_->xMax);
        jobs_.clear();
        if (failure) std::rethrow_exception(failure);
    }

private:
    static void Run(Job& job, std::vector<double>& scratch)
    {
        const size_t n = job.lines;
        const size_t perRow = size_t(job.nSpin) * (job.integrals ? 2 : 1);
        const size_t values = size_t(job.nSub) * perRow;
        scratch.resize((values + 1) * n);
        double* const energies = scratch.data();
        double* const columns = energies + n;
        std::unique_ptr<bool[]> isX(new bool[values]);
        for (size_t k = 0; k < values; ++k) isX[k] = k % perRow < size_t(job.nSpin);
        kxDosParseLines(job.firstLine, 1, values, job.offset, energies, columns, n, isX.get(), job.range);
        kxDosParseLines(job.rest, n - 1, values, job.offset, energies + 1, columns + 1, n, isX.get(), job.range);
        for (int r = 0; r < job.nSub; ++r)
            for (int s = 0; s < job.nSpin; ++s) {
                _datapoints* cell = job.cells[size_t(r) * size_t(job.nSpin) + size_t(s)];
                const double* x = columns + (size_t(r) * perRow + size_t(s)) * n;
                cell->x.assign(x, x + n);
                cell->y.assign(energies, energies + n);
                if (job.integrals) {
                    const double* in = x + size_t(job.nSpin) * n;
                    cell->integral.assign(in, in + n);
                }
            }
    }

    bool StartWorkers()
    {
        if (!workers_.empty()) return true;
        const unsigned count = std::min(UsableCores(), 8u);
        if (count < 2) return false;
        for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this]() { Work(); });
        return true;
    }

    void Work()
    {
        std::vector<double> scratch;
        for (;;) {
            Job* job = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&]() { return stop_ || !queue_.empty(); });
                if (queue_.empty()) return;
                job = queue_.front();
                queue_.pop_front();
            }
            std::exception_ptr failure;
            try {
                Run(*job, scratch);
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(mutex_);
            if (failure && !failure_) failure_ = failure;
            if (--pending_ == 0) idle_.notify_all();
        }
    }

    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
        for (std::thread& t : touchers_) t.join();
    }

    _ldospd* block_;
    std::deque<Job> jobs_;  // in block order; a deque keeps the queued ones in place
    std::vector<double> scratch_;
    std::vector<std::thread> workers_;
    std::vector<std::thread> touchers_;
    static const size_t kPage = 4096;
    static inline std::atomic<unsigned> touched_{0};  // keeps the touching reads
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job*> queue_;
    size_t pending_ = 0;
    bool stop_ = false;
    std::exception_ptr failure_;
};

bool kxPropertyModel::Read_VASPDOS(kxPropPage* page) { return ReadDosPage(page, FMT_VASP_DOSCAR); }

bool kxPropertyModel::Read_VASPDOE(kxPropPage* page) { return ReadDosPage(page, FMT_LOBSTER_DOE); }

bool kxPropertyModel::ReadDosPage(kxPropPage* page, int kind)
{
    if (!reader) return false;
    const bool doe = kind == FMT_LOBSTER_DOE;
    const bool resume = dos_ && blocksRead > 0;
    auto atEnd = [&]() { return !(dos_ && dos_->havePending) && reader->eof(); };
    // The next line into the buffer: the line a closed page left behind, else the file's next.
    auto advance = [&]() {
        if (dos_ && dos_->havePending) {
            SetLineText(dos_->pending);
            dos_->havePending = false;
            return true;
        }
        return GetLine();
    };
    if (resume && dos_ && dos_->stopped) return false;
    if (atEnd()) {
        // An empty file is told; the end after the last page ends the pages in silence.
        if (!resume && blocksRead == 0) kxGetUi().Message(kxPropCorruptText(readPath_, "the file is empty."));
        return false;
    }

    auto block = std::make_shared<_ldospd>();
    page->propData = block;
    page->dataKind = kind;
    if (doe) page->dataSubKind = PLOTCLASS_COHP;

    if (!resume) {
        dos_ = std::make_unique<DosState>();
        for (int i = 1; i <= 6; ++i) {
            if (!GetLine() || reader->eof()) {
                kxGetUi().Message(kxPropCorruptText(readPath_, wxString::Format("the file ends in its header, at line %d.", i)));
                return false;
            }
            if (i == 1) dos_->ions = kxPropCount(Line());
            if (i == 5) {
                const std::string line5(Line());
                dos_->shift = line5.find("LOBSTER") != std::string::npos &&
                              line5.find("Fermi level lies at 0 eV") != std::string::npos;
            }
        }
        std::vector<std::string_view> words;
        kxSplitBlanks(Line(), words);
        dos_->emax = words.size() > 0 ? kxPropAtof(words[0]) : 0.0;
        dos_->emin = words.size() > 1 ? kxPropAtof(words[1]) : 0.0;
        dos_->nedos = words.size() > 2 ? kxPropAtoi(words[2]) : 0;
        dos_->efermi = words.size() > 3 ? kxPropAtof(words[3]) : 0.0;
        // The projections belong to the file; the POSCAR beside it only names a structure for
        // them. One of another count of atoms, or none readable, is of another run: it is not
        // used (the document does not open it), and the file's pages are named from the file.
        if (!readPath_.empty() && dos_->ions > 0) {
            const wxString poscar = wxFileName(wxFileName(readPath_).GetPath(), "POSCAR").GetFullPath();
            const wxString what = doe ? "DOE file" : "DOSCAR";
            const wxString misfit =
                wxFileName::FileExists(poscar) ? kxCompanionMisfit(readPath_, kind, poscar, what) : wxString();
            if (!misfit.empty())
                kxGetUi().Message(misfit + "\n" + readPath_ + "\nEvery page of the " + what +
                                  " is shown, named from the file itself.");
        }
        // Pages of the file that an earlier call read (the reader was opened anew).
        for (int b = 0; b < blocksRead && !reader->eof(); ++b) {
            for (int64_t k = 0; k < int64_t(dos_->nedos) + 1; ++k) {
                if (!GetLine() || reader->eof()) break;
                if (b == 0 && k == 0) dos_->fileSpin = int((WordCount(Line()) - 1) / 2);
            }
        }
        if (blocksRead > 0 && reader->eof()) return false;
    } else {
        SetLineText(dos_->header);
    }

    block->yMax = block->yMaxShown = dos_->emax;
    block->yMin = block->yMinShown = dos_->emin;
    block->fermi = dos_->efermi;
    block->xMin = block->xMax = -10000;
    block->nSets = 0;
    xSeeded_ = false;
    DosBulk bulk(block.get());
    bulk_ = &bulk;
    struct Unset {
        DosBulk*& bulk;
        ~Unset() { bulk = nullptr; }
    } unset{bulk_};

    bool open = true;
    int pageWords = -1;
    while (open && !atEnd()) {
        const std::string header(Line());
        advance();
        std::vector<std::string_view> words;
        kxSplitBlanks(Line(), words);
        const int c = int(words.size());

        const std::string labelPart = AfterSemicolon(header);
        const std::string orbitals = AfterSemicolon(labelPart);
        bool closed = false;
        if (!orbitals.empty()) {
            const wxString list = wxString::FromUTF8(orbitals.c_str());
            if (block->names3.IsEmpty()) {
                block->names3.Add(list);
            } else if (list != block->names3.Last()) {
                block->names3.Add(list);
                closed = true;
            }
        }

        std::vector<std::string_view> labelWords;
        kxSplitBlanks(labelPart, labelWords);
        const int n = int(block->setNames.GetCount());
        // A set of an element is named after it; one without (every VASP set, and the sets the
        // program writes for them with Z = -1) by its number as a DOS set.
        const wxString symbol = labelWords.size() < 2 ? wxString() : AtomSymbol(kxPropAtoi(labelWords[1]));
        const wxString name =
            symbol.empty() ? wxString::Format(doe ? "DOE%d" : "DOS%d", n + 1) : symbol + wxString::Format("%d", n + 1);
        wxArrayString orbitalNames;
        for (size_t w = 2; w < labelWords.size(); ++w)
            orbitalNames.Add(wxString::FromUTF8(labelWords[w].data(), labelWords[w].size()));

        if ((pageWords >= 0 && c != pageWords) || closed) {
            // This block begins the next page.
            dos_->header = header;
            dos_->pending = Line();
            dos_->havePending = true;
            open = false;
            break;
        }
        if (pageWords < 0) pageWords = c;
        if (blocksRead == 0 && dos_->fileSpin == 0) dos_->fileSpin = (c - 1) / 2;

        if (blocksRead == 0 || block->nSub == 0) {
            if (blocksRead == 0 || dos_->fileSpin == 0) {
                TableLayout(c, &block->nSpin, &block->nSub);
            } else if (dos_->fileSpin == 1) {
                block->nSpin = 1;
                block->nSub = c - 1;
            } else {
                block->nSpin = dos_->fileSpin;
                block->nSub = (c - 1) / 2;
            }
        }
        const bool kept = Read_SingleVaspDos(block->nSets + 1, block->nSub, block->nSpin, dos_->nedos,
                                             block.get(), dos_->shift, false);
        if (!kept && blocksRead > 0) {
            // A projected block cut short or damaged: the atoms before it are whole, the rest of
            // the file is not read, and the page says which atoms it holds.
            const int atom = blocksRead;
            // (A line broken by a cut is the file's last: its end is the file's.)
            const bool ends = atEnd() || (kxPropFileEndsInsideLine(readPath_) && (!GetLine() || reader->eof()));
            const wxString where = ends ? wxString("the file ends inside") : wxString("a line is damaged in");
            kxGetUi().Message(DosKeptText(readPath_, where + wxString::Format(" the projected DOS of atom %d%s", atom,
                                                     dos_->ions >= atom ? wxString::Format(" of %d", dos_->ions) : wxString()),
                                          atom - 1));
            dos_->stopped = true;
            open = false;
            break;
        }
        if (kept) {
            block->setNames.Add(name);
            if (!orbitalNames.IsEmpty()) block->names2 = orbitalNames;
            ++block->nSets;
        }
        advance();
        ++blocksRead;

        if (blocksRead == 1) {
            bulk.Finish(xSeeded_);
            block->setNames.Clear();
            if (kept) block->setNames.Add(doe ? "TOTAL-DOE" : "TOTAL-DOS");
            open = false;
            dos_->header = Line();
            dos_->havePending = false;
            if (kept) {
                const _datapoints* total = block->data.Item(0)->Get_Set(0, 0);
                if (total && !total->y.empty()) {
                    const double step = (total->y.back() - total->y.front()) / double(total->y.size());
                    const wxString what = doe ? "DOE-File" : "DOSCAR";
                    PointDensityWarning(step, what, what);
                }
            }
        }
    }
    bulk.Finish(xSeeded_);
    // Blocks read whole up to the end of the file, but the file was cut inside the line after them
    // (its last line, without its line feed, lacks numbers: the header of a block), or it holds
    // fewer projected blocks than the atoms of its line 1. (A whole last line without its line
    // feed ends a whole file.)
    if (!dos_->stopped && atEnd() && !block->data.IsEmpty()) {
        const int atoms = blocksRead - 1;
        const bool cutLine = kxPropLastLineLacksNumbers(readPath_);
        if (cutLine || (atoms > 0 && dos_->ions > atoms)) {
            const wxString after =
                atoms > 0 ? wxString::Format("after the projected DOS of atom %d", atoms) +
                                (dos_->ions > atoms ? wxString::Format(" of %d", dos_->ions) : wxString())
                          : wxString("after the total DOS");
            kxGetUi().Message(
                DosKeptText(readPath_, "the file ends " + wxString(cutLine ? "inside a line " : "") + after, atoms));
            dos_->stopped = true;
        }
    }
    // A page whose every block was cut short or malformed shows nothing: the file is broken.
    if (block->data.IsEmpty()) {
        if (!dos_->stopped) kxGetUi().Message(kxPropCorruptText(readPath_, "no block of it is whole."));
        return false;
    }
    return true;
}

bool kxPropertyModel::Read_SingleVaspDos(int setNo, int nSub, int nSpin, int nedos, _ldospd* block, bool shift,
                                         bool forceIntegrals)
{
    if (nSub <= 0 || nSpin <= 0) return false;
    const bool integrals = blocksRead == 0 || forceIntegrals;
    if (TakeVaspDosLines(setNo, nSub, nSpin, nedos, block, shift, integrals)) return true;
    // One by one from here: the blocks taken before widen the range first.
    if (bulk_) bulk_->Finish(xSeeded_);
    auto set = std::make_unique<dataset>(setNo, nSub, nSpin);
    const double offset = shift ? block->fermi : 0.0;
    std::vector<std::string_view> words;
    int64_t stored = 0;
    const int64_t wanted = int64_t(nedos) - 1;
    // Room for every point at once, as far as the rest of the input can hold them (a point is a
    // line with two bytes or more per number): growing thousands of curves point by point costs
    // more than reading their numbers.
    const uint64_t linesLeft = reader->GetLineCount() - std::min(reader->GetLineCount(), reader->GetCurrentLine());
    const uint64_t pointsFit = std::min(linesLeft + 1, inputBytes_ / (2 * (1 + uint64_t(nSub) * uint64_t(nSpin))));
    const size_t room = wanted > 0 ? size_t(std::min<uint64_t>(uint64_t(wanted), pointsFit)) : 0;
    std::vector<_datapoints*> cells;  // row by row, spin by spin
    cells.reserve(size_t(nSub) * size_t(nSpin));
    for (int r = 0; r < nSub; ++r)
        for (int s = 0; s < nSpin; ++s) {
            _datapoints* cell = set->Get_Set(r, s);
            cell->x.reserve(room);
            cell->y.reserve(room);
            if (integrals) cell->integral.reserve(room);
            cells.push_back(cell);
        }
    // The horizontal range is seeded once per page and then only widened.
    double xMin = block->xMin, xMax = block->xMax;
    bool seeded = xSeeded_;
    auto atEnd = [&]() { return !(dos_ && dos_->havePending) && reader->eof(); };
    bool bad = false;
    while (stored < wanted && !atEnd()) {
        kxSplitBlanks(Line(), words);
        if (words.empty()) {
            bad = true;
            break;
        }
        const double e = kxPropAtof(words[0]) + offset;
        size_t k = 1;
        for (int r = 0; r < nSub && !bad; ++r) {
            _datapoints* const* row = cells.data() + size_t(r) * size_t(nSpin);
            for (int s = 0; s < nSpin; ++s) {
                if (k >= words.size()) {
                    bad = true;
                    break;
                }
                const double v = kxPropAtof(words[k++]);
                row[s]->x.push_back(v);
                row[s]->y.push_back(e);
                if (!seeded) {
                    xMin = xMax = v;
                    seeded = true;
                } else {
                    xMin = std::min(xMin, v);
                    xMax = std::max(xMax, v);
                }
            }
            if (integrals && !bad) {
                for (int s = 0; s < nSpin; ++s) {
                    if (k >= words.size()) {
                        bad = true;
                        break;
                    }
                    row[s]->integral.push_back(kxPropAtof(words[k++]));
                }
            }
        }
        if (bad) break;
        ++stored;
        GetLine();
    }
    block->xMin = xMin;
    block->xMax = xMax;
    xSeeded_ = seeded;
    if (bad || stored != wanted) return false;
    set->hasIntegral = integrals;
    block->data.Append(set.release());
    return true;
}

bool kxPropertyModel::TakeVaspDosLines(int setNo, int nSub, int nSpin, int nedos, _ldospd* block, bool shift,
                                       bool integrals)
{
    const int64_t wanted = int64_t(nedos) - 1;
    if (!bulk_ || !reader || wanted < 1 || (dos_ && dos_->havePending) || reader->eof()) return false;
    const size_t perRow = size_t(nSpin) * (integrals ? 2 : 1);
    const size_t values = size_t(nSub) * perRow;
    // The first data line is the current line; the others must be plain, whole lines of the file
    // with the words the block needs, else they are read one by one as usual.
    std::vector<std::string_view> words;
    kxSplitBlanks(Line(), words);
    if (words.size() < values + 1) return false;
    DosBulk::Job job;
    job.firstLine.reserve(Line().size() + 1);
    job.firstLine.append(Line()).push_back('\n');
    if (wanted > 1) {
        const std::string_view ahead = reader->TextAhead();
        // Once per file, when its rest is large.
        if (dos_ && !dos_->prefetched && ahead.size() >= (size_t(8) << 20)) {
            dos_->prefetched = true;
            bulk_->Prefetch(ahead);
        }
        const size_t bytes = kxDosCheckLines(ahead, uint64_t(wanted - 1), values + 1, lineLimit_);
        if (bytes == 0 || !reader->SkipAhead(bytes, uint64_t(wanted - 1))) return false;
        job.rest = ahead.substr(0, bytes);
    }
    auto set = std::make_unique<dataset>(setNo, nSub, nSpin);
    job.lines = size_t(wanted);
    job.nSub = nSub;
    job.nSpin = nSpin;
    job.integrals = integrals;
    job.offset = shift ? block->fermi : 0.0;
    job.cells.reserve(size_t(nSub) * size_t(nSpin));
    // The curves' room is taken here, on the reading thread, from the same heap as reading line
    // by line would; the workers fill it. (Memory taken on a worker goes to its own heap, which
    // is given back to the system as soon as it is freed and costs its page faults anew.)
    for (int r = 0; r < nSub; ++r)
        for (int s = 0; s < nSpin; ++s) {
            _datapoints* cell = set->Get_Set(r, s);
            cell->x.reserve(job.lines);
            cell->y.reserve(job.lines);
            if (integrals) cell->integral.reserve(job.lines);
            job.cells.push_back(cell);
        }
    set->hasIntegral = integrals;
    block->data.Append(set.release());
    // The line after the block's last, where reading them one by one stops.
    GetLine();
    bulk_->Add(std::move(job));
    return true;
}

// ---------------------------------------------------------------- DFTB+ and FPLO DOS

namespace {

// A number at the start of a word as atof takes it; false when the word does not start with one.
bool LeadingNumber(std::string_view word, double& value)
{
    const char* b = word.data() + (!word.empty() && word[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(b, word.data() + word.size(), value, std::chars_format::general);
    if (r.ptr == b) return false;
    if (r.ec == std::errc::result_out_of_range) value = 0.0;
    return true;
}

}  // namespace

bool kxPropertyModel::Read_DFTBDOS(kxPropPage* page)
{
    auto block = std::make_shared<_ldospd>();
    page->propData = block;
    page->dataKind = FMT_DFTB_DOS;
    auto* set = new dataset(0, 1, 1);
    block->data.Append(set);
    block->nSets = block->nSub = block->nSpin = 1;
    block->setNames.Add("DOS 1");
    _datapoints* curve = set->Get_Set(0, 0);
    std::vector<std::string_view> words;
    bool seeded = false;
    double eMin = 0, eMax = 0, dMin = 0, dMax = 0;
    while (reader && !reader->eof() && GetLine()) {
        kxSplitBlanks(Line(), words);
        // DFTB+ writes numbers alone: a commented header is another program's (a phonon DOS
        // over frequencies), which an energy axis would misread.
        if (!words.empty() && words[0][0] == '#') {
            kxGetUi().Message(kxPropCorruptText(
                readPath_, wxString::FromUTF8(kxLineSaid(reader->FileLine(), "a comment line, which no DFTB+ DOS "
                                                                              "holds: the file is another program's.")
                                                  .c_str())));
            return false;
        }
        double e = 0, d = 0;
        // A line without two numbers (the empty line at the end) is no point.
        if (words.size() < 2 || !LeadingNumber(words[0], e) || !LeadingNumber(words[1], d)) continue;
        curve->y.push_back(e);
        curve->x.push_back(d);
        if (!seeded) {
            eMin = eMax = e;
            dMin = dMax = d;
            seeded = true;
        }
        eMin = std::min(eMin, e);
        eMax = std::max(eMax, e);
        dMin = std::min(dMin, d);
        dMax = std::max(dMax, d);
    }
    block->yMin = block->yMinShown = eMin;
    block->yMax = block->yMaxShown = eMax;
    block->xMin = dMin;
    block->xMax = dMax;
    return true;
}

bool kxPropertyModel::Read_FPLODOS(kxPropPage* page)
{
    auto block = std::make_shared<_ldospd>();
    page->propData = block;
    page->dataKind = FMT_FPLO_DOS;
    if (!reader) return false;
    // The data lines follow the header line up to the first line of 10 characters or fewer.
    auto dataLine = [&]() { return !reader->eof() && GetLine() && Line().size() > 10; };
    GetLine();
    int64_t points = 0;
    while (dataLine()) ++points;
    reader->seekg();
    GetLine();

    auto* set = new dataset(0, 1, 1);
    block->data.Append(set);
    block->nSets = block->nSub = block->nSpin = 1;
    block->setNames.Add("DOS");
    block->fermi = block->yMin = block->yMax = 0;
    _datapoints* curve = set->Get_Set(0, 0);
    curve->x.reserve(size_t(points));
    std::vector<std::string_view> words;
    for (int64_t i = 0; i < points && GetLine(); ++i) {
        kxSplitBlanks(Line(), words);
        const double e = words.empty() ? 0.0 : kxPropAtof(words[0]);
        if (i == 0) block->yMin = e;
        if (i == points - 1) block->yMax = e;
        const double d = words.size() > 1 ? kxPropAtof(words[1]) : 0.0;
        curve->x.push_back(d);
        if (i == 0) block->xMin = block->xMax = d;
        block->xMin = std::min(block->xMin, d);
        block->xMax = std::max(block->xMax, d);
    }
    block->yMinShown = block->yMin;
    block->yMaxShown = block->yMax;
    return true;
}

// ---------------------------------------------------------------- LMTO DOS

bool kxPropertyModel::Read_LMTODOS(kxPropPage* page, const wxString& path)
{
    return ReadLmtoBinary(page, path, 4, FMT_LMTO_DOS);
}

bool kxPropertyModel::Read_LMTODOS64(kxPropPage* page, const wxString& path)
{
    return ReadLmtoBinary(page, path, 8, FMT_LMTO64_DOS);
}

namespace {

// Stores a DOS value; values outside -0.01 .. 10000 (and values that are not numbers) are faulty
// and become 0.
void StoreLmtoValue(_datapoints* cell, double v, double e, bool* faulty)
{
    if (!(v >= -0.01 && v <= 10000)) {
        v = 0.0;
        *faulty = true;
    }
    cell->x.push_back(v);
    cell->y.push_back(e);
}

template <class T>
T ReadLE(const std::string& bytes, size_t at)
{
    T v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

}  // namespace

bool kxPropertyModel::ReadLmtoBinary(kxPropPage* page, const wxString& path, int marker, int kind)
{
    auto block = std::make_shared<_ldospd>();
    page->propData = block;
    page->dataKind = kind;

    std::string bytes;
    {
        std::ifstream in(std::string(path.fn_str()), std::ios::binary);
        if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t m = size_t(marker);
    const size_t fields = 3 * m + 4;
    const size_t labelsAt = 5 * m + 44;
    if (bytes.size() < labelsAt) {
        kxGetUi().Message(kxPropCorruptText(readPath_, "it is shorter than the header of a binary LMTO DOS file."));
        return false;
    }
    block->lmtoMode = ReadLE<int32_t>(bytes, m);
    const int32_t nSets = ReadLE<int32_t>(bytes, fields);
    const int32_t nSub = ReadLE<int32_t>(bytes, fields + 4);
    const int32_t nSpin = ReadLE<int32_t>(bytes, fields + 8);
    const int32_t npts = ReadLE<int32_t>(bytes, fields + 12);
    const double emin = ReadLE<double>(bytes, fields + 16);
    const double emax = ReadLE<double>(bytes, fields + 24);
    const double efermi = ReadLE<double>(bytes, fields + 32);
    // The counts must fit the file: labels, the two markers, then 8 bytes per value. A count of 0
    // bounds the others all the same: they are still looped over where the page is set up.
    const uint64_t size = bytes.size();
    bool fits = nSets >= 0 && nSub >= 0 && nSpin >= 0 && npts >= 0;
    uint64_t valuesAt = 0;
    if (fits) {
        valuesAt = labelsAt + 4 * uint64_t(nSets) + 2 * m;
        const double curves = kxPropCells({double(nSets), double(nSub), double(nSpin)});
        const double values = double(nSets) * nSub * nSpin * npts;
        fits = valuesAt <= size && curves <= double(size) && npts <= int64_t(size) &&
               values <= double((size - valuesAt) / 8);
    }
    if (!fits) {
        kxGetUi().Message(kxPropCorruptText(readPath_, "the counts of its header are more than the file can hold."));
        return false;
    }
    block->nSets = nSets;
    block->nSub = nSub;
    block->nSpin = nSpin;
    block->yMin = block->yMinShown = emin;
    block->yMax = block->yMaxShown = emax;
    block->fermi = efermi;
    for (int32_t i = 0; i < nSets; ++i) {
        const char* label = bytes.data() + labelsAt + 4 * size_t(i);
        block->setNames.Add(wxString::From8BitData(label, strnlen(label, 4)));
    }
    const double dE = npts > 0 ? (emax - emin) / npts : 0.0;
    bool faulty = false;
    size_t at = size_t(valuesAt);
    for (int32_t c = 0; c < nSets; ++c) {
        auto* set = new dataset(c, nSub, nSpin);
        block->data.Append(set);
        for (int32_t o = 0; o < nSub; ++o)
            for (int32_t s = 0; s < nSpin; ++s) {
                _datapoints* cell = set->Get_Set(o, s);
                cell->x.reserve(size_t(npts));
                cell->y.reserve(size_t(npts));
                for (int32_t p = 0; p < npts; ++p, at += 8)
                    StoreLmtoValue(cell, ReadLE<double>(bytes, at), emin + p * dE, &faulty);
            }
    }
    if (faulty) kxGetUi().Message("Some Values were faulty! Set them to zero...");
    block->xMin = 0;
    block->xMax = 100;
    if (npts > 0 && nSets > 0 && nSub > 0 && nSpin > 0) {
        const double step = (emax - emin) * kxRydberg / npts;
        PointDensityWarning(step, "DOS-file", "DOS-file");
    }
    return true;
}

bool kxPropertyModel::Read_LMTODOSA(kxPropPage* page)
{
    auto block = std::make_shared<_ldospd>();
    page->propData = block;
    page->dataKind = FMT_LMTO_ADOS;
    if (!reader) return false;
    std::vector<std::string_view> words;
    auto nextLine = [&]() { return GetLine() && !reader->eof(); };
    if (!nextLine()) {
        kxGetUi().Message(kxPropCorruptText(readPath_, "the file is empty."));
        return false;
    }
    kxSplitBlanks(Line(), words);
    block->lmtoMode = words.empty() ? 0 : kxPropAtoi(words[0]);
    if (!nextLine()) {
        kxGetUi().Message(kxPropCorruptText(readPath_, "the file ends after line 1; line 2 states the counts."));
        return false;
    }
    kxSplitBlanks(Line(), words);
    auto word = [&](size_t i) { return i < words.size() ? words[i] : std::string_view(); };
    const int nSets = kxPropAtoi(word(0)), nSub = kxPropAtoi(word(1)), nSpin = kxPropAtoi(word(2));
    const int npts = kxPropAtoi(word(3));
    const double emin = kxPropAtof(word(4)), emax = kxPropAtof(word(5)), efermi = kxPropAtof(word(6));
    // One line per label and per value: the counts cannot exceed the lines of the file. A count
    // of 0 bounds the others all the same: the curves are made before any value is read.
    const double lines = double(reader->GetLineCount());
    const bool fits = nSets >= 0 && nSub >= 0 && nSpin >= 0 && npts >= 0 &&
                      kxPropCells({double(nSets), double(nSub), double(nSpin)}) <= lines && npts <= lines &&
                      double(nSets) * nSub * nSpin * npts <= lines;
    if (!fits) {
        kxGetUi().Message(kxPropCorruptText(readPath_, "the counts of line 2 are more than the file can hold."));
        return false;
    }
    block->nSets = nSets;
    block->nSub = nSub;
    block->nSpin = nSpin;
    block->yMin = block->yMinShown = emin;
    block->yMax = block->yMaxShown = emax;
    block->fermi = efermi;
    for (int i = 0; i < nSets; ++i) {
        if (!nextLine()) {
            kxGetUi().Message(kxPropCorruptText(readPath_, wxString::Format("the file ends among the class names, after %d of %d.", i, nSets)));
            return false;
        }
        kxSplitBlanks(Line(), words);
        block->setNames.Add(words.empty() ? wxString() : wxString::FromUTF8(words[0].data(), words[0].size()));
    }
    const double dE = npts > 0 ? (emax - emin) / npts : 0.0;
    bool faulty = false;
    for (int c = 0; c < nSets; ++c)
        block->data.Append(new dataset(c, nSub, nSpin));
    for (int c = 0; c < nSets; ++c)
        for (int o = 0; o < nSub; ++o)
            for (int s = 0; s < nSpin; ++s) {
                _datapoints* cell = block->data.Item(size_t(c))->Get_Set(o, s);
                for (int p = 0; p < npts; ++p) {
                    if (!nextLine()) {
                        kxGetUi().Message(kxPropCorruptText(readPath_, wxString::Format("the file ends inside curve %d of %d.", (c * nSub + o) * nSpin + s + 1, nSets * nSub * nSpin)));
                        return false;
                    }
                    kxSplitBlanks(Line(), words);
                    StoreLmtoValue(cell, words.empty() ? 0.0 : kxPropAtof(words[0]), emin + p * dE, &faulty);
                }
            }
    if (faulty) kxGetUi().Message("Some Values were faulty! Set them to zero...");
    block->xMin = 0;
    block->xMax = 100;
    return true;
}
