#include "import/GULP.h"
#include "base/kxLineSaid.h"

#include "base/kxUi.h"
#include "document/ImportMode.h"
#include "document/Korvix_molecule.h"
#include "export/GulpInput.h"
#include "import/ImportKit.h"
#include "import/ImportRecord.h"
#include "model/FileType.h"
#include "model/SpatialGrid.h"
#include "model/block_file.h"
#include "model/mol.h"
#include "preferences/PrefsData.h"
#include "symmetry/Symetry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

namespace {

bool GULPHas(const std::string& line, const char* text) { return line.find(text) != std::string::npos; }

// The element table's rule for a word: one of three or more characters names an element only when
// its third character is a digit or a sign ("Si1", "O2-"), so that keywords ("cell") name none.
int TableElement(const std::string& word)
{
    if (kxElementOfLabel(word) == kxNoAtomSite) return kxNoAtomSite;
    if (word.size() >= 3 && !(std::isdigit(static_cast<unsigned char>(word[2])) || word[2] == '+' || word[2] == '-'))
        return -1;
    return kxElementOfLabel(word);
}

// An atom line whose label names no element ("Zz core 0.5 0.5 0.5"): a word of the form of a label
// (one or two letters, and a digit or sign after them), a core or shell word, and three numbers. A
// keyword, which also ends a block of atoms, is never of that form.
bool GULPUnknownAtom(const std::vector<std::string_view>& w)
{
    if (w.size() < 5 || w[0].empty() || !std::isalpha(static_cast<unsigned char>(w[0][0]))) return false;
    const std::string_view label = w[0];
    if (label.size() >= 2 && !std::isalpha(static_cast<unsigned char>(label[1])) && !std::isdigit(static_cast<unsigned char>(label[1])) &&
        label[1] != '+' && label[1] != '-')
        return false;
    // A ghost or vacancy ("Vac1") is told as one too.
    const bool noAtom = kxElementOfLabel(std::string(label)) == kxNoAtomSite;
    if (!noAtom && label.size() >= 3 && !(std::isdigit(static_cast<unsigned char>(label[2])) || label[2] == '+' || label[2] == '-'))
        return false;
    const std::string kind = kxLower(std::string(w[1]));
    if (kind.rfind("cor", 0) != 0 && kind.rfind("she", 0) != 0 && kind.rfind("bco", 0) != 0 && kind.rfind("bsh", 0) != 0)
        return false;
    double v;
    for (size_t i = 2; i < 5; ++i)
        if (!kxParseReal(w[i].data(), w[i].size(), &v)) return false;
    return true;
}

kxGulpElementOf OrTable(const kxGulpElementOf& element) { return element ? element : kxGulpElementOf(TableElement); }

// The first word after the first "=" of a line; empty without one.
std::string WordAfterEquals(const std::string& line)
{
    const size_t e = line.find('=');
    if (e == std::string::npos) return std::string();
    auto words = kxSplit(line.substr(e + 1));
    return words.empty() ? std::string() : words[0];
}

// Places that count as one site: closer than 0.1 A along each axis. Fractional positions are
// scaled by the cell lengths first, so that the test means the same in both kinds of block.
class GULPSiteIndex {
public:
    GULPSiteIndex() : near_(0.1) {}
    void Scale(const double lengths[3])
    {
        for (int i = 0; i < 3; ++i) scale_[i] = lengths[i] > 1e-6 ? lengths[i] : 1.0;
    }
    // Adds `site` as a site of its own, or as the last partner of the chain of the first site at
    // its place.
    void Add(kxFrame& f, const kxSite& site)
    {
        const double x = site.pos[0] * scale_[0], y = site.pos[1] * scale_[1], z = site.pos[2] * scale_[2];
        const long at = near_.FirstNear(x, y, z);
        if (at < 0) {
            near_.Add(x, y, z, -1);
            f.sites.push_back(site);
            return;
        }
        Chain(f, size_t(at), site);
    }
    // Adds `site` only as a partner of a site at its place; false when there is none.
    bool AddPartner(kxFrame& f, const kxSite& site)
    {
        const long at = near_.FirstNear(site.pos[0] * scale_[0], site.pos[1] * scale_[1], site.pos[2] * scale_[2]);
        if (at < 0) return false;
        Chain(f, size_t(at), site);
        return true;
    }
    void AddSite(kxFrame& f, const kxSite& site)
    {
        near_.Add(site.pos[0] * scale_[0], site.pos[1] * scale_[1], site.pos[2] * scale_[2], -1);
        f.sites.push_back(site);
    }

private:
    static void Chain(kxFrame& f, size_t siteIndex, const kxSite& site)
    {
        // The end of the chain: -1 for the site itself, else the index of its last partner.
        int end = -1;
        int next = f.sites[siteIndex].partner;
        for (size_t n = 0; next >= 0 && n <= f.partners.size(); ++n) {
            end = next;
            next = f.partners[size_t(next)].partner;
        }
        f.partners.push_back(site);
        const int added = int(f.partners.size() - 1);
        if (end < 0)
            f.sites[siteIndex].partner = added;
        else
            f.partners[size_t(end)].partner = added;
    }

