// The CIF export: one data block per step (and per displacement tensor asked for) with the cell,
// the group with all its operators, the atom sites in cell coordinates and, on request, their
// displacement tensors. A reader that knows the group only by its symbol, or not at all, then
// still builds the same crystal, whatever the origin or axis setting.
#include "export/ExportCore.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "export/ExportAtoms.h"
#include "export/ExportText.h"
#include "model/AddHelp.h"
#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "model/SpatialGrid.h"
#include "model/mol.h"
#include "symmetry/Symetry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

const char* const kCifWriterNoCrystal = "No crystallographic data found!";

// Translations in 24ths of the cell: every centring and origin shift of the tables is one.
constexpr int kParts = 24;

// One operator: new coordinate k = sum of c[k][j] times coordinate j, plus t[k] / 24.
struct Operator {
    int c[3][3] = {};
    int t[3] = {};
};

// A number of digits with a decimal point, read the same under every locale.
double PlainNumber(const std::string& text)
{
    double value = 0, scale = 0;
    for (char c : text) {
        if (c == '.') {
            if (scale) break;
            scale = 1;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            value = value * 10 + (c - '0');
            if (scale) scale *= 10;
        } else {
            break;
        }
    }
    return scale ? value / scale : value;
}

// Reads one component of an operator string ("x", "-y+1/2", "x-y", "-z+5/6"); false for a text
// that is no such component.
bool ReadComponent(const std::string& text, int coefficient[3], int& shift)
{
    size_t i = 0;
    bool any = false;
    while (i < text.size()) {
        int sign = 1;
        if (text[i] == '+' || text[i] == '-') sign = text[i++] == '-' ? -1 : 1;
        if (i >= text.size()) return false;
        const char c = char(std::tolower(static_cast<unsigned char>(text[i])));
        if (c == 'x' || c == 'y' || c == 'z') {
            coefficient[c - 'x'] += sign;
            ++i;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            size_t end = i;
            while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                         text[end] == '/'))
                ++end;
            const std::string number = text.substr(i, end - i);
            const size_t slash = number.find('/');
            double value = PlainNumber(number.substr(0, slash));
            if (slash != std::string::npos) {
                const double below = PlainNumber(number.substr(slash + 1));
                if (below == 0) return false;
                value /= below;
            }
            shift += sign * int(std::lround(value * kParts));
            i = end;
        } else {
            return false;
        }
        any = true;
    }
    return any;
}

std::string Fraction(int parts)
{
    const int g = std::gcd(parts, kParts);
    return std::to_string(parts / g) + "/" + std::to_string(kParts / g);
}

// The operator as CIF writes it, "-x+1/2,y,-z", its translations taken into [0, 1).
std::string CifWriterWritten(Operator op)
{
    std::string out;
    for (int k = 0; k < 3; ++k) {
        if (k) out += ",";
        std::string part;
        for (int j = 0; j < 3; ++j) {
            const int c = op.c[k][j];
            if (c == 0) continue;
            part += c < 0 ? "-" : part.empty() ? "" : "+";
            if (std::abs(c) != 1) part += std::to_string(std::abs(c));
            part += char('x' + j);
        }
        const int t = ((op.t[k] % kParts) + kParts) % kParts;
        if (t) part += "+" + Fraction(t);
        out += part.empty() ? "0" : part;
    }
    return out;
}

// The operators of the cell's setting without its centring translations: its operator strings and
// their inverses when the group has the inversion.
std::vector<Operator> BaseOperators(const cryst& cell)
{
    std::vector<Operator> base;
    for (const wxString& text : cell.symOps) {
        const wxArrayString parts = wxSplit(text.Strip(wxString::both), ' ');
        Operator op;
        int k = 0;
        bool ok = true;
        for (const wxString& p : parts) {
            if (p.empty()) continue;
            if (k == 3) break;
            ok = ok && ReadComponent(p.ToStdString(), op.c[k], op.t[k]);
            ++k;
        }
        if (ok && k == 3) base.push_back(op);
    }
    if (cell.GetInvert()) {
        const size_t n = base.size();
        for (size_t i = 0; i < n; ++i) {
            Operator op = base[i];
            for (auto& row : op.c)
                for (int& v : row) v = -v;
            for (int& v : op.t) v = -v;
            base.push_back(op);
        }
    }
    return base;
}

