// The POV-Ray scene of an exported structure (the writer itself is kxExportCore::Make_PovScene),
// the preview run of the renderer and the image viewer, and the fixed Cinema 4D header file.
#pragma once

#include <wx/string.h>

#include <cstddef>

class PrefsData;

// The program paths the preview needs, as the preferences hold them ("." for a path not set).
struct kxPovPaths {
    wxString viewer;   // ppm_viewer
    wxString povray;   // povray_path
    wxString include;  // povray_inc
    wxString height;   // povray_h
    wxString width;    // povray_w
    // All five hold some text: the frame then offers the preview.
    bool AllSet() const;
};
kxPovPaths kxReadPovPaths(const PrefsData* prefs, int set);

// Names of the preview's files in the working folder.
constexpr const char* kxPovSceneFile = ".korvix.pov";
constexpr const char* kxPovPictureFile = ".korvix.png";

// The preview run: the text (every apostrophe a blank) becomes the scene file in `folder` (empty:
// the working folder), the renderer draws it into the picture file there, and once it has, the
// viewer is started on the picture and not waited for. A path still unset, a size that is not a
// positive whole number, a scene file that cannot be written, a renderer that cannot start, fails
// or leaves no picture: one message (with the renderer's last lines where it ran), no viewer.
// True when the viewer was started.
bool kxPovPreview(const kxPovPaths& paths, const wxString& text, const wxString& folder = wxString());

// The Cinema 4D header: a fixed block of bytes.
constexpr std::size_t kxCinema4DSize = 144;
extern const unsigned char kxCinema4DHeader[kxCinema4DSize];
// Writes the block to `path` through a temporary file beside it; false (and the old file kept)
// when it cannot be written.
bool kxWriteCinema4D(const wxString& path, wxString* failure = nullptr);
