#include "import/VASP.h"
#include "base/kxLineSaid.h"
#include "base/kxCutLine.h"

#include "base/kxConstants.h"
#include "import/ImportRecord.h"
#include "import/ReadStructure.h"
#include "import/VaspDosBlock.h"
#include "plot/PropertyModel.h"

#include "model/block_file.h"

#include "model/FileType.h"
#include "document/ImportMode.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "base/kxUi.h"
#include "model/mol.h"
#include "model/ElementData.h"
#include "model/MolHelp.h"
#include "model/kvo_cryst.h"
#include "model/kvogstep.h"

#include <wx/filename.h>

#include <algorithm>
#include <cmath>
#include <filesystem>


namespace {

// Direction, length and angles of an arrow along (dx, dy, dz): Alpha is the angle to +z, Beta the
// azimuth from +x (negative for dy < 0), both in degrees; a vector without x-y part has Beta 0.
kvo_bond VASPArrow(double dx, double dy, double dz, int type, int step)
{
    kvo_bond b;
    double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    double xy = std::sqrt(dx * dx + dy * dy);
    double alpha = len > 0 ? std::acos(std::clamp(dz / len, -1.0, 1.0)) * kxRadToDeg : 0.0;
    double beta = xy > 0 ? std::acos(std::clamp(dx / xy, -1.0, 1.0)) * kxRadToDeg : 0.0;
    if (dy < 0) beta = -beta;
    b.SetScale(len);
    b.SetAlpha(alpha);
    b.SetBeta(beta);
    b.SetDX(dx);
    b.SetDY(dy);
    b.SetDZ(dz);
    b.SetType(type);
    b.SetStNr(step);
    return b;
}

std::string ToStd(const wxString& s) { return std::string(s.utf8_str()); }

wxString DirOf(const wxString& path) { return wxFileName(path).GetPath(); }

// Empties an atom list and releases its atoms (the record's list does not own them on its own
// until the record goes).
void VASPReleaseAtoms(atomL* list)
{
    if (!list) return;
    const bool owned = list->GetDeleteContents();
    list->DeleteContents(true);
    list->Clear();
    list->DeleteContents(owned);
}

// Force arrows are drawn by their type: this one is the resulting vector (the "major" arrow).
constexpr int kForceArrowType = -13;

}  // namespace

// ================================================================== construction

vasp::vasp(kxCore* frame, KorvixMolecule* doc, mol* target, int mode)
    : import_func(target), frame(frame), doc(doc), mode(mode)
{
    if (!target) return;
    if (target->fileName) path = target->fileName->GetFullPath();
    fromLines = doc && doc->inFile && doc->inFile->InMemory();
    bool ok = false;
    switch (mode) {
    case VASP_MODE_POSCAR:
        ok = Read_POSCAR();
        break;
    case VASP_MODE_OUTCAR:
        ok = Read_OUTCAR();
        break;
    case VASP_MODE_VASPRUN:
        ok = Read_VASPRUN();
        break;
    case VASP_MODE_INCAR:
        ok = Read_INCAR();
        break;
    default:
        break;
    }
    if (!ok) {
        // Nothing usable: leave the record empty so that the detection tries the next rule.
        VASPReleaseAtoms(target->atoms.get());
        if (target->steps) target->steps->Clear();
        target->curGStep = nullptr;
        target->curStep = 1;
        target->cell.reset();
        target->fileType = FMT_NONE;
        target->dataKind = 0;
        dataFiles.clear();
    }
}

vasp::~vasp() = default;

int vasp::VolumetricKind(const wxString& fileName)
{
    wxString n = wxFileName(fileName).GetFullName().Upper();
    if (n.Contains("ELFCAR")) return SURF_ELFCAR;
    if (n.Contains("CHGCAR") || n.Contains("PARCHG")) return SURF_CHGCAR;
    if (n.Contains("LOCPOT")) return SURF_LOCPOT;
    int k = n.Find("CHG");
    if (k != wxNOT_FOUND && size_t(k) + 3 == n.length()) return SURF_CHG;
    return 0;
}