// The centring translations of the cell in 24ths, the null translation first.
std::vector<std::array<int, 3>> Centrings(const cryst& cell)
{
    std::vector<std::array<int, 3>> centrings = {{0, 0, 0}};
    for (int r = 8; r < cell.nTrans && r < 15; ++r)
        centrings.push_back({int(std::lround(cell.transTable[r][0] * kParts)),
                             int(std::lround(cell.transTable[r][1] * kParts)),
                             int(std::lround(cell.transTable[r][2] * kParts))});
    return centrings;
}

// Every operator of the cell's setting, each with every centring translation.
std::vector<std::string> SettingOperators(const cryst& cell)
{
    const std::vector<Operator> base = BaseOperators(cell);
    const std::vector<std::array<int, 3>> centrings = Centrings(cell);
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const auto& centring : centrings)
        for (Operator op : base) {
            for (int k = 0; k < 3; ++k) op.t[k] += centring[size_t(k)];
            const std::string text = CifWriterWritten(op);
            if (seen.insert(text).second) out.push_back(text);
        }
    if (out.empty()) out.push_back("x,y,z");
    return out;
}

double Folded(double v)
{
    v -= std::floor(v);
    return v > 1 - 1e-6 ? 0.0 : v;
}

// Whether two places differ by whole cells, within 1e-4 per coordinate.
bool SamePlace(const double a[3], const double b[3])
{
    for (int k = 0; k < 3; ++k) {
        const double d = a[k] - b[k];
        if (std::fabs(d - std::round(d)) > 1e-4) return false;
    }
    return true;
}

}  // namespace

std::vector<veca> kxSettingOrbit(const cryst& cell, const veca& place)
{
    const double f[3] = {place.x, place.y, place.z};
    std::vector<std::array<int, 3>> centrings = Centrings(cell);
    // A cell whose centring table is not filled: the translations its lattice letter names.
    const int group = std::abs(cell.GetSpaceGroup());
    const char letter = group < SYMDB_ROWS ? symdb[group].symbol[0] : 'P';
    const bool hexagonalAxes = std::fabs(double(cell.GetGamma()) - 120) < 1e-3;
    const int h = kParts / 2, t1 = kParts / 3, t2 = 2 * kParts / 3;
    switch (letter) {
    case 'F': centrings.insert(centrings.end(), {{0, h, h}, {h, 0, h}, {h, h, 0}}); break;
    case 'I': centrings.push_back({h, h, h}); break;
    case 'C': centrings.push_back({h, h, 0}); break;
    case 'A': centrings.push_back({0, h, h}); break;
    case 'B': centrings.push_back({h, 0, h}); break;
    case 'R':
        if (hexagonalAxes) centrings.insert(centrings.end(), {{t2, t1, t1}, {t1, t2, t2}});
        break;
    default: break;
    }
    std::vector<Operator> ops = BaseOperators(cell);
    if (ops.empty()) ops.push_back(Operator{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}});
    std::vector<veca> orbit;
    // Places the operators make within the merge distance of one another are one place (a file
    // rounds a special position: 0.2865 0.5731 0 where 2x is 0.5730), as the view merges them.
    double rows[3][3];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) rows[k][j] = double(cell.cellMat[k][j]);
    kxCellSites found(rows);
    // A cell without built matrices gives no distances: places within 1e-4 per coordinate.
    std::vector<std::array<double, 3>> made;
    auto add = [&](const double g[3]) {
        for (const auto& c : centrings) {
            const double shifted[3] = {g[0] + double(c[0]) / kParts, g[1] + double(c[1]) / kParts,
                                       g[2] + double(c[2]) / kParts};
            if (found.Usable() ? found.Find(shifted) >= 0
                               : std::any_of(made.begin(), made.end(), [&](const auto& h) { return SamePlace(shifted, h.data()); }))
                return;
        }
        found.Add(g);
        made.push_back({g[0], g[1], g[2]});
        orbit.emplace_back(Folded(g[0]), Folded(g[1]), Folded(g[2]));
    };
    add(f);
    for (const Operator& op : ops) {
        double g[3];
        for (int k = 0; k < 3; ++k)
            g[k] = op.c[k][0] * f[0] + op.c[k][1] * f[1] + op.c[k][2] * f[2] + double(op.t[k]) / kParts;
        add(g);
    }
    return orbit;
}

