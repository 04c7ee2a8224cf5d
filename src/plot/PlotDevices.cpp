/*
 * Turns drawing calls into text elements in frame->plotLines, as PostScript, FIG or plain x-y
 * number pairs. The shared base empties that list when a writer is constructed, appends to it and
 * tracks the extents of what is drawn; the derived writers supply the format. Lines that start
 * where the previous one ended are joined through pathOpen, lastX and lastY, so whatever ends or
 * moves the path must lower pathOpen. The PostScript writer completes its text in its destructor,
 * so the list is finished only after that, and the frame must outlive the writer.
 */
#include "plot/PlotDevices.h"

#include "base/kxConstants.h"
#include "base/kxRound.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstdio>

namespace {

// A decimal with the given places and a point, whatever the locale.
wxString PlotDevicesNum(double v, int places = 6)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, v);
    // snprintf takes its decimal sign from the C locale. Where that is a comma, 0.5 comes out as
    // "0,500000" and is turned back into "0.500000", the form PostScript and FIG read.
    const char point = *std::localeconv()->decimal_point;
    if (point != '.')
        for (char* c = text; *c; ++c)
            if (*c == point) *c = '.';
    return wxString(text);
}

// ---------------------------------------------------------------- the PostScript prolog

struct FontProcRow {
    const char* name;
    const char* font;
};

// Looked up by name, so the order of the rows has no effect. A name in kPrologue or kFontTable
// needs a row here, otherwise FontProcLine gives an empty line and the procedure stays undefined.
const FontProcRow kFontProcs[] = {
    {"CFH", "Helvetica"}, {"CFA", "Arial"}, {"CFT", "Times"}, {"CFP", "Palatino"}, {"CFC", "Courier"},
    {"CFHB", "Helvetica-Bold"}, {"CFTB", "Times-Bold"}, {"CFCB", "Courier-Bold"}, {"CFHO", "Helvetica-Oblique"},
    {"CFTO", "Times-Italic"}, {"CFCO", "Courier-Oblique"}, {"CFHBO", "Helvetica-BoldOblique"},
    {"CFTBO", "Times-BoldItalic"}, {"CFCBO", "Courier-BoldOblique"}, {"CFS", "Symbol"},
};

// "/CFH {(Helvetica) findfont exch 2 mul scalefont setfont} def\n": a size followed by the name
// selects the font at the size times the factor.
wxString FontProcLine(const char* name, const wxString& factor)
{
    // In the generated procedure, findfont puts the font above the size and exch swaps them, so
    // the factor multiplies the size. With factor 2, "12 CFH" selects Helvetica at 24.
    for (const FontProcRow& r : kFontProcs)
        if (wxString(r.name) == name)
            return wxString("/") + r.name + " {(" + r.font + ") findfont exch " + factor + " mul scalefont setfont} def\n";
    return wxString();
}

enum PlotDevicesWhen {
    ALWAYS,
    PRESENTATION,            // mode 8 only
    PRESENTATION_OR_CFA,     // mode 8, or the font procedure is CFA
};

enum RowKind {
    TEXT,        // the text as it stands
    BBOX,        // the bounding-box placeholder
    FONT,        // the font-procedure line of the named procedure
    FONT_TABLE,  // the lines of CFH ... CFS but CFA
    CELL,        // the cell procedure with the font procedure in use
};

// One step of the prologue: kxPlotPrologue tests `when` first and then lets `kind` decide how the
// text is made.
struct PrologueRow {
    RowKind kind;
    PlotDevicesWhen when;
    // The literal text for TEXT and a procedure name for FONT; null for the kinds that build their
    // own text.
    const char* text;
};

