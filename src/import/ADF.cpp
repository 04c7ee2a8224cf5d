/*
 * Turns an ADF output into atoms, geometry steps, charges and vibrations, and loads the volumetric
 * grids found next to it. The constructor does the text import in two passes over one shared line
 * buffer: geometry blocks first, then, after a rewind, charges and normal modes, which need the
 * finished atom list and step count. Finish then registers the companion grid files as pages
 * without reading their values. Read_IsoData fills such a page later, taking a text dump through
 * Read_T41Data or a cube through the common cube reader. Atoms are matched by their position in
 * the list throughout, so its order must not change between steps.
 */
#include "import/ADF.h"
#include "base/kxLineSaid.h"

#include "import/ReadStructure.h"
#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/FreqUnits.h"
#include "model/VolumeData.h"
#include "model/block_file.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Display bit of a step that shows the atom's charge.
constexpr int kShowCharge = 4;

// Gives the document's own reader, which the document keeps owning. Without a document the result
// is null, and the constructor then stops at its File() test.
block_file* ADFReaderOf(KorvixMolecule* doc) { return doc ? doc->inFile.get() : nullptr; }

// The length is passed along because a string_view need not end in a zero byte.
wxString ADFText(std::string_view s) { return wxString::FromUTF8(s.data(), s.size()); }

// Looks only at the first character after an optional sign and an optional point: "-.25" loses "-"
// and ".", and the "2" decides. The rest of the word is not checked, so this tells a row of values
// from a row of text but does not validate a number.
bool ADFIsNumber(std::string_view w)
{
    if (!w.empty() && (w[0] == '-' || w[0] == '+')) w.remove_prefix(1);
    if (!w.empty() && w[0] == '.') w.remove_prefix(1);
    return !w.empty() && w[0] >= '0' && w[0] <= '9';
}

// Puts one grid set into a page. The page's dataFile must be filled beforehand, as the set takes
// its name from it, and the set is moved away in the last statement, so nothing may touch it after
// that.
void FillPage(kxGridPage* page, std::shared_ptr<kxGridSet> set, const double origin[3])
{
    for (int k = 0; k < 3; ++k) page->gridOrigin[k] = origin[k];
    set->name = wxFileName(page->dataFile).GetFullName();
    page->dataMode = 1;
    page->isoValue = 0.5;
    page->TakeSets({std::move(set)});
}

}  // namespace

// Works on character codes: digits, the point and the signs lie at or below 64, letters above.
// "1.C" loses "1." and then goes through kxAdfLabelB, while a token that starts with a letter
// comes back whole, without being cut.
std::string_view kxAdfLabelA(std::string_view token)
{
    if (token.empty() || static_cast<unsigned char>(token[0]) > 64) return token;
    size_t i = 0;
    while (i < token.size() && static_cast<unsigned char>(token[i]) <= 64) ++i;
    // A token without any letter, such as "12", ends up empty here, and Element() answers -1 for
    // it.
    token.remove_prefix(i);
    return kxAdfLabelB(token);
}

// Keeps the leading run of characters above code 64: "C.1" gives "C", and a token starting with a
// digit gives an empty view. The result points into the caller's text and is valid only as long as
// that text is.
std::string_view kxAdfLabelB(std::string_view token)
{
    size_t i = 0;
    while (i < token.size() && static_cast<unsigned char>(token[i]) > 64) ++i;
    return token.substr(0, i);
}

