#include "import/Turbomol.h"
#include "base/kxLineSaid.h"

#include "document/Korvix_molecule.h"
#include "import/ReadStructure.h"
#include "model/FreqUnits.h"
#include "model/mol.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// The key of a line that decides what it opens: of the keys below, the last one the line holds.
enum TurbomolKey { kNone, kCoordinates, kMulliken, kScf, kMp2, kFrequencies, kProgram };

TurbomolKey LineKey(const kxLineBuffer& line, bool frequenciesWanted)
{
    TurbomolKey key = kNone;
    if (line.Has("atomic coordinates")) key = kCoordinates;
    if (line.Has("    mulliken population analysis")) key = kMulliken;
    if (line.Has("SCF-energy")) key = kScf;
    if (line.Has("MP2-energy")) key = kMp2;
    if (frequenciesWanted && line.Has("VIBRATIONAL FREQUENCIES")) key = kFrequencies;
    if (line.Has("TURBOMOLE")) key = kProgram;
    return key;
}

// A frequency token: an imaginary one is printed with a leading "i".
double Frequency(std::string_view token)
{
    if (!token.empty() && token[0] == 'i') return -kxNumber(token.substr(1));
    return kxNumber(token);
}

}  // namespace

turbomol::turbomol(mol* m, KorvixMolecule* document, int mode) : kxQcImporter(m, document)
{
    if (mode == -1 || !m || !m->atoms || !lineBuf.File()) return;
    int blocks = 0;
    kxStepDamage damage;  // why a block stopped the reading
    // The reading goes on from the line the detection recognised. A program header before it that
    // a stray control byte spoils ("TU?RBOMOLE") let the detection pass over it to a later one,
    // and the steps between would be lost in silence: the lines before are looked at again.
    if (const size_t read = lineBuf.LineNumber(); read > 1 && !lineBuf.File()->ControlLine().empty()) {
        lineBuf.Rewind();
        for (size_t k = 1; k < read && lineBuf.Next(); ++k) lineBuf.Has("TURBOMOLE");
        lineBuf.Next();
    }
    // A run of zeros passed over leaves out the step whose text it cuts: from its block of
    // coordinates (a line whose last key is that block's, as LineKey reads it) to the next.
    lineBuf.LeaveOutCutStepsAfterHere([](std::string_view l) {
        auto has = [&](const char* key) { return l.find(key) != std::string_view::npos; };
        return has("atomic coordinates") && !has("    mulliken population analysis") && !has("SCF-energy") &&
               !has("MP2-energy") && !has("VIBRATIONAL FREQUENCIES") && !has("TURBOMOLE");
    });
    while (lineBuf.NextOfFile()) {
        const TurbomolKey key = LineKey(lineBuf, !m->hasVibrations);
        if (key == kCoordinates) {
            if (!CoordinateBlock(blocks, &damage)) break;
            ++blocks;
        } else if (key == kFrequencies) {
            Eval_TurboVibNum(m);
            lineBuf.Skip(4);
            Get_TurboVibration(m);
            m->hasVibrations = true;
            m->vibMode = 1;
            m->vibAtoms = m->atoms;
        }
    }

    // A block that cannot be read ends the reading: the steps before it are kept and it is told.
    if (refused || kxTellStepDamage(*this, size_t(blocks), damage) || blocks == 0) return;
    kxStepSummary(m, blocks);
}

