/*
 * Builds the export dialog of one document and passes its contents to the writers in kxExportCore.
 * The constructor turns a menu command id into one panel. A panel method lays out its option
 * controls, ties each to a slot of the shared `options`, and closes the layout with FinishPanel or
 * FinishCalcPanel. Writing then runs one way: ReadOptions copies the controls into the slots, the
 * base class makes the text, and ShowResult puts it in the preview, so the controls and the
 * preview must exist before Make_File is called. The POV-Ray export uses a frame of its own, and
 * the movie controls work on a kxMovie instead of on text.
 */
#include "export/gui/ExportDialog.h"

#include "base/kxUi.h"
#include "document/DocumentMenuIds.h"
#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "export/ExportAtoms.h"
#include "export/MovieOut.h"
#include "export/PovScene.h"
#include "model/mol.h"
#include "preferences/PrefsData.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>

// Sets up what the panels share, then builds the one panel that `id` stands for. `direct` reaches
// only the VASP and NWChem panels, which then write at once and stay hidden. A null frame is
// allowed: the dialog then has no parent window, no templates and no subscription.
korvixExport::korvixExport(kxWindowHost* frame, KorvixMolecule* molecule, int id, bool direct)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, "Export", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLIP_CHILDREN),
      kxExportCore(frame, molecule),
      mainFrame(frame)
{
    // The callback holds `this`, so the subscription must not outlive the dialog; the destructor
    // gives it back under the same null test.
    if (frame) {
        SetPosition(frame->HostWindow()->GetPosition() + wxPoint(20, 20));
        closingSubscription_ = frame->SubscribeDocClosing([this](KorvixMolecule* doc) { DocumentClosing(doc); });
    }
    // Must exist before a panel is chosen below: FinishPanel and Make_MovieDialog add their
    // columns to it and make it the dialog's sizer.
    topSizer = new wxBoxSizer(wxHORIZONTAL);
    // Bound on the dialog by id before any button exists. Button events travel up from the child
    // window, so a panel only has to create its buttons with these ids.
    for (int button : {ID_EXPORT_SHOW_ATOMS, ID_EXPORT_APPLY, ID_EXPORT_CLOSE, ID_EXPORT_SAVE})
        Bind(wxEVT_BUTTON, &korvixExport::Export_Evt, this, button);
    Bind(wxEVT_CHECKBOX, &korvixExport::Export_Evt, this);

    const int templates = frame ? int(frame->gomTemplates.size()) : 0;
    // Template ids are tested before the panel table. With three templates, ID_GOM_FIRST to
    // ID_GOM_FIRST + 2 give the indices 0 to 2, and ID_GOM_FIRST + 3 goes on to the table. Without
    // a frame the range is empty.
    if (id >= ID_GOM_FIRST && id < ID_GOM_FIRST + templates) {
        Do_GenericOutput(id - ID_GOM_FIRST);
        return;
    }
    const kxExportPanelRow* row = kxFindExportPanel(id);
    // An id without a row, or with a row not marked as built, leaves an empty dialog that was
    // never shown.
    if (!row || !row->built) return;
    switch (row->panel) {
    case PANEL_PREVIEW:
    case PANEL_PREVIEW_XYZ: Do_PreviewOut(*row); break;
    case PANEL_VASP: Do_vaspout(direct); break;
    case PANEL_OTHER:
        // These panels share one table value, so the command id itself picks the method. A new row
        // with PANEL_OTHER needs a case here too, or it ends in the default and nothing is built.
        switch (id) {
        case 6236: Do_nwchemout(direct); break;
        case 6238: Do_qespressoout(); break;
        case 6229: Do_adfout(); break;
        case 6230: Do_SolSimout(); break;
        case 6243: Do_fploout(); break;
        case 6251: Do_cpmdout(); break;
        case 6253: Do_cifout(); break;
        case 6254: Do_crysmout(); break;
        case 6255: Do_crystal06out(); break;
        case 6246: Do_siestaout(); break;
        case 6242: Do_exciteout(); break;
        case 6244: Do_abinitout(); break;
        case 6245: Do_OstrelMultOut(); break;
        case 6825: Do_DLPOLYout(); break;
        case 6846: Do_conquestout(); break;
        case 6257: Do_PovRayOut(1); break;
        case 6221:
        case 6256: Do_MovieOut(); break;
        case 6224: Do_MPEGMovie(); break;
        case 6822: Do_Cinema4DOut(); break;
        default: break;
        }
        break;
    default: break;
    }
}

// Adds the preview and its two buttons. The text starts as whatever `outText` holds, and the
// buttons start disabled because there may be nothing to save yet; ShowResult enables them after
// the first result of kind Text.
void korvixExport::AddPreviewColumn(wxBoxSizer* column)
{
    auto* previewRow = new wxBoxSizer(wxHORIZONTAL);
    previewText = new wxTextCtrl(this, wxID_ANY, outText, wxPoint(1, 1), wxSize(450, 350),
                                 wxTE_MULTILINE | wxTE_RICH | wxTE_DONTWRAP);
    previewRow->Add(previewText, 0, wxALL, 5);
    column->Add(previewRow, 0, wxALIGN_CENTER);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    saveButton = new wxButton(this, ID_EXPORT_SAVE, "Save to File");
    showAtomsButton = new wxButton(this, ID_EXPORT_SHOW_ATOMS, "Show Atoms");
    buttons->Add(saveButton, 0, wxALL, 5);
    buttons->Add(showAtomsButton, 0, wxALL, 5);
    column->Add(buttons, 0, wxALIGN_CENTER);
    saveButton->Enable(false);
    showAtomsButton->Enable(false);
}

// Adds Apply, Close and the preview column, then fits the window to its contents. Call it once,
// after the option controls are in `options`: the size is measured here, and controls added later
// would not be counted. `align` places the option column beside the taller preview.
void korvixExport::FinishPanel(wxBoxSizer* options, int align)
{
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_EXPORT_APPLY, "Apply"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_EXPORT_CLOSE, "Close"), 0, wxALL, 5);
    options->Add(buttons, 0, wxALIGN_CENTER);
    auto* right = new wxBoxSizer(wxVERTICAL);
    AddPreviewColumn(right);
    topSizer->Add(options, 0, align);
    topSizer->Add(right, 0, wxALIGN_CENTER);
    SetAutoLayout(true);
    SetSizer(topSizer);
    topSizer->Fit(this);
    topSizer->SetSizeHints(this);
}

