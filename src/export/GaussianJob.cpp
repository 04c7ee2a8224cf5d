/*
 * Builds the text of a Gaussian job from dialog settings and a structure record.
 * kxComposeDocumentGaussJob finds the record, the symbol preferences and the cell atoms and hands
 * them to kxComposeGaussJob, which writes the header lines, calls Route for the keywords and then
 * writes one kind of geometry: Z-matrix, given cell atoms or the record's own atoms. A Z-matrix
 * goes through kxPlaceZMatrix first, and its result picks one of two writers with the same layout.
 * Route also adjusts the copy of the settings that is returned with the text.
 */
#include "export/GaussianJob.h"

#include "build/QCModuleCore.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "export/ExportAtoms.h"
#include "export/ExportCore.h"
#include "export/ExportText.h"
#include "export/ZMatrixLines.h"
#include "model/AddHelp.h"
#include "model/kvoatom.h"
#include "model/kvorecords.h"
#include "model/mol.h"
#include "model/GeometryTools.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Entries go into the route line exactly as spelled here, after R or U, so a changed spelling
// changes the job.
const std::vector<const char*> kGaussMethods = {"HF",    "MP2",  "MP4",  "QCISD", "QCISD(T)", "CCSD(T)", "SVWN", "SLYP",
                                                "SP86",  "BVWN", "BLYP", "BP86",  "B3VWN",    "B3LYP",   "B3P86"};
// The last letter matters: Route offers diffuse and polarisation functions only for a name ending
// in a capital G, which D95, Gen and ChkBas do not.
const std::vector<const char*> kGaussBases = {"STO-3G",  "3-21G",   "6-31G", "6-311G", "D95",
                                              "LANL1DZ", "LANL2DZ", "Gen",   "ChkBas"};
const std::vector<const char*> kGaussRunTypes = {"SCF", "Opt", "FOpt", "Freq", "NMR", "Stable"};
const std::vector<const char*> kGaussPopulations = {"Default", "Regular", "Full", "NO", "NPA", "NBO"};
// Route tests positions 1 and 2 by number and writes its own words for them, so a change of order
// or spelling here has to be made there as well.
const std::vector<const char*> kGaussGeometries = {"None", "Geom=Chk", "Restart"};
const std::vector<const char*> kGaussGuesses = {"None", "Guess=Read", "Guess=Core", "Guess=Mix"};
const std::vector<const char*> kGaussForceConstants = {"None", "ReadFC", "CalcFC"};

