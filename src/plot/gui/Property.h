// Property: the property window of a document. One object owning two top-level frames: the
// control frame ("PropertyControl: " and the document name) with the window-wide controls and the
// notebook of pages, and the plot frame ("Property: " and the document name) whose scrolled area
// holds every page's plot panel. The pages' data, controls and commands live in the model; this
// shows them and draws the pictures.
#pragma once

#include "document/kxFrameOps.h"
#include "plot/PropertyModel.h"

#include <wx/string.h>

#include <functional>
#include <memory>
#include <vector>

class KorvixMolecule;
class PropDial;
class kxWindowHost;
class plotwin;
class wxBookCtrlEvent;
class wxCheckBox;
class wxChoice;
class wxCloseEvent;
class wxCommandEvent;
class wxFrame;
class wxNotebook;
class wxScrolledWindow;
class wxStaticText;
class wxTextCtrl;
class wxWindowDestroyEvent;

class Property : public kxPropertyHost, public kxPropertyView {
public:
    // Reads the file (or the lines) of `kind` into pages; `subkind` non-zero takes the block
    // `data` made in memory instead. A window left without pages is never shown.
    Property(kxWindowHost* frame, KorvixMolecule* doc, const wxString& name, int kind, const wxArrayString& files,
             int mode, int subkind = 0, std::shared_ptr<_ldospd> data = nullptr);
    // Destroys both frames with every page and plot panel.
    ~Property() override;
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    // kxPropertyHost
    int PageCount() const override { return model_->PageCount(); }
    int LastPageKind() const override { return model_->LastPageKind(); }
    bool Add_Property(const wxString& path, const wxArrayString& lines, int kind,
                      const wxString& name = wxString()) override;
    void Show() override { PropsShowMeAll(true); }
    kxPropertyModel* PropModel() override { return model_.get(); }
    // A page for a block made in memory, selected; every page is redrawn and the window shown.
    kxPropPage* Add_Property(const wxString& name, std::shared_ptr<_ldospd> block, int kind, int subkind) override;

    kxPropertyModel& Model() { return *model_; }
    void RefreshAll(bool clear) { model_->RefreshAll(clear); }
    // Relabels every slot's "Class:" (0), "Spin:" (1) or "L:" (other) caption on every page.
    void SetPropLabel(int which, const wxString& text) override;
    // Shows or hides the plot area, the plot frame and the control frame, raising them.
    void PropsShowMeAll(bool show);
    // The same without raising them (the main window's show of the active document's window).
    void ShowUnraised(bool show);
    // The range the person dragged on the current plot into the selected page's range entries.
    void ReReadRangeFromPlot();

    // kxPropertyView
    void PlacePlots(const kxPropWindowLayout& layout) override;
    void SetPlotArea(const kxPropAreaLayout& area) override;
    void SyncPages(kxPropPage* page) override;
    void RepaintPlots() override;
    void RemovePage(int index) override;
    void HideWindow() override;
    void PageAdded(kxPropPage* page) override;
    bool AskMerge(const wxArrayString& targets, bool dosMerge, kxPropMergeChoice& choice) override;
    bool WritePagePicture(kxPropPage& page, const wxString& path, int thickness, wxString* failure) override;
    bool WriteAllPicture(const wxString& path, int thickness, wxString* failure) override;

    // The "Merge Properties" dialog; null: the modal dialog itself (a test answers instead).
    std::function<bool(const wxArrayString& targets, bool dosMerge, kxPropMergeChoice& choice)> runMergeDialog;

    wxFrame* controlFrame = nullptr;
    wxFrame* plotFrame = nullptr;
    wxScrolledWindow* plotArea = nullptr;
    wxNotebook* notebook = nullptr;
    wxStaticText* statusText = nullptr;
    wxTextCtrl* xDimText = nullptr;
    wxTextCtrl* yDimText = nullptr;
    wxCheckBox* flipCheck = nullptr;
    wxChoice* exportChoice = nullptr;
    // The page widgets, in notebook order.
    std::vector<PropDial*> dials;
    KorvixMolecule* molecule = nullptr;
    int building = 1;

private:
    // The control window shown over the plot window (the screen had no room beside it): the plot
    // window gives up the part the control covers; its pages scroll inside.
    void KeepControlOffPlot();
    // On a screen too low for the two side by side, the control stands below the plot: it follows
    // the plot there as the window manager frames and places them, taking the room left below.
    void KeepControlBelowPlot();
    bool controlBelow_ = false;
    bool following_ = false;
    // The place last asked for the control below the plot: a place the window manager or the
    // control's least size did not give is not asked for again (each answer would ask once more).
    wxRect askedBelow_;
    // Makes the widgets of the model's pages from `first` on and adds them to the notebook.
    void AddDials(size_t first);
    PropDial* DialOf(const kxPropPage* page) const;
    plotwin* PlotOf(const kxPropPage* page) const;
    // The window's own entries and boxes into the model, and back.
    void ReadWindowControls();
    void ShowWindowControls();
    // The message line with its text and colour.
    void ShowStatus();
    void OnButton(wxCommandEvent& event);
    void OnCheck(wxCommandEvent& event);
    void OnChoice(wxCommandEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnClose(wxCloseEvent& event);
    // A frame is being destroyed (with the window or before it, by the main window).
    void FrameGoing(wxWindowDestroyEvent& event);
    void DialRedraw(PropDial& dial, const kxPropRedraw& redraw);

    kxWindowHost* frame_;
    std::unique_ptr<kxPropertyModel> model_;
};
