#include "export/ExportCore.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "base/kxUi.h"
#include "model/mol.h"
#include "export/ExportAtoms.h"
#include "model/AddHelp.h"
#include "model/MolHelp.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefFiles.h"
#include "preferences/PrefsData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const char* const kNeedsCell = "Not possible: GOM wants crystal or box definition,\nbut the molecule doesn't have one...";

// The cell of a step: the step's own cell when cells change from step to step, else the record's.
cryst* StepCell(::mol* record, int step)
{
    if (record->steps && step >= 0 && size_t(step) < record->steps->GetCount())
        if (_gstep* g = record->steps->Item(size_t(step)); g && g->cell) return g->cell.get();
    return record->cell.get();
}

int StepCount(const ::mol* record)
{
    const size_t n = record->steps ? record->steps->GetCount() : 0;
    return n > 0 ? int(n) : 1;
}

struct Range {
    int first;
    int end;  // one past the last
    size_t firstLine;
};

// The range of steps from the first template line: m(a) every step up to the current one, m(i-j)
// steps i to j, anything else the current step alone.
Range StepRange(const wxArrayString& lines, int current)
{
    const wxString head = lines.empty() ? wxString() : lines[0];
    if (head.StartsWith("m(a)")) return {1, current + 1, 2};
    if (!head.StartsWith("m(")) return {current, current + 1, 0};
    const wxString inside = head.substr(2);
    const size_t dash = inside.find('-');
    const wxString from = dash == wxString::npos ? inside : inside.substr(0, dash);
    wxString to;
    if (dash != wxString::npos) {
        to = inside.substr(dash + 1);
        const size_t close = to.find(')');
        if (close != wxString::npos) to = to.substr(0, close);
    }
    int first = int(matoi(from));
    if (first <= 0) first = 1;
    int last = int(matoi(to));
    if (last <= 0) last = first;
    if (last < first) last = first;
    return {first, last + 1, 2};
}

}  // namespace

kxExportCore::kxExportCore(kxCore* frame, KorvixMolecule* molecule)
    : frame(frame),
      molecule(molecule),
      mol(molecule ? molecule->CurMol() : nullptr),
      helper(frame ? frame->helper.get() : nullptr),
      prefs(frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr),
      prefSet(molecule ? molecule->prefsIndex : 0)
{
    if (mol) kxFill_DPos(mol, mol->curStep - 1, StepCell(mol, mol->curStep - 1));
}

void kxExportCore::Make_Positions(wxArrayInt& types, wxArrayInt& counts, wxArrayInt& atomFlags, bool cellCoords,
                                  double tolerance, int step, int vibFrame, cryst* cell, bool vibration, bool pbcX,
                                  bool pbcY, bool pbcZ)
{
    types.clear();
    counts.clear();
    atomFlags.clear();
    ::mol* first = molecule ? molecule->mols.Item(0) : nullptr;
    if (!first || !first->atoms) return;
    const bool pbc[3] = {cell && pbcX, cell && pbcY, cell && pbcZ};
    const bool anyPbc = pbc[0] || pbc[1] || pbc[2];
    const double w[3] = {cell ? double(cell->GetOMX() - cell->GetUMX()) : 1.0,
                         cell ? double(cell->GetOMY() - cell->GetUMY()) : 1.0,
                         cell ? double(cell->GetOMZ() - cell->GetUMZ()) : 1.0};
    int n = 0;
    int previous = 0;
    size_t i = 0;
    for (kvo_atom* atom : *first->atoms) {
        const size_t index = i++;
        const int t = atom ? atom->GetType() : 0;
        if (!atom || t <= 0 || !atom->GetBDShow(DSHOW_ATOM, step)) {
            if (atom) atom->SetAndDShow(0xFFFE, step);
            atomFlags.Add(0);
            continue;
        }
        atomFlags.Add(1);
        if (cellCoords) {
            const veca* d = atom->GetDPosRef();
            double u[3] = {std::fabs(d->x) / (w[0] != 0 ? w[0] : 1.0), std::fabs(d->y) / (w[1] != 0 ? w[1] : 1.0),
                           std::fabs(d->z) / (w[2] != 0 ? w[2] : 1.0)};
            if (anyPbc) {
                bool keep = !(u[0] > 1 + tolerance || u[1] > 1 + tolerance || u[2] > 1 + tolerance);
                for (int a = 0; a < 3 && keep; ++a) {
                    if (!pbc[a]) continue;
                    if (u[a] < tolerance || std::fabs(u[a] - 1) < tolerance) {
                        double v[3] = {u[0], u[1], u[2]};
                        v[a] -= 1;
                        if (helper && helper->Test_PBCAtom(mol, v[0], v[1], v[2], unsigned(index), t, 2 * tolerance, cell))
                            keep = false;
                    } else if (u[a] > 1 + tolerance) {
                        keep = false;
                    }
                }
                if (!keep) atomFlags[index] = 0;
            }
        } else {
            double x, y, z;
            if (vibration)
                atom->GetVPos(&x, &y, &z, vibFrame);
            else
                atom->GetPos(&x, &y, &z, step);
            if ((pbc[0] && std::fabs(x) < tolerance) || (pbc[1] && std::fabs(y) < tolerance) ||
                (pbc[2] && std::fabs(z) < tolerance))
                atomFlags[index] = 0;
        }
        if (atomFlags[index] != 1) continue;
        if (t != previous && index > 0) {
            if (n > 0) {
                types.Add(previous);
                counts.Add(n);
            }
            n = 0;
            previous = t;
        }
        if (index == 0) previous = t;
        ++n;
    }
    if (n >= 1) {
        types.Add(previous);
        counts.Add(n);
    }
}

