// The export dialog as the Export menu and the Generic Output entries make it.
#include "app/gui/MainWindowFixture.h"

#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "export/gui/ExportDialog.h"
#include "model/mol.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/textctrl.h>

#include <locale>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Calls the dialog's event handler directly, without the event loop, so the handler has finished
// when Send returns and the next check sees its result. The button takes no part in this: a
// disabled button does not stop the call, so the tests check IsEnabled on their own.
void Send(korvixExport* dialog, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    dialog->Export_Evt(event);
}

}  // namespace

// Follows a GOM template from its file through the menu entry and the preview to the saved file.
// The template gives the title and the wording, the open document gives the species, and what is
// saved is the preview with its edits.
TEST_F(MainWindow, TemplateEntryShowsItsTextAndSavesThePreview)
{
    TempDir dir;
    // The first line is the template's name and comes back in the dialog title as "GOM: Species";
    // the lines after it decide the text.
    WriteFile(dir.file("species.gom"), "Species\ni(c)\ns(species )n(lat)\n");
    ASSERT_TRUE(frame->GOMOpen(dir.file("species.gom")));
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("vasp/POSCAR-vasp5-direct"), 0));
    // Comes after both the template and the document are opened, because the state of the entry
    // checked next depends on the two together: for a molecule and a template that wants a cell
    // the same entry is off.
    menus.Adjust_Menus();
    EXPECT_TRUE(Enabled(ID_GOM_FIRST));

    Fire(ID_GOM_FIRST);
    korvixExport* dialog = frame->exportDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "GOM: Species");
    EXPECT_EQ(dialog->exportCode, FMT_GOM);
    // "species " is the literal inside s(...), blank included; the symbols after it are the two
    // species of the open POSCAR.
    EXPECT_EQ(dialog->previewText->GetValue(), "species Ti O\n\n");
    EXPECT_TRUE(dialog->saveButton->IsEnabled());
    EXPECT_TRUE(dialog->showAtomsButton->IsEnabled());

    // Apply has no writer to run again; Save to File writes what the preview holds.
    dialog->previewText->SetValue("edited by hand\n");
    Send(dialog, ID_EXPORT_APPLY);
    EXPECT_EQ(dialog->previewText->GetValue(), "edited by hand\n");
    Send(dialog, ID_EXPORT_SAVE);  // cancelled
    // Answers for the file dialog are queued before the save that uses them. The Save before this
    // one found the queue empty, which counts as a cancel.
    rec.ui.fileAnswers.push_back(dir.file("out.txt"));
    Send(dialog, ID_EXPORT_SAVE);
    EXPECT_EQ(ReadFile(dir.file("out.txt")), "edited by hand\n");

    // The next request replaces the dialog.
    Fire(ID_GOM_FIRST);
    // The pointer is read from the frame again, since `dialog` still names the one that was
    // replaced. The text is made anew, so the edit by hand is not carried over.
    ASSERT_NE(frame->exportDialog, nullptr);
    EXPECT_EQ(frame->exportDialog->previewText->GetValue(), "species Ti O\n\n");
}

// Checks that the refusal does not rest on the menu alone: the entry is off for a molecule, and
// the command sent anyway still ends in a message, an empty preview and no saving.
TEST_F(MainWindow, TemplateThatWantsACellRefusesAMolecule)
{
    TempDir dir;
    WriteFile(dir.file("cell.gom"), "Cell only\ni(c)\nc(m3)\n");
    ASSERT_TRUE(frame->GOMOpen(dir.file("cell.gom")));
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("xyz/ethanol-two-frames.xyz"), 0));
    menus.Adjust_Menus();
    EXPECT_FALSE(Enabled(ID_GOM_FIRST));

    // Fire delivers the command although the entry is disabled, so this reaches the check behind
    // the menu. A dialog is made all the same; only its text is missing.
    Fire(ID_GOM_FIRST);
    korvixExport* dialog = frame->exportDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->previewText->GetValue(), "");
    EXPECT_FALSE(dialog->saveButton->IsEnabled());
    // Must be an ASSERT: back() on an empty vector is undefined, so the test has to stop here if
    // no message came.
    ASSERT_FALSE(rec.ui.Messages().empty());
    EXPECT_EQ(rec.ui.Messages().back(),
              "Not possible: GOM wants crystal or box definition,\nbut the molecule doesn't have one...");
}

