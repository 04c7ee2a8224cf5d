/*
 * Constructing a phonon object does the whole job: it parses the job file the document has open,
 * reads the reference run and then the displaced runs, and turns the forces into a dispersion
 * page. The reference run has to come first, because its first force block creates the atoms and
 * its force is what the displaced runs subtract. The steps and each atom's arrows share one
 * numbering through steps_: step i and arrow i belong to the same force block. Where a stage
 * fails, no page is made.
 */
#include "import/Phonon.h"

#include "base/kxConstants.h"
#include "base/kxTextBuffer.h"
#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "import/ReadStructure.h"
#include "import/VaspFiles.h"
#include "model/ElementData.h"
#include "model/FileType.h"
#include "model/block_file.h"
#include "model/kvo_cryst.h"
#include "model/kvobond.h"
#include "model/kvogstep.h"
#include "model/mol.h"
#include "plot/PropertyModel.h"

#include <wx/filename.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The heading of a force block as VASP prints it. Each row under it holds six numbers, the
// position and then the force, which ReadBlock takes as words 1 to 3 and 4 to 6.
const char* const kForceHeader = " POSITION                                       TOTAL-FORCE (eV/Angst)";

// "x,y,z" as three numbers; missing parts are 0.
void ReadTriple(std::string_view word, double out[3])
{
    for (int k = 0; k < 3; ++k) {
        const size_t comma = word.find(',');
        out[k] = kxNumber(word.substr(0, comma));
        word = comma == std::string_view::npos ? std::string_view() : word.substr(comma + 1);
    }
}

// Token n of the line as a number; false when the line has none there or it is no number.
bool PhononNumber(const kxTokens& w, size_t n, double* value)
{
    // Words count from 1. kxNumber returns a bare value with no sign of failure, so a word such as
    // "****" is turned away by its first character before it is converted.
    const std::string_view t = w.Word(n);
    *value = 0;
    if (t.empty() || !std::strchr("+-.0123456789", t[0])) return false;
    *value = kxNumber(t);
    return std::isfinite(*value);
}

// The element whose mass is nearest to `mass` in the installed element table; 0 without one.
int ElementOfMass(double mass)
{
    int best = 0;
    double gap = std::numeric_limits<double>::max();
    for (int z = 1; z < 110; ++z) {
        const double m = kxElementMass(z);
        if (m > 0 && std::fabs(m - mass) < gap) {
            gap = std::fabs(m - mass);
            best = z;
        }
    }
    return best;
}

}  // namespace

phonon::phonon(kxCore* frameArg, KorvixMolecule* docArg, mol* recordArg, int)
    : import_func(recordArg), record(recordArg), frame(frameArg), doc(docArg), helper(frameArg)
{
    if (!doc || !doc->inFile || !record) return;
    kxLineBuffer lines(doc->inFile.get());
    lines.Rewind();
    bool inPath = false;
    while (lines.NextOfFile()) {
        const std::string_view line = lines.View();
        kxTokens words(line);
        if (inPath) {
            if (lines.Has("END_Q")) {
                inPath = false;
                continue;
            }
            // Inside the path each line is one segment. Word 2 is not read: "0,0,0 to 0.5,0,0 G X
            // 20" gives q0 = 0,0,0 and q1 = 0.5,0,0, the labels G and X, and 20 points.
            kxQSegment g;
            ReadTriple(words.Word(1), g.q0);
            ReadTriple(words.Word(3), g.q1);
            g.startLabel = wxString::FromUTF8(words.Text(4));
            g.endLabel = wxString::FromUTF8(words.Text(5));
            g.points = words.Int(6);
            segments.push_back(g);
            hasQPath = true;
        } else if (lines.Has("SYM FOUND") || lines.Has("PROGRAM:")) {
            // Recognised; the runs are read as VASP output whatever program the line names.
        } else if (lines.Has("ATOMSDISPLACE:")) {
            displacement = words.Real(2);
        } else if (lines.Has("ATOMSCOUNT:")) {
            const int n = words.Int(2);
            // The count is unsigned and bounds the loop over the displaced runs, so a negative
            // number must not reach it: -1 would wrap to more than four billion atoms.
            atomsCount = n > 0 ? unsigned(n) : 0;
        } else if (lines.Has("ATOM:")) {
            hasAtomLine = true;
            for (size_t k = 2; k <= words.Count(); ++k) {
                speciesCount.push_back(words.Int(k));
                totalAtoms += words.Int(k);
            }
        } else if (lines.Has("LATTICE:")) {
            hasLatticeLine = true;
            for (int k = 0; k < 3; ++k) lattice[k] = words.Real(size_t(k + 2));
        } else if (lines.Has("START_Q:")) {
            inPath = true;
        }
    }
    // A stray byte in a line of the job: its settings are not the file's, and nothing is read.
    if (doc->inFile->StrayLine() != 0) return;
    Read_Forces();
}

