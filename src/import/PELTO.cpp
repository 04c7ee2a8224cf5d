/*
 * Turns a molecular-dynamics output into one record whose atoms hold a position, and where given a
 * charge, for each step. The constructor makes a single pass: HeaderLine gets the lines until four
 * required entries have been seen, and from then on a coordinate heading hands over to Block.
 * Block checks a whole block before it adds a step, then StepValues takes the lines below it. They
 * share the reader's current line, so each call goes on where the last one stopped.
 */
#include "import/PELTO.h"
#include "base/kxLineSaid.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "import/ReadStructure.h"
#include "model/FileType.h"
#include "model/mol.h"
#include "preferences/PrefsData.h"

#include <cstring>
#include <locale>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

// Each required header entry has its own bit, and 15 means all four were seen: box, time step and
// run length alone give 7, so coordinates are not looked for yet.
enum HeaderFlag { kBox = 1, kTimeStep = 2, kRunLength = 4, kPrintInterval = 8, kHeaderDone = 15 };

// The text of a line after its first colon.
std::string_view PELTOAfterColon(std::string_view line)
{
    const size_t colon = line.find(':');
    return colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
}

}  // namespace

solsim::solsim(mol* m, KorvixMolecule* document, int mode) : kxQcImporter(m, document)
{
    if (mode == -1 || !m || !m->atoms || !lineBuf.File()) return;
    m->showCell = true;
    m->showSymbols = false;
    m->showNumbers = false;

    int flags = 0, steps = 0;
    bool goOn = true;
    kxStepDamage damage;  // why a block of coordinates stopped the reading
    // A run of zeros passed over leaves out the step whose text it cuts: from its block of
    // coordinates to the next.
    lineBuf.LeaveOutCutStepsAfterHere(
        [](std::string_view l) { return l.find(" *    ATOMIC COORDINATES") != std::string_view::npos; });
    while (goOn && lineBuf.NextOfFile()) {
        if (flags < kHeaderDone)
            goOn = HeaderLine(&flags);
        else if (lineBuf.Has(" *    ATOMIC COORDINATES"))
            goOn = Block(&steps, &damage);
    }

    if (steps == 0 && damage.LineDamaged()) {
        // A damaged first block leaves no step to show: its line is told.
        kxGetUi().Message(kxLineSaidAlone(damage.words));
        refused = true;
        return;
    }
    if (steps == 0 || m->atoms->IsEmpty()) {
        // Without one whole step there is nothing to show: the atoms of a cut first block go too,
        // so that the file is not taken for a Pelto output.
        m->fileType = FMT_NONE;
        m->dataKind = 0;
        helper.Clear_AtomL(m->atoms.get(), true);
        return;
    }
    m->fileType = FMT_PELTO;
    m->dataKind |= DATA_BOX;
    kxStepSummary(m, steps);
    const preference* set = prefs ? prefs->Return_Prefs(unsigned(doc && doc->prefsIndex > 0 ? doc->prefsIndex : 0)) : nullptr;
    // Block leaves curGStep at the step read last; this preference moves the view to the first.
    // curStep counts from 1, the list of steps from 0.
    if (set && set->first_step) {
        m->curStep = 1;
        m->curGStep = m->steps->Item(0);
    }
    // "%g" in every locale.
    std::ostringstream step;
    step.imbue(std::locale::classic());
    step << m->timeStep;
    m->info += "Time Step of " + step.str() + " ps found\n";
    if (!m->charge1Name.empty()) m->info += m->charge1Name + "\n";
    if (m->cell) helper.Create_Gitter(m);
    if (!damage.empty()) kxGetUi().Tell(kxDamagedFrameNote(size_t(steps), damage));
}

// The title is optional and sets no bit, and a line with no known key passes. A false return
// leaves the constructor without steps, so the file gets no type.
bool solsim::HeaderLine(int* flags)
{
    mol* m = record;
    kxTokens t(lineBuf.View());
    if (lineBuf.Has("Job title:")) {
        std::string_view title = PELTOAfterColon(lineBuf.View());
        m->remark = wxString::FromUTF8(title.data(), title.size());
        if (!title.empty()) m->info += m->remark + "\n";
        return true;
    }
    if (lineBuf.Has("Boxsize:")) {
        double k[3];
        if (!t.Real(2, &k[0]) || !t.Real(3, &k[1]) || !t.Real(4, &k[2])) return false;
        // A later box line replaces the box.
        auto cell = std::make_shared<cryst>();
        cell->SetOrigin(1);
        cell->SetDisIso(0, 0, 0);
        cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        cell->SetLattice(k[0], k[1], k[2], 90, 90, 90);
        cell->SetLatticeTyp(6);
        m->cell = cell;
        *flags |= kBox;
        return true;
    }
    if (lineBuf.Has("Timestep:")) {
        if (!t.Real(2, &m->timeStep)) return false;
        *flags |= kTimeStep;
        return true;
    }
    if (lineBuf.Has("Number of Steps in run:")) {
        // The number itself is not kept, as steps are counted from the blocks read; the entry just
        // has to hold something after its colon.
        if (kxTokens(PELTOAfterColon(lineBuf.View())).Count() == 0) return false;
        *flags |= kRunLength;
        return true;
    }
    if (lineBuf.Has("Print info every") && t.Count() >= 4) *flags |= kPrintInterval;
    return true;
}