adf::adf(mol* record, KorvixMolecule* document, int mode)
    : import_func(record), doc(document), helper(document ? document->frame : nullptr), record(record),
      lineBuf(ADFReaderOf(document))
{
    kxCore* core = document ? document->frame : nullptr;
    if (core && core->atomPrefs) prefs = core->atomPrefs->prefsData.get();
    // The members are already set at this point, so an object made with mode -1 can still serve
    // Read_IsoData.
    if (mode == -1 || !record || !record->atoms || !record->steps || !lineBuf.File()) return;
    // The first geometry block appends its atoms and later blocks address them by index, so the
    // list has to be emptied before reading.
    helper.Clear_AtomL(record->atoms.get(), false);

    // Pass 1: the geometry blocks, from the line after the one the detection recognised. A block
    // that cannot be read ends it, told with its line; the blocks before it are kept.
    int blocks = 0;
    kxStepDamage damage;
    // A run of zeros passed over leaves out the geometry block whose text it cuts: from a block's
    // heading to the next.
    lineBuf.LeaveOutCutStepsAfterHere([](std::string_view l) {
        auto has = [&](const char* key) { return l.find(key) != std::string_view::npos; };
        return has("Coordinates on Geometry Cycle") || has("Coordinates in Geometry Cycle") ||
               (has(" G E O M E T R Y  ***") && has("Molecule  ***")) || has("Coordinates (Cartesian)");
    });
    while (!refused && lineBuf.Next()) {
        Block kind = Block::None;
        if (lineBuf.Has("Coordinates on Geometry Cycle") || lineBuf.Has("Coordinates in Geometry Cycle"))
            kind = Block::Cycle;
        // The geometry section prints the input atoms of every molecule alike ("Linear",
        // "Planar", "3D"), so all of them are read.
        if (lineBuf.Has(" G E O M E T R Y  ***") && lineBuf.Has("Molecule  ***")) kind = Block::Linear;
        if (lineBuf.Has("Coordinates (Cartesian)")) kind = Block::Cartesian;
        if (kind != Block::None && !ReadGeometry(kind, &blocks, &damage)) break;
    }
    // When this call returns true, the import ends before the charges, the modes and Finish.
    if (refused || kxTellStepDamage(*this, size_t(blocks), damage)) return;
    if (blocks == 0) return;  // no whole block: no atoms, nothing to show

    // Pass 2: charges and normal modes, over the whole file.
    if (!record->steps->IsEmpty()) {
        // Pass 1 has moved the buffer on through the file, and the tables of pass 2 may stand
        // before the place where it stopped.
        lineBuf.Rewind();
        lineBuf.Next();
        while (lineBuf.Next()) {
            Block kind = Block::None;
            if (lineBuf.Has("Gross Charges per Atom")) kind = Block::Charges;
            if (lineBuf.Has("Vibrations and Normal Modes")) kind = Block::Modes;
            // Each charge table goes to the last step read, whatever its place in the file: with 5
            // blocks the index is 4.
            if (kind == Block::Charges) ReadCharges(blocks - 1);
            if (kind == Block::Modes) {
                record->hasVibrations = true;
                // Must come before Get_ADFVibration, which takes nVib as the number of modes to
                // expect and may lower it afterwards.
                Eval_VibNum(record);
                record->vibAtoms = record->atoms;
                Get_ADFVibration(record);
                record->vibMode = 1;
            }
        }
    }
    Finish(blocks);
}

// Gives -1 for an empty label and also for every label when no preferences are loaded, so callers
// must treat a negative type as unknown.
int adf::Element(std::string_view label) const
{
    if (!prefs || label.empty()) return -1;
    return prefs->ident_atom(ADFText(label), unsigned(doc ? doc->prefsIndex : 0));
}