// Panel for formats with no options, or with the single display-orientation box. The row of the
// table supplies the title and the format code.
void korvixExport::Do_PreviewOut(const kxExportPanelRow& row)
{
    if (!molecule) return;
    if (row.title) SetTitle(row.title);
    auto* left = new wxBoxSizer(wxVERTICAL);
    if (row.panel == PANEL_PREVIEW_XYZ) {
        auto* boxRow = new wxBoxSizer(wxHORIZONTAL);
        auto* oriented = new wxCheckBox(this, wxID_ANY, "Use Displayorientation");
        boxRow->Add(oriented, 0, wxALL, 5);
        left->Add(boxRow, 0, wxALIGN_CENTER);
        // The orientation box borrows the slot of the second axis box, which this panel does not
        // have. What a slot means therefore depends on the format being written.
        Register(oriented, options.pbcBox[1]);
    }
    FinishPanel(left, wxALIGN_CENTER);
    exportCode = row.code;
    // Written before the dialog is shown, so it opens with its text in place. `exportCode` keeps
    // the format for later presses of Apply.
    Make_File(exportCode, false);
    Show(true);
}

// A closing document would otherwise call back into a destroyed dialog. `mainFrame` is null
// exactly when the constructor made no subscription.
korvixExport::~korvixExport()
{
    if (mainFrame) mainFrame->UnsubscribeDocClosing(closingSubscription_);
}

// Panel for a template-driven format. The index is checked for a negative value before the cast to
// size_t, which would turn -1 into a huge number. With `hideWindow` set the text is still made,
// but no window appears.
void korvixExport::Do_GenericOutput(int index)
{
    if (!molecule || !mainFrame || index < 0 || size_t(index) >= mainFrame->gomTemplates.size()) return;
    SetTitle("GOM: " + mainFrame->gomTemplates[size_t(index)]->title);
    auto* left = new wxBoxSizer(wxVERTICAL);
    FinishPanel(left, wxALIGN_CENTER);
    exportCode = FMT_GOM;
    Make_GOMFile(index);
    if (!mainFrame->hideWindow) Show(true);
}

// Runs the template without reading any controls, since its panel has no options. When the run
// fails, the preview and its buttons stay as they are.
void korvixExport::Make_GOMFile(int index)
{
    if (Run_GOM(index)) ShowResult(kxWritten::Text);
}

// Wraps the base method of the same name, hence the qualified call; an unqualified one would call
// itself without end. The controls are read before writing, and the check boxes are set from the
// slots afterwards, because the writer may have changed an option. `flag` is passed on as it is;
// the direct exports set it.
void korvixExport::Make_File(int code, bool flag)
{
    ReadOptions();
    const kxWritten result = kxExportCore::Make_File(code, flag);
    WriteBackBoxes();
    // The functional choices of the CRYSTAL06 panel count only for the method that has them.
    if (result == kxWritten::Text)
        for (wxChoice* choice : functionalChoices_) choice->Enable(functionalsEnabled);
    ShowResult(result);
}

// Adds a text entry tied to `slot`. The address of the slot is kept, so it must be a member of
// `options` or something else that lives as long as the dialog, not a local variable.
wxTextCtrl* korvixExport::AddEntry(wxSizer* row, const wxString& value, std::optional<wxString>& slot, int width)
{
    auto* entry = new wxTextCtrl(this, wxID_ANY, value, wxDefaultPosition, wxSize(width, 30));
    row->Add(entry, 0, wxALL, 2);
    Register(entry, slot);
    return entry;
}

void korvixExport::AddLabel(wxSizer* row, const wxString& text)
{
    row->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
}

// The value is set before Register, which copies the current state into the slot; the other way
// round the slot would start unticked whatever `checked` says.
wxCheckBox* korvixExport::AddBox(wxSizer* row, const wxString& label, bool checked, std::optional<bool>& slot)
{
    auto* box = new wxCheckBox(this, wxID_ANY, label);
    box->SetValue(checked);
    row->Add(box, 0, wxALL, 2);
    Register(box, slot);
    return box;
}

wxSizer* korvixExport::AddRow(wxBoxSizer* column)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    column->Add(row, 0, wxALIGN_LEFT);
    return row;
}

void korvixExport::AddRandomRow(wxBoxSizer* column)
{
    wxSizer* r = AddRow(column);
    AddLabel(r, "Max. Random Displacement");
    AddEntry(r, "0.0", options.randomDispText);
}

// Adds the three axis boxes. `clear` serves as the row index of the label table: false gives the
// periodic-boundary labels, true the "Clear" labels. Both kinds fill the same `pbcBox` slots, so a
// panel can have only one kind. The boxes are returned for a caller that sets their enabled state
// itself.
std::vector<wxCheckBox*> korvixExport::AddAxisBoxes(wxBoxSizer* column, bool clear, bool checked)
{
    static const char* const labels[2][3] = {{"PBC in x", "PBC in y", "PBC in z"}, {"Clear x=0", "Clear y=0", "Clear z=0"}};
    wxSizer* r = AddRow(column);
    std::vector<wxCheckBox*> boxes;
    for (size_t k = 0; k < 3; ++k) boxes.push_back(AddBox(r, labels[clear][k], checked, options.pbcBox[k]));
    return boxes;
}

void korvixExport::AddTemperatureRow(wxBoxSizer* column)
{
    wxSizer* r = AddRow(column);
    AddLabel(r, "Inital Temperature");
    AddEntry(r, "300.", options.initTempText, 80);
}

// Adds the tolerance entry, with a start value that differs between formats, and one displacement
// entry for each slot of `fixedDispText`.
void korvixExport::AddToleranceRows(wxBoxSizer* column, const wxString& tolerance)
{
    wxSizer* r = AddRow(column);
    AddLabel(r, "Tolerance");
    AddEntry(r, tolerance, options.toleranceText);
    AddLabel(AddRow(column), "Fixed Displacement");
    r = AddRow(column);
    for (auto& slot : options.fixedDispText) AddEntry(r, "0.0", slot);
}

// Finishes a calculation panel and greys out what the structure cannot offer. Boxes are recognised
// by the address of their slot, not by their label, so one that borrows such a slot is greyed out
// as well, and its panel has to correct that after this call. Only boxes already registered are
// visited. A greyed-out box keeps its tick, and ReadOptions still reads it.
void korvixExport::FinishCalcPanel(wxBoxSizer* column, int code)
{
    FinishPanel(column, wxALIGN_TOP);
    exportCode = code;
    // The boundary options need a crystal or a box; cell coordinates need a cell.
    const bool periodic = kxCellOptionsOffered(mol);
    for (auto& [box, slot] : boxes_) {
        if (slot == &options.crystCoordBox || slot == &options.pbcBox[0] || slot == &options.pbcBox[1] ||
            slot == &options.pbcBox[2])
            box->Enable(periodic);
        if (slot == &options.directCoordBox) box->Enable(mol && mol->cell);
    }
}

