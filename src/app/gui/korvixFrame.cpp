#include "app/gui/korvixFrame.h"

#include "app/gui/kxApp.h"
#include "app/gui/kxFrameOpsGui.h"
#include "app/gui/kxScriptHostGui.h"
#include "analysis/VibFrames.h"
#include "analysis/gui/diffract.h"
#include "analysis/gui/MDSimDialog.h"
#include "analysis/gui/MStepDialog.h"
#include "analysis/gui/OrbitDialog.h"
#include "analysis/gui/VibDialog.h"
#include "export/gui/EsffExport.h"
#include "export/gui/ExportDialog.h"
#include "export/gui/GamssExport.h"
#include "export/gui/GaussExport.h"
#include "export/gui/GulpExport.h"
#include "export/gui/PeltoSim.h"
#include "export/gui/PlaceholderModules.h"
#include "export/gui/PhononDialog.h"
#include "export/gui/VaspJobDialog.h"
#include "print/gui/PrintOptionsDialog.h"
#include "script/gui/GomExport.h"
#include "script/ScriptFiles.h"
#include "script/ScriptReplay.h"
#include "build/gui/NewAMol.h"
#include "build/gui/NewMol.h"
#include "build/gui/QCModule.h"
#include "build/QCModuleCore.h"
#include "document/gui/SymmetryModule.h"
#include "document/DocumentCopy.h"
#include "document/DocumentMerge.h"
#include "base/kxReadProgress.h"
#include "base/kxTextBuffer.h"
#include "document/DocumentChanges.h"
#include "document/FileOpen.h"
#include "import/BuiltinImporters.h"
#include "native/SaveMol.h"
#include "app/AppStart.h"
#include "app/gui/kxToolWindows.h"
#include "view/gui/kxGLCanvas.h"
#include "app/DisplayCommands.h"
#include "app/ModuleTable.h"
#include "build/gui/BrioZone.h"
#include "build/gui/CompareCryst.h"
#include "build/gui/Crystal.h"
#include "build/gui/CrystalPlane.h"
#include "build/gui/EllipsoidDialog.h"
#include "build/gui/ReRangeMod.h"
#include "build/gui/CrystDial.h"
#include "app/NewDocuments.h"
#include "base/kxUi.h"
#include "preferences/AtomPrefs.h"
#include "preferences/gui/AtomPrefDial.h"
#include "preferences/gui/AtomPrefsFrame.h"
#include "preferences/PrefsData.h"
#include "document/PrefsStart.h"

#include "document/Korvix_molecule.h"
#include "app/MenuInput.h"
#include "model/GeometryTools.h"
#include "model/FileType.h"
#include "model/mol.h"
#include "model/VolumeData.h"
#include "view/AtomTools.h"
#include "view/ShowAll.h"
#include "view/gui/AtomDialogs.h"
#include "view/gui/BondDialogs.h"
#include "view/gui/PolyhedronDialog.h"
#include "view/gui/ViewScaleDialogs.h"
#include <wx/radiobox.h>
#include "view/gui/MeasureWindow.h"
#include "plot/gui/Property.h"
#include "view/PickClick.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/cursor.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/settings.h>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

using Handler = void (korvixFrame::*)(wxCommandEvent&);

// Indexed by kxHandler.
const Handler kHandlers[] = {
    nullptr,  // H_NONE
    nullptr,  // H_VIEW_POPUP: the view's own table
    &korvixFrame::ChooseMol,
    &korvixFrame::ChangeDisp,
    &korvixFrame::Open_Export,
    &korvixFrame::Open_ModuleDialog,
    &korvixFrame::Open_Props,
    &korvixFrame::handleAtom,
    &korvixFrame::showallAtom,
    &korvixFrame::Do_Diverses,
    &korvixFrame::OnSavePicture,
    &korvixFrame::FileOpen,
    &korvixFrame::Close_ModuleDialog,
    &korvixFrame::Do_SingleStep,
    &korvixFrame::OnExit,
    &korvixFrame::HelpMe,
    &korvixFrame::Open_PrefDial,
    &korvixFrame::Open_AtPrefDial,
    &korvixFrame::ChooseColor,
    &korvixFrame::DetFileOpen,
    &korvixFrame::FileMerge,
    &korvixFrame::MolClose,
    &korvixFrame::Speicher_Molecule_Intern,
    &korvixFrame::Speicher_Molecule_CML,
    &korvixFrame::printMolecule,
    &korvixFrame::handleAtomkey,
};
static_assert(std::size(kHandlers) == H_COUNT, "one handler per kxHandler");

bool RunModalColourDialog(wxWindow* parent, wxColourData& data)
{
    wxColourDialog dialog(parent, &data);
    dialog.SetTitle("Choose the background colour");
    if (dialog.ShowModal() != wxID_OK) return false;
    data = dialog.GetColourData();
    return true;
}

int RunModalMergeDialog(wxWindow* parent, const wxArrayString& choices)
{
    wxDialog dialog(parent, wxID_ANY, "Merge with", wxPoint(10, 10), wxSize(400, 230));
    new wxButton(&dialog, wxID_OK, "OK", wxPoint(10, 160), wxSize(130, 30));
    new wxButton(&dialog, wxID_CANCEL, "Cancel", wxPoint(260, 160), wxSize(130, 30));
    new wxStaticText(&dialog, wxID_ANY, "Please Select:", wxPoint(5, 25), wxSize(120, 30));
    auto* choice = new wxChoice(&dialog, wxID_ANY, wxPoint(130, 30), wxSize(200, 30), choices);
    choice->SetSelection(0);
    if (dialog.ShowModal() != wxID_OK) return 0;
    return choice->GetSelection();
}

// The current structure record of a document, or null.
mol* KorvixFrameCurrent(KorvixMolecule* doc) { return doc ? doc->CurMol() : nullptr; }

wxString NameOf(const mol* r) { return r && r->name ? *r->name : wxString(); }

}  // namespace

korvixFrame::korvixFrame(wxWindow* parent, kxAppMenus* app, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxFrame(parent, wxID_ANY, title, pos, size, style), app(app)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
    frameOps_.reset(new kxFrameOpsGui(this));
    ops = frameOps_.get();
    kxRegisterBuiltinImporters(importers);

    // The preference folder, the element table and the preference sets; ends the program when the
    // folder cannot be made.
    Start_Prefs(this);
    prefsFrame = new AtomPrefsFrame(this, atomPrefs.get());
    pluginDir = prefsDir.BeforeLast('/').BeforeLast('/') + "/plugin/";
    if (atomPrefs && atomPrefs->prefsData) {
        if (const preference* set0 = atomPrefs->prefsData->Return_Prefs(0)) {
            spinMomentum = set0->spinmomentum;
            perspective = !set0->projection;
        }
    }

    viewWidth = size.GetWidth() > 0 ? size.GetWidth() : 800;
    viewHeight = size.GetHeight() > 0 ? size.GetHeight() : 600;

    toolWindows_ = std::make_unique<kxToolWindows>(this);
    // The window's close box loses unsaved changes as Quit would: the same question first.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        for (int k = 0; event.CanVeto() && docList && k < docList->CountItems(); ++k)
            if (!MayLoseChanges(docList->ItemAt(k), "before Korvix quits")) {
                event.Veto();
                return;
            }
        event.Skip();
    });
    runColourDialog = [this](wxColourData& data) { return RunModalColourDialog(this, data); };
    runMergeDialog = [this](const wxArrayString& choices) { return RunModalMergeDialog(this, choices); };
    runAtomKeyDialog = [this](std::vector<kxAtomKeyRow>& rows) { return kxRunAtomKeyDialog(this, rows); };

    std::size_t count = 0;
    const kxEventRow* rows = kxEventRows(&count);
    for (std::size_t i = 0; i < count; ++i)
        Bind(rows[i].kind == EV_BUTTON ? wxEVT_BUTTON : wxEVT_MENU, &korvixFrame::OnCommand, this, rows[i].firstId,
             rows[i].lastId);

    docClosingSubscription_ = SubscribeDocClosing([this](KorvixMolecule* doc) { DocumentClosing(doc); });
    kxSetCore(this);
}

Crystal* korvixFrame::CrystalDialog(KorvixMolecule* doc) const
{
    auto it = crystalDialogs_.find(doc);
    return it == crystalDialogs_.end() ? nullptr : it->second;
}

Crystal* korvixFrame::MakeCrystalDialog(KorvixMolecule* doc, const wxString& title, bool newCrystal)
{
    Crystal*& dialog = crystalDialogs_[doc];
    if (!dialog) dialog = new Crystal(this, doc, title, newCrystal);
    return dialog;
}

CrystalPlane* korvixFrame::PlaneWindow(KorvixMolecule* doc) const
{
    auto it = crystalPlanes_.find(doc);
    return it == crystalPlanes_.end() ? nullptr : it->second;
}

ReRangeMod* korvixFrame::ReRangeWindow(KorvixMolecule* doc) const
{
    auto it = reRanges_.find(doc);
    return it == reRanges_.end() ? nullptr : it->second;
}

