/*
 * Turns CRYSTAL input decks, fort.34 geometry files and program output into a kxStructure. The
 * importer's mode picks the input or the output parser, and an EXTERNAL deck passes control on to
 * the fort.34 parser. The input and fort.34 parsers share small helpers that skip blank lines,
 * check the atom count and read the atom rows; the output parser scans for headers and keeps the
 * last whole geometry. The parsers report failure by false and a message, and add their frame to
 * the result only once it is complete.
 */
#include "import/PCRYSTAL.h"
#include "base/kxLineSaid.h"
#include "base/kxTextBuffer.h"
#include "base/kxUi.h"
#include "symmetry/Symetry.h"

#include "document/ImportMode.h"
#include "document/RecordAcceptance.h"
#include "model/mol.h"
#include "import/ImportRun.h"
#include "model/block_file.h"

#include <wx/filename.h>

#include <cmath>
#include <string_view>

namespace {

// Next line that is not empty; false at the end.
bool NextWords(kxLineSource& src, std::vector<std::string>* words)
{
    std::string line;
    while (src.Next(line)) {
        *words = kxSplit(line, ",");
        // True promises at least one word, which lets callers look at w[0] without a size check.
        if (!words->empty()) return true;
    }
    return false;
}

bool IsRhombohedral(int group)
{
    return group == 146 || group == 148 || group == 155 || group == 160 || group == 161 || group == 166 ||
           group == 167;
}

// The six constants from the minimal set of the group's crystal system; false when too few.
bool ConstantsOf(int group, bool rhombohedralAxes, const std::vector<double>& v, double out[6])
{
    auto need = [&](size_t n) { return v.size() >= n; };
    // Angles that the crystal system fixes keep these 90s. Group 225 with the one value 5.64 gives
    // 5.64, 5.64, 5.64, 90, 90, 90.
    double a, b, c, al = 90, be = 90, ga = 90;
    if (group <= 2) {
        if (!need(6)) return false;
        a = v[0], b = v[1], c = v[2], al = v[3], be = v[4], ga = v[5];
    } else if (group <= 15) {
        if (!need(4)) return false;
        a = v[0], b = v[1], c = v[2], be = v[3];
    } else if (group <= 74) {
        if (!need(3)) return false;
        a = v[0], b = v[1], c = v[2];
    } else if (group <= 142) {
        if (!need(2)) return false;
        a = b = v[0], c = v[1];
    } else if (group <= 194) {
        if (!need(2)) return false;
        // Both tests are needed: group 167 with the flag set reads its two values as edge and
        // angle, while group 194 with 3.0 and 5.0 gives a = b = 3.0, c = 5.0, gamma 120 whatever
        // the flag says.
        if (rhombohedralAxes && IsRhombohedral(group)) {
            a = b = c = v[0];
            al = be = ga = v[1];
        } else {
            a = b = v[0], c = v[1], ga = 120;
        }
    } else {
        if (!need(1)) return false;
        a = b = c = v[0];
    }
    double k[6] = {a, b, c, al, be, ga};
    for (int i = 0; i < 6; ++i) out[i] = k[i];
    return a > 0 && b > 0 && c > 0;
}

// "Z x y z" lines; false with a message at the first bad one.
bool PCRYSTALReadAtoms(kxLineSource& src, long count, kxFrame* frame, wxString* error)
{
    std::vector<std::string> w;
    for (long i = 0; i < count; ++i) {
        if (!NextWords(src, &w)) {
            *error = wxString::Format("The file ends after %ld of %ld atoms.", i, count);
            return false;
        }
        long z = 0;
        kxSite site;
        if (w.size() < 4 || !kxParseInt(w[0], &z) || z < 0 || !kxAllReals(w, 1)) {
            *error = kxLineSaid(src.LineNumber(), wxString("an atom \"Z x y z\" was expected."), true);
            return false;
        }
        site.type = kxCrystalElement(z);
        for (int k = 0; k < 3; ++k) kxParseReal(w[size_t(k) + 1], &site.pos[k]);
        frame->sites.push_back(site);
    }
    return true;
}

bool ReadCount(kxLineSource& src, long* count, wxString* error)
{
    std::vector<std::string> w;
    // An atom takes at least one line, so a count above the file's line total cannot be true and
    // would only start a hopeless loop.
    if (!NextWords(src, &w) || !kxParseInt(w[0], count) || *count < 1 || size_t(*count) > src.TotalLines()) {
        *error = kxLineSaid(src.LineNumber(), wxString("the number of atoms is missing or impossible."), true);
        return false;
    }
    return true;
}

}  // namespace