// Panel for VASP, with the largest set of options here. Unless `direct` is set, the text is not
// made until Apply is pressed.
void korvixExport::Do_vaspout(bool direct)
{
    if (!molecule) return;
    if (frame) frame->Get_AzTypes(molecule);
    SetTitle("VASP Export");
    // Structures with partial occupation start with the periodic boundaries and the crystal
    // coordinates unticked; others start with both ticked.
    const bool partial = mol && mol->partialOcc == 1;
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto row = [&]() { return AddRow(column); };
    AddRandomRow(column);
    AddAxisBoxes(column, false, !partial);
    wxSizer* r = row();
    AddBox(r, "Use Cryst.Coord.", !partial, options.crystCoordBox);
    AddBox(r, "Direct Coord.", true, options.directCoordBox);
    AddToleranceRows(column, "0.001");
    r = row();
    AddEntry(r, "F F F", options.selDynFlagsText);
    AddBox(r, "Selective Dynamics", false, options.selDynBox);
    const char* vacuumLabels[] = {"Add X Vaccuum", "Add Y Vaccuum", "Add Z Vaccuum"};
    for (size_t k = 0; k < 3; ++k) {
        r = row();
        AddEntry(r, "0.0", options.vacuumText[k]);
        AddBox(r, vacuumLabels[k], false, options.vacuumBox[k]);
    }
    auto* group = new wxBoxSizer(wxVERTICAL);
    AddBox(group, "Preserve Atom-Order", false, options.keepOrderBox);
    auto* syncRow = new wxBoxSizer(wxHORIZONTAL);
    wxCheckBox* sync = AddBox(syncRow, "Synchronize", false, options.syncBox);
    auto* partners = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(140, -1));
    syncRow->Add(partners, 0, wxALL, 2);
    group->Add(syncRow);
    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    AddBox(fileRow, "VASP5", true, options.vasp5Box);
    AddBox(fileRow, "Make POTCAR", false, options.potcarBox);
    group->Add(fileRow);
    column->Add(group, 0, wxALIGN_CENTER);
    auto* digitsRow = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(digitsRow, "Digits in Output:");
    AddDigitsChoice(digitsRow);
    column->Add(digitsRow, 0, wxALIGN_CENTER);

    // The other VASP documents the atom order can follow, by the last part of their file name.
    sync->Enable(false);
    partners->Enable(false);
    // Entries are added in the order of SyncPartners(), so the position in the choice is the
    // position in that list. The slot receives only this index, not the document or its name.
    for (KorvixMolecule* doc : SyncPartners()) {
        // Read without a test: each partner document has to hold at least one structure.
        const ::mol* first = doc->mols.Item(0);
        wxString name = first->fileName ? first->fileName->GetFullPath() : wxString();
        // Keeps the end of a path, where the telling part is: "/home/user/calc/POSCAR" has 22
        // characters and becomes "ser/calc/POSCAR".
        if (name.length() > 15) name = name.Right(15);
        partners->Append(name);
    }
    if (partners->GetCount() > 0) {
        partners->Enable(true);
        sync->Enable(true);
        partners->SetSelection(0);
    }
    // Registered after the list is filled and selected, so that the slot starts at 0 when there
    // are partners. With an empty list the selection, and so the slot, is wxNOT_FOUND (-1).
    Register(partners, options.syncChoice);
    FinishCalcPanel(column, FMT_VASP);
    // A direct export still needs the whole panel: Make_File reads the start values from its
    // controls. Only showing the window is left out.
    if (direct) {
        Make_File(FMT_VASP, true);
        return;
    }
    Show(true);
}

// Panel for EXCITING and ELK with one box, which borrows the slot of the first axis box.
// FinishCalcPanel takes it for a boundary option and greys it out for a molecule, so it has to be
// enabled after that call, not before.
void korvixExport::Do_exciteout()
{
    if (!molecule) return;
    SetTitle("EXCITING/ELK Export");
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* r = new wxBoxSizer(wxHORIZONTAL);
    column->Add(r, 0, wxALIGN_LEFT);
    wxCheckBox* bohr = AddBox(r, "in Bohr-Units", false, options.pbcBox[0]);
    FinishCalcPanel(column, FMT_EXCITING);
    bohr->Enable(true);  // a unit, not a boundary option: offered whatever the structure
    Make_File(FMT_EXCITING, false);
    Show(true);
}

void korvixExport::Do_abinitout() { Do_WholeCellOut("ABINIT Export", FMT_ABINIT, false); }

void korvixExport::Do_qespressoout() { Do_WholeCellOut("QuantumEspresso Export", FMT_QESPRESSO, false); }

void korvixExport::Do_fploout() { Do_WholeCellOut("FPLO Export", FMT_FPLO, true); }

// Shared panel for formats that have no options of their own. `writeFirst` only chooses whether
// the text is made before or after the window appears; either way the panel is finished first,
// because ShowResult needs the preview. No control is registered, so ReadOptions changes no slot.
void korvixExport::Do_WholeCellOut(const wxString& title, int code, bool writeFirst)
{
    if (!molecule) return;
    SetTitle(title);
    FinishCalcPanel(new wxBoxSizer(wxVERTICAL), code);
    if (writeFirst) Make_File(code, false);
    Show(true);
    if (!writeFirst) Make_File(code, false);
}

// Panel for NWChem, with the number of digits as its only option. As with VASP, `direct` writes
// without showing the window, and otherwise the text waits for Apply.
void korvixExport::Do_nwchemout(bool direct)
{
    if (!molecule) return;
    SetTitle("NWCHEM Export");
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* digitsRow = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(digitsRow, "Digits in Output:");
    AddDigitsChoice(digitsRow);
    column->Add(digitsRow, 0, wxALIGN_LEFT);
    FinishCalcPanel(column, FMT_NWCHEM);
    if (direct) {
        Make_File(FMT_NWCHEM, true);
        return;
    }
    Show(true);
}

// Index 10 is the entry "16". The slot holds the index, not the number of digits, and the list
// skips odd values above 10, so changing the list also changes what a given index means to the
// writers.
void korvixExport::AddDigitsChoice(wxSizer* row)
{
    wxArrayString digits;
    for (const char* item : {"3", "4", "5", "6", "7", "8", "9", "10", "12", "14", "16", "18", "20"}) digits.Add(item);
    AddChoice(row, digits, 10, options.digitsChoice);
}

// The selection is made before Register, which takes it as the slot's first value; without it the
// slot would start at -1.
wxChoice* korvixExport::AddChoice(wxSizer* row, const wxArrayString& items, int selection, std::optional<int>& slot)
{
    auto* choice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, items);
    choice->SetSelection(selection);
    row->Add(choice, 0, wxALL, 2);
    Register(choice, slot);
    return choice;
}