// Runs the molecule formats one after another on one document. Each entry must replace the dialog
// of the entry before it and show a finished text without Apply.
TEST_F(MainWindow, EachMoleculeFormatOpensWithItsTextReady)
{
    struct Row {
        int id;
        const char* title;
        const char* start;  // how the text begins
    };
    // Ethanol, C2H6O, has 2 + 6 + 1 = 9 atoms, the count that opens three of the texts. The blanks
    // around it tell the XMOL and GHEMICAL texts (" 9 ") from the XYZ text ("9").
    const Row rows[] = {
        {ID_EXPORT_XYZ, "XYZ Export", "9\nFile ethanol-two-frames.xyz (Korvix)\nH "},
        {ID_EXPORT_XMOL, "XMOL Export", " 9 \nFile ethanol-two-frames.xyz (Korvix)\n"},
        {ID_EXPORT_GHEMICAL, "GHEMICAL Export", " 9 \nFile ethanol-two-frames.xyz (Korvix)\n"},
        {ID_EXPORT_PDB, "PDB Export", "HEADER  ethanol-two-frames.xyz \n"},
        {ID_EXPORT_CML, "CML Export", "<?xml version=\"1.0\""},
    };
    // No document: the Export submenu is off and an entry sent anyway makes nothing.
    EXPECT_FALSE(Enabled(ID_EXPORT_SUBMENU));
    // This pass has to come before the first document is opened; afterwards exportDialog would no
    // longer be null.
    for (const Row& r : rows) {
        Fire(r.id);
        EXPECT_EQ(frame->exportDialog, nullptr);
    }
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("xyz/ethanol-two-frames.xyz"), 0));
    menus.Adjust_Menus();
    korvixExport* previous = nullptr;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.title);
        EXPECT_TRUE(Enabled(r.id));
        Fire(r.id);
        korvixExport* dialog = frame->exportDialog;
        ASSERT_NE(dialog, nullptr);
        // The addresses are sure to differ because the old dialog is still waiting for its
        // deletion, so its memory cannot have been given to the new one.
        EXPECT_NE(dialog, previous);
        // The dialog before is hidden and on its way out.
        if (previous) { EXPECT_FALSE(previous->IsShown()); }
        // Destroy() on a top-level window puts it on wxPendingDelete and frees it later, in idle
        // time. Until then `previous` may still be read, as the line above does; running the event
        // loop between two entries would leave it dangling.
        if (previous) { EXPECT_TRUE(wxPendingDelete.Member(previous)); }
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_EQ(dialog->GetTitle(), r.title);
        // Clear of the main window's menu bar, whole on the screen.
        EXPECT_FALSE(dialog->GetRect().Intersects(frame->GetMenuBar()->GetScreenRect()));
        // For a top-level window GetRect is in screen coordinates, so it can be compared with the
        // display's client area and with the menu bar's screen rectangle without conversion.
        EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(dialog->GetRect()));
        EXPECT_TRUE(dialog->previewText->GetValue().StartsWith(r.start));
        // The preview is a copy of outText as long as nobody edits it. Saving takes the preview,
        // so the two may part later.
        EXPECT_EQ(dialog->previewText->GetValue(), dialog->outText);
        EXPECT_TRUE(dialog->saveButton->IsEnabled());
        EXPECT_TRUE(dialog->showAtomsButton->IsEnabled());
        previous = dialog;
    }
}

// Shows the two directions of the preview: Save to File writes the edited text as it stands, while
// Apply runs the PDB writer again and throws the edit away. With a GOM template Apply keeps the
// edit, as it has no writer to run.
TEST_F(MainWindow, PdbPreviewEditedSavedAndRestored)
{
    TempDir dir;
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("xyz/ethanol-two-frames.xyz"), 0));
    Fire(ID_EXPORT_PDB);
    korvixExport* dialog = frame->exportDialog;
    ASSERT_NE(dialog, nullptr);
    // Kept before the edit, to be compared with what Apply brings back.
    const wxString generated = dialog->previewText->GetValue();

    dialog->previewText->SetValue("REMARK edited\n");
    rec.ui.fileAnswers.push_back(dir.file("out.pdb"));
    Send(dialog, ID_EXPORT_SAVE);
    EXPECT_EQ(ReadFile(dir.file("out.pdb")), "REMARK edited\n");
    Send(dialog, ID_EXPORT_APPLY);
    EXPECT_EQ(dialog->previewText->GetValue(), generated);
    Send(dialog, ID_EXPORT_CLOSE);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(frame->exportDialog, dialog);  // hidden, not gone
}

