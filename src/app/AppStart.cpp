#include "app/AppStart.h"

#include <clocale>
#include <cstdlib>

void kxUseCNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

kxPoint kxDialogPosition(int x, int y, int W, const int area[4], int w, int h)
{
    const int ax = area[0], ay = area[1], aw = area[2], ah = area[3];
    // Room on the right against room on the left, compared unsigned: a window reaching past the
    // area's width (negative room) sends dialogs right, a window at a negative x sends them left.
    const unsigned right = static_cast<unsigned>(aw - (x + W));
    int X;
    if (right > static_cast<unsigned>(x))
        X = (x + W + w < aw) ? x + W : aw - w;
    else
        X = (x - w < ax) ? ax : x - w;
    int Y = (ah - y < h) ? ah - h : y;
    if (X > ax + aw - w) X = ax + aw - w;
    if (X < ax) X = ax;
    if (Y > ay + ah - h) Y = ay + ah - h;
    if (Y < 0) Y = 0;
    return {X, Y};
}

wxString kxMainTitle() { return wxString::Format("Korvix Version %d.%d.%d", 2, 1, 0); }

wxString kxMainTitle(const wxString& documentName)
{
    return wxString::Format("Korvix %d.%d.%d", 2, 1, 0) + ": " + documentName;
}

wxString kxSecondTitle(const wxString& documentName) { return "Korvix Second Window: " + documentName; }
