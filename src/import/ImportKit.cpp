/*
 * Turns text into numbers, words, Z-matrix values and cube grids for the importers, and puts the
 * results into the program's records. kxLineBuffer gives one trimmed line at a time and kxTokens
 * cuts a line into words counted from 1; kxNumber and kxInteger convert these without reporting a
 * failure, while the row checks report into a kxStepDamage. A Z-matrix variable stays a text on
 * its line until kxZMatAssign replaces it by a value, and kxZMatPlace needs the name and reference
 * texts, so kxZMatDropTexts comes last. A cube goes from the mapped file through kxParseCube into
 * a kxCube, whose grids kxCubeToPages finally moves out.
 */
#include "import/ImportKit.h"
#include "base/kxLineSaid.h"

#include <cstdio>

#include "import/ReadStructure.h"

#include "base/kxTextBuffer.h"
#include "base/kxUi.h"
#include "model/AddHelp.h"
#include "model/MolHelp.h"
#include "model/block_file.h"
#include "model/import_func.h"
#include "model/mol.h"

#include <wx/dir.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

// Blank text gives 0, so a caller that must tell a missing number from a zero has to check for the
// word first, as kxTokens::Real does.
double kxNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) return 0.0;
    // Plain numbers, nearly every number of an output, are read directly; anything else takes the
    // number parser's longer road (fractions, Fortran exponents, decimal commas, trailing text).
    std::string_view plain = text.front() == '+' ? text.substr(1) : text;
    double value = 0.0;
    if (!plain.empty() && plain.front() != '-' && plain.front() != '+') {
        // The whole text must be used up for the direct result to count. "1.5" passes, while
        // "1.5D-3" stops at the D and goes on to matof. A leading plus was cut off before, because
        // from_chars does not accept one.
        auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
        if (r.ec == std::errc() && r.ptr == plain.data() + plain.size()) return value;
    } else if (plain.size() > 1 && plain.front() == '-' && plain[1] != '-' && plain[1] != '+') {
        auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
        if (r.ec == std::errc() && r.ptr == plain.data() + plain.size()) return value;
    }
    // "nan", "inf" and numbers beyond the range of a double stay what they are: a coordinate or
    // cell of such values is refused where the record is accepted, instead of reading as 0.
    return matof(wxString::FromUTF8(text.data(), text.size()));
}

// Reads digits up to the first other character, so "12abc" gives 12 and "3.7" gives 3. Text
// without leading digits gives 0, which callers cannot tell from a written 0.
int kxInteger(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long v = 0;
    size_t k = 0;
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) {
        v = v * 10 + (text[k] - '0');
        // Testing after each digit keeps v far below the limit of long long, however many digits
        // follow. The limit is the same for both signs, so "-2147483648" gives 0 too.
        if (v > INT_MAX) return 0;
    }
    return k == 0 ? 0 : int(negative ? -v : v);
}

// ---------------------------------------------------------------- line buffer

kxLineBuffer::kxLineBuffer(block_file* file) : file_(file), text_(512, '\0')
{
    if (file_) file_->SetLine(unsigned(text_.size()), text_.data());
}

bool kxLineBuffer::Next()
{
    if (file_ && file_->getline()) {
        kxWholeLine(*file_, text_);
        // An empty text that comes together with the end of the file is only what follows the last
        // line end, not a line: gotLine_ says so although Next returns true. This is tested before
        // the blanks are cut off, so a last line of blanks still counts.
        gotLine_ = !(text_[0] == '\0' && file_->eof());
        // Blanks at the end of a line are nothing, and a line of blanks is blank.
        size_t n = std::strlen(text_.data());
        while (n > 0 && (text_[n - 1] == ' ' || text_[n - 1] == '\t' || text_[n - 1] == '\r')) --n;
        text_[n] = '\0';
        return true;
    }
    text_[0] = '\0';
    gotLine_ = false;
    return false;
}

