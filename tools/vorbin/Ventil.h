// VENTIL, vorbin's word library: routines on fixed-capacity texts.
//
// A text is a character field of fixed capacity that always holds exactly that many characters,
// padded on the right with blanks. Here a field is a std::string whose size() is its capacity;
// read-only arguments are string views whose size() is their capacity. Positions count from 1 in
// the documentation and in returned positions. The blank is the space character only: a tab is an
// ordinary character.
//
// The routines never stop the program: checks answer with one-letter codes, counts stop at the
// first unsuitable item, and the few warnings go to the stream given (standard output by default).
#pragma once

#include <iostream>
#include <string>
#include <string_view>

namespace vorbin {

// Makes a field of the given capacity holding `value`, padded or cut.
std::string makeField(std::size_t capacity, std::string_view value = {});
// Assigns `value` to `field`, padding with blanks or cutting to the field's capacity.
void assignField(std::string& field, std::string_view value);

// ---- words and substrings
int length(std::string_view string);
int nwords(std::string_view string);
void subwrd(std::string_view string, std::string& words, int first, int count,
            std::ostream& out = std::cout);
void parse(std::string_view string, std::string& head, std::string& tail, std::string_view sep,
           int mode);
void strip(std::string& string, int& nchar, char mode);
void upper(std::string& string);
void lower(std::string& string);
int noccur(std::string_view string, std::string_view sub, int mode);
int indexn(std::string_view string, std::string_view sub, int nth);
void replac(std::string& string, std::string_view oldText, std::string_view newText, int& nchar,
            int nth, std::ostream& out = std::cout);

// ---- token checks; `form` receives a read format only when its capacity allows
void chkint(std::string_view string, std::string& work, char& check, std::string& form);
void chkflt(std::string_view string, std::string& work, char& check, std::string& form);
void chkedq(std::string_view string, std::string& work, char letter, char& check,
            std::string& form);
void chktyp(std::string_view string, std::string& work, char type, char& check, std::string& form);
void dattyp(std::string_view string, std::string& work, char& type, std::string& form);

// ---- item counter
int nitems(std::string& string, std::string& work, bool expand, char type,
           std::ostream& out = std::cout);

// Reads a real from a formatted input field as an Fw.d or Ew.d edit descriptor does: blanks count
// as nothing (an all-blank field is 0), a mantissa without a decimal point has `decimals` implied
// decimals, and the exponent may be written with E, D or Q (either case) or with its sign alone.
// Returns false when the field does not hold a real.
bool readRealField(std::string_view field, int decimals, double& value);
// Reads an integer from a formatted input field as an Iw edit descriptor does (blanks count as
// nothing). Values beyond the 32-bit range are clamped. Returns false for a malformed field.
bool readIntField(std::string_view field, long long& value);

}  // namespace vorbin
