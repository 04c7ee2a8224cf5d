#include "app/gui/kxApp.h"

#include "app/gui/korvixFrame.h"
#include "app/gui/kxWidgetUi.h"
#include "app/AppStart.h"
#include "app/CommandLine.h"
#include "app/MenuInput.h"
#include "app/ModuleTable.h"
#include "base/kxStartTimes.h"
#include "base/kxUi.h"
#include "model/AddHelp.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "document/PrefsStart.h"
#include "document/kxList.h"
#include "script/ScriptFiles.h"
#include "view/gui/kxGLCanvas.h"

#include <wx/display.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstring>
#include <cerrno>
#include <exception>
#include <memory>
#include <new>

wxIMPLEMENT_APP_NO_MAIN(kxApp);

// ================================================================== menus

kxAppMenus::kxAppMenus() = default;

void kxAppMenus::MainWindowGone(korvixFrame* gone)
{
    if (frame != gone) return;
    frame = nullptr;
    // The menu bar and the menus attached to it went with the window.
    if (barAttached_) {
        for (int k = 0; k < MENU_COUNT; ++k)
            if (menus_[k] != viewMenu && menus_[k] != popupHandleMenu && menus_[k] != emptyMenu &&
                menus_[k] != stereoMenu && menus_[k] != selectMenu && menus_[k] != spectraMenu)
                menus_[k] = nullptr;
        menuBar = nullptr;
    }
}

kxAppMenus::~kxAppMenus()
{
    // The menu bar and its menus belong to the main window; the popup and detached menus are ours
    // (the anaglyph menu goes with the view's popup that holds it).
    for (wxMenu* m : {viewMenu, emptyMenu, selectMenu, spectraMenu}) delete m;
    if (menuBar && !barAttached_) delete menuBar;
}

wxMenu* kxAppMenus::Build(kxMenuKey key)
{
    if (menus_[key]) return menus_[key];
    auto* menu = new wxMenu;
    const kxMenuDef& def = kxGetMenuDef(key);
    for (std::size_t i = 0; i < def.count; ++i) {
        const kxMenuRow& row = def.rows[i];
        const wxString help = row.help ? wxString(row.help) : wxString();
        switch (row.kind) {
        case MI_SEPARATOR: menu->AppendSeparator(); break;
        case MI_NORMAL: menu->Append(row.id, row.label, help, wxITEM_NORMAL); break;
        case MI_CHECK: menu->Append(row.id, row.label, help, wxITEM_CHECK); break;
        case MI_SUBMENU: menu->Append(row.id, row.label, Build(row.submenu), help); break;
        }
    }
    menus_[key] = menu;
    return menu;
}

