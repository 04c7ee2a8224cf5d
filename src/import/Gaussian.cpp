#include "import/Gaussian.h"
#include "base/kxLineSaid.h"
#include "import/ReadStructure.h"

#include "base/kxUi.h"
#include "model/FileType.h"
#include "document/ImportMode.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/FreqUnits.h"
#include "model/VolumeData.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

block_file* GaussianReaderOf(KorvixMolecule* doc) { return doc ? doc->inFile.get() : nullptr; }

int ElementOfNumber(int z) { return z >= 0 && z <= 109 ? z : -1; }

wxString GaussianText(std::string_view s) { return wxString::FromUTF8(s.data(), s.size()); }

// A line of an input as Gaussian reads it: commas and tabs separate fields as blanks do.
std::string GaussianFields(std::string_view line)
{
    std::string fields(line);
    // A form feed (a page break an editor left) or a vertical tab is a blank: a line of one is a
    // blank line, which ends a section.
    for (char& c : fields)
        if (c == ',' || c == '\t' || c == '\f' || c == '\v' || c == '\r') c = ' ';
    return fields;
}

bool GaussianBlank(std::string_view line) { return kxTokens(GaussianFields(line)).Count() == 0; }

// The route line starts with "#" as its first character that shows (blanks and a form feed may
// stand before it).
bool GaussianRoute(std::string_view line)
{
    const std::string fields = GaussianFields(line);
    const size_t first = fields.find_first_not_of(' ');
    return first != std::string::npos && fields[first] == '#';
}

}  // namespace

int Get_OrbZahl(const wxString& label)
{
    if (label.empty() || !std::isdigit(int(label[0].GetValue()))) return 0;
    const int n = int(label[0].GetValue() - '0');
    const wxUniChar second = label.length() > 1 ? wxUniChar(std::toupper(int(label[1].GetValue()))) : wxUniChar(' ');
    const wxUniChar third = label.length() > 2 ? wxUniChar(std::toupper(int(label[2].GetValue()))) : wxUniChar(' ');
    auto component = [&]() { return third == 'X' ? 1 : third == 'Y' ? 2 : third == 'Z' ? 3 : 0; };
    if (n == 1) return 10;
    if (n < 2 || n > 6) return 0;
    if (second == 'S') return 10 * n;
    if (second == 'P') return component() ? 10 * n + component() : 0;
    if (n == 2) return 0;
    if (second == 'Z') return 10 * n + 5;
    if (second == 'D') {
        int code = 0;
        if (label.Contains("z2")) code = 5;
        if (label.Contains("x2y2")) code = 6;
        if (label.Contains("xy")) code = 7;
        if (label.Contains("xz")) code = 8;
        if (label.Contains("yz")) code = 9;
        return code ? 10 * n + code : 0;
    }
    return 0;
}

gaussian::gaussian(mol* record, KorvixMolecule* document, int mode)
    : import_func(record), doc(document), helper(document ? document->frame : nullptr), record(record),
      lineBuf(GaussianReaderOf(document))
{
    kxCore* core = document ? document->frame : nullptr;
    if (core && core->atomPrefs) prefs = core->atomPrefs->prefsData.get();
    if (mode == -1 || !record || !record->atoms) return;
    if (mode == GAUSSIAN_MODE_CUBE) {
        Read_OnlyCube();
        return;
    }
    if (!lineBuf.File()) return;
    if (mode == GAUSSIAN_MODE_INPUT)
        ReadInput();
    else
        ReadOutput(mode);
}

int gaussian::Element(std::string_view symbol) const
{
    if (!prefs || symbol.empty()) return -1;
    return prefs->ident_atom(GaussianText(symbol), unsigned(doc ? doc->prefsIndex : 0));
}

// Every step goes into the step list, which owns it, the steps of input files and cube files too.
_gstep* gaussian::NewStep()
{
    auto* s = new _gstep;
    helper.Init_GStep(s, nullptr);
    // Until its "SCF Done" line the step has no energy; a geometry printed after the last one
    // keeps none.
    s->noEnergy1 = true;
    record->steps->Append(s);
    return s;
}

kvo_atom* gaussian::NewAtom(int type, const veca& position, int number, int step)
{
    auto* a = new kvo_atom(type);
    a->SetPosU(position, step);
    a->SetOccupation(1.0);
    a->SetCharge1(0, step);
    a->SetCharge2(0, step);
    a->SetMagMom1(0, step);
    a->SetMagMom2(0, step);
    a->SetNum(number);
    record->atoms->Append(a);
    return a;
}

// ---------------------------------------------------------------- output

