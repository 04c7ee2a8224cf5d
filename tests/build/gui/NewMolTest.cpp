// The Z-matrix builder window on a real main window: molecules typed into its fields and
// accepted, a fragment inserted through its fragment controls, the editor and the closing paths.
#include "app/gui/MainWindowFixture.h"
#include "build/gui/NewMol.h"
#include "build/gui/ZMatEdit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <cmath>
#include "base/kxConstants.h"

// The tests and their fixtures share a named namespace of the file's own: a test derives from
// its fixture, and compiled in a unity batch GCC wants the base no narrower in linkage than it.
namespace newmol_test {

class ZMatBuilderWindow : public MainWindow {
protected:
    NewMol* Open()
    {
        Fire(ID_NEW_ZMATRIX);
        KorvixMolecule* doc = frame->Get_Actmol();
        return doc ? doc->newMol : nullptr;
    }
    // Types a line into the fields (an entry of "-" is left alone) and presses Accept.
    static void Enter(ZMatPanel* p, const std::vector<const char*>& texts)
    {
        for (size_t f = 0; f < texts.size(); ++f)
            if (std::string(texts[f]) != "-") p->fields[f]->SetValue(texts[f]);
        Press(p, ID_ZMAT_ACCEPT);
    }
    static void Press(ZMatPanel* p, int id)
    {
        wxWindow* button = p->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->IsEnabled()) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    static void Activate(wxListCtrl* list, long row)
    {
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
        event.SetEventObject(list);
        event.m_itemIndex = row;
        list->GetEventHandler()->ProcessEvent(event);
    }
    static double Distance(mol* m, size_t i, size_t j)
    {
        const veca a = *m->atoms->Item(i)->GetPosRef(m->curStep - 1), b = *m->atoms->Item(j)->GetPosRef(m->curStep - 1);
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
};

TEST_F(ZMatBuilderWindow, BuildsWaterAndMethaneByTyping)
{
    NewMol* water = Open();
    ASSERT_NE(water, nullptr);
    EXPECT_TRUE(water->IsShown());
    EXPECT_EQ(water->GetTitle(), "New Molecule");
    EXPECT_EQ(water->notebook->GetPageText(0), "ZMatrix 1");
    ZMatPanel* p = water->panels[0];
    EXPECT_TRUE(p->textInput->GetValue());
    EXPECT_FALSE(p->textInput->IsEnabled());
    EXPECT_FALSE(p->remove->IsEnabled());
    EXPECT_TRUE(frame->Get_Actmol()->zmatPicking);

    Enter(p, {"O"});
    EXPECT_EQ(p->fields[ZF_DIST_REF]->GetValue(), "O1");
    EXPECT_FALSE(p->fields[ZF_DIST_REF]->IsEnabled());
    Enter(p, {"H", "-", "0.96"});
    p->fields[ZF_TYPE]->SetValue("H");
    p->fields[ZF_DIST_REF]->SetValue("O1");
    p->fields[ZF_DIST]->SetValue("0.96");
    EXPECT_TRUE(p->fields[ZF_ANGLE_REF]->IsEnabled());  // the distance row is complete
    Enter(p, {"-", "-", "-", "H2", "104.5"});
    mol* m = frame->Get_Actmol()->CurMol();
    ASSERT_EQ(m->atoms->GetCount(), 3u);
    EXPECT_NEAR(Distance(m, 0, 2), 0.96, 1e-9);
    EXPECT_NEAR(Distance(m, 1, 2), 2 * 0.96 * std::sin(104.5 / 2 * kxDegToRad), 1e-9);
    ASSERT_EQ(p->lineList->GetItemCount(), 3);
    EXPECT_EQ(p->lineList->GetItemText(2, ZC_C), "H2");
    EXPECT_TRUE(p->fields[ZF_TYPE]->GetValue().empty());

    // A second new Z-matrix document for methane.
    rec.ui.yesNoAnswers = {false};
    NewMol* methane = Open();
    ASSERT_NE(methane, nullptr);
    ASSERT_NE(methane, water);
    p = methane->panels[0];
    Enter(p, {"C"});
    Enter(p, {"H", "-", "1.09"});
    Enter(p, {"H", "C1", "1.09", "H2", "109.4712"});
    Enter(p, {"H", "C1", "1.09", "H2", "109.4712", "H3", "120"});
    Enter(p, {"H", "C1", "1.09", "H2", "109.4712", "H3", "-120"});
    m = frame->Get_Actmol()->CurMol();
    ASSERT_EQ(m->atoms->GetCount(), 5u);
    // A regular tetrahedron: every H-H distance is 1.09 * sqrt(8/3).
    for (size_t i = 1; i < 5; ++i)
        for (size_t j = i + 1; j < 5; ++j) EXPECT_NEAR(Distance(m, i, j), 1.09 * std::sqrt(8.0 / 3.0), 1e-4);
    EXPECT_EQ(p->lineList->GetItemText(4, ZC_DIHED), wxString::Format("%.2f", 240.0));
    EXPECT_EQ(frame->docList->CountItems(), 2);
}

TEST_F(ZMatBuilderWindow, InsertsAFragmentThroughItsControls)
{
    NewMol* b = Open();
    ASSERT_NE(b, nullptr);
    ZMatPanel* p = b->panels[0];
    rec.ui.fileAnswers = {wxString(TestData("build/methyl.frag"))};
    Press(p, ID_FRAG_OPEN);
    ASSERT_EQ(p->fragmentList->GetItemCount(), 1);
    EXPECT_EQ(p->fragmentList->GetItemText(0), "methyl");
    Activate(p->fragmentList, 0);
    EXPECT_EQ(p->fields[ZF_TYPE]->GetValue(), "C1");
    Press(p, ID_ZMAT_ACCEPT);
    EXPECT_EQ(p->fields[ZF_TYPE]->GetValue(), "H2");
    EXPECT_EQ(p->fields[ZF_DIST_REF]->GetValue(), "C1");
    Press(p, ID_ZMAT_ACCEPT);
    EXPECT_EQ(p->fields[ZF_TYPE]->GetValue(), "H3");
    Press(p, ID_ZMAT_ACCEPT);
    EXPECT_EQ(p->fields[ZF_TYPE]->GetValue(), "H4");
    Press(p, ID_ZMAT_ACCEPT);
    mol* m = frame->Get_Actmol()->CurMol();
    ASSERT_EQ(m->atoms->GetCount(), 4u);
    for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(Distance(m, 0, i), 1.09, 1e-9);
    EXPECT_EQ(b->form.fragNumber, 0);
    EXPECT_EQ(p->lineList->GetItemCount(), 4);

    // The row chosen in the list comes back into the fields; the Z-Matrix Editor shows nothing.
    Activate(p->lineList, 0);
    EXPECT_EQ(p->fields[ZF_TYPE]->GetValue(), "C1");
    EXPECT_TRUE(p->remove->IsEnabled());
    bool shown = false;
    b->runEditor = [&](wxDialog& d) {
        auto& editor = static_cast<ZMatEdit&>(d);
        shown = true;
        EXPECT_EQ(editor.GetTitle(), "Z-Matrix Editor");
        EXPECT_EQ(editor.table->GetColumnCount(), 8);
        EXPECT_EQ(editor.table->GetItemCount(), 0);
        for (wxTextCtrl* f : editor.fields) EXPECT_FALSE(f->IsEnabled());
        EXPECT_TRUE(editor.change[0]->IsEnabled());
    };
    Press(p, ID_ZMAT_EDITOR);
    EXPECT_TRUE(shown);
}

TEST_F(ZMatBuilderWindow, PageCloseOfAnEmptyBuilderClosesItsDocument)
{
    NewMol* b = Open();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(frame->docList->CountItems(), 1);
    Press(b->panels[0], ID_ZMAT_PAGE_CLOSE);
    wxYield();
    EXPECT_EQ(frame->docList->CountItems(), 0);

    b = Open();
    Enter(b->panels[0], {"C"});
    Press(b->panels[0], ID_ZMAT_PAGE_CLOSE);
    EXPECT_FALSE(b->IsShown());
    EXPECT_FALSE(frame->Get_Actmol()->zmatPicking);
    EXPECT_EQ(frame->docList->CountItems(), 1);
}

}  // namespace newmol_test
