// The Gaussian reader on outputs (compared with what pymatgen reads from the same files), input
// files with Cartesian atoms and Z-matrices, and cube files (compared with ASE), opened on their
// own or read as volumetric data pages.
#include "import/QcFixture.h"
#include "import/CubeRef.h"
#include "base/kxConstants.h"

#include "document/FileOpen.h"
#include "document/ImportMode.h"
#include "document/kxList.h"
#include "document/kxFrameOps.h"
#include "import/Gaussian.h"
#include "model/GeometryFixture.h"
#include "model/GeometryTools.h"
#include "model/VolumeData.h"

#include "view/ViewMath.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Holds one parsed .ref file. Geometry is kept for the last step alone, while energies, modes and
// states are lists in file order, so the tests pair them with the reader's results by position.
struct GaussianReference {
    size_t steps = 0;
    kxExpect last;
    std::vector<double> energies;
    struct Mode {
        double freq;
        std::string label;
        // Flat list of x, y, z per atom: atom a sits at 3a, 3a + 1 and 3a + 2, so its size must be
        // three times the number of atoms.
        std::vector<double> disp;
    };
    std::vector<Mode> modes;
    struct State {
        double ev, nm, f;
    };
    std::vector<State> states;
};

// Reads the reference line by line, the first word choosing what the rest of the line means.
// Repeated keywords append, so their order in the file is the order the tests compare in. Blank
// lines and unknown keywords are skipped without a complaint, and a file with no "steps" line
// leaves steps at 0.
GaussianReference LoadReference(const std::string& path)
{
    GaussianReference r;
    std::istringstream in(ReadFile(path));
    // A new stream takes the global locale, which may expect a decimal comma. The classic locale
    // keeps "0.96" one number wherever the tests run. The stream made for each line needs the same
    // setting, as it does not inherit this one.
    in.imbue(std::locale::classic());
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        l.imbue(std::locale::classic());
        std::string key;
        l >> key;
        if (key == "steps") {
            l >> r.steps;
        } else if (key == "atom") {
            kxExpectAtom a;
            l >> a.symbol >> a.pos[0] >> a.pos[1] >> a.pos[2];
            r.last.atoms.push_back(a);
        } else if (key == "energy") {
            double e;
            l >> e;
            r.energies.push_back(e);
        } else if (key == "freq") {
            GaussianReference::Mode m;
            l >> m.freq >> m.label;
            // Takes numbers until the line ends, so the number of atoms need not be written in the
            // reference. The test checks the size against the mode it read before using any index.
            for (double v; l >> v;) m.disp.push_back(v);
            r.modes.push_back(m);
        } else if (key == "state") {
            GaussianReference::State s;
            l >> s.ev >> s.nm >> s.f;
            r.states.push_back(s);
        }
    }
    return r;
}

// Runs the output importer directly on four logs and checks steps, last geometry, energies,
// vibrations and excited states against the reference. The ASSERT lines guard counts that later
// lines use as indexes; the EXPECT lines let the rest of the comparison go on after a difference.
TEST(GaussianOutput, FilesReadAsPymatgenReadsThem)
{
    for (const char* name : {"H2O_gau.out", "H2O_gau_vib.out", "methane.log", "so2_td.log"}) {
        SCOPED_TRACE(name);
        QcWorld w;
        QcRead r(w, TestData(std::string("gaussian/") + name), "gaussian", GAUSSIAN_MODE_OUT03);
        ASSERT_TRUE(r.Valid());
        const GaussianReference ref = LoadReference(TestData(std::string("gaussian/") + name + ".ref"));
        mol* m = r.m;
        // Checked before anything else, because ref.steps - 1 is used next as the zero-based index
        // of the last geometry.
        ASSERT_EQ(m->steps->GetCount(), ref.steps);
        EXPECT_EQ(CompareWithExpect(r.Atoms(int(ref.steps) - 1), ref.last, 1e-6), "");
        // Each geometry takes the SCF energy computed for it; a geometry printed once more after
        // an optimisation has none, and says so (its energy is not a zero to be shown).
        std::vector<double> energies;
        for (const _gstep* s : *m->steps) {
            if (!s->noEnergy1) energies.push_back(s->energy1);
            else EXPECT_EQ(s->energy1, 0.0);
        }
        // The loop below indexes the reference by the reader's count, so the reader may not have
        // more energies than the reference. The next check allows at most one step without an
        // energy: 4 steps with 3 energies pass, as 3 + 1 >= 4, while 2 energies would fail.
        ASSERT_LE(energies.size(), ref.energies.size());
        EXPECT_GE(energies.size() + 1, ref.steps);
        // The i-th energy found is compared with the i-th of the reference, not with step i. Steps
        // flagged noEnergy1 were left out of the list, so they do not shift the pairs that follow
        // them.
        for (size_t i = 0; i < energies.size(); ++i) EXPECT_NEAR(energies[i], ref.energies[i], 1e-9) << i;
        // A log whose reference lists no modes must also say that it has none, so vibrations
        // invented by the reader are caught too.
        if (ref.modes.empty()) {
            EXPECT_FALSE(m->hasVibrations);
        } else {
            ASSERT_EQ(m->freqSets.GetCount(), 1u);
            const _freq_set* set = m->freqSets.Item(0);
            EXPECT_EQ(set->title, "Gaussian-Vibration");
            ASSERT_EQ(set->modes.GetCount(), ref.modes.size());
            for (size_t k = 0; k < ref.modes.size(); ++k) {
                const _freqinfo* mode = set->modes.Item(k);
                EXPECT_EQ(mode->num, int(k));
                EXPECT_NEAR(mode->freq, ref.modes[k].freq, 1e-4);
                EXPECT_EQ(mode->label, ref.modes[k].label);
                // Three reference numbers belong to one displacement vector. With three atoms the
                // reference must hold 9 values, and the loop below then reads indexes 0 to 8.
                ASSERT_EQ(mode->disp.GetCount() * 3, ref.modes[k].disp.size());
                for (size_t a = 0; a < mode->disp.GetCount(); ++a) {
                    EXPECT_NEAR(mode->disp.Item(a)->x, ref.modes[k].disp[3 * a], 1e-9);
                    EXPECT_NEAR(mode->disp.Item(a)->y, ref.modes[k].disp[3 * a + 1], 1e-9);
                    EXPECT_NEAR(mode->disp.Item(a)->z, ref.modes[k].disp[3 * a + 2], 1e-9);
                }
            }
        }
        // This also covers logs without excited states: their reference list is empty, so the
        // reader must report 0 and the loop does not run.
        ASSERT_EQ(size_t(m->nSpecInfo), ref.states.size());
        for (size_t k = 0; k < ref.states.size(); ++k) {
            EXPECT_NEAR(m->specInfo[k].energy, ref.states[k].ev, 1e-9);
            EXPECT_NEAR(m->specInfo[k].wavelength, ref.states[k].nm, 1e-9);
            EXPECT_NEAR(m->specInfo[k].oscStrength, ref.states[k].f, 1e-9);
            EXPECT_EQ(m->specInfo[k].energyUnit, "eV");
            EXPECT_EQ(m->specInfo[k].wavelengthUnit, "nm");
        }
        EXPECT_NE(m->dataKind & DATA_MOLECULE, 0);
        EXPECT_TRUE(m->info.StartsWith(wxString::Format("%d Atoms found\n", int(ref.last.atoms.size())))) << m->info;
    }
}

// The optimised geometry an optimisation prints once more after its last SCF has no energy of its
// own: the view says so instead of showing an energy of zero.
TEST(GaussianOutput, StepWithoutItsOwnEnergySaysSo)
{
    // Unlike the test above, this one goes through the program's own file opening, so the built-in
    // importers must be registered before the file is opened.
    GeometryWorld w;
    kxRegisterBuiltinImporters(w.core.importers);
    ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(TestData("gaussian/H2O_gau.out")), 0));
    mol* m = w.core.Get_Actmol()->CurMol();
    const GaussianReference ref = LoadReference(TestData("gaussian/H2O_gau.out.ref"));
    // The fixed counts state the case under test: four geometries but three energies. They also
    // make Item(3) and the three reference energies safe to index below.
    ASSERT_EQ(m->steps->GetCount(), 4u);
    ASSERT_EQ(ref.energies.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        const _gstep* s = m->steps->Item(k);
        EXPECT_FALSE(s->noEnergy1) << k;
        // With a decimal point in every locale.
        wxString expected = wxString::Format("SCF Energy = %.6f", ref.energies[k]);
        // wxString::Format may write the decimal sign of the current locale. Replacing a comma
        // brings the expected text to the point that EnergyText is to show; the text has no other
        // comma that this could change.
        expected.Replace(",", ".");
        EXPECT_EQ(EnergyText(m->energy1Name, s->energy1, s->noEnergy1, 6), expected);
    }
    const _gstep* last = m->steps->Item(3);
    EXPECT_TRUE(last->noEnergy1);
    EXPECT_EQ(EnergyText(m->energy1Name, last->energy1, last->noEnergy1, 6), "SCF Energy: none at this step");
}

