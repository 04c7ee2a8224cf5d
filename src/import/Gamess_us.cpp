/*
 * Reads either a GAMESS-US output or an input deck, as the constructor's mode decides. For an
 * output, a single pass sorts lines by their headings; geometries open steps, and populations and
 * energies go to the latest step. Orbital printouts rely on the basis count and orbital count met
 * earlier in the file. For a deck, the option groups are read into settings until the atoms are
 * found, and these are then taken as Cartesian rows or as a Z-matrix. Both ways end in Summary,
 * unless the data are refused.
 */
#include "import/Gamess_us.h"
#include "base/kxLineSaid.h"
#include "import/ReadStructure.h"
#include "base/kxUi.h"

#include "document/ImportMode.h"
#include "model/mol.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// In the field order of kxGamessLayout: 5 orbitals side by side, none skipped before the first
// block, one line after the energies, the atom number in token 3, capitals accepted as types.
const kxGamessLayout kGamessUsLayout = {5, 0, 1, 3, true, "Gamess-us-Vibration", "with %d out of %d Orbitals found\n"};

std::string GamessUsUpper(const char* text)
{
    std::string s(text);
    // The cast matters: toupper is undefined for a negative char, which a byte above 127 can be.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool GamessUsHolds(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

std::vector<std::string> GamessUsWords(const std::string& s, const char* separators)
{
    // A run of separators counts as one, so no empty word is returned; a line of separators alone
    // gives an empty list.
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::strchr(separators, s[i])) ++i;
        if (i >= s.size()) break;
        size_t start = i;
        while (i < s.size() && !std::strchr(separators, s[i])) ++i;
        out.push_back(s.substr(start, i - start));
    }
    return out;
}

// The method code of an SCFTYP value: the first of these texts that the value holds.
int MethodCode(const std::string& value)
{
    // The search is for a contained text, so a longer name must stand before the one it contains:
    // CCSD(T) before CCSD, QCISD(T) before QCISD. No match gives 0.
    static const struct {
        const char* text;
        int code;
    } kMethods[] = {{"RHF", 1},   {"UHF", 2},    {"MP2", 3},   {"CCSD(T)", 6}, {"CCSD", 5},   {"CCD", 4},
                    {"MP4", 7},   {"QCISD(T)", 9}, {"QCISD", 8}, {"SVWN", 11},   {"SLYP", 12},  {"SP86", 13},
                    {"BVWN", 14}, {"BLYP", 15},  {"BP86", 16}, {"B3VWN", 17},  {"B3LYP", 18}, {"B3P86", 19}};
    for (const auto& m : kMethods)
        if (GamessUsHolds(value, m.text)) return m.code;
    return 0;
}

}  // namespace

GamessUS::GamessUS(mol* record, KorvixMolecule* document, int mode) : GamessReader(record, document, kGamessUsLayout)
{
    // Without a record, its atom list or a file there is nothing to fill or read, and the molecule
    // is left as it was.
    if (mode == -1 || !record || !record->atoms || !lineBuf.File()) return;
    if (mode == GAMESSUS_MODE_INPUT)
        ReadInput(record);
    else
        ReadOutput(record);
}

// ---------------------------------------------------------------- output

