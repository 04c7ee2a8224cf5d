/*
 * Turns the main window's menu and button events into calls of its member functions. The
 * constructor loads the preferences, binds each row of the event table to OnCommand and registers
 * the frame as the core. OnCommand then maps an event's id and kind to an index into kHandlers and
 * calls the member found there. The handlers share canvas, the view that commands act on, and the
 * lists of loaded scripts and templates. Nearly all calls to app are guarded, since a frame may be
 * made without one.
 */
#include "app/korvixFrame.h"

#include "app/kxApp.h"
#include "document/AppStart.h"
#include "document/ModuleTable.h"
#include "document/kxUi.h"
#include "preferences/AtomPrefs.h"
#include "preferences/AtomPrefsFrame.h"
#include "preferences/PrefsData.h"
#include "preferences/PrefsStart.h"

#include <wx/image.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <iterator>

namespace {

using Handler = void (korvixFrame::*)(wxCommandEvent&);

// Indexed by kxHandler.
const Handler kHandlers[] = {
    nullptr,  // H_NONE
    nullptr,  // H_VIEW_POPUP: the view's own table
    &korvixFrame::ChooseMol,
    &korvixFrame::ChangeDisp,
    &korvixFrame::Open_Export,
    &korvixFrame::Open_ModuleDialog,
    &korvixFrame::Open_Props,
    &korvixFrame::handleAtom,
    &korvixFrame::showallAtom,
    &korvixFrame::Do_Diverses,
    &korvixFrame::OnSavePicture,
    &korvixFrame::FileOpen,
    &korvixFrame::Close_ModuleDialog,
    &korvixFrame::Do_SingleStep,
    &korvixFrame::OnExit,
    &korvixFrame::HelpMe,
    &korvixFrame::Open_PrefDial,
    &korvixFrame::Open_AtPrefDial,
    &korvixFrame::ChooseColor,
    &korvixFrame::DetFileOpen,
    &korvixFrame::FileMerge,
    &korvixFrame::MolClose,
    &korvixFrame::Speicher_Molecule_Intern,
    &korvixFrame::Speicher_Molecule_CML,
    &korvixFrame::printMolecule,
    &korvixFrame::handleAtomkey,
};
// This checks the count only, not the order: a new kxHandler value needs its entry at the same
// position in the table, or commands reach the wrong member.
static_assert(std::size(kHandlers) == H_COUNT, "one handler per kxHandler");

// `data` carries the starting colours in and the choice out; it is written only after OK, so a
// cancelled dialog leaves the caller's values as they were.
bool RunModalColourDialog(wxWindow* parent, wxColourData& data)
{
    wxColourDialog dialog(parent, &data);
    dialog.SetTitle("Choose the background colour");
    if (dialog.ShowModal() != wxID_OK) return false;
    data = dialog.GetColourData();
    return true;
}

}  // namespace

korvixFrame::korvixFrame(wxWindow* parent, kxAppMenus* app, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxFrame(parent, wxID_ANY, title, pos, size, style), app(app)
{
    // The PNG handler stands for the whole set: if it is registered already, the others are not
    // added a second time.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();

    // The preference folder, the element table and the preference sets; ends the program when the
    // folder cannot be made.
    Start_Prefs(this);
    // Comes after Start_Prefs because the frame is handed the bare atomPrefs pointer, which stays
    // owned by this window.
    prefsFrame = new AtomPrefsFrame(this, atomPrefs.get());
    // The first BeforeLast drops the trailing slash, the second the last folder: "/a/b/prefs/"
    // gives "/a/b/plugin/". Without the trailing slash the result would lie one level higher.
    pluginDir = prefsDir.BeforeLast('/').BeforeLast('/') + "/plugin/";
    if (atomPrefs && atomPrefs->prefsData) {
        if (const preference* set0 = atomPrefs->prefsData->Return_Prefs(0)) {
            spinMomentum = set0->spinmomentum;
            // The two flags have opposite senses: a set projection flag means no perspective.
            perspective = !set0->projection;
        }
    }

    // wxDefaultSize has -1 for both sides, so a frame made without a size starts with a view of
    // 800 by 600.
    viewWidth = size.GetWidth() > 0 ? size.GetWidth() : 800;
    viewHeight = size.GetHeight() > 0 ? size.GetHeight() : 600;

    // ChooseColor reaches the dialog only through this member, so another function put here can
    // answer in its place.
    runColourDialog = [this](wxColourData& data) { return RunModalColourDialog(this, data); };

    std::size_t count = 0;
    const kxEventRow* rows = kxEventRows(&count);
    // One binding covers a whole range of ids, both ends included; the row's kind decides whether
    // menu or button events are taken.
    for (std::size_t i = 0; i < count; ++i)
        Bind(rows[i].kind == EV_BUTTON ? wxEVT_BUTTON : wxEVT_MENU, &korvixFrame::OnCommand, this, rows[i].firstId,
             rows[i].lastId);

    kxSetCore(this);
}

korvixFrame::~korvixFrame()
{
    Quit_Prefs(this);
    // Clears the registration only while it is still this frame's, so a core registered later by
    // another object stays in place.
    if (kxGetCore() == this) kxSetCore(nullptr);
    if (app) app->MainWindowGone(this);
}

void korvixFrame::OnCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    // A command whose subsystem is not built yet does nothing (its menu entry is disabled).
    if (kxCommandPending(id)) return;
    // The kind is part of the lookup, so one id can lead to different handlers for a button and a
    // menu entry.
    const kxHandler handler = kxEventHandlerFor(id, event.GetEventType() == wxEVT_BUTTON ? EV_BUTTON : EV_MENU);
    // The null entries, H_NONE and H_VIEW_POPUP, end here without a call.
    if (Handler h = kHandlers[handler]) (this->*h)(event);
}