// ================================================================== helpers

int vasp::TypeOf(const std::string& symbol) const
{
    if (symbol.empty() || symbol == "X") return 0;
    for (int i = 1; i < kNumElements; ++i)
        if (!target->atomSymbol[i].empty() && ToStd(target->atomSymbol[i]) == symbol) return i;
    int n = vaspfile::ElementNumber(symbol);
    if (n <= 0) n = kxHydrogenIsotope(symbol.data(), symbol.size());
    return n > 0 && n < kNumElements ? n : 0;
}

void vasp::MakeAtoms(const std::vector<std::string>& symbols)
{
    // A record read before (another importer tried the file first) starts afresh.
    if (!target->atoms) target->atoms = std::make_shared<atomL>();
    VASPReleaseAtoms(target->atoms.get());
    if (target->steps) target->steps->Clear();
    target->curGStep = nullptr;
    target->cell.reset();
    target->cellPerStep = false;
    speciesTypes.clear();
    std::string last;
    int num = 1;
    for (const std::string& s : symbols) {
        int type = TypeOf(s);
        if (speciesTypes.empty() || s != last) speciesTypes.push_back(type);
        last = s;
        auto* a = new kvo_atom(type);
        a->SetNum(num++);
        // Deuterium and tritium are hydrogen named by their species.
        if (kxHydrogenIsotope(s.data(), s.size()) > 0) a->SetCLabel(wxString::FromUTF8(s));
        target->atoms->Append(a);
    }
}

_gstep* vasp::AddStep(const std::vector<vaspfile::Vec3>& positions)
{
    if (!target->steps) target->steps = std::make_unique<gstepL>();
    const int step = int(target->steps->GetCount());
    auto* g = new _gstep();
    g->nAtoms = int(positions.size());
    target->steps->Append(g);
    size_t i = 0;
    for (kvo_atom* a : *target->atoms) {
        if (i >= positions.size()) break;
        const vaspfile::Vec3& p = positions[i++];
        a->SetPos(p[0], p[1], p[2], step);
    }
    return g;
}

void vasp::SetForces(int step, const std::vector<vaspfile::Vec3>& forces)
{
    size_t i = 0;
    for (kvo_atom* a : *target->atoms) {
        if (i >= forces.size()) break;
        const vaspfile::Vec3& f = forces[i++];
        a->SetArrow(VASPArrow(f[0], f[1], f[2], kForceArrowType, step), step);
    }
}

std::shared_ptr<cryst> vasp::MakeCell(const vaspfile::Mat3& m) const
{
    auto c = std::make_shared<cryst>();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c->boxVec[i][j] = m[size_t(i)][size_t(j)];
    auto len = [&](int i) { return std::sqrt(m[i][0] * m[i][0] + m[i][1] * m[i][1] + m[i][2] * m[i][2]); };
    auto ang = [&](int i, int j) {
        double d = m[i][0] * m[j][0] + m[i][1] * m[j][1] + m[i][2] * m[j][2];
        double l = len(i) * len(j);
        return l > 0 ? std::acos(std::clamp(d / l, -1.0, 1.0)) * kxRadToDeg : 90.0;
    };
    c->SetLattice(len(0), len(1), len(2), ang(1, 2), ang(0, 2), ang(0, 1));
    c->SetSpaceGroup(1);
    c->SetBoxshape(BOXSHAPE_VECTORS);
    molhelp* helper = frame && frame->helper ? frame->helper.get() : nullptr;
    if (helper) {
        helper->Generate_RotMat(c.get());
    } else {
        molhelp local(frame);
        local.Generate_RotMat(c.get());
    }
    return c;
}

