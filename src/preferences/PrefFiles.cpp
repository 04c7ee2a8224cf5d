#include "preferences/PrefFiles.h"

#include <wx/strconv.h>

#include <cerrno>
#include <cstdlib>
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

bool PathExists(const wxString& path)
{
    struct stat st;
    return ::stat(LocalPath(path).c_str(), &st) == 0;
}

bool MakePrivateFolder(const wxString& path)
{
    const std::string local = LocalPath(path);
    if (::mkdir(local.c_str(), 0700) == 0) return true;
    struct stat st;
    return errno == EEXIST && ::stat(local.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ---------------------------------------------------------------- PrivateFileWriter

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

}  // namespace

bool PrivateFileWriter::Open(const wxString& path)
{
    Discard();
    target_ = LocalPath(path);
    if (target_.empty()) return false;
    std::string pattern = target_ + ".XXXXXX";
    fd_ = ::mkstemp(pattern.data());  // mode 0600
    if (fd_ < 0) return false;
    temp_ = pattern;
    if (access_ == kxFileAccess::User && ::fchmod(fd_, UserMode(target_)) != 0) {
        Discard();
        return false;
    }
    failed_ = false;
    buffer_.clear();
    return true;
}

void PrivateFileWriter::Write(const wxString& text)
{
    if (fd_ < 0) return;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    buffer_.append(utf8.data(), utf8.length());
}

void PrivateFileWriter::WriteRaw(const char* data, size_t size)
{
    if (fd_ >= 0 && data) buffer_.append(data, size);
}

bool PrivateFileWriter::Commit()
{
    if (fd_ < 0) return false;
    const char* p = buffer_.data();
    size_t left = buffer_.size();
    while (left > 0 && !failed_) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
        } else {
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    if (!failed_ && ::fsync(fd_) != 0) failed_ = true;
    if (::close(fd_) != 0) failed_ = true;
    fd_ = -1;
    if (!failed_ && ::rename(temp_.c_str(), target_.c_str()) != 0) failed_ = true;
    if (failed_) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    buffer_.clear();
    return true;
}

void PrivateFileWriter::Discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    buffer_.clear();
}

// ---------------------------------------------------------------- WordCutter

bool WordCutter::Next(const wxString& delimiters, wxString* word)
{
    word->clear();
    const size_t begin = line_.find_first_not_of(delimiters, pos_);
    if (pos_ >= line_.length() || begin == wxString::npos) {
        pos_ = line_.length();
        return false;
    }
    const size_t end = line_.find_first_of(delimiters, begin);
    if (end == wxString::npos) {
        *word = line_.substr(begin);
        pos_ = line_.length();
    } else {
        *word = line_.substr(begin, end - begin);
        pos_ = end + 1;
    }
    return true;
}

wxString WordCutter::Rest()
{
    wxString rest = pos_ < line_.length() ? line_.substr(pos_) : wxString();
    pos_ = line_.length();
    return rest;
}

// ---------------------------------------------------------------- PrefLineReader

bool PrefLineReader::Open(const wxString& path)
{
    // Only regular files: a folder reads as nothing and a named pipe could block for ever.
    struct stat st;
    const std::string local = LocalPath(path);
    if (::stat(local.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    in_.open(local, std::ios::binary);
    sawLine_ = false;
    extraGiven_ = false;
    return in_.is_open();
}

bool PrefLineReader::GetLine(wxString* line)
{
    line->clear();
    if (!in_.is_open()) return false;

    std::string bytes;
    bool tooLong = false;
    bool any = false;
    int c;
    while ((c = in_.get()) != std::char_traits<char>::eof()) {
        any = true;
        if (c == '\n') break;
        if (tooLong) continue;
        bytes.push_back(static_cast<char>(c));
        // One byte more than the limit may still be a carriage return before the line feed.
        if (bytes.size() > lineSize_) tooLong = true;
    }
    if (!any) {
        if (sawLine_ && !extraGiven_) {
            extraGiven_ = true;
            return true;
        }
        return false;
    }
    sawLine_ = true;
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    if (tooLong || bytes.size() >= lineSize_) return true;  // does not fit: arrives empty

    *line = wxString::FromUTF8(bytes.data(), bytes.size());
    if (line->empty() && !bytes.empty()) *line = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return true;
}
