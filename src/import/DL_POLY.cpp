/*
 * Turns DL_POLY text into a kxStructure and stores it in a mol. Both parsers start with
 * ReadHeader, whose levcfg and imcon tell how many lines the later steps consume; cell rows then
 * go through ReadVector and atoms through DLPOLYReadAtoms into a kxFrame, and SetCell copies the
 * first frame's cell to the structure. The steps share the line source and nothing here moves it
 * back, so they must run in file order. A step that fails returns false with `error` filled. The
 * history parser then keeps the frames read before, and the dl_poly constructor chooses the parser
 * by mode.
 */
#include "import/DL_POLY.h"
#include "base/kxLineSaid.h"

#include "document/Korvix_molecule.h"
#include "model/FileType.h"
#include "document/ImportMode.h"
#include "import/ImportRecord.h"
#include "import/ImportRun.h"
#include "import/ReadStructure.h"
#include "base/kxTextBuffer.h"
#include "base/kxUi.h"

#include <cctype>

namespace {

// `cut` (when given) is set when the end of the text cut what was read.
bool ReadVector(kxLineSource& src, double v[3], wxString* error, const char* what, bool* cut = nullptr)
{
    std::string line;
    // A blank line that is also the last one counts as missing, so it is told as a cut. A blank
    // line with text after it goes on to the word count below and is told as a bad line.
    if (!src.Next(line) || (kxTrim(line).empty() && src.AtEnd())) {
        if (cut) *cut = true;
        *error = wxString::Format("The file is truncated: a %s line is missing.", what);
        return false;
    }
    auto w = kxSplit(line);
    // Words after the third are ignored.
    if (w.size() < 3) {
        *error = kxLineSaid(src.LineNumber(), wxString::Format("a %s line needs three numbers.", what), true);
        return false;
    }
    for (int k = 0; k < 3; ++k)
        if (!kxParseReal(w[k], &v[k])) {
            *error = kxLineSaid(src.LineNumber(), wxString::Format("\"%s\" is not a number.", wxString::FromUTF8(w[k].substr(0, 30))), true);
            return false;
        }
    return true;
}

// The element of an atom name ("Na+", "OW", "C1"): the leading letters, exact case first so that
// "Co" is cobalt, then as a label.
int ElementOfName(const std::string& name)
{
    if (kxHasControlByte(name)) return -1;  // a stray byte: no name (kxNoElementMessage says so)
    // This marker is passed on as it is. The caller refuses -1 alone, so such a site is kept in
    // the frame.
    if (kxElementOfLabel(name) == kxNoAtomSite) return kxNoAtomSite;
    std::string letters;
    for (char c : name) {
        // Collects at most two leading letters: "Na+" gives "Na", "OW" gives "OW" and "C1" gives
        // "C".
        if (!std::isalpha(static_cast<unsigned char>(c)) || letters.size() == 2) break;
        letters += c;
    }
    if (letters.size() == 2) {
        std::string two = std::string(1, char(std::toupper(static_cast<unsigned char>(letters[0])))) +
                          char(std::tolower(static_cast<unsigned char>(letters[1])));
        // A lower-case second letter is tried as a two-letter symbol first, so "Co" is cobalt.
        // "CO" fails this test and becomes carbon by its first letter, as "OW" becomes oxygen. The
        // two letters together are the last resort, for a name like "LI" whose first letter is no
        // element.
        if (std::islower(static_cast<unsigned char>(letters[1])) && kxElementBySymbol(two) >= 0) return kxElementBySymbol(two);
        int one = kxElementBySymbol(std::string(1, char(std::toupper(static_cast<unsigned char>(letters[0])))));
        if (one >= 0) return one;
        return kxElementBySymbol(two);
    }
    return kxElementOfLabel(name);
}

// Reads the atoms of one configuration (n < 0: as many as there are).
bool DLPOLYReadAtoms(kxLineSource& src, long n, int levcfg, bool history, kxFrame& frame, wxString* error,
                     bool* cut = nullptr)
{
    std::string line;
    for (long i = 0; n < 0 || i < n; ++i) {
        // With an unknown count (n < 0) a blank line or the end of the text closes the list
        // normally. With a known count the end is a truncation, and a blank line is refused
        // further down.
        if (!src.Next(line) || (n < 0 && kxTrim(line).empty())) {
            if (n < 0) return true;
            if (cut) *cut = true;
            *error = wxString::Format("The file is truncated: %ld of %ld atoms were read.", i, n);
            return false;
        }
        auto w = kxSplit(line);
        if (w.empty() && src.AtEnd()) {
            if (cut) *cut = true;
            *error = wxString::Format("The file is truncated: %ld of %ld atoms were read.", i, n);
            return false;
        }
        if (w.empty()) {
            *error = kxLineSaid(src.LineNumber(), wxString("an atom name was expected."), true);
            return false;
        }
        // Must come before the element lookup: the first two letters of "timestep" spell Ti, so
        // the line could pass for a titanium atom.
        if (history && w[0] == "timestep") {
            // The next frame begins where an atom of this one was due: the frame is short.
            *error = kxLineSaid(src.LineNumber(), wxString::Format("the next frame begins after %ld of the %ld atoms of this one.", i, n), true);
            return false;
        }
        // The four columns are required, but just the name is used; index, mass and charge are not
        // stored.
        if (history && w.size() < 4) {
            *error = kxLineSaid(src.LineNumber(), wxString("an atom line of a HISTORY file needs name, index, mass and charge."), true);
            return false;
        }
        kxSite s;
        s.type = ElementOfName(w[0]);
        if (s.type == -1) {
            *error = kxNoElementMessage(src.LineNumber(), w[0]);
            return false;
        }
        s.label = wxString::FromUTF8(w[0]);
        if (!ReadVector(src, s.pos, error, "position", cut)) return false;
        double skip[3];
        // The values are thrown away, but their lines must be consumed, or the next atom name
        // would be sought in a velocity line. levcfg 0 reads none, 1 the velocity, 2 the velocity
        // and the force.
        for (int k = 0; k < levcfg && k < 2; ++k)
            if (!ReadVector(src, skip, error, k == 0 ? "velocity" : "force", cut)) return false;
        // Added after the last line of the atom was read, so the frame never holds an atom with
        // part of its lines missing.
        frame.sites.push_back(s);
    }
    return true;
}

// Reads the optional title and the header line, and leaves the source at the line after them.
// `natoms` comes back as -1 when the header gives no usable count.
bool ReadHeader(kxLineSource& src, kxStructure& out, long* levcfg, long* imcon, long* natoms, wxString* error)
{
    std::string line;
    if (!src.Next(line)) {
        *error = "The file is empty.";
        return false;
    }
    // When the title line was read already (a content match on it), the first line is the header.
    auto w = kxSplit(line);
    long a = 0, b = 0;
    // Tells a header from a title by its form: two to five words, the first two integers within
    // 0..2 and 0..7. "0 3 1000" is a header, "NaCl melt" a title.
    const bool header = w.size() >= 2 && w.size() <= 5 && kxParseInt(w[0], &a) && kxParseInt(w[1], &b) && a >= 0 && a <= 2 &&
                        b >= 0 && b <= 7;
    if (!header) {
        src.FreeText();
        out.title = wxString::FromUTF8(kxTrim(line));
        if (!src.Next(line)) {
            *error = "The file is truncated after its title.";
            return false;
        }
        w = kxSplit(line);
    }
    *natoms = -1;
    if (w.size() < 2 || !kxParseInt(w[0], levcfg) || !kxParseInt(w[1], imcon) || *levcfg < 0 || *levcfg > 2 || *imcon < 0 ||
        *imcon > 7) {
        *error = "Line 2: \"levcfg imcon\" (two small integers) was expected.";
        return false;
    }
    // A missing, unreadable or non-positive count is no error. CONFIG then reads atoms up to a
    // blank line or the end, while HISTORY needs the count on its timestep lines.
    if (w.size() >= 3 && (!kxParseInt(w[2], natoms) || *natoms < 1)) *natoms = -1;
    // Every atom needs at least two lines.
    if (*natoms > 0 && size_t(*natoms) > src.TotalLines()) {
        *error = wxString::Format("The file is truncated: it cannot hold the %ld atoms its header names.", *natoms);
        return false;
    }
    return true;
}

// Without a cell in the frame the structure stays untouched, so its cell kind keeps the value it
// had.
void SetCell(kxStructure& out, const kxFrame& f)
{
    if (!f.hasCell) return;
    out.cellKind = kxCellKind::Vectors;
    out.box = true;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.vectors[i][j] = f.cellVec[i][j];
}

}  // namespace

