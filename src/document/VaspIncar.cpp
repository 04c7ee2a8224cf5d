/*
 * Parses INCAR text into typed settings, keeps the file's own pieces beside them, and merges the
 * two into new text. Read_File cuts the file into pieces, Take stores each piece's value and its
 * wording in read_, and a closing pass notes in readForm_ and faithful_ how those values look when
 * written. Text later compares the current values with that snapshot through Changed, KeptAsRead
 * and WritesLine to choose between the record's line and the stored wording. Defaults have to be
 * in place before a read, since a read overwrites only what the file names.
 */
#include "document/VaspIncar.h"

#include "base/kxUi.h"
#include "base/PrivateFileWriter.h"

#include <wx/filename.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

// The order is tied to VaspIncarKey, whose numbers are places in this array: ENCUT is entry 7 and
// ALGO entry 66. A keyword inserted in the middle would shift the later ones away from their
// numbers, so a new one belongs at the end, with VASP_COM_COUNT raised.
const char* const vasp_com[VASP_COM_COUNT] = {
    "SYSTEM", "NWRITE", "ISTART", "ICHARG", "ISPIN", "MAGMOM", "INIWAV", "ENCUT", "PREC", "NELM",
    "NELMIN", "NELMDL", "EDIFF", "EDIFFG", "NSW", "NBLOCK", "KBLOCK", "IBRION", "ISIF", "IWAVPR",
    "ISYM", "LCORR", "POTIM", "TEBEG", "TEEND", "SMASS", "NPACO", "APACO", "POMASS", "ZVAL",
    "RWIGS", "NELECT", "NUPDOWN", "EMIN", "EMAX", "ISMEAR", "SIGMA", "IALGO", "LREAL", "ROPT",
    "GGA", "VOSKOWN", "DIPOL", "AMIX", "BMIX", "WEIMIN", "EBREAK", "DEPER", "TIME", "LWAVE",
    "LCHARG", "LVTOT", "LELF", "LORBIT", "NPAR", "LSCALAPACK", "LPETIM", "NGX", "NGY", "NGZ",
    "NGXF", "NGYF", "NGZF", "NBANDS", "NBLK", "SYMPREC", "ALGO", "LVHAR", "LSCALU", "LASYNC",
};

