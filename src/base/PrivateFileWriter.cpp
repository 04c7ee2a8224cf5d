#include "base/PrivateFileWriter.h"

#include "base/kxUi.h"

#include <wx/strconv.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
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

// Holds back the signals that end a run for the life of the object: one that comes meanwhile, to
// whichever thread of the process, is only noted, and delivered as it would have been when the
// object goes.
const int kHeldSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
volatile sig_atomic_t g_heldSignal = 0;

extern "C" void NoteHeldSignal(int signal)
{
    if (!g_heldSignal) g_heldSignal = signal;
}

class HeldSignals {
public:
    HeldSignals()
    {
        g_heldSignal = 0;
        for (size_t k = 0; k < std::size(kHeldSignals); ++k) {
            struct sigaction note {};
            note.sa_handler = NoteHeldSignal;
            sigemptyset(&note.sa_mask);
            held_[k] = ::sigaction(kHeldSignals[k], nullptr, &previous_[k]) == 0 &&
                       previous_[k].sa_handler != SIG_IGN && ::sigaction(kHeldSignals[k], &note, nullptr) == 0;
        }
    }
    ~HeldSignals()
    {
        for (size_t k = 0; k < std::size(kHeldSignals); ++k)
            if (held_[k]) ::sigaction(kHeldSignals[k], &previous_[k], nullptr);
        if (const int signal = g_heldSignal) {
            g_heldSignal = 0;
            ::raise(signal);
        }
    }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    struct sigaction previous_[std::size(kHeldSignals)];
    bool held_[std::size(kHeldSignals)] = {};
};

// A temporary file beside `target`, mode 0600; -1 with errno set when none can be made.
int MakeTemporary(const std::string& target, std::string* made, const char* tail = ".XXXXXX")
{
    std::string pattern = target + tail;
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

}  // namespace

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
        if (replaces && ClosedToNewFiles(error)) return Route::InPlace;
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
    return failed_ ? Route::Failed : Route::Renamed;
}

// A copy of the old content, synced: beside the file, where the person finds it; where the
// folder takes no new file or has no room for it, in a private folder of the temporary place.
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

    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/korvix-XXXXXX";
    if (!::mkdtemp(folder.data())) return errno;
    const size_t slash = target_.rfind('/');
    copy_ = folder + "/" + (slash == std::string::npos ? target_ : target_.substr(slash + 1));
    fd = ::open(copy_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    error = fd < 0 ? errno : fill(fd);
    if (!error) {
        copyFolder_ = folder;
        return 0;
    }
    if (fd >= 0) ::unlink(copy_.c_str());
    ::rmdir(folder.c_str());
    copy_.clear();
    return error;
}

void PrivateFileWriter::DropCopy()
{
    if (!copy_.empty()) ::unlink(copy_.c_str());
    if (!copyFolder_.empty()) ::rmdir(copyFolder_.c_str());
    copy_.clear();
    copyFolder_.clear();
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
            copyFolder_.clear();
        }
        return false;
    }
    if (::close(fd) != 0) {
        Fail(errno);
        keptCopy_ = copy_;  // what the file holds now is not known
        copy_.clear();
        copyFolder_.clear();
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
    const bool replaces = ::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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
    const bool replaces = !target.empty() && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (!target.empty() && !(replaces && st.st_nlink > 1)) {
        HeldSignals held;
        // Renamed only when it can carry the old file's owner and group; else written in place.
        const bool owned = !replaces ||
                           (::stat(made.c_str(), &ours) == 0 && ours.st_uid == st.st_uid && ours.st_gid == st.st_gid) ||
                           ::chown(made.c_str(), st.st_uid, st.st_gid) == 0;
        if (owned && ::chmod(made.c_str(), UserMode(target)) == 0 && ::rename(made.c_str(), target.c_str()) == 0)
            return true;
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