void kxAppMenus::BuildMenus(bool stereo)
{
    for (int k = 0; k < MENU_COUNT; ++k) Build(static_cast<kxMenuKey>(k));
    wxMenu* const* m = menus_;
    fileMenu = m[MENU_FILE];
    propsMenu = m[MENU_PROPS];
    lmtoPropsMenu = m[MENU_LMTO_PROPS];
    fploPropsMenu = m[MENU_FPLO_PROPS];
    vaspPropsMenu = m[MENU_VASP_PROPS];
    wienPropsMenu = m[MENU_WIEN_PROPS];
    dftbPropsMenu = m[MENU_DFTB_PROPS];
    crystalPropsMenu = m[MENU_CRYSTAL_PROPS];
    excitingPropsMenu = m[MENU_EXCITING_PROPS];
    abinitPropsMenu = m[MENU_ABINIT_PROPS];
    siestaPropsMenu = m[MENU_SIESTA_PROPS];
    bindPropsMenu = m[MENU_BIND_PROPS];
    editMenu = m[MENU_EDIT];
    displayMenu = m[MENU_DISPLAY];
    atomDisplayMenu = m[MENU_ATOM_DISPLAY];
    miscDisplayMenu = m[MENU_MISC_DISPLAY];
    displayStyleMenu = m[MENU_DISPLAY_STYLE];
    trajectoryMenu = m[MENU_TRAJECTORY];
    vibrationMenu = m[MENU_VIBRATION];
    orbitalsMenu = m[MENU_ORBITALS];
    viewingMenu = m[MENU_VIEWING];
    actionMenu = m[MENU_ACTION];
    handleMenu = m[MENU_HANDLE];
    selectionStyleMenu = m[MENU_SELECTION_STYLE];
    goodiesMenu = m[MENU_GOODIES];
    hideAllMenu = m[MENU_HIDE_ALL];
    showAllMenu = m[MENU_SHOW_ALL];
    chemistryMenu = m[MENU_CHEMISTRY];
    exportMenu = m[MENU_EXPORT];
    picturesMenu = m[MENU_PICTURES];
    movieMenu = m[MENU_MOVIE];
    exportFormatsMenu = m[MENU_EXPORT_FORMATS];
    gomMenu = m[MENU_GOM];
    modulesMenu = m[MENU_MODULES];
    moleculeMenu = m[MENU_MOLECULE];
    viewMenu = m[MENU_VIEW];
    popupHandleMenu = m[MENU_POPUP_HANDLE];
    emptyMenu = m[MENU_EMPTY];
    stereoMenu = m[MENU_STEREO];
    selectMenu = m[MENU_SELECT];
    spectraMenu = m[MENU_SPECTRA];
    diffractionMenu = m[MENU_DIFFRACTION];

    menuBar = new wxMenuBar;
    std::size_t count = 0;
    const kxMenuBarEntry* bar = kxMenuBarEntries(&count);
    for (std::size_t i = 0; i < count; ++i) menuBar->Append(menus_[bar[i].menu], bar[i].title);

    actionMenu->Enable(ID_UCS_TAKE, false);
    stereoMenu->Check(ID_STEREO_RED_GREEN, true);
    stereoMenu->Check(ID_STEREO_RED_BLUE, false);
    stereoMenu->Check(ID_STEREO_RED_CYAN, false);
    stereoMenu->Check(ID_STEREO_TOGGLE, stereo);

    if (frame) {
        frame->SetMenuBar(menuBar);
        barAttached_ = true;
    }
    DisablePending();
}

wxMenuItem* kxAppMenus::FindEntry(kxMenuScope scope, int id) const
{
    switch (scope) {
    case SCOPE_BAR: return menuBar ? menuBar->FindItem(id) : nullptr;
    case SCOPE_VIEW: return viewMenu ? viewMenu->FindItem(id) : nullptr;
    case SCOPE_STEREO: return stereoMenu ? stereoMenu->FindItem(id) : nullptr;
    case SCOPE_SPECTRA: return spectraMenu ? spectraMenu->FindItem(id) : nullptr;
    }
    return nullptr;
}

void kxAppMenus::DisablePending()
{
    for (int k = 0; k < MENU_COUNT; ++k) {
        const kxMenuDef& def = kxGetMenuDef(static_cast<kxMenuKey>(k));
        for (std::size_t i = 0; i < def.count; ++i) {
            const kxMenuRow& row = def.rows[i];
            if ((row.kind == MI_NORMAL || row.kind == MI_CHECK) && kxCommandPending(row.id))
                if (wxMenuItem* item = menus_[k]->FindChildItem(row.id)) item->Enable(false);
        }
    }
}

kxMenuInput kxAppMenus::CurrentMenuInput() const
{
    if (!frame) return kxMenuInput();
    kxMenuInput in = kxGatherMenuInput(*frame);
    in.secondWindowShown = frame->secondFrame && frame->secondFrame->IsShown();
    return in;
}

void kxAppMenus::Adjust_Menus()
{
    if (!frame || !frame->canvas || !menuBar) return;
    adjustingMenus = true;
    for (const kxMenuSetting& s : kxComputeMenuState(CurrentMenuInput())) {
        wxMenuItem* item = FindEntry(s.scope, s.id);
        if (!item) continue;
        switch (s.what) {
        case kxMenuSetting::ENABLE: item->Enable(s.on); break;
        case kxMenuSetting::CHECK:
            if (item->IsCheckable()) item->Check(s.on);
            break;
        case kxMenuSetting::LABEL: item->SetItemLabel(s.label); break;
        }
    }
    DisablePending();
    adjustingMenus = false;
}

