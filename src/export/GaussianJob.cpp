#include "export/GaussianJob.h"

#include "build/QCModuleCore.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "export/ExportCore.h"
#include "export/ExportText.h"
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

const std::vector<const char*> kGaussMethods = {"HF",    "MP2",  "MP4",  "QCISD", "QCISD(T)", "CCSD(T)", "SVWN", "SLYP",
                                                "SP86",  "BVWN", "BLYP", "BP86",  "B3VWN",    "B3LYP",   "B3P86"};
const std::vector<const char*> kGaussBases = {"STO-3G",  "3-21G",   "6-31G", "6-311G", "D95",
                                              "LANL1DZ", "LANL2DZ", "Gen",   "ChkBas"};
const std::vector<const char*> kGaussRunTypes = {"SCF", "Opt", "FOpt", "Freq", "NMR", "Stable"};
const std::vector<const char*> kGaussPopulations = {"Default", "Regular", "Full", "NO", "NPA", "NBO"};
const std::vector<const char*> kGaussGeometries = {"None", "Geom=Chk", "Restart"};
const std::vector<const char*> kGaussGuesses = {"None", "Guess=Read", "Guess=Core", "Guess=Mix"};
const std::vector<const char*> kGaussForceConstants = {"None", "ReadFC", "CalcFC"};

