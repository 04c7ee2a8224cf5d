// How a message names a line of the file: the one builder of "line 12: ...", from the file's own
// line number (from 1; the file's count, whatever a reader passed over or left out before it).
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <string_view>

// "line 12: " + `text`; `capital` begins it "Line 12: ".
std::string kxLineSaid(uint64_t line, std::string_view text, bool capital = false);
inline std::string kxLineSaid(uint64_t line, const char* text, bool capital = false)
{
    return kxLineSaid(line, std::string_view(text), capital);
}
inline std::string kxLineSaid(uint64_t line, const std::string& text, bool capital = false)
{
    return kxLineSaid(line, std::string_view(text), capital);
}
wxString kxLineSaid(uint64_t line, const wxString& text, bool capital = false);

// What a reader said of a line ("line 12: ..." or "Line 12: ....") as a sentence of its own
// ("Line 12: ....", when a refusal tells it alone) or as a clause inside another message ("line
// 12: ...", without its full stop). Text that names no line is given back as it is.
wxString kxLineSaidAlone(const wxString& said);
std::string kxLineSaidAlone(const std::string& said);
wxString kxLineSaidWithin(const wxString& said);
