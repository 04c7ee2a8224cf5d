/*
 * Builds the Options window and moves values between its controls and a PrefsControls record, the
 * form in which AtomPrefs takes and returns them. PrefDial has to run first, because it creates
 * the controls; until then reading yields a default record and writing does nothing. Set_Prefs and
 * the Apply, Save and Browse commands follow one path: read all controls into a record, let
 * AtomPrefs work on it, and write the record back unless the window is to close. The colour
 * buttons bypass the record and go straight to AtomPrefs.
 */
#include "preferences/gui/AtomPrefsFrame.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <iterator>

// Close is both a menu entry and a button with the same id, so it needs an entry for each event
// type. The Browse buttons share the handler of the menu commands, since they too need the control
// values read before and written after.
wxBEGIN_EVENT_TABLE(AtomPrefsFrame, wxFrame)
    EVT_MENU(ID_PREFS_CLOSE, AtomPrefsFrame::Close_AtPrefDial)
    EVT_BUTTON(ID_PREFS_CLOSE, AtomPrefsFrame::Close_AtPrefDial)
    EVT_MENU(ID_PREFS_SAVE, AtomPrefsFrame::Close_AtPrefDial)
    EVT_MENU(ID_PREFS_APPLY, AtomPrefsFrame::Close_AtPrefDial)
    EVT_BUTTON(ID_PREFS_BROWSE_PPM, AtomPrefsFrame::Close_AtPrefDial)
    EVT_BUTTON(ID_PREFS_BROWSE_POVRAY, AtomPrefsFrame::Close_AtPrefDial)
    EVT_BUTTON(ID_PREFS_BROWSE_VASP, AtomPrefsFrame::Close_AtPrefDial)
    EVT_BUTTON(ID_PREFS_BROWSE_GULP, AtomPrefsFrame::Close_AtPrefDial)
    EVT_BUTTON(ID_PREFS_BROWSE_POVRAY_INC, AtomPrefsFrame::Close_AtPrefDial)
    EVT_BUTTON(ID_PREFS_BROWSE_VASP_PP, AtomPrefsFrame::Close_AtPrefDial)
    EVT_BUTTON(ID_PREFS_BROWSE_GULP_LIB, AtomPrefsFrame::Close_AtPrefDial)
    EVT_BUTTON(ID_PREFS_BROWSE_LMTO, AtomPrefsFrame::Close_AtPrefDial)
    EVT_BUTTON(ID_PREFS_BROWSE_ESPRESSO_PP, AtomPrefsFrame::Close_AtPrefDial)
    EVT_BUTTON(ID_PREFS_BROWSE_ABINIT_PP, AtomPrefsFrame::Close_AtPrefDial)
    EVT_BUTTON(ID_PREFS_COLOR_BOND, AtomPrefsFrame::PrefDial_Color)
    EVT_BUTTON(ID_PREFS_COLOR_LATTICE, AtomPrefsFrame::PrefDial_Color)
    EVT_BUTTON(ID_PREFS_COLOR_BACK, AtomPrefsFrame::PrefDial_Color)
    EVT_BUTTON(ID_PREFS_COLOR_ARROW, AtomPrefsFrame::PrefDial_Color)
    EVT_BUTTON(ID_PREFS_COLOR_SURFACE, AtomPrefsFrame::PrefDial_Color)
    EVT_BUTTON(ID_PREFS_COLOR_NEGSURFACE, AtomPrefsFrame::PrefDial_Color)
    EVT_BUTTON(ID_PREFS_COLOR_FONT, AtomPrefsFrame::PrefDial_Color)
    EVT_CLOSE(AtomPrefsFrame::OnClose)
wxEND_EVENT_TABLE()

