// Merging documents: what File > Merge offers, what it and Merge Molecules hand over, and the
// requests that change nothing.
#include "document/DocumentMerge.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/mol.h"
#include "support/DocumentSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Three open documents: "A" and "B" with one record each, then one that holds no record.
struct ThreeDocuments {
    kxCore core;
    std::vector<KorvixMolecule*> docs;
    ThreeDocuments()
    {
        for (const char* name : {"A", "B", ""}) {
            KorvixMolecule* doc = &ListNewDocument(core);
            if (*name) {
                mol* r = doc->Init_Molec(new mol);
                r->name = std::make_unique<wxString>(name);
                doc->mols.Append(r);
            }
            docs.push_back(doc);
        }
    }
    void Activate(int position)
    {
        core.canvas->actMolIndex = position;
        core.canvas->actMol = core.docList->ItemAt(position);
    }
};

}  // namespace

TEST(DocumentMerge, FileMergeOffersEveryOtherDocumentByName)
{
    ThreeDocuments t;
    const std::vector<kxMergeChoice> offered = kxMergeChoices(t.core, t.docs[1]);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].name, "A");
    EXPECT_EQ(offered[0].position, 0);
    EXPECT_EQ(offered[1].name, "");
    EXPECT_EQ(offered[1].position, 2);
}

TEST(DocumentMerge, WhatEachMergeHandsOver)
{
    enum Kind { FILE_MERGE, INTO_FIRST };
    struct Row {
        const char* what;
        Kind kind;
        int active, position;   // position: the document chosen in File > Merge
        bool marked;            // the receiving document is marked as merged
        int into, from;         // the documents that then share a record (-1: nothing merged)
    } rows[] = {
        {"B takes A's record", FILE_MERGE, 1, 0, true, 1, 0},
        {"A takes B's record", FILE_MERGE, 0, 1, true, 0, 1},
        {"itself", FILE_MERGE, 1, 1, false, -1, -1},
        {"a document without records", FILE_MERGE, 1, 2, false, -1, -1},
        {"a position past the list", FILE_MERGE, 1, 7, false, -1, -1},
        {"no active document", FILE_MERGE, -1, 0, false, -1, -1},
        {"the first takes B's record", INTO_FIRST, 1, 0, false, 0, 1},
        {"the first is active", INTO_FIRST, 0, 0, false, -1, -1},
        {"the active one has no record", INTO_FIRST, 2, 0, false, -1, -1},
        {"no active document", INTO_FIRST, -1, 0, false, -1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ThreeDocuments t;
        t.Activate(r.active);
        const bool done = r.kind == FILE_MERGE ? kxFileMerge(t.core, r.position) : kxMergeIntoFirst(t.core);
        EXPECT_EQ(done, r.into >= 0);
        for (int i = 0; i < 3; ++i) {
            const bool receiver = i == r.into;
            EXPECT_EQ(t.docs[size_t(i)]->mols.GetCount(), size_t(i < 2) + size_t(receiver)) << "document " << i;
            // Only File > Merge marks the receiving document (the view then asks for the
            // coordinate systems to be merged).
            EXPECT_EQ(t.docs[size_t(i)]->merged, receiver && r.marked) << "document " << i;
        }
        if (r.into < 0) continue;
        // Shared, not copied: the very record of the other document.
        EXPECT_EQ(t.docs[size_t(r.into)]->mols.Item(1), t.docs[size_t(r.from)]->mols.Item(0));
    }
}

TEST(DocumentMerge, SharedRecordOutlivesTheDocumentItCameFrom)
{
    ThreeDocuments t;
    t.Activate(1);
    ASSERT_TRUE(kxFileMerge(t.core, 0));
    KorvixMolecule* a = t.docs[0];
    t.core.docList->RemoveItem(a).reset();
    t.docs.erase(t.docs.begin());
    ASSERT_EQ(t.docs[0]->mols.GetCount(), 2u);
    EXPECT_EQ(*t.docs[0]->mols.Item(1)->name, "A");
}
