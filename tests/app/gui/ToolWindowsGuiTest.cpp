// Every window the menus or a file open, from its start state, on a screen without a window
// manager: it leaves the main window's menu bar free, lies whole on the screen with its Close
// button, and goes by Escape and by that button. The test runs on whatever screen it is given;
// ctest runs it on 1280 x 1024 and on 1024 x 768 too.
#include "app/gui/MainWindowFixture.h"

#include "app/CommandLine.h"
#include "app/gui/kxToolWindows.h"
#include "document/kxFrameOps.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
}

// Escape as the keyboard delivers it: to the window's focused control, first as a hook event.
void PressEscape(wxWindow* window)
{
    wxWindow* at = wxWindow::FindFocus();
    if (!at || wxGetTopLevelParent(at) != window) at = window;
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(at);
    at->GetEventHandler()->ProcessEvent(key);
}

class ToolWindows : public MainWindow {
protected:
    // The dialogs as start-up makes them for this screen: reduced on a low one.
    void SetUp() override
    {
        MainWindow::SetUp();
        frame->smallScreen = kxDialogLevel(0, Screen().height);
    }
    wxRect MenuBarRect() const { return frame->GetMenuBar()->GetScreenRect(); }
    wxRect Screen() const
    {
        const int index = wxDisplay::GetFromWindow(frame);
        return wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    }
    // The window's place against the menu bar and the screen, and its Close button on the screen.
    void CheckPlace(wxTopLevelWindow* w, const std::string& what)
    {
        SCOPED_TRACE(what + " / " + w->GetTitle().ToStdString());
        const wxRect r = w->GetRect(), bar = MenuBarRect(), screen = Screen();
        EXPECT_FALSE(r.Intersects(bar)) << "at " << r.x << "," << r.y << " " << r.width << "x" << r.height
                                        << ", the menu bar " << bar.x << "," << bar.y << " " << bar.width << "x"
                                        << bar.height;
        EXPECT_TRUE(screen.Contains(r)) << "at " << r.x << "," << r.y << " " << r.width << "x" << r.height
                                        << " on " << screen.width << "x" << screen.height;
        ++placed[w->GetTitle().ToStdString()];
        if (w == frame->secondFrame) return;  // a view, left by its menu entry
        wxButton* close = kxCloseButtonOf(w);
        ASSERT_NE(close, nullptr) << "no Close button";
        EXPECT_TRUE(close->IsShownOnScreen());
        EXPECT_TRUE(screen.Contains(close->GetScreenRect()))
            << "Close at " << close->GetScreenRect().x << "," << close->GetScreenRect().y;
    }
    std::set<wxTopLevelWindow*> Shown() const
    {
        std::set<wxTopLevelWindow*> out;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* t = dynamic_cast<wxTopLevelWindow*>(w); t && t != frame && t->IsShown()) out.insert(t);
        return out;
    }
    // Fires every enabled entry of the menu bar but the File menu and the documents' entries; each
    // window that shows is checked, left by Escape, opened again by its entry and left by Close.
    void Sweep(const std::string& document)
    {
        menus.Adjust_Menus();
        std::vector<std::pair<int, std::string>> entries;
        for (size_t m = 1; m < menus.menuBar->GetMenuCount(); ++m)
            Collect(menus.menuBar->GetMenu(m), menus.menuBar->GetMenuLabelText(m).ToStdString(), entries);
        for (const auto& [id, path] : entries) {
            menus.Adjust_Menus();
            wxMenuItem* item = menus.menuBar->FindItem(id);
            if (!item || !item->IsEnabled()) continue;
            const std::set<wxTopLevelWindow*> before = Shown();
            modalSeen.clear();
            Fire(id);
            Settle();
            for (const std::string& m : modalSeen) ++placed[m];
            for (wxTopLevelWindow* w : Shown()) {
                if (before.count(w)) continue;
                const std::string what = document + ": " + path;
                CheckPlace(w, what);
                if (w == frame->secondFrame) {
                    w->Hide();
                    continue;
                }
                wxWeakRef<wxTopLevelWindow> ref(w);
                PressEscape(w);
                Settle();
                EXPECT_TRUE(!ref || !ref->IsShown()) << what << ": Escape left \"" << w->GetTitle() << "\" open";
                if (ref && ref->IsShown()) ref->Hide();
                // The same window again, through its entry, and its Close button.
                if (!ref) continue;
                menus.Adjust_Menus();
                if (!menus.menuBar->FindItem(id)->IsEnabled()) continue;
                Fire(id);
                Settle();
                if (!ref || !ref->IsShown()) continue;
                wxButton* close = kxCloseButtonOf(ref);
                if (!close) continue;
                Press(close, close->GetId());
                Settle();
                EXPECT_TRUE(!ref || !ref->IsShown()) << what << ": Close left \"" << w->GetTitle() << "\" open";
                if (ref && ref->IsShown()) ref->Hide();
            }
        }
    }
    void Collect(wxMenu* menu, const std::string& path, std::vector<std::pair<int, std::string>>& out)
    {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator()) continue;
            const std::string here = path + " > " + item->GetItemLabelText().ToStdString();
            if (item->IsSubMenu()) {
                Collect(item->GetSubMenu(), here, out);
                continue;
            }
            const int id = item->GetId();
            if (id >= ID_MOLECULE_FIRST && id <= ID_MOLECULE_LAST) continue;
            out.emplace_back(id, here);
        }
    }
    void CloseAll()
    {
        while (frame->Get_Actmol()) kxOps(frame).CloseDocument(frame->Get_Actmol());
        for (wxTopLevelWindow* w : Shown())
            if (!dynamic_cast<wxDialog*>(w) || !static_cast<wxDialog*>(w)->IsModal()) w->Hide();
        Settle();
    }

    // A modal window waits in a loop of its own: a timer finds it there, checks it and presses
    // Escape; a window that Escape does not end is ended, and the test fails.
    void WatchModals()
    {
        modalTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* w : wxTopLevelWindows) {
                auto* d = dynamic_cast<wxDialog*>(w);
                if (!d || !d->IsModal() || !d->IsShown()) continue;
                const std::string title = d->GetTitle().ToStdString();
                modalSeen.push_back(title);
                CheckPlace(d, "modal");
                PressEscape(d);
                if (d->IsModal()) {
                    ADD_FAILURE() << "Escape left the modal \"" << title << "\" open";
                    d->EndModal(wxID_CANCEL);
                }
                return;
            }
        });
        modalTimer.Start(50);
    }

    wxTimer modalTimer;
    std::vector<std::string> modalSeen;
    std::map<std::string, int> placed;
};

}  // namespace

