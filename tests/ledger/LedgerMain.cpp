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
// LIST holds one file a line: the name the ledger knows it by, a tab, the path to open.
#include "export/ExportStructures.h"
#include "export/ExportWorld.h"
#include "export/FormatRules.h"
#include "export/WriterDoors.h"
#include "base/kxConstants.h"
#include "document/PropertyFiles.h"
#include "model/kvoatom.h"
#include "model/kvo_cryst.h"
#include "model/kvorecords.h"
#include "model/PropData.h"
#include "plot/PropertyModel.h"
#include "support/PropertyOpenWindow.h"

#include <wx/init.h>

#include <algorithm>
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
    kxTestOpenWindow w;
    kxScopedRecorder rec;
    kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0);
    const Names names{path, f.logical};
    std::string pageLine;
    for (int i = 0; i < w.Count(); ++i)
        if (KorvixMolecule* doc = w.core.docList->ItemAt(i); doc && doc->propWindow)
            if (kxPropertyModel* model = doc->propWindow->PropModel())
                for (const auto& p : model->pages) pageLine += (pageLine.empty() ? "" : " || ") + Page(*p, names);
    const std::string said = Messages(rec.ui, names);
    const std::string line = (pageLine.empty() ? "no page" : pageLine) + (said.empty() ? "" : " | says: " + said);
    return line == soundPages ? "the same" : line;
}

int Files(const char* list, const char* openedPath, const char* pagesPath, const char* dumps)
{
    std::ofstream opened(openedPath), pages(pagesPath);
    for (const Names& f : ReadList(list)) {
        kxTestOpenWindow w;
        kxScopedRecorder rec;
        std::unique_ptr<std::ofstream> dump;
        if (dumps) {
            std::string name = f.logical;
            std::replace(name.begin(), name.end(), '/', '%');
            dump = std::make_unique<std::ofstream>(std::string(dumps) + "/" + name);
        }
        const bool ok = kxCharFileOpen(&w.core, wxString::FromUTF8(f.path), 0);
        std::string line = f.logical + "\t";
        std::string pageLine;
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
                std::ofstream* full = structures == 0 ? dump.get() : nullptr;
                if (structures++) line += " || ";
                line += Record(w.core, doc, r, full);
            }
            if (doc->propWindow)
                if (kxPropertyModel* model = doc->propWindow->PropModel()) {
                    line += std::string(structures ? " " : "") + "pages=" + std::to_string(model->PageCount());
                    for (const auto& p : model->pages) pageLine += (pageLine.empty() ? "" : " || ") + Page(*p, f);
                }
        }
        const std::string said = Messages(rec.ui, f);
        if (!said.empty()) line += " | says: " + said;
        opened << line << "\n";
        // A property door: the file went to a property window, or its name sent it there.
        if (!pageLine.empty() || kxIsPropertyPath(wxString::FromUTF8(f.path))) {
            const std::string shown = (pageLine.empty() ? "no page" : pageLine) + (said.empty() ? "" : " | says: " + said);
            pages << f.logical << "\t" << (pageLine.empty() ? "no page" : pageLine)
                  << (said.empty() || !pageLine.empty() ? "" : " | says: " + said)
                  << " | without its final line feed: " << WithoutFinalLineFeed(f, shown) << "\n";
        }
    }
    return opened && pages ? 0 : 1;
}

// What a written text reads back as: by the program's reader of the format, or by its layout.
std::string ReadBack(ExportWorld& w, KorvixMolecule* doc, const HazardWriter& out, const Made& made)
{
    if (out.reopen[0] == '@') {
        bool stated = false;
        size_t count = 0;
        auto symbolOf = [&](int z) { return Symbol(w.core, doc, z); };
        const Structure read = ReadByRules(out.reopen, made.text, made.direct, symbolOf, &stated, &count);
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
        return s;
    }
    TempDir dir;
    const std::string path = dir.file(out.reopen);
    WriteFile(path, made.text);
    w.rec.ui.Clear();
    const int before = w.core.docList->CountItems();
    if (!kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0) || w.core.docList->CountItems() == before)
        return "reads as nothing | says: " + Messages(w.rec.ui, {path, out.reopen});
    KorvixMolecule* again = w.core.Get_Actmol();
    std::string s = "reads: " + Record(w.core, again, again->CurMol(), nullptr);
    const std::string said = Messages(w.rec.ui, {path, out.reopen});
    if (!said.empty()) s += " | says: " + said;
    return s;
}

// A writer by its export code and the name its text is read back under ("9:POSCAR", "-3:w.gin").
std::string WriterName(const HazardWriter& writer)
{
    return std::to_string(writer.code) + ":" + writer.reopen;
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
            const Made made = Write(w, doc, writer.code);
            if (made.text.empty()) {
                line += "refused | says: " + Names{f.path, f.logical}.Flat(made.message);
            } else {
                Checksum text;
                text.Add(made.text);
                line += "text=" + text.Hex() + " " + ReadBack(w, doc, writer, made);
                if (!made.message.empty()) line += " | writer says: " + Names{f.path, f.logical}.Flat(made.message);
            }
            out << line << "\n";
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
    std::fprintf(stderr, "usage: korvix_ledger files LIST OPENED PAGES [DUMPS] | written LIST OUT\n");
    return 2;
}
