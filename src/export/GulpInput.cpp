#include "export/GulpInput.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "export/ExportAtoms.h"
#include "export/ExportCore.h"
#include "import/ImportKit.h"
#include "import/ReadStructure.h"
#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// ---- pieces of a potential line

wxString GulpInputValue(const _gulp_pot& p, size_t k) { return k < p.values.size() ? p.values[k] : wxString(); }
wxString Type(const _gulp_pot& p, size_t k) { return k < p.atomTypes.size() ? p.atomTypes[k] : wxString(); }
double GulpInputNum(const wxString& text) { return kxNumber(std::string_view(text.utf8_str())); }
int GulpInputInt(const wxString& text) { return kxInteger(std::string_view(text.utf8_str())); }
// Six decimals and a blank, with a point in every locale.
wxString GulpInputF(const wxString& text) { return kxFixed(GulpInputNum(text), 6) + " "; }
wxString I(const wxString& text) { return wxString::Format("%d ", GulpInputInt(text)); }
wxString GulpInputR(const wxString& text) { return text + " "; }
bool GulpInputSet(const wxString& text) { return !text.empty() && std::fabs(GulpInputNum(text)) > 1e-7; }
// An optional inner cut-off of a three-body line, written only when above zero.
wxString Positive(const wxString& text) { return GulpInputNum(text) > 1e-5 ? GulpInputR(text) : wxString(); }

// The cut-off tail of a two-body line: nothing without an outer cut-off.
wxString TwoBodyTail(const _gulp_pot& p)
{
    if (!GulpInputSet(GulpInputValue(p, 1))) return wxString();
    return (GulpInputSet(GulpInputValue(p, 0)) ? GulpInputF(GulpInputValue(p, 0)) : wxString()) + GulpInputF(GulpInputValue(p, 1));
}

// The cut-off tail of a three-body line.
wxString ThreeBodyTail(const _gulp_pot& p) { return Positive(GulpInputValue(p, 0)) + GulpInputR(GulpInputValue(p, 1)); }

wxString Pair(const _gulp_pot& p) { return Type(p, 0) + " " + Type(p, 1) + " "; }
wxString Triple(const _gulp_pot& p) { return GulpInputR(Type(p, 0)) + GulpInputR(Type(p, 1)) + GulpInputR(Type(p, 2)); }

// The word of the last pair of `code` in the options: words[value], empty outside the list.
wxString OptionWord(const _gulp_pot& p, int code, std::initializer_list<const char*> words)
{
    int value = 0;
    for (size_t k = 0; k + 1 < p.options.size(); k += 2)
        if (p.options[k] == code) value = p.options[k + 1];
    if (value < 1 || size_t(value) > words.size()) return wxString();
    return *(words.begin() + (value - 1));
}

// ---- the structure

PrefsData* GulpInputPrefsOf(KorvixMolecule* doc)
{
    kxCore* core = doc ? doc->frame : nullptr;
    return core && core->atomPrefs && core->atomPrefs->prefsData && core->atomPrefs->prefsData->GetCount() > 0
               ? core->atomPrefs->prefsData.get()
               : nullptr;
}

wxString GulpInputSymbol(KorvixMolecule* doc, int type)
{
    if (PrefsData* p = GulpInputPrefsOf(doc)) return kxWrittenSymbol(p, type, unsigned(doc->prefsIndex > 0 ? doc->prefsIndex : 0));
    return kxElementSymbol(type);
}

// A charge as the grid shows it: two decimals, or as many as keep the value.
wxString ChargeText(double q)
{
    if (std::fabs(q * 100 - std::round(q * 100)) < 1e-7) return kxFixed(q, 2);
    wxString t = kxFixed(q, 6);
    while (t.EndsWith("0")) t.RemoveLast();
    return t;
}

wxString KindWord(const kvo_atom* a) { return a->Get_CSType() == CSTYPE_SHELL ? "shel" : "core"; }

// The position at a step; an atom that keeps only its first position (a shell) gives that.
const veca* GulpInputPosAt(const kvo_atom* a, int step)
{
    auto* atom = const_cast<kvo_atom*>(a);
    return atom->GetPosRef(a->HasPos(step) ? step : 0);
}

}  // namespace

wxString Get_BondPotOptions(const _gulp_pot& pot)
{
    return OptionWord(pot, GULP_POTOPT_SCOPE, {"inter ", "intra "}) + " " +
           OptionWord(pot, GULP_POTOPT_BONDING, {"bond ", "mol ", "x12 ", "x13 ", "o14 "});
}