void korvixFrame::ShowCrystalDialog(KorvixMolecule* doc, const wxString& title)
{
    if (!doc) return;
    Crystal* dialog = MakeCrystalDialog(doc, title, false);
    dialog->Show();
    if (dialog->firstPage) dialog->firstPage->Preset();
}

void korvixFrame::OpenQCModule(KorvixMolecule* doc, mol* r)
{
    if (doc->qcModule) {
        doc->qcModule->Update_QCMod();
        doc->qcModule->Show();
        return;
    }
    auto* module = new QCModule(this, doc, "QC: " + NameOf(r), true);
    doc->qcModule = module;
    if (module->gaussModule) {
        module->Update_QCMod();
        module->Show();
        return;
    }
    // Only a module that holds the reader's controls is kept; the Z-matrix builder it opened stays.
    doc->qcModule = nullptr;
    module->Hide();
    module->Destroy();
}

void korvixFrame::DocumentClosing(KorvixMolecule* doc)
{
    // The windows that belong to the document go with it, before it is deleted: hidden at once,
    // destroyed (they are child windows) once the event is over.
    auto drop = [doc](auto& dialogs) {
        auto it = dialogs.find(doc);
        if (it == dialogs.end()) return;
        it->second->Hide();
        it->second->Destroy();
        dialogs.erase(it);
    };
    drop(autoBondDialogs_);
    drop(bondDialogs_);
    drop(crystalDialogs_);
    drop(crystalPlanes_);
    drop(reRanges_);
    drop(atomDialogs_);
    if (doc) doc->polyhedron = nullptr;
    drop(polyhedra_);
    drop(infoWindows_);
    drop(gomDialogs_);
    // The curve windows go now, while their document is whole; the dialogs once the event is over.
    if (auto it = inputDialogs_[ID_MODULE_ESFF].find(doc); it != inputDialogs_[ID_MODULE_ESFF].end())
        static_cast<esffExport*>(it->second)->TakeCurveWindow().reset();
    esffCurves_.erase(doc);
    for (auto& [id, dialogs] : inputDialogs_) drop(dialogs);
    if (measureWins_.count(doc) && app) app->ChangeChemLabel("Show Meassure Win\tCtrl-I", ID_MEASURE_WINDOW);
    drop(measureWins_);
    // The animation dialogs stop their timers and go by themselves.
    stepDialogs_.erase(doc);
    vibDialogs_.erase(doc);
    orbitDialogs_.erase(doc);
}

void korvixFrame::UpdatePickInfo()
{
    auto it = measureWins_.find(Get_Actmol());
    if (it != measureWins_.end()) it->second->UpdatePickInfo(false);
}

void korvixFrame::ToggleMeasureWindow(KorvixMolecule* doc)
{
    const wxString show = "Show Meassure Win\tCtrl-I", hide = "Hide Meassure Win\tCtrl-I";
    auto it = measureWins_.find(doc);
    if (it == measureWins_.end()) {
        const mol* r = KorvixFrameCurrent(doc);
        auto* win = new MeassureWin(this, "Measures: " + NameOf(r));
        win->hasWindow = [this](KorvixMolecule* d) { return measureWins_.count(d) > 0; };
        win->onHide = [this, show] {
            if (app) app->ChangeChemLabel(show, ID_MEASURE_WINDOW);
        };
        measureWins_[doc] = win;
        win->Show();
        if (app) app->ChangeChemLabel(hide, ID_MEASURE_WINDOW);
    } else if (it->second->IsShown()) {
        it->second->Hide();
        if (app) app->ChangeChemLabel(show, ID_MEASURE_WINDOW);
    } else {
        it->second->Show();
        it->second->UpdatePickInfo(false);
        if (app) app->ChangeChemLabel(hide, ID_MEASURE_WINDOW);
    }
}

korvixFrame::~korvixFrame()
{
    toolWindows_.reset();
    UnsubscribeDocClosing(docClosingSubscription_);
    ops = nullptr;
    // The window tree (views, the second window, dialogs) goes first, while the data its windows
    // read is whole: left to ~wxWindow, it would go after kxCore, a base of this window, is gone.
    DestroyChildren();
    if (kxGetCore() == this) kxSetCore(nullptr);
    if (app) app->MainWindowGone(this);
}

void korvixFrame::OnCommand(wxCommandEvent& event)
{
    // A command whose subsystem is not built yet does nothing (its menu entry is disabled).
    if (kxCommandPending(event.GetId())) return;
    RunHandler(event);
}

void korvixFrame::RunHandler(wxCommandEvent& event)
{
    const kxHandler handler =
        kxEventHandlerFor(event.GetId(), event.GetEventType() == wxEVT_BUTTON ? EV_BUTTON : EV_MENU);
    if (Handler h = kHandlers[handler]) (this->*h)(event);
}

// ------------------------------------------------------------------ documents

KorvixMolecule* korvixFrame::Set_Actmol(int position)
{
    wxMenuBar* bar = GetMenuBar();
    const bool inRange = position >= 0 && position < docList->CountItems();
    if (canvas->actMolIndex >= 0 && canvas->actMol && inRange) {
        if (mol* old = KorvixFrameCurrent(canvas->actMol))
            if (bar && bar->FindItem(kxMoleculeMenuId(old->menuNumber))) bar->Check(kxMoleculeMenuId(old->menuNumber), false);
        DialogClose();
    }
    canvas->actMolIndex = position;
    canvas->actMol = nullptr;
    if (!inRange) {
        canvas->actMolIndex = -1;
        return nullptr;
    }
    canvas->actMol = docList->ItemAt(position);
    if (mol* r = KorvixFrameCurrent(canvas->actMol))
        if (bar && bar->FindItem(kxMoleculeMenuId(r->menuNumber))) bar->Check(kxMoleculeMenuId(r->menuNumber), true);
    Set_Title();
    // The step player and the vibration dialog of the new document come back.
    KorvixMolecule* shown = canvas->actMol;
    for (int id : {ID_TRAJ_CONTROL, ID_VIB_CONTROL}) {
        if (id == ID_TRAJ_CONTROL ? !StepDialog(shown) : !VibDialogOf(shown)) continue;
        wxCommandEvent open(wxEVT_MENU, id);
        Open_ModuleDialog(open);
    }
    auto pair = bondDialogs_.find(canvas->actMol);
    if (pair != bondDialogs_.end()) pair->second->Set_BondDial();
    if (app) app->Adjust_Menus();
    return canvas->actMol;
}

void korvixFrame::ChooseMol(wxCommandEvent& event)
{
    const int number = event.GetId() - ID_MOLECULE_FIRST;
    for (int i = 0; i < docList->CountItems(); ++i) {
        const mol* r = KorvixFrameCurrent(docList->ItemAt(i));
        if (!r || r->menuNumber != number) continue;
        // Switch only while the active document holds a structure (a new document always does).
        const mol* active = KorvixFrameCurrent(canvas->actMol);
        if (!active || active->fileType > 0) {
            canvas->actMol = Set_Actmol(i);
            DrawFrame();
            break;
        }
    }
}

bool korvixFrame::MayLoseChanges(KorvixMolecule* doc, const wxString& when)
{
    // A run without a person (a script that closes or quits) is never held up by a question.
    if (hideWindow || !doc || !kxDocumentChanged(*doc)) return true;
    const mol* r = KorvixFrameCurrent(doc);
    const wxString name = r ? NameOf(r) : wxString("New");
    switch (kxGetUi().AskSaveChanges("\"" + name + "\" was changed since it was opened or saved.\nSave the changes " +
                                         when + "?",
                                     "Unsaved Changes")) {
    case kxUi::SAVE: {
        // File > Save saves the active document.
        const int at = docList ? docList->ItemNr(doc) : -1;
        if (at < 0 || !Set_Actmol(at)) return false;
        return ::Speicher_Molecule_Intern(this, doc);
    }
    case kxUi::DISCARD:
        return true;
    default:
        return false;
    }
}

void korvixFrame::MolClose(wxCommandEvent&) { CloseAsking("before it is closed"); }

bool korvixFrame::CloseAsking(const wxString& when)
{
    if (!MayLoseChanges(Get_Actmol(), when)) return false;
    CloseActive();
    return true;
}

void korvixFrame::CloseActive()
{
    KorvixMolecule* doc = Get_Actmol();
    // Without an active document nothing is closed.
    if (!doc) return;
    DialogClose();
    const int a = canvas->actMolIndex;
    const int n = docList->CountItems();
    const int next = (a == n - 1) ? (n > 1 ? 0 : -1) : n - 2;
    if (app) app->RemoveMenu(a + kxMoleculeMenuFixedEntries);
    // Neither view keeps the document that is going away; it goes at the end of this handler.
    std::unique_ptr<KorvixMolecule> closing = Remove_Document(doc);
    canvas->actMolIndex = -1;
    canvas->actMol = nullptr;
    Set_Actmol(next);
    DrawFrame();
    if (app) app->Adjust_Menus();
    Set_Title();
}

