// The symmetry module's work: rows of the point-group searches and the axis drawn for a row.
#include "model/GeometryFixture.h"
#include "model/kvobond.h"
#include "symmetry/SymmetryForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace {

// The atoms of one molecule of point-groups.txt (elements by symbol, shifted off the origin).
void AddMolecule(GeometryWorld& w, const std::string& name)
{
    std::istringstream in(ReadFile(TestData("symmetry/point-groups.txt")));
    in.imbue(std::locale::classic());
    std::string word, found, group;
    const std::map<std::string, int> z = {{"H", 1}, {"C", 6}, {"N", 7}, {"O", 8}};
    while (in >> word) {
        if (word != "molecule") {
            std::getline(in, word);
            continue;
        }
        size_t n;
        in >> found >> group >> n;
        for (size_t i = 0; i < n; ++i) {
            std::string s;
            double x, y, zz;
            in >> s >> x >> y >> zz;
            if (found == name) w.AddAtom(z.at(s), x, y, zz);
        }
        if (found == name) return;
    }
    ADD_FAILURE() << "no molecule " << name;
}

TEST(SymmetryForm, DrawsTheAxisThroughTheCentreOfAMoleculeOffTheOrigin)
{
    GeometryWorld w;
    AddMolecule(w, "H2O");
    kxSymmetryForm form(&w.helper);
    ASSERT_TRUE(form.Do_MolSym(w.structure));
    EXPECT_EQ(form.groupText, "C2v");
    EXPECT_EQ(form.classText, "mm2");
    ASSERT_EQ(form.rows.GetCount(), 1u);
    ASSERT_TRUE(form.rows[0].StartsWith("C2 "));
    ASSERT_TRUE(form.Draw_Element(w.structure, 0));

    ASSERT_EQ(w.structure->spezialBonds->GetCount(), 1u);
    kvo_bond* arrow = w.structure->spezialBonds->Item(0);
    const kxPoint3& a = form.finder->elemFirst[0];
    const kxPoint3& b = form.finder->elemSecond[0];
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    EXPECT_NEAR(arrow->GetScale(), 4 * len, 1e-9);
    EXPECT_NEAR(arrow->GetDX(), d[0], 1e-12);
    // The arrow starts 2.2 axis lengths before the centre of the atoms and runs through it.
    double centre[3] = {0, 0, 0};
    for (kvo_atom* at : *w.structure->atoms)
        for (int k = 0; k < 3; ++k) centre[k] += (&at->GetPosRef(0)->x)[k] / 3;
    EXPECT_NEAR(a[0], centre[0], 1e-9);
    const veca* start = arrow->GetAtomi()->GetPosRef(0);
    EXPECT_NEAR(start->x + 2.2 * d[0], centre[0], 1e-9);
    EXPECT_NEAR(start->y + 2.2 * d[1], centre[1], 1e-9);
    EXPECT_NEAR(start->z + 2.2 * d[2], centre[2], 1e-9);
    EXPECT_EQ(w.structure->spezialOwned->GetCount(), 2u);
    EXPECT_TRUE(w.rec.ui.Messages().empty());
}

TEST(SymmetryForm, RowsOfEveryKindAndSearch)
{
    GeometryWorld w;
    AddMolecule(w, "CO2");
    kxSymmetryForm form(&w.helper);
    ASSERT_TRUE(form.Do_MolSym(w.structure));
    EXPECT_EQ(form.groupText, "Duh");
    ASSERT_EQ(form.rows.GetCount(), 2u);
    EXPECT_TRUE(form.rows[0].StartsWith("Cu "));
    EXPECT_TRUE(form.rows[1].StartsWith("m_v "));

    // A plane is not drawn; the axis of the linear molecule is.
    EXPECT_FALSE(form.Draw_Element(w.structure, 1));
    EXPECT_TRUE(w.structure->spezialBonds->IsEmpty());
    EXPECT_TRUE(form.Draw_Element(w.structure, 0));
    kvo_bond* first = w.structure->spezialBonds->Item(0);

    // A second search puts its rows on top; the rows below it belong to the first search, whose
    // element data are gone, and draw nothing.
    ASSERT_TRUE(form.Do_MolSym(w.structure));
    ASSERT_EQ(form.rows.GetCount(), 4u);
    EXPECT_EQ(form.rows[2], form.rows[0]);
    EXPECT_FALSE(form.Draw_Element(w.structure, 2));
    EXPECT_FALSE(form.Draw_Element(w.structure, 7));
    EXPECT_EQ(w.structure->spezialBonds->Item(0), first);
    EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>(3, "Element not yet supported!\nSorry."));

    // Drawing another axis replaces the arrow; emptying the display frees it.
    EXPECT_TRUE(form.Draw_Element(w.structure, 0));
    EXPECT_EQ(w.structure->spezialBonds->GetCount(), 1u);
    w.structure->spezialTriangles->Append(new kvo_triangles());
    kxSymmetryForm::Clear_Display(w.structure);
    EXPECT_TRUE(w.structure->spezialBonds->IsEmpty());
    EXPECT_TRUE(w.structure->spezialOwned->IsEmpty());
    EXPECT_TRUE(w.structure->spezialTriangles->IsEmpty());
}

// Sixty atoms are searched without a question; a search stopped through the progress leaves the
// last search's group and rows as they were.
TEST(SymmetryForm, SearchesLargeMoleculesAndAStoppedSearchChangesNothing)
{
    GeometryWorld w;
    AddMolecule(w, "C60");
    kxSymmetryForm form(&w.helper);
    ASSERT_TRUE(form.Do_MolSym(w.structure));
    EXPECT_TRUE(w.rec.ui.Texts(kxRecorderUi::QUESTION).empty());
    EXPECT_EQ(form.groupText, "Ih");
    const wxArrayString rows = form.rows;
    const schoenflies* finder = form.finder.get();
    EXPECT_EQ(rows.GetCount(), 31u);

    int calls = 0;
    form.progress = [&](double) { return ++calls < 2; };
    EXPECT_FALSE(form.Do_MolSym(w.structure));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(form.groupText, "Ih");
    EXPECT_EQ(form.rows, rows);
    EXPECT_EQ(form.finder.get(), finder);
    EXPECT_EQ(form.search, 1);
}

}  // namespace
