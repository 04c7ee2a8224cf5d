// The real-file ledger's reader: what the program makes of each file it is given, one line a file,
// as the person at the screen meets it.
//
//   korvix_ledger files LIST OPENED PAGES [DUMPS]
//       opens every file of LIST as File > Open opens it (detection by name and content) in a fresh
//       main window and writes a line to OPENED (the documents, steps, atoms, elements, the places
//       of the shown step, the cell and every message, or the refusal) and, for every file that
//       gives a property window, a line to PAGES (its pages, their curves, counts, ranges, Fermi
//       energy and a checksum of the values, or the message). With DUMPS, the atoms of the shown
//       step of each structure are written there in full for the ledger script's comparison with
//       other readers.
//   korvix_ledger written LIST OUT
//       opens every file of LIST and writes it through every writer of the export dialog and the
//       Gaussian, GAMESS-US and GULP inputs: a line per file and writer with the text's checksum
//       and what the text reads back as (the program's reader of the format, or the format's own
//       layout), or the refusal's message.
//
//   korvix_ledger counts LIST OUT
//       sends every file of LIST (the real CIFs) through every writer as `written` does and writes
//       to OUT only the texts that break the count rule: a text whose atoms, read back, are not the
//       atoms the program shows for the file, each once (CountVerdict), and a refusal whose message
//       names no reason the format forces (one atom a place for a mixed site, WIEN2k's 999
//       inequivalent atoms, CRYSTAL's atomic numbers below 100, a lattice for a structure without
//       a cell).
//
//   korvix_ledger variants LIST SOUND PAGES SCRATCH OUT
//       makes six variants of every file of LIST that opens by its line in SOUND (an opened
//       part; PAGES its pages part): without its final line feed, with CR LF line ends, cut
//       half-way with a killed job's zeros after the cut, with a BEL byte inside a number of its
//       first data line, of its last (a file of steps), and in its title; opens each from a folder under
//       SCRATCH that holds the file's neighbours too, and writes to OUT a line a variant: the
//       verdict of its rule ("ok: ..." or "BREAKS rule N: ...") and what it opened as ("same" when
//       that is the sound file's line).
//
// LIST holds one file a line: the name the ledger knows it by, a tab, the path to open.
#include "export/ExportStructures.h"
#include "export/ExportWorld.h"
#include "export/FormatRules.h"
#include "export/WriterDoors.h"
#include "base/kxConstants.h"
#include "document/PropertyFiles.h"
#include "model/FileType.h"
#include "model/kvoatom.h"
#include "model/kvo_cryst.h"
#include "model/kvorecords.h"
#include "model/PropData.h"
#include "model/SpatialGrid.h"
#include "plot/PropertyModel.h"
#include "support/PropertyOpenWindow.h"

#include <wx/init.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kxExportStructures;

// FNV-1a: a short, stable checksum of text.
struct Checksum {
    uint64_t h = 1469598103934665603ULL;
    void Add(const std::string& s)
    {
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ULL;
        }
    }
    std::string Hex() const
    {
        char out[16];
        std::snprintf(out, sizeof out, "%08x", unsigned((h >> 32) ^ (h & 0xffffffffu)));
        return out;
    }
};

// A number as the ledger writes it: fixed decimals, no negative zero.
std::string Fixed(double v, int decimals)
{
    if (!std::isfinite(v)) return v != v ? "nan" : (v > 0 ? "inf" : "-inf");
    char out[64];
    std::snprintf(out, sizeof out, "%.*f", decimals, v);
    std::string s = out;
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

// A value in a few significant digits, for ranges and energies.
std::string Short(double v)
{
    if (!std::isfinite(v)) return Fixed(v, 0);
    char out[64];
    std::snprintf(out, sizeof out, "%.6g", v);
    return std::string(out) == "-0" ? "0" : out;
}

// One line of the ledger holds no tab or line break of its own: the messages' breaks become " / ",
// and the scratch folder the files were opened from reads as the name the ledger knows them by.
std::string Flat(std::string text, const std::string& from, const std::string& to)
{
    if (!from.empty())
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += " / ";
        else if (c == '\t' || c == '\r')
            out += ' ';
        else if (static_cast<unsigned char>(c) < 0x20)
            out += '?';
        else
            out += c;
    }
    if (out.size() > 400) out = out.substr(0, 400) + "...";
    return out;
}

struct Names {
    std::string path;     // where the file was opened from
    std::string logical;  // the name the ledger knows it by
    std::string Flat(const std::string& text) const
    {
        // The folder first, then the file itself (a message may name either).
        const size_t slash = path.rfind('/');
        const size_t lslash = logical.rfind('/');
        std::string t = ::Flat(text, path, logical);
        if (slash != std::string::npos && lslash != std::string::npos)
            t = ::Flat(t, path.substr(0, slash + 1), logical.substr(0, lslash + 1));
        return t;
    }
};

std::string Messages(const kxRecorderUi& ui, const Names& names)
{
    std::string out;
    for (const kxRecorderUi::Entry& e : ui.entries) {
        std::string text;
        switch (e.kind) {
        case kxRecorderUi::MESSAGE: text = e.text.utf8_string(); break;
        case kxRecorderUi::QUESTION: text = "asks: " + e.text.utf8_string(); break;
        case kxRecorderUi::LAST_LINES: text = e.caption.utf8_string() + ": " + e.text.utf8_string(); break;
        case kxRecorderUi::FATAL: text = "fatal: " + e.text.utf8_string(); break;
        default: continue;
        }
        out += (out.empty() ? "" : " // ") + names.Flat(text);
    }
    return out;
}

std::string Symbol(kxCore& core, KorvixMolecule* doc, int type)
{
    return core.atomPrefs->prefsData->Get_AtomSymbol(type, unsigned(doc->prefsIndex)).utf8_string();
}