void korvixFrame::FileMerge(wxCommandEvent&)
{
    KorvixMolecule* active = Get_Actmol();
    if (!active) return;
    const std::vector<kxMergeChoice> offered = kxMergeChoices(*this, active);
    wxArrayString choices;
    choices.Add("Cancel");
    for (const kxMergeChoice& c : offered) choices.Add(c.name);
    const int chosen = runMergeDialog ? runMergeDialog(choices) : 0;
    if (chosen <= 0 || chosen > int(offered.size())) return;
    if (!kxFileMerge(*this, offered[size_t(chosen - 1)].position)) return;
    RefreshInfoWindow(active);
    if (app) app->Adjust_Menus();
}

KorvixMolecule* korvixFrame::Copy_Molecule(KorvixMolecule* source, KorvixMolecule*, const wxString& name,
                                           bool onlyShown, bool fullCopy)
{
    return kxCopy_Molecule(this, source, name, onlyShown, fullCopy);
}

void korvixFrame::Clear_Selection()
{
    kxClearSelection(canvas ? canvas->actMol : nullptr);
}

void korvixFrame::DialogClose(int)
{
    // The module dialogs come with their subsystems; each hides its own here.
    if (KorvixMolecule* doc = Get_Actmol()) {
        auto a = autoBondDialogs_.find(doc);
        if (a != autoBondDialogs_.end()) a->second->Hide();
        auto b = bondDialogs_.find(doc);
        if (b != bondDialogs_.end()) b->second->Hide();
        if (doc->newMol) doc->newMol->CloseBuilder();
        if (doc->newAMol) doc->newAMol->Panel_Action(ID_NEWMOL_CLOSE);
        if (doc->qcModule) doc->qcModule->ToggleCell(ID_QC_CLOSE);
        if (auto* module = dynamic_cast<MDSimModule*>(doc->mdModule.get())) module->Command(ID_MDSIM_CLOSE);
        if (Crystal* c = CrystalDialog(doc)) c->Hide();
        if (CrystalPlane* p = PlaneWindow(doc)) {
            wxCommandEvent close(wxEVT_BUTTON, ID_PLANE_CLOSE);
            p->Make_Plane(close);
        }
        auto c = atomDialogs_.find(doc);
        if (c != atomDialogs_.end()) c->second->Hide();
        auto p = polyhedra_.find(doc);
        if (p != polyhedra_.end()) p->second->Hide();
        if (auto* gulp = static_cast<gulpExport*>(doc->gulpDialog)) gulp->Hide();
        if (MStepDialog* d = StepDialog(doc)) {
            wxCommandEvent close(wxEVT_BUTTON, ID_MSTEP_CLOSE);
            d->StepAction(close);
        }
        if (VibDialog* d = VibDialogOf(doc)) {
            wxCommandEvent close(wxEVT_BUTTON, ID_VIB_CLOSE);
            d->VibAction(close);
        }
        if (OrbitDialog* d = OrbitDialogOf(doc)) {
            wxCommandEvent close(wxEVT_BUTTON, ID_ORBITAL_CLOSE);
            d->Set_ActiveOrbital(close);
        }
        auto m = measureWins_.find(doc);
        if (m != measureWins_.end() && m->second->IsShown()) {
            m->second->Hide();
            if (app) app->ChangeChemLabel("Show Meassure Win\tCtrl-I", ID_MEASURE_WINDOW);
        }
    }
    // The zoom and force dialogs act on whatever document is active; the magnetic-moment and arrow
    // dialogs stay open.
    if (zoomDialog) zoomDialog->Hide();
    if (forceZoomDialog) forceZoomDialog->Hide();
    Refresh();
    if (app) app->Adjust_Menus();
}

int korvixFrame::MagMomOrientation() const
{
    return magMomZoomDialog ? magMomZoomDialog->orientationBox->GetSelection() : 2;
}

void korvixFrame::ChangeDisp(wxCommandEvent& event)
{
    // The check marks being set raise these events too; they must not act.
    if (app && app->adjustingMenus) return;
    if (!kxChangeDisplay(*this, event.GetId())) return;
    if (app) app->Adjust_Menus();
    DrawFrame();
}

// ------------------------------------------------------------------ files, scripts and templates

void korvixFrame::FileOpen(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_FILE_LOAD_SCRIPT: kxFileOpen(this, kxOpenKind::Script); break;
    case ID_FILE_LOAD_GOM: kxFileOpen(this, kxOpenKind::Template); break;
    default: kxFileOpen(this, kxOpenKind::Structure); break;
    }
}

bool korvixFrame::OpenStartFile(const kxStartAction& action, wxString* reason, bool tell)
{
    // A missing or unreadable file gets the system's reason, a named pipe or a device its kind
    // (opening a pipe would wait for a writer); the readers' own reports (through kxUi, on
    // standard error in batch) say why a readable file gave no document.
    auto refuse = [&](const wxString& why) {
        *reason = why;
        if (tell) kxGetUi().Message("Could not open File!\n" + action.path + ": " + why);
        return false;
    };
    const std::string kind = kxNotRegularReason(std::string(action.path.fn_str()));
    if (!kind.empty()) return refuse(wxString::FromUTF8(kind.c_str()));
    FILE* f = std::fopen(action.path.fn_str(), "rb");
    if (!f) return refuse(wxString::FromUTF8(std::strerror(errno)));
    std::fclose(f);
    const bool opened = action.kind == kxStartAction::OPEN_PROPERTY
                            ? kxCharPropsOpen(this, action.path, true, action.readerVariant)
                            : kxCharFileOpen(this, action.path, 0);
    if (!opened)
        *reason = kxReadWasStopped() ? "its reading was cancelled" : "no structure or property data could be read from it";
    return opened;
}

bool korvixFrame::ScriptOpen(const wxString& path, bool checkOnly, const wxString&)
{
    return kxScriptOpen(this, path, checkOnly);
}

void korvixFrame::ReplayScript()
{
    kxScriptHostGui host(this);
    kxReplayScript(this, host);
}

void korvixFrame::ReplayScriptOnEach(const std::vector<KorvixMolecule*>& docs)
{
    holdScriptQuit = true;
    scriptQuitHeld = false;
    for (KorvixMolecule* doc : docs) {
        // A document a run before closed gets no run of its own.
        int position = -1;
        for (int i = 0; docList && i < docList->CountItems(); ++i)
            if (docList->ItemAt(i) == doc) position = i;
        if (position < 0) continue;
        if (Get_Actmol() != doc) {
            Set_Actmol(position);
            DrawFrame();
        }
        ReplayScript();
    }
    holdScriptQuit = false;
    if (scriptQuitHeld) {
        scriptQuitHeld = false;
        wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
        OnExit(quit);
    }
}

bool korvixFrame::GOMOpen(const wxString& path)
{
    auto gom = std::make_unique<_GomAr>();
    if (!kxReadTemplate(path, *gom)) return false;
    const wxString title = gom->title;
    gomTemplates.push_back(std::move(gom));
    if (app) app->AppendGOMMenu(title, ID_GOM_FIRST - 1 + static_cast<int>(gomTemplates.size()));
    return true;
}

void korvixFrame::DetFileOpen(wxCommandEvent&) { kxDetFileOpen(this); }

void korvixFrame::CharFileOpen(const wxString& path, int forcedCode) { kxCharFileOpen(this, path, forcedCode); }

void korvixFrame::CharFileOpen(const wxArrayString& lines, int forcedCode, const wxString& path, int structNumber)
{
    kxCharFileOpen(this, lines, forcedCode, path, structNumber);
}

bool korvixFrame::CharPropsOpen(const wxString& path, bool addToActive, int readMode)
{
    return kxCharPropsOpen(this, path, addToActive, readMode);
}

void korvixFrame::CharPropsOpen(const wxArrayString& lines, const wxString& name, int code, bool addToActive,
                                int readMode)
{
    kxCharPropsOpen(this, lines, name, code, addToActive, readMode);
}

void korvixFrame::Calc_Angle(_angle* marker, int step) { kxCalc_Angle(marker, step); }
void korvixFrame::Calc_Dihedral(_dihed* marker, int step) { kxCalc_Dihedral(marker, step); }
void korvixFrame::Open_Props(wxCommandEvent& event) { kxOpenProps(this, event.GetId()); }
void korvixFrame::Speicher_Molecule_Intern(wxCommandEvent&)
{
    ::Speicher_Molecule_Intern(this, Get_Actmol());
}
void korvixFrame::Speicher_Molecule_CML(wxCommandEvent&) {}
void korvixFrame::printMolecule(wxCommandEvent&)
{
    KorvixMolecule* doc = Get_Actmol();
    mol* structure = doc ? doc->CurMol() : nullptr;
    if (!structure) return;
    korvixPrint printer(this);
    // The choices start from the preference set each time and are not stored back; "Perspective"
    // starts as the view is.
    kxPrintOptions options = kxPrintOptions::FromPrefs(printer.prefs);
    options.perspective = perspective;
    if (!(runPrintOptions ? runPrintOptions(options) : kxRunPrintOptions(this, options))) return;
    printer.Set_Options(options);
    const wxString path = kxGetUi().ChooseSaveFile("Print Molecule to File", "", "", "*.eps", true);
    if (path.empty()) return;
    kxPrintProgressWindow progress(this);
    printer.progress = &progress;
    printer.Do_Printing(path, structure, printer.quality);
}
void korvixFrame::Open_Export(wxCommandEvent& event)
{
    if (exportDialog) {
        exportDialog->Show(false);
        exportDialog->Destroy();
        exportDialog = nullptr;
    }
    KorvixMolecule* doc = Get_Actmol();
    if (!doc) return;
    exportDialog = new korvixExport(this, doc, event.GetId(), false);
}

