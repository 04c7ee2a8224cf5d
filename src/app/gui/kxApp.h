// The application object and the menus it holds.
#pragma once

#include "app/CommandLine.h"
#include "app/MenuState.h"
#include "app/MenuTable.h"
#include "view/gui/kxViewHost.h"

#include <wx/app.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class wxTimer;

class korvixFrame;
class kxWidgetUi;
class kxBatchUi;
class wxMenu;
class wxMenuBar;
class wxMenuItem;

// The menus of the program and the operations that set them: built once from the menu tables,
// then enabled, checked and relabelled from the state of the main window and its active document.
// Kept apart from the application object so that a test builds the real menus next to a real main
// window without a second application.
class kxAppMenus : public kxViewMenus {
public:
    kxAppMenus();
    ~kxAppMenus() override;
    kxAppMenus(const kxAppMenus&) = delete;
    kxAppMenus& operator=(const kxAppMenus&) = delete;

    // Builds every menu and the menu bar from the tables. `stereo` checks "3D".
    void BuildMenus(bool stereo);
    wxMenu* Menu(kxMenuKey key) const { return menus_[key]; }

    // Recomputes which entries can be chosen, their check marks and labels.
    void Adjust_Menus() override;
    // A check entry for a document at the end of the Molecule menu.
    void AppendMenu(const wxString& label, int id);
    // An entry for an output template in Generic Output, bound to the export handler. False (and
    // nothing appended) when the identifier lies outside the template range.
    bool AppendGOMMenu(const wxString& label, int id);
    // Removes the Molecule-menu entry at a position (the fixed entries and positions past the end
    // are refused with a message).
    void RemoveMenu(int position);
    void ChangeModLabel(const wxString& label, int id);
    void ChangeChemLabel(const wxString& label, int id);

    // The main window tells that it is being destroyed, and with it the menu bar.
    void MainWindowGone(korvixFrame* gone);

    // The state that Adjust_Menus applies, gathered from the main window (for tests).
    kxMenuInput CurrentMenuInput() const;

    wxMenuBar* menuBar = nullptr;
    korvixFrame* frame = nullptr;
    wxMenu* viewingMenu = nullptr;
    wxMenu* handleMenu = nullptr;
    wxMenu* popupHandleMenu = nullptr;
    wxMenu* selectMenu = nullptr;
    wxMenu* stereoMenu = nullptr;
    bool adjustingMenus = false;
    int displayArea[4] = {0, 0, 1024, 768};
    wxMenu* gomMenu = nullptr;
    wxMenu* fileMenu = nullptr;
    wxMenu* lmtoPropsMenu = nullptr;
    wxMenu* excitingPropsMenu = nullptr;
    wxMenu* abinitPropsMenu = nullptr;
    wxMenu* fploPropsMenu = nullptr;
    wxMenu* vaspPropsMenu = nullptr;
    wxMenu* dftbPropsMenu = nullptr;
    wxMenu* crystalPropsMenu = nullptr;
    wxMenu* bindPropsMenu = nullptr;
    wxMenu* siestaPropsMenu = nullptr;
    wxMenu* wienPropsMenu = nullptr;
    wxMenu* editMenu = nullptr;
    wxMenu* displayMenu = nullptr;
    wxMenu* chemistryMenu = nullptr;
    wxMenu* atomDisplayMenu = nullptr;
    wxMenu* miscDisplayMenu = nullptr;
    wxMenu* displayStyleMenu = nullptr;
    wxMenu* selectionStyleMenu = nullptr;
    wxMenu* trajectoryMenu = nullptr;
    wxMenu* vibrationMenu = nullptr;
    wxMenu* orbitalsMenu = nullptr;
    wxMenu* actionMenu = nullptr;
    wxMenu* goodiesMenu = nullptr;
    wxMenu* hideAllMenu = nullptr;
    wxMenu* showAllMenu = nullptr;
    wxMenu* diffractionMenu = nullptr;
    wxMenu* spectraMenu = nullptr;
    wxMenu* picturesMenu = nullptr;
    wxMenu* exportFormatsMenu = nullptr;
    wxMenu* movieMenu = nullptr;
    wxMenu* modulesMenu = nullptr;
    wxMenu* moleculeMenu = nullptr;
    wxMenu* exportMenu = nullptr;
    wxMenu* propsMenu = nullptr;

private:
    wxMenu* Build(kxMenuKey key);
    wxMenuItem* FindEntry(kxMenuScope scope, int id) const;
    void DisablePending();

    wxMenu* menus_[MENU_COUNT] = {};
    bool barAttached_ = false;
};

class kxApp : public wxApp, public kxAppMenus {
public:
    kxApp();
    ~kxApp() override;
    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;
    // What nothing caught ends the program; a run without a person tells it on standard error
    // instead of in the widget library's message box.
    void OnUnhandledException() override;
    bool OnExceptionInMainLoop() override;

    // Started with a script that quits: no person is asked anything and the program ends by itself.
    bool batch = false;
    // Exit status of the process: non-zero when a file named on the command line could not be opened.
    int exitStatus = 0;

    // Ends a run without a person once its quit has written what a quit writes: the status is
    // settled as at the end of the main loop, and the process ends without taking its windows,
    // documents and libraries apart (freeing a big structure atom by atom, only for the system
    // to take the memory back a moment later, was a good part of a big file's run).
    [[noreturn]] void EndBatchRun();

private:
    // The status the process ends with, given the main loop's own.
    int FinalStatus(int loopStatus);
    // The command line's files and scripts, opened into the main window; then its menus and title.
    void RunStartFiles(const std::vector<kxStartAction>& actions);

    // Opens the command line's files should the main window never draw its first picture.
    std::unique_ptr<wxTimer> startFilesLate_;
    std::unique_ptr<kxWidgetUi> ui_;
    std::unique_ptr<kxBatchUi> batchUi_;
};

// The file pass of the command line: opens the documents and property files, loads the output
// templates and then the scripts, in the order of their words. Returns 0, or 1 when a named file
// could not be opened or read (the reason is on standard error). In a run with a `window` a file
// that is missing or no regular file is also told in the message File > Open shows.
int kxRunFilePass(korvixFrame* frame, const std::vector<kxStartAction>& actions, bool window = false);

// What comes before the widget library starts: file names are taken as the bytes they are,
// whatever the locale, and the display is tried. Returns 0 when start-up can go on; otherwise the
// exit status, after one line on standard error (a program that cannot reach a display has no
// window to say it in).
// Leaves the toolkit's own OpenGL off (before the toolkit starts), so that every window it makes
// has the screen's own visual.
void kxKeepToolkitOpenGlOff();
int kxPrepareStart(int& argc, char** argv);

wxDECLARE_APP(kxApp);
