// Why a reader of steps stopped inside a step: what kind of damage it met, where, and the words a
// person reads. The code decides on the kind (a damaged first step is refused, a later one costs
// only that step, a cut is told as cut); the words are only ever shown.
#pragma once

#include "base/kxLineSaid.h"

#include <wx/string.h>

#include <cstdint>
#include <string>

// The words a reader gives for a step the end of the file cuts, before the line is known.
inline constexpr const char* kxFileEndsInsideIt = "the file ends inside it";

enum class kxDamageKind {
    Nothing,      // nothing stopped the reading
    Row,          // a row, a number, a label or a count of the step at a line cannot be read
    ControlByte,  // a control byte spoils a line of the step
    Binary,       // binary bytes stand over a line of the step
    Cut,          // the text ends inside the step, where the words say (binary bytes over it, zeros)
    CutAtEnd,     // the end of the file cuts the step; its line is named once the file's end is known
};

struct kxStepDamage {
    kxDamageKind kind = kxDamageKind::Nothing;
    uint64_t line = 0;  // the file's line the damage stands on (from 1); 0 when none is known
    wxString words;     // "line 12: \"0.0.0\" is not a number", "the file ends inside it"

    bool empty() const { return kind == kxDamageKind::Nothing; }
    void clear() { *this = kxStepDamage(); }
    // A line of the step cannot be read: of a first step, that line refuses the file. (A cut
    // first step is not refused for it: what the reader read before the end is told as cut.)
    bool LineDamaged() const
    {
        return kind == kxDamageKind::Row || kind == kxDamageKind::ControlByte || kind == kxDamageKind::Binary;
    }

    // Damage of `kind` at line `line`, told "line 12: " + `what`.
    static kxStepDamage At(uint64_t line, const wxString& what, kxDamageKind kind = kxDamageKind::Row)
    {
        return {kind, line, kxLineSaid(line, what)};
    }
    static kxStepDamage At(uint64_t line, const std::string& what, kxDamageKind kind = kxDamageKind::Row)
    {
        return At(line, wxString::FromUTF8(what.c_str()), kind);
    }
    static kxStepDamage At(uint64_t line, const char* what, kxDamageKind kind = kxDamageKind::Row)
    {
        return At(line, wxString::FromUTF8(what), kind);
    }
    // Damage of `kind` at line `line` whose words a message built elsewhere already gives ("line
    // 12: ..." or "Line 12: ...", kept as a clause: kxLineSaidWithin).
    static kxStepDamage Said(uint64_t line, const wxString& said, kxDamageKind kind = kxDamageKind::Row)
    {
        return {kind, line, kxLineSaidWithin(said)};
    }
    // The end of the file cuts the step.
    static kxStepDamage FileCut() { return {kxDamageKind::CutAtEnd, 0, wxString(kxFileEndsInsideIt)}; }
};