// The atoms of the shown step as the document holds them: count, elements, a checksum of the
// places to 1e-4 Angstrom and the first two in clear; the cell by its constants and group.
std::string Record(kxCore& core, KorvixMolecule* doc, mol* r, std::ofstream* dump)
{
    std::string out;
    const int steps = r->steps ? int(r->steps->GetCount()) : 0;
    const int shown = r->curStep > 0 ? r->curStep - 1 : 0;
    const size_t atoms = r->atoms ? r->atoms->GetCount() : 0;
    out += "steps=" + std::to_string(steps) + " shown=" + std::to_string(shown + 1) + " atoms=" + std::to_string(atoms);
    std::map<std::string, int> elements;
    Checksum places;
    std::string first;
    int listed = 0;
    if (r->atoms)
        for (kvo_atom* a : *r->atoms) {
            const std::string sym = Symbol(core, doc, a->GetType());
            ++elements[sym];
            const veca* p = a->GetPosRef(shown);
            const std::string xyz = p ? Fixed(p->x, 4) + " " + Fixed(p->y, 4) + " " + Fixed(p->z, 4) : "none";
            places.Add(sym + " " + xyz + ";");
            if (listed < 2) first += (listed++ ? ", " : "") + sym + " " + xyz;
        }
    out += " elements=";
    for (const auto& [sym, n] : elements) out += sym + std::to_string(n);
    out += " places=" + places.Hex() + (first.empty() ? "" : " (" + first + (atoms > 2 ? ", ..." : "") + ")");
    if (steps > 1 && r->atoms) {
        // Every step's places, so that a step other than the shown one cannot change unseen.
        Checksum every;
        for (int s = 0; s < steps; ++s) {
            for (kvo_atom* a : *r->atoms) {
                const veca* p = a->GetPosRef(s);
                every.Add(p ? Fixed(p->x, 4) + " " + Fixed(p->y, 4) + " " + Fixed(p->z, 4) + ";" : "none;");
            }
            every.Add("|");
        }
        out += " every-step=" + every.Hex();
    }
    if (r->cell) {
        const auto& m = r->cell->cellMat;
        double v[3][3];
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) v[k][j] = double(m[k][j]);
        auto len = [&](int k) { return std::sqrt(v[k][0] * v[k][0] + v[k][1] * v[k][1] + v[k][2] * v[k][2]); };
        auto ang = [&](int i, int j) {
            const double c = (v[i][0] * v[j][0] + v[i][1] * v[j][1] + v[i][2] * v[j][2]) / (len(i) * len(j));
            return std::acos(std::max(-1.0, std::min(1.0, c))) * kxRadToDeg;
        };
        const double det = v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) -
                           v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
                           v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
        out += " cell=" + Fixed(len(0), 4) + " " + Fixed(len(1), 4) + " " + Fixed(len(2), 4) + " " +
               Fixed(ang(1, 2), 3) + " " + Fixed(ang(0, 2), 3) + " " + Fixed(ang(0, 1), 3) +
               (det < 0 ? " left-handed" : "") + " group=" + std::to_string(r->cell->GetSpaceGroup());
    } else {
        out += " cell=none";
    }
    if (dump) {
        // The places of the shown step in the reference layout of the export tests.
        if (r->cell) {
            *dump << "vectors";
            for (int k = 0; k < 3; ++k)
                for (int j = 0; j < 3; ++j) *dump << " " << Fixed(double(r->cell->cellMat[k][j]), 8);
        } else {
            *dump << "vectors none";
        }
        *dump << "\natoms " << atoms << "\n";
        if (r->atoms)
            for (kvo_atom* a : *r->atoms) {
                const veca* p = a->GetPosRef(shown);
                *dump << Symbol(core, doc, a->GetType()) << " " << Fixed(p ? p->x : 0, 6) << " "
                      << Fixed(p ? p->y : 0, 6) << " " << Fixed(p ? p->z : 0, 6) << "\n";
            }
    }
    return out;
}

// A property page: its name and kind, the curves and their points, the ranges, the Fermi energy,
// the band path's lines and a checksum of every value.
std::string Page(const kxPropPage& page, const Names& names)
{
    std::string out = "[" + names.Flat(page.name.utf8_string()) + "] kind=" + std::to_string(page.dataKind);
    const _ldospd* d = page.propData.get();
    if (!d) return out + " no data";
    out += " sets=" + std::to_string(d->nSets) + " sub=" + std::to_string(d->nSub) + " spin=" + std::to_string(d->nSpin);
    size_t curves = 0, points = 0;
    double xMin = INFINITY, xMax = -INFINITY, yMin = INFINITY, yMax = -INFINITY;
    Checksum values;
    for (const dataset* set : d->data) {
        if (!set) continue;
        for (const _datapoints* p : set->points) {
            if (!p) continue;
            ++curves;
            points += p->x.size();
            for (double x : p->x) xMin = std::min(xMin, x), xMax = std::max(xMax, x);
            for (double y : p->y) yMin = std::min(yMin, y), yMax = std::max(yMax, y);
            for (const std::vector<double>* v : {&p->x, &p->y, &p->integral}) {
                for (double x : *v) values.Add(Short(x) + " ");
                values.Add("|");
            }
        }
    }
    out += " curves=" + std::to_string(curves) + " points=" + std::to_string(points);
    if (points) out += " x=" + Short(xMin) + ".." + Short(xMax) + " y=" + Short(yMin) + ".." + Short(yMax);
    out += " fermi=" + Short(d->fermi);
    if (!page.xLinePos.empty()) {
        out += " lines=" + std::to_string(page.xLinePos.size()) + " (";
        for (size_t i = 0; i < page.xLineLabels.GetCount(); ++i)
            out += (i ? " " : "") + names.Flat(page.xLineLabels[i].utf8_string());
        out += ")";
        Checksum at;
        for (double x : page.xLinePos) at.Add(Short(x) + " ");
        out += " at=" + at.Hex();
    }
    out += " values=" + values.Hex();
    return out;
}

