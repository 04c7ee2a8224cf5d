// The GULP input writer: whole texts written back from GULP inputs read in (a molecule with a
// shell, connections and a library, a crystal with optimisation flags and species), the line of
// each kind of potential, and a potential that stops the writing.
#include "export/GulpInput.h"

#include "document/ImportMode.h"
#include "import/QcFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The text written for the GULP input `text` as it reads in.
std::string RoundTrip(const std::string& text, bool* ok = nullptr)
{
    QcWorld w;
    QcRead r(w, w.Put("in.gin", text), "GULP", GULP_MODE_INPUT);
    EXPECT_TRUE(r.Valid());
    // EXPECT_TRUE only records a failure and goes on, so this guard is what keeps a missing job
    // from being dereferenced below. On this path `ok` is left untouched, and a text that read in
    // without a job shows up in the caller as a mismatch with the empty string.
    if (!r.Valid() || !r.doc.gulpJob) return std::string();
    wxString out;
    const bool written = Make_InputFile(*r.doc.gulpJob, &r.doc, r.m, &out);
    if (ok) *ok = written;
    return std::string(out.utf8_str());
}

// Builds a potential record by hand, so that the line writer can be tested without a file or the
// dialog. The valueCount of the record is not set here.
std::unique_ptr<_gulp_pot> Pot(int bodies, int index, std::vector<wxString> values, std::vector<int> options,
                               std::vector<wxString> types)
{
    auto p = std::make_unique<_gulp_pot>();
    p->bodies = bodies;
    p->potIndex = index;
    // The texts are positional. Two- and three-body records start with the inner and the outer
    // cut-off, empty when not given. A form number such as "1 CH" and a switch such as "1 CB"
    // follow where the kind has them, and then the parameters.
    p->values = std::move(values);
    // The options are a flat list of key and value pairs, so the length must be even. In the cases
    // below key 3 is the energy unit (1 kcal, 2 kjmol), 4 the correction (1 ener, 2 grad), 1 the
    // scope (1 inter, 2 intra) and 2 the bonding (1 bond). A value of 0 adds no word to the line.
    p->options = std::move(options);
    p->atomTypes = std::move(types);
    return p;
}

}  // namespace

TEST(GulpInputWriter, MoleculeWithShellConnectionsAndLibrary)
{
    // The four atom lines are numbered 1 to 4 with the shell as 2, which makes the hydrogens 3 and
    // 4 in the connect lines.
    const std::string got = RoundTrip("single\n"
                                      "cartesian\n"
                                      "O core 0.0 0.0 0.1 0.9\n"
                                      "O shel 0.0 0.0 0.1 -2.9\n"
                                      "H core 0.0 0.75 -0.5 0.4\n"
                                      "H core 0.0 -0.75 -0.5 0.4\n"
                                      "connect 1 3 resonant\n"
                                      "connect 1 4 single\n"
                                      "species\n"
                                      "O core 0.9\n"
                                      "O shel -2.9\n"
                                      "H 0.4\n"
                                      "library catlow\n"
                                      "output xyz water\n");
    // The shell follows its core, so the connect lines keep the numbers of the file; a species
    // line without a kind word is a core.
    EXPECT_EQ(got,
              "single \n"
              "\n"
              "cartesian\n"
              "O core 0.000000 0.000000 0.100000 0.90 1.0000 0.0 1 1 1\n"
              "O shel 0.000000 0.000000 0.100000 -2.90 1.0000 0.0 1 1 1\n"
              "H core 0.000000 0.750000 -0.500000 0.40 1.0000 0.0 1 1 1\n"
              "H core 0.000000 -0.750000 -0.500000 0.40 1.0000 0.0 1 1 1\n"
              "\n"
              "Species\n"
              "O core 0.9\n"
              "O shel -2.9\n"
              "H core 0.4\n"
              "\n"
              "connect 1 3 resonant 0 0 0\n"
              "connect 1 4 single 0 0 0\n"
              "\n"
              "library catlow\n"
              "\n"
              "output xyz water\n");
}

