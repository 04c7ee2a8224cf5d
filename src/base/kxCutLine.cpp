#include "base/kxCutLine.h"

#include <string>
#include <utility>
#include <vector>

bool kxWordIsNumber(std::string_view w)
{
    while (!w.empty() && (w.back() == '\r' || w.back() == '\t')) w.remove_suffix(1);
    while (!w.empty() && w.front() == '\t') w.remove_prefix(1);
    size_t i = 0;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    size_t digits = 0;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++digits;
    if (i < w.size() && w[i] == '.') {
        ++i;
        while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == w.size();
}

bool kxWordStartsNumber(std::string_view word)
{
    size_t i = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
    auto digit = [&](size_t k) { return k < word.size() && word[k] >= '0' && word[k] <= '9'; };
    return digit(i) || (i < word.size() && word[i] == '.' && digit(i + 1));
}

namespace {

// The leading number words of a line (tabs and carriage returns are blanks), after its first
// `names` words (a row's keyword, its label).
std::vector<std::string> LeadingNumbers(std::string_view line, size_t names = 0)
{
    std::string text(line);
    for (char& c : text)
        if (c == '\t' || c == '\r') c = ' ';
    std::vector<std::string_view> words;
    for (size_t at = 0; at < text.size();) {
        while (at < text.size() && text[at] == ' ') ++at;
        const size_t start = at;
        while (at < text.size() && text[at] != ' ') ++at;
        if (at > start) words.push_back(std::string_view(text).substr(start, at - start));
    }
    std::vector<std::string> out;
    for (size_t i = names; i < words.size(); ++i) {
        if (!kxWordStartsNumber(words[i])) break;
        out.emplace_back(words[i]);
    }
    return out;
}

// How a number is written: the digits after its point and the length of its exponent.
std::pair<size_t, size_t> NumberForm(const std::string& w)
{
    const size_t e = w.find_first_of("eEdD");
    const std::string mantissa = w.substr(0, e);
    const size_t point = mantissa.find('.');
    return {point == std::string::npos ? 0 : mantissa.size() - point - 1, e == std::string::npos ? 0 : w.size() - e};
}

// Whether `last` is written shorter than `form`, the one form its column has in the lines above
// (fewer digits after the point, or a shorter exponent): a file that writes its numbers in one
// form lost the end of `last`.
bool NumberShorter(const std::string& last, std::pair<size_t, size_t> form)
{
    const auto [d1, e1] = NumberForm(last);
    return e1 < form.second || (e1 == form.second && d1 < form.first);
}

}  // namespace

bool kxLastLineLacksNumbers(std::string_view tail)
{
    if (tail.empty() || tail.back() == '\n') return false;
    size_t end = tail.size();
    size_t start = tail.rfind('\n');
    const std::string_view lastLine = tail.substr(start == std::string::npos ? 0 : start + 1);
    // Blanks alone lost nothing of a line: the line before them ended the data.
    if (lastLine.find_first_not_of(" \t\r") == std::string_view::npos) return false;
    // A row named by a word ("tot" below a PROCAR's ions), or by a keyword and a label ("ATOM
    // Na1" of a SCHAKAL file), holds the numbers after them; they are matched with those after as
    // many words of the rows above.
    std::vector<std::string> last = LeadingNumbers(lastLine);
    size_t label = 0;
    while (last.empty() && label < 2) last = LeadingNumbers(lastLine, ++label);
    if (last.empty()) label = 0;
    // A line of words (the labels that end a band file) holds no number to lose; a sign or a
    // point alone is what is left of one.
    if (last.empty() && lastLine.find_first_not_of(" \t\r+-.") != std::string_view::npos) return false;
    // The line before it that holds anything: a row of more numbers lost some at the end. The rows
    // above of as many numbers as the last (passing over the lines of other kinds between them,
    // such as a k-point's header) tell how the file writes its numbers: rows written in one form
    // (the digits after the point and the exponent of every column) show a fixed format, in which
    // a shorter last number lost its end. Rows in several forms are written freely (a program's
    // shortest form of each number): a short last number is as whole as they are.
    std::vector<std::pair<size_t, size_t>> form;
    int rows = 0, looked = 0;
    while (start != std::string::npos && start > 0 && looked < 64) {
        end = start;
        start = tail.rfind('\n', end - 1);
        const size_t from = start == std::string::npos ? 0 : start + 1;
        const std::string_view line = tail.substr(from, end - from);
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        const std::vector<std::string> numbers = LeadingNumbers(line, label);
        if (looked++ == 0 && last.size() < numbers.size()) return true;
        if (last.empty()) return false;
        if (numbers.size() != last.size()) continue;
        std::vector<std::pair<size_t, size_t>> f;
        for (const std::string& n : numbers) f.push_back(NumberForm(n));
        // Rows of another form above the nearest ones are another kind of row (a block's
        // header) or a file written freely: the rows of the nearest form decide.
        if (rows > 0 && f != form) break;
        form = f;
        if (++rows == 8) break;
    }
    // One row alone tells no format.
    if (rows >= 2 && NumberShorter(last.back(), form.back())) return true;
    // Without rows above to tell it, the line itself: where every other number of three or more
    // is written in one fixed form (three digits or more after the point), a last number written
    // shorter lost its end ("-0.47" after "0.0000000000 0.7632390000").
    if (rows < 2 && last.size() >= 3) {
        const std::pair<size_t, size_t> first = NumberForm(last[0]);
        bool fixed = first.first >= 3;
        for (size_t i = 0; fixed && i + 1 < last.size(); ++i)
            fixed = kxWordIsNumber(last[i]) && NumberForm(last[i]) == first;
        if (fixed && NumberShorter(last.back(), first)) return true;
    }
    // Within the last line: where every other number carries an exponent of one length, a last
    // number with a shorter one, or none, lost its end ("3.00000E-0" among "1.00000E-01").
    if (last.size() < 2) return false;
    const size_t exponent = NumberForm(last[0]).second;
    for (size_t i = 0; i + 1 < last.size(); ++i)
        if (!kxWordIsNumber(last[i]) || NumberForm(last[i]).second != exponent) return false;
    return exponent > 0 && NumberForm(last.back()).second < exponent;
}

