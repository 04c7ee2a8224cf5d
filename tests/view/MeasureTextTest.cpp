// The measurement window's lines: four picks of a rutile cell against ASE's distances, angles,
// dihedral and fractions (tests/data/atomtools/make_atomtools_reference.py), and the "n.a." lines
// of empty slots.
#include "view/MeasureText.h"

#include "model/CrystalFixture.h"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace measuretext_test {

using namespace crystaltest;

namespace {

// A started world with the molhelp helper in place before any test asks for the lines.
struct MeasureWorld : StartedWorld {
    MeasureWorld() { core.helper = std::make_unique<molhelp>(&core); }
    // CalcRPos runs here, as the atom is added, on its position 0. A test that expects fractions
    // therefore gives the structure its cell before the first Add.
    kvo_atom* Add(int z, double x, double y, double zz)
    {
        kvo_atom* a = AddAtom(z, x, y, zz);
        a->CalcRPos(a->GetPosRef(0));
        return a;
    }
    kxMeasureLines Lines() { return kxMeasureText(core, &doc); }
};

// Expected for an empty slot, and also for a picked atom when the structure has no cell and the
// view is not shifted.
const wxString kNa = "(frac):    n.a.       n.a.       n.a.       n.a.";

}  // namespace

TEST(MeasureText, FourPicksOfACrystalAgreeWithAse)
{
    MeasureWorld w;
    std::istringstream in(ReadFile(TestData("atomtools/measure.txt")));
    // The classic locale reads a point as the decimal separator, whatever global locale the stream
    // took on when it was made.
    in.imbue(std::locale::classic());
    double cell[6];
    // The reads follow the order of the reference file: six cell constants, four atoms as element
    // and position, six measured values, four triples of fractions.
    for (double& v : cell) in >> v;
    auto c = std::make_shared<cryst>();
    c->SetLattice(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
    c->SetBoxshape(BOXSHAPE_CONSTANTS);
    w.structure->cell = c;
    kvo_atom* picks[4];
    for (kvo_atom*& a : picks) {
        int z;
        double x, y, zz;
        in >> z >> x >> y >> zz;
        a = w.Add(z, x, y, zz);
    }
    // The order in ase is d(AB), d(BC), d(CD), then the angles ABC and BCD, then the dihedral
    // ABCD, so the BC line below pairs ase[1] with ase[3].
    double ase[6], frac[4][3];
    for (double& v : ase) in >> v;
    for (auto& f : frac) in >> f[0] >> f[1] >> f[2];
    for (int k = 0; k < 4; ++k) w.doc.pickAtom[k] = picks[k];

    const kxMeasureLines l = w.Lines();
    EXPECT_EQ(l.header, "                    X        Y        Z             Nb.   AT");
    // The number before the element is the atom's place in the order of adding, counted from 1: A
    // was added first, B second.
    EXPECT_EQ(l.atom[0], wxString::Format("ATOM A: %8.3f %8.3f %8.3f   %4d (%3d -> O)", 1.4025482, 1.4025482, 0.0, 1, 8));
    EXPECT_EQ(l.atom[1], wxString::Format("ATOM B: %8.3f %8.3f %8.3f   %4d (%3d -> Ti)", 0.0, 0.0, 0.0, 2, 22));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(l.second[k], wxString::Format("(frac):       %8.3f %8.3f %8.3f", frac[k][0], frac[k][1], frac[k][2]));
    EXPECT_EQ(l.ab, wxString::Format("d(AB): %8.3f", ase[0]));
    EXPECT_EQ(l.bc, wxString::Format("d(BC): %8.3f  <(ABC): %7.2f  ", ase[1], ase[3]));
    EXPECT_EQ(l.cd, wxString::Format("d(CD): %8.3f  <(BCD): %7.2f  <<(ABCD): %7.2f  -", ase[2], ase[4], ase[5]));
}

TEST(MeasureText, EmptySlotsAndShiftedMolecules)
{
    MeasureWorld w;
    kvo_atom* a = w.Add(6, 0, 0, 0);
    kvo_atom* b = w.Add(1, 1.09, 0, 0);
    const wxString abNa = "d(AB):    n.a.", bcNa = "d(BC):    n.a.   <(ABC):  n.a.  ",
                   cdNa = "d(CD):    n.a.   <(BCD):  n.a.      <<(ABCD):  n.a.  -";
    // A true in atomLines means that the slot's line shows an atom; second0 is the line under atom
    // A.
    struct Row {
        const char* what;
        kvo_atom* slots[4];
        float shift;
        bool atomLines[4];
        bool ab;
        wxString second0;
    } rows[] = {
        {"no picks", {nullptr, nullptr, nullptr, nullptr}, 0, {false, false, false, false}, false, kNa},
        {"A only", {a, nullptr, nullptr, nullptr}, 0, {true, false, false, false}, false, kNa},
        {"A and B", {a, b, nullptr, nullptr}, 0, {true, true, false, false}, true, kNa},
        {"B without A", {nullptr, b, nullptr, nullptr}, 0, {false, true, false, false}, false, kNa},
        {"shifted view", {a, b, nullptr, nullptr}, 0.5f, {true, true, false, false}, true,
         wxString::Format("(offset):     %8.3f %8.3f %8.3f", 0.5, 0.5, 0.5)},
    };
    // All rows share one world, so each sets all four slots and the shift afresh and nothing
    // carries over from the row before.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (int k = 0; k < 4; ++k) w.doc.pickAtom[k] = r.slots[k];
        for (float& s : w.doc.shift) s = r.shift;
        const kxMeasureLines l = w.Lines();
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(l.atom[k].Contains("n.a."), !r.atomLines[k]) << k;
        // No row fills slot C, so the BC and CD lines below stay at n.a. throughout.
        EXPECT_EQ(l.atom[2], "ATOM C:    n.a.       n.a.       n.a.       n.a.");
        EXPECT_EQ(l.second[0], r.second0);
        // The distance needs both A and B. In the shifted row it is still 1.09, since the offset
        // does not enter it.
        EXPECT_EQ(l.ab, r.ab ? wxString::Format("d(AB): %8.3f", 1.09) : abNa);
        EXPECT_EQ(l.bc, bcNa);
        EXPECT_EQ(l.cd, cdNa);
    }
}

}  // namespace measuretext_test
