#include "preferences/gui/PictureFile.h"

#include "base/kxUi.h"
#include "base/PrivateFileWriter.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include <string>

bool kxWritePicture(const wxImage& image, const wxString& path, wxBitmapType type, wxString* failure)
{
    wxMemoryOutputStream encoded;
    bool made = false;
    {
        // The image library's own complaints would be many lines for one failure: the caller
        // says it once.
        wxLogNull quiet;
        made = image.IsOk() && image.SaveFile(encoded, type) && encoded.IsOk();
    }
    if (!made) {
        if (failure) *failure = "Could not write \"" + kxShownName(path) + "\": the picture could not be encoded.";
        return false;
    }
    std::string bytes(size_t(encoded.GetLength()), '\0');
    if (!bytes.empty()) encoded.CopyTo(&bytes[0], bytes.size());
    return kxWriteTextFile(path, bytes, failure);
}