void vasp::SetCells(const std::vector<vaspfile::Mat3>& cells)
{
    if (cells.empty()) return;
    bool varies = false;
    for (const vaspfile::Mat3& m : cells)
        for (int i = 0; i < 3 && !varies; ++i)
            for (int j = 0; j < 3; ++j)
                if (std::fabs(m[size_t(i)][size_t(j)] - cells[0][size_t(i)][size_t(j)]) > 1e-9) varies = true;
    if (!varies) {
        target->cell = MakeCell(cells[0]);
        target->cellPerStep = false;
        return;
    }
    // Variable-cell run: every step carries its own cell; the record shows the last one.
    target->cellPerStep = true;
    size_t k = 0;
    for (_gstep* g : *target->steps) {
        if (k >= cells.size()) break;
        g->cell = MakeCell(cells[k++]);
    }
    target->cell = target->steps->GetLast()->cell;
}

void vasp::Finish(int dataKind)
{
    const int n = int(target->steps->GetCount());
    target->curStep = n;
    target->curGStep = target->steps->GetLast();
    target->hasTrajectory = n > 1;
    target->fileType = FMT_VASP;
    target->dataKind = dataKind;
    target->pbcDim = 3;
    target->info << "Atoms: " << int(target->atoms->GetCount()) << "\n";
    if (n > 1) target->info << "Steps: " << n << "\n";
}

// ================================================================== source text

bool vasp::Source(vaspfile::TextBuffer& buf, std::string& err, const kxLineRule& rule, bool titled)
{
    // A reader over a file reads the record's file: its bytes are mapped instead of copied line
    // by line, which keeps big OUTCARs and grids at the speed of the disk.
    if (!fromLines) {
        // Binary bytes behind its text end the text, as they end the document's line reader.
        if (!buf.Open(ToStd(path), err, false, false, true)) return false;
        // (A file saved as UTF-16 or UTF-32 with a byte-order mark comes as the UTF-8 of its
        // characters.)
        {
            // A file a person typed or pasted (a POSCAR from a web page) may hold no-break spaces
            // and the other Unicode blanks: they are blanks, whatever the file's size.
            kxAsciiBlanks(buf);
            // A last line that zeros stopped inside its numbers is not read as whole numbers
            // (a position cut to "0.5" would show the atom moved): the text ends before it.
            if (buf.StopInsideLine()) {
                const std::string_view v = buf.View();
                if (kxLastLineLacksNumbers(v.substr(v.size() - std::min<size_t>(v.size(), 65536)))) {
                    const size_t nl = v.find_last_of('\n');
                    buf.EndAt(nl == std::string_view::npos ? 0 : nl + 1);
                }
            }
            // A stray control byte in a line of data is damage at that line: the text ends before
            // it. (Only a text whose opening saw a control byte is looked through.)
            if (!buf.ControlFree()) {
                size_t start = 0;
                const uint64_t read = kxFirstStrayLine(buf.View(), &rule, [titled](uint64_t n) { return titled && n == 1; },
                                                       &start);
                // Named as the file counts its lines, whatever runs of zeros were passed over.
                const uint64_t line = buf.FileLine(read);
                if (read != 0) {
                    const std::string_view view = buf.View();
                    size_t end = view.find('\n', start);
                    std::string_view spoiled = view.substr(start, end == std::string_view::npos ? end : end - start);
                    if (!spoiled.empty() && spoiled.back() == '\r') spoiled.remove_suffix(1);
                    const std::string said = kxLineSaid(line, kxStrayByteText(spoiled));
                    if (!doc || !doc->inFile) {
                        err = said;
                        kxGetUi().Message("Could not open File!\n" + path + ": " + wxString::FromUTF8(said.c_str()));
                        refused = true;
                        return false;
                    }
                    doc->inFile->NoteStray(line, said);
                    buf.EndAt(start);
                }
            }
            return true;
        }
    }
    block_file* reader = doc->inFile.get();
    reader->seekg();
    // Each line whole, however long: the buffer only moves the reader on.
    char step[2];
    reader->SetLine(sizeof step, step);
    std::string text;
    while (reader->getline()) {
        text.append(reader->CurrentLineText().utf8_str());
        text.push_back('\n');
    }
    // The buffer is gone when this returns: the reader must not keep pointing into it.
    reader->SetLine(0, nullptr);
    reader->seekg();
    buf.Assign(std::move(text));
    return true;
}

