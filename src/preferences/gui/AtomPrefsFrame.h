// The Options window: a hidden top-level frame over the preferences (AtomPrefs). PrefDial builds
// its menu and its eleven pages once; every opening fills the controls from a preference set
// (Set_Prefs). The frame only copies its widgets to and from PrefsControls and hands the menu,
// Browse and colour requests to the preferences.
#pragma once

#include "preferences/AtomPrefs.h"

#include <wx/frame.h>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxNotebook;
class wxRadioBox;
class wxSlider;
class wxSpinCtrl;
class wxTextCtrl;

class AtomPrefsFrame : public wxFrame {
public:
    AtomPrefsFrame(wxWindow* parent, AtomPrefs* prefs);

    // Builds the menu bar and the notebook; shows nothing. Called once (molZoomChoice marks it).
    void PrefDial();
    // Fills every control from preference set `set` (set 0 for a number that names no set).
    void Set_Prefs(int set);
    // The controls as they stand, and setting them.
    PrefsControls ReadControls() const;
    void WriteControls(const PrefsControls& controls);

    // Close, Save and Apply of the menu, and the Browse buttons.
    void Close_AtPrefDial(wxCommandEvent& event);
    // The colour buttons.
    void PrefDial_Color(wxCommandEvent& event);

    AtomPrefs* prefs;

    // Applications page.
    wxTextCtrl *ppmViewerText = nullptr, *povrayText = nullptr, *povrayIncText = nullptr, *povrayHeightText = nullptr,
               *povrayWidthText = nullptr, *vaspPotText = nullptr, *vaspText = nullptr, *gulpText = nullptr,
               *gulpLibText = nullptr, *vaspSubmitText = nullptr, *lmtoText = nullptr, *espressoPotText = nullptr,
               *abinitPotText = nullptr;
    wxTextCtrl* bondScaleText = nullptr;
    wxTextCtrl *printIterText = nullptr, *printFontSizeText = nullptr, *printSegText = nullptr;
    // Display page; molZoomChoice is null until PrefDial has run.
    wxChoice *molZoomChoice = nullptr, *crysZoomChoice = nullptr, *mdZoomChoice = nullptr;
    wxChoice *energyDigitsChoice = nullptr, *chargeDigitsChoice = nullptr, *tempDigitsChoice = nullptr,
             *defaultDigitsChoice = nullptr;
    wxChoice* printFontChoice = nullptr;
    wxChoice* geomChoice = nullptr;
    wxChoice *freqUnitChoice = nullptr, *lenUnitChoice = nullptr, *energyUnitChoice = nullptr;
    wxSpinCtrl* threadSpin = nullptr;
    wxCheckBox *printPerspectiveCheck = nullptr, *printShadedCheck = nullptr, *printReducedCheck = nullptr,
               *printIsoCheck = nullptr;
    wxRadioBox* mouseBox = nullptr;
    wxRadioBox *molOrientBox = nullptr, *mdOrientBox = nullptr, *crysOrientBox = nullptr, *molKeyPosBox = nullptr,
               *mdKeyPosBox = nullptr, *crysKeyPosBox = nullptr, *styleBox = nullptr, *openWithBox = nullptr,
               *viewBox = nullptr;
    wxRadioBox* printQualityBox = nullptr;
    wxCheckBox* crysShowChecks[VIEW_BOX_COUNT] = {};
    wxCheckBox* molShowChecks[VIEW_BOX_COUNT] = {};
    wxCheckBox* mdShowChecks[VIEW_BOX_COUNT] = {};
    wxCheckBox *spinMomentumCheck = nullptr, *highResCheck = nullptr;
    wxCheckBox* useFontColorCheck = nullptr;
    wxCheckBox* molCrystalCheck = nullptr;
    wxCheckBox* smallDialogsCheck = nullptr;
    wxSlider* ticsSlider = nullptr;
    wxTextCtrl *propSizeXText = nullptr, *propSizeYText = nullptr;
    wxCheckBox *xMinMaxCheck = nullptr, *yMinMaxCheck = nullptr;

    wxNotebook* Notebook() const { return notebook_; }

private:
    void OnClose(wxCloseEvent& event);
    void BuildDisplayPage();
    void BuildOtherPages();
    // The path field of each PathKey (index = key; 0 unused).
    wxTextCtrl* PathField(int key) const;

    wxNotebook* notebook_ = nullptr;
    bool geomPicked_ = false;

    wxDECLARE_EVENT_TABLE();
};