void kxExportCore::Make_GOMLineOut(const wxString& line)
{
    ::mol* first = molecule ? molecule->mols.Item(0) : nullptr;
    kxGomInput in;
    in.atoms = first ? first->atoms.get() : nullptr;
    in.step = gomStep_;
    in.included = &atomIncluded;
    in.speciesTypes = &speciesTypes;
    in.speciesCounts = &speciesCounts;
    in.cell = gomCell_;
    const PrefsData* p = prefs;
    const unsigned set = unsigned(prefSet);
    in.symbol = [p, set](int z) { return p ? p->Get_AtomSymbol(z, set) : wxString(); };
    kxGomState state{gomRealFormat, gomLongFormat, gomLengthFactor};
    kxGomLineOut(line, in, state, outText);
    gomRealFormat = state.realFormat;
    gomLongFormat = state.longFormat;
    gomLengthFactor = state.lengthFactor;
}

bool kxExportCore::Run_GOM(int index)
{
    if (!frame || index < 0 || size_t(index) >= frame->gomTemplates.size()) return false;
    const _GomAr& gom = *frame->gomTemplates[size_t(index)];
    outText.clear();
    if (!molecule || !mol) return false;
    kxGet_AzTypes(molecule);
    kxSort_Atoms(frame, molecule, true, true);
    gomLengthFactor = 1.0;
    const int current = mol->curStep;
    if ((gom.needCrystal || gom.needBox) && !gom.needMolecule && !mol->cell) {
        kxGetUi().Message(kNeedsCell);
        return false;
    }
    Range range = StepRange(gom.lines, current);
    // Steps the structure does not have are not written.
    range.first = std::max(range.first, 1);
    range.end = std::min(range.end, StepCount(mol) + 1);
    gomRealFormat = "%.10f";
    gomLongFormat = "%.10Lf";
    ::mol* first = molecule->mols.Item(0);
    for (int s = range.first; s < range.end; ++s) {
        mol->curStep = s;
        gomStep_ = s - 1;
        // Each step is written in its own cell, and its atoms are chosen by its own positions.
        gomCell_ = StepCell(mol, gomStep_);
        kxFill_DPos(first, gomStep_, gomCell_);
        atomIncluded.clear();
        Make_Positions(speciesTypes, speciesCounts, atomIncluded, true, 0.001, gomStep_, 0, gomCell_, false, true,
                       true, true);
        for (size_t l = range.firstLine; l < gom.lines.size(); ++l) Make_GOMLineOut(gom.lines[l]);
    }
    mol->curStep = current;
    gomCell_ = nullptr;
    if (first) kxFill_DPos(first, current - 1, StepCell(mol, current - 1));
    return true;
}

bool kxExportCore::SaveFile(const wxString& path, const wxString& text, bool toStdout)
{
    if (toStdout) {
        const wxScopedCharBuffer utf8 = text.utf8_str();
        const bool ok = std::fwrite(utf8.data(), 1, utf8.length(), stdout) == utf8.length();
        std::fflush(stdout);
        return ok;
    }
    PrivateFileWriter writer;
    if (!writer.Open(path)) return false;
    writer.Write(text);
    return writer.Commit();
}