// ------------------------------------------------------------------ atom tools and steps

void korvixFrame::handleAtom(wxCommandEvent& event)
{
    switch (kxHandleAtomMenu(*this, event.GetId())) {
    case HANDLE_MENU_STOPPED:
        wxSetCursor(*wxSTANDARD_CURSOR);
        break;
    case HANDLE_MENU_STARTED:
        wxSetCursor(*wxCROSS_CURSOR);
        Refresh(true);
        break;
    default:
        break;
    }
}

void korvixFrame::Do_HandleAtom() { kxDo_HandleAtom(*this); }

void korvixFrame::Do_HandleText(int x, int y)
{
    kxToolContext tools = kxToolsOf(this);
    kxDo_HandleText(tools, x, y);
}

void korvixFrame::Handle_Atom(kvo_atom* atom) { kxHandle_Atom(kxToolsOf(this), atom); }

void korvixFrame::Handle_Bond(kvo_atom* a, kvo_atom* b, int type, int action, int redraw, bool dynamic,
                              bool useColour, bool setRadScale, double radScale, rgbcolor* colour, int form)
{
    frameOps_->Handle_Bond(a, b, type, action, redraw, dynamic, useColour, setRadScale, radScale, colour, form);
}

void korvixFrame::Handle_Distance(kvo_atom* a, kvo_atom* b, int type, int action, int redraw)
{
    frameOps_->Handle_Distance(a, b, type, action, redraw);
}

void korvixFrame::Handle_Angle(kvo_atom* a, kvo_atom* b, kvo_atom* c, int type, int action, int redraw)
{
    frameOps_->Handle_Angle(a, b, c, type, action, redraw);
}

void korvixFrame::Handle_Dihedral(kvo_atom* a, kvo_atom* b, kvo_atom* c, kvo_atom* d, int type, int action,
                                  int redraw)
{
    frameOps_->Handle_Dihedral(a, b, c, d, type, action, redraw);
}

void korvixFrame::Handle_Symbols(kvo_atom* atom) { frameOps_->Handle_Symbols(atom); }
void korvixFrame::Handle_Charge1(kvo_atom* atom) { frameOps_->Handle_Charge1(atom); }
void korvixFrame::Handle_Charge2(kvo_atom* atom) { frameOps_->Handle_Charge2(atom); }
void korvixFrame::Handle_MagMom1(kvo_atom* atom) { frameOps_->Handle_MagMom1(atom); }
void korvixFrame::Handle_MagMom2(kvo_atom* atom) { frameOps_->Handle_MagMom2(atom); }
void korvixFrame::Handle_MagMomArrow(kvo_atom* atom) { frameOps_->Handle_MagMomArrow(atom); }
void korvixFrame::Handle_SetLabel(kvo_atom* atom)
{
    if (kxHandle_SetLabel(kxToolsOf(this), atom)) kxMarkDocumentEdited(Get_Actmol());
}
void korvixFrame::Handle_TrackAtom(kvo_atom* atom) { kxHandle_TrackAtom(atom); }
void korvixFrame::Handle_ColScaleAtom(kvo_atom* atom) { kxHandle_ColScaleAtom(Get_Actmol(), atom); }
void korvixFrame::Handle_ColourAtom(kvo_atom* atom) { kxHandle_ColourAtom(kxToolsOf(this), atom); }
void korvixFrame::Handle_Triangle() { kxHandle_Triangle(kxToolsOf(this)); }
void korvixFrame::Handle_CubePlane() { kxHandle_CubePlane(kxToolsOf(this)); }
void korvixFrame::showallAtom(wxCommandEvent& event) { kxShowAllAtoms(*this, event.GetId()); }

void korvixFrame::handleAtomkey(wxCommandEvent&)
{
    KorvixMolecule* doc = Get_Actmol();
    if (!doc) return;
    std::vector<kxAtomKeyRow> rows = kxAtomKeyRows(*this, doc);
    if (!runAtomKeyDialog || !runAtomKeyDialog(rows)) return;
    std::vector<bool> ticked;
    for (const kxAtomKeyRow& r : rows) ticked.push_back(r.ticked);
    kxApplyAtomKey(*this, doc, ticked);
}
void korvixFrame::Do_SingleStep(wxCommandEvent& event)
{
    KorvixMolecule* doc = Get_Actmol();
    mol* r = KorvixFrameCurrent(doc);
    if (!r || !r->hasTrajectory) return;
    const bool last = event.GetId() == ID_TRAJ_LAST_STEP;
    if (MStepDialog* player = StepDialog(doc)) {
        player->player.playing = false;
        player->Set_StepGeometry(last ? unsigned(player->player.StepCount()) : 1u);
        return;
    }
    kxSingleStep(this, doc, last);
}

template <class Map>
static auto FindDialog(const Map& dialogs, const KorvixMolecule* doc) -> typename Map::mapped_type
{
    auto it = dialogs.find(doc);
    return it == dialogs.end() ? nullptr : it->second;
}

MStepDialog* korvixFrame::StepDialog(const KorvixMolecule* doc) const
{
    return FindDialog(stepDialogs_, doc);
}

VibDialog* korvixFrame::VibDialogOf(const KorvixMolecule* doc) const
{
    return FindDialog(vibDialogs_, doc);
}

OrbitDialog* korvixFrame::OrbitDialogOf(const KorvixMolecule* doc) const
{
    return FindDialog(orbitDialogs_, doc);
}

bool korvixFrame::VibAnimating(const KorvixMolecule* doc) const
{
    const VibDialog* d = VibDialogOf(doc);
    return d && d->IsShown() && d->animating;
}

int korvixFrame::ShownOrbital(const KorvixMolecule* doc, bool* simpleLobes) const
{
    const OrbitDialog* d = OrbitDialogOf(doc);
    if (!d) return -1;
    if (simpleLobes) *simpleLobes = d->simpleBox->GetValue();
    return d->lobes.curOrbital;
}

kxStepHooks korvixFrame::AnimationHooks(KorvixMolecule* doc)
{
    kxStepHooks hooks;
    hooks.savePicture = [this](const wxString& path) {
        static const std::pair<const char*, wxBitmapType> types[] = {{"bmp", wxBITMAP_TYPE_BMP},
                                                                     {"jpg", wxBITMAP_TYPE_JPEG},
                                                                     {"png", wxBITMAP_TYPE_PNG},
                                                                     {"pnm", wxBITMAP_TYPE_PNM},
                                                                     {"pcx", wxBITMAP_TYPE_PCX}};
        for (const auto& t : types)
            if (path.EndsWith(wxString(".") + t.first)) return Save_Picture(path, t.second);
        return false;
    };
    // The data pages of the record follow the step: its data set takes each page's place, and the
    // pages whose data are read per step read again.
    hooks.stepVolumeData = [doc] {
        mol* r = KorvixFrameCurrent(doc);
        const kxGridSet* set = r ? r->curIsoDat : nullptr;
        if (!set || !r->surfData) return;
        for (auto& page : r->surfData->pages) {
            page->data = set->values.data();
            page->gridSize[0] = set->nx;
            page->gridSize[1] = set->ny;
            page->gridSize[2] = set->nz;
            page->nPoints = set->count;
            page->dataMin = set->minValue;
            page->dataMax = set->maxValue;
            if (page->showIso) doc->Create_Isosurface(page.get(), -1);
        }
    };
    hooks.rereadStepVolumeData = [doc] {
        mol* r = KorvixFrameCurrent(doc);
        if (!r || !r->surfData) return;
        for (auto& page : r->surfData->pages) {
            if (page->readResult != 3) continue;
            page->Read_Data([doc](kxGridPage* g) { return doc->Read_SurfData(g); });
            if (page->showIso) doc->Create_Isosurface(page.get(), -1);
        }
    };
    // A document with a trajectory module gets its supercell box laid over the step shown and the
    // module's fields refreshed; the module is looked up at each call, as it may come or go while
    // the player or the vibration dialog stays open.
    hooks.hasMDModule = [doc] { return doc && doc->mdModule; };
    hooks.duplexMDBox = [doc](int mode, bool flag, int step) {
        if (doc && doc->mdModule) doc->mdModule->DuplexMDBox(mode, flag, step, nullptr);
    };
    hooks.updateMDSim = [doc] {
        if (doc && doc->mdModule) doc->mdModule->Update_MDSim();
    };
    return hooks;
}

// ------------------------------------------------------------------ module dialogs

