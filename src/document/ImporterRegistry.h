// The importers that the file-type detection can construct, by name.
//
// Each importer is a class derived from import_func whose constructor reads the document's line
// reader into a structure record. The detection names importers by their class name ("vasp",
// "cif", "GULP", ...); this registry turns a name into a constructed importer. The main window
// fills it with the built-in importers; tests register fakes under the same names.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

class import_func;
class KorvixMolecule;
class kxCore;
class mol;

// Everything an importer constructor may be given.
struct kxImportArgs {
    kxCore* frame;        // the main window
    KorvixMolecule* doc;  // the document whose line reader is read
    mol* target;          // the structure record to fill
    int mode;             // the ImportMode value
    int* structIndex;     // the main window's fileStructIndex (GULP reader)
};

using kxImporterFactory = std::function<import_func*(const kxImportArgs&)>;

class kxImporterRegistry {
public:
    // Registers (or replaces) the factory of an importer name.
    void Register(const std::string& name, kxImporterFactory factory);
    bool Has(const std::string& name) const;
    // Constructs the named importer (it reads the file in its constructor); null when no importer
    // of that name is registered.
    import_func* Create(const std::string& name, const kxImportArgs& args) const;
    std::vector<std::string> Names() const;
    void Clear() { factories_.clear(); }

private:
    std::map<std::string, kxImporterFactory> factories_;
};