bool kxLineBuffer::Skip(int n)
{
    bool ok = true;
    // Next stands before the && so that it is called n times even after one read has failed. An n
    // of 0 or less reads nothing and gives true.
    for (int i = 0; i < n; ++i) ok = Next() && ok;
    return ok;
}

size_t kxLineBuffer::Length() const { return std::strlen(text_.data()); }

size_t kxLineBuffer::LineNumber() const { return file_ ? size_t(file_->FileLine()) : 0; }

void kxLineBuffer::FreeText()
{
    if (file_) file_->FreeText();
}

bool kxLineBuffer::Has(const char* word) const { return std::strstr(text_.data(), word) != nullptr; }

bool kxLineBuffer::HasNoCase(const char* word) const
{
    std::string text(text_.data()), want(word);
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : want) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text.find(want) != std::string::npos;
}

bool kxLineBuffer::Ended() const { return !file_ || file_->eof(); }

// Emptying the text keeps Has from finding a word of the line read before the rewind.
void kxLineBuffer::Rewind()
{
    if (file_) file_->seekg();
    text_[0] = '\0';
}

bool kxLineBuffer::LeaveOutCutStepsAfterHere(const std::function<bool(std::string_view)>& startsStep)
{
    if (!file_) return false;
    // A run of zeros up to the line read joined lines that no step of this reader holds: only
    // the runs after it can cut one (with one before it or not).
    const uint64_t read = LineNumber();
    // The counter lives in the lambda and numbers the lines from 1. Because of the &&, startsStep
    // is not called for lines up to the one read, so a test that keeps state does not see them.
    const bool done = file_->LeaveOutCutSteps(
        [&startsStep, line = uint64_t(0), read](std::string_view l) mutable { return ++line > read && startsStep(l); }, read);
    // Reads as many lines as had been read before, so that the caller goes on from the line it
    // stood at.
    if (done) Skip(int(read));
    return done;
}

uint64_t kxLineBuffer::LineCount() const { return file_ ? file_->GetLineCount() : 0; }

wxString kxFixed(double value, int decimals)
{
    // The largest double has 309 digits before the point; with sign and point this leaves room for
    // 88 decimals. snprintf cuts off what goes beyond the buffer.
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // Fixed notation has no grouping: a comma can only be the locale's decimal separator.
    for (char& c : text)
        if (c == ',') c = '.';
    return wxString::FromAscii(text);
}

// ---------------------------------------------------------------- tokens

void kxTokens::Split(std::string_view line)
{
    // The line is copied, so the words stay valid when the caller's buffer takes the next line.
    // They are views into this copy and end with the next Split. The spans are offsets and not
    // pointers, so they hold for a copied object as well.
    text_.assign(line.data(), line.size());
    spans_.clear();
    size_t i = 0;
    const size_t n = text_.size();
    while (i < n) {
        while (i < n && (text_[i] == ' ' || text_[i] == '\t')) ++i;
        if (i >= n) break;
        size_t start = i;
        while (i < n && text_[i] != ' ' && text_[i] != '\t') ++i;
        spans_.emplace_back(start, i - start);
    }
}

// Words count from 1, as in the descriptions of file formats. A word the line does not have is an
// empty view, which kxNumber and kxInteger turn into 0.
std::string_view kxTokens::Word(size_t n) const
{
    if (!Has(n)) return {};
    return std::string_view(text_).substr(spans_[n - 1].first, spans_[n - 1].second);
}

// The result tells only whether the word is there: a word that is no number still gives true.
// kxRowReals is the strict way to read a row.
bool kxTokens::Real(size_t n, double* value) const
{
    *value = Has(n) ? kxNumber(Word(n)) : 0.0;
    return Has(n);
}

