// Helpers shared by the readers of the program's own structure files.
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

class kvo_atom;
class kvo_bond;
class mol;

namespace kxnative {

// The blank-separated fields of a line, with the place of each in the line. Runs of blanks count
// as one separator; a tab is not a separator.
class Fields {
public:
    explicit Fields(const std::string& line);
    size_t size() const { return tok_.size(); }
    const std::string& operator[](size_t i) const { return tok_[i]; }
    size_t Pos(size_t i) const { return i < pos_.size() ? pos_[i] : std::string::npos; }
    // The field as a real (either decimal separator) or an integer; 0 when missing.
    double Real(size_t i) const;
    long Int(size_t i) const;
    // True when the field starts like a number.
    bool IsNumber(size_t i) const;

private:
    std::vector<std::string> tok_;
    std::vector<size_t> pos_;
};

// The first atom of the record with this element (-1: any) and atom number; null when none.
kvo_atom* FindAtom(mol* record, int type, int number);

// Direction, length and angles of a bond from the positions of its atoms in a step.
void BondDirection(kvo_bond* bond, int step);

}  // namespace kxnative
