/*
 * Fills a mol from a CPMD run, either from the program's output or from its input file, as the
 * constructor's mode decides. For an output, title lines select the kind of block, atom blocks
 * become steps, and after the last one a trajectory file can add further steps; then the folder is
 * searched for cube and MOLVIB files, the latter paired with the frequencies of the output. The
 * first atom block creates the atoms and fixes their order; later blocks, trajectory frames and
 * vibration rows find them by index. All readers share the position of the line buffer, so each
 * leaves it on the last line it has dealt with. Grid data of a cube page is loaded separately, on
 * request.
 */
#include "import/CPMD.h"
#include "base/kxLineSaid.h"

#include "base/kxConstants.h"
#include "base/kxUi.h"
#include "document/ImportMode.h"
#include "document/Korvix_molecule.h"
#include "import/ReadStructure.h"
#include "model/FreqUnits.h"
#include "model/VolumeData.h"
#include "model/block_file.h"
#include "model/mol.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Must stay above the titles: globals of one source file are initialized in order, and the titles
// are built from this string. A request for more than 30 blanks would be cut to 30; the widest gap
// used is 22.
const std::string kBlanks(30, ' ');
std::string Blanks(size_t n) { return kBlanks.substr(0, n); }

// The block titles of an output, blank for blank as the program prints them.
const std::string kGradient1 = "ATOM" + Blanks(10) + "COORDINATES" + Blanks(12) + "GRADIENTS";
// Differs from the other two in the singular GRADIENT as well as in its gaps.
const std::string kGradient2 = Blanks(2) + "ATOM" + Blanks(11) + "COORDINATES" + Blanks(21) + "GRADIENT";
const std::string kGradient3 = Blanks(3) + "ATOM" + Blanks(10) + "COORDINATES" + Blanks(16) + "GRADIENTS";
// The two coordinate titles differ by one blank before the closing star, 21 against 22.
const std::string kCoordinates1 = " *" + Blanks(22) + "ATOMIC COORDINATES" + Blanks(21) + "*";
const std::string kCoordinates2 = " *" + Blanks(22) + "ATOMIC COORDINATES" + Blanks(22) + "*";
const char* const kBlockEnd = "***************************";

// Cell angles are given as cosines: 0 stands for 90 degrees, -0.5 for 120.
double CPMDDegrees(double cosine) { return std::acos(do_acos(cosine)) * kxRadToDeg; }

// The text of a line from its n-th blank-separated token on (empty when it has fewer).
std::string_view FromToken(std::string_view line, int n)
{
    // Tokens count from 1 and only blanks separate them: for "SYMMETRY : SIMPLE CUBIC" and n = 3
    // the result is "SIMPLE CUBIC". It is a view into the given line, valid as long as that line's
    // text is.
    size_t i = 0;
    for (int k = 1;; ++k) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) return {};
        if (k == n) return line.substr(i);
        while (i < line.size() && line[i] != ' ') ++i;
    }
}

}  // namespace

// Mode -1 builds the object without reading anything. CPMD_MODE_INPUT reads an input file, any
// other mode an output. The rewind makes the result independent of where the document's reader
// stood.
carparmd::carparmd(mol* record, KorvixMolecule* document, int mode) : kxQcImporter(record, document)
{
    if (mode == -1 || !record || !record->atoms || !lineBuf.File()) return;
    lineBuf.Rewind();
    if (mode == CPMD_MODE_INPUT) {
        Read_Input(record, document);
        return;
    }
    ReadOutput();
}

// With make, k is ignored and a new atom goes to the end of the list, so callers must create atoms
// in the order 0, 1, 2. Without it an index past the end gives null, which Place accepts.
kvo_atom* carparmd::AtomAt(size_t k, bool make)
{
    if (make) {
        auto* a = new kvo_atom();
        record->atoms->Append(a);
        return a;
    }
    return k < record->atoms->GetCount() ? record->atoms->Item(k) : nullptr;
}

// The step counts from 0. Charges and magnetic moments are set to zero along with the position, so
// that the step has a value for each of them.
void carparmd::Place(kvo_atom* a, double x, double y, double z, int step)
{
    if (!a) return;
    a->SetPos(x, y, z, step);
    a->SetCharge1(0.0, step);
    a->SetCharge2(0.0, step);
    a->SetMagMom1(0.0, step);
    a->SetMagMom2(0.0, step);
}

