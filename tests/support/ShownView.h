// A main window's GL view, made and shown as start-up shows it, for the tests and benchmarks that
// draw without starting the whole program: the view is on the screen with a current context and
// its GL state set before the first picture.
#pragma once

#include "app/gui/korvixFrame.h"
#include "app/gui/kxApp.h"
#include "view/gui/kxGLCanvas.h"

#include <wx/app.h>
#include <wx/glcanvas.h>
#include <wx/utils.h>

// Makes the view of `frame` at the given client size (its least size too, where `keepSize`: a
// layout that shrinks it would change the picture read back), shows the window and waits until the
// view is on the screen, then gives it the frame's context. `menus.frame` must be `frame`.
inline kxGLCanvas* kxShowMainView(kxAppMenus& menus, korvixFrame* frame, const wxSize& client, bool keepSize = false)
{
    static const int attribs[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 16, 0};
    auto* view = new kxGLCanvas(&menus, frame, frame, attribs);
    if (keepSize) view->SetMinSize(client);
    frame->SetClientSize(client);
    frame->mainCanvas = frame->canvas = view;
    frame->Show();
    for (int i = 0; i < 300 && !view->IsShownOnScreen(); ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    frame->glContext = new wxGLContext(view);
    menus.drawEnabled = true;
    view->MakeCurrent();
    view->Init_GL();
    return view;
}