wxArrayString kxExportCore::CifStepItems() const
{
    wxArrayString items;
    items.Add("Actual Step");
    if (mol && mol->hasTrajectory) {
        items.Add("First Step");
        items.Add("Last Step");
        items.Add("All Steps");
    }
    return items;
}

wxArrayString kxExportCore::CifUisoItems() const
{
    wxArrayString items;
    items.Add("No U_Iso's");
    // Tensors are per atom: without atoms there is nothing to offer.
    if (!mol || !mol->atoms || mol->atoms->IsEmpty()) return items;
    items.Add("Actual U_Iso");
    if (mol->nVib > 0) items.Add("Calculated U_Iso's");
    const size_t tensors = mol->atoms->Item(0)->anisoL.GetCount();
    if (tensors == 1) items.Add("U_Iso");
    if (tensors > 1) {
        items.Add("First U_Iso");
        items.Add("Last U_Iso");
        items.Add("All U_Iso");
    }
    return items;
}

kxWritten kxExportCore::Make_CIFFile(bool)
{
    using O = kxExportOptions;
    if (!molecule || !frame || !mol) return kxWritten::Nothing;
    if (!mol->cell) {
        kxGetUi().Message(kCifWriterNoCrystal);
        return kxWritten::Nothing;
    }
    const cryst& cell = *mol->cell;
    const int stepCount = mol->steps && mol->steps->GetCount() > 0 ? int(mol->steps->GetCount()) : 1;
    std::vector<int> steps;
    switch (O::Selection(options.cifStepChoice)) {
    case 1: steps = {0}; break;
    case 2: steps = {stepCount - 1}; break;
    case 3:
        for (int s = 0; s < stepCount; ++s) steps.push_back(s);
        break;
    default: steps = {mol->curStep - 1}; break;
    }
    const wxArrayString uisoItems = CifUisoItems();
    const int uisoIndex = O::Selection(options.uisoChoice);
    const wxString uiso = uisoIndex >= 0 && size_t(uisoIndex) < uisoItems.size() ? uisoItems[size_t(uisoIndex)]
                                                                                 : wxString("No U_Iso's");
    const kvo_atom* firstAtom = mol->atoms && !mol->atoms->IsEmpty() ? mol->atoms->Item(0) : nullptr;
    const int passes = uiso == "All U_Iso" && firstAtom ? std::max(1, int(firstAtom->anisoL.GetCount())) : 1;
    Prepare_Export();

    const int group = std::abs(cell.GetSpaceGroup());
    const _gstep* gstep = mol->curGStep;
    const bool independent = gstep && gstep->atomLagen && !gstep->atomLagen->IsEmpty();
    const bool setP1 = O::Checked(options.setP1Box);
    // The symbol names the group, unless the sites are all atoms of the cell.
    // The operators stand on a right-handed cell: on a left-handed one they would make the
    // other hand of the crystal, whose atoms go out in P1.
    // A list whose atoms repeat what the operators make of one another keeps the name: the
    // repeats are left out (kxIndependentRepeats).
    const bool symmetric = independent && group > 1 && !setP1 && !kxLeftHanded(cell);
    const double range[3] = {double(cell.GetOMX() - cell.GetUMX()), double(cell.GetOMY() - cell.GetUMY()),
                             double(cell.GetOMZ() - cell.GetUMZ())};
    const double lower[3] = {double(cell.GetUMX()), double(cell.GetUMY()), double(cell.GetUMZ())};
    // All atoms of a displayed block of several cells are written in the block as one cell, so
    // that the cell and the sites agree.
    const bool block = !symmetric && (std::fabs(range[0] - 1) >= 0.0001 || std::fabs(range[1] - 1) >= 0.0001 ||
                                      std::fabs(range[2] - 1) >= 0.0001) &&
                       range[0] > 0 && range[1] > 0 && range[2] > 0;
    const std::vector<std::string> operators =
        symmetric ? SettingOperators(cell) : std::vector<std::string>{"x,y,z"};

    // The name above the operators is that of the setting they are: the group's standard symbol
    // for its standard setting (hexagonal axes, first origin), marked ":2" at the second origin and
    // ":R" on rhombohedral axes; another setting keeps the symbol the structure's file gave it;
    // without one the operators and the number stand alone.
    wxString settingName = "P1";
    if (symmetric) {
        const bool standard = group < SYMDB_ROWS && kxSettingStated(cell, helper, 1);
        if (standard && !kxRhombohedralAxes(cell))
            settingName = symdb[group].symbol;
        else if (standard)
            settingName = wxString(symdb[group].symbol) + ":R";
        else if (group < SYMDB_ROWS && symdb[group].originCount == 2 && kxSettingStated(cell, helper, 2))
            settingName = wxString(symdb[group].symbol) + ":2";
        else
            settingName = cell.groupSymbol.Strip(wxString::both);
        settingName.Replace("'", "");
    }
    kxTextOut text;
    bool scaledTold = false;
    const size_t blocks = steps.size() * size_t(passes);
    size_t blockNumber = 0;
    for (int s : steps) {
        for (int pass = 0; pass < passes; ++pass) {
            ++blockNumber;
            const std::string name = blocks > 1 ? "data_Korvix_" + std::to_string(blockNumber) : "data_Korvix";
            // The cell of the step written: a relaxation or a box trajectory changes it from step to
            // step (the independent atoms of a group belong to the crystal's own cell).
            const cryst* own = symmetric ? &cell : kxStepCell(mol, s);
            cryst built;
            const cryst& sc = own != &cell && kxBuiltCell(*own, helper, built) ? built : cell;
            // Every atom of the cell once: places folded into it, images on its faces dropped.
            std::vector<std::pair<kvo_atom*, veca>> cellAtoms;
            {
                // A place of an element once: within the merge distance of one taken (a copy on a
                // face), a length whatever the axes; in cell coordinates (1e-4) for a cell that
                // spans no volume.
                double seenRows[3][3];
                kxCellRows(sc, seenRows);
                for (int k = 0; k < 3; ++k)
                    for (int j = 0; j < 3; ++j) seenRows[k][j] *= block ? range[k] : 1.0;
                kxCellSites sites(seenRows);
                kxNearIndex flat(1e-4);
                auto taken = [&](const double f[3], int type) {
                    return sites.Usable() ? sites.Find(f, type) >= 0 : flat.FirstNear(f[0], f[1], f[2], type) >= 0;
                };
                auto take = [&](const double f[3], int type) {
                    sites.Add(f, type);
                    flat.Add(f[0], f[1], f[2], type);
                };
                // The cell shows a mixed site by its main element: the others are written beside it.
                const kxSiteOccupants occupants(mol, s);
                const std::vector<_sortdef>& list = frame->sortList;
                for (int e : frame->sortIndex) {
                    kvo_atom* atom = e >= 0 && size_t(e) < list.size() ? list[size_t(e)].atom : nullptr;
                    if (!atom || atom->GetType() < 1 || !atom->HasPos(s) || !atom->GetBDShow(DSHOW_ATOM, s)) continue;
                    veca g;
                    Mult_PosRot(atom->GetPosRef(s), sc.invCellMat, &g);
                    // The constants are those of -a, -b, -c too: on a left-handed cell the atoms
                    // stand at -f in the right-handed cell they state, and keep their hand.
                    const double hand = kxLeftHanded(sc) ? -1 : 1;
                    double f[3] = {g.x, g.y, g.z};
                    for (int k = 0; k < 3; ++k) {
                        if (block) f[k] = (f[k] - lower[k]) / range[k];
                        f[k] *= hand;
                        f[k] -= std::floor(f[k]);
                        if (f[k] > 1 - 1e-6) f[k] = 0;
                    }
                    // Atoms of two elements on one place are a mixed site: both are written.
                    if (taken(f, atom->GetType())) continue;
                    take(f, atom->GetType());
                    cellAtoms.push_back({atom, veca(f[0], f[1], f[2])});
                    if (symmetric || occupants.Empty()) continue;
                    for (kvo_atom* other : occupants.Others(*atom->GetPosRef(s), atom->GetType())) {
                        if (taken(f, other->GetType())) continue;
                        take(f, other->GetType());
                        cellAtoms.push_back({other, veca(f[0], f[1], f[2])});
                    }
                }
            }
            // The formula counts the atoms of the cell, not the copies on its faces that the
            // view shows.
            std::vector<int> inCell(molecule->azTypes.size(), 0);
            for (const auto& entry : cellAtoms)
                for (size_t k = 0; k < molecule->azTypes.size(); ++k)
                    if (molecule->azTypes[k] == entry.first->GetType()) ++inCell[k];
            text << name << "\n\n_audit_creation_method     'generated by Korvix 2.1.0   '\n\n_chemical_formula_sum\n'";
            for (size_t k = 0; k < molecule->azTypes.size(); ++k)
                if (cellAtoms.empty() || inCell[k] > 0)
                    text << Symbol(molecule->azTypes[k]) << kxFormatC("%d ", cellAtoms.empty() ? molecule->azNum[k] : inCell[k]);
            text << "'\n\n";
            const double scale[3] = {block ? range[0] : 1.0, block ? range[1] : 1.0, block ? range[2] : 1.0};
            text << kxFormatC("_cell_length_a  %16.10Lf\n", sc.GetXLatt() * scale[0])
                 << kxFormatC("_cell_length_b  %16.10Lf\n", sc.GetYLatt() * scale[1])
                 << kxFormatC("_cell_length_c  %16.10Lf\n", sc.GetZLatt() * scale[2])
                 << kxFormatC("_cell_angle_alpha  %16.10Lf\n", sc.GetAlpha())
                 << kxFormatC("_cell_angle_beta  %16.10Lf\n", sc.GetBeta())
                 << kxFormatC("_cell_angle_gamma  %16.10Lf\n\n", sc.GetGamma());
            const int named = symmetric ? group : 1;
            if (!settingName.empty()) text << "_symmetry_space_group_name_H-M  '" << settingName << "'\n";
            // The pseudo groups (BCC, FCC, PCC) have no number.
            if (named >= 1 && named <= 230) text << kxFormatC("_symmetry_Int_Tables_number %d\n", named);
            text << "loop_\n_symmetry_equiv_pos_as_xyz\n";
            for (const std::string& op : operators) text << "'" << op << "'\n";
            // The sites written: the independent atoms of a named group, else the cell's atoms.
            std::vector<std::pair<kvo_atom*, std::array<double, 3>>> written;
            if (symmetric) {
                std::vector<veca> listed;
                const std::unordered_set<const kvo_atom*> repeats = kxIndependentRepeats(mol);
                for (kvo_atom* atom : *gstep->atomLagen) {
                    if (repeats.count(atom)) continue;
                    // An atom added at a later step is written where it first stood.
                    const int at = atom && atom->HasPos(s) ? s : 0;
                    if (!atom || atom->GetType() < 1 || !atom->GetBDShow(DSHOW_ATOM, at)) continue;
                    const veca* p = kxPositionAt(atom, s);
                    written.push_back({atom, {p->x, p->y, p->z}});
                    listed.push_back(*p);
                }
                // The elements of a mixed site go out on one place, the one the view shows it at.
                const std::vector<veca> sited = kxSitePlaces(listed, cell);
                for (size_t i = 0; i < written.size(); ++i) written[i].second = {sited[i].x, sited[i].y, sited[i].z};
            } else {
                for (const auto& [atom, f] : cellAtoms) written.push_back({atom, {f.x, f.y, f.z}});
            }
            std::vector<double> held;
            std::vector<veca> places;
            for (const auto& [atom, f] : written) {
                held.push_back(atom->GetOccupation());
                places.emplace_back(f[0], f[1], f[2]);
            }
            bool scaled = false;
            // The sites stand in the cell of the group's operators, or in the cell written.
            double rows[3][3];
            kxCellRows(sc, rows);
            for (int k = 0; k < 3 && !symmetric; ++k)
                for (int j = 0; j < 3; ++j) rows[k][j] *= scale[k];
            const std::vector<double> occupancy =
                kxSiteOccupancies(held, places, rows, symmetric ? &cell : nullptr, &scaled);
            // Readers refuse a site whose occupancies add up to more than 1: they go out scaled.
            if (scaled && !scaledTold) kxGetUi().Message(kxScaledOccupanciesNote);
            scaledTold = scaledTold || scaled;
            text << "\nloop_\n_atom_site_type_symbol\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
                    "_atom_site_fract_z\n";
            if (!occupancy.empty()) text << "_atom_site_occupancy\n";

            struct Site {
                kvo_atom* atom;
                wxString label;
            };
            std::vector<Site> sites;
            for (size_t i = 0; i < written.size(); ++i) {
                kvo_atom* atom = written[i].first;
                const double* f = written[i].second.data();
                const wxString symbol = Symbol(atom->GetType());
                const wxString label = symbol + wxString::Format("%d", int(sites.size()) + 1);
                text << symbol << "   " << label
                     << kxFormatC("     %16.10f %16.10f %16.10f", Make_Zero(f[0]), Make_Zero(f[1]), Make_Zero(f[2]));
                if (!occupancy.empty()) text << kxFormatC(" %.6f", occupancy[i]);
                text << "\n";
                sites.push_back({atom, label});
            }

            if (uiso != "No U_Iso's" && !(uiso == "Calculated U_Iso's" && mol->nVib <= 0)) {
                text << "\nloop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
                        "_atom_site_aniso_U_33\n_atom_site_aniso_U_23\n_atom_site_aniso_U_13\n_atom_site_aniso_U_12\n";
                auto line = [&](const wxString& label, double u11, double u22, double u33, double u23, double u13,
                                double u12) {
                    text << label << kxFormatC(" %.6f %.6f %.6f %.6f %.6f %.6f\n", u11, u22, u33, u23, u13, u12);
                };
                if (uiso == "Calculated U_Iso's") {
                    for (const Site& st : sites) {
                        if (!st.atom->ellipsData.IsMade()) continue;
                        const veca* r = st.atom->ellipsData->axis;
                        line(st.label, r[0].x, r[1].y, r[2].z, r[1].z, r[0].z, r[0].y);
                    }
                } else {
                    // The tensor index of an atom; an atom without that tensor gets no line.
                    auto index = [&](const kvo_atom* a) {
                        if (uiso == "Actual U_Iso") return s;
                        if (uiso == "Last U_Iso") return int(a->anisoL.GetCount()) - 1;
                        if (uiso == "All U_Iso") return pass;
                        return 0;
                    };
                    bool commented = false;
                    for (const Site& st : sites) {
                        const int j = index(st.atom);
                        if (j < 0 || size_t(j) >= st.atom->anisoL.GetCount()) continue;
                        const mata* U = st.atom->anisoL.Item(size_t(j));
                        if (!commented) text << kxFormatC("# Additional Data for U_Iso: %f\n", U->addData);
                        commented = true;
                        line(st.label, U->m[0][0], U->m[1][1], U->m[2][2], U->m[1][2], U->m[0][2], U->m[0][1]);
                    }
                }
            }
            text << "#end of data_Korvix\n";
        }
    }
    text.TakeInto(outText);
    return kxWritten::Text;
}

