#include "import/XMol.h"
#include "base/kxLineSaid.h"

#include "document/Korvix_molecule.h"
#include "import/ImportRecord.h"
#include "import/ImportRun.h"

#include "base/kxHugePages.h"
#include "base/kxInParts.h"
#include "base/kxUi.h"
#include "model/block_file.h"
#include "model/kvoatom.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <system_error>
#include <thread>

namespace {

// key=value pairs of an extended-XYZ comment line; values may be quoted with "..." or '...'.
std::map<std::string, std::string> CommentPairs(const std::string& line)
{
    std::map<std::string, std::string> out;
    size_t i = 0, n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t k = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(k, i - k);
        if (i >= n || line[i] != '=') {
            if (!key.empty()) out[kxLower(key)] = "T";
            continue;
        }
        ++i;
        std::string value;
        if (i < n && (line[i] == '"' || line[i] == '\'')) {
            char q = line[i++];
            size_t v = i;
            while (i < n && line[i] != q) ++i;
            value = line.substr(v, i - v);
            if (i < n) ++i;
        } else {
            size_t v = i;
            while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
            value = line.substr(v, i - v);
        }
        out[kxLower(key)] = value;
    }
    return out;
}

struct XMolColumns {
    size_t species = 0;
    size_t pos = 1;
    size_t needed = 4;
};

// Column layout from Properties=name:type:count:...; false when it has no species or positions.
bool ParseProperties(const std::string& spec, XMolColumns* cols)
{
    auto parts = kxSplit(spec, ":");
    bool haveSpecies = false, havePos = false;
    size_t column = 0;
    if (parts.empty() || parts.size() % 3 != 0) return false;
    for (size_t i = 0; i < parts.size(); i += 3) {
        long count = 0;
        if (!kxParseInt(parts[i + 2], &count) || count < 1 || count > 1000) return false;
        std::string name = kxLower(parts[i]);
        if (name == "species" && !haveSpecies) cols->species = column, haveSpecies = true;
        if (name == "pos" && count == 3 && !havePos) cols->pos = column, havePos = true;
        column += size_t(count);
    }
    cols->needed = column;
    return haveSpecies && havePos;
}

bool ParseCell(const std::string& text, kxFrame* frame)
{
    auto w = kxSplit(text, ",[]");
    if (w.size() != 9) return false;
    for (int i = 0; i < 9; ++i)
        if (!kxParseReal(w[i], &frame->cellVec[i / 3][i % 3])) return false;
    frame->hasCell = true;
    return true;
}

// The kinds of the short species texts met so far, looked up before the map: a file that
// alternates between a few elements line by line finds them here without a string comparison.
class RecentKinds {
public:
    bool Find(std::string_view text, uint32_t* kind) const
    {
        uint64_t key;
        if (!Key(text, &key)) return false;
        for (size_t i = 0; i < used_; ++i)
            if (keys_[i] == key) {
                *kind = kinds_[i];
                return true;
            }
        return false;
    }
    void Add(std::string_view text, uint32_t kind)
    {
        uint64_t key;
        if (used_ == kSize || !Key(text, &key)) return;
        keys_[used_] = key;
        kinds_[used_++] = kind;
    }

private:
    // Up to seven bytes and their number in one word.
    static bool Key(std::string_view text, uint64_t* key)
    {
        if (text.size() > 7) return false;
        uint64_t k = text.size();
        for (size_t i = 0; i < text.size(); ++i) k |= uint64_t(static_cast<unsigned char>(text[i])) << (8 * (i + 1));
        *key = k;
        return true;
    }
    static constexpr size_t kSize = 16;
    uint64_t keys_[kSize];
    uint32_t kinds_[kSize];
    size_t used_ = 0;
};