// Reads one atom block as step number stepCount, counted from 1, starting with the buffer on the
// first row. The caller raises its own count only on true. On false the atoms are untouched, and
// damage tells whether the reading must end: while it is empty and nothing was refused, ReadOutput
// goes on, and the next block can still become the first step.
bool carparmd::ReadAtomLines(int stepCount, bool shortEnds, kxStepDamage* damage)
{
    const bool first = stepCount == 1;
    // The rows are read whole first: a block with a row that cannot be read, another count of
    // atoms, or cut by the end of the file is no step and moves no atom.
    struct Row {
        int type;
        double p[3];
    };
    std::vector<Row> rows;
    kxTokens t;
    for (;;) {
        if (lineBuf.Exhausted()) {
            if (!first) *damage = kxStepDamage::FileCut();
            return false;
        }
        // A row of stars ends both kinds of block; with shortEnds, as for gradients, a line of
        // fewer than four characters does too.
        if (lineBuf.Has(kBlockEnd) || (shortEnds && lineBuf.Length() < 4)) break;
        t.Split(lineBuf.View());
        const int type = Element(t.Word(2));
        // From the second block on an unknown element only ends the reading, and the steps so far
        // are kept. In the first block there is nothing to keep, and Known decides.
        if (!first && (type < 0 || type > 109)) {
            *damage = kxStepDamage::Said(lineBuf.LineNumber(), kxNoElementMessage(lineBuf.LineNumber(), t.Word(2)));
            return false;
        }
        if (!Known(type, t.Word(2))) return false;
        Row r{type, {0, 0, 0}};
        // A row is number, element, x, y, z: the three values start at token 3, and gradients
        // behind them are not read.
        if (!kxRowReals(t, 3, 3, lineBuf.LineNumber(), r.p, damage)) {
            // A row that nothing follows is one the end of the file cuts: a cut block.
            if (lineBuf.Ended() || !lineBuf.NextOfFile()) *damage = kxStepDamage::FileCut();
            // A first block that fails drops its damage, unless the line itself is damaged, and
            // the search for a readable block continues.
            if (first && !damage->LineDamaged()) damage->clear();
            return false;
        }
        rows.push_back(r);
        lineBuf.Next();
    }
    // Later blocks need exactly as many rows as there are atoms, since row k moves atom k.
    if (rows.empty() || (!first && rows.size() != record->atoms->GetCount())) {
        *damage = rows.empty() ? kxStepDamage::At(lineBuf.LineNumber(), "the block holds no atoms")
                               : kxStepDamage::At(lineBuf.LineNumber(), wxString::Format("%zu atoms, not the %zu of the first block", rows.size(), record->atoms->GetCount()));
        return false;
    }
    // The step is created only once every row has passed, so a rejected block leaves no empty step
    // behind.
    record->curGStep = NewStep();
    for (size_t k = 0; k < rows.size(); ++k) {
        kvo_atom* a = AtomAt(k, first);
        a->SetType(rows[k].type);
        // Coordinates are printed in bohr, and 1 bohr is about 0.529 angstrom. The number of the
        // block counts from 1, the index of the step from 0.
        Place(a, rows[k].p[0] * kxBohr, rows[k].p[1] * kxBohr, rows[k].p[2] * kxBohr, stepCount - 1);
    }
    return true;
}