// Ticking the orientation box must leave the preview alone; the turned places appear only after
// Apply.
TEST_F(MainWindow, XyzOrientationBoxCountsAtApply)
{
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("xyz/ethanol-two-frames.xyz"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    // A quarter turn of the view about z.
    const float turn[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The sixteen floats are read as four columns of four: the first sends (1, 0, 0) to (0, 1, 0),
    // the second sends (0, 1, 0) to (-1, 0, 0). Read as rows they would turn the other way, and
    // the signs expected below would be wrong.
    std::copy(turn, turn + 16, doc->rotMatrix);
    Fire(ID_EXPORT_XYZ);
    korvixExport* dialog = frame->exportDialog;
    ASSERT_NE(dialog, nullptr);
    const wxString plain = dialog->previewText->GetValue();
    wxCheckBox* box = nullptr;
    // The loop keeps the last check box among the children. The label check that follows makes
    // sure that it is the orientation box.
    for (wxWindow* child : dialog->GetChildren())
        if (auto* b = dynamic_cast<wxCheckBox*>(child)) box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetLabel(), "Use Displayorientation");
    // SetValue changes the box without sending an event, so the event of a user's click is built
    // by hand and passed to the handler.
    box->SetValue(true);
    wxCommandEvent ticked(wxEVT_CHECKBOX, box->GetId());
    dialog->Export_Evt(ticked);
    EXPECT_EQ(dialog->previewText->GetValue(), plain);
    Send(dialog, ID_EXPORT_APPLY);
    // The view turns (x, y) into (-y, x); z and the atom count stay. The first atom line is the
    // third, after the count and the title.
    auto numbers = [](const wxString& text) {
        std::istringstream in(text.ToStdString());
        // A new stream takes over the global C++ locale, which might expect a decimal comma; the
        // classic one reads the points of the text.
        in.imbue(std::locale::classic());
        std::string symbol, title;
        int count = 0;
        double x = 0, y = 0, z = 0;
        in >> count;
        // Reading the count stops before the end of its line, so the first getline only takes what
        // is left of that line. The second one takes the title, and the next read starts at the
        // first atom.
        std::getline(in, title);
        std::getline(in, title);
        in >> symbol >> x >> y >> z;
        // The atom count travels as the fourth number, so that one vector holds all that is
        // compared.
        return std::vector<double>{x, y, z, double(count)};
    };
    const std::vector<double> before = numbers(plain);
    const std::vector<double> after = numbers(dialog->previewText->GetValue());
    // An atom at (1, 2, 3) has to come out at (-2, 1, 3): the new x is the old y with its sign
    // changed, the new y is the old x. The margin of 1e-3 leaves room for the rounding of the
    // printed decimals.
    EXPECT_NEAR(after[0], -before[1], 1e-3);
    EXPECT_NEAR(after[1], before[0], 1e-3);
    EXPECT_NEAR(after[2], before[2], 1e-3);
    EXPECT_EQ(after[3], 9);
    // Guards the test itself: with x = 0 the check of the new y would compare with 0, which an
    // atom on the z axis passes without being turned.
    EXPECT_NE(before[0], 0.0);
}

// The dialog outlives its document. Closing the document hides it and sets its molecule to null,
// and Apply has to cope with that null by leaving the preview as it was.
TEST_F(MainWindow, ClosingTheDocumentHidesItsExport)
{
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("xyz/ethanol-two-frames.xyz"), 0));
    Fire(ID_EXPORT_CML);
    korvixExport* dialog = frame->exportDialog;
    ASSERT_NE(dialog, nullptr);
    Fire(ID_FILE_CLOSE);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->molecule, nullptr);
    const wxString kept = dialog->previewText->GetValue();
    Send(dialog, ID_EXPORT_APPLY);  // nothing left to write from
    EXPECT_EQ(dialog->previewText->GetValue(), kept);
}

// Opens the VASP panel on a molecule and then on a crystal. The entry is on for both, so it is the
// panel that shows the difference, through its disabled boxes and the note the writer gives.
TEST_F(MainWindow, VaspPanelOffersWhatTheStructureAllows)
{
    struct Row {
        const char* file;
        bool periodic;  // boundary boxes and "Direct Coord." enabled
        const char* start;
    };
    const Row rows[] = {
        {"xyz/ethanol-two-frames.xyz", false, "Some essential Data are missing.\nCan't do anything!"},
        {"cif/nacl-symbol.cif", true, "Title of Simulation\n   1.0000\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        ASSERT_TRUE(kxCharFileOpen(frame, TestData(r.file), 0));
        menus.Adjust_Menus();
        EXPECT_TRUE(Enabled(ID_EXPORT_VASP));
        Fire(ID_EXPORT_VASP);
        korvixExport* dialog = frame->exportDialog;
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetTitle(), "VASP Export");
        EXPECT_TRUE(dialog->IsShown());
        // The boxes are looked up by label. operator[] adds a null entry for a label that is
        // missing, so the count is asserted before a box is used.
        std::map<wxString, wxCheckBox*> boxes;
        for (wxWindow* child : dialog->GetChildren())
            if (auto* b = dynamic_cast<wxCheckBox*>(child)) boxes[b->GetLabel()] = b;
        for (const char* label : {"PBC in x", "PBC in y", "PBC in z", "Use Cryst.Coord.", "Direct Coord."}) {
            ASSERT_TRUE(boxes.count(label)) << label;
            // For the molecule these boxes are disabled but still ticked: the start value does not
            // depend on the structure, only the right to change it does.
            EXPECT_EQ(boxes[label]->IsEnabled(), r.periodic) << label;
            EXPECT_TRUE(boxes[label]->GetValue()) << label;
        }
        // Nothing to follow yet: "Synchronize" stays off.
        EXPECT_FALSE(boxes["Synchronize"]->IsEnabled());
        // The panel writes on Apply; a molecule gets the note and Save to File stays off.
        EXPECT_EQ(dialog->previewText->GetValue(), "");
        EXPECT_FALSE(dialog->saveButton->IsEnabled());
        Send(dialog, ID_EXPORT_APPLY);
        EXPECT_TRUE(dialog->previewText->GetValue().StartsWith(r.start));
        // For the molecule the preview is not empty here, as it holds the note. Save to File
        // follows whether a structure was written, not whether there is text.
        EXPECT_EQ(dialog->saveButton->IsEnabled(), r.periodic);
    }
}