// The opener of each module-table row: one member of the main window per kind of window. The
// dispatcher finds the row of the command, checks what the row needs and calls its opener.
namespace {

using kxModuleOpenerFn = void (korvixFrame::*)(const kxModuleRow&, KorvixMolecule*);

struct kxOpenerRow {
    kxModuleOpener key;
    kxModuleOpenerFn open;
};

constexpr kxOpenerRow kOpeners[] = {
    {OPEN_NOTHING, nullptr},
    {OPEN_BondDialog, &korvixFrame::OpenBondDialog},
    {OPEN_AutoBondDialog, &korvixFrame::OpenAutoBondDialog},
    {OPEN_AtomDialog, &korvixFrame::OpenAtomDialog},
    {OPEN_PolyhedraDialog, &korvixFrame::OpenPolyhedraDialog},
    {OPEN_PlaneWindow, &korvixFrame::OpenPlaneWindow},
    {OPEN_StepPlayer, &korvixFrame::OpenStepPlayer},
    {OPEN_VibrationDialog, &korvixFrame::OpenVibrationDialog},
    {OPEN_VibrationArrows, &korvixFrame::ToggleVibrationArrows},
    {OPEN_EllipsoidDialog, &korvixFrame::OpenEllipsoidDialog},
    {OPEN_ViewControl, &korvixFrame::OpenViewControl},
    {OPEN_SecondWindow, &korvixFrame::OpenSecondWindow},
    {OPEN_ScaleDialog, &korvixFrame::OpenScaleDialog},
    {OPEN_MeasureWindow, &korvixFrame::OpenMeasureWindow},
    {OPEN_InputDialog, &korvixFrame::OpenInputDialog},
    {OPEN_NewZMatrix, &korvixFrame::OpenNewZMatrix},
    {OPEN_NewMolecule, &korvixFrame::OpenNewMolecule},
    {OPEN_NewCrystal, &korvixFrame::OpenNewCrystal},
    {OPEN_ModuleOfKind, &korvixFrame::OpenModuleOfKind},
    {OPEN_GulpJob, &korvixFrame::OpenGulpJob},
    {OPEN_PropertyWindow, &korvixFrame::OpenPropertyWindow},
    {OPEN_MergeMolecules, &korvixFrame::OpenMergeMolecules},
    {OPEN_OrbitalDialog, &korvixFrame::OpenOrbitalDialog},
    {OPEN_PeltoSetup, &korvixFrame::OpenPeltoSetup},
    {OPEN_SymmetryModule, &korvixFrame::OpenSymmetryModule},
    {OPEN_GomEditor, &korvixFrame::OpenGomEditor},
    {OPEN_VaspJob, &korvixFrame::OpenVaspJob},
    {OPEN_PhononSetup, &korvixFrame::OpenPhononSetup},
    {OPEN_BrillouinZone, &korvixFrame::OpenBrillouinZone},
    {OPEN_CompareCrystals, &korvixFrame::OpenCompareCrystals},
    {OPEN_ReRange, &korvixFrame::OpenReRange},
};

constexpr bool OpenersInKeyOrder()
{
    for (std::size_t i = 0; i < std::size(kOpeners); ++i)
        if (kOpeners[i].key != static_cast<kxModuleOpener>(i)) return false;
    return std::size(kOpeners) == OPEN_COUNT;
}
static_assert(OpenersInKeyOrder(), "one opener per key, in the order of the keys");

}  // namespace

void korvixFrame::Open_ModuleDialog(wxCommandEvent& event)
{
    const kxModuleRow* row = kxFindModuleRow(event.GetId());
    if (!row || !row->ready) return;
    if (canvas->actMolIndex >= 0) canvas->actMol = docList->ItemAt(canvas->actMolIndex);
    if (!kxModuleNeedMet(row->need, kxGatherModuleFacts(*this))) return;
    if (kxModuleOpenerFn open = kOpeners[row->opener].open) (this->*open)(*row, canvas->actMol);
}

void korvixFrame::OpenAutoBondDialog(const kxModuleRow& row, KorvixMolecule* doc)
{
    CalcABond*& dialog = autoBondDialogs_[doc];
    if (!dialog) dialog = new CalcABond(this, row.title);
    dialog->Set_BondDial();
    dialog->Show();
}

void korvixFrame::OpenBondDialog(const kxModuleRow& row, KorvixMolecule* doc)
{
    CalcBond*& dialog = bondDialogs_[doc];
    if (!dialog) dialog = new CalcBond(this, row.title);
    dialog->Set_BondDial();
    dialog->Show();
}

void korvixFrame::OpenMeasureWindow(const kxModuleRow&, KorvixMolecule* doc) { ToggleMeasureWindow(doc); }

void korvixFrame::OpenAtomDialog(const kxModuleRow& row, KorvixMolecule* doc)
{
    CalcAtom*& dialog = atomDialogs_[doc];
    if (!dialog) dialog = new CalcAtom(this, row.title);
    dialog->Set_AtomDial();
    dialog->Show();
}

void korvixFrame::OpenPolyhedraDialog(const kxModuleRow& row, KorvixMolecule* doc)
{
    Polyhedron*& dialog = polyhedra_[doc];
    if (!dialog) dialog = new Polyhedron(this, row.title);
    doc->polyhedron = dialog;
    dialog->Set_DialList();
    dialog->Show();
}

void korvixFrame::OpenViewControl(const kxModuleRow& row, KorvixMolecule* doc)
{
    mol* r = KorvixFrameCurrent(doc);
    if (!r) return;
    if (!zoomDialog) zoomDialog = new ZoomDialog(this, row.title);
    zoomDialog->Set_Slider(r->zoom, r->viewAngle);
    zoomDialog->Show();
}

void korvixFrame::OpenScaleDialog(const kxModuleRow& row, KorvixMolecule* doc)
{
    mol* r = KorvixFrameCurrent(doc);
    if (!r) return;
    kxArrowScaleDialog* dialog = nullptr;
    if (row.id == ID_FORCE_SCALE) {
        if (!forceZoomDialog) forceZoomDialog = new ForceZoomDialog(this, row.title);
        dialog = forceZoomDialog;
    } else if (row.id == ID_MAGMOM_SCALE) {
        if (!magMomZoomDialog) magMomZoomDialog = new MagMomZoomDialog(this, row.title);
        dialog = magMomZoomDialog;
    } else {
        if (!arrowZoomDialog) arrowZoomDialog = new ArrowZoomDialog(this, row.title);
        dialog = arrowZoomDialog;
    }
    dialog->Set_Slider(row.id == ID_FORCE_SCALE    ? r->forceZoom
                       : row.id == ID_MAGMOM_SCALE ? r->magMomZoom
                                                   : r->arrowZoom);
    dialog->Show();
}

void korvixFrame::ToggleVibrationArrows(const kxModuleRow&, KorvixMolecule* doc)
{
    mol* r = KorvixFrameCurrent(doc);
    if (!r) return;
    r->showVibArrows = !r->showVibArrows;
    const wxString advice = kxVibArrowsAdvice(r);
    if (!advice.empty()) kxGetUi().Message(advice);
    DrawFrame();
}

void korvixFrame::OpenStepPlayer(const kxModuleRow& row, KorvixMolecule* doc)
{
    mol* r = KorvixFrameCurrent(doc);
    if (!r || !r->hasTrajectory || !r->steps) return;
    MStepDialog*& player = stepDialogs_[doc];
    if (!player) {
        player = new MStepDialog(this, doc, wxString(row.title) + NameOf(r));
        player->player.hooks = AnimationHooks(doc);
    }
    player->Set_StepSliderRange(1, int(r->steps->GetCount()));
    player->Set_SlidPosition(r->curStep);
    player->Show();
}

void korvixFrame::OpenVibrationDialog(const kxModuleRow& row, KorvixMolecule* doc)
{
    mol* r = KorvixFrameCurrent(doc);
    if (!r || !r->hasVibrations) return;
    VibDialog*& dialog = vibDialogs_[doc];
    if (!dialog) {
        dialog = new VibDialog(this, doc, r, wxString(row.title) + NameOf(r));
        dialog->hooks = AnimationHooks(doc);
    }
    dialog->Set_SlidPosition(1);
    dialog->Show();
}

void korvixFrame::OpenOrbitalDialog(const kxModuleRow& row, KorvixMolecule* doc)
{
    mol* r = KorvixFrameCurrent(doc);
    if (!r || !r->hasOrbitals) return;
    OrbitDialog*& dialog = orbitDialogs_[doc];
    if (!dialog) {
        dialog = new OrbitDialog(this, doc, r, wxString(row.title) + NameOf(r));
        dialog->Calc_SimpleOrbPos();
    } else if (dialog->lobes.OrbitalCount() >= 2) {
        dialog->numberSlider->SetRange(1, dialog->lobes.OrbitalCount());
    }
    dialog->Show();
}

void korvixFrame::OpenMergeMolecules(const kxModuleRow&, KorvixMolecule*)
{
    // The first document is the one that changed: the view shows it, with the structure added.
    if (!kxMergeIntoFirst(*this)) return;
    Set_Actmol(0);
    RefreshInfoWindow(Get_Actmol());
    DrawFrame();
}

