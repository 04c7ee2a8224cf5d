// vasp: the importer of VASP files. By its mode it reads
//   VASP_MODE_POSCAR  POSCAR, CONTCAR and the structure of CHGCAR, CHG, PARCHG, ELFCAR, LOCPOT
//                     (whose grid is read with it and registered as volumetric data, which its
//                     page takes when it is first shown, Read_IsoData);
//   VASP_MODE_OUTCAR  every ionic step of an OUTCAR (positions, forces, energies, cell, moments);
//   VASP_MODE_VASPRUN every ionic step of a vasprun.xml, and its eigenvalues and densities of states;
//   VASP_MODE_INCAR   the images in the folders 00, 01, ... beside an INCAR, as geometry steps.
// The importer stores FMT_VASP and the data kind itself, and 0 and 0 when it found nothing, so that
// the detection goes on. Numbers are read by vaspfile (VaspFiles.h), independent of the locale.
#pragma once

#include "base/kxTextBuffer.h"
#include "model/VolumeData.h"
#include "model/import_func.h"
#include "import/VaspFiles.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class kxCore;
class KorvixMolecule;
class mol;
class cryst;
struct _gstep;
struct _ldospd;

// The page a grid is read into and its data sets: the volumetric data records of a structure
// record (document/VolumeData.h), under the names this reader has always used.
using vaspGridSet = kxGridSet;
using vaspGridPage = kxGridPage;

class vasp : public import_func {
public:
    // The data mode VASP volumetric files are registered with (their kinds are SurfKind values).
    static constexpr int kVolumetricDataMode = 512;

    // A volumetric file found while reading; it is registered with the document's current record
    // (KorvixMolecule::Init_Module) when that is the record being read.
    struct DataFile {
        int kind;
        wxString file;
        int dataMode;
    };

    // Reads the file of the record (mol::fileName) into `target` in the given mode.
    vasp(kxCore* frame, KorvixMolecule* doc, mol* target, int mode);
    ~vasp() override;

    // Reads a page's grid (its data file, or the record's file when the page names none): every
    // data set, the chosen one shown (grid size, values, range), iso value 0.5. The first read of
    // the page of the file this importer opened takes the sets read then, without reading the
    // file again. A page that has its sets takes another set without reading again, except a CHG
    // page, which always reads. Returns the kind of the set the page shows, or -1 (after a
    // message) when the file cannot be read.
    int Read_IsoData(mol* record, vaspGridPage* page) override;
    // MAGMOM and RWIGS of the INCAR beside the record's file: every atom gets its second magnetic
    // moment and a moment arrow at the current step, the elements their modified radii.
    // "No INCAR found!" when there is none.
    void ScanINCAR(mol* record);

    const std::vector<DataFile>& DataFiles() const { return dataFiles; }
    // What a vasprun.xml held besides the steps: eigenvalues and densities of states (empty for
    // other modes).
    const vaspfile::Eigenvalues& Eigenvalues() const { return eigenvalues; }
    const vaspfile::Dos& DensityOfStates() const { return dos; }
    // Element type of each species, in file order (for RWIGS).
    const std::vector<int>& SpeciesTypes() const { return speciesTypes; }

    // The surface-data kind of a VASP file name (0 when the name says no volumetric file).
    static int VolumetricKind(const wxString& fileName);

private:
    // The text to read: the document's lines when it was made from lines in memory, otherwise the
    // record's file, mapped. False (with a reason) when there is no text. A line that a stray
    // control byte spoils under `rule` (kxStraySpoils; the first line, a title, with `titled`)
    // ends the text before it and is noted with the document's line reader
    // (block_file::NoteStray), which names it; with no document to tell, the file is refused.
    bool Source(vaspfile::TextBuffer& buf, std::string& err, const kxLineRule& rule = kxLineRule(),
                bool titled = false);
    // The folder of the record's file; empty for lines, which have none.
    std::string Folder() const;
    bool Read_POSCAR();
    bool ReadPoscarText(const vaspfile::TextBuffer& buf);
    bool Read_OUTCAR();
    bool Read_VASPRUN();
    bool Read_INCAR();

    // Element type of a symbol: the record's element table first, then the periodic table.
    int TypeOf(const std::string& symbol) const;
    // Creates the atoms (types from the symbols), one per symbol.
    void MakeAtoms(const std::vector<std::string>& symbols);
    // Appends a geometry step with the Cartesian positions for the atoms.
    _gstep* AddStep(const std::vector<vaspfile::Vec3>& positions);
    void SetForces(int step, const std::vector<vaspfile::Vec3>& forces);
    std::shared_ptr<cryst> MakeCell(const vaspfile::Mat3& lattice) const;
    void SetCells(const std::vector<vaspfile::Mat3>& cells);
    void Finish(int dataKind);
    // The densities of states and the band structure of a vasprun.xml as pages of the document's
    // property window; none when the file holds neither.
    void ShowPropertyPages(std::shared_ptr<_ldospd> bands);

    // The outcome of reading the grid of a volumetric file: its sets as a page takes them, or why
    // there are none.
    struct Grid {
        wxString file;
        std::vector<std::shared_ptr<vaspGridSet>> sets;
        std::string header;
        bool truncated = false;  // the last set was incomplete and has been dropped
        bool unusable = false;   // a value is no usable number
        std::string error;       // not empty when no set could be read
    };
    static std::unique_ptr<Grid> ReadGrid(const vaspfile::TextBuffer& buf, const wxString& file, int kind);
    static std::unique_ptr<Grid> ReadGrid(const wxString& file, int kind);

    kxCore* frame;
    KorvixMolecule* doc;
    int mode;
    wxString path;
    bool fromLines = false;
    std::vector<DataFile> dataFiles;
    // The grid read as the file was opened, until the page of the file first reads it.
    std::unique_ptr<Grid> openedGrid;
    std::vector<int> speciesTypes;
    vaspfile::Eigenvalues eigenvalues;
    vaspfile::Dos dos;
};
