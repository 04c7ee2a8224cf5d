// The export dialog without its widgets: the request and writer tables, what Apply and Save to
// File do, the proposed file names and the preview of a long text.
#include <gtest/gtest.h>

#include "ExportWorld.h"
#include "app/EventId.h"
#include "app/MenuTable.h"
#include "app/ModuleTable.h"
#include "export/ExportCore.h"
#include "document/LoadedScripts.h"
#include "script/ScriptFiles.h"

#include <memory>
#include <set>
#include <string>

TEST(ExportTables, EveryBuiltPanelHasItsWriter)
{
    std::size_t n = 0;
    const kxExportPanelRow* panels = kxExportPanels(&n);
    ASSERT_EQ(n, 30u);
    std::set<int> ids;
    for (std::size_t i = 0; i < n; ++i) {
        const kxExportPanelRow& row = panels[i];
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        EXPECT_EQ(kxFindExportPanel(row.id), &row);
        const kxExportWriterRow* writer = kxFindExportWriter(row.code);
        if (row.built && row.code != 0) {
            ASSERT_NE(writer, nullptr) << row.builder;
            EXPECT_NE(writer->run, nullptr) << row.builder;
        }
        // The menu offers an entry exactly when its panel is built.
        if (kxEventHandlerFor(row.id) == H_Open_Export) { EXPECT_EQ(kxCommandPending(row.id), !row.built) << row.builder; }
    }
    EXPECT_EQ(kxFindExportPanel(ID_EXPORT_PDB)->title, std::string("PDB Export"));
    EXPECT_EQ(kxFindExportPanel(6222), nullptr);  // reaches the handler without a panel
    std::size_t codes = 0;
    kxExportWriters(&codes);
    EXPECT_EQ(codes, 24u);
    EXPECT_EQ(kxFindExportWriter(FMT_GOM), nullptr);
}

TEST(ExportTables, ProposedFileNames)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument("water");
    kxExportCore ex(&w.core, doc);
    struct Row {
        int code;
        const char* name;
    };
    const Row rows[] = {
        {FMT_PDB, "water.pdb"},    {FMT_VASP, "POSCAR"},          {FMT_SIMPLE_XYZ, "water.xyz"},
        {FMT_XMOL, "water.xmol"},  {FMT_GHEMICAL, "water.ghem"},  {FMT_CML, "water.cml"},
        {FMT_CPMD, "cpmd_in.water"}, {FMT_FPLO, "=.sym"},         {FMT_GOM, ""},
    };
    for (const Row& r : rows) EXPECT_EQ(ex.DefaultFileName(r.code), r.name) << r.code;
}

TEST(ExportActions, ApplyRebuildsSaveWritesThePreviewAsEdited)
{
    ExportWorld w;
    KorvixMolecule* doc = w.NewDocument("m");
    ExportWorld::AddAtom(doc->CurMol(), 6, 0, 0, 0);
    kxExportCore ex(&w.core, doc);
    ex.exportCode = FMT_XMOL;
    ASSERT_EQ(ex.Make_File(FMT_XMOL, false), kxWritten::Text);
    const wxString generated = ex.outText;
    EXPECT_EQ(ex.PreviewText(), generated);
    EXPECT_FALSE(ex.PreviewCut());

    // Save to File writes what the preview holds, the edits included; a cancelled choice writes
    // nothing; the file proposed is the document name with the format's extension.
    ex.Export_Action(6933, "edited\n");
    w.rec.ui.fileAnswers.push_back(w.dir.file("out.xmol"));
    ex.Export_Action(6933, "edited\n");
    EXPECT_EQ(ReadFile(w.dir.file("out.xmol")), "edited\n");
    ASSERT_EQ(w.rec.ui.Texts(kxRecorderUi::SAVE_FILE).size(), 2u);
    EXPECT_EQ(w.rec.ui.Texts(kxRecorderUi::SAVE_FILE)[0], "Save Exportfile");

    // Apply builds the text again from the structure.
    ex.outText = "stale";
    EXPECT_EQ(ex.Export_Action(6931, "edited\n"), kxWritten::Text);
    EXPECT_EQ(ex.outText, generated);

    // A file that cannot be written is reported, and an old file stays as it was.
    WriteFile(w.dir.file("old.xmol"), "old\n");
    w.rec.ui.fileAnswers.push_back(w.dir.file("no/such/folder/x.xmol"));
    ex.Export_Action(6933, "new\n");
    ASSERT_FALSE(w.rec.ui.Messages().empty());
    EXPECT_EQ(w.rec.ui.Messages().back(), "Could not write \"" + w.dir.file("no/such/folder/x.xmol") +
                                              "\": the folder \"" + w.dir.file("no/such/folder") + "\" does not exist.");
    EXPECT_EQ(ReadFile(w.dir.file("old.xmol")), "old\n");

    // An output template has no writer: Apply changes nothing.
    ex.exportCode = FMT_GOM;
    ex.outText = "template text";
    EXPECT_EQ(ex.Export_Action(6931, "x"), kxWritten::Nothing);
    EXPECT_EQ(ex.outText, "template text");
}

