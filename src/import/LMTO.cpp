/*
 * Turns a keyword file or a control file into a crystal and later loads the grid files found
 * beside it. The constructor reads the lines in one pass and collects group, setting and cell
 * constants in the members, which the helper methods share, while the independent atoms go into
 * the current step. TakeGroup and TakeSetting must have filled the free length and angle counts
 * before GroupFitsCell can judge the cell. Make_Crystal then expands the atoms, and ScanFolder
 * registers the grid files as pages, whose numbers are read by Read_IsoData.
 */
#include "import/LMTO.h"

#include "base/kxTextBuffer.h"
#include "base/kxUi.h"
#include "document/ImportMode.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "import/ReadStructure.h"
#include "model/VolumeData.h"
#include "model/block_file.h"
#include "model/mol.h"
#include "symmetry/Symetry.h"

#include <wx/filename.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {


// The text after the n-th "=" of a line (blanks after the "=" passed over) up to a blank or, when
// given, the letter `stop`; empty when the line has fewer "=".
std::string_view AfterEquals(std::string_view line, int n, char stop = ' ')
{
    // Each round moves `at` just behind the next "=". For "ATOM=Si Z=14R=2.5", n = 2 with stop 'R'
    // gives "14", also when no blank separates the two entries.
    size_t at = 0;
    for (int k = 0; k < n; ++k) {
        at = line.find('=', at);
        if (at == std::string_view::npos) return {};
        ++at;
    }
    while (at < line.size() && line[at] == ' ') ++at;
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != stop) ++end;
    return line.substr(at, end - at);
}

// The text after the n-th "=" of a line to its end.
std::string_view RestAfterEquals(std::string_view line, int n)
{
    size_t at = 0;
    for (int k = 0; k < n; ++k) {
        at = line.find('=', at);
        if (at == std::string_view::npos) return {};
        ++at;
    }
    return line.substr(at);
}

const char* LMTOGroupSymbol(int group)
{
    // The sign of a group number only marks the origin choice, so the table is indexed by its
    // absolute value.
    const int row = std::abs(group);
    return row < SYMDB_ROWS ? symdb[row].symbol : "";
}

}  // namespace