// Collects the rows in a local list and touches the record only after the closing line and the
// atom count have been checked. The first block creates the atoms; later ones only add a position
// to the same atoms, row by row.
bool adf::ReadGeometry(Block kind, int* blocks, kxStepDamage* damage)
{
    mol* m = record;
    const bool first = *blocks == 0;
    // Token positions count from 1. These defaults fit the Linear rows: label in token 2,
    // coordinates in tokens 3 to 5.
    size_t labelToken = 2, firstCoord = 3;
    switch (kind) {
    case Block::Cycle:
        lineBuf.Next();
        labelToken = 1, firstCoord = 2;
        break;
    case Block::Cartesian:
        lineBuf.Skip(5);
        // Cartesian rows take their coordinates from tokens 6 to 8; tokens 3 to 5 are passed over.
        labelToken = 2, firstCoord = 6;
        break;
    default:
        // The current line is tested before the next one is read. Without an "Angstrom" line the
        // search runs to the end of the file, no closing line follows, and the block is dropped.
        while (!lineBuf.Has("Angstrom") && lineBuf.Next()) {}
        lineBuf.Next();
        break;
    }
    // The rows of the block are read whole first: a block with a row that cannot be read, another
    // count of atoms, or cut by the end of the file is no step, moves no atom and ends the reading.
    struct Row {
        int type;
        double p[3];
    };
    std::vector<Row> rows;
    kxTokens t;
    bool closed = false;
    while (lineBuf.NextOfFile()) {
        if ((lineBuf.Has(">>>>") || lineBuf.Has("Z-matrix")) && kind != Block::Cartesian) {
            closed = true;
            break;
        }
        if ((kind == Block::Cartesian && lineBuf.Has("----------------")) ||
            (kind == Block::Linear && lineBuf.Length() <= 2)) {
            closed = true;
            break;
        }
        t.Split(lineBuf.View());
        // A line of blanks ends a block as its closing line does.
        if (t.Count() == 0) {
            closed = true;
            break;
        }
        const std::string_view word = t.Word(labelToken);
        const int type = Element(kind == Block::Cartesian ? kxAdfLabelB(word) : kxAdfLabelA(word));
        if (!first && (type < 0 || type > 109)) {
            // A later block's row whose label is no element is a damaged row, as a number is.
            *damage = kxStepDamage::Said(lineBuf.LineNumber(), kxNoElementMessage(lineBuf.LineNumber(), word));
            return false;
        }
        // In a later block the type is already known to lie in 0 to 109 here, so a failure at this
        // point concerns the first block, and `damage` stays as it was.
        if (!kxKnownElement(*this, type, lineBuf.LineNumber(), word)) return false;
        Row r{type, {0, 0, 0}};
        if (!kxRowReals(t, firstCoord, 3, lineBuf.LineNumber(), r.p, damage)) {
            // A row that nothing follows is one the end of the file cuts: a cut block.
            if (lineBuf.Ended() || !lineBuf.NextOfFile()) *damage = kxStepDamage::FileCut();
            // For the first block only damage to a line itself is kept; otherwise the import ends
            // quietly with no block read.
            if (first && !damage->LineDamaged()) damage->clear();
            return false;
        }
        rows.push_back(r);
    }
    // The rows ran out before a closing line. A cut first block leaves `damage` unset, as no
    // earlier step exists to be kept.
    if (!closed) {
        if (!first) *damage = kxStepDamage::FileCut();
        return false;
    }
    if (rows.empty()) {
        *damage = kxStepDamage::At(lineBuf.LineNumber(), "the block holds no atoms");
        return false;
    }
    // Rows are paired with atoms by index below, so a different count would read past the atom
    // list or leave atoms without a position in this step.
    if (!first && rows.size() != m->atoms->GetCount()) {
        *damage = kxStepDamage::At(lineBuf.LineNumber(), wxString::Format("%zu atoms, not the %zu of the first block", rows.size(), m->atoms->GetCount()));
        return false;
    }
    auto* step = new _gstep;
    helper.Init_GStep(step, nullptr);
    m->steps->Append(step);
    // Counted only now that the block is accepted. k counts from 1 while step indices start at 0,
    // hence k - 1 below: the first block writes step 0.
    const int k = ++*blocks;
    size_t j = 0;
    for (const Row& r : rows) {
        kvo_atom* atom = nullptr;
        if (first) {
            atom = new kvo_atom();
            atom->SetNum(int(doc ? doc->nextAtomNum : long(j) + 1));
        } else {
            atom = m->atoms->Item(j);
        }
        if (doc) ++doc->nextAtomNum;
        atom->SetType(r.type);
        atom->SetPos(r.p[0], r.p[1], r.p[2], k - 1);
        if (first) m->atoms->Append(atom);
        ++j;
    }
    // After the last block this leaves the final geometry as the current step.
    m->curGStep = step;
    return true;
}

