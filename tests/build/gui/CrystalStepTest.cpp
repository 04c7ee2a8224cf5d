// The crystal module and its space-group finder opened on a step of a trajectory whose cell and
// positions change from step to step: what they show is the step the trajectory control shows,
// against pymatgen's and spglib's reading of the same step (tests/data/crystal/steps).
#include "app/gui/MainWindowFixture.h"

#include "analysis/gui/MStepDialog.h"
#include "build/gui/CrystDial.h"
#include "build/gui/Crystal.h"
#include "document/FCrysSymBase.h"
#include "document/gui/FCrysSymDialog.h"

#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace {

struct StepAtom {
    std::string symbol;
    double f[3];
};

struct StepCell {
    int group = 0;  // spglib's group where the step's cell is that group's own cell, else 0
    double cell[6] = {};
    std::vector<StepAtom> atoms;
};

// step-cells.txt: per source its steps, as the generator script wrote them.
std::map<std::string, std::vector<StepCell>> ReadSteps()
{
    std::map<std::string, std::vector<StepCell>> out;
    std::ifstream in(TestData("crystal/steps/step-cells.txt"));
    std::string line, source;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string key;
        s >> key;
        if (key == "source") {
            s >> source;
        } else if (key == "step") {
            StepCell c;
            std::string word;
            int n = 0, atoms = 0;
            s >> n >> word >> atoms >> word >> c.group;
            out[source].push_back(c);
        } else if (key == "cell") {
            for (double& v : out[source].back().cell) s >> v;
        } else if (key == "atom") {
            StepAtom a;
            s >> a.symbol >> a.f[0] >> a.f[1] >> a.f[2];
            out[source].back().atoms.push_back(a);
        }
    }
    return out;
}

// Fractional coordinates that name the same site of the cell (the program folds into 0..1).
bool SameSite(const double* a, const double* b, double tol)
{
    for (int k = 0; k < 3; ++k) {
        const double d = a[k] - b[k];
        if (std::fabs(d - std::round(d)) > tol) return false;
    }
    return true;
}

// Every expected atom is matched once by a shown one of its element, and no shown atom is left.
::testing::AssertionResult SameAtoms(const std::vector<StepAtom>& shown, const std::vector<StepAtom>& expected,
                                     double tol)
{
    if (shown.size() != expected.size())
        return ::testing::AssertionFailure() << shown.size() << " atoms shown, " << expected.size() << " in the step";
    std::vector<bool> used(shown.size(), false);
    for (const StepAtom& e : expected) {
        bool found = false;
        for (size_t k = 0; k < shown.size() && !found; ++k)
            if (!used[k] && shown[k].symbol == e.symbol && SameSite(shown[k].f, e.f, tol)) used[k] = found = true;
        if (!found)
            return ::testing::AssertionFailure()
                   << e.symbol << " " << e.f[0] << " " << e.f[1] << " " << e.f[2] << " is not shown";
    }
    return ::testing::AssertionSuccess();
}

std::vector<StepAtom> TableAtoms(wxListCtrl* list)
{
    std::vector<StepAtom> atoms;
    for (long r = 0; r < list->GetItemCount(); ++r) {
        StepAtom a;
        a.symbol = list->GetItemText(r, 0).ToStdString();
        for (int k = 0; k < 3; ++k) list->GetItemText(r, k + 1).ToCDouble(&a.f[k]);
        atoms.push_back(a);
    }
    return atoms;
}

// The finder's start values: the lines after "Atoms and positions:", symbol and x, y, z.
std::vector<StepAtom> StartAtoms(const wxString& text)
{
    std::vector<StepAtom> atoms;
    const int at = text.Find("Atoms and positions:");
    if (at == wxNOT_FOUND) return atoms;
    std::istringstream in(text.Mid(size_t(at)).AfterFirst('\n').ToStdString());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        StepAtom a;
        if (s >> a.symbol >> a.f[0] >> a.f[1] >> a.f[2]) atoms.push_back(a);
    }
    return atoms;
}

// The finder's start cell: the numbers of its lines "a/b/c: a / b / c" and "angles: al / be / ga".
std::vector<double> StartCell(const wxString& text)
{
    std::vector<double> v;
    for (const char* key : {"a/b/c:", "angles:"}) {
        const int at = text.Find(key);
        if (at == wxNOT_FOUND) return {};
        wxStringTokenizer words(text.Mid(size_t(at) + strlen(key)).BeforeFirst('\n'), " /");
        while (words.HasMoreTokens()) {
            double x = NAN;
            if (words.GetNextToken().ToCDouble(&x)) v.push_back(x);
        }
    }
    return v;
}