// ------------------------------------------------------------------ documents

void korvixFrame::ChooseMol(wxCommandEvent&) {}
void korvixFrame::MolClose(wxCommandEvent&) {}
void korvixFrame::FileMerge(wxCommandEvent&) {}
void korvixFrame::ChangeDisp(wxCommandEvent&) {}

// ------------------------------------------------------------------ files, scripts and templates

void korvixFrame::FileOpen(wxCommandEvent& event)
{
    const wxString path = kxGetUi().ChooseOpenFile("Open Molecule", wxString(), "*");
    if (path.empty()) return;
    switch (event.GetId()) {
    case ID_FILE_LOAD_SCRIPT: ScriptOpen(path, false, wxString()); break;
    case ID_FILE_LOAD_GOM: GOMOpen(path); break;
    default: break;
    }
}

// The result says whether the script contains a quit, not whether it was read: false also stands
// for an unreadable file. Only a script that was read joins the list.
bool korvixFrame::ScriptOpen(const wxString& path, bool, const wxString& name)
{
    auto script = std::make_unique<_ScriptAr>();
    bool hasQuit = false;
    if (!kxReadScript(path, *script, &hasQuit)) return false;
    script->name = name;
    scripts.push_back(std::move(script));
    return hasQuit;
}

// Goes through the scripts in the order they were loaded and leaves both loops at the first quit,
// so the window is closed only once.
void korvixFrame::ReplayScript()
{
    // The script language comes with the script interpreter; until then the command "quit" is
    // the one a script can give.
    for (const auto& script : scripts)
        for (const wxString& line : script->lines)
            if (kxScriptLineIsQuit(line)) {
                wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
                OnExit(quit);
                return;
            }
}

bool korvixFrame::GOMOpen(const wxString& path)
{
    auto gom = std::make_unique<_GomAr>();
    if (!kxReadTemplate(path, *gom)) return false;
    // Copied before the move, after which gom is null.
    const wxString title = gom->title;
    gomTemplates.push_back(std::move(gom));
    // Must follow push_back, because the new size is the template's number counted from 1: the
    // first template gets ID_GOM_FIRST, the second ID_GOM_FIRST + 1.
    if (app) app->AppendGOMMenu(title, ID_GOM_FIRST - 1 + static_cast<int>(gomTemplates.size()));
    return true;
}

void korvixFrame::DetFileOpen(wxCommandEvent&) {}
void korvixFrame::Open_Props(wxCommandEvent&) {}
void korvixFrame::Speicher_Molecule_Intern(wxCommandEvent&) {}
void korvixFrame::Speicher_Molecule_CML(wxCommandEvent&) {}
void korvixFrame::printMolecule(wxCommandEvent&) {}
void korvixFrame::OnSavePicture(wxCommandEvent&) {}
void korvixFrame::Open_Export(wxCommandEvent&) {}

// ------------------------------------------------------------------ atom tools and steps

void korvixFrame::handleAtom(wxCommandEvent&) {}
void korvixFrame::showallAtom(wxCommandEvent&) {}
void korvixFrame::handleAtomkey(wxCommandEvent&) {}
void korvixFrame::Do_SingleStep(wxCommandEvent&) {}

// ------------------------------------------------------------------ module dialogs