// Covers the way without a panel: the constructor itself writes the structure and asks for the
// file name, so the answer has to be queued before the dialog is made.
TEST_F(MainWindow, VaspWrittenAtOnceWithoutThePanel)
{
    TempDir dir;
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("cif/nacl-symbol.cif"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    // As the VASP job dialog asks for it: the file is saved at once and the panel never shows.
    rec.ui.fileAnswers.push_back(dir.file("POSCAR"));
    // This dialog is made by the test and not through the menu, so the test keeps the pointer and
    // disposes of it at the end.
    auto* direct = new korvixExport(frame, doc, ID_EXPORT_VASP, true);
    EXPECT_FALSE(direct->IsShown());
    const std::string written = ReadFile(dir.file("POSCAR"));
    // rfind with position 0 can match only at the very start, so this tests how the file begins
    // without searching the rest.
    EXPECT_EQ(written.rfind("Title of Simulation\n   1.0000\n", 0), 0u) << written;
    EXPECT_EQ(wxString(written), direct->outText);
    // No pseudopotential folder holds these elements: one message and no POTCAR.
    ASSERT_FALSE(rec.ui.Messages().empty());
    EXPECT_TRUE(rec.ui.Messages().back().StartsWith("Could not find POTCAR for Na, Cl in ")) << rec.ui.Messages().back();
    EXPECT_FALSE(wxFileExists(dir.file("POTCAR")));
    // Destroy() and not delete, as wxWidgets requires for a top-level window that may still have
    // events waiting.
    direct->Destroy();
}

// Three structures are opened so that the last is the one exported: a possible partner, a
// structure with another number of atoms, and a copy of the first with one atom moved. Only the
// first may be offered, and after Synchronize its atom order has to appear in the text.
TEST_F(MainWindow, VaspPartnersOfTheSameMakeUpGiveTheirOrder)
{
    TempDir dir;
    const std::string partner = TestData("export/POSCAR-nacl-conventional");
    ASSERT_TRUE(kxCharFileOpen(frame, partner, 0));
    // Another number of atoms: not offered.
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("export/POSCAR-si-primitive"), 0));
    // The same crystal with its first Na moved by 0.05 of a cell along a.
    std::string moved = ReadFile(partner);
    const std::string first = "  0.0000000000000000  0.0000000000000000  0.0000000000000000\n";
    // Without this check a changed data file would pass npos to replace, which throws
    // std::out_of_range instead of giving a readable failure.
    ASSERT_NE(moved.find(first), std::string::npos);
    // Only the first atom line is replaced. The lattice, the species and the order of the atoms
    // stay those of the partner, so the two structures still match.
    moved.replace(moved.find(first), first.size(), "  0.05 0 0\n");
    WriteFile(dir.file("POSCAR-copy"), moved);
    ASSERT_TRUE(kxCharFileOpen(frame, dir.file("POSCAR-copy"), 0));
    Fire(ID_EXPORT_VASP);
    korvixExport* dialog = frame->exportDialog;
    ASSERT_NE(dialog, nullptr);
    wxChoice* partners = nullptr;
    wxCheckBox* sync = nullptr;
    for (wxWindow* child : dialog->GetChildren()) {
        // The panel has another choice, which is known by its 13 entries; whatever choice has a
        // different count is taken as the partner list. Changing the number of entries of that
        // other choice breaks this search.
        if (auto* c = dynamic_cast<wxChoice*>(child); c && c->GetCount() != 13) partners = c;
        if (auto* b = dynamic_cast<wxCheckBox*>(child); b && b->GetLabel() == "Synchronize") sync = b;
    }
    ASSERT_NE(partners, nullptr);
    ASSERT_NE(sync, nullptr);
    EXPECT_TRUE(sync->IsEnabled());
    EXPECT_FALSE(sync->GetValue());
    // One entry alone: neither the silicon structure nor the exported document itself is in the
    // list.
    ASSERT_EQ(partners->GetCount(), 1u);
    // The path is longer than 15 characters: its end is shown.
    ASSERT_GT(partner.size(), 15u);
    // For this path the entry reads "cl-conventional", the last 15 characters.
    EXPECT_EQ(partners->GetString(0), wxString(partner.substr(partner.size() - 15)));
    EXPECT_EQ(partners->GetSelection(), 0);

    // Synchronized on Apply: the partner's order, and "Preserve Atom-Order" ticked in the panel.
    wxCheckBox* keepOrder = nullptr;
    for (wxWindow* child : dialog->GetChildren())
        if (auto* b = dynamic_cast<wxCheckBox*>(child); b && b->GetLabel() == "Preserve Atom-Order") keepOrder = b;
    ASSERT_NE(keepOrder, nullptr);
    sync->SetValue(true);
    Send(dialog, ID_EXPORT_APPLY);
    // Nobody ticked this box: Apply did, as taking over the partner's order includes keeping it
    // while writing.
    EXPECT_TRUE(keepOrder->GetValue());
    const wxArrayString lines = wxSplit(dialog->previewText->GetValue(), '\n');
    // The indexes below reach up to 8, so at least nine lines are needed before they are used.
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[5], " Na Cl Na Cl Na Cl Na Cl");
    EXPECT_EQ(lines[8], "0.0500000000000000  0.0000000000000000  0.0000000000000000");
}

