// Merging documents: a document takes the first structure record of another without copying it,
// so that both hold the record (it goes with the last of them). File > Merge asks which document
// to take from; Merge Molecules hands the active document's record to the first document.
#pragma once

#include <wx/string.h>

#include <vector>

class kxCore;
class KorvixMolecule;

// A document File > Merge offers: the name of its first record and its position in the list.
struct kxMergeChoice {
    wxString name;
    int position = -1;
};

// Every open document but `active`, in list order.
std::vector<kxMergeChoice> kxMergeChoices(const kxCore& core, const KorvixMolecule* active);

// Appends the first record of `from` to the records of `into`, shared. False, changing nothing,
// when either is missing, they are one document, or `from` holds no record.
bool kxShareFirstRecord(KorvixMolecule* into, KorvixMolecule* from);

// File > Merge: the active document takes the first record of the document at list position
// `position` and is marked as merged (the view then reminds the person to merge the coordinate
// systems). False when nothing was merged.
bool kxFileMerge(kxCore& core, int position);

// Merge Molecules: the first document takes the first record of the active one; the active
// document is not marked. False when nothing was merged (the first document is the active one).
bool kxMergeIntoFirst(kxCore& core);

// The text of Molecule > Show Molecule Info for a document: its record's information; a document
// that shows merged records too gives each record's information under its name and the number of
// atoms shown in all, so that the text follows what the view shows.
wxString kxDocumentInfo(const KorvixMolecule& doc);
