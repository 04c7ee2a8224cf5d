// A property window's core with the element table and a recorder for its messages, for the
// tests of the property readers.
#pragma once

#include "plot/PropertyModel.h"

#include "base/kxUi.h"
#include "document/kxCore.h"
#include "preferences/AtomPrefs.h"
#include "support/TestSupport.h"

#include <memory>
#include <vector>

struct PropertyWorld {
    PropertyWorld()
    {
        core.prefsDir = wxString(dir.path()) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
    }
    kxPropertyModel& Model()
    {
        if (!model) model = std::make_unique<kxPropertyModel>(&core, nullptr);
        return *model;
    }
    kxScopedRecorder rec;
    TempDir dir;
    kxCore core;
    std::unique_ptr<kxPropertyModel> model;
};

inline std::vector<wxString> Names(const wxArrayString& a) { return std::vector<wxString>(a.begin(), a.end()); }