// The six lattice boxes of the page as numbers.
std::vector<double> LatticeBoxes(CrystDial* page)
{
    std::vector<double> v;
    for (int f : {CRYST_A, CRYST_B, CRYST_C, CRYST_ALPHA, CRYST_BETA, CRYST_GAMMA}) {
        double x = NAN;
        page->fields[f]->GetValue().ToCDouble(&x);
        v.push_back(x);
    }
    return v;
}

}  // namespace

// Rows: trajectories whose cell changes per step; columns: the step shown (first, a middle one,
// Last) and what the module and the finder show for it.
TEST_F(MainWindow, CrystalModuleAndFinderShowTheStepTheTrajectoryControlShows)
{
    const auto steps = ReadSteps();
    const char* sources[] = {"vasprun-lifepo4-relax.xml", "OUTCAR-rutile-breathing"};
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        ASSERT_TRUE(steps.count(source));
        const std::vector<StepCell>& want = steps.at(source);
        const int n = int(want.size());
        ASSERT_GE(n, 3);
        ASSERT_TRUE(kxCharFileOpen(frame, TestData(std::string("crystal/steps/") + source), 0));
        KorvixMolecule* doc = frame->Get_Actmol();
        ASSERT_NE(doc, nullptr);
        mol* record = doc->CurMol();
        ASSERT_EQ(int(record->steps->GetCount()), n);

        Fire(ID_TRAJ_CONTROL);
        MStepDialog* player = frame->StepDialog(doc);
        ASSERT_NE(player, nullptr);
        Crystal* dialog = nullptr;
        for (int shown : {1, (n + 1) / 2, n}) {
            SCOPED_TRACE("step " + std::to_string(shown));
            if (shown == n) {
                Press(player, ID_MSTEP_LAST);
            } else {
                Press(player, ID_MSTEP_FIRST);
                for (int k = 1; k < shown; ++k) Press(player, ID_MSTEP_NEXT);
            }
            ASSERT_EQ(record->curStep, shown);
            const StepCell& step = want[size_t(shown - 1)];

            // The module opened (or shown again) from the menu on this step.
            Fire(ID_MODULE_DIALOG);
            dialog = frame->CrystalDialog(doc);
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->IsShown());
            CrystDial* page = dialog->firstPage;
            EXPECT_TRUE(SameAtoms(TableAtoms(page->atomList), step.atoms, 1.5e-4));
            const std::vector<double> boxes = LatticeBoxes(page);
            for (int k = 0; k < 6; ++k) EXPECT_NEAR(boxes[size_t(k)], step.cell[k], 1.5e-4) << "lattice box " << k;

            // The finder starts from the same step and searches it.
            rec.ui.Clear();
            Press(dialog, ID_CRYSTAL_FIND_SPACEGROUP);
            FCrysSym* finder = dialog->symFinder;
            ASSERT_NE(finder, nullptr);
            const wxString start = finder->startBox->GetValue();
            EXPECT_TRUE(SameAtoms(StartAtoms(start), step.atoms, 1.5e-4)) << start;
            const std::vector<double> startCell = StartCell(start);
            ASSERT_EQ(startCell.size(), 6u) << start;
            for (int k = 0; k < 6; ++k) EXPECT_NEAR(startCell[size_t(k)], step.cell[k], 1e-4) << start;
            Press(finder, ID_FCRYS_SEARCH);
            EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{});
            if (step.group > 0)
                EXPECT_NE(finder->latticeBox->GetValue().Find(wxString::Format("Found: %d (", step.group)), wxNOT_FOUND)
                    << finder->latticeBox->GetValue();
            Press(finder, ID_FCRYS_CLOSE);
            Press(dialog, ID_CRYSTAL_CLOSE);
        }

        // A step changed while the module is shown is the step the module shows; a finder opened
        // before keeps the step it was opened on, as its start values show it.
        Press(player, ID_MSTEP_FIRST);
        Fire(ID_MODULE_DIALOG);
        ASSERT_TRUE(dialog->IsShown());
        Press(dialog, ID_CRYSTAL_FIND_SPACEGROUP);
        FCrysSym* finder = dialog->symFinder;
        ASSERT_NE(finder, nullptr);
        Press(player, ID_MSTEP_LAST);
        EXPECT_TRUE(SameAtoms(TableAtoms(dialog->firstPage->atomList), want.back().atoms, 1.5e-4));
        const std::vector<double> boxes = LatticeBoxes(dialog->firstPage);
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(boxes[size_t(k)], want.back().cell[k], 1.5e-4) << "lattice box " << k;
        Press(finder, ID_FCRYS_SEARCH);
        const double* first = want.front().cell;
        EXPECT_NE(finder->latticeBox->GetValue().Find(wxString::Format("%.3f %.3f %.3f", first[0], first[1], first[2])),
                  wxNOT_FOUND)
            << finder->latticeBox->GetValue();
        Press(finder, ID_FCRYS_CLOSE);
        Press(dialog, ID_CRYSTAL_CLOSE);
    }
}
