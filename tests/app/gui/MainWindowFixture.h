// A main window as start-up makes it, with its real menus, for the GUI tests of the main window.
#pragma once

#include <gtest/gtest.h>

#include "app/gui/korvixFrame.h"
#include "app/EventId.h"
#include "app/gui/kxApp.h"
#include "base/kxUi.h"
#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "document/kxList.h"
#include "model/kvo_cryst.h"
#include "model/kvogstep.h"
#include "model/MolHelp.h"
#include "model/mol.h"
#include "support/TestSupport.h"
#include "support/WindowFrames.h"
#include "view/ViewMath.h"
#include "view/ShowAll.h"
#include "view/gui/kxGLCanvas.h"

#include <wx/app.h>
#include <cmath>
#include <functional>
#include <wx/menu.h>
#include <wx/utils.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstdlib>
#include <string>
#include <vector>


// A main window as start-up makes it, in a fresh home folder, with a recorder answering for the
// person and a colour chooser that picks pure red instead of opening a modal dialog.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* home = std::getenv("HOME");
        savedHome_ = home ? home : "";
        setenv("HOME", home_.path().c_str(), 1);
        frame = new korvixFrame(nullptr, &menus, "Korvix", wxDefaultPosition, wxSize(800, 600));
        menus.frame = frame;
        frame->secondFrame = new wxFrame(frame, wxID_ANY, "Korvix2", wxPoint(20, 20), wxSize(800, 600));
        menus.BuildMenus(false);
        menus.drawEnabled = true;
        frame->runColourDialog = [this](wxColourData& data) {
            colourStart = data.GetColour();
            custom8 = data.GetCustomColour(8);
            data.SetColour(*wxRED);
            return true;
        };
        // The atom-key chooser is cancelled instead of waiting for a person.
        frame->runAtomKeyDialog = [](std::vector<kxAtomKeyRow>&) { return false; };
        frame->Show();
        menus.Adjust_Menus();
    }
    void TearDown() override
    {
        if (frame) frame->Destroy();
        wxYield();
        setenv("HOME", savedHome_.c_str(), 1);
    }

    void Fire(int id, wxEventType type = wxEVT_MENU)
    {
        wxCommandEvent event(type, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    // A listed, active crystal document read from a POSCAR file: rock salt (a = 5.64 A) as the
    // crystal of group Fm-3m with the independent atoms Na (0,0,0) and Cl (1/2,1/2,1/2), its box built.
    KorvixMolecule* OpenRockSalt()
    {
        WriteFile(rockSaltDir_.file("POSCAR"),
                  "NaCl\n1.0\n5.64 0 0\n0 5.64 0\n0 0 5.64\nNa Cl\n4 4\nDirect\n"
                  "0 0 0\n0 0.5 0.5\n0.5 0 0.5\n0.5 0.5 0\n0.5 0.5 0.5\n0.5 0 0\n0 0.5 0\n0 0 0.5\n");
        if (!kxCharFileOpen(frame, rockSaltDir_.file("POSCAR"), 0)) return nullptr;
        KorvixMolecule* doc = frame->Get_Actmol();
        mol* record = doc ? doc->CurMol() : nullptr;
        if (!record || !record->cell) return nullptr;
        record->dataKind = DATA_CRYSTAL;
        record->cell->SetSpaceGroup(225);
        record->cell->SetLattice(5.64, 5.64, 5.64, 90, 90, 90);
        record->curGStep->atomLagen->Clear();
        record->curGStep->atomLagen->Append(new kvo_atom(11, 0, 0, 0));
        record->curGStep->atomLagen->Append(new kvo_atom(17, 0.5, 0.5, 0.5));
        frame->Add_Box(record, record->cell.get(), 0.001);
        return doc;
    }

    bool Enabled(int id) { return menus.menuBar->FindItem(id)->IsEnabled(); }
    // A listed, active document: C - C 1.5 A apart in one geometry step.
    KorvixMolecule* AddEthane()
    {
        auto* doc = new KorvixMolecule(frame);
        mol* r = new mol();
        doc->Init_Molec(r);
        r->name = std::make_unique<wxString>("ethane");
        r->dataKind = DATA_MOLECULE;
        r->fileType = 3;
        auto* step = new _gstep;
        r->steps->Append(step);
        r->curGStep = step;
        r->curStep = 1;
        for (int k = 0; k < 2; ++k) {
            auto* a = new kvo_atom(6);
            a->SetPos(1.5 * k, 0, 0, 0);
            a->SetNum(k + 1);
            r->atoms->Append(a);
        }
        r->menuNumber = frame->nextDocNumber++;
        doc->mols.Append(r);
        frame->docList->Append(std::unique_ptr<KorvixMolecule>(doc));
        menus.AppendMenu("ethane", kxMoleculeMenuId(r->menuNumber));
        frame->Set_Actmol(frame->docList->CountItems() - 1);
        return doc;
    }
    // Makes the views and a main view of w x h, and waits for it with a time limit, by state, never
    // by time: until the main window is on the screen (and framed, where a window manager runs),
    // then until the view has that size with a GL drawable of the same size. The toolkit learns
    // the frame's title bar only after the window manager has put it on, and may take it from the
    // height asked before: a size that has stood still while wrong is asked again. A window manager
    // keeps the main window as wide as its menu bar (about 490 pixels): ask 500 or more.
    kxGLCanvas* ShowViews(int w, int h)
    {
        frame->CreateViews(true);
        kxGLCanvas* view = frame->View();
        if (!view) return nullptr;
        frame->SetClientSize(w, h);
        const bool managed = kxTestWindowManagerRuns();
        auto until = [](const std::function<bool()>& state) {
            for (int i = 0; i < 1000; ++i) {
                if (state()) return true;
                wxYield();
                wxMilliSleep(10);
            }
            return state();
        };
        EXPECT_TRUE(until([&] {
            if (!view->IsShownOnScreen()) return false;
            if (!managed) return true;
            const std::string title(frame->GetTitle().utf8_str());
            for (const kxTestFrame& f : kxTestWindowFrames())
                if (f.title == title && f.frame != f.inside) return true;
            return false;
        })) << "the main window is not on the screen after 10 s";
        frame->SetClientSize(w, h);
        wxSize last = view->GetClientSize();
        int still = 0;
        const bool sized = until([&] {
            const wxSize now = view->GetClientSize();
            still = now == last ? still + 1 : 0;
            last = now;
            if (now != wxSize(w, h) && still >= 20) {
                frame->SetClientSize(w, h);
                still = 0;
            }
            if (now != wxSize(w, h) || !view->MakeCurrent()) return false;
            // The drawable counts the screen's pixels: the view's size times the screen's scale.
            const double scale = view->GetContentScaleFactor();
            unsigned dw = 0, dh = 0;
            glXQueryDrawable(glXGetCurrentDisplay(), glXGetCurrentDrawable(), GLX_WIDTH, &dw);
            glXQueryDrawable(glXGetCurrentDisplay(), glXGetCurrentDrawable(), GLX_HEIGHT, &dh);
            return long(dw) == std::lround(w * scale) && long(dh) == std::lround(h * scale);
        });
        EXPECT_TRUE(sized) << "the main view is " << view->GetClientSize().x << " x " << view->GetClientSize().y
                           << " after 10 s, not " << w << " x " << h;
        wxSizeEvent size(view->GetSize());
        view->OnSize(size);
        return view;
    }
    template <class Dialog>
    Dialog* Find()
    {
        for (wxWindow* w : frame->GetChildren())
            if (auto* d = dynamic_cast<Dialog*>(w)) return d;
        return nullptr;
    }
    void Press(wxWindow* dialog, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog);
        dialog->GetEventHandler()->ProcessEvent(event);
    }

    TempDir home_;
    TempDir rockSaltDir_;
    std::string savedHome_;
    kxScopedRecorder rec;
    kxAppMenus menus;
    korvixFrame* frame = nullptr;
    wxColour colourStart, custom8;
};


