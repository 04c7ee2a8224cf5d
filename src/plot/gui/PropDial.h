// PropDial: one page of the property window, a panel built from the page's PageState. Every
// widget event is copied into the state, the page's handler runs on the state, and the widgets
// are set from the state again; the redraws a handler asks for go to the window.
#pragma once

#include "plot/PropertyModel.h"

#include <wx/panel.h>

#include <functional>
#include <vector>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxNotebook;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

class PropDial : public wxPanel {
public:
    // `book` is the window's notebook, the panel's parent; the page must be set up (it has its
    // PageState). Neither the model nor the page is owned.
    PropDial(wxNotebook* book, kxPropertyModel* model, kxPropPage* page, int sizerBorder = 3);
    ~PropDial() override = default;

    // Sets every widget from the page's state.
    void SyncToWidgets();
    // Copies the widgets' texts, boxes, selections and focus into the page's state.
    void ReadFromWidgets();

    kxPropPage* Page() const { return page_; }
    // The page's data go away (the window closes the page or is destroyed): the panel no longer
    // acts on events.
    void Detach()
    {
        model_ = nullptr;
        page_ = nullptr;
        onRedraw = nullptr;
        beforeAction = nullptr;
    }

    // Called before a button or box of the page acts: the window reads the states of its other
    // pages and controls, which the handler's redraw shows again.
    std::function<void()> beforeAction;
    // Told of the redraws the handlers ask for; the window draws.
    std::function<void(PropDial&, const kxPropRedraw&)> onRedraw;

    // The widgets, by the names the handlers know them.
    wxNotebook* book = nullptr;
    wxNotebook* innerBook = nullptr;
    wxCheckBox *firstRangeCheck = nullptr, *firstSelectionCheck = nullptr, *drawIntoFirstCheck = nullptr,
               *drawBesideFirstCheck = nullptr, *markAtomCheck = nullptr;
    wxChoice* orbitalChoice = nullptr;
    wxButton *mergeButton = nullptr, *saveButton = nullptr, *syncButton = nullptr, *saveSingleButton = nullptr,
             *settingsScriptButton = nullptr;
    wxTextCtrl *xMinText = nullptr, *xMaxText = nullptr, *x2MinText = nullptr, *x2MaxText = nullptr,
               *thresholdText = nullptr;
    wxChoice* unitChoice = nullptr;
    wxCheckBox *relFermiCheck = nullptr, *showFermiCheck = nullptr;
    wxTextCtrl* fermiText = nullptr;
    wxTextCtrl *yMinText = nullptr, *yMaxText = nullptr, *y2MinText = nullptr, *y2MaxText = nullptr;
    wxCheckBox *gridCheck = nullptr, *grid2Check = nullptr, *perAtomCheck = nullptr, *smoothCheck = nullptr;
    wxChoice* smoothChoice = nullptr;
    wxTextCtrl *titleText = nullptr, *xLabelText = nullptr, *yLabelText = nullptr, *x2LabelText = nullptr,
               *y2LabelText = nullptr;
    wxCheckBox *showTitleCheck = nullptr, *showXLabelCheck = nullptr, *showYLabelCheck = nullptr,
               *showX2LabelCheck = nullptr, *showY2LabelCheck = nullptr;
    wxCheckBox *showXTicsCheck = nullptr, *mirrorXTicsCheck = nullptr, *showXZeroCheck = nullptr,
               *showX2TicsCheck = nullptr, *showX2ZeroCheck = nullptr, *reverseXCheck = nullptr;
    wxCheckBox *showYTicsCheck = nullptr, *mirrorYTicsCheck = nullptr, *showYZeroCheck = nullptr,
               *showY2TicsCheck = nullptr, *showY2ZeroCheck = nullptr, *reverseYCheck = nullptr;
    wxButton *fitAllButton = nullptr, *fitX2Button = nullptr, *fitY2Button = nullptr, *fitXButton = nullptr,
             *fitYButton = nullptr, *redrawButton = nullptr, *resetRangeButton = nullptr;
    // Per curve slot.
    std::vector<wxStaticText*> classLabels, spinLabels, orbitalLabels, curveValueLabels;
    std::vector<wxListBox*> classLists, spinLists, orbitalLists;
    std::vector<wxCheckBox*> curveFillChecks, curveFlipChecks, curveIntegralChecks, curveDashedChecks,
        curveColourChecks;
    std::vector<wxButton*> curveShowButtons;

    // Every control with the state it shows (the test and the sync walk these).
    struct Binding {
        kxPropCtrl* state;
        wxWindow* widget;
    };
    std::vector<Binding> controls;
    std::vector<std::pair<kxPropList*, wxListBox*>> lists;
    std::vector<std::pair<kxPropChoice*, wxChoice*>> choices;

private:
    void BuildSettings(wxWindow* tab);
    void BuildCurveTab(int first);
    wxStaticText* Caption(wxWindow* parent, kxPropCtrl& c, wxPoint pos = wxDefaultPosition);
    wxTextCtrl* Entry(wxWindow* parent, kxPropCtrl& c);
    wxCheckBox* Check(wxWindow* parent, kxPropCtrl& c, wxPoint pos = wxDefaultPosition);
    wxButton* Button(wxWindow* parent, kxPropCtrl& c, wxPoint pos = wxDefaultPosition, wxSize size = wxDefaultSize);
    wxChoice* ChoiceCtrl(wxWindow* parent, kxPropChoice& c);
    wxListBox* List(wxWindow* parent, kxPropList& l, wxPoint pos);
    // Adds `w` to `sizer` with the page's border, when both exist.
    void Put(wxSizer* sizer, wxWindow* w, int flags = 0);

    void OnChoice(wxCommandEvent& event);
    void OnRangeText(wxCommandEvent& event);
    void OnListDoubleClick(wxCommandEvent& event);
    void OnSpin(wxCommandEvent& event);
    void OnOther(wxCommandEvent& event);
    void Finish(const kxPropRedraw& redraw);

    kxPropertyModel* model_;
    kxPropPage* page_;
    int border_;
    // Set while the widgets are made or set from the state: their own events are not the user's.
    bool syncing_ = false;
};
