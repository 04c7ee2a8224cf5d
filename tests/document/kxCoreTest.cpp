// The "document closing" notification of the main window's data, and closing a document.
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "support/DocumentSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window that holds a document the way a dialog does: it lets go when its document closes.
struct Holder {
    kxCore& core;
    KorvixMolecule* held;
    int subscription = 0;
    std::vector<KorvixMolecule*> told;
    Holder(kxCore& c, KorvixMolecule* doc) : core(c), held(doc)
    {
        subscription = core.SubscribeDocClosing([this](KorvixMolecule* closing) {
            told.push_back(closing);
            if (closing == held) held = nullptr;
        });
    }
    ~Holder() { core.UnsubscribeDocClosing(subscription); }
};

}  // namespace

TEST(kxCoreClosing, HoldersOfTheClosingDocumentLetGoBeforeItGoes)
{
    kxCore core;
    KorvixMolecule& a = ListNewDocument(core);
    KorvixMolecule& b = ListNewDocument(core);
    core.mainCanvas->actMolIndex = 1;
    core.mainCanvas->actMol = &b;
    core.secondCanvas->actMolIndex = 1;
    core.secondCanvas->actMol = &b;
    Holder onA(core, &a), onB(core, &b);
    bool listedWhenTold = false;
    const int probe = core.SubscribeDocClosing([&](KorvixMolecule* doc) {
        listedWhenTold = core.docList->CountItems() == 2 && core.docList->ItemAt(1) == doc;
    });

    std::unique_ptr<KorvixMolecule> closed = core.Remove_Document(&b);
    EXPECT_EQ(closed.get(), &b);
    EXPECT_TRUE(listedWhenTold);
    EXPECT_EQ(onB.held, nullptr);
    EXPECT_EQ(onA.held, &a);
    EXPECT_EQ(onA.told, std::vector<KorvixMolecule*>{&b});  // every subscriber is told, once
    EXPECT_EQ(core.docList->CountItems(), 1);
    for (kxViewDoc* view : {core.mainCanvas, core.secondCanvas}) {
        EXPECT_EQ(view->actMol, nullptr);
        EXPECT_EQ(view->actMolIndex, -1);
    }

    // A document that is not listed (any more) is not closed again, and nobody is told.
    EXPECT_EQ(core.Remove_Document(&b), nullptr);
    EXPECT_EQ(core.Remove_Document(nullptr), nullptr);
    EXPECT_EQ(onA.told.size(), 1u);
    core.UnsubscribeDocClosing(probe);
}

// Each view keeps the document it shows when another one closes: its position follows the
// document in the shortened list, so that the menus and drawings of that view act on it.
TEST(kxCoreClosing, ViewsKeepTheirDocumentsWhenAnotherCloses)
{
    kxCore core;
    KorvixMolecule& a = ListNewDocument(core);
    KorvixMolecule& b = ListNewDocument(core);
    KorvixMolecule& c = ListNewDocument(core);
    core.mainCanvas->actMolIndex = 2;
    core.mainCanvas->actMol = &c;
    core.secondCanvas->actMolIndex = 0;
    core.secondCanvas->actMol = &a;
    core.canvas = core.secondCanvas;

    std::unique_ptr<KorvixMolecule> closed = core.Remove_Document(&a);
    EXPECT_EQ(core.mainCanvas->actMol, &c);
    EXPECT_EQ(core.mainCanvas->actMolIndex, 1);
    EXPECT_EQ(core.secondCanvas->actMol, nullptr);
    EXPECT_EQ(core.secondCanvas->actMolIndex, -1);

    closed = core.Remove_Document(&b);
    EXPECT_EQ(core.mainCanvas->actMolIndex, 0);
    core.canvas = core.mainCanvas;
    EXPECT_EQ(core.Get_Actmol(), &c);
}

TEST(kxCoreClosing, SubscribingAndUnsubscribingWhileTold)
{
    kxCore core;
    KorvixMolecule& first = ListNewDocument(core);
    KorvixMolecule& second = ListNewDocument(core);
    std::vector<std::string> calls;
    int self = 0, other = 0, late = 0;
    self = core.SubscribeDocClosing([&](KorvixMolecule*) {
        calls.push_back("self");
        core.UnsubscribeDocClosing(self);   // lets go of itself
        core.UnsubscribeDocClosing(other);  // and of one not yet told
        if (!late) late = core.SubscribeDocClosing([&](KorvixMolecule*) { calls.push_back("late"); });
    });
    other = core.SubscribeDocClosing([&](KorvixMolecule*) { calls.push_back("other"); });
    const int kept = core.SubscribeDocClosing([&](KorvixMolecule*) { calls.push_back("kept"); });

    core.Remove_Document(&first);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "kept"}));  // "late" only from the next one

    calls.clear();
    core.Remove_Document(&second);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept", "late"}));

    EXPECT_EQ(core.SubscribeDocClosing(nullptr), 0);
    core.UnsubscribeDocClosing(kept);
    core.UnsubscribeDocClosing(late);
    core.UnsubscribeDocClosing(12345);  // unknown: nothing happens
}

TEST(kxCoreClosing, DocumentsStillOpenAtTheEndGoWithoutTellingAnyone)
{
    int told = 0;
    {
        kxCore core;
        ListNewDocument(core);
        ListNewDocument(core);
        core.SubscribeDocClosing([&](KorvixMolecule*) { ++told; });
    }
    EXPECT_EQ(told, 0);
}
