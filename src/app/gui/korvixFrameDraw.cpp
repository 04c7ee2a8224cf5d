// The main window's drawing entry, projection and picture export.
#include "app/gui/korvixFrame.h"
#include "app/gui/kxApp.h"
#include "app/DisplayCommands.h"
#include "document/Korvix_molecule.h"
#include "base/kxUi.h"
#include "model/veca.h"
#include "preferences/gui/PictureFile.h"
#include "view/Extents.h"
#include "view/Quaternion.h"
#include "view/Trackball.h"
#include "view/ViewMath.h"
#include "view/gui/kxGLCanvas.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

void korvixFrame::DefaultRot(KorvixMolecule* document)
{
    kxDefaultRot(document);
}

kxGLCanvas* korvixFrame::View() const
{
    return dynamic_cast<kxGLCanvas*>(canvas);
}

void korvixFrame::CreateViews(bool glAttributes)
{
    kxInitGlut();
    kxKeepFrameMemory();
    static const int attribs[] = {WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 16, WX_GL_RGBA, 0};
    const int* list = glAttributes ? attribs : nullptr;
    kxGLCanvas* mainView = new kxGLCanvas(app, this, this, list);
    kxGLCanvas* secondView = new kxGLCanvas(app, secondFrame, this, list);
    glContext = new wxGLContext(mainView);
    mainCanvas = mainView;
    secondCanvas = secondView;
    canvas = mainView;
    mainView->Init_GL();
}

void korvixFrame::DrawFrame()
{
    if (!app || !app->drawEnabled) return;
    kxGLCanvas* view = View();
    if (!view || !view->IsShown()) return;
    // The picture goes to the view it is swapped onto, so the view is made current first
    // (swapping a window the context was not made current on is an X error that ends the program,
    // as the second window's view shown again after it was hidden would be). A view a window
    // manager has not put on the screen yet has nothing to draw into: its first paint draws it.
    if (!view->MakeCurrent()) return;
    if (!view->glReady) view->Init_GL();  // drawn before its first paint
    view->FitDrawingScale();
    if (view->actMolIndex < 0) {
        view->renderNoMolecule();
    } else {
        view->actMol = docList ? docList->ItemAt(view->actMolIndex) : nullptr;
        mol* rec = view->actMol ? view->actMol->CurMol() : nullptr;
        if (rec && rec->dataKind != DATA_PROPERTY)
            view->actMol->DrawMolecule(-1);
        else
            view->renderNoDrawMolecule();
    }
    if (view->IsShownOnScreen()) view->SwapBuffers();
}

void korvixFrame::FrameResized(double width, double height)
{
    if (kxGLCanvas* view = View()) {
        aspect = width / height;
        // The trackball meets the mouse in logical pixels.
        viewHeight = height / view->PixelScale();
        viewWidth = width / view->PixelScale();
        glViewport(0, 0, int(width) + 1, int(height) + 1);
        glClearColor(GLfloat(view->bgColor[0]), GLfloat(view->bgColor[1]), GLfloat(view->bgColor[2]), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        view->Set_Projection(aspect);
    }
}

void korvixFrame::Change_Persp(bool persp)
{
    perspective = persp;
    kxGLCanvas* view = View();
    if (!view) return;
    // The projection follows the view's real size.
    const wxSize size = view->ScreenSize();
    FrameResized(size.GetWidth(), size.GetHeight());
}

void korvixFrame::EnforceState()
{
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_FOG);
}

unsigned char* korvixFrame::ReadGL(unsigned char* data, int width, int height)
{
    if (kxGLCanvas* view = View()) {
        if (view->actMol) view->actMol->pickPass = 0;
    }
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, data);
    return data;
}

namespace {

// A window manager puts a shown window on the screen a moment later (a batch run saves its picture
// right after start-up): the view is waited for, a few seconds at most. True once the context is
// current on it.
bool DrawableSoon(kxGLCanvas* view)
{
    for (int i = 0; i < 500; ++i) {
        // A view without its GL state waits for its first paint, which sets that state as it does
        // for a person's window (a batch run saves right after start-up).
        const wxSize size = view->GetClientSize();
        if (view->IsShownOnScreen() && size.x > 0 && size.y > 0 && (view->glReady || view->PaintedPictures() > 0) &&
            view->MakeCurrent())
            return true;
        const wxWindow* top = wxGetTopLevelParent(view);
        if (!view->IsShown() || !top || !top->IsShown()) return false;
        wxYield();
        wxMilliSleep(10);
    }
    const wxSize size = view->GetClientSize();
    return view->IsShownOnScreen() && size.x > 0 && size.y > 0 && view->MakeCurrent();
}

}  // namespace