void gaussian::ReadOutput(int mode)
{
    mol* m = record;
    enum Action { None, Orient, Mulliken, Npa, Scf, Mp2, Dipole, PointGroup, Vibrations, ZMatrix, Basis, BasisUsed,
                  Orbitals, Excited, Roots };
    Orientation kind = Orientation::Open;
    int steps = 0, atomCount = 0;
    bool newJob = false;
    _gstep* step = nullptr;
    const bool typeColumn = mode != GAUSSIAN_MODE_OUT92;
    kxTokens t;
    kxStepDamage damage;  // why a later orientation block stopped the reading
    size_t firstRows = 0;  // atom rows of the first orientation block of the job
    // A run of zeros passed over leaves out the step whose text it cuts: from the orientation
    // block of the kind the steps follow (the first kind met) to the next.
    lineBuf.File()->LeaveOutCutSteps([first = 0](std::string_view l) mutable {
        auto has = [&](const char* key) { return l.find(key) != std::string_view::npos; };
        const int k = has("Z-Matrix orientation:")                                 ? 3
                      : has("Input orientation:")                                  ? 2
                      : has("Standard orientation:") || has("Before rotation:") ? 1
                                                                                   : 0;
        if (k && !first) first = k;
        return k && k == first;
    });
    while (damage.empty() && lineBuf.Next()) {
        Action act = None;
        Orientation wanted = Orientation::Open;
        if (!m->cell && lineBuf.Has("PBEPBE")) {
            // A periodic run: the translation vectors of the orientation blocks span the cell.
            m->cell = std::make_shared<cryst>();
            m->cell->SetOrigin(1);
            m->cell->SetDisIso(0, 0, 0);
            m->cell->SetSpaceGroup(1);
            m->cell->SetOSpaceGroup(1);
        }
        if (lineBuf.Has("Standard orientation:") || lineBuf.Has("Before rotation:")) act = Orient, wanted = Orientation::Standard;
        if (lineBuf.Has("Input orientation:")) act = Orient, wanted = Orientation::Input;
        if (lineBuf.Has("Z-Matrix orientation:")) act = Orient, wanted = Orientation::ZMatrix;
        // Gaussian 09 and 16 write "Mulliken charges:" where older versions wrote the other two.
        if (lineBuf.Has("Total atomic charges:") || lineBuf.Has("Mulliken atomic charges:") ||
            lineBuf.Has("Mulliken charges:"))
            act = Mulliken;
        if (lineBuf.Has("Summary of Natural Population Analysis")) act = Npa;
        if (lineBuf.Has("SCF Done:")) act = Scf;
        if (lineBuf.Has("EUMP2")) act = Mp2;
        if (lineBuf.Has("Dipole moment (Debye):") || lineBuf.Has("Dipole moment (field-independent basis, Debye):"))
            act = Dipole;
        if (lineBuf.Has("Full point group") || lineBuf.Has("FULL POINT GROUP")) act = PointGroup;
        if (lineBuf.Has("Harmonic frequencies") && !m->hasVibrations) act = Vibrations;
        if (lineBuf.Has("Final structure in terms of initial Z-matrix:")) act = ZMatrix;
        // Later versions follow the count with a comma.
        if (lineBuf.Has("basis functions  ") || lineBuf.Has("basis functions,")) act = Basis;
        if (lineBuf.Has("NBsUse= ")) act = BasisUsed;
        if (lineBuf.Has("Molecular Orbital Coefficients")) act = Orbitals;
        if (lineBuf.Has("Excitation energies and oscillator strengths")) act = Excited;
        if (lineBuf.Has("Excitation Energies [eV] at current iteration")) act = Roots;
        if (lineBuf.Has(" ********************************")) act = None;
        // Each job of a log of several jobs (--Link1--) starts with link 1. The internal job step
        // of an "opt freq" run goes on with the same atoms and is no new job.
        if (lineBuf.Has(" Entering Link 1 = ")) {
            newJob = steps > 0;
            continue;
        }
        if (act == Orient && newJob) {
            // Each job's geometry is its own: the atoms and steps of the job before it go.
            StartJob();
            newJob = false;
            kind = Orientation::Open;
            steps = atomCount = 0;
            step = nullptr;
        }

        switch (act) {
        case Orient: {
            // The first kind of orientation met is the one the steps follow.
            if (kind != Orientation::Open && kind != wanted) break;
            kind = wanted;
            lineBuf.Skip(5);
            const size_t x = typeColumn ? 4 : 3;
            // The rows of the block are read whole first: a later block with a row that is no
            // coordinates, or that the end of the file cuts, ends the reading with the steps before.
            struct Row {
                int z;
                double p[3];
            };
            std::vector<Row> rows;
            while (!lineBuf.Has("--------------") && !lineBuf.Exhausted()) {
                t.Split(lineBuf.View());
                Row r{t.Int(2), {t.Real(x), t.Real(x + 1), t.Real(x + 2)}};
                for (size_t k = 0; k < 3 && damage.empty(); ++k)
                    if (!t.Has(x + k) && lineBuf.Ended()) {
                        if (steps > 0) damage = kxStepDamage::FileCut();
                    } else if (!t.Has(x + k))
                        damage = kxStepDamage::At(lineBuf.LineNumber(), "the atom row holds no three coordinates");
                    else if (!kxParseReal(std::string(t.Word(x + k)), &r.p[k]))
                        damage = kxStepDamage::At(lineBuf.LineNumber(), wxString::Format("\"%s\" is not a number", wxString::FromUTF8(std::string(t.Word(x + k).substr(0, 30)))));
                if (!damage.empty()) break;
                rows.push_back(r);
                lineBuf.Next();
            }
            if (damage.empty() && steps > 0 && lineBuf.Exhausted()) damage = kxStepDamage::FileCut();
            // The atoms of the steps follow the rows of the first block by their order: a later
            // block with a row lost or one too many ends the steps.
            const size_t atomRows = size_t(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.z != -2; }));
            if (damage.empty() && steps > 0 && atomRows != firstRows)
                damage = kxStepDamage::At(lineBuf.LineNumber(), wxString::Format("%zu atom rows, not the %zu of the first orientation", atomRows, firstRows));
            if (!damage.empty()) break;
            if (steps == 0) firstRows = atomRows;
            ++steps;
            step = NewStep();
            int index = 0;
            for (const Row& r : rows) {
                const int z = r.z;
                const double* p = r.p;
                if (z == -2) {
                    if (m->cell && cellRows_ < 3) {
                        for (int k = 0; k < 3; ++k) cellVec_[cellRows_][k] = p[k];
                        ++cellRows_;
                    }
                } else if (z == -1) {
                    // A dummy of the Z-matrix, printed in its orientation: no atom.
                } else {
                    kvo_atom* a = nullptr;
                    if (steps == 1) {
                        a = new kvo_atom(ElementOfNumber(z));
                        m->atoms->Append(a);
                    } else {
                        a = m->atoms->Item(size_t(index));
                    }
                    if (a) {
                        const int s = steps - 1;
                        a->SetType(ElementOfNumber(z));
                        a->SetPos(p[0], p[1], p[2], s);
                        a->SetOccupation(1.0);
                        a->SetCharge1(0, s);
                        a->SetCharge2(0, s);
                        a->SetMagMom1(0, s);
                        a->SetMagMom2(0, s);
                        a->SetNum(index);
                        ++index;
                    }
                }
            }
            atomCount = index;
            m->curGStep = step;
            break;
        }
        case Mulliken:
        case Npa: {
            if (!step) break;
            const bool npa = act == Npa;
            if (npa) {
                m->hasCharge2 = true;
                m->charge2Name = "NPA Charge";
            } else {
                m->hasCharge1 = true;
                m->charge1Name = "Mulliken Charge";
            }
            lineBuf.Skip(npa ? 6 : 2);
            const int s = steps - 1;
            for (kvo_atom* a : *m->atoms) {
                const double q = kxTokens(lineBuf.View()).Real(3);
                if (npa)
                    a->SetCharge2(q, s);
                else
                    a->SetCharge1(q, s);
                a->SetOrDShow(npa ? 8 : 4, s);
                lineBuf.Next();
            }
            atomCount = int(m->atoms->GetCount());
            break;
        }
        case Scf:
            if (!step) break;
            step->energy1 = kxTokens(lineBuf.View()).Real(5);
            step->noEnergy1 = false;
            m->hasEnergy1 = true;
            m->energy1Name = "SCF Energy";
            break;
        case Mp2: {
            if (!step) break;
            // "EUMP2 = -0.76611317768D+02", with or without blanks around "=".
            const std::string_view line = lineBuf.View();
            const size_t key = line.find("EUMP2");
            const size_t eq = line.find('=', key);
            if (eq == std::string_view::npos) break;
            std::string value = kxTokens(line.substr(eq + 1)).Text(1);
            const size_t d = value.find_first_of("Dd");
            if (d == std::string::npos) break;
            value[d] = 'E';
            step->energy2 = kxNumber(value);
            m->hasEnergy2 = true;
            m->energy2Name = "MP2 Energy";
            break;
        }
        case Dipole:
            lineBuf.Next();
            t.Split(lineBuf.View());
            for (int k = 0; k < 3; ++k) m->dipole[k] = t.Real(size_t(2 * k + 2));
            m->dipoleAbs = std::sqrt(m->dipole[0] * m->dipole[0] + m->dipole[1] * m->dipole[1] + m->dipole[2] * m->dipole[2]);
            m->hasDipole = true;
            break;
        case PointGroup:
            m->pointGroup = GaussianText(kxTokens(lineBuf.View()).Word(4));
            break;
        case Vibrations:
            m->hasVibrations = true;
            Eval_VibNum();
            m->vibAtoms = m->atoms;
            Get_GaussVibration();
            m->vibMode = 1;
            break;
        case ZMatrix:
            m->hasZMatrix = true;
            break;
        case Basis:
            if (m->hasOrbitals || orbitalCount >= 0) break;
            // A printout has a row per basis function: no more than the file has lines.
            m->nBasis = int(std::min<uint64_t>(uint64_t(std::max(0, kxTokens(lineBuf.View()).Int(1))), lineBuf.LineCount()));
            orbitalCount = m->nBasis;
            break;
        case BasisUsed: {
            if (m->hasOrbitals || orbitalCount <= 0) break;
            const std::string_view line = lineBuf.View();
            const size_t eq = line.find('=');
            if (eq != std::string_view::npos) orbitalCount = std::min(orbitalCount, kxTokens(line.substr(eq + 1)).Int(1));
            break;
        }
        case Orbitals:
            if (orbitalCount < 1) break;
            m->orbitalSets.Clear();
            Read_GaussOrbits();
            m->hasOrbitals = !m->orbitalSets.IsEmpty();
            break;
        case Roots:
            roots_ = 0;
            while (lineBuf.Next() && lineBuf.Has("Root  ")) ++roots_;
            break;
        case Excited:
            ReadExcitedStates();
            break;
        case None:
            break;
        }
    }
    if (steps == 0 && damage.LineDamaged()) {
        // A damaged first orientation block leaves no geometry to show: its line is told.
        kxGetUi().Message(kxLineSaidAlone(damage.words));
        refused = true;
        return;
    }
    Finish(steps, atomCount);
    if (!damage.empty() && steps > 0) kxGetUi().Tell(kxDamagedFrameNote(size_t(steps), damage));
}