std::string vasp::Folder() const { return fromLines ? std::string() : ToStd(DirOf(path)); }

// ================================================================== POSCAR family

bool vasp::Read_POSCAR()
{
    vaspfile::TextBuffer buf;
    std::string err;
    return Source(buf, err, kxLineRule(), true) && ReadPoscarText(buf);
}

bool vasp::ReadPoscarText(const vaspfile::TextBuffer& buf)
{
    const std::string_view text = buf.View();
    std::string err;
    vaspfile::Poscar p;
    // A POSCAR whose scale or cell makes no cell is still opened, so that it is refused for its
    // numbers with the message every reader gives for them.
    if (!vaspfile::ParsePoscar(text, p, err) && !p.numbersUnusable) {
        // A POSCAR whose species is no element is one, refused: its atoms are never left out.
        if (p.unknownSpecies || p.strayByte || p.positionsDamaged) kxReportReadError("VASP POSCAR", wxString::FromUTF8(err));
        return false;
    }
    // Lines have no folder that could hold a POTCAR.
    if ((fromLines && p.species.empty()) || (!fromLines && !vaspfile::ResolveSpecies(p, Folder()))) {
        target->info << "Species unknown: no element names in the file or a POTCAR beside it\n";
    }
    MakeAtoms(p.AtomSymbols());
    AddStep(p.positions);
    SetCells({p.lattice});
    static const char* const layouts[] = {"", "", "", "", "VASP 4", "VASP 5", "VASP 6.4"};
    target->info << "Layout: " << layouts[std::clamp(p.layout, 0, 6)] << (p.selective ? ", selective dynamics" : "")
                 << "\n";
    if (!p.comment.empty()) target->remark = wxString::FromUTF8(p.comment);
    // A volumetric file: its grid is read now, each value checked as it is parsed, so that a
    // value that is no number refuses the file as it opens; its page takes the sets read here
    // when it is first shown, without reading the file again. A grid that is only cut short still
    // opens; that is told when the page is shown.
    int kind = fromLines ? 0 : VolumetricKind(path);
    if (kind > 0) {
        vaspfile::Poscar again;
        if (vaspfile::ParseVolumetricStructure(text, again, err)) {
            wxFileName file(path);
            std::unique_ptr<Grid> grid = ReadGrid(buf, file.GetFullPath(), kind);
            if (grid->unusable) return false;
            dataFiles.push_back({kind, path, kVolumetricDataMode});
            target->info << "Volumetric data: " << file.GetFullName() << "\n";
            if (doc && doc->CurMol() == target) {
                doc->Init_Module(kind, &file, kVolumetricDataMode);
                openedGrid = std::move(grid);
            }
        }
    }
    // Every atom the counts state, and nothing but blanks after the last: a text that zeros end
    // there lost no atom.
    if (kind == 0 && p.endOffset > 0 && p.endOffset <= text.size() &&
        text.find_first_not_of(" \t\r\n", p.endOffset) == std::string_view::npos && int(p.positions.size()) == p.AtomCount())
        statedAtomsWhole = true;
    Finish(DATA_CRYSTAL);
    return true;
}

int vasp::Read_IsoData(mol* record, vaspGridPage* page)
{
    if (!page) return -1;
    page->isoValue = 0.5;
    // VASP grids hold n points per cell: the point after the last is the first again.
    page->span = kxGridSpan::Periodic;
    if (page->dataKind != SURF_CHG && page->curSet >= 0 && size_t(page->curSet) < page->dataSets.size())
        return page->ShowSet(size_t(page->curSet));

    wxString file = page->dataFile.empty() ? path : page->dataFile;
    std::unique_ptr<Grid> grid;
    if (openedGrid && openedGrid->file == file)
        grid = std::move(openedGrid);
    else
        grid = ReadGrid(file, page->dataKind);
    if (!grid->error.empty()) {
        kxGetUi().Message("Could not read the volumetric data of " + file + ":\n" + wxString::FromUTF8(grid->error));
        return -1;
    }
    if (grid->truncated)
        kxGetUi().Message("The file " + file + " ends inside its data; only the complete data sets are shown.");
    page->header = std::move(grid->header);
    (void)record;
    return page->TakeSets(std::move(grid->sets));
}

