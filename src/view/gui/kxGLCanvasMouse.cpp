// Mouse handling of a view: trackball rotation, panning, moving atoms and labels, spin, linked
// views, pick clicks and double clicks, and the popup menus.
#include "view/gui/kxGLCanvas.h"

#include "view/ViewMenuIds.h"
#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "document/DocumentChanges.h"
#include "document/kxFrameOps.h"
#include "model/kvoatom.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "view/MouseNav.h"
#include "view/AtomTools.h"
#include "view/PickClick.h"
#include "view/Quaternion.h"
#include "view/ViewPopup.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Turns mouse events on a view into rotation, panning, moved atoms or labels, picks and menu
// commands. MouseThing classifies a press and passes it to DragStep, DoubleClick or PickClick;
// DragStep rotates, or with Control hands over to MoveModeStep or PanStep. lastX and lastY hold
// the point the next step is measured from, pressX and pressY the start of the press, and
// movedAtom and dragLabel what a Control drag has taken hold of. frame->canvas is the active view:
// a press, drag or pick in another view just makes that one active.
constexpr int kHandleText = 120;

void ClearTo(const double bg[3])
{
    glClearColor(GLfloat(bg[0]), GLfloat(bg[1]), GLfloat(bg[2]), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace

// Uses layout 3 when the frame, its preferences or the first preference set is absent.
int kxGLCanvas::MouseLayout() const
{
    if (frame && frame->atomPrefs && frame->atomPrefs->prefsData)
        if (const preference* set0 = frame->atomPrefs->prefsData->Return_Prefs(0)) return set0->mouse_button;
    return 3;
}

// Writes to `text` and `size` after Apply and leaves both alone on Cancel. `size` is not touched
// without `withSize`. The fields are children of the dialog on the stack, so they are read before
// the function returns.
bool kxRunLabelDialog(wxWindow* parent, wxString* text, int* size, bool withSize)
{
    wxDialog dialog(parent, wxID_ANY, "Set Label");
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* textRow = new wxBoxSizer(wxHORIZONTAL);
    textRow->Add(new wxStaticText(&dialog, wxID_ANY, "Text:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto* textField = new wxTextCtrl(&dialog, wxID_ANY, *text, wxDefaultPosition, wxSize(100, 30));
    textRow->Add(textField, 0, wxALL, 5);
    top->Add(textRow);
    wxTextCtrl* sizeField = nullptr;
    if (withSize) {
        auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
        sizeRow->Add(new wxStaticText(&dialog, wxID_ANY, "Size:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        sizeField = new wxTextCtrl(&dialog, wxID_ANY, wxString::Format("%d", *size), wxDefaultPosition,
                                   wxSize(100, 30));
        sizeField->Enable(false);
        sizeRow->Add(sizeField, 0, wxALL, 5);
        top->Add(sizeRow);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* apply = new wxButton(&dialog, wxID_OK, "Apply");
    apply->SetDefault();
    buttons->Add(apply, 0, wxALL, 5);
    buttons->Add(new wxButton(&dialog, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_CENTER);
    dialog.SetSizerAndFit(top);
    if (dialog.ShowModal() != wxID_OK) return false;
    *text = textField->GetValue();
    if (sizeField) {
        long v = 0;
        // Spaces at both ends are ignored. Text that is no number, or a value of zero or less,
        // keeps the old size.
        if (sizeField->GetValue().Trim().Trim(false).ToLong(&v) && v > 0) *size = int(v);
    }
    return true;
}

// Returns whether there was a label to edit, not whether it changed: a cancelled dialog still
// gives true, so DoubleClick does not go on to look for an atom behind the label.
bool kxGLCanvas::EditLabel(_text* label, bool withSize)
{
    if (!label) return false;
    wxString text = label->text;
    int size = label->size;
    // A dialog function set on the view goes before the built-in one. Both work on copies, so
    // cancelling leaves the label as it was.
    const bool applied = runLabelDialog ? runLabelDialog(&text, &size, withSize)
                                        : kxRunLabelDialog(this, &text, &size, withSize);
    if (!applied) return true;
    label->text = text;
    if (withSize && size > 0) label->size = size;
    kxMarkDocumentEdited(actMol);
    return true;
}

void kxGLCanvas::MouseThing(wxMouseEvent& event)
{
    if (!frame) return;
    const int x = event.GetX(), y = event.GetY();
    kxPressKind kind = PRESS_NONE;
    if (event.LeftDown())
        kind = kxClassifyPress(MouseLayout(), PRESS_LEFT, event.ShiftDown(), event.AltDown());
    else if (event.MiddleDown())
        kind = kxClassifyPress(MouseLayout(), PRESS_MIDDLE, event.ShiftDown(), event.AltDown());

    // A view without a document takes no part.
    if (actMolIndex < 0) return;

    if (kind == PRESS_ANCHOR) {
        if (frame->canvas != this) {
            Change_Canvas();
            return;
        }
        // Remembers where the press began. The drag measures its first step from here, and the
        // release compares its own position with it.
        lastX = pressX = x;
        lastY = pressY = y;
        return;
    }
    if (event.LeftDClick() && actMol) {
        // A double click that hits nothing is not finished here; it runs on to the common clean-up
        // below.
        if (DoubleClick(x, y)) return;
    } else if (event.Dragging() && event.LeftIsDown()) {
        DragStep(event.ControlDown(), x, y);
        return;
    }

    lastX = x;
    lastY = y;
    // wxWidgets does not allow releasing a mouse that is not captured, hence the test. Events
    // other than a drag or a handled press end the drag and let go of the atom or label.
    if (HasCapture()) ReleaseMouse();
    movedAtom = nullptr;
    dragLabel = 0;
    if (event.LeftUp()) {
        // Distance over the whole press, not the last step, so it tells a click in place from a
        // drag.
        const double dx = x - pressX, dy = y - pressY;
        pressX = x;
        pressY = y;
        if (kxReleaseStopsSpin(dx, dy) && actMol) {
            // The flag alone does nothing to the timer side; StartStop is called after it is set,
            // here and wherever it changes.
            actMol->running = false;
            actMol->StartStop();
        }
        return;
    }
    if (kind == PRESS_PICK) PickClick(x, y);
}

void kxGLCanvas::DragStep(bool control, int x, int y)
{
    if (frame->canvas != this) {
        Change_Canvas();
        return;
    }
    // With the mouse captured, the drag goes on when the pointer leaves the window. MouseThing
    // releases it at the next event that is no drag.
    if (!HasCapture()) CaptureMouse();
    const double dx = x - lastX, dy = y - lastY;
    KorvixMolecule* doc = actMol;
    if (control) {
        if (!doc || !doc->CurMol()) return;
        if (doc->moveMode)
            MoveModeStep(doc, x, y, dx, dy);
        else
            PanStep(doc, x, y, dx, dy, false);
        return;
    }

    // Rotating lets go of what a Control drag held, so pressing Control again in the same drag
    // searches afresh.
    movedAtom = nullptr;
    dragLabel = 0;
    // A jump is not turned into a rotation; its end becomes the start of the next step.
    if (kxIsJumpStep(dx, dy)) {
        lastX = x;
        lastY = y;
        return;
    }
    if (doc) {
        const int count = int(doc->mols.GetCount());
        for (int i = 0; i < count; ++i) {
            // With applyToAll every record turns, otherwise just the current one.
            if (!doc->applyToAll && i != doc->curMol) continue;
            doc->Add_Track_Quat(i, lastX, lastY, x, y);
            doc->Add_Last_Cur(i);
        }
        frame->DrawFrame();
    }
    lastX = x;
    lastY = y;
    // Spin momentum goes before linked windows: while it is on, the other view does not follow the
    // drag.
    if (frame->spinMomentum) {
        if (doc) {
            doc->running = kxSpinContinues(dx, dy);
            doc->StartStop();
        }
    } else if (frame->linkWindows) {
        FollowInOtherView();
    }
}

void kxGLCanvas::PanStep(KorvixMolecule* doc, int x, int y, double dx, double dy, bool moveMode)
{
    // Panning shifts what is drawn; the coordinates the writers export stay as they are.
    const int count = int(doc->mols.GetCount());
    for (int i = 0; i < count; ++i) {
        if (!doc->applyToAll && i != doc->curMol) continue;
        if (mol* rec = doc->mols.Item(size_t(i))) kxPanStep(rec->pan, dx, dy, moveMode, doc->applyToAll);
    }
    ClearTo(bgColor);
    frame->DrawFrame();
    lastX = x;
    lastY = y;
}

// The first step of a drag looks for an atom, then for a label, and pans if it finds neither.
// Later steps move what was found until the drag ends.
void kxGLCanvas::MoveModeStep(KorvixMolecule* doc, int x, int y, double dx, double dy)
{
    mol* cur = doc->CurMol();
    if (movedAtom) {
        float m[4][4];
        kx_build_rotmatrix(m, cur->rotQuat);
        double d[3];
        // The displacement is kept in the model's axes, so the screen step is converted with the
        // record's current rotation first.
        kxScreenStepToModel(m, dx, dy, d);
        movedAtom->AddDisPos(d[0], d[1], d[2]);
        kxMarkDocumentEdited(doc);
        lastX = x;
        lastY = y;
        ClearTo(bgColor);
        frame->DrawFrame();
        if (frame->ops) frame->ops->ZMatAtomMoved(doc, movedAtom);
        return;
    }
    const wxSize size = GetClientSize();
    // Label positions are fractions of the view's size: x = 200 in a view 800 wide is 0.25.
    const double fx = double(x) / size.GetWidth(), fy = double(y) / size.GetHeight();
    if (dragLabel > 0) {
        // dragLabel counts from 1 so that 0 can mean none; label 1 is item 0. The label is set to
        // the pointer's place directly, so no step has to be remembered.
        if (_text* t = cur->texts.Item(size_t(dragLabel - 1))) {
            t->pos.x = fx;
            t->pos.y = fy;
            kxMarkDocumentEdited(doc);
        }
        frame->DrawFrame();
        return;
    }
    double depth = 0.0;
    movedAtom = pickScene(doc, x, y, &depth);
    // lastX and lastY stay as they were, so the next step includes this movement and the atom does
    // not lag behind.
    if (movedAtom) return;
    if (!cur->texts.IsEmpty()) {
        dragLabel = kxFindLabel(cur->texts, fx, fy, 0.1);
        if (dragLabel > 0) return;
    }
    PanStep(doc, x, y, dx, dy, true);
}

// Copies the current record's rotation to the other view's current record and draws that view. It
// does nothing when either view has no document or record.
void kxGLCanvas::FollowInOtherView()
{
    kxViewDoc* other = this == frame->secondCanvas ? frame->mainCanvas : frame->secondCanvas;
    if (!other || other == this || !other->actMol || !actMol) return;
    mol* from = actMol->CurMol();
    mol* to = other->actMol->CurMol();
    if (!from || !to) return;
    for (int i = 0; i < 4; ++i) {
        to->rotQuat[i] = from->rotQuat[i];
        to->lastQuat[i] = from->lastQuat[i];
    }
    to->quatChanged = true;
    kxViewDoc* was = frame->canvas;
    // DrawFrame takes no view, so the other one is made the frame's canvas for the call and the
    // old one is put back afterwards.
    frame->canvas = other;
    if (auto* view = dynamic_cast<kxGLCanvas*>(other)) view->MakeCurrent();
    frame->DrawFrame();
    Refresh(true);
    frame->canvas = was;
    // The GL context must go back along with frame->canvas, or later GL calls would land in the
    // other window.
    if (auto* view = dynamic_cast<kxGLCanvas*>(was)) view->MakeCurrent();
}

// Tries a label first, then the nearer of the atom and the bond under the pointer. False means
// nothing was hit and MouseThing should finish the event.
bool kxGLCanvas::DoubleClick(int x, int y)
{
    KorvixMolecule* doc = actMol;
    mol* cur = doc ? doc->CurMol() : nullptr;
    if (!doc || !cur) return false;
    // While the molecule builder takes picks, a double click hands it the atom under the mouse
    // (or none); without a shown builder it does nothing else.
    if (frame->builderPicking) return BuilderPick(x, y);
    if (!cur->texts.IsEmpty()) {
        const wxSize size = GetClientSize();
        const int n = kxFindLabel(cur->texts, double(x) / size.GetWidth(), double(y) / size.GetHeight(), 0.01);
        if (n > 0) return EditLabel(cur->texts.Item(size_t(n - 1)), true);
    }
    double dA = 0.0, dB = 0.0;
    kvo_atom* a = pickScene(doc, x, y, &dA);
    kvo_bond* b = pickBonds(doc, x, y, &dB);
    // The smaller depth wins: an atom at 0.3 goes before a bond at 0.4. On a tie the bond is
    // taken.
    if (a && (!b || dA < dB)) {
        movedAtom = a;
        doc->AtomMod(a, x, y);
        // Cleared so that a drag after the edit does not move this atom.
        movedAtom = nullptr;
        return true;
    }
    if (b) {
        cur->pickBond = b;
        doc->BondMod(b, x, y);
        movedAtom = nullptr;
        return true;
    }
    return false;
}

// The atom may be null when the click meets empty space, and the builder is still told. False
// means that there is no shown builder to take it.
bool kxGLCanvas::BuilderPick(int x, int y)
{
    KorvixMolecule* doc = actMol;
    if (!doc || !frame->ops || !frame->ops->AtomBuilderShown(doc)) return false;
    double depth = 0.0;
    kvo_atom* atom = pickScene(doc, x, y, &depth);
    frame->ops->AtomBuilderPicked(doc, atom, x, y);
    return true;
}

// The order sets the priority: activating the view, the text tool, the builder, then an ordinary
// pick.
void kxGLCanvas::PickClick(int x, int y)
{
    if (frame->canvas != this) {
        Change_Canvas();
        return;
    }
    // The text tool places a free text where the click was; the molecule builder takes the click
    // while it asks for atoms.
    if (frame->handleMode == kHandleText) {
        kxToolContext tools = kxToolsOf(frame);
        kxDo_HandleText(tools, x, y);
        return;
    }
    if (frame->builderPicking) {
        BuilderPick(x, y);
        return;
    }
    doPick(x, y);
}

// A label under the pointer takes the click alone; otherwise the hits are gathered in one result
// and kxApplyPickClick decides what they mean. The frame is redrawn in both cases.
void kxGLCanvas::doPick(int x, int y)
{
    KorvixMolecule* doc = actMol;
    mol* cur = doc ? doc->CurMol() : nullptr;
    if (!doc || actMolIndex < 0 || !cur) return;
    MakeCurrent();
    const wxSize size = GetClientSize();
    const int label =
        cur->texts.IsEmpty() ? 0 : kxFindLabel(cur->texts, double(x) / size.GetWidth(), double(y) / size.GetHeight(), 0.01);
    if (label > 0) {
        EditLabel(cur->texts.Item(size_t(label - 1)), false);
    } else {
        kxPickResult r;
        r.atom = pickScene(doc, x, y, &r.dA);
        // While the z-matrix asks for atoms, bonds and faces are not searched, so they cannot take
        // the click.
        if (!doc->zmatPicking) {
            r.bond = pickBonds(doc, x, y, &r.dB);
            r.triangle = pickTriangle(doc, x, y, &r.dF);
            r.specialTriangle = pickSTriangle(doc, x, y, &r.dF);
            r.plane = pickCubePlane(doc, x, y, &r.dF);
        }
        const kxPickOutcome outcome = kxApplyPickClick(doc, r);
        // Reset when no atom was acted on, so an earlier pick does not linger.
        lastPick = outcome.atomActed ? r.atom : nullptr;
        if (outcome.atomActed && frame->ops) frame->ops->UpdatePickInfo();
        if (outcome.atomActed && frame->handleMode >= 0 && frame->ops) frame->ops->Do_HandleAtom(doc);
    }
    frame->DrawFrame();
}

// ---- popup menus

void kxGLCanvas::OnMouse(wxMouseEvent& event)
{
    if (!frame) return;
    // The first click in an inactive view makes it active and shows no menu.
    if (frame->canvas != this) {
        Change_Canvas();
        return;
    }
    if (wxMenu* menu = PrepareMenu()) PopupMenu(menu, event.GetX(), event.GetY());
}

// The menus belong to the application and are shared, so the marks and enabled items are set anew
// each time before the menu is shown.
wxMenu* kxGLCanvas::PrepareMenu()
{
    if (!app) return nullptr;
    if (!kxShowsViewMenu(*this)) return app->emptyMenu;
    wxMenu* menu = app->viewMenu;
    if (!menu) return nullptr;
    const int documents = frame && frame->docList ? frame->docList->CountItems() : 0;
    for (const kxMenuItemState& s : kxViewMenuState(*actMol, saveFrames, frame && frame->spinMomentum, documents))
        ApplyMenuState(menu, s);
    ShowStereoState();
    return menu;
}

// A negative value means leave as it is, 0 is off and anything above is on. Items not in the menu
// are skipped, and a mark is set on checkable items only.
void kxGLCanvas::ApplyMenuState(wxMenu* menu, const kxMenuItemState& s)
{
    wxMenuItem* item = menu ? menu->FindItem(s.id) : nullptr;
    if (!item) return;
    if (s.enable >= 0) item->Enable(s.enable != 0);
    if (s.check >= 0 && item->IsCheckable()) item->Check(s.check != 0);
}

void kxGLCanvas::ShowStereoState()
{
    if (!app || !frame) return;
    for (const kxMenuItemState& s : kxStereoMenuState(frame->stereo, frame->stereoMode))
        ApplyMenuState(app->viewMenu, s);
}

void kxGLCanvas::Popup_Menu(wxCommandEvent& event)
{
    if (!frame) return;
    const int id = event.GetId();
    // The general handler is asked first; stepping and rereading are handled here when it
    // declines, as they change this view's own document.
    if (!kxViewPopupCommand(frame, this, id)) {
        if (id == ID_POPUP_PREV_MOL || id == ID_POPUP_NEXT_MOL)
            StepDocument(id == ID_POPUP_NEXT_MOL ? 1 : -1);
        else if (id == ID_POPUP_REREAD_MOL)
            RereadDocument(event);
    }
    // A chosen check item toggles its own mark; the Anaglyph submenu shows the state instead.
    if (id >= ID_STEREO_TOGGLE && id <= ID_STEREO_CYAN_RED) ShowStereoState();
    frame->DrawFrame();
}

// Moves one place through the document list without wrapping round: from index 2 of 3 documents, a
// step forward does nothing.
void kxGLCanvas::StepDocument(int direction)
{
    KorvixMolecule* doc = actMol;
    if (!doc || !frame->docList || !frame->canvas) return;
    const int n = frame->canvas->actMolIndex;
    const int count = frame->docList->CountItems();
    const int target = n + direction;
    if (n < 0 || target < 0 || target >= count) return;
    // The document being left must stop spinning before another one takes its place.
    doc->running = false;
    doc->StartStop();
    actMol = frame->Set_Actmol(target);
}

// Closes the document, opens its file again and puts the rotation back, so the view does not turn.
void kxGLCanvas::RereadDocument(wxCommandEvent& event)
{
    KorvixMolecule* doc = actMol;
    mol* rec = doc ? doc->CurMol() : nullptr;
    if (!rec || !rec->fileName) return;
    // Copied by value, like the path below, because closing may destroy the record they come from.
    float saved[3][4];
    for (int i = 0; i < 4; ++i) {
        saved[0][i] = rec->rotQuat[i];
        saved[1][i] = rec->defQuat[i];
        saved[2][i] = rec->lastQuat[i];
    }
    const wxString path = rec->fileName->GetFullPath();
    // Success is read from the length of the list: with 3 documents it must fall to 2 on closing
    // and rise to 3 on opening. Otherwise the method stops at that point.
    const int listed = frame->docList ? frame->docList->CountItems() : 0;
    // Kept (the person cancelled the question about its unsaved changes): nothing is read again.
    if (!frame->CloseAsking("before it is read again")) return;
    const int before = frame->docList ? frame->docList->CountItems() : 0;
    if (before >= listed) return;
    kxCharFileOpen(frame, path, 0);
    const int after = frame->docList ? frame->docList->CountItems() : 0;
    if (after <= before) return;
    KorvixMolecule* reopened = frame->Get_Actmol();
    mol* now = reopened ? reopened->CurMol() : nullptr;
    if (!now) return;
    for (int i = 0; i < 4; ++i) {
        now->rotQuat[i] = saved[0][i];
        now->defQuat[i] = saved[1][i];
        now->lastQuat[i] = saved[2][i];
    }
    now->quatChanged = true;
    // The old pointer is not used after the close; the view takes over the reopened document.
    actMol = reopened;
}
