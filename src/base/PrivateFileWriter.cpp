#include "base/PrivateFileWriter.h"

#include "base/kxUi.h"

#include <wx/strconv.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string LocalPath(const wxString& path)
{
    const wxCharBuffer buffer = path.fn_str();
    return buffer.data() ? std::string(buffer.data()) : std::string();
}

}  // namespace

PrivateFileWriter::~PrivateFileWriter() { Discard(); }

namespace {

// The mode a saved file gets: that of the file it replaces, else what open(2) gives a new file.
mode_t UserMode(const std::string& target)
{
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a path names once its symbolic links are followed; a link to a file not there yet
// names the file to be made. Empty for a loop of links.
std::string FollowLinks(std::string path)
{
    for (int step = 0; step < 40; ++step) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string link(size_t(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
        const ssize_t n = ::readlink(path.c_str(), &link[0], link.size());
        if (n <= 0 || size_t(n) >= link.size()) return path;
        link.resize(size_t(n));
        if (link[0] != '/') {
            const size_t slash = path.rfind('/');
            if (slash != std::string::npos) link = path.substr(0, slash + 1) + link;
        }
        path = link;
    }
    return std::string();
}

}  // namespace

void PrivateFileWriter::Fail(int error)
{
    if (!failed_) error_ = error;
    failed_ = true;
}

namespace {

void (*g_commitHook)() = nullptr;

// The signals that end a run, held back while a file is written: one that comes meanwhile, to
// whichever thread of the process, is only noted, and delivered as it would have been when the
// outermost holder goes.
const int kHeldSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
volatile sig_atomic_t g_heldSignal = 0;
std::atomic<int> g_heldHolders{0};
struct sigaction g_heldPrevious[std::size(kHeldSignals)];
bool g_heldInstalled[std::size(kHeldSignals)] = {};

extern "C" void NoteHeldSignal(int signal)
{
    if (!g_heldSignal) g_heldSignal = signal;
}

using HeldSignals = kxHeldSignals;

// What the new content of a file is called while it is written beside it: a save killed before
// its rename leaves "POSCAR.korvix-unfinished-save-Ab12Cd", which a person looking at the folder
// knows for a save of Korvix that never ended, not for a file of their own.
constexpr const char* kUnfinishedSave = ".korvix-unfinished-save-XXXXXX";

// A temporary file beside `target`, mode 0600, named `target` and `tail` (which ends in the six
// X that make it unique); -1 with errno set when none can be made. A name too long for the
// folder with the tail added is shortened (whole UTF-8 characters) to make room for it.
int MakeTemporary(const std::string& target, std::string* made, const char* tail = kUnfinishedSave)
{
    const size_t slash = target.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::string name = target.substr(start);
    const size_t room = NAME_MAX - std::strlen(tail);
    if (name.size() > room) {
        name.resize(room);
        while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) name.pop_back();
        if (!name.empty() && (static_cast<unsigned char>(name.back()) & 0x80)) name.pop_back();
    }
    std::string pattern = target.substr(0, start) + name + tail;
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) *made = pattern;
    return fd;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A failure to make a file in a folder that still leaves the folder's own files open to writing.
bool ClosedToNewFiles(int error) { return error == EACCES || error == EPERM; }

// Whether `target` is a file that can be read and written in place.
bool WritableInPlace(const std::string& target)
{
    struct stat st;
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Writes all bytes at `at` of an open file; the error number of the first failure, or 0.
int WriteAllAt(int fd, const char* p, size_t left, off_t at)
{
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, p, left, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        p += n;
        at += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

// Writes all bytes to an open file; the error number of the first failure, or 0.
int WriteAll(int fd, const char* p, size_t left)
{
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

// The whole content of an open file of `size` bytes; the error number, or 0.
int ReadAll(int fd, off_t size, std::string* bytes)
{
    bytes->assign(size_t(size), '\0');
    size_t got = 0;
    while (got < bytes->size()) {
        const ssize_t n = ::pread(fd, &(*bytes)[got], bytes->size() - got, off_t(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;  // shorter than it was a moment ago: what is there is the content
        got += size_t(n);
    }
    bytes->resize(got);
    return 0;
}

// Makes room for `newSize` bytes in an open file of `oldSize` bytes without changing what it
// holds or its size, so that writing the new content cannot run out of room part-way. False
// (errno set) when there is no room; `later` set when the file system reserves no room without
// growing the file: then GrowTo must make the room once the old content is safe.
bool Reserve(int fd, off_t newSize, bool* later)
{
    *later = false;
    if (newSize == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, newSize) == 0) return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
    *later = true;
    return true;
}

// Grows an open file of `oldSize` bytes to `newSize`, the room taken on the disk; 0 or the error.
int GrowTo(int fd, off_t oldSize, off_t newSize)
{
    if (newSize <= oldSize) return 0;
    const int error = ::posix_fallocate(fd, oldSize, newSize - oldSize);
    if (error) (void)!::ftruncate(fd, oldSize);
    return error;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The start of the names of the kept copies of the file at `target` (links followed): a hash of
// its whole path (FNV-1a, the same in every run), so that files of one name in different folders
// keep apart.
std::string KeptPrefix(const std::string& target)
{
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : target) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[24];
    std::snprintf(text, sizeof text, "%016llx-", static_cast<unsigned long long>(hash));
    return text;
}

// The person's own folder of kept copies in the temporary place ($TMPDIR, else /tmp), made when
// missing (with `make`); empty (errno set) when there is none that is theirs alone.
std::string KeptFolder(bool make = true)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/korvix-kept-" + std::to_string(static_cast<unsigned long>(::geteuid()));
    if (!make) return folder;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    struct stat st;
    // Another user's folder, or a link planted in a shared /tmp, is not used.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077)) {
        errno = EACCES;
        return std::string();
    }
    return folder;
}

// Writes `bytes` into the device or pipe at `target` as it is (nothing made beside it, nothing
// renamed over it); 0 or the error number. A pipe that nobody reads is refused (ENXIO) rather than
// waited for.
int WriteAsItIs(const std::string& target, const std::string& bytes)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    int error = WriteAll(fd, bytes.data(), bytes.size());
    if (::close(fd) != 0 && !error) error = errno;
    return error;
}

// The copies of the old content of the file at `target` that writes stopped part-way left in the
// folder of kept copies.
std::vector<std::string> KeptCopiesOf(const std::string& target)
{
    std::vector<std::string> kept;
    const std::string folder = KeptFolder(false);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return kept;
    const std::string start = KeptPrefix(target) + BaseName(target) + ".";
    while (const dirent* e = ::readdir(dir))
        if (std::strncmp(e->d_name, start.c_str(), start.size()) == 0 && std::strlen(e->d_name) == start.size() + 6)
            kept.push_back(folder + "/" + e->d_name);
    ::closedir(dir);
    std::sort(kept.begin(), kept.end());
    return kept;
}

// True the first time a kept copy is asked about in this run: a person told where the old content
// is is not told again at every later save while the copy stays there.
bool NamedInThisRun(const std::string& kept)
{
    static std::set<std::string> named;
    return named.insert(kept).second;
}

}  // namespace

kxHeldSignals::kxHeldSignals()
{
    if (g_heldHolders++ > 0) return;
    g_heldSignal = 0;
    for (size_t k = 0; k < std::size(kHeldSignals); ++k) {
        struct sigaction note {};
        note.sa_handler = NoteHeldSignal;
        sigemptyset(&note.sa_mask);
        g_heldInstalled[k] = ::sigaction(kHeldSignals[k], nullptr, &g_heldPrevious[k]) == 0 &&
                             g_heldPrevious[k].sa_handler != SIG_IGN && ::sigaction(kHeldSignals[k], &note, nullptr) == 0;
    }
}

kxHeldSignals::~kxHeldSignals()
{
    if (--g_heldHolders > 0) return;
    for (size_t k = 0; k < std::size(kHeldSignals); ++k)
        if (g_heldInstalled[k]) ::sigaction(kHeldSignals[k], &g_heldPrevious[k], nullptr);
    if (const int signal = g_heldSignal) {
        g_heldSignal = 0;
        ::raise(signal);
    }
}

void PrivateFileWriter::SetCommitHook(void (*hook)()) { g_commitHook = hook; }

bool PrivateFileWriter::Open(const wxString& path)
{
    Discard();
    shown_ = path;
    failed_ = false;
    error_ = 0;
    folderMissing_ = false;
    folderClosed_ = false;
    keptCopy_.clear();
    const std::string local = LocalPath(path);
    target_ = FollowLinks(local);
    if (target_.empty()) {
        Fail(local.empty() ? ENOENT : ELOOP);
        return false;
    }
    struct stat st;
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        Fail(EISDIR);
        return false;
    }
    // A file the person may not write is not theirs to replace, whatever a rename in its folder
    // could do: refused, as opening it for writing would be.
    if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        Fail(errno);
        return false;
    }
    // A device or a pipe is written as it is: nothing is made beside it.
    if (exists && !S_ISREG(st.st_mode)) {
        buffer_.clear();
        open_ = true;
        return true;
    }
    // Whether the file can be written is known now, before the text is made; the file itself is
    // made again by Commit, so that nothing is left behind in between.
    {
        HeldSignals held;
        std::string probe;
        const int fd = MakeTemporary(target_, &probe);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
        } else if (const int error = errno; !(ClosedToNewFiles(error) && WritableInPlace(target_))) {
            Fail(error);
            if (error == ENOENT) {
                // A folder part that is a file (ENOTDIR) has its own reason, which the system
                // words; a folder that is there but makes no files (/proc) is not missing.
                folderMissing_ = !IsFolder(FolderOf(target_));
                folderClosed_ = !folderMissing_;
            }
            return false;
        }
    }
    if (IsFolder(target_)) {
        Fail(EISDIR);
        return false;
    }
    buffer_.clear();
    open_ = true;
    return true;
}