    kxNearIndex near_;
    double scale_[3] = {1, 1, 1};
};

double GULPLength(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// ---- output

struct TableInfo {
    bool charge = false;     // the table has a charge column
    bool occupancy = false;  // the table has an occupancy column
};

// Reads the coordinate table whose keyword line was read last into `frame`: five header lines,
// then rows up to the dashes. Rows of the kind of the first row (cores, as a rule) are the atoms;
// a row of the other kind (a shell) is kept as the site partner of the atom at its place. The
// optimisation flags "*" between the columns are passed over. False when the table is broken.
bool ReadTable(kxLineSource& src, const kxGulpElementOf& element, const double lengths[3], kxFrame& frame,
               TableInfo* info)
{
    std::string line;
    for (int k = 0; k < 5; ++k) {
        if (!src.Next(line)) return false;
        info->charge = info->charge || GULPHas(line, "Charge");
        info->occupancy = info->occupancy || GULPHas(line, "Occupancy");
    }
    GULPSiteIndex sites;
    sites.Scale(lengths);
    char kind = 0;
    std::vector<std::string_view> all, w;
    while (true) {
        if (!src.Next(line)) return false;  // a table cut by the end of the file
        if (GULPHas(line, "-----------------")) return true;
        kxSplitViews(line, all);
        w.clear();
        for (std::string_view v : all)
            if (v != "*") w.push_back(v);
        if (w.size() < 6) return false;
        kxSite s;
        for (int i = 0; i < 3; ++i)
            if (!kxParseReal(w[3 + i].data(), w[3 + i].size(), &s.pos[i])) return false;
        s.type = element(std::string(w[1]));
        const char k = w[2].empty() ? 0 : w[2][0];
        s.csType = k == 's' ? CSTYPE_SHELL : CSTYPE_CORE;
        if (info->charge && w.size() > 6) {
            s.hasCharge = true;
            s.charge = kxNumber(w[6]);
        }
        // A table without an occupancy column holds whole atoms.
        s.occupancy = info->occupancy && w.size() > 7 ? kxNumber(w[7]) : 1.0;
        if (!kind) kind = k;
        if (k == kind)
            sites.AddSite(frame, s);
        else
            sites.AddPartner(frame, s);  // a shell with no core at its place is left out
    }
}

// The charges of `from` given to the sites of `to` that have none, site by site.
void KeepCharges(const kxFrame& from, kxFrame& to)
{
    auto take = [](const std::vector<kxSite>& a, std::vector<kxSite>& b) {
        if (a.size() != b.size()) return;
        for (size_t i = 0; i < a.size(); ++i)
            if (!b[i].hasCharge && a[i].hasCharge) {
                b[i].hasCharge = true;
                b[i].charge = a[i].charge;
            }
    };
    take(from.sites, to.sites);
    take(from.partners, to.partners);
}

}  // namespace

bool kxParseGulpOutput(kxLineSource& src, int target, kxGulpOutput& out, const kxGulpElementOf& elementIn)
{
    const kxGulpElementOf element = OrTable(elementIn);
    kxStructure& s = out.structure;
    double vectors[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    bool selected = true;
    bool haveTable = false, fractional = false;
    kxFrame frame;
    std::string line;
    auto has = [&](const char* heading) { return line.find(heading) != std::string::npos; };
    while (src.Next(line)) {
        if (has("Input for Configuration")) {
            ++out.configurations;
            selected = kxInteger(WordAfterEquals(line)) == target;
        }
        if (has("Output for configuration")) {
            const size_t at = line.find("configuration");
            auto words = kxSplit(line.substr(at + 13));
            selected = !words.empty() && kxInteger(words[0]) == target;
        }
        if (!selected) continue;
        enum { None, Periodicity, Vectors, Fractional, Cartesian } section = None;
        if (has("Dimensionality")) section = Periodicity;
        if (has("Cartesian lattice vectors (Angstroms)")) section = Vectors;
        if (has("Fractional coordinates of asymmetric unit") || has("Final asymmetric unit coordinates") ||
            has("Final fractional coordinates of atoms :"))
            section = Fractional;
        if (has("Final cartesian coordinates of atoms")) section = Cartesian;

        if (section == Periodicity) {
            out.pbcDim = kxInteger(WordAfterEquals(line));
        } else if (section == Vectors) {
            if (!src.Next(line)) return false;
            for (int i = 0; i < 3; ++i) {
                if (!src.Next(line)) return false;
                auto w = kxSplit(line);
                for (int j = 0; j < 3; ++j) vectors[i][j] = j < int(w.size()) ? kxNumber(w[size_t(j)]) : 0.0;
            }
        } else if (section == Fractional || section == Cartesian) {
            // A later table replaces the earlier one: the final coordinates win.
            const double lengths[3] = {GULPLength(vectors[0]), GULPLength(vectors[1]), GULPLength(vectors[2])};
            const double unit[3] = {1, 1, 1};
            kxFrame next;
            TableInfo info;
            if (!ReadTable(src, element, section == Fractional ? lengths : unit, next, &info)) return false;
            if (haveTable && !info.charge) KeepCharges(frame, next);
            frame = std::move(next);
            fractional = section == Fractional;
            haveTable = true;
            out.chargesRead = out.chargesRead || info.charge;
        }
    }
    if (!haveTable || frame.sites.empty()) return false;
    s.frames.clear();
    s.frames.push_back(std::move(frame));
    s.fractional = fractional;
    s.group = 1;
    if (out.pbcDim == 0) {
        s.cellKind = kxCellKind::None;
    } else {
        // Periodic, also when the output names no dimensionality; a cell without vectors keeps the
        // unit vectors.
        s.cellKind = kxCellKind::Vectors;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) s.vectors[i][j] = vectors[i][j];
    }
    return true;
}

// ---- input

bool kxParseGulpInput(kxLineSource& src, kxGulpInput& out, const kxGulpElementOf& elementIn)
{
    const kxGulpElementOf element = OrTable(elementIn);
    kxStructure& s = out.structure;
    s.cellKind = kxCellKind::Constants;
    s.fractional = true;
    s.siteNames = true;
    s.group = 1;
    s.frames.emplace_back();
    kxFrame& frame = s.frames.back();
    enum { kSpace = 1, kCell = 2, kCoords = 4, kConnect = 8, kLibrary = 16, kSpecies = 32 };
    int mask = 0;
    bool keywordFound = false, pending = false, haveBlock = false;
    int atomNumber = 0;
    std::string line;
    std::vector<std::string_view> w;
    auto words = [&w](const std::string& l) -> std::vector<std::string_view>& {
        kxSplitViews(l, w);
        return w;
    };
    auto elementOfLine = [&](const std::string& l) {
        auto& v = words(l);
        return v.empty() ? -1 : element(std::string(v[0]));
    };

    // One atom line of a coordinate block (its words in w): label, kind word, x, y, z, charge.
    // False, told with its line, for a row short of a coordinate (a file cut inside it), which
    // would place its atom at 0 there.
    auto atomLine = [&](GULPSiteIndex& sites, int type) {
        kxSite site;
        site.type = type;
        site.label = wxString::FromUTF8(w[0].data(), w[0].size());
        size_t c = 1;
        double probe;
        // The kind word may be left out: the coordinates then follow the label.
        if (w.size() > 1 && !kxParseReal(w[1].data(), w[1].size(), &probe)) {
            if (w[1].find("shel") != std::string_view::npos) site.csType = CSTYPE_SHELL;
            c = 2;
        }
        kxStepDamage shortRow;
        if (!kxRowHas(kxTokens(line), c + 1, 3, src.LineNumber(), &shortRow)) {
            kxGetUi().Message(kxLineSaidAlone(shortRow.words));
            return false;
        }
        for (int i = 0; i < 3; ++i) site.pos[i] = kxNumber(w[c + size_t(i)]);
        if (c + 3 < w.size()) {
            site.hasCharge = true;
            site.charge = kxNumber(w[c + 3]);
            out.hasCharges = true;
        }
        site.number = ++atomNumber;
        sites.Add(frame, site);
        return true;
    };

    while (pending || src.Next(line)) {
        pending = false;
        if (!keywordFound) {
            out.keywordLine = wxString::FromUTF8(line);
            keywordFound = line.empty() || line[0] != '#';
        }
        if (!line.empty() && line[0] == '#') {
            src.FreeText();  // a comment
            continue;
        }
        const std::string low = kxLower(line);
        auto has = [&](const char* option) { return low.find(option) != std::string::npos; };
        enum { None, Space, Cell, Frac, Cart, Conn, Libr, Spec, Outp } act = None;
        if (!(mask & kSpace) && has("spac")) act = Space;
        if (!(mask & kCell) && has("cell")) act = Cell;
        if (!(mask & kCoords) && has("frac")) act = Frac;
        if (!(mask & kCoords) && has("cart")) act = Cart;
        if (!(mask & kConnect) && has("conn")) act = Conn;
        if (!(mask & kLibrary) && has("libr")) act = Libr;
        if (!(mask & kSpecies) && has("spec")) act = Spec;
        if (has("outp")) act = Outp;

        switch (act) {
        case None: break;
        case Space: {
            mask |= kSpace;
            if (!src.Next(line)) break;
            out.groupGiven = true;
            out.groupText = wxString::FromUTF8(kxTrim(line));
            auto& v = words(line);
            const int number = v.empty() ? 0 : kxInteger(v[0]);
            if (number > 0) {
                s.group = number;
            } else {
                int origin = 1, axis = 0, choice = -1, named = -1;
                char code[8] = {0};
                s.group = GetSpcGrpNr(out.groupText, &origin, &axis, code, &choice, &named);
                s.groupSymbol = out.groupText;
            }
            break;
        }
        case Cell: {
            mask |= kCell;
            if (!src.Next(line)) break;
            auto& v = words(line);
            for (size_t i = 0; i < 6; ++i) s.constants[i] = i < v.size() ? kxNumber(v[i]) : 0.0;
            break;
        }
        case Frac:
        case Cart: {
            mask |= kCoords;
            const bool cart = act == Cart;
            out.molecule = cart;
            GULPSiteIndex sites;
            if (!cart) sites.Scale(s.constants);
            atomNumber = 0;
            haveBlock = true;
            while (src.Next(line)) {
                // A comment in a fractional block is passed over; in a Cartesian one it ends it.
                if (!cart && !line.empty() && line[0] == '#') continue;
                const int type = elementOfLine(line);
                // A ghost or vacancy has no potential in a GULP job: refused by its name, as an
                // unknown species is.
                if (type < 1 && (type == kxNoAtomSite || GULPUnknownAtom(w))) {
                    kxGetUi().Message(kxNoElementMessage(src.LineNumber(), w[0]));
                    return false;
                }
                if (type < 1) {
                    pending = true;
                    break;
                }
                if (!atomLine(sites, type)) return false;
            }
            break;
        }
        case Conn: {
            mask |= kConnect;
            bool more = true, first = true;
            while (more && (first || GULPHas(kxLower(line), "conn"))) {
                auto& v = words(line);
                kxGulpBond b;
                b.i = v.size() > 1 ? kxInteger(v[1]) : 0;
                b.j = v.size() > 2 ? kxInteger(v[2]) : 0;
                const std::string_view t = v.size() > 3 ? v[3] : std::string_view();
                if (t.find("single") != std::string_view::npos) b.type = 1;
                if (t.find("resonant") != std::string_view::npos) b.type = 7;
                out.bonds.push_back(b);
                first = false;
                more = src.Next(line);
            }
            // The line after the connect lines is read as any other.
            pending = more;
            break;
        }
        case Libr: {
            mask |= kLibrary;
            auto& v = words(line);
            out.libraryName = v.size() > 1 ? wxString::FromUTF8(v[1].data(), v[1].size()) : wxString();
            break;
        }
        case Spec:
            mask |= kSpecies;
            while (src.Next(line)) {
                if (elementOfLine(line) < 1) {
                    pending = true;
                    break;
                }
                _gulpSpeciesOrder o;
                o.species = wxString::FromUTF8(w[0].data(), w[0].size());
                // The kind word may be left out ("H 0.4"): the species is then a core.
                double probe;
                const size_t c = w.size() > 1 && kxParseReal(w[1].data(), w[1].size(), &probe) ? 1 : 2;
                if (c == 2 && w.size() > 1) o.kind = wxString::FromUTF8(w[1].data(), w[1].size());
                if (w.size() > c) o.charge = wxString::FromUTF8(w[c].data(), w[c].size());
                out.speciesOrder.push_back(o);
            }
            break;
        case Outp: {
            bool more = true, appended = false;
            while (more && GULPHas(kxLower(line), "output")) {
                out.outputLines += wxString::FromUTF8(line) + "\n";
                appended = true;
                more = src.Next(line);
            }
            // The line after the output lines is read as any other.
            pending = appended && more;
            break;
        }
        }
    }
    if (!haveBlock || frame.sites.empty()) return false;
    if (out.molecule) {
        s.cellKind = kxCellKind::None;
        s.fractional = false;
    }
    return true;
}

// ---- archive

bool kxParseBioArchive(kxLineSource& src, kxBioArchive& out, const kxGulpElementOf& elementIn)
{
    const kxGulpElementOf element = OrTable(elementIn);
    kxStructure& s = out.structure;
    std::string first, second, line;
    // A run of zeros passed over leaves out the frame whose text it cuts: from its title line (the
    // third line, or the one after the two "end" lines that close a frame) to the next.
    if (src.File() && src.LinesRead() == 0)
        src.File()->LeaveOutCutSteps([lineNo = 0, ends = 0](std::string_view l) mutable {
            const bool end = kxTrim(std::string(l)) == "end";
            const bool starts = !end && (++lineNo == 3 || ends >= 2);
            if (end) lineNo = 3;
            ends = end ? ends + 1 : 0;
            return starts;
        });
    if (!src.Next(first) || !src.Next(second)) return false;
    if (GULPHas(second, "PBC")) out.periodic = kxLower(WordAfterEquals(second)) != "off";
    std::vector<std::string_view> w;
    int group = 1, origin = 1, axis = 0;
    wxString symbol;
    kxStepDamage why;  // of the frame that ended the reading
    while (src.Next(line)) {
        // The title line: the frame's energy is its last word.
        const size_t blank = line.find_last_of(' ');
        const double energy = kxNumber(blank == std::string::npos ? std::string_view(line)
                                                                  : std::string_view(line).substr(blank + 1));
        kxFrame frame;
        // Blank lines at the end of the file start no frame.
        bool started = !kxTrim(line).empty();
        bool whole = src.Next(line);
        started = started || (whole && !kxTrim(line).empty());
        whole = whole && src.Next(line);
        if (!whole) {
            if (started) why = kxStepDamage::FileCut();
            break;
        }
        if (out.periodic) {
            kxSplitViews(line, w);
            double k[6] = {0, 0, 0, 90, 90, 90};
            for (size_t i = 0; i < 6; ++i) k[i] = i + 1 < w.size() ? kxNumber(w[i + 1]) : k[i];
            frame.hasCell = true;
            kxCellFromConstants(k, frame.cellVec);
            if (s.frames.empty()) std::copy(k, k + 6, s.constants);
            group = 1, origin = 1, axis = 0;
            symbol.clear();
            if (w.size() > 7) {
                // A cell line without a group symbol (as most writers leave it) means P1.
                int choice = -1, named = -1;
                char code[8] = {0};
                symbol = wxString::FromUTF8(w[7].data(), w[7].size());
                symbol.Replace("(", "");
                symbol.Replace(")", "");
                group = GetSpcGrpNr(symbol, &origin, &axis, code, &choice, &named);
            }
            if (!src.Next(line)) {
                why = kxStepDamage::FileCut();
                break;
            }
        }
        bool closed = false;
        do {
            if (GULPHas(line, "end")) {
                closed = true;
                break;
            }
            kxSplitViews(line, w);
            kxSite site;
            if (!w.empty()) site.type = element(std::string(w[0]));
            // The name is free; the element stands again before the charge.
            if (site.type < 0 && w.size() >= 9) site.type = element(std::string(w[7]));
            if (site.type < 0) {
                kxGetUi().Message(kxNoElementMessage(src.LineNumber(), w.empty() ? std::string_view() : w[0]));
                return false;
            }
            for (size_t i = 0; i < 3 && why.empty(); ++i) {
                const std::string_view word = i + 1 < w.size() ? w[i + 1] : std::string_view();
                if (!kxParseReal(word.data(), word.size(), &site.pos[i]))
                    why = kxStepDamage::At(src.LineNumber(), wxString::Format("\"%s\" is not a number", wxString::FromUTF8(std::string(word.substr(0, 30)))));
            }
            if (!why.empty()) break;
            frame.sites.push_back(site);
        } while (src.Next(line));
        // A frame that the end of the file cuts before its "end" line is left out.
        if (why.empty() && !closed) why = kxStepDamage::FileCut();
        if (why.empty() && frame.sites.empty()) why = kxStepDamage::At(src.LineNumber(), "the frame holds no atoms");
        if (!why.empty()) break;
        // The atoms of a trajectory are matched by their order: a frame of another size ends it.
        if (!s.frames.empty() && frame.sites.size() != s.frames.front().sites.size()) {
            why = kxStepDamage::At(src.LineNumber(), wxString::Format("%zu atoms, not the %zu of the first frame", frame.sites.size(), s.frames.front().sites.size()));
            break;
        }
        s.frames.push_back(std::move(frame));
        out.energies.push_back(energy);
        src.Next(line);  // the line after "end"
    }
    if (s.frames.empty()) {
        // A damaged first frame leaves nothing to show: what is wrong, with its line.
        if (why.LineDamaged()) out.error = kxLineSaidAlone(why.words);
        return false;
    }
    if (!why.empty()) out.damage = kxDamagedFrameNote(s.frames.size(), why);
    s.fractional = false;
    if (!out.periodic) {
        s.cellKind = kxCellKind::None;
    } else if (s.frames.size() == 1) {
        // One frame: a crystal of its own cell and group, its Cartesian positions turned into cell
        // coordinates of that cell.
        s.cellKind = kxCellKind::Constants;
        s.group = group;
        s.origin = origin;
        s.axis = axis;
        s.groupSymbol = symbol;
    } else {
        s.cellKind = kxCellKind::Vectors;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) s.vectors[i][j] = s.frames.front().cellVec[i][j];
    }
    return true;
}