std::vector<Names> ReadList(const char* list)
{
    std::vector<Names> out;
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        out.push_back({line.substr(tab + 1), line.substr(0, tab)});
    }
    return out;
}

// What File > Open makes of one file: the opened line's text after the name, and the pages line's
// (empty when the file gives no property window).
struct Opened {
    std::string line, pages, said;
    bool stepNote = false;  // a note of a later step that cannot be read was told (by its kind)
    int fileType = 0;       // of the first structure
};

Opened OpenOne(const Names& f, std::ofstream* dump)
{
    kxTestOpenWindow w;
    kxScopedRecorder rec;
    const bool ok = kxCharFileOpen(&w.core, wxString::FromUTF8(f.path), 0);
    Opened out;
    std::string& line = out.line;
    const int docs = w.Count();
    if (!ok && docs == 0) line += "refused";
    int structures = 0;
    for (int i = 0; i < docs; ++i) {
        KorvixMolecule* doc = w.core.docList->ItemAt(i);
        if (!doc) continue;
        for (size_t m = 0; m < doc->mols.GetCount(); ++m) {
            mol* r = doc->mols.Item(m);
            if (!r || r->fileType == 0) continue;
            // The first structure is the one the other readers are compared with.
            std::ofstream* full = structures == 0 ? dump : nullptr;
            if (structures == 0) out.fileType = r->fileType;
            if (structures++) line += " || ";
            line += Record(w.core, doc, r, full);
        }
        if (doc->propWindow)
            if (kxPropertyModel* model = doc->propWindow->PropModel()) {
                line += std::string(structures ? " " : "") + "pages=" + std::to_string(model->PageCount());
                for (const auto& p : model->pages) out.pages += (out.pages.empty() ? "" : " || ") + Page(*p, f);
            }
    }
    out.said = Messages(rec.ui, f);
    if (!out.said.empty()) line += " | says: " + out.said;
    for (const kxRecorderUi::Entry& e : rec.ui.entries)
        if (e.kind == kxRecorderUi::MESSAGE && kxIsStepNote(e.note)) out.stepNote = true;
    return out;
}

// The pages of the file without its final line feed, as "the same" when they are the sound file's:
// the file is opened from a scratch folder whose other entries link to those of its own folder, so
// that the neighbours it is read with (POSCAR, KPOINTS, PROCAR) are the same.
std::string WithoutFinalLineFeed(const Names& f, const std::string& soundPages)
{
    std::ifstream in(f.path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty() || text.back() != '\n') return "it ends without one";
    text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    TempDir dir;
    const std::filesystem::path file = std::filesystem::absolute(f.path);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path(), ec))
        if (e.path().filename() != file.filename())
            std::filesystem::create_symlink(e.path(), dir.file(e.path().filename().string()), ec);
    const std::string path = dir.file(file.filename().string());
    WriteFile(path, text);
    const Opened o = OpenOne(Names{path, f.logical}, nullptr);
    const std::string line = (o.pages.empty() ? "no page" : o.pages) + (o.said.empty() ? "" : " | says: " + o.said);
    return line == soundPages ? "the same" : line;
}

int Files(const char* list, const char* openedPath, const char* pagesPath, const char* dumps)
{
    std::ofstream opened(openedPath), pages(pagesPath);
    for (const Names& f : ReadList(list)) {
        std::unique_ptr<std::ofstream> dump;
        if (dumps) {
            std::string name = f.logical;
            std::replace(name.begin(), name.end(), '/', '%');
            dump = std::make_unique<std::ofstream>(std::string(dumps) + "/" + name);
        }
        const Opened o = OpenOne(f, dump.get());
        opened << f.logical << "\t" << o.line << "\n";
        // A property door: the file went to a property window, or its name sent it there.
        if (!o.pages.empty() || kxIsPropertyPath(wxString::FromUTF8(f.path))) {
            const std::string shown = (o.pages.empty() ? "no page" : o.pages) + (o.said.empty() ? "" : " | says: " + o.said);
            pages << f.logical << "\t" << (o.pages.empty() ? "no page" : o.pages)
                  << (o.said.empty() || !o.pages.empty() ? "" : " | says: " + o.said)
                  << " | without its final line feed: " << WithoutFinalLineFeed(f, shown) << "\n";
        }
    }
    return opened && pages ? 0 : 1;
}

// The ledger's variants: each file that opens, damaged as users' files are, and what each gives.
// A variant's rule says what it may give beside the sound file's line:
//   no-final-lf  the file without its final line feed(s): the same line;
//   crlf         every line ended by CR LF: the same line;
//   cut-zeros    cut at the middle of the line half-way through the file, 8 kB of zeros after it
//                (what a killed job leaves): refused, or the part before the cut with a message that
//                says so (atoms or steps may be missing); never "the structure before them is
//                shown" when the atoms are not the sound file's;
//                A cut told is judged by its atoms: what opens holds no element more often than
//                the sound file does (a deck that invents atoms past its cut breaks the rule);
//   bel          one BEL byte inside the first number of the first data line (three or more
//                numbers, one of them with a point; in an XML file the numbers of its attributes):
//                refused naming that line, the same line and the same pages, or (a file of steps)
//                fewer steps, the damaged one told naming that line;
//   bel-last     (a file of steps) one BEL byte inside the first number of the file's last data
//                line: the same line, or the steps before the damaged one kept and the damaged one
//                told naming that line; never the whole file refused. A file whose steps are not
//                its own text is no file of steps here: a phonon job file's steps are its runs,
//                each read from a file beside it, and its own text is one job (its last data line
//                a segment of the q path, whose stray byte the bel rule judges);
//   bel-title    one BEL byte in the file's title or first comment (see TitleLine): the same
//                line, as the title is text.
struct Variant {
    std::string name;   // the variant and where it was made ("bel@line 12")
    std::string text;   // its bytes; empty when the file gives no such variant
    std::string notMade;
    int line = 0;       // the line the damage stands on (1-based), for cut-zeros and bel
};