void PrivateFileWriter::Write(const wxString& text)
{
    if (!open_) return;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    buffer_.append(utf8.data(), utf8.length());
}

void PrivateFileWriter::WriteRaw(const char* data, size_t size)
{
    if (open_ && data) buffer_.append(data, size);
}

void PrivateFileWriter::Overwrite(size_t at, const std::string& bytes)
{
    if (open_ && at <= buffer_.size() && bytes.size() <= buffer_.size() - at) buffer_.replace(at, bytes.size(), bytes);
}

PrivateFileWriter::Route PrivateFileWriter::WriteTemporary(bool replaces, uid_t owner, gid_t group)
{
    const int fd = MakeTemporary(target_, &temp_);
    if (fd < 0) {
        const int error = errno;
        if (replaces && (ClosedToNewFiles(error) || error == ENOSPC || error == EDQUOT)) return Route::InPlace;
        Fail(error);
        return Route::Failed;
    }
    // The new file has the owner and group of the old one, or it does not replace it: a person
    // who may write a file of another owner or group may not always give a file of their own
    // to that owner or group.
    struct stat made;
    if (replaces && (::fstat(fd, &made) != 0 || made.st_uid != owner || made.st_gid != group) &&
        ::fchown(fd, owner, group) != 0) {
        ::close(fd);
        ::unlink(temp_.c_str());
        temp_.clear();
        return Route::InPlace;
    }
    // After the owner: a change of owner clears the set-user and set-group bits.
    if (access_ == kxFileAccess::User && ::fchmod(fd, UserMode(target_)) != 0) Fail(errno);
    if (!failed_)
        if (const int error = WriteAll(fd, buffer_.data(), buffer_.size())) Fail(error);
    if (!failed_ && sync_ && ::fsync(fd) != 0) Fail(errno);
    if (::close(fd) != 0) Fail(errno);
    // A disk with room for the new content but not for a second whole file beside the old one:
    // the file takes it in place, as a hard-linked one does.
    if (failed_ && replaces && (error_ == ENOSPC || error_ == EDQUOT)) {
        ::unlink(temp_.c_str());
        temp_.clear();
        failed_ = false;
        error_ = 0;
        return Route::InPlace;
    }
    return failed_ ? Route::Failed : Route::Renamed;
}

