// Long reads that the person can watch and stop. Opening a document is one read session; the
// code that walks a file's bytes says how far it is, now and then, and learns whether to go on.
// A session of a large file shows a progress bar with Cancel (kxUi::ReadProgress); once the person
// cancels, every read of the session ends at once and the opening keeps nothing of it.
#pragma once

#include <wx/string.h>

#include <cstdint>

class kxReadSession {
public:
    // `what` names the file for the progress bar. Sessions nest: an inner one joins the outer.
    explicit kxReadSession(const wxString& what);
    ~kxReadSession();
    kxReadSession(const kxReadSession&) = delete;
    kxReadSession& operator=(const kxReadSession&) = delete;
};

// The session's state, read by the inline check below.
extern uint64_t kxReadNextReport;
extern bool kxReadStopped;

// Files smaller than this read too quickly to be worth a progress bar.
const uint64_t kxReadWatchedSize = uint64_t(8) << 20;

// Reading has come to byte `done` of a text of `total` bytes. Cheap enough to call for every line:
// only every hundredth of a watched file does it reach the person. False once the person has
// stopped the session's reading.
bool kxReadGoesOnSlow(uint64_t done, uint64_t total);
inline bool kxReadGoesOn(uint64_t done, uint64_t total)
{
    if (kxReadStopped) return false;
    if (total < kxReadWatchedSize || (done < kxReadNextReport && done != 0)) return true;
    return kxReadGoesOnSlow(done, total);
}

// True when the person stopped the reading of the current session (or of the last one, after it
// ended; reading outside a session is never stopped).
bool kxReadWasStopped();