bool kxParseCrystalExternal(kxLineSource& src, kxStructure& out, wxString* error)
{
    std::vector<std::string> w;
    long dim = 0;
    if (!NextWords(src, &w) || !kxParseInt(w[0], &dim) || dim != 3) {
        *error = "fort.34: only three-dimensional crystals are read.";
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!NextWords(src, &w) || w.size() < 3 || !kxAllReals(w)) {
            *error = wxString::Format("fort.34: line %zu should hold a cell vector.", src.LineNumber());
            return false;
        }
        for (int k = 0; k < 3; ++k) kxParseReal(w[size_t(k)], &out.vectors[i][k]);
    }
    long nops = 0;
    // An operator takes four lines, three for its matrix and one for its translation, which bounds
    // the number a file can hold.
    if (!NextWords(src, &w) || !kxParseInt(w[0], &nops) || nops < 1 || size_t(nops) * 4 > src.TotalLines()) {
        *error = "fort.34: the number of symmetry operators is missing.";
        return false;
    }
    if (nops != 1) {
        *error = "fort.34: only files that list every atom (the identity as the one operator) are read.";
        return false;
    }
    // The operator's lines are stepped over, not parsed, so that the reader stands at the atom
    // count next.
    for (long i = 0; i < 4 * nops; ++i)
        if (!NextWords(src, &w)) {
            *error = "fort.34: the file ends in its symmetry operators.";
            return false;
        }
    long count = 0;
    if (!ReadCount(src, &count, error)) return false;
    kxFrame frame;
    if (!PCRYSTALReadAtoms(src, count, &frame, error)) return false;
    double inverse[3][3];
    if (!kxInvert3(out.vectors, inverse)) {
        *error = "fort.34: the cell has no volume.";
        return false;
    }
    for (kxSite& s : frame.sites) {
        // The position is copied first because kxCartToFrac writes its result into s.pos. The
        // Cartesian input has to become cell fractions to match the fractional flag set below.
        double c[3] = {s.pos[0], s.pos[1], s.pos[2]};
        kxCartToFrac(inverse, c, s.pos);
    }
    out.cellKind = kxCellKind::Vectors;
    out.fractional = true;
    // Every atom is listed, so group 1 keeps symmetry from adding copies.
    out.group = 1;
    out.frames.push_back(std::move(frame));
    return true;
}

bool kxCrystalCutKeyword(const std::string& line, std::string* found)
{
    // A stray byte inside a keyword is no part of it: the keyword is still told.
    const std::string word = kxUpper(kxWithoutControlBytes(kxTrim(line)));
    // A prefix test, so ENDG closes the block as END does.
    if (word.rfind("END", 0) == 0) return false;
    // The blank and comma around each name make the search match whole names: with "SLABCUT"
    // already found, " SLAB," is not in " SLABCUT,", so SLAB is still added.
    for (const char* cut : {"SLAB", "SLABCUT", "CLUSTER"})
        if (word == cut && (" " + *found + ",").find(" " + std::string(cut) + ",") == std::string::npos)
            *found += (found->empty() ? "" : ", ") + std::string(cut);
    return true;
}

wxString kxCrystalCutNote(const std::string& found)
{
    return "The " + wxString::FromUTF8(found) + " keyword of the geometry is not applied: the bulk crystal is shown.";
}

std::vector<std::array<double, 3>> kxTriclinicCentring(const std::string& symbol, int group)
{
    const std::string word = kxUpper(kxTrim(symbol));
    // The empty test also guards word[0] below; a deck that gives its group by number passes an
    // empty symbol and gets no translations.
    if (group < 1 || group > 2 || word.empty()) return {};
    switch (word[0]) {
    case 'A': return {{0, 0.5, 0.5}};
    case 'B': return {{0.5, 0, 0.5}};
    case 'C': return {{0.5, 0.5, 0}};
    case 'I': return {{0.5, 0.5, 0.5}};
    case 'F': return {{0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}};
    default: return {};
    }
}