void korvixFrame::OpenNewZMatrix(const kxModuleRow& row, KorvixMolecule*)
{
    KorvixMolecule* made = kxNewDocument(*this, row.id);
    if (!made || canvas->actMolIndex < 0) return;
    if (!made->newMol) made->newMol = new NewMol(this, made, row.title);
    made->newMol->Show();
}

void korvixFrame::OpenNewMolecule(const kxModuleRow& row, KorvixMolecule*)
{
    KorvixMolecule* made = kxNewDocument(*this, row.id);
    if (!made || canvas->actMolIndex < 0) return;
    if (!made->newAMol) made->newAMol = new NewAMol(this, made, row.title);
    // A builder shown again takes the picks again.
    builderPicking = true;
    made->newAMol->Show();
}

void korvixFrame::OpenNewCrystal(const kxModuleRow& row, KorvixMolecule*)
{
    KorvixMolecule* made = kxNewDocument(*this, row.id);
    if (!made || crystalDialogs_.count(made)) return;
    MakeCrystalDialog(made, row.title, true)->Show();
}

void korvixFrame::OpenPlaneWindow(const kxModuleRow& row, KorvixMolecule* doc)
{
    CrystalPlane*& window = crystalPlanes_[doc];
    if (!window) {
        mol* r = KorvixFrameCurrent(doc);
        window = new CrystalPlane(this, doc, r, wxString(row.title) + NameOf(r));
    }
    window->Show();
}

void korvixFrame::OpenBrillouinZone(const kxModuleRow&, KorvixMolecule* doc)
{
    // A new zone replaces the window of the previous one.
    if (brioZone_) brioZone_->Destroy();
    brioZone_ = new BrioZone(this, doc);
}

void korvixFrame::OpenCompareCrystals(const kxModuleRow&, KorvixMolecule* doc)
{
    // Every use makes a new comparison; earlier ones stay until the program ends.
    new CompareCryst(this, doc);
}

void korvixFrame::OpenReRange(const kxModuleRow&, KorvixMolecule* doc)
{
    // Each opening starts from the document as it is now.
    auto it = reRanges_.find(doc);
    if (it != reRanges_.end()) {
        it->second->Hide();
        it->second->Destroy();
        reRanges_.erase(it);
    }
    auto* window = new ReRangeMod(this, doc);
    reRanges_[doc] = window;
    window->Show();
}

void korvixFrame::OpenModuleOfKind(const kxModuleRow&, KorvixMolecule* doc)
{
    // Every record of the document gets the module of its kind; the current record is the
    // same afterwards.
    const int keep = doc->curMol;
    bool volumeShown = false;
    for (size_t i = 0; i < doc->mols.GetCount(); ++i) {
        mol* r = doc->mols.Item(i);
        if (!r) continue;
        doc->curMol = int(i);
        if (r->dataKind == DATA_CRYSTAL) {
            if (!r->cell) {
                kxGetUi().Message("No crystallographic data available!");
                continue;
            }
            ShowCrystalDialog(doc, NameOf(r));
        } else if (r->dataKind == DATA_MOLECULE) {
            OpenQCModule(doc, r);
            volumeShown = true;
        } else if (r->dataKind & DATA_BOX) {
            // One trajectory module per document, for the record it was first opened on.
            MDSimModule* module = kxMDModuleOf(this, doc, "MDSim: " + NameOf(r));
            if (MDSimDialog* window = kxMDWindowOf(module)) window->Show();
            module->Update_MDSim();
            volumeShown = true;
        }
    }
    doc->curMol = keep;
    // The record's volumetric data: every page is read again and the data window shown. The
    // molecule's and the trajectory module have their own way there.
    if (mol* r = KorvixFrameCurrent(doc); r && r->surfData && !volumeShown) doc->Module_Dial(false);
}

void korvixFrame::OpenGulpJob(const kxModuleRow& row, KorvixMolecule* doc)
{
    mol* r = KorvixFrameCurrent(doc);
    if (!r) return;
    auto* dialog = static_cast<gulpExport*>(doc->gulpDialog);
    // A dialog made by the GULP reader keeps what the file said; any other document starts
    // from its current structure each time.
    if (dialog && r->fileType != FMT_GULP) {
        dialog->Discard();
        dialog = nullptr;
    }
    if (!dialog) {
        if (!doc->gulpJob || r->fileType != FMT_GULP) doc->gulpJob = std::make_unique<GulpJob>();
        dialog = new gulpExport(this, doc, wxString(row.title) + NameOf(r));
        doc->gulpDialog = dialog;
    }
    dialog->Init();
    dialog->Show();
}

void korvixFrame::OpenInputDialog(const kxModuleRow& row, KorvixMolecule* doc)
{
    if (mol* r = KorvixFrameCurrent(doc)) OpenInputDialog(row.id, doc, wxString(row.title) + NameOf(r));
}

void korvixFrame::OpenPeltoSetup(const kxModuleRow& row, KorvixMolecule* doc)
{
    mol* r = KorvixFrameCurrent(doc);
    if (!r) return;
    // Each issue starts from a fresh set-up: the run of a Pelto output, or empty editors.
    if (PELTOSimModule* old = kxFindPeltoModule(this, doc)) {
        old->Hide();
        old->document = nullptr;
        old->Destroy();
    }
    auto* module = new PELTOSimModule(this, doc, wxString(row.title) + NameOf(r));
    module->Update_PELTO(0);
    module->Show();
}

void korvixFrame::OpenVaspJob(const kxModuleRow& row, KorvixMolecule* doc)
{
    mol* r = KorvixFrameCurrent(doc);
    if (!r) return;
    // Each request builds the dialog anew from the files beside the structure.
    if (wxDialog* old = kxFindVaspJob(this, doc)) {
        old->Hide();
        old->Destroy();
    }
    auto* dialog = new vaspExport(this, doc, wxString(row.title) + NameOf(r));
    wxCommandEvent first(wxEVT_BUTTON, 0);
    dialog->Init_Vasp(first);
    dialog->Show();
}

void korvixFrame::OpenPhononSetup(const kxModuleRow& row, KorvixMolecule* doc)
{
    mol* r = KorvixFrameCurrent(doc);
    if (!r) return;
    // Each request builds the dialog anew from the files beside the structure.
    if (wxDialog* old = kxFindPhononSetup(this, doc)) {
        old->Hide();
        old->Destroy();
    }
    auto* dialog = new phononExport(this, doc, wxString(row.title) + NameOf(r));
    wxCommandEvent first(wxEVT_BUTTON, 0);
    dialog->Init_Phon(first);
    dialog->Show();
}

void korvixFrame::OpenGomEditor(const kxModuleRow& row, KorvixMolecule* doc)
{
    // Each opening starts a new editor for the document.
    auto it = gomDialogs_.find(doc);
    if (it != gomDialogs_.end()) {
        it->second->Destroy();
        gomDialogs_.erase(it);
    }
    auto* editor = new gomExport(this, doc, row.title);
    gomDialogs_[doc] = editor;
    editor->Show();
}

void korvixFrame::OpenSymmetryModule(const kxModuleRow& row, KorvixMolecule* doc)
{
    if (!doc) return;
    if (!doc->symmetryModule) {
        mol* r = KorvixFrameCurrent(doc);
        const wxString name = r && r->name ? *r->name : wxString();
        doc->symmetryModule = new SymmetryModule(this, doc, wxString(row.title) + name);
    }
    doc->symmetryModule->Show();
    doc->symmetryModule->Update_Sym();
}

void korvixFrame::OpenEllipsoidDialog(const kxModuleRow& row, KorvixMolecule* doc)
{
    mol* r = KorvixFrameCurrent(doc);
    if (!r || !r->hasVibrations) return;
    // Made (and computed) once; later openings only show it.
    if (!doc->ellipsoidDialog)
        doc->ellipsoidDialog = new EllipsoidDialog(this, doc, r, wxString(row.title) + NameOf(r));
    doc->ellipsoidDialog->Show();
}

void korvixFrame::OpenPropertyWindow(const kxModuleRow&, KorvixMolecule*) { PropsShowMeAll(true); }

void korvixFrame::OpenSecondWindow(const kxModuleRow&, KorvixMolecule*)
{
    if (!secondFrame) return;
    // The view fills the window over a Close button, which (like Escape and the close box) hides
    // the window as "Close Second Window" does: a screen without a window manager draws no title
    // bar to close it by.
    if (!secondFrame->GetSizer()) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        for (wxWindow* child : secondFrame->GetChildren())
            if (!child->IsTopLevel()) column->Add(child, 1, wxEXPAND);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxButton(secondFrame, wxID_CLOSE, "Close"), 0, wxALL, 4);
        column->Add(row, 0, wxALIGN_RIGHT);
        secondFrame->SetSizer(column);
        secondFrame->Layout();
        auto hide = [this] {
            wxCommandEvent close(wxEVT_MENU, ID_SECOND_WINDOW_CLOSE);
            close.SetEventObject(this);
            GetEventHandler()->ProcessEvent(close);
        };
        secondFrame->Bind(wxEVT_BUTTON, [hide](wxCommandEvent&) { hide(); }, wxID_CLOSE);
        secondFrame->Bind(wxEVT_CLOSE_WINDOW, [hide](wxCloseEvent& event) {
            // Closed with the main window, it goes; closed on its own, it only hides.
            if (!event.CanVeto()) {
                event.Skip();
                return;
            }
            event.Veto();
            hide();
        });
    }
    secondCanvas->actMolIndex = mainCanvas->actMolIndex;
    Set_Title();
    secondCanvas->actMol = docList->ItemAt(secondCanvas->actMolIndex);
    secondFrame->Show(true);
    canvas = secondCanvas;
    // Titled by its document now that it is the current view (closing it made the main view current).
    Set_Title();
    // The view is drawn at its size and projection as shown, from its own drawable.
    if (auto* view = dynamic_cast<kxGLCanvas*>(secondCanvas); view && view->MakeCurrent()) {
        Change_Persp(perspective);
        wxSizeEvent size;
        view->OnSize(size);
    }
    if (app) app->Adjust_Menus();
    DrawFrame();
}