void gaussian::StartJob()
{
    mol* m = record;
    // The frequencies, orbitals and values of the job before belong to its atoms.
    m->vibAtoms.reset();
    m->freqSets.Clear();
    m->curFreq = nullptr;
    m->hasVibrations = false;
    m->orbitalSets.Clear();
    m->hasOrbitals = false;
    orbitalCount = -1;
    m->hasCharge1 = m->hasCharge2 = m->hasEnergy1 = m->hasEnergy2 = false;
    m->charge1Name.clear();
    m->charge2Name.clear();
    m->energy1Name.clear();
    m->energy2Name.clear();
    m->hasDipole = false;
    m->hasZMatrix = false;
    m->pointGroup.clear();
    m->specInfo.reset();
    m->nSpecInfo = 0;
    m->curGStep = nullptr;
    m->steps->Clear();
    m->atoms->DeleteContents(true);
    m->atoms->Clear();
    cellRows_ = 0;
}

void gaussian::ReadExcitedStates()
{
    mol* m = record;
    std::vector<_spec_info> states;
    // The states follow the heading; a root count, when the output gave one, says how many.
    // Without it every "Excited State" line up to the end of the block is a state.
    bool started = false;
    while (lineBuf.Next()) {
        if (lineBuf.Has("Excited State")) {
            started = true;
            const std::string_view line = lineBuf.View();
            _spec_info s;
            const size_t colon = line.find(':');
            const size_t dash = colon == std::string_view::npos ? colon : line.find('-', colon);
            size_t pos = line.size();
            if (dash != std::string_view::npos) {
                const size_t blank = line.find(' ', dash);
                const size_t end = blank == std::string_view::npos ? line.size() : blank;
                s.label = GaussianText(line.substr(colon + 1, dash - colon - 1)) + GaussianText(line.substr(dash + 1, end - dash - 1));
                pos = end;
            }
            kxTokens rest(line.substr(std::min(pos, line.size())));
            s.energy = rest.Real(1);
            s.energyUnit = GaussianText(rest.Word(2));
            s.wavelength = rest.Real(3);
            s.wavelengthUnit = GaussianText(rest.Word(4));
            const size_t eq = line.find('=', pos);
            if (eq != std::string_view::npos) s.oscStrength = kxTokens(line.substr(eq + 1)).Real(1);
            states.push_back(s);
            if (roots_ > 0 && int(states.size()) >= roots_) break;
            continue;
        }
        if (!started) continue;
        if (lineBuf.Has("SavETr") || lineBuf.Has("****") || lineBuf.Has("Population analysis") ||
            lineBuf.Has("Leave Link"))
            break;
    }
    m->nSpecInfo = int(states.size());
    m->spectrumKind = 31;
    std::shared_ptr<_spec_info[]> array(new _spec_info[states.size() ? states.size() : 1]);
    for (size_t i = 0; i < states.size(); ++i) array[i] = states[i];
    m->specInfo = array;
}

