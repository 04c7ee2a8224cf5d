/*
 * Turns the choices of a dialog and a structure record into the text of a GAMESS-US input, and
 * fills those choices from a deck read earlier. kxGamessStartSettings makes the first settings,
 * with kxGamessTakeOver laying a deck's values over the defaults. kxComposeDocumentGamessInput
 * looks up the record, the symbol preferences and the cell atoms and passes them to
 * kxComposeGamessInput, which writes the groups in order into one kxTextOut. The settings hold
 * indices into the lists below, so reading and writing both depend on the order of those lists.
 */
#include "export/GamessInput.h"

#include "build/QCModuleCore.h"
#include "export/ExportAtoms.h"
#include "export/ExportText.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "export/ExportCore.h"
#include "export/GaussianJob.h"
#include "export/ZMatrixLines.h"
#include "preferences/AtomPrefs.h"
#include "import/Gamess_us.h"
#include "model/AddHelp.h"
#include "model/FileType.h"
#include "model/kvoatom.h"
#include "model/kvorecords.h"
#include "model/mol.h"
#include "preferences/PrefsData.h"
#include "symmetry/schoenflies.h"

// The first two positions are tied to METHOD_HF and METHOD_MP2. HF is joined to R or U, and the
// entries from CCD on go unchanged after CCTYP=, so a new spelling here changes the input.
const std::vector<const char*> kGamessMethods = {"HF", "MP2", "CCD", "CCSD", "CCSD(T)"};
// BasisKeywords picks the first five by position and writes the others as spelled here; kBases in
// kxGamessTakeOver points at positions too. An entry put in between has to be followed in both.
const std::vector<const char*> kGamessBases = {"STO-3G", "3-21G", "4-31G", "6-31G", "6-311G",
                                               "DZV",    "TZV",   "CCD",   "CCT",   "CCQ"};
const std::vector<const char*> kGamessRunTypes = {"Energy", "Optimize"};
const std::vector<const char*> kGamessDftExchange = {"None",  "S - Slater", "B - Becke",           "B3 - Hybrid-Becke",
                                                     "G - Gill", "PBE - Perdew et al.", "O - OPTX", "PW - Perdew Wang"};
// kxGamessTakeOver uses the deck's number directly as an index into this list and the exchange
// list, so their order has to agree with the numbers the importer stores.
const std::vector<const char*> kGamessDftCorrelation = {
    "None",          "VWN - Vosko et al.",       "LYP - Lee et al.",        "OP - OP",
    "PBE - Perdew et al.", "P86 - Perdew 1986", "PW91C - Perdew Wang 1991", "VWN1 - VWN with e-gas 1",
    "PZ81 - Perdew Zener 1981"};
const std::vector<const char*> kGamessGuesses = {"None", "GUESS=HUCKEL", "GUESS=HCORE"};