wxString Get_BondPotEnerg(const _gulp_pot& pot) { return OptionWord(pot, GULP_POTOPT_ENERGY_UNIT, {"kcal ", "kjmol "}); }

wxString Get_BondPotCut(const _gulp_pot& pot) { return OptionWord(pot, GULP_POTOPT_CUT_CORRECTION, {"ener ", "grad "}); }

bool kxGulpPotentialLine(const _gulp_pot& p, wxString* line, wxString* message)
{
    auto v = [&p](size_t k) { return GulpInputValue(p, k); };
    const wxString O = Get_BondPotOptions(p), E = Get_BondPotEnerg(p), C = Get_BondPotCut(p);
    const wxString t1 = Type(p, 0);
    auto refuse = [message](const char* text) {
        *message = text;
        return false;
    };
    wxString& l = *line;
    l.clear();
    switch (p.bodies * 100 + p.potIndex) {
    case 100:
        if (!GulpInputSet(v(0))) return refuse("Spring Potential not possible due to wrong parameters!");
        l = "spring " + E + t1 + " " + GulpInputF(v(0)) + (GulpInputSet(v(1)) ? GulpInputF(v(1)) : wxString());
        break;
    case 101:
        if (!GulpInputSet(v(0))) return refuse("BOSelfenergy Potential not possible due to wrong parameters!");
        l = "boselfenergy " + t1 + " " + GulpInputF(v(0)) + (GulpInputSet(v(1)) ? GulpInputF(v(1)) : wxString()) +
            (GulpInputSet(v(2)) ? GulpInputF(v(2)) : wxString());
        break;
    case 102: {
        const int form = GulpInputInt(v(0));
        if (form == 1 || form == 2)
            l = wxString("bsm ") + (form == 1 ? "exponential " : "single_exponential ") + E + t1 + " " + GulpInputF(v(1)) +
                GulpInputF(v(3)) + GulpInputF(v(2));
        else
            l = "bsm " + E + t1 + " " + GulpInputF(v(1)) + GulpInputF(v(2));
        break;
    }
    case 103:
        if (!GulpInputSet(v(0))) return refuse("Cosh-Spring Potential not possible due to wrong parameters!");
        l = "cosh-spring " + E + t1 + " " + GulpInputF(v(0)) + GulpInputF(v(1));
        break;
    case 200:
        if (v(4).empty() || v(5).empty())
            return refuse("Lennard-Jones Potentials not possible due to wrong parameters!");
        l = "lennard epsilon " + (GulpInputSet(v(2)) ? I(v(2)) : wxString()) + (GulpInputSet(v(3)) ? I(v(3)) : wxString()) + O + E + C +
            Pair(p) + GulpInputF(v(4)) + GulpInputF(v(5)) + TwoBodyTail(p);
        break;
    case 201:
        l = "coulomb " + Pair(p) + TwoBodyTail(p);
        break;
    case 202:
        if (v(2).empty() || v(3).empty() || v(4).empty())
            return refuse("Buckingham Potentials not possible due to wrong parameters!");
        l = "buckingham " + O + E + C + Pair(p) + GulpInputF(v(2)) + GulpInputF(v(3)) + GulpInputF(v(4)) + TwoBodyTail(p);
        break;
    case 203:
        if (v(4).empty() || v(5).empty() || v(6).empty())
            return refuse("General Potential is not possible due to wrong parameters(-count)!");
        l = "general " + (GulpInputSet(v(2)) ? I(v(2)) : wxString()) + (GulpInputSet(v(3)) ? I(v(3)) : wxString()) + O + E + Pair(p) +
            GulpInputF(v(4)) + GulpInputF(v(5)) + GulpInputF(v(6)) + TwoBodyTail(p);
        break;
    case 204:
        if (v(2).empty() || v(3).empty() || v(4).empty())
            return refuse("Morse Potential is not possible due to wrong parameters(-count)!");
        l = "morse " + O + E + C + Pair(p) + GulpInputF(v(2)) + GulpInputF(v(3)) + GulpInputF(v(4)) + TwoBodyTail(p);
        break;
    case 205:
        if (v(2).empty() || v(4).empty())
            return refuse("Harmonic Potential is not possible due to wrong parameters(-count)!");
        l = "harmonic " + GulpInputF(v(5)) + GulpInputF(v(6)) + O + E + C + Pair(p) + GulpInputF(v(4)) + GulpInputF(v(5)) + GulpInputF(v(6)) + GulpInputF(v(2)) + GulpInputF(v(3)) +
            TwoBodyTail(p);
        break;
    case 206: {
        const bool jb = GulpInputInt(v(2)) == 1;
        l = wxString("sw2") + (jb ? "jb" : "") + " " + O + C + Pair(p) + GulpInputF(v(3)) + " " + GulpInputF(v(4)) + " " + GulpInputF(v(5)) +
            " " + (jb ? GulpInputF(v(6)) : wxString()) + TwoBodyTail(p);
        break;
    }
    case 300: {
        // k3 is written only with k4.
        wxString k;
        if (std::fabs(GulpInputNum(v(5))) > 1e-4) k = std::fabs(GulpInputNum(v(4))) > 1e-4 ? GulpInputR(v(4)) + GulpInputR(v(5)) : GulpInputR(v(5));
        const int form = GulpInputInt(v(2));
        if (form == 1 || form == 2)
            l = wxString("three ") + (form == 1 ? "exponential " : "vessal ") + Triple(p) + GulpInputR(v(3)) + GulpInputR(v(6)) +
                GulpInputR(v(7)) + GulpInputR(v(8)) + GulpInputR(v(1)) + GulpInputR(v(9)) + GulpInputR(v(11));
        else if (form == 3)
            l = "three cosine " + Triple(p) + GulpInputR(v(3)) + GulpInputR(v(6));
        else
            l = "three " + k + O + E + Triple(p) + GulpInputR(v(3)) + k + GulpInputR(v(6)) + ThreeBodyTail(p) + Positive(v(10)) +
                GulpInputR(v(9)) + Positive(v(12)) + GulpInputR(v(11));
        break;
    }
    case 301:
        l = "exponential " + O + E + Triple(p) + GulpInputR(v(2)) + GulpInputR(v(3)) + GulpInputR(v(4)) + GulpInputR(v(5)) + ThreeBodyTail(p) +
            Positive(v(7)) + GulpInputR(v(6)) + Positive(v(9)) + GulpInputR(v(8));
        break;
    case 302: {
        const bool jb = GulpInputInt(v(2)) == 1;
        l = wxString("sw3") + (jb ? "jb" : "") + " " + O + E + Triple(p) + GulpInputR(v(3)) + GulpInputR(v(4)) + GulpInputR(v(5)) + GulpInputR(v(6)) +
            (jb ? GulpInputF(v(11)) : wxString()) + ThreeBodyTail(p) + Positive(v(8)) + GulpInputR(v(7)) + Positive(v(10)) + GulpInputR(v(9));
        break;
    }
    case 400: {
        const bool esff = GulpInputInt(v(0)) == 1;
        l = "torsion " + O + (esff ? "esff " : "") + (v(1) == "1 CB" ? "dreiding " : "") + E + Triple(p) +
            GulpInputR(Type(p, 3)) + GulpInputR(v(2)) + (esff ? GulpInputR(v(4)) + GulpInputR(v(3)) : GulpInputR(v(3)) + GulpInputR(v(4))) + GulpInputR(v(5)) + GulpInputR(v(6)) + GulpInputR(v(7)) +
            v(8);
        break;
    }
    default:
        return true;  // a kind without a GULP line
    }
    l += "\n";
    return true;
}