void carparmd::ReadOutput()
{
    mol* m = record;
    m->showCell = true;
    enum Kind { None, Gradient, Coordinates, Cell, Symmetry, Frequencies };
    int stepCount = 0;
    kxStepDamage damage;  // why a block stopped the reading
    double angles[3] = {90.0, 90.0, 90.0};
    std::vector<double> frequencies;
    bool haveFrequencies = false, sawGradient = false;
    // A run of zeros passed over leaves out the step whose text it cuts: from its gradient block
    // (or the first coordinates block, when it comes before any) to the next.
    lineBuf.File()->LeaveOutCutSteps([seen = false](std::string_view l) mutable {
        auto has = [&](const std::string& key) { return l.find(key) != std::string_view::npos; };
        const bool starts = has(kGradient1) || has(kGradient2) || has(kGradient3) ||
                            (!seen && (has(kCoordinates1) || has(kCoordinates2)));
        seen = seen || starts;
        return starts;
    });

    while (lineBuf.Next()) {
        Kind kind = None;
        if (lineBuf.Has(kGradient1.c_str())) kind = Gradient;
        if (lineBuf.Has(kGradient2.c_str())) kind = Gradient;
        if (lineBuf.Has(kGradient3.c_str())) kind = Gradient;
        // A coordinates block can only supply the first step. Once there is one, further steps
        // come from gradient blocks alone.
        if (stepCount == 0 && (lineBuf.Has(kCoordinates1.c_str()) || lineBuf.Has(kCoordinates2.c_str())))
            kind = Coordinates;
        if (lineBuf.Has("CELL DIMENSION:")) kind = Cell;
        if (lineBuf.Has("SYMMETRY :")) kind = Symmetry;
        if (lineBuf.Has("HARMONIC FREQUENCIES [cm**-1]")) kind = Frequencies;

        switch (kind) {
        case Gradient:
            // One line on from the title stands the first atom row, where ReadAtomLines expects to
            // start.
            lineBuf.Next();
            if (ReadAtomLines(stepCount + 1, true, &damage)) ++stepCount;
            sawGradient = true;
            break;
        case Coordinates:
            lineBuf.Skip(2);
            if (ReadAtomLines(stepCount + 1, false, &damage)) ++stepCount;
            break;
        case Cell: {
            const kxTokens t(lineBuf.View());
            // Cell and Symmetry each build a new cryst and replace m->cell, so the later of the
            // two lines decides it. The angles live outside the switch, and a Symmetry line after
            // this one takes them over.
            auto cell = std::make_shared<cryst>();
            cell->SetOrigin(1);
            cell->SetDisIso(0, 0, 0);
            cell->SetBoxshape(BOXSHAPE_CONSTANTS);
            // Token 3 is a in bohr, tokens 4 and 5 are b and c relative to a, and tokens 6 to 8
            // the cosines. With 10, 1.5 and 0 for the first cosine, a is about 5.29 angstrom, b
            // about 7.94 and alpha 90 degrees.
            const double a = t.Real(3) * kxBohr;
            for (int k = 0; k < 3; ++k) angles[k] = CPMDDegrees(t.Real(size_t(6 + k)));
            cell->SetLattice(a, t.Real(4) * a, t.Real(5) * a, angles[0], angles[1], angles[2]);
            cell->SetLatticeTyp(6);
            m->cell = cell;
            break;
        }
        case Symmetry: {
            const kxTokens t(lineBuf.View());
            // A line that names no symmetry leaves the cell as it is.
            if (t.Count() < 3) break;
            auto cell = std::make_shared<cryst>();
            cell->SetOrigin(1);
            cell->SetDisIso(0, 0, 0);
            // The names contain blanks, so the whole rest of the line is searched and not just its
            // third word.
            const std::string_view rest = FromToken(lineBuf.View(), 3);
            auto has = [&](const char* w) { return rest.find(w) != std::string_view::npos; };
            // Stays -1 when neither a name nor a number fits; then no lattice type is set on the
            // new cell.
            int code = -1;
            auto right = [&](double gamma, int c) {
                angles[0] = angles[1] = 90.0;
                angles[2] = gamma;
                code = c;
            };
            if (has("TETRAGONAL"))
                right(90.0, 6);
            else if (has("SIMPLE CUBIC"))
                right(90.0, 1);
            else if (has("HEXAGONAL"))
                right(120.0, 4);
            else if (has("FACE CENTERED CUBIC"))
                right(90.0, 2);
            else if (has("BODY CENTERED CUBIC"))
                right(90.0, 3);
            else if (t.Word(3)[0] <= '9') {
                // Symmetry given as a number: 0 to 8 are taken as they stand, 12 becomes 9 and 14
                // becomes 10. The angles keep the values they had before.
                const int n = t.Int(3);
                if (n >= 0 && n <= 8) code = n;
                if (n == 12) code = 9;
                if (n == 14) code = 10;
            }
            if (code >= 0) cell->SetLatticeTyp(code);
            cell->SetAlpha(angles[0]);
            cell->SetBeta(angles[1]);
            cell->SetGamma(angles[2]);
            m->cell = cell;
            break;
        }
        case Frequencies: {
            lineBuf.Skip(2);
            // Sized once, from the atoms known at the first block; later blocks fill it again.
            if (!haveFrequencies) frequencies.assign(3 * m->atoms->GetCount(), 0.0);
            haveFrequencies = true;
            kxTokens t(lineBuf.View());
            size_t next = 1;
            // A line without any number gives one value 0.
            for (double& f : frequencies) {
                // The values run on over several lines: with three atoms there are nine, so at
                // four per line the loop takes 4, 4 and 1. A new line is fetched only when another
                // value is needed, which leaves the buffer on the last line used.
                if (next > t.Count()) {
                    lineBuf.Next();
                    t.Split(lineBuf.View());
                    next = 1;
                }
                f = t.Real(next++);
            }
            break;
        }
        case None:
            break;
        }
        // A refusal, a damaged block or the end of the file ends the loop; the steps counted by
        // then stay.
        if (refused || !damage.empty() || lineBuf.Exhausted()) break;
    }
    // A block that cannot be read ends the reading: the steps before it are kept and it is told
    // (after the question below, which would show at once what waits to be told).
    if (refused || stepCount == 0) {
        kxTellStepDamage(*this, 0, damage);
        return;
    }
    // Kept apart because ReadTrajectory raises stepCount, while the damage report is about the
    // steps of the output alone.
    const int outputSteps = stepCount;

    // The trajectory belongs to the gradient blocks of a run; it is offered once, after the output.
    if (sawGradient && kxGetUi().AskYesNo("Use Trajectory File?", "Your Choice")) ReadTrajectory(&stepCount);
    kxTellStepDamage(*this, size_t(outputSteps), damage);
    // The reading of a trajectory moves curGStep too, so it is set to the last of all steps here.
    if (m->steps && m->steps->GetCount() > 0) m->curGStep = m->steps->GetLast();

    m->info += wxString::Format("%d Atoms found\n", int(m->atoms->GetCount()));
    if (stepCount > 1) {
        m->curStep = stepCount;
        m->hasTrajectory = true;
        m->info += wxString::Format("%d Steps found\n", stepCount);
    }
    // A run without a cell has no cell frame.
    if (m->cell) helper.Create_Gitter(m);
    ScanFolder(frequencies);
}