void kxAppMenus::AppendMenu(const wxString& label, int id)
{
    if (moleculeMenu) moleculeMenu->AppendCheckItem(id, label, wxString());
}

bool kxAppMenus::AppendGOMMenu(const wxString& label, int id)
{
    if (!gomMenu || !kxIsGomMenuId(id)) return false;
    gomMenu->Append(id, label, wxString());
    if (frame) frame->Bind(wxEVT_MENU, &korvixFrame::Open_Export, frame, id);
    return true;
}

void kxAppMenus::RemoveMenu(int position)
{
    if (!moleculeMenu) return;
    const int count = static_cast<int>(moleculeMenu->GetMenuItemCount());
    if (position < kxMoleculeMenuFixedEntries || position >= count) {
        kxGetUi().Message("No Molecules to remove from Molecule Menu!");
        return;
    }
    moleculeMenu->Destroy(moleculeMenu->FindItemByPosition(position));
}

void kxAppMenus::ChangeModLabel(const wxString& label, int id)
{
    if (moleculeMenu && moleculeMenu->FindChildItem(id)) moleculeMenu->SetLabel(id, label);
}

void kxAppMenus::ChangeChemLabel(const wxString& label, int id)
{
    if (actionMenu && actionMenu->FindItem(id)) actionMenu->SetLabel(id, label);
}

// ================================================================== application

kxApp::kxApp() = default;
kxApp::~kxApp() = default;

namespace {

// The words of the command line as the bytes the shell passed (kxPrepareStart keeps them: the
// widget library's copy went through the locale, which under "C" cannot hold a name like "é").
std::vector<std::string> g_startWords;
// The connection that showed the display can be opened, until the toolkit has its own.
void* g_displayProbe = nullptr;

void EndDisplayProbe()
{
    using CloseDisplay = int (*)(void*);
    const auto closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
    if (g_displayProbe && closeDisplay) closeDisplay(g_displayProbe);
    g_displayProbe = nullptr;
}

// The words of the command line after GLUT has taken out the options that are its own.
std::vector<wxString> Words(int argc, wxChar** argv)
{
    std::vector<std::string> narrow;
    if (g_startWords.size() == size_t(argc)) {
        narrow = g_startWords;
    } else {
        for (int i = 0; i < argc; ++i) narrow.emplace_back(wxString(argv[i]).fn_str());
    }
    std::vector<char*> list;
    for (std::string& w : narrow) list.push_back(&w[0]);
    list.push_back(nullptr);
    int count = argc;
    kxInitGlut(&count, list.data());
    kxStartStamp("GLUT started (its own display connection and GL driver)");
    std::vector<wxString> words;
    for (int i = 1; i < count && list[size_t(i)]; ++i) words.emplace_back(list[size_t(i)], *wxConvFileName);
    return words;
}

void ReportAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    std::fprintf(stderr, "korvix: internal check failed: %s (%s:%d, %s) %s\n",
                 static_cast<const char*>(cond.utf8_str()), static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(func.utf8_str()), static_cast<const char*>(msg.utf8_str()));
}

// The run's own lines name files as they were typed; a name's control bytes are shown as the
// messages show them, not sent to the terminal.
void BatchError(const wxString& text)
{
    std::fprintf(stderr, "korvix: %s\n", static_cast<const char*>(kxShownText(text).utf8_str()));
    std::fflush(stderr);
}

// A script named after "-s" that cannot be read would leave a run without its script: a run that
// was to end by itself would open a window and wait for ever. Such a run ends before it starts.
bool ScriptsReadable(int argc, char** argv)
{
    std::vector<wxString> words;
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i], *wxConvFileName);
    bool readable = true;
    for (const kxStartAction& a : kxParseCommandLine(words).actions) {
        if (a.kind != kxStartAction::LOAD_SCRIPT) continue;
        const wxString why = kxScriptUnreadableReason(a.path);
        if (why.empty()) continue;
        BatchError("cannot read script \"" + kxShownName(a.path) + "\": " + why);
        readable = false;
    }
    return readable;
}

}  // namespace