// A crystal format asked of a molecule through its menu entry: the message that the format needs
// a crystal, no text, and Save to File stays off, so no empty file can be saved.
TEST_F(MainWindow, CrystalFormatsRefuseAMolecule)
{
    const struct {
        int id;
        const char* message;
    } rows[] = {
        {6249, "The WIEN2k format needs a crystal or a periodic box: nothing is written."},
        {6234, "The LMTO-ASA format needs a crystal: nothing is written."},
        {6239, "The SCHAKAL format needs a crystal: nothing is written."},
    };
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("xyz/ethanol-two-frames.xyz"), 0));
    menus.Adjust_Menus();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.message);
        // Drops the messages of the row before, so that those read below belong to this format.
        rec.ui.Clear();
        Fire(r.id);
        korvixExport* dialog = frame->exportDialog;
        ASSERT_NE(dialog, nullptr);
        Send(dialog, ID_EXPORT_APPLY);
        const std::vector<wxString> messages = rec.ui.Messages();
        ASSERT_FALSE(messages.empty()) << "menu entry enabled: " << Enabled(r.id);
        // The message may come while the panel is built, on Apply, or both times, so the number is
        // left open and only the wording is fixed.
        for (const wxString& m : messages) EXPECT_EQ(m, r.message);
        EXPECT_EQ(dialog->previewText->GetValue(), "");
        EXPECT_FALSE(dialog->saveButton->IsEnabled());
    }
}

// Sends each panel through the same states on a molecule and on a crystal. Panels that write while
// they are built and panels that wait for Apply are brought to the same point first, so that one
// set of checks serves both.
TEST_F(MainWindow, CalculationPanelsOnAMoleculeAndACrystal)
{
    struct Row {
        int id;
        const char* title;
        bool filledAtOnce;           // the writer runs while the panel is built
        std::vector<const char*> boundary;  // boxes offered only for a crystal or a box
        const char* start;           // how the crystal's text begins
    };
    // The text of 6846 begins with the NaCl axis in Bohr, 10.6580, at the panel's start values;
    // the 6242 panel gives that number only after its box is ticked further down.
    const Row rows[] = {
        {6242, "EXCITING/ELK Export", true, {}, "Title of Calculation\n"},
        {6244, "ABINIT Export", true, {}, "# abinit input-fragment from Korvix\n"},
        {6238, "QuantumEspresso Export", true, {}, "# quantum espresso input-fragment from Korvix\n"},
        {6825, "DL-POLY Export", false, {"PBC in x", "PBC in y", "PBC in z", "Use Cryst.Coord."},
         "Achtung: Title of Simulation\n"},
        {6846, "Export", false, {"PBC in x", "PBC in y", "PBC in z", "Use Cryst.Coord."}, "   10.6580"},
        {6236, "NWCHEM Export", false, {}, "Achtung: Title of Simulation\n   1.0000\n"},
        {6243, "FPLO Export", true, {}, "# this file is part of the FPLO bandstructure package\n"},
    };
    for (const char* file : {"xyz/ethanol-two-frames.xyz", "cif/nacl-symbol.cif"}) {
        // The folder name in the path decides what is expected, so a crystal file added to the
        // list has to have "cif" in its path.
        const bool crystal = std::string(file).find("cif") != std::string::npos;
        ASSERT_TRUE(kxCharFileOpen(frame, TestData(file), 0));
        menus.Adjust_Menus();
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(file) + " " + r.title);
            EXPECT_TRUE(Enabled(r.id));
            // Has to stand before Fire: writers that run while the panel is built give their
            // message during that call, and clearing later would lose it.
            rec.ui.Clear();
            Fire(r.id);
            korvixExport* dialog = frame->exportDialog;
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->IsShown());
            EXPECT_EQ(dialog->GetTitle(), r.title);
            std::map<wxString, wxCheckBox*> boxes;
            for (wxWindow* child : dialog->GetChildren())
                if (auto* b = dynamic_cast<wxCheckBox*>(child)) boxes[b->GetLabel()] = b;
            for (const char* label : r.boundary) {
                ASSERT_TRUE(boxes.count(label)) << label;
                EXPECT_EQ(boxes[label]->IsEnabled(), crystal) << label;
                EXPECT_TRUE(boxes[label]->GetValue()) << label;
            }
            // An empty preview is checked first, which proves that these writers really wait.
            // After Apply both kinds have had their run.
            if (!r.filledAtOnce) {
                EXPECT_EQ(dialog->previewText->GetValue(), "");
                Send(dialog, ID_EXPORT_APPLY);
            }
            // DL_POLY writes a molecule too, without boundaries.
            if (crystal || r.id == 6825) {
                EXPECT_TRUE(dialog->previewText->GetValue().StartsWith(r.start)) << dialog->previewText->GetValue();
                EXPECT_TRUE(dialog->saveButton->IsEnabled());
                EXPECT_TRUE(rec.ui.Messages().empty());
            } else {
                // A molecule: the message, an empty preview, Save to File off.
                EXPECT_EQ(rec.ui.Messages(), (std::vector<wxString>{
                                                 "I didn't get a crystallographic box definition!\nUps. Finishing."}));
                // The refusal must not leave part of a text behind, since the preview is what
                // would be saved.
                EXPECT_EQ(dialog->previewText->GetValue(), "");
                EXPECT_FALSE(dialog->saveButton->IsEnabled());
            }
        }
    }
    // "in Bohr-Units" is offered whatever the structure, and Apply writes the cell in Bohr.
    Fire(6242);
    korvixExport* dialog = frame->exportDialog;
    wxCheckBox* bohr = nullptr;
    for (wxWindow* child : dialog->GetChildren())
        if (auto* b = dynamic_cast<wxCheckBox*>(child)) bohr = b;
    ASSERT_NE(bohr, nullptr);
    EXPECT_EQ(bohr->GetLabel(), "in Bohr-Units");
    EXPECT_TRUE(bohr->IsEnabled());
    // Only the box is set; the writer reads it at the Apply that follows.
    bohr->SetValue(true);
    Send(dialog, ID_EXPORT_APPLY);
    EXPECT_NE(dialog->previewText->GetValue().Find("   10.6580"), wxNOT_FOUND);  // 5.64 / 0.5291772111941798 = 10.6580553

    // The multiplet input is announced only.
    rec.ui.Clear();
    Fire(6245);
    EXPECT_EQ(rec.ui.Messages(), (std::vector<wxString>{"Soon to come"}));
    ASSERT_NE(frame->exportDialog, nullptr);
    // A dialog object exists for this entry too, but it is never shown; the message is all the
    // user gets.
    EXPECT_FALSE(frame->exportDialog->IsShown());
}