namespace {

// Only keywords handled by number below have a name here. A gap such as 2, ISTART, is still
// recognised by kxVaspKeyword, but it falls to the default case in Take and goes back as the text
// that was read.
enum VaspIncarKey {
    K_SYSTEM = 0, K_NWRITE = 1, K_ICHARG = 3, K_ISPIN = 4, K_ENCUT = 7, K_PREC = 8, K_EDIFF = 12, K_EDIFFG = 13,
    K_NSW = 14, K_IBRION = 17, K_ISIF = 18, K_IWAVPR = 19, K_ISYM = 20, K_LCORR = 21, K_POTIM = 22, K_ZVAL = 29,
    K_RWIGS = 30, K_EMIN = 33, K_EMAX = 34, K_ISMEAR = 35, K_SIGMA = 36, K_IALGO = 37, K_LREAL = 38, K_LCHARG = 50,
    K_LVTOT = 51, K_LELF = 52, K_NPAR = 54, K_LPETIM = 56, K_ALGO = 66,
};

// The IALGO an ALGO word stands for; 0 for the algorithms the dialog's IALGO choice does not
// offer (Fast, All, Damped, ...), which it then shows as no entry.
int AlgoTwin(const std::string& word)
{
    // Underscores and hyphens are dropped and case is folded before comparing, so Very_Fast
    // becomes VERYFAST and gives 48.
    std::string w;
    for (char c : word)
        if (c != '_' && c != '-') w += char(std::toupper(static_cast<unsigned char>(c)));
    if (w == "NORMAL" || w == "N") return 38;
    if (w == "VERYFAST" || w == "V") return 48;
    return 0;
}

bool VaspIncarBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string VaspIncarTrim(const std::string& s)
{
    // For a string of blanks alone b runs up to e, the second loop stops at once and the result is
    // empty. Read_File relies on this to spot blank lines and pieces.
    size_t b = 0, e = s.size();
    while (b < e && VaspIncarBlank(s[b])) ++b;
    while (e > b && VaspIncarBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::vector<std::string> VaspIncarWords(const std::string& s)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && VaspIncarBlank(s[i])) ++i;
        size_t j = i;
        while (j < s.size() && !VaspIncarBlank(s[j])) ++j;
        // Trailing blanks leave i and j both at the end, so no empty word is added.
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The number at the start of a word, in any locale; 0 when the word does not begin with one.
double VaspIncarReal(const std::string& word, bool* whole = nullptr)
{
    const char* b = word.data();
    const char* e = b + word.size();
    // from_chars takes a leading minus but not a leading plus, so the plus is stepped over by
    // hand.
    if (b < e && *b == '+') ++b;
    double v = 0;
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc()) v = 0;
    // The word 520eV gives 520 with whole false, which tells Read_File that the number alone would
    // not restate the file's text.
    if (whole) *whole = r.ec == std::errc() && r.ptr == e;
    return v;
}

// Reads as far as the digits go, so 2.5 gives 2. A word that does not begin with an integer, or
// whose integer does not fit a long, gives 0.
int Integer(const std::string& word)
{
    const char* b = word.data();
    const char* e = b + word.size();
    if (b < e && *b == '+') ++b;
    long v = 0;
    if (std::from_chars(b, e, v).ec != std::errc()) return 0;
    // Where long is wider than int, the value is held to the int range before the cast: 3000000000
    // becomes 2147483647.
    return int(std::max<long>(-2147483647L - 1, std::min<long>(2147483647L, v)));
}

std::string VaspIncarUpper(std::string s)
{
    // The cast keeps bytes above 127 from reaching toupper as negative numbers, for which its
    // behaviour is undefined.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// T, TRUE, F, FALSE with or without the dots around them.
int PlainLogical(const std::string& value)
{
    std::string w = VaspIncarUpper(value);
    while (!w.empty() && w.front() == '.') w.erase(w.begin());
    while (!w.empty() && w.back() == '.') w.pop_back();
    if (w == "T" || w == "TRUE") return 1;
    if (w == "F" || w == "FALSE") return 0;
    // This third answer sets words such as Auto apart from a plain yes or no; both TrueFalse and
    // the faithfulness check in Read_File depend on it.
    return -1;
}

std::string Format(const char* format, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    std::string s(buf);
    // snprintf follows the C locale and may write 0,2 for 0.2. VaspIncarReal would stop at that
    // comma when Read_File parses the written form back.
    for (char& c : s)
        if (c == ',') c = '.';  // whatever the locale
    return s;
}

const char* Logical(bool v) { return v ? ".TRUE." : ".FALSE."; }

const char* PrecWord(int level) { return level == 1 ? "Medium" : level == 2 ? "High" : "Low"; }

}  // namespace

int kxVaspKeyword(const std::string& word)
{
    // VASP reads its keywords in any case ("algo = Fast" is ALGO).
    const std::string upper = VaspIncarUpper(word);
    for (int k = 0; k < VASP_COM_COUNT; ++k)
        if (upper == vasp_com[k]) return k;
    return -1;
}

// Only stores its arguments; nothing is read until Read_File is called, and the settings start at
// the initial values given in the class.
vasp_incar::vasp_incar(kxCore* frame, KorvixMolecule* molecule, const wxString& path)
    : incarPath(path), frame(frame), molecule(molecule)
{
}

// Resets the values but not the memory of a file read before (read_, readForm_, wasRead_). Called
// after Read_File, a default that differs from the value read therefore counts as a change.
void vasp_incar::Init_File()
{
    nwrite = 0;
    icharg = 0;
    ispin = 1;
    encut = 500.0;
    prec = 2;
    ediff = 1e-5;
    ediffg = 1e-5;
    nsw = 0;
    ibrion = 2;
    isif = 0;
    iwavpr = 10;
    isym = 2;
    potim = 0.5;
    zval.clear();
    // Take appends to this string instead of replacing it, so it has to start empty.
    rwigs.clear();
    emin = emax = 0;
    ismear = -5;
    sigma = 0.2;
    ialgo = 38;
    npar = 0;
    lcharg = lvtot = lelf = lpetim = lreal = lcorr = false;
}

int vasp_incar::TrueFalse(const wxString& value)
{
    const std::string v = value.utf8_string();
    // The exact forms are tried first, because a bare T or F contains none of the longer words
    // searched for below.
    const int plain = PlainLogical(VaspIncarTrim(v));
    if (plain >= 0) return plain;
    const std::string u = VaspIncarUpper(v);
    if (u.find("TRUE") != std::string::npos) return 1;
    if (u.find("FALSE") != std::string::npos) return 0;
    if (u.find("AUTO") != std::string::npos) return 2;
    return 0;
}

bool vasp_incar::Read_File(const wxString& path)
{
    const wxString name = path.empty() ? incarPath : path;
    // A missing file counts as success and leaves fileRead_ alone. On a new record that flag is
    // false, so Text then writes a line for each setting that Writes allows.
    if (name.empty() || !wxFileName::Exists(name)) return true;
    wxFileName full(name);
    full.MakeAbsolute();
    std::ifstream in(static_cast<const char*>(name.fn_str()), std::ios::binary);
    // Some platforms let a stream open on a directory, so the name must also be that of a regular
    // file.
    if (!in || !wxFileName::FileExists(name)) {
        kxGetUi().Message("Can not find file " + full.GetFullPath() + "!");
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        kxGetUi().Message("Can not find file " + full.GetFullPath() + "!");
        return false;
    }
    // A file of blanks is no INCAR: the record stays a new one.
    if (VaspIncarTrim(bytes).empty()) return true;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        // The file is read in binary mode, so the carriage return of a CRLF line ending is still
        // there and is removed here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (VaspIncarTrim(line).empty()) continue;
        // A comment runs from "#" or "!" to the end of the line; the settings before it are
        // parted by ";". A line that is only a comment goes back as it stood.
        const size_t hash = line.find_first_of("#!");
        const std::string body = line.substr(0, hash);
        if (VaspIncarTrim(body).empty()) {
            read_.push_back({VaspIncarTrim(line), -1});
            continue;
        }
        // Only the part before the comment is split, so a semicolon inside a comment separates
        // nothing.
        std::vector<std::string> pieces;
        size_t p = 0;
        while (true) {
            const size_t semi = body.find(';', p);
            pieces.push_back(body.substr(p, semi == std::string::npos ? std::string::npos : semi - p));
            if (semi == std::string::npos) break;
            p = semi + 1;
        }
        // The comment stays with the last setting of its line.
        if (hash != std::string::npos) pieces.back() += line.substr(hash);
        // Blank pieces are dropped after the comment has been attached. In "NSW = 5; # note" the
        // last piece becomes "# note", which Take files under no keyword and so preserves.
        for (const std::string& piece : pieces)
            if (!VaspIncarTrim(piece).empty()) Take(VaspIncarTrim(piece));
    }
    fileRead_ = true;
    // The algorithm a file names by ALGO alone is what the IALGO choice shows.
    if (!wasRead_[K_IALGO])
        for (const ReadSetting& s : read_) {
            // With several ALGO lines the last one decides. This must run before the snapshot
            // below, or the derived ialgo would look like a later change: ALGO = Fast gives 0, and
            // readForm_ has to hold that 0 for the ALGO line to survive an unchanged save.
            if (s.key != K_ALGO) continue;
            std::string value = s.text.substr(s.text.find('=') + 1);
            const std::vector<std::string> words = VaspIncarWords(value.substr(0, value.find_first_of("#!")));
            ialgo = AlgoTwin(words.empty() ? std::string() : words[0]);
        }
    // What each keyword now holds, and whether the record can write a keyword read back as it was.
    for (int k = 0; k < VASP_COM_COUNT; ++k) {
        readForm_[size_t(k)] = Form(k);
        faithful_[size_t(k)] = false;
    }
    // When a keyword occurs more than once, the last value is the one compared, as Take also lets
    // later pieces overwrite earlier ones.
    std::array<int, VASP_COM_COUNT> count{};
    std::array<std::string, VASP_COM_COUNT> last;
    for (const ReadSetting& s : read_) {
        if (s.key < 0) continue;
        ++count[size_t(s.key)];
        const size_t eq = s.text.find('=');
        std::string value = eq == std::string::npos ? std::string() : s.text.substr(eq + 1);
        const size_t hash = value.find_first_of("#!");
        if (hash != std::string::npos) value.erase(hash);
        last[size_t(s.key)] = VaspIncarTrim(value);
    }
    for (int k = 0; k < VASP_COM_COUNT; ++k) {
        if (!wasRead_[size_t(k)] || count[size_t(k)] == 0) continue;
        const std::string& v = last[size_t(k)];
        const std::vector<std::string> words = VaspIncarWords(v);
        const std::string first = words.empty() ? std::string() : words[0];
        const std::string& written = readForm_[size_t(k)];
        bool same = false;
        switch (k) {
        // The text is parsed as a real so that what Integer cut off shows up: 2.5 was stored as 2,
        // the two differ, and the file's line is kept. 1.0 equals 1 and may be replaced. A second
        // word also counts as a difference, since the record writes only one.
        case K_NWRITE: case K_ICHARG: case K_ISPIN: case K_NSW: case K_IBRION: case K_ISIF: case K_IWAVPR:
        case K_ISYM: case K_ISMEAR: case K_IALGO: case K_NPAR: {
            bool whole = false;
            const double x = VaspIncarReal(first, &whole);
            same = whole && words.size() == 1 && x == double(Integer(written));
            break;
        }
        // The file's number is compared with what is left of it after %g, which keeps six
        // significant digits. SIGMA = 0.05 survives, while 1.2345678 is written as 1.23457 and
        // fails.
        case K_ENCUT: case K_EDIFF: case K_EDIFFG: case K_POTIM: case K_EMIN: case K_EMAX: case K_SIGMA: {
            bool whole = false;
            const double x = VaspIncarReal(first, &whole);
            same = whole && words.size() == 1 && x == VaspIncarReal(written);
            break;
        }
        // PREC = Accurate leaves prec at its former level, and the mismatch with that level's word
        // is what saves the line.
        case K_PREC: same = words.size() == 1 && VaspIncarUpper(first) == VaspIncarUpper(written); break;
        // LREAL = Auto is stored as true, but PlainLogical gives -1 for it, not 1, so the line
        // counts as not restated.
        case K_LCHARG: case K_LVTOT: case K_LELF: case K_LPETIM: case K_LREAL: case K_LCORR:
            same = words.size() == 1 && PlainLogical(first) == (written == ".TRUE." ? 1 : 0);
            break;
        // Take joins the words of repeated RWIGS lines into one list, so only a single line
        // corresponds to the one the record writes.
        case K_RWIGS: same = count[size_t(k)] == 1; break;
        default: break;
        }
        faithful_[size_t(k)] = same;
    }
    return true;
}