void korvixExport::Do_adfout() { Do_WholeCellOut("ADF Export", FMT_ADF, true); }

void korvixExport::Do_crysmout() { Do_WholeCellOut("CRYSMON Export", FMT_CRYSTALMAKER, true); }

// Panel for CIF. Each of the two choices starts at its first entry, and the text is made right
// after the window is shown.
void korvixExport::Do_cifout()
{
    if (!molecule) return;
    SetTitle("CIF Export");
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* r = new wxBoxSizer(wxHORIZONTAL);
    AddBox(r, "Set P1", false, options.setP1Box);
    AddChoice(r, CifStepItems(), 0, options.cifStepChoice);
    column->Add(r, 0, wxALIGN_LEFT);
    r = new wxBoxSizer(wxHORIZONTAL);
    AddChoice(r, CifUisoItems(), 0, options.uisoChoice);
    column->Add(r, 0, wxALIGN_LEFT);
    FinishCalcPanel(column, FMT_CIF);
    Show(true);
    Make_File(FMT_CIF, false);
}

// Panel for CRYSTAL06, built from a table with one line per choice. Method and basis set borrow
// `syncChoice` and `digitsChoice`, which hold a partner document and a digit index in the VASP
// panel.
void korvixExport::Do_crystal06out()
{
    if (!molecule) return;
    SetTitle("CRYSTAL06 Export");
    auto* column = new wxBoxSizer(wxVERTICAL);
    struct Row {
        const char* label;
        kxCrystalChoice which;
        std::optional<int>& slot;
    };
    const Row rows[] = {
        {"Method:", CRYSTAL_METHOD, options.syncChoice},
        {"Basis set:", CRYSTAL_BASIS, options.digitsChoice},
        {"EXCHANGE:", CRYSTAL_EXCHANGE, options.exchangeChoice},
        {"CORRELATION:", CRYSTAL_CORRELATION, options.correlationChoice},
        {"Standalone Keywords EXC+COR:", CRYSTAL_XC, options.xcChoice},
        {"Global Hybrid functionals:", CRYSTAL_HYBRID, options.hybridChoice},
    };
    for (const Row& row : rows) {
        auto* r = new wxBoxSizer(wxHORIZONTAL);
        AddLabel(r, row.label);
        wxArrayString items;
        for (const char* item : kxCrystal06Items(row.which)) items.Add(item);
        wxChoice* choice = AddChoice(r, items, kxCrystal06Start(row.which), row.slot);
        // Depends on the order of kxCrystalChoice: choices that sort before CRYSTAL_EXCHANGE stay
        // out of the list and remain usable, while Make_File switches the rest on and off
        // together. A new functional choice has to sort after that value.
        if (row.which >= CRYSTAL_EXCHANGE) functionalChoices_.push_back(choice);
        column->Add(r, 0, wxALIGN_LEFT);
    }
    FinishCalcPanel(column, FMT_CRYSTAL06);
    // Writing before showing also settles which functional choices are enabled, so the window
    // opens in the state that fits the start method.
    Make_File(FMT_CRYSTAL06, false);
    Show(true);
}

// Panel for CPMD. Nothing is written here; Apply does it with the code that FinishCalcPanel
// stores.
void korvixExport::Do_cpmdout()
{
    if (!molecule) return;
    auto* column = new wxBoxSizer(wxVERTICAL);
    AddRandomRow(column);
    // A periodic program would double the copies on the cell's faces: they start cleared.
    AddAxisBoxes(column, true, true);
    wxSizer* r = AddRow(column);
    AddBox(r, "Use Cryst.Coord.", false, options.crystCoordBox);
    AddBox(r, "Angstrom", true, options.angstromBox);
    AddToleranceRows(column, "0.01");
    FinishCalcPanel(column, FMT_CPMD);
    Show(true);
}

// Panel whose axis boxes and crystal-coordinate box start ticked only for a crystal or a box, and
// are greyed out otherwise.
void korvixExport::Do_SolSimout()
{
    if (!molecule) return;
    // The planes and the cell coordinates belong to a crystal or a box.
    const bool periodic = kxCellOptionsOffered(mol);
    auto* column = new wxBoxSizer(wxVERTICAL);
    AddRandomRow(column);
    AddTemperatureRow(column);
    std::vector<wxCheckBox*> boxes = AddAxisBoxes(column, true, periodic);
    // This label goes with `crystCoordBox` in other panels, but here it fills `directCoordBox`.
    // The box joins the axis boxes so that the loop after FinishCalcPanel reaches it too.
    boxes.push_back(AddBox(AddRow(column), "Use Cryst.Coord.", periodic, options.directCoordBox));
    AddToleranceRows(column, "0.01");
    FinishCalcPanel(column, FMT_PELTO);
    // FinishCalcPanel enables the owner of `directCoordBox` only when there is a cell. This loop
    // comes later and puts all four boxes under the wider rule, so a structure with a box but no
    // cell can use them as well.
    for (wxCheckBox* box : boxes) box->Enable(periodic);
    Show(true);
}

void korvixExport::Do_DLPOLYout() { Do_PlacementOut(FMT_DLPOLY); }

void korvixExport::Do_conquestout() { Do_PlacementOut(FMT_CONQUEST); }

void korvixExport::Do_siestaout() { Do_PlacementOut(FMT_SIESTA); }

// Shared panel for DL-POLY, CONQUEST and SIESTA, which differ in a few rows. DL-POLY has the
// temperature and no direct coordinates. CONQUEST has crystal and direct coordinates, both ticked.
// SIESTA has direct coordinates unticked, the Z-matrix box and no crystal coordinates. The text is
// made on Apply.
void korvixExport::Do_PlacementOut(int code)
{
    if (!molecule) return;
    const bool dlpoly = code == FMT_DLPOLY;
    const bool siesta = code == FMT_SIESTA;
    if (dlpoly) SetTitle("DL-POLY Export");
    auto* column = new wxBoxSizer(wxVERTICAL);
    AddRandomRow(column);
    if (dlpoly) AddTemperatureRow(column);
    // SIESTA's boxes take the atoms off the upper faces; the others' are periodic boundaries. All
    // start ticked, so that a periodic program gets no atom twice.
    AddAxisBoxes(column, siesta, true);
    wxSizer* r = AddRow(column);
    if (!siesta) AddBox(r, "Use Cryst.Coord.", true, options.crystCoordBox);
    if (!dlpoly) AddBox(r, "Direct Coord.", !siesta, options.directCoordBox);
    // Borrows the slot of VASP's selective dynamics. The pointer is null for the other two
    // formats, so it is tested before use below.
    wxCheckBox* zmatrix = siesta ? AddBox(r, "Use Z-Matrix", false, options.selDynBox) : nullptr;
    AddToleranceRows(column, "0.01");
    FinishCalcPanel(column, code);
    if (zmatrix) zmatrix->Enable(mol && mol->hasZMatrix);
    Show(true);
}