// A copy of the old content, synced: beside the file, where the person finds it; where the
// folder takes no new file or has no room for it, in the person's own folder of kept copies in the
// temporary place (korvix-kept-UID), under a name the file's path leads to, so that a copy a
// killed run left there is named at the next save of the file.
int PrivateFileWriter::KeepCopy(const std::string& old)
{
    auto fill = [&](int fd) {
        int error = WriteAll(fd, old.data(), old.size());
        if (!error && sync_ && ::fsync(fd) != 0) error = errno;
        if (::close(fd) != 0 && !error) error = errno;
        return error;
    };
    int fd = MakeTemporary(target_, &copy_, ".old-XXXXXX");
    int error = fd < 0 ? errno : fill(fd);
    if (!error) return 0;
    if (fd >= 0) ::unlink(copy_.c_str());
    copy_.clear();

    // In the person's own folder of kept copies, under a name that the file's path leads back to:
    // a write killed meanwhile leaves a copy that the next save of the file finds and names.
    // Twice: another run may remove the folder, empty, between its making and the copy's.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string folder = KeptFolder();
        if (folder.empty()) return errno ? errno : EACCES;
        fd = MakeTemporary(folder + "/" + KeptPrefix(target_) + BaseName(target_), &copy_, ".XXXXXX");
        if (fd >= 0 || errno != ENOENT) break;
    }
    error = fd < 0 ? errno : fill(fd);
    if (!error) return 0;
    if (fd >= 0) ::unlink(copy_.c_str());
    copy_.clear();
    return error;
}

