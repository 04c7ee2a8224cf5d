// The simple orbital lobes in the vector print: the circles made for each lobe model, where they
// lie in a turned view, which atoms carry them, the message for a lobe that has no circle, the
// lobes of a real water calculation, and the files of every quality read by Ghostscript and
// fig2dev.
#include "analysis/OrbitalLobes.h"
#include "document/ImportMode.h"
#include "document/ImporterRegistry.h"
#include "export/ExportAtoms.h"
#include "export/ExportText.h"
#include "import/BuiltinImporters.h"
#include "model/block_file.h"
#include "model/import_func.h"
#include "model/kvorecords.h"
#include "model/sorbital.h"
#include "print/PrintFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A structure whose orbital set 0 is active, so that the lobes of its atoms are printed.
struct LobeWorld : PrintWorld {
    LobeWorld()
    {
        structure->hasOrbitals = true;
        structure->curOrbitalSet = 0;
        structure->showSymbols = structure->showNumbers = false;
    }
    // An oxygen atom in a style of its own, carrying the given lobe models.
    kvo_atom* Carrier(double x, double y, double z, const std::vector<_sorbital_d>& models, int style = 2)
    {
        kvo_atom* a = Ball(8, x, y, z, {0.8, 0.1, 0.1});
        a->SetShow(style);
        for (const _sorbital_d& m : models) a->orbitalL.Append(new _sorbital_d(m));
        return a;
    }
};

_sorbital_d OrbitalPrintModel(int kind, double size1, double size2 = 0, double angle = 0)
{
    _sorbital_d m;
    m.kind = kind;
    m.size1 = size1;
    m.size2 = size2;
    m.angle = angle;
    return m;
}

// The view turned by `degrees` about the axis (x, y, z) (a unit vector).
void Turn(mol* structure, double degrees, double x, double y, double z)
{
    const double h = degrees * M_PI / 360;
    const double q[4] = {x * std::sin(h), y * std::sin(h), z * std::sin(h), std::cos(h)};
    for (int k = 0; k < 4; ++k) structure->rotQuat[k] = float(q[k]);
}

// Where the print places the atoms: their sorted, turned positions, in atom order.
std::vector<veca> DrawnCentres(PrintWorld& w)
{
    kxSort_Atoms(&w.core, &w.doc, true, false, false, true, false);
    std::vector<veca> out;
    for (kvo_atom* a : *w.structure->atoms)
        for (const _sortdef& s : w.core.sortList)
            if (s.atom == a) out.push_back(*s.pos);
    return out;
}

double OrbitalPrintDistance(const veca& a, const veca& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

}  // namespace

