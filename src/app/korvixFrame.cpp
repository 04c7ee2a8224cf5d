#include "app/korvixFrame.h"

korvixFrame::korvixFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size)
    : wxFrame(parent, wxID_ANY, title, pos, size)
{
    kxSetCore(this);
}

korvixFrame::~korvixFrame()
{
    if (kxGetCore() == this) kxSetCore(nullptr);
}
