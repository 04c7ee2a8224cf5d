// import_func: the base of every reader of a structure file. A reader reads its whole file in its
// constructor into the structure record it was given; the file-type detection then asks IsValid
// and, on yes, the record keeps the reader (mol::importer) until the record goes, so that
// volumetric data can be read through it later. Readers are released through this base, so its
// destructor is virtual.
#pragma once

class mol;

class import_func {
public:
    explicit import_func(mol* target) : target(target) {}
    virtual ~import_func() = default;
    import_func(const import_func&) = delete;
    import_func& operator=(const import_func&) = delete;

    // True when the record holds atoms, or a current step with independent positions.
    bool IsValid() const;

    mol* target;  // the record the reader fills; not owned
};