// Windows of every kind of document: each menu entry that is enabled, fired from the start state.
TEST_F(ToolWindows, EveryWindowTheMenusOpenLeavesTheMenuBarFreeAndGoesByEscapeAndClose)
{
    WatchModals();
    Sweep("no document");
    const char* files[] = {
        "../../examples/benzene.xyz", "cif/AlB2.cif", "gaussian/H2O_gau_vib.out", "xyz/ethanol-two-frames.xyz",
        "vasp/CHGCAR-spin",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(kxCharFileOpen(frame, TestData(file), 0));
        Settle();
        Sweep(file);
        CloseAll();
    }
    // Benzene and ethanol: the entries of two documents.
    ASSERT_TRUE(kxCharFileOpen(frame, SourceDir() + "/examples/benzene.xyz", 0));
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("import/mdl/ethanol.mol"), 0));
    Sweep("two molecules");
    CloseAll();
    modalTimer.Stop();
    // The windows named in the reports about this, among others.
    for (const char* title : {"Preferences", "Atom Preferences", "Pelto"}) {
        bool seen = false;
        for (const auto& p : placed) seen = seen || p.first.find(title) != std::string::npos;
        EXPECT_TRUE(seen) << title;
    }
    EXPECT_GT(placed.size(), 30u);
}

// The windows a file opens: a band structure's property window and its control window.
TEST_F(ToolWindows, PropertyWindowsOfABandFileLeaveTheMenuBarFree)
{
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("vasp/si-bands/vasprun.xml"), 0));
    Settle();
    const std::set<wxTopLevelWindow*> shown = Shown();
    EXPECT_GE(shown.size(), 2u);
    for (wxTopLevelWindow* w : shown) {
        const wxRect r = w->GetRect(), bar = MenuBarRect();
        EXPECT_FALSE(r.Intersects(bar)) << w->GetTitle() << " at " << r.x << "," << r.y;
        EXPECT_TRUE(Screen().Contains(r)) << w->GetTitle() << " at " << r.x << "," << r.y << " " << r.width << "x"
                                          << r.height;
    }
}
