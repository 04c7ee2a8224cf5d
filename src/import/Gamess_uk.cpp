/*
 * Reads a GAMESS-UK output in one pass, inside the constructor. Each line is sorted by the heading
 * it holds, and the matching case moves the line buffer through that block. Coordinates open a
 * step, and the populations and energies that follow are stored in the latest one. The
 * orbital-energy table has to come before the orbital printout, because it supplies the number of
 * basis functions and of orbitals to read. A damaged geometry ends the pass, and the steps read
 * before it are kept.
 */
#include "import/Gamess_uk.h"
#include "base/kxLineSaid.h"

#include "base/kxUi.h"
#include "import/ReadStructure.h"
#include "model/mol.h"

namespace {

// The values follow the field order of kxGamessLayout: 12 orbitals side by side, one line before
// the first block, five after the energies, the atom number in token 2, lower-case types only.
const kxGamessLayout kGamessUkLayout = {12, 1, 5, 2, false, "Gamess-uk-Vibration", "%d Orbitals found out of %d\n"};

}  // namespace

GamessUK::GamessUK(mol* record, KorvixMolecule* document, int mode) : GamessReader(record, document, kGamessUkLayout)
{
    if (mode == -1 || !record || !record->atoms || !lineBuf.File()) return;
    mol* m = record;
    enum Kind { None, Coordinates, Dipole, Populations, Energy, Frequencies, OrbitalTable, Orbitals, NaturalOrbitals };
    int stepCount = 0, atomCount = 0;
    _gstep* step = nullptr;
    kxStepDamage damage;  // why a geometry stopped the reading
    // A run of zeros passed over leaves out the step whose text it cuts: from its geometry to the
    // next.
    lineBuf.File()->LeaveOutCutSteps(
        [](std::string_view l) { return l.find("coordinates (a.u.) - prior") != std::string_view::npos; });
    while (lineBuf.Next()) {
        // The tests are not exclusive: the last one that matches decides, so their order matters
        // when a line holds two of the texts.
        Kind kind = None;
        if (lineBuf.Has("coordinates (a.u.) - prior")) kind = Coordinates;
        if (lineBuf.Has("dipole moments")) kind = Dipole;
        if (lineBuf.Has("total gross population on atoms")) kind = Populations;
        if (lineBuf.Has("total energy")) kind = Energy;
        if (lineBuf.Has("******    harmonic frequencies    **********") && !m->hasVibrations) kind = Frequencies;
        if (lineBuf.Has("m.o.  irrep  orbital energy") && !m->hasOrbitals) kind = OrbitalTable;
        if (lineBuf.Has("molecular orbitals") && !m->hasOrbitals) kind = Orbitals;
        if (lineBuf.Has("gvb natural orbitals") && !m->hasOrbitals) kind = NaturalOrbitals;
        // Lines that carry the date (the job's header and trailer) are passed over.
        if (lineBuf.Has("date")) kind = None;

        switch (kind) {
        case Coordinates: {
            // ReadAtomBlock derives its index from stepCount, so the count goes up first and is
            // taken back on -1. The step object is made only after a good read, which keeps the
            // step list as long as the count.
            ++stepCount;
            lineBuf.Skip(4);
            const int read = ReadAtomBlock(m, stepCount, 2, kxBohr, &damage);
            if (read < 0) {
                --stepCount;
                break;
            }
            atomCount = read;
            step = NewStep(m);
            m->curGStep = step;
            break;
        }
        case Dipole:
            ReadDipole(m);
            break;
        case Populations:
            // Before the first geometry there is no step or atom to hold the values.
            if (!step) break;
            ReadGrossPopulations(m, stepCount - 1);
            atomCount = int(m->atoms->GetCount());
            break;
        case Energy:
            if (!step) break;
            step->energy1 = kxTokens(lineBuf.View()).Real(4);
            m->hasEnergy1 = true;
            m->energy1Name = "SCF Energy";
            break;
        case Frequencies:
            ReadFrequencies(m);
            break;
        case OrbitalTable: {
            // Everything taken from an earlier table is reset, so a table that is too long leaves
            // readCount at 0.
            readCount = 0;
            orbFirst = orbSecond = -1;
            // Energies -0.5, -0.2, 0.1 and 0.4 give orbFirst 2, orbSecond 3 and limit 3; the
            // closing line takes n back to 4. So nBasis is 4 and 3 orbitals are read.
            int n = 0, limit = -1;
            lineBuf.Skip(2);
            while (true) {
                lineBuf.Next();
                ++n;
                if (lineBuf.Length() <= 2 || lineBuf.Has("=====================")) {
                    --n;
                    break;
                }
                // Occupied orbitals lie below 0.0001; the printout is read up to the last orbital
                // below 0.31.
                const double e = kxTokens(lineBuf.View()).Real(3);
                if (e < 0.0001) {
                    orbFirst = n;
                    orbSecond = n + 1;
                }
                if (e < 0.31) limit = n;
                if (n >= 1000) break;
            }
            // If no energy lies below 0.31, the whole table is asked for.
            if (limit < 0) limit = n;
            if (n <= 999) {
                m->nBasis = n;
                orbitalCount = n;
                readCount = limit;
            }
            break;
        }
        case Orbitals:
            lineBuf.Skip(2);
            ReadOrbitalSet(m);
            break;
        case NaturalOrbitals:
            lineBuf.Skip(3);
            ReadOrbitalSet(m);
            break;
        case None:
            break;
        }
        // The break in a case leaves only the switch, so damage has to end the loop here.
        if (!damage.empty() || lineBuf.Ended()) break;
    }
    if (stepCount == 0 && damage.LineDamaged()) {
        // A damaged first geometry leaves none to show: its line is told.
        kxGetUi().Message(kxLineSaidAlone(damage.words));
        refused = true;
        return;
    }
    Summary(m, atomCount, stepCount);
    // stepCount now counts the good steps only, and the user is told why the rest is absent.
    if (!damage.empty() && stepCount > 0) kxGetUi().Tell(kxDamagedFrameNote(size_t(stepCount), damage));
}
