// Export of every page of a property window: EPS, FIG and x-y text through the plot devices, and
// JPEG pictures drawn by the window.
#include "plot/PropertyModel.h"

#include "base/kxUi.h"
#include "document/kxCore.h"
#include "plot/PlotDevices.h"
#include "plot/PropertyText.h"

#include <algorithm>
#include <memory>

namespace {

const char* const kFigHeader[] = {
    "#FIG 3.2\nPortrait\nCenter\nMetric\nA4\n100.00\nSingle\n-2\n1200 2\n",
    "#FIG 3.2\nLandscape\nCenter\nMetric\nA4\n100.00\nSingle\n-2\n1200 2\n",
};

// The default name of a script's export without a name, by export kind.
wxString DefaultName(int mode)
{
    switch (mode) {
    case PRINTMODE_FIG: return "prop1.fig";
    case PRINTMODE_XY: return "prop1.xy";
    default: return "prop1.eps";
    }
}

// "name.jpg" as "name_3.jpg" for the third page.
wxString Numbered(const wxString& name, int number)
{
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    const bool hasExt = dot != wxString::npos && (slash == wxString::npos || dot > slash);
    const wxString stem = hasExt ? name.substr(0, dot) : name;
    const wxString ext = hasExt ? name.substr(dot) : wxString();
    return stem + wxString::Format("_%d", number) + ext;
}

}  // namespace

wxString kxPropertyModel::Print_Props(const wxString& name)
{
    const int mode = exportChoice;
    outputMode = mode;
    if (mode <= 0 || mode > 5) {
        outputMode = 0;
        return wxString();
    }
    if (core_) core_->plotLineScale = 1;
    auto finish = [&]() {
        exportChoice = 0;
        outputMode = 0;
        if (core_) core_->plotLineScale = 1;
        RefreshAll(true);
    };
    if (mode == 4 || mode == 5) {
        outputMode = 0;
        if (mode == 4) Save_JPEG_PROP(name, 100);
        else Save_ALL_JPEG_PROP(name, 100);
        finish();
        return wxString();
    }

    wxString path = name;
    if (path.empty()) path = kxGetUi().ChooseSaveFile("Print Property", wxString(), wxString(), "*", true);
    else if (path == "za1") path = DefaultName(mode);
    if (path.empty()) {
        exportChoice = 0;
        outputMode = 0;
        return wxString();
    }
    if (!core_) {
        finish();
        return wxString();
    }

    std::unique_ptr<kxPlotWriter> device;
    if (mode == PRINTMODE_EPS) device = std::make_unique<PSPlotDC>(core_, mode);
    else if (mode == PRINTMODE_FIG) device = std::make_unique<FIGPlotDC>(core_, mode);
    else device = std::make_unique<XYPlotDC>(core_, mode);
    wxArrayString& lines = core_->plotLines;

    const bool flipped = axisFlipped != 0;
    std::string out;
    if (mode == PRINTMODE_FIG) out += kFigHeader[flipped ? 1 : 0];
    const bool xy = mode == PRINTMODE_XY;
    int k = -1;
    int box[4] = {0, 0, 0, 0};  // x0, y0, x1, y1
    // Where the page being drawn stands from the first, in page points: the EPS translations
    // add up in the file; FIG has none and gets the sum from its device.
    int pageX = 0, pageY = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        kxPropPage* P = pages[i].get();
        kxPlotModel* plot = P->plot;
        if (!plot) continue;
        const int N = int(i) + 1;
        plot->SetPlotStyle(mode);
        const bool active = plot->IsActive();
        if (active) ++k;
        kxPlotPoint oo, os, po, ps;
        plot->GetCompleteSize(&oo, &os, &po, &ps);
        int moveX = 0, moveY = 0;
        if (i > 0 && active) {
            if (flipped) moveY = -ps.y;
            else moveX = P->ui.drawBesideFirstCheck.checked ? ps.x : os.x;
        }
        pageX += moveX;
        pageY += moveY;
        if (mode == PRINTMODE_EPS) {
            lines.Add(wxString::Format("%d %d translate", moveX, moveY) + "\ngsave\n1.00 1.00 scale\n");
            lines.Add(wxString::Format("%% Start of Property %d\n", N));
        } else {
            lines.Add(wxString::Format("# Start of Property %d\n", N));
        }
        if (mode == PRINTMODE_FIG) static_cast<FIGPlotDC&>(*device).SetPageOffset(pageX, pageY);
        if (active) {
            plot->SetPlotThickness(100);
            plot->DrawDC1(*device, false, 1, xy, 0, 0);
            plot->GetCompleteSize(&oo, &os, &po, &ps);
        }
        // The drawn extents so far, moved to where this page stands.
        int v[4];
        if (mode == PRINTMODE_FIG) {
            // The device's extents already hold every page where it stands.
            if (device->extentValid) {
                box[0] = device->minX;
                box[1] = device->minY;
                box[2] = device->maxX;
                box[3] = device->maxY;
            }
        } else {
            v[0] = core_->plotBBox[2];
            v[1] = core_->plotBBox[3];
            v[2] = core_->plotBBox[0];
            v[3] = core_->plotBBox[1];
        }
        if (mode != PRINTMODE_FIG) {
            const int shift = std::max(k, 0);
            if (flipped) {
                v[1] -= shift * os.y;
                v[3] -= shift * os.y;
            } else {
                v[0] += shift * os.x;
                v[2] += shift * os.x;
            }
            if (i == 0) {
                std::copy(v, v + 4, box);
            } else {
                box[0] = std::min(box[0], v[0]);
                box[1] = std::min(box[1], v[1]);
                box[2] = std::max(box[2], v[2]);
                box[3] = std::max(box[3], v[3]);
            }
        }
        if (mode == PRINTMODE_EPS) lines.Add(wxString::Format("\ngrestore\n %% End of Prop %d\n", N));
        else lines.Add(wxString::Format("\n\n# End of Property %d\n\n", N));
        plot->SetPlotStyle(0);
    }

    // The margin holds what is drawn past the plot's box: labels and the frame's line width.
    const wxString bboxLine =
        wxString::Format("%%%%BoundingBox: %d %d %d %d\n", box[0] - 24, box[1] - 24, box[2] + 24, box[3] + 24);
    // FIG keeps the box as a comment after its header.
    if (mode == PRINTMODE_FIG) out += ("# " + bboxLine).utf8_string();
    for (const wxString& line : lines) {
        const size_t at = line.find("BoundingBox");
        out += (at != wxString::npos && at > 0 ? bboxLine : line).utf8_string();
    }
    if (mode == PRINTMODE_EPS) out += "stroke\nshowpage\n";
    else if (mode == PRINTMODE_FIG) out += "# END OF FILE FROM Korvix";
    else out += "# End of File";
    // What the device would add when it goes is not part of the file.
    const size_t kept = lines.size();
    device.reset();
    while (lines.size() > kept) lines.RemoveAt(lines.size() - 1);

    wxString failure;
    const bool written = kxWriteTextFile(path, out, &failure);
    if (!written) kxGetUi().WriteFailed(failure);
    finish();
    return written ? path : wxString();
}