void korvixExport::Do_OstrelMultOut() { kxGetUi().Message("Soon to come"); }

// Brings the check boxes in line with the slots after a write. Empty slots are passed over, and a
// box is touched only when it differs. Text entries and choices are not written back.
void korvixExport::WriteBackBoxes()
{
    for (auto& [box, slot] : boxes_)
        if (*slot && box->GetValue() != **slot) box->SetValue(**slot);
}

// Puts the current text in the preview. Nothing leaves the old text standing; any other result
// replaces it, but only Text enables the buttons. They are not disabled again here, so a later
// result of another kind leaves them usable.
void korvixExport::ShowResult(kxWritten result)
{
    if (result == kxWritten::Nothing || !previewText) return;
    // A very long text shows only its beginning, and then cannot be edited: Save writes it whole.
    previewText->SetValue(PreviewText());
    previewText->SetEditable(!PreviewCut());
    if (result != kxWritten::Text) return;
    if (saveButton) saveButton->Enable(true);
    if (showAtomsButton) showAtomsButton->Enable(true);
}

// Handles the dialog's buttons and check boxes. Close only hides the window, so its options and
// text survive. Apply writes again in the panel's format and replaces edits made in the preview.
// Any other id goes to the base class together with the text as it stands in the preview, so edits
// are passed on, or with `outText` where there is no preview.
void korvixExport::Export_Evt(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id == ID_EXPORT_CLOSE) {
        Show(false);
        return;
    }
    if (id == ID_EXPORT_APPLY) {
        Make_File(exportCode, false);
        return;
    }
    // "Show Atoms" and the option check boxes do nothing of their own.
    ShowResult(Export_Action(id, previewText ? previewText->GetValue() : outText));
}

// Called for every document that closes, so others are filtered out first. The windows are hidden,
// not destroyed, and the document is dropped last through ForgetDocument.
void korvixExport::DocumentClosing(KorvixMolecule* closing)
{
    if (!closing || closing != molecule) return;
    Show(false);
    if (povFrame) povFrame->Show(false);
    ForgetDocument(closing);
}

// Ties a control to its slot and fills the slot at once, so it has a value even before the first
// ReadOptions. A slot that no control registers is not filled here; that is how an option missing
// from a panel can be told from an unticked one.
void korvixExport::Register(wxCheckBox* box, std::optional<bool>& slot)
{
    boxes_.emplace_back(box, &slot);
    slot = box->GetValue();
}

void korvixExport::Register(wxTextCtrl* entry, std::optional<wxString>& slot)
{
    entries_.emplace_back(entry, &slot);
    slot = entry->GetValue();
}

void korvixExport::Register(wxChoice* choice, std::optional<int>& slot)
{
    choices_.emplace_back(choice, &slot);
    slot = choice->GetSelection();
}

// Copies all registered controls into their slots. Make_File calls it before each write, which is
// why changing a control needs no handler of its own.
void korvixExport::ReadOptions()
{
    for (auto& [box, slot] : boxes_) *slot = box->GetValue();
    for (auto& [entry, slot] : entries_) *slot = entry->GetValue();
    for (auto& [choice, slot] : choices_) *slot = choice->GetSelection();
}

void korvixExport::Do_Cinema4DOut() { kxExportCore::Do_Cinema4DOut(); }

// Makes the scene and shows it: mode 1 opens a new frame, any other mode refills the existing
// preview. The three slots are borrowed from the crystal panels. On the first call no frame
// exists, so all three are empty and the scene is made with the defaults.
void korvixExport::Do_PovRayOut(int mode)
{
    if (!molecule) return;
    // The frame's boxes, where it has them; a box not there counts as unticked.
    auto slot = [](wxCheckBox* box) { return box ? std::optional<bool>(box->GetValue()) : std::nullopt; };
    options.crystCoordBox = slot(povPrefFilesBox);
    options.pbcBox[0] = slot(povInlineBox);
    options.pbcBox[1] = slot(povComplexBox);
    // Must come before both branches, since each shows PreviewText(), which is to reflect the new
    // scene.
    Make_PovScene();
    if (mode == 1) {
        // A structure named "benzene" gives the title "benzene.pov Export"; without a name the
        // title is ".pov Export".
        Do_PovExportOut((mol && mol->name ? *mol->name : wxString()) + ".pov Export", wxString());
        return;
    }
    if (!previewText) return;
    previewText->Clear();
    previewText->SetValue(PreviewText());
    previewText->SetEditable(!PreviewCut());
}