// Stores one trimmed, non-empty piece: its value goes to the matching member, and its full text,
// comment included, to read_. A later piece for the same keyword overwrites the value of an
// earlier one, except for RWIGS.
void vasp_incar::Take(const std::string& piece)
{
    // The keyword is the whole first word, up to an "=" written without blanks.
    size_t end = 0;
    while (end < piece.size() && !VaspIncarBlank(piece[end]) && piece[end] != '=') ++end;
    const int key = kxVaspKeyword(piece.substr(0, end));
    const size_t eq = piece.find('=');
    std::string value = eq == std::string::npos ? std::string() : piece.substr(eq + 1);
    const size_t hash = value.find_first_of("#!");
    if (hash != std::string::npos) value.erase(hash);
    value = VaspIncarTrim(value);
    const std::vector<std::string> words = VaspIncarWords(value);
    const bool has = !words.empty();
    const std::string first = has ? words[0] : std::string();

    // Tells whether the piece set a member. For most keywords a missing value clears it, so the
    // member keeps its default and the text is filed under no keyword.
    bool held = true;
    switch (key) {
    case K_SYSTEM: system = wxString::FromUTF8(value); break;
    case K_NWRITE: if (has) nwrite = Integer(first); else held = false; break;
    case K_ICHARG: if (has) icharg = Integer(first); else held = false; break;
    case K_ISPIN: if (has) ispin = Integer(first); else held = false; break;
    case K_NSW: if (has) nsw = Integer(first); else held = false; break;
    case K_IBRION: if (has) ibrion = Integer(first); else held = false; break;
    case K_ISIF: if (has) isif = Integer(first); else held = false; break;
    case K_IWAVPR: if (has) iwavpr = Integer(first); else held = false; break;
    case K_ISYM: if (has) isym = Integer(first); else held = false; break;
    case K_ISMEAR: if (has) ismear = Integer(first); else held = false; break;
    case K_IALGO: if (has) ialgo = Integer(first); else held = false; break;
    // NPAR, ENCUT and POTIM without a value become 0 and still count as held. Writes gives no line
    // for 0, so the piece goes back as it stood.
    case K_NPAR: npar = has ? Integer(first) : 0; break;
    case K_ENCUT: encut = has ? VaspIncarReal(first) : 0.0; break;
    case K_POTIM: potim = has ? VaspIncarReal(first) : 0.0; break;
    case K_EDIFF: if (has) ediff = VaspIncarReal(first); else held = false; break;
    case K_EDIFFG: if (has) ediffg = VaspIncarReal(first); else held = false; break;
    case K_EMIN: if (has) emin = VaspIncarReal(first); else held = false; break;
    case K_EMAX: if (has) emax = VaspIncarReal(first); else held = false; break;
    case K_SIGMA: if (has) sigma = VaspIncarReal(first); else held = false; break;
    case K_PREC:
        if (!has) held = false;
        else if (first.find("LOW") != std::string::npos || first.find("Low") != std::string::npos) prec = 0;
        else if (first.find("MEDIUM") != std::string::npos || first.find("Medium") != std::string::npos) prec = 1;
        else if (first.find("HIGH") != std::string::npos || first.find("High") != std::string::npos) prec = 2;
        break;
    case K_LCORR: lcorr = has && TrueFalse(wxString::FromUTF8(first)) != 0; break;
    case K_LCHARG: case K_LVTOT: case K_LELF: case K_LPETIM: case K_LREAL: {
        if (!has) {
            held = false;
            break;
        }
        const bool on = TrueFalse(wxString::FromUTF8(first)) != 0;
        bool& flag = key == K_LCHARG ? lcharg : key == K_LVTOT ? lvtot : key == K_LELF ? lelf
                   : key == K_LPETIM ? lpetim : lreal;
        flag = on;
        break;
    }
    case K_ZVAL: if (has) zval = wxString::FromUTF8(first); else held = false; break;
    case K_RWIGS:
        if (!has) {
            held = false;
            break;
        }
        for (const std::string& w : words) rwigs += " " + wxString::FromUTF8(w);
        break;
    case K_ALGO:
        // Kept as read unless the algorithm is changed; it is not one of the held settings.
        held = false;
        if (has) {
            read_.push_back({piece, K_ALGO});
            return;
        }
        break;
    default: held = false; break;
    }
    // An unrecognised keyword has key -1 and reaches the default case, so held is false and
    // wasRead_ is not indexed with a negative number.
    read_.push_back({piece, held ? key : -1});
    if (held) wasRead_[size_t(key)] = true;
}

