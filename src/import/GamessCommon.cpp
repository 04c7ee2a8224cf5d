/*
 * Turns the printouts that two output formats have in common into atoms, steps, charges,
 * vibrations and orbitals of one molecule. A derived reader finds a heading and moves lineBuf near
 * the data; the routines here go on from that current line, so the lines skipped on both sides
 * must add up. Tokens of a line are counted from 1. Atoms must exist before charges or vibrations
 * are read, and mol::nBasis and readCount must be set before an orbital printout. Summary comes
 * last, because it settles the orbital flag and fills the index fields of the first orbital set.
 */
#include "import/GamessCommon.h"
#include "base/kxLineSaid.h"

#include "document/Korvix_molecule.h"
#include "import/ReadStructure.h"
#include "document/kxCore.h"
#include "model/FreqUnits.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <vector>

namespace {

// The line buffer is built in the initializer list, so a null document has to become a null file
// here; the derived constructors test lineBuf.File() before they read.
block_file* GamessCommonReaderOf(KorvixMolecule* doc) { return doc ? doc->inFile.get() : nullptr; }
}  // namespace

GamessReader::GamessReader(mol* record, KorvixMolecule* document, const kxGamessLayout& layout)
    : import_func(record),
      doc(document),
      helper(document ? document->frame : nullptr),
      record(record),
      lineBuf(GamessCommonReaderOf(document)),
      layout(layout)
{
    kxCore* core = document ? document->frame : nullptr;
    // prefs stays null without a document, a frame or its preferences, and Element then answers -1
    // for whatever symbol it gets.
    if (core && core->atomPrefs) prefs = core->atomPrefs->prefsData.get();
}

double GamessReader::get_gamdp(std::string_view line) { return kxTokens(line).Real(3); }

double GamessReader::charge_gamess(std::string_view line)
{
    kxTokens t(line);
    return t.Real(3) - t.Real(4);
}

int GamessReader::Element(std::string_view symbol) const
{
    // -1 stands for no element. Callers pass the result through kxKnownElement before they make an
    // atom of it.
    if (!prefs || symbol.empty()) return -1;
    return prefs->ident_atom(wxString::FromUTF8(symbol.data(), symbol.size()), unsigned(doc ? doc->prefsIndex : 0));
}

_gstep* GamessReader::NewStep(mol* m)
{
    // The list is created with the first step. The returned pointer refers to the object held in
    // the list, so code that clears the list must also drop its own pointer and mol::curGStep.
    if (!m->steps) m->steps = std::make_unique<gstepL>();
    auto* s = new _gstep;
    helper.Init_GStep(s, nullptr);
    m->steps->Append(s);
    return s;
}