std::unique_ptr<vasp::Grid> vasp::ReadGrid(const wxString& file, int kind)
{
    vaspfile::TextBuffer buf;
    std::string err;
    if (!buf.Open(ToStd(file), err)) {
        auto grid = std::make_unique<Grid>();
        grid->file = file;
        grid->error = err;
        return grid;
    }
    return ReadGrid(buf, file, kind);
}

std::unique_ptr<vasp::Grid> vasp::ReadGrid(const vaspfile::TextBuffer& buf, const wxString& file, int kind)
{
    auto grid = std::make_unique<Grid>();
    grid->file = file;
    vaspfile::Volumetric v;
    // The grid is read from the file in pieces: only the values stay in memory.
    if (!vaspfile::ParseVolumetric(buf, v, grid->error)) {
        grid->unusable = v.unusable;
        if (grid->error.empty()) grid->error = "no grid could be read";
        return grid;
    }
    grid->error.clear();
    grid->truncated = v.truncated;
    grid->header = std::move(v.header);
    for (vaspfile::GridSet& g : v.sets) {
        auto s = std::make_shared<vaspGridSet>();
        s->nx = g.nx;
        s->ny = g.ny;
        s->nz = g.nz;
        s->kind = kind == SURF_CHG ? 3 : 0;
        s->count = int64_t(g.Count());
        s->maxValue = g.maxValue;
        s->minValue = g.minValue;
        s->values = std::move(g.values);
        s->name = wxString::FromUTF8(g.name);
        s->trailer = std::move(g.trailer);
        grid->sets.push_back(std::move(s));
    }
    return grid;
}

// ================================================================== OUTCAR

