// Modules > New Molecule, New Z-Matrix and New Crystal make, list and activate their document.
#include "app/NewDocuments.h"

#include "app/EventId.h"
#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/FileType.h"
#include "model/mol.h"
#include "support/DocumentSupport.h"

#include <gtest/gtest.h>

TEST(NewDocuments, EachEntryListsAnEmptyDocumentOfItsKind)
{
    struct Row {
        int id;
        int dataKind;
        // 0 means that the file type is not checked for this row.
        int fileType;
    } rows[] = {
        {ID_NEW_CRYSTAL, DATA_CRYSTAL, 0},
        {ID_NEW_MOLECULE, DATA_MOLECULE, FMT_NEW},
        {ID_NEW_ZMATRIX, DATA_MOLECULE, FMT_NEW},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // Declared before core, so it is in place while core is built and outlives it. It collects
        // what the program would show the user, which must be nothing here.
        kxScopedRecorder rec;
        kxCore core;
        // A crystal that spins is active; the new document stops it.
        KorvixMolecule& before = ListNewDocument(core);
        mol* old = before.Init_Molec(new mol);
        before.mols.Append(old);
        old->dataKind = DATA_CRYSTAL;
        // Takes number 0 and moves the counter to 1, so the new document must get 1 and leave the
        // counter at 2.
        old->menuNumber = core.nextDocNumber++;
        core.canvas->actMolIndex = 0;
        before.running = true;
        // Not the starting style, so the new record's 4 can only have been taken from core.
        core.dispStyle = 4;

        KorvixMolecule* made = kxNewDocument(core, row.id);
        // An assertion that ends the test, because made is dereferenced below.
        ASSERT_NE(made, nullptr);
        EXPECT_FALSE(before.running);
        ASSERT_EQ(core.docList->CountItems(), 2);
        EXPECT_EQ(core.docList->ItemAt(1), made);
        EXPECT_EQ(core.canvas->actMolIndex, 1);
        EXPECT_EQ(core.canvas->actMol, made);
        mol* r = made->CurMol();
        EXPECT_EQ(*r->name, "New");
        EXPECT_EQ(r->dataKind, row.dataKind);
        if (row.fileType) { EXPECT_EQ(r->fileType, row.fileType); }
        EXPECT_EQ(r->atoms->GetCount(), 0u);
        EXPECT_EQ(r->menuNumber, 1);
        EXPECT_EQ(core.nextDocNumber, 2);
        EXPECT_EQ(r->displayStyle, 4);
        EXPECT_TRUE(rec.ui.entries.empty());
    }
}

// A molecule with a Z-matrix asks whether the builder works on it; yes keeps the document list.
TEST(NewDocuments, AMoleculeWithAZMatrixMayBeReused)
{
    // Both answers run from the same start: yes returns the present document and the list stays at
    // one, no adds a second.
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        kxScopedRecorder rec;
        // Queued in advance, because the question is asked and answered inside kxNewDocument.
        rec.ui.yesNoAnswers.push_back(yes);
        kxCore core;
        KorvixMolecule& present = ListNewDocument(core);
        mol* r = present.Init_Molec(new mol);
        present.mols.Append(r);
        r->dataKind = DATA_MOLECULE;
        r->hasZMatrix = true;
        core.canvas->actMolIndex = 0;
        KorvixMolecule* chosen = kxNewDocument(core, ID_NEW_MOLECULE);
        // Comparing with a list of one text also proves that the question is asked exactly once.
        EXPECT_EQ(rec.ui.Texts(kxRecorderUi::QUESTION), std::vector<wxString>{"Use existing actual molecule?"});
        EXPECT_EQ(chosen == &present, yes);
        EXPECT_EQ(core.docList->CountItems(), yes ? 1 : 2);
    }
}
