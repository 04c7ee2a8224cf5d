// import_func: the base of every reader of a structure file. A reader reads its whole file in its
// constructor into the structure record it was given; the file-type detection then asks IsValid
// and, on yes, the record keeps the reader (mol::importer) until the record goes, so that
// volumetric data can be read through it later. Readers are released through this base, so its
// destructor is virtual.
#pragma once

class mol;
struct kxGridPage;

class import_func {
public:
    explicit import_func(mol* target) : target(target) {}
    virtual ~import_func() = default;
    import_func(const import_func&) = delete;
    import_func& operator=(const import_func&) = delete;

    // True when the record holds atoms, or a current step with independent positions, and the
    // reader did not refuse its file.
    bool IsValid() const;

    // Reads the grid of a registered volumetric data page of `record` (a record this reader read,
    // or a copy of it). Returns what the page keeps as its read result; -1 when this reader has no
    // volumetric data.
    virtual int Read_IsoData(mol* record, kxGridPage* page) { return -1; }

    mol* target;  // the record the reader fills; not owned
    // Set by a reader that told why it refuses its file (an atom that names no element): whatever
    // it stored, nothing opens.
    bool refused = false;
    // Set by a reader of a single structure that read every atom its header states, with nothing
    // after the last but blanks: zeros behind that text took no atom (they may have cut the last
    // line, which has no line end before them).
    bool statedAtomsWhole = false;
};