// Serves both as the text of a line and as the measure of change: a value counts as changed only
// when this text differs from readForm_. New reals should go through Format so that both uses
// agree.
std::string vasp_incar::Form(int key) const
{
    switch (key) {
    case K_SYSTEM: return system.utf8_string();
    case K_NWRITE: return std::to_string(nwrite);
    case K_ICHARG: return std::to_string(icharg);
    case K_ISPIN: return std::to_string(ispin);
    case K_NSW: return std::to_string(nsw);
    case K_IBRION: return std::to_string(ibrion);
    case K_ISIF: return std::to_string(isif);
    case K_IWAVPR: return std::to_string(iwavpr);
    case K_ISYM: return std::to_string(isym);
    case K_ISMEAR: return std::to_string(ismear);
    case K_IALGO: return std::to_string(ialgo);
    case K_NPAR: return std::to_string(npar);
    case K_ENCUT: return Format("%g", encut);
    case K_EDIFF: return Format("%g", ediff);
    case K_EDIFFG: return Format("%g", ediffg);
    case K_POTIM: return Format("%g", potim);
    case K_EMIN: return Format("%g", emin);
    case K_EMAX: return Format("%g", emax);
    case K_SIGMA: return Format("%g", sigma);
    case K_PREC: return PrecWord(prec);
    case K_LCHARG: return Logical(lcharg);
    case K_LVTOT: return Logical(lvtot);
    case K_LELF: return Logical(lelf);
    case K_LPETIM: return Logical(lpetim);
    case K_LREAL: return Logical(lreal);
    case K_LCORR: return Logical(lcorr);
    case K_ZVAL: return zval.utf8_string();
    case K_RWIGS: return rwigs.utf8_string();
    default: return std::string();
    }
}