int GamessReader::ReadAtomBlock(mol* m, int stepCount, int symbolToken, double factor, kxStepDamage* damage)
{
    // Steps are counted from 1 by the callers but stored from 0: stepCount 1 writes index 0 and
    // also creates the atoms.
    const int step = stepCount - 1;
    // Every block's numbers are checked; the first block sets the count of atoms the later ones
    // must have.
    const bool strict = damage != nullptr;
    const bool later = damage && stepCount > 1;
    struct Row {
        int type;
        double p[3];
    };
    // The rows are read whole first, so that a damaged later block moves no atom.
    std::vector<Row> rows;
    // Set when the loop stops at an element that is not accepted. The rows before it are still
    // stored, and the comparison of atom counts is left out, since a short block is then expected.
    bool refused = false;
    kxTokens t;
    while (lineBuf.Length() >= 5 && !lineBuf.Has("----------")) {
        t.Split(lineBuf.View());
        const int type = Element(t.Word(size_t(symbolToken)));
        if (!kxKnownElement(*this, type, lineBuf.LineNumber(), t.Word(size_t(symbolToken)))) {
            refused = true;
            break;
        }
        // The coordinates stay unscaled here; factor is applied only when the rows are stored.
        Row r{type, {t.Real(3), t.Real(4), t.Real(5)}};
        // Every number of the row after the symbol (the nuclear charge, x, y, z) must be one.
        for (size_t k = size_t(symbolToken) + 1; k <= 5 && strict; ++k) {
            double v = 0;
            // A missing token at the end of the file counts as a cut file only in a later block.
            // In the first block such a row is kept, while a text that is no number is damage in
            // both.
            if (!t.Has(k) && lineBuf.Ended()) {
                if (later) *damage = kxStepDamage::FileCut();
            } else if (!kxParseReal(std::string(t.Word(k)), &v)) {
                *damage = kxStepDamage::At(lineBuf.LineNumber(), wxString::Format("\"%s\" is not a number", wxString::FromUTF8(std::string(t.Word(k).substr(0, 30)))));
            }
            if (!damage->empty()) return -1;
        }
        rows.push_back(r);
        lineBuf.Next();
    }
    // Later blocks are matched to the atoms by position alone, so a different count would give
    // coordinates to the wrong atoms. With 3 atoms in the first frame, a block of 2 rows returns
    // -1 before anything is stored.
    if (later && !refused && rows.size() != m->atoms->GetCount()) {
        *damage = lineBuf.Exhausted() ? kxStepDamage::FileCut()
                                      : kxStepDamage::At(lineBuf.LineNumber(), wxString::Format("%zu atoms, not the %zu of the first frame", rows.size(), m->atoms->GetCount()));
        return -1;
    }
    int count = 0;
    for (const Row& r : rows) {
        kvo_atom* a = nullptr;
        if (stepCount == 1) {
            a = new kvo_atom(r.type);
            m->atoms->Append(a);
        } else {
            // Row number count belongs to atom number count of the first block; the order of the
            // printout is taken to be the same in each step.
            a = m->atoms->Item(size_t(count));
        }
        if (a) {
            a->SetType(r.type);
            a->SetPos(r.p[0] * factor, r.p[1] * factor, r.p[2] * factor, step);
            a->SetOccupation(1.0);
            // Charges and moments of this step start at 0, so a step without a population printout
            // holds defined values. ReadGrossPopulations overwrites the first charge later.
            a->SetCharge1(0, step);
            a->SetCharge2(0, step);
            a->SetMagMom1(0, step);
            a->SetMagMom2(0, step);
            a->SetNum(count);
            ++count;
        }
    }
    return count;
}

void GamessReader::ReadDipole(mol* m)
{
    // The skip already lands on the x line, which is why the loop moves on only before y and z.
    lineBuf.Skip(4);
    for (int k = 0; k < 3; ++k) {
        if (k > 0) lineBuf.Next();
        m->dipole[k] = get_gamdp(lineBuf.View());
    }
    m->dipoleAbs = std::sqrt(m->dipole[0] * m->dipole[0] + m->dipole[1] * m->dipole[1] + m->dipole[2] * m->dipole[2]);
    m->hasDipole = true;
}

void GamessReader::ReadGrossPopulations(mol* m, int stepIndex)
{
    m->hasCharge1 = true;
    m->charge1Name = "Mulliken Charge";
    lineBuf.Skip(2);
    // Lines are paired with atoms by order, without looking at the symbol. A nuclear charge of 8.0
    // and a gross population of 8.4 store -0.4.
    for (kvo_atom* a : *m->atoms) {
        a->SetCharge1(charge_gamess(lineBuf.View()), stepIndex);
        lineBuf.Next();
    }
}

void GamessReader::ReadFrequencies(mol* m)
{
    lineBuf.Skip(5);
    // The flag is raised first because both following calls may take it back: Eval_VibNum when
    // there are no atoms, Get_GAMVib when no complete block was read.
    m->hasVibrations = true;
    m->vibAtoms = m->atoms;
    Eval_VibNum(m);
    if (m->hasVibrations) Get_GAMVib(m);
}