// Checks that the panel offers the cell boxes with a cell and the Z-matrix box with a Z-matrix,
// and that the text has the matching blocks. The third case opens the ethanol file again and adds
// the Z-matrix by hand.
TEST_F(MainWindow, SiestaPanelOffersWhatTheStructureHas)
{
    struct Case {
        const char* file;
        bool cell;
        bool zmatrix;
    };
    const Case cases[] = {{"xyz/ethanol-two-frames.xyz", false, false},
                          {"cif/nacl-symbol.cif", true, false},
                          {"xyz/ethanol-two-frames.xyz", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(kxCharFileOpen(frame, TestData(c.file), 0));
        if (c.zmatrix) {
            // A Z-matrix of one line on the first atom.
            mol* record = frame->Get_Actmol()->CurMol();
            auto* lines = new zmatL;
            auto* line = new _zmat;
            // The type is taken from the atom itself so that line and atom agree. The list counts
            // its items from 0, while num is 1 for the same first atom.
            line->type = record->atoms->Item(0)->GetType();
            line->num = 1;
            lines->Append(line);
            record->zmatList.Append(lines);
            record->nZMat = 0;
            // The record has to be complete before the entry is fired, because the panel settles
            // whether "Use Z-Matrix" is enabled while it is built.
            record->hasZMatrix = true;
        }
        menus.Adjust_Menus();
        EXPECT_TRUE(Enabled(6246));
        rec.ui.Clear();
        Fire(6246);
        korvixExport* dialog = frame->exportDialog;
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_EQ(dialog->GetTitle(), "Export");
        std::map<wxString, wxCheckBox*> boxes;
        for (wxWindow* child : dialog->GetChildren())
            if (auto* b = dynamic_cast<wxCheckBox*>(child)) boxes[b->GetLabel()] = b;
        // The Clear boxes start ticked, so that a periodic program gets no face copy.
        for (const char* label : {"Clear x=0", "Clear y=0", "Clear z=0", "Direct Coord.", "Use Z-Matrix"}) {
            ASSERT_TRUE(boxes.count(label)) << label;
            // The expected value comes from the label: true for the three that begin with "Clear",
            // false for "Direct Coord." and "Use Z-Matrix".
            EXPECT_EQ(boxes[label]->GetValue(), std::string(label).rfind("Clear", 0) == 0) << label;
        }
        EXPECT_EQ(boxes["Clear x=0"]->IsEnabled(), c.cell);
        EXPECT_EQ(boxes["Direct Coord."]->IsEnabled(), c.cell);
        EXPECT_EQ(boxes["Use Z-Matrix"]->IsEnabled(), c.zmatrix);
        // The preview starts empty; Apply writes a molecule as well as a crystal.
        EXPECT_EQ(dialog->previewText->GetValue(), "");
        // A Z-matrix in the record is not enough, as the box starts unticked; without this line
        // the writer would not be asked for the Zmatrix block.
        if (c.zmatrix) boxes["Use Z-Matrix"]->SetValue(true);
        Send(dialog, ID_EXPORT_APPLY);
        const wxString text = dialog->previewText->GetValue();
        EXPECT_TRUE(text.StartsWith("SystemName ")) << text;
        // Compares presence with the case in both directions, so a lattice block written for a
        // molecule fails as well as one missing for the crystal.
        EXPECT_EQ(text.Find("%block LatticeVectors") != wxNOT_FOUND, c.cell);
        EXPECT_EQ(text.Find("%block Zmatrix") != wxNOT_FOUND, c.zmatrix);
        EXPECT_TRUE(dialog->saveButton->IsEnabled());
        EXPECT_TRUE(rec.ui.Messages().empty());
    }
}

// The same walk for the structure formats, where a molecule has two outcomes: formats that need a
// cell refuse it with a message, the others write it. Afterwards the dependent choices of
// CRYSTAL06 and the choices of CIF are checked on the crystal.
TEST_F(MainWindow, StructurePanelsOnAMoleculeAndACrystal)
{
    struct Row {
        int id;
        const char* title;
        bool filledAtOnce;
        bool needsCell;              // a molecule gets "No crystallographic data found!"
        std::vector<const char*> boundary;  // boxes offered only for a crystal or a box
        const char* start;
    };
    const Row rows[] = {
        {6253, "CIF Export", true, true, {}, "data_Korvix\n"},
        {6254, "CRYSMON Export", true, true, {}, "TITL  Generated by Korvix\nCELL  "},
        {6255, "CRYSTAL06 Export", true, true, {}, "TITL  Generated by Korvix\nCRYSTAL\n"},
        {6229, "ADF Export", true, false, {}, "TITLE    "},
        {6251, "Export", false, false, {"Clear x=0", "Clear y=0", "Clear z=0", "Use Cryst.Coord."}, "ANGSTROM\nCELL\n"},
        {6230, "Export", false, false, {"Clear x=0", "Clear y=0", "Clear z=0", "Use Cryst.Coord."}, "0 "},
    };
    for (const char* file : {"xyz/ethanol-two-frames.xyz", "cif/nacl-symbol.cif"}) {
        const bool crystal = std::string(file).find("cif") != std::string::npos;
        ASSERT_TRUE(kxCharFileOpen(frame, TestData(file), 0));
        menus.Adjust_Menus();
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(file) + " " + std::to_string(r.id));
            // The menu state of 6230 is left out of the check; its command is fired like the
            // others.
            if (r.id != 6230) { EXPECT_TRUE(Enabled(r.id)); }
            rec.ui.Clear();
            Fire(r.id);
            korvixExport* dialog = frame->exportDialog;
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->IsShown());
            EXPECT_EQ(dialog->GetTitle(), r.title);
            std::map<wxString, wxCheckBox*> boxes;
            for (wxWindow* child : dialog->GetChildren())
                if (auto* b = dynamic_cast<wxCheckBox*>(child)) boxes[b->GetLabel()] = b;
            for (const char* label : r.boundary) {
                ASSERT_TRUE(boxes.count(label)) << label;
                EXPECT_EQ(boxes[label]->IsEnabled(), crystal) << label;
            }
            if (!r.filledAtOnce) {
                EXPECT_EQ(dialog->previewText->GetValue(), "");
                Send(dialog, ID_EXPORT_APPLY);
            }
            if (crystal || !r.needsCell) {
                // The expected start of 6251 is that of a crystal, with its CELL line, so for the
                // molecule the text is not compared. Saving must still be possible and no message
                // may come.
                if (crystal || r.id != 6251) {
                    EXPECT_TRUE(dialog->previewText->GetValue().StartsWith(r.start)) << dialog->previewText->GetValue();
                }
                EXPECT_TRUE(dialog->saveButton->IsEnabled());
                EXPECT_TRUE(rec.ui.Messages().empty());
            } else {
                // Compares the whole list, so the message has to come exactly once.
                EXPECT_EQ(rec.ui.Messages(), (std::vector<wxString>{"No crystallographic data found!"}));
                EXPECT_EQ(dialog->previewText->GetValue(), "");
                EXPECT_FALSE(dialog->saveButton->IsEnabled());
            }
        }
    }

    // CRYSTAL06: the functional choices come with "DFT" at the next Apply.
    Fire(6255);
    korvixExport* dialog = frame->exportDialog;
    std::vector<wxChoice*> choices;
    // The children come in the order in which the panel made them, and the choices are told apart
    // by that position alone. A choice added in between shifts the indexes below; the asserted
    // count of 6 gives notice of that.
    for (wxWindow* child : dialog->GetChildren())
        if (auto* c = dynamic_cast<wxChoice*>(child)) choices.push_back(c);
    ASSERT_EQ(choices.size(), 6u);
    EXPECT_EQ(choices[1]->GetStringSelection(), "POB-DZVP");
    for (size_t k = 2; k < 6; ++k) EXPECT_FALSE(choices[k]->IsEnabled());
    choices[0]->SetStringSelection("DFT");
    // A program can set a choice that is still disabled. The value is therefore in place when the
    // one Apply below both enables the four choices and writes the text.
    choices[2]->SetStringSelection("PBE");
    Send(dialog, ID_EXPORT_APPLY);
    for (size_t k = 2; k < 6; ++k) EXPECT_TRUE(choices[k]->IsEnabled());
    // END follows PBE directly, so the choices left at their start values add no line of their own
    // to this block.
    EXPECT_NE(dialog->previewText->GetValue().Find("\nDFT\nEXCHANGE\nPBE\nEND\n"), wxNOT_FOUND);

    // CIF: the crystal is no trajectory, so the step choice offers the current step alone.
    Fire(6253);
    dialog = frame->exportDialog;
    // The pointers collected before belong to the CRYSTAL06 dialog, which has just been replaced,
    // so they must go before the new ones are added.
    choices.clear();
    for (wxWindow* child : dialog->GetChildren())
        if (auto* c = dynamic_cast<wxChoice*>(child)) choices.push_back(c);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0]->GetCount(), 1u);
    EXPECT_EQ(choices[1]->GetString(0), "No U_Iso's");
}

