// The atom preparation that every writer of the export shares: the species census of a document,
// the main window's sorted atom list, and the export positions (cell coordinates counted from the
// lower corner of the displayed block of cells).
#pragma once

class KorvixMolecule;
class cryst;
class kxCore;
class mol;

// Empties and refills the document's azTypes and azNum from all its structure records: every atom
// of an element (number above 0) shown at its record's current step counts once for its element;
// elements are listed in the order of first appearance.
void kxGet_AzTypes(KorvixMolecule* document);

// Empties and refills the main window's sorted atom list for a document: the atoms of all its
// records in record and atom order, each with its position at its record's current step plus its
// displacement and the record's move offset, not turned by the view and without cell-frame points.
// `shownOnly` takes only atoms shown at that step; `sort` orders the visiting indices by ascending z.
void kxSort_Atoms(kxCore* core, KorvixMolecule* document, bool sort, bool shownOnly);

// Sets the export position of every atom of the record for a step (index from 0): its position minus
// the lower corner of the displayed block of `cell`, in cell coordinates; (0, 0, 0) without a cell.
void kxFill_DPos(mol* record, int step, const cryst* cell);