// Words have no gaps between them, so looking for the last one needed is enough: three numbers
// from word 3 on need word 5.
bool kxRowHas(const kxTokens& t, size_t first, size_t n, size_t line, kxStepDamage* damage)
{
    if (t.Has(first + n - 1)) return true;
    *damage = kxStepDamage::At(line, wxString::Format("an atom row needs %zu numbers from its word %zu on", n, first));
    return false;
}

// On false, out may be partly overwritten: when the third number is bad, the first two have
// already been stored.
bool kxRowReals(const kxTokens& t, size_t first, size_t n, size_t line, double* out, kxStepDamage* damage)
{
    if (!kxRowHas(t, first, n, line, damage)) return false;
    for (size_t k = 0; k < n; ++k) {
        const std::string_view w = t.Word(first + k);
        if (!kxParseReal(std::string(w), &out[k])) {
            *damage = kxStepDamage::At(line, wxString::Format("\"%s\" is not a number", wxString::FromUTF8(std::string(w.substr(0, 30)))));
            return false;
        }
    }
    return true;
}

// True means that no step is left to show and the import is refused. With at least one whole step
// the damage is only told and the steps are kept. Without steps, damage that concerns no line
// gives false and no message here.
bool kxTellStepDamage(import_func& reader, size_t steps, const kxStepDamage& damage)
{
    if (damage.empty()) return false;
    if (steps == 0) {
        if (!damage.LineDamaged()) return false;
        // A damaged first step leaves none to show: its line is told.
        kxGetUi().Message(kxLineSaidAlone(damage.words));
        reader.refused = true;
        return true;
    }
    kxGetUi().Tell(kxDamagedFrameNote(steps, damage));
    return false;
}

// ---------------------------------------------------------------- files beside the record's file

bool kxCompanionFiles(wxFileName* file, const wxString& pattern, std::vector<wxFileName>* out)
{
    out->clear();
    wxString folder = file->GetPath();
    // A relative folder gets a leading "./": an empty one becomes "./" and "runs/a" becomes
    // "./runs/a". The caller's file name is changed along with it.
    if (!folder.StartsWith("/")) {
        folder = folder.empty() ? wxString("./") : "./" + folder;
        file->SetPath(folder);
    }
    wxDir dir;
    if (!wxDir::Exists(folder) || !dir.Open(folder)) {
        kxGetUi().Message("Whats wrong with the dir I just read files from?");
        return false;
    }
    wxArrayString names;
    wxString name;
    for (bool more = dir.GetFirst(&name, pattern, wxDIR_FILES | wxDIR_HIDDEN); more; more = dir.GetNext(&name))
        names.Add(name);
    // A directory is listed in no fixed order; sorting makes the result the same each time. The
    // order is that of text, so "run10" comes before "run2".
    names.Sort();
    for (const wxString& n : names) {
        wxFileName f(folder, n);
        // Empty files and files whose size cannot be read are left out. The function still returns
        // true when nothing remains, so callers have to look at the list itself.
        const wxULongLong size = f.GetSize();
        if (size != wxInvalidSize && size > 0) out->push_back(f);
    }
    return true;
}

// ---------------------------------------------------------------- Z-matrix lines

bool kxZMatIsNumber(std::string_view token)
{
    // Only the first one or two characters decide: "-120.0" is a number, while "-R1" is a variable
    // taken with the opposite sign.
    if (token.empty()) return false;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return digit(token[0]) || (token[0] == '-' && token.size() > 1 && digit(token[1]));
}

// The column which is 0 for the distance, 1 for the angle and 2 for the dihedral. The line owns
// the text, so an old one is deleted first. A text that is not null marks a value still open,
// which is why a number leaves the pointer null.
void kxZMatSetValue(_zmat* line, int which, std::string_view token)
{
    double* values[3] = {&line->dist, &line->angle, &line->dihed};
    delete line->valTexts[which];
    line->valTexts[which] = nullptr;
    if (kxZMatIsNumber(token)) {
        *values[which] = kxNumber(token);
        return;
    }
    *values[which] = 0.0;
    line->valTexts[which] = new wxString(wxString::FromUTF8(token.data(), token.size()));
}

