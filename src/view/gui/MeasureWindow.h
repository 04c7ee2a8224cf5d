// The measurement window of a document: the picked atoms' coordinates and the distances, angles
// and dihedral between them (texts from kxMeasureText), on the page "Atoms"; the page "Plane"
// holds fixed texts. Closing it (close box or any key) only hides it.
#pragma once

#include <wx/frame.h>

#include <functional>

class KorvixMolecule;
class kxWindowHost;
class wxNotebook;
class wxPanel;
class wxStaticText;

class MeassureWin : public wxFrame {
public:
    MeassureWin(kxWindowHost* frame, const wxString& title);
    ~MeassureWin() override;
    // Refills the Atoms page from the picks of the active document; without `force` only when
    // that document has a measurement window (hasWindow).
    void UpdatePickInfo(bool force);

    KorvixMolecule* molecule = nullptr;  // the document of the last refresh; not owned
    kxWindowHost* frame;
    wxStaticText* headerLine = nullptr;
    wxStaticText* atomLine[4] = {};
    wxStaticText* fracLine[4] = {};
    wxStaticText* measureLine[3] = {};
    wxNotebook* notebook = nullptr;
    wxPanel* atomsPage = nullptr;
    wxPanel* planePage = nullptr;
    // Whether a document has a measurement window (the main window keeps one per document).
    std::function<bool(KorvixMolecule*)> hasWindow;
    // Called when the window hides itself (the main window relabels its menu entry). The main
    // window relabels the entry itself when it destroys the window with its document.
    std::function<void()> onHide;

private:
    void Close(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    void HideSelf();
};
