// The document's colour scale and the side-car file with the display range of the cells.
#include "document/Korvix_molecule.h"

#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "base/kxUi.h"
#include "model/AddHelp.h"
#include "model/block_file.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <cmath>
#include <vector>

// Returns a pointer into this document's own table, so it must not outlive the document, and a
// later Init_Molec changes the colour it shows.
const unsigned char* KorvixMolecule::Get_ColorScale(double value) const
{
    double width = colScaleMax - colScaleMin;
    // Maps the range onto 0..255: with a range of 0 to 2, the value 1 gives 127.5, which is cut to
    // entry 127. A range of zero width gives entry 0 instead of dividing by zero.
    double t = width != 0.0 ? (value - colScaleMin) / width * 255.0 : 0.0;
    // Outside the range (or not a number) the nearest end of the table.
    int index = 0;
    // The bounds are tested on the double, because converting one that does not fit an int is
    // undefined.
    if (t >= 255.0)
        index = 255;
    else if (t > 0.0)
        index = int(t);
    return colorTable[index];
}

void KorvixMolecule::Set_ColorScaleRange(double a, double b)
{
    if (b > a) {
        colScaleMin = a;
        colScaleMax = b;
    } else if (a > b) {
        colScaleMin = b;
        colScaleMax = a;
    } else {
        // Equal bounds are widened to keep the divisor in Get_ColorScale from being zero: 2 and 2
        // become 2 to 2.01.
        colScaleMin = a;
        colScaleMax = b + 0.01;
    }
}

void KorvixMolecule::Save_Settings() { kxGetUi().Message("Save Settings"); }

namespace {

// Applies one line of the form "axis low high": "x 0 2" sets the x limits to 0 and 2. The first
// letter selects the axis, so the lines may come in any order; a missing number counts as 0, and a
// line with another letter changes nothing.
void ApplyDimLine(const wxString& line, cryst* cell)
{
    if (!cell) return;
    wxArrayString tokens = wxStringTokenize(line, " ", wxTOKEN_STRTOK);
    if (tokens.IsEmpty()) return;
    wxUniChar axis = tokens[0][0];
    long double low = tokens.GetCount() > 1 ? matof(tokens[1]) : 0.0;
    long double high = tokens.GetCount() > 2 ? matof(tokens[2]) : 0.0;
    if (axis == 'x') {
        cell->SetUMX(low);
        cell->SetOMX(high);
    } else if (axis == 'y') {
        cell->SetUMY(low);
        cell->SetOMY(high);
    } else if (axis == 'z') {
        cell->SetUMZ(low);
        cell->SetOMZ(high);
    }
}

}  // namespace

bool KorvixMolecule::Check_Dim()
{
    mol* record = CurMol();
    if (!record || !record->fileName) return false;
    if (!(record->dataKind & (DATA_CRYSTAL | DATA_BOX | DATA_PROPERTY))) return false;
    // The name is fixed, so records whose files lie in the same folder share one range file.
    wxFileName side(record->fileName->GetPath(wxPATH_GET_VOLUME), ".wxcdim");
    wxString path = side.GetFullPath();
    if (!wxFileName::FileExists(path) || wxFileName::GetSize(path) == 0) return false;
    block_file reader;
    std::vector<char> line(512, '\0');
    reader.SetLine(unsigned(line.size()), line.data());
    bool open = reader.ropen(path);
    // Made only after the file was found to have content, so a failed check leaves the record
    // without a cell.
    if (!record->cell) {
        record->cell = std::make_shared<cryst>();
        record->cell->SetOrigin(1);
    }
    for (int i = 0; i < 3; ++i) {
        // Emptied first so that a missing line is skipped instead of applying the previous one
        // again.
        line[0] = '\0';
        if (open && reader.getline()) kxWholeLine(reader, line);
        ApplyDimLine(wxString(line.data()), record->cell.get());
    }
    reader.close();
    // The module dialog that shows the range works on the active document.
    if (frame && frame->canvas) frame->canvas->actMol = this;
    kxOps(frame).Check_Dim(this);
    return true;
}
