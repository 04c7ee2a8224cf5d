// Modules > "Configure GenericOutput": the template editor frame and its line dialog.
#include "app/gui/MainWindowFixture.h"

#include "document/FileOpen.h"
#include "script/gui/GomExport.h"

#include <wx/button.h>
#include <wx/listctrl.h>

namespace {

// The shown editor dialogs, newest last.
std::vector<gomExport*> Editors()
{
    std::vector<gomExport*> out;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<gomExport*>(w); d && !wxPendingDelete.Member(d)) out.push_back(d);
    return out;
}

}  // namespace

TEST_F(MainWindow, TemplateEditorOpensEmptyAndClosesWithoutWriting)
{
    Fire(ID_MODULE_GOM);
    EXPECT_TRUE(Editors().empty());  // no document, nothing to configure

    ASSERT_TRUE(kxCharFileOpen(frame, TestData("xyz/ethanol-two-frames.xyz"), 0));
    menus.Adjust_Menus();
    EXPECT_TRUE(Enabled(ID_MODULE_GOM));
    Fire(ID_MODULE_GOM);
    ASSERT_EQ(Editors().size(), 1u);
    gomExport* editor = Editors().back();
    EXPECT_TRUE(editor->IsShown());
    EXPECT_EQ(editor->GetTitle(), "GenericOutput Module");
    EXPECT_EQ(editor->lineList->GetItemCount(), 0);

    // "New Line" opens an empty line dialog; both buttons wait until it is finished.
    Press(editor, ID_GOM_NEW_LINE);
    ASSERT_NE(editor->lineDialog, nullptr);
    gomExportLine* line = editor->lineDialog;
    EXPECT_EQ(line->GetTitle(), "New Line");
    EXPECT_TRUE(line->IsShown());
    EXPECT_FALSE(editor->newLineButton->IsEnabled());
    EXPECT_FALSE(editor->saveButton->IsEnabled());
    Press(line, ID_GOM_LINE_FINISH);
    EXPECT_FALSE(line->IsShown());
    EXPECT_TRUE(editor->newLineButton->IsEnabled());
    EXPECT_EQ(editor->lineList->GetItemCount(), 0);

    // "Save" only hides the editor; opening it again builds a new one in its place.
    Press(editor, ID_GOM_SAVE);
    EXPECT_FALSE(editor->IsShown());
    Fire(ID_MODULE_GOM);
    ASSERT_EQ(Editors().size(), 1u);
    EXPECT_NE(Editors().back(), editor);
    EXPECT_TRUE(Editors().back()->saveButton->IsEnabled());
    // The line dialog of the editor that went stays harmless.
    Press(line, ID_GOM_LINE_CLOSE);
    EXPECT_FALSE(line->IsShown());
}