// Takes a non-empty TRAJECTORY file beside the source, or else asks for one. Its frames are
// counted on from the steps already there: one step of output and 100 frames make 101 steps. A
// cancelled choice or a file that does not open leaves everything as it was.
void carparmd::ReadTrajectory(int* stepCount)
{
    mol* m = record;
    wxFileName file = SourceFile();
    file.SetFullName("TRAJECTORY");
    wxString path;
    if (file.FileExists() && file.GetSize() != wxInvalidSize && file.GetSize() > 0)
        path = file.GetFullPath();
    else
        path = kxGetUi().ChooseOpenFile("Open Trajectory File", "", "*");
    if (path.empty()) return;
    trajectory_ = std::make_unique<block_file>();
    if (!trajectory_->ropen(path)) return;
    kxLineBuffer lines(trajectory_.get());
    lines.Next();
    const size_t n = m->atoms->GetCount();
    // A line of at most two characters ends the frames. The test of n is needed as well: without
    // atoms no line would be consumed and the loop would not end.
    while (!lines.Exhausted() && lines.Length() > 2 && n > 0) {
        ++*stepCount;
        m->curGStep = NewStep();
        for (size_t k = 0; k < n; ++k) {
            const kxTokens t(lines.View());
            // One line per atom, in the order of the first block; token 1 is skipped and tokens 2
            // to 4 are the position in bohr.
            Place(AtomAt(k, false), t.Real(2) * kxBohr, t.Real(3) * kxBohr, t.Real(4) * kxBohr, *stepCount - 1);
            lines.Next();
        }
    }
    trajectory_->close();
}