TEST(GulpInputWriter, CrystalWithOptimisationFlags)
{
    const std::string got = RoundTrip("opti conp\n"
                                      "cell\n4.212 4.212 4.212 90 90 90\n"
                                      "frac\n"
                                      "Mg core 0 0 0 2.0\n"
                                      "O core 0.5 0.5 0.5 0.86902\n"
                                      "O shel 0.5 0.5 0.5 -2.86902\n"
                                      "space\n225\n"
                                      "species\nMg core 2.0\nO core 0.86902\nO shel -2.86902\n");
    // The order is the writer's own: the space group comes before the atoms although the input has
    // it after them. Flags the input does not give come out as 1, six for the cell and three for
    // each atom. Atom charges get at least two decimals but keep longer ones (2.0 becomes 2.00,
    // 0.86902 stays), while the species lines repeat the typed text.
    EXPECT_EQ(got,
              "opti \n"
              "\n"
              "cell\n"
              "4.212000 4.212000 4.212000 90.000 90.000 90.000 1 1 1 1 1 1 \n"
              "space\n"
              "225\n"
              "frac\n"
              "Mg core 0.000000 0.000000 0.000000 2.00 1.0000 0.0 1 1 1\n"
              "O core 0.500000 0.500000 0.500000 0.86902 1.0000 0.0 1 1 1\n"
              "O shel 0.500000 0.500000 0.500000 -2.86902 1.0000 0.0 1 1 1\n"
              "\n"
              "Species\n"
              "Mg core 2.0\n"
              "O core 0.86902\n"
              "O shel -2.86902\n"
              "\n");
}

TEST(GulpInputWriter, PotentialLines)
{
    struct Case {
        const char* name;
        std::unique_ptr<_gulp_pot> pot;
        const char* line;  // null: refused
    };
    // One- and two-body numbers are printed with six decimals, three- and four-body texts as
    // typed. The outer cut-off goes after the two-body parameters: {"0", "8", "9", "6", "0.01",
    // "3.4"} puts 9 6 behind the keyword and ends in 0.010000 3.400000 8.000000, without the zero
    // inner cut-off. An empty parameter and a zero one can differ: buckingham accepts "0" as its
    // last value but refuses "".
    Case cases[] = {
        {"morse in kJ/mol", Pot(2, GULP_POT_MORSE, {"", "", "1.5", "2.0", "1.2"}, {3, 2, 4, 0}, {"Si", "O"}),
         "morse  kjmol Si O 1.500000 2.000000 1.200000 \n"},
        {"intramolecular, bonded, outer cut-off",
         Pot(2, GULP_POT_BUCKINGHAM, {"", "10", "1000", "0.3", "0"}, {3, 0, 4, 1, 1, 2, 2, 1}, {"Mg", "O"}),
         "buckingham intra  bond ener Mg O 1000.000000 0.300000 0.000000 10.000000 \n"},
        {"inner cut-off without outer", Pot(2, GULP_POT_MORSE, {"1.0", "", "1", "2", "3"}, {3, 0, 4, 0}, {"A", "B"}),
         "morse  A B 1.000000 2.000000 3.000000 \n"},
        {"lennard-jones without exponents", Pot(2, GULP_POT_LENNARD, {"", "", "", "", "0.01", "3.4"}, {3, 0, 4, 0}, {"Ar", "Ar"}),
         "lennard epsilon  Ar Ar 0.010000 3.400000 \n"},
        {"lennard-jones 9-6", Pot(2, GULP_POT_LENNARD, {"0", "8", "9", "6", "0.01", "3.4"}, {3, 1, 4, 2}, {"Ar", "Ar"}),
         "lennard epsilon 9 6  kcal grad Ar Ar 0.010000 3.400000 8.000000 \n"},
        {"three-body with k3 and k4, rmin -1",
         Pot(3, GULP_POT_THREE, {"", "3.0", "0 CH", "2.0", "5", "3", "109.47", "", "", "1.8", "-1", "1.9", "0.5"},
             {3, 0}, {"Si", "O", "O"}),
         "three 5 3  Si O O 2.0 5 3 109.47 3.0 1.8 0.5 1.9 \n"},
        {"three-body k3 without k4",
         Pot(3, GULP_POT_THREE, {"", "3.0", "0 CH", "2.0", "5", "0", "109.47", "", "", "1.8", "", "1.9", ""}, {3, 0},
             {"Si", "O", "O"}),
         "three  Si O O 2.0 109.47 3.0 1.8 1.9 \n"},
        {"three-body cosine", Pot(3, GULP_POT_THREE, {"", "3.0", "3 CH", "2.0", "", "", "109.47"}, {3, 0}, {"Si", "O", "O"}),
         "three cosine Si O O 2.0 109.47 \n"},
        {"torsion esff with Dreiding",
         Pot(4, GULP_POT_TORSION, {"1 CH", "1 CB", "0.5", "3", "180", "2", "2.5", "2", "3"}, {3, 0, 1, 1},
             {"C", "C", "C", "C"}),
         "torsion inter  esff dreiding C C C C 0.5 180 3 2 2.5 2 3\n"},
        {"sw2 without jb", Pot(2, GULP_POT_SW2, {"", "", "0 CB", "7.05", "0.6", "11.6", ""}, {3, 0, 4, 1}, {"Si", "Si"}),
         "sw2  ener Si Si 7.050000  0.600000  11.600000  \n"},
        {"spring", Pot(1, GULP_POT_SPRING, {"2.5", ""}, {3, 0}, {"O"}), "spring O 2.500000 \n"},
        {"spring without K2", Pot(1, GULP_POT_SPRING, {"0", "1"}, {3, 0}, {"O"}), nullptr},
        {"buckingham missing C", Pot(2, GULP_POT_BUCKINGHAM, {"", "", "1000", "0.3", ""}, {3, 0, 4, 0}, {"A", "B"}), nullptr},
        {"coulomb", Pot(2, GULP_POT_COULOMB, {"", "12"}, {}, {"A", "B"}), "coulomb A B 12.000000 \n"},
        {"a kind without a line", Pot(3, GULP_POT_UFF3, {}, {3, 0}, {"A", "B", "C"}), ""},
    };
    // The records are held by unique_ptr, so a Case cannot be copied and the loop has to take it
    // by reference.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxString line, message;
        const bool ok = kxGulpPotentialLine(*c.pot, &line, &message);
        EXPECT_EQ(ok, c.line != nullptr);
        // A null line expects a refusal with a reason. An empty line is a different result: the
        // call succeeds and simply has nothing to write for that kind.
        if (c.line) {
            EXPECT_EQ(line, c.line);
        } else {
            EXPECT_FALSE(message.empty());
        }
    }
}