bool Make_InputFile(const GulpJob& job, KorvixMolecule* doc, mol* m, wxString* text)
{
    wxString& out = *text;
    out.clear();
    if (!m) return false;
    const int step = m->curStep > 0 ? m->curStep - 1 : 0;
    static const char* const kJob[] = {"single ", "opti ", "md "};
    const int jobType = job.jobType >= 0 && job.jobType <= 2 ? job.jobType : 0;
    out << kJob[jobType] << "\n\n";

    const bool independent = m->cell && m->curGStep && m->curGStep->atomLagen && !m->curGStep->atomLagen->IsEmpty();
    // The input names the group by its number: the independent atoms go out where that number
    // names the crystal's own setting on a right-handed cell. Otherwise (P1, whose listed atoms may
    // repeat one another on the faces; another setting; a left-handed cell) the cell's atoms go
    // out once in `space 1`. (The settings are known through the main window.)
    kxCore* core = kxGetCore();
    bool named = independent;
    if (independent && core) {
        molhelp helper(core);
        named = kxGroupNamed(m, &helper, 1);
    }
    std::vector<std::pair<const kvo_atom*, veca>> sites;
    double siteCell[6] = {0, 0, 0, 0, 0, 0};
    const bool p1Sites = independent && !named && kxDocumentCellSitesP1(core, doc, sites, siteCell);
    if (independent && !named && !p1Sites) {
        kxGetUi().Message("The GULP input names a space group by its number only and cannot state the setting " +
                          kxSettingName(*m->cell) + ": nothing is written.");
        return false;
    }
    // The cell of the step shown: a relaxation changes it from step to step.
    const cryst* cell = independent ? m->cell.get() : kxStepCell(m, step);
    // A group number on rhombohedral axes is read on the hexagonal ones: the crystal goes out on
    // those, each independent atom at its hexagonal place.
    const bool rhombohedral = named && kxRhombohedralAxes(*cell);
    // Without independent atoms (a periodic box, a crystal given by all its atoms) every atom goes
    // out in P1 at its place in the cell: the constants alone do not fix the frame of the Cartesian
    // places, and the program reads a Cartesian block as a structure without a cell.
    cryst built;
    bool cellPlaces = false;
    if (cell && !independent) {
        if (cell->GetBoxshape() > 0 && core) {
            molhelp helper(core);
            cellPlaces = kxBuiltCell(*cell, &helper, built);
        } else {
            cellPlaces = kxBuiltCell(*cell, nullptr, built);
        }
    }
    const bool leftHanded = cellPlaces && kxLeftHanded(built);
    if (cell) {
        double k[6] = {double(cell->GetXLatt()), double(cell->GetYLatt()), double(cell->GetZLatt()),
                       double(cell->GetAlpha()), double(cell->GetBeta()),  double(cell->GetGamma())};
        if (p1Sites)
            for (int i = 0; i < 6; ++i) k[i] = siteCell[i];
        if (rhombohedral) kxHexagonalConstants(k[0], k[3], k);
        out << "cell\n"
            << kxFixed(k[0], 6) << " " << kxFixed(k[1], 6) << " " << kxFixed(k[2], 6) << " " << kxFixed(k[3], 3) << " "
            << kxFixed(k[4], 3) << " " << kxFixed(k[5], 3) << (jobType == GULP_JOB_OPTIMISE ? " 1 1 1 1 1 1 " : "")
            << "\n";
        out << wxString::Format("space\n%d\n", named ? cell->GetSpaceGroup() : 1);
    }

    const bool fractional = cell && (independent || cellPlaces);
    const atomL* list = independent ? m->curGStep->atomLagen.get() : m->atoms.get();
    out << (fractional ? "frac\n" : "cartesian\n");

    // The name of an atom in the file: its label in a Cartesian block, else its element.
    auto nameOf = [&](const kvo_atom* a) {
        if (!independent && a->GetLabel() && !a->GetLabel()->empty()) return *a->GetLabel();
        return GulpInputSymbol(doc, a->GetType());
    };
    // The coordinate lines are the bulk of a large input: they are made in one byte buffer.
    std::string block;
    block.reserve((p1Sites ? sites.size() : list ? list->GetCount() : 0) * 72);
    char number[64];
    auto append = [&block](const wxString& text) { block += text.utf8_str().data(); };
    auto coordLine = [&](const kvo_atom* a, const veca* at, const wxString& charge, const wxString& occupancy) {
        veca p = at ? *at : *GulpInputPosAt(a, step);
        if (rhombohedral) p = kxHexagonalPlace(p);
        if (cellPlaces) {
            const veca c = p;
            Mult_PosRot(&c, built.invCellMat, &p);
            // The constants make a right-handed cell: on a left-handed one the atom stands at -f.
            if (leftHanded) p = veca(-p.x, -p.y, -p.z);
        }
        append(nameOf(a));
        block += a->Get_CSType() == CSTYPE_SHELL ? " shel" : " core";
        for (double v : {p.x, p.y, p.z}) {
            std::snprintf(number, sizeof number, " %.6f", v);
            // Fixed notation has no grouping: a comma is the locale's decimal separator.
            for (char* c = number; *c; ++c)
                if (*c == ',') *c = '.';
            block += number;
        }
        block += ' ';
        append(charge);
        block += ' ';
        append(occupancy);
        block += " 0.0 1 1 1\n";
    };
    // The places written (cell coordinates for a crystal): atoms of several elements on one place
    // of a crystal (a mixed site) share it by the occupancies the file gave, or in equal parts.
    std::vector<const kvo_atom*> atomsWritten;
    std::vector<veca> placesWritten;
    std::vector<size_t> rowsWritten;  // the dialog's row of each atom written, without p1Sites
    if (p1Sites) {
        for (const auto& [a, f] : sites) atomsWritten.push_back(a), placesWritten.push_back(f);
    } else if (list) {
        // A named group's atoms listed where the operators put an earlier one are its copies.
        const std::unordered_set<const kvo_atom*> repeats =
            named ? kxIndependentRepeats(m) : std::unordered_set<const kvo_atom*>();
        size_t row = 0;
        for (const kvo_atom* a : *list) {
            if (!repeats.count(a)) {
                atomsWritten.push_back(a);
                placesWritten.push_back(*GulpInputPosAt(a, step));
                rowsWritten.push_back(row);
            }
            ++row;
        }
        // The elements of a mixed site go out on one place, the one the view shows it at.
        if (named) placesWritten = kxSitePlaces(placesWritten, *m->cell);
    }
    std::vector<double> held;
    for (const kvo_atom* a : atomsWritten) held.push_back(a->GetOccupation());
    bool scaled = false;
    // The sites of a named group stand in the cell of its operators (atoms listed apart that the
    // operators put on one place share it); the cell's atoms in P1 in the cell of the constants.
    double siteRows[3][3];
    if (p1Sites)
        kxCellFromConstants(siteCell, siteRows);
    else if (independent)
        kxCellRows(*m->cell, siteRows);
    const std::vector<double> shared =
        independent ? kxSiteOccupancies(held, placesWritten, siteRows, p1Sites ? nullptr : m->cell.get(), &scaled)
                    : std::vector<double>();
    // GULP takes no site above full occupancy: the file's ratios go out scaled to a sum of 1.
    if (scaled) kxGetUi().Message(kxScaledOccupanciesNote);
    // The dialog's row of an atom: that of its independent atom (a site of the cell is a copy of
    // one; a further element of a mixed site is an independent atom itself).
    std::unordered_map<int, size_t> rowOfNumber;
    std::unordered_map<const kvo_atom*, size_t> rowOfAtom;
    if (p1Sites && list) {
        size_t r = 0;
        for (const kvo_atom* a : *list) rowOfAtom.emplace(a, r), rowOfNumber.emplace(a->GetNum(), r++);
    }
    // Line numbers of the atoms written, for the connect lines.
    std::unordered_map<const kvo_atom*, int> lineOf;
    int written = 0;
    for (size_t i = 0; i < atomsWritten.size(); ++i) {
        const kvo_atom* a = atomsWritten[i];
        size_t row = i < rowsWritten.size() ? rowsWritten[i] : i;
        if (p1Sites) {
            const auto own = rowOfAtom.find(a);
            const auto found = rowOfNumber.find(a->GetParentNum());
            row = own != rowOfAtom.end() ? own->second : found != rowOfNumber.end() ? found->second : job.rows.size();
        }
        const GulpAtomRow* r = row < job.rows.size() ? &job.rows[row] : nullptr;
        wxString charge = r ? r->charge : ChargeText(a->GetCharge1(0));
        wxString occupancy = r ? r->occupancy : kxFixed(held[i], 4);
        if (!shared.empty() && std::fabs(shared[i] - held[i]) > 1e-9) occupancy = kxFixed(shared[i], 4);
        coordLine(a, p1Sites || named ? &placesWritten[i] : nullptr, charge, occupancy);
        lineOf.emplace(a, ++written);
        // The species sharing its site (its shell) follow it, each with its own charge.
        size_t guard = 0;
        for (const kvo_atom* s = a->siteNext; s && s != a && guard < 64; s = s->siteNext, ++guard) {
            coordLine(s, nullptr, ChargeText(s->GetCharge1(0)), kxFixed(s->GetOccupation(), 4));
            lineOf.emplace(s, ++written);
        }
    }
    out << wxString::FromUTF8(block.data(), block.size());
    out << "\n";

    // One species line per name and kind, in the order the atoms are written.
    bool header = false;
    wxString seen = " ";
    auto speciesLine = [&](const kvo_atom* a, const wxString& species) {
        if (species.empty()) return;
        const wxString name = nameOf(a);
        const wxString charge = species.BeforeFirst('/');
        wxString kind = species.Find('/') == wxNOT_FOUND ? wxString() : species.AfterFirst('/');
        if (charge.empty() && kind.empty()) return;
        if (kind.empty()) kind = "core";
        const wxString key = " " + name + "/" + kind.Left(4) + " ";
        if (seen.Find(key) != wxNOT_FOUND) return;
        seen += key.Mid(1);
        if (!header) out << "Species\n";
        header = true;
        out << name << " " << kind << " " << charge << "\n";
    };
    size_t row = 0;
    if (list)
        for (const kvo_atom* a : *list) {
            const GulpAtomRow* r = row < job.rows.size() ? &job.rows[row] : nullptr;
            ++row;
            speciesLine(a, r ? r->species : wxString());
            size_t guard = 0;
            for (const kvo_atom* s = a->siteNext; s && s != a && guard < 64; s = s->siteNext, ++guard)
                if (s->GetLabel()) speciesLine(s, job.Get_AtomSpecies(*s->GetLabel(), KindWord(s)));
        }
    if (list && !list->IsEmpty()) out << "\n";

    // Connections, by the numbers of the lines just written.
    const bondL* bonds = m->curGStep ? m->curGStep->bonds.get() : nullptr;
    if (!independent && bonds && !bonds->IsEmpty()) {
        for (const kvo_bond* b : *bonds) {
            auto i = lineOf.find(b->GetAtomi()), j = lineOf.find(b->GetAtomj());
            if (i == lineOf.end() || j == lineOf.end()) continue;
            out << "connect " << wxString::Format("%d %d ", i->second, j->second);
            if (b->GetType() == BOND_SINGLE) out << "single ";
            if (b->GetType() == BOND_CONJUGATED) out << "resonant ";
            out << "0 0 0\n";
        }
        out << "\n";
    }

    if (job.potentialsEnabled) {
        for (const auto& pot : job.potList) {
            wxString line, message;
            if (!pot) continue;
            if (!kxGulpPotentialLine(*pot, &line, &message)) {
                // An input without one of its potentials would be wrong: nothing is written.
                kxGetUi().Message(message);
                out.clear();
                return false;
            }
            out << line;
        }
    } else if (job.librarySel > 0) {
        out << "library " << job.LibraryTitle(size_t(job.librarySel - 1)) << "\n\n";
    }
    out << job.outputLines;
    return true;
}