// A line of a species word and three plain numbers, and words enough to make `needed` words,
// all separated by blanks.
bool PlainLine(std::string_view row, size_t needed, std::string_view* species, double pos[3])
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const char* p = row.data();
    const char* const end = p + row.size();
    while (p < end && blank(*p)) ++p;
    const char* word = p;
    while (p < end && !blank(*p)) ++p;
    if (p == word) return false;
    *species = std::string_view(word, size_t(p - word));
    for (int k = 0; k < 3; ++k) {
        while (p < end && blank(*p)) ++p;
        if (!kxScanDecimal(&p, end, &pos[k]) || (p < end && !blank(*p))) return false;
    }
    for (size_t words = 4; words < needed; ++words) {
        while (p < end && blank(*p)) ++p;
        if (p == end) return false;
        while (p < end && !blank(*p)) ++p;
    }
    return true;
}

// The word of blanks-free text that starts at `at`.
std::string_view WordAt(std::string_view text, size_t at)
{
    size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r' && text[end] != '\n') ++end;
    return text.substr(at, end - at);
}

// A frame of this many atoms or more is read in pieces side by side.
constexpr size_t kAtomsReadInPieces = 20000;

// Reads the `atoms` lines at the start of `text` in pieces side by side, when each is a plain
// line of a species word and three plain numbers (and words enough to make `needed`), in ASCII
// without control bytes, ending in a line feed (with a carriage return before it or not): the
// lines the reader would take one by one give the same. Fills `positions` (three a line) and
// `species` (where each line's species word starts in `text`: a quarter of the memory of a view
// a line) and returns the bytes the lines take; 0 when any line is not such a line, or the text
// ends before them, and the caller reads them one by one.
size_t ReadPlainLinesInPieces(std::string_view text, size_t atoms, size_t needed, std::vector<double>* positions,
                              std::vector<uint32_t>* species)
{
    if (text.empty() || atoms == 0) return 0;
    const size_t parts = std::min<size_t>({4, std::max(1u, std::thread::hardware_concurrency()), atoms / 10000 + 1});
    // Where each piece starts: every atoms/parts lines.
    std::vector<size_t> starts(parts + 1, 0);
    size_t at = 0;
    for (size_t line = 0, part = 1; line < atoms; ++line) {
        const void* nl = std::memchr(text.data() + at, '\n', text.size() - at);
        if (!nl) return 0;
        at = size_t(static_cast<const char*>(nl) - text.data()) + 1;
        if (part < parts && line + 1 == atoms * part / parts) starts[part++] = at;
    }
    starts[parts] = at;
    if (at > UINT32_MAX) return 0;
    try {
        positions->resize(3 * atoms);
        species->reserve(atoms);
        kxPopulatePages(species->data(), atoms * sizeof(uint32_t));
        species->resize(atoms);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    std::vector<char> good(parts, 0);
    kxRunInParts(parts, [&](size_t k) {
        size_t line = atoms * k / parts;
        const char* p = text.data() + starts[k];
        const char* const end = text.data() + starts[k + 1];
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const char* stop = nl && nl > p && nl[-1] == '\r' ? nl - 1 : nl;
            for (const char* c = p; c < stop; ++c)
                if ((*c < 0x20 && *c != '\t') || static_cast<unsigned char>(*c) >= 0x7F) return;
            double pos[3];
            std::string_view word;
            if (!PlainLine(std::string_view(p, size_t(stop - p)), needed, &word, pos)) return;
            (*species)[line] = uint32_t(word.data() - text.data());
            std::copy(pos, pos + 3, positions->data() + 3 * line);
            ++line;
            p = nl + 1;
        }
        good[k] = 1;
    });
    if (std::find(good.begin(), good.end(), 0) != good.end()) {
        positions->clear();
        species->clear();
        return 0;
    }
    return at;
}