// The option values each panel starts with are those the export core gives for its code, which
// the read-back of every writer (ExportReadback.*) uses.
TEST_F(MainWindow, PanelsStartWithTheCoreStartOptions)
{
    // The entries whose panels are compared; a panel with start options of its own is covered once
    // its id stands here.
    const int ids[] = {6240, 6241, 6242, 6244, 6238, 6243, 6236, 6253, 6255, 6251, 6230, 6825, 6846, 6246};
    for (const char* file : {"xyz/ethanol-two-frames.xyz", "cif/nacl-symbol.cif"}) {
        ASSERT_TRUE(kxCharFileOpen(frame, TestData(file), 0));
        menus.Adjust_Menus();
        for (int id : ids) {
            SCOPED_TRACE(std::string(file) + " " + std::to_string(id));
            Fire(id);
            korvixExport* dialog = frame->exportDialog;
            ASSERT_NE(dialog, nullptr);
            // A reference into the live dialog, good until the next Fire replaces it. It is read
            // before any Apply, which may change options, as Synchronize does with "Preserve
            // Atom-Order".
            const kxExportOptions& got = dialog->options;
            // Uses the code and the structure the dialog itself holds, because start values may
            // depend on both; this is also why the loop runs over a molecule and a crystal.
            const kxExportOptions want = kxExportStartOptions(dialog->exportCode, dialog->mol);
            // The fields are compared one by one, so that a failure names the option that differs.
            // A new option needs its own line here to be compared.
            EXPECT_EQ(got.randomDispText, want.randomDispText);
            EXPECT_EQ(got.initTempText, want.initTempText);
            EXPECT_EQ(got.toleranceText, want.toleranceText);
            EXPECT_EQ(got.fixedDispText, want.fixedDispText);
            EXPECT_EQ(got.selDynFlagsText, want.selDynFlagsText);
            EXPECT_EQ(got.vacuumText, want.vacuumText);
            EXPECT_EQ(got.crystCoordBox, want.crystCoordBox);
            EXPECT_EQ(got.pbcBox, want.pbcBox);
            EXPECT_EQ(got.directCoordBox, want.directCoordBox);
            EXPECT_EQ(got.keepOrderBox, want.keepOrderBox);
            EXPECT_EQ(got.vasp5Box, want.vasp5Box);
            EXPECT_EQ(got.potcarBox, want.potcarBox);
            EXPECT_EQ(got.syncBox, want.syncBox);
            EXPECT_EQ(got.angstromBox, want.angstromBox);
            EXPECT_EQ(got.selDynBox, want.selDynBox);
            EXPECT_EQ(got.vacuumBox, want.vacuumBox);
            EXPECT_EQ(got.digitsChoice, want.digitsChoice);
            EXPECT_EQ(got.syncChoice, want.syncChoice);
            EXPECT_EQ(got.setP1Box, want.setP1Box);
            EXPECT_EQ(got.cifStepChoice, want.cifStepChoice);
            EXPECT_EQ(got.uisoChoice, want.uisoChoice);
            EXPECT_EQ(got.exchangeChoice, want.exchangeChoice);
            EXPECT_EQ(got.correlationChoice, want.correlationChoice);
            EXPECT_EQ(got.xcChoice, want.xcChoice);
            EXPECT_EQ(got.hybridChoice, want.hybridChoice);
        }
    }
}