TEST(VectorPrintOrbitals, EachLobeModelGivesItsCircles)
{
    // One atom at (1, 2, 3) in the unturned view; each row a lobe model and the circles expected,
    // worked out by hand: centre offset from the atom, radius and kind (49 is the colour of the
    // negative sizes, 50 the other; 51 and 52 the same colours for the second lobe of a d along z).
    struct Circle {
        double dx, dy, dz, r;
        int kind;
    };
    struct Row {
        _sorbital_d model;
        std::vector<Circle> circles;
    };
    const double h = M_PI / 2;
    const Row rows[] = {
        {OrbitalPrintModel(10, -0.4), {{0, 0, 0, 0.4, 49}}},
        {OrbitalPrintModel(11, -0.5), {{0.5, 0, 0, 0.5, 49}, {-0.5, 0, 0, 0.5, 50}}},
        {OrbitalPrintModel(12, 0), {{0, 0, 0, 0, 50}, {0, 0, 0, 0, 50}}},
        {OrbitalPrintModel(13, 0.3), {{0, 0, 0.3, 0.3, 50}, {0, 0, -0.3, 0.3, 49}}},
        {OrbitalPrintModel(15, 0.6, -0.2), {{0, 0.6, 0, 0.6, 50}, {0, -0.2, 0, 0.2, 50}}},
        {OrbitalPrintModel(16, -0.6, 0.2), {{0, 0, 0.6, 0.6, 49}, {0, 0, -0.2, 0.2, 49}}},
        {OrbitalPrintModel(21, 1, 0, 0), {{1, 0, 0, 1, 50}, {-1, 0, 0, 1, 50}}},
        {OrbitalPrintModel(22, -1, 0, h), {{0, 0, 1, 1, 49}, {0, 0, -1, 1, 49}}},
        {OrbitalPrintModel(24, 0.4, -0.2, M_PI), {{-0.4, 0, 0, 0.4, 50}, {0.2, 0, 0, 0.2, 49}}},
        {OrbitalPrintModel(26, 0.5, -0.25, h), {{0, 0, 0.5, 0.5, 50}, {0, 0, -0.25, 0.25, 49}}},
        {OrbitalPrintModel(31, -0.5), {{0, 0, 0.5, 0.5, 49}, {0, 0, -0.5, 0.5, 51}}},
        {OrbitalPrintModel(31, 0.5), {{0, 0, 0.5, 0.5, 50}, {0, 0, -0.5, 0.5, 52}}},
        {OrbitalPrintModel(32, 0.3), {{0.3, 0, 0, 0.3, 50}, {-0.3, 0, 0, 0.3, 50}, {0, 0.3, 0, 0.3, 49}, {0, -0.3, 0, 0.3, 49}}},
        {OrbitalPrintModel(33, 0.5),
         {{0.5, 0.5, 0, 0.5, 50}, {-0.5, -0.5, 0, 0.5, 50}, {-0.5, 0.5, 0, 0.5, 49}, {0.5, -0.5, 0, 0.5, 49}}},
        {OrbitalPrintModel(34, -0.1),
         {{0.1, 0, 0.1, 0.1, 49}, {-0.1, 0, -0.1, 0.1, 49}, {0.1, 0, -0.1, 0.1, 50}, {-0.1, 0, 0.1, 0.1, 50}}},
        {OrbitalPrintModel(35, -0.2),
         {{0, 0.2, 0.2, 0.2, 49}, {0, -0.2, -0.2, 0.2, 49}, {0, 0.2, -0.2, 0.2, 50}, {0, -0.2, 0.2, 0.2, 50}}},
    };
    LobeWorld w;
    kvo_atom* a = w.Carrier(1, 2, 3, {});
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.model.kind) + " size " + std::to_string(row.model.size1));
        a->orbitalL.Clear();
        a->orbitalL.Append(new _sorbital_d(row.model));
        korvixPrint p(&w.core);
        p.Print_Orbitals(w.structure);
        ASSERT_EQ(a->orbPrintL.GetCount(), row.circles.size());
        EXPECT_EQ(p.count, long(row.circles.size()));
        for (size_t i = 0; i < row.circles.size(); ++i) {
            const _pdata* e = a->orbPrintL.Item(i);
            const Circle& want = row.circles[i];
            EXPECT_EQ(e->kind, want.kind) << i;
            const pcir* c = e->Circle();
            EXPECT_NEAR(c->centre.x, 1 + want.dx, 1e-6) << i;
            EXPECT_NEAR(c->centre.y, 2 + want.dy, 1e-6) << i;
            EXPECT_NEAR(c->centre.z, 3 + want.dz, 1e-6) << i;
            EXPECT_DOUBLE_EQ(c->radius, want.r) << i;
            EXPECT_DOUBLE_EQ(e->depth, c->centre.z) << i;
            EXPECT_EQ(c->color, nullptr);  // the surface colours stand in
        }
        EXPECT_TRUE(w.rec.ui.Messages().empty());
    }
}