phonon::~phonon() = default;

int phonon::SpeciesElement(size_t species) const
{
    // The element named by the run's own species line wins. An entry of 0 there means the name was
    // not understood, and the mass decides instead. With neither, the answer is 0.
    if (species < speciesElement.size() && speciesElement[species] > 0) return speciesElement[species];
    if (species < speciesMass.size()) return ElementOfMass(speciesMass[species]);
    return 0;
}

void phonon::ReadCell(kxLineBuffer& lines)
{
    auto cell = std::make_shared<cryst>();
    cell->SetOrigin(1);
    cell->SetBoxshape(1);
    double v[3][3] = {};
    for (int r = 0; r < 3; ++r) {
        if (!lines.NextOfFile()) break;
        kxTokens w(lines.View());
        // Only the first three numbers of a row are taken; the reciprocal vectors that VASP prints
        // beside them are passed over.
        for (int c = 0; c < 3; ++c) v[r][c] = w.Real(size_t(c + 1));
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) cell->boxVec[r][c] = v[r][c];
    auto len = [&](int r) { return std::sqrt(v[r][0] * v[r][0] + v[r][1] * v[r][1] + v[r][2] * v[r][2]); };
    auto angle = [&](int p, int q) {
        const double lp = len(p), lq = len(q);
        // Written as a negated test so that a NaN length is caught along with a zero one, before
        // the division.
        if (!(lp > 0) || !(lq > 0)) return 90.0;
        double c = (v[p][0] * v[q][0] + v[p][1] * v[q][1] + v[p][2] * v[q][2]) / (lp * lq);
        // Rounding can carry the cosine of nearly parallel vectors just past 1, where acos would
        // give NaN.
        c = std::max(-1.0, std::min(1.0, c));
        return std::acos(c) * kxRadToDeg;
    };
    cell->SetXLatt(len(0));
    cell->SetYLatt(len(1));
    cell->SetZLatt(len(2));
    cell->SetAlpha(angle(1, 2));
    cell->SetBeta(angle(0, 2));
    cell->SetGamma(angle(0, 1));
    cell->SetLatticeTyp(6);
    record->cell = cell;
    helper.Generate_RotMat(cell.get());
}