bool turbomol::CoordinateBlock(int block, kxStepDamage* damage)
{
    mol* m = record;
    lineBuf.Next();
    const bool first = block == 0;
    if (lineBuf.Exhausted()) {
        if (!first) *damage = kxStepDamage::FileCut();
        return false;
    }
    // The rows are read whole first: a block with a row that cannot be read, another count of
    // atoms, or cut by the end of the file is no step and moves no atom.
    struct Row {
        int type;
        double p[3];
    };
    std::vector<Row> rows;
    kxTokens t;
    while (lineBuf.Length() > 3) {
        t.Split(lineBuf.View());
        const int type = Element(t.Word(4));
        if (!first && t.Has(4) && (type < 0 || type > 109)) {
            *damage = kxStepDamage::Said(lineBuf.LineNumber(), kxNoElementMessage(lineBuf.LineNumber(), t.Word(4)));
            return false;
        }
        Row r{type, {0, 0, 0}};
        if (!kxRowReals(t, 1, 3, lineBuf.LineNumber(), r.p, damage) || !t.Has(4)) {
            if (damage->empty())
                *damage = kxStepDamage::At(lineBuf.LineNumber(), "an atom row needs three coordinates and an element");
            // A row that nothing follows is one the end of the file cuts: a cut block.
            if (lineBuf.Ended() || !lineBuf.NextOfFile()) *damage = kxStepDamage::FileCut();
            if (first && !damage->LineDamaged()) damage->clear();
            return false;
        }
        if (!Known(type, t.Word(4))) return false;
        rows.push_back(r);
        // The end of the file ends the first block; a later one has its closing blank line.
        if (!lineBuf.NextOfFile()) {
            if (!first) {
                *damage = kxStepDamage::FileCut();
                return false;
            }
            break;
        }
    }
    if (rows.empty() || (!first && rows.size() != m->atoms->GetCount())) {
        *damage = rows.empty() ? kxStepDamage::At(lineBuf.LineNumber(), "the block holds no atoms")
                               : kxStepDamage::At(lineBuf.LineNumber(), wxString::Format("%zu atoms, not the %zu of the first block", rows.size(), m->atoms->GetCount()));
        return false;
    }
    m->curGStep = NewStep();
    for (size_t k = 0; k < rows.size(); ++k) {
        kvo_atom* a = nullptr;
        if (first) {
            a = new kvo_atom(-1);
            a->SetVibNum(int(k));
            m->atoms->Append(a);
        } else {
            a = m->atoms->Item(k);
        }
        a->SetPos(rows[k].p[0] * kxBohr, rows[k].p[1] * kxBohr, rows[k].p[2] * kxBohr, block);
        a->SetOccupation(1.0);
        a->SetCharge1(0, block);
        a->SetCharge2(0, block);
        a->SetMagMom1(0, block);
        a->SetMagMom2(0, block);
        a->SetType(rows[k].type);
    }
    return true;
}

void turbomol::Eval_TurboVibNum(mol* m)
{
    const long n = 3 * long(m->atoms->GetCount());
    m->nVib = n > 0 ? int(n) : 1;
}

void turbomol::Frequencies(_freq_set* set, int first, int count)
{
    kxTokens t(lineBuf.View());
    for (int i = 0; i < count; ++i) {
        auto* mode = new _freqinfo;
        mode->num = first;
        mode->flag = 0;
        mode->label = " ";
        mode->freq = Frequency(t.Word(size_t(i) + 2));
        set->modes.Append(mode);
    }
}

void turbomol::Get_TurboVibration(mol* m)
{
    auto* set = new _freq_set;
    set->title = "Turbomole-Vibration";
    for (int k = 0; k < 3; ++k) set->q[k] = kxWavenumberSetFactors[k];
    m->freqSets.Append(set);
    lineBuf.Skip(6);

    const size_t atoms = m->atoms->GetCount();
    kxTokens t;
    for (int q = 0; q < m->nVib;) {
        // A table cut short ends here: the file holds no more modes, whatever the atom count says.
        if (lineBuf.Exhausted()) break;
        const int count = m->nVib - q >= 6 ? 6 : m->nVib - q;
        const size_t firstMode = set->modes.GetCount();
        Frequencies(set, q, count);
        lineBuf.Skip(10);
        for (size_t k = 0; k < atoms; ++k) {
            m->atoms->Item(k)->SetVibNum(int(k));
            // The x line names the atom, its element and the letter x before its values.
            double c[3][6] = {};
            for (int axis = 0; axis < 3; ++axis) {
                lineBuf.Next();
                t.Split(lineBuf.View());
                const size_t skip = axis == 0 ? 3 : 1;
                for (int i = 0; i < count; ++i) c[axis][i] = t.Real(skip + size_t(i) + 1) * kxBohr;
            }
            for (int i = 0; i < count; ++i)
                set->modes.Item(firstMode + size_t(i))->disp.Append(new veca(c[0][i], c[1][i], c[2][i]));
        }
        if (count == 6) lineBuf.Skip(7);
        q += count == 6 ? 6 : m->nVib;
    }
}
