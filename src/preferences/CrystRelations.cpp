#include "preferences/CrystRelations.h"

#include "preferences/PrefFiles.h"

#include "base/kxUi.h"

namespace {

// The integer a text begins with (an optional sign, then decimal digits); false without digits.
// Values far outside the group range are cut short so that no digit string can overflow.
bool LeadingInteger(const wxString& text, long* value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.length() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long v = 0;
    bool digits = false;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        if (v < 100000) v = v * 10 + (text[i].GetValue() - '0');
    }
    *value = negative ? -v : v;
    return digits;
}

}  // namespace

std::vector<int> RelationLineNumbers(const wxString& line)
{
    std::vector<int> values;
    const size_t label = line.find(')');
    if (label == wxString::npos) return values;
    WordCutter cut(line.substr(label + 1));
    wxString piece;
    while (cut.Next(",", &piece)) {
        if (piece[0] == ';') break;
        piece.Trim(true).Trim(false);
        long v;
        if (LeadingInteger(piece, &v) && v >= 1 && v <= SPACE_GROUP_COUNT) values.push_back(static_cast<int>(v));
    }
    return values;
}

bool ReadCrystRelations(const wxString& path, CrystRelations* relations)
{
    PrefLineReader in(200);
    if (!in.Open(path)) return false;

    // A hand-edited file may name groups the tables have no row for, or list more numbers than a
    // group can have relations; such pieces are left out, and the person is told once.
    int leftOut = 0;
    wxString line;
    bool more = in.GetLine(&line);
    while (more) {
        if (!line.Contains("Nr.")) {
            more = in.GetLine(&line);
            continue;
        }
        WordCutter cut(line);
        wxString word;
        cut.Next(" ", &word);
        long group = 0;
        const bool numbered = cut.Next(" ", &word) && LeadingInteger(word, &group);
        const bool known = numbered && group >= 1 && group <= SPACE_GROUP_COUNT;
        if (!known) ++leftOut;
        for (int k = 0; k < 6; ++k) {
            wxString relation;
            if (more) more = in.GetLine(&relation);
            if (!more) relation.clear();
            if (!known) continue;
            std::vector<int> numbers = RelationLineNumbers(relation);
            if (numbers.size() > MAX_RELATION_NUMBERS) {
                numbers.clear();
                ++leftOut;
            }
            relations->numbers[group][k] = std::move(numbers);
        }
        if (more) more = in.GetLine(&line);
    }
    if (leftOut > 0)
        kxGetUi().Message(wxString::Format("%d block(s) or list(s) of %s were left out: a block must be numbered "
                                           "from 1 to %d and a list may hold at most %d numbers.",
                                           leftOut, path, SPACE_GROUP_COUNT, int(MAX_RELATION_NUMBERS)));
    return true;
}

std::set<int> CrystRelations::Links(int g) const
{
    std::set<int> links;
    if (g < 1 || g > SPACE_GROUP_COUNT) return links;
    for (int k = 0; k < 3; ++k)
        for (int m : numbers[g][k]) links.insert(m);
    for (int n = 1; n <= SPACE_GROUP_COUNT; ++n)
        for (int k = 0; k < 3; ++k)
            for (int m : numbers[n][k])
                if (m == g) links.insert(n);
    return links;
}