void GamessUS::ReadOutput(mol* m)
{
    enum Kind { None, Bohr, Angstrom, Populations, Energy, Orbitals, OrbitalCount, BasisCount, NaturalOrbitals };
    int stepCount = 0, atomCount = 0;
    // True while the latest geometry is one in Bohr; the next block in Angstrom then replaces what
    // was read instead of adding a step.
    bool bohr = false;
    _gstep* step = nullptr;
    std::string line;  // the energy line, kept while later lines are looked at
    kxStepDamage damage;  // why a later geometry stopped the reading
    // A run of zeros passed over leaves out the cycle whose text it cuts: from its geometry to the
    // next.
    lineBuf.File()->LeaveOutCutSteps(
        [](std::string_view l) { return l.find("COORDINATES OF ALL ATOMS ARE (ANGS)") != std::string_view::npos; });
    while (lineBuf.Next()) {
        Kind kind = None;
        // The tests run one after another and the last match wins.
        if (lineBuf.Has("ATOM      ATOMIC                      COORDINATES (BOHR)")) kind = Bohr;
        if (lineBuf.Has("COORDINATES OF ALL ATOMS ARE (ANGS)")) kind = Angstrom;
        if (lineBuf.Has("TOTAL MULLIKEN AND LOWDIN ATOMIC POPULATIONS")) kind = Populations;
        if (lineBuf.Has("TOTAL ENERGY")) {
            kind = Energy;
            line.assign(lineBuf.View());
        }
        if (lineBuf.Has("MOLECULAR ORBITALS") || lineBuf.Has("EIGENVECTORS")) {
            // The printout is underlined; the line is used up either way, and only the tests below
            // are made on it.
            lineBuf.Next();
            if (lineBuf.Has("------------")) kind = Orbitals;
        }
        if (lineBuf.Has("SYMMETRIES FOR INITIAL GUESS ORBITALS")) kind = OrbitalCount;
        if (lineBuf.Has("NUMBER OF CARTESIAN GAUSSIAN BASIS FUNCTIONS")) kind = BasisCount;
        if (lineBuf.Has("gvb natural orbitals") && !m->hasOrbitals) kind = NaturalOrbitals;

        switch (kind) {
        case Bohr:
            bohr = true;
            ++stepCount;
            lineBuf.Skip(2);
            // No damage object is passed here, so ReadAtomBlock never returns -1 and the step can
            // be made before the read.
            step = NewStep(m);
            atomCount = ReadAtomBlock(m, stepCount, 1, kxBohr);
            m->curGStep = step;
            break;
        case Angstrom:
            if (bohr) {
                // The input geometry in Bohr is followed by the cycles of an optimisation, the
                // first of which is the same geometry: the cycles replace it.
                m->curGStep = nullptr;
                // Both pointers refer to an object in the list, so they are let go before the list
                // is cleared. A null step also keeps populations and energies from being stored
                // until a new geometry is read.
                step = nullptr;
                m->steps->Clear();
                helper.Clear_AtomL(m->atoms.get(), true);
                bohr = false;
                // Counting restarts at 1, which makes ReadAtomBlock create the atoms again in the
                // emptied list.
                stepCount = 1;
            } else {
                ++stepCount;
            }
            lineBuf.Skip(3);
            {
                // These coordinates are already in Angstrom, hence the factor 1.0.
                const int read = ReadAtomBlock(m, stepCount, 1, 1.0, &damage);
                if (read < 0) {
                    // Takes back the count of the refused block. The step list was not extended
                    // yet, so both still agree.
                    --stepCount;
                    break;
                }
                atomCount = read;
            }
            step = NewStep(m);
            m->curGStep = step;
            break;
        case Populations: {
            if (!step) break;
            m->hasCharge1 = true;
            m->charge1Name = "Mulliken Charge";
            lineBuf.Skip(2);
            kxTokens t;
            for (kvo_atom* a : *m->atoms) {
                t.Split(lineBuf.View());
                // The charge is printed directly in token 4, so nothing is subtracted as in
                // charge_gamess. Lines are paired with atoms by order.
                a->SetCharge1(t.Real(4), stepCount - 1);
                lineBuf.Next();
            }
            atomCount = int(m->atoms->GetCount());
            break;
        }
        case Energy: {
            if (!step) break;
            // The heading of the SCF table names the total energy as well as the iterations. Its
            // rows run up to a line of at most three characters, and token 4 of the last row is
            // kept; without rows the step's energy stays as it is.
            if (line.find("ITER") != std::string::npos) {
                // The SCF table: the energy of its last iteration.
                std::string last;
                while (lineBuf.Next() && lineBuf.Length() > 3) last = lineBuf.Text();
                if (!last.empty()) step->energy1 = kxTokens(last).Real(4);
            } else {
                // On a plain line the first token after the equals sign is the energy: "TOTAL
                // ENERGY = -76.01" gives -76.01. Without the sign, 0 is stored.
                const size_t eq = line.find('=');
                step->energy1 = eq == std::string::npos ? 0.0 : kxTokens(std::string_view(line).substr(eq + 1)).Real(1);
            }
            m->hasEnergy1 = true;
            m->energy1Name = "SCF Energy";
            break;
        }
        case OrbitalCount: {
            // Once orbitals were read, a new count would no longer fit the set that Summary
            // describes.
            if (m->hasOrbitals) break;
            readCount = 0;
            orbFirst = orbSecond = -1;
            int last = 0;
            lineBuf.Skip(2);
            while (lineBuf.Length() > 2) {
                // "2=A1       3=B2       4=A1": the numbers before each "="; the last one counts.
                const std::string_view s = lineBuf.View();
                size_t eq = s.find('=');
                // In the example above this gives 2, the number before the first sign. The inner
                // loop then goes to the blank after a label and reads the number between it and
                // the next sign: 3, then 4. It stops when a blank or a sign is lacking.
                last = kxInteger(s.substr(0, eq));
                while (eq != std::string_view::npos) {
                    const size_t blank = s.find(' ', eq + 1);
                    if (blank == std::string_view::npos) break;
                    const size_t next = s.find('=', blank);
                    if (next == std::string_view::npos) break;
                    const int n = kxInteger(s.substr(blank, next - blank));
                    // A piece that yields no positive number is passed over, so the last good one
                    // stays.
                    if (n > 0) last = n;
                    eq = next;
                }
                lineBuf.Next();
                if (lineBuf.Has("...... END OF INITIAL ORBITAL SELECTION ")) break;
            }
            // Above 999 readCount remains 0, and ReadOrbitalSet then passes the printouts over.
            if (last <= 999) orbitalCount = readCount = last;
            break;
        }
        case BasisCount: {
            const std::string_view s = lineBuf.View();
            const size_t eq = s.find('=');
            // Read_GamOrbs reads this many coefficient rows per block, so the line has to come
            // before the orbitals. Without an equals sign the count is 0.
            m->nBasis = eq == std::string_view::npos ? 0 : kxInteger(kxTokens(s.substr(eq + 1)).Word(1));
            break;
        }
        case Orbitals:
            lineBuf.Skip(2);
            // After the alpha heading two printouts follow one another, and each becomes a set of
            // its own. The alpha set is read first; otherwise there is a single set.
            if (lineBuf.Has("** ALPHA SET **")) {
                lineBuf.Skip(2);
                ReadOrbitalSet(m);
                lineBuf.Skip(2);
                ReadOrbitalSet(m);
            } else {
                ReadOrbitalSet(m);
            }
            break;
        case NaturalOrbitals:
            lineBuf.Skip(3);
            ReadOrbitalSet(m);
            break;
        case None:
            break;
        }
        // Damage found in a case can only end the loop here, since the break there leaves just the
        // switch.
        if (!damage.empty() || lineBuf.Ended()) break;
    }
    if (stepCount == 0 && damage.LineDamaged()) {
        // A damaged first geometry leaves none to show: its line is told.
        kxGetUi().Message(kxLineSaidAlone(damage.words));
        refused = true;
        return;
    }
    Summary(m, atomCount, stepCount);
    if (!damage.empty() && stepCount > 0) kxGetUi().Tell(kxDamagedFrameNote(size_t(stepCount), damage));
}