namespace {

// Every place the operators of the cell's setting make of `f`, with each of its centring
// translations, folded into [0, 1).
std::vector<std::array<double, 3>> FullOrbit(const cryst& cell, const double f[3])
{
    std::vector<Operator> ops = BaseOperators(cell);
    if (ops.empty()) ops.push_back(Operator{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}});
    std::vector<std::array<double, 3>> out;
    for (const auto& c : Centrings(cell))
        for (const Operator& op : ops) {
            double g[3];
            for (int k = 0; k < 3; ++k)
                g[k] = Folded(op.c[k][0] * f[0] + op.c[k][1] * f[1] + op.c[k][2] * f[2] +
                              double(op.t[k] + c[size_t(k)]) / kParts);
            bool seen = false;
            for (const auto& h : out) seen = seen || SamePlace(g, h.data());
            if (!seen) out.push_back({g[0], g[1], g[2]});
        }
    return out;
}

}  // namespace

std::vector<veca> kxSettingFullOrbit(const cryst& cell, const veca& place)
{
    const double f[3] = {place.x, place.y, place.z};
    std::vector<veca> out;
    for (const auto& g : FullOrbit(cell, f)) out.emplace_back(g[0], g[1], g[2]);
    return out;
}

bool kxSettingStated(const cryst& cell, molhelp* helper, int origin)
{
    const int group = std::abs(cell.GetSpaceGroup());
    if (group < 1 || group > 230 || !helper || !helper->Get_SettingList()) return false;
    if (group >= SYMDB_ROWS || symdb[group].originCount != 2) origin = 1;
    // The setting the format names: the group's standard axes (rhombohedral groups keep the axes
    // their constants show), at the origin given.
    cryst named(cell);
    named.settingCode.clear();
    named.ownSetting.reset();
    named.setting = nullptr;
    const int axis = group >= 143 && group <= 194 ? cell.GetNaxis() : 0;
    if (!helper->Get_NSymOpsStr(&named, group, nullptr, nullptr, origin, axis, false)) return false;
    // One setting is another when they make the same places of a point in no special position.
    const double generic[3] = {0.1234, 0.2718, 0.3141};
    const std::vector<std::array<double, 3>> own = FullOrbit(cell, generic), stated = FullOrbit(named, generic);
    if (own.size() != stated.size()) return false;
    for (const auto& p : own) {
        bool found = false;
        for (const auto& q : stated) found = found || SamePlace(p.data(), q.data());
        if (!found) return false;
    }
    return true;
}

