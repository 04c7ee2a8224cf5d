#include "analysis/PowderPattern.h"

#include "analysis/AtomForm.h"
#include "base/kxConstants.h"
#include "base/kxUi.h"
#include "document/FCrysSymBase.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "export/ExportText.h"
#include "import/ImportKit.h"
#include "model/AddHelp.h"
#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "model/PropData.h"
#include "model/kvo_cryst.h"
#include "model/kvogstep.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "symmetry/crystpref.h"

#include <algorithm>
#include <cmath>

namespace {

// Positions closer than this (fractional, per component, across the cell faces) are one atom.
constexpr double kSameSite = 1e-3;

double PowderPatternWrap(double v)
{
    v -= std::floor(v);
    return v >= 1.0 ? 0.0 : v;
}

bool SameSite(const veca& a, const veca& b)
{
    const double d[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
    for (double v : d)
        if (std::fabs(v - std::round(v)) >= kSameSite) return false;
    return true;
}

// Adds an atom of the cell unless a copy of the same independent atom (`group`) already sits
// there: an expansion lists the atoms on the cell faces once per face. Atoms of other independent
// atoms on the same place stay, so every element of a mixed site keeps its occupation.
// Copies of the group lie at `from` or later.
void AddCellAtom(std::vector<kxCellAtom>& list, std::vector<int>& groups, int group, int type, const veca& frac,
                 double occupation, size_t from = 0)
{
    kxCellAtom a;
    a.type = type;
    a.frac = veca(PowderPatternWrap(frac.x), PowderPatternWrap(frac.y), PowderPatternWrap(frac.z));
    a.occupation = occupation;
    for (size_t i = from; i < list.size(); ++i)
        if (groups[i] == group && SameSite(a.frac, list[i].frac)) return;
    list.push_back(a);
    groups.push_back(group);
}

bool MatricesBuilt(const cryst* cell)
{
    return cell->cellMat[0][0] != 0 || cell->cellMat[1][1] != 0 || cell->cellMat[2][2] != 0;
}

}  // namespace

PowderPattern::PowderPattern(kxCore* frameArg, KorvixMolecule* docArg, mol* structureArg)
    : frame(frameArg), doc(docArg), structure(structureArg)
{
}

PowderPattern::~PowderPattern() = default;

const wxArrayString& PowderPattern::WavelengthEntries()
{
    static const wxArrayString entries = [] {
        wxArrayString e;
        for (const char* s : {"Manual Input", "Cu (1.540598) ", "Co (1.788965)", "Cr (2.289700)", "Fe (1.936042)",
                              "Mo (0.709300)", "Ag (0.559407)"})
            e.Add(s);
        return e;
    }();
    return entries;
}

double PowderPattern::Max2Theta() const
{
    const double v = matof(max2ThetaText);
    return v < 10 || v > 180 ? 90.0 : v;
}

int PowderPattern::Points() const
{
    const int64_t n = matoi(pointsText);
    if (n < 1) return 100000;
    // Every point costs four numbers and two texts: a mistyped count must not exhaust memory.
    return n > kMaxPoints ? kMaxPoints : int(n);
}

double PowderPattern::Wavelength() const
{
    if (wavelengthChoice == 0) return matof(manualText);
    const wxArrayString& entries = WavelengthEntries();
    if (wavelengthChoice < 0 || size_t(wavelengthChoice) >= entries.size()) return 0;
    // The entries are the program's own texts, with a decimal point in every locale.
    const wxString& text = entries[size_t(wavelengthChoice)];
    return kxNumber(text.AfterFirst('(').BeforeFirst(')').ToStdString());
}

double PowderPattern::Get_Theta(int h, int k, int l, double wavelength) const
{
    if (!cell) return 0;
    const long double a = cell->GetXLatt(), b = cell->GetYLatt(), c = cell->GetZLatt();
    const long double al = cell->GetAlpha() * kxDegToRadL, be = cell->GetBeta() * kxDegToRadL,
                      ga = cell->GetGamma() * kxDegToRadL;
    const long double ca = std::cos(al), cb = std::cos(be), cg = std::cos(ga);
    const long double sa = std::sin(al), sb = std::sin(be), sg = std::sin(ga);
    const long double D = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
    const long double inv = (h * h * sa * sa / (a * a) + k * k * sb * sb / (b * b) + l * l * sg * sg / (c * c) +
                             2.0L * k * l * (cb * cg - ca) / (b * c) + 2.0L * l * h * (cg * ca - cb) / (c * a) +
                             2.0L * h * k * (ca * cb - cg) / (a * b)) /
                            D;
    const double s = double(wavelength * wavelength * inv / 4.0L);
    if (!std::isfinite(s) || s > 1 || s < -1) return 0;
    return s;
}

double PowderPattern::Read_AtomForm(int type, double wavelength, double s)
{
    if (type <= 1) return 0;
    const double q = s / (wavelength * wavelength);
    double value = 0;
    for (size_t row = size_t(std::max(0, type - 2)); row < kxAtomFormRows; ++row) {
        const kxAtomForm& f = kxAtomFormTable[row];
        if (f.element != type) continue;
        value = f.coef[0] * std::exp(-double(f.coef[1]) * q) + f.coef[2] * std::exp(-double(f.coef[3]) * q) +
                f.coef[4] * std::exp(-double(f.coef[5]) * q) + f.coef[6] * std::exp(-double(f.coef[7]) * q) +
                double(f.coef[8]);
        break;
    }
    if (value < 1e-4 && std::find(told_.begin(), told_.end(), type) == told_.end()) {
        // Told once per calculation: the atom would otherwise be reported at every reflection.
        told_.push_back(type);
        kxGetUi().Message(wxString::Format("Can not find atom type %d for Diffraction!", type), "Message");
    }
    return value;
}

bool PowderPattern::Check_HKL(int ah, int ak, int al, int, int, int, int) const
{
    // The forbidden reflections sum to zero in the full-cell structure factor; only 000 is left out.
    return ah != 0 || ak != 0 || al != 0;
}

bool PowderPattern::Check_Spezial_HKL(const veca*, int, int, int, int, int, int, int) const { return true; }

bool PowderPattern::Check_HKL_Null(int h, int k, int l, int) const { return h != 0 || k != 0 || l != 0; }

int PowderPattern::SettingIndex() const
{
    if (!frame || !frame->atomPrefs || !cell) return 0;
    const crystprefL& list = frame->atomPrefs->SettingList();
    for (size_t i = 0; i < list.GetCount(); ++i)
        if (list.Item(i)->key == cell->GetSpaceGroup()) return int(i);
    return 0;
}

bool PowderPattern::BuildCellAtoms()
{
    cellAtoms.clear();
    cell = nullptr;
    ownCell_.reset();
    mol* m = structure;
    if (!m) return false;
    if ((m->dataKind & DATA_CRYSTAL) && m->cell && m->curGStep && m->curGStep->atomLagen && frame &&
        frame->helper) {
        cryst* c = m->cell.get();
        if (!MatricesBuilt(c)) frame->helper->Generate_RotMat(c);
        if (c->symOps.IsEmpty())
            frame->helper->Get_NSymOpsStr(c, c->GetSpaceGroup(), nullptr, nullptr, c->GetOrigin(), c->GetNaxis(),
                                          false);
        const int step = std::max(0, m->curStep - 1);
        std::vector<int> groups;
        // Each independent atom is expanded on its own: its copies are merged with one another
        // only, and another atom on the same place (a mixed site) cannot hide any of them.
        int group = 0;
        for (kvo_atom* independent : *m->curGStep->atomLagen) {
            ++group;
            if (!independent || independent->GetType() < 1) continue;
            atomL one(false), expanded;
            expanded.DeleteContents(true);
            one.Append(independent);
            frame->helper->Create_AtomPos(&expanded, &one, c, 0.001, step, true, true, true, false);
            const size_t first = cellAtoms.size();
            for (kvo_atom* a : expanded) {
                if (!a || a->GetType() < 1) continue;
                veca f;
                Mult_PosRot(a->GetPosRef(step), c->invCellMat, &f);
                AddCellAtom(cellAtoms, groups, group, a->GetType(), f, a->GetOccupation(), first);
            }
        }
        cell = c;
        return true;
    }
    if ((m->dataKind & DATA_BOX) && frame && frame->helper) {
        FCrysSymBase finder(frame, doc, m, m->name ? *m->name : wxString(), true);
        finder.Find_SymElement();
        if (finder.chosen < 0 || size_t(finder.chosen) >= finder.cellL.size() || !finder.cellL[size_t(finder.chosen)])
            return false;
        ownCell_ = std::make_unique<cryst>(finder.cellL[size_t(finder.chosen)].get());
        cell = ownCell_.get();
        if (!MatricesBuilt(cell)) frame->helper->Generate_RotMat(cell);
        // The finder's reduced cell holds every atom of a box once; images of one atom on the
        // cell faces carry its element, so only atoms of one element are merged.
        std::vector<int> groups;
        if (finder.cellAtoms)
            for (kvo_atom* a : *finder.cellAtoms) {
                if (!a || a->GetType() < 1) continue;
                const veca* p = a->GetPosRef(finder.step);
                AddCellAtom(cellAtoms, groups, a->GetType(), a->GetType(), *p, a->GetOccupation());
            }
        return true;
    }
    return false;
}

bool PowderPattern::Calc_Intensity(double wavelength)
{
    const double max2Theta = Max2Theta();
    const int n = Points();
    intensity.assign(size_t(n), 0.0);
    listValuesA.assign(size_t(n), 0.0);
    listValuesB.assign(size_t(n), 0.0);
    peakIntensity.assign(size_t(n), 0.0);
    intensityLabels.assign(size_t(n), wxString());
    peakLabels.assign(size_t(n), wxString());
    reflections.clear();
    told_.clear();
    maxIntensity = 0;

    if (!BuildCellAtoms()) {
        kxGetUi().Message("Sorry, I cant do that (yet)!", "Message");
        return false;
    }
    if (!(wavelength > 0) || !std::isfinite(wavelength)) {
        kxGetUi().Message("Please give a wavelength above 0 Angstrom!", "Message");
        return false;
    }
    const int setting = SettingIndex();

    // Every reflection inside the 2-theta sphere has |h| <= 2 a sin(theta_max) / lambda (and so
    // for k and l), whatever the cell angles: h is the projection of the reciprocal vector on a.
    const double sinMax = std::sin(double(max2Theta * kxPiL / 360.0L));
    const double sMax = sinMax * sinMax;
    auto bound = [&](long double latt) {
        const double v = std::floor(double(2.0L * latt * sinMax / wavelength));
        return int(std::min(v, 2000.0));
    };
    const int na = bound(cell->GetXLatt()), nb = bound(cell->GetYLatt()), nc = bound(cell->GetZLatt());

    // The atoms by element: one form factor per element and reflection.
    std::vector<int> types;
    for (const kxCellAtom& a : cellAtoms)
        if (std::find(types.begin(), types.end(), a.type) == types.end()) types.push_back(a.type);
    std::vector<size_t> typeOf(cellAtoms.size());
    for (size_t i = 0; i < cellAtoms.size(); ++i)
        typeOf[i] = size_t(std::find(types.begin(), types.end(), cellAtoms[i].type) - types.begin());
    std::vector<double> form(types.size());
    std::vector<double> strongest(size_t(n), 0.0);

    // The reflections inside the sphere, in the order of the index box. The sphere is
    // centrosymmetric and the box is walked in lexicographic order, so the mirror -h -k -l of
    // entry j is entry N - 1 - j.
    struct InSphere {
        int h, k, l;
        double s;
    };
    std::vector<InSphere> sphere;
    for (int h = -na; h <= na; ++h)
        for (int k = -nb; k <= nb; ++k)
            for (int l = -nc; l <= nc; ++l) {
                if (!Check_HKL(std::abs(h), std::abs(k), std::abs(l), setting, h, k, l)) continue;
                const double s = Get_Theta(h, k, l, wavelength);
                // Outside the sphere (or unable to diffract): never on the grid, so not summed.
                if (s <= 0 || s > sMax) continue;
                sphere.push_back(InSphere{h, k, l, s});
            }
    reflections.reserve(sphere.size());

    // With real form factors F(-h -k -l) is the complex conjugate of F(h k l): the mirror's sum
    // has every phase negated, which negates each sine term exactly and leaves each cosine term
    // as it is, so the second half of the list takes A and -B of the first half (the same bits
    // as summing it again) at half the cost of the sine and cosine calls.
    std::vector<double> sumA(sphere.size()), sumB(sphere.size());
    const size_t count = sphere.size();
    for (size_t j = 0; j < count; ++j) {
        const int h = sphere[j].h, k = sphere[j].k, l = sphere[j].l;
        const double s = sphere[j].s;
        double A = 0, B = 0;
        const size_t mirror = count - 1 - j;
        if (mirror < j && sphere[mirror].h == -h && sphere[mirror].k == -k && sphere[mirror].l == -l &&
            sphere[mirror].s == s) {
            A = sumA[mirror];
            B = -sumB[mirror];
        } else {
            for (size_t t = 0; t < types.size(); ++t) form[t] = Read_AtomForm(types[t], wavelength, s);
            for (size_t i = 0; i < cellAtoms.size(); ++i) {
                const kxCellAtom& a = cellAtoms[i];
                if (!Check_Spezial_HKL(&a.frac, std::abs(h), std::abs(k), std::abs(l), setting, h, k, l)) continue;
                const double o = a.occupation < 1e-5 ? 1.0 : a.occupation;
                const double f = form[typeOf[i]] * o;
                const double phi = (h * a.frac.x + k * a.frac.y + l * a.frac.z) * kxTwoPi;
                A += f * std::cos(phi);
                B += f * std::sin(phi);
            }
        }
        sumA[j] = A;
        sumB[j] = B;
        const double theta = std::asin(std::sqrt(s));
        const double twoTheta = double(2.0L * theta * kxRadToDegL);
        const int i = int(n * (twoTheta / max2Theta));
        kxReflection r;
        r.h = h, r.k = k, r.l = l;
        r.twoTheta = twoTheta;
        r.d = wavelength / (2.0 * std::sqrt(s));
        r.f2 = A * A + B * B;
        r.gridIndex = i;
        reflections.push_back(r);
        if (i < 1 || i >= n) continue;
        const double sin2 = s, cos1 = std::cos(theta), cos2t = std::cos(2 * theta);
        const double value = r.f2 * (1 + cos2t * cos2t) / (sin2 * cos1);
        intensity[size_t(i)] += value;
        if (value > strongest[size_t(i)]) {
            strongest[size_t(i)] = value;
            intensityLabels[size_t(i)] = wxString::Format("%d %d %d", h, k, l);
            listValuesA[size_t(i)] = r.d;
            listValuesB[size_t(i)] = std::sqrt(r.f2);
        }
    }
    for (int i = 1; i < n; ++i) maxIntensity = std::max(maxIntensity, intensity[size_t(i)]);
    if (maxIntensity > 0)
        for (int i = 0; i < n; ++i) {
            intensity[size_t(i)] = intensity[size_t(i)] / maxIntensity * 100;
            peakIntensity[size_t(i)] = peakIntensity[size_t(i)] / maxIntensity * 100;
        }
    return true;
}

std::shared_ptr<_ldospd> PowderPattern::MakeBlock() const
{
    auto block = std::make_shared<_ldospd>();
    block->nSets = 1;
    block->nSub = 1;
    block->nSpin = 1;
    block->setNames.Clear();
    block->setNames.Add("Intensity");
    block->data.Clear();
    block->data.Append(new dataset(0, 1, 1));
    block->xMin = 10;
    block->xMax = 90;
    block->yMin = 0;
    block->yMax = 1;
    block->yMinShown = block->yMin;
    block->yMaxShown = block->yMax;
    _datapoints* p = block->data.Item(0)->Get_Set(0, 0);
    const double max2Theta = Max2Theta();
    const size_t n = intensity.size();
    p->x.push_back(0);
    p->y.push_back(0);
    p->names.Add(wxString());
    for (size_t j = 1; j < n; ++j) {
        const double x = double(j) / double(n) * max2Theta;
        p->x.push_back(x);
        p->y.push_back(intensity[j]);
        p->names.Add(intensityLabels[j]);
        if (peakIntensity[j] > 1e-4) {
            p->x.push_back(x);
            p->y.push_back(peakIntensity[j]);
            p->names.Add(peakLabels[j]);
        }
    }
    block->setNames.Add("Xray");
    return block;
}

namespace {

std::string Ascii(const wxString& text)
{
    std::string out;
    for (wxUniChar c : text) out += c.IsAscii() ? char(c.GetValue()) : '_';
    return out;
}

}  // namespace

std::string PowderPattern::PrintLines() const
{
    const int64_t count = matoi(pointsText);
    const double max2Theta = Max2Theta();
    std::string out;
    for (int64_t n = 0; n < count && size_t(n) < intensity.size(); ++n) {
        const double I = intensity[size_t(n)];
        if (!(I > 0.001)) continue;
        out += kxFormatC("%8.3f %10.3f  %s %10.2f %10.3f\n", double(n) * max2Theta / double(count), I,
                         Ascii(intensityLabels[size_t(n)]).c_str(), listValuesB[size_t(n)], listValuesA[size_t(n)]);
    }
    return out;
}

std::string PowderPattern::AllPrintLines() const
{
    const double N = matof(pointsText);
    const int64_t count = std::min<int64_t>(matoi(pointsText), int64_t(intensity.size()));
    const double max2Theta = Max2Theta();
    const double c = 0.46209812037329684;
    std::string out;
    for (int64_t n = 0; n < count; ++n) {
        double y = 0;
        for (int64_t k = std::max<int64_t>(0, n - 100); k < std::min(count, n + 100); ++k) {
            const double t = double(n - k) * c;
            y += 1000 * intensity[size_t(k)] * std::exp(-t * t);
        }
        out += kxFormatC("%f %f\n", double(n) * max2Theta / N, y);
    }
    return out;
}
