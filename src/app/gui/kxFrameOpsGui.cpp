#include "app/gui/kxFrameOpsGui.h"

#include "view/Extents.h"

#include "app/gui/korvixFrame.h"
#include "app/gui/kxApp.h"
#include "analysis/gui/MDSimDialog.h"

#include "build/gui/NewAMol.h"
#include "build/gui/NewMol.h"
#include "document/AtomSwitches.h"
#include "document/Korvix_molecule.h"
#include "document/kxCellEditor.h"
#include "model/GeometryTools.h"
#include "model/mol.h"
#include "plot/gui/Property.h"
#include "volume/gui/Surface.h"
#include "view/AtomTools.h"

#include <wx/menu.h>

kxFrameOpsGui::kxFrameOpsGui(korvixFrame* frame)
    : kxToolOps(frame), frame_(frame), textures_([frame] { return frame ? frame->View() : nullptr; })
{
}

void kxFrameOpsGui::Adjust_Menus()
{
    if (frame_->app) frame_->app->Adjust_Menus();
}

void kxFrameOpsGui::AppendMenu(const wxString& label, int id)
{
    if (frame_->app) frame_->app->AppendMenu(label, id);
}

void kxFrameOpsGui::SetMenuLabel(const wxString& label, int id)
{
    if (frame_->app) frame_->app->ChangeModLabel(label, id);
}

void kxFrameOpsGui::CheckMenu(int id, bool on)
{
    if (frame_->app && frame_->app->menuBar && frame_->app->menuBar->FindItem(id))
        frame_->app->menuBar->Check(id, on);
}

void kxFrameOpsGui::Set_Title() { frame_->Set_Title(); }
void kxFrameOpsGui::DrawFrame() { frame_->DrawFrame(); }
void kxFrameOpsGui::SaveMovieFrame(const wxString& path) { frame_->SaveMovieFrame(path); }
void kxFrameOpsGui::DefaultRot(KorvixMolecule* doc)
{
    frame_->DefaultRot(doc);
    // A document takes its first orientation here, after its extents and preferred zoom: its
    // first picture shows every shown atom whole, which a small cell at that zoom would not.
    mol* rec = doc ? doc->CurMol() : nullptr;
    if (rec) rec->zoom = kxFitZoom(*doc, *rec, rec->zoom, frame_->aspect);
}
void kxFrameOpsGui::calculateMoleculeExtents(KorvixMolecule* doc) { frame_->calculateMoleculeExtents(doc); }
void kxFrameOpsGui::RefreshView() { frame_->Refresh(true, nullptr); }
void kxFrameOpsGui::ReplayScript() { frame_->ReplayScript(); }

bool kxFrameOpsGui::ScriptOpen(const wxString& path, bool checkOnly, const wxString& name)
{
    return frame_->ScriptOpen(path, checkOnly, name);
}

bool kxFrameOpsGui::GOMOpen(const wxString& path) { return frame_->GOMOpen(path); }
void kxFrameOpsGui::UpdatePickInfo() { frame_->UpdatePickInfo(); }
void kxFrameOpsGui::Clear_Selection() { frame_->Clear_Selection(); }
void kxFrameOpsGui::DialogClose() { frame_->DialogClose(); }

bool kxFrameOpsGui::ZMatAtomPicked(KorvixMolecule* doc, kvo_atom* atom)
{
    if (!doc || !doc->newMol || !doc->newMol->IsShown()) return false;
    doc->newMol->DSetActualAtom(atom);
    return true;
}

void kxFrameOpsGui::ZMatAtomMoved(KorvixMolecule* doc, kvo_atom* atom)
{
    if (doc && doc->newMol && doc->newMol->IsShown()) doc->newMol->UpdateMatrix(atom);
}

bool kxFrameOpsGui::AtomBuilderShown(KorvixMolecule* doc)
{
    return doc && doc->newAMol && doc->newAMol->IsShown();
}

void kxFrameOpsGui::AtomBuilderPicked(KorvixMolecule* doc, kvo_atom* atom, int x, int y)
{
    if (AtomBuilderShown(doc)) doc->newAMol->CallBack(atom, x, y);
}

void kxFrameOpsGui::ShowCrystalDialog(KorvixMolecule* doc, const wxString& title)
{
    frame_->ShowCrystalDialog(doc, title);
}

void kxFrameOpsGui::CloseDocument(KorvixMolecule* doc)
{
    const int position = doc && frame_->docList ? frame_->docList->ItemNr(doc) : -1;
    if (position < 0) return;
    frame_->Set_Actmol(position);
    frame_->CloseActive();
}

kxPropertyHost* kxFrameOpsGui::NewPropertyWindow(KorvixMolecule* doc, const wxString& path, int kind,
                                                 const wxArrayString& lines, int readMode)
{
    return new Property(frame_, doc, path, kind, lines, readMode);
}

kxPropertyHost* kxFrameOpsGui::NewPlotWindow(KorvixMolecule* doc, const wxString& name, int kind, int subkind,
                                             std::shared_ptr<_ldospd> block)
{
    return new Property(frame_, doc, name, kind, wxArrayString(), 0, subkind, std::move(block));
}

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
    if (m && m->cell && (m->dataKind & DATA_BOX)) {
        // The trajectory module is made hidden and lays the box of the range read.
        MDSimModule* module = kxMDModuleOf(frame_, doc, "MDSim Module " + (m->name ? *m->name : wxString()));
        module->Update_MDSim();
        module->DuplexMDBox(1, true, m->curStep, nullptr);
        if (frame_->canvas) frame_->canvas->actMol = doc;
        return;
    }
    if (!m || !m->cell || (m->dataKind & DATA_BOX) || !(m->dataKind & DATA_CRYSTAL)) return;
    // The crystal module dialog is made here, hidden, when the document has none, so that the range
    // read shows on its page when it is opened.
    if (!frame_->CrystalDialog(doc))
        frame_->MakeCrystalDialog(doc, "MDSim Module " + (m->name ? *m->name : wxString()), false);
    frame_->Add_Box(m, m->cell.get(), 0.001);
    // The crystal page of the record shows the range read.
    if (kxCellEditor* editor = doc->Find_CellEditor(m)) editor->Preset();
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