bool kxParseCrystalInput(kxLineSource& src, const wxString& directory, kxStructure& out, wxString* error,
                         wxString* note)
{
    std::string title;
    std::vector<std::string> w;
    const bool titled = src.Next(title);
    src.FreeText();
    if (!titled || !NextWords(src, &w)) {
        *error = "The input ends before its geometry keyword.";
        return false;
    }
    out.title = wxString::FromUTF8(kxTrim(title));
    const std::string keyword = kxUpper(w[0]);
    if (keyword == "EXTERNAL") {
        wxFileName name(directory, "fort.34");
        block_file companion;
        if (!companion.ropen(name.GetFullPath())) {
            *error = wxString::Format("The geometry file %s named by EXTERNAL was not found.", name.GetFullPath());
            return false;
        }
        kxLineSource csrc(&companion);
        return kxParseCrystalExternal(csrc, out, error);
    }
    if (keyword == "MOLECULE") {
        long group = 0, count = 0;
        if (!NextWords(src, &w) || !kxParseInt(w[0], &group) || !ReadCount(src, &count, error)) {
            // ReadCount leaves its own message, so an empty one means the group number failed.
            // That number is checked but not stored: the atoms are taken as listed.
            if (error->empty()) *error = "MOLECULE: the point group number is missing.";
            return false;
        }
        kxFrame frame;
        if (!PCRYSTALReadAtoms(src, count, &frame, error)) return false;
        out.fractional = false;
        out.frames.push_back(std::move(frame));
        return true;
    }
    if (keyword != "CRYSTAL") {
        *error = wxString::Format("The geometry keyword \"%s\" is not read; CRYSTAL, MOLECULE and EXTERNAL are.",
                                  wxString::FromUTF8(w[0].substr(0, 20)));
        return false;
    }
    long flags[3] = {0, 0, 0};
    if (!NextWords(src, &w) || w.size() < 3 || !kxParseInt(w[0], &flags[0]) || !kxParseInt(w[1], &flags[1]) ||
        !kxParseInt(w[2], &flags[2])) {
        *error = kxLineSaid(src.LineNumber(), wxString("\"IFLAG IFHR IFSO\" was expected."), true);
        return false;
    }
    long group = 0;
    std::string symbol;
    if (flags[0] != 0) {
        // The group by its symbol (IFLAG 1), in the setting the symbol names.
        if (!src.Next(symbol)) {
            *error = "The input ends before its space group symbol.";
            return false;
        }
        // The whole line is passed, since a symbol such as "P 21/c" has blanks that word splitting
        // would break up.
        group = kxGroupOfSetting(wxString::FromUTF8(symbol), &out.settingCode, error);
        if (group < 1) return false;
    } else if (!NextWords(src, &w) || !kxParseInt(w[0], &group) || group < 1 || group > 230) {
        *error = kxLineSaid(src.LineNumber(), wxString("a space group number 1 to 230 was expected."), true);
        return false;
    }
    if (!NextWords(src, &w) || !ConstantsOf(int(group), flags[1] == 1, kxLeadingReals(w), out.constants)) {
        *error = kxLineSaid(src.LineNumber(), wxString::Format("the cell constants of space group %ld are missing.", group), true);
        return false;
    }
    long count = 0;
    if (!ReadCount(src, &count, error)) return false;
    kxFrame frame;
    if (!PCRYSTALReadAtoms(src, count, &frame, error)) return false;
    // The group's operators know no centring: its translations make copies of the atoms given.
    const size_t given = frame.sites.size();
    // The count is taken before the loop because the list grows in it. For "C -1" an atom at (0.1,
    // 0.2, 0.3) gains a copy at (0.6, 0.7, 0.3); for F each atom gains three.
    for (const auto& t : kxTriclinicCentring(symbol, int(group)))
        for (size_t i = 0; i < given; ++i) {
            kxSite copy = frame.sites[i];
            for (int k = 0; k < 3; ++k) copy.pos[k] += t[size_t(k)];
            frame.sites.push_back(copy);
        }
    out.cellKind = kxCellKind::Constants;
    out.fractional = true;
    out.group = int(group);
    if (note) {
        std::string cuts;
        // The title is already stored in out.title, so its string serves as the line buffer. The
        // loop does its work in the condition and stops at END or at the end of the input.
        while (src.Next(title) && kxCrystalCutKeyword(title, &cuts)) {
        }
        if (!cuts.empty()) *note = kxCrystalCutNote(cuts);
    }
    out.origin = flags[2] == 0 ? 1 : 2;
    // The same test as in ConstantsOf, so the axis setting agrees with how the two constants were
    // read.
    out.axis = (flags[1] == 1 && IsRhombohedral(int(group))) ? 1 : 0;
    out.frames.push_back(std::move(frame));
    return true;
}