// Builds the POV-Ray frame around the text that is already made, replacing an earlier frame. From
// here on `previewText` is the control in this frame, so the refresh, preview and save actions all
// work on it.
wxString korvixExport::Do_PovExportOut(const wxString& title, const wxString& second)
{
    const kxPovPaths paths = kxReadPovPaths(prefs, molecule ? molecule->prefsIndex : 0);
    if (povFrame) {
        // Destroy() does not send the close event, so the close handler below does not run for the
        // old frame and the pointer is cleared by hand. The control pointers are set anew further
        // down.
        povFrame->Destroy();
        povFrame = nullptr;
    }
    povFrame = new wxFrame(this, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                           kxToolDialogStyle);
    wxFrame* f = povFrame;
    auto* main = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* rows[3] = {new wxBoxSizer(wxHORIZONTAL), new wxBoxSizer(wxHORIZONTAL), new wxBoxSizer(wxHORIZONTAL)};
    previewText = new wxTextCtrl(f, wxID_ANY, PreviewText(), wxPoint(1, 1), wxSize(600, 350),
                                 wxTE_MULTILINE | wxTE_RICH | wxTE_DONTWRAP);
    previewText->SetEditable(!PreviewCut());
    rows[0]->Add(previewText, 0, wxALL, 5);
    // Both boxes carry the id of the refresh button, so ticking either makes the scene again at
    // once.
    povComplexBox = new wxCheckBox(f, ID_POVFRAME_REFRESH, "Complex format");
    povInlineBox = new wxCheckBox(f, ID_POVFRAME_REFRESH, "Dont use central atomdefinitions");
    rows[1]->Add(povComplexBox, 0, wxALL, 5);
    rows[1]->Add(povInlineBox, 0, wxALL, 5);
    // Cleared because the controls below are made only under conditions. A pointer left from the
    // earlier frame would be read by the next Do_PovRayOut.
    povPrefFilesBox = nullptr;
    povPreviewButton = nullptr;
    // The preview button needs the complete set of paths. The preference-file box also needs a
    // head or tail text in the first preference set; it has no refresh id, so its state counts
    // from the next refresh on.
    if (paths.AllSet()) {
        const preference* set0 = prefs ? prefs->Return_Prefs(0) : nullptr;
        if (set0 && (!set0->povray_head.empty() || !set0->povray_tail.empty())) {
            povPrefFilesBox = new wxCheckBox(f, wxID_ANY, "Use Pref Files");
            rows[2]->Add(povPrefFilesBox, 0, wxALL, 5);
        }
        povPreviewButton = new wxButton(f, ID_POVFRAME_PREVIEW, "Preview");
        rows[2]->Add(povPreviewButton, 0, wxALL, 5);
    }
    auto* save = new wxButton(f, ID_POVFRAME_SAVE, "Save to File");
    rows[2]->Add(save, 0, wxALL, 5);
    rows[2]->Add(new wxButton(f, ID_POVFRAME_CLOSE, "Close"), 0, wxALL, 5);
    rows[2]->Add(new wxButton(f, ID_POVFRAME_REFRESH, "Refresh Coordinates"), 0, wxALL, 5);
    main->Add(rows[0]);
    main->Add(rows[1], 0, wxALIGN_CENTER);
    main->Add(rows[2], 0, wxALIGN_CENTER);
    f->SetAutoLayout(true);
    f->SetSizer(main);
    main->Fit(f);
    main->SetSizeHints(f);
    // Buttons are bound without an id, and PovFrameEvent skips those it does not know. Check boxes
    // are bound for the refresh id only.
    f->Bind(wxEVT_BUTTON, &korvixExport::PovFrameEvent, this);
    f->Bind(wxEVT_CHECKBOX, &korvixExport::PovFrameEvent, this, ID_POVFRAME_REFRESH);
    // The frame goes when it is closed; the dialog forgets it and its controls first.
    f->Bind(wxEVT_CLOSE_WINDOW, [this, f](wxCloseEvent&) {
        // Only the current frame may clear the pointers. If an older frame closes after a new one
        // was made, the new frame's controls have to stay known.
        if (povFrame == f) {
            povFrame = nullptr;
            previewText = nullptr;
            povComplexBox = povInlineBox = povPrefFilesBox = nullptr;
            povPreviewButton = nullptr;
        }
        f->Destroy();
    });
    save->SetDefault();
    f->Show(true);
    return wxString();
}

// Serves the POV-Ray frame. Preview and save take the text from the control, so edits count, and
// pass it through TextToSave, because a cut preview holds only the beginning. A refresh makes the
// scene anew and discards edits.
void korvixExport::PovFrameEvent(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_POVFRAME_REFRESH: Do_PovRayOut(0); break;
    case ID_POVFRAME_PREVIEW:
        if (previewText)
            kxPovPreview(kxReadPovPaths(prefs, molecule ? molecule->prefsIndex : 0),
                         TextToSave(previewText->GetValue()));
        break;
    case ID_POVFRAME_SAVE: {
        if (!previewText) break;
        const wxString path = kxGetUi().ChooseSaveFile("Save Exportfile", wxString(), wxString(), "*", true);
        // An empty path means that the file choice was cancelled; nothing is written and no
        // message appears.
        if (path.empty()) break;
        wxString failure;
        if (!kxExportCore::SaveFile(path, TextToSave(previewText->GetValue()), false, &failure))
            kxGetUi().WriteFailed(failure);
        break;
    }
    case ID_POVFRAME_CLOSE:
        // Goes through the close event instead of destroying the frame directly, so that the
        // handler bound in Do_PovExportOut clears the pointers first.
        if (povFrame) povFrame->Close(false);
        break;
    default: event.Skip(); break;
    }
}

namespace {

// The upper end is raised to at least `lo`. A structure without vibrations asks for 1 to 0 and
// gets 1 to 1, a valid range with a single value.
wxSlider* MovieSlider(wxWindow* parent, int id, int value, int lo, int hi, int width)
{
    return new wxSlider(parent, id, value, lo, std::max(hi, lo), wxDefaultPosition, wxSize(width, -1),
                        wxSL_HORIZONTAL | wxSL_VALUE_LABEL | wxSL_MIN_MAX_LABELS);
}

// Spin control with the same guard on its range, so that it agrees with the slider beside it. A
// width of -1 leaves the size to the platform.
wxSpinCtrl* MovieSpin(wxWindow* parent, int id, int value, int lo, int hi, int width = -1)
{
    return new wxSpinCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1),
                          wxSP_ARROW_KEYS | wxALIGN_RIGHT, lo, std::max(hi, lo), value);
}

// Shared by both movie dialogs. The position counts: index 2, "Normal", is preselected, and the
// MPEG export hands the chosen index to the encoder step.
const wxString kQualities[] = {"Minimum", "Low", "Normal", "High", "Maximum"};

}  // namespace