namespace {

enum { METHOD_HF = 0, METHOD_MP2 = 1 };

const char* GamessInputEntry(const std::vector<const char*>& list, int index)
{
    // The sign is tested before the cast, since -1 as size_t would be a huge number. An index
    // outside the list yields an empty text.
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : "";
}

// The keyword of a DFT entry: its text before the first blank.
std::string GamessInputKeyword(const char* entry)
{
    const std::string s(entry);
    // Without a blank, find gives npos and the whole entry is kept: "None" stays "None", while "B3
    // - Hybrid-Becke" becomes "B3".
    return s.substr(0, s.find(' '));
}

std::string GamessInputSymbol(const PrefsData* prefs, int type, unsigned set)
{
    return kxWrittenSymbol(prefs, type, set).utf8_string();
}

// The first five bases need two keywords, so 6-31G (entry 3) becomes GBASIS=N31 NGAUSS=6. From
// entry 5 on the name itself is the value: entry 5 gives GBASIS=DZV.
std::string BasisKeywords(int basis)
{
    switch (basis) {
    case 0: return "GBASIS=STO NGAUSS=3 ";
    case 1: return "GBASIS=N21 NGAUSS=3 ";
    case 2: return "GBASIS=N31 NGAUSS=4 ";
    case 3: return "GBASIS=N31 NGAUSS=6 ";
    case 4: return "GBASIS=N311 NGAUSS=6 ";
    default: return std::string("GBASIS=") + GamessInputEntry(kGamessBases, basis) + " ";
    }
}

// The Z-matrix lines by their line numbers (kxPlaceZMatrix: dummy atoms X where three atoms lie
// in a row), then two blocks of values, each begun by an empty line: those whose flag is clear,
// then those whose flag is set. Lines that cannot be placed so are written as the record has them.
void GamessInputZMatrix(kxTextOut& out, mol* record, const PrefsData* prefs, unsigned set)
{
    // Declared in this scope because the returned pointer may refer to lines it owns; it has to
    // live until they have been read.
    std::unique_ptr<zmatL> reordered;
    const zmatL* given = kxBuildableZMat(record, reordered);
    if (!given) return;
    std::vector<kxZMatrixLine> lines;
    if (!kxPlaceZMatrix(*given, record, lines)) {
        for (const _zmat* z : *given) {
            kxZMatrixLine line;
            line.type = z->type;
            line.number = z->num;
            const kvo_atom* refs[3] = {z->refAtom1, z->refAtom2, z->refAtom3};
            const double values[3] = {z->dist, z->angle, z->dihed};
            for (int k = 0; k < 3; ++k) {
                // The record's lines refer to atoms by number: line n is atom n there.
                line.ref[k] = refs[k] ? refs[k]->GetNum() - 1 : -1;
                line.value[k] = values[k];
            }
            // The record keeps its flags in the order distance, dihedral, angle, while a
            // kxZMatrixLine has distance, angle, dihedral; hence the crossed indices 2 and 1.
            line.fixed[0] = z->vary[0], line.fixed[1] = z->vary[2], line.fixed[2] = z->vary[1];
            lines.push_back(line);
        }
    }
    // The values belong after the last atom line but are met while the atom lines are written, so
    // they gather in two side texts that are appended at the end.
    kxTextOut clear, fixed;
    clear << "\n";
    fixed << "\n";
    static const char kinds[3] = {'R', 'W', 'D'};
    for (size_t j = 0; j < lines.size(); ++j) {
        const kxZMatrixLine& line = lines[j];
        const std::string tag = kxZMatVariableTag(int(j)).utf8_string();
        out << (line.Dummy() ? std::string("X") : GamessInputSymbol(prefs, line.type, set));
        // Line j has at most j references: none for the first line, a distance for the second, an
        // angle more for the third, all three from the fourth on. With j = 1, reference 0 and
        // distance 1.09, the atom line gets " 1 RBA2" and the value line reads "RBA2= 1.090000".
        for (int k = 0; k < std::min(int(j), 3); ++k) {
            out << " " << std::to_string(line.ref[k] + 1) << " " << std::string(1, kinds[k]) << tag;
            (line.fixed[k] ? fixed : clear) << std::string(1, kinds[k]) << tag << kxFormatC("= %.6f\n", line.value[k]);
        }
        out << "\n";
    }
    out << clear << fixed;
}

}  // namespace