lmto::lmto(mol* record, KorvixMolecule* document, int mode) : kxQcImporter(record, document)
{
    if (mode == -1 || !record || !record->atoms || !lineBuf.File()) return;
    mol* m = record;
    m->showCell = true;
    m->curStep = 1;
    if (!m->steps || m->steps->GetCount() == 0) m->curGStep = NewStep();
    if (!m->curGStep) m->curGStep = m->steps->Item(0);
    atomL* independent = m->curGStep->atomLagen.get();
    helper.Clear_AtomL(independent, true);
    // The local holder keeps the cell alive until the constructor returns, so `cell` stays valid
    // even after m->cell is reset on the early exits.
    auto cellHolder = std::make_shared<cryst>();
    cryst* cell = cellHolder.get();
    m->cell = cellHolder;
    cell->SetOrigin(1);
    lineBuf.Rewind();

    std::vector<Class> classes;
    std::vector<Site> sites;
    double vectors[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    double factor = 1.0;
    // `pending` means the current line has not been examined yet, so the loop must take it up
    // without calling Next, which would lose it.
    bool ok = true, pending = false;

    while (ok && (pending || lineBuf.Next())) {
        pending = false;
        const std::string_view line = lineBuf.View();
        // An ASW control file is named CTRL too, and says so in its version line: its lattice
        // lines are laid out otherwise, so it is left to the ASW reader without a word.
        if (mode != LMTO_MODE_SPCGRP && line.rfind("VERS", 0) == 0 && line.find("ASW-") != std::string_view::npos) {
            m->cell.reset();
            return;
        }
        if (mode == LMTO_MODE_SPCGRP) {
            // Keywords are matched on an upper-case copy; ReadKeywordAtom gets the unchanged line,
            // so the label keeps its case.
            std::string upper(line);
            for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
            const kxTokens words(upper);
            // A line that gives C beside A describes the hexagonal cell of a rhombohedral group.
            bool givesC = false;
            for (size_t w = 1; w <= words.Count(); ++w) givesC = givesC || words.Word(w).rfind("C=", 0) == 0;
            for (size_t w = 1; w <= words.Count() && ok; ++w) {
                const std::string_view word = words.Word(w);
                const size_t eq = word.find('=');
                const std::string_view value = eq == std::string_view::npos ? std::string_view() : word.substr(eq + 1);
                auto begins = [&](const char* key) { return word.rfind(key, 0) == 0; };
                if (word.find("SPCGRP=") != std::string_view::npos) {
                    ok = TakeGroup(cell, wxString::FromUTF8(value.data(), value.size()), givesC);
                    // The group's default angles go in first, and an ALPHA=, BETA= or GAMMA= word
                    // read later replaces them. The remainder keeps the index inside the table
                    // whatever the number is.
                    angles_[0] = angles_[1] = symdb[std::abs(group_) % SYMDB_ROWS].defAngle;
                    angles_[2] = symdb[std::abs(group_) % SYMDB_ROWS].defGamma;
                }
                if (ok && word.find("IORIGIN=") != std::string_view::npos) {
                    if (value.find('2') != std::string_view::npos) {
                        // A negative number stands for the second origin: 227 becomes -227. Taking
                        // the absolute value first keeps the sign right if the word appears twice.
                        group_ = -std::abs(group_);
                        cell->SetOrigin(2);
                    } else {
                        cell->SetOrigin(1);
                    }
                    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
                    // The operators depend on the origin, so they are fetched again after it has
                    // changed.
                    ok = TakeSetting(cell);
                    angles_[0] = angles_[1] = symdb[std::abs(group_) % SYMDB_ROWS].defAngle;
                    angles_[2] = symdb[std::abs(group_) % SYMDB_ROWS].defGamma;
                }
                // The factor applies to the lengths read after this word; those already read are
                // not rescaled.
                if (word.find("ATUNITS=") != std::string_view::npos) factor = value == "T" ? kxBohr : 1.0;
                if (begins("A=")) a_ = kxNumber(value) * factor;
                if (begins("B=")) b_ = kxNumber(value) * factor;
                if (begins("C=")) c_ = kxNumber(value) * factor;
                if (begins("ALPHA=")) angles_[0] = kxNumber(value);
                if (begins("BETA=")) angles_[1] = kxNumber(value);
                if (begins("GAMMA=")) angles_[2] = kxNumber(value);
            }
            // Lengths the lattice ties together follow a: with no free length, A=5.4 alone gives b
            // = c = 5.4, and with one, only b follows. Doing this after each line makes it work
            // whether the group or the lengths come first.
            if (settingKnown_ && freeLengths_ == 0) b_ = c_ = a_;
            if (settingKnown_ && freeLengths_ == 1) b_ = a_;
            if (ok && line.find("ATOM=") != std::string_view::npos) ReadKeywordAtom(line);
        } else if (line.find("SPCGRP=") != std::string_view::npos) {
            const std::string_view text = AfterEquals(line, 1);
            ok = TakeGroup(cell, wxString::FromUTF8(text.data(), text.size()));
        } else if (line.find("CLASS ") != std::string_view::npos) {
            // ReadClasses stops at the SITE line and ReadSites starts from that same line, so
            // nothing may advance the reader between the two calls.
            ReadClasses(&classes);
            ReadSites(classes, &sites);
            // ReadSites stops on the first line that is not its own, and that line may open
            // another category.
            pending = !lineBuf.Exhausted();
        } else if (line.find("ALAT=") != std::string_view::npos) {
            ReadLattice(cell, vectors);
        }
        if (lineBuf.Exhausted()) break;
    }
    if (!ok) {
        // The group has no setting: the file gives no crystal.
        helper.Clear_AtomL(independent, true);
        m->cell.reset();
        return;
    }

    if (mode != LMTO_MODE_SPCGRP) {
        // Sites are Cartesian in units of ALAT: cell coordinates through the PLAT vectors.
        double inverse[3][3];
        // With vectors that cannot be inverted the positions are kept as read. Otherwise, for
        // vectors (0, .5, .5), (.5, 0, .5) and (.5, .5, 0), the site (.5, .5, 0) is the third
        // vector itself and becomes (0, 0, 1).
        const bool solvable = kxInvert3(vectors, inverse);
        for (const Site& s : sites) {
            double f[3] = {s.pos[0], s.pos[1], s.pos[2]};
            if (solvable) kxCartToFrac(inverse, s.pos, f);
            auto* a = new kvo_atom(s.type);
            a->SetPos(f[0], f[1], f[2], 0);
            a->SetOccupation(1.0);
            a->SetCharge1(0.0, 0);
            a->SetCharge2(0.0, 0);
            a->SetMagMom1(0.0, 0);
            a->SetMagMom2(0.0, 0);
            independent->Append(a);
        }
    }
    cell->SetLattice(a_, b_, c_, angles_[0], angles_[1], angles_[2]);
    // The signed number goes in here, replacing the absolute value TakeSetting stored, so the
    // origin choice is passed on to the cell.
    cell->SetSpaceGroup(group_);
    // A control file lists every site; a group whose setting does not fit its cell (a centred
    // group on primitive vectors) would put atoms where there are none, so such a cell is P1.
    if (mode != LMTO_MODE_SPCGRP && !GroupFitsCell(cell)) {
        group_ = 1;
        cell->SetSpaceGroup(1);
        cell->SetOrigin(1);
        cell->SetNaxis(0);
        cell->settingCode.clear();
        // Fetches the operators and free counts of group 1, so that none of the rejected group's
        // remain in use.
        TakeSetting(cell);
    }
    // Without independent atoms there is nothing to expand, and the grid files are not looked for
    // either.
    if (independent->GetCount() == 0) return;
    if (doc && doc->frame) doc->frame->Make_Crystal(doc);
    m->info += wxString::Format("%d Atoms found\n", int(m->atoms->GetCount()));
    m->info += wxString("Spcgrp ") + LMTOGroupSymbol(group_) + "\n";
    ScanFolder();
}

bool lmto::TakeGroup(cryst* cell, const wxString& text, bool hexagonal)
{
    int origin = 1, axis = 0, namedChoice = -1, namedAxis = -1;
    char code[8] = {0};
    group_ = GetSpcGrpNr(text, &origin, &axis, code, &namedChoice, &namedAxis);
    // Axis 0 replaces the axes named by the symbol, but only for a group whose table row lists a
    // choice of axes.
    if (hexagonal && group_ > 0 && group_ < SYMDB_ROWS && symdb[group_].axisCount > 0) axis = 0;
    // Origin and axis must be in the cell before TakeSetting, which reads both back from it to
    // choose the operators.
    cell->SetOrigin(origin);
    cell->SetNaxis(axis);
    cell->settingCode = wxString::FromUTF8(code);
    return TakeSetting(cell);
}

bool lmto::TakeSetting(cryst* cell)
{
    cell->SetSpaceGroup(std::abs(group_));
    // Besides the operators this fills freeLengths_ and freeAngles_, which the constructor uses to
    // tie lengths and GroupFitsCell to test the cell.
    settingKnown_ = helper.Get_NSymOpsStr(cell, std::abs(group_), &freeLengths_, &freeAngles_, cell->GetOrigin(),
                                          cell->GetNaxis(), false);
    return settingKnown_;
}

void lmto::ReadKeywordAtom(std::string_view line)
{
    // Entries are found by counting "=" signs, not by name: "ATOM=Si Z=14 X=0.25 0.25 0.25" gives
    // the label, the atomic number and the three coordinates in turn. Their order in the line
    // therefore matters.
    auto* a = new kvo_atom();
    const std::string_view label = AfterEquals(line, 1);
    a->SetCLabel(wxString::FromUTF8(label.data(), label.size()));
    a->SetType(kxInteger(AfterEquals(line, 2)));
    const kxTokens rest(RestAfterEquals(line, 3));
    a->SetPos(rest.Real(1), rest.Real(2), rest.Real(3), 0);
    a->SetCharge2(0.0, 0);
    a->SetMagMom1(0.0, 0);
    a->SetMagMom2(0.0, 0);
    // An occupation word behind the coordinates begins with a mark (a bracket) that is not read.
    const std::string_view occupation = rest.Word(4);
    // A fourth word "(0.5" gives 0.5; without one the site is fully occupied.
    a->SetOccupation(!occupation.empty() && static_cast<unsigned char>(occupation[0]) > ' '
                         ? kxNumber(occupation.substr(1))
                         : 1.0);
    record->curGStep->atomLagen->Append(a);
}

void lmto::ReadClasses(std::vector<Class>* classes)
{
    classes->clear();
    auto take = [&]() {
        Class c;
        c.name = std::string(AfterEquals(lineBuf.View(), 1));
        const std::string_view zText = AfterEquals(lineBuf.View(), 2, 'R');
        const int z = kxInteger(zText);
        // A number outside 0 to 109 becomes -1. The class is still kept, so its sites are found by
        // name and not dropped.
        c.type = z >= 0 && z <= 109 ? z : -1;
        kxKnownElement(*this, c.type, lineBuf.LineNumber(), zText);
        classes->push_back(c);
    };
    // The first class stands on the CLASS line itself, which is already current, so it is taken
    // before the reader moves.
    take();
    // Each class may be followed by a line of its own options.
    auto next = [&]() {
        lineBuf.Next();
        if (lineBuf.Has("IDMOD")) lineBuf.Next();
    };
    next();
    while (!lineBuf.Exhausted() && !lineBuf.Has("SITE ")) {
        if (lineBuf.Has("ATOM=")) take();
        next();
    }
}

void lmto::ReadSites(const std::vector<Class>& classes, std::vector<Site>* sites)
{
    // The category's lines: its first line and the lines that go on with a blank in front.
    for (bool first = true; !lineBuf.Exhausted(); first = false) {
        const std::string_view line = lineBuf.View();
        // A line without a leading blank, or an empty one, ends the category. It stays current for
        // the caller; the first line is exempt because it begins with the category's name.
        if (!first && (line.empty() || line[0] != ' ')) return;
        if (line.find("ATOM=") != std::string_view::npos) {
            const std::string_view name = AfterEquals(line, 1);
            // Sites refer to classes by name. Of two classes with the same name the first is used,
            // and a site whose class is not listed is left out.
            auto c = std::find_if(classes.begin(), classes.end(), [&](const Class& k) { return k.name == name; });
            if (c != classes.end()) {
                Site s;
                s.type = c->type;
                const kxTokens numbers(RestAfterEquals(line, 2));
                for (int k = 0; k < 3; ++k) s.pos[k] = numbers.Real(size_t(k) + 1);
                sites->push_back(s);
            }
        }
        lineBuf.Next();
    }
}

void lmto::ReadLattice(cryst* cell, double vectors[3][3])
{
    // Only the cell is scaled by ALAT. `vectors` stays in units of ALAT because the site positions
    // are in those units, and the constructor inverts it to convert them.
    const double alat = kxNumber(AfterEquals(lineBuf.View(), 1)) * kxBohr;
    for (int row = 0; row < 3; ++row) {
        lineBuf.Next();
        // The first vector follows the "=" on the ALAT line's successor; the next two lines hold
        // bare numbers.
        const kxTokens t(row == 0 ? RestAfterEquals(lineBuf.View(), 1) : lineBuf.View());
        for (int k = 0; k < 3; ++k) {
            vectors[row][k] = t.Real(size_t(k) + 1);
            cell->boxVec[row][k] = vectors[row][k] * alat;
        }
    }
    double rows[3][3];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) rows[i][k] = vectors[i][k] * alat;
    cell->SetBoxshape(BOXSHAPE_VECTORS);
    double k[6];
    // Yields three lengths, then three angles. The vectors (0, .5, .5), (.5, 0, .5) and (.5, .5,
    // 0) give lengths of 0.7071 ALAT and angles of 60 degrees.
    kxConstantsFromCell(rows, k);
    a_ = k[0];
    b_ = k[1];
    c_ = k[2];
    for (int i = 0; i < 3; ++i) angles_[i] = k[3 + i];
    cell->SetLattice(a_, b_, c_, angles_[0], angles_[1], angles_[2]);
    cell->SetSpaceGroup(group_);
    helper.Generate_RotMat(cell);
}