// The keywords in the first group get a line whatever their value. For the numbers tested below, 0
// means no line, as does an empty RWIGS list.
bool vasp_incar::Writes(int key) const
{
    switch (key) {
    case K_IALGO: case K_IWAVPR: case K_PREC: case K_ISPIN: case K_IBRION: case K_ISIF: case K_ISYM: case K_ISMEAR:
    case K_LCHARG: case K_LVTOT: case K_LELF: case K_LPETIM: case K_LCORR: case K_LREAL:
        return true;
    case K_ENCUT: return encut != 0;
    case K_EDIFF: return ediff != 0;
    case K_POTIM: return potim != 0;
    case K_SIGMA: return sigma != 0;
    case K_EMIN: return emin != 0;
    case K_EMAX: return emax != 0;
    case K_RWIGS: return !rwigs.empty();
    case K_NPAR: return npar > 0;
    case K_ICHARG: return icharg > 0;
    default: return false;
    }
}

bool vasp_incar::KeptAsRead(int key) const
{
    // Comments, unrecognised keywords and settings without a usable value have no member that
    // could replace them, so they are kept unconditionally.
    if (key < 0) return true;
    if (!wasRead_[size_t(key)]) return false;
    // Changed since it was read: the record's value counts, in the record's form.
    if (Form(key) != readForm_[size_t(key)]) return false;
    // ENCUT = 520 is restated exactly by the record's line, so the old text is dropped. LREAL =
    // Auto is not, so the old text stays and WritesLine holds the record's line back; the two
    // tests together prevent doubled settings.
    return !Writes(key) || !faithful_[size_t(key)];
}