// The caller's settings stay as they are; changes go to the copy c. The $DFT part reads c, not s,
// so the method branch has to run first: for MP2 it clears a functional chosen earlier, which
// would otherwise still be written.
kxGamessInput kxComposeGamessInput(const kxGamessSettings& s, mol* record, const PrefsData* prefs, unsigned set,
                                   const std::vector<std::pair<const kvo_atom*, veca>>* cartesian)
{
    kxGamessInput in;
    kxGamessSettings& c = in.controls;
    c = s;
    kxTextOut out;
    out << " $CONTRL\n ";
    if (s.method == METHOD_HF) {
        out << "SCFTYP=" << (s.unrestricted ? "U" : "R") << GamessInputEntry(kGamessMethods, s.method) << " ";
        c.dftExchangeEnabled = c.dftCorrelationEnabled = true;
        c.coreEnabled = false;
    } else if (s.method == METHOD_MP2) {
        out << (s.unrestricted ? "SCFTYP=UHF MPLEVL=2 " : "SCFTYP=RHF MPLEVL=2 ");
        c.dftExchange = c.dftCorrelation = 0;
        c.dftExchangeEnabled = c.dftCorrelationEnabled = false;
        c.coreEnabled = true;
    } else {
        out << "CCTYP=" << GamessInputEntry(kGamessMethods, s.method) << " ";
        c.coreEnabled = false;
    }
    out << " RUNTYP=" << GamessInputEntry(kGamessRunTypes, s.runType) << " \n";
    if (s.zMatrix) out << " COORD=ZMT ";
    out << " ICHARG=" << s.charge << " MULT=" << s.mult << " MAXIT=100\n $END\n";
    out << " $SCF MAXVT=100 $END\n";
    // The field is text and is written as typed, but only when matoi reads a number above 0 from
    // it.
    if (s.method == METHOD_MP2 && matoi(s.coreElectrons) > 0) out << " $MP2 NACORE=" << s.coreElectrons << " $END\n";
    out << " $STATPT NSTEP=100 $END\n";
    // Overrides what the method branch stored: the correlation choice can be used only beside an
    // exchange choice, whatever the method.
    c.dftCorrelationEnabled = c.dftExchange > 0;
    if (c.dftExchange > 0) {
        out << " $DFT DFTTYP=" << GamessInputKeyword(GamessInputEntry(kGamessDftExchange, c.dftExchange));
        // The two keywords are joined without a blank: exchange 2 (B) and correlation 2 (LYP) give
        // DFTTYP=BLYP.
        if (c.dftCorrelation > 0) out << GamessInputKeyword(GamessInputEntry(kGamessDftCorrelation, c.dftCorrelation));
        out << " $END\n";
    }
    out << " $BASIS\n " << BasisKeywords(s.basis) << "\n";
    if (s.hydrDif) out << " DIFFS=.true. ";
    if (s.hydrPol) out << " NPFUNC=1 ";
    if (s.heavyDif) out << " DIFFSP=.true. ";
    if (s.heavyPol) out << " NDFUNC=1 ";
    out << "\n$END\n";
    if (s.guess > 0) out << " $GUESS " << GamessInputEntry(kGamessGuesses, s.guess) << " $end\n";

    // Listing every atom under a higher point group would make GAMESS-US generate their images
    // again: the atoms go in as C1 (which takes no empty line after it), and the point group is
    // kept in the title for the reader of the file.
    out << " $DATA\n";
    // The length counts UTF-8 bytes, so an empty title or a single ASCII character is replaced,
    // while a single accented letter, being two bytes, is kept.
    out << (s.title.utf8_str().length() > 1 ? s.title : wxString("No title"));
    const wxString group = s.symmetry.Strip(wxString::both);
    if (!group.empty()) out << " (point group " << group << ")";
    out << "\nC1\n";

    // Whether `cartesian` is given decides here, not its size: an empty list still shuts out the
    // Z-matrix and writes no atoms.
    if (s.zMatrix && !cartesian && kxHasZMatLines(record)) {
        GamessInputZMatrix(out, record, prefs, set);
    } else if (cartesian) {
        for (const auto& [atom, p] : *cartesian)
            out << GamessInputSymbol(prefs, atom->GetType(), set)
                << kxFormatC(" %d %f %f %f\n", atom->GetType(), p.x, p.y, p.z);
    } else if (record && record->atoms) {
        // curStep counts from 1 and step from 0: curStep 3 reads step 2, and 0 or less falls back
        // to the first step.
        const int step = record->curStep > 0 ? record->curStep - 1 : 0;
        for (kvo_atom* a : *record->atoms) {
            // Atoms hidden at this step are left out of the input too.
            if (!a->GetBDShow(DSHOW_ATOM, step)) continue;
            const veca* p = a->GetPosRef(step);
            out << GamessInputSymbol(prefs, a->GetType(), set) << kxFormatC(" %d %f %f %f\n", a->GetType(), p->x, p->y, p->z);
        }
    }
    out << " $end\n";
    in.text = out.Take();
    return in;
}

