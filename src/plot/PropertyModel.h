// The core of a property window: its pages of property data in order, the reading of property
// files into pages and the writing of pages back as files. The window (notebook, frames,
// controls) shows what this model holds.
#pragma once

#include "document/kxFrameOps.h"
#include "model/FileType.h"
#include "model/PropData.h"
#include "model/kvorecords.h"
#include "model/veca.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class block_file;
class kxCore;
class KorvixMolecule;
struct _proppref;

// The data of one page: its kind, the kind its reader gave it, its plot family and its block.
struct kxPropPage {
    wxString name;
    int propKind = 0;
    int dataKind = 0;
    int dataSubKind = 0;
    std::shared_ptr<_ldospd> propData;
    bool loaded = false;
    // The k-points of a PROCAR projection, where a band reader has them.
    std::vector<veca> procarKPoints;
    std::vector<_settinglist> settings;
};

class kxPropertyModel : public kxPropertyHost {
public:
    // `core` gives the preference sets and `doc` the set it uses; either may be null (the
    // built-in defaults then hold and element symbols are not known).
    kxPropertyModel(kxCore* core, KorvixMolecule* doc);
    ~kxPropertyModel() override;
    kxPropertyModel(const kxPropertyModel&) = delete;
    kxPropertyModel& operator=(const kxPropertyModel&) = delete;

    // kxPropertyHost
    int PageCount() const override { return int(pages.size()); }
    int LastPageKind() const override { return lastKind; }
    // Adds the pages read from the file (or the lines); false when no page was added.
    bool Add_Property(const wxString& path, const wxArrayString& lines, int kind,
                      const wxString& name = wxString()) override;
    void Show() override {}

    // Adds a page for a block made in memory; the page shares the block.
    kxPropPage* Add_Property(const wxString& name, std::shared_ptr<_ldospd> block, int kind, int subkind);

    // Reads the file (or the lines) of the page's kind into a new block of the page; true when the
    // reader succeeded. Mode 1 selects the 64-bit LMTO reader.
    bool Import_Props(const wxString& fileName, kxPropPage* page, int mode, const wxArrayString& lines);
    // Writes the page as a file of its data kind; an empty name asks for one. Always true.
    bool Write_Props(kxPropPage* page, const wxString& fileName);

    // Readers: each makes a new block for the page; Read_VASPDOS and Read_VASPDOE give one page
    // of a DOSCAR per call (blocksRead tells where the file stands).
    bool Read_VASPDOS(kxPropPage* page);
    bool Read_VASPDOE(kxPropPage* page);
    bool Read_LMTODOS(kxPropPage* page, const wxString& path);
    bool Read_LMTODOS64(kxPropPage* page, const wxString& path);
    bool Read_LMTODOSA(kxPropPage* page);
    bool Read_LMTOCOHP(kxPropPage* page);
    bool Read_VASPCOHP(kxPropPage* page);
    bool Read_VASPCOOP(kxPropPage* page);
    // DFTB+ DOS.DAT: one curve of every line's energy and DOS. FPLO DOS: one curve of DOS values
    // over the energy range of its first and last lines. Both read the open reader; always true.
    bool Read_DFTBDOS(kxPropPage* page);
    bool Read_FPLODOS(kxPropPage* page);

    // Writers: an empty name asks for one; always true.
    bool Write_VASPDOS(kxPropPage* page, wxString name);
    bool Write_LMTOCOHP(kxPropPage* page, wxString name);
    bool Write_VASPCOHP(kxPropPage* page, wxString name);

    std::vector<std::unique_ptr<kxPropPage>> pages;
    int blocksRead = 0;
    std::unique_ptr<block_file> reader;
    std::vector<char> lineBuf;
    int plotSizeX = 300;
    int plotSizeY = 600;
    // The window's message line and its colour.
    wxString statusText;
    rgbcolor statusColour{};
    // Special-point labels of a band path and their coordinates.
    wxArrayString kLabels;
    std::vector<veca> kCoords;

private:
    // What a DOSCAR page leaves for the next page of the same file: the values of line 6, the
    // header of the block not read yet and, when that block's first data line was already read,
    // that line.
    struct DosState {
        double emax = 0, emin = 0, efermi = 0;
        int nedos = 0;
        bool shift = false;
        int fileSpin = 0;
        std::string header;
        std::string pending;
        bool havePending = false;
    };
    bool ReadDosPage(kxPropPage* page, int kind);
    bool Read_SingleVaspDos(int setNo, int nSub, int nSpin, int nedos, _ldospd* block, bool shift,
                            bool forceIntegrals);
    bool ReadLmtoBinary(kxPropPage* page, const wxString& path, int marker, int kind);
    bool ReadCohp(kxPropPage* page, int kind);
    bool WriteCohp(kxPropPage* page, wxString name, const wxString& title, const wxString& defName);
    void Warn(const wxString& text);
    void PointDensityWarning(double step, const wxString& fileWord, const wxString& fileName);
    wxString AtomSymbol(int z) const;
    int ElementOf(const wxString& name) const;
    const _proppref* PrefGroup(int kind) const;
    // The next line of the reader: a plain ASCII line of a file is seen where it lies, any other
    // goes through the line buffer; either way a line too long for the buffer reads as empty.
    bool GetLine();
    std::string_view Line() const { return line_; }
    // Gives the reader a line buffer of `size` bytes (lines up to size - 1 bytes).
    void UseLineBuffer(size_t size);
    // Puts `text` into the line buffer as the current line (cut to the buffer).
    void SetLineText(const std::string& text);

    kxCore* core_;
    KorvixMolecule* doc_;
    std::string_view line_;
    size_t lineLimit_ = 0;
    int lastKind = 0;
    // Set while Add_Property makes the pages of one file: the DOSCAR reader then stays open.
    bool keepReader_ = false;
    // Whether the DOS range of the page being read has its first value.
    bool xSeeded_ = false;
    // Size of the input being read (file bytes or the bytes of the lines given).
    uint64_t inputBytes_ = 0;
    // Where a DOSCAR stands between the pages of one Add_Property, so that it is read once.
    std::unique_ptr<DosState> dos_;
};