void kxPropertyModel::Save_JPEG_PROP(const wxString& name, int thickness)
{
    std::vector<kxPropPage*> pictured;
    for (size_t i = 0; i < pages.size(); ++i)
        if (i == 0 || !pages[i]->ui.drawIntoFirstCheck.checked) pictured.push_back(pages[i].get());
    const wxString given = name == "za1" ? wxString("prop1.jpg") : name;
    for (kxPropPage* P : pictured) {
        const int number = IndexOf(P) + 1;
        wxString path;
        if (given.empty()) {
            path = kxGetUi().ChooseSaveFile("Save JPEG-image", wxString(), wxString::Format("prop_%d.jpg", number),
                                            "*.jpg", true);
            // A cancelled dialog writes nothing for the page.
            if (path.empty()) continue;
        } else {
            // One name for several pictures: each page gets its own number, none replaces another.
            path = pictured.size() > 1 ? Numbered(given, number) : given;
        }
        // A picture that cannot be written is told, and the pictures after it are not tried: a
        // full disk or a locked folder would refuse each of them again.
        wxString failure;
        if (view && !view->WritePagePicture(*P, path, thickness, &failure) && !failure.empty()) {
            kxGetUi().WriteFailed(failure);
            break;
        }
    }
    for (auto& p : pages)
        if (p->plot) {
            p->plot->SetPlotStyle(0);
            p->plot->SetPlotThickness(100);
        }
}

void kxPropertyModel::Save_ALL_JPEG_PROP(const wxString& name, int thickness)
{
    wxString path = name == "za1" ? wxString("prop1.jpg") : name;
    if (path.empty()) path = kxGetUi().ChooseSaveFile("Save JPEG-image", wxString(), "prop_0.jpg", "*.jpg", true);
    if (path.empty()) return;
    wxString failure;
    if (view && !view->WriteAllPicture(path, thickness, &failure) && !failure.empty()) kxGetUi().WriteFailed(failure);
}