TEST(VectorPrintOrbitals, WhichAtomsCarryCirclesAndWhereInATurnedView)
{
    LobeWorld w;
    Turn(w.structure, 70, 0.6, 0.0, 0.8);
    kvo_atom* own = w.Carrier(0, 0, 0, {OrbitalPrintModel(11, 0.5), OrbitalPrintModel(33, -0.25)});
    kvo_atom* hidden = w.Carrier(3, 0, 0, {OrbitalPrintModel(10, 0.5)}, -1);  // hidden atoms keep theirs
    kvo_atom* plain = w.Carrier(0, 3, 0, {OrbitalPrintModel(10, 0.5)}, 0);    // follows the default style: none
    kvo_atom* flipped = w.Carrier(0, 0, 3, {OrbitalPrintModel(12, -0.5)});
    flipped->GetPosRef(0)->SetFlippos(5, 5, 5);
    // Unprintable models on two atoms: left out, with one message for the print.
    kvo_atom* odd1 = w.Carrier(-3, 0, 0, {OrbitalPrintModel(28, 0.5), OrbitalPrintModel(10, 0.2)});
    kvo_atom* odd2 = w.Carrier(-3, -3, 0, {OrbitalPrintModel(17, 0.5)});
    // Probe atoms at the places of the first atom's lobes show where an atom there is drawn (the
    // diagonal lobes lie 0.25 along each of two axes: their offsets are not normalised).
    const std::vector<veca> places = {veca(0.5, 0, 0), veca(-0.5, 0, 0), veca(0.25, 0.25, 0), veca(-0.25, -0.25, 0),
                                      veca(-0.25, 0.25, 0), veca(0.25, -0.25, 0)};
    for (const veca& v : places) w.AddAtom(1, v.x, v.y, v.z);
    const std::vector<veca> drawn = DrawnCentres(w);
    ASSERT_EQ(drawn.size(), 6u + places.size());

    _pdata stale;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        w.structure->useFlipPos = pass;
        w.rec.ui.Clear();
        // A glyph of an earlier print on the plain atom is gone.
        plain->orbPrintL.Made().Append(&stale);
        korvixPrint p(&w.core);
        p.Print_Orbitals(w.structure);
        ASSERT_EQ(own->orbPrintL.GetCount(), 6u);
        for (size_t i = 0; i < 6; ++i) {
            const veca& c = own->orbPrintL.Item(i)->Circle()->centre;
            EXPECT_NEAR(OrbitalPrintDistance(c, drawn[6 + i]), 0, 1e-6) << i;
        }
        EXPECT_EQ(hidden->orbPrintL.GetCount(), 1u);
        EXPECT_NEAR(OrbitalPrintDistance(hidden->orbPrintL.Item(0)->Circle()->centre, drawn[1]), 0, 1e-6);
        EXPECT_TRUE(plain->orbPrintL.IsEmpty());
        ASSERT_EQ(flipped->orbPrintL.GetCount(), 2u);
        // Without the switch the lobes sit around the atom; with it around its flipped copy, whose
        // distance from the atom's drawn centre is that of (5, 5, 5) from (0, 0, 3).
        const veca& mid = flipped->orbPrintL.Item(0)->Circle()->centre;
        const veca& other = flipped->orbPrintL.Item(1)->Circle()->centre;
        const veca centre((mid.x + other.x) / 2, (mid.y + other.y) / 2, (mid.z + other.z) / 2);
        EXPECT_NEAR(OrbitalPrintDistance(centre, drawn[3]), pass == 0 ? 0 : std::sqrt(25 + 25 + 4), 1e-5);
        EXPECT_NEAR(OrbitalPrintDistance(mid, other), 1.0, 1e-6);
        ASSERT_EQ(odd1->orbPrintL.GetCount(), 1u);
        EXPECT_DOUBLE_EQ(odd1->orbPrintL.Item(0)->Circle()->radius, 0.2);
        EXPECT_TRUE(odd2->orbPrintL.IsEmpty());
        EXPECT_EQ(w.rec.ui.Messages().size(), 1u);
        if (!w.rec.ui.Messages().empty()) {
            EXPECT_EQ(w.rec.ui.Messages()[0], "OHOH! No Orbital of this type can be printed!");
        }
    }

    // Without an active orbital set nothing is made and nothing said.
    w.structure->curOrbitalSet = -1;
    w.rec.ui.Clear();
    own->orbPrintL.Clear();
    korvixPrint p(&w.core);
    p.Print_Orbitals(w.structure);
    EXPECT_TRUE(own->orbPrintL.IsEmpty());
    EXPECT_TRUE(w.rec.ui.Messages().empty());
}