// Builds the movie controls: a trajectory page, a vibration page and the settings common to both.
// Start, stop, vibration and repeat each have a slider and a spin control, which the two
// MovieAction handlers keep equal.
void korvixExport::Make_MovieDialog()
{
    // Holds the handlers back while controls are being made. The test for `movieNotebook` is not
    // enough, as the notebook is created first, and MovieControls() reads every control, including
    // those still missing.
    movieBuilding = true;
    // A structure without a step list counts as one step, so the sliders run from 1 to 1.
    const int steps = mol && mol->steps ? int(mol->steps->GetCount()) : 1;
    const int vibrations = mol ? mol->nVib : 0;
    movieNotebook = new wxNotebook(this, 1000);
    auto* trajectory = new wxPanel(movieNotebook);
    auto* vibration = new wxPanel(movieNotebook);
    auto row = [](wxWindow* page, wxSizer* column, const wxString& label, std::initializer_list<wxWindow*> controls) {
        auto* r = new wxBoxSizer(wxHORIZONTAL);
        if (!label.empty()) r->Add(new wxStaticText(page, wxID_ANY, label), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
        for (wxWindow* c : controls) r->Add(c, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
        column->Add(r, 0, wxALIGN_LEFT);
    };
    auto* tc = new wxBoxSizer(wxVERTICAL);
    movieStartSlider = MovieSlider(trajectory, ID_MOVIE_START_SLIDER, 1, 1, steps, 180);
    movieStartSpin = MovieSpin(trajectory, ID_MOVIE_START_SPIN, 1, 1, steps, 50);
    row(trajectory, tc, "Start Step", {movieStartSlider, movieStartSpin});
    movieStopSlider = MovieSlider(trajectory, ID_MOVIE_STOP_SLIDER, steps, 1, steps, 180);
    movieStopSpin = MovieSpin(trajectory, ID_MOVIE_STOP_SPIN, steps, 1, steps, 50);
    row(trajectory, tc, "Stop Step:", {movieStopSlider, movieStopSpin});
    auto* backwards = new wxCheckBox(trajectory, wxID_ANY, "and backwards also...");
    backwards->Enable(false);
    row(trajectory, tc, wxString(), {backwards});
    trajectory->SetSizer(tc);

    auto* vc = new wxBoxSizer(wxVERTICAL);
    movieVibSlider = MovieSlider(vibration, ID_MOVIE_VIB_SLIDER, 1, 1, vibrations, 180);
    movieVibSpin = MovieSpin(vibration, ID_MOVIE_VIB_SPIN, 1, 1, vibrations);
    row(vibration, vc, "Vibration number:", {movieVibSlider, movieVibSpin});
    movieRepeatSlider = MovieSlider(vibration, ID_MOVIE_REPEAT_SLIDER, 10, 1, 50, 180);
    movieRepeatSpin = MovieSpin(vibration, ID_MOVIE_REPEAT_SPIN, 10, 1, 50);
    row(vibration, vc, "Repeat times:", {movieRepeatSlider, movieRepeatSpin});
    movieMaxAmpText = new wxTextCtrl(vibration, wxID_ANY, "0.0");
    row(vibration, vc, "Max. Amplitude (A):", {movieMaxAmpText});
    movieAmpScaleSlider = MovieSlider(vibration, ID_MOVIE_AMPSCALE_SLIDER, 10, 1, 100, 130);
    movieAmpScaleSlider->SetPageSize(10);
    row(vibration, vc, "Amplitude scaling:", {movieAmpScaleSlider});
    movieVibStepsSpin = MovieSpin(vibration, ID_MOVIE_VIBSTEPS_SPIN, 20, 10, 50);
    row(vibration, vc, "Number of steps:", {movieVibStepsSpin});
    vibration->SetSizer(vc);
    // Disabling the page disables all the controls on it. The page itself is still added, so the
    // page numbers stay 0 for trajectory and 1 for vibration, as MovieControls() expects.
    vibration->Enable(mol && mol->hasVibrations);

    movieNotebook->AddPage(trajectory, "Trajectory", true);
    movieNotebook->AddPage(vibration, "Vibration", false);
    movieNotebook->SetMinSize(wxSize(250, 180));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(movieNotebook, 0, wxALL, 2);
    auto* fps = new wxBoxSizer(wxHORIZONTAL);
    fps->Add(new wxStaticText(this, wxID_ANY, "Frames per Second:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    fps->Add(new wxTextCtrl(this, wxID_ANY, "10", wxDefaultPosition, wxSize(40, 30)), 0, wxALL, 2);
    column->Add(fps, 0, wxALIGN_LEFT);
    auto* quality = new wxRadioBox(this, wxID_ANY, "Quality:", wxDefaultPosition, wxDefaultSize, 5, kQualities, 1,
                                   wxRA_SPECIFY_COLS);
    quality->SetSelection(2);
    quality->Enable(false);
    column->Add(quality, 0, wxALL, 2);
    movieAllBondsBox = new wxCheckBox(this, ID_MOVIE_ALL_BONDS, "All Bonds Dynamic");
    column->Add(movieAllBondsBox, 0, wxALL, 2);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, 5100, "OK");
    buttons->Add(ok, 0, wxALL, 2);
    buttons->Add(new wxButton(this, 5101, "Cancel"), 0, wxALL, 2);
    column->Add(buttons, 0, wxALIGN_CENTER);
    ok->SetDefault();
    // OK and Cancel both only hide the dialog; the control values stay and can be read afterwards.
    for (int id : {5100, 5101}) Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Show(false); }, id);
    // Only controls with a partner are bound. The amplitude scale and the number of vibration
    // steps stand alone and are read when a step is drawn.
    for (int id : {ID_MOVIE_START_SLIDER, ID_MOVIE_STOP_SLIDER, ID_MOVIE_VIB_SLIDER, ID_MOVIE_REPEAT_SLIDER})
        Bind(wxEVT_SLIDER, &korvixExport::MovieAction, this, id);
    for (int id : {ID_MOVIE_START_SPIN, ID_MOVIE_STOP_SPIN, ID_MOVIE_VIB_SPIN, ID_MOVIE_REPEAT_SPIN})
        Bind(wxEVT_SPINCTRL, &korvixExport::MovieActionC, this, id);
    topSizer->Add(column, 0, wxALIGN_TOP);
    SetAutoLayout(true);
    SetSizer(topSizer);
    topSizer->Fit(this);
    topSizer->SetSizeHints(this);
    movieBuilding = false;
}

// Takes a snapshot of all the movie controls, so that kxMovie and kxMovieLink work on plain
// values. Without a notebook it returns the default values. Any page other than the second counts
// as the trajectory.
kxMovieControls korvixExport::MovieControls() const
{
    kxMovieControls c;
    if (!movieNotebook) return c;
    c.page = movieNotebook->GetSelection() == 1 ? 1 : 0;
    c.startSlider = movieStartSlider->GetValue();
    c.startSpin = movieStartSpin->GetValue();
    c.stopSlider = movieStopSlider->GetValue();
    c.stopSpin = movieStopSpin->GetValue();
    c.vibSlider = movieVibSlider->GetValue();
    c.vibSpin = movieVibSpin->GetValue();
    c.repeatSlider = movieRepeatSlider->GetValue();
    c.repeatSpin = movieRepeatSpin->GetValue();
    c.ampScale = movieAmpScaleSlider->GetValue();
    c.vibSteps = movieVibStepsSpin->GetValue();
    c.maxAmp = movieMaxAmpText->GetValue();
    c.allBonds = movieAllBondsBox->GetValue();
    return c;
}

// Writes back the four linked pairs only, as the other values have no partner to follow. Setting a
// value from code sends no event in wxWidgets, so this does not call the handlers again.
void korvixExport::ShowMovieControls(const kxMovieControls& c)
{
    movieStartSlider->SetValue(c.startSlider);
    movieStartSpin->SetValue(c.startSpin);
    movieStopSlider->SetValue(c.stopSlider);
    movieStopSpin->SetValue(c.stopSpin);
    movieVibSlider->SetValue(c.vibSlider);
    movieVibSpin->SetValue(c.vibSpin);
    movieRepeatSlider->SetValue(c.repeatSlider);
    movieRepeatSpin->SetValue(c.repeatSpin);
}

// Keeps a slider and its spin control equal: the values are read, kxMovieLink adjusts the partner
// of the control named by the event id, and the result is shown.
void korvixExport::MovieAction(wxCommandEvent& event)
{
    if (movieBuilding || !movieNotebook) return;
    kxMovieControls c = MovieControls();
    kxMovieLink(event.GetId(), c);
    ShowMovieControls(c);
}

// The same for spin controls, which send a wxSpinEvent and so need a handler with another
// signature.
void korvixExport::MovieActionC(wxSpinEvent& event)
{
    if (movieBuilding || !movieNotebook) return;
    kxMovieControls c = MovieControls();
    kxMovieLink(event.GetId(), c);
    ShowMovieControls(c);
}

// Draws the next step with the control values of this moment, so changes made while a movie plays
// take effect. Returns 0 when the movie controls were not built; otherwise the result comes from
// kxMovie.
int korvixExport::Draw_MovieStep()
{
    if (!movieNotebook) return 0;
    return movie.Draw_MovieStep(MovieControls(), molecule, mol, helper, movieHooks);
}

int korvixExport::Draw_MovieBackStep()
{
    if (!movieNotebook) return 0;
    return movie.Draw_MovieBackStep(MovieControls(), molecule, mol, helper, movieHooks);
}

// Asks for a step range, a quality and a file, then writes the trajectory as a movie. It uses a
// modal dialog and controls of its own, so it does not need Make_MovieDialog.
void korvixExport::Do_MPEGMovie()
{
    if (!molecule || !mol) return;
    const int steps = mol->steps ? std::max(int(mol->steps->GetCount()), 1) : 1;
    wxWindow* parent = mainFrame ? mainFrame->HostWindow() : this;
    wxDialog options(parent, wxID_ANY, "MPEG Options", wxPoint(100, 100), wxSize(340, 250), wxCAPTION);
    new wxStaticText(&options, wxID_ANY, "Start Step:", wxPoint(5, 20));
    auto* start = new wxSlider(&options, ID_MOVIE_START_SLIDER, 1, 1, steps, wxPoint(70, 10), wxSize(180, 30),
                               wxSL_HORIZONTAL | wxSL_VALUE_LABEL | wxSL_MIN_MAX_LABELS);
    new wxStaticText(&options, wxID_ANY, "Stop Step:", wxPoint(5, 60));
    auto* stop = new wxSlider(&options, ID_MOVIE_STOP_SLIDER, steps, 1, steps, wxPoint(70, 40), wxSize(180, 30),
                              wxSL_HORIZONTAL | wxSL_VALUE_LABEL | wxSL_MIN_MAX_LABELS);
    new wxStaticText(&options, wxID_ANY, "Frames per Second:", wxPoint(10, 100));
    auto* quality = new wxRadioBox(&options, wxID_ANY, "Quality:", wxPoint(10, 120), wxDefaultSize, 5, kQualities, 1,
                                   wxRA_SPECIFY_COLS);
    quality->SetSelection(2);
    new wxStaticText(&options, wxID_ANY, "What?", wxPoint(180, 100));
    wxArrayString what;
    // A trajectory needs at least two steps. If there are no vibrations either, the choice stays
    // empty, and the empty selection later picks the message that there is no trajectory.
    if (mol->steps && mol->steps->GetCount() > 1) what.Add("Trajectory");
    if (mol->hasVibrations) what.Add("Vibration");
    auto* choice = new wxChoice(&options, wxID_ANY, wxPoint(220, 95), wxSize(100, 25), what);
    if (!what.empty()) choice->SetSelection(0);
    new wxButton(&options, 5100, "OK", wxPoint(120, 210), wxSize(100, 30));
    new wxButton(&options, 5101, "Cancel", wxPoint(230, 210), wxSize(100, 30));
    options.Bind(wxEVT_BUTTON, [&options](wxCommandEvent&) { options.EndModal(wxID_OK); }, 5100);
    options.Bind(wxEVT_BUTTON, [&options](wxCommandEvent&) { options.EndModal(wxID_CANCEL); }, 5101);
    // A set `runMpegOptions` answers in place of the modal loop and can set the controls of the
    // dialog it is given.
    const int answer = runMpegOptions ? runMpegOptions(options) : options.ShowModal();
    if (answer != wxID_OK) return;
    kxMovieControls controls;
    controls.page = 0;
    // Slider and spin fields are both filled, since no handler links them here. The stop is raised
    // to the start if it lies before it: start 8 and stop 3 give the range 8 to 8, a single step.
    controls.startSlider = controls.startSpin = start->GetValue();
    controls.stopSlider = controls.stopSpin = std::max(stop->GetValue(), start->GetValue());
    const int level = quality->GetSelection();
    const wxString kind = choice->GetStringSelection();
    const wxString path = kxGetUi().ChooseSaveFile("Save MPEG Movie", wxString(), "korvix.mpg", ".mov", true);
    if (path.empty()) return;
    if (kind != "Trajectory") {
        // The vibration frames need the vibration player's animation, which the movie cannot drive yet.
        kxGetUi().Message(kind.empty() ? wxString("There is no trajectory to make a movie of.")
                                       : wxString("Only trajectory movies are made so far."));
        return;
    }
    // The frames are the steps of the range, drawn as the view shows them, one picture each.
    kxCore* core = molecule->frame;
    // A separate player, so that the range and position of the member `movie` are not disturbed.
    kxMovie stepping;
    stepping.Draw_MovieStep(controls, molecule, mol, helper, movieHooks);  // sets the range up
    // Draws one frame per call. It yields true while Draw_MovieStep returns 1, and any other value
    // ends the movie.
    const auto next = [&] { return stepping.Draw_MovieStep(controls, molecule, mol, helper, movieHooks) == 1; };
    // Saves the frame just drawn in the view. Without a core there is no view to save from, and
    // false reports that as a failure.
    const auto save = [core](const std::string& frame) {
        if (!core) return false;
        kxOps(core).SaveMovieFrame(wxString::FromUTF8(frame));
        return true;
    };
    // getenv gives null when the variable is not set, and a std::string must not be built from
    // null, hence the empty text.
    const char* searchPath = std::getenv("PATH");
    const std::string encoder = kxFindOnPath("ffmpeg", searchPath ? searchPath : "");
    kxMovieOutResult result;
    {
        // The inner scope ends the busy state before the view is drawn and the message appears.
        kxBusy busy;
        result = kxWriteMovie(kxPlanMovieOut(std::string(path.utf8_str())), next, save, encoder, 10, level);
    }
    // The view was stepped through the range while writing, so it is drawn once more before the
    // result is reported.
    if (core) kxOps(core).DrawFrame();
    kxGetUi().Message(wxString::FromUTF8(result.message));
}
