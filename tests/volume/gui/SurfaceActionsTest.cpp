// The controls of the data window with a CHGCAR page read: each control's event, sent as the
// widget sends it, reaches the page's action and leaves its mark in the page; so do the window's
// own buttons and the commands of the page's clipping window.
#include "app/gui/MainWindowFixture.h"

#include "app/EventId.h"
#include "document/FileOpen.h"
#include "document/kxFrameOps.h"
#include "model/VolumeData.h"
#include "volume/ClipAction.h"
#include "volume/gui/Clip.h"
#include "volume/gui/Surface.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>

namespace {

// Runs one long scenario on a single open document: the fixture copies and opens a CHGCAR, and the
// test then drives the data window purely by events. A table of rows sets a control, sends its
// event and checks the page, so changes left by one row are still there for the next. The clipping
// window opened by one of those rows is used after the loop, which ties that part to the table
// having run. Closing the page or the window only hides it, so both pointers stay in use until the
// document itself is closed at the end.
class SurfaceActions : public MainWindowDraw {
protected:
    // The copy goes into the test's home directory under the bare VASP name, which later shows up
    // as the title of the generated tab. copy_file throws if the target exists, so this can be
    // called only once per home directory.
    KorvixMolecule* Open()
    {
        const std::string path = home_.file("CHGCAR");
        std::filesystem::copy_file(TestData("volume/CHGCAR-a"), path);
        kxCharFileOpen(frame, wxString::FromUTF8(path), 0);
        return frame->Get_Actmol();
    }
    // The event a control sends: a command from check boxes, choices, sliders, buttons and Enter,
    // a spin event from a spin control's value change.
    static void Send(wxEvtHandler* to, wxWindow* control, wxEventType type, int id)
    {
        // Only a value change takes this path. Enter in a spin control is a plain command event
        // and falls through to the code below.
        if (type == wxEVT_SPINCTRL) {
            wxSpinEvent e(type, id);
            e.SetEventObject(control);
            // The position is read back from the control, so Set must have run before Send.
            e.SetPosition(static_cast<wxSpinCtrl*>(control)->GetValue());
            to->ProcessEvent(e);
            return;
        }
        // For Enter in a spin control or a choice's selection the event's integer stays 0, so the
        // handler has to read the control itself: the row that enters 45 expects an iso value of
        // 0.45.
        wxCommandEvent e(type, id);
        e.SetEventObject(control);
        if (auto* box = dynamic_cast<wxCheckBox*>(control)) e.SetInt(box->GetValue());
        if (auto* slider = dynamic_cast<wxSlider*>(control)) e.SetInt(slider->GetValue());
        to->ProcessEvent(e);
    }
    // Changing these controls from code sends no event in wxWidgets, so nothing reaches the page
    // until Send is called. A cast that does not match gives null and is skipped, which lets one
    // function serve all four kinds.
    static void Set(wxWindow* control, int value)
    {
        if (auto* box = dynamic_cast<wxCheckBox*>(control)) box->SetValue(value != 0);
        if (auto* slider = dynamic_cast<wxSlider*>(control)) slider->SetValue(value);
        if (auto* spin = dynamic_cast<wxSpinCtrl*>(control)) spin->SetValue(value);
        if (auto* choice = dynamic_cast<wxChoice*>(control)) choice->SetSelection(value);
    }
};

TEST_F(SurfaceActions, EveryControlReachesItsHandler)
{
    ASSERT_NE(ShowViews(500, 375), nullptr);
    KorvixMolecule* doc = Open();
    ASSERT_NE(doc, nullptr);
    mol* m = doc->CurMol();
    // The window is made by this menu command, so m->surface is read only afterwards.
    Fire(ID_MODULE_DIALOG);
    Surface* window = m->surface;
    ASSERT_NE(window, nullptr);
    surfdial* dial = window->Page(0);
    kxGridPage* page = dial->page;
    ASSERT_NE(page->data, nullptr);
    // Events go straight to the window's handler instead of climbing from the control, so the
    // window must recognise them by their id.
    wxEvtHandler* to = window->GetEventHandler();
    const wxEventType CMD = wxEVT_NULL;  // the control's own command type
    using Check = std::function<void()>;
    // Taken before the rows run, because the toggle row is checked against the state from before
    // its click.
    const bool cellShown = m->showCell;
    // Slider and spin rows of one quantity use different values, such as 20 and then 70 for the
    // opacity, so the second cannot pass on what the first left. Where the expected mark may
    // already be there, "before" wipes it: curSet is put to 3 so that a 0 proves the handler ran.
    struct Row {
        int id;
        wxEventType type;  // CMD: by the control's kind
        int value;         // set into the control first; -1 leaves it
        Check before, check;
    } rows[] = {
        {ID_SURF_SHOW_ISO, CMD, 1, [] {}, [&] { EXPECT_FALSE(page->surfaces.empty()); }},
        {ID_SURF_LEVEL_SLIDER, CMD, 30, [] {},
         [&] {
             EXPECT_EQ(page->controls.iso, 30);
             // The slider and the spin control mirror each other: 30 set on the slider must appear
             // in the spin control, and the next row checks the way back with 40.
             EXPECT_EQ(static_cast<wxSpinCtrl*>(dial->Control(ID_SURF_LEVEL_SPIN))->GetValue(), 30);
         }},
        {ID_SURF_LEVEL_SPIN, wxEVT_SPINCTRL, 40, [] {},
         [&] { EXPECT_EQ(static_cast<wxSlider*>(dial->Control(ID_SURF_LEVEL_SLIDER))->GetValue(), 40); }},
        {ID_SURF_LEVEL_SPIN, wxEVT_TEXT_ENTER, 45, [] {}, [&] { EXPECT_DOUBLE_EQ(page->isoValue, 0.45); }},
        {ID_SURF_OPACITY_SLIDER, CMD, 20, [] {}, [&] { EXPECT_DOUBLE_EQ(page->opacity, 0.2); }},
        {ID_SURF_OPACITY_SPIN, wxEVT_SPINCTRL, 70, [] {}, [&] { EXPECT_DOUBLE_EQ(page->opacity, 0.7); }},
        {ID_SURF_SHOW_SLICE, CMD, 1, [] {}, [&] { EXPECT_TRUE(page->slices[0].active); }},
        {ID_SURF_HIGHQUAL, CMD, -1, [&] { page->anyShown = false; }, [&] { EXPECT_TRUE(page->anyShown); }},
        {ID_SURF_CONTOUR, CMD, -1, [&] { page->surfaces.clear(); }, [&] { EXPECT_FALSE(page->surfaces.empty()); }},
        {ID_SURF_CONTOUR_COUNT, wxEVT_SPINCTRL, 9, [] {}, [&] { EXPECT_EQ(page->controls.contourCount, 9); }},
        {ID_SURF_AZIMUTH_SLIDER, CMD, 30, [] {}, [&] { EXPECT_DOUBLE_EQ(page->azimuth, 30); }},
        {ID_SURF_AZIMUTH_SPIN, wxEVT_SPINCTRL, 60, [] {}, [&] { EXPECT_DOUBLE_EQ(page->azimuth, 60); }},
        {ID_SURF_POLAR_SLIDER, CMD, 10, [] {}, [&] { EXPECT_DOUBLE_EQ(page->polar, 10); }},
        {ID_SURF_POLAR_SPIN, wxEVT_SPINCTRL, 20, [] {}, [&] { EXPECT_DOUBLE_EQ(page->polar, 20); }},
        {ID_SURF_OFFSET_SLIDER, CMD, 250, [] {}, [&] { EXPECT_DOUBLE_EQ(page->offset, 0.25); }},
        {ID_SURF_OFFSET_SPIN, wxEVT_SPINCTRL, 750, [] {}, [&] { EXPECT_DOUBLE_EQ(page->offset, 0.75); }},
        {ID_SURF_MIN_SLIDER, CMD, 100, [] {}, [&] { EXPECT_EQ(page->controls.minimum, 100); }},
        {ID_SURF_MIN_SPIN, wxEVT_SPINCTRL, 200, [] {}, [&] { EXPECT_EQ(page->controls.minimum, 200); }},
        {ID_SURF_MAX_SLIDER, CMD, 900, [] {}, [&] { EXPECT_EQ(page->controls.maximum, 900); }},
        {ID_SURF_MAX_SPIN, wxEVT_SPINCTRL, 800, [] {},
         [&] {
             EXPECT_EQ(page->controls.maximum, 800);
             EXPECT_EQ(static_cast<wxTextCtrl*>(dial->Control(ID_SURF_MAX_TEXT))->GetValue(),
                       wxString::Format("%.6f", page->rangeMax));
         }},
        {ID_SURF_SCALE_OPTIONS, CMD, 1, [] {}, [&] { EXPECT_TRUE(doc->maxRange); }},
        {ID_SURF_SLICE_CHOICE, CMD, 0, [] {},
         [&] { EXPECT_EQ(page->controls.offset, int(page->slices[0].offset)); }},
        {ID_SURF_DATASET_CHOICE, CMD, 0, [&] { page->curSet = 3; }, [&] { EXPECT_EQ(page->curSet, 0); }},
        {ID_SURF_CHANGE_COLOUR, wxEVT_BUTTON, -1, [&] { rec.ui.colourAnswers.push_back(kxRgb{0, 51, 255}); },
         [&] {
             ASSERT_TRUE(page->customColor);
             // The answer queued for the colour dialog has green 51, and 51 / 255 = 0.2.
             EXPECT_DOUBLE_EQ(page->posColor[1], 0.2);
         }},
        {ID_SURF_TOGGLE_VOLUME, wxEVT_BUTTON, -1, [] {}, [&] { EXPECT_NE(m->showCell, cellShown); }},
        {ID_SURF_WORKFUNCTION, wxEVT_BUTTON, -1, [] {},
         [&] {
             ASSERT_NE(frame->curProperty, nullptr);
             EXPECT_EQ(frame->curProperty->PageCount(), 1);
         }},
        {ID_SURF_CLIPPING, wxEVT_BUTTON, -1, [] {},
         [&] {
             ASSERT_NE(dial->clipDialog, nullptr);
             ASSERT_TRUE(page->clip);
             EXPECT_EQ(page->clip->nClipPlanes, dial->clipDialog->nClipPlanes);
             EXPECT_EQ(dial->clipDialog->planeChoice->GetSelection(), 0);
         }},
        {ID_SURF_MIN_TEXT, wxEVT_TEXT_ENTER, -1, [] {}, [] {}},
        {ID_SURF_PAGE_CLOSE, wxEVT_BUTTON, -1, [] {}, [&] { EXPECT_FALSE(dial->IsShown()); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        wxWindow* control = dial->Control(r.id);
        ASSERT_NE(control, nullptr);
        // "before" runs after the control is set and right before the event, so its reset is the
        // last thing the handler finds. With -1 a check box sends the state it already has.
        if (r.value >= 0) Set(control, r.value);
        r.before();
        wxEventType type = r.type;
        if (type == CMD) {
            type = dynamic_cast<wxCheckBox*>(control)   ? wxEVT_CHECKBOX
                   : dynamic_cast<wxSlider*>(control) ? wxEVT_SLIDER
                   : dynamic_cast<wxChoice*>(control) ? wxEVT_CHOICE
                                                      : wxEVT_BUTTON;
        }
        Send(to, control, type, r.id);
        // An ASSERT failing inside the lambda leaves only the lambda and the loop goes on, so the
        // clipping window's pointer is checked again below.
        r.check();
    }

    // The clipping window's commands reach the page's settings.
    clip_dialog* clip = dial->clipDialog;
    ASSERT_NE(clip, nullptr);
    kxClipSettings& settings = *page->clip;
    wxEvtHandler* clipTo = clip->GetEventHandler();
    // The plane is chosen first because the edits that follow are expected in the chosen plane,
    // clipPlanes[2].
    clip->planeChoice->SetSelection(2);
    Send(clipTo, clip->planeChoice, wxEVT_CHOICE, ID_CLIP_PLANE_CHOICE);
    EXPECT_EQ(settings.planeChoice, 2);
    clip->activeCheck->SetValue(true);
    Send(clipTo, clip->activeCheck, wxEVT_CHECKBOX, ID_CLIP_ACTIVE);
    EXPECT_EQ(settings.clipPlanes[2].active, 1.0);
    clip->distanceSlider->SetValue(50);
    Send(clipTo, clip->distanceSlider, wxEVT_SLIDER, ID_CLIP_DISTANCE);
    // The slider counts hundredths: 50 becomes 0.5 as the plane's constant term.
    EXPECT_EQ(settings.clipPlanes[2].coef[3], 0.5);
    // ChangeValue sends no text event, so the coefficients can reach the settings only through the
    // button event below.
    clip->coefAText->ChangeValue("1");
    clip->coefBText->ChangeValue("0");
    Send(clipTo, clip, wxEVT_BUTTON, ID_CLIP_MAKE);
    EXPECT_EQ(settings.clipPlanes[2].coef[0], 1.0);
    EXPECT_EQ(settings.clipPlanes[2].coef[1], 0.0);
    // This event names no list item. Its effect is not checked; it only has to be handled without
    // upsetting the steps after it.
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, ID_CLIP_ATOM_LIST);
    activated.SetEventObject(clip->atomList);
    clipTo->ProcessEvent(activated);
    // Drops earlier messages, so the comparison below sees only what the next button causes.
    rec.ui.Clear();
    Send(clipTo, clip, wxEVT_BUTTON, ID_CLIP_ATOM_MAKE);
    EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{"Select central atom first!"});
    Send(clipTo, clip, wxEVT_BUTTON, ID_CLIP_ATOM_DELETE);
    EXPECT_FALSE(settings.atomClip);
    // The view draws the planes that are on: the drawing goes on after them.
    frame->View()->MakeCurrent();
    frame->DrawFrame();
    // Starts as true so that the check fails if the query writes nothing.
    GLboolean on = GL_TRUE;
    glGetBooleanv(GL_CLIP_PLANE2, &on);
    EXPECT_FALSE(on);  // switched off again after the clipped part

    // A second clipping window replaces the first.
    Send(to, dial->Control(ID_SURF_CLIPPING), wxEVT_BUTTON, ID_SURF_CLIPPING);
    EXPECT_NE(dial->clipDialog, nullptr);
    // The old settings may be gone by now, so only their address is compared. The new ones must
    // start with plane 2 off, although it was switched on above.
    EXPECT_NE(page->clip.get(), &settings);
    EXPECT_EQ(page->clip->clipPlanes[2].active, 0.0);

    // The window's own buttons: "Generate New" through its dialog, "Close".
    wxArrayString offered;
    // Stands in for the dialog, which would wait for a user; returning true accepts the form. It
    // refers to a local variable, so it must not be called once the test has ended.
    window->runGenerateDialog = [&](const wxArrayString& sets, kxCombineForm& form) {
        offered = sets;
        form.name = "twice";
        return true;
    };
    Send(to, window->generateButton, wxEVT_BUTTON, ID_SURF_GENERATE_NEW);
    ASSERT_EQ(offered.size(), 1u);
    // Has to hold before Page(1) is used. The new tab keeps the file's name, while the name typed
    // in the form becomes its data set's entry.
    ASSERT_EQ(window->notebook->GetPageCount(), 2u);
    EXPECT_EQ(window->notebook->GetPageText(1), "CHGCAR");
    EXPECT_EQ(window->notebook->GetSelection(), 1);
    EXPECT_EQ(window->Page(1)->page->setChoice[0], "twice");
    Send(to, window->closeButton, wxEVT_BUTTON, ID_SURFACE_CLOSE);
    EXPECT_FALSE(window->IsShown());

    wxCommandEvent close(wxEVT_MENU, ID_FILE_CLOSE);
    frame->MolClose(close);
}

}  // namespace
