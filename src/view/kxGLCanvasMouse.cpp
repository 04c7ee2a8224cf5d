// Mouse handling of a view: navigation, picking and the popup menus. Until they are built a
// press only makes the view current; every other mouse event passes on.
#include "view/kxGLCanvas.h"

#include "app/korvixFrame.h"

void kxGLCanvas::OnMouse(wxMouseEvent& event)
{
    event.Skip();
}

void kxGLCanvas::MouseThing(wxMouseEvent& event)
{
    if (event.ButtonDown() && frame && frame->canvas != this) Change_Canvas();
    event.Skip();
}

void kxGLCanvas::Popup_Menu(wxCommandEvent& event)
{
    event.Skip();
}

void kxGLCanvas::RenderPickPass(KorvixMolecule*, mol*)
{
}
