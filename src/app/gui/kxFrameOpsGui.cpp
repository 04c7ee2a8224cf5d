#include "app/gui/kxFrameOpsGui.h"

#include "app/gui/korvixFrame.h"
#include "app/gui/kxApp.h"

#include "document/AtomSwitches.h"
#include "document/Korvix_molecule.h"
#include "model/GeometryTools.h"
#include "model/mol.h"
#include "volume/gui/Surface.h"

#include <wx/menu.h>

void kxFrameOpsGui::Adjust_Menus()
{
    if (frame_->app) frame_->app->Adjust_Menus();
}

void kxFrameOpsGui::AppendMenu(const wxString& label, int id)
{
    if (frame_->app) frame_->app->AppendMenu(label, id);
}

void kxFrameOpsGui::CheckMenu(int id, bool on)
{
    if (frame_->app && frame_->app->menuBar && frame_->app->menuBar->FindItem(id))
        frame_->app->menuBar->Check(id, on);
}

void kxFrameOpsGui::Set_Title() { frame_->Set_Title(); }
void kxFrameOpsGui::DrawFrame() { frame_->DrawFrame(); }
void kxFrameOpsGui::SaveMovieFrame(const wxString& path) { frame_->SaveMovieFrame(path); }
void kxFrameOpsGui::DefaultRot(KorvixMolecule* doc) { frame_->DefaultRot(doc); }
void kxFrameOpsGui::calculateMoleculeExtents(KorvixMolecule* doc) { frame_->calculateMoleculeExtents(doc); }
void kxFrameOpsGui::RefreshView() { frame_->Refresh(true, nullptr); }
void kxFrameOpsGui::ReplayScript() { frame_->ReplayScript(); }

bool kxFrameOpsGui::ScriptOpen(const wxString& path, bool checkOnly, const wxString& name)
{
    return frame_->ScriptOpen(path, checkOnly, name);
}

bool kxFrameOpsGui::GOMOpen(const wxString& path) { return frame_->GOMOpen(path); }

mol* kxFrameOpsGui::Current() const
{
    KorvixMolecule* doc = frame_->Get_Actmol();
    return doc ? doc->CurMol() : nullptr;
}

void kxFrameOpsGui::Redraw(int redraw)
{
    if (redraw == 1) frame_->DrawFrame();
}

void kxFrameOpsGui::Handle_Bond(kvo_atom* i, kvo_atom* j, int type, int mode, int redraw, bool dynamic,
                                bool useColour, bool useRadScale, double radScale, rgbcolor* colour, int form)
{
    kxHandle_Bond(Current(), i, j, type, mode, dynamic, useColour, useRadScale, radScale, colour, form);
    Redraw(redraw);
}

void kxFrameOpsGui::Handle_Distance(kvo_atom* i, kvo_atom* j, int type, int mode, int redraw)
{
    kxSwitchDistance(Current(), i, j, type, mode);
    Redraw(redraw);
}

void kxFrameOpsGui::Handle_Angle(kvo_atom* i, kvo_atom* j, kvo_atom* k, int type, int mode, int redraw)
{
    kxSwitchAngle(Current(), i, j, k, type, mode);
    Redraw(redraw);
}

void kxFrameOpsGui::Handle_Dihedral(kvo_atom* i, kvo_atom* j, kvo_atom* k, kvo_atom* l, int type, int mode,
                                    int redraw)
{
    kxSwitchDihedral(Current(), i, j, k, l, type, mode);
    Redraw(redraw);
}

void kxFrameOpsGui::Handle_Symbols(kvo_atom* a) { kxSwitchLabel(a, SWITCH_SYMBOL); }
void kxFrameOpsGui::Handle_Charge1(kvo_atom* a) { kxSwitchLabel(a, SWITCH_CHARGE1); }
void kxFrameOpsGui::Handle_Charge2(kvo_atom* a) { kxSwitchLabel(a, SWITCH_CHARGE2); }
void kxFrameOpsGui::Handle_MagMom1(kvo_atom* a) { kxSwitchLabel(a, SWITCH_MAGMOM1); }
void kxFrameOpsGui::Handle_MagMom2(kvo_atom* a) { kxSwitchLabel(a, SWITCH_MAGMOM2); }

bool kxFrameOpsGui::CellRestored(KorvixMolecule* doc)
{
    mol* m = doc ? doc->CurMol() : nullptr;
    if (!m || !m->cell) return false;
    const bool rebuild = m->dataKind == DATA_CRYSTAL;
    if (rebuild) frame_->Add_Box(m, m->cell.get(), 0.001);
    frame_->calculateMoleculeExtents(doc);
    return rebuild;
}

void kxFrameOpsGui::Check_Dim(KorvixMolecule* doc)
{
    mol* m = doc ? doc->CurMol() : nullptr;
    if (!m || !m->cell || (m->dataKind & DATA_BOX) || !(m->dataKind & DATA_CRYSTAL)) return;
    frame_->Add_Box(m, m->cell.get(), 0.001);
    // The rebuild redraws, which takes the view's document from the list; the document being made
    // is not listed yet and must stay the view's document until it is.
    if (frame_->canvas) frame_->canvas->actMol = doc;
}

void kxFrameOpsGui::RenderSurfPage(KorvixMolecule* doc, kxGridPage* page)
{
    surfdial::Render_Mod(frame_->View(), doc, page);
}

void kxFrameOpsGui::ShowVolumeData(KorvixMolecule* doc)
{
    mol* m = doc ? doc->CurMol() : nullptr;
    if (!m || !m->surfData) return;
    if (!m->surface) m->surface = new Surface(frame_, doc, m);
    m->surface->Sync();
    m->surface->Show();
    m->surface->Raise();
}