void gaussian::Finish(int steps, int atomCount)
{
    mol* m = record;
    m->info += wxString::Format("%d Atoms found\n", atomCount);
    if (steps > 1) {
        m->info += wxString::Format("%d Steps found\n", steps);
        m->curStep = steps;
        m->hasTrajectory = true;
    }
    wxFileName file = m->fileName ? *m->fileName : wxFileName(lineBuf.File() ? lineBuf.File()->GetPath() : wxString());
    // The formatted checkpoint file of the run: the output's name with ".fchk".
    wxFileName fchk(file);
    fchk.SetExt("fchk");
    if (fchk.FileExists() && fchk.GetSize() != wxInvalidSize && fchk.GetSize() > 0) {
        m->gaussExtra = std::make_shared<wxString>(fchk.GetFullPath());
        if (doc) doc->Init_Module(SURF_GAUSS_FCHK, &fchk, 16384);
        Read_FCHKData(fchk.GetFullPath());
    }
    std::vector<wxFileName> cubes;
    if (!kxCompanionFiles(&file, "*.cube", &cubes)) return;
    if (m->fileName) *m->fileName = file;
    for (wxFileName& c : cubes)
        if (doc) doc->Init_Module(SURF_GAUSSIAN_CUBE, &c, 1);

    if (m->hasVibrations) m->info += wxString::Format("%d Vibrations found\n", m->nVib);
    if (m->hasOrbitals) {
        m->curOrbitalSet = 0;
        m->info += wxString::Format("%d Orbital-Sets found\n", int(m->orbitalSets.GetCount()));
        m->info += wxString::Format("with %d Orbitals found\n", orbitalCount);
    }
    for (const wxString* name : {&m->charge1Name, &m->charge2Name, &m->energy1Name, &m->energy2Name})
        if (!name->empty()) m->info += *name + "\n";
    if (m->hasDipole) m->info += "Dipole\n";
    if (!m->pointGroup.empty()) m->info += "Pointgrp " + m->pointGroup + "\n";
    if (m->hasZMatrix) m->info += "Z-Matrix\n";
    if (m->surfData)
        for (const auto& page : m->surfData->pages) m->info += wxString(kxSurfTitle(page->dataKind)) + "-Module\n";

    // "PBEPBE" names a functional that molecules use as well: only the translation vectors of the
    // orientation blocks make a run periodic.
    if (m->cell && cellRows_ < 3) m->cell.reset();
    if (m->cell) {
        // The cell is spanned by the translation vectors the orientation blocks gave.
        std::shared_ptr<cryst> cell = kxCellOfRows(helper, cellVec_);
        m->cell = cell;
        helper.Get_NSymOpsStr(cell.get(), 1, nullptr, nullptr, 1, 0, false);
        m->dataKind |= DATA_CRYSTAL;
        if (m->curGStep)
            helper.Make_RevUnitCell(m, m->atoms.get(), m->curGStep->atomLagen.get(), cell.get(), 0.01, -1,
                                    m->curStep - 1, true, false, false, false, false);
        helper.Create_Gitter(m);
    } else {
        m->dataKind |= DATA_MOLECULE;
    }
}

// ---------------------------------------------------------------- vibrations and orbitals

void gaussian::Eval_VibNum()
{
    record->nVib = std::max(1, 3 * int(record->atoms->GetCount()) - 6);
}