namespace {

// The Display page's rows: label and the indices of the one or two boxes of the row.
struct DisplayRow {
    const char* label;
    // Index into viewBoxFlags and into the three arrays of check boxes, not a position on the
    // page.
    int first;
    int second;  // -1: one box
};
// The position in this table gives the screen row. Its 24 rows name the indices 0 to 29 once each;
// a box index missing here would be placed on row 0, on top of "Show Symbol/Num.", and one of
// VIEW_BOX_COUNT or more would write past the end of rowOf.
const DisplayRow displayRows[] = {
    {"Show Symbol/Num.", 0, 1},   {"Show Distance", 2, -1},     {"Show Angle", 3, -1},
    {"Show Dihedral", 4, -1},     {"Show Charge1/2", 5, 6},     {"Show Dipole", 7, -1},
    {"Show Quadrupol", 8, -1},    {"Show Temperatur", 9, -1},   {"Show Energy1/2", 10, 11},
    {"Ignore H", 12, -1},         {"Show H Sym./Num.", 13, 14}, {"Show No Bonds", 15, -1},
    {"Show Dummy Atom", 16, -1},  {"No Lines", 17, -1},         {"Label Units/Lines", 18, 19},
    {"Static Size", 20, -1},      {"Relocate Label", 21, -1},   {"Don't Hide Label", 22, -1},
    {"XA Order", 23, -1},         {"Show Forces", 24, -1},      {"Show Coord.", 25, -1},
    {"Show Mag.Mom.1/2", 26, 27}, {"Colord Bond", 28, -1},      {"Show Atomkey", 29, -1},
};
constexpr int DISPLAY_ROWS = static_cast<int>(std::size(displayRows));

wxArrayString Entries(std::initializer_list<const char*> texts)
{
    wxArrayString a;
    for (const char* t : texts) a.Add(t);
    return a;
}

// The entries run from 0 to 11 without a gap, so the selected index is itself the number of
// digits.
wxArrayString Digits()
{
    wxArrayString a;
    for (int n = 0; n <= 11; ++n) a.Add(wxString::Format("%d", n));
    return a;
}

// Selection setters that leave a value outside the control's entries without a selection (a
// choice) or as it was (a radio box), rather than asking the toolkit for an entry it lacks.
void Select(wxChoice* c, int n) { c->SetSelection(n >= 0 && n < int(c->GetCount()) ? n : wxNOT_FOUND); }
void Select(wxRadioBox* b, int n)
{
    if (n >= 0 && n < int(b->GetCount())) b->SetSelection(n);
}
// Matches with regard to case. FindString returns wxNOT_FOUND for a text that is not in the list,
// which clears the selection, and ReadControls then reads an empty string from that control.
void SelectText(wxChoice* c, const wxString& text)
{
    const int n = c->FindString(text, true);
    c->SetSelection(n);
}

}  // namespace

// Creates the bare window only; the menu, pages and controls come from PrefDial.
AtomPrefsFrame::AtomPrefsFrame(wxWindow* parent, AtomPrefs* preferences)
    : wxFrame(parent, wxID_ANY, "Preferences", wxPoint(0, 0), wxSize(470, 720), wxSTAY_ON_TOP | wxRESIZE_BORDER,
              "frame"),
      prefs(preferences)
{
}

void AtomPrefsFrame::OnClose(wxCloseEvent& event)
{
    // The window lives as long as the main window; only the main window's end destroys it.
    if (event.CanVeto()) {
        // Without the veto the default handling would destroy the frame and with it the controls
        // the members point to.
        event.Veto();
        Show(false);
        return;
    }
    // A close that cannot be vetoed is passed on to the default handler, which destroys the
    // window.
    event.Skip();
}