// ---- importers

kxGulpReader::kxGulpReader(mol* record, KorvixMolecule* document) : kxQcImporter(record, document) {}

kxGulpElementOf kxGulpReader::ElementOf() const
{
    if (!prefs) return {};
    return [this](const std::string& word) { return Element(word); };
}

void kxGulpReader::Refuse()
{
    record->fileType = FMT_NONE;
    record->dataKind = 0;
}

void kxGulpReader::Finish(bool crystal)
{
    mol* m = record;
    if (crystal) {
        helper.Create_Gitter(m);
        if (doc) helper.Calc_AllBonds(m, 0, doc->prefsIndex);
    }
    m->info += wxString::Format("%d Atoms found\n", int(m->atoms->GetCount()));
    const preference* set =
        prefs ? prefs->Return_Prefs(unsigned(doc && doc->prefsIndex > 0 ? doc->prefsIndex : 0)) : nullptr;
    if (set && set->first_step && m->steps && !m->steps->IsEmpty()) {
        m->curStep = 1;
        m->curGStep = m->steps->Item(0);
    }
}

bool kxGulpReader::Read_Output(int* configIndex, int fileType)
{
    mol* m = record;
    block_file* file = lineBuf.File();
    if (!m || !file) return false;
    m->showCell = true;
    m->showSymbols = false;
    m->showNumbers = false;
    file->seekg();
    kxLineSource src(file);
    const int index = configIndex && *configIndex > 0 ? *configIndex : 0;
    kxGulpOutput out;
    const bool read = kxParseGulpOutput(src, index + 1, out, ElementOf());
    // A further configuration opens the file once more.
    if (configIndex && out.configurations >= index + 2) *configIndex = index + 1;
    const wxString info = m->info;
    if (!read || !(kxLeaveOutNoAtoms(out.structure) && kxStoreStructure(m, out.structure, doc ? doc->frame : nullptr))) {
        Refuse();
        return false;
    }
    m->info = info;
    m->pbcDim = out.pbcDim;
    m->fileType = fileType;
    const bool crystal = out.structure.cellKind != kxCellKind::None;
    m->dataKind |= crystal ? DATA_CRYSTAL : DATA_MOLECULE;
    if (out.chargesRead) {
        m->hasCharge1 = true;
        m->charge1Name = "Elementar Charge";
    }
    Finish(crystal);
    return true;
}

