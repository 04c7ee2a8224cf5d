// The program's one writer of files.
#pragma once

#include <wx/string.h>

#include <sys/types.h>

#include <string>

// The one writer of every file the program writes (exports, saves, prints, pictures, property
// data, preference files). The text is kept in memory until Commit, which writes it with the
// terminating signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) held back: a run stopped while a file is
// written stops once the file is whole, and leaves nothing behind. Destroying an uncommitted
// writer leaves nothing behind either.
//
// Commit writes the text to a temporary file beside the target, syncs it and renames it over the
// target, so the old file stays whole when anything fails. The temporary file is named after the
// target ("POSCAR.korvix-unfinished-save-Ab12Cd"): a run killed before the rename leaves a file
// that says what it is. The new file gets the owner and group
// of the file it replaces; a preference file is private to its owner (0600); a file a user saves
// (`kxFileAccess::User`) gets the mode of the file it replaces, or 0666 less the umask when it is
// new, as any other program would give it.
//
// A path that is a symbolic link is written through to the file it names (the temporary file
// goes beside that file), so the link stays a link. Where a rename cannot keep the file as it
// was, the file is written in place: a file with further hard links (which a rename would leave
// on the old text), a file whose owner or group the person may not give to a new file, and a
// writable file in a folder that takes no new files. Before anything changes, the room for the
// new text is reserved in the file (when it does not fit, the old file stays whole and the
// failure says so) and a synced copy of the old content is made beside the file, or, where the
// folder takes no new file or has no room for it, in a private folder of the temporary place
// ($TMPDIR, else /tmp). The copy goes once the new content is synced; a run killed meanwhile
// leaves it there. A write that fails part-way puts the old content back; should even that fail,
// the copy stays and the message names it.
enum class kxFileAccess { Private, User };

// Holds back the terminating signals for its life, as Commit does: a caller whose write is more
// than one file (a file another program made, then the folder that held its material) holds them
// until it has put everything in order. Holders nest; the outermost delivers a held signal.
class kxHeldSignals {
public:
    kxHeldSignals();
    ~kxHeldSignals();
    kxHeldSignals(const kxHeldSignals&) = delete;
    kxHeldSignals& operator=(const kxHeldSignals&) = delete;
};

class PrivateFileWriter {
public:
    explicit PrivateFileWriter(kxFileAccess access = kxFileAccess::Private) : access_(access) {}
    ~PrivateFileWriter();
    PrivateFileWriter(const PrivateFileWriter&) = delete;
    PrivateFileWriter& operator=(const PrivateFileWriter&) = delete;

    // False when the file cannot be written: no temporary file can be made beside `path` (no
    // folder, no permission, a read-only disk) and it is no file that can be written in place.
    bool Open(const wxString& path);
    bool IsOpened() const { return open_; }
    // Appends text, converted to UTF-8.
    void Write(const wxString& text);
    // Appends bytes as they are.
    void WriteRaw(const char* data, size_t size);
    // The bytes written so far, and a change of some of them (a header completed at the end).
    size_t Size() const { return buffer_.size(); }
    void Overwrite(size_t at, const std::string& bytes);
    // Files of a job folder written by the thousand are not synced one by one.
    void SkipSync() { sync_ = false; }
    // Writes the file as above; false (the old file whole, nothing left beside it) when any
    // write failed.
    bool Commit();
    // After a failed Open or Commit: the system's reason ("No space left on device", ...).
    wxString Reason() const;
    // After a failed Open or Commit: which file could not be written and why, for the person.
    wxString FailureMessage() const;

    // Tests: called inside Commit at the moment a kill hurts most: once the temporary file is
    // whole, before it replaces the target; for a file written in place, once the first half of
    // the new text stands in the file.
    static void SetCommitHook(void (*hook)());

private:
    enum class Route { Renamed, InPlace, Failed };
    void Discard();
    void Fail(int error);
    // `replaces`: whether a file is there, whose owner and group the new one gets.
    Route WriteTemporary(bool replaces, uid_t owner, gid_t group);
    bool WriteInPlace();
    int KeepCopy(const std::string& old);
    void DropCopy();
    kxFileAccess access_;
    bool open_ = false;
    bool sync_ = true;
    bool failed_ = false;
    int error_ = 0;
    bool folderMissing_ = false;
    bool folderClosed_ = false;  // a folder that exists but can hold no files (/proc)
    wxString shown_;         // the path as the caller gave it
    std::string target_;     // the file written: the path with its symbolic links followed
    std::string temp_;
    std::string copy_;        // the old content while a file is written in place
    std::string copyFolder_;  // the private folder holding it, when not beside the file
    std::string keptCopy_;   // the old content, left behind when it could not be put back
    std::string buffer_;
};

// The whole new content of the file at `path`, through the writer above (a file the user saves).
// False when it could not be written; `failure` then holds the message naming the file and the
// system's reason.
bool kxWriteTextFile(const wxString& path, const std::string& bytes, wxString* failure = nullptr);
bool kxWriteTextFile(const wxString& path, const wxString& text, wxString* failure = nullptr);

// A whole file that another program made (`made`, beside the target) takes the place of the file
// at `path` as the writer above would write it: links followed, the mode, owner and group of the
// file replaced, renamed over it, or written into it when a rename cannot keep the file as it was
// or it stands on another disk. `made` is gone afterwards. False, with the message in `failure`,
// when the file could not be replaced.
bool kxPlaceFinishedFile(const std::string& made, const wxString& path, wxString* failure = nullptr);