bool kxRhombohedralAxes(const cryst& cell)
{
    const int group = std::abs(cell.GetSpaceGroup());
    if (group < 1 || group >= SYMDB_ROWS || symdb[group].symbol[0] != 'R') return false;
    return !(std::fabs(double(cell.GetGamma()) - 120) < 1e-3 && std::fabs(double(cell.GetAlpha()) - 90) < 1e-3);
}

void kxHexagonalConstants(double a, double alpha, double out[6])
{
    const double radians = alpha * std::acos(-1.0) / 180;
    out[0] = out[1] = 2 * a * std::sin(radians / 2);
    out[2] = a * std::sqrt(3 * (1 + 2 * std::cos(radians)));
    out[3] = out[4] = 90;
    out[5] = 120;
}

veca kxHexagonalPlace(const veca& r)
{
    const veca h((2 * r.x - r.y - r.z) / 3, (r.x + r.y - 2 * r.z) / 3, (r.x + r.y + r.z) / 3);
    return veca(Folded(h.x), Folded(h.y), Folded(h.z));
}

wxString kxSettingName(const cryst& cell)
{
    const wxString symbol = cell.groupSymbol.Strip(wxString::both);
    if (!symbol.empty()) return symbol;
    const int group = std::abs(cell.GetSpaceGroup());
    return wxString::Format("of group %d", group);
}
