// The bounding box and view size of a document, from which its drawing centres and scales the
// scene.
#pragma once

class KorvixMolecule;

// Recomputes each record's box (mol::extMin, extMax, extSize, extScale) and the document's extent,
// extentSize and viewSize (1.1 times the largest edge). A record's box holds its atoms shown at the
// current step (position plus mol::molShift, widened by the element radius) and, while the cell is
// shown, the cell-frame points widened by 1; a record whose atoms are all hidden takes all its
// atoms. A crystal record without atoms takes its cell as its own box; records without atoms do
// not count for the document, and the records after them still do. With no record to count, the
// document keeps its previous box.
void kxCalculateExtents(KorvixMolecule* doc);
