#include "import/PWSCF.h"

#include "import/ReadStructure.h"
#include "base/kxUi.h"
#include "model/FileType.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/block_file.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <wx/filename.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {


block_file* PWSCFReaderOf(KorvixMolecule* doc) { return doc ? doc->inFile.get() : nullptr; }

wxString PWSCFText(std::string_view s) { return wxString::FromUTF8(s.data(), s.size()); }

std::string_view PWSCFAfter(std::string_view line, char c)
{
    const size_t at = line.find(c);
    return at == std::string_view::npos ? std::string_view() : line.substr(at + 1);
}

}  // namespace

PWSCF::PWSCF(mol* record, KorvixMolecule* document, int mode)
    : import_func(record), doc(document), helper(document ? document->frame : nullptr), lineBuf(PWSCFReaderOf(document))
{
    kxCore* core = document ? document->frame : nullptr;
    if (core && core->atomPrefs) prefs = core->atomPrefs->prefsData.get();
    if (mode == -1 || !record || !record->atoms || !record->steps || !lineBuf.File()) return;
    Read_OUT(record, record->fileName.get(), false, false);
    if (!IsValid()) return;
    mol* m = record;
    m->info += wxString::Format("%d Atoms found\n", int(m->atoms->GetCount()));
    if (m->curStep > 1) m->info += wxString::Format("%d Steps found\n", m->curStep);
    helper.Create_Gitter(m);
    if (m->cell && (!helper.Get_SettingList() ||
                    !helper.Get_NSymOpsStr(m->cell.get(), 1, nullptr, nullptr, 1, m->cell->GetNaxis(), false))) {
        m->cell->symOps.Clear();
        m->cell->symOps.Add("x y z");
    }
    helper.Create_Gitter(m);
    if (doc) helper.Calc_AllBonds(m, 0, doc->prefsIndex);
    HandOverBands(m);
}

int PWSCF::Element(std::string_view label) const
{
    if (!prefs || label.empty()) return -1;
    return prefs->ident_atom(PWSCFText(label), unsigned(doc ? doc->prefsIndex : 0));
}

void PWSCF::Read_OUT(mol* m, wxFileName* file, bool, bool)
{
    m->showCell = true;
    m->timeStep = 0;
    m->tempMin = m->tempMax = -0.1;
    lineBuf.Rewind();
    // A run of zeros passed over leaves out the step whose text it cuts: from the first line that
    // sets its lattice parameter, cell or positions after the positions of the step before it, to
    // the next step's. (Positions in crystal coordinates right after Cartesian ones are the same
    // geometry again, as ReadPositions takes them.)
    lineBuf.File()->LeaveOutCutSteps([open = true, cartesian = false](std::string_view l) mutable {
        auto has = [&](const char* key) { return l.find(key) != std::string_view::npos; };
        const bool positions = has("site n.     atom");
        if (positions && has("cryst. coord") && cartesian) {
            cartesian = false;
            return false;
        }
        const bool sets = positions || has("lattice parameter (a_0)") || has("lattice parameter (alat)") ||
                          has("crystal axes: (cart.");
        if (!sets) return false;
        const bool starts = open;
        open = positions;
        cartesian = positions && !has("cryst. coord");
        return starts;
    });
    enum Act { None, Lattice, Cell, Positions, Energy, KPoints, Bands, Fermi };
    kxTokens t;
    while (damage_.empty() && lineBuf.Next()) {
        Act act = None;
        // Older versions call the lattice parameter a_0, later ones alat.
        if (lineBuf.Has("lattice parameter (a_0)") || lineBuf.Has("lattice parameter (alat)")) act = Lattice;
        if (lineBuf.Has("crystal axes: (cart.")) act = Cell;
        if (lineBuf.Has("site n.     atom")) act = Positions;
        if (lineBuf.Has("!    total energy")) act = Energy;
        if (lineBuf.Has("number of k points")) act = KPoints;
        if (lineBuf.Has("band energies") || lineBuf.Has("bands (ev)")) act = Bands;
        if (lineBuf.Has("the Fermi energy is")) act = Fermi;
        switch (act) {
        case None: break;
        case Lattice:
            t.Split(PWSCFAfter(lineBuf.View(), '='));
            factor_ = t.Real(1);
            if (t.Word(2).find("a.u.") != std::string_view::npos) factor_ *= kxBohr;
            break;
        case Cell: ReadCell(m); break;
        case Positions: ReadPositions(m); break;
        case Energy:
            // An energy before any geometry has no step to go to.
            if (!step_) break;
            t.Split(PWSCFAfter(lineBuf.View(), '='));
            step_->energy1 = t.Real(1);
            m->energy1Name = "E(tot)";
            m->hasEnergy1 = true;
            break;
        case KPoints:
            t.Split(PWSCFAfter(lineBuf.View(), '='));
            kPoints_ = t.Int(1);
            bands_.Add(wxString::Format("%d Nb. of bands\n", kPoints_));
            break;
        case Bands: ReadBands(); break;
        case Fermi:
            t.Split(PWSCFAfter(lineBuf.View(), 's'));
            fermi_ = t.Real(1);
            // The band lines are read back as numbers: a decimal point in every locale.
            bands_.Insert(kxFixed(fermi_, 6) + " fermi\n", 0);
            fermiRead_ = true;
            break;
        }
    }
    // A step whose rows cannot be read is none: the steps before it are shown, and it is told.
    while (!damage_.empty() && int(m->steps->GetCount()) > blocks_) m->steps->Erase(m->steps->GetCount() - 1);
    if (!damage_.empty()) {
        step_ = m->steps->IsEmpty() ? nullptr : m->steps->GetLast();
        if (kxTellStepDamage(*this, size_t(blocks_), damage_)) return;
    }
    if (blocks_ == 0 || m->atoms->IsEmpty()) {
        m->fileType = FMT_NONE;
        m->dataKind = 0;
        const wxString path = file ? file->GetFullPath() : lineBuf.File()->GetPath();
        kxGetUi().Message("Thought the file \n<" + path +
                          ">\n is a PWSCF-OUT file,\nbut I could not find a valid set of coordinates!\nPossible not one "
                          "written yet?");
        return;
    }
    m->fileType = FMT_PWSCF;
    m->dataKind |= DATA_BOX;
    m->curStep = blocks_;
    m->hasTrajectory = blocks_ > 1;
}