// Fills the window and is meant to run once: a second run would add another notebook and turn the
// member pointers to the new controls. The frame and the notebook own what is created here as
// child windows, so nothing is deleted by hand.
void AtomPrefsFrame::PrefDial()
{
    auto* menu = new wxMenu;
    menu->Append(ID_PREFS_APPLY, "Apply", "");
    menu->AppendSeparator();
    menu->Append(ID_PREFS_SAVE, "Save", "");
    menu->AppendSeparator();
    menu->Append(ID_PREFS_CLOSE, "Close", "");
    auto* bar = new wxMenuBar;
    bar->Append(menu, "Options");
    SetMenuBar(bar);

    notebook_ = new wxNotebook(this, wxID_ANY);
    // Must come before the other pages, so that "Display" is page 0, the one selected below.
    BuildDisplayPage();
    BuildOtherPages();
    // The menu's Close as a button too: where no window manager draws a title bar, a menu entry
    // of the window's own is easily missed.
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(notebook_, 1, wxEXPAND);
    auto* close = new wxButton(this, ID_PREFS_CLOSE, "Close");
    column->Add(close, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizer(column);
    // The height follows the number of display rows: 15 * 24 + 310 = 670, plus the button's own
    // height and its border of 4 above and below. A button 34 high gives 670 + 34 + 8 = 712. This
    // replaces the size given in the constructor.
    SetSize(470, 15 * DISPLAY_ROWS + 310 + close->GetBestSize().y + 8);
    notebook_->SetSelection(0);
    notebook_->Show();
}

// Lays the page out at fixed pixel positions, in one column each for molecule, MD simulation and
// crystal. The check boxes are placed by table, so labels and boxes keep together only as long as
// both use the same step of 15 per row.
void AtomPrefsFrame::BuildDisplayPage()
{
    auto* page = new wxPanel(notebook_, wxID_ANY);
    notebook_->AddPage(page, "Display");

    new wxStaticText(page, wxID_ANY, "Molecule", wxPoint(120, 5));
    new wxStaticText(page, wxID_ANY, "MDSim", wxPoint(210, 5));
    new wxStaticText(page, wxID_ANY, "Crystal", wxPoint(280, 5));
    // The last of the 24 rows has its label at 18 + 15 * 23 = 363. A further row would land at
    // 378, next to the Zoom line at 385, so the fixed positions from there down would have to move
    // too.
    for (int r = 0; r < DISPLAY_ROWS; ++r) new wxStaticText(page, wxID_ANY, displayRows[r].label, wxPoint(10, 18 + 15 * r));
    new wxStaticText(page, wxID_ANY, "Zoom", wxPoint(10, 385));
    new wxStaticText(page, wxID_ANY, "Orientation", wxPoint(10, 405));
    new wxStaticText(page, wxID_ANY, "(Axis to point", wxPoint(10, 420));
    new wxStaticText(page, wxID_ANY, "out of screen)", wxPoint(10, 435));
    new wxStaticText(page, wxID_ANY, "Position of", wxPoint(10, 480));
    new wxStaticText(page, wxID_ANY, "Atom-Key", wxPoint(10, 495));

    // The doubled ampersand shows as one; a single one would mark the next character as a keyboard
    // shortcut. The order of the entries matters, since only the index is stored in
    // displayStyleSel.
    styleBox = new wxRadioBox(page, wxID_ANY, "Display Style:", wxPoint(350, 20), wxDefaultSize,
                              Entries({"Lines", "Ball && Stick", "mod. B&&S", "Spacefill"}), 1, wxRA_SPECIFY_COLS);
    openWithBox = new wxRadioBox(page, wxID_ANY, "Open with...", wxPoint(350, 250), wxDefaultSize,
                                 Entries({"First Step", "Last Step"}), 1, wxRA_SPECIFY_COLS);
    viewBox = new wxRadioBox(page, wxID_ANY, "View:", wxPoint(350, 350), wxDefaultSize,
                             Entries({"Perspective", "Orthoproj."}), 1, wxRA_SPECIFY_COLS);
    highResCheck = new wxCheckBox(page, wxID_ANY, "High Res", wxPoint(350, 190));
    spinMomentumCheck = new wxCheckBox(page, wxID_ANY, "Spin Momentum", wxPoint(330, 220));

    // Each row's position, by box index.
    int rowOf[VIEW_BOX_COUNT] = {};
    // Marks the boxes that stand second in their row. Together with rowOf it turns displayRows
    // round, from box index to place: index 6 is the second box of row 4, so in the Molecule
    // column it stands at x = 140 + 20 and y = 15 + 15 * 4 = 75.
    bool secondOf[VIEW_BOX_COUNT] = {};
    for (int r = 0; r < DISPLAY_ROWS; ++r) {
        rowOf[displayRows[r].first] = r;
        if (displayRows[r].second >= 0) {
            rowOf[displayRows[r].second] = r;
            secondOf[displayRows[r].second] = true;
        }
    }
    // The same entries go into all three Zoom choices. They are stored and found again by their
    // text, not by their index.
    wxArrayString zooms;
    for (const char* z : zoomEntries) zooms.Add(z);
    // What differs between the three columns. The members hold addresses of the frame's own
    // pointers, so that the loop below can store each new control where ReadControls and
    // WriteControls look for it.
    const struct {
        wxCheckBox** boxes;
        int boxX;
        int zoomX, zoomId;
        wxChoice** zoom;
        int orientX;
        wxRadioBox** orient;
        int keyX;
        wxRadioBox** key;
    } columns[3] = {
        {molShowChecks, 140, 100, ID_PREFS_ZOOM_MOLECULE, &molZoomChoice, 120, &molOrientBox, 100, &molKeyPosBox},
        {mdShowChecks, 210, 185, ID_PREFS_ZOOM_MDSIM, &mdZoomChoice, 200, &mdOrientBox, 190, &mdKeyPosBox},
        {crysShowChecks, 280, 260, ID_PREFS_ZOOM_CRYSTAL, &crysZoomChoice, 280, &crysOrientBox, 280, &crysKeyPosBox},
    };
    // The leftmost x the next Zoom choice may take. If the first one starts at 100 and is 90 wide,
    // its right edge is 189 and this becomes 194, so the second starts at 194 rather than at its
    // usual 185.
    int zoomRight = 0;
    for (const auto& col : columns) {
        for (int i = 0; i < VIEW_BOX_COUNT; ++i)
            col.boxes[i] =
                new wxCheckBox(page, wxID_ANY, "", wxPoint(col.boxX + (secondOf[i] ? 20 : 0), 15 + 15 * rowOf[i]));
        // The toolkit's size, so that "100" and its arrow show; a choice starts right of the one
        // before it when that one is wider than the column.
        *col.zoom = new wxChoice(page, col.zoomId, wxPoint(std::max(col.zoomX, zoomRight), 380), wxDefaultSize, zooms);
        zoomRight = (*col.zoom)->GetRect().GetRight() + 5;
        *col.orient = new wxRadioBox(page, wxID_ANY, "", wxPoint(col.orientX, 400), wxDefaultSize, Entries({"x", "y", "z"}),
                                     1, wxRA_SPECIFY_COLS);
        *col.key = new wxRadioBox(page, wxID_ANY, "", wxPoint(col.keyX, 490), wxDefaultSize,
                                  Entries({"Right", "Left", "Top", "Bottom"}), 1, wxRA_SPECIFY_COLS);
    }
}

// Builds the pages after "Display" in tab order, with `page` pointing to each in turn. They use
// fixed positions, except for "Accuracy", which has a sizer.
void AtomPrefsFrame::BuildOtherPages()
{
    // Molecule: the default units, shown but not to be changed.
    auto* page = new wxPanel(notebook_, wxID_ANY);
    notebook_->AddPage(page, "Molecule");
    new wxStaticText(page, wxID_ANY, "Default Unit Frequency:", wxPoint(10, 40));
    freqUnitChoice = new wxChoice(page, wxID_ANY, wxPoint(200, 35), wxSize(200, 28), Entries({"cm-1", "mev", "THz"}));
    new wxStaticText(page, wxID_ANY, "Default Unit Length:", wxPoint(10, 80));
    lenUnitChoice = new wxChoice(page, wxID_ANY, wxPoint(200, 75), wxSize(200, 28),
                                 Entries({"Angstrom", "Bohr", "a.u.", "nanometer", "picometer"}));
    new wxStaticText(page, wxID_ANY, "Default Unit Energy:", wxPoint(10, 120));
    energyUnitChoice = new wxChoice(page, wxID_ANY, wxPoint(200, 115), wxSize(200, 28),
                                    Entries({"eV", "Rydberg", "kJ/mol", "erg", "a.u.", "kcal/mol"}));
    // Disabling stops the user only: WriteControls can still select another unit, and ReadControls
    // still reports the selection.
    for (wxChoice* c : {freqUnitChoice, lenUnitChoice, energyUnitChoice}) {
        c->SetSelection(0);
        c->Disable();
    }

    page = new wxPanel(notebook_, wxID_ANY);
    notebook_->AddPage(page, "Crystal");
    molCrystalCheck = new wxCheckBox(page, wxID_ANY, "Open as Molecular Crystal", wxPoint(10, 10));

    // Applications: program paths.
    page = new wxPanel(notebook_, wxID_ANY);
    notebook_->AddPage(page, "Applications");
    // One line for each path field. The fields go by address, which lets the loop store the new
    // control in the member and also recognise the two lines that need a layout of their own.
    const struct {
        const char* label;
        int y;
        wxTextCtrl** field;
        int browseId;  // 0: no Browse button
    } paths[] = {
        {"Path to PPM_Viewer:", 10, &ppmViewerText, ID_PREFS_BROWSE_PPM},
        {"Path to POVRAY:", 40, &povrayText, ID_PREFS_BROWSE_POVRAY},
        {"Path for POVRAY includes:", 70, &povrayIncText, ID_PREFS_BROWSE_POVRAY_INC},
        {"POVRAY Preview Height:", 100, &povrayHeightText, 0},
        {"Path to VASP:", 130, &vaspText, ID_PREFS_BROWSE_VASP},
        {"Path to VASP-Potentials:", 160, &vaspPotText, ID_PREFS_BROWSE_VASP_PP},
        {"Commando for submitting VASP-job:", 190, &vaspSubmitText, 0},
        {"Path to GULP:", 230, &gulpText, ID_PREFS_BROWSE_GULP},
        {"Path to GULP-Libs:", 260, &gulpLibText, ID_PREFS_BROWSE_GULP_LIB},
        {"Path to LMTO-Progs:", 300, &lmtoText, ID_PREFS_BROWSE_LMTO},
        {"Path to Espresso-Potentials:", 340, &espressoPotText, ID_PREFS_BROWSE_ESPRESSO_PP},
        {"Path to Abinit-Potentials:", 380, &abinitPotText, ID_PREFS_BROWSE_ABINIT_PP},
    };
    for (const auto& p : paths) {
        new wxStaticText(page, wxID_ANY, p.label, wxPoint(10, p.y));
        // This line makes two fields: the width stands beside the height and has no line in the
        // table, so povrayWidthText is set here and nowhere else.
        if (p.field == &povrayHeightText) {
            povrayHeightText = new wxTextCtrl(page, wxID_ANY, "", wxPoint(170, p.y - 5), wxSize(40, 28));
            new wxStaticText(page, wxID_ANY, "Width:", wxPoint(220, p.y));
            povrayWidthText = new wxTextCtrl(page, wxID_ANY, "", wxPoint(270, p.y - 5), wxSize(40, 28));
        } else if (p.field == &vaspSubmitText) {
            // Starts at x = 250 instead of 200, because the label is longer, and is narrower, so
            // that it ends at 400 like the other path fields.
            vaspSubmitText = new wxTextCtrl(page, wxID_ANY, "", wxPoint(250, p.y - 5), wxSize(150, 28));
        } else {
            *p.field = new wxTextCtrl(page, wxID_ANY, "", wxPoint(200, p.y - 5), wxSize(200, 28));
        }
        if (p.browseId) new wxButton(page, p.browseId, "Browse", wxPoint(405, p.y - 5), wxSize(60, 30));
    }

    // Print: vector printing.
    page = new wxPanel(notebook_, wxID_ANY);
    notebook_->AddPage(page, "Print");
    new wxStaticText(page, wxID_ANY, "Option for Printing:", wxPoint(10, 10));
    printPerspectiveCheck = new wxCheckBox(page, wxID_ANY, "Perspective", wxPoint(20, 40));
    printShadedCheck = new wxCheckBox(page, wxID_ANY, "Shaded Balls", wxPoint(20, 65));
    printReducedCheck = new wxCheckBox(page, wxID_ANY, "Reduced Radii", wxPoint(20, 115));
    printIsoCheck = new wxCheckBox(page, wxID_ANY, "Fill Iso-Planes", wxPoint(20, 190));
    printQualityBox = new wxRadioBox(page, wxID_ANY, "Print Quality:", wxPoint(20, 280), wxDefaultSize,
                                     Entries({"Black/White", "Low Quality", "High Quality"}), 1, wxRA_SPECIFY_COLS);
    new wxStaticText(page, wxID_ANY, "Fragment nb.(2-5 seems ok, 3 looks good):", wxPoint(150, 10));
    new wxStaticText(page, wxID_ANY, "Iterations (2-8 seems ok, 4 looks good):", wxPoint(150, 40));
    new wxStaticText(page, wxID_ANY, "Font-Size:", wxPoint(150, 100));
    printSegText = new wxTextCtrl(page, wxID_ANY, "", wxPoint(410, 10), wxSize(50, 28));
    printIterText = new wxTextCtrl(page, wxID_ANY, "", wxPoint(410, 40), wxSize(50, 28));
    printFontSizeText = new wxTextCtrl(page, wxID_ANY, "", wxPoint(210, 100), wxSize(50, 28));
    new wxStaticText(page, wxID_ANY, "Font:", wxPoint(150, 160));
    // Added in the order of printFonts, so the selected index stored in fontSel is also an index
    // into that array.
    wxArrayString fonts;
    for (const PrintFont& f : printFonts) fonts.Add(f.name);
    printFontChoice = new wxChoice(page, wxID_ANY, wxPoint(210, 160), wxSize(170, 25), fonts);

    // Accuracy: decimals shown, and the bond scale.
    page = new wxPanel(notebook_, wxID_ANY);
    notebook_->AddPage(page, "Accuracy");
    // Rows as tall as their choices, so that the four choices stand one under the other.
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(page, wxID_ANY, "Digits ... "), 0, wxALL, 5);
    // Two columns, with gaps of 4 between rows and 10 between columns. The cells fill from left to
    // right, so a label and its control must be added as a pair, one directly after the other.
    auto* grid = new wxFlexGridSizer(2, 4, 10);
    const auto digitsRow = [&](const char* label) {
        grid->Add(new wxStaticText(page, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 20);
        auto* choice = new wxChoice(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, Digits());
        grid->Add(choice);
        return choice;
    };
    energyDigitsChoice = digitsRow("for Energy");
    tempDigitsChoice = digitsRow("for Temperatur");
    chargeDigitsChoice = digitsRow("for Charge");
    defaultDigitsChoice = digitsRow("Default");
    grid->Add(new wxStaticText(page, wxID_ANY, "Scalefactor for\nAutomatic Bonds"), 0,
              wxALIGN_CENTER_VERTICAL | wxTOP, 15);
    bondScaleText = new wxTextCtrl(page, wxID_ANY, "", wxDefaultPosition, wxSize(70, -1));
    grid->Add(bondScaleText, 0, wxALIGN_CENTER_VERTICAL | wxTOP, 15);
    column->Add(grid, 0, wxALL, 5);
    page->SetSizer(column);

    // Color: the buttons edit the set's colours directly.
    page = new wxPanel(notebook_, wxID_ANY);
    notebook_->AddPage(page, "Color");
    // These buttons have no value that ReadControls could collect. Their ids go through
    // PrefDial_Color to AtomPrefs at once, without waiting for Apply or Save.
    new wxButton(page, ID_PREFS_COLOR_BOND, "Bond", wxPoint(10, 20));
    new wxButton(page, ID_PREFS_COLOR_LATTICE, "Lattice", wxPoint(10, 60));
    new wxButton(page, ID_PREFS_COLOR_BACK, "Background", wxPoint(10, 100));
    new wxButton(page, ID_PREFS_COLOR_SURFACE, "Surface (default/positive)", wxPoint(10, 140));
    new wxButton(page, ID_PREFS_COLOR_NEGSURFACE, "Surface (negative)", wxPoint(10, 180));
    new wxButton(page, ID_PREFS_COLOR_ARROW, "Arrows", wxPoint(10, 220));
    useFontColorCheck = new wxCheckBox(page, ID_PREFS_USE_FONTCOLOR, "Use font color", wxPoint(170, 20), wxSize(150, 30));
    new wxButton(page, ID_PREFS_COLOR_FONT, "Font Color", wxPoint(170, 50));

    // System.
    page = new wxPanel(notebook_, wxID_ANY);
    notebook_->AddPage(page, "System");
    mouseBox = new wxRadioBox(page, wxID_ANY, "Mouse buttons:", wxPoint(10, 10), wxDefaultSize, Entries({"1", "2", "3"}), 1,
                              wxRA_SPECIFY_ROWS);
    new wxStaticText(page, wxID_ANY, "Startgeometry:", wxPoint(10, 70), wxSize(120, -1));
    wxArrayString geoms;
    for (const char* g : geomEntries) geoms.Add(g);
    geomChoice = new wxChoice(page, wxID_ANY, wxPoint(10, 110), wxSize(120, 30), geoms);
    // Selecting from code sends no choice event, so this start value does not count as picked by
    // the user.
    geomChoice->SetSelection(0);
    // Set only by a choice the user makes, which lets AtomPrefs tell a picked geometry from one
    // that was merely shown. The flag travels in the record as geomPicked.
    geomChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { geomPicked_ = true; });
    new wxStaticText(page, wxID_ANY, "Number of Threads:", wxPoint(10, 160), wxSize(120, 30));
    threadSpin = new wxSpinCtrl(page, wxID_ANY, "", wxPoint(10, 190), wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 0);
    // Narrows the range to the single value 1. A record with another thread number, say 4,
    // therefore reads back as 1.
    threadSpin->SetRange(1, 1);
    threadSpin->Disable();
    threadSpin->SetValue(1);
    smallDialogsCheck = new wxCheckBox(page, wxID_ANY, "Small Dialogs", wxPoint(10, 220), wxSize(150, 30));

    // Property: defaults of the property plot window.
    page = new wxPanel(notebook_, wxID_ANY);
    notebook_->AddPage(page, "Property");
    new wxStaticText(page, wxID_ANY, "Size of drawing Frame:", wxPoint(10, 25), wxSize(100, 30));
    propSizeXText = new wxTextCtrl(page, wxID_ANY, "", wxPoint(120, 30), wxSize(50, 30));
    propSizeYText = new wxTextCtrl(page, wxID_ANY, "", wxPoint(180, 30), wxSize(50, 30));
    new wxStaticText(page, wxID_ANY, "Density of Tics:", wxPoint(10, 130), wxSize(100, 30));
    // Starts at 1 and runs from 1 to 5; ReadControls takes the position unchanged as ticsDens.
    ticsSlider = new wxSlider(page, wxID_ANY, 1, 1, 5, wxPoint(120, 105), wxSize(140, 70),
                              wxSL_HORIZONTAL | wxSL_LABELS | wxSL_MIN_MAX_LABELS | wxSL_VALUE_LABEL);
    xMinMaxCheck = new wxCheckBox(page, wxID_ANY, "Show X Min/Max only", wxPoint(10, 170), wxSize(200, 30));
    yMinMaxCheck = new wxCheckBox(page, wxID_ANY, "Show Y Min/Max only", wxPoint(10, 210), wxSize(200, 30));
}