// ---------------------------------------------------------------- input deck

void GamessUS::Setting(Group group, const std::string& token)
{
    // A token has the form KEY=VALUE and is split at the first sign; without one the value is
    // empty. Keys are looked for anywhere in the token, so the order of the tests below matters.
    const size_t eq = token.find('=');
    const std::string value = eq == std::string::npos ? std::string() : token.substr(eq + 1);
    auto has = [&](const char* key) { return GamessUsHolds(token, key); };
    auto in = [&](const char* text) { return GamessUsHolds(value, text); };
    switch (group) {
    case Group::Contrl:
        if (has("SCFTYP")) {
            // An unknown method gives 0 and leaves the earlier setting in place.
            if (int code = MethodCode(value)) scfTyp = code;
        } else if (has("COORD")) {
            // ReadInput looks at this when it reaches $DATA, so the group has to stand before the
            // data to have an effect.
            if (in("ZMT")) zmtCoord = 1;
        } else if (has("RUNTYP")) {
            // Any other run type is stored as 0.
            runTyp = in("ENERGY") ? 1 : in("OPTIMIZE") ? 2 : 0;
        } else if (has("ICHARG")) {
            iCharg = kxInteger(value);
        } else if (has("MULT")) {
            mult = kxInteger(value);
        } else if (has("MAXIT")) {
            maxIt = kxInteger(value);
        }
        break;
    case Group::Scf:
        if (has("MAXVT")) maxVt = kxInteger(value);
        break;
    case Group::Statpt:
        if (has("NSTEP")) nStep = kxInteger(value);
        break;
    case Group::Dft: {
        if (!has("DFTTYP")) break;
        // Only the start of the value is compared, so B3 must come before B. For B3LYP the
        // exchange code is 3 and the rest is "LYP", which gives correlation code 2; BLYP gives 2
        // and 2.
        static const struct {
            const char* start;
            int code;
        } kExchange[] = {{"B3", 3}, {"B", 2}, {"S", 1}, {"G", 4}, {"PBE", 5}, {"PW", 7}, {"O", 8}};
        // VWN1 stands before VWN for the same reason: the shorter name would match both.
        static const struct {
            const char* start;
            int code;
        } kCorrelation[] = {{"VWN1", 7}, {"LYP", 2}, {"OP", 3}, {"PBE", 4},
                            {"P86", 5},  {"PW91", 6}, {"VWN", 1}, {"PZ81", 8}};
        for (const auto& x : kExchange)
            if (value.rfind(x.start, 0) == 0) {
                dftExchange = x.code;
                dftRest_ = value.substr(std::strlen(x.start));
                break;
            }
        for (const auto& c : kCorrelation)
            if (dftRest_.rfind(c.start, 0) == 0) {
                dftCorrelation = c.code;
                break;
            }
        break;
    }
    case Group::Basis:
        if (has("GBASIS")) {
            // These are tests for contained texts: N311 also holds N31, so it has to be asked for
            // first.
            if (in("STO"))
                gBasis = 1;
            else if (in("N21"))
                gBasis = 2;
            else if (in("N311"))
                gBasis = 4;
            else if (in("N31"))
                gBasis = 3;
        } else if (has("NGAUSS")) {
            // DIFFSP is tested before DIFFS in this chain because the shorter key is part of the
            // longer one.
            nGauss = kxInteger(value);
        } else if (has("DIFFSP")) {
            diffSp = in("TRUE") ? 1 : 0;
        } else if (has("DIFFS")) {
            diffS = in("TRUE") ? 1 : 0;
        } else if (has("NPFUNC")) {
            npFunc = kxInteger(value);
        } else if (has("NDFUNC")) {
            ndFunc = kxInteger(value);
        }
        break;
    }
}