bool lmto::GroupFitsCell(const cryst* cell) const
{
    const int g = std::abs(group_);
    // Group 1 allows any cell, and numbers outside the table's groups have no lattice to compare
    // with.
    if (g <= 1 || g >= 231) return true;
    const double a = double(cell->GetXLatt()), b = double(cell->GetYLatt()), c = double(cell->GetZLatt());
    const double al = double(cell->GetAlpha()), be = double(cell->GetBeta()), ga = double(cell->GetGamma());
    // The tolerance is relative: 5.4000 and 5.4004 agree, as 0.0004 is below 0.00054, while 5.4000
    // and 5.4010 do not.
    auto same = [](double x, double y) { return std::fabs(x - y) <= 1e-4 * std::max(std::fabs(x), std::fabs(y)); };
    auto right = [](double angle, double want) { return std::fabs(angle - want) < 0.01; };
    if (freeLengths_ == 0 && !(same(a, b) && same(a, c))) return false;
    if (freeLengths_ == 1 && !same(a, b)) return false;
    const double def = symdb[g].defAngle, defGamma = symdb[g].defGamma;
    // On these axes the three angles only have to equal each other, so the default angles are not
    // consulted.
    if (cell->GetNaxis() == 1) return right(al, be) && right(al, ga);
    switch (freeAngles_) {
    case 0: return right(al, def) && right(be, def) && right(ga, defGamma);
    // Any one of the angles may be the free one: 90, 101, 90 has two right angles and passes, 60,
    // 60, 60 has none and fails.
    case 1: return int(right(al, 90.0)) + int(right(be, 90.0)) + int(right(ga, 90.0)) >= 2;
    default: return true;
    }
}