// The new step is appended before any row is read, so a block that fails still leaves a step
// behind; for the reference run ReadRun takes it off again. Later blocks find the atoms by row
// number, so all runs must list them in the same order.
bool phonon::ReadBlock(kxLineBuffer& lines, bool reference, bool first)
{
    mol* m = record;
    auto* step = new _gstep;
    helper.Init_GStep(step, nullptr);
    m->steps->Append(step);
    const int index = steps_++;
    if (!lines.NextOfFile()) return false;  // the dashes
    size_t atom = 0;
    size_t species = 0, inSpecies = 0;
    while (lines.NextOfFile()) {
        if (lines.Has("-------")) return true;
        kxTokens w(lines.View());
        double p[3] = {0, 0, 0}, f[3] = {0, 0, 0};
        bool complete = true, forces = true;
        // The call stands before the && so that every column is read even after one has failed.
        for (int k = 0; k < 3; ++k) complete = PhononNumber(w, size_t(k + 1), &p[k]) && complete;
        // Unlike a missing position, a missing force does not end the block; the atom merely gets
        // no arrow for this step.
        for (int k = 0; k < 3; ++k) forces = PhononNumber(w, size_t(k + 4), &f[k]) && forces;
        kvo_atom* a = nullptr;
        if (reference && first) {
            a = new kvo_atom;
            a->SetNum(doc ? int(doc->nextAtomNum++) : int(atom + 1));
            a->SetNum(int(atom + 1));
            a->SetParentNum(int(atom + 1));
            // Moves on to the species this row belongs to. With counts 2 and 4, rows 1 and 2 are
            // species 0; at row 3 inSpecies is 2, so the walk steps to species 1 for rows 3 to 6.
            // Species with a count of 0 or less are passed over, and without an ATOM: line every
            // row is species 0.
            while (species < speciesCount.size() && inSpecies >= size_t(std::max(0, speciesCount[species]))) {
                ++species;
                inSpecies = 0;
            }
            ++inSpecies;
            a->SetType(SpeciesElement(species));
            atomMass.push_back(species < speciesMass.size() ? speciesMass[species] : 0.0);
            m->atoms->Append(a);
        } else {
            a = m->atoms->Item(atom);
        }
        if (a) {
            a->SetPos(p[0], p[1], p[2], index);
            // An arrow only where every earlier step has one: the arrow list is read by position.
            if (forces && a->GetArrowSize() == index) {
                // The reference stores its force as it is, a displaced run the difference from
                // arrow 0. A force of 0.35 where the reference had 0.10 gives 0.25, so forces
                // already present in the undisplaced cell drop out.
                kvo_bond arrow;
                kvo_bond* ref = reference ? nullptr : a->GetArrow(0);
                arrow.SetDX(f[0] - (ref ? ref->GetDX() : 0));
                arrow.SetDY(f[1] - (ref ? ref->GetDY() : 0));
                arrow.SetDZ(f[2] - (ref ? ref->GetDZ() : 0));
                a->SetArrow(arrow, -1);
            }
        }
        ++atom;
        if (!complete) return false;
    }
    return false;
}