void PWSCF::ReadCell(mol* m)
{
    auto* step = new _gstep;
    helper.Init_GStep(step, nullptr);
    m->steps->Append(step);
    step_ = step;
    auto cell = std::make_shared<cryst>();
    cell->SetOrigin(1);
    cell->SetSpaceGroup(1);
    cell->SetOSpaceGroup(1);
    double rows[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    kxTokens t;
    for (int i = 0; i < 3; ++i) {
        lineBuf.Next();
        t.Split(PWSCFAfter(lineBuf.View(), '='));
        for (int k = 0; k < 3; ++k) rows[i][k] = t.Real(size_t(k) + 2) * factor_;
    }
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) cell->boxVec[i][k] = rows_[i][k] = rows[i][k];
    haveRows_ = true;
    cartesianJustRead_ = false;
    double k[6];
    kxConstantsFromCell(rows, k);
    cell->SetLattice(k[0], k[1], k[2], k[3], k[4], k[5]);
    cell->SetLatticeTyp(6);
    cell->SetBoxshape(BOXSHAPE_VECTORS);
    helper.Generate_RotMat(cell.get());
    step->cell = cell;
    // A run whose cell changes shows each step in its own cell.
    if (m->cell) m->cellPerStep = true;
    m->cell = cell;
}

void PWSCF::ReadPositions(mol* m)
{
    // Positions in units of the lattice parameter ("alat units", "a_0 units" in older versions)
    // become Angstrom; those in crystal coordinates ("cryst. coord.") are fractions of the cell.
    const bool latticeUnits = lineBuf.Has("alat") || lineBuf.Has("a_0");
    const bool crystal = lineBuf.Has("cryst. coord");
    if (crystal && (cartesianJustRead_ || !haveRows_)) {
        // The geometry just read once more ("Crystallographic axes" after "Cartesian axes"), or
        // fractions of no cell: not another step.
        cartesianJustRead_ = false;
        while (lineBuf.Next() && lineBuf.Length() >= 2) {
        }
        return;
    }
    // The rows are read whole first: a row whose numbers cannot be read ends the reading, with
    // the steps before it kept and the row named (of the first step, the file is refused).
    struct Row {
        int site;
        std::string label;
        double p[3];
        size_t line;
    };
    std::vector<Row> rows;
    kxTokens t;
    while (lineBuf.Next() && lineBuf.Length() >= 2) {
        t.Split(lineBuf.View());
        Row r{t.Int(1), t.Text(2), {0, 0, 0}, lineBuf.LineNumber()};
        const std::string_view line = lineBuf.View();
        const size_t afterLabel = line.find(r.label) + r.label.size();
        kxTokens values(PWSCFAfter(line.substr(afterLabel), '='));
        if (!kxRowReals(values, 2, 3, r.line, r.p, &damage_)) return;
        rows.push_back(std::move(r));
    }
    cartesianJustRead_ = !crystal;
    // Every position block is a geometry step of the same atoms; a step read with a cell takes
    // the first position block after it, any further block a step of its own in that cell.
    const int k = ++blocks_;
    if (int(m->steps->GetCount()) < k) {
        auto* step = new _gstep;
        helper.Init_GStep(step, nullptr);
        step->cell = step_ ? step_->cell : nullptr;
        m->steps->Append(step);
        step_ = step;
    } else {
        step_ = m->steps->Item(size_t(k - 1));
    }
    const bool first = k == 1;
    size_t j = 0;
    for (Row& r : rows) {
        const int site = r.site;
        const std::string& label = r.label;
        double (&p)[3] = r.p;
        if (crystal) {
            const double f[3] = {p[0], p[1], p[2]};
            for (int c = 0; c < 3; ++c) p[c] = f[0] * rows_[0][c] + f[1] * rows_[1][c] + f[2] * rows_[2][c];
        } else if (latticeUnits) {
            for (double& v : p) v *= factor_;
        }
        kvo_atom* atom = nullptr;
        if (!kxKnownElement(*this, Element(label), r.line, label)) return;
        if (first) {
            atom = new kvo_atom(Element(label));
            atom->SetNum(site);
            atom->SetParentNum(site);
            m->atoms->Append(atom);
            if (doc) ++doc->nextAtomNum;
        } else if (j < m->atoms->GetCount()) {
            atom = m->atoms->Item(j);
        }
        if (atom) atom->SetPos(p[0], p[1], p[2], k - 1);
        ++j;
    }
    step_->nAtoms = int(j);
    m->curGStep = m->steps->GetLast();
}