// A log of two jobs (--Link1--), CH2O and then CO2 optimised with its frequencies, opens the
// last job: its three atoms and its steps, nothing left over from the four atoms of the first.
TEST(GaussianOutput, EachJobOfALogStartsAFreshAtomList)
{
    GeometryWorld w;
    kxRegisterBuiltinImporters(w.core.importers);
    // The count is taken before opening so that the test can demand exactly one new document,
    // although the log holds two jobs.
    const int before = w.core.docList->CountItems();
    EXPECT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(TestData("gaussian/CH2O_CO2.log")), 0));
    ASSERT_EQ(w.core.docList->CountItems(), before + 1);
    mol* m = w.core.Get_Actmol()->CurMol();
    const GaussianReference ref = LoadReference(TestData("gaussian/CH2O_CO2.log.ref"));
    ASSERT_EQ(m->steps->GetCount(), ref.steps);
    // curStep counts from 1 while positions are indexed from 0. With n steps, the last one shown
    // is curStep == n, and its coordinates are at index n - 1, as in the loop below.
    EXPECT_EQ(m->curStep, int(ref.steps));
    kxGotAtoms got;
    for (kvo_atom* a : *m->atoms) {
        const veca* p = a->GetPosRef(int(ref.steps) - 1);
        got.atoms.push_back({kxElementSymbol(a->GetType()), {p->x, p->y, p->z}});
    }
    EXPECT_EQ(CompareWithExpect(got, ref.last, 1e-6), "");
    EXPECT_TRUE(m->info.Contains("3 Atoms found\n")) << m->info;
    // The vibrations are those of CO2: one mode set over its three atoms.
    ASSERT_TRUE(m->hasVibrations);
    ASSERT_EQ(m->freqSets.GetCount(), 1u);
    // A displacement list of 3 shows that the mode was sized by the atoms of the second job. Atoms
    // carried over from the first job would make it longer.
    EXPECT_EQ(m->freqSets.Item(0)->modes.Item(0)->disp.GetCount(), 3u);
}

// An orientation block of water in the layout of Gaussian 98 and later.
std::string Orientation(const char* kind, double shift)
{
    // The shift moves the oxygen alone, and only in z, which marks a block so that a test can tell
    // which one was read: a shift of 0.01 gives z = 0.127, a shift of 5 gives 5.117. The inner
    // rules have four dashes and the closing one many more, which the periodic test relies on to
    // find the end of the table.
    std::ostringstream s;
    s << "                         " << kind << "\n ----\n Center Atomic Atomic Coordinates (Angstroms)\n"
      << " Number Number Type X Y Z\n ----\n";
    s << "      1          8           0        0.000000    0.000000    " << 0.117 + shift << "\n";
    s << "      2          1           0        0.000000    0.757000   -0.469000\n";
    s << "      3          1           0        0.000000   -0.757000   -0.469000\n";
    s << " ---------------------------------------------------------------------\n";
    return s.str();
}

// Builds a small log from the blocks the reader knows and checks what each one leaves in the
// molecule. The text holds two input orientations with their own SCF and MP2 energies, and one
// standard orientation between them that must not become a step.
TEST(GaussianOutput, BlocksOfTheLayout)
{
    // The standard orientation is shifted by 5 so that a reader taking it by mistake shows up at
    // once, as a third step or as an oxygen at z = 5.117. The charges, dipole and point group
    // stand between the two input orientations, so they must survive the start of the second step.
    const std::string text = Orientation("Input orientation:", 0) + Orientation("Standard orientation:", 5) +
                             " SCF Done:  E(RHF) =  -76.0107465155     A.U. after   11 cycles\n"
                             " E2 =    -0.2044567815D+00 EUMP2 =    -0.76215203297D+02\n"
                             " Mulliken atomic charges:\n              1\n     1  O   -0.869931\n     2  H    0.434965\n"
                             "     3  H    0.434966\n Sum of Mulliken charges\n"
                             " Dipole moment (Debye):\n    X=     0.0000    Y=     0.0000    Z=    -2.1490  Tot=     2.1490\n"
                             " Full point group                 C2V     NOp   4\n" +
                             Orientation("Input orientation:", 0.01) +
                             " SCF Done:  E(RHF) =  -76.0200000000     A.U. after   5 cycles\n"
                             " E2=  -0.2D+00 EUMP2= -0.7661D+02\n";
    QcWorld w;
    QcRead r(w, w.Put("water.log", text), "gaussian", GAUSSIAN_MODE_OUT03);
    mol* m = r.m;
    // The input orientations are the steps; the standard one is passed over.
    ASSERT_EQ(m->steps->GetCount(), 2u);
    EXPECT_EQ(m->curStep, 2);
    // Index 1 is the second input orientation: 0.117 + 0.01 = 0.127. The value goes through text,
    // but it is short enough to be written in full, so it can be compared as a double.
    EXPECT_DOUBLE_EQ(m->atoms->Item(0)->GetPosRef(1)->z, 0.127);
    EXPECT_DOUBLE_EQ(m->steps->Item(0)->energy1, -76.0107465155);
    EXPECT_DOUBLE_EQ(m->steps->Item(1)->energy1, -76.02);
    // Both forms of the MP2 line store the energy.
    EXPECT_DOUBLE_EQ(m->steps->Item(0)->energy2, -76.215203297);
    EXPECT_DOUBLE_EQ(m->steps->Item(1)->energy2, -76.61);
    EXPECT_DOUBLE_EQ(m->atoms->Item(0)->GetCharge1(0), -0.869931);
    EXPECT_NE(m->atoms->Item(0)->GetDShow(0) & 4, 0);
    EXPECT_DOUBLE_EQ(m->dipole[2], -2.149);
    EXPECT_DOUBLE_EQ(m->dipoleAbs, 2.149);
    EXPECT_EQ(m->pointGroup, "C2V");
    // The whole text is compared, so the wording, the order of the lines and the absence of any
    // further line are all fixed here. A change to the reader's summary has to be made here as
    // well.
    EXPECT_EQ(m->info, "3 Atoms found\n2 Steps found\nMulliken Charge\nSCF Energy\nMP2 Energy\nDipole\nPointgrp C2V\n");
}

// Reads the same water twice under the same route line. Only the second text has the rows with
// atomic number -2, so the crystal can come from nothing else.
TEST(GaussianOutput, PeriodicRunBecomesACrystal)
{
    {
        QcWorld w;  // the functional alone makes no crystal
        QcRead r(w, w.Put("mol.log", " #P PBEPBE/6-31G\n" + Orientation("Standard orientation:", 0)), "gaussian",
                 GAUSSIAN_MODE_OUT03);
        EXPECT_FALSE(r.m->cell);
        EXPECT_EQ(r.m->dataKind & DATA_CRYSTAL, 0);
        EXPECT_NE(r.m->dataKind & DATA_MOLECULE, 0);
    }
    std::string block = Orientation("Standard orientation:", 0);
    // Puts the three lattice rows inside the table, just above its closing rule. The search from
    // the end looks for a blank and five dashes, which only the closing rule has, as the inner
    // rules stop at four.
    block.insert(block.rfind(" -----"), "      4         -2           0        5.000000    0.000000    0.000000\n"
                                        "      5         -2           0        0.000000    6.000000    0.000000\n"
                                        "      6         -2           0        0.000000    0.000000    7.000000\n");
    QcWorld w;
    QcRead r(w, w.Put("pbc.log", " #P PBEPBE/6-31G\n" + block), "gaussian", GAUSSIAN_MODE_OUT03);
    mol* m = r.m;
    ASSERT_TRUE(m->cell);
    // The table has six rows, but the three with -2 are cell vectors and must not be counted as
    // atoms.
    EXPECT_EQ(m->atoms->GetCount(), 3u);
    // The vectors (5, 0, 0), (0, 6, 0) and (0, 0, 7) lie along the axes, so the cell lengths are
    // simply 5, 6 and 7 and the angles are right angles. Space group 1 is the one without
    // symmetry.
    EXPECT_NEAR(double(m->cell->GetXLatt()), 5.0, 1e-12);
    EXPECT_NEAR(double(m->cell->GetZLatt()), 7.0, 1e-12);
    EXPECT_NEAR(double(m->cell->GetGamma()), 90.0, 1e-9);
    EXPECT_EQ(m->cell->GetSpaceGroup(), 1);
    EXPECT_NE(m->dataKind & DATA_CRYSTAL, 0);
    EXPECT_EQ(m->curGStep->atomLagen->GetCount(), 3u);
}