// A zero or empty field of the deck leaves the setting as it was. The four function boxes can be
// ticked here but not cleared.
void kxGamessTakeOver(const GamessUS& deck, kxGamessSettings& s)
{
    if (deck.zmtCoord == 1 && s.zMatrixEnabled) s.zMatrix = true;
    // Types 1 and 2 also set the method back to HF; other values leave both the method and the
    // restricted choice alone.
    if (deck.scfTyp == 1 || deck.scfTyp == 2) {
        s.method = METHOD_HF;
        s.unrestricted = deck.scfTyp == 2;
    }
    if (deck.diffS > 0) s.hydrDif = true;
    if (deck.diffSp > 0) s.heavyDif = true;
    if (deck.npFunc > 0) s.hydrPol = true;
    if (deck.ndFunc > 0) s.heavyPol = true;
    // The upper bound keeps a number without an entry from becoming a choice.
    if (deck.dftExchange > 0 && size_t(deck.dftExchange) < kGamessDftExchange.size()) s.dftExchange = deck.dftExchange;
    if (deck.dftCorrelation > 0 && size_t(deck.dftCorrelation) < kGamessDftCorrelation.size())
        s.dftCorrelation = deck.dftCorrelation;
    if (deck.runTyp == 1 || deck.runTyp == 2) s.runType = deck.runTyp - 1;
    // Family and number of Gaussians together name the basis: 3 with 6 gives entry 3 (6-31G), 3
    // with 4 gives entry 2 (4-31G). Family 1 is entry 0 whatever the number, and a pair not listed
    // leaves the basis unchanged.
    static const struct {
        int gBasis, nGauss, entry;
    } kBases[] = {{2, 3, 1}, {3, 4, 2}, {3, 6, 3}, {4, 6, 4}};
    if (deck.gBasis == 1) s.basis = 0;
    for (const auto& b : kBases)
        if (deck.gBasis == b.gBasis && deck.nGauss == b.nGauss) s.basis = b.entry;
    if (!deck.symmetry.empty()) s.symmetry = deck.symmetry;
    if (deck.mult > 0) s.mult = wxString::Format("%d", deck.mult);
    if (deck.iCharg > 0) s.charge = wxString::Format("%d", deck.iCharg);
    if (!deck.title.empty()) s.title = deck.title;
}

kxGamessSettings kxGamessStartSettings(mol* record, molhelp* helper)
{
    kxGamessSettings s;
    if (!record) return s;
    // Has to be set before the deck is taken over, which ticks the Z-matrix box only when this is
    // true.
    s.zMatrixEnabled = record->hasZMatrix;
    if (record->fileType == FMT_GAMESS_US)
        if (const auto* deck = dynamic_cast<const GamessUS*>(record->importer.get())) kxGamessTakeOver(*deck, s);
    if (helper && record->atoms && record->atoms->GetCount() <= GAMESS_POINT_GROUP_ATOMS) {
        schoenflies finder(helper, record);
        wxString group, hermannMauguin;
        finder.Find_Schoenflies(&group, &hermannMauguin, record->curStep > 0 ? record->curStep - 1 : 0);
        // Runs after the deck, so a group found from the coordinates replaces the one the deck
        // named; when none is found, the earlier one stays.
        if (!group.empty()) s.symmetry = group;
    }
    return s;
}

kxGamessInput kxComposeDocumentGamessInput(const kxGamessSettings& s, kxCore* core, KorvixMolecule* document)
{
    mol* record = document ? document->CurMol() : nullptr;
    const PrefsData* prefs = core && core->atomPrefs ? core->atomPrefs->prefsData.get() : nullptr;
    // A negative index would turn into a huge unsigned number; it becomes set 0, as does a missing
    // document.
    const unsigned set = unsigned(document && document->prefsIndex > 0 ? document->prefsIndex : 0);
    // Passed on by address, so it has to live until the text is composed.
    std::vector<std::pair<const kvo_atom*, veca>> atoms;
    const bool cell = kxDocumentCellAtomsOnce(core, document, atoms);
    kxGamessInput out = cell ? kxComposeGamessInput(s, record, prefs, set, &atoms) : kxComposeGamessInput(s, record, prefs, set);
    // The input has no column for occupancies, as the export formats without one.
    if (record && kxPartlyOccupied(record, record->curStep > 0 ? record->curStep - 1 : 0)) out.note = kxWholeAtomsNote;
    return out;
}