GULP::GULP(mol* record, KorvixMolecule* document, int mode, int* configIndex) : kxGulpReader(record, document)
{
    // Every reading starts the document's GULP job afresh.
    if (doc) doc->gulpJob = std::make_unique<GulpJob>();
    if (mode == GULP_MODE_NONE || !record) return;
    bool read = false;
    if (mode == GULP_MODE_INPUT)
        read = Read_Config();
    else if (mode == GULP_MODE_ARCHIVE)
        read = Read_BioArchive();
    else
        read = Read_Output(configIndex, FMT_GULP);
    if (read && doc) kxGulpRefill(*doc->gulpJob, doc, record);
}

bool GULP::Read_Config()
{
    mol* m = record;
    block_file* file = lineBuf.File();
    if (!m || !file) return false;
    kxLineSource src(file);
    kxGulpInput in;
    const bool read = kxParseGulpInput(src, in, ElementOf());
    if (doc && doc->gulpJob) {
        GulpJob& job = *doc->gulpJob;
        job.keywordLine = in.keywordLine;
        job.libraryName = in.libraryName;
        job.outputLines = in.outputLines;
        job.speciesOrder = in.speciesOrder;
    }
    if (!read) {
        Refuse();
        return false;
    }
    if (!in.molecule && in.structure.group != 1) {
        // A group without a setting cannot be expanded: the person is told, the file is refused.
        if (in.structure.group < 1) {
            kxReportReadError("GULP input", "no space group is named \"" + in.groupText + "\".");
            Refuse();
            return false;
        }
        cryst probe;
        probe.SetSpaceGroup(in.structure.group);
        if (!helper.Get_NSymOpsStr(&probe, in.structure.group, nullptr, nullptr, 1, 0, false)) {
            Refuse();
            return false;
        }
    }
    const wxString info = m->info;
    if (!(kxLeaveOutNoAtoms(in.structure) && kxStoreStructure(m, in.structure, doc ? doc->frame : nullptr))) {
        Refuse();
        return false;
    }
    m->info = info;
    m->pbcDim = in.molecule ? 0 : -1;
    m->fileType = FMT_GULP;
    m->dataKind |= in.molecule ? DATA_MOLECULE : DATA_CRYSTAL;
    if (in.hasCharges) {
        m->hasCharge1 = true;
        m->charge1Name = "Elementar Charge";
    }
    if (in.molecule && !in.bonds.empty()) {
        // Connect lines name atoms by their number in the file; a line naming an atom that is not
        // one of the atoms shown (a shell, a number past the end) is dropped.
        std::unordered_map<int, kvo_atom*> byNumber;
        for (kvo_atom* a : *m->atoms) byNumber.emplace(a->GetNum(), a);
        for (const kxGulpBond& b : in.bonds) {
            auto i = byNumber.find(b.i), j = byNumber.find(b.j);
            if (i == byNumber.end() || j == byNumber.end() || i->second == j->second) continue;
            FileBond(i->second, j->second, b.type);
        }
    }
    Finish(!in.molecule);
    return true;
}