TEST(GulpInputWriter, RefusedPotentialStopsTheText)
{
    QcWorld w;
    QcRead r(w, w.Put("in.gin", "cartesian\nAr core 0 0 0\n"), "GULP", GULP_MODE_INPUT);
    ASSERT_TRUE(r.Valid());
    GulpJob& job = *r.doc.gulpJob;
    // Without key 4 in the options the line is written just as with a correction of 0.
    job.potList.push_back(Pot(2, GULP_POT_MORSE, {"", "", "1", "2", "3"}, {3, 0}, {"Ar", "Ar"}));
    wxString out;
    // This first run has to succeed, so that the later refusal can only come from the second
    // potential. It also leaves text in `out`, which the check for an empty text below relies on.
    ASSERT_TRUE(Make_InputFile(job, &r.doc, r.m, &out));
    EXPECT_TRUE(out.EndsWith("morse  Ar Ar 1.000000 2.000000 3.000000 \n"));
    // Both spring values are empty, so this record is refused although the morse potential before
    // it is still valid.
    job.potList.push_back(Pot(1, GULP_POT_SPRING, {"", ""}, {3, 0}, {"Ar"}));
    // Drops whatever reading and the first run may have reported, so that the count of one below
    // belongs to the refused run alone.
    w.rec.ui.Clear();
    EXPECT_FALSE(Make_InputFile(job, &r.doc, r.m, &out));
    EXPECT_TRUE(out.empty());
    // Has to be an ASSERT, since the next line reads the first message and would run past the end
    // of an empty list.
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(w.rec.ui.Messages()[0], "Spring Potential not possible due to wrong parameters!");
}
