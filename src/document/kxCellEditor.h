// kxCellEditor: a form that edits the cell of one structure record of a document (a page of the
// crystal dialog). The undo of a cell change and the display range read from a side-car file
// refill the form from the cell and let it rebuild the structure, and a step shown of a
// trajectory refills it; the document layer reaches the forms only through this interface. A form
// registers itself with its document while it lives.
#pragma once

class mol;

class kxCellEditor {
public:
    virtual ~kxCellEditor() = default;
    // The structure record whose cell the form edits.
    virtual mol* EditedRecord() const = 0;
    // Fills the form from the record's cell and independent atoms.
    virtual void Preset() = 0;
    // Applies the form's lattice fields and display range to the cell and rebuilds the structure.
    virtual void Make_Me() = 0;
    // The record now shows another step of its trajectory: a form on screen refills itself from
    // that step's cell and independent atoms.
    virtual void StepShown() {}
};