// Hands out the numbers in atom order, going to the next line when the present one is used up.
// With 3 numbers on the first line, the fourth atom finds next = 4 above the count of 3 and starts
// again at token 1 of the following line.
void adf::ReadCharges(int step)
{
    mol* m = record;
    if (step < 0) return;
    lineBuf.Skip(2);
    kxTokens t(lineBuf.View());
    // An empty line means no table: hasCharge1 and the charge name are not set by this call.
    if (t.Count() == 0) return;
    size_t next = 1;
    bool more = true;
    for (kvo_atom* a : *m->atoms) {
        if (more && next > t.Count()) {
            // The charges go on over the following lines, one or several to a line, up to a line
            // that holds no number.
            lineBuf.Next();
            t.Split(lineBuf.View());
            next = 1;
            more = t.Count() > 0 && ADFIsNumber(t.Word(1));
        }
        // Once a line without a number is met, the remaining atoms get 0 and no more lines are
        // consumed.
        const double q = more ? t.Real(next++) : 0.0;
        a->SetCharge1(q, step);
        a->SetOrDShow(kShowCharge, step);
    }
    m->hasCharge1 = true;
    m->charge1Name = "Gross Charge";
}

// Three atoms give 3 * 3 - 6 = 3; two atoms give 0, which is raised to 1.
void adf::Eval_VibNum(mol* m)
{
    const int n = m && m->atoms ? int(m->atoms->GetCount()) : 0;
    m->nVib = 3 * n - 6;
    if (m->nVib <= 0) m->nVib = 1;
}

// Reads the table in groups of up to three modes side by side: a line of frequencies, one line
// passed over, then one line per atom. The modes of a group join the set only when all atom lines
// were there.
void adf::Get_ADFVibration(mol* m)
{
    lineBuf.Skip(6);
    auto* set = new _freq_set;
    set->title = "ADF-Vibration";
    for (int i = 0; i < 3; ++i) set->q[i] = kxWavenumberSetFactors[i];
    m->freqSets.Append(set);
    const int total = m->nVib;
    int q = 0;
    kxTokens t;
    while (q < total) {
        // With nVib from Eval_VibNum the total is a multiple of 3 or exactly 1, so a group has
        // three columns or, in the latter case, one.
        const int columns = std::min(3, total - q);
        if (!lineBuf.Next()) break;
        t.Split(lineBuf.View());
        std::vector<std::unique_ptr<_freqinfo>> modes;
        for (int c = 0; c < columns; ++c) {
            auto mode = std::make_unique<_freqinfo>();
            mode->label = "x";
            mode->flag = 0;
            mode->num = q;
            mode->freq = t.Real(size_t(c) + 1);
            modes.push_back(std::move(mode));
        }
        lineBuf.Next();
        bool cut = false;
        size_t k = 0;
        for (kvo_atom* a : *m->atoms) {
            // The index matches the place of this atom's vector in each mode's displacement list,
            // as both grow in the same loop.
            a->SetVibNum(int(k++));
            if (!lineBuf.Next()) {
                cut = true;
                break;
            }
            t.Split(lineBuf.View());
            for (int c = 0; c < columns; ++c) {
                // Token 1 is the atom's label, so the x components of the three modes stand in
                // tokens 2, 5 and 8.
                const size_t at = 2 + 3 * size_t(c);
                modes[size_t(c)]->disp.Append(new veca(t.Real(at), t.Real(at + 1), t.Real(at + 2)));
            }
        }
        // A table cut off by the end of the file keeps the modes read whole.
        if (cut) break;
        if (columns == 3) lineBuf.Skip(2);
        // The set takes over the modes here; those of a cut group are still held by their
        // unique_ptr and freed.
        for (auto& mode : modes) set->modes.Append(mode.release());
        q += columns;
    }
    // Brings the count down to the modes really read, keeping it at least 1.
    if (int(set->modes.GetCount()) < m->nVib) m->nVib = std::max(1, int(set->modes.GetCount()));
}

