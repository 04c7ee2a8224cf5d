// Files that once crashed a reader, hung it or made it eat memory (most of them found by the fuzz
// targets in fuzz/, which replay them as seeds too). Opened as the person would open them, each is
// refused with a clear message, and the document that was open stays as it was.
#include <gtest/gtest.h>

#include "document/FileOpen.h"
#include "document/kxList.h"
#include "import/BuiltinImporters.h"
#include "model/GeometryFixture.h"

#include <string>

TEST(HostileFiles, RefusedWithAMessageAndNothingElseTouched)
{
    struct Case {
        const char* file;
        const char* message;  // the start of the reader's message
    };
    const Case cases[] = {
        {"cif/cif-operator-huge-coefficient.cif", "CIF file: Symmetry operator 2 \"1e60x, y, z\" cannot be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GeometryWorld w;
        kxRegisterBuiltinImporters(w.core.importers);
        w.AddAtom(14, 0, 0, 0);
        w.rec.ui.Clear();

        EXPECT_FALSE(kxCharFileOpen(&w.core, wxString::FromUTF8(TestData(c.file)), 0));

        bool told = false;
        for (const wxString& m : w.rec.ui.Messages()) told = told || m.StartsWith(c.message);
        EXPECT_TRUE(told) << "messages: " << w.rec.ui.Messages().size();
        EXPECT_EQ(w.core.docList->CountItems(), 1);
        EXPECT_EQ(w.core.Get_Actmol(), &w.doc);
        EXPECT_EQ(w.structure->atoms->GetCount(), 1u);
    }
}
