// The one rule by which a reader judges a last line that its text ends inside (zeros a killed job
// left stopped it there, or the file ends without a line feed): whether the numbers it holds are
// whole. Structure readers and property readers both use it, so that a line cut inside a number
// is never read as whole numbers.
#pragma once

#include <string_view>

// Whether `word` is a plain number: an optional sign, digits with an optional point (at least one
// digit), an optional exponent with digits; blanks at either end (tab, carriage return) aside.
bool kxWordIsNumber(std::string_view word);
// Whether `word` begins as a number does (an optional sign, then a digit or a point and a digit).
bool kxWordStartsNumber(std::string_view word);

// Whether the text ends inside a line (its last byte is no line feed) that holds fewer leading
// numbers than the line before it, or whose last number is written shorter than its column is
// above it, where the column keeps one form (its digits after the point, its exponent): a column
// of numbers cut inside its last line. A row named by a word ("tot") is matched by the numbers
// after its first word. A last line whose numbers are all there is a whole line; so is one whose
// column is written freely (in several forms above it). `tail` is the end of the text (64 KiB of
// it are enough: the rows it compares are the last 64 lines).
bool kxLastLineLacksNumbers(std::string_view tail);