// The main window with its real GL views, for tests that read the drawn pixels.
class MainWindowDraw : public MainWindow {
protected:
    void TearDown() override
    {
        if (frame) {
            for (kxViewDoc* v : {frame->mainCanvas, frame->secondCanvas})
                if (v) {
                    v->actMolIndex = -1;
                    v->actMol = nullptr;
                }
        }
        wxGLContext* context = frame ? frame->glContext : nullptr;
        MainWindow::TearDown();
        delete context;
    }
    // The back buffer of the current view after a drawing, RGB rows from the bottom.
    std::vector<unsigned char> ReadFrame(int w, int h)
    {
        glFinish();
        std::vector<unsigned char> pixels(size_t(3) * w * h);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // The pixel of model point (x, y, z) of the active document: the document's own scaling and
    // centring, the projection as drawn, and the viewport of a w x h view (no rotation).
    void Project(KorvixMolecule* doc, double x, double y, double z, int w, int h, int* px, int* py)
    {
        const mol* rec = doc->CurMol();
        const double s = SceneScale(doc->viewSize, rec->zoom);
        double c[3];
        CentringVector(doc->extent, doc->extentSize, c);
        const double shift = doc->sceneCentred ? 0.0 : -0.125;
        const double eye[4] = {s * (x + c[0]) + shift, s * (y + c[1]), s * (z + c[2]) - 5.0, 1.0};
        double P[16];
        glGetDoublev(GL_PROJECTION_MATRIX, P);
        double clip[4];
        for (int i = 0; i < 4; ++i) clip[i] = P[i] * eye[0] + P[4 + i] * eye[1] + P[8 + i] * eye[2] + P[12 + i] * eye[3];
        const kxViewport v = ViewportFor(w, h);
        *px = int((clip[0] / clip[3] + 1.0) / 2.0 * v.width);
        *py = int((clip[1] / clip[3] + 1.0) / 2.0 * v.height);
    }
};