// Written in this order. Procedure bodies look names up when they run, but the ReEncode lines run
// as the prologue is read, so ReEncode and isovec must stand before them. ReEncode copies a font,
// blanks codes 128 to 255 and then puts in the pairs of isovec. Octal 305 is 197, the Latin-1 code
// of Aring; octal 055 is 45, the ASCII hyphen, so a hyphen prints as an en dash in a re-encoded
// font.
const PrologueRow kPrologue[] = {
    {TEXT, ALWAYS, "%!PS-Adobe-2.0 EPSF-1.2\n"},
    {BBOX, ALWAYS, nullptr},
    {TEXT, ALWAYS, "/hshift -11 def\n"},
    {TEXT, ALWAYS, "/hrshift -4 def\n"},
    {TEXT, ALWAYS, "/vshift -4 def\n"},
    {FONT, ALWAYS, "CFH"},
    {FONT, PRESENTATION_OR_CFA, "CFA"},
    {TEXT, ALWAYS, "/CSU {moveto currentpoint stroke moveto dup stringwidth pop -2 div hshift rmoveto show} def\n"},
    {TEXT, ALWAYS,
     "/CSUr {gsave moveto currentpoint stroke moveto dup stringwidth 90 rotate pop -2 div hshift rmoveto show "
     "grestore} def\n"},
    {TEXT, ALWAYS,
     "/CSOr {gsave moveto currentpoint stroke moveto dup stringwidth 270 rotate pop -2 div hshift rmoveto show "
     "grestore} def\n"},
    {TEXT, ALWAYS,
     "/CSR {moveto currentpoint stroke moveto dup stringwidth pop neg 0 rmoveto 0 vshift rmoveto show} def\n"},
    {TEXT, ALWAYS, "/CSL {moveto 0 vshift rmoveto show} def\n"},
    {TEXT, ALWAYS,
     "/CSO {moveto currentpoint stroke moveto dup stringwidth pop -2 div hrshift -1 mul rmoveto show} def\n"},
    {TEXT, ALWAYS, "/M {moveto} def\n"},
    {TEXT, ALWAYS, "/L {lineto} def\n"},
    {TEXT, ALWAYS, "/R {rlineto} def\n"},
    {TEXT, ALWAYS, "/LL {moveto lineto} def\n/LL2 {gsave [5] 0 setdash moveto lineto stroke grestore} def\n"},
    {TEXT, ALWAYS, "/S {show} def\n"},
    {TEXT, ALWAYS,
     "/reencdict 12 dict def /ReEncode { reencdict begin\n/newcodesandnames exch def /newfontname exch def "
     "/basefontname exch def\n"},
    {TEXT, ALWAYS,
     "/basefontdict basefontname findfont def /newfont basefontdict maxlength dict def\nbasefontdict { exch dup "
     "/FID ne { dup /Encoding eq\n"},
    {TEXT, ALWAYS,
     "{ exch dup length array copy newfont 3 1 roll put }\n{ exch newfont 3 1 roll put } ifelse } { pop pop } "
     "ifelse } forall\nnewfont /FontName newfontname put newcodesandnames aload pop\n"},
    {TEXT, ALWAYS,
     "128 1 255 { newfont /Encoding get exch /.notdef put } for\nnewcodesandnames length 2 idiv { newfont "
     "/Encoding get 3 1 roll put } repeat\nnewfontname newfont definefont pop end } def\n"},
    {TEXT, ALWAYS, "/isovec [8#305 /Aring 8#055 /endash] def\n"},
    {TEXT, PRESENTATION, "/Arial /Arial isovec ReEncode\n"},
    {TEXT, ALWAYS, "/Helvetica /Helvetica isovec ReEncode\n"},
    {TEXT, ALWAYS, "/Courier /Courier isovec ReEncode\n"},
    {TEXT, ALWAYS, "/Times-Roman /Times-Roman isovec ReEncode\n"},
    {TEXT, ALWAYS, "/Helvetica-Bold /Helvetica-Bold isovec ReEncode\n"},
    {TEXT, ALWAYS, "/Courier-Bold /Courier-Bold isovec ReEncode\n"},
    {TEXT, ALWAYS, "/Times-Bold /Times-Bold isovec ReEncode\n"},
    {TEXT, ALWAYS, "/Helvetica-Oblique /Helvetica-Oblique isovec ReEncode\n"},
    {TEXT, ALWAYS, "/Courier-Oblique /Courier-Oblique isovec ReEncode\n"},
    {TEXT, ALWAYS, "/Times-Italic /Times-Italic isovec ReEncode\n"},
    {TEXT, ALWAYS, "/Helvetica-BoldOblique /Helvetica-BoldOblique isovec ReEncode\n"},
    {TEXT, ALWAYS, "/Courier-BoldOblique /Courier-BoldOblique isovec ReEncode\n"},
    {TEXT, ALWAYS, "/Times-BoldItalic /Times-BoldItalic isovec ReEncode\n"},
    {TEXT, ALWAYS, "/larrow [8#254 /arrowleft] def\n"},
    {TEXT, ALWAYS, "/Larrow [8#334 /arrowdblleft] def\n"},
    {TEXT, ALWAYS, "/larrow [8#256 /arrowright] def\n"},
    {TEXT, ALWAYS, "/larrow [8#336 /arrowdblright] def\n"},
    {TEXT, ALWAYS, "/larrow [8#253 /arrowboth] def\n"},
    {TEXT, ALWAYS, "/larrow [8#333 /arrowdblboth] def\n"},
    {TEXT, ALWAYS, "/larrow [8#255 /arrowup] def\n"},
    {TEXT, ALWAYS, "/larrow [8#257 /arrowdown] def\n"},
    {TEXT, ALWAYS, "/larrow [8#335 /arrowdblup] def\n"},
    {TEXT, ALWAYS, "/larrow [8#337 /arrowdbldown] def\n"},
    {TEXT, ALWAYS, "/Symbol /Symbol isovec ReEncode\n"},
    {FONT, PRESENTATION, "CFA"},
    {FONT_TABLE, ALWAYS, nullptr},
    {TEXT, ALWAYS, "/CS {moveto currentpoint stroke moveto dup stringwidth pop -2 div 0 rmoveto show} def\n"},
    {TEXT, ALWAYS, "/CSn {currentpoint stroke moveto dup stringwidth pop -2 div 0 rmoveto show} def\n"},
    {TEXT, ALWAYS, "/CSnx {currentpoint stroke moveto stringwidth pop -2 div 0 rmoveto} def\n"},
    {TEXT, ALWAYS,
     "/CSRot {moveto gsave 90 rotate currentpoint stroke moveto dup stringwidth pop -2 div vshift rmoveto show "
     "grestore } def\n"},
    {CELL, ALWAYS, nullptr},
    {TEXT, ALWAYS, "%%Begin Page\n"},
    {TEXT, ALWAYS, "1 setlinewidth\n"},
    {TEXT, ALWAYS, "2 setlinejoin\n"},
    {TEXT, ALWAYS, "newpath\n"},
};

