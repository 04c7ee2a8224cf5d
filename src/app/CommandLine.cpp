#include "app/CommandLine.h"

namespace {

struct StereoWord {
    const char* word;
    int mode;
};

const StereoWord kStereoWords[] = {
    {"-rg", STEREO_RED_GREEN}, {"-rb", STEREO_RED_BLUE}, {"-rc", STEREO_RED_CYAN},
    {"-gr", STEREO_GREEN_RED}, {"-br", STEREO_BLUE_RED}, {"-cr", STEREO_CYAN_RED},
};

}  // namespace

kxCommandLine kxParseCommandLine(const std::vector<wxString>& words)
{
    kxCommandLine cl;

    // Display pass: no word is skipped, so the last anaglyph word wins.
    for (const wxString& w : words) {
        if (w == "-d") cl.noGlAttributes = true;
        for (const StereoWord& s : kStereoWords)
            if (w == s.word) {
                cl.stereo = 1;
                cl.stereoMode = s.mode;
            }
    }

    // File pass: an option that takes the next word consumes it; as the last word it does nothing.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const wxString& w = words[i];
        const bool hasNext = i + 1 < words.size();
        if (w == "-p64" || w == "-p") {
            if (hasNext) cl.actions.push_back({kxStartAction::OPEN_PROPERTY, words[i + 1], w == "-p64" ? 1 : 0});
            ++i;
        } else if (w == "-s") {
            if (hasNext) cl.actions.push_back({kxStartAction::LOAD_SCRIPT, words[i + 1], 0});
            ++i;
        } else if (w == "-gom") {
            if (hasNext) cl.actions.push_back({kxStartAction::LOAD_TEMPLATE, words[i + 1], 0});
            ++i;
        } else if (w == "-f" || w == "-b") {
            ++i;
        } else if (w.StartsWith("-")) {
            // unknown options are ignored without a message
        } else {
            cl.actions.push_back({kxStartAction::OPEN_STRUCTURE, w, 0});
        }
    }
    return cl;
}

int kxDialogLevel(int preferenceLevel, int displayHeight)
{
    int level = preferenceLevel;
    if (displayHeight <= 799 && level < 1) level = 1;
    if (displayHeight <= 699 && level < 2) level = 2;
    if (displayHeight <= 599 && level < 3) level = 3;
    return level;
}
