// Start-up and quit of the preference files, as the main window runs them.
#pragma once

class kxCore;

// Makes the preference folder $HOME/.korvix with its sub-folders "prefs" and "plugin" (private to
// the user) and ends the program when it cannot; sets core->prefsDir and creates core->atomPrefs,
// which writes the built-in files into a new folder and reads the element file and defaults_pref.
void Start_Prefs(kxCore* core);

// The rest of start-up: writes defaults_pref when it is missing and reads it again, then reads
// povray_head and povray_tail when they exist.
void Start_Defaults(kxCore* core);

// At quit: writes defaults_pref when it is missing.
void Quit_Prefs(kxCore* core);