void kxKeepToolkitOpenGlOff()
{
    // The toolkit gives every window it makes the visual it would draw its own OpenGL with, which
    // this program never does (its views are OpenGL windows of their own, with their own visual).
    // On a server whose OpenGL visuals are not the screen's own (a virtual or remote X server with
    // software OpenGL) the menus, message boxes and questions made with that visual stayed black
    // until something moved them. The toolkit's OpenGL stays off, unless the person set it.
    ::setenv("GDK_GL", "disable", 0);
}

int kxPrepareStart(int& argc, char** argv)
{
    // File names are bytes: UTF-8 as UTF-8, any other byte kept as it is, so that a name reaches
    // open() exactly as it was given.
    static wxMBConvUTF8 fileNameBytes(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    wxConvFileName = &fileNameBytes;
    kxKeepToolkitOpenGlOff();
    g_startWords.assign(argv, argv + argc);
    if (!ScriptsReadable(argc, argv)) return 1;

    // The display is tried here, before the widget library, which would say that it cannot start
    // in a message box, and a message box needs the display that could not be opened. The probe's
    // connection stays open until the toolkit has its own, so that a server without clients does
    // not reset in between.
    using OpenDisplay = void* (*)(const char*);
    const auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
    if (!openDisplay) return 0;
    const char* display = std::getenv("DISPLAY");
    // A display that is there can still refuse a connection for a moment (a busy server, one
    // short of client slots): a few tries, a little apart, before giving up.
    for (int attempt = 0; !g_displayProbe; ++attempt) {
        g_displayProbe = openDisplay(nullptr);
        if (g_displayProbe || !display || !*display || attempt == 4) break;
        ::usleep(useconds_t(100000) << attempt);
    }
    // Should the toolkit still fail to start, its complaint would wait for a message box: nothing is
    // logged until the application is up (main says what happened).
    wxLog::EnableLogging(false);
    if (g_displayProbe) return 0;
    std::fprintf(stderr, "korvix: cannot open display \"%s\"\n", display ? display : "");
    std::fflush(stderr);
    return 1;
}

bool kxApp::OnInit()
{
    kxStartStamp("toolkit initialised");
    wxLog::EnableLogging(true);
#ifdef NDEBUG
    // The widget library's debugging messages ("Debug: ClientToScreen cannot work ...") are for its
    // developers: a released program keeps them off standard error.
    wxLog::SetLogLevel(wxLOG_Info);
#endif
    EndDisplayProbe();
    drawEnabled = false;

    // Numbers in files are read with a decimal point whatever the person's locale says.
    kxUseCNumericLocale();
    ProbeDecimalSeparator();

    const kxCommandLine cl = kxParseCommandLine(Words(argc, argv));

    // A script that ends the program makes this a run without a person: messages go to standard
    // error, questions take their default answer and no modal window opens.
    for (const kxStartAction& a : cl.actions) {
        if (a.kind != kxStartAction::LOAD_SCRIPT) continue;
        _ScriptAr probe;
        bool hasQuit = false;
        if (kxReadScript(a.path, probe, &hasQuit) && hasQuit) batch = true;
    }
    // Messages of the main window's start (preference files) already go through the seam.
    if (batch) {
        batchUi_ = std::make_unique<kxBatchUi>();
        kxSetUi(batchUi_.get());
        // The widget library's own reports (a file it could not read, a failed check) would open
        // modal windows too: they go to standard error.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxSetAssertHandler(&ReportAssert);
    } else {
        ui_ = std::make_unique<kxWidgetUi>(nullptr);
        kxSetUi(ui_.get());
#ifdef NDEBUG
        // A failed check inside the widget library is for the developers: a released program
        // reports it on standard error, where a person is never stopped by its window (whose Stop
        // button would end the program there and then, edits unsaved).
        wxSetAssertHandler(&ReportAssert);
#endif
    }

    kxStartStamp("command line and scripts read");
    {
        wxDisplay display(0u);
        const wxRect area = display.GetClientArea();
        displayArea[0] = area.x;
        displayArea[1] = area.y;
        displayArea[2] = area.width;
        displayArea[3] = area.height;
    }

    frame = new korvixFrame(nullptr, this, "Korvix", wxDefaultPosition, wxSize(800, 600));
    if (ui_) ui_->SetParent(frame);
    kxStartStamp("main window made (element table, preferences, Options window)");
    frame->secondFrame = new wxFrame(frame, wxID_ANY, "Korvix2", wxPoint(20, 20), wxSize(800, 600));
    int preferredLevel = 0;
    if (frame->atomPrefs && frame->atomPrefs->prefsData)
        if (const preference* set0 = frame->atomPrefs->prefsData->Return_Prefs(0)) preferredLevel = set0->small_sys_dial;
    frame->smallScreen = kxDialogLevel(preferredLevel, displayArea[3]);
    frame->CreateViews(!cl.noGlAttributes);
    kxStartStamp("views and GL context made");

    BuildMenus(cl.stereo != 0);
    kxStartStamp("menus built");
    frame->stereo = cl.stereo;
    frame->stereoMode = cl.stereoMode;

    // defaults_pref is written when it is missing, then povray_head and povray_tail are read.
    Start_Defaults(frame);
    kxStartStamp("preference files read");

    // A run without a person draws its pictures at the size of the view: that size is set
    // outright, so that a window manager's title bar does not take it from the view (and the
    // window is shown at once, its view ready to draw into, rather than when the manager answers).
    if (batch) frame->SetClientSize(frame->GetClientSize());
    if (!frame->hideWindow) frame->Show(true);
    // A run without a person opens no window of its own: no generic-output dialog after the text is
    // written. The main window itself stays up, as the views draw the pictures a script saves.
    if (batch) frame->hideWindow = true;
    SetTopWindow(frame);
    kxStartStamp("main window shown");
    drawEnabled = true;
    for (kxViewDoc* v : {frame->mainCanvas, frame->secondCanvas}) {
        if (kxGLCanvas* view = dynamic_cast<kxGLCanvas*>(v)) {
            wxSizeEvent size(view->GetSize());
            view->OnSize(size);
        }
    }

    // File pass, then the scripts. A person at the window is told of a file that could not be
    // opened as File > Open tells it. The windows a file opens (a plot and its control, a module)
    // are placed beside the main window and stack above it only once the main window stands on
    // the screen: a window manager maps it a moment after it is shown, and places the windows it
    // maps in the meantime where it likes, under the main window that it then maps and raises. So
    // with a person at the window the files open once the main window has drawn its first picture
    // (a run without a person opens them at once: its windows keep the places they are made at).
    auto filePass = [this, actions = cl.actions] {
        if (!frame) return;
        RunStartFiles(actions);
        // The views painted before the files opened: they draw again, with what opened.
        if (!frame) return;
        for (kxViewDoc* v : {frame->mainCanvas, frame->secondCanvas})
            if (auto* view = dynamic_cast<wxWindow*>(v); view && view->IsShownOnScreen()) view->Refresh(false);
    };
    wxWindow* mainView = dynamic_cast<wxWindow*>(frame->mainCanvas);
    if (batch || frame->hideWindow || !mainView || cl.actions.empty()) {
        filePass();
        return true;
    }
    auto started = std::make_shared<bool>(false);
    auto once = [this, started, filePass] {
        if (*started) return;
        *started = true;
        CallAfter(filePass);
    };
    mainView->Bind(wxEVT_PAINT, [once](wxPaintEvent& event) {
        event.Skip();
        once();
    });
    // A main window that is never exposed (iconified by the window manager as it maps) opens its
    // files all the same.
    startFilesLate_ = std::make_unique<wxTimer>();
    startFilesLate_->Bind(wxEVT_TIMER, [once](wxTimerEvent&) { once(); });
    startFilesLate_->StartOnce(3000);
    return true;
}

void kxApp::RunStartFiles(const std::vector<kxStartAction>& actions)
{
    const int listedBefore = frame->docList ? frame->docList->CountItems() : 0;
    if (kxRunFilePass(frame, actions, !batch) != 0) exitStatus = 1;
    std::vector<KorvixMolecule*> opened;
    for (int i = listedBefore; frame->docList && i < frame->docList->CountItems(); ++i)
        opened.push_back(frame->docList->ItemAt(i));
    kxStartStamp("files opened");

    Adjust_Menus();
    frame->Set_Title();
    kxStartStamp("menus adjusted");

    if (!frame->scripts.empty()) {
        // The scripts run once the window is up; with no document to run on, a batch run ends here.
        // Each document the command line opened gets its run, as each document opened after File >
        // Load Script does in the window.
        CallAfter([this, opened] {
            if (!frame) return;
            if (batch && !frame->Get_Actmol()) {
                wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
                frame->OnExit(quit);
                return;
            }
            frame->ReplayScriptOnEach(opened);
        });
    }
}

int kxRunFilePass(korvixFrame* frame, const std::vector<kxStartAction>& actions, bool window)
{
    int status = 0;
    auto fail = [&status](const wxString& text) {
        BatchError(text);
        status = 1;
    };
    std::vector<wxString> scriptPaths;
    for (const kxStartAction& a : actions) {
        switch (a.kind) {
        case kxStartAction::LOAD_SCRIPT: scriptPaths.push_back(a.path); break;
        case kxStartAction::LOAD_TEMPLATE:
            if (!frame->GOMOpen(a.path)) fail("cannot read output template \"" + kxShownName(a.path) + "\"");
            break;
        case kxStartAction::OPEN_STRUCTURE:
        case kxStartAction::OPEN_PROPERTY: {
            wxString reason;
            if (!frame->OpenStartFile(a, &reason, window)) fail("cannot open \"" + kxShownName(a.path) + "\": " + reason);
            break;
        }
        }
    }
    // Scripts are loaded after the documents so that they run once, when the window is up.
    for (const wxString& path : scriptPaths) {
        const wxString why = kxScriptUnreadableReason(path);
        _ScriptAr probe;
        if (!why.empty() || !kxReadScript(path, probe, nullptr)) {
            fail("cannot read script \"" + kxShownName(path) + "\"" + (why.empty() ? wxString() : ": " + why));
            continue;
        }
        frame->ScriptOpen(path, false, wxString());
    }
    return status;
}

int kxApp::FinalStatus(int loopStatus)
{
    // A run without a person whose output or a file it wrote was lost has failed, whatever else
    // went well: the run's one message about it was said when it happened.
    if (batch && (!kxFinishStandardOutput() || (batchUi_ && batchUi_->AnyWriteFailed()))) exitStatus = 1;
    return exitStatus != 0 ? exitStatus : loopStatus;
}

int kxApp::OnRun() { return FinalStatus(wxApp::OnRun()); }

void kxApp::EndBatchRun()
{
    wxLog::FlushActive();
    const int status = FinalStatus(0);
    kxStartStamp("exit");
    kxStartReport();
    std::fflush(nullptr);
    std::_Exit(status);
}

namespace {

// The text of the exception being handled.
wxString CurrentException()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "not enough memory";
    } catch (const std::exception& e) {
        return wxString::FromUTF8(e.what());
    } catch (...) {
        return "an unknown failure";
    }
}

}  // namespace

void kxApp::OnUnhandledException()
{
    if (!batch) {
        wxApp::OnUnhandledException();
        return;
    }
    BatchError("stopped by " + CurrentException());
}

bool kxApp::OnExceptionInMainLoop()
{
    if (!batch) return wxApp::OnExceptionInMainLoop();
    BatchError("stopped by " + CurrentException());
    exitStatus = 1;
    return false;
}

int kxApp::OnExit()
{
    startFilesLate_.reset();
    kxStartStamp("exit");
    kxStartReport();
    kxSetUi(nullptr);
    return 0;
}