bool kxZMatVariable(std::string_view line, bool blankForm, wxString* name, double* value)
{
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
        return s;
    };
    std::string_view key, word;
    // A line with an equals sign is judged by that form alone: "R1 =" gives false and is not tried
    // as "R1 1.09". Of the right side only the first word counts. In both forms name and value
    // stay untouched when the result is false.
    const size_t eq = line.find('=');
    if (eq != std::string_view::npos) {
        key = trim(line.substr(0, eq));
        kxTokens rest(trim(line.substr(eq + 1)));
        word = rest.Word(1);
        if (key.empty() || word.empty()) return false;
        *name = wxString::FromUTF8(key.data(), key.size());
        bool negative = word.front() == '-';
        if (negative) word.remove_prefix(1);
        *value = negative ? -kxNumber(word) : kxNumber(word);
        return true;
    }
    if (!blankForm) return false;
    // Names outside ASCII cannot match a Z-matrix token written in ASCII; they are kept readable.
    std::string plain(trim(line));
    // The replacement goes byte by byte, so a letter of two UTF-8 bytes becomes two underscores.
    for (char& c : plain)
        if (static_cast<unsigned char>(c) > 127) c = '_';
    kxTokens t(plain);
    if (t.Count() < 2) return false;
    key = t.Word(1);
    word = t.Word(2);
    *name = wxString::FromUTF8(key.data(), key.size());
    bool negative = word.front() == '-';
    if (negative) word.remove_prefix(1);
    *value = negative ? -kxNumber(word) : kxNumber(word);
    return true;
}

// One variable may stand in several lines and columns, so all of them are searched. With D1 = 60,
// the text "D1" becomes 60 and "-D1" becomes -60. Each filled text is deleted, so a second
// assignment of the same name changes nothing.
void kxZMatAssign(zmatL* lines, const wxString& name, double value)
{
    if (!lines || name.empty()) return;
    const wxString negated = "-" + name;
    for (_zmat* z : *lines) {
        double* values[3] = {&z->dist, &z->angle, &z->dihed};
        for (int k = 0; k < 3; ++k) {
            wxString* text = z->valTexts[k];
            if (!text) continue;
            if (*text == name)
                *values[k] = value;
            else if (*text == negated)
                *values[k] = -value;
            else
                continue;
            delete text;
            z->valTexts[k] = nullptr;
        }
    }
}

wxString kxZMatUnsetVariable(const zmatL* lines, size_t firstLine)
{
    if (!lines) return wxString();
    for (size_t i = 0; i < lines->GetCount(); ++i) {
        const _zmat* z = lines->Item(i);
        for (const wxString* text : z->valTexts)
            if (text) {
                wxString name = *text;
                if (name.StartsWith("-")) name = name.Mid(1);
                return wxString::Format("The Z-matrix variable \"%s\" of line %zu is never given a value.", name,
                                        firstLine + i);
            }
    }
    return wxString();
}