// All or nothing: a failure in the header, the cell or an atom returns false before any frame is
// added to `out`.
bool kxParseDLPolyConfig(kxLineSource& src, kxStructure& out, wxString* error)
{
    long levcfg, imcon, natoms;
    if (!ReadHeader(src, out, &levcfg, &imcon, &natoms, error)) return false;
    kxFrame frame;
    if (imcon > 0) {
        for (int i = 0; i < 3; ++i)
            if (!ReadVector(src, frame.cellVec[i], error, "cell")) return false;
        frame.hasCell = true;
    }
    if (!DLPOLYReadAtoms(src, natoms, int(levcfg), false, frame, error)) return false;
    // Reached with no sites just when the count was unknown, since a known count is at least 1 and
    // a short list has failed already.
    if (frame.sites.empty()) {
        *error = "The file holds no atoms.";
        return false;
    }
    out.frames.push_back(std::move(frame));
    // Takes the cell from the stored frame because the local one has been moved from.
    SetCell(out, out.frames.front());
    return true;
}

bool kxParseDLPolyHistory(kxLineSource& src, kxStructure& out, wxString* error)
{
    return kxParseDLPolyHistory(src, out, error, nullptr);
}

// Succeeds when at least one frame was kept and then clears `error`; fails with `error` filled
// when none was. `error` must be empty on entry, since text left in it would be taken for the
// reason the reading stopped.
bool kxParseDLPolyHistory(kxLineSource& src, kxStructure& out, wxString* error, kxNote* note)
{
    // A run of zeros passed over leaves out the frame whose text it cuts, from its timestep line
    // to the next.
    if (src.File() && src.LinesRead() == 0)
        src.File()->LeaveOutCutSteps([](std::string_view l) {
            const size_t at = l.find_first_not_of(" \t");
            return at != std::string_view::npos && l.compare(at, 8, "timestep") == 0;
        });
    long levcfg, imcon, natoms;
    if (!ReadHeader(src, out, &levcfg, &imcon, &natoms, error)) return false;
    std::string line;
    bool cut = false;  // the end of the text cut the frame that stopped the reading
    while (src.Next(line)) {
        auto w = kxSplit(line);
        if (w.empty()) continue;
        if (w[0] != "timestep") {
            *error = kxLineSaid(src.LineNumber(), wxString("a \"timestep\" line was expected."), true);
            long index = 0;
            // An integer as second word is the mark of an atom record ("Na 217 22.99 1.0"), where
            // the index follows the name.
            if (!out.frames.empty() && w.size() >= 2 && kxParseInt(w[1], &index)) {
                // An atom record where the next frame belongs: the frame before it holds an atom
                // more than its count, and its records cannot be trusted.
                const size_t atoms = out.frames.back().sites.size();
                out.frames.pop_back();
                *error = kxLineSaid(src.LineNumber(), wxString::Format("an atom record more than the %zu atoms of its frame.", atoms), true);
            }
            // Dropping the frame above may have removed the sole one, and then the whole reading
            // fails.
            if (out.frames.empty()) return false;
            break;
        }
        // The header's values serve for a short timestep line; one of five or more words brings
        // its own. "timestep 1000 216 1 3" gives 216 atoms, one velocity line per atom and three
        // cell lines.
        long n = natoms, lev = levcfg, im = imcon;
        if (w.size() >= 5) {
            if (!kxParseInt(w[2], &n) || !kxParseInt(w[3], &lev) || !kxParseInt(w[4], &im) || n < 1 || lev < 0 || lev > 2 || im < 0) {
                *error = kxLineSaid(src.LineNumber(), wxString("the timestep line is broken."), true);
                if (out.frames.empty()) return false;
                break;
            }
        }
        // Refuses a count still at -1 from the header, one larger than the number of lines in the
        // file, and one that differs from the first frame. The frames become steps of one
        // structure, so they keep the same number of atoms.
        if (n < 1 || size_t(n) > src.TotalLines() || (!out.frames.empty() && size_t(n) != out.frames.front().sites.size())) {
            *error = kxLineSaid(src.LineNumber(), wxString("the frame's atom count does not fit the file."), true);
            if (out.frames.empty()) return false;
            break;
        }
        kxFrame frame;
        if (im > 0) {
            bool ok = true;
            for (int i = 0; i < 3 && ok; ++i) ok = ReadVector(src, frame.cellVec[i], error, "cell", &cut);
            if (!ok) {
                if (out.frames.empty()) return false;
                break;
            }
            frame.hasCell = true;
        }
        // The partly filled frame is local and is dropped here; the frames stored before it stay.
        if (!DLPOLYReadAtoms(src, n, int(lev), true, frame, error, &cut)) {
            if (out.frames.empty()) return false;
            break;  // a truncated last frame
        }
        out.frames.push_back(std::move(frame));
    }
    if (out.frames.empty()) {
        // `error` is still empty when nothing but blank lines followed the header.
        if (error->empty()) *error = "The file holds no frames.";
        return false;
    }
    // A later frame that stopped the reading is told, with the frames kept before it.
    if (note && !error->empty()) {
        // Shapes the sentence to stand inside the note: "The file is truncated: a cell line is
        // missing." loses its full stop and its capital.
        wxString why = *error;
        if (why.EndsWith(".")) why.RemoveLast();
        if (!why.empty()) why[0] = wxTolower(why[0]);
        *note = kxDamagedFrameNote(out.frames.size(), {cut ? kxDamageKind::Cut : kxDamageKind::Row, 0, why});
    }
    error->clear();
    SetCell(out, out.frames.front());
    return true;
}

dl_poly::dl_poly(mol* target, KorvixMolecule* doc, int mode) : import_func(target)
{
    // Set before the reading, so that the early return below leaves the record marked as holding
    // nothing.
    target->fileType = FMT_NONE;
    target->dataKind = 0;
    kxCellKind cell = kxCellKind::None;
    kxNote note;
    // Fits the four-argument parser to the form kxImportStructure takes. The note is emptied at
    // each call, so that nothing from an earlier call stays in it.
    const auto history = [&](kxLineSource& src, kxStructure& s, wxString* e) {
        note = kxNote();
        return kxParseDLPolyHistory(src, s, e, &note);
    };
    const bool read = mode == DLPOLY_MODE_HISTORY
                          ? kxImportStructure(target, doc, nullptr, false, "DL_POLY file", history, &cell)
                          : kxImportStructure(target, doc, nullptr, false, "DL_POLY file", kxParseDLPolyConfig, &cell);
    if (!read) return;
    if (!note.empty()) kxGetUi().Tell(note);
    target->fileType = FMT_DLPOLY;
    // A structure with a cell is shown as a box, one without as a molecule.
    target->dataKind = cell != kxCellKind::None ? DATA_BOX : DATA_MOLECULE;
}
