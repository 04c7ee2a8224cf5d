// BrioZone: the window of the Brillouin-zone outline. Making it builds the zone of the document's
// current structure (kxBuild_BrillouinZone) and shows a window with one Close button; without zone
// lines for the group the person is told and the window stays hidden. It hides and lets go of its
// document when that closes.
#pragma once

#include <wx/dialog.h>

class KorvixMolecule;
class kxWindowHost;

class BrioZone : public wxDialog {
public:
    BrioZone(kxWindowHost* frame, KorvixMolecule* doc);
    ~BrioZone() override;

    void BrioAction(wxCommandEvent& event);

    KorvixMolecule* doc;
    kxWindowHost* frame;

private:
    int closing_ = 0;
};