bool solsim::Block(int* steps, kxStepDamage* damage)
{
    mol* m = record;
    if (doc) doc->nextAtomNum = 0;
    const bool first = *steps == 0;
    // The line under the heading is skipped and the next one is the first row. A first block cut
    // here sets no damage, so the constructor drops the file without naming a line.
    if (!lineBuf.NextOfFile() || !lineBuf.NextOfFile()) {
        if (!first) *damage = kxStepDamage::FileCut();
        return false;
    }
    // The rows of the block are read whole first: a block with a row that is no atom, another
    // count of atoms or cut by the end of the file is no step, and moves no atom.
    struct Row {
        int type;
        double p[3];
        bool charge;
        double q;
    };
    std::vector<Row> rows;
    kxTokens t;
    while (!lineBuf.Has(" *****")) {
        t.Split(lineBuf.View());
        if (t.Count() < 5) {
            if (!first || !lineBuf.Ended())
                *damage = lineBuf.Ended() ? kxStepDamage::FileCut()
                                          : kxStepDamage::At(lineBuf.LineNumber(), "an atom row needs a number, a symbol and three "
                                                                                   "coordinates");
            break;
        }
        if (!Known(Element(t.Word(2)), t.Word(2))) return false;
        // A charge is marked by "Ch" in word 6 and stands in word 7: "1 Na 0.5 1.2 3.0 Charge 1.0"
        // gives 1.0.
        Row r{Element(t.Word(2)), {0, 0, 0}, t.Has(6) && t.Word(6).find("Ch") != std::string_view::npos, 0};
        for (size_t k = 0; k < 3 && damage->empty(); ++k)
            if (!kxParseReal(std::string(t.Word(3 + k)), &r.p[k]))
                *damage = kxStepDamage::At(lineBuf.LineNumber(), wxString::Format("\"%s\" is not a number", wxString::FromUTF8(std::string(t.Word(3 + k).substr(0, 30)))));
        if (!damage->empty()) break;
        if (r.charge) r.q = t.Real(7);
        rows.push_back(r);
        if (!lineBuf.NextOfFile()) {
            if (!first) *damage = kxStepDamage::FileCut();
            break;
        }
    }
    // Without the closing line the block is incomplete; this also catches a first block cut by the
    // end of the file, where the damage stays empty.
    if (!damage->empty() || !lineBuf.Has(" *****")) return false;
    if (rows.empty() || (!first && rows.size() != m->atoms->GetCount())) {
        *damage = kxStepDamage::At(lineBuf.LineNumber(), wxString::Format("%zu atoms, not the %zu of the first block", rows.size(), first ? size_t(0) : m->atoms->GetCount()));
        if (rows.empty()) *damage = kxStepDamage::At(lineBuf.LineNumber(), "the block holds no atoms");
        return false;
    }
    _gstep* step = NewStep();
    m->curGStep = step;
    // Positions and charges are stored under this index from 0, so the third block writes to index
    // 2.
    const int s = *steps;  // index of this step
    size_t k = 0;
    for (const Row& r : rows) {
        ++step->nAtoms;
        kvo_atom* a = nullptr;
        if (first) {
            a = new kvo_atom(r.type);
            a->SetNum(doc ? int(doc->nextAtomNum++) : int(k));
            m->atoms->Append(a);
        } else {
            // Rows of later blocks find their atom by order alone, so the fifth row of each block
            // has to be the same atom.
            a = m->atoms->Item(k);
        }
        ++k;
        a->SetPos(r.p[0], r.p[1], r.p[2], s);
        if (r.charge) {
            a->SetCharge1(r.q, s);
            a->SetCharge2(0, s);
            a->SetMagMom1(0, s);
            a->SetMagMom2(0, s);
            if (m->charge1Name.empty()) {
                m->hasCharge1 = true;
                m->charge1Name = "Elementar Charge";
                a->SetOrDShow(4, s);
            }
        }
    }
    ++*steps;
    StepValues(step);
    return true;
}

// Starts with the reader on the closing line of a block and tells the next three lines apart by
// their order. If the file ends here, the step stays with the values read so far.
void solsim::StepValues(_gstep* step)
{
    mol* m = record;
    for (int n = 0; n < 3; ++n) {
        if (!lineBuf.NextOfFile()) return;
        const char c = lineBuf.Text()[0];
        // A line that does not start with 1 to 9 sets nothing but still uses up its place: after a
        // skipped first line, the second is still the kinetic energy.
        if (c < '1' || c > '9') continue;
        const double value = kxTokens(lineBuf.View()).Real(2);
        if (n == 0) {
            step->temperature = value;
            // A negative tempMin means no temperature yet: from -0.1, a first value of 300 becomes
            // the minimum, and a later 290 lowers it.
            if (value < m->tempMin || m->tempMin < 0) m->tempMin = value;
            if (value > m->tempMax) m->tempMax = value;
            m->hasTemperature = true;
        } else if (n == 1) {
            step->energy1 = value;
            m->energy1Name = "E(kin)";
            m->hasEnergy1 = true;
        } else {
            step->energy2 = value;
            m->energy2Name = "E(pot)";
            m->hasEnergy2 = true;
        }
    }
}
