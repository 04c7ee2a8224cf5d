// Text in the 3D view: GLUT's bitmap font Helvetica 18, drawn at the current raster position. On a
// desktop that scales its screen by a whole factor (2 on a high-resolution screen), each glyph is
// drawn with every pixel repeated factor x factor times, so that text keeps its size as the
// toolkit's own widgets keep theirs and the picture is the unscaled one at factor times the pixels.
#pragma once

#include <wx/string.h>

// Prepares the text (and the width of lines) for a screen scale, rounded to a whole factor of at
// least 1. The enlarged glyphs are taken from GLUT once per factor by drawing each into the lower
// left corner of the current back buffer and reading it back (GLUT gives no other way to its
// bitmaps): call it before a picture is drawn there, with the context current on a shown view.
// True when the factor changed: display lists that hold text are to be compiled again. A factor
// whose glyphs could not be taken (a view smaller than the cell they are read from) is not taken
// up: the text stays as it was.
bool kxSetDrawingScale(double scale);
// The whole factor the view draws for (1 until set).
int kxDrawingScale();
// One character at the current raster position, moving it on.
void kxBitmapCharacter(unsigned char c);
// Bitmap text at the current raster position, character by character (UTF-8 bytes, as GLUT takes
// them).
void kxBitmapText(const wxString& text);