void gaussian::Get_GaussVibration()
{
    mol* m = record;
    auto* set = new _freq_set;
    set->title = "Gaussian-Vibration";
    for (int k = 0; k < 3; ++k) set->q[k] = kxWavenumberSetFactors[k];
    m->freqSets.Append(set);
    std::vector<kvo_atom*> atoms(m->atoms->begin(), m->atoms->end());
    kxTokens t;
    std::string labels;
    int read = 0;
    // Each group: the labels line, "Frequencies --", lines of masses, constants and intensities
    // (more or fewer by version), the "Atom AN" header, a line per atom.
    while (read < m->nVib) {
        bool found = false;
        while (lineBuf.Next()) {
            if (lineBuf.Has("Frequencies --")) {
                found = true;
                break;
            }
            if (lineBuf.Has("-------------------")) break;  // the end of the frequency block
            labels = lineBuf.Text();
        }
        if (!found) break;
        const int g = std::min(3, m->nVib - read);
        t.Split(lineBuf.View());
        std::vector<std::unique_ptr<_freqinfo>> modes;
        kxTokens names(labels);
        for (int j = 0; j < g; ++j) {
            auto mode = std::make_unique<_freqinfo>();
            mode->num = read + j;
            mode->flag = 0;
            mode->label = GaussianText(names.Word(size_t(j) + 1));
            mode->freq = t.Real(size_t(j) + 3);
            modes.push_back(std::move(mode));
        }
        bool header = false;
        while (lineBuf.Next()) {
            if (lineBuf.Has("Atom") && lineBuf.Has("AN")) {
                header = true;
                break;
            }
            if (lineBuf.Has("Frequencies --") || lineBuf.Length() == 0) break;
        }
        if (!header) break;
        bool cut = false;
        for (size_t a = 0; a < atoms.size(); ++a) {
            lineBuf.Next();
            cut = cut || lineBuf.Exhausted();
            t.Split(lineBuf.View());
            for (int j = 0; j < g; ++j)
                modes[size_t(j)]->disp.Append(new veca(t.Real(size_t(3 + 3 * j)), t.Real(size_t(4 + 3 * j)), t.Real(size_t(5 + 3 * j))));
            atoms[a]->SetVibNum(int(a));
        }
        // A group the file ends inside lacks displacements and is not kept.
        if (cut) break;
        for (auto& mode : modes) set->modes.Append(mode.release());
        read += g;
        labels.clear();
    }
    m->nVib = int(set->modes.GetCount());
    if (m->nVib == 0) {
        m->freqSets.DeleteObject(set);
        m->hasVibrations = false;
    }
}

void gaussian::Read_GaussOrbits()
{
    mol* m = record;
    auto set = std::make_unique<_orbital_set>();
    set->first = set->second = -1;
    std::vector<_molec_orb*> orbs;
    for (int i = 0; i < orbitalCount; ++i) {
        auto* o = new _molec_orb;
        set->orbitals.Append(o);
        orbs.push_back(o);
    }
    kxTokens t;
    for (int k = 0; k < orbitalCount; k += 5) {
        const int g = std::min(5, orbitalCount - k);
        lineBuf.Skip(2);
        // "(A1)--O   (B2)--V": labels up to each ")", then the occupation mark.
        const std::string_view line = lineBuf.View();
        size_t pos = 0;
        for (int j = 0; j < g; ++j) {
            const size_t close = line.find(')', pos);
            if (close == std::string_view::npos) break;
            const std::string_view text = line.substr(pos, close - pos);
            orbs[size_t(k + j)]->label = GaussianText(text.empty() ? text : text.substr(1));
            kxTokens mark(line.substr(close + 1));
            const std::string_view word = mark.Word(1);
            if (word.size() >= 3 && word[1] == '-' && word[2] == 'V' && set->first < 0) {
                set->first = k + j;
                set->second = k + j + 1;
            }
            const size_t after = line.find(word.empty() ? std::string_view(")") : word, close + 1);
            pos = after == std::string_view::npos ? line.size() : after + word.size();
        }
        if (!lineBuf.Next() || lineBuf.Exhausted()) return;
        t.Split(lineBuf.View());
        for (int j = 0; j < g; ++j) orbs[size_t(k + j)]->energy = t.Real(size_t(j) + 3);
        int atom = -1;
        for (int row = 0; row < m->nBasis; ++row) {
            // A printout cut short would leave orbitals with fewer coefficients than mol::nBasis.
            if (!lineBuf.Next() || lineBuf.Exhausted()) return;
            t.Split(lineBuf.View());
            size_t label = 2;
            const std::string_view third = t.Word(3);
            if (!third.empty() && third.front() > '?') {
                ++atom;
                label = 4;
            }
            const int code = Get_OrbZahl(GaussianText(t.Word(label)));
            size_t next = label + 1;
            for (int j = 0; j < g; ++j) {
                std::string_view word = t.Word(next++);
                double value = kxNumber(word);
                double runOn = 0.0;
                // Columns ten characters wide run together when a value fills its column: the
                // last ten characters are the next column's value.
                const bool glued = word.size() > 10 && j + 1 < g;
                if (glued) {
                    value = kxNumber(word.substr(0, word.size() - 10));
                    runOn = kxNumber(word.substr(word.size() - 10));
                }
                orbs[size_t(k + j)]->atomIdx.Add(atom);
                orbs[size_t(k + j)]->aoIdx.Add(code);
                orbs[size_t(k + j)]->coef.Add(value);
                if (glued) {
                    ++j;
                    orbs[size_t(k + j)]->atomIdx.Add(atom);
                    orbs[size_t(k + j)]->aoIdx.Add(code);
                    orbs[size_t(k + j)]->coef.Add(runOn);
                }
            }
        }
    }
    m->orbitalSets.Append(set.release());
}