// Writes an orbital table whose numbers tell their place, then checks that the columns come out as
// orbitals with the right energy, basis function and atom. The table prints seven orbitals, but
// NBsUse gives 4 and the set must stop there.
TEST(GaussianOutput, OrbitalPrintout)
{
    // Seven orbitals in groups of five and two, over four basis functions of two atoms.
    std::ostringstream s;
    s << Orientation("Input orientation:", 0) << "     4 basis functions,    10 primitive gaussians\n";
    s << " NBsUse=     4 1.00D-06\n     Molecular Orbital Coefficients:\n";
    const char* labels[2] = {"                     (A1)--O   (A1)--O   (B2)--O   (A1)--V   (B1)--V\n",
                             "                     (A1)--V   (B2)--V\n"};
    for (int group = 0; group < 2; ++group) {
        const int g = group ? 2 : 5;
        s << "                   1 2 3 4 5\n" << labels[group] << "     Eigenvalues --";
        // Orbital j of a group has the running number 5 * group + j, and its energy is -1 + 0.5
        // times that number. The first group gives -1, -0.5, 0, 0.5 and 1, the second 1.5 and 2.
        for (int j = 0; j < g; ++j) s << "  " << -1.0 + 0.5 * (5 * group + j);
        s << "\n";
        const char* rows[4] = {"   1 1   O  1S  ", "   2        2PX ", "   3        3Dxy", "   4 2   H  1S  "};
        for (int r = 0; r < 4; ++r) {
            s << rows[r];
            // The coefficient encodes row and orbital: 0.1 for each row and 0.01 for each orbital.
            // Row 3 of orbital 2 is 0.32, so a swapped row and column would not go unnoticed.
            for (int j = 0; j < g; ++j) s << "  " << 0.1 * r + 0.01 * (5 * group + j);
            s << "\n";
        }
    }
    s << "     Density Matrix:\n";
    QcWorld w;
    QcRead r(w, w.Put("mo.log", s.str()), "gaussian", GAUSSIAN_MODE_OUT03);
    ASSERT_EQ(r.m->orbitalSets.GetCount(), 1u);
    const _orbital_set* set = r.m->orbitalSets.Item(0);
    ASSERT_EQ(set->orbitals.GetCount(), 4u);  // NBsUse
    // Both numbers count from 1. The labels end in O, O, O, V, V, so orbital 3 is the last
    // occupied one and orbital 4 the first empty one.
    EXPECT_EQ(set->first, 3);
    EXPECT_EQ(set->second, 4);
    for (int j = 0; j < 4; ++j) {
        const _molec_orb* o = set->orbitals.Item(size_t(j));
        EXPECT_DOUBLE_EQ(o->energy, -1.0 + 0.5 * j);
        ASSERT_EQ(o->coef.GetCount(), 4u);
        // The codes are those Get_OrbZahl gives for the row labels: 1S is 10, 2PX is 21 and 3Dxy
        // is 37. The second and third rows name no atom and so stay with the oxygen, index 0; the
        // fourth starts atom 2, index 1.
        EXPECT_EQ(std::vector<int>(o->aoIdx.begin(), o->aoIdx.end()), (std::vector<int>{10, 21, 37, 10}));
        EXPECT_EQ(std::vector<int>(o->atomIdx.begin(), o->atomIdx.end()), (std::vector<int>{0, 0, 0, 1}));
        // The last coefficient comes from row 3, hence 0.3 + 0.01 j. It would differ if rows of
        // the second group had been mixed into the first.
        EXPECT_NEAR(o->coef[3], 0.3 + 0.01 * j, 1e-12);
    }
    EXPECT_TRUE(r.m->info.Contains("1 Orbital-Sets found\nwith 4 Orbitals found\n")) << r.m->info;
}

// In the known labels the tens digit is the shell and the last digit tells the function within it,
// with 0 for an s function. Upper and lower case are read alike, and two spellings may share a
// code, as 3ZZ and 3Dz2 do with 35. Labels that are empty, incomplete like "2P" or not in the
// table give 0.
TEST(GaussianOutput, OrbitalLabelCodes)
{
    struct Row {
        const char* label;
        int code;
    };
    for (const Row& r : {Row{"1S", 10}, Row{"2PX", 21}, Row{"2pz", 23}, Row{"3Dxy", 37}, Row{"3Dx2y2", 36}, Row{"4S", 40},
                         Row{"3ZZ", 35}, Row{"3XX", 0}, Row{"7S", 0}, Row{"3Dz2", 35}, Row{"2P", 0}, Row{"", 0}})
        EXPECT_EQ(Get_OrbZahl(r.label), r.code) << r.label;
}

TEST(GaussianOutput, DataFilesBesideTheOutput)
{
    QcWorld w;
    const std::string log = w.Put("water.log", Orientation("Input orientation:", 0));
    // The files must be in place before the log is read, because the reader looks for them then.
    // The checkpoint has the name of the log, the cubes do not and are still found. The cube of
    // zero bytes gets no page, so four files make three pages.
    w.Put("water.fchk", "checkpoint\n");
    w.Put("a.cube", "cube\n");
    w.Put("b.cube", "cube\n");
    w.Put("empty.cube", "");
    QcRead r(w, log, "gaussian", GAUSSIAN_MODE_OUT03);
    ASSERT_TRUE(r.m->surfData);
    ASSERT_EQ(r.m->surfData->PageCount(), 3u);
    // The checkpoint comes first and the cubes after it. The page kinds differ, 7 for the
    // checkpoint and 11 for a cube, and the lines in info follow the same order.
    EXPECT_EQ(r.m->surfData->Page(0)->dataKind, 7);
    EXPECT_EQ(r.m->surfData->Page(0)->dataMode, 16384);
    EXPECT_EQ(r.m->surfData->Page(1)->dataKind, 11);
    EXPECT_TRUE(r.m->info.EndsWith("Gauss FCHK-Module\nGaussian Cube-Module\nGaussian Cube-Module\n")) << r.m->info;
    // The checkpoint page reads as no data.
    EXPECT_EQ(r.importer->Read_IsoData(r.m, r.m->surfData->Page(0)), -1);
    // Neither the empty cube nor the attempt to read the checkpoint may bring up a message.
    EXPECT_TRUE(w.rec.ui.Messages().empty());
}

// Gaussian 09 and 16 write "Mulliken charges:" and "Dipole moment (field-independent basis,
// Debye):"; they are read as the older wordings are (the values are those of water-g16.log).
TEST(GaussianOutput, ChargesAndDipoleOfBothWordings)
{
    const std::string g16 = ReadFile(TestData("gaussian/water-g16.log"));
    // The older form is made from the real log by changing the two headings alone, so both runs
    // must give the same numbers and any difference comes from the wording.
    std::string older = g16;
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{" Mulliken charges:\n", " Mulliken atomic charges:\n"},
          {"Dipole moment (field-independent basis, Debye):", "Dipole moment (Debye):"}})
        older.replace(older.find(from), from.size(), to);
    // g16 is const and older is not, so their addresses have different types. The cast makes them
    // equal, which the braced list needs to find its element type.
    for (const std::string* text : {&g16, static_cast<const std::string*>(&older)}) {
        SCOPED_TRACE(text == &g16 ? "Gaussian 16" : "older wording");
        QcWorld w;
        bool valid = false;
        auto doc = QcOpen(w, w.Put("water.log", *text), &valid);
        ASSERT_TRUE(valid);
        mol* m = doc->CurMol();
        EXPECT_EQ(m->fileType, FMT_GAUSSIAN);
        ASSERT_EQ(m->atoms->GetCount(), 3u);
        EXPECT_TRUE(m->hasCharge1);
        EXPECT_EQ(m->charge1Name, "Mulliken Charge");
        // The three charges add up to zero, as they must for neutral water: -0.867305 + 0.433652 +
        // 0.433653.
        const double charges[3] = {-0.867305, 0.433652, 0.433653};
        for (size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(m->atoms->Item(i)->GetCharge1(0), charges[i]) << i;
        EXPECT_TRUE(m->hasDipole);
        EXPECT_DOUBLE_EQ(m->dipole[0], 0.0);
        EXPECT_DOUBLE_EQ(m->dipole[1], 0.0);
        EXPECT_DOUBLE_EQ(m->dipole[2], -2.0919);
        EXPECT_DOUBLE_EQ(m->dipoleAbs, 2.0919);
    }
}