void PrivateFileWriter::DropCopy()
{
    if (copy_.empty()) return;
    ::unlink(copy_.c_str());
    // The folder of kept copies goes with its last copy (another run may have removed it meanwhile).
    if (copy_.rfind(KeptFolder(false) + "/", 0) == 0) ::rmdir(KeptFolder(false).c_str());
    copy_.clear();
}



bool PrivateFileWriter::WriteInPlace()
{
    const int fd = ::open(target_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        Fail(errno);
        return false;
    }
    struct stat st;
    const off_t newSize = off_t(buffer_.size());
    std::string old;
    bool growLater = false;
    int error = ::fstat(fd, &st) != 0 ? errno : ReadAll(fd, st.st_size, &old);
    // A limit on the size of files would stop the write part-way: it is known before.
    struct rlimit limit;
    if (!error && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        rlim_t(newSize) > limit.rlim_cur)
        error = EFBIG;
    // Room first, so that the copy of the old content cannot take the room the new one needs.
    if (!error && !Reserve(fd, newSize, &growLater)) error = errno;
    const off_t oldSize = off_t(old.size());
    if (!error && (error = KeepCopy(old)) != 0) (void)!::ftruncate(fd, oldSize);  // gives back the room
    if (!error && growLater) error = GrowTo(fd, oldSize, newSize);
    if (error) {
        // Nothing of the file has changed.
        DropCopy();
        ::close(fd);
        Fail(error);
        return false;
    }
    const size_t half = buffer_.size() / 2;
    error = WriteAllAt(fd, buffer_.data(), half, 0);
    if (!error && g_commitHook) g_commitHook();
    if (!error) error = WriteAllAt(fd, buffer_.data() + half, buffer_.size() - half, off_t(half));
    if (!error && ::ftruncate(fd, newSize) != 0) error = errno;
    if (!error && sync_ && ::fsync(fd) != 0) error = errno;
    if (error) {
        Fail(error);
        const bool restored = WriteAllAt(fd, old.data(), old.size(), 0) == 0 && ::ftruncate(fd, oldSize) == 0 &&
                              ::fsync(fd) == 0;
        ::close(fd);
        if (restored) {
            DropCopy();
        } else {
            keptCopy_ = copy_;
            copy_.clear();
        }
        return false;
    }
    if (::close(fd) != 0) {
        Fail(errno);
        keptCopy_ = copy_;  // what the file holds now is not known
        copy_.clear();
        return false;
    }
    DropCopy();
    return true;
}