bool kxParseCrystalOutput(kxLineSource& src, kxStructure& out, wxString* error)
{
    std::string line;
    bool primitiveHeader = false;
    // Lines seen since the last lattice header, up to 4; at 4 the search for cell constants is
    // closed until the next header.
    int linesAfterHeader = 0;
    bool haveCell = false;
    double cell[6] = {0, 0, 0, 0, 0, 0};
    kxFrame last;
    double lastCell[6] = {0, 0, 0, 0, 0, 0};
    size_t geometries = 0;  // the whole tables read
    // A run of zeros passed over leaves out the geometry whose text it cuts: from its lattice
    // parameters to the next geometry's.
    if (src.File() && src.LinesRead() == 0)
        src.File()->LeaveOutCutSteps(
            [](std::string_view l) { return l.find("LATTICE PARAMETERS") != std::string_view::npos; });
    while (src.Next(line)) {
        // A header without PRIMITIVE clears the flag, so a conventional cell's six numbers are not
        // taken unless one of the next lines says PRIMITIVE CELL.
        if (line.find("LATTICE PARAMETERS") != std::string::npos) {
            primitiveHeader = line.find("PRIMITIVE") != std::string::npos;
            linesAfterHeader = 0;
            // The cell kind may stand on the next line.
            continue;
        }
        if (linesAfterHeader < 4) {
            ++linesAfterHeader;
            if (line.find("PRIMITIVE CELL") != std::string::npos) primitiveHeader = true;
            auto w = kxSplit(line);
            // Column titles between the header and the numbers fail this test and just use up one
            // of the four lines.
            if (primitiveHeader && w.size() == 6 && kxAllReals(w)) {
                for (int i = 0; i < 6; ++i) kxParseReal(w[size_t(i)], &cell[i]);
                haveCell = true;
                linesAfterHeader = 4;
                continue;
            }
        }
        size_t at = line.find("ATOMS IN THE UNIT CELL:");
        if (at == std::string::npos || !haveCell) continue;
        long count = 0;
        auto cw = kxSplit(line.substr(at + 23));
        if (cw.empty() || !kxParseInt(cw[0], &count) || count < 1 || size_t(count) > src.TotalLines()) {
            *error = kxLineSaid(src.LineNumber(), wxString("the number of atoms in the unit cell is missing."), true);
            return false;
        }
        // Header lines until the first atom row.
        kxFrame frame;
        bool bad = false;
        while (long(frame.sites.size()) < count && src.Next(line)) {
            auto w = kxSplit(line);
            long n = 0, z = 0;
            if (w.size() >= 7 && kxParseInt(w[0], &n) && (w[1] == "T" || w[1] == "F") && kxParseInt(w[2], &z)) {
                kxSite site;
                // The sign is dropped before the remainder: 228, 28 and -28 all give type 28.
                site.type = int((z < 0 ? -z : z) % 100);
                site.label = wxString::FromUTF8(w[3]);
                for (int k = 0; k < 3; ++k)
                    if (!kxParseReal(w[size_t(k) + 4], &site.pos[k])) bad = true;
                frame.sites.push_back(site);
            } else if (!frame.sites.empty() || (!w.empty() && kxParseInt(w[0], &n))) {
                // Before the first atom a heading or blank line is passed over, but a row that
                // starts with an integer and does not fit is an error. Once atoms have begun, any
                // other line breaks the table, a blank one too.
                bad = true;
            }
            if (bad) break;
        }
        if (bad || long(frame.sites.size()) < count) {
            const kxStepDamage why = kxStepDamage::At(src.LineNumber(), "the atom table of the unit cell is broken or cut short");
            // With no earlier geometry there is nothing to show, so the import fails; otherwise
            // the damage is told and the earlier one is kept.
            if (last.sites.empty()) {
                *error = kxLineSaidAlone(why.words);
                return false;
            }
            // A later geometry that cannot be read: the one before it is shown, and this one told
            // (as cut when the text ends inside its table).
            const bool cut = !bad && !src.Next(line);
            // The loop can run short without a bad row only when the lines run out; geometries + 1
            // is the number of the broken table.
            kxGetUi().Tell(kxDamagedLastFrameNote(geometries + 1, cut ? kxStepDamage::FileCut() : why));
            break;
        }
        ++geometries;
        last = std::move(frame);
        // The cell is saved together with its atoms: a later header may already have overwritten
        // cell when its table turns out broken.
        for (int i = 0; i < 6; ++i) lastCell[i] = cell[i];
    }
    if (last.sites.empty()) {
        *error = "No primitive cell with its atoms was found.";
        return false;
    }
    out.cellKind = kxCellKind::Constants;
    for (int i = 0; i < 6; ++i) out.constants[i] = lastCell[i];
    out.fractional = true;
    out.group = 1;
    out.frames.push_back(std::move(last));
    return true;
}

pcrystal::pcrystal(mol* target, KorvixMolecule* doc, int mode) : import_func(target)
{
    // The input branch below reads target->fileName, so a null target has to leave first.
    if (!target) return;
    if (mode == PCRYSTAL_MODE_CRYSTAL06) {
        kxImportStructure(target, doc, nullptr, true, "CRYSTAL06 output", kxParseCrystalOutput);
        return;
    }
    wxString dir = target->fileName ? target->fileName->GetPath() : wxString();
    wxString note;
    const bool read = kxImportStructure(target, doc, nullptr, true, "CRYSTAL input", [&](kxLineSource& src, kxStructure& s, wxString* e) {
        // The note is cleared at each call, so it can only hold what the latest parse said.
        note.clear();
        return kxParseCrystalInput(src, dir, s, e, &note);
    });
    if (read && !note.empty()) kxGetUi().Message(note);
}