TEST(VectorPrintOrbitals, LobesOfTheWaterOrbitals)
{
    // The lobes the orbital dialog makes for every orbital of a real water calculation, in a
    // turned view: each lobe model gives its circles, each circle is as large as its lobe and
    // passes through the atom's centre (the diagonal lobes of a d orbital lie their size times
    // the square root of two away), and the print writes the negative sizes in the positive
    // surface colour and the others in the negative one.
    LobeWorld w;
    mol* m = w.doc.Init_Molec(new mol);
    w.doc.mols.Append(m);
    w.doc.curMol = 1;
    w.structure = m;
    w.doc.inFile = std::make_unique<block_file>();
    ASSERT_TRUE(w.doc.inFile->ropen(wxString::FromUTF8(TestData("gaussian/H2O_gau.out"))));
    kxImporterRegistry registry;
    kxRegisterBuiltinImporters(registry);
    std::unique_ptr<import_func> reader(
        registry.Create("gaussian", kxImportArgs{&w.core, &w.doc, m, GAUSSIAN_MODE_OUT03, nullptr}));
    ASSERT_TRUE(reader && reader->IsValid());
    ASSERT_TRUE(m->hasOrbitals);
    ASSERT_GE(m->curOrbitalSet, 0);
    Turn(m, 40, 0, 0.6, 0.8);
    for (kvo_atom* a : *m->atoms) a->SetShow(4);
    w.Box();
    const std::vector<veca> drawn = DrawnCentres(w);
    ASSERT_EQ(drawn.size(), 3u);

    kxOrbitalLobes lobes(m);
    ASSERT_EQ(lobes.OrbitalCount(), 13);
    const rgbcolor positive = w.prefs().Get_PosSurfaceColor(0), negative = w.prefs().Get_NegSurfaceColor(0);
    std::set<int> codes;
    for (int orbital = 0; orbital < lobes.OrbitalCount(); ++orbital) {
        SCOPED_TRACE(orbital);
        lobes.curOrbital = orbital;
        ASSERT_TRUE(lobes.Calc_SimpleOrbPos());
        korvixPrint p(&w.core);
        p.Print_Orbitals(m);
        size_t first = 0, second = 0;
        for (size_t i = 0; i < m->atoms->GetCount(); ++i) {
            kvo_atom* a = m->atoms->Item(i);
            size_t at = 0;
            for (const _sorbital_d* model : a->orbitalL) {
                codes.insert(model->kind);
                const int code = model->kind;
                const size_t n = code == 10 ? 1 : code >= 32 && code <= 35 ? 4 : code == 28 ? 0 : 2;
                ASSERT_LE(at + n, a->orbPrintL.GetCount());
                for (size_t k = 0; k < n; ++k, ++at) {
                    const _pdata* e = a->orbPrintL.Item(at);
                    const bool two = k == 1 && ((code >= 14 && code <= 16) || (code >= 24 && code <= 26));
                    const double size = two ? model->size2 : model->size1;
                    EXPECT_NEAR(e->Circle()->radius, std::fabs(size), 1e-12);
                    const double reach = code == 10 ? 0 : code >= 33 && code <= 35 ? std::sqrt(2.0) : 1;
                    EXPECT_NEAR(OrbitalPrintDistance(e->Circle()->centre, drawn[i]), reach * std::fabs(size), 1e-6);
                    // The first lobe takes the colour of its own sign.
                    if (k == 0) {
                        EXPECT_EQ(e->kind, size < 0 ? 49 : 50);
                    }
                    (e->kind == 49 || e->kind == 51 ? first : second)++;
                }
            }
            EXPECT_EQ(at, a->orbPrintL.GetCount());
        }
        // The written circles in their colours (Low EPS draws each as one flat disc).
        const std::string eps = w.Print(PRINT_LOW_EPS);
        ASSERT_FALSE(eps.empty());
        auto disc = [](const rgbcolor& c) { return kxFormatC("%.3f %.3f %.3f ", c.r, c.g, c.b); };
        size_t withPositive = 0, withNegative = 0;
        std::istringstream lines(eps.substr(eps.find("%% here starts the drawing...")));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.size() < 6 || line.compare(line.size() - 6, 6, " LCIRC") != 0) continue;
            withPositive += line.rfind(disc(positive), 0) == 0;
            withNegative += line.rfind(disc(negative), 0) == 0;
        }
        EXPECT_EQ(withPositive, first);
        EXPECT_EQ(withNegative, second);
    }
    // The calculation gives lobes of several kinds.
    EXPECT_GE(codes.size(), 3u);
}