// ---------------------------------------------------------------- input files

bool gaussian::RowWhole(const kxTokens& t, size_t first)
{
    // A Cartesian row short of a coordinate (a file cut inside it) would place its atom at 0
    // there: the input is refused, naming the row's line.
    kxStepDamage shortRow;
    if (kxRowHas(t, first, 3, lineBuf.LineNumber(), &shortRow)) return true;
    if (!inputRefused_) kxGetUi().Message(kxLineSaidAlone(shortRow.words));
    inputRefused_ = true;
    refused = true;
    return false;
}

int gaussian::InputElement(std::string_view word)
{
    if (inputRefused_) return -1;
    std::string symbol(word);
    auto ghost = [](const std::string& s) { return kxLower(s) == "bq"; };
    // A dummy "X" (also "X1") places nothing in Cartesian lines; a Z-matrix keeps it as a place.
    if (!word.empty() && (word.size() == 1 || std::isdigit(static_cast<unsigned char>(word[1]))) && (word[0] == 'X' || word[0] == 'x'))
        return kxNoAtomSite;
    // "H-Bq" (and "H(Fragment=2)-Bq") is the ghost of an element: its basis without its nucleus.
    const size_t dash = symbol.rfind('-');
    if (dash != std::string::npos && ghost(symbol.substr(dash + 1))) return kxNoAtomSite;
    // "C(Iso=13)", "Cl(Fragment=2)" and the MM types of "C-CA-0.25" name C and Cl.
    const size_t cut = symbol.find_first_of("(-");
    if (cut == 1 || cut == 2) symbol.resize(cut);
    long number = -1;
    int type = -1;
    if (kxParseInt(symbol, &number))
        type = ElementOfNumber(int(std::max(-1L, std::min(number, 1000L))));
    else if (ghost(symbol))
        return kxNoAtomSite;  // a ghost atom: a place without an element
    else
        type = Element(symbol);
    if (type < 0) {
        inputRefused_ = true;
        kxGetUi().Message(kxNoElementMessage(lineBuf.LineNumber(), word));
    }
    return type;
}

void gaussian::TellGhost(std::string_view word)
{
    ghosts_.emplace_back(lineBuf.LineNumber(), std::string(word.substr(0, 20)));
}

void gaussian::TellGhosts()
{
    if (ghosts_.empty()) return;
    if (ghosts_.size() == 1) {
        kxGetUi().Message(kxLineSaid(ghosts_[0].first, wxString::Format("\"%s\" is a ghost or a dummy, no atom: it is left out.", wxString::FromUTF8(ghosts_[0].second)), true));
    } else {
        // Each by its line, up to a few; the rest counted.
        const size_t shown = std::min<size_t>(ghosts_.size(), 5);
        wxString list;
        for (size_t k = 0; k < shown; ++k) {
            if (k > 0) list += k + 1 == ghosts_.size() ? " and " : ", ";
            list += wxString::Format("\"%s\" (line %zu)", wxString::FromUTF8(ghosts_[k].second), ghosts_[k].first);
        }
        if (shown < ghosts_.size()) list += wxString::Format(" and %zu more", ghosts_.size() - shown);
        kxGetUi().Message(wxString::Format("%zu places of the input are ghosts or dummies, no atoms: %s are left out.",
                                           ghosts_.size(), list));
    }
    ghosts_.clear();
}

void gaussian::ReadInput()
{
    mol* m = record;
    lineBuf.Rewind();
    if (!lineBuf.Next()) return;
    // Link-0 lines (%chk=, %mem=) come before the route line.
    while (!GaussianRoute(lineBuf.View()) && !lineBuf.Exhausted()) lineBuf.Next();
    if (GaussianRoute(lineBuf.View())) {
        // The route section runs to a blank line, over as many lines as it takes.
        std::string route;
        do {
            route += lineBuf.Text();
            route += ' ';
        } while (lineBuf.Next() && !lineBuf.Exhausted() && !GaussianBlank(lineBuf.View()));
        for (char& c : route) c = char(std::toupper(static_cast<unsigned char>(c)));
        const bool zmatrix = route.find("ZMAT") != std::string::npos || route.find("Z-MAT") != std::string::npos;
        // The title section, also of several lines, runs to the next blank line; the charge and
        // multiplicity line follows it.
        while (lineBuf.Next() && !lineBuf.Exhausted() && !GaussianBlank(lineBuf.View())) lineBuf.FreeText();
        lineBuf.Next();
        lineBuf.Next();
        // Without the route's word the molecule section tells: a first atom line that holds the
        // label alone starts a Z-matrix.
        if (zmatrix || kxTokens(GaussianFields(lineBuf.View())).Count() == 1) {
            ReadZMatFromCurrent();
        } else {
            _gstep* step = NewStep();
            int index = 0;
            kxTokens t;
            while (lineBuf.Length() > 1 && !lineBuf.Exhausted()) {
                t.Split(GaussianFields(lineBuf.View()));
                // "C 0 x y z" and "C -1 x y z": a freeze code before the coordinates.
                const size_t first = t.Count() >= 5 && kxZMatIsNumber(t.Word(2)) &&
                                             t.Word(2).find_first_of(".eEdD") == std::string_view::npos
                                         ? 3
                                         : 2;
                // A translation vector ("Tv") is no atom; the cell it gives is not read.
                if (t.Word(1) == "Tv" || t.Word(1) == "TV") {
                    lineBuf.Next();
                    continue;
                }
                const int type = InputElement(t.Word(1));
                if (type == kxNoAtomSite) {
                    TellGhost(t.Word(1));
                    lineBuf.Next();
                    continue;
                }
                if (type < 0 || !RowWhole(t, first)) break;
                NewAtom(type, veca(t.Real(first), t.Real(first + 1), t.Real(first + 2)), index++, 0);
                lineBuf.Next();
            }
            m->curGStep = step;
        }
    }
    // An unknown element leaves nothing: its atom cannot be shown, written or left out.
    if (inputRefused_) {
        m->atoms->DeleteContents(true);
        m->atoms->Clear();
        m->hasZMatrix = false;
        ghosts_.clear();
    }
    TellGhosts();
    m->dataKind |= DATA_MOLECULE;
}