bool vasp_incar::Changed(int key) const { return !fileRead_ || Form(key) != readForm_[size_t(key)]; }

bool vasp_incar::WritesLine(int key) const
{
    if (!Writes(key) || KeptAsRead(key)) return false;
    // A setting the file did not hold is VASP's default unless someone set it since.
    return !fileRead_ || wasRead_[size_t(key)] || Changed(key);
}

// Builds the record's lines in a fixed order and then appends the stored pieces in file order.
// Each piece gets its own line, so settings once joined by semicolons come out separately.
std::string vasp_incar::Text() const
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    auto line = [&](int key, const std::string& text) {
        if (WritesLine(key)) out << vasp_com[key] << " = " << text << "\n";
    };
    line(K_IALGO, Form(K_IALGO));
    line(K_IWAVPR, Form(K_IWAVPR));
    line(K_PREC, Form(K_PREC));
    for (int key : {K_ISPIN, K_IBRION, K_ISIF, K_ISYM, K_ISMEAR}) line(key, Form(key));
    line(K_LCHARG, Form(K_LCHARG));
    for (int key : {K_ENCUT, K_EDIFF, K_POTIM, K_SIGMA}) line(key, Form(key));
    for (int key : {K_LVTOT, K_LELF, K_LPETIM, K_LCORR, K_LREAL}) line(key, Form(key));
    for (int key : {K_EMIN, K_EMAX}) line(key, Form(key));
    line(K_RWIGS, Form(K_RWIGS));
    line(K_NPAR, Form(K_NPAR));
    line(K_ICHARG, Form(K_ICHARG));
    // An algorithm changed after reading is stated by the IALGO line alone; an unchanged one stays
    // as the file named it.
    for (const ReadSetting& s : read_)
        if (s.key == K_ALGO ? !Changed(K_IALGO) : KeptAsRead(s.key)) out << s.text << "\n";
    return out.str();
}

// Saving leaves the snapshot untouched, so later saves still compare with the file as it was read,
// not with the text last written.
bool vasp_incar::Save_File(const wxString& path, wxString* failure) const
{
    const wxString name = path.empty() ? incarPath : path;
    // With no name to write to, the result is false and failure is left as the caller passed it.
    if (name.empty()) return false;
    const std::string text = Text();
    PrivateFileWriter out(kxFileAccess::User);
    if (out.Open(name)) {
        out.WriteRaw(text.data(), text.size());
        if (out.Commit()) return true;
    }
    if (failure) *failure = out.FailureMessage();
    return false;
}

// Unlike Text, this lists the current values without regard to what the file held or what has
// changed.
wxString vasp_incar::Form_File() const
{
    std::ostringstream out;
    // A new stream takes the global locale, which may group digits and turn 1000 into 1,000; the
    // classic locale prevents that for the integers below.
    out.imbue(std::locale::classic());
    out << "IALGO = " << ialgo << "\n";
    out << "IWAVPR = " << iwavpr << "\n";
    out << "PREC = " << PrecWord(prec) << "\n";
    out << "NSW = " << nsw << "\n";
    out << "ISPIN = " << ispin << "\n";
    out << "IBRION = " << ibrion << "\n";
    out << "ISIF = " << isif << "\n";
    out << "ISYM = " << isym << "\n";
    out << "ISMEAR = " << ismear << "\n";
    out << "LCHARG = " << Logical(lcharg) << "\n";
    out << "LVTOT = " << Logical(lvtot) << "\n";
    out << "LELF = " << Logical(lelf) << "\n";
    out << "LPETIM = " << Logical(lpetim) << "\n";
    out << "LCORR = " << Logical(lcorr) << "\n";
    out << "LREAL = " << Logical(lreal) << "\n";
    return wxString::FromUTF8(out.str());
}