// The storage of the atoms a big file will make, made ready on a thread of its own while the
// text is read: on a fresh process its page faults cost about as much as the reading. The
// positions need none: each frame's numbers are read into the block that keeps them.
class AtomStorage {
public:
    ~AtomStorage()
    {
        if (thread_.joinable()) thread_.join();
    }
    // `atoms` as the header says, `bytes` the text still to read. The header is only a promise:
    // a file of another kind would leave the storage unused until it is let go. So no more is
    // made ahead than the bytes can describe (no atom line is shorter than 8 bytes) and at most
    // 2^19 atoms; the rest is made as the atoms are stored.
    void Start(size_t atoms, size_t bytes)
    {
        atoms = std::min({atoms, bytes / 8, size_t(1) << 19});
        if (atoms == 0) return;
        if (thread_.joinable() || atoms < 50000) return;
        try {
            thread_ = std::thread([atoms] {
                try {
                    kvo_atom::PrepareStorage(atoms, 1);
                } catch (const std::bad_alloc&) {
                    // Storing the atoms will find out, and say so.
                }
            });
        } catch (const std::system_error&) {
            // Without a thread the storage is made as the atoms are stored.
        }
    }

private:
    std::thread thread_;
};

// Where a frame's text begins, asked of every line in order (kxLeaveOutCutSteps): at a line
// that holds its atom count alone, the count of the first frame; its comment and atom lines
// follow, and are no frame's start whatever they hold. After a run of zeros (at a line of
// `joins`) the lines up to the next count line are the rest of a frame the run cut.
std::function<bool(std::string_view)> XyzFrameStart(std::vector<uint64_t> joins)
{
    return [joins = std::move(joins), line = uint64_t(0), next = size_t(0), count = long(-1),
            inFrame = long(0)](std::string_view text) mutable {
        ++line;
        if (next < joins.size() && joins[next] <= line) {
            while (next < joins.size() && joins[next] <= line) ++next;
            inFrame = 0;
        }
        if (inFrame > 0) {
            --inFrame;
            return false;
        }
        const std::string t = kxTrim(std::string(text));
        if (t.empty()) return false;
        const auto w = kxSplit(t);
        long n = 0;
        if (w.size() != 1 || !kxParseInt(w[0], &n) || n < 1 || (count >= 0 && n != count)) return false;
        count = n;
        inFrame = n + 1;
        return true;
    };
}

}  // namespace

bool kxParseXYZ(kxLineSource& src, kxStructure& out, wxString* error)
{
    return kxParseXYZ(src, out, error, nullptr);
}