// Takes in what lies beside the source file. When the search for cube files gives false, the scan
// ends there, without a look for MOLVIB files. The frequencies come from the output, since the
// modes are paired with them by number.
void carparmd::ScanFolder(const std::vector<double>& frequencies)
{
    mol* m = record;
    wxFileName file = SourceFile();
    std::vector<wxFileName> cubes, vibs;
    if (!kxCompanionFiles(&file, "*.cube", &cubes)) return;
    if (m->fileName) *m->fileName = file;
    for (wxFileName& c : cubes)
        if (doc) doc->Init_Module(SURF_CPMD_CUBE, &c, 256);
    // Read_CPMDvibs returns at once when the record has vibrations, so after the first file taken
    // the others are passed over.
    if (kxCompanionFiles(&file, "MOLVIB*", &vibs))
        for (const wxFileName& v : vibs) Read_CPMDvibs(m, v, frequencies);
    if (m->hasVibrations) m->info += "Vibrations found\n";
    if (m->surfData)
        for (const auto& page : m->surfData->pages)
            m->info += wxString(page->dataKind == SURF_CPMD_CUBE ? "CPMD Cube" : "Unkwn") + "-Module\n";
}

void carparmd::Read_CPMDvibs(mol* m, const wxFileName& file, const std::vector<double>& frequencies)
{
    if (!m || !m->atoms || m->hasVibrations) return;
    // The set goes into m->freqSets before the file is read and is filled through this pointer
    // afterwards.
    auto* set = new _freq_set;
    set->title = "CPMD-Vibration";
    for (int k = 0; k < 3; ++k) set->q[k] = kxWavenumberSetFactors[k];
    m->freqSets.Append(set);
    const size_t n = m->atoms->GetCount();
    // Provisional, three modes per atom; replaced by the real count once the file has been read.
    m->nVib = int(3 * n);
    m->vibAtoms = m->atoms;
    m->hasVibrations = true;

    block_file reader;
    if (!reader.ropen(file.GetFullPath())) {
        kxGetUi().Message("Can not find file " + file.GetFullPath() + "!\n");
        return;
    }
    kxLineBuffer lines(&reader);
    bool inBlock = false;
    int modeCount = 0;
    while (lines.Next()) {
        if (lines.Has("&FCON")) {
            inBlock = true;
            // Steps from the section's title to the row of the first atom.
            lines.Next();
        }
        if (lines.Has("&END")) inBlock = false;
        if (inBlock && !lines.Exhausted()) {
            auto* mode = new _freqinfo;
            ++modeCount;
            mode->num = modeCount;
            mode->flag = 0;
            // Modes past the frequencies of the output have none.
            mode->freq = size_t(modeCount) <= frequencies.size() ? frequencies[size_t(modeCount) - 1] : 0.0;
            mode->label = "--";
            // A mode takes one row per atom. The outer loop has already fetched the row of atom 0,
            // so only the later atoms advance the buffer; with three atoms that is two more lines,
            // and the next outer step reaches the following mode.
            for (size_t i = 0; i < n; ++i) {
                m->atoms->Item(i)->SetVibNum(int(i));
                if (i > 0) lines.Next();
                const kxTokens t(lines.View());
                // Displacements are stored doubled: 0.1 in the file becomes 0.2.
                mode->disp.Append(new veca(2.0 * t.Real(1), 2.0 * t.Real(2), 2.0 * t.Real(3)));
            }
            set->modes.Append(mode);
        }
        if (lines.Exhausted()) break;
    }
    reader.close();
    // The count of modes is what was read: a file of more or fewer modes than three per atom is
    // saved and read back with all of them.
    m->nVib = modeCount;
}

// Returns 0 when the page is filled, or -1 before any of its fields is set, when an argument is
// null or the cube cannot be read. The grid is moved out of the local cube into a shared set, so
// its values are not copied.
int carparmd::Read_IsoData(mol* rec, kxGridPage* page)
{
    if (!rec || !page) return -1;
    kxCube cube;
    if (!kxReadCubeOrTell(page->dataFile, &cube, true)) return -1;
    // The file's first data set; reading the page again replaces it.
    for (int k = 0; k < 3; ++k) page->gridOrigin[k] = cube.origin[k];
    page->isoValue = 0.5;
    page->curSet = 0;
    page->TakeSets({std::make_shared<kxGridSet>(std::move(cube.sets[0]))});
    return 0;
}