TEST(VectorPrintOrbitals, EveryQualityDrawsTheLobes)
{
    // An oxygen ball with a p lobe pair along x of size -2: the +x circle in the positive surface
    // colour and the -x circle in the negative one, both reaching past the ball; Ghostscript
    // renders every EPS quality without error, the ink inside the box, and fig2dev reads the XFig.
    LobeWorld w;
    w.Carrier(0, 0, 0, {OrbitalPrintModel(11, -2.0), OrbitalPrintModel(10, 0)});
    w.structure->showCoordSys = false;  // the axes start beside the ball, over the lobe
    const rgbcolor positive = w.prefs().Get_PosSurfaceColor(0), negative = w.prefs().Get_NegSurfaceColor(0);
    for (int quality : {PRINT_BW_EPS, PRINT_LOW_EPS, PRINT_HIGH_EPS, PRINT_FIG}) {
        SCOPED_TRACE(quality);
        const std::string out = w.Print(quality, true, quality == PRINT_FIG ? "lobes.fig" : "lobes.eps");
        ASSERT_FALSE(out.empty());
        if (quality == PRINT_FIG) {
            EXPECT_EQ(Count(out, "\n1 3 0 1 0 7 50 "), 2u);  // the lobe of no size is left out
            EXPECT_EQ(RunProgram({"fig2dev", "-L", "png", w.path, w.dir.file("lobes.png")}, "", w.dir.file("f.err")),
                      0)
                << ReadFile(w.dir.file("f.err"));
            continue;
        }
        ASSERT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m",
                              "-sOutputFile=" + w.dir.file("lobes.png"), w.path},
                             w.dir.file("gs.out"), w.dir.file("gs.err")),
                  0);
        EXPECT_EQ(ReadFile(w.dir.file("gs.out")).find("Error:"), std::string::npos);
        EXPECT_EQ(ReadFile(w.dir.file("gs.err")).find("Error:"), std::string::npos);
        ASSERT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", w.path}, "",
                             w.dir.file("bbox.err")),
                  0);
        const std::string found = ReadFile(w.dir.file("bbox.err"));
        ExpectInkInsideBoundingBox(out, found);
        if (quality != PRINT_LOW_EPS) continue;
        const Page page = Render(out, w.dir);
        ASSERT_EQ(page.w, 2380);
        const Transform t = ReadTransform(out);
        // 3.5 A either side of the atom: inside a lobe, outside the ball.
        for (const auto& [x, colour] : {std::pair<double, rgbcolor>{3.5, positive}, {-3.5, negative}}) {
            const unsigned char* px = page.At(t.X(x), t.Y(0.3));
            EXPECT_NEAR(px[0], 255 * colour.r, 3) << x;
            EXPECT_NEAR(px[1], 255 * colour.g, 3) << x;
            EXPECT_NEAR(px[2], 255 * colour.b, 3) << x;
        }
    }
}
