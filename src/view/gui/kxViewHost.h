// What a view (kxGLCanvas) reaches of the window that holds it. kxViewHost is the main window as
// every dialog sees it (kxWindowHost: its data and its window) plus the few operations a view asks
// for: drawing the frame, the projection and the GL state, the shared GL context, switching and
// closing the active document. kxViewMenus
// is the part of the application's menus a view shows or asks to update. The main window and the
// application implement them; the views never see the application's own headers.
#pragma once

#include "document/gui/kxWindowHost.h"

class KorvixMolecule;
class wxCommandEvent;
class wxString;
class wxGLContext;
class wxMenu;

class kxViewHost : public kxWindowHost {
public:
    // Redraws the current view (its active document, or the screen that says there is none).
    virtual void DrawFrame() = 0;
    // Sets the projection kind and applies it for the current view's size.
    virtual void Change_Persp(bool perspective) = 0;
    // Puts back the GL state that selection passes change.
    virtual void EnforceState() = 0;
    // Makes the document at a list position the active document of the current view (null for
    // none).
    virtual KorvixMolecule* Set_Actmol(int position) = 0;
    // Closes the active document (File > Close).
    virtual void MolClose(wxCommandEvent& event) = 0;
    // Closes the active document once the person lets its unsaved changes go, the question ending
    // in `when` ("before it is read again"); false when it stays.
    virtual bool CloseAsking(const wxString& when) = 0;
    // Whether the window is shown; views of a hidden window do not draw.
    virtual bool IsShown() const = 0;
    // The component (0 x, 1 y, 2 z) whose sign colours the magnetic-moment arrows: the choice of
    // the magnetic-moment dialog, which starts at z.
    virtual int MagMomOrientation() const { return 2; }
    // What the animation dialogs of a document tell the drawing: its vibration dialog is shown
    // and animating (its atoms are then drawn and bonded at their vibration positions of
    // mol::vibFrame, as while KorvixMolecule::vibShown is set), and the orbital its orbital dialog
    // shows (its index in the current set, -1 for none) with whether it is drawn as simple lobes.
    virtual bool VibAnimating(const KorvixMolecule* doc) const { return false; }
    virtual int ShownOrbital(const KorvixMolecule* doc, bool* simpleLobes) const { return -1; }

    // Shared by both views; made on the main view.
    wxGLContext* glContext = nullptr;
};

class kxViewMenus {
public:
    virtual ~kxViewMenus() = default;
    // Recomputes which entries can be chosen, their check marks and labels.
    virtual void Adjust_Menus() = 0;

    wxMenu* viewMenu = nullptr;   // the popup menu of a view with a document
    wxMenu* emptyMenu = nullptr;  // the popup menu of a view without one
    bool drawEnabled = false;     // views draw only once the menus are built
};