// Gives the text field for a path key, or null for a key that has none. ReadControls and
// WriteControls use the result without a test for the keys from PATH_PPM_VIEWER to PATH_ABINIT_PP,
// so a key added within that range needs a case here and a field built in BuildOtherPages.
wxTextCtrl* AtomPrefsFrame::PathField(int key) const
{
    switch (key) {
    case PATH_PPM_VIEWER: return ppmViewerText;
    case PATH_POVRAY: return povrayText;
    case PATH_POVRAY_INC: return povrayIncText;
    case PATH_POVRAY_HEIGHT: return povrayHeightText;
    case PATH_POVRAY_WIDTH: return povrayWidthText;
    case PATH_VASP_POTCAR: return vaspPotText;
    case PATH_LMTO_BIN: return lmtoText;
    case PATH_VASP_BIN: return vaspText;
    case PATH_GULP_BIN: return gulpText;
    case PATH_GULP_LIB: return gulpLibText;
    case PATH_VASP_SUBMIT: return vaspSubmitText;
    case PATH_QESPRESSO_PP: return espressoPotText;
    case PATH_ABINIT_PP: return abinitPotText;
    default: return nullptr;
    }
}

// Collects the state of all pages in one record and changes nothing. Texts are taken as typed, and
// numbers in text fields are not parsed or checked here.
PrefsControls AtomPrefsFrame::ReadControls() const
{
    PrefsControls c;
    // molZoomChoice stands for all controls: while it is null, PrefDial has not run and the other
    // pointers must not be used either.
    if (!molZoomChoice) return c;
    c.threadNum = threadSpin->GetValue();
    c.geom = geomChoice->GetStringSelection();
    c.geomPicked = geomPicked_;
    // The record's order is molecule, crystal, MD simulation, while the page shows MD simulation
    // second. The four arrays here and the four in WriteControls have to keep the same order, or
    // the values of one kind would end up under another.
    wxChoice* const zooms[3] = {molZoomChoice, crysZoomChoice, mdZoomChoice};
    wxRadioBox* const orients[3] = {molOrientBox, crysOrientBox, mdOrientBox};
    wxRadioBox* const keys[3] = {molKeyPosBox, crysKeyPosBox, mdKeyPosBox};
    wxCheckBox* const* const boxes[3] = {molShowChecks, crysShowChecks, mdShowChecks};
    for (int k = 0; k < 3; ++k) {
        c.zoomText[k] = zooms[k]->GetStringSelection();
        c.orientationSel[k] = orients[k]->GetSelection();
        c.keyposSel[k] = keys[k]->GetSelection();
        // viewBoxFlags holds pointers to members, so box i is tied to its flag by that table
        // alone. Its order must agree with the indices in displayRows, or a label would stand
        // beside the wrong flag.
        for (int i = 0; i < VIEW_BOX_COUNT; ++i) c.viewFlags[k].*viewBoxFlags[i] = boxes[k][i]->GetValue();
    }
    c.openWithSel = openWithBox->GetSelection();
    c.viewSel = viewBox->GetSelection();
    c.spinMomentum = spinMomentumCheck->GetValue();
    c.highRes = highResCheck->GetValue();
    c.mouseButtonSel = mouseBox->GetSelection();
    c.openMolecCrys = molCrystalCheck->GetValue();
    c.displayStyleSel = styleBox->GetSelection();
    // A choice without a selection gives wxNOT_FOUND, which is -1, so these indices can be
    // negative in the record. Select() accepts that value and leaves the choice empty again.
    c.defFreqSel = freqUnitChoice->GetSelection();
    c.defLenSel = lenUnitChoice->GetSelection();
    c.defEnergySel = energyUnitChoice->GetSelection();
    c.eAccurSel = energyDigitsChoice->GetSelection();
    c.cAccurSel = chargeDigitsChoice->GetSelection();
    c.tAccurSel = tempDigitsChoice->GetSelection();
    c.defAccurSel = defaultDigitsChoice->GetSelection();
    c.smallDialogs = smallDialogsCheck->GetValue();
    c.printPerspective = printPerspectiveCheck->GetValue();
    c.printShadedBalls = printShadedCheck->GetValue();
    c.printReducedRadii = printReducedCheck->GetValue();
    c.printFillIso = printIsoCheck->GetValue();
    c.bondScaleText = bondScaleText->GetValue();
    c.printQualitySel = printQualityBox->GetSelection();
    c.printIterText = printIterText->GetValue();
    c.printSegnumText = printSegText->GetValue();
    c.printFontsizeText = printFontSizeText->GetValue();
    c.fontSel = printFontChoice->GetSelection();
    c.useFontColor = useFontColorCheck->GetValue();
    c.ticsDens = ticsSlider->GetValue();
    c.ticsXMinMax = xMinMaxCheck->GetValue();
    c.ticsYMinMax = yMinMaxCheck->GetValue();
    c.propSizeXText = propSizeXText->GetValue();
    c.propSizeYText = propSizeYText->GetValue();
    for (int key = PATH_PPM_VIEWER; key <= PATH_ABINIT_PP; ++key) c.path[key] = PathField(key)->GetValue();
    return c;
}

