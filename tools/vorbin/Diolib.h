// The file part of vorbin's tool library: numbered input/output units and eight small routines
// that flush, rewind, empty or extend the file behind a unit, delete a file, find a free unit,
// fetch one line of a file and position a unit after the first line holding a text.
//
// Units are small positive integers naming a connection to a file. Units 5 (standard input) and
// 6 (standard output) are always connected and never touched by these routines.
#pragma once

#include "FortranIo.h"

#include <cstdio>
#include <map>
#include <string>

namespace vorbin {

// The connections of a program to its files.
class Units {
public:
    struct Info {
        std::string name;         // file name
        std::string form;         // "FORMATTED" or "UNFORMATTED"
        std::string access;       // "SEQUENTIAL" or "DIRECT"
        int recl = 0;             // record length (direct access)
    };

    Units() = default;
    ~Units();
    Units(const Units&) = delete;
    Units& operator=(const Units&) = delete;

    // Every unit number from 0 up exists; units 5 and 6 are always connected.
    static bool exists(int unit) { return unit >= 0; }
    bool connected(int unit) const { return unit == 5 || unit == 6 || open_.count(unit) > 0; }
    // The attributes of a connected unit other than 5 and 6, else nullptr.
    const Info* inquire(int unit) const;

    // Connects a file. `status`: "OLD" (must exist), "NEW" (must not exist), "REPLACE" or
    // "UNKNOWN" (an existing file is used, a missing one created); `position` "APPEND" starts at
    // the end. A unit already connected is closed first. False when the file cannot be opened.
    bool open(int unit, const std::string& file, const std::string& status,
              const std::string& form = "FORMATTED", const std::string& access = "SEQUENTIAL",
              int recl = 0, const std::string& position = "ASIS");
    // Disconnects; with `remove` the file is deleted. False when that fails or the unit is not
    // connected.
    bool close(int unit, bool remove = false);

    // Whole-line transfers on a connected formatted sequential unit.
    ReadStatus readLine(int unit, std::string& line);
    bool writeLine(int unit, const std::string& line);
    bool rewind(int unit);
    bool toEnd(int unit);

private:
    struct Connection {
        Info info;
        std::FILE* fp = nullptr;
    };
    std::map<int, Connection> open_;
};

// The error codes of erase, rdline and rdpos.
constexpr int kDioOk = 0;
constexpr int kDioOpenFailed = 1;  // opening failed (rdline: also a failed close)
constexpr int kDioEndOrError = 2;  // end of file, read error, failed delete, text not found
constexpr int kDioNoFreeUnit = 3;  // no free unit between 1 and 99

// Closes and reopens the unit's file so that everything written reaches it; writing goes on at
// its end. Failures end the program (FatalRead).
void wforce(Units& units, int unit);
// Rewinds the unit's file through a close and an open.
void reopen(Units& units, int unit);
// Replaces the unit's file by an empty one of the same name and kind.
void clean(Units& units, int unit);
// Moves a connected unit to its end, so that a write adds a line after the last one.
void append(Units& units, int unit);
// Deletes a file (a missing one is created and deleted).
void erase(Units& units, const std::string& file, int& error);
// The first unit from 1 to 99, without 5 and 6, that is not connected; -1 when there is none.
int nxtfru(const Units& units);
// Line `number` of a file into `line` (padded or cut to its capacity).
void rdline(Units& units, const std::string& file, int number, std::string& line, int& error);
// Positions `unit` (opening `file` on it when it is not connected) after the first line that
// holds `search` without its leading and trailing blanks.
void rdpos(Units& units, const std::string& file, int unit, const std::string& search, int& error);

}  // namespace vorbin
