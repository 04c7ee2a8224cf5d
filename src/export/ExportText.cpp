#include "export/ExportText.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace {

// The C locale for number formatting, made once; switched to for the current thread only, so
// that nothing else of the program sees a change of locale.
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

}  // namespace

std::string kxFormatC(const char* format, ...)
{
    const locale_t c = CLocale();
    const locale_t previous = c ? uselocale(c) : locale_t(nullptr);
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (n >= 0 && size_t(n) < sizeof small) {
        out.assign(small, size_t(n));
    } else if (n >= 0) {
        std::vector<char> big(size_t(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, again);
        out.assign(big.data(), size_t(n));
    }
    va_end(again);
    if (c) uselocale(previous);
    return out;
}

kxTextOut& kxTextOut::operator<<(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    buf_.append(utf8.data(), utf8.length());
    return *this;
}

wxString kxTextOut::Take()
{
    wxString text = wxString::FromUTF8(buf_.data(), buf_.size());
    buf_.clear();
    return text;
}

void kxTextOut::TakeInto(wxString& target)
{
    wxString text = Take();
    target.swap(text);
}