bool korvixFrame::Save_Picture(const wxString& path, wxBitmapType type, bool enlarge)
{
    kxGLCanvas* view = View();
    if (view && docList) view->actMol = view->actMolIndex >= 0 ? docList->ItemAt(view->actMolIndex) : nullptr;
    if (!view || !view->actMol) {
        kxGetUi().WriteFailed("There is no structure to save as a picture.");
        return false;
    }
    // A view that is not on the screen has nothing to draw into: what would be read is whatever
    // the memory held.
    if (!DrawableSoon(view)) {
        kxGetUi().WriteFailed("Could not save the picture \"" + kxShownName(path) +
                              "\": the view is not on the screen, so it cannot be drawn.");
        return false;
    }
    // A view whose first paint never came (a window manager that has not shown it) gets its GL
    // state here.
    if (!view->glReady) view->Init_GL();
    // The file has the size the view has in logical pixels (enlarged 4 times when asked), whatever
    // the screen's scale, so that a script writes the same picture on every desktop; it is drawn
    // and read at the screen's own pixels, which a screen scaled by 2 has twice as many of.
    const wxSize viewSize = view->GetClientSize();
    const kxPicturePlan plan = PlanPicture(viewSize.GetWidth(), viewSize.GetHeight());
    if (!plan.ok) {
        kxGetUi().WriteFailed(wxString::Format("A picture of %d x %d pixels is too large to save.\nMake the window smaller.",
                                        plan.fileWidth, plan.fileHeight));
        return false;
    }
    // The picture is never larger than the view, so it is drawn into the view's lower left corner
    // at its own size and read from there; the windows keep their size.
    const double scale = view->PixelScale();
    const wxSize screen = view->ScreenSize();
    const int w = std::min(kxScreenPixels(plan.renderWidth, scale), screen.x);
    const int h = std::min(kxScreenPixels(plan.renderHeight, scale), screen.y);
    FrameResized(w, h);
    view->FitDrawingScale();
    view->actMol->pickPass = 0;
    view->actMol->DrawMolecule(-1);

    unsigned char* data = static_cast<unsigned char*>(std::malloc(size_t(3) * w * h));
    if (!data) {
        kxGetUi().WriteFailed("Not enough memory for the picture.");
        return false;
    }
    ReadGL(data, w, h);
    wxImage image(w, h, data);  // the image owns the buffer
    image.SetOption("quality", 100);
    image = image.Mirror(false);
    const wxSize file = enlarge ? wxSize(plan.fileWidth, plan.fileHeight) : wxSize(plan.renderWidth, plan.renderHeight);
    if (file != wxSize(w, h)) image.Rescale(file.x, file.y, wxIMAGE_QUALITY_HIGH);
    image.SetOption("quality", 100);
    wxString failure;
    const bool saved = kxWritePicture(image, path, type, &failure);

    view->MakeCurrent();
    FrameResized(screen.GetWidth(), screen.GetHeight());
    DrawFrame();
    if (!saved) kxGetUi().WriteFailed(failure);
    return saved;
}

void korvixFrame::SaveMovieFrame(const wxString& path)
{
    // A movie has hundreds of frames: each at the view's own size, PNG when the name asks for it.
    Save_Picture(path, path.Lower().EndsWith(".png") ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_PNM, false);
}

void korvixFrame::OnSavePicture(wxCommandEvent& event)
{
    struct Kind {
        int id;
        const char* ext;
        wxBitmapType type;
    };
    static const Kind kinds[] = {
        {6603, "png", wxBITMAP_TYPE_PNG}, {6604, "tif", wxBITMAP_TYPE_TIF}, {6605, "jpg", wxBITMAP_TYPE_JPEG},
        {6606, "bmp", wxBITMAP_TYPE_BMP}, {6607, "gif", wxBITMAP_TYPE_GIF}, {6608, "pcx", wxBITMAP_TYPE_PCX},
        {6609, "pnm", wxBITMAP_TYPE_PNM}, {6610, "xpm", wxBITMAP_TYPE_XPM},
    };
    const Kind* kind = &kinds[0];
    for (const Kind& k : kinds)
        if (k.id == event.GetId()) kind = &k;
    kxGLCanvas* view = View();
    wxString name;
    if (view && view->actMol) {
        if (mol* rec = view->actMol->CurMol())
            if (rec->name) name = *rec->name;
    }
    const wxString ext(kind->ext);
    const wxString path = kxGetUi().ChooseSaveFile("Save " + ext + " image", wxString(), name + "." + ext, "*." + ext, true);
    if (!path.empty()) Save_Picture(path, kind->type);
}

void korvixFrame::calculateMoleculeExtents(KorvixMolecule* document)
{
    kxCalculateExtents(document);
}

// ------------------------------------------------------------------ trackball under the window's names

void korvixFrame::trackball(float q[4], double p1x, double p1y, double p2x, double p2y) { kx_trackball(q, p1x, p1y, p2x, p2y); }
double korvixFrame::tb_project_to_sphere(double r, double x, double y) { return kx_tb_project_to_sphere(r, x, y); }
void korvixFrame::axis_to_quat(double a[3], double phi, float q[4]) { kx_axis_to_quat(a, phi, q); }
void korvixFrame::add_quats(const float q1[4], const float q2[4], float dest[4]) { kx_add_quats(q1, q2, dest); }
void korvixFrame::normalize_quat(float q[4]) { kx_normalize_quat(q); }
void korvixFrame::build_rotmatrix(float m[4][4], const float q[4]) { kx_build_rotmatrix(m, q); }
void korvixFrame::vzero(float v[3]) { kx_vzero(v); }
void korvixFrame::vset(double v[3], double x, double y, double z) { kx_vset(v, x, y, z); }
void korvixFrame::vsub(const double a[3], const double b[3], double out[3]) { kx_vsub(a, b, out); }
void korvixFrame::vadd(const double a[3], const double b[3], double out[3]) { kx_vadd(a, b, out); }
void korvixFrame::vcopy(const double from[3], double to[3]) { kx_vcopy(from, to); }
void korvixFrame::vcross(const double a[3], const double b[3], double out[3]) { kx_vcross(a, b, out); }
double korvixFrame::vlength(const double v[3]) { return kx_vlength(v); }
void korvixFrame::vscale(double v[3], double s) { kx_vscale(v, s); }
void korvixFrame::vnormal(double v[3]) { kx_vnormal(v); }
float korvixFrame::vdot(const float a[3], const float b[3]) { return kx_vdot(a, b); }
