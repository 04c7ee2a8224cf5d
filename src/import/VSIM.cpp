/*
 * Constructing a v_sim runs the whole import: it parses the document's reader into the record,
 * then works out the bonds and fills in the file type and info text. Atom lines and phonon blocks
 * come from one pass over the lines, and ReadMode takes over the shared line buffer for the lines
 * of its block. Each mode also leaves a cell multiplier per axis in multiplier_, which is acted on
 * only after the last line. The cell is then enlarged, image atoms and their displacements are
 * appended, and the record's atoms are built anew.
 */
#include "import/VSIM.h"

#include "import/ReadStructure.h"
#include "base/kxUi.h"
#include "model/FileType.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/block_file.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <cmath>
#include <string>
#include <vector>

namespace {


block_file* VSIMReaderOf(KorvixMolecule* doc) { return doc ? doc->inFile.get() : nullptr; }

wxString VSIMText(std::string_view s) { return wxString::FromUTF8(s.data(), s.size()); }

// The pieces of a text between the separator characters, empty pieces kept.
std::vector<std::string_view> VSIMPieces(std::string_view s, char sep)
{
    // The loop runs one step past the end so that the last piece is stored too: "a;;b" gives "a",
    // "" and "b", and an empty text gives one empty piece. The pieces are views into the text and
    // last no longer than it does.
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == sep) {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

// A piece that is not there counts as 0, so a short vector line still yields a full vector.
double Piece(const std::vector<std::string_view>& p, size_t i) { return i < p.size() ? kxNumber(p[i]) : 0.0; }

void UseOperators(molhelp& helper, cryst* cell)
{
    // Without setting records (no main window) P1 still has its identity.
    if (!helper.Get_SettingList() || !helper.Get_NSymOpsStr(cell, 1, nullptr, nullptr, 1, 0, false)) {
        cell->symOps.Clear();
        cell->symOps.Add("x y z");
    }
}

}  // namespace

// For q = 0.5 the inverse is 2 and x = 1 already gives 2 cells; for q = 0.4 it is 2.5, so x = 2
// gives 5.
int kxVSimMultiplier(double q)
{
    // A wave vector so short that its supercell would count more cells than an int holds is the
    // zone centre in all but rounding: it asks for no supercell.
    const double inverse = 1.0 / std::fabs(q);
    // q = 0 has an infinite inverse and ends here as well.
    if (!std::isfinite(inverse) || 9.0 * inverse > 1e6) return 0;
    for (int x = 1; x <= 9; ++x)
        if (std::fabs(std::fmod(x * inverse, 1.0)) < 0.01) return int(x * inverse);
    return 0;
}

v_sim::v_sim(mol* record, KorvixMolecule* document)
    : import_func(record), doc(document), helper(document ? document->frame : nullptr), lineBuf(VSIMReaderOf(document))
{
    kxCore* core = document ? document->frame : nullptr;
    // Element() looks labels up through this pointer, so it is set before the reading starts.
    if (core && core->atomPrefs) prefs = core->atomPrefs->prefsData.get();
    if (!record || !record->atoms || !record->steps || !lineBuf.File()) return;
    Read_ANIME_ASCII(record);
    if (doc) helper.Calc_AllBonds(record, 0, doc->prefsIndex);
    record->fileType = FMT_VSIM;
    record->dataKind |= DATA_BOX;
    record->info += wxString::Format("%d Atoms found\n", int(record->atoms->GetCount()));
    if (record->hasVibrations) record->info += wxString::Format("%d Vibrations found\n", record->nVib);
}

int v_sim::Element(std::string_view label) const
{
    if (!prefs || label.empty()) return -1;
    return prefs->ident_atom(VSIMText(label), unsigned(doc ? doc->prefsIndex : 0));
}

void v_sim::Read_ANIME_ASCII(mol* m)
{
    lineBuf.Rewind();
    // The second line of the file fills d[0] to d[2], the third d[3] to d[5]; what they mean is
    // settled only after the loop, as the "angdeg" keyword comes later.
    double d[6] = {0, 0, 0, 0, 0, 0};
    lineBuf.Next();
    lineBuf.FreeText();  // the title
    for (int row = 0; row < 2; ++row) {
        lineBuf.Next();
        kxTokens t(lineBuf.View());
        for (int k = 0; k < 3; ++k) d[3 * row + k] = t.Real(size_t(k) + 1);
    }
    auto* step = new _gstep;
    helper.Init_GStep(step, nullptr);
    m->steps->Append(step);
    m->curGStep = step;
    // The set is the record's once, however many q-points fill it.
    auto* set = new _freq_set;
    set->title = "ANIME V_SIM";
    for (double& f : set->q) f = 1.0;
    m->freqSets.Append(set);

    bool constants = false, fractional = false;
    int modes = 0, counter = 1;
    kxTokens t;
    while (lineBuf.Next()) {
        // A keyword line has no continue of its own: the test for "#" further down drops it.
        if (lineBuf.Has("#keyword")) {
            if (lineBuf.Has("angdeg")) constants = true;
            if (lineBuf.Has("reduced")) {
                // Atom lines after this keyword go to the new step's own list, those before it to
                // the record's atoms.
                fractional = true;
                step = new _gstep;
                helper.Init_GStep(step, nullptr);
                m->steps->Append(step);
                m->curGStep = step;
            }
        }
        if (lineBuf.Has("#metaData")) {
            // ReadMode consumes the vector lines up to the end of its block, so this loop does not
            // meet them as atom lines.
            if (lineBuf.Has("qpt=")) ReadMode(m, set, modes);
            ++modes;
            continue;
        }
        if (lineBuf.Has("#") || lineBuf.Length() < 4) continue;
        t.Split(lineBuf.View());
        if (!kxKnownElement(*this, Element(t.Word(4)), lineBuf.LineNumber(), t.Word(4))) return;
        auto* atom = new kvo_atom(Element(t.Word(4)));
        atom->SetNum(counter);
        atom->SetParentNum(counter);
        // The modes list one vector pair per atom line, in line order.
        atom->SetVibNum(counter - 1);
        atom->SetPos(t.Real(1), t.Real(2), t.Real(3), 0);
        if (fractional)
            m->curGStep->atomLagen->Append(atom);
        else
            m->atoms->Append(atom);
        ++counter;
    }

    // Both members refer to one list, so clearing and refilling the atoms below shows in both.
    m->vibAtoms = m->atoms;
    auto cell = std::make_shared<cryst>();
    m->cell = cell;
    cell->SetSpaceGroup(1);
    cell->SetOSpaceGroup(1);
    cell->SetOrigin(1);
    if (constants) {
        cell->SetLattice(d[0], d[1], d[2], d[3], d[4], d[5]);
    } else {
        // The lines "10 0 10" and "0 0 10" give the rows (10,0,0), (0,10,0) and (0,0,10), a cube
        // of edge 10.
        const double rows[3][3] = {{d[0], 0, 0}, {d[1], d[2], 0}, {d[3], d[4], d[5]}};
        double k[6];
        kxConstantsFromCell(rows, k);
        cell->SetLattice(k[0], k[1], k[2], k[3], k[4], k[5]);
    }
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    helper.Generate_RotMat(cell.get());
    if (m->nVib > 0) m->hasVibrations = true;

    const int stepIndex = std::max(0, m->curStep - 1);
    atomL* independent = m->curGStep->atomLagen.get();
    UseOperators(helper, cell.get());
    // Only a file in reduced coordinates has no atoms yet. They must be placed with the cell as
    // read, before it is enlarged, since their coordinates refer to that cell.
    if (m->atoms->IsEmpty())
        helper.Create_AtomPos(m->atoms.get(), independent, cell.get(), 0.001, stepIndex, false, false, false, false);
    helper.Create_Gitter(m);

    // A q-point needing more than two cells along an axis would need images in several phases,
    // which are not made: that axis stays as it is.
    wxString refused;
    for (int axis = 0; axis < 3; ++axis)
        if (multiplier_[axis] > 2) {
            refused += wxString::Format(" %c (%d cells)", char('a' + axis), multiplier_[axis]);
            // With 0 the axis is passed over by both loops below; q = 0.25, for example, asks for
            // 4 cells and ends here.
            multiplier_[axis] = 0;
        }
    if (!refused.empty())
        kxGetUi().Message("The phonons of this file need a larger cell along" + refused +
                          ".\nOnly cells doubled along an axis are built; no image atoms were made for it.");
    // The lengths are kept across the loop so that a second doubled axis adds to the first: 5 and
    // 6 become 10 and 12.
    long double k[3] = {cell->GetXLatt(), cell->GetYLatt(), cell->GetZLatt()};
    for (int axis = 0; axis < 3; ++axis)
        if (multiplier_[axis] > 0) {
            k[axis] *= multiplier_[axis];
            cell->SetLattice(k[0], k[1], k[2], cell->GetAlpha(), cell->GetBeta(), cell->GetGamma());
            cell->SetBoxshape(BOXSHAPE_CONSTANTS);
            helper.Generate_RotMat(cell.get());
        }
    // The independent list becomes the atoms in cell coordinates of the (enlarged) cell, one per
    // atom, in the order of the modes' vectors.
    helper.Clear_AtomL(independent, true);
    helper.Make_RevUnitCell(m, m->atoms.get(), independent, cell.get(), 0.001, 0, 0, false, false, false, false,
                            false);

    for (int axis = 0; axis < 3; ++axis) {
        if (multiplier_[axis] != 2) continue;
        // The count is taken before images are appended, so each doubled axis copies the list
        // once: 4 atoms become 8, then 16.
        const size_t n = independent->GetCount();
        for (size_t l = 0; l < n; ++l) {
            kvo_atom* source = independent->Item(l);
            auto* image = new kvo_atom(source, 0, 0);
            image->SetNum(source->GetNum());
            image->SetType(source->GetType());
            image->SetOccupation(source->GetOccupation());
            // The image's vector is the next one appended below, so its index is the present
            // length of the list. That length can exceed the atom count, because the closing line
            // of a block adds an entry too.
            image->SetVibNum(set->modes.IsEmpty() ? 0 : int(set->modes.Item(0)->disp.GetCount()));
            veca* p = image->GetPosRef(0);
            double f[3] = {p->x, p->y, p->z};
            // Half of the doubled cell is one whole cell as read.
            f[axis] += 0.5;
            image->SetPos(f[0], f[1], f[2], 0);
            independent->Append(image);
            // Half a wave further on, the whole complex displacement changes sign.
            for (_freqinfo* mode : set->modes) {
                const veca* a = l < mode->disp.GetCount() ? mode->disp.Item(l) : nullptr;
                const veca* b = l < mode->disp2.GetCount() ? mode->disp2.Item(l) : nullptr;
                mode->disp.Append(a ? new veca(-a->x, -a->y, -a->z) : new veca());
                mode->disp2.Append(b ? new veca(-b->x, -b->y, -b->z) : new veca());
            }
        }
    }

    // The atoms are rebuilt from the independent list, which now includes the images.
    helper.Clear_AtomL(m->atoms.get(), true);
    UseOperators(helper, cell.get());
    helper.Create_AtomPos(m->atoms.get(), independent, cell.get(), 0.001, stepIndex, false, false, false, false);
    helper.Create_Gitter(m);
}

void v_sim::ReadMode(mol* m, _freq_set* set, int number)
{
    // The line and its pieces are views into the line buffer, so q and the energy are taken from
    // them before the loop below moves on.
    const std::string_view line = lineBuf.View();
    const size_t open = line.find('[');
    const std::vector<std::string_view> head =
        VSIMPieces(open == std::string_view::npos ? std::string_view() : line.substr(open + 1), ';');
    double q[3];
    for (int k = 0; k < 3; ++k) {
        q[k] = Piece(head, size_t(k));
        const int x = kxVSimMultiplier(q[k]);
        // A component that gives 0 leaves the multiplier an earlier mode has set.
        if (x > 0) multiplier_[k] = x;
    }
    // The energy ends at the next blank.
    std::string_view energy = head.size() > 3 ? head[3] : std::string_view();
    while (!energy.empty() && energy[0] == ' ') energy.remove_prefix(1);
    // A head of "0.5;0;0;12.3 \" leaves "12.3" here.
    energy = energy.substr(0, energy.find(' '));
    // A decimal point in every locale.
    const wxString label = "q " + kxFixed(q[0], 2) + " " + kxFixed(q[1], 2) + " " +
                           kxFixed(q[2], 2);
    set->title = label;
    auto* mode = new _freqinfo;
    mode->num = number;
    mode->freq = kxNumber(energy);
    mode->value2 = 1.0;
    mode->flag = 0;
    mode->label = label + "En";
    // The vector lines end with the line holding "# ]", or with the file.
    while (lineBuf.Next()) {
        // Piece 0 is what stands before the first semicolon; the two vectors are pieces 1 to 3 and
        // 4 to 6.
        const std::vector<std::string_view> p = VSIMPieces(lineBuf.View(), ';');
        mode->disp.Append(new veca(Piece(p, 1), Piece(p, 2), Piece(p, 3)));
        mode->disp2.Append(new veca(Piece(p, 4), Piece(p, 5), Piece(p, 6)));
        if (lineBuf.Has("# ]")) break;
    }
    set->modes.Append(mode);
    // Read_ANIME_ASCII derives hasVibrations from this count after its loop.
    m->nVib = int(set->modes.GetCount());
}