TEST(ExportActions, LongTextsShowTheirBeginningAndSaveWhole)
{
    ExportWorld w;
    kxExportCore ex(&w.core, w.NewDocument());
    struct Row {
        size_t lines;
        bool endsWithNewline;
        bool cut;
    };
    const Row rows[] = {{kxPreviewLineLimit, true, false}, {kxPreviewLineLimit + 1, true, true},
                        {kxPreviewLineLimit + 1, false, true}, {3 * kxPreviewLineLimit, true, true}};
    for (const Row& r : rows) {
        wxString text;
        for (size_t k = 0; k < r.lines; ++k) text << "line " << k << (k + 1 < r.lines || r.endsWithNewline ? "\n" : "");
        ex.outText = text;
        const wxString shown = ex.PreviewText();
        EXPECT_EQ(ex.PreviewCut(), r.cut) << r.lines;
        if (!r.cut) {
            EXPECT_EQ(shown, text);
            EXPECT_EQ(ex.TextToSave("as edited"), "as edited");
            continue;
        }
        EXPECT_TRUE(shown.StartsWith(text.substr(0, text.find("line 10000"))));
        EXPECT_FALSE(shown.Contains("line 10000\n"));
        EXPECT_TRUE(shown.EndsWith(wxString::Format(
            "... %zu more lines are not shown here; Save to File writes the whole text.\n", r.lines - kxPreviewLineLimit)));
        EXPECT_EQ(ex.TextToSave(shown), text);
    }
}

// "print export gom" and "save export gom" in a script: the template runs with no dialog and its
// text goes to standard output or to the file asked for; a template that cannot run hands on an
// empty text after its message; without an active document nothing happens.
TEST(ExportActions, ScriptTemplateLines)
{
    const char* const needsCell = "Not possible: GOM wants crystal or box definition,\nbut the molecule doesn't have one...";
    struct Row {
        const char* what;
        bool document;
        const char* templateText;
        int action;
        bool ran;
        const char* printed;
        const char* saved;  // null: no file asked for
        const char* message;
    };
    const Row rows[] = {
        {"printed", true, "Out\ns(x)\nn(at)_)n(lat)\n", 6934, true, "x\n1 C\n\n", nullptr, nullptr},
        {"saved", true, "Out\ns(x)\nn(at)_)n(lat)\n", 6933, true, "", "x\n1 C\n\n", nullptr},
        {"cell missing, printed", true, "Cell\ni(c)\ns(x)\n", 6934, false, "", nullptr, needsCell},
        {"cell missing, saved", true, "Cell\ni(c)\ns(x)\n", 6933, false, "", "", needsCell},
        {"no document", false, "Out\ns(x)\n", 6934, false, "", nullptr, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ExportWorld w;
        if (r.document) ExportWorld::AddAtom(w.NewDocument()->CurMol(), 6, 1.5, 0, 0);
        WriteFile(w.dir.file("t.gom"), r.templateText);
        auto gom = std::make_unique<_GomAr>();
        ASSERT_TRUE(kxReadTemplate(w.dir.file("t.gom"), *gom));
        w.core.gomTemplates.push_back(std::move(gom));
        if (r.saved) w.rec.ui.fileAnswers.push_back(w.dir.file("out.txt"));

        testing::internal::CaptureStdout();
        EXPECT_EQ(kxRunTemplateAction(w.core, 0, r.action), r.ran);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), r.printed);
        EXPECT_EQ(w.rec.ui.Texts(kxRecorderUi::SAVE_FILE).size(), r.saved ? 1u : 0u);
        if (r.saved) { EXPECT_EQ(ReadFile(w.dir.file("out.txt")), r.saved); }
        const std::vector<wxString> messages = w.rec.ui.Messages();
        ASSERT_EQ(messages.size(), r.message ? 1u : 0u);
        if (r.message) { EXPECT_EQ(messages[0], r.message); }
    }
    // A title past the loaded templates runs nothing.
    ExportWorld w;
    w.NewDocument();
    EXPECT_FALSE(kxRunTemplateAction(w.core, 0, 6934));
}
