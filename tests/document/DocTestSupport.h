// A bare main window for document tests: a kxCore whose main-window operations are recorded.
#pragma once

#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/kvoatom.h"

#include <wx/string.h>

#include <string>
#include <vector>

// Turns the main-window operations a document asks for into short text entries in calls, in the
// order they are made. Tests can compare these entries as strings, so changing a word or a space
// in one changes what they see.
class RecordingOps : public kxFrameOps {
public:
    std::vector<std::string> calls;
    // Counted apart, as a replay leaves no entry in calls.
    int replays = 0;
    bool rebuilt = false;
    KorvixMolecule* registerCellOn = nullptr;  // a box rebuild that registers a cell record

    // An atom appears by its number, a null atom as a dash.
    static std::string N(const kvo_atom* a) { return a ? std::to_string(a->GetNum()) : "-"; }

    void Adjust_Menus() override { calls.push_back("menus"); }
    void AppendMenu(const wxString& label, int id) override
    {
        calls.push_back("append " + std::to_string(id) + " " + label.ToStdString());
    }
    void CheckMenu(int id, bool on) override { calls.push_back((on ? "check " : "uncheck ") + std::to_string(id)); }
    void DrawFrame() override { calls.push_back("draw"); }
    void ReplayScript() override { ++replays; }
    void Handle_Bond(kvo_atom* i, kvo_atom* j, int type, int mode, int redraw, bool dynamic, bool useColour,
                     bool useRadScale, double radScale, rgbcolor* colour, int form) override
    {
        // A dynamic bond of atoms 1 and 2 with type 1, mode 0, scale 0.29 and form 0 gives "bond 1
        // 2 t1 m0 dyn scale29 f0". Adding 0.5 before the cut to int rounds a positive scale, since
        // 0.29 * 100 falls just below 29 in double. A colour is logged only if the flag is set and
        // the pointer is not null.
        calls.push_back("bond " + N(i) + " " + N(j) + " t" + std::to_string(type) + " m" + std::to_string(mode) +
                        (dynamic ? " dyn" : "") + (useColour && colour ? " colour" : "") +
                        (useRadScale ? " scale" + std::to_string(int(radScale * 100 + 0.5)) : "") + " f" +
                        std::to_string(form));
    }
    void Handle_Distance(kvo_atom* i, kvo_atom* j, int type, int mode, int) override
    {
        calls.push_back("distance " + N(i) + " " + N(j) + " m" + std::to_string(mode));
    }
    void Handle_Angle(kvo_atom* i, kvo_atom* j, kvo_atom* k, int, int mode, int) override
    {
        calls.push_back("angle " + N(i) + " " + N(j) + " " + N(k));
    }
    void Handle_Dihedral(kvo_atom* i, kvo_atom* j, kvo_atom* k, kvo_atom* l, int, int, int) override
    {
        calls.push_back("dihedral " + N(i) + " " + N(j) + " " + N(k) + " " + N(l));
    }
    void Handle_Symbols(kvo_atom* a) override { calls.push_back("symbols " + N(a)); }
    void Handle_Charge1(kvo_atom* a) override { calls.push_back("charge1 " + N(a)); }
    bool CellRestored(KorvixMolecule* doc) override;

    // Property windows: each read gives `pages` pages of the asked kind.
    int pages = 1;
    kxPropertyHost* NewPropertyWindow(KorvixMolecule*, const wxString& path, int kind, const wxArrayString&,
                                      int) override;
};

class FakeProperty : public kxPropertyHost {
public:
    FakeProperty(int pages, int kind) : pages_(pages), kind_(kind) {}
    int PageCount() const override { return pages_; }
    int LastPageKind() const override { return kind_; }
    bool Add_Property(const wxString&, const wxArrayString&, int kind, const wxString&) override
    {
        // Each added page raises the count, while LastPageKind keeps the kind given to the
        // constructor.
        ++pages_;
        added.push_back(kind);
        return true;
    }
    void Show() override { ++shown; }
    int shown = 0;
    std::vector<int> added;  // kinds of the pages added after the window was made

private:
    int pages_;
    int kind_;
};

// Defined down here because FakeProperty must be complete before one can be created, and inline so
// that several test files may include the header. The new object is handed over to the caller.
inline kxPropertyHost* RecordingOps::NewPropertyWindow(KorvixMolecule*, const wxString& path, int kind,
                                                        const wxArrayString&, int)
{
    calls.push_back("property window " + std::to_string(kind));
    return new FakeProperty(pages, kind);
}