void korvixFrame::Open_ModuleDialog(wxCommandEvent& event)
{
    const kxModuleRow* row = kxFindModuleRow(event.GetId());
    if (!row || !row->ready) return;
    kxModuleFacts facts;
    facts.hasDocument = Get_Actmol() != nullptr;
    // -1 stands for no canvas, so the check of the row's need can tell it from position 0.
    facts.documentPosition = canvas ? canvas->actMolIndex : -1;
    if (!kxModuleNeedMet(row->need, facts)) return;

    switch (row->id) {
    case ID_SECOND_WINDOW_OPEN:
        if (!secondFrame) return;
        secondCanvas->actMolIndex = mainCanvas->actMolIndex;
        Set_Title();
        secondCanvas->actMol = docList->ItemAt(canvas->actMolIndex);
        secondFrame->Show(true);
        // Switched before the menus are adjusted and the frame drawn, so that both work on the
        // second window.
        canvas = secondCanvas;
        if (app) app->Adjust_Menus();
        DrawFrame();
        break;
    default:
        break;
    }
}

void korvixFrame::Close_ModuleDialog(wxCommandEvent& event)
{
    // Hidden, not destroyed, so Open_ModuleDialog can show the same window again.
    if (event.GetId() == ID_SECOND_WINDOW_CLOSE && secondFrame) secondFrame->Hide();
    Refresh();
    if (app) app->Adjust_Menus();
}

// ------------------------------------------------------------------ miscellaneous

void korvixFrame::Do_Diverses(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_RESTORE_ORIENTATION:
        DrawFrame();
        break;
    case ID_LINK_MOVEMENT:
    case ID_UNLINK_MOVEMENT:
        // Both ids flip the same flag, so the outcome depends on its current state and not on
        // which of the two arrived.
        linkWindows = !linkWindows;
        if (app) app->Adjust_Menus();
        break;
    case ID_SHOW_SELECTION:
        showSelection = !showSelection;
        DrawFrame();
        break;
    case ID_SPECTRUM_PHONON:
        kxGetUi().Message("Soon to come");
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------------ preferences, colour, help

void korvixFrame::Open_PrefDial(wxCommandEvent&) {}
void korvixFrame::Open_AtPrefDial(wxCommandEvent&) {}

void korvixFrame::ChooseColor(wxCommandEvent&)
{
    if (!canvas) return;
    wxColourData data;
    data.SetChooseFull(true);
    // Sixteen greys from 0 to 240 in steps of 16.
    for (int k = 0; k < 16; ++k) data.SetCustomColour(k, wxColour(16 * k, 16 * k, 16 * k));
    // Components run from 0 to 1 and the cast cuts off the fraction: 0.5 * 255 = 127.5 becomes
    // 127.
    const wxColour start(static_cast<unsigned char>(canvas->bgColor[0] * 255),
                         static_cast<unsigned char>(canvas->bgColor[1] * 255),
                         static_cast<unsigned char>(canvas->bgColor[2] * 255), 255);
    // Replaces the grey 128 of slot 8, so the present background can be picked again after trying
    // others.
    data.SetCustomColour(8, start);
    data.SetColour(start);
    if (!runColourDialog || !runColourDialog(data)) return;
    const wxColour chosen = data.GetColour();
    // Back to the range 0 to 1: 255 gives 1.0, and 127 gives about 0.498.
    canvas->bgColor[0] = chosen.Red() / 255.0;
    canvas->bgColor[1] = chosen.Green() / 255.0;
    canvas->bgColor[2] = chosen.Blue() / 255.0;
    Refresh();
}

void korvixFrame::HelpMe(wxCommandEvent&)
{
    wxMenuBar* bar = GetMenuBar();
    wxMenuItem* item = bar ? bar->FindItem(wxID_HELP) : nullptr;
    if (item && item->IsCheckable()) item->Check(!item->IsChecked());
}

// ------------------------------------------------------------------ quitting, drawing, titles

void korvixFrame::OnExit(wxCommandEvent&)
{
    // Destroy puts off the deletion of a top-level window until pending events are handled. Hiding
    // it first makes it vanish at once, and the caller still returns into a live object.
    Hide();
    Destroy();
}

void korvixFrame::DrawFrame()
{
    if (!app || !app->drawEnabled || !canvas) return;
}

void korvixFrame::Set_Title()
{
    SetTitle(kxMainTitle());
}

// Only the window's position and width enter the calculation, not its height. Without an app the
// display area is taken as 0, 0, 1024, 768.
wxPoint korvixFrame::Get_OptPosition(int width, int height)
{
    const wxPoint pos = GetPosition();
    const int area[4] = {app ? app->displayArea[0] : 0, app ? app->displayArea[1] : 0,
                         app ? app->displayArea[2] : 1024, app ? app->displayArea[3] : 768};
    const kxPoint p = kxDialogPosition(pos.x, pos.y, GetSize().GetWidth(), area, width, height);
    return wxPoint(p.x, p.y);
}