bool IsNumber(const std::string& token)
{
    if (token.empty()) return false;
    char* end = nullptr;
    std::strtod(token.c_str(), &end);
    return end == token.c_str() + token.size() && token.find_first_of("0123456789") != std::string::npos &&
           token.find_first_of("xXnN") == std::string::npos;  // no hex, inf or nan
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == ','; }
// Between the words of an XML line (a CML atom's attributes) as well.
bool IsMarkup(char c) { return IsBlank(c) || c == '"' || c == '\'' || c == '=' || c == '<' || c == '>' || c == '/'; }

// Where a BEL goes in the line [start, end) when it is a data line (three or more numbers, one of
// them with a point): after the first character of its first number of two characters or more.
size_t BelInDataLine(const std::string& bytes, size_t start, size_t end, bool (*blank)(char))
{
    int numbers = 0;
    bool point = false;
    size_t first = std::string::npos;
    for (size_t i = start; i < end;) {
        while (i < end && blank(bytes[i])) ++i;
        const size_t t0 = i;
        while (i < end && !blank(bytes[i])) ++i;
        if (i == t0) break;
        const std::string token = bytes.substr(t0, i - t0);
        if (IsNumber(token)) {
            ++numbers;
            point = point || token.find('.') != std::string::npos;
            if (first == std::string::npos && token.size() >= 2) first = t0;
        }
    }
    return numbers >= 3 && point ? first : std::string::npos;
}

struct LineSpan {
    size_t start = 0, end = 0;
    int number = 0;  // 1-based
};

std::vector<LineSpan> LinesOf(const std::string& bytes)
{
    std::vector<LineSpan> lines;
    int number = 1;
    for (size_t start = 0; start < bytes.size(); ++number) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back({start, end, number});
        start = end + 1;
    }
    return lines;
}

// The bytes with a BEL at `at`, and the variant told where.
void PutBel(Variant& v, const std::string& bytes, size_t at, int line)
{
    v.line = line;
    v.name += "@line " + std::to_string(line);
    v.text = bytes.substr(0, at) + '\a' + bytes.substr(at);
}

