/*
 * Builds a frame with two pages of static text lines and refills the first page from the active
 * document's picks. The constructor lays out both pages with placeholder texts, keeps pointers to
 * the lines that change, and then calls UpdatePickInfo, which gets the strings from kxMeasureText
 * and copies them into those labels. The key, close and button handlers end in HideSelf, so the
 * frame and its labels outlive a close and can be refreshed again later. The labels must exist
 * before the first refresh, as UpdatePickInfo uses them without a test.
 */
#include "view/gui/MeasureWindow.h"

#include "document/gui/kxWindowHost.h"
#include "view/MeasureText.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kMeasureWindowId = 6196;

// Wraps the text in a sizer of its own, so border pads that line alone. The page owns the control
// and the sizer tree owns the box, so a caller may drop the returned pointer, as is done for the
// separators.
wxStaticText* Line(wxWindow* page, wxSizer* sizer, const wxString& text, int border)
{
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* t = new wxStaticText(page, wxID_ANY, text);
    box->Add(t, 0, wxALL, border);
    sizer->Add(box, 0);
    return t;
}

}  // namespace

MeassureWin::MeassureWin(kxWindowHost* host, const wxString& title)
    : wxFrame(host ? host->HostWindow() : nullptr, wxID_ANY, title), frame(host)
{
    notebook = new wxNotebook(this, 1000);
    atomsPage = new wxPanel(notebook);
    planePage = new wxPanel(notebook);

    auto* atoms = new wxBoxSizer(wxVERTICAL);
    headerLine = Line(atomsPage, atoms, "                    X         Y         Z             Nb.   AT", 8);
    const char* const letters = "ABCD";
    for (int k = 0; k < 4; ++k) {
        // The sum has to start from a wxString: a plain literal plus a char would be pointer
        // arithmetic. For k = 2 the line begins with "ATOM C:".
        atomLine[k] = Line(atomsPage, atoms,
                           wxString("ATOM ") + letters[k] + ":     n.a.       n.a.       n.a.       n.a.", 5);
        fracLine[k] = Line(atomsPage, atoms, "(frac):       n.a.       n.a.       n.a.       n.a.", 5);
    }
    Line(atomsPage, atoms, "---------------------------", 5);
    measureLine[0] = Line(atomsPage, atoms, "d(AB):    n.a.", 8);
    measureLine[1] = Line(atomsPage, atoms, "d(BC):    n.a.   <(ABC):   n.a.", 8);
    measureLine[2] = Line(atomsPage, atoms, "d(CD):     n.a.     <(BCD):    n.a.     <<(ABCD):     n.a.     -", 8);
    Line(atomsPage, atoms, "----------------------------", 5);
    atomsPage->SetSizer(atoms);
    atoms->Fit(atomsPage);
    atoms->SetSizeHints(atomsPage);
    notebook->AddPage(atomsPage, "Atoms", false);

    auto* plane = new wxBoxSizer(wxVERTICAL);
    for (const char* text : {"Normal of plane 1: n.a.   n.a.   n.a.  ", "Normal of plane 2: n.a.   n.a.   n.a.  ",
                             "---------------------------"})
        Line(planePage, plane, text, 5);
    Line(planePage, plane, "Distance to Plane: 1               2     ", 8);
    for (const char* text : {"ATOM A:               n.a.             n.a.", "ATOM B:               n.a.             n.a.",
                             "ATOM C:               n.a.             n.a.", "ATOM D:               n.a.             n.a.",
                             "---------------------------", "Angle between planes: n.a.",
                             "Distance between planecenter: n.a."})
        Line(planePage, plane, text, 5);
    planePage->SetSizer(plane);
    plane->Fit(planePage);
    notebook->AddPage(planePage, "Plane", false);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(notebook, 0);
    // Close hides the window as Ctrl-I and the menu entry do (also where no title bar is drawn).
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALL, 4);
    top->Add(row, 0, wxALIGN_RIGHT);
    // Bound without an id, so it sees other button events of the frame too; those are skipped to
    // let them travel on.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        if (event.GetId() == wxID_CANCEL) HideSelf();
        else event.Skip();
    });
    SetSizer(top);
    top->Fit(this);
    top->SetSizeHints(this);
    const wxSize size = GetSize();
    if (frame) Move(frame->Get_OptPosition(size.GetWidth(), size.GetHeight()));
    // Needs the labels above in place. hasWindow cannot be set before the constructor ends, so the
    // first fill is forced.
    UpdatePickInfo(true);

    // Only for its accelerator: Ctrl-I goes up to the main window, which toggles this window.
    auto* bar = new wxMenuBar;
    auto* menu = new wxMenu;
    menu->Append(kMeasureWindowId, "Close Measure Win\tCtrl-I", "");
    bar->Append(menu, "Act&ion");
    SetMenuBar(bar);
    bar->Hide();

    Bind(wxEVT_CHAR, &MeassureWin::Close, this);
    Bind(wxEVT_CLOSE_WINDOW, &MeassureWin::OnClose, this);
}

MeassureWin::~MeassureWin() = default;

void MeassureWin::UpdatePickInfo(bool force)
{
    KorvixMolecule* doc = frame ? frame->Get_Actmol() : nullptr;
    // Stored before the early returns, so molecule follows the active document, or becomes null,
    // even when the labels keep their older texts.
    molecule = doc;
    if (!doc || !frame) return;
    // An empty hasWindow means no filter; testing it first also avoids the exception that calling
    // an empty std::function throws.
    if (!force && hasWindow && !hasWindow(doc)) return;
    const kxMeasureLines lines = kxMeasureText(*frame, doc);
    headerLine->SetLabel(lines.header);
    for (int k = 0; k < 4; ++k) {
        atomLine[k]->SetLabel(lines.atom[k]);
        fracLine[k]->SetLabel(lines.second[k]);
    }
    measureLine[0]->SetLabel(lines.ab);
    measureLine[1]->SetLabel(lines.bc);
    measureLine[2]->SetLabel(lines.cd);
}

void MeassureWin::HideSelf()
{
    // The callback runs first, so the window is not hidden yet while onHide executes.
    if (onHide) onHide();
    Hide();
}

void MeassureWin::Close(wxKeyEvent&) { HideSelf(); }
// Neither skips the event nor destroys the frame. Handling it here replaces the wxWidgets default,
// which would destroy the window and leave pointers to it dangling.
void MeassureWin::OnClose(wxCloseEvent&) { HideSelf(); }