bool phonon::ReadRun(const wxString& path, bool reference)
{
    block_file file;
    if (!file.ropen(path)) {
        kxGetUi().Message("I Can find but not OPEN file " + path + "!\nNo phonon dispersion is computed.", "Message");
        return false;
    }
    record->timeStep = 0;
    if (!reference) record->tempMin = record->tempMax = -0.1;
    kxLineBuffer lines(&file);
    bool first = true;
    // A stray control byte in a line the run's reader acts on (a heading, a number, a species'
    // mass or element), judged as the OUTCAR reader judges it: passed over, the run's cell, its
    // forces or a species would be lost or read as another's.
    {
        // Beside what the OUTCAR reader takes, a species' mass and element are read here.
        kxLineRule rule = vaspfile::OutcarLineRule();
        rule.classify = [outcar = rule.classify](std::string_view l) {
            std::string said = outcar(l);
            if (l.find("POMASS") != std::string_view::npos || l.find("VRHFIN") != std::string_view::npos) {
                const size_t eq = l.find('=');
                if (eq != std::string_view::npos) said.append("|").append(l.substr(eq + 1, l.find_first_of(";:", eq) - eq));
            }
            return said;
        };
        file.SetLineRule(rule);
    }
    auto spoiled = [&]() {
        if (file.StrayLine() == 0) return false;
        kxGetUi().Message("The run " + path + ": " + wxString::FromUTF8(file.StraySaid().c_str()) +
                              ".\nNo phonon dispersion is computed.",
                          "Message");
        return true;
    };
    // The value after "=" of a species line, up to `stop`.
    auto value = [&](std::string_view t, char stop) {
        const size_t eq = t.find('=');
        if (eq == std::string_view::npos) return std::string_view();
        const size_t end = t.find(stop, eq);
        return t.substr(eq + 1, end == std::string_view::npos ? std::string_view::npos : end - eq - 1);
    };
    while (lines.NextOfFile()) {
        if (lines.Has("direct lattice vectors")) {
            if (reference) ReadCell(lines);
        } else if (lines.Has(kForceHeader)) {
            const size_t before = record->steps->GetCount();
            const bool whole = ReadBlock(lines, reference, first);
            first = false;
            if (!whole && reference && record->steps->GetCount() > before) {
                // A block cut short is no run: its step goes again, so that the displaced runs'
                // arrows stand at the positions their runs give them.
                record->steps->Erase(record->steps->GetCount() - 1);
                // The counter has to follow the erased step, or every later block would store its
                // positions one index too high.
                --steps_;
                if (record->steps->IsEmpty()) {
                    // Nor are the atoms of its rows: the run gives no structure.
                    record->atoms->Clear();
                    atomMass.clear();
                    kxGetUi().Message("The reference run " + path +
                                          " ends inside its first force block: it was cut short.\n"
                                          "No phonon dispersion is computed.",
                                      "Message");
                }
                // True even when no step is left: the message has been given, and Read_VASP_Forces
                // stops at the empty lists.
                return true;
            }
            // A displaced run's forces are those of its first block; a block that ends before
            // every atom's row is whole (the file cut inside it) gives no forces of the run.
            if (!reference && !whole) {
                kxGetUi().Message("The run " + path + " ends inside its force block: it was cut short.\n"
                                                      "No phonon dispersion is computed.",
                                  "Message");
                return false;
            }
            if (!reference) return !spoiled();
        } else if (reference && lines.Has("POMASS") && lines.Has("ZVAL")) {
            const std::string_view t = lines.View();
            // Asking for ZVAL on the same line keeps out lines that mention POMASS alone, so that
            // the list holds one mass per species line and can be indexed by species.
            if (t.find('=') != std::string_view::npos) speciesMass.push_back(kxNumber(value(t, ';')));
        } else if (reference && lines.Has("VRHFIN =")) {
            const std::string_view t = lines.View();
            const size_t eq = t.find('=');
            const size_t colon = t.find(':', eq);
            value(t, ':');
            // The symbol stands between "=" and the colon, possibly padded: "VRHFIN =C :" gives
            // "C". Without a colon two characters are taken.
            const std::string symbol = kxTrim(std::string(t.substr(eq + 1, colon == std::string_view::npos ? 2 : colon - eq - 1)));
            const int z = kxElementBySymbol(symbol);
            // An unknown name is stored as 0, not left out, so that the later species keep their
            // index.
            speciesElement.push_back(z > 0 ? z : 0);
        }
    }
    return !spoiled();
}

bool phonon::Read_VASP_Forces()
{
    record->showCell = true;
    if (!record->fileName) return false;
    const wxString folder = record->fileName->GetPathWithSep();
    if (!ReadRun(folder + "O_0/OUTCAR", true)) return false;
    if (!record->atoms || record->atoms->IsEmpty() || record->steps->IsEmpty()) return false;
    // The reference geometry is the current one.
    record->curGStep = record->steps->Item(0);
    // curStep counts from 1, while the step list and the atom positions count from 0.
    if (record->curStep < 1) record->curStep = 1;
    // The runs go X_1, Y_1, Z_1, X_2 and so on. This order fixes the run numbers used for the
    // force changes: axis c of atom k is run 3k + c, both from 0, so X_2 is run 3.
    for (unsigned k = 0; k < atomsCount; ++k)
        for (const char* axis : {"X_", "Y_", "Z_"})
            if (!ReadRun(folder + wxString::Format("%s%u/OUTCAR", axis, k + 1), false)) return false;
    return true;
}