bool EndsWith(const std::string& s, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

std::string Trimmed(const std::string& bytes, const LineSpan& l)
{
    size_t a = l.start, b = l.end;
    while (a < b && (bytes[a] == ' ' || bytes[a] == '\t')) ++a;
    while (b > a && (bytes[b - 1] == ' ' || bytes[b - 1] == '\t' || bytes[b - 1] == '\r')) --b;
    return bytes.substr(a, b - a);
}

// The line of the file that is free text by its format's layout, where the layout says so: a CIF's
// comment line before its data, the comment line of an XYZ frame (not an extended one's keys), the
// title of a POSCAR-like file (its second line a lone scale, its third three numbers) or of a
// V_Sim file (its first line), the title of a Gaussian input (the first line after the blank line
// that ends the route). -1 when none is known.
int TitleLine(const std::string& path, const std::string& bytes, const std::vector<LineSpan>& lines, int firstData)
{
    auto text = [&](int i) { return Trimmed(bytes, lines[size_t(i)]); };
    const int n = int(lines.size());
    const bool gaussian = EndsWith(path, ".com") || EndsWith(path, ".gjf") || EndsWith(path, ".inp");
    if (gaussian) {
        int i = 0;
        while (i < n && (text(i).empty() || text(i)[0] != '#')) ++i;
        while (i < n && !text(i).empty()) ++i;
        while (i < n && text(i).empty()) ++i;
        return i < n ? i : -1;
    }
    // XYZ: its comment line, unless it holds an extended file's keys (a Lattice, Properties).
    if (n >= 2 && IsNumber(text(0)) && text(0).find('.') == std::string::npos)
        return text(1).find('=') == std::string::npos ? 1 : -1;
    if (EndsWith(path, ".ascii")) return 0;  // its first line is its title
    if (n >= 3 && IsNumber(text(1)) && BelInDataLine(bytes, lines[2].start, lines[2].end, IsBlank) != std::string::npos &&
        !text(0).empty())
        return 0;  // POSCAR, CHGCAR and their kin
    // A CIF's comment before its data.
    if (!EndsWith(path, ".cif")) return -1;
    const int last = firstData < 0 ? std::min(n, 40) : firstData;
    for (int i = 0; i < last; ++i) {
        const std::string t = text(i);
        if (t.size() >= 3 && t[0] == '#' && std::isalnum(static_cast<unsigned char>(t[1 + (t[1] == ' ')]))) return i;
    }
    return -1;
}

std::vector<Variant> MakeVariants(const std::string& path, const std::string& bytes, long soundSteps, bool stepsOwn)
{
    std::vector<Variant> out(6);
    out[0].name = "no-final-lf";
    out[1].name = "crlf";
    out[2].name = "cut-zeros";
    out[3].name = "bel";
    out[4].name = "bel-last";
    out[5].name = "bel-title";
    // 1: without the final line feed.
    if (bytes.empty() || bytes.back() != '\n') {
        out[0].notMade = "not made: the file ends without a line feed";
    } else {
        size_t end = bytes.size();
        while (end > 0 && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r')) --end;
        if (end == 0) out[0].notMade = "not made: the file holds only line ends";
        else out[0].text = bytes.substr(0, end);
    }
    // 2: CR LF line ends.
    {
        std::string t;
        t.reserve(bytes.size() + bytes.size() / 16);
        bool changed = false;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
                t += '\r';
                changed = true;
            }
            t += bytes[i];
        }
        if (changed) out[1].text = std::move(t);
        else out[1].notMade = "not made: no line ends without CR";
    }
    // 3: cut at the middle of the line that holds the middle byte (or the next line with text), then
    // 8 kB of zeros.
    {
        const size_t middle = bytes.size() / 2;
        const size_t before = middle == 0 ? std::string::npos : bytes.rfind('\n', middle - 1);
        size_t start = before == std::string::npos ? 0 : before + 1;
        while (start < bytes.size()) {
            size_t end = bytes.find('\n', start);
            if (end == std::string::npos) end = bytes.size();
            size_t len = end - start;
            if (len > 0 && bytes[end - 1] == '\r') --len;
            if (len >= 2) {
                const size_t cut = start + len / 2;
                out[2].line = 1 + int(std::count(bytes.begin(), bytes.begin() + cut, '\n'));
                out[2].name += "@line " + std::to_string(out[2].line);
                out[2].text = bytes.substr(0, cut) + std::string(8192, '\0');
                break;
            }
            start = end + 1;
        }
        if (out[2].text.empty()) out[2].notMade = "not made: no line of text from the middle on";
    }
    // 4: a BEL byte after the first character of the first number of the first data line; where no
    // line is one by its blanks, by the markup between an XML line's attributes.
    const std::vector<LineSpan> lines = LinesOf(bytes);
    int firstData = -1;
    for (bool (*blank)(char) : {IsBlank, IsMarkup}) {
        for (size_t k = 0; k < lines.size() && firstData < 0; ++k) {
            const size_t at = BelInDataLine(bytes, lines[k].start, lines[k].end, blank);
            if (at == std::string::npos) continue;
            firstData = int(k);
            PutBel(out[3], bytes, at + 1, lines[k].number);
        }
        if (firstData >= 0) break;
    }
    if (out[3].text.empty()) out[3].notMade = "not made: no data line";
    // 5: the same in the file's last data line, for a file of steps.
    if (soundSteps < 2) {
        out[4].notMade = "not made: one step";
    } else if (!stepsOwn) {
        out[4].notMade = "not made: its steps are read from the files beside it, not from its own text";
    } else {
        for (bool (*blank)(char) : {IsBlank, IsMarkup}) {
            for (size_t k = lines.size(); k-- > 0 && out[4].text.empty();) {
                const size_t at = BelInDataLine(bytes, lines[k].start, lines[k].end, blank);
                if (at != std::string::npos) PutBel(out[4], bytes, at + 1, lines[k].number);
            }
            if (!out[4].text.empty()) break;
        }
        if (out[4].text.empty()) out[4].notMade = "not made: no data line";
    }
    // 6: a BEL in the title or first comment: after its first word, or alone in an empty one.
    const int title = TitleLine(path, bytes, lines, firstData);
    if (title < 0) {
        out[5].notMade = "not made: no title or comment by the format's layout";
    } else {
        const LineSpan& l = lines[size_t(title)];
        size_t at = l.start;
        while (at < l.end && (bytes[at] == ' ' || bytes[at] == '\t')) ++at;
        while (at < l.end && bytes[at] != ' ' && bytes[at] != '\t' && bytes[at] != '\r') ++at;
        PutBel(out[5], bytes, at, l.number);
    }
    return out;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// The line without its messages: what opened.
std::string Opening(const std::string& line)
{
    const size_t says = line.find(" | says: ");
    return says == std::string::npos ? line : line.substr(0, says);
}

std::string Lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// True when `said` names line `n` ("line 12:", "Line 12 ", "(line 12)").
bool NamesLine(const std::string& said, int n)
{
    const std::string text = Lower(said), want = "line " + std::to_string(n);
    for (size_t at = text.find(want); at != std::string::npos; at = text.find(want, at + 1)) {
        const size_t after = at + want.size();
        if (after >= text.size() || !std::isdigit(static_cast<unsigned char>(text[after]))) return true;
    }
    return false;
}

// The steps a line opened with ("steps=12"); 1 for a line without the word, 0 for a refusal.
long StepsOf(const std::string& line)
{
    if (StartsWith(line, "refused")) return 0;
    const size_t at = line.find("steps=");
    return at == std::string::npos ? 1 : std::atol(line.c_str() + at + 6);
}

// The verdict on what a variant gave: "ok: ..." or "BREAKS rule N: ...".
// The count of each element a line's first structure holds ("elements=Al14Sb4").
std::map<std::string, long> ElementsOf(const std::string& line)
{
    std::map<std::string, long> out;
    const size_t at = line.find("elements=");
    if (at == std::string::npos) return out;
    size_t i = at + 9;
    while (i < line.size() && std::isupper(static_cast<unsigned char>(line[i]))) {
        std::string symbol(1, line[i++]);
        while (i < line.size() && std::islower(static_cast<unsigned char>(line[i]))) symbol += line[i++];
        long count = 0;
        bool digits = false;
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
            count = count * 10 + (line[i++] - '0');
            digits = true;
        }
        out[symbol] += digits ? count : 1;
    }
    return out;
}

// True when the atoms of `got` are a part of the sound file's: no element more often. Of a file of
// steps, where another step may be shown (with other copies on the faces of its cell), no element
// the sound file's shown step has not.
bool AtomsWithin(const std::string& got, const std::string& sound)
{
    const std::map<std::string, long> have = ElementsOf(sound);
    const bool counted = StepsOf(sound) <= 1;
    for (const auto& [symbol, count] : ElementsOf(got)) {
        const auto h = have.find(symbol);
        if (h == have.end() || (counted && count > h->second)) return false;
    }
    return true;
}