static_assert(kxEsffTrajectoryCommand == ID_TRAJ_CONTROL, "the ESFF module opens the trajectory control");

void korvixFrame::OpenInputDialog(int id, KorvixMolecule* doc, const wxString& title)
{
    // Each opening starts from the defaults (and, for GAMESS-US, from what the file said).
    std::map<KorvixMolecule*, wxDialog*>& dialogs = inputDialogs_[id];
    if (auto it = dialogs.find(doc); it != dialogs.end()) {
        if (auto* esff = dynamic_cast<esffExport*>(it->second))
            if (std::unique_ptr<Property> curves = esff->TakeCurveWindow()) esffCurves_[doc].push_back(std::move(curves));
        it->second->Hide();
        it->second->Destroy();
        dialogs.erase(it);
    }
    wxCommandEvent first(wxEVT_NULL, 0);
    wxDialog* dialog = nullptr;
    switch (id) {
    case ID_MODULE_GAUSSIAN: {
        auto* gauss = new gaussExport(this, doc, title);
        gauss->Init_G98(first);
        dialog = gauss;
        break;
    }
    case ID_MODULE_GAMESS_US: {
        auto* gamess = new gamssExport(this, doc, title);
        gamess->Init(first);
        dialog = gamess;
        break;
    }
    case ID_MODULE_LMTO: {
        auto* lmto = new lmtoExport(this, doc, title);
        lmto->Init_LMTO(first);
        dialog = lmto;
        break;
    }
    case ID_MODULE_EHT:
        dialog = new ehtExport(this, doc, title);
        break;
    default:
        dialog = new esffExport(this, doc, title);
        break;
    }
    dialogs[doc] = dialog;
    dialog->Show();
}

void korvixFrame::PropsShowMeAll(bool show)
{
    if (auto* window = dynamic_cast<Property*>(curProperty)) window->ShowUnraised(show);
}

void korvixFrame::Close_ModuleDialog(wxCommandEvent& event)
{
    if (event.GetId() == ID_SECOND_WINDOW_CLOSE && secondFrame) {
        secondFrame->Hide();
        // The menus and the commands act on the document shown: with the second window gone, on
        // the main view's.
        if (canvas == secondCanvas && mainCanvas) {
            canvas = mainCanvas;
            if (kxGLCanvas* view = View()) view->MakeCurrent();
            Set_Title();
        }
    }
    if (event.GetId() == ID_QC_MODULE_CLOSE)
        if (KorvixMolecule* doc = Get_Actmol(); doc && doc->qcModule) doc->qcModule->ToggleCell(ID_QC_CLOSE);
    Refresh();
    if (app) app->Adjust_Menus();
}

// ------------------------------------------------------------------ miscellaneous