void kxZMatPlace(mol* m, zmatL* lines, bool byLabel, const std::function<kvo_atom*(size_t, const veca&)>& makeAtom)
{
    if (!m || !lines) return;
    molhelp helper(nullptr);
    auto origin = std::make_unique<kvo_atom>();
    std::vector<kvo_atom*> made;
    made.reserve(lines->GetCount());
    for (size_t i = 0; i < lines->GetCount(); ++i) {
        _zmat* z = lines->Item(i);
        kvo_atom** refs[3] = {&z->refAtom1, &z->refAtom2, &z->refAtom3};
        for (int r = 0; r < 3; ++r) {
            *refs[r] = nullptr;
            const wxString* text = z->refTexts[r];
            if (text && !text->empty()) {
                const std::string s = text->ToStdString();
                long n = 0;
                // A reference of digits and minus signs is compared with the num of the lines.
                // Anything else, "C1" or "1a", can match only as a label, and only when byLabel is
                // set.
                const bool number = kxZMatIsNumber(s) && s.find_first_not_of("-0123456789") == std::string::npos;
                if (number) n = kxInteger(s);
                // Only earlier lines are searched, because their atoms already exist in made. The
                // loop does not stop at a hit, so of several lines with the same label the nearest
                // one before this line is taken.
                for (size_t j = 0; j < i; ++j) {
                    const _zmat* earlier = lines->Item(j);
                    const bool hit = number ? (n == earlier->num)
                                            : (byLabel && earlier->nameText && *earlier->nameText == *text);
                    if (hit) *refs[r] = made[j];
                }
            }
        }
        // Any line after the first that found no first reference borrows the local atom, so that
        // the position calculation has one to start from.
        if (i > 0 && !z->refAtom1) z->refAtom1 = origin.get();
        veca position;
        helper.Calc_ZMatricPos(z, &position, m, int(i) + 1, true);
        // Exactly one entry per line keeps made[j] the atom of line j. The pointers also go into
        // the references of later lines, so the atoms must live as long as those are used.
        made.push_back(makeAtom(i, position));
    }
    // The borrowed atom is destroyed when this function returns; a reference left on it would
    // point to freed memory.
    for (_zmat* z : *lines)
        if (z->refAtom1 == origin.get()) z->refAtom1 = nullptr;
}

// Afterwards the lines hold numbers and atom pointers only, and no variable or label can be
// resolved any more. The pointers are set to null, so a second call does no harm.
void kxZMatDropTexts(zmatL* lines)
{
    if (!lines) return;
    for (_zmat* z : *lines) {
        delete z->nameText;
        z->nameText = nullptr;
        for (int k = 0; k < 3; ++k) {
            delete z->refTexts[k];
            delete z->valTexts[k];
            z->refTexts[k] = nullptr;
            z->valTexts[k] = nullptr;
        }
    }
}

// ---------------------------------------------------------------- cube files