namespace {

// The entry at an index, or "" for an index the list does not hold.
const char* GaussianJobEntry(const std::vector<const char*>& list, int index)
{
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : "";
}

// Makes the atom labels of one job. It keeps the preferences by pointer without owning them, so
// they have to outlive it. The writers share one instance, so an atom has the same label on its
// own line and where another line refers to it.
class GaussianJobLabels {
public:
    GaussianJobLabels(const PrefsData* prefs, unsigned set) : prefs_(prefs), set_(set) {}
    std::string Symbol(int type) const { return kxWrittenSymbol(prefs_, type, set_).utf8_string(); }
    // An atom's label: its element symbol and number with no blank between ("C1").
    std::string Of(int type, int number) const { return Symbol(type) + std::to_string(number); }
    // A null atom gives an empty label; the lines of a record may lack a reference, and
    // GaussianJobLinesAsTheyStand passes them on untested.
    std::string Of(const kvo_atom* atom) const { return atom ? Of(atom->GetType(), atom->GetNum()) : std::string(); }

private:
    const PrefsData* prefs_;
    unsigned set_;
};

// Reads the choices from s and writes only the consequences for the dialog into controls. Method
// 13, basis 2 with hydrogen diffuse and heavy-atom polarisation functions, and run type 0 give "#
// RB3LYP/6-31++G* SCF" and a blank.
std::string Route(const kxGaussSettings& s, kxGaussSettings& controls)
{
    std::string r = s.print ? "#P " : "# ";
    r += s.unrestricted ? "U" : "R";
    r += GaussianJobEntry(kGaussMethods, s.method);
    std::string basis = GaussianJobEntry(kGaussBases, s.basis);
    controls.functionsEnabled = !basis.empty() && basis.back() == 'G';
    if (controls.functionsEnabled) {
        // The plus signs belong before the final G, so that G is overwritten and added again:
        // 6-31G becomes 6-31+G for heavy atoms alone and 6-31++G with hydrogen. The hydrogen form
        // includes the heavy atoms, hence the ticked box in controls.
        if (s.hydrDif) {
            basis.back() = '+';
            basis += "+G";
            controls.heavyDif = true;
        } else if (s.heavyDif) {
            basis.back() = '+';
            basis += "G";
        }
        // Tested after the diffuse functions, because the stars follow the G that the step above
        // puts back.
        if (s.hydrPol) {
            basis += "**";
            controls.heavyPol = true;
        } else if (s.heavyPol) {
            basis += "*";
        }
    }
    r += "/" + basis + " " + GaussianJobEntry(kGaussRunTypes, s.runType);
    std::string options;
    // The first word opens the bracket and later ones add a comma; the closing bracket comes once
    // all are in. Run type Opt with TS and CalcFC gives "Opt(TS,CalcFC)".
    auto option = [&options](const char* word) {
        options += options.empty() ? "(" : ",";
        options += word;
    };
    if (s.geometry == 2) option("Restart");
    if (s.ts) option("TS");
    if (s.zMatrix) option("Z-Matrix");
    if (s.forceConstants > 0) option(GaussianJobEntry(kGaussForceConstants, s.forceConstants));
    // Without options the text is empty and no brackets appear; the shortest option, "(TS",
    // already has three characters.
    if (options.size() > 2) r += options + ")";
    r += " ";
    if (s.population > 0) r += std::string("POP=") + GaussianJobEntry(kGaussPopulations, s.population) + " ";
    if (s.guess > 0) r += std::string(GaussianJobEntry(kGaussGuesses, s.guess)) + " ";
    if (s.fineGrid) r += "Int=FineGrid ";
    // Geometry 1 is a keyword of its own, while geometry 2 went into the brackets of the run type
    // above.
    if (s.geometry == 1) r += "Geom=Chk ";
    if (s.noVarAcc && s.scfTight)
        r += "SCF=(NoVarAcc,Tight) ";
    else if (s.noVarAcc)
        r += "SCF=NoVarAcc ";
    else if (s.scfTight)
        r += "SCF=Tight ";
    if (s.test) r += "TEST ";
    return r + "\n";
}

// The Z-matrix lines (kxPlaceZMatrix), then the values: constants under "Static:", the others
// under "Variables:". A dummy atom is X with its own number.
void GaussianJobWritePlaced(kxTextOut& out, const std::vector<kxZMatrixLine>& lines, const GaussianJobLabels& labels)
{
    // All atom lines have to come before the values, so one pass fills the two blocks on the side
    // and they are appended last.
    kxTextOut variables, statics;
    variables << "Variables:\n";
    statics << "Static:\n";
    static const char kinds[3] = {'R', 'W', 'D'};
    static const char* const gaps[3] = {" ", "  ", " "};
    // A dummy is named by its own number field, not by its place in the list, so every mention of
    // it has to go through this function to match.
    auto label = [&](const kxZMatrixLine& line) {
        return line.Dummy() ? "X" + std::to_string(line.number) : labels.Of(line.type, line.number);
    };
    for (size_t j = 0; j < lines.size(); ++j) {
        const kxZMatrixLine& line = lines[j];
        const std::string tag = kxZMatVariableTag(int(j)).utf8_string();
        out << label(line);
        for (int k = 0; k < std::min(int(j), 3); ++k) {
            // ref is an index into lines, counted from 0, and is looked up to get the label of the
            // atom meant. It has to be valid for the first min(j, 3) references: nothing here
            // catches -1.
            out << gaps[k] << label(lines[size_t(line.ref[k])]) << " " << std::string(1, kinds[k]) << tag;
            (line.fixed[k] ? statics : variables) << std::string(1, kinds[k]) << tag << kxFormatC("= %f\n", line.value[k]);
        }
        // The second line keeps the blank after its bond-length variable.
        out << (j == 1 ? " \n" : "\n");
    }
    // Both headings are written even when no value stands under one of them.
    out << variables << statics;
}

// The Z-matrix lines, then the values: those whose flag is set under "Static:", the others
// under "Variables:".
void GaussianJobLinesAsTheyStand(kxTextOut& out, const zmatL& lines, const GaussianJobLabels& labels)
{
    kxTextOut variables, statics;
    variables << "Variables:\n";
    statics << "Static:\n";
    int j = 0;
    // References are atom pointers here, not indices, so labels come straight from the atoms. The
    // counter j gives the variable names and decides how many references a line has.
    for (const _zmat* z : lines) {
        const std::string tag = kxZMatVariableTag(j).utf8_string();
        auto value = [&](char kind, double v, bool fixed) {
            (fixed ? statics : variables) << std::string(1, kind) << tag << kxFormatC("= %f\n", v);
        };
        out << labels.Of(z->type, z->num);
        if (j >= 1) {
            out << " " << labels.Of(z->refAtom1) << " R" << tag;
            value('R', z->dist, z->vary[0]);
        }
        if (j >= 2) {
            out << "  " << labels.Of(z->refAtom2) << " W" << tag;
            // The angle's flag is vary[2] and the dihedral's vary[1], unlike the order in which
            // the values are written; swapping them would hold the wrong one constant.
            value('W', z->angle, z->vary[2]);
        }
        if (j >= 3) {
            out << " " << labels.Of(z->refAtom3) << " D" << tag;
            value('D', z->dihed, z->vary[1]);
        }
        // The second line keeps the blank after its bond-length variable.
        out << (j == 1 ? " \n" : "\n");
        ++j;
    }
    out << variables << statics;
}

// The record's Z-matrix as Gaussian takes it (kxPlaceZMatrix); when a line's atom is not the
// record's atom of its number, or cannot be placed, the lines as they stand.
void GaussianJobWriteZMatrix(kxTextOut& out, const zmatL& lines, mol* record, const GaussianJobLabels& labels)
{
    std::vector<kxZMatrixLine> placed;
    if (kxPlaceZMatrix(lines, record, placed))
        GaussianJobWritePlaced(out, placed, labels);
    else
        GaussianJobLinesAsTheyStand(out, lines, labels);
}

}  // namespace