void korvixFrame::Do_Diverses(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case wxID_UNDO:
        // The undo redraws and sets the menus itself.
        if (KorvixMolecule* doc = Get_Actmol()) doc->do_un();
        break;
    case ID_RESTORE_ORIENTATION:
        if (canvas && canvas->actMolIndex >= 0) {
            canvas->actMol = docList->ItemAt(canvas->actMolIndex);
            kxRestoreOrientation(canvas->actMol);
        }
        DrawFrame();
        break;
    case ID_LINK_MOVEMENT:
    case ID_UNLINK_MOVEMENT:
        linkWindows = !linkWindows;
        if (app) app->Adjust_Menus();
        break;
    case ID_SHOW_SELECTION:
        showSelection = !showSelection;
        DrawFrame();
        break;
    case ID_SPECTRUM_PHONON:
        kxGetUi().Message("Soon to come");
        break;
    case ID_DIFFRACTION_XRAY:
        if (diffractDialog) diffractDialog->Destroy();
        diffractDialog = nullptr;
        if (KorvixMolecule* doc = canvas ? canvas->actMol : nullptr)
            if (doc->curMol >= 0 && size_t(doc->curMol) < doc->mols.GetCount())
                diffractDialog = new diffract(this, doc, doc->mols.Item(size_t(doc->curMol)), true);
        break;
    case ID_CLEAR_SELECTION:
        if (!Get_Actmol()) break;
        Clear_Selection();
        handleMode = -1;
        UpdatePickInfo();
        DrawFrame();
        break;
    case ID_MOLECULE_INFO:
        ToggleInfoWindow();
        break;
    case ID_MOLECULE_INFO_CLOSE:
        if (KorvixMolecule* doc = canvas ? canvas->actMol : nullptr) {
            auto it = infoWindows_.find(doc);
            if (it != infoWindows_.end()) it->second->Hide();
        }
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------------ preferences, colour, help

void korvixFrame::Open_PrefDial(wxCommandEvent&)
{
    if (!prefsFrame) return;
    const KorvixMolecule* doc = Get_Actmol();
    if (!prefsFrame->molZoomChoice) prefsFrame->PrefDial();
    prefsFrame->Set_Prefs(doc ? doc->prefsIndex : 0);
    prefsFrame->Show();
}

void korvixFrame::Open_AtPrefDial(wxCommandEvent&)
{
    if (!atomPrefs) return;
    if (!atomPrefDialog) atomPrefDialog = new AtomPrefDial(this, atomPrefs.get(), smallScreen);
    atomPrefDialog->Show();
}

void korvixFrame::ChooseColor(wxCommandEvent&)
{
    if (!canvas) return;
    wxColourData data;
    data.SetChooseFull(true);
    for (int k = 0; k < 16; ++k) data.SetCustomColour(k, wxColour(16 * k, 16 * k, 16 * k));
    const wxColour start(static_cast<unsigned char>(canvas->bgColor[0] * 255),
                         static_cast<unsigned char>(canvas->bgColor[1] * 255),
                         static_cast<unsigned char>(canvas->bgColor[2] * 255), 255);
    data.SetCustomColour(8, start);
    data.SetColour(start);
    if (!runColourDialog || !runColourDialog(data)) return;
    const wxColour chosen = data.GetColour();
    canvas->bgColor[0] = chosen.Red() / 255.0;
    canvas->bgColor[1] = chosen.Green() / 255.0;
    canvas->bgColor[2] = chosen.Blue() / 255.0;
    Refresh();
}

void korvixFrame::HelpMe(wxCommandEvent&)
{
    wxMenuBar* bar = GetMenuBar();
    wxMenuItem* item = bar ? bar->FindItem(wxID_HELP) : nullptr;
    if (item && item->IsCheckable()) item->Check(!item->IsChecked());
}

// ------------------------------------------------------------------ quitting, drawing, titles

void korvixFrame::OnExit(wxCommandEvent&)
{
    // Each document changed since it was opened or saved is asked about, in list order; Cancel (or
    // a save that does not happen) keeps the program running.
    for (int k = 0; docList && k < docList->CountItems(); ++k)
        if (!MayLoseChanges(docList->ItemAt(k), "before Korvix quits")) {
            Set_Title();
            return;
        }
    // The active document stops turning; the others are left as they are.
    if (KorvixMolecule* doc = canvas ? canvas->actMol : nullptr) {
        doc->running = false;
        doc->StartStop();
    }
    // defaults_pref is written on quitting only when there is none yet.
    Quit_Prefs(this);
    Hide();
    // A run without a person has nothing left to keep: the files it writes are written.
    if (auto* running = dynamic_cast<kxApp*>(app); running && running->batch) running->EndBatchRun();
    Destroy();
}

void korvixFrame::Set_Title()
{
    const mol* r = canvas && canvas->actMolIndex >= 0 ? KorvixFrameCurrent(canvas->actMol) : nullptr;
    if (!r)
        SetTitle(kxMainTitle());
    else if (canvas == mainCanvas)
        SetTitle(kxMainTitle(NameOf(r)));
    else if (secondFrame)
        secondFrame->SetTitle(kxSecondTitle(NameOf(r)));
}

void korvixFrame::ToggleInfoWindow()
{
    KorvixMolecule* doc = canvas ? canvas->actMol : nullptr;
    const mol* r = KorvixFrameCurrent(doc);
    if (!r) return;
    auto it = infoWindows_.find(doc);
    if (it == infoWindows_.end()) {
        const wxString info = kxDocumentInfo(*doc);
        auto* dialog = new wxDialog(this, wxID_ANY, NameOf(r) + " Info", wxDefaultPosition, wxDefaultSize,
                                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        auto* outer = new wxBoxSizer(wxVERTICAL);
        auto* text = new wxTextCtrl(dialog, wxID_ANY, info, wxDefaultPosition, wxDefaultSize,
                                    wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
        // As large as the text needs, up to most of the screen; longer text scrolls.
        wxClientDC measure(text);
        measure.SetFont(text->GetFont());
        int textW = 0, textH = 0;
        measure.GetMultiLineTextExtent(info.empty() ? wxString("M") : info, &textW, &textH);
        const wxRect screen = wxDisplay(0u).GetClientArea();
        const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, text);
        const wxSize want(std::clamp(textW + scrollBar + 30, 200, screen.width * 3 / 4),
                          std::clamp(textH + scrollBar + 20, 100, screen.height * 3 / 4));
        text->SetMinSize(want);
        outer->Add(text, 1, wxALL | wxEXPAND, 5);
        // Close hides the window as the menu entry does, and the entry reads "Show" again.
        outer->Add(new wxButton(dialog, wxID_CANCEL, "Close"), 0, wxALIGN_RIGHT | wxALL, 5);
        dialog->Bind(wxEVT_BUTTON, [this, dialog](wxCommandEvent& event) {
            if (event.GetId() != wxID_CANCEL) return event.Skip();
            dialog->Hide();
            if (app) app->ChangeModLabel("Show Molecule Info", ID_MOLECULE_INFO);
        });
        dialog->SetSizerAndFit(outer);
        const wxSize size = dialog->GetSize();
        dialog->Move(Get_OptPosition(size.GetWidth(), size.GetHeight()));
        infoWindows_[doc] = dialog;
        dialog->Show();
        if (app) app->ChangeModLabel("Hide Molecule Info", ID_MOLECULE_INFO);
    } else if (it->second->IsShown()) {
        if (app) app->ChangeModLabel("Show Molecule Info", ID_MOLECULE_INFO);
        it->second->Hide();
    } else {
        RefreshInfoWindow(doc);
        it->second->Show();
        if (app) app->ChangeModLabel("Hide Molecule Info", ID_MOLECULE_INFO);
    }
}

void korvixFrame::RefreshInfoWindow(KorvixMolecule* doc)
{
    auto it = infoWindows_.find(doc);
    if (it == infoWindows_.end() || !doc) return;
    for (wxWindow* child : it->second->GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) text->ChangeValue(kxDocumentInfo(*doc));
}

void korvixFrame::ScreenRects(kxRect* main, int* menuBottom, kxRect* area)
{
    const wxRect r = kxOuterRectOf(this);
    *main = {r.x, r.y, r.width, r.height};
    // The client area starts below the menu bar (a hidden window has not placed it yet: then the
    // bar is as high as the toolkit makes it).
    *menuBottom = IsShown() ? ClientToScreen(wxPoint(0, 0)).y
                            : r.y + (GetMenuBar() ? GetMenuBar()->GetBestSize().y : 0);
    const wxRect a = kxWorkAreaOf(this);
    *area = {a.x, a.y, a.width, a.height};
}

wxPoint korvixFrame::Get_OptPosition(int width, int height)
{
    kxRect main, area;
    int menuBottom = 0;
    ScreenRects(&main, &menuBottom, &area);
    const kxRect p = kxPlaceWindow(main, menuBottom, area, width, height);
    return wxPoint(p.x, p.y);
}

bool korvixFrame::PlaceToolWindow(wxTopLevelWindow* window, bool showing, bool amongShown,
                                  const std::vector<wxTopLevelWindow*>& together)
{
    // A run without a person (a script ending in quit, or a hidden main window) has no menu bar
    // to keep free, and its windows keep the places and sizes the pictures it saves were made at.
    if (!window || window == this || !IsShown() || hideWindow) return false;
    kxRect main, area;
    int menuBottom = 0;
    ScreenRects(&main, &menuBottom, &area);
    // The window's outer frame: once the window manager has framed the window, its title bar and
    // borders are part of the window's size.
    const wxRect now = kxOuterRectOf(window);
    const kxRect at{now.x, now.y, now.width, now.height};
    const wxSize frameExtra = now.GetSize() - window->GetClientSize();
    // What its contents ask for, the frame around them added: the toolkit keeps a window no larger
    // than the screen, and a window made at a fixed size loses to the title bar what its controls
    // needed, so a window that fits may still hold more than it shows.
    const wxSize content = kxContentSizeOf(window);
    wxSize need = now.GetSize();
    if (!kxScrolledPaneOf(window)) need.IncTo(content + frameExtra);
    // The windows already shown; a window that shows is placed where it covers none of them when
    // the screen has room for that, else where it covers least of them.
    std::vector<kxRect> taken;
    if (amongShown)
        for (wxWindow* w : wxTopLevelWindows)
            if (w != this && w != window && w->IsShown() && !w->IsBeingDeleted()) {
                const wxRect r = kxOuterRectOf(w);
                taken.push_back({r.x, r.y, r.width, r.height});
            }
    // A dialog with no free place goes where it covers least of them (a module opened with another
    // of its size would stand exactly over it). A plot window and its control keep off each other
    // by their own rule, and with no free place a frame goes where it would go alone.
    const bool leastCovered = dynamic_cast<wxDialog*>(window) != nullptr;
    kxRect p = leastCovered ? kxPlaceToolDialogAmong(main, menuBottom, area, need.x, need.y, taken)
                            : kxPlaceWindowAmong(main, menuBottom, area, need.x, need.y, taken);
    if (!leastCovered && kxCoveredArea(p, taken) > 0) p = kxPlaceWindow(main, menuBottom, area, need.x, need.y);
    // The windows that opened with it (a crystal module and the Surface module of its charge
    // density) are one task: where the windows of other tasks leave no free place, it keeps off
    // its partners first, as it does when they open alone (from the command line).
    std::vector<kxRect> partners;
    if (amongShown)
        for (wxTopLevelWindow* w : together)
            if (w && w != this && w != window && w->IsShown() && !w->IsBeingDeleted()) {
                const wxRect r = kxOuterRectOf(w);
                partners.push_back({r.x, r.y, r.width, r.height});
            }
    if (leastCovered) p = kxPlaceToolDialogWith(main, menuBottom, area, need.x, need.y, taken, partners);
    const bool tooLarge = p.w < need.x || p.h < need.y;
    // As it shows (later its own code may size its contents after it), a window too small for
    // its controls grows to hold them.
    const bool tooSmall = showing && (need.x > now.width || need.y > now.height);
    if (kxWindowPlacedWell(at, main, menuBottom, area) && !tooLarge && !tooSmall) {
        // Placed well, it stays, unless it covers more of the windows that opened with it than
        // the place found, or covers a shown window and the place found is free (for a dialog:
        // covers less of them).
        const kxRect there{p.x, p.y, now.width, now.height};
        const long coversPartners = kxCoveredArea(at, partners), coversPartnersThere = kxCoveredArea(there, partners);
        const long covers = kxCoveredArea(at, taken), coversThere = kxCoveredArea(there, taken);
        if (coversPartners != coversPartnersThere) {
            if (coversPartners < coversPartnersThere) return false;
        } else if (leastCovered ? covers <= coversThere : covers == 0 || coversThere > 0) {
            return false;
        }
    }
    if (tooLarge) {
        // Larger than the room: its contents scroll inside it, so that every control stays in
        // reach, and the window takes the room.
        kxScrollContents(window);
        const wxSize least = window->GetMinSize();
        if (least.x > p.w || least.y > p.h)
            window->SetMinSize(wxSize(std::min(least.x, p.w), std::min(least.y, p.h)));
        kxResizeWindow(window, wxRect(p.x, p.y, p.w, p.h), frameExtra);
    } else if (tooSmall) {
        kxResizeWindow(window, wxRect(p.x, p.y, need.x, need.y), frameExtra);
    } else {
        window->Move(p.x, p.y);
    }
    // Whether the shown windows moved a dialog off the place it takes alone.
    if (taken.empty() || !leastCovered) return false;
    const kxRect alone = kxPlaceWindow(main, menuBottom, area, need.x, need.y);
    return p.x != alone.x || p.y != alone.y;
}

void korvixFrame::FitToolWindow(wxTopLevelWindow* window, const wxRect& frame)
{
    if (!window || window == this) return;
    // Its frame counted whole (on a screen scaled by 2 it may end a pixel past the toolkit's size).
    const wxSize frameExtra = kxOuterRectOf(window).GetSize() - window->GetClientSize();
    const wxSize content = kxContentSizeOf(window);
    const bool cramped = content.x + frameExtra.x > frame.width || content.y + frameExtra.y > frame.height;
    if (cramped && !kxScrolledPaneOf(window))
        kxScrollContents(window);
    // The least size the window was made with is its contents' size, which it no longer needs.
    window->SetSizeHints(wxDefaultSize);
    kxResizeWindow(window, frame, frameExtra);
}