bool kxParseXYZ(kxLineSource& src, kxStructure& out, wxString* error, kxNote* note)
{
    // A later frame that stops the reading is told, with the frames kept before it (`cut`: the
    // end of the text cut it).
    auto stopped = [&](const wxString& why, bool cut = false) {
        if (note) *note = kxDamagedFrameNote(out.frames.size(), {cut ? kxDamageKind::Cut : kxDamageKind::Row, 0, why});
    };
    std::string line;
    std::string_view row;  // an atom line, as a view into the file's text
    std::vector<std::string_view> words;
    // Atoms of one species text share one kind; the kinds of recent short texts are looked up first.
    std::map<std::string, uint32_t, std::less<>> kindOfText;
    RecentKinds recent;
    AtomStorage storage;
    uint32_t lastKind = 0;
    long count = -1;
    // A run of zeros passed over leaves out the frame whose text it cuts, from its count line to
    // the next frame's.
    if (src.File() && src.LinesRead() == 0) src.File()->LeaveOutCutSteps(XyzFrameStart(src.File()->JoinLines()));
    while (true) {
        // Header: the atom count; blank lines between frames are skipped.
        bool got = false;
        while (src.Next(line)) {
            if (!kxTrim(line).empty()) { got = true; break; }
        }
        if (!got) break;
        auto head = kxSplit(line);
        long n = 0;
        if (head.empty() || !kxParseInt(head[0], &n) || n < 1) {
            *error = kxLineSaid(src.LineNumber(), wxString::Format("an atom count was expected, not \"%s\".", wxString::FromUTF8(kxTrim(line).substr(0, 60))), true);
            double v;
            if (!out.frames.empty() && head.size() >= 4 && kxParseReal(head[1], &v) && kxParseReal(head[2], &v) &&
                kxParseReal(head[3], &v)) {
                // An atom row where the next frame's count belongs: the frame before it holds a row
                // more than its count, and its rows cannot be trusted.
                out.frames.pop_back();
                *error = kxLineSaid(src.LineNumber(), wxString::Format("an atom row more than the %ld atoms of its frame.", count), true);
            }
            if (out.frames.empty()) return false;
            stopped(*error);
            error->clear();
            break;
        }
        if (count >= 0 && n != count) {
            // A frame of another size ends the steps.
            stopped(kxLineSaid(src.LineNumber(), wxString::Format("%ld atoms, not the %ld of the frames before it", n, count)));
            break;
        }
        const size_t headerLine = src.LineNumber();
        if (size_t(n) >= src.TotalLines()) {
            *error = wxString::Format("The file is truncated: the count %ld of line %zu needs more lines than the file has.", n, headerLine);
            if (out.frames.empty()) return false;
            stopped(*error, true);
            error->clear();
            break;
        }
        if (out.frames.empty()) {
            storage.Start(size_t(n), src.File() ? src.File()->TextAhead().size() : 0);
            // Every frame takes a count line, a comment line and its atoms: the lines tell how
            // many frames there can be.
            out.frames.reserve(std::min<size_t>(src.TotalLines() / (size_t(n) + 2) + 1, size_t(1) << 20));
        }
        kxFrame frame;
        XMolColumns cols;
        std::string comment;
        const bool gotComment = src.Next(comment);
        // The comment line is free text: a stray byte in it is a character.
        if (gotComment && src.File()) src.File()->FreeText();
        if (!gotComment) {
            *error = "The file is truncated after its atom count.";
            if (out.frames.empty()) return false;
            stopped(*error, true);
            error->clear();
            break;
        }
        auto pairs = CommentPairs(comment);
        if (pairs.count("properties") && !ParseProperties(pairs["properties"], &cols)) {
            *error = kxLineSaid(src.LineNumber(), wxString("the Properties of this extended XYZ file name no species and positions."), true);
            if (out.frames.empty()) return false;
            stopped(*error);
            error->clear();
            break;
        }
        if (pairs.count("lattice") && !ParseCell(pairs["lattice"], &frame)) {
            *error = kxLineSaid(src.LineNumber(), wxString("the Lattice of this extended XYZ file is not nine numbers."), true);
            if (out.frames.empty()) return false;
            stopped(*error);
            error->clear();
            break;
        }
        if (out.frames.empty()) out.title = wxString::FromUTF8(kxTrim(comment));
        // Every frame keeps only its positions; the first one also the kind of each atom.
        const bool first = out.frames.empty();
        frame.positions.reserve(3 * size_t(n));
        kxAdviseHugePages(frame.positions.data(), frame.positions.capacity() * sizeof(double));
        if (first) out.kindOf.reserve(size_t(n));
        bool bad = false;
        bool cutShort = false;  // the end of the text cut the frame
        // Species then position, the usual layout, is read straight from the line where its
        // numbers are plain; any other line goes through its words.
        const bool plainLayout = cols.species == 0 && cols.pos == 1;
        // A large frame of plain lines is read in pieces side by side; its species are then
        // matched to their kinds in order, as line by line.
        std::vector<uint32_t> speciesRead;
        std::string_view ahead;
        const size_t linesBefore = src.LinesRead();
        bool inPieces = false;
        if (plainLayout && size_t(n) >= kAtomsReadInPieces && src.File()) {
            ahead = src.File()->TextAhead();
            const size_t bytes = ReadPlainLinesInPieces(ahead, size_t(n), cols.needed, &frame.positions, &speciesRead);
            inPieces = bytes > 0 && src.SkipAhead(bytes, size_t(n));
            if (!inPieces) {
                frame.positions.clear();
                speciesRead.clear();
            }
        }
        for (long i = 0; i < n; ++i) {
            double pos[3];
            std::string_view sp;
            if (inPieces) sp = WordAt(ahead, speciesRead[size_t(i)]);
            const bool got = inPieces || src.Next(row);
            const bool plain = inPieces || (got && plainLayout && PlainLine(row, cols.needed, &sp, pos));
            if (!plain) {
                if (got) kxSplitViews(row, words);
                if (!got || (words.empty() && src.AtEnd())) {
                    *error = wxString::Format("The file is truncated at line %zu: frame %zu ends after %ld of %ld atoms.",
                                              got || (src.File() && !src.File()->InMemory()) ? src.LineNumber() : src.LineNumber() + 1,
                                              out.frames.size() + 1, i, n);
                    bad = cutShort = true;
                    break;
                }
                if (words.size() < cols.needed) {
                    *error = kxLineSaid(src.LineNumber(), wxString::Format("an atom line needs %zu columns.", cols.needed), true);
                    bad = true;
                    break;
                }
                sp = words[cols.species];
            }
            if (!recent.Find(sp, &lastKind)) {
                auto known = kindOfText.find(sp);
                if (known == kindOfText.end()) {
                    const std::string species(sp);
                    long z = -1;
                    int type;
                    if (kxParseInt(species, &z))
                        type = (z >= 0 && z < 110) ? int(z) : -1;
                    else
                        type = kxElementOfLabel(species);
                    if (type == -1) {
                        *error = kxNoElementMessage(inPieces ? linesBefore + size_t(i) + 1 : src.LinesRead(), species);
                        bad = true;
                        break;
                    }
                    // Later frames take their kinds from the first; their species are only checked.
                    if (first) {
                        kxSite kind;
                        kind.type = type;
                        kind.label = wxString::FromUTF8(sp.data(), sp.size());
                        out.kinds.push_back(std::move(kind));
                        known = kindOfText.emplace(species, uint32_t(out.kinds.size() - 1)).first;
                    }
                }
                if (known != kindOfText.end()) {
                    lastKind = known->second;
                    recent.Add(sp, lastKind);
                }
            }
            for (int k = 0; k < 3 && !plain; ++k) {
                const std::string_view w = words[cols.pos + k];
                if (!kxParseReal(w.data(), w.size(), &pos[k])) {
                    *error = kxLineSaid(src.LineNumber(), wxString::Format("\"%s\" is not a number.", wxString::FromUTF8(std::string(w.substr(0, 30)))), true);
                    bad = true;
                    break;
                }
            }
            if (bad) break;
            if (first) out.kindOf.push_back(lastKind);
            if (!inPieces)
                for (double v : pos) frame.positions.push_back(v);
        }
        if (bad) {
            if (out.frames.empty()) return false;
            stopped(*error, cutShort);
            error->clear();
            break;
        }
        count = n;
        out.frames.push_back(std::move(frame));
    }
    if (out.frames.empty()) {
        *error = "The file holds no atoms.";
        return false;
    }
    const kxFrame& first = out.frames.front();
    if (first.hasCell) {
        out.cellKind = kxCellKind::Vectors;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) out.vectors[i][j] = first.cellVec[i][j];
    }
    out.fractional = false;
    return true;
}

xmol::xmol(mol* target, KorvixMolecule* doc, int) : import_func(target)
{
    kxCellKind cell = kxCellKind::None;
    kxNote note;
    const bool read = kxImportStructure(target, doc, nullptr, true, "XYZ file",
                                        [&](kxLineSource& src, kxStructure& s, wxString* e) {
                                            note = kxNote();
                                            return kxParseXYZ(src, s, e, &note);
                                        },
                                        &cell);
    kvo_atom::ReleaseSpareStorage();
    if (read && !note.empty()) kxGetUi().Tell(note);
    // Frames in a periodic box (extended XYZ with its Lattice) are molecules in a box, as a Pelto
    // run is: the molecule formats state the cell.
    if (read && cell != kxCellKind::None) target->dataKind |= DATA_BOX;
}