bool vasp::Read_OUTCAR()
{
    vaspfile::TextBuffer buf;
    std::string err;
    if (!Source(buf, err, vaspfile::OutcarLineRule())) return false;
    vaspfile::Outcar o;
    // A run of zeros passed over leaves out the ionic step whose text it cuts.
    std::vector<size_t> cut;
    vaspfile::OutcarLeaveOutCutSteps(buf, &cut);
    // Lines come without a name that would tell a POSCAR from an OUTCAR: one whose first line
    // names VASP is read as the structure it holds.
    if (!vaspfile::ParseOutcar(buf.View(), o, err, [&buf](uint64_t line) { return buf.FileLine(line); })) {
        if (o.unknownElement) {
            kxReportReadError("VASP OUTCAR", wxString::FromUTF8(err));
            return false;
        }
        return fromLines && ReadPoscarText(buf);
    }
    if (o.steps.empty() && o.damage.LineDamaged()) {
        // A first ionic step that cannot be read leaves no step before it to show: its line is told
        // and the file refused, as a step the program printed as no number is no step.
        kxReportReadError("VASP OUTCAR", kxLineSaidAlone(o.damage.words));
        return false;
    }
    // (Text that damage ended, zeros or a stray byte, is told by what ended it.)
    const bool damaged = !buf.StopReason().empty() || !buf.GapReason().empty() ||
                         (doc && doc->inFile && (doc->inFile->StrayLine() != 0 || !doc->inFile->BinaryContent().empty()));
    if (o.endsInsideStep && !damaged) {
        // A killed job's OUTCAR whose text simply ends inside a step: that step is told as cut,
        // with the whole steps before it kept.
        if (o.lastStepCut) o.steps.pop_back();
        o.truncated = true;
        o.damage = kxStepDamage::FileCut();
    }
    const int n = o.AtomCount();
    if (o.steps.empty() && (int(o.initialPositions.size()) != n || !o.hasInitialCell)) return false;
    if (doc && doc->inFile)
        for (size_t k : cut) doc->inFile->NoteStepCut(k);
    MakeAtoms(o.AtomSymbols());
    std::vector<vaspfile::Mat3> cells;
    if (o.steps.empty()) {
        // A run that has not finished its first ionic step: the input structure.
        AddStep(o.initialPositions);
        cells.push_back(o.initialCell);
    }
    bool mag = false, temps = false;
    for (size_t k = 0; k < o.steps.size(); ++k) {
        const vaspfile::OutcarStep& s = o.steps[k];
        _gstep* g = AddStep(s.positions);
        SetForces(int(k), s.forces);
        cells.push_back(s.hasCell ? s.cell : o.initialCell);
        if (s.hasEnergy) {
            g->energy1 = s.freeEnergy;
            g->energy2 = s.energyWithoutEntropy;
        }
        if (s.hasTemperature) {
            g->temperature = s.temperature;
            target->tempMin = std::min(target->tempMin, s.temperature);
            target->tempMax = std::max(target->tempMax, s.temperature);
            temps = true;
        }
        if (int(s.magX.size()) == n) {
            mag = true;
            const bool nc = int(s.magY.size()) == n && int(s.magZ.size()) == n;
            size_t i = 0;
            for (kvo_atom* a : *target->atoms) {
                a->SetMagMom1(s.magX[i], int(k));
                if (nc) a->SetMArrow(VASPArrow(s.magX[i], s.magY[i], s.magZ[i], 0, int(k)), int(k));
                ++i;
            }
        }
    }
    bool energies = std::any_of(o.steps.begin(), o.steps.end(), [](const vaspfile::OutcarStep& s) { return s.hasEnergy; });
    if (energies) {
        target->hasEnergy1 = target->hasEnergy2 = true;
        target->energy1Name = "Free Energy";
        target->energy2Name = "Energy without Entropy";
    }
    target->hasMagMom1 = mag;
    target->hasTemperature = temps;
    if (o.ibrion == 0 && o.potim > 0) target->timeStep = o.potim / 1000.0;
    SetCells(cells);
    if (o.hasInitialCell) {
        target->recCell = MakeCell(o.reciprocalCell);
        // The input cell as a bare reference record: the cell and its corner points.
        if (doc) {
            auto ref = std::make_unique<mol>();
            ref->cell = MakeCell(o.initialCell);
            ref->gitterAtoms = std::make_unique<atomL>();
            for (int c = 0; c < 8; ++c) {
                double f[3] = {double(c & 1), double((c >> 1) & 1), double((c >> 2) & 1)};
                vaspfile::Vec3 p = vaspfile::ToCartesian(o.initialCell, {f[0], f[1], f[2]});
                ref->gitterAtoms->Append(new kvo_atom(0, p[0], p[1], p[2]));
            }
            doc->refMol = std::move(ref);
        }
    }
    if (!o.version.empty()) target->info << wxString::FromUTF8(o.version) << "\n";
    if (o.truncated) target->info << "The file ends inside an ionic step; the complete steps are shown.\n";
    Finish(o.ibrion == 0 ? DATA_BOX : DATA_CRYSTAL);
    // A later step that stopped the reading is told, with the steps kept before it.
    if (o.truncated && !o.steps.empty() && !o.damage.empty())
        kxGetUi().Tell(kxDamagedFrameNote(o.steps.size(), o.damage));
    return true;
}

// ================================================================== vasprun.xml