bool GULP::Read_BioArchive()
{
    mol* m = record;
    block_file* file = lineBuf.File();
    if (!m || !file) return false;
    file->seekg();
    kxLineSource src(file);
    kxBioArchive arc;
    if (!kxParseBioArchive(src, arc, ElementOf())) {
        if (!arc.error.empty()) kxGetUi().Message(arc.error);
        Refuse();
        return false;
    }
    const wxString info = m->info;
    if (!(kxLeaveOutNoAtoms(arc.structure) && kxStoreStructure(m, arc.structure, doc ? doc->frame : nullptr))) {
        Refuse();
        return false;
    }
    m->info = info;
    m->pbcDim = arc.periodic ? 3 : 0;
    m->fileType = FMT_GULP;
    const bool crystal = arc.structure.cellKind != kxCellKind::None;
    m->dataKind |= crystal ? DATA_CRYSTAL : DATA_MOLECULE;
    double lo = arc.energies.front(), hi = lo;
    for (size_t k = 0; k < arc.energies.size() && k < m->steps->GetCount(); ++k) {
        m->steps->Item(k)->energy1 = arc.energies[k];
        lo = std::min(lo, arc.energies[k]);
        hi = std::max(hi, arc.energies[k]);
    }
    m->energy1Name = "E(tot)";
    m->hasEnergy1 = true;
    if (doc) doc->Set_ColorScaleRange(lo, hi);
    Finish(crystal && arc.structure.frames.size() == 1);
    if (arc.structure.frames.size() > 1) m->info += wxString::Format("%d Steps found\n", int(arc.structure.frames.size()));
    if (!arc.damage.empty()) kxGetUi().Tell(arc.damage);
    return true;
}

CASTEP::CASTEP(mol* record, KorvixMolecule* document, int mode, int* configIndex) : kxGulpReader(record, document)
{
    if (mode == -1 || !record) return;
    if (mode == 0) {
        Read_Input(record, document, mode);
        return;
    }
    Read_Output(configIndex, FMT_CASTEP);
}