// Reads the &SYSTEM section for the unit and the cell, and each &ATOMS section as one step.
// Lengths count as bohr until an ANGSTROM line sets the factor to 1. An element that Known rejects
// ends the reading before the cell is built.
void carparmd::Read_Input(mol* m, KorvixMolecule* document)
{
    m->showCell = true;
    double factor = kxBohr;
    double a = 0, b = 0, c = 0, angles[3] = {90.0, 90.0, 90.0};
    int stepCount = 0;

    while (lineBuf.Next()) {
        if (lineBuf.Has("&SYSTEM")) {
            // A section the file ends inside ends the reading.
            while (lineBuf.Next() && !lineBuf.Exhausted() && !lineBuf.Has("&END")) {
                if (lineBuf.Has("ANGSTROM")) factor = 1.0;
                if (lineBuf.Has("CELL")) {
                    // Both keywords stand on the CELL line itself and must be looked up before
                    // Next moves on to the numbers.
                    const bool absolute = lineBuf.Has("ABSOLUTE");
                    const bool degree = lineBuf.Has("DEGREE");
                    lineBuf.Next();
                    const kxTokens t(lineBuf.View());
                    a = t.Real(1) * factor;
                    // Without ABSOLUTE, b and c are multiples of a: "10 1.5 2" in bohr makes b 15
                    // bohr, about 7.94 angstrom. With it they are lengths of their own.
                    b = absolute ? t.Real(2) * factor : t.Real(2) * a;
                    c = absolute ? t.Real(3) * factor : t.Real(3) * a;
                    for (int k = 0; k < 3; ++k) angles[k] = degree ? t.Real(size_t(4 + k)) : CPMDDegrees(t.Real(size_t(4 + k)));
                }
            }
        }
        if (lineBuf.Has("&ATOMS")) {
            ++stepCount;
            // Runs on through all species of the section: one O followed by two H get the indices
            // 0, 1 and 2. A later section finds the same atoms again by this number.
            size_t index = 0;
            m->curGStep = NewStep();
            const bool first = stepCount == 1;
            while (!lineBuf.Exhausted() && !lineBuf.Has("&END")) {
                if (lineBuf.Has("*")) {
                    std::string_view name = lineBuf.View();
                    // The element is what stands between the star and the first underscore:
                    // "*H_MT_PBE.psp" gives "H". The name is a view of the current line, so
                    // Element and Known have to use it before Next.
                    name = name.substr(0, name.find('_'));
                    if (!name.empty() && name.front() == '*') name.remove_prefix(1);
                    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
                    const int type = Element(name);
                    if (!Known(type, name)) return;
                    lineBuf.Next();
                    // A 0 as the first integer on the line after the species means that the number
                    // of atoms is on the line after that.
                    if (kxTokens(lineBuf.View()).Int(1) == 0) lineBuf.Next();
                    const int count = kxTokens(lineBuf.View()).Int(1);
                    for (int i = 0; i < count; ++i) {
                        // The buffer stands on the count, so each round first moves on to its
                        // atom's row. A file that ends early stops the rows whatever the count
                        // says.
                        if (!lineBuf.Next() || lineBuf.Exhausted()) break;
                        // A later section with more atoms than the first: the surplus is passed over.
                        if (first || index < m->atoms->GetCount()) {
                            const kxTokens t(lineBuf.View());
                            kvo_atom* a = AtomAt(index, first);
                            a->SetType(type);
                            Place(a, t.Real(1) * factor, t.Real(2) * factor, t.Real(3) * factor, stepCount - 1);
                        }
                        ++index;
                    }
                }
                lineBuf.Next();
            }
        }
        if (lineBuf.Exhausted()) break;
    }

    auto cell = std::make_shared<cryst>();
    cell->SetOrigin(1);
    cell->SetDisIso(0, 0, 0);
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    for (double& angle : angles)
        if (angle == 0.0) angle = 90.0;
    // A gamma of -0.5 can only be left here when DEGREE was given, as cosines are converted on
    // reading. It is taken as the cosine of 120 degrees.
    if (angles[2] == -0.5) angles[2] = 120.0;
    cell->SetLattice(a, b, c, angles[0], angles[1], angles[2]);
    cell->SetLatticeTyp(6);
    m->cell = cell;
    m->info += wxString::Format("%d Atoms found\n", int(m->atoms->GetCount()));
    // Comes after m->cell is set, because the helper gets nothing but the record to work from.
    helper.Create_Gitter(m);
    (void)document;
}
