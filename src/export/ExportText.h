// Building the text of an export file. Files for other programs always carry a decimal point,
// whatever the locale of the program: numbers are formatted in the C locale.
#pragma once

#include <wx/string.h>

#include <string>

// printf into a string with the C locale's number formatting.
std::string kxFormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A text built piece by piece (UTF-8 inside), handed over as one wxString at the end.
class kxTextOut {
public:
    kxTextOut& operator<<(const wxString& text);
    kxTextOut& operator<<(const char* text)
    {
        buf_ += text;
        return *this;
    }
    kxTextOut& operator<<(const std::string& text)
    {
        buf_ += text;
        return *this;
    }
    kxTextOut& operator<<(const kxTextOut& other)
    {
        buf_ += other.buf_;
        return *this;
    }
    size_t Size() const { return buf_.size(); }
    // Room for a text of about `bytes`, so that a long one is not copied as it grows.
    void Reserve(size_t bytes) { buf_.reserve(bytes); }
    wxString Take();
    // Hands the text over into `target`, replacing what it held, without a further copy of a long
    // text.
    void TakeInto(wxString& target);

private:
    std::string buf_;
};