void gaussian::Read_GausZMat(PrefsData*)
{
    lineBuf.Next();
    ReadZMatFromCurrent();
    TellGhosts();
}

void gaussian::ReadZMatFromCurrent()
{
    mol* m = record;
    kxTokens t(GaussianFields(lineBuf.View()));
    if (t.Count() == 0) return;
    const int step = std::max(0, m->curStep - 1);
    m->curGStep = NewStep();
    if (t.Count() >= 2) {
        // Cartesian lines after all: symbol, x, y, z up to the end of the file.
        int index = 0;
        while (!lineBuf.Exhausted()) {
            if (t.Count() > 0 && t.Word(1) != "Tv" && t.Word(1) != "TV") {
                const int type = InputElement(t.Word(1));
                if (type == kxNoAtomSite) {
                    TellGhost(t.Word(1));
                    lineBuf.Next();
                    t.Split(GaussianFields(lineBuf.View()));
                    continue;
                }
                if (type < 0 || !RowWhole(t, 2)) return;
                NewAtom(type, veca(t.Real(2), t.Real(3), t.Real(4)), index++, step);
            }
            lineBuf.Next();
            t.Split(GaussianFields(lineBuf.View()));
        }
        return;
    }
    auto* lines = new zmatL;
    const size_t firstLine = lineBuf.LineNumber();
    // The first line holds the first label alone ("O"); the lines after it end at a line of one
    // character or less, or at "Variables:".
    for (int n = 1; n == 1 || (!lineBuf.Has("Variables:") && lineBuf.Length() > 1); ++n) {
        t.Split(GaussianFields(lineBuf.View()));
        // A line short of the tokens its place needs ends the Z-matrix.
        const size_t need = n == 1 ? 1 : n == 2 ? 3 : n == 3 ? 5 : 7;
        if (t.Count() < need) break;
        int type = InputElement(t.Word(1));
        // A ghost of a Z-matrix places the atoms after it, as a dummy does: it stays as one.
        if (type == kxNoAtomSite) type = 0;
        if (type < 0) break;
        auto* z = new _zmat;
        z->num = n;
        z->type = type;
        z->nameText = new wxString(GaussianText(t.Word(1)));
        for (int k = 0; k < std::min(n - 1, 3); ++k) {
            z->refTexts[k] = new wxString(GaussianText(t.Word(size_t(2 * k + 2))));
            kxZMatSetValue(z, k, t.Word(size_t(2 * k + 3)));
        }
        lines->Append(z);
        lineBuf.Next();
    }
    if (inputRefused_) {
        kxZMatDropTexts(lines);
        delete lines;
        return;
    }
    // Variables, "R=0.96" or "R 0.96", to the end of the file.
    while (lineBuf.Next() && !lineBuf.Exhausted()) {
        if (lineBuf.Length() == 0 || lineBuf.Has("Constants:")) continue;
        wxString name;
        double value = 0.0;
        if (kxZMatVariable(lineBuf.View(), true, &name, &value)) kxZMatAssign(lines, name, value);
    }
    const wxString unset = kxZMatUnsetVariable(lines, firstLine);
    if (!unset.empty()) {
        inputRefused_ = true;
        kxGetUi().Message(unset);
        kxZMatDropTexts(lines);
        delete lines;
        return;
    }
    m->zmatList.Append(lines);
    m->nZMat = int(m->zmatList.GetCount()) - 1;
    kxZMatPlace(m, lines, true, [&](size_t i, const veca& position) {
        return NewAtom(lines->Item(i)->type, position, int(i) + 1, step);
    });
    kxZMatDropTexts(lines);
    if (!lines->IsEmpty()) m->hasZMatrix = true;
}

// ---------------------------------------------------------------- cube files