std::string Verdict(const Variant& v, const std::string& sound, const std::string& soundPages, const Opened& opened)
{
    const std::string& got = opened.line;
    const bool same = got == sound;
    const bool refused = StartsWith(got, "refused");
    const size_t says = got.find(" | says: ");
    const std::string said = says == std::string::npos ? "" : got.substr(says + 9);
    if (StartsWith(v.name, "no-final-lf"))
        return same ? "ok: same" : "BREAKS rule 1: not the sound file's line";
    if (StartsWith(v.name, "crlf")) return same ? "ok: same" : "BREAKS rule 2: not the sound file's line";
    if (StartsWith(v.name, "cut-zeros")) {
        if (refused) return "ok: refused";
        const bool atomsSame = Opening(got) == Opening(sound);
        const std::string l = Lower(said);
        if (!atomsSame && l.find("the structure before them is shown") != std::string::npos)
            return "BREAKS rule 3: called whole, but the atoms are not the sound file's";
        for (const char* word : {"cut", "cannot be read", "may be missing", "truncated", "ends inside", "ends early"})
            if (l.find(word) != std::string::npos)
                return AtomsWithin(got, sound) ? "ok: told as cut"
                                               : "BREAKS rule 3: told as cut, but with atoms the sound file has not";
        if (atomsSame) return "ok: the sound file's atoms";
        return "BREAKS rule 3: the part before the cut without saying it was cut";
    }
    const bool samePages = opened.pages == soundPages;
    if (StartsWith(v.name, "bel-title")) {
        if (same && samePages) return "ok: same";
        return refused ? "BREAKS rule 6: a byte in the title refuses the file" : "BREAKS rule 6: another structure";
    }
    const long stepsGot = StepsOf(got), stepsSound = StepsOf(sound);
    const bool stepsBefore = stepsGot >= 1 && stepsGot < stepsSound && NamesLine(said, v.line) && opened.stepNote;
    if (StartsWith(v.name, "bel-last")) {
        if (same && samePages) return "ok: same";
        if (stepsBefore) return "ok: the steps before it kept, naming the line";
        // A line past the last step: every step kept, the damaged line told.
        if (stepsGot == stepsSound && NamesLine(said, v.line) && opened.stepNote)
            return "ok: every step kept, the damaged line told";
        if (refused) return "BREAKS rule 5: a byte in the last step refuses every step";
        if (stepsGot >= 1 && stepsGot + 1 >= stepsSound) return "BREAKS rule 5: the damage not told naming its line";
        return "BREAKS rule 5: another structure";
    }
    // bel
    if (same && samePages) return "ok: same";
    if (refused)
        return NamesLine(said, v.line) ? "ok: refused naming the line" : "BREAKS rule 4: refused without naming the line";
    // A file of steps keeps those before the damaged one and tells it, naming the line.
    if (stepsBefore) return "ok: the steps before it kept, naming the line";
    if (same) return "BREAKS rule 4: other page values";
    return "BREAKS rule 4: another structure";
}

// A scratch folder that mirrors one folder of the files read: a link to each of its files, so that
// a variant is opened beside the neighbours its file is opened beside.
class Mirror {
public:
    explicit Mirror(std::string scratch) : root_(std::move(scratch) + "/folder") {}
    // The mirror of the folder that holds `path`, with `path`'s own link taken away: where its
    // variant is written.
    std::string Place(const std::string& path)
    {
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        if (folder != folder_) {
            std::error_code ec;
            std::filesystem::remove_all(root_, ec);
            std::filesystem::create_directories(root_);
            for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
                std::filesystem::create_symlink(std::filesystem::absolute(entry.path()),
                                                root_ + "/" + entry.path().filename().string(), ec);
            folder_ = folder;
        }
        current_ = root_ + "/" + base;
        original_ = std::filesystem::absolute(path).string();
        std::error_code ec;
        std::filesystem::remove(current_, ec);
        return current_;
    }
    // Puts the link back.
    void Restore()
    {
        std::error_code ec;
        std::filesystem::remove(current_, ec);
        std::filesystem::create_symlink(original_, current_, ec);
    }

private:
    std::string root_, folder_, current_, original_;
};

