// Shared set-up of the preference tests: a fresh preference folder on a bare main window, and the
// decimal-separator flags as start-up sets them for the locale the suite runs under.
#pragma once

#include "document/kxCore.h"
#include "model/AddHelp.h"
#include "preferences/AtomPrefs.h"
#include "support/TestSupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class ScopedDecimalProbe {
public:
    ScopedDecimalProbe() : coma_(need_coma_replace), point_(need_point_replace), output_(need_output_coma_replace)
    {
        SetNeedComaReplace(false);
        SetNeedPointReplace(false);
        ProbeDecimalSeparator();
    }
    ~ScopedDecimalProbe()
    {
        SetNeedComaReplace(coma_);
        SetNeedPointReplace(point_);
        SetNeedOutputComaReplace(output_);
    }

private:
    bool coma_, point_, output_;
};

// A bare main window whose preference folder is a fresh temporary folder.
struct PrefsFolder {
    PrefsFolder() { core.prefsDir = wxString(dir.path()) + "/"; }
    std::string file(const std::string& name) const { return dir.file(name); }
    // The preferences as start-up makes them, with the given write flags.
    AtomPrefs& Make(int writeFlags)
    {
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, writeFlags, -1);
        return *core.atomPrefs;
    }

    ScopedDecimalProbe probe;
    TempDir dir;
    kxCore core;
};

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

inline bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

inline int Mode(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Preferences read from a defaults file of the given text.
inline preference& ReadDefaults(PrefsFolder& folder, const std::string& text)
{
    WriteFile(folder.file("defaults_pref"), text);
    return *folder.Make(1).prefsData->Return_Prefs(0);
}

inline void AddPath(preference& set, unsigned int key, const char* text)
{
    auto entry = std::make_unique<_pathchar_d>();
    entry->key = key;
    entry->path = text;
    set.pathL.push_back(std::move(entry));
}

// A text with decimal commas (written under a decimal-comma locale) turned into points, so that one
// expectation serves both locales.
inline std::string Pointed(std::string text)
{
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}