void GamessReader::ReadOrbitalSet(mol* m)
{
    // With readCount at 0 the flag mol::hasOrbitals stays untouched, so a printout met before the
    // orbital count is known does not keep a later one from being read.
    if (readCount <= 0) return;
    m->hasOrbitals = true;
    Read_GamOrbs(m);
}

void GamessReader::Eval_VibNum(mol* m)
{
    // This is the number of modes expected; Get_GAMVib replaces it with the number really kept.
    m->nVib = 3 * int(m->atoms ? m->atoms->GetCount() : 0);
    if (m->nVib <= 0) m->hasVibrations = false;
}

void GamessReader::Get_GAMVib(mol* m)
{
    lineBuf.Skip(5);
    auto* set = new _freq_set;
    for (int k = 0; k < 3; ++k) set->q[k] = kxWavenumberSetFactors[k];
    set->title = layout.vibrationTitle;
    // The set joins the molecule before it is filled, so it has to be taken out again at the end
    // if it stays empty.
    m->freqSets.Append(set);

    std::vector<kvo_atom*> atoms;
    if (m->atoms) atoms.assign(m->atoms->begin(), m->atoms->end());
    kxTokens t;
    for (int f = 1; f <= m->nVib;) {
        // A block holds up to 8 modes side by side. Three atoms give 9 modes: f = 1 reads 8
        // columns, f = 9 reads the remaining one.
        const int c = std::min(m->nVib - f + 1, 8);
        // Index of the block's first mode in the set. Column k belongs to mode b + k, and a cut
        // block is removed down to this size.
        const size_t b = set->modes.GetCount();
        lineBuf.Next();
        t.Split(lineBuf.View());
        for (int k = 0; k < c; ++k) {
            auto* mode = new _freqinfo;
            mode->flag = 0;
            mode->freq = t.Real(size_t(k) + 1);
            mode->label = "--";
            // Every mode of a block carries the number of the block's first mode.
            mode->num = f;
            set->modes.Append(mode);
        }
        lineBuf.Skip(2);
        bool cut = lineBuf.Exhausted();
        for (size_t a = 0; a < atoms.size() && !cut; ++a) {
            lineBuf.Next();
            cut = lineBuf.Exhausted();
            t.Split(lineBuf.View());
            atoms[a]->SetVibNum(int(a));
            // An atom takes three lines. The x line has three leading tokens, so its values start
            // at token 4; the y and z lines have one, so theirs start at token 2. The vector is
            // appended with x and completed by the next two lines.
            for (int k = 0; k < c; ++k) set->modes.Item(b + size_t(k))->disp.Append(new veca(t.Real(size_t(k) + 4), 0, 0));
            for (int axis = 1; axis <= 2; ++axis) {
                lineBuf.Next();
                cut = cut || lineBuf.Exhausted();
                t.Split(lineBuf.View());
                for (int k = 0; k < c; ++k) {
                    veca* v = set->modes.Item(b + size_t(k))->disp.Item(a);
                    (axis == 1 ? v->y : v->z) = t.Real(size_t(k) + 2);
                }
            }
        }
        if (cut) {
            // The file ends inside this block: its modes lack displacements and are dropped.
            while (set->modes.GetCount() > b) set->modes.Erase(set->modes.GetCount() - 1);
            break;
        }
        lineBuf.Skip(5);
        f += c;
    }
    // From here on nVib equals the modes in the set, which is what Summary reports.
    m->nVib = int(set->modes.GetCount());
    if (m->nVib == 0) {
        m->freqSets.DeleteObject(set);
        m->hasVibrations = false;
    }
}

