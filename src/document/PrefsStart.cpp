#include "document/PrefsStart.h"

#include "document/kxCore.h"
#include "base/kxUi.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefFiles.h"

#include <wx/utils.h>

#include <cstdlib>

void Start_Prefs(kxCore* core)
{
    const char* home = std::getenv("HOME");
    wxString homeDir = home && *home ? wxString(home) : wxGetHomeDir();
    const wxString folder = homeDir + "/.korvix";

    int flags = 2;
    if (!PathExists(folder)) {
        // A home that cannot be written (read-only, full) is no reason to stop: the program runs
        // on its built-in preferences, and the failed writing of their files is told once.
        if (!homeDir.empty()) MakePrivateFolder(folder);
        flags = 255;
    }
    // Also when the folder existed: without "prefs" no preference file could be kept at all.
    MakePrivateFolder(folder + "/prefs");
    MakePrivateFolder(folder + "/plugin");

    core->prefsDir = folder + "/prefs/";
    core->atomPrefs = std::make_unique<AtomPrefs>(core, flags, -1);
}

void Start_Defaults(kxCore* core)
{
    AtomPrefs* prefs = core->atomPrefs.get();
    if (!prefs) return;
    if (!PathExists(core->prefsDir + "defaults_pref")) {
        prefs->Close_AtPrefDial(ID_PREFS_SAVE_QUIET);
        prefs->Read_AppPrefs(prefs->prefsData->Return_Prefs(0));
    }
    const wxString head = core->prefsDir + "povray_head";
    if (PathExists(head)) prefs->Read_AppFile(ID_PREFS_READ_POV_HEAD, head, prefs->prefsData->Return_Prefs(0));
    const wxString tail = core->prefsDir + "povray_tail";
    if (PathExists(tail)) prefs->Read_AppFile(ID_PREFS_READ_POV_TAIL, tail, prefs->prefsData->Return_Prefs(0));
}

void Quit_Prefs(kxCore* core)
{
    if (core->atomPrefs && !PathExists(core->prefsDir + "defaults_pref"))
        core->atomPrefs->Close_AtPrefDial(ID_PREFS_SAVE_QUIET);
}
