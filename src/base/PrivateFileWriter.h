// The program's one writer of files.
#pragma once

#include <wx/string.h>

#include <string>

// The one writer of every file the program writes (exports, saves, prints, pictures, property
// data, preference files). It writes through a temporary file beside the target, which replaces
// the target only on Commit, so the old file stays whole when anything fails. The text is kept in
// memory until Commit, which writes it, syncs it and renames it over the target with the
// terminating signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) held back: a run stopped while a file is
// written stops once the file is whole, and leaves no temporary file. Destroying an uncommitted
// writer leaves nothing behind. A preference file is private to its owner (0600); a file a user
// saves (`kxFileAccess::User`) gets the mode of the file it replaces, or 0666 less the umask when
// it is new, as any other program would give it.
//
// A path that is a symbolic link is written through to the file it names (the temporary file
// goes beside that file), so the link stays a link. A file with further hard links keeps its
// identity: once the whole text stands in the temporary file, it is written into the file in
// place; should that fail, the temporary file is kept and the message names it.
enum class kxFileAccess { Private, User };

class PrivateFileWriter {
public:
    explicit PrivateFileWriter(kxFileAccess access = kxFileAccess::Private) : access_(access) {}
    ~PrivateFileWriter();
    PrivateFileWriter(const PrivateFileWriter&) = delete;
    PrivateFileWriter& operator=(const PrivateFileWriter&) = delete;

    // False when no temporary file can be made beside `path` (no folder, no permission, a
    // read-only disk).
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
    // Writes, syncs and renames over the target; false (target untouched, no temporary file
    // left) when any write failed.
    bool Commit();
    // After a failed Open or Commit: the system's reason ("No space left on device", ...).
    wxString Reason() const;
    // After a failed Open or Commit: which file could not be written and why, for the person.
    wxString FailureMessage() const;

    // Tests: called inside Commit once the temporary file is whole, before it replaces the target.
    static void SetCommitHook(void (*hook)());

private:
    void Discard();
    void Fail(int error);
    bool WriteTemporary();
    kxFileAccess access_;
    bool open_ = false;
    bool sync_ = true;
    bool failed_ = false;
    int error_ = 0;
    bool folderMissing_ = false;
    wxString shown_;         // the path as the caller gave it
    std::string target_;     // the file written: the path with its symbolic links followed
    std::string temp_;
    std::string keptCopy_;   // a complete copy left behind when an in-place write failed
    std::string buffer_;
};

// The whole new content of the file at `path`, through the writer above (a file the user saves).
// False when it could not be written; `failure` then holds the message naming the file and the
// system's reason.
bool kxWriteTextFile(const wxString& path, const std::string& bytes, wxString* failure = nullptr);
bool kxWriteTextFile(const wxString& path, const wxString& text, wxString* failure = nullptr);

// A whole file that another program made (`made`, beside the target) takes the place of the file
// at `path` as the writer above would write it: links followed, the mode of the file replaced,
// renamed over it, or written into it when it has further names or stands on another disk. `made`
// is gone afterwards. False, with the message in `failure`, when the file could not be replaced.
bool kxPlaceFinishedFile(const std::string& made, const wxString& path, wxString* failure = nullptr);
