#include "preferences/PrefFiles.h"

#include <wx/strconv.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <charconv>
#include <iterator>
#include <cstring>
#include <limits>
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

double PrefNumber(const wxString& word)
{
    // The number the word begins with, whatever the locale, a decimal comma taken for a point
    // ("1,22" of a file written under a decimal-comma locale); what follows it is left, as the
    // program's number reading leaves it. A word that does not begin with a number is none.
    std::string text(word.utf8_str());
    if (text.find('.') == std::string::npos) std::replace(text.begin(), text.end(), ',', '.');
    const char* from = text.c_str();
    const char* end = from + text.size();
    if (from < end && *from == '+') ++from;
    const char* digits = from + (from < end && *from == '-' ? 1 : 0);
    if (digits < end && *digits == '.') ++digits;
    if (digits >= end || *digits < '0' || *digits > '9') return std::numeric_limits<double>::quiet_NaN();
    double v = 0;
    const auto r = std::from_chars(from, end, v);
    return r.ec == std::errc() ? v : std::numeric_limits<double>::quiet_NaN();
}

// ---------------------------------------------------------------- PrefLineReader

bool PrefLineReader::Open(const wxString& path)
{
    // Only regular files: a folder reads as nothing and a named pipe could block for ever.
    struct stat st;
    const std::string local = LocalPath(path);
    damage_.clear();
    if (::stat(local.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_size > kLargestFile) {
        damage_ = wxString::Format("it is %lld bytes long, more than a preference file holds", (long long)st.st_size);
        return false;
    }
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
