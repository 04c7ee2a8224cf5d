// File helpers of the preference files: a private folder and a line reader with a fixed line
// limit. The files themselves are written by the program's one writer.
#pragma once

#include "base/PrivateFileWriter.h"

#include <wx/string.h>

#include <cstdio>
#include <fstream>
#include <string>

// Makes `path` as a folder private to the user (0700) unless it exists; true when it exists after.
bool MakePrivateFolder(const wxString& path);
bool PathExists(const wxString& path);

// Cuts a line into words from left to right; each word ends at the first of the delimiters
// given for it (runs of delimiters before a word are passed over), and the cut goes on after it.
class WordCutter {
public:
    WordCutter() = default;
    explicit WordCutter(const wxString& line) : line_(line) {}
    void Start(const wxString& line)
    {
        line_ = line;
        pos_ = 0;
    }
    // False (and `word` empty) when no word is left.
    bool Next(const wxString& delimiters, wxString* word);
    // Everything after the last word taken; empty at the end.
    wxString Rest();

private:
    wxString line_;
    size_t pos_ = 0;
};

// Reads a text file line by line, as the preference readers need it: lines end at a line feed
// (a carriage return before it is dropped); a line of `lineSize` bytes or more arrives empty; after
// the last line of a non-empty file one further empty line arrives. Memory stays bounded whatever
// the file holds.
// The number a word of a preference file begins with, in any locale ("0.4"; "1,22" with a
// decimal comma). A word that does not begin with a number ("grey", "big", nothing) is NaN, which
// the readers take for damage where a number belongs, not for the 0 a reading would make of it.
// Judging by this number, a reader may still take the value as the program's reading gives it.
double PrefNumber(const wxString& word);

class PrefLineReader {
public:
    explicit PrefLineReader(size_t lineSize) : lineSize_(lineSize) {}
    // False also for a file of more bytes than any preference file holds (a sparse file of
    // gigabytes would keep the start waiting while its zeros are read); Damage() then says why.
    // Binary bytes in a file of a usual size are read as lines, and lines that mean nothing are
    // passed over.
    bool Open(const wxString& path);
    // Why the last Open refused the file's content; empty when it did not.
    const wxString& Damage() const { return damage_; }
    // The largest preference file read: a few kilobytes are usual, a POV-Ray tail written by hand
    // may be longer.
    static constexpr long long kLargestFile = 16LL << 20;
    // False at the end.
    bool GetLine(wxString* line);

private:
    size_t lineSize_;
    wxString damage_;
    std::ifstream in_;
    bool sawLine_ = false;
    bool extraGiven_ = false;
};