// korvix_ledger variants LIST SOUND SCRATCH OUT: the variants of every file of LIST whose line in
// SOUND (an opened part) is not a refusal.
int Variants(const char* list, const char* soundPath, const char* pagesPath, const char* scratch, const char* outPath)
{
    // The sound file's pages (what a property window shows of it), without the line's other parts.
    std::map<std::string, std::string> soundPages;
    {
        std::ifstream in(pagesPath);
        for (std::string line; std::getline(in, line);) {
            const size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            std::string pages = line.substr(tab + 1);
            pages = pages.substr(0, pages.find(" | without its final line feed: "));
            if (StartsWith(pages, "no page")) pages.clear();
            soundPages[line.substr(0, tab)] = pages;
        }
    }
    std::map<std::string, std::string> sound;
    {
        std::ifstream in(soundPath);
        for (std::string line; std::getline(in, line);) {
            const size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            const size_t tab2 = line.find('\t', tab + 1);
            sound[line.substr(0, tab)] = line.substr(tab + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab - 1);
        }
    }
    std::ofstream out(outPath);
    Mirror mirror(scratch);
    for (const Names& f : ReadList(list)) {
        const auto s = sound.find(f.logical);
        if (s == sound.end() || StartsWith(s->second, "refused")) continue;
        std::string bytes;
        {
            std::ifstream in(f.path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const auto pages = soundPages.find(f.logical);
        const std::string& pagesSound = pages == soundPages.end() ? std::string() : pages->second;
        // Whose text the steps are: a phonon job's are its runs' (one OUTCAR each, beside it).
        const long steps = StepsOf(s->second);
        const bool stepsOwn = steps < 2 || OpenOne(f, nullptr).fileType != FMT_PHONON_JOB;
        for (const Variant& v : MakeVariants(f.path, bytes, steps, stepsOwn)) {
            out << f.logical << "\t" << v.name << "\t";
            if (v.text.empty()) {
                out << v.notMade << "\n";
                continue;
            }
            const std::string at = mirror.Place(f.path);
            {
                std::ofstream file(at, std::ios::binary);
                file.write(v.text.data(), std::streamsize(v.text.size()));
            }
            const Opened opened = OpenOne({at, f.logical}, nullptr);
            const std::string& got = opened.line;
            mirror.Restore();
            out << Verdict(v, s->second, pagesSound, opened) << "\t" << (got == s->second ? "same" : got) << "\n";
        }
    }
    return out ? 0 : 1;
}

// The atoms of a structure each once, as the program counts the atoms of a crystal it shows: places
// of one element within kxSiteMergeDistance of each other modulo the cell are one atom (the copies
// the view draws on the faces of the cell, a reader's copies across a face). A molecule's atoms,
// and those of a cell that spans no volume, count as they stand.
size_t AtomsOnce(const Structure& s)
{
    if (!s.periodic) return s.places.size();
    double rows[3][3];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) rows[k][j] = s.vectors[k][size_t(j)];
    kxCellSites sites(rows);
    if (!sites.Usable()) return s.places.size();
    // Cartesian to cell coordinates: the columns of the inverse are the reciprocal vectors.
    const double det = Det(s.vectors);
    double inverse[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            inverse[j][i] = (rows[i1][j1] * rows[i2][j2] - rows[i1][j2] * rows[i2][j1]) / det;
        }
    std::map<std::string, int> kinds;
    size_t once = 0;
    for (size_t n = 0; n < s.places.size(); ++n) {
        double f[3] = {0, 0, 0};
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) f[j] += s.places[n][size_t(k)] * inverse[k][j];
        const int kind = kinds.emplace(s.symbols[n], int(kinds.size())).first->second;
        if (sites.Find(f, kind) >= 0) continue;
        sites.Add(f, kind);
        ++once;
    }
    return once;
}

// What a written text holds, read back.
struct ReadBackLine {
    std::string line;
    bool counted = false;      // the atoms it holds are known
    size_t once = 0;           // and their number (AtomsOnce)
    double volume = 0;         // the volume of its cell (0: none)
    std::string independent;   // why the count is another: its layout lists the independent atoms
};

// What a written text reads back as: by the program's reader of the format, or by its layout.
ReadBackLine ReadBack(ExportWorld& w, KorvixMolecule* doc, const HazardWriter& out, const Made& made)
{
    ReadBackLine back;
    if (out.reopen[0] == '@') {
        bool stated = false;
        size_t count = 0;
        auto symbolOf = [&](int z) { return Symbol(w.core, doc, z); };
        Structure read = ReadByRules(out.reopen, made.text, made.direct, symbolOf, &stated, &count);
        if (std::string(out.reopen) == "@nwchem") {
            // Runs of one element, unnamed: counted by its own layout.
            read = NwchemLayout(made.text);
            count = read.places.size();
        }
        std::map<std::string, int> elements;
        Checksum places;
        for (size_t i = 0; i < read.places.size(); ++i) {
            ++elements[read.symbols[i]];
            places.Add(read.symbols[i] + " " + Fixed(read.places[i][0], 3) + " " + Fixed(read.places[i][1], 3) + " " +
                       Fixed(read.places[i][2], 3) + ";");
        }
        std::string s = "layout: states " + std::to_string(count) + (stated ? " independent" : "") + " atoms=" +
                        std::to_string(read.places.size()) + " elements=";
        for (const auto& [sym, n] : elements) s += sym + std::to_string(n);
        s += " places=" + places.Hex();
        if (read.periodic) {
            const double det = Det(read.vectors);
            s += " volume=" + Fixed(std::fabs(det), 3) + (det < 0 ? " left-handed" : "");
        }
        back.line = s;
        back.counted = true;
        back.once = AtomsOnce(read);
        if (read.periodic) back.volume = std::fabs(Det(read.vectors));
        if (stated) back.independent = "the layout lists the independent atoms of the group it names";
        return back;
    }
    TempDir dir;
    const std::string path = dir.file(out.reopen);
    WriteFile(path, made.text);
    w.rec.ui.Clear();
    const int before = w.core.docList->CountItems();
    if (!kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0) || w.core.docList->CountItems() == before) {
        back.line = "reads as nothing | says: " + Messages(w.rec.ui, {path, out.reopen});
        return back;
    }
    KorvixMolecule* again = w.core.Get_Actmol();
    back.line = "reads: " + Record(w.core, again, again->CurMol(), nullptr);
    back.counted = true;
    const Structure read = ProgramStructure(w, again);
    back.once = AtomsOnce(read);
    if (read.periodic) back.volume = std::fabs(Det(read.vectors));
    const std::string said = Messages(w.rec.ui, {path, out.reopen});
    if (!said.empty()) back.line += " | says: " + said;
    return back;
}

// A writer by its export code and the name its text is read back under ("9:POSCAR", "-3:w.gin").
std::string WriterName(const HazardWriter& writer)
{
    return std::to_string(writer.code) + ":" + writer.reopen;
}

