// Names of elements as the files of every reader write them, opened as File > Open opens them:
// deuterium and tritium, written D and T, are hydrogen that keeps its label.
#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "import/BuiltinImporters.h"
#include "model/GeometryFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ElementNamesWorld : GeometryWorld {
    TempDir dir;
    ElementNamesWorld() { kxRegisterBuiltinImporters(core.importers); }
    bool Open(const std::string& name, const std::string& text)
    {
        WriteFile(dir.file(name), text);
        return kxCharFileOpen(&core, wxString::FromUTF8(dir.file(name)), 0);
    }
};

}  // namespace

// Heavy water in the readers that take element symbols: D and T (also as the first letters of a
// label, "D1") are hydrogen, as ASE reads them; every atom is kept, the hydrogen isotopes as
// hydrogen with the file's name of them where the reader keeps the labels.
TEST(ElementNames, DeuteriumAndTritiumAreHydrogen)
{
    const struct {
        const char* name;
        std::string text;
        bool labels;  // the reader keeps the file's names of its atoms: they are these
        std::vector<std::string> labelsOf = {};
    } cases[] = {
        {"water.xyz", "3\nheavy water\nO 0.0 0.0 0.117\nD 0.0 0.757 -0.467\nT 0.0 -0.757 -0.467\n", true, {"D", "T"}},
        {"water.cif",
         "data_w\n_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n_cell_angle_alpha 90\n"
         "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\nloop_\n"
         "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
         "O1 O 0.5 0.5 0.5117\nD1 D 0.5 0.5757 0.4533\nT1 T 0.5 0.4243 0.4533\n",
         true, {"D1", "T1"}},
        {"POSCAR",
         "heavy water\n1.0\n10 0 0\n0 10 0\n0 0 10\nO D T\n1 1 1\nCartesian\n5 5 5.117\n5 5.757 4.533\n"
         "5 4.243 4.533\n",
         true, {"D", "T"}},
        {"water.com", "# HF/6-31G\n\nheavy water\n\n0 1\nO 0.0 0.0 0.117\nD 0.0 0.757 -0.467\nT 0.0 -0.757 -0.467\n\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ElementNamesWorld w;
        ASSERT_TRUE(w.Open(c.name, c.text));
        EXPECT_TRUE(w.rec.ui.Messages().empty()) << w.rec.ui.Messages()[0];
        KorvixMolecule* doc = w.core.Get_Actmol();
        ASSERT_NE(doc, &w.doc);
        int hydrogen = 0, oxygen = 0;
        std::vector<std::string> labels;
        for (kvo_atom* a : *doc->CurMol()->atoms) {
            EXPECT_TRUE(a->GetType() == 1 || a->GetType() == 8) << a->GetType();
            hydrogen += a->GetType() == 1;
            oxygen += a->GetType() == 8;
            if (a->GetType() == 1 && a->GetCLabel()) labels.push_back(a->GetCLabel()->ToStdString());
        }
        EXPECT_EQ(oxygen, 1);
        EXPECT_EQ(hydrogen, 2);
        if (c.labels) EXPECT_EQ(labels, c.labelsOf);
    }
}