// The counterpart of ReadControls. A new control has to be added to both: left out here it would
// not show what AtomPrefs put into the record, left out there its value would not reach AtomPrefs.
void AtomPrefsFrame::WriteControls(const PrefsControls& c)
{
    if (!molZoomChoice) return;
    threadSpin->SetValue(c.threadNum);  // the control keeps to its range
    SelectText(geomChoice, c.geom);
    // Takes the flag from the record, so AtomPrefs can clear or keep it. Selecting the text above
    // does not set it, because that sends no event.
    geomPicked_ = c.geomPicked;
    wxChoice* const zooms[3] = {molZoomChoice, crysZoomChoice, mdZoomChoice};
    wxRadioBox* const orients[3] = {molOrientBox, crysOrientBox, mdOrientBox};
    wxRadioBox* const keys[3] = {molKeyPosBox, crysKeyPosBox, mdKeyPosBox};
    wxCheckBox* const* const boxes[3] = {molShowChecks, crysShowChecks, mdShowChecks};
    for (int k = 0; k < 3; ++k) {
        SelectText(zooms[k], c.zoomText[k]);
        Select(orients[k], c.orientationSel[k]);
        Select(keys[k], c.keyposSel[k]);
        for (int i = 0; i < VIEW_BOX_COUNT; ++i) boxes[k][i]->SetValue(c.viewFlags[k].*viewBoxFlags[i]);
    }
    Select(openWithBox, c.openWithSel);
    Select(viewBox, c.viewSel);
    spinMomentumCheck->SetValue(c.spinMomentum);
    highResCheck->SetValue(c.highRes);
    Select(mouseBox, c.mouseButtonSel);
    molCrystalCheck->SetValue(c.openMolecCrys);
    Select(styleBox, c.displayStyleSel);
    Select(freqUnitChoice, c.defFreqSel);
    Select(lenUnitChoice, c.defLenSel);
    Select(energyUnitChoice, c.defEnergySel);
    Select(energyDigitsChoice, c.eAccurSel);
    Select(chargeDigitsChoice, c.cAccurSel);
    Select(tempDigitsChoice, c.tAccurSel);
    Select(defaultDigitsChoice, c.defAccurSel);
    smallDialogsCheck->SetValue(c.smallDialogs);
    printPerspectiveCheck->SetValue(c.printPerspective);
    printShadedCheck->SetValue(c.printShadedBalls);
    printReducedCheck->SetValue(c.printReducedRadii);
    printIsoCheck->SetValue(c.printFillIso);
    // ChangeValue, unlike SetValue, sends no text event, so filling the fields does not look like
    // typing.
    bondScaleText->ChangeValue(c.bondScaleText);
    Select(printQualityBox, c.printQualitySel);
    printIterText->ChangeValue(c.printIterText);
    printSegText->ChangeValue(c.printSegnumText);
    printFontSizeText->ChangeValue(c.printFontsizeText);
    Select(printFontChoice, c.fontSel);
    useFontColorCheck->SetValue(c.useFontColor);
    ticsSlider->SetValue(c.ticsDens);  // the control keeps to 1..5
    xMinMaxCheck->SetValue(c.ticsXMinMax);
    yMinMaxCheck->SetValue(c.ticsYMinMax);
    propSizeXText->ChangeValue(c.propSizeXText);
    propSizeYText->ChangeValue(c.propSizeYText);
    for (int key = PATH_PPM_VIEWER; key <= PATH_ABINIT_PP; ++key) PathField(key)->ChangeValue(c.path[key]);
}