// Hands the words of an option group to Setting. A group that does not span lines is taken from
// its heading line alone; the other kind runs until a word holding $END or the end of the file.
// upperLine must already be in capitals, as the keys are compared that way.
void GamessUS::ReadGroup(const std::string& upperLine, Group group, bool spansLines)
{
    std::vector<std::string> words = GamessUsWords(upperLine, " ");
    if (!spansLines) {
        // Word 0 is the group name, so the settings start at 1.
        for (size_t i = 1; i < words.size(); ++i) Setting(group, words[i]);
        return;
    }
    size_t next = 1;
    std::string current = words.empty() ? std::string() : words[0];
    // An end that a stray control byte spoils ("$E?ND") would let the group run on over the data:
    // asking for it notes such a line, and the file is refused naming it.
    lineBuf.HasNoCase("$END");
    while (!GamessUsHolds(current, "$END")) {
        if (next >= words.size()) {
            // The group goes on on the next line; the end of the file ends it.
            if (!lineBuf.Next() || lineBuf.Exhausted()) return;
            lineBuf.HasNoCase("$END");
            // Continuation lines may contain tabs or line-end characters, which count as
            // separators here too.
            words = GamessUsWords(GamessUsUpper(lineBuf.Text()), " \t\r\n");
            // A continuation line has no group name, so its first word is already a setting.
            next = 0;
            continue;
        }
        current = words[next++];
        // A word with $END attached, such as "MULT=1$END", still goes to Setting; the loop
        // condition then ends the group.
        if (current != "$END") Setting(group, current);
    }
}

