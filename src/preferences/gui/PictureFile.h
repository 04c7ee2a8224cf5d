// Pictures written as every other file is: encoded in memory, then written through the one file
// writer (a temporary file beside the target and a rename), so that a full disk, a killed run or
// a link never leaves a cut picture in place of the old one.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

// Writes `image` to `path` as `type` (the image's options, such as its quality, are kept). False
// when it could not; `failure` then holds the message naming the file and the reason.
bool kxWritePicture(const wxImage& image, const wxString& path, wxBitmapType type, wxString* failure);
