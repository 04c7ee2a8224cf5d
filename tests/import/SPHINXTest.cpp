// The SPHInX statement reader: the statements of a file with its include files, and the table of
// assignments with earlier names substituted.
#include "import/QcFixture.h"

#include "import/SPHINX.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> SPHINXStrings(const wxArrayString& a)
{
    std::vector<std::string> out;
    for (const wxString& s : a) out.push_back(s.ToStdString());
    return out;
}

// A document whose line reader is opened on `path`, and a statement reader over it.
struct SphinxRead {
    SphinxRead(QcWorld& w, const std::string& path) : doc(&w.core)
    {
        m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
        doc.inFile = std::make_unique<block_file>();
        opened = doc.inFile->ropen(wxString::FromUTF8(path));
        reader = std::make_unique<sphinx>(m, &doc, 0);
    }
    KorvixMolecule doc;
    mol* m;
    bool opened;
    std::unique_ptr<sphinx> reader;
};

}  // namespace

TEST(SphinxInput, StatementsIncludesAndSubstitution)
{
    QcWorld w;
    w.Put("vars.sx", "ef = cd+ab;\n");
    w.Put("cell.sx", "cell = [[1,0,0],[0,1,0],[0,0,1]];\n");
    const std::string input = w.Put("input.sx", "// comment = 1;\n"
                                                "ab = 5; cd = ab*2;\n"
                                                "a = 5; b = a*2;\n"
                                                "include <vars.sx>;\n"
                                                "\n"
                                                "structure { include \"cell.sx\"; }\n"
                                                "include <missing.sx>;\n"
                                                "main { x = 1; }\n");
    SphinxRead r(w, input);
    ASSERT_TRUE(r.opened);
    sphinx& reader = *r.reader;
    mol* m = r.m;
    reader.Read_Input();

    // An included file's lines come where it is named; an include with a brace is closed by a
    // brace of its own; the file that cannot be opened adds nothing.
    const std::vector<std::string> statements = {
        "// COMMENT = 1", "AB = 5", " CD = AB*2", "A = 5", " B = A*2", "EF = CD+AB", "STRUCTURE ", "{",
        "CELL = [[1,0,0],[0,1,0],[0,0,1]]", "}", "MAIN ", "{", " X = 1", " ", "}"};
    EXPECT_EQ(SPHINXStrings(reader.Statements()), statements);
    // Comments are dropped; names longer than one letter are replaced by their values in the
    // values after them, in table order (AB first, then CD).
    const std::vector<std::pair<std::string, std::string>> table = {
        {"AB", "5"}, {"CD", "5*2"}, {"A", "5"}, {"B", "A*2"}, {"EF", "5*2+5"},
        {"CELL", "[[1,0,0],[0,1,0],[0,0,1]]"}, {"X", "1"}};
    ASSERT_EQ(reader.Names().GetCount(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(reader.Names()[i], table[i].first) << i;
        EXPECT_EQ(reader.Values()[i], table[i].second) << i;
    }
    EXPECT_EQ(reader.Depth(), 0);
    EXPECT_EQ(reader.Section(), 6);
    // No structure is made.
    EXPECT_FALSE(reader.IsValid());
    EXPECT_TRUE(m->atoms->IsEmpty());
    EXPECT_TRUE(reader.Read_ZMatrix(1, 2));
    EXPECT_FALSE(reader.Read_ZMatrix(1, 0));
}

TEST(SphinxInput, HostileFiles)
{
    struct Case {
        const char* name;
        std::string text;
        size_t names;
        bool refused = false;  // by the line reader, when the file is opened
    };
    std::string doubling = "aa = 1234567890;\n";
    for (int i = 0; i < 40; ++i) doubling += "a" + std::to_string(i + 1) + " = aa aa;\n" + "aa = a" + std::to_string(i + 1) + ";\n";
    const Case cases[] = {
        // Each value doubles the one before: the values stop growing at a bound.
        {"doubling values", doubling, 81},
        {"includes itself", "include <self.sx>;\nx = 1;\n", 0},
        // Binary bytes: the file is refused as it is opened, before the reader sees it.
        {"binary", std::string("\x01\x02{\n\xff=\0\0;\n}", 10), 0, true},
        {"truncated", "structure { cell = [[1,0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        const std::string path = w.Put("self.sx", c.text);
        SphinxRead r(w, path);
        ASSERT_EQ(r.opened, !c.refused);
        if (c.refused) continue;
        sphinx& reader = *r.reader;
        reader.Read_Input();
        if (c.names) { EXPECT_EQ(reader.Names().GetCount(), c.names); }
        for (const wxString& v : reader.Values()) EXPECT_LE(v.length(), 65536u * 2);
    }
}