void PWSCF::ReadBands()
{
    // Every k-point's energies end at an empty line, and the run writes on after the listing: a
    // file that ends inside the listing was cut there.
    bandsCutAt_ = -1;
    for (int point = 0; point < kPoints_; ++point) {
        // Three fixed fields of seven characters after the "=", which may run together.
        const std::string_view text = PWSCFAfter(lineBuf.View(), '=');
        double k[3];
        for (int i = 0; i < 3; ++i) {
            const size_t at = size_t(7 * i);
            k[i] = at < text.size() ? kxNumber(text.substr(at, 7)) : 0.0;
        }
        lineBuf.Next();
        wxString line;
        for (double v : k) line += kxFixed(v, 6) + " ";
        bool ended = false;
        while (!(ended = !lineBuf.Next()) && lineBuf.Length() > 0) line += wxString::FromUTF8(lineBuf.Text()) + " ";
        if (ended) {
            bandsCutAt_ = point;
            break;
        }
        bands_.Add(line + "\n");
        if (point + 1 < kPoints_ && !lineBuf.Next()) {
            bandsCutAt_ = point + 1;
            break;
        }
    }
}

void PWSCF::HandOverBands(mol* m)
{
    if (bands_.GetCount() <= 1 || !doc || doc->CurMol() != m) return;
    // The band reader takes line 2 as the k-point count: an output without a Fermi energy (an
    // insulator's states "highest occupied level") still needs the first line, or its first
    // k-point would be read as the count and lost.
    if (!fermiRead_) bands_.Insert(kxFixed(0.0, 6) + " fermi\n", 0);
    // A path cut short is no band structure of the run: the structure is kept, the bands are not.
    if (bandsCutAt_ >= 0) {
        kxGetUi().Message(wxString::Format("The band listing ends inside k-point %d of the %d the file states: it was "
                                           "cut short:\n",
                                           bandsCutAt_ + 1, kPoints_) +
                          (m->fileName ? m->fileName->GetFullPath() : wxString()) + "\nNo band page is shown.");
        return;
    }
    // The property reading of a document treats it as a new structure and reads from the lines
    // handed over; the record read here keeps what it is and its file reader.
    std::unique_ptr<block_file> reader = std::move(doc->inFile);
    const int fileType = m->fileType, dataKind = m->dataKind;
    std::unique_ptr<wxString> name = std::move(m->name);
    const double zoom = m->zoom;
    wxArrayString lines;
    for (const wxString& b : bands_) lines.Add(b.BeforeLast('\n'));
    bool ok = false;
    doc->Add_Prop_To_Molecule(lines, FMT_PWSCF_BAND, &ok, "PWSCF-Band", 0);
    doc->inFile = std::move(reader);
    m->fileType = fileType;
    m->dataKind = dataKind;
    m->name = std::move(name);
    m->zoom = zoom;
}