bool vasp::Read_VASPRUN()
{
    vaspfile::TextBuffer buf;
    std::string err;
    if (!Source(buf, err, vaspfile::VasprunLineRule())) return false;
    // A run of zeros passed over leaves out the ionic step whose text it cuts: from its
    // calculation element to the next.
    std::vector<size_t> cut;
    buf.LeaveOutCutSteps([](std::string_view l) { return l.find("<calculation>") != std::string_view::npos; }, &cut);
    if (doc && doc->inFile)
        for (size_t k : cut) doc->inFile->NoteStepCut(k);
    vaspfile::Vasprun r;
    if (!vaspfile::ParseVasprun(buf.View(), r, err, [&buf](uint64_t line) { return buf.FileLine(line); })) {
        if (r.unknownElement || !r.damage.empty()) kxReportReadError("VASP vasprun.xml", wxString::FromUTF8(err));
        return false;
    }
    MakeAtoms(r.atomSymbols);
    std::vector<vaspfile::Mat3> cells;
    std::vector<vaspfile::VasprunStep> initialOnly;
    const std::vector<vaspfile::VasprunStep>& steps = r.steps.empty() ? (initialOnly = {r.initial}) : r.steps;
    bool energies = false;
    for (size_t k = 0; k < steps.size(); ++k) {
        const vaspfile::VasprunStep& s = steps[k];
        _gstep* g = AddStep(s.positions);
        if (s.forces.size() == s.positions.size()) SetForces(int(k), s.forces);
        cells.push_back(s.cell);
        if (s.hasEnergy) {
            g->energy1 = s.freeEnergy;
            g->energy2 = s.energyWithoutEntropy;
            energies = true;
        }
    }
    if (energies) {
        target->hasEnergy1 = target->hasEnergy2 = true;
        target->energy1Name = "Free Energy";
        target->energy2Name = "Energy without Entropy";
    }
    SetCells(cells);
    // The labels of a line-mode path come from the KPOINTS file beside the run.
    wxString pathNote;
    std::shared_ptr<_ldospd> bands =
        kxVasprunBandBlock(r, fromLines ? wxString() : wxFileName(DirOf(path), "KPOINTS").GetFullPath(), &pathNote);
    eigenvalues = std::move(r.eigenvalues);
    dos = std::move(r.dos);
    if (!r.version.empty()) target->info << "vasp " << wxString::FromUTF8(r.version) << "\n";
    if (r.truncated) target->info << "The file ends early; the complete steps are shown.\n";
    bool md = r.incar.count("IBRION") && r.incar.at("IBRION") == "0";
    Finish(md ? DATA_BOX : DATA_CRYSTAL);
    ShowPropertyPages(bands);
    // A later step that stopped the reading is told, with the steps kept before it; a file that
    // ends early says where, and which of its bands and densities of states are shown whole.
    kxNote note;
    if (!r.damage.empty()) note = kxDamagedFrameNote(r.steps.size(), r.damage);
    if (r.truncated) {
        wxArrayString shown;
        // Bands drawn without the Fermi energy they are read against say so.
        if (bands) shown.Add(dos.present || dos.efermiRead ? "the bands" : "the bands (without their Fermi energy, which the file ends before)");
        if (!dos.total.values.empty()) shown.Add("the total DOS");
        if (!dos.partial.empty()) shown.Add("the projected DOS");
        wxString what;
        for (size_t i = 0; i < shown.size(); ++i)
            what += (i == 0 ? "" : i + 1 == shown.size() ? " and " : ", ") + shown[i];
        const wxString where = r.cutInside.empty() ? wxString("The file ends early")
                                                   : "The file ends inside " + wxString::FromUTF8(r.cutInside) +
                                                         " of its last calculation";
        const wxString pages = what.empty() ? wxString("no band or DOS page is shown (the file holds none whole).")
                                            : what + (shown.size() > 1 || bands ? " are shown." : " is shown.");
        if (note.empty())
            note.text = where + (r.steps.empty() ? wxString(": the structure is shown; ") : wxString(": the complete steps are shown; ")) + pages;
        else if (!r.cutInside.empty() || !what.empty())
            note.text += "\n" + where + ": " + pages;
    }
    if (!dos.total.values.empty() && !dos.efermiRead)
        note.text += wxString(note.empty() ? "" : "\n") + "The density of states is drawn without its Fermi energy: the file gives none.";
    if (bands && !pathNote.empty()) note.text += (note.empty() ? "" : "\n") + pathNote;
    if (!note.empty()) kxGetUi().Tell(note);
    return true;
}

