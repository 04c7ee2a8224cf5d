// kxCore: the non-widget half of the main window.
//
// korvixFrame derives from wxFrame and kxCore. Logic that is handed "the main window" takes a
// kxCore*, so it runs in tests on a bare kxCore that holds just the documents a test needs.
// kxCore holds the main window's data members and nothing that needs a widget.
#pragma once

class kxCore {
public:
    kxCore() = default;
    virtual ~kxCore() = default;
    kxCore(const kxCore&) = delete;
    kxCore& operator=(const kxCore&) = delete;
};