// Shows the preference set with this number. The controls are read first, so that parts of the
// record AtomPrefs does not fill in keep what the window shows instead of falling back to
// defaults.
void AtomPrefsFrame::Set_Prefs(int set)
{
    if (!prefs || !molZoomChoice) return;
    PrefsControls c = ReadControls();
    prefs->Set_Prefs(set, c);
    WriteControls(c);
}

void AtomPrefsFrame::Close_AtPrefDial(wxCommandEvent& event)
{
    if (!prefs) return;
    if (event.GetId() == ID_PREFS_CLOSE) {
        // Close leaves before anything is read: changes not applied are not passed to AtomPrefs,
        // but they stay in the controls of the hidden window.
        Show(false);
        return;
    }
    // Works on a copy. The controls change only through WriteControls, and when AtomPrefs answers
    // true the window is hidden and its controls stay as the user left them.
    PrefsControls c = ReadControls();
    // A Browse request may fill a path field, Apply put a stored value back into a refused field.
    if (prefs->Close_AtPrefDial(event.GetId(), &c))
        Show(false);
    else
        WriteControls(c);
}

// Passes on only the button's id. No control is read or rewritten, so entries not yet applied on
// the other pages stay as they are.
void AtomPrefsFrame::PrefDial_Color(wxCommandEvent& event)
{
    if (prefs) prefs->PrefDial_Color(event.GetId());
}
