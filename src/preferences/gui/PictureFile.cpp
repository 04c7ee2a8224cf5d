#include "preferences/gui/PictureFile.h"

#include "base/kxUi.h"
#include "base/PrivateFileWriter.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/quantize.h>

#include <string>

bool kxWritePicture(const wxImage& image, const wxString& path, wxBitmapType type, wxString* failure)
{
    wxMemoryOutputStream encoded;
    bool made = false;
    {
        // The image library's own complaints would be many lines for one failure: the caller
        // says it once.
        wxLogNull quiet;
        if (type == wxBITMAP_TYPE_GIF && image.IsOk() && !image.HasPalette()) {
            // A GIF holds at most 256 colours, which its encoder takes from the image's
            // palette: the picture is reduced to the 256 that fit it best.
            wxImage reduced;
            made = wxQuantize::Quantize(image, reduced, 256, nullptr, wxQUANTIZE_FILL_DESTINATION_IMAGE) &&
                   reduced.SaveFile(encoded, type) && encoded.IsOk();
        } else {
            made = image.IsOk() && image.SaveFile(encoded, type) && encoded.IsOk();
        }
    }
    if (!made) {
        if (failure) *failure = "Could not write \"" + kxShownName(path) + "\": the picture could not be encoded.";
        return false;
    }
    std::string bytes(size_t(encoded.GetLength()), '\0');
    if (!bytes.empty()) encoded.CopyTo(&bytes[0], bytes.size());
    return kxWriteTextFile(path, bytes, failure);
}