void kxGulpRefill(GulpJob& job, KorvixMolecule* doc, mol* m)
{
    if (!m) return;
    if (job.keywordLine.Find("opti") != wxNOT_FOUND) job.jobType = GULP_JOB_OPTIMISE;
    const bool independent = m->curGStep && m->curGStep->atomLagen && !m->curGStep->atomLagen->IsEmpty();
    atomL* list = independent ? m->curGStep->atomLagen.get() : m->atoms.get();

    job.atomTypes.clear();
    if (doc && list) {
        kxGet_FAzTypes(doc, list, 0);
        for (size_t k = 0; k < doc->fazTypes.size(); ++k)
            job.atomTypes.Add(GulpInputSymbol(doc, doc->fazTypes[k]) + (doc->fazCS[k] == CSTYPE_CORE ? "/core" : "/shel"));
    }

    job.rows.clear();
    if (list) {
        job.rows.reserve(list->GetCount());
        // Large structures repeat a few elements, charges and occupancies: each text is made once.
        std::unordered_map<int, wxString> symbols;
        std::unordered_map<double, wxString> charges, occupancies;
        auto cached = [](std::unordered_map<double, wxString>& texts, double v, auto make) -> const wxString& {
            auto it = texts.find(v);
            if (it == texts.end()) it = texts.emplace(v, make(v)).first;
            return it->second;
        };
        for (kvo_atom* a : *list) {
            GulpAtomRow r;
            const int type = a->GetType();
            auto s = symbols.find(type);
            if (s == symbols.end()) s = symbols.emplace(type, GulpInputSymbol(doc, type)).first;
            r.label = s->second;
            r.element = type;
            r.charge = cached(charges, a->GetCharge1(0), ChargeText);
            const double occ = a->GetOccupation();
            r.occupancy = independent && occ < 0.0001
                              ? wxString("1.0")
                              : cached(occupancies, occ, [](double v) { return kxFixed(v, 4); });
            if (a->GetLabel()) r.species = job.Get_AtomSpecies(*a->GetLabel(), KindWord(a));
            job.rows.push_back(std::move(r));
        }
    }

    if (!job.libraryName.empty()) {
        size_t k = 0;
        while (k < job.libraries.size() && job.LibraryTitle(k) != job.libraryName) ++k;
        // A library the input names is kept even when it is not among those offered, so that the
        // input is written back with it.
        if (k == job.libraries.size()) job.libraries.push_back({job.libraryName, wxArrayString()});
        job.librarySel = int(k) + 1;
    }
    job.potentialsEnabled = job.librarySel == 0;
}