bool PrivateFileWriter::Commit()
{
    if (!open_) return false;
    open_ = false;
    HeldSignals held;
    struct stat st;
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        // A device, a pipe: opened and written, never renamed over (a link to /dev/null would
        // otherwise replace the system's /dev/null with a file).
        if (const int error = WriteAsItIs(target_, buffer_)) Fail(error);
        if (failed_) return false;
        buffer_.clear();
        return true;
    }
    const bool replaces = exists && S_ISREG(st.st_mode);
    // The old content an earlier write of this file left in the temporary place when it was
    // stopped (a kill, a power cut) is named now, before anything else happens to the file, once
    // in a run.
    for (const std::string& kept : KeptCopiesOf(target_))
        if (NamedInThisRun(kept))
            kxGetUi().Message("An earlier save of \"" + kxShownName(shown_) +
                              "\" was stopped before it ended; the content the file had before it is kept in \"" +
                              kxShownName(wxString(kept.c_str(), wxConvFile)) + "\".");
    // A file with further hard links is written in place, so that every name keeps seeing it;
    // a rename would leave the other names on the old text.
    Route route = replaces && st.st_nlink > 1 ? Route::InPlace
                                              : WriteTemporary(replaces, replaces ? st.st_uid : 0, replaces ? st.st_gid : 0);
    if (route == Route::Renamed && g_commitHook) g_commitHook();
    if (route == Route::Renamed && ::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
    if (route == Route::InPlace) WriteInPlace();
    if (!temp_.empty()) {
        if (failed_) ::unlink(temp_.c_str());
        temp_.clear();
    }
    if (failed_) return false;
    buffer_.clear();
    return true;
}

wxString PrivateFileWriter::Reason() const
{
    const wxString folder = kxShownName(wxString(FolderOf(target_).c_str(), wxConvFile));
    if (folderMissing_) return "the folder \"" + folder + "\" does not exist";
    if (folderClosed_) return "the folder \"" + folder + "\" cannot hold files";
    return error_ ? wxString::FromUTF8(std::strerror(error_)) : wxString("the write failed");
}

wxString PrivateFileWriter::FailureMessage() const
{
    wxString text = "Could not write \"" + kxShownName(shown_) + "\": " + Reason() + ".";
    if (!keptCopy_.empty())
        text += "\nThe file may be incomplete; its old content is in \"" +
                kxShownName(wxString(keptCopy_.c_str(), wxConvFile)) + "\".";
    return text;
}

void PrivateFileWriter::Discard()
{
    open_ = false;
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    buffer_.clear();
}

bool kxWriteTextFile(const wxString& path, const std::string& bytes, wxString* failure)
{
    PrivateFileWriter out(kxFileAccess::User);
    if (out.Open(path)) {
        out.WriteRaw(bytes.data(), bytes.size());
        if (out.Commit()) return true;
    }
    if (failure) *failure = out.FailureMessage();
    return false;
}

bool kxPlaceFinishedFile(const std::string& made, const wxString& path, wxString* failure)
{
    const std::string target = FollowLinks(LocalPath(path));
    struct stat st, ours;
    const bool exists = !target.empty() && ::stat(target.c_str(), &st) == 0;
    const bool replaces = exists && S_ISREG(st.st_mode);
    // A file the person may not write, a device or a pipe: the writer refuses, or writes it as it
    // is; nothing is renamed over it.
    const bool renamable = !target.empty() && (!exists || (replaces && st.st_nlink == 1 &&
                                                           ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0));
    if (renamable) {
        HeldSignals held;
        // Renamed only when it can carry the old file's owner and group; else written in place.
        const bool owned = !replaces ||
                           (::stat(made.c_str(), &ours) == 0 && ours.st_uid == st.st_uid && ours.st_gid == st.st_gid) ||
                           ::chown(made.c_str(), st.st_uid, st.st_gid) == 0;
        if (owned && ::chmod(made.c_str(), UserMode(target)) == 0) {
            if (g_commitHook) g_commitHook();
            if (::rename(made.c_str(), target.c_str()) == 0) return true;
        }
    }
    std::ifstream in(made, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool read = in.good() || in.eof();
    in.close();
    const bool written = read && kxWriteTextFile(path, bytes, failure);
    if (!read && failure) *failure = "Could not read \"" + kxShownName(wxString(made.c_str(), wxConvFile)) + "\".";
    ::unlink(made.c_str());
    return written;
}

bool kxWriteTextFile(const wxString& path, const wxString& text, wxString* failure)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return kxWriteTextFile(path, std::string(utf8.data(), utf8.length()), failure);
}