void phonon::Read_Forces()
{
    if (!Read_VASP_Forces()) return;
    mol* m = record;
    wxString missing;
    if (!hasAtomLine) missing += " ATOM:";
    if (!hasLatticeLine) missing += " LATTICE:";
    if (!hasQPath) missing += " START_Q:";
    if (!missing.empty()) {
        kxGetUi().Message("The phonon job file lacks the lines" + missing +
                              "\nthat the phonon dispersion needs: no dispersion is computed.",
                          "Message");
        return;
    }
    const cryst* cell = m->cell.get();
    // Each off-diagonal component is held against its own row's diagonal: a row of length 10 may
    // lean by 1e-5. A negative diagonal fails as well, because the limit is then below zero.
    bool alongAxes = cell != nullptr;
    for (int r = 0; alongAxes && r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (r != c && std::fabs(double(cell->boxVec[r][c])) > 1e-6 * double(cell->boxVec[r][r])) alongAxes = false;
    if (!alongAxes) {
        kxGetUi().Message("The phonon dispersion needs a cell whose axes lie along x, y and z:\n"
                          "the runs move the atoms along the cell axes.",
                          "Message");
        return;
    }

    kxPhononInput in;
    in.displaced = int(atomsCount);
    const int step = std::max(0, m->curStep - 1);
    const size_t M = m->atoms->GetCount();
    for (kvo_atom* a : *m->atoms) in.positions.push_back(*a->GetPosRef(step));
    in.masses = atomMass;
    in.cell[0] = double(cell->GetXLatt());
    in.cell[1] = double(cell->GetYLatt());
    in.cell[2] = double(cell->GetZLatt());
    in.displacement = displacement;
    for (int k = 0; k < 3; ++k) in.lattice[k] = lattice[k];
    in.segments = segments;
    if (atomsCount <= M) {
        in.change.assign(3 * atomsCount, std::vector<veca>(M));
        for (size_t s = 0; s < M; ++s) {
            kvo_atom* a = m->atoms->Item(s);
            // One reference arrow plus one per displaced run: two displaced atoms need 7.
            if (a->GetArrowSize() < int(3 * atomsCount + 1)) {
                kxGetUi().Message("An atom of the phonon runs has no force in every run: no dispersion is computed.",
                                  "Message");
                return;
            }
            for (size_t r = 0; r < 3 * atomsCount; ++r) {
                // Arrow 0 is the reference force itself, so run r stands at r + 1.
                const kvo_bond* b = a->GetArrow(int(r + 1));
                in.change[r][s] = veca(b->GetDX(), b->GetDY(), b->GetDZ());
            }
        }
    }
    const wxString problem = PhononDispersion::Problem(in);
    if (!problem.empty()) {
        kxGetUi().Message(problem, "Message");
        return;
    }
    dispersion.Compute(in);

    const wxString name = m->name ? *m->name : (m->fileName ? m->fileName->GetFullPath() : wxString());
    property = kxAddDocumentBlockPage(frame, doc, name, dispersion.MakeBlock(), FMT_PHONON_JOB, FMT_PHONON_JOB);
    kxPropertyModel* window = doc && doc->propWindow ? doc->propWindow->PropModel() : nullptr;
    if (!property || !window) return;
    // There is one position more than there are segments: a path with the segments G to X and X to
    // M has the three labels G, X and M. The path is not empty here, because hasQPath is set only
    // when a segment is stored.
    const std::vector<double> where = PhononDispersion::LabelPositions(segments);
    property->xLineLabels.Add(segments.front().startLabel);
    property->xLinePos.push_back(where[0]);
    for (size_t g = 0; g < segments.size(); ++g) {
        property->xLineLabels.Add(segments[g].endLabel);
        property->xLinePos.push_back(where[g + 1]);
    }
    window->Set_Propdial(0, property);
    window->Prop_Thing(-1);
    doc->propWindow->Show();
}