namespace {

// The entry at an index, or "" for an index the list does not hold.
const char* GaussianJobEntry(const std::vector<const char*>& list, int index)
{
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : "";
}

class GaussianJobLabels {
public:
    GaussianJobLabels(const PrefsData* prefs, unsigned set) : prefs_(prefs), set_(set) {}
    std::string Symbol(int type) const { return prefs_ ? prefs_->Get_AtomSymbol(type, set_).utf8_string() : std::string(); }
    // An atom's label: its element symbol and number with no blank between ("C1").
    std::string Of(int type, int number) const { return Symbol(type) + std::to_string(number); }
    std::string Of(const kvo_atom* atom) const { return atom ? Of(atom->GetType(), atom->GetNum()) : std::string(); }

private:
    const PrefsData* prefs_;
    unsigned set_;
};

std::string Route(const kxGaussSettings& s, kxGaussSettings& controls)
{
    std::string r = s.print ? "#P " : "# ";
    r += s.unrestricted ? "U" : "R";
    r += GaussianJobEntry(kGaussMethods, s.method);
    std::string basis = GaussianJobEntry(kGaussBases, s.basis);
    controls.functionsEnabled = !basis.empty() && basis.back() == 'G';
    if (controls.functionsEnabled) {
        if (s.hydrDif) {
            basis.back() = '+';
            basis += "+G";
            controls.heavyDif = true;
        } else if (s.heavyDif) {
            basis.back() = '+';
            basis += "G";
        }
        if (s.hydrPol) {
            basis += "**";
            controls.heavyPol = true;
        } else if (s.heavyPol) {
            basis += "*";
        }
    }
    r += "/" + basis + " " + GaussianJobEntry(kGaussRunTypes, s.runType);
    std::string options;
    auto option = [&options](const char* word) {
        options += options.empty() ? "(" : ",";
        options += word;
    };
    if (s.geometry == 2) option("Restart");
    if (s.ts) option("TS");
    if (s.zMatrix) option("Z-Matrix");
    if (s.forceConstants > 0) option(GaussianJobEntry(kGaussForceConstants, s.forceConstants));
    if (options.size() > 2) r += options + ")";
    r += " ";
    if (s.population > 0) r += std::string("POP=") + GaussianJobEntry(kGaussPopulations, s.population) + " ";
    if (s.guess > 0) r += std::string(GaussianJobEntry(kGaussGuesses, s.guess)) + " ";
    if (s.fineGrid) r += "Int=FineGrid ";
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

// One line of the Z-matrix written: an atom of the record, or a dummy atom X that Gaussian
// places but that is no atom of the molecule.
struct GaussianJobLine {
    std::string label;
    veca place;
    int ref[3] = {-1, -1, -1};        // earlier lines: bond length, angle, dihedral
    double value[3] = {0, 0, 0};      // Angstrom, degrees, degrees
    bool fixed[3] = {false, false, false};  // the value goes under "Static:"
};

// The lines of a Z-matrix Gaussian accepts, made from the record's Z-matrix: every angle lies
// strictly between 0 and 180 degrees and every dihedral turns about three atoms off one line. A
// line that meets this keeps its references and values; another gets the nearest earlier lines
// that do, and where none can (three atoms in a row on one line, as in CO2 or along a chain of
// triple bonds) a dummy atom X is placed 1 A from its bond partner at right angles to that line,
// as Gaussian's manual does for linear molecules. The dummies' own values are constants.
class GaussianJobZMatrix {
public:
    GaussianJobZMatrix(const GaussianJobLabels& labels, int firstDummy) : labels_(labels), nextDummy_(firstDummy) {}

    // False when a line's atom cannot be placed so (the lines are then written as they are).
    // `lineOf` gives the line of each atom written so far.
    bool Add(const _zmat* z, const veca& place, const std::unordered_map<const kvo_atom*, int>& lineOf)
    {
        auto lineOfAtom = [&](const kvo_atom* a) {
            const auto it = lineOf.find(a);
            return it == lineOf.end() ? -1 : it->second;
        };
        GaussianJobLine line;
        line.label = labels_.Of(z->type, z->num);
        line.place = place;
        const int own[3] = {lineOfAtom(z->refAtom1), lineOfAtom(z->refAtom2), lineOfAtom(z->refAtom3)};
        int ref[3] = {own[0], own[1], own[2]};
        int need = std::min(int(lines_.size()), 3);
        if (!Fits(place, ref, need)) {
            // New references start from the atom's nearest neighbour b (its bond partner). When the
            // atom continues the line from b's own nearest neighbour c, it is placed as Gaussian's
            // manual places atoms along a line: at 90 degrees to a dummy atom on b and turned
            // about b-X from c; b gets that dummy unless it has one.
            const int partner = Nearest(place);
            const int before = NearestBut(At(partner), partner);
            bool placed = false;
            if (need >= 2 && before >= 0 && !kxClearAngle(Angle(place, partner, before))) {
                const auto has = dummyOf_.find(partner);
                const int dummy = has != dummyOf_.end() ? has->second : AddDummy(place, partner) ? Count() - 1 : -1;
                need = std::min(int(lines_.size()), 3);
                const int line[3] = {partner, dummy, before};
                if (dummy >= 0 && Fits(place, line, need)) {
                    std::copy(line, line + 3, ref);
                    placed = true;
                }
            }
            if (!placed && !Search(place, need, partner, false, ref)) {
                if (need < 2 || !AddDummy(place, partner)) return false;
                need = std::min(int(lines_.size()), 3);
                if (!Search(place, need, partner, false, ref)) return false;
            }
        }
        // The line's flags say which of its values are constants: the bond length's first, the
        // angle's third, the dihedral's second.
        line.fixed[0] = z->vary[0], line.fixed[1] = z->vary[2], line.fixed[2] = z->vary[1];
        const bool ownReferences = std::equal(ref, ref + need, own);
        const double given[3] = {z->dist, z->angle, z->dihed};
        Measure(line, ref, need);
        // Unchanged references keep the values as the Z-matrix gives them.
        if (ownReferences)
            for (int k = 0; k < need; ++k) line.value[k] = given[k];
        lines_.push_back(line);
        return true;
    }

    // The Z-matrix lines, then the values: constants under "Static:", the others under
    // "Variables:".
    void Write(kxTextOut& out) const
    {
        kxTextOut variables, statics;
        variables << "Variables:\n";
        statics << "Static:\n";
        static const char kinds[3] = {'R', 'W', 'D'};
        static const char* const gaps[3] = {" ", "  ", " "};
        for (size_t j = 0; j < lines_.size(); ++j) {
            const GaussianJobLine& line = lines_[j];
            const std::string tag = kxZMatVariableTag(int(j)).utf8_string();
            out << line.label;
            for (int k = 0; k < std::min(int(j), 3); ++k) {
                out << gaps[k] << lines_[size_t(line.ref[k])].label << " " << std::string(1, kinds[k]) << tag;
                (line.fixed[k] ? statics : variables)
                    << std::string(1, kinds[k]) << tag << kxFormatC("= %f\n", line.value[k]);
            }
            // The second line keeps the blank after its bond-length variable.
            out << (j == 1 ? " \n" : "\n");
        }
        out << variables << statics;
    }

private:
    const veca& At(int line) const { return lines_[size_t(line)].place; }
    double Angle(const veca& a, int b, int c) const { return Calc_Winkel(&a, &At(b), &At(c)); }

    // Whether references r[0..need) are distinct earlier lines that make the angles clear.
    bool Fits(const veca& p, const int r[3], int need) const
    {
        const int n = int(lines_.size());
        for (int k = 0; k < need; ++k) {
            if (r[k] < 0 || r[k] >= n) return false;
            for (int i = 0; i < k; ++i)
                if (r[i] == r[k]) return false;
        }
        if (need >= 2 && !kxClearAngle(Angle(p, r[0], r[1]))) return false;
        if (need >= 3 && !kxClearAngle(Angle(At(r[0]), r[1], r[2]))) return false;
        return true;
    }

    // Every earlier line by its distance from p, `first` (when a line) at the front.
    std::vector<int> ByDistance(const veca& p, int first) const
    {
        std::vector<std::pair<double, int>> d;
        for (int k = 0; k < int(lines_.size()); ++k)
            if (k != first) d.push_back({veca_distance(&p, &At(k)), k});
        std::sort(d.begin(), d.end());
        std::vector<int> out;
        if (first >= 0 && first < int(lines_.size())) out.push_back(first);
        for (const auto& e : d) out.push_back(e.second);
        return out;
    }
    int Nearest(const veca& p) const { return ByDistance(p, -1).front(); }
    // The line nearest to p other than `but`; -1 when there is none.
    int NearestBut(const veca& p, int but) const
    {
        for (int k : ByDistance(p, -1))
            if (k != but) return k;
        return -1;
    }

public:
    int Count() const { return int(lines_.size()); }

private:

    // References that fit, the bond partner `b` first (only `b` when `onlyB`), the others nearest
    // first. The work is bounded, so that no structure takes long.
    bool Search(const veca& p, int need, int b, bool onlyB, int r[3]) const
    {
        if (lines_.empty() || need == 0) return need == 0;
        long budget = 400000;
        const long n = long(lines_.size());
        std::vector<int> bs = ByDistance(p, b);
        if (onlyB) bs.resize(1);
        for (int nb : bs) {
            r[0] = nb;
            if (need == 1) return true;
            if ((budget -= n) < 0) return false;
            for (int nc : ByDistance(At(nb), -1)) {
                if (nc == nb || !kxClearAngle(Angle(p, nb, nc))) continue;
                r[1] = nc;
                if (need == 2) return true;
                if ((budget -= n) < 0) return false;
                for (int nd : ByDistance(At(nc), -1)) {
                    if (nd == nb || nd == nc) continue;
                    r[2] = nd;
                    if (kxClearAngle(Angle(At(nb), nc, nd))) return true;
                }
            }
        }
        return false;
    }

    // A dummy atom 1 A from line b, at right angles to the line from b to p, towards the earlier
    // line that lies farthest off that line (any side when all lie on it).
    bool AddDummy(const veca& p, int b)
    {
        const veca& at = At(b);
        double axis[3] = {p.x - at.x, p.y - at.y, p.z - at.z};
        double len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        if (len < 1e-9) return false;
        for (double& v : axis) v /= len;
        auto across = [&](const veca& q, double out[3]) {
            double d[3] = {q.x - at.x, q.y - at.y, q.z - at.z};
            const double along = d[0] * axis[0] + d[1] * axis[1] + d[2] * axis[2];
            for (int k = 0; k < 3; ++k) out[k] = d[k] - along * axis[k];
            return std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
        };
        double u[3] = {0, 0, 0}, best = 0;
        for (const GaussianJobLine& line : lines_) {
            double c[3];
            const double off = across(line.place, c);
            if (off > best) best = off, u[0] = c[0], u[1] = c[1], u[2] = c[2];
        }
        if (best < 0.1) {
            // The axis least along the line, made square to it.
            const int k = std::fabs(axis[0]) < 0.6 ? 0 : std::fabs(axis[1]) < 0.6 ? 1 : 2;
            double e[3] = {0, 0, 0};
            e[k] = 1;
            const veca q(at.x + e[0], at.y + e[1], at.z + e[2]);
            best = across(q, u);
        }
        GaussianJobLine dummy;
        dummy.label = "X" + std::to_string(nextDummy_);
        dummy.place = veca(at.x + u[0] / best, at.y + u[1] / best, at.z + u[2] / best);
        const int need = std::min(int(lines_.size()), 3);
        int ref[3];
        if (!Search(dummy.place, need, b, true, ref)) return false;
        Measure(dummy, ref, need);
        for (bool& f : dummy.fixed) f = true;
        dummyOf_[b] = int(lines_.size());
        lines_.push_back(dummy);
        ++nextDummy_;
        return true;
    }

    void Measure(GaussianJobLine& line, const int ref[3], int need) const
    {
        for (int k = 0; k < 3; ++k) line.ref[k] = k < need ? ref[k] : -1;
        if (need >= 1) line.value[0] = veca_distance(&line.place, &At(ref[0]));
        if (need >= 2) line.value[1] = Angle(line.place, ref[0], ref[1]);
        if (need >= 3) line.value[2] = Calc_Dihed(&line.place, &At(ref[0]), &At(ref[1]), &At(ref[2]));
    }

    const GaussianJobLabels& labels_;
    int nextDummy_;
    std::vector<GaussianJobLine> lines_;
    std::unordered_map<int, int> dummyOf_;  // line -> the dummy atom placed on it
};

// The Z-matrix lines, then the values: those whose flag is set under "Static:", the others
// under "Variables:".
void GaussianJobLinesAsTheyStand(kxTextOut& out, const zmatL& lines, const GaussianJobLabels& labels)
{
    kxTextOut variables, statics;
    variables << "Variables:\n";
    statics << "Static:\n";
    int j = 0;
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

// The record's Z-matrix as Gaussian takes it (GaussianJobZMatrix); when a line's atom is not the
// record's atom of its number, or cannot be placed, the lines as they stand.
void GaussianJobWriteZMatrix(kxTextOut& out, const zmatL& lines, mol* record, const GaussianJobLabels& labels)
{
    const int step = record->curStep > 0 ? record->curStep - 1 : 0;
    const std::vector<kvo_atom*> atoms(record->atoms->begin(), record->atoms->end());
    int firstDummy = 1;
    for (const kvo_atom* a : atoms) firstDummy = std::max(firstDummy, a->GetNum() + 1);
    GaussianJobZMatrix made(labels, firstDummy);
    std::unordered_map<const kvo_atom*, int> lineOf;
    bool placed = true;
    for (const _zmat* z : lines) {
        const int j = z->num - 1;
        if (j < 0 || size_t(j) >= atoms.size() || atoms[size_t(j)]->GetType() != z->type ||
            !made.Add(z, *atoms[size_t(j)]->GetPosRef(step), lineOf)) {
            placed = false;
            break;
        }
        // A dummy the atom needed comes before its own line.
        lineOf[atoms[size_t(j)]] = made.Count() - 1;
    }
    if (placed) {
        made.Write(out);
        return;
    }
    GaussianJobLinesAsTheyStand(out, lines, labels);
}

}  // namespace

wxString kxZMatVariableTag(int j)
{
    return wxString::Format("%c%c%d", char('A' + j % 26), char('A' + j / 26), j + 1);
}

kxGaussJob kxComposeGaussJob(const kxGaussSettings& s, mol* record, const PrefsData* prefs, unsigned prefSet,
                             const std::vector<std::pair<const kvo_atom*, veca>>* cartesian)
{
    kxGaussJob job;
    job.controls = s;
    kxTextOut out;
    if (!s.chk.empty()) out << "%chk=" << s.chk << "\n";
    if (!s.mem.empty()) out << "%mem=" << s.mem << "\n";
    if (!s.nproc.empty() && matoi(s.nproc) > 1) out << "%nproc=" << s.nproc << "\n";
    out << Route(s, job.controls);
    if (s.title.length() < 2)
        out << "\nNo title\n\n";
    else
        out << "\n" << s.title << "\n\n";
    out << s.charge << " " << s.multi << "\n";

    const GaussianJobLabels labels(prefs, prefSet);
    std::unique_ptr<zmatL> reordered;
    // The Z-matrix only when the box asks for it: the job's route says Z-Matrix then.
    const zmatL* lines = s.zMatrix && !cartesian ? kxBuildableZMat(record, reordered) : nullptr;
    if (lines) {
        GaussianJobWriteZMatrix(out, *lines, record, labels);
    } else if (cartesian) {
        for (const auto& [atom, p] : *cartesian)
            out << labels.Of(atom) << kxFormatC(" %.6f %.6f %.6f\n", p.x, p.y, p.z);
    } else if (record && record->atoms) {
        const int step = record->curStep > 0 ? record->curStep - 1 : 0;
        for (kvo_atom* a : *record->atoms) {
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
    if (core && record && record->cell && (record->dataKind & (DATA_CRYSTAL | DATA_BOX))) {
        kxExportCore exporter(core, document);
        std::vector<std::pair<const kvo_atom*, veca>> atoms;
        if (exporter.CellAtomsOnce(atoms)) return kxComposeGaussJob(s, record, prefs, set, &atoms);
    }
    return kxComposeGaussJob(s, record, prefs, set);
}