void GamessUS::ReadInput(mol* m)
{
    // The deck is read from its start, wherever the buffer stood before.
    lineBuf.Rewind();
    bool cartesian = false;
    bool stop = false;
    // stop is tested before Next is called, so the buffer stays on the first atom line, where the
    // Cartesian loop below begins.
    while (!stop && lineBuf.Next()) {
        const std::string up = GamessUsUpper(lineBuf.Text());
        // (A group name a stray control byte spoils is noted by the line buffer.)
        if (lineBuf.HasNoCase("$DATA")) {
            lineBuf.Next();
            title = wxString::FromUTF8(lineBuf.Text());
            lineBuf.Next();
            symmetry = wxString::FromUTF8(lineBuf.Text());
            lineBuf.Next();
            // A blank line may stand between the symmetry line and the first atom.
            if (lineBuf.Length() == 0) lineBuf.Next();
            // A first atom line with more than its element is a Cartesian one, unless the deck
            // asked for a Z-matrix.
            if (kxTokens(lineBuf.View()).Count() >= 2) {
                stop = true;
                if (zmtCoord != 1) cartesian = true;
            }
        } else if (lineBuf.HasNoCase("$CONTRL")) {
            ReadGroup(up, Group::Contrl, true);
        } else if (lineBuf.HasNoCase("$SCF")) {
            ReadGroup(up, Group::Scf, false);
        } else if (lineBuf.HasNoCase("$STATPT")) {
            ReadGroup(up, Group::Statpt, false);
        } else if (lineBuf.HasNoCase("$DFT")) {
            ReadGroup(up, Group::Dft, false);
        } else if (lineBuf.HasNoCase("$BASIS")) {
            ReadGroup(up, Group::Basis, true);
        }
    }

    int atomCount = 0;
    if (cartesian) {
        _gstep* step = NewStep(m);
        kxTokens t(lineBuf.View());
        // The rows end at a line holding END, at an empty line or at the end of the file.
        while (!lineBuf.HasNoCase("END") && !lineBuf.Exhausted() && t.Count() >= 1) {
            // The second column is the nuclear charge ("6.0" is carbon).
            const int z = t.Int(2);
            if (!kxKnownElement(*this, z, lineBuf.LineNumber(), t.Word(2))) return;
            // A row short of a coordinate (a deck cut inside it) would place its atom at 0 there.
            kxStepDamage shortRow;
            if (!kxRowHas(t, 3, 3, lineBuf.LineNumber(), &shortRow)) {
                // The message is left out if the reader has already been refused, so that the user
                // gets one reason only.
                if (!refused) kxGetUi().Message(kxLineSaidAlone(shortRow.words));
                refused = true;
                return;
            }
            auto* a = new kvo_atom(z);
            // The coordinates are stored as written, without a factor, at index 0, the deck's only
            // step.
            a->SetPos(t.Real(3), t.Real(4), t.Real(5), 0);
            a->SetOccupation(1.0);
            a->SetCharge1(0, 0);
            a->SetCharge2(0, 0);
            a->SetMagMom1(0, 0);
            a->SetMagMom2(0, 0);
            a->SetNum(atomCount++);
            m->atoms->Append(a);
            lineBuf.Next();
            t.Split(lineBuf.View());
        }
        m->curGStep = step;
    } else {
        // The first pass may have run past the data, so $DATA is looked up again. The skip ends on
        // the symmetry line, and Read_GamZMat itself moves on to the first atom.
        lineBuf.Rewind();
        while (lineBuf.Next() && !lineBuf.HasNoCase("$DATA")) {
        }
        lineBuf.Skip(2);
        // Read_GamZMat returns nothing, so the atoms it added are counted by the difference.
        const size_t before = m->atoms->GetCount();
        Read_GamZMat(m, 0);
        atomCount = int(m->atoms->GetCount() - before);
    }
    Summary(m, atomCount, 1);
}