void gaussian::Read_OnlyCube()
{
    mol* m = record;
    wxFileName file = m->fileName ? *m->fileName : wxFileName(lineBuf.File() ? lineBuf.File()->GetPath() : wxString());
    kxCube cube;
    // The values are read with the header, so that a grid of values that are no numbers is
    // refused when the file opens; the page reads them again when it is shown. A grid that is
    // otherwise broken is told when the page reads it.
    std::string reason;
    const unsigned long unusableBefore = kxUnusableNumbersNoted();
    if (!kxReadCube(file.GetFullPath(), &cube, true, &reason)) {
        if (kxUnusableNumbersNoted() != unusableBefore) return;
        if (!kxReadCubeOrTell(file.GetFullPath(), &cube, false)) return;
    }
    cube.sets.clear();
    cube.sets.shrink_to_fit();
    // An atomic number that names no element refuses the cube: its atom could be neither shown
    // nor left out. The atoms stand from the seventh line on.
    for (size_t i = 0; i < cube.atoms.size(); ++i)
        if (ElementOfNumber(cube.atoms[i].z) < 0) {
            kxGetUi().Message(kxNoElementMessage(7 + i, std::to_string(cube.atoms[i].z)));
            return;
        }
    m->cell = kxCellOfCube(helper, cube);
    m->curGStep = NewStep();
    for (size_t i = 0; i < cube.atoms.size(); ++i) {
        const kxCubeAtom& c = cube.atoms[i];
        kvo_atom* a = NewAtom(ElementOfNumber(c.z), veca(c.pos[0], c.pos[1], c.pos[2]), int(i) + 1, 0);
        a->SetValenz(c.charge);
    }
    m->info += wxString::Format("%d Atoms found\n", int(cube.atoms.size()));
    m->curStep = 1;
    helper.Create_Gitter(m);
    if (doc) {
        kxOps(doc->frame).calculateMoleculeExtents(doc);
        doc->Init_Module(SURF_GAUSSIAN_CUBE, &file, 1);
    }
    m->dataKind |= DATA_MOLECULE;
}

int gaussian::Read_IsoData(mol* rec, kxGridPage* page)
{
    if (!rec || !page) return -1;
    page->isoValue = 0.5;
    // The checkpoint file is no cube: its page has no data.
    if (page->dataKind == SURF_GAUSS_FCHK) return -1;
    if (page->data) return 1;
    const wxString path = page->dataFile;
    kxCube cube;
    if (!kxReadCubeOrTell(path, &cube, true)) return -1;
    for (int k = 0; k < 3; ++k) page->gridOrigin[k] = cube.origin[k];
    std::shared_ptr<cryst> cell = kxCellOfCube(helper, cube);
    cell->SetDisIso(cube.origin[0], cube.origin[1], cube.origin[2]);
    rec->cell = cell;
    helper.Create_Gitter(rec);
    const int step = std::max(0, rec->curStep - 1);
    kxCubeAtomsOnto(rec, cube, step);
    if (doc) kxOps(doc->frame).calculateMoleculeExtents(doc);

    kxCubeToPages(rec, page, &cube);
    if (rec->curGStep)
        helper.Make_RevUnitCell(rec, rec->atoms.get(), rec->curGStep->atomLagen.get(), cell.get(), 0.0001, -1, step,
                                false, false, false, false, false);
    return 1;
}

// ---------------------------------------------------------------- the module dialog

bool gaussian::OpenModule(kxQCModuleHost* dialog, kxQCControls* controls)
{
    qcDialog = dialog;
    homoIndex = 2;
    lumoIndex = 3;
    curOrbital = 0;
    kxQCControls c;
    mol* m = record;
    if (m && m->surfData) {
        for (const auto& page : m->surfData->pages) {
            m->info += wxString(kxSurfTitle(page->dataKind)) + "-Module\n";
            c.pageEntries.Add("Cube");
        }
        if (!c.pageEntries.IsEmpty()) {
            c.densityEnabled = c.pageChoiceEnabled = true;
            c.pageSelection = 0;
        }
    }
    c.spectra = m && m->specInfo;
    c.cellThings = m && m->cell;
    if (controls) *controls = c;
    return true;
}

void gaussian::Make_Gauss_Dens()
{
    if (doc) doc->Module_Dial(false);
}

void gaussian::Dialog_Action(int id, kxGridPage* page)
{
    mol* m = record;
    switch (id) {
    case 6575:
    case ID_GAUSS_CLOSE:
        if (qcDialog) qcDialog->HideModule();
        break;
    case ID_GAUSS_DENSITY:
        Make_Gauss_Dens();
        break;
    case ID_GAUSS_POTENTIAL:
        Make_Gauss_Pot(page);
        break;
    case ID_GAUSS_HOMO:
    case ID_GAUSS_LUMO:
    case ID_GAUSS_ORBITAL_DOWN:
    case ID_GAUSS_ORBITAL_UP:
    case ID_GAUSS_ORBITAL_CHOICE:
    case ID_GAUSS_ORBITAL:
        if (id == ID_GAUSS_HOMO) curOrbital = homoIndex;
        if (id == ID_GAUSS_LUMO) curOrbital = lumoIndex;
        if (id == ID_GAUSS_ORBITAL_DOWN) curOrbital = std::max(0, curOrbital - 1);
        if (id == ID_GAUSS_ORBITAL_UP) curOrbital = std::min(std::max(0, orbitalCount), curOrbital + 1);
        if (id == ID_GAUSS_ORBITAL_CHOICE) curOrbital = orbitalSelection;
        Make_Gauss_MO(page);
        break;
    case ID_GAUSS_SPECTRA:
        Make_Gauss_Spectra();
        break;
    case ID_GAUSS_CELL: {
        // The atoms of the current step in the record's cell become its independent atoms.
        if (!m || !m->curGStep || !m->curGStep->atomLagen) break;
        atomL* lagen = m->curGStep->atomLagen.get();
        lagen->Clear();
        const int step = std::max(0, m->curStep - 1);
        if (m->cell && m->atoms)
            helper.Make_RevUnitCell(m, m->atoms.get(), lagen, m->cell.get(), 0.0001, step, step, false, false, false,
                                    false, false);
        if (lagen->IsEmpty()) {
            kxGetUi().Message("No definitions yet.\nFirst open the Density Dialog!", "Message");
            break;
        }
        if (doc) kxOps(doc->frame).ShowCrystalDialog(doc, "Cube-Crystal");
        break;
    }
    default:
        break;
    }
}