// The font procedures of the table line, in their order (CFA has lines of its own).
const char* const kFontTable[] = {"CFH",  "CFT",  "CFP",  "CFC",   "CFHB",  "CFTB",  "CFCB",
                                  "CFHO", "CFTO", "CFCO", "CFHBO", "CFTBO", "CFCBO", "CFS"};

// The PostScript text of a string: "(", ")" and "\" escaped, so that a title or a label taken from
// a file can neither break the file nor inject commands.
wxString PsString(const wxString& text)
{
    wxString out;
    for (wxUniChar c : text) {
        // "f(x)" becomes "f\(x\)", so the parentheses that PsString's caller puts around it remain
        // the only delimiters.
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

// Builds the opening elements of a PostScript plot by walking kPrologue from top to bottom.
// fontProc is the procedure the texts will use; it matters here for CFA and for the cell
// procedure.
std::vector<wxString> kxPlotPrologue(int printMode, const wxString& fontProc)
{
    const bool presentation = printMode == PRINTMODE_EPS_PRESENTATION;
    // Kept as text because it is pasted into the font procedures: a size of 12 prints at 36 in
    // presentation mode and at 24 otherwise.
    const wxString factor = presentation ? "3" : "2";
    std::vector<wxString> out;
    for (const PrologueRow& row : kPrologue) {
        if (row.when == PRESENTATION && !presentation) continue;
        // kFontTable leaves CFA out, so outside presentation mode this row is the only definition
        // of it. Dropping the row would leave texts set in CFA calling an undefined name.
        if (row.when == PRESENTATION_OR_CFA && !presentation && fontProc != "CFA") continue;
        switch (row.kind) {
        case TEXT: out.push_back(row.text); break;
        // The extents are not known before anything is drawn. Set_MaxDrawValues gathers them later
        // and publishes them in frame->plotBBox.
        case BBOX: out.push_back("%%BoundingBox: 0 0 0 0\n"); break;
        case FONT: out.push_back(FontProcLine(row.text, factor)); break;
        case FONT_TABLE:
            for (const char* name : kFontTable) out.push_back(FontProcLine(name, factor));
            break;
        case CELL:
            // The size 8 passes through the font procedure's factor, so the raised -1 is set at 24
            // in presentation mode and at 16 otherwise.
            out.push_back("/CELL {gsave ( \\(cell   \\)) show 8 " + (presentation ? wxString("CFA") : fontProc) +
                          " -25 8 rmoveto (-1) show grestore} def\n");
            break;
        }
    }
    return out;
}

// ---------------------------------------------------------------- shared state

kxPlotWriter::kxPlotWriter(kxCore* mainWindow, int mode, bool publishExtents)
    : kxDrawTarget(false), frame(mainWindow), printMode(mode), publish_(publishExtents)
{
    // The list belongs to the frame, so a new writer discards what an earlier one left there.
    // Without a frame no text is kept, but extents are still tracked.
    if (frame) frame->plotLines.Clear();
}

void kxPlotWriter::Append(const wxString& element)
{
    if (frame) frame->plotLines.Add(element);
}

// Finds the font procedure in the preferences, with CFH when there are none to ask. It is read
// again at each call and not cached.
wxString kxPlotWriter::FontProc() const
{
    if (!frame || !frame->atomPrefs || !frame->atomPrefs->prefsData) return "CFH";
    const KorvixMolecule* doc = frame->Get_Actmol();
    // No document, or an index of 0 or less, selects set 0; this also keeps a negative index from
    // turning into a huge unsigned one.
    const unsigned set = doc && doc->prefsIndex > 0 ? static_cast<unsigned>(doc->prefsIndex) : 0;
    return frame->atomPrefs->prefsData->Return_Prefs(set)->print_fontcode;
}

// Widens the extents to hold one point given in drawing units. The scale and origin in force at
// the call are applied, so a later change of either does not move points already counted.
void kxPlotWriter::Set_MaxDrawValues(int x, int y)
{
    // Page units in single precision, truncated toward zero.
    const int px = kx_trunc_int(static_cast<float>(x) * scaleX + static_cast<float>(originX));
    // With scale 0.5 and origin 0, a coordinate of 301 gives 150.5 and is stored as 150.
    const int py = kx_trunc_int(static_cast<float>(y) * scaleY + static_cast<float>(originY));
    bool changed = false;
    // The first point sets both ends, so the minimum never exceeds the maximum and one coordinate
    // can pass only one of them.
    if (!extentValid) {
        minX = maxX = px;
        minY = maxY = py;
        extentValid = changed = true;
    } else {
        if (px < minX) {
            minX = px;
            changed = true;
        } else if (px > maxX) {
            maxX = px;
            changed = true;
        }
        if (py < minY) {
            minY = py;
            changed = true;
        } else if (py > maxY) {
            maxY = py;
            changed = true;
        }
    }
    if (changed && publish_ && frame) {
        // The maxima come first: right, top, left, bottom. A reader of plotBBox has to keep to
        // this order. A writer built with publishExtents false leaves the array alone.
        frame->plotBBox[0] = maxX;
        frame->plotBBox[1] = maxY;
        frame->plotBBox[2] = minX;
        frame->plotBBox[3] = minY;
    }
}

// Two opposite corners of the enclosing square are enough, as each axis is compared on its own. A
// negative radius counts by its size.
void kxPlotWriter::CircleExtents(int x, int y, int radius)
{
    const int r = std::abs(radius);
    Set_MaxDrawValues(x - r, y - r);
    Set_MaxDrawValues(x + r, y + r);
}

// ---------------------------------------------------------------- PostScript

PSPlotDC::PSPlotDC(kxCore* mainWindow, int mode) : kxPlotWriter(mainWindow, mode, true)
{
    // The base constructor has just emptied the list, so the prologue starts at element 0, where
    // its "%!PS" line has to stand.
    if (!frame) return;
    for (const wxString& element : kxPlotPrologue(mode, FontProc())) Append(element);
}

PSPlotDC::~PSPlotDC()
{
    // OnUserScale closes a group before it opens the next, so a single close is enough here. Each
    // "%%%%" in the format comes out as "%%", which makes the number a PostScript comment.
    if (groupDepth > 0) {
        Append(wxString::Format("grestore %%%% %d\n", groupDepth));
        --groupDepth;
    }
    Append("stroke\nshowpage\n%%End Page\n");
}

void PSPlotDC::OnPen(const kxPen& pen)
{
    // Lines are only collected in the path, and stroke paints the whole path in the colour then
    // current. Without the stroke before setrgbcolor, lines already drawn would take the new pen's
    // colour. A green of 128 is written as 128 / 255 = 0.501961.
    Append("stroke\n" + PlotDevicesNum(pen.colour.r / 255.0) + " " + PlotDevicesNum(pen.colour.g / 255.0) + " " +
           PlotDevicesNum(pen.colour.b / 255.0) + " setrgbcolor\n");
    // The frame's line scale multiplies the pen width: scale 2 and width 3 give "6 setlinewidth".
    // The width is in user units, so a scale in force in the file acts on it as well.
    const int scale = frame ? frame->plotLineScale : 1;
    Append(wxString::Format("%d setlinewidth\n", scale * pen.width));
    // stroke leaves no current point, so the next line must start with its own M even where it
    // continues the last one.
    pathOpen = false;
}

void PSPlotDC::OnUserScale(double sx, double sy)
{
    // One scaled group at a time: the previous one is closed first (which also undoes a
    // translation written inside it).
    Append("stroke\n");
    if (groupDepth > 0) {
        Append(wxString::Format("grestore %%%% %d\n", groupDepth));
        --groupDepth;
    }
    // Kept for Set_MaxDrawValues, which has to repeat in numbers what the scale operator does in
    // the file.
    scaleX = static_cast<float>(sx);
    scaleY = static_cast<float>(sy);
    ++groupDepth;
    Append(wxString::Format("gsave %%%% %d\nnewpath\n", groupDepth) + PlotDevicesNum(sx) + " " + PlotDevicesNum(sy) + " scale\n");
    pathOpen = false;
}

// Moves the origin. The extents are computed as units times scale plus origin, which agrees with a
// translate written before the scale, so the origin is to be set first and the scale after it.
void PSPlotDC::OnDeviceOrigin(int x, int y)
{
    // y is counted down from 740, while the page's y axis points up: y = 100 gives 640.
    Append(wxString::Format("%d %d translate\n", x, 740 - y));
    originX = x;
    originY = 740 - y;
    pathOpen = false;
}

void PSPlotDC::DoDrawLine(int x1, int y1, int x2, int y2)
{
    // A line from the end of the previous one continues its path.
    if (pathOpen && x1 == lastX && y1 == lastY)
        Append(wxString::Format("%d %d L\n", x2, y2));
    else
        Append(wxString::Format("%d %d M\n%d %d L\n", x1, y1, x2, y2));
    Set_MaxDrawValues(x1, y1);
    Set_MaxDrawValues(x2, y2);
    // The end is kept in drawing units, so the next start can be compared exactly. (0, 0)-(5, 5)
    // followed by (5, 5)-(9, 2) gives one M and two L, a single subpath whose corner is joined and
    // which DoFloodFill can fill as one shape.
    lastX = x2;
    lastY = y2;
    pathOpen = true;
}

void PSPlotDC::DoDrawRectangle(int x, int y, int width, int height)
{
    // The outline returns to its first corner and stays in the path unstroked, so a following fill
    // or stroke takes it in.
    Append(wxString::Format("%d %d M\n%d %d L\n%d %d L\n%d %d L\n%d %d L\n", x, y, x + width, y, x + width,
                            y + height, x, y + height, x, y));
    Set_MaxDrawValues(x, y);
    // The opposite corner completes the extents, also when width or height is negative.
    Set_MaxDrawValues(x + width, y + height);
    // lastX and lastY still hold the end of an earlier line, while the current point is now (x,
    // y). Left open, a line starting at that old end would be joined to the rectangle's corner.
    pathOpen = false;
}

void PSPlotDC::DoDrawCircle(int x, int y, int radius)
{
    // The path drawn so far is stroked first: the circle is a path of its own.
    wxString s = wxString::Format("stroke\nnewpath %d %d %d 0 360 arc closepath\n", x, y, std::abs(radius));
    // fill consumes the path and setrgbcolor replaces the pen's colour. The gsave and grestore
    // around them bring both back, so the stroke that follows still draws the outline in the pen's
    // colour.
    const kxBrush& brush = GetBrush();
    if (!brush.transparent)
        s += "gsave " + PlotDevicesNum(brush.colour.r / 255.0) + " " + PlotDevicesNum(brush.colour.g / 255.0) + " " +
             PlotDevicesNum(brush.colour.b / 255.0) + " setrgbcolor fill grestore\n";
    Append(s + "stroke\n");
    CircleExtents(x, y, radius);
    pathOpen = false;
}

void PSPlotDC::DoDrawText(const wxString& text, int x, int y)
{
    const int size = frame ? frame->plotTextSize : 0;
    const wxString anchor = frame ? frame->plotTextAnchor : wxString();
    // Presentation mode sets its texts in CFA whatever the preferences say, and the prologue
    // defines CFA for that mode.
    const wxString proc = printMode == PRINTMODE_EPS_PRESENTATION ? wxString("CFA") : FontProc();
    // The operands stand in the order the anchor procedure takes them from the stack. In "(abc)
    // 100 200 CSL" the moveto uses 100 and 200, vshift lowers the baseline by 4 to 196, and show
    // is left with the string.
    Append(wxString::Format("%d ", size) + proc + "\n(" + PsString(text) + ") " + wxString::Format("%d %d ", x, y) +
           anchor + "\n");
    // Only the anchor point enters the extents, not the width or height of the text.
    Set_MaxDrawValues(x, y);
    pathOpen = false;
}

// Fills the collected path, not a region around a seed point: the position, colour and style
// passed in are ignored.
bool PSPlotDC::DoFloodFill(int, int, const kxRGB&, kxFloodStyle)
{
    // The path drawn so far is filled in the colour of the last pen.
    Append("fill\nnewpath\n");
    pathOpen = false;
    return true;
}

// ---------------------------------------------------------------- FIG

namespace {

// FIG units per PostScript point, and the height of the A4 page the page model stands on.
constexpr double kFigPerPoint = 1200.0 / 72.0;
// Page points count up from the bottom and FIG units count down from the top, so y is subtracted
// from this height.
constexpr double kPageHeight = 842.0;
// Numbers 32 to 543 leave room for 512 colours of the plot's own.
constexpr int kFirstUserColour = 32;
constexpr int kLastUserColour = 543;
// Depths: texts over lines over fills.
constexpr int kTextDepth = 40;
// In FIG the object with the greater depth lies further back.
constexpr int kLineDepth = 50;
constexpr int kFillDepth = 60;

// The FIG PostScript font number of a font procedure (Arial is drawn as Helvetica).
int FigFont(const wxString& proc)
{
    static const struct {
        const char* proc;
        int font;
    } fonts[] = {{"CFH", 16}, {"CFA", 16},  {"CFT", 0},   {"CFP", 29},   {"CFC", 12},   {"CFHB", 18},
                 {"CFTB", 2}, {"CFCB", 14}, {"CFHO", 17}, {"CFTO", 1},   {"CFCO", 13},  {"CFHBO", 19},
                 {"CFTBO", 3}, {"CFCBO", 15}, {"CFS", 32}};
    for (const auto& f : fonts)
        if (proc == f.proc) return f.font;
    // A procedure that is not in the table is set in Helvetica, as CFH is.
    return 16;
}

// A FIG text string: printable ASCII as it is, the backslash doubled, everything else as an octal
// escape of its Latin-1 code ("?" beyond it); the string ends with \001.
wxString FigString(const wxString& text)
{
    wxString out;
    for (wxUniChar c : text) {
        const unsigned v = static_cast<unsigned>(c.GetValue());
        // Tested before the printable range, which contains the backslash and would pass it on
        // undoubled.
        if (v == '\\')
            out += "\\\\";
        else if (v >= 32 && v < 127)
            out += c;
        else if (v < 256)
            out += wxString::Format("\\%03o", v);
        else
            out += '?';
    }
    // Written as the four characters \001, not as a byte of value 1. Control characters took the
    // octal branch above, a newline becoming \012, so the text object stays on one line.
    return out + "\\001";
}

}  // namespace

FIGPlotDC::FIGPlotDC(kxCore* mainWindow, int mode) : kxPlotWriter(mainWindow, mode, false)
{
    Append("# plot\n");
    // The index just after the opening comment, where the first colour definition will be
    // inserted.
    colourAt_ = frame ? frame->plotLines.size() : 0;
}

// Converts drawing units to page points and then to FIG units, rounded to the nearest. With scale
// 1 and origin 0, the point (72, 770) gives 72 * 1200 / 72 = 1200 across and (842 - 770) * 1200 /
// 72 = 1200 down.
FIGPlotDC::FigPoint FIGPlotDC::ToFig(int x, int y) const
{
    const double px = static_cast<double>(x) * scaleX + originX;
    const double py = static_cast<double>(y) * scaleY + originY;
    return FigPoint{kx_trunc_int(std::floor(px * kFigPerPoint + 0.5)),
                    kx_trunc_int(std::floor((kPageHeight - py) * kFigPerPoint + 0.5))};
}

// Returns the FIG number of a colour, defining it at first use. It may insert an element into
// frame->plotLines, which shifts every object behind it, so an index into that list must not be
// held across a call unless it is corrected as polylineAt_ is.
int FIGPlotDC::ColourNumber(const kxRGB& colour)
{
    if (colour == kxColours::black) return 0;
    if (colour == kxColours::white) return 7;
    for (size_t i = 0; i < userColours_.size(); ++i)
        if (userColours_[i] == colour) return kFirstUserColour + static_cast<int>(i);
    const int number = kFirstUserColour + static_cast<int>(userColours_.size());
    // Once the numbers run out, or without a frame to hold a definition, the colour falls back to
    // black and is not remembered.
    if (number > kLastUserColour || !frame) return 0;
    userColours_.push_back(colour);
    // Colour definitions come before every object: they go in after the opening comment.
    frame->plotLines.Insert(wxString::Format("0 %d #%02x%02x%02x\n", number, colour.r, colour.g, colour.b),
                            colourAt_);
    ++colourAt_;
    // The last polyline moves along with the elements behind the insertion. With colourAt_ 1 and
    // the polyline at 4, the insertion leaves them at 2 and 5; without this step the next joined
    // line would overwrite the element before the polyline.
    if (polylineAt_ >= colourAt_ - 1) ++polylineAt_;
    return number;
}

int FIGPlotDC::PenThickness() const
{
    const int lineScale = frame ? frame->plotLineScale : 1;
    const double points = static_cast<double>(lineScale) * pen_.width * std::fabs(scaleX);
    // Converts points to FIG's line unit of 1/80 inch: 5 points give 5.56, rounded to 6. At least
    // 1 is returned, since a thickness of 0 draws no line in FIG.
    const int t = kx_trunc_int(std::floor(points * 80.0 / 72.0 + 0.5));
    return t < 1 ? 1 : t;
}

wxString FIGPlotDC::Polyline(const std::vector<FigPoint>& points)
{
    const int colour = PenColour();
    wxString s = wxString::Format("2 1 0 %d %d 7 %d -1 -1 0.000 0 1 -1 0 0 %d\n\t", PenThickness(), colour, kLineDepth,
                                  static_cast<int>(points.size()));
    for (const FigPoint& p : points) s += wxString::Format(" %d %d", p.x, p.y);
    return s + "\n";
}

// Ends the polyline being extended. The shapes gathered for DoFloodFill survive unless
// clearFillPath is set, so an outline can still be filled after the origin moves or a rectangle is
// added.
void FIGPlotDC::BreakPath(bool clearFillPath)
{
    polyline_.clear();
    pathOpen = false;
    if (clearFillPath) fillPath_.clear();
}

void FIGPlotDC::OnPen(const kxPen& pen)
{
    // FIG has no current colour or width as PostScript has. Each object carries its own, so the
    // pen is kept here and read when an object is written.
    pen_ = pen;
    BreakPath(true);
}

void FIGPlotDC::OnUserScale(double sx, double sy)
{
    scaleX = static_cast<float>(sx);
    scaleY = static_cast<float>(sy);
    BreakPath(true);
}

void FIGPlotDC::OnDeviceOrigin(int x, int y)
{
    // Unlike the PostScript writer, this one adds 50 and the page offsets. With y = 100 and
    // pageDy_ 0 the origin is at 640, so a drawing y of 0 lands at (842 - 640) * 1200 / 72 = 3367
    // FIG units from the top.
    originX = x + 50 + pageDx_;
    originY = 740 - y + pageDy_;
    BreakPath(false);
}

void FIGPlotDC::DoDrawLine(int x1, int y1, int x2, int y2)
{
    const FigPoint b = ToFig(x2, y2);
    // The polyline is rewritten in place, so it must still be the last element. Were anything
    // appended after it, extending it would draw the new segment ahead of that object.
    const bool continues = pathOpen && x1 == lastX && y1 == lastY && !polyline_.empty() && frame &&
                           polylineAt_ + 1 == frame->plotLines.size();
    if (continues) {
        // The line extends the polyline written last.
        polyline_.push_back(b);
        // The last shape is this same line: whatever else adds or clears shapes empties polyline_
        // first, and then this branch is not taken.
        fillPath_.back().push_back(b);
        frame->plotLines[polylineAt_] = Polyline(polyline_);
    } else {
        polyline_ = {ToFig(x1, y1), b};
        fillPath_.push_back(polyline_);
        // The text is built before the index is taken. If fetching the pen's colour adds a
        // definition, the list grows by one, and an index taken earlier would point one element
        // too low.
        const wxString s = Polyline(polyline_);
        polylineAt_ = frame ? frame->plotLines.size() : 0;
        Append(s);
    }
    Set_MaxDrawValues(x1, y1);
    Set_MaxDrawValues(x2, y2);
    lastX = x2;
    lastY = y2;
    pathOpen = true;
}

void FIGPlotDC::DoDrawRectangle(int x, int y, int width, int height)
{
    const std::vector<FigPoint> outline = {ToFig(x, y), ToFig(x + width, y), ToFig(x + width, y + height),
                                           ToFig(x, y + height), ToFig(x, y)};
    // Broken before the outline is stored, so that a later line cannot be added to the rectangle's
    // shape.
    BreakPath(false);
    fillPath_.push_back(outline);
    Append(Polyline(outline));
    Set_MaxDrawValues(x, y);
    Set_MaxDrawValues(x + width, y + height);
}

void FIGPlotDC::DoDrawCircle(int x, int y, int radius)
{
    const FigPoint c = ToFig(x, y);
    // Only the horizontal scale counts, so a circle stays round when the two scales differ. At
    // scale 1 a radius of 36 becomes 600 FIG units.
    const double points = std::fabs(static_cast<double>(radius) * scaleX);
    const int r = kx_trunc_int(std::floor(points * kFigPerPoint + 0.5));
    const kxBrush& brush = GetBrush();
    // A transparent brush writes the area fill -1, meaning unfilled, so the 7 then has no visible
    // effect.
    const int fill = brush.transparent ? 7 : ColourNumber(brush.colour);
    const int pen = PenColour();
    BreakPath(false);
    // Circles stand with the lines, in the order they are drawn, as on the screen.
    Append(wxString::Format("1 3 0 %d %d %d %d -1 %d 0.000 1 0.0000 %d %d %d %d %d %d %d %d\n", PenThickness(), pen,
                            fill, kLineDepth, brush.transparent ? -1 : 20, c.x, c.y, r, r, c.x, c.y, c.x + r, c.y));
    CircleExtents(x, y, radius);
}

void FIGPlotDC::DoDrawText(const wxString& text, int x, int y)
{
    const int size = frame ? frame->plotTextSize : 0;
    const wxString anchor = frame ? frame->plotTextAnchor : wxString();
    const double points = 2.0 * size;   // the size times the font factor
    // Where the anchor procedures put the baseline, in page points from (x, y), and how they justify.
    double dx = 0, dy = -4, angle = 0;
    int justify = 0;
    // These shifts repeat hshift, vshift and hrshift of the PostScript prologue and have to change
    // together with them. An anchor not named here is placed like CSL: left-justified, with the
    // baseline 4 points down.
    if (anchor == "CSU") {
        justify = 1, dy = -11;
    } else if (anchor == "CSO") {
        justify = 1, dy = 4;
    } else if (anchor == "CSR") {
        justify = 2;
    } else if (anchor == "CSUr") {
        // The prologue shifts by -11 along its y axis after rotating. Turned by 90 degrees that is
        // 11 points to the right on the page, and by 270 degrees 11 points to the left, hence dx
        // in place of dy.
        justify = 1, dx = 11, dy = 0, angle = kxPi / 2;
    } else if (anchor == "CSOr") {
        justify = 1, dx = -11, dy = 0, angle = 3 * kxPi / 2;
    }
    // ToFig cannot be used here, because the anchor shift is in page points and is added after
    // scaling. A text at y = 200 with CSU, scale 1 and origin 0 has its baseline at 189, which is
    // 10883 FIG units from the top.
    const double px = static_cast<double>(x) * scaleX + originX + dx;
    const double py = static_cast<double>(y) * scaleY + originY + dy;
    const int fx = kx_trunc_int(std::floor(px * kFigPerPoint + 0.5));
    const int fy = kx_trunc_int(std::floor((kPageHeight - py) * kFigPerPoint + 0.5));
    // Estimated extents: 0.72 and 0.6 of the size per character, in FIG units.
    const int height = kx_trunc_int(points * 12);
    // A size of 12 makes 24 points, so a text of six characters is taken as 288 high and 1440
    // long.
    const int length = kx_trunc_int(points * 10 * static_cast<double>(text.length()));
    if (frame) {
        const int colour = PenColour();
        // The angle is written in radians: a quarter turn appears as 1.5708.
        Append(wxString::Format("4 %d %d %d -1 %d ", justify, colour, kTextDepth, FigFont(FontProc())) +
               PlotDevicesNum(points, 0) + " " + PlotDevicesNum(angle, 4) +
               wxString::Format(" 4 %d %d %d %d ", height, length, fx, fy) + FigString(text) + "\n");
    }
    Set_MaxDrawValues(x, y);
    // Every anchor but CSL strokes the pending path.
    BreakPath(anchor != "CSL");
}

bool FIGPlotDC::DoFloodFill(int, int, const kxRGB&, kxFloodStyle)
{
    // The path drawn so far, filled in the colour of the last pen, behind the lines.
    if (frame) {
        const int colour = PenColour();
        // Each shape is taken as a copy, because closing it adds a point, and becomes a polygon of
        // its own.
        for (std::vector<FigPoint> shape : fillPath_) {
            if (shape.size() < 2) continue;
            // A FIG polygon repeats its first point at the end. An open path of three points is
            // therefore written with four, while a rectangle is closed already.
            if (shape.front().x != shape.back().x || shape.front().y != shape.back().y) shape.push_back(shape.front());
            wxString s = wxString::Format("2 3 0 0 %d %d %d -1 20 0.000 0 0 -1 0 0 %d\n\t", colour, colour, kFillDepth,
                                          static_cast<int>(shape.size()));
            for (const FigPoint& p : shape) s += wxString::Format(" %d %d", p.x, p.y);
            // Appended after the lines it belongs to; the depth in the record, not the place in
            // the list, puts it behind them.
            Append(s + "\n");
        }
    }
    BreakPath(true);
    return true;
}

// ---------------------------------------------------------------- x-y

XYPlotDC::XYPlotDC(kxCore* mainWindow, int mode) : kxPlotWriter(mainWindow, mode, true) {}

void XYPlotDC::DoDrawLine(int x1, int y1, int x2, int y2)
{
    // Undoes the factor of 1000 that the curve drawing applies for this device: 1500 is written as
    // 1.500000. Coordinates arrive as integers, so values are resolved to a thousandth.
    const auto value = [](int v) { return PlotDevicesNum(v / 1000.0); };
    // A line from the end of the previous one adds its end point only.
    if (pathOpen && x1 == lastX && y1 == lastY)
        Append(value(x2) + " " + value(y2) + "\n");
    else
        Append(value(x1) + " " + value(y1) + "\n" + value(x2) + " " + value(y2) + "\n");
    // The extents take the coordinates as passed in, before the division by 1000.
    Set_MaxDrawValues(x1, y1);
    Set_MaxDrawValues(x2, y2);
    // Lets the next line leave out its start. (0, 0)-(1000, 2000) followed by (1000, 2000)-(3000,
    // 1000) gives three rows, not four; a line that starts elsewhere adds both its points with no
    // separator between.
    lastX = x2;
    lastY = y2;
    pathOpen = true;
}