// ---------------------------------------------------------------- input files

TEST(GaussianInput, CartesianAndZMatrixInputs)
{
    // Each input has an expectation file beside it. The zmatrix flag picks the way of comparing:
    // atom by atom for Cartesian input, by distances for a Z-matrix.
    struct Case {
        const char* file;
        const char* expect;
        bool zmatrix;
    };
    const Case cases[] = {
        {"gaussian/input-ase.com", "gaussian/input-ase.expect", false},
        {"gaussian/ethanol-zmat.com", "gaussian/ethanol-zmat.expect", true},
        {"gaussian/benzene-zmat.com", "gaussian/benzene-zmat.expect", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QcWorld w;
        QcRead r(w, TestData(c.file), "gaussian", GAUSSIAN_MODE_INPUT);
        ASSERT_TRUE(r.Valid());
        EXPECT_EQ(r.m->hasZMatrix, c.zmatrix);
        EXPECT_EQ(r.m->info, "");
        EXPECT_NE(r.m->dataKind & DATA_MOLECULE, 0);
        // Open Babel writes its Cartesian coordinates to 1e-5 A; ASE's atoms are as written.
        const kxExpect want = LoadExpect(TestData(c.expect));
        if (!c.zmatrix) {
            EXPECT_EQ(CompareWithExpect(r.Atoms(0), want), "");
            // Atoms of Cartesian input keep the number 0, while those of a Z-matrix are numbered
            // from 1, as the check at the end of the loop shows.
            EXPECT_EQ(r.m->atoms->Item(0)->GetNum(), 0);
            continue;
        }
        // Open Babel places its Z-matrix in its own orientation: compare the shape.
        ASSERT_EQ(r.m->atoms->GetCount(), want.atoms.size());
        // Takes each pair of atoms once, with j < i. Distances do not change when a molecule is
        // turned or moved, so two placements of the same Z-matrix can be compared without laying
        // one over the other.
        for (size_t i = 0; i < want.atoms.size(); ++i)
            for (size_t j = 0; j < i; ++j) {
                const veca* p = r.m->atoms->Item(i)->GetPosRef(0);
                const veca* q = r.m->atoms->Item(j)->GetPosRef(0);
                const double* a = want.atoms[i].pos;
                const double* b = want.atoms[j].pos;
                EXPECT_NEAR(veca_distance(p, q), std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 2e-4) << i << "-" << j;
            }
        EXPECT_EQ(r.m->atoms->Item(0)->GetNum(), 1);
    }
}

// Gaussian inputs as Open Babel writes them (make_obabel_inputs.py), opened through detection: a
// first line "!Put Keywords Here, ..." (a comment to Gaussian) before the route "#", which asks
// for no ZMAT. The molecule section decides: a first atom line with the label alone is a
// Z-matrix. A route that asks for ZMAT still decides by itself.
TEST(GaussianInput, OpenBabelInputsOpenThroughDetection)
{
    const std::string zmat = ReadFile(TestData("gaussian/obabel-zmat.com"));
    // Works on its own copy, so zmat stays as read for the cases after it. If the text to replace
    // is missing, the failure is recorded and the text comes back unchanged, which avoids an
    // exception while the table of cases is being built.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos);
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string text;
        const char* expect;
        bool zmatrix;
    };
    const Case cases[] = {
        {"Cartesian", ReadFile(TestData("gaussian/obabel-cartesian.com")), "gaussian/obabel-cartesian.expect", false},
        {"Z-matrix", zmat, "gaussian/obabel-zmat.expect", true},
        {"Z-matrix, link-0 line and a route without ZMAT",
         replaced(zmat, "!Put Keywords Here, check Charge and Multiplicity.\n#\n", "%chk=e.chk\n# B3LYP/6-31G* opt\n"),
         "gaussian/obabel-zmat.expect", true},
        {"Z-matrix, several comment lines and a route with ZMAT",
         replaced(zmat, "\n#\n", "\n! second comment\n# B3LYP/6-31G* ZMAT\n"), "gaussian/obabel-zmat.expect", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QcWorld w;
        bool valid = false;
        auto doc = QcOpen(w, w.Put("ethanol.com", c.text), &valid);
        ASSERT_TRUE(valid);
        mol* m = doc->CurMol();
        EXPECT_EQ(m->fileType, FMT_GAUSSIAN);
        EXPECT_TRUE(m->info.StartsWith("Gaussian Input\n")) << m->info;
        EXPECT_EQ(m->hasZMatrix, c.zmatrix);
        // Opening must ask and tell the user nothing, not even about the comment lines or the
        // unusual route.
        EXPECT_TRUE(w.rec.ui.entries.empty());
        const kxExpect want = LoadExpect(TestData(c.expect));
        ASSERT_EQ(m->atoms->GetCount(), want.atoms.size());
        const int step = m->curStep - 1;
        if (!c.zmatrix) {
            // Open Babel writes its coordinates to 1e-5 A.
            kxGotAtoms got;
            for (kvo_atom* a : *m->atoms) {
                const veca* p = a->GetPosRef(step);
                got.atoms.push_back({kxElementSymbol(a->GetType()), {p->x, p->y, p->z}});
            }
            // A coordinate written to 1e-5 is off by at most 5e-6, so a tolerance of 6e-6 leaves
            // room for that rounding and almost nothing else.
            EXPECT_EQ(CompareWithExpect(got, want, 6e-6), "");
            continue;
        }
        // Open Babel places a Z-matrix in its own orientation: the shape is compared.
        for (size_t i = 0; i < want.atoms.size(); ++i) {
            EXPECT_EQ(kxElementSymbol(m->atoms->Item(i)->GetType()), want.atoms[i].symbol);
            for (size_t j = 0; j < i; ++j) {
                const double* a = want.atoms[i].pos;
                const double* b = want.atoms[j].pos;
                // With coordinates rounded to 1e-5, the difference between two atoms can be off by
                // 1e-5 along each axis. Over three axes that is at most 1.73e-5 in the distance,
                // just inside the 2e-5 allowed.
                EXPECT_NEAR(veca_distance(m->atoms->Item(i)->GetPosRef(step), m->atoms->Item(j)->GetPosRef(step)),
                            std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 2e-5)
                    << i << "-" << j;
            }
        }
    }
}

// Inputs in the forms Gaussian reads, opened through detection: a route over two lines before a
// Z-matrix (l-cysteine.inp, as Open Babel places it), atoms given by atomic number, fields
// separated by commas, a title over two lines, freeze codes before the coordinates, ghost atoms
// (each told by its name and line) and lines of a form feed, which are blank lines.
// An atom whose name or number names no element refuses the input in one message naming it and
// its line: it would be an atom that nothing shows or writes.
TEST(GaussianInput, FormsGaussianReads)
{
    // The blank line at the end closes the molecule section. The case that adds ghosts cuts off
    // this last line break first, as the ghosts would otherwise stand after the end of the
    // section.
    const std::string water = "O 0.0 0.0 0.117\nH 0.0 0.757 -0.467\nH 0.0 -0.757 -0.467\n\n";
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> types;  // empty: refused
        // For an input that opens, this is the whole message, and an empty text means that no
        // message may appear. For a refused input it is a part that the single message must
        // contain.
        const char* message;
    };
    const Case cases[] = {
        {"route over two lines, Z-matrix", ReadFile(TestData("gaussian/l-cysteine.inp")),
         {6, 8, 8, 1, 6, 1, 6, 7, 1, 16, 1, 1, 1, 1}, ""},
        {"atomic numbers", "# HF/6-31G\n\nwater\n\n0 1\n8 0.0 0.0 0.117\n1 0.0 0.757 -0.467\n1 0.0 -0.757 -0.467\n\n",
         {8, 1, 1}, ""},
        {"commas", "# HF/6-31G\n\nwater\n\n0,1\nO,0.000,0.000,0.117\nH,0.0,0.757,-0.467\nH,0.0,-0.757,-0.467\n\n",
         {8, 1, 1}, ""},
        {"title over two lines, route over two", "%mem=1GB\n# HF/6-31G\n# opt\n\nwater\nsecond title line\n\n0 1\n" + water,
         {8, 1, 1}, ""},
        {"freeze codes and a ghost", "# HF/6-31G\n\nwater\n\n0 1\nO 0 0.0 0.0 0.117\nH -1 0.0 0.757 -0.467\n"
                                     "H 0 0.0 -0.757 -0.467\nBq 0 0.0 0.0 1.5\n\n",
         {8, 1, 1}, "Line 9: \"Bq\" is a ghost or a dummy, no atom: it is left out."},
        {"three ghosts, each named", "# HF/6-31G\n\nwater\n\n0 1\n" + water.substr(0, water.size() - 1) +
                                         "Bq 0.0 0.0 1.5\nH-Bq 0.0 0.0 -1.5\nX 1.0 0.0 0.0\n\n",
         {8, 1, 1},
         "3 places of the input are ghosts or dummies, no atoms: \"Bq\" (line 9), \"H-Bq\" (line 10) and \"X\" "
         "(line 11) are left out."},
        {"form feed lines between the sections", "# HF/6-31G\n\f\nwater\n\f\n0 1\n" + water, {8, 1, 1}, ""},
        {"a translation vector, which is no atom", "# PBC\n\nchain\n\n0 1\nH 0.0 0.0 0.0\nH 0.0 0.0 0.74\nTv 0.0 0.0 2.0\n\n",
         {1, 1}, ""},
        {"unknown symbol", "# HF/6-31G\n\nwater\n\n0 1\nO 0.0 0.0 0.117\nZz 0.0 0.757 -0.467\nH 0.0 -0.757 -0.467\n\n",
         {}, "Line 7: \"Zz\" is no element."},
        {"atomic number 150", "# HF/6-31G\n\nwater\n\n0 1\n8 0.0 0.0 0.117\n150 0.0 0.757 -0.467\n\n", {},
         "Line 7: \"150\" is no element."},
        {"unknown label in a Z-matrix", "# HF/6-31G ZMAT\n\nwater\n\n0 1\nO\nQq 1 0.96\nH 1 0.96 2 104.5\n\n", {},
         "Line 7: \"Qq\" is no element."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QcWorld w;
        bool valid = false;
        auto doc = QcOpen(w, w.Put("water.com", c.text), &valid);
        if (c.types.empty()) {
            // A refusal may show as a failed opening or as a document without atoms; both are
            // accepted. The document is looked at only if the opening was valid.
            EXPECT_FALSE(valid && !doc->CurMol()->atoms->IsEmpty());
            ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
            EXPECT_NE(w.rec.ui.Messages()[0].Find(c.message), wxNOT_FOUND) << w.rec.ui.Messages()[0];
            continue;
        }
        ASSERT_TRUE(valid);
        if (*c.message) {
            // A ghost is left out, and told.
            ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
            EXPECT_EQ(w.rec.ui.Messages()[0], c.message);
        } else {
            EXPECT_TRUE(w.rec.ui.Messages().empty()) << w.rec.ui.Messages()[0];
        }
        mol* m = doc->CurMol();
        std::vector<int> types;
        for (kvo_atom* a : *m->atoms) types.push_back(a->GetType());
        EXPECT_EQ(types, c.types);
        // The three-atom cases are all the same water, whichever form they are written in. The
        // others, the 14 atoms of cysteine and the chain of two hydrogens, have no such geometry
        // to compare.
        if (c.types.size() != 3) continue;
        const veca* o = m->atoms->Item(0)->GetPosRef(m->curStep - 1);
        const veca* h = m->atoms->Item(1)->GetPosRef(m->curStep - 1);
        // Tells whether the fields were read from the right column: had the freeze code of "H -1
        // 0.0 0.757 -0.467" been taken as x, then y would be 0. The O-H distance follows from
        // 0.757 in y and 0.117 + 0.467 = 0.584 in z, about 0.956.
        EXPECT_NEAR(h->y, 0.757, 1e-12);
        EXPECT_NEAR(veca_distance(o, h), std::hypot(0.757, 0.584), 1e-12);
    }
    // A cube whose atom has atomic number 150 is refused the same way; with 8 it opens.
    for (const char* z : {"150", "8"}) {
        SCOPED_TRACE(z);
        QcWorld w;
        bool valid = false;
        const std::string cube = std::string("cube\nvalues\n 1 0.0 0.0 0.0\n 2 0.5 0.0 0.0\n 2 0.0 0.5 0.0\n 2 0.0 0.0 0.5\n ") + z +
                                 " 0.0 0.0 0.0 0.0\n 1 2 3 4 5 6 7 8\n";
        auto doc = QcOpen(w, w.Put("x.cube", cube), &valid);
        if (std::string(z) == "8") {
            ASSERT_TRUE(valid);
            ASSERT_EQ(doc->CurMol()->atoms->GetCount(), 1u);
            EXPECT_EQ(doc->CurMol()->atoms->Item(0)->GetType(), 8);
            continue;
        }
        EXPECT_FALSE(valid && !doc->CurMol()->atoms->IsEmpty());
        ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
        EXPECT_NE(w.rec.ui.Messages()[0].Find("Line 7: \"150\" is no element."), wxNOT_FOUND) << w.rec.ui.Messages()[0];
    }
    // The two-line route's Z-matrix is the molecule Open Babel places, in its own orientation.
    QcWorld w;
    bool valid = false;
    auto doc = QcOpen(w, TestData("gaussian/l-cysteine.inp"), &valid);
    ASSERT_TRUE(valid);
    const kxExpect want = LoadExpect(TestData("gaussian/l-cysteine.expect"));
    mol* m = doc->CurMol();
    ASSERT_EQ(m->atoms->GetCount(), want.atoms.size());
    EXPECT_TRUE(m->hasZMatrix);
    for (size_t i = 0; i < want.atoms.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            const double* a = want.atoms[i].pos;
            const double* b = want.atoms[j].pos;
            EXPECT_NEAR(veca_distance(m->atoms->Item(i)->GetPosRef(m->curStep - 1), m->atoms->Item(j)->GetPosRef(m->curStep - 1)),
                        std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 2e-4)
                << i << "-" << j;
        }
}

// Comment lines alone, or comment lines before a line that is no route, make no Gaussian input.
TEST(GaussianInput, CommentLinesAloneOpenNothing)
{
    for (const char* text : {"!only a comment\n!and another\n", "!comment\nnot a route\n\ntitle\n\n0 1\nC 0 0 0\n",
                             "!comment\n\x01\x02\xff\xfe binary\n"}) {
        SCOPED_TRACE(text);
        QcWorld w;
        bool valid = true;
        auto doc = QcOpen(w, w.Put("bad.com", text), &valid);
        // The opening may fail, or may end in some other file type; what must not happen is a
        // valid Gaussian document. valid starts as true, so a result that was never set would not
        // pass as a refusal.
        EXPECT_FALSE(valid && doc->CurMol()->fileType == FMT_GAUSSIAN);
    }
}

// Writes the same kind of water in several notations of the Z-matrix and compares bond lengths and
// angle, which do not depend on where the reader places the molecule.
TEST(GaussianInput, ZMatrixForms)
{
    const std::string head = "%chk=water.chk\n# B3LYP/6-31G* opt=z-matrix\n\nwater\n\n0 1\n";
    struct Case {
        const char* what;
        std::string body;
        double d1, d2, angle;
    };
    // In the last case R is -0.9, so "-R" stands for 0.9, and both distances are 0.9 since a
    // distance has no sign. The angle is 90 because it is its own supplement: it stays 90
    // whichever side of the oxygen the negative length puts the first hydrogen on.
    const Case cases[] = {
        {"variables after a blank line", "O\nH 1 R\nH 1 R 2 A\n\nR=0.96\nA=104.5\n", 0.96, 0.96, 104.5},
        {"a Variables: line and blank-separated values", "O\nH 1 R\nH 1 R 2 A\nVariables:\nR 0.96\nA 104.5\n", 0.96,
         0.96, 104.5},
        {"blanks around the equals sign", "O\nH 1 R\nH 1 R 2 A\n\nR = 0.96\nA= 104.5\n", 0.96, 0.96, 104.5},
        {"references by label", "O1\nH2 O1 R\nH3 O1 R H2 A\n\nR=0.96\nA=104.5\n", 0.96, 0.96, 104.5},
        {"a name with a sign takes the value negated", "O\nH 1 R\nH 1 -R 2 A\n\nR=-0.9\nA=90\n", 0.9, 0.9, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QcWorld w;
        QcRead r(w, w.Put("water.com", head + c.body), "gaussian", GAUSSIAN_MODE_INPUT);
        ASSERT_EQ(r.m->atoms->GetCount(), 3u);
        veca* o = r.m->atoms->Item(0)->GetPosRef(0);
        veca* h1 = r.m->atoms->Item(1)->GetPosRef(0);
        veca* h2 = r.m->atoms->Item(2)->GetPosRef(0);
        EXPECT_NEAR(veca_distance(h1, o), c.d1, 1e-9);
        EXPECT_NEAR(veca_distance(h2, o), c.d2, 1e-9);
        // The oxygen is the middle argument, as the corner of the angle, and the result is in
        // degrees.
        EXPECT_NEAR(Calc_Winkel(h1, o, h2), c.angle, 1e-7);
        EXPECT_TRUE(r.m->hasZMatrix);
        // One Z-matrix is kept with the molecule, with one row for each of the three atoms,
        // besides the positions worked out from it.
        EXPECT_EQ(r.m->zmatList.GetCount(), 1u);
        EXPECT_EQ(r.m->zmatList.Item(0)->GetCount(), 3u);
    }
    QcWorld w;
    // The route still says opt=z-matrix, but the first atom line has coordinates, and that
    // decides. The third atom stands after a blank line and must be read too.
    QcRead cart(w, w.Put("c.com", head + "O 0 0 0\nH 0 0.757 0.587\n\nH 0 -0.757 0.587\n"), "gaussian", GAUSSIAN_MODE_INPUT);
    EXPECT_EQ(cart.m->atoms->GetCount(), 3u);  // Cartesian after all, to the end of the file
    EXPECT_FALSE(cart.m->hasZMatrix);
    QcWorld w2;
    QcRead none(w2, w2.Put("n.com", "no route line\n"), "gaussian", GAUSSIAN_MODE_INPUT);
    EXPECT_FALSE(none.Valid());
}

// ---------------------------------------------------------------- cube files

TEST(GaussianCube, CubesReadAsAseReadsThem)
{
    for (const char* name : {"co-ase", "elec"}) {
        SCOPED_TRACE(name);
        QcWorld w;
        const std::string path = TestData(std::string("cube/") + name + ".cube");
        QcRead r(w, path, "gaussian", GAUSSIAN_MODE_CUBE);
        ASSERT_TRUE(r.Valid());
        const CubeRef ref = LoadCubeRef(TestData(std::string("cube/") + name + ".ref"));
        mol* m = r.m;
        ASSERT_EQ(m->atoms->GetCount(), ref.atoms.size());
        for (size_t i = 0; i < ref.atoms.size(); ++i) {
            EXPECT_EQ(m->atoms->Item(i)->GetType(), ref.atoms[i].first);
            EXPECT_EQ(m->atoms->Item(i)->GetNum(), int(i) + 1);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR((&m->atoms->Item(i)->GetPosRef(0)->x)[k], ref.atoms[i].second[size_t(k)], 1e-6);
        }
        ASSERT_TRUE(m->cell);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(double(m->cell->boxVec[i][k]), ref.n[i] * ref.axis[i][k], 1e-6);
        ASSERT_TRUE(m->surfData);
        ASSERT_EQ(m->surfData->PageCount(), 1u);
        kxGridPage* page = m->surfData->Page(0);
        EXPECT_EQ(page->dataKind, 11);
        EXPECT_EQ(r.importer->Read_IsoData(m, page), 1);
        EXPECT_EQ(page->gridSize[0], ref.n[0]);
        EXPECT_EQ(page->gridSize[2], ref.n[2]);
        EXPECT_EQ(page->nPoints, int64_t(ref.n[0]) * ref.n[1] * ref.n[2]);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(page->gridOrigin[k], ref.origin[k], 1e-6);
        ASSERT_TRUE(page->data);
        // The reference holds chosen points as pairs of page index and value. The tolerance is
        // 1e-9 for values up to 1 in size and grows with larger ones, where an absolute limit
        // would ask for more digits than the text carries.
        for (const auto& v : ref.values) EXPECT_NEAR(page->data[v.first], v.second, 1e-9 * std::max(1.0, std::fabs(v.second)));
        EXPECT_NEAR(page->dataMin, ref.range[0], 1e-12);
        // The upper limit is the larger of the highest value and the size of the lowest, so it
        // covers a field that reaches further below zero than above.
        EXPECT_NEAR(page->dataMax, std::max(ref.range[1], std::fabs(ref.range[0])), 1e-12);
        EXPECT_EQ(page->dataMode, 1);
        EXPECT_EQ(page->isoValue, 0.5);
        EXPECT_EQ(m->info, wxString::Format("%d Atoms found\n", int(ref.atoms.size())));
    }
}

// A hand-made cube: two atoms, a grid of n points per axis of `step` Bohr, `sets` values per
// point (value of set s at file position p: p + 1000 s, or `value(p, s)`), `perLine` per line.
std::string HandCube(int n[3], double step, int sets, int perLine, double (*value)(long, int))
{
    std::ostringstream s;
    // A negative atom count is how a cube file announces several orbitals: a list with their
    // number and their indexes then follows the atoms. With one value per point the count is
    // positive and there is no such list.
    s << "comment\ncomment\n" << (sets > 1 ? -2 : 2) << " 0.0 0.0 0.0\n";
    for (int k = 0; k < 3; ++k) s << n[k] << " " << (k == 0 ? step : 0) << " " << (k == 1 ? step : 0) << " " << (k == 2 ? step : 0) << "\n";
    s << "8 8.0 0.0 0.0 0.0\n1 1.0 0.0 0.0 1.8\n";
    if (sets > 1) {
        s << sets;
        // The list breaks after the first index: two sets give "2 5" on one line and "6" on the
        // next. A reader has to go by the count, not by the end of the line.
        for (int k = 0; k < sets; ++k) s << (k == 1 ? "\n" : " ") << 5 + k;
        s << "\n";
    }
    const long total = long(n[0]) * n[1] * n[2] * sets;
    // The values of one grid point stand together, one for each set. With two sets, file position
    // 7 is point 7 / 2 = 3 and set 7 % 2 = 1, which the caller's function may write as 1003.
    for (long p = 0; p < total; ++p) s << value(p / sets, int(p % sets)) << ((p + 1) % perLine == 0 ? "\n" : " ");
    s << "\n";
    return s.str();
}

TEST(GaussianCube, OrbitalsBecomePagesAndValuesLandXFastest)
{
    // Three different sizes, so that mixed-up axes give wrong values and not the same ones by
    // chance. The grid has 60 points.
    int n[3] = {3, 4, 5};
    // The lambda captures nothing, which lets it be passed to HandCube as a plain function
    // pointer. The offset of 1000 for the second set keeps its values apart from the first, which
    // end at 59.
    auto value = [](long p, int s) { return double(p) + 1000.0 * s; };
    // Six numbers a line or one must make no difference, as line breaks do not belong to the data.
    for (int perLine : {6, 1}) {
        QcWorld w;
        const std::string path = w.Put("orb.cube", HandCube(n, 0.5, 2, perLine, value));
        QcRead r(w, path, "gaussian", GAUSSIAN_MODE_CUBE);
        ASSERT_TRUE(r.m->surfData);
        // Reading the first page fills the pages of both sets; the loop below looks at page 1
        // without a read of its own.
        EXPECT_EQ(r.importer->Read_IsoData(r.m, r.m->surfData->Page(0)), 1);
        ASSERT_EQ(r.m->surfData->PageCount(), 2u);
        EXPECT_EQ(r.m->surfData->selected, 1);
        EXPECT_EQ(r.m->surfData->Page(1)->title, "orb.cube");
        for (int set = 0; set < 2; ++set) {
            const kxGridPage* page = r.m->surfData->Page(size_t(set));
            for (long p = 0; p < 60; ++p) {
                // The file runs through z fastest and x slowest, while the page holds x fastest.
                // Position 27 gives iz = 2, iy = 5 % 4 = 1 and ix = 1, so its value belongs at 1 +
                // 1 * 3 + 2 * 12 = 28.
                const long iz = p % 5, iy = (p / 5) % 4, ix = p / 20;
                EXPECT_EQ(page->data[ix + iy * 3 + iz * 12], double(p) + 1000.0 * set) << perLine << " " << p;
            }
        }
    }
}

TEST(GaussianCube, GridCellAndRanges)
{
    {
        int n[3] = {40, 40, 40};
        QcWorld w;
        // The values repeat every seven points, from 0.0001 at p % 7 == 0 to 0.0001 + 0.3499 =
        // 0.35 at p % 7 == 6. Both ends are known exactly and come up many times among the 64000
        // points.
        QcRead r(w, w.Put("big.cube", HandCube(n, 0.25, 1, 6, [](long p, int) { return 0.0001 + 0.3499 * (p % 7) / 6.0; })),
                 "gaussian", GAUSSIAN_MODE_CUBE);
        ASSERT_TRUE(r.m->cell);
        EXPECT_NEAR(double(r.m->cell->GetXLatt()), 5.291772111941798, 1e-12);  // 40 x 0.25 Bohr of 0.5291772111941798 A
        EXPECT_NEAR(double(r.m->cell->GetAlpha()), 90.0, 1e-12);
        kxGridPage* page = r.m->surfData->Page(0);
        r.importer->Read_IsoData(r.m, page);
        EXPECT_EQ(page->nPoints, 64000);
        EXPECT_NEAR(page->dataMin, 0.0001, 1e-12);
        EXPECT_NEAR(page->dataMax, 0.35, 1e-12);
    }
    {
        int n[3] = {2, 3, 4};
        QcWorld w;
        // The values alternate between -0.2 and 0.1. The lowest stays -0.2, but the upper limit
        // becomes 0.2, the size of the lowest, and not the highest value 0.1.
        QcRead r(w, w.Put("orbital.cube", HandCube(n, 0.5, 1, 6, [](long p, int) { return -0.2 + 0.3 * (p % 2); })),
                 "gaussian", GAUSSIAN_MODE_CUBE);
        kxGridPage* page = r.m->surfData->Page(0);
        r.importer->Read_IsoData(r.m, page);
        EXPECT_NEAR(page->dataMin, -0.2, 1e-12);
        EXPECT_NEAR(page->dataMax, 0.2, 1e-12);
    }
}

// A cube's grid point (i, j, k) lies at origin + i·a + j·b + k·c (the step vectors, in Bohr): the
// isosurface of a field that is linear in space must be the plane of its level, in Ångström,
// wherever the document puts the cube's cell (n steps per axis) and grid origin. The field is
// X + 2Y of each point's own Cartesian place, so the exact answer is the plane X + 2Y = level.
TEST(GaussianCube, IsosurfaceLiesWhereTheGridPointsAre)
{
    // The three sizes differ, the origin is not zero, and the third axis leans in x and y. A
    // swapped axis, a lost origin or a cell taken as right-angled would each move the surface off
    // the plane.
    const int n[3] = {7, 6, 5};
    const double origin[3] = {-1.5, 0.75, 2.0};
    const double axis[3][3] = {{0.30, 0.0, 0.0}, {0.0, 0.25, 0.0}, {0.10, 0.05, 0.35}};
    auto place = [&](int i, int j, int k, int c) {
        return (origin[c] + i * axis[0][c] + j * axis[1][c] + k * axis[2][c]) * kxBohr;
    };
    std::ostringstream text;
    text.imbue(std::locale::classic());
    // Seventeen digits bring a double back unchanged from its text. With the default of six, the
    // rounding alone would exceed the 1e-9 asked for at the end.
    text.precision(17);
    text << "linear field\nX + 2Y in Angstrom\n1 " << origin[0] << " " << origin[1] << " " << origin[2] << "\n";
    for (int a = 0; a < 3; ++a) text << n[a] << " " << axis[a][0] << " " << axis[a][1] << " " << axis[a][2] << "\n";
    text << "8 8.0 0.0 0.0 0.0\n";
    double lo = 1e300, hi = -1e300;
    for (int i = 0; i < n[0]; ++i)
        for (int j = 0; j < n[1]; ++j)
            for (int k = 0; k < n[2]; ++k) {
                // k is the innermost loop, as a cube file has its third axis running fastest. In
                // Bohr the field is 0.3 i + 0.5 j + 0.2 k, because the origin gives -1.5 + 2 *
                // 0.75 = 0. It therefore runs from 0 to 1.8 + 2.5 + 0.8 = 5.1 Bohr, about 2.70
                // Ångström.
                const double v = place(i, j, k, 0) + 2 * place(i, j, k, 1);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                text << v << "\n";
            }
    QcWorld w;
    QcRead r(w, w.Put("linear.cube", text.str()), "gaussian", GAUSSIAN_MODE_CUBE);
    ASSERT_TRUE(r.Valid());
    kxGridPage* page = r.m->surfData->Page(0);
    ASSERT_EQ(r.importer->Read_IsoData(r.m, page), 1);
    // isoValue is a fraction of the range from rangeMin to rangeMax, not a field value. The limits
    // are therefore set by hand to those found above, and 0.4 means 0.4 * 5.1 = 2.04 Bohr, about
    // 1.08 Ångström.
    const double level = lo + 0.4 * (hi - lo);
    page->rangeMin = lo;
    page->rangeMax = hi;
    page->isoValue = 0.4;
    ASSERT_TRUE(r.doc.Create_Isosurface(page, 0));
    ASSERT_EQ(page->surfaces.size(), 1u);
    const CIsoSurface& s = *page->surfaces[0];
    // Without this the loop over the vertices could pass by checking nothing.
    ASSERT_GT(s.m_vertexCount, 10u);
    for (unsigned v = 0; v < s.m_vertexCount; ++v) {
        // A vertex takes four doubles, of which the first two are x and y, counted from the
        // surface's own grid origin. That origin has to be added to get back to the document's
        // coordinates. Linear interpolation along a grid edge is exact for a linear field, so a
        // tolerance of 1e-9 is fair.
        const double* p = &s.m_vertex[size_t(v) * 4];
        const double x = p[0] + s.m_gridOrigin[0], y = p[1] + s.m_gridOrigin[1];
        EXPECT_NEAR(x + 2 * y, level, 1e-9) << "vertex " << v;
    }
}

TEST(GaussianCube, BrokenCubes)
{
    // The start shared by most cases: two comment lines and one atom with the origin at zero. The
    // three axis lines and the atom must follow.
    const std::string head = "c\nc\n1 0 0 0\n";
    struct Case {
        const char* what;
        std::string text;
        bool opens;     // the document reads its atoms
        // Looked at only when the file opens. With -1 the page must stay without data; with 1 the
        // value at index is compared.
        int readResult;
        int64_t index;  // a value checked after a read
        double value;
    };
    // Opening and reading can fail apart from each other. The grid of 2000 x 2000 x 2000 would
    // need 8,000,000,000 values from a tiny file: its atoms are read, but the values are refused.
    // The binary case passes its length of 11, since a plain literal would end at the first zero
    // byte.
    const Case cases[] = {
        {"counts of 0 refused", head + "0 0.5 0 0\n2 0 0.5 0\n2 0 0 0.5\n8 8 0 0 0\n1 2 3\n", false, -1, 0, 0},
        {"negative counts refused", head + "-2 0.5 0 0\n2 0 0.5 0\n2 0 0 0.5\n8 8 0 0 0\n", false, -1, 0, 0},
        {"a grid larger than the file refused", head + "2000 0.5 0 0\n2000 0 0.5 0\n2000 0 0 0.5\n8 8 0 0 0\n1\n", true,
         -1, 0, 0},
        // 2 x 2 x 2 points: the third value of the file is the point (0, 1, 0), index 2.
        {"a file cut short leaves zeros", head + "2 0.5 0 0\n2 0 0.5 0\n2 0 0 0.5\n8 8 0 0 0\n1 2 3\n", true, 1, 2, 3.0},
        {"a file cut short leaves zeros", head + "2 0.5 0 0\n2 0 0.5 0\n2 0 0 0.5\n8 8 0 0 0\n1 2 3\n", true, 1, 7, 0.0},
        {"values past the grid are not kept", head + "1 0.5 0 0\n1 0 0.5 0\n2 0 0 0.5\n8 8 0 0 0\n1 2 3 4 5\n", true, 1,
         1, 2.0},
        {"cut in the header", "c\nc\n1 0 0 0\n2 0.5 0 0\n", false, -1, 0, 0},
        {"binary bytes", std::string("\x01\x02\x03\n\xff\xfe\n\0\0\0\n", 11), false, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QcWorld w;
        const std::string path = w.Put("broken.cube", c.text);
        QcRead r(w, path, "gaussian", GAUSSIAN_MODE_CUBE);
        EXPECT_EQ(r.Valid(), c.opens);
        if (!c.opens) {
            // A file that does not open gives one message, and the rest of the loop is skipped
            // because there is no page to read.
            EXPECT_EQ(w.rec.ui.Messages().size(), 1u);
            continue;
        }
        kxGridPage* page = r.m->surfData->Page(0);
        EXPECT_EQ(r.importer->Read_IsoData(r.m, page), c.readResult);
        if (c.readResult == 1) {
            // Checked first, so that a wrongly sized grid ends the test before memory past the
            // page is read.
            ASSERT_LT(c.index, page->nPoints);
            EXPECT_EQ(page->data[c.index], c.value);
        } else {
            EXPECT_EQ(page->data, nullptr);
        }
    }
}

TEST(GaussianCube, MissingFileIsToldAndLeavesThePageEmpty)
{
    int n[3] = {2, 2, 2};
    QcWorld w;
    const std::string path = w.Put("gone.cube", HandCube(n, 0.5, 1, 6, [](long p, int) { return double(p); }));
    QcRead r(w, path, "gaussian", GAUSSIAN_MODE_CUBE);
    ASSERT_TRUE(r.Valid());
    // The file is deleted between opening and reading. Atoms and page are there already, but the
    // values are fetched from disk only when the page is read, so this is where the loss has to be
    // noticed and told.
    std::remove(path.c_str());
    kxGridPage* page = r.m->surfData->Page(0);
    EXPECT_EQ(r.importer->Read_IsoData(r.m, page), -1);
    EXPECT_EQ(page->data, nullptr);
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(w.rec.ui.Messages()[0], "Can not find file " + wxString(path) + "!\n");
}

}  // namespace

// ---------------------------------------------------------------- the module dialog

namespace {

// Stands in for the dialog window and counts how often the reader asks for it to be hidden.
struct ModuleHost : kxQCModuleHost {
    int hidden = 0;
    void HideModule() override { ++hidden; }
};

// Keeps the titles of the crystal dialogs asked for and opens no window, so a test can check both
// that one was wanted and how many.
struct CrystalOps : kxFrameOps {
    std::vector<wxString> shown;
    void ShowCrystalDialog(KorvixMolecule*, const wxString& title) override { shown.push_back(title); }
};

// Counts how often part occurs in text. The search goes on one character after each hit, so
// overlapping hits would count too; the whole lines it is used for cannot overlap.
size_t GaussianCount(const wxString& text, const wxString& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != wxString::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(GaussianModule, ControlsOfAnOutputWithTwoCubes)
{
    QcWorld w;
    const std::string log = w.Put("water.log", Orientation("Input orientation:", 0));
    const std::string cube = ReadFile(TestData("cube/co-ase.cube"));
    w.Put("a.cube", cube);
    w.Put("b.cube", cube);
    QcRead r(w, log, "gaussian", GAUSSIAN_MODE_OUT03);
    ASSERT_TRUE(r.Valid());
    // The importer is held by its base class. The cast reaches the module functions and the
    // orbital counters that belong to this reader.
    auto* reader = dynamic_cast<gaussian*>(r.importer.get());
    ASSERT_NE(reader, nullptr);
    // Reading the log has already written such lines for the two cubes. The later checks therefore
    // count what OpenModule adds to them: two lines for each call.
    const size_t before = GaussianCount(r.m->info, "Gaussian Cube-Module\n");

    ModuleHost host;
    kxQCControls c;
    ASSERT_TRUE(reader->OpenModule(&host, &c));
    EXPECT_EQ(c.pageEntries, wxArrayString(2, std::vector<wxString>{"Cube", "Cube"}.data()));
    EXPECT_TRUE(c.densityEnabled);
    EXPECT_TRUE(c.pageChoiceEnabled);
    EXPECT_EQ(c.pageSelection, 0);
    EXPECT_FALSE(c.spectra);
    EXPECT_FALSE(c.cellThings);
    EXPECT_EQ(GaussianCount(r.m->info, "Gaussian Cube-Module\n"), before + 2);
    // Every building of a module dialog adds the lines again.
    reader->OpenModule(&host, &c);
    EXPECT_EQ(GaussianCount(r.m->info, "Gaussian Cube-Module\n"), before + 4);

    // Close (and the main window's close request) hide the dialog; the orbital buttons only move
    // the current orbital within its limits.
    reader->Dialog_Action(ID_GAUSS_CLOSE, nullptr);
    reader->Dialog_Action(6575, nullptr);
    EXPECT_EQ(host.hidden, 2);
    // The log has no orbitals, so the count is set by hand to give the buttons a range to move in.
    reader->orbitalCount = 4;
    // Each row starts from where the one before it ended, so the order matters. With four
    // orbitals, HOMO goes to 2 and LUMO to 3; going up stops at 4 and going down stops at 0, and
    // the repeated rows at both ends show that a further press changes nothing.
    const std::pair<int, int> steps[] = {{ID_GAUSS_HOMO, 2},        {ID_GAUSS_ORBITAL_UP, 3}, {ID_GAUSS_ORBITAL_UP, 4},
                                         {ID_GAUSS_ORBITAL_UP, 4},  {ID_GAUSS_LUMO, 3},       {ID_GAUSS_ORBITAL_DOWN, 2},
                                         {ID_GAUSS_ORBITAL_DOWN, 1}, {ID_GAUSS_ORBITAL_DOWN, 0}, {ID_GAUSS_ORBITAL_DOWN, 0}};
    for (const auto& s : steps) {
        reader->Dialog_Action(s.first, nullptr);
        EXPECT_EQ(reader->curOrbital, s.second) << s.first;
    }
    EXPECT_TRUE(w.rec.ui.Messages().empty());
}

TEST(GaussianModule, CellThingsOfACubeMakeACrystalOfFractionalAtoms)
{
    QcWorld w;
    CrystalOps ops;
    // The cell button opens the crystal dialog through these operations, so the recorder has to be
    // in place before the button is used.
    w.core.ops = &ops;
    const std::string path = TestData("cube/co-ase.cube");
    QcRead r(w, path, "gaussian", GAUSSIAN_MODE_CUBE);
    ASSERT_TRUE(r.Valid());
    w.core.Do_Input_Defaults(&r.doc, 0, 1, 0);  // the atoms are shown, as opening leaves them
    auto* reader = dynamic_cast<gaussian*>(r.importer.get());
    ModuleHost host;
    kxQCControls c;
    reader->OpenModule(&host, &c);
    EXPECT_TRUE(c.cellThings);
    EXPECT_EQ(c.pageEntries.GetCount(), 1u);

    reader->Dialog_Action(ID_GAUSS_CELL, nullptr);
    EXPECT_EQ(ops.shown, std::vector<wxString>{"Cube-Crystal"});
    // By hand: the cube's cell is n steps along each (orthogonal) axis, so an atom's fractional
    // coordinate is its position over the cell length.
    const CubeRef ref = LoadCubeRef(TestData("cube/co-ase.ref"));
    // The same pointer is used again at the end of the test, which relies on the second press
    // emptying this list and not putting a new one in its place.
    atomL* lagen = r.m->curGStep->atomLagen.get();
    ASSERT_EQ(lagen->GetCount(), ref.atoms.size());
    for (size_t i = 0; i < ref.atoms.size(); ++i) {
        EXPECT_EQ(lagen->Item(i)->GetType(), ref.atoms[i].first);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR((&lagen->Item(i)->GetPosRef(0)->x)[k], ref.atoms[i].second[size_t(k)] / (ref.n[k] * ref.axis[k][k]),
                        1e-6);
    }

    // Without atoms there is nothing to make a crystal of.
    r.m->atoms->Clear();
    // The second press must end in a message alone: the number of dialogs stays at one, and the
    // crystal atoms of the first press are gone, so no crystal outlives the atoms it was made
    // from.
    reader->Dialog_Action(ID_GAUSS_CELL, nullptr);
    EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"No definitions yet.\nFirst open the Density Dialog!"});
    EXPECT_EQ(ops.shown.size(), 1u);
    EXPECT_TRUE(lagen->IsEmpty());
}