// The count rule of the written part: a written text holds the atoms the program shows for its
// file, each once (AtomsOnce of both), or its line names why it holds another number: its layout
// lists the independent atoms of a group, or its cell is another cell of the same crystal (the
// hexagonal cell of a rhombohedral one, three times its volume, or the reverse), holding the atoms
// the program shows in the same ratio. A line that breaks the rule says so ("BREAKS the count
// rule"), and the ledger's check fails on it whatever the committed line says.
std::string CountVerdict(size_t shown, double shownVolume, const ReadBackLine& back)
{
    if (!back.counted || back.once == shown) return "";
    const std::string counts = "shows " + std::to_string(shown) + " atoms, the text holds " + std::to_string(back.once);
    if (!back.independent.empty()) return " | count: " + counts + ": " + back.independent;
    if (shownVolume > 0 && back.volume > 0 && shown > 0) {
        const double ratio = back.volume / shownVolume;
        const double atoms = double(back.once) / double(shown);
        if (std::fabs(atoms - ratio) < 1e-3 * ratio) {
            const bool larger = ratio > 1;
            const long times = std::lround(larger ? ratio : 1 / ratio);
            if (times > 1 && std::fabs((larger ? ratio : 1 / ratio) - double(times)) < 1e-3 * double(times))
                return " | count: " + counts + ": its cell is " +
                       (larger ? std::to_string(times) + " times" : "1/" + std::to_string(times) + " of") +
                       " the cell shown, the same crystal";
        }
    }
    return " | BREAKS the count rule: " + counts;
}

int Written(const char* list, const char* outPath)
{
    std::ofstream out(outPath);
    for (const Names& f : ReadList(list)) {
        for (const HazardWriter& writer : kWriters) {
            ExportWorld w;
            std::string line = f.logical + "\t";
            line += WriterName(writer) + "\t";
            KorvixMolecule* doc = w.Open(f.path);
            if (!doc) {
                out << line << "does not open\n";
                continue;
            }
            const Structure opened = ProgramStructure(w, doc);
            const size_t shown = AtomsOnce(opened);
            const double shownVolume = opened.periodic ? std::fabs(Det(opened.vectors)) : 0;
            const Made made = Write(w, doc, writer.code);
            if (made.text.empty()) {
                line += "refused | says: " + Names{f.path, f.logical}.Flat(made.message);
            } else {
                Checksum text;
                text.Add(made.text);
                const ReadBackLine back = ReadBack(w, doc, writer, made);
                line += "text=" + text.Hex() + " " + back.line;
                if (!made.message.empty()) line += " | writer says: " + Names{f.path, f.logical}.Flat(made.message);
                line += CountVerdict(shown, shownVolume, back);
            }
            out << line << "\n";
        }
    }
    return out ? 0 : 1;
}

// Whether a refusal names a reason the format forces: a structure it cannot hold.
bool RefusalForced(const std::string& said, bool hasCell)
{
    static const char* const always[] = {"holds one atom on a place; this crystal has mixed sites",
                                         "holds at most 999 inequivalent atoms",
                                         "names an element by its atomic number below 100"};
    static const char* const cellless[] = {"format needs a crystal", "No crystallographic data found!",
                                           "I didn't get a crystallographic box definition!",
                                           "needs a structure with a cell"};
    for (const char* reason : always)
        if (said.find(reason) != std::string::npos) return true;
    if (!hasCell)
        for (const char* reason : cellless)
            if (said.find(reason) != std::string::npos) return true;
    return false;
}

int Counts(const char* list, const char* outPath)
{
    std::ofstream out(outPath);
    for (const Names& f : ReadList(list)) {
        for (const HazardWriter& writer : kWriters) {
            ExportWorld w;
            KorvixMolecule* doc = w.Open(f.path);
            // A file that does not open writes nothing (the opened part pins its refusal).
            if (!doc) break;
            const Structure opened = ProgramStructure(w, doc);
            const size_t shown = AtomsOnce(opened);
            const double shownVolume = opened.periodic ? std::fabs(Det(opened.vectors)) : 0;
            const Made made = Write(w, doc, writer.code);
            const std::string head = f.logical + "\t" + WriterName(writer) + "\t";
            if (made.text.empty()) {
                const std::string said = Names{f.path, f.logical}.Flat(made.message);
                if (!RefusalForced(said, opened.periodic))
                    out << head << "BREAKS the count rule: shows " << shown << " atoms, refused for no reason the format forces | says: "
                        << said << "\n";
                continue;
            }
            const ReadBackLine back = ReadBack(w, doc, writer, made);
            const std::string verdict = CountVerdict(shown, shownVolume, back);
            if (verdict.find("BREAKS") != std::string::npos || !back.counted)
                out << head << (back.counted ? verdict.substr(3) : "BREAKS the count rule: the text " + back.line) << "\n";
        }
    }
    return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // The files are read as the program reads them, whatever the caller's locale.
    std::setlocale(LC_ALL, "C");
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    wxInitializer wx;
    if (!wx.IsOk()) {
        std::fprintf(stderr, "korvix_ledger: the toolkit's base library could not be initialised\n");
        return 1;
    }
    const std::string part = argc > 1 ? argv[1] : "";
    if (part == "files" && (argc == 5 || argc == 6)) return Files(argv[2], argv[3], argv[4], argc == 6 ? argv[5] : nullptr);
    if (part == "written" && argc == 4) return Written(argv[2], argv[3]);
    if (part == "counts" && argc == 4) return Counts(argv[2], argv[3]);
    if (part == "variants" && argc == 7) return Variants(argv[2], argv[3], argv[4], argv[5], argv[6]);
    std::fprintf(stderr,
                 "usage: korvix_ledger files LIST OPENED PAGES [DUMPS] | written LIST OUT | counts LIST OUT | variants LIST SOUND PAGES SCRATCH OUT\n");
    return 2;
}