void lmto::ScanFolder()
{
    mol* m = record;
    wxFileName file = SourceFile();
    std::vector<wxFileName> elf, rho;
    // The search may change `file`, since it gets its address; the result becomes the record's
    // file name and the starting point of the RHO* search. When this first search returns false,
    // the scan ends here.
    if (!kxCompanionFiles(&file, "ELF*", &elf)) return;
    if (m->fileName) *m->fileName = file;
    kxCompanionFiles(&file, "RHO*", &rho);
    for (std::vector<wxFileName>* list : {&elf, &rho})
        for (wxFileName& f : *list)
            if (doc) doc->Init_Module(SURF_LMTO_CHARGE, &f, 4096);
    if (m->surfData)
        for (const auto& page : m->surfData->pages)
            m->info += wxString(page->dataKind == SURF_LMTO_CHARGE ? "LMTO CHAGRE" : "Unkwn") + "-Module\n";
}

int lmto::Read_IsoData(mol* rec, kxGridPage* page)
{
    if (!rec || !page) return -1;
    page->isoValue = 0.5;
    const wxString path = page->dataFile;
    block_file reader;
    if (!reader.ropen(path)) {
        kxGetUi().Message("Can not find file " + path + "!\n");
        return -1;
    }
    kxLineBuffer lines(&reader);
    lines.Next();
    const kxTokens counts(lines.View());
    const int nz = counts.Int(1), ny = counts.Int(2), nx = counts.Int(3);
    // A value takes a character and a separator at least.
    const wxULongLong size = wxFileName(path).GetSize();
    // Zero points marks unusable counts. Otherwise the count is compared with the file size before
    // any memory is taken: a 10 x 10 x 10 grid is refused if the file has fewer than 1000 bytes.
    const uint64_t points = nx > 0 && ny > 0 && nz > 0 ? uint64_t(nx) * uint64_t(ny) * uint64_t(nz) : 0;
    if (points == 0 || size == wxInvalidSize || points > size.GetValue()) {
        kxGetUi().Message(path + ": " +
                          (points == 0 ? wxString("grid counts of 0 or less") : wxString("more values than the file can hold")));
        return -1;
    }
    auto set = std::make_shared<kxGridSet>();
    set->nx = nx;
    set->ny = ny;
    set->nz = nz;
    set->count = int64_t(points);
    set->values.assign(size_t(points), 0.0);
    lines.Skip(2);
    kxTokens t(lines.View());
    size_t next = 1;
    bool first = true;
    // The loops follow the order of the values in the file, so their nesting must not be changed.
    for (int ix = 0; ix < nx; ++ix)
        for (int iy = 0; iy < ny; ++iy)
            for (int iz = 0; iz < nz; ++iz) {
                // Values are taken word by word across line ends, so a line may hold any number of
                // them and need not end with a grid row.
                if (next > t.Count()) {
                    lines.Next();
                    t.Split(lines.View());
                    next = 1;
                }
                // A line without numbers, and every point past the end of a short file, give 0.
                const double v = t.Real(next++);
                // Stored with x fastest, unlike the file. With nx = 4 and ny = 3, the point (1, 2,
                // 1) goes to 1 + 4 * (2 + 3 * 1) = 21.
                set->values[size_t(ix) + size_t(nx) * (size_t(iy) + size_t(ny) * size_t(iz))] = v;
                // The first value sets both limits, so a grid of only positive or only negative
                // values does not get 0 in its range.
                if (first || v > set->maxValue) set->maxValue = v;
                if (first || v < set->minValue) set->minValue = v;
                first = false;
            }
    reader.close();
    page->curSet = 0;
    // The page receives the set only once it is filled, so the earlier exits hand it no partial
    // grid.
    page->TakeSets({set});
    return 0;
}