void vasp::ShowPropertyPages(std::shared_ptr<_ldospd> bands)
{
    if (!doc) return;
    const wxString name = target->fileName ? target->fileName->GetFullPath() : path;
    kxPropPage* last = nullptr;
    // The pages of a DOSCAR and of an EIGENVAL, as those files would give them.
    double step = 0;
    for (std::shared_ptr<_ldospd>& block : kxVasprunDosBlocks(dos)) {
        if (!last && block && !block->data.IsEmpty())
            if (const _datapoints* total = block->data.Item(0)->Get_Set(0, 0); total && !total->y.empty())
                step = (total->y.back() - total->y.front()) / double(total->y.size());
        if (kxPropPage* page = kxAddDocumentBlockPage(frame, doc, name, std::move(block), FMT_VASP_DOSCAR, PLOTCLASS_DOS))
            last = page;
    }
    if (bands)
        if (kxPropPage* page = kxAddDocumentBlockPage(frame, doc, name, std::move(bands), FMT_VASP_EIGENVAL, PLOTCLASS_BAND))
            last = page;
    kxPropertyModel* window = doc->propWindow ? doc->propWindow->PropModel() : nullptr;
    if (!last || !window) return;
    // The energy grid of the total DOS is judged as a DOSCAR's would be.
    if (step > 0) window->PointDensityWarning(step, "vasprun.xml", "vasprun.xml");
    window->Prop_Thing(-1);
    doc->propWindow->Show();
}

// ================================================================== INCAR with images

bool vasp::Read_INCAR()
{
    // The images lie in folders beside the INCAR; lines have none.
    if (fromLines) return false;
    vaspfile::TextBuffer buf;
    std::string err;
    if (!buf.Open(ToStd(path), err)) return false;
    vaspfile::Incar in;
    vaspfile::ParseIncar(buf.View(), in);
    std::vector<vaspfile::Poscar> images;
    std::vector<std::string> files;
    if (!vaspfile::ReadImages(Folder(), in, images, files, err)) return false;
    MakeAtoms(images.front().AtomSymbols());
    std::vector<vaspfile::Mat3> cells;
    for (const vaspfile::Poscar& p : images) {
        AddStep(p.positions);
        cells.push_back(p.lattice);
    }
    SetCells(cells);
    target->info << "Images: " << int(images.size()) << "\n";
    Finish(DATA_CRYSTAL);
    return true;
}

void vasp::ScanINCAR(mol* record)
{
    if (!record) return;
    wxString source = record->fileName ? record->fileName->GetFullPath() : path;
    wxString incarPath = wxFileName(DirOf(source), "INCAR").GetFullPath();
    vaspfile::TextBuffer buf;
    std::string err;
    if (!std::filesystem::is_regular_file(ToStd(incarPath)) || !buf.Open(ToStd(incarPath), err)) {
        kxGetUi().Message("No INCAR found!");
        return;
    }
    vaspfile::Incar in;
    vaspfile::ParseIncar(buf.View(), in);
    const int step = std::max(0, record->curStep - 1);
    const int natoms = record->atoms ? int(record->atoms->GetCount()) : 0;
    vaspfile::MagneticMoments m;
    if (vaspfile::IncarMagmom(in, natoms, m)) {
        size_t i = 0;
        for (kvo_atom* a : *record->atoms) {
            const vaspfile::Vec3& v = m.moments[i];
            a->SetMagMom2(m.values[i], step);
            a->SetMArrow(VASPArrow(v[0], v[1], v[2], 0, step), step);
            ++i;
        }
        record->hasMagMom2 = true;
    }
    std::vector<double> radii;
    if (in.Has("RWIGS") && vaspfile::ExpandNumbers(in.Get("RWIGS"), radii)) {
        // The species in file order: the importer's list, else the order in which types appear.
        std::vector<int> types = record == target ? speciesTypes : std::vector<int>();
        if (types.empty() && record->atoms) {
            int last = -100;
            for (kvo_atom* a : *record->atoms)
                if (a->GetType() != last) types.push_back(last = a->GetType());
        }
        for (size_t k = 0; k < types.size() && k < radii.size(); ++k)
            if (types[k] > 0 && types[k] < kNumElements) record->modAtomRadius[types[k]] = radii[k];
    }
    // The moments of the second kind may have come: their menu entries follow.
    kxOps(frame).Adjust_Menus();
}