void adf::Finish(int blocks)
{
    mol* m = record;
    kxStepSummary(m, blocks);
    if (!m->charge1Name.empty()) m->info += m->charge1Name + "\n";
    if (m->atoms->IsEmpty()) return;

    wxFileName file = m->fileName ? *m->fileName : wxFileName(lineBuf.File()->GetPath());
    // The extension is added to the full name, not exchanged: "run.out" looks for "run.out.t41".
    wxFileName dump(file.GetFullPath() + ".t41");
    if (dump.FileExists() && dump.GetSize() != wxInvalidSize && dump.GetSize() > 0 && doc)
        doc->Init_Module(SURF_ADF_T41, &dump, 1024);
    std::vector<wxFileName> cubes;
    if (!kxCompanionFiles(&file, "*.cube", &cubes)) return;
    // The search gets the name through a pointer, so the record takes over what it holds
    // afterwards.
    if (m->fileName) *m->fileName = file;
    for (wxFileName& c : cubes)
        if (doc) doc->Init_Module(SURF_CPMD_CUBE, &c, 256);
    // Runs after both kinds of file are registered, so that the info text names the dump and the
    // cubes alike.
    if (m->surfData)
        for (const auto& page : m->surfData->pages) m->info += wxString(kxSurfTitle(page->dataKind)) + "-Module\n";
    if (doc) helper.Calc_AllBonds(m, 0, doc->prefsIndex);
}

// ---------------------------------------------------------------- volumetric data

int adf::Read_IsoData(mol* rec, kxGridPage* page)
{
    if (!rec || !page) return -1;
    page->isoValue = 0.5;
    // A page that is already filled is not read again; only its iso value goes back to 0.5.
    if (page->data) return 1;
    if (page->dataKind == SURF_ADF_T41) {
        // The dump registered beside the output: its name with ".t41".
        const wxString path = !page->dataFile.empty()
                                  ? page->dataFile
                                  : (rec->fileName ? rec->fileName->GetFullPath() : wxString()) + ".t41";
        // The dump gets a reader of its own, so the position in the document's output file is not
        // disturbed.
        block_file dump;
        if (!dump.ropen(path)) {
            kxGetUi().Message("Can not find file " + path + "!\n");
            return -1;
        }
        int n[3] = {0, 0, 0};
        long count = 0;
        double origin[3] = {0, 0, 0};
        std::string error;
        std::vector<double> values = Read_T41Data(&n[0], &n[1], &n[2], &count, &dump, origin, &error);
        dump.close();
        // An empty vector is the sign of failure: a grid that is accepted has at least one point.
        if (values.empty()) {
            kxGetUi().Message(path + ": " + wxString::FromUTF8(error));
            return -1;
        }
        auto set = std::make_shared<kxGridSet>();
        set->nx = n[0], set->ny = n[1], set->nz = n[2];
        set->count = count;
        // Has to come before the values are moved into the set, and after the test for an empty
        // vector.
        const auto range = std::minmax_element(values.begin(), values.end());
        set->minValue = *range.first;
        set->maxValue = *range.second;
        set->values = std::move(values);
        FillPage(page, std::move(set), origin);
        helper.Create_Gitter(rec);
        return 1;
    }
    if (page->dataKind == SURF_CPMD_CUBE) {
        kxCube cube;
        std::string error;
        if (!kxReadCube(page->dataFile, &cube, true, &error) || cube.sets.empty()) {
            kxGetUi().Message(wxFileName::FileExists(page->dataFile)
                                  ? page->dataFile + ": " + wxString::FromUTF8(error.empty() ? "no data" : error)
                                  : "Can not find file " + page->dataFile + "!\n");
            return -1;
        }
        // Only the first set of the cube file is shown; the others are dropped with `cube`.
        FillPage(page, std::make_shared<kxGridSet>(std::move(cube.sets[0])), cube.origin);
        return 1;
    }
    kxGetUi().Message(page->dataFile + ": no data");
    return -1;
}