// Builds the Z-matrix lines, fills in the variables that follow them, and only then places the
// atoms. The list of lines goes to mol::zmatList at the end; the early returns delete it instead.
// On entry the buffer must stand just before the first line or the blank line ahead of it.
void GamessUS::Read_GamZMat(mol* m, int step)
{
    lineBuf.Next();
    if (lineBuf.Length() == 0) lineBuf.Next();
    kxTokens t(lineBuf.View());
    auto* lines = new zmatL;
    // Kept for kxZMatUnsetVariable, since the buffer is far beyond this line by then.
    const size_t firstLine = lineBuf.LineNumber();
    if (t.Count() >= 1) {
        m->curGStep = NewStep(m);
        auto* first = new _zmat;
        first->type = Element(t.Word(1));
        if (!kxKnownElement(*this, first->type, lineBuf.LineNumber(), t.Word(1))) {
            delete first;
            delete lines;
            return;
        }
        // The first atom has no references, so it needs only its type and number.
        first->num = 1;
        lines->Append(first);
        lineBuf.Next();
        for (int n = 2; lineBuf.Length() >= 2; ++n) {
            t.Split(lineBuf.View());
            // A line short of the tokens its place needs ends the Z-matrix ("$END", a comment).
            const size_t need = n == 2 ? 3 : n == 3 ? 5 : 7;
            if (t.Count() < need) break;
            auto* z = new _zmat;
            z->num = n;
            z->type = Element(t.Word(1));
            if (!kxKnownElement(*this, z->type, lineBuf.LineNumber(), t.Word(1))) {
                delete z;
                break;
            }
            z->nameText = new wxString(t.Text(1));
            // The second atom has one reference, the third two, later ones three. Reference k
            // takes tokens 2k + 2 and 2k + 3: 2 and 3, then 4 and 5, then 6 and 7.
            const int values = std::min(n - 1, 3);
            for (int k = 0; k < values; ++k) {
                z->refTexts[k] = new wxString(t.Text(size_t(2 * k + 2)));
                kxZMatSetValue(z, k, t.Word(size_t(2 * k + 3)));
            }
            lines->Append(z);
            lineBuf.Next();
        }
        // Variables up to $END: "ROH=0.96".
        while (!lineBuf.HasNoCase("$END")) {
            // The line that ended the matrix is only tested for $END; variables are taken from the
            // line after it on. Short lines are passed over, so a blank one does not end the list.
            if (!lineBuf.Next()) break;
            if (lineBuf.Length() < 2) continue;
            if (lineBuf.HasNoCase("$END")) break;
            wxString name;
            double value = 0.0;
            if (kxZMatVariable(lineBuf.View(), false, &name, &value)) kxZMatAssign(lines, name, value);
        }
        // This check has to come before the placement: a position cannot be worked out from a
        // variable without a value, and a refusal here adds no atom.
        const wxString unset = kxZMatUnsetVariable(lines, firstLine);
        if (!unset.empty()) {
            if (!refused) kxGetUi().Message(unset);
            refused = true;
            kxZMatDropTexts(lines);
            delete lines;
            return;
        }
        // kxZMatPlace calls back with the index of a line and its position; the atom made for it
        // joins the molecule and is returned.
        kxZMatPlace(m, lines, false, [&](size_t i, const veca& position) {
            auto* a = new kvo_atom(lines->Item(i)->type);
            a->SetOccupation(1.0);
            a->SetCharge1(0, step);
            a->SetCharge2(0, step);
            a->SetMagMom1(0, step);
            a->SetMagMom2(0, step);
            a->SetPosU(position, step);
            m->atoms->Append(a);
            return a;
        });
        // The name and reference texts are dropped only now that the variables are assigned and
        // the atoms placed.
        kxZMatDropTexts(lines);
    }
    if (!lines->IsEmpty()) m->hasZMatrix = true;
    m->zmatList.Append(lines);
    // This is the index of the list just added, not a count: the first one gives 0.
    m->nZMat = int(m->zmatList.GetCount()) - 1;
}