void GamessReader::Read_GamOrbs(mol* m)
{
    lineBuf.Skip(layout.linesBeforeFirst);
    // The molecule receives the set only after the last block; the early returns below let the
    // unique_ptr discard it.
    auto set = std::make_unique<_orbital_set>();
    set->first = set->second = -1;
    std::vector<_molec_orb*> orbs;
    for (int i = 0; i < readCount; ++i) {
        auto* o = new _molec_orb;
        set->orbitals.Append(o);
        orbs.push_back(o);
    }
    // Only the first character of the type decides. Where upperCaseTypes is false, a capital
    // letter gives 5, the code for other types.
    auto code = [this](char c) {
        if (!layout.upperCaseTypes && std::isupper(static_cast<unsigned char>(c))) return 5;
        switch (std::tolower(static_cast<unsigned char>(c))) {
        case 's': return 0;
        case 'x': return 1;
        case 'y': return 2;
        case 'z': return 3;
        default: return 5;
        }
    };
    kxTokens t;
    for (int d = 0; d < readCount;) {
        // For 12 orbitals in blocks of 5 the columns are 5, 5 and 2; d is the index of the block's
        // first orbital.
        const int c = std::min(readCount - d, layout.orbitalsPerBlock);
        // A printout cut short would leave orbitals with fewer coefficients than mol::nBasis.
        if (!lineBuf.Next() || lineBuf.Exhausted()) return;
        t.Split(lineBuf.View());
        for (int k = 0; k < c; ++k) {
            orbs[size_t(d + k)]->label = "N.A.";
            orbs[size_t(d + k)]->energy = t.Real(size_t(k) + 1);
        }
        lineBuf.Skip(layout.linesAfterEnergies);
        int shell = 0, previous = 0;
        for (int row = 0; row < m->nBasis; ++row) {
            if (!lineBuf.Next() || lineBuf.Exhausted()) return;
            t.Split(lineBuf.View());
            const int atom = t.Int(size_t(layout.atomToken)) - 1;
            // Shells are numbered per atom, so the counter restarts when the atom number changes.
            if (row > 0 && atom != previous) shell = 0;
            previous = atom;
            const std::string_view type = t.Word(4);
            const int kind = type.empty() ? 5 : code(type.front());
            if (kind == 0) ++shell;
            // Tens carry the shell, units the kind. An atom's first s row gives 10 and the x row
            // after it 11; its second s row gives 20.
            const int ao = 10 * shell + kind;
            for (int k = 0; k < c; ++k) {
                _molec_orb* o = orbs[size_t(d + k)];
                o->atomIdx.Add(atom);
                o->aoIdx.Add(ao);
                o->coef.Add(t.Real(size_t(k) + 5));
            }
        }
        d += c;
        lineBuf.Skip(2);
    }
    m->orbitalSets.Append(set.release());
}

void GamessReader::Summary(mol* m, int atomCount, int stepCount)
{
    m->info += wxString::Format("%d Atoms found\n", atomCount);
    if (stepCount > 1) {
        m->curStep = stepCount;
        m->hasTrajectory = true;
        m->info += wxString::Format("%d Steps found\n", stepCount);
    }
    if (m->hasVibrations) m->info += wxString::Format("%d Vibrations found\n", m->nVib);
    // The flag was raised before the printout was read; if no set was completed, it is withdrawn
    // here so that Item(0) below has something to return.
    if (m->hasOrbitals && m->orbitalSets.IsEmpty()) m->hasOrbitals = false;
    if (m->hasOrbitals) {
        m->curOrbitalSet = 0;
        _orbital_set* first = m->orbitalSets.Item(0);
        m->info += wxString::Format("%d Orbital-Sets found\n", int(m->orbitalSets.GetCount()));
        // The format comes from the layout and must take exactly two integers, in this order.
        m->info += wxString::Format(layout.orbitalLine, int(first->orbitals.GetCount()), orbitalCount);
        first->first = orbFirst;
        first->second = orbSecond;
    }
    for (const wxString* name : {&m->charge1Name, &m->charge2Name, &m->energy1Name, &m->energy2Name})
        if (!name->empty()) m->info += *name + "\n";
    if (m->hasDipole) m->info += "Dipole\n";
    if (!m->pointGroup.empty()) m->info += "Pointgroup " + m->pointGroup + "\n";
    if (m->hasZMatrix) m->info += "Z-Matrix\n";
}