wxString kxZMatVariableTag(int j)
{
    // The first letter changes fastest: j = 25 gives "ZA26" and j = 26 starts again with "AB27".
    // The number at the end differs for each line and so keeps the names apart.
    return wxString::Format("%c%c%d", char('A' + j % 26), char('A' + j / 26), j + 1);
}

// The pieces have to be added in this order, since Gaussian reads a job by sections divided by
// empty lines: route, title, then charge, multiplicity and geometry.
kxGaussJob kxComposeGaussJob(const kxGaussSettings& s, mol* record, const PrefsData* prefs, unsigned prefSet,
                             const std::vector<std::pair<const kvo_atom*, veca>>* cartesian)
{
    kxGaussJob job;
    job.controls = s;
    kxTextOut out;
    if (!s.chk.empty()) out << "%chk=" << s.chk << "\n";
    if (!s.mem.empty()) out << "%mem=" << s.mem << "\n";
    // One processor or fewer needs no line, so the default "1" writes nothing.
    if (!s.nproc.empty() && matoi(s.nproc) > 1) out << "%nproc=" << s.nproc << "\n";
    out << Route(s, job.controls);
    // A title under two characters is replaced, as an empty one would leave the title section
    // without a line.
    if (s.title.length() < 2)
        out << "\nNo title\n\n";
    else
        out << "\n" << s.title << "\n\n";
    out << s.charge << " " << s.multi << "\n";

    const GaussianJobLabels labels(prefs, prefSet);
    // May own the lines that the pointer below refers to, so it has to stay in scope until they
    // are written.
    std::unique_ptr<zmatL> reordered;
    // The Z-matrix only when the box asks for it: the job's route says Z-Matrix then.
    const zmatL* lines = s.zMatrix && !cartesian ? kxBuildableZMat(record, reordered) : nullptr;
    if (lines) {
        GaussianJobWriteZMatrix(out, *lines, record, labels);
    } else if (cartesian) {
        for (const auto& [atom, p] : *cartesian)
            out << labels.Of(atom) << kxFormatC(" %.6f %.6f %.6f\n", p.x, p.y, p.z);
    } else if (record && record->atoms) {
        // Turns the step counted from 1 into an index from 0; a curStep of 0 or less gives the
        // first step.
        const int step = record->curStep > 0 ? record->curStep - 1 : 0;
        for (kvo_atom* a : *record->atoms) {
            // An atom hidden at this step is not part of the job.
            if (!a->GetBDShow(DSHOW_ATOM, step)) continue;
            const veca* p = a->GetPosRef(step);
            out << labels.Of(a) << kxFormatC(" %.6f %.6f %.6f\n", p->x, p->y, p->z);
        }
    }
    out << "\n";
    job.text = out.Take();
    return job;
}

kxGaussJob kxComposeDocumentGaussJob(const kxGaussSettings& s, kxCore* core, KorvixMolecule* document)
{
    mol* record = document ? document->CurMol() : nullptr;
    const PrefsData* prefs = core && core->atomPrefs ? core->atomPrefs->prefsData.get() : nullptr;
    const unsigned set = unsigned(document && document->prefsIndex > 0 ? document->prefsIndex : 0);
    std::vector<std::pair<const kvo_atom*, veca>> atoms;
    // The result chooses the call, because handing over the list at all, even an empty one, would
    // turn off the Z-matrix and the record's own atoms.
    const bool cell = kxDocumentCellAtomsOnce(core, document, atoms);
    kxGaussJob out = cell ? kxComposeGaussJob(s, record, prefs, set, &atoms) : kxComposeGaussJob(s, record, prefs, set);
    // The input has no column for occupancies, as the export formats without one.
    if (record && kxPartlyOccupied(record, record->curStep > 0 ? record->curStep - 1 : 0)) out.note = kxWholeAtomsNote;
    return out;
}