std::vector<double> adf::Read_T41Data(int* nx, int* ny, int* nz, long* nPoints, block_file* reader, double origin[3],
                                      std::string* error)
{
    kxLineBuffer in(reader);
    kxTokens t;
    double step[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    int counts[3] = {0, 0, 0};
    // Lengths of the dump are in Bohr.
    const double toAngstrom = kxBohr;
    for (int line = 1; line <= 32; ++line) {
        if (!in.Next()) {
            *error = "the dump ends in its header";
            return {};
        }
        t.Split(in.View());
        if (line == 4)
            for (int k = 0; k < 3; ++k) origin[k] = t.Real(size_t(k) + 1) * toAngstrom;
        if (line == 8 || line == 12 || line == 16) counts[(line - 8) / 4] = t.Int(1);
        if (line == 24 || line == 28 || line == 32)
            for (int k = 0; k < 3; ++k) step[(line - 24) / 4][k] = t.Real(size_t(k) + 1) * toAngstrom;
    }
    *nx = counts[0], *ny = counts[1], *nz = counts[2];
    *nPoints = 0;
    // A line the reader can take holds fewer than 200 characters, so at most 100 values.
    const uint64_t room = reader->GetLineCount() * 100;
    // Checked before any memory is reserved, so a damaged header cannot ask for a huge block. A
    // dump of 1000 lines has room for 100000 values, so counts of 50 x 50 x 50 = 125000 are
    // refused.
    if (counts[0] < 1 || counts[1] < 1 || counts[2] < 1 ||
        uint64_t(counts[0]) * uint64_t(counts[1]) * uint64_t(counts[2]) > room) {
        *error = "the grid counts are impossible for the file";
        return {};
    }
    const long total = long(counts[0]) * counts[1] * counts[2];
    while (!in.Has("Density")) {
        if (!in.Next()) {
            *error = "no \"Density\" section";
            return {};
        }
    }
    // Passes the line below the heading; the loop then starts with the one after it.
    in.Skip(1);
    std::vector<double> values;
    values.reserve(size_t(total));
    while (long(values.size()) < total && in.Next()) {
        t.Split(in.View());
        // Surplus numbers on the last line are ignored.
        for (size_t i = 1; i <= t.Count() && long(values.size()) < total; ++i) values.push_back(t.Real(i));
    }
    if (long(values.size()) < total) {
        *error = "the dump ends before its last value";
        return {};
    }
    *nPoints = total;

    // With a document the cell goes to its current record, which need not be the one this importer
    // was made for.
    mol* m = doc ? doc->CurMol() : record;
    auto cell = std::make_shared<cryst>();
    cell->SetOrigin(1);
    cell->SetSpaceGroup(1);
    cell->SetOSpaceGroup(1);
    cell->SetDisIso(origin[0], origin[1], origin[2]);
    double rows[3][3];
    // Each cell edge is the step vector times its count: 40 steps of 0.1 Angstrom span 4 Angstrom.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) rows[i][k] = step[i][k] * counts[i];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) cell->boxVec[i][k] = rows[i][k];
    double k[6];
    kxConstantsFromCell(rows, k);
    cell->SetLattice(k[0], k[1], k[2], k[3], k[4], k[5]);
    cell->SetBoxshape(BOXSHAPE_VECTORS);
    helper.Generate_RotMat(cell.get());
    if (m) m->cell = cell;
    return values;
}

// The range is only widened, so the caller must set `minimum` and `maximum` beforehand. Fewer than
// nPoints values come back when the file ends early, and the caller has to compare the size to
// notice it.
std::vector<double> adf::Read_OneCubeData(int* nx, int* ny, long* nPoints, double* maximum, double* minimum,
                                          block_file* reader)
{
    std::vector<double> values;
    if (!reader || *nPoints <= 0) return values;
    // A line the reader can take holds fewer than 200 characters, so at most 100 values.
    const uint64_t room = reader->GetLineCount() * 100;
    // The reservation is bounded by what the file can hold, so an excessive nPoints costs no
    // memory.
    values.reserve(size_t(std::min<uint64_t>(uint64_t(*nPoints), room)));
    kxLineBuffer in(reader);
    kxTokens t;
    while (long(values.size()) < *nPoints && in.Next()) {
        t.Split(in.View());
        for (size_t i = 1; i <= t.Count() && long(values.size()) < *nPoints; ++i) {
            const double v = t.Real(i);
            *minimum = std::min(*minimum, v);
            *maximum = std::max(*maximum, v);
            values.push_back(v);
        }
    }
    (void)nx;
    (void)ny;
    return values;
}
