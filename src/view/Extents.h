// The bounding box and view size of a document, from which its drawing centres and scales the
// scene.
#pragma once

class KorvixMolecule;
class mol;

// Recomputes each record's box (mol::extMin, extMax, extSize, extScale) and the document's extent,
// extentSize and viewSize (1.1 times the largest edge). A record's box holds its atoms shown at the
// current step (position plus mol::molShift, widened by the element radius) and, while the cell is
// shown, the cell-frame points widened by 1; a record whose atoms are all hidden takes all its
// atoms. A crystal record without atoms takes its cell as its own box; records without atoms do
// not count for the document, and the records after them still do. With no record to count, the
// document keeps its previous box.
void kxCalculateExtents(KorvixMolecule* doc);

// The largest zoom, `zoom` at most, at which every atom of `rec` shown at its current step lies
// whole inside the view as the drawing places it (turned by the document's first record, centred
// and scaled by the document's box and view size, shifted aside for the key or colour bar, and
// projected with the record's projection), a twentieth of the view's half-size away from its
// edges. The window's aspect (width over height) decides the room along x; a wide window is taken
// as square, which never gives a zoom too large.
double kxFitZoom(const KorvixMolecule& doc, const mol& rec, double zoom, double aspect);