namespace {

// Walks the text of a file line by line and word by word.
class TextCursor {
public:
    // The cursor keeps a view and copies nothing, so the text must outlive it and the words it
    // gives. Line and Word share one position: words begin where the last line ended.
    explicit TextCursor(std::string_view text) : text_(text) {}
    // The next line, without its line end; false at the end of the text.
    bool Line(std::string_view* line)
    {
        if (pos_ >= text_.size()) return false;
        size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        std::string_view l = text_.substr(pos_, end - pos_);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        // Steps over the line end. After a last line without one, the position is one past the
        // size of the text, which is why Line and Remaining compare by order and not for equality.
        pos_ = end + 1;
        *line = l;
        return true;
    }
    // The next word, across line ends; false at the end of the text.
    bool Word(std::string_view* word)
    {
        const char* p = text_.data() + pos_;
        const char* end = text_.data() + text_.size();
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
        if (p >= end) {
            pos_ = text_.size();
            return false;
        }
        const char* start = p;
        while (p < end && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
        *word = std::string_view(start, size_t(p - start));
        pos_ = size_t(p - text_.data());
        return true;
    }
    size_t Remaining() const { return pos_ < text_.size() ? text_.size() - pos_ : 0; }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// A value such as "1.25E-03" is converted in place, without the copy matof needs. "1.25D-03" stops
// at the D, and "nan" fails the finite test; both go to kxNumber, and the caller refuses what is
// still unusable.
double CubeNumber(std::string_view word)
{
    double v = 0.0;
    const char* b = word.data();
    const char* e = b + word.size();
    auto r = std::from_chars(b, e, v);
    if (r.ec == std::errc() && r.ptr == e && std::isfinite(v)) return v;
    return kxNumber(word);
}

}  // namespace

// Header, atoms and values are read in the order of the file by one cursor, with lengths scaled by
// kxBohr. On false, out may hold the part read so far, so it is only of use after true.
bool kxParseCube(std::string_view text, kxCube* out, bool values, std::string* error)
{
    *out = kxCube();
    TextCursor cur(text);
    std::string_view line;
    // The atom count stands on the third line; comment lines that begin with a number do not
    // count before it.
    long count = 0;
    int lines = 0;
    // A stray control byte in a line of the header spoils it (the title lines before it may hold
    // any character).
    auto stray = [&](std::string_view l) {
        if (!kxStraySpoils(l)) return false;
        *error = kxLineSaid(uint64_t(lines), kxStrayByteText(l));
        return true;
    };
    while (true) {
        if (!cur.Line(&line)) {
            *error = "the file ends before its atom count";
            return false;
        }
        ++lines;
        if (lines < 3) continue;
        if (stray(line)) return false;
        kxTokens t(line);
        count = t.Int(1);
        // A third line without a count does not end the search: the lines after it are tried until
        // one begins with a number other than 0.
        if (count != 0) {
            for (int k = 0; k < 3; ++k) out->origin[k] = t.Real(size_t(k) + 2) * kxBohr;
            if (!(kxUsableNumber(out->origin[0]) && kxUsableNumber(out->origin[1]) && kxUsableNumber(out->origin[2]))) {
                kxNoteUnusableNumber();
                *error = "an origin that is not a finite number";
                return false;
            }
            break;
        }
    }
    // The sign is a flag: -12 means 12 atoms and an orbital line after them, whose first number
    // tells how many values each grid point has.
    out->orbitals = count < 0;
    const long atoms = count < 0 ? -count : count;
    for (int k = 0; k < 3; ++k) {
        if (!cur.Line(&line)) {
            *error = "the file ends inside its grid axes";
            return false;
        }
        ++lines;
        if (stray(line)) return false;
        kxTokens t(line);
        out->n[k] = t.Int(1);
        // The vector is the step between neighbouring points, not the edge of the box;
        // kxCellOfCube multiplies it by the count.
        for (int c = 0; c < 3; ++c) out->axis[k][c] = t.Real(size_t(c) + 2) * kxBohr;
        if (out->n[k] <= 0) {
            *error = "grid counts of 0 or less";
            return false;
        }
        const double* a = out->axis[k];
        if (!(kxUsableNumber(a[0]) && kxUsableNumber(a[1]) && kxUsableNumber(a[2])) ||
            (a[0] == 0 && a[1] == 0 && a[2] == 0)) {
            // A grid step that is no number, or none at all, spans no cell.
            kxNoteUnusableNumber();
            *error = "a grid axis that is not a finite vector of some length";
            return false;
        }
    }
    // Every atom needs a line of its own.
    if (size_t(atoms) > text.size() / 2) {
        *error = "more atoms than the file can hold";
        return false;
    }
    for (long i = 0; i < atoms; ++i) {
        if (!cur.Line(&line)) {
            *error = "the file ends inside its atoms";
            return false;
        }
        ++lines;
        if (stray(line)) return false;
        kxTokens t(line);
        kxCubeAtom a;
        a.z = t.Int(1);
        a.charge = t.Real(2);
        for (int c = 0; c < 3; ++c) a.pos[c] = t.Real(size_t(c) + 3) * kxBohr;
        out->atoms.push_back(a);
    }
    int sets = 1;
    if (out->orbitals) {
        std::string_view word;
        if (!cur.Word(&word)) {
            *error = "the file ends before its orbital line";
            return false;
        }
        sets = kxInteger(word);
        // Each number takes at least one character and a separator, so 10 bytes left allow at most
        // 6 sets. This bounds the loop and the memory before either depends on the count.
        if (sets <= 0 || size_t(sets) > cur.Remaining() / 2 + 1) {
            *error = "an orbital count of 0 or less, or more than the file can hold";
            return false;
        }
        // The numbers are read as words because a long list may run over several lines. The grid
        // values start right after the last of them.
        for (int s = 0; s < sets && cur.Word(&word); ++s) out->orbitalNumbers.push_back(kxInteger(word));
    }
    if (!values) return true;

    const uint64_t nx = uint64_t(out->n[0]), ny = uint64_t(out->n[1]), nz = uint64_t(out->n[2]);
    const uint64_t points = nx * ny * nz;
    // A value takes at least one character and a separator; a file that is merely cut short still
    // reads, with zeros for what is missing.
    if (points * uint64_t(sets) > uint64_t(text.size())) {
        *error = "a grid of more values than the file can hold";
        return false;
    }
    out->sets.resize(size_t(sets));
    for (kxGridSet& g : out->sets) {
        g.nx = out->n[0];
        g.ny = out->n[1];
        g.nz = out->n[2];
        g.count = int64_t(points);
        g.values.assign(size_t(points), 0.0);
    }
    std::string_view word;
    bool more = true;
    for (uint64_t ix = 0; ix < nx && more; ++ix)
        for (uint64_t iy = 0; iy < ny && more; ++iy)
            for (uint64_t iz = 0; iz < nz && more; ++iz) {
                // The file runs with z fastest, the grid is stored with x fastest. In a grid of 2
                // x 3 x 4 the point (1, 2, 3) gets index 1 + 2*2 + 3*6 = 23, the last of 24.
                const size_t index = size_t(ix + iy * nx + iz * nx * ny);
                // The sets are interleaved: the values of all orbitals at one point come before
                // the next point.
                for (int s = 0; s < sets; ++s) {
                    // A missing word sets more to false, which also ends the three outer loops and
                    // later leaves whole false.
                    if (!(more = cur.Word(&word))) break;
                    const double v = CubeNumber(word);
                    if (!kxUsableNumber(v)) {
                        kxNoteUnusableNumber();
                        *error = "a grid value that is not a finite number";
                        return false;
                    }
                    out->sets[size_t(s)].values[index] = v;
                }
            }
    out->whole = more;
    for (kxGridSet& g : out->sets) {
        // Each count is at least 1, so the range is not empty and the iterators can be read. In a
        // cube cut short, the zeros that fill the gap count in the range too.
        auto [lo, hi] = std::minmax_element(g.values.begin(), g.values.end());
        g.minValue = *lo;
        g.maxValue = *hi;
    }
    return true;
}

bool kxReadCube(const wxString& path, kxCube* out, bool values, std::string* error)
{
    // Cube files run to hundreds of megabytes: the file is mapped, not copied.
    // With its values, a cube whose text a killed job's zeros follow is read up to them: its
    // grid states its size, so a grid they cut is told, and a whole one kept.
    kxTextBuffer file;
    if (!file.Open(std::string(path.fn_str()), *error, true, false, values)) {
        if (!file.ContentRefused()) *error = "the file cannot be opened";
        return false;
    }
    kxAsciiBlanks(file);
    const bool ok = kxParseCube(file.View(), out, values, error);
    // The text is a view of the mapped file, which another program may write to during the parse.
    // So this is asked afterwards, and a change discards even a parse that succeeded.
    if (file.Changed()) {
        *error = kxFileChangedMessage;
        return false;
    }
    if (!file.StopReason().empty() && (!ok || (values && !out->whole))) {
        // Zeros stopped the text before the grid's end: the cube is cut.
        *error = file.StopReason();
        return false;
    }
    return ok;
}

// Whether the file exists is asked only after a failure, to choose between the reader's message
// and the one for a missing file.
bool kxReadCubeOrTell(const wxString& path, kxCube* out, bool values)
{
    std::string error;
    if (kxReadCube(path, out, values, &error)) return true;
    kxGetUi().Message(wxFileName::FileExists(path) ? path + ": " + wxString::FromUTF8(error)
                                                  : "Can not find file " + path + "!\n");
    return false;
}

// ---------------------------------------------------------------- a cube applied to a record

std::shared_ptr<cryst> kxCellOfRows(molhelp& helper, const double rows[3][3])
{
    auto cell = std::make_shared<cryst>();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) cell->boxVec[i][j] = rows[i][j];
    // The constants are derived from the same rows, so that lengths, angles and box vectors
    // describe one cell. Group 1 holds only the identity and adds no copies of atoms. The rotation
    // matrix comes last, when all of this is set.
    double k[6];
    kxConstantsFromCell(rows, k);
    cell->SetLattice(k[0], k[1], k[2], k[3], k[4], k[5]);
    cell->SetOrigin(1);
    cell->SetSpaceGroup(1);
    cell->SetOSpaceGroup(1);
    cell->SetBoxshape(BOXSHAPE_VECTORS);
    helper.Generate_RotMat(cell.get());
    return cell;
}

std::shared_ptr<cryst> kxCellOfCube(molhelp& helper, const kxCube& cube)
{
    // An edge is the count times the step: 80 points at steps of 0.2 give 16, not the 15.8 between
    // the first and the last point.
    double rows[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) rows[i][j] = cube.n[i] * cube.axis[i][j];
    auto cell = kxCellOfRows(helper, rows);
    cell->SetLatticeTyp(6);
    return cell;
}

// Overwrites atoms that exist already and adds none: the shorter of the two lists sets the end, so
// the record needs its atoms beforehand. An element number outside 0 to 109 becomes -1.
void kxCubeAtomsOnto(mol* record, const kxCube& cube, int step)
{
    if (!record || !record->atoms) return;
    for (size_t i = 0; i < cube.atoms.size() && i < record->atoms->GetCount(); ++i) {
        kvo_atom* a = record->atoms->Item(i);
        const kxCubeAtom& c = cube.atoms[i];
        a->SetType(c.z >= 0 && c.z <= 109 ? c.z : -1);
        a->SetValenz(c.charge);
        a->SetPos(c.pos[0], c.pos[1], c.pos[2], step);
    }
}

void kxCubeToPages(mol* record, kxGridPage* page, kxCube* cube)
{
    const wxFileName file(page->dataFile);
    for (size_t s = 0; s < cube->sets.size(); ++s) {
        kxGridPage* target = page;
        if (s > 0) {
            // Without a place for further pages only the first set is taken, into the page given.
            if (!record || !record->surfData) break;
            // Further orbitals of the file become pages of their own.
            target = record->surfData->Add(1, page->dataKind, file);
            target->title = file.GetFullName();
        }
        // The grid is moved and not copied, since it may be very large; afterwards the cube's sets
        // hold no values.
        auto set = std::make_shared<kxGridSet>(std::move(cube->sets[s]));
        for (int k = 0; k < 3; ++k) target->gridOrigin[k] = cube->origin[k];
        target->curSet = 0;
        target->TakeSets({set});
        // The largest magnitude of either sign: values from -0.3 to 0.2 give 0.3.
        target->dataMax = std::max(set->maxValue, std::fabs(set->minValue));
        target->dataMode = 1;
        target->isoValue = 0.5;
        // The cell is n steps long on each axis: point i lies i steps from the near face, and
        // the far face has no point of its own (the box is no repeat unit).
        target->span = kxGridSpan::Open;
    }
}

// With several steps the record is set to the last one. With a single step, curStep and
// hasTrajectory stay as the importer left them.
void kxStepSummary(mol* m, int steps)
{
    m->info += wxString::Format("%d Atoms found\n", int(m->atoms->GetCount()));
    if (steps > 1) {
        m->curStep = steps;
        m->hasTrajectory = true;
        m->info += wxString::Format("%d Steps found\n", steps);
    }
    if (m->hasVibrations) m->info += wxString::Format("%d Vibrations found\n", m->nVib);
}
