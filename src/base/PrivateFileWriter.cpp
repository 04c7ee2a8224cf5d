#include "base/PrivateFileWriter.h"

#include "base/kxUi.h"

#include <wx/strconv.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <fcntl.h>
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
int MakeTemporary(const std::string& target, std::string* made)
{
    std::string pattern = target + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) *made = pattern;
    return fd;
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
    keptCopy_.clear();
    const std::string local = LocalPath(path);
    target_ = FollowLinks(local);
    if (target_.empty()) {
        Fail(local.empty() ? ENOENT : ELOOP);
        return false;
    }
    // Whether a file can be made beside the target is known now, before the text is made; the
    // file itself is made again by Commit, so that nothing is left behind in between.
    {
        HeldSignals held;
        std::string probe;
        const int fd = MakeTemporary(target_, &probe);
        if (fd < 0) {
            Fail(errno);
            // A folder part that is a file (ENOTDIR) has its own reason, which the system words.
            folderMissing_ = error_ == ENOENT;
            return false;
        }
        ::close(fd);
        ::unlink(probe.c_str());
    }
    struct stat st;
    if (::stat(target_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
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

namespace {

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

}  // namespace

bool PrivateFileWriter::WriteTemporary()
{
    const int fd = MakeTemporary(target_, &temp_);
    if (fd < 0) {
        Fail(errno);
        return false;
    }
    if (access_ == kxFileAccess::User && ::fchmod(fd, UserMode(target_)) != 0) Fail(errno);
    if (!failed_)
        if (const int error = WriteAll(fd, buffer_.data(), buffer_.size())) Fail(error);
    if (!failed_ && sync_ && ::fsync(fd) != 0) Fail(errno);
    if (::close(fd) != 0) Fail(errno);
    return !failed_;
}

bool PrivateFileWriter::Commit()
{
    if (!open_) return false;
    open_ = false;
    HeldSignals held;
    if (WriteTemporary() && g_commitHook) g_commitHook();
    // A file with further hard links is written in place, so that every name keeps seeing it;
    // the rename would leave the other names on the old text.
    struct stat st;
    const bool inPlace = ::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1;
    if (!failed_ && inPlace) {
        const int fd = ::open(target_.c_str(), O_WRONLY | O_TRUNC);
        if (fd < 0) {
            Fail(errno);  // the file itself is untouched
        } else {
            int error = WriteAll(fd, buffer_.data(), buffer_.size());
            if (!error && ::fsync(fd) != 0) error = errno;
            if (::close(fd) != 0 && !error) error = errno;
            if (error) {
                Fail(error);
                keptCopy_ = temp_;  // the file is cut short; the whole text stays here
                temp_.clear();
            } else {
                ::unlink(temp_.c_str());
            }
        }
    } else if (!failed_ && ::rename(temp_.c_str(), target_.c_str()) != 0) {
        Fail(errno);
    }
    if (failed_) {
        if (!temp_.empty()) ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    buffer_.clear();
    return true;
}

wxString PrivateFileWriter::Reason() const
{
    if (folderMissing_) {
        const size_t slash = target_.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string(".") : target_.substr(0, slash);
        return "the folder \"" + kxShownName(wxString(folder.c_str(), wxConvFile)) + "\" does not exist";
    }
    return error_ ? wxString::FromUTF8(std::strerror(error_)) : wxString("the write failed");
}

wxString PrivateFileWriter::FailureMessage() const
{
    wxString text = "Could not write \"" + kxShownName(shown_) + "\": " + Reason() + ".";
    if (!keptCopy_.empty())
        text += "\nThe file is incomplete; the whole text is in \"" + kxShownName(wxString(keptCopy_.c_str(), wxConvFile)) +
                "\".";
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
    struct stat st;
    const bool named = !target.empty() && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1;
    if (!target.empty() && !named) {
        HeldSignals held;
        if (::chmod(made.c_str(), UserMode(target)) == 0 && ::rename(made.c_str(), target.c_str()) == 0) return true;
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
