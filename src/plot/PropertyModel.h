// The core of a property window: its pages of property data in order, the reading of property
// files into pages and the writing of pages back as files. The window (notebook, frames,
// controls) shows what this model holds.
#pragma once

#include "base/kxRect.h"
#include "document/kxFrameOps.h"
#include "model/FileType.h"
#include "model/PropData.h"
#include "model/kvorecords.h"
#include "model/veca.h"
#include "plot/PropPage.h"
#include "plot/Procar.h"
#include "plot/kxPlotModel.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class block_file;
class kxCore;
class kxPropertyModel;
class KorvixMolecule;
struct _proppref;
class preference;

// The data of one page: its kind, the kind its reader gave it, its plot family and its block.
struct kxPropPage {
    wxString name;
    int propKind = 0;
    int dataKind = 0;
    int dataSubKind = 0;
    std::shared_ptr<_ldospd> propData;
    bool loaded = false;
    // The k-points of the PROCAR beside a VASP band file, where there is one.
    std::vector<_PROCAR_VASP_KPOINT> procarKPoints;
    std::vector<_settinglist> settings;
    // Vertical x lines of the page and their labels, in pairs (the points of a q path).
    wxArrayString xLineLabels;
    std::vector<double> xLinePos;

    // ---- the page as shown (set up once it has data)
    PageState ui;
    // 1 until the page is set up: the handlers (the list handler excepted) then do nothing.
    int building = 1;
    // The curve lists take one selection only.
    bool singleSelect = false;
    int curveCount = 0;
    // What the unit choice offers: 0 nothing, 1 energies, 2 frequencies, 3 an angle.
    int unitClass = 1;
    // The slot whose "Class:" list last had the focus.
    int activeCurve = 0;
    bool smoothOn = false;
    int relFermi = 0;
    // Whether the page knows its Fermi energy: a band file that gives none (an EIGENVAL) has no
    // "E_F" to draw until one is typed into its entry.
    bool fermiKnown = true;
    int anyIntegral = 0;
    // Display switches, mirrors of the boxes of the same names.
    int16_t showTitle = 0, showXLabel = 0, showYLabel = 0, showXTics = 0, showYTics = 0;
    int16_t showXZero = 0, showYZero = 0, showX2Label = 0, showY2Label = 0;
    int16_t showX2Tics = 0, showY2Tics = 0, showX2Zero = 0, showY2Zero = 0;
    int16_t mirrorXTics = 0, mirrorYTics = 0, reverseX = 0, reverseY = 0;
    // Energy factor from the data's unit to the unit chosen, and the frequency factor.
    long double unitFactor = 1, unitFactorAux = 1;
    // The range entries as the last unit change wrote them (x, x2, y, y2; min then max) with the
    // values they stand for: while an entry still reads what was written, the next change
    // converts the value, not the text rounded to four digits, so that switching back gives the
    // range as it was.
    struct UnitRange {
        wxString text;
        long double value = 0;
    };
    UnitRange unitRanges[8];
    // The title and axis texts the set-up last gave the page: a text that still reads so follows
    // a unit change, a text the person typed stays.
    wxString givenTitle, givenXLabel, givenYLabel;
    // The preference record whose defaults the page took; null when none applies.
    const _proppref* plotPrefs = nullptr;
    wxArrayString smoothItems;
    // The page's plot panel: the window's widget, or the page's own model without a window.
    kxPlotModel* plot = nullptr;
    std::unique_ptr<kxPlotModel> ownPlot;

    // The factor from the data's energy unit to unit `index` of the unit choice; `aux` receives
    // the frequency factor (left alone for an unknown frequency unit).
    long double Get_EngConversion(int index, long double* aux) const;
};

// Where the window puts a page's plot panel after a redraw of all pages: the window size of the
// panel (its complete size) and its place in the plot area.
struct kxPropPlace {
    kxPlotModel* plot = nullptr;
    bool sized = false;   // false for a page drawn into the first page's panel
    bool placed = false;  // the panel is active and goes to (x, y)
    int x = 0, y = 0, w = 0, h = 0;
};
struct kxPropWindowLayout {
    std::vector<kxPropPlace> places;
    int frameWidth = 0, frameHeight = 0;  // the plot frame
    kxPropAreaLayout scroll;              // only the scroll-bar fields are used
};

// The part of the plot window `plot` that its control window `control` leaves free, so that the
// control covers none of the plot: the largest of the strips of `plot` left of, right of, above
// and below the control (its pages scroll inside a smaller window). `plot` itself when the two do
// not meet, or when the control covers all of it.
kxRect kxPlotBesideControl(const kxRect& plot, const kxRect& control);

// The answers of the "Merge Properties" dialog.
struct kxPropMergeChoice {
    int target = 0;          // index into the suitable tabs offered
    bool relative = false;   // "Relative to E_Fermi"
    bool newTab = true;      // "Make New Tab"
};

// What the property model asks of its window. Every member has a default that does nothing, so
// that a model without a window (tests, a hidden run) works alone.
class kxPropertyView {
public:
    virtual ~kxPropertyView() = default;
    // The plot panels after a redraw of all pages: sizes, places, the plot frame and scroll bars.
    virtual void PlacePlots(const kxPropWindowLayout&) {}
    // The plot area's size and scroll bars after "Close Prop" or a re-layout.
    virtual void SetPlotArea(const kxPropAreaLayout&) {}
    // The widgets of a page (or of every page, for null) show the page's state again.
    virtual void SyncPages(kxPropPage* page) {}
    // Repaints the plot panels.
    virtual void RepaintPlots() {}
    // "Close Prop": takes page `index` off the notebook (its plot panel hidden).
    virtual void RemovePage(int index) {}
    // Hides the control frame and the plot frame.
    virtual void HideWindow() {}
    // A new page was appended (by a merge); the window makes its widgets and selects it.
    virtual void PageAdded(kxPropPage* page) {}
    // The "Merge Properties" dialog over the entries of the suitable tabs; false on Cancel.
    virtual bool AskMerge(const wxArrayString& targets, bool dosMerge, kxPropMergeChoice& choice) { return false; }
    // Writes a JPEG picture of one page's plot panel, or of every page's side by side (stacked
    // when flipped); false when it could not be written, with the message in `failure` (left
    // empty when there is no window to draw it).
    virtual bool WritePagePicture(kxPropPage& page, const wxString& path, int thickness, wxString* failure)
    {
        return false;
    }
    virtual bool WriteAllPicture(const wxString& path, int thickness, wxString* failure) { return false; }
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
    kxPropertyModel* PropModel() override { return this; }

    // The text of page `index`'s tab: its file's name as before, and where several pages came
    // from one file, that file's name and what the page holds (its kind and its first sets:
    // "DOSCAR: DOS TOTAL-DOS", "DOSCAR: DOS Fe1", "vasprun.xml: bands"), told apart by a number
    // when they still read alike.
    wxString TabLabel(size_t index) const;

    // Adds a page for a block made in memory; the page shares the block.
    kxPropPage* Add_Property(const wxString& name, std::shared_ptr<_ldospd> block, int kind,
                             int subkind) override;

    // Whether this build reads property files of the kind.
    static bool CanRead(int kind);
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
    // ABINIT _DOS, CRYSTAL DOSS blocks and WIEN2k DOS files, from the open reader.
    bool Read_ABINITDOS(kxPropPage* page);
    bool Read_CRYSTAL06DOS(kxPropPage* page);
    bool Read_WIENDOS(kxPropPage* page);
    // Simple x-y pages are filled by the modules that make them: from a file nothing is read,
    // which is said; false.
    bool Read_SimpleXY(const wxString& path);

    // Band structures (PropBands.cpp). The VASP reader opens the EIGENVAL at `path` and the
    // KPOINTS and PROCAR beside it; the LOBSTER and DFTB+ readers open their file; the others read
    // the open reader.
    bool Read_VASPBAND(kxPropPage* page, const wxString& path);
    bool Read_LMTOBAND(kxPropPage* page);
    bool Read_CRYSTAL06BAND(kxPropPage* page);
    bool Read_PWSCFBAND(kxPropPage* page);
    bool Read_PWSCFDOS(kxPropPage* page);
    bool Read_LOBSTER_FATBAND(kxPropPage* page, const wxString& path);
    bool Read_DFTBBAND(kxPropPage* page, const wxString& path);
    bool Read_ABINITBAND(kxPropPage* page);
    bool Read_SIESTABAND(kxPropPage* page);
    // LMTO fat-band files are not read: both report it and give no page.
    bool Read_LMTOFBAND(kxPropPage* page, const wxString& path);
    bool Read_LMTOFBAND64(kxPropPage* page, const wxString& path);
    // Extended-Hückel band, DOS and COOP files, and the exciting band (laid out as the
    // extended-Hückel one) and PDOS files (PropHuckel.cpp).
    bool Read_BINDBAND(kxPropPage* page);
    bool Read_BINDDOS(kxPropPage* page);
    bool Read_BINDCOOP(kxPropPage* page);
    bool Read_EXCITEBAND(kxPropPage* page);
    bool Read_EXCITEDOS(kxPropPage* page);
    // The label of the special point (x, y, z) within `tolerance` per coordinate: from the
    // window's table of KPOINTS labels when it has entries, else from the built-in table; empty
    // when the point has none.
    wxString Find_SpecialPoint(long double x, long double y, long double z, long double tolerance) const;

    // ---- page set-up and handlers (PropPageSetup.cpp)
    // Builds the controls of a page that has data: slots, Settings and curve tabs, defaults from
    // the preferences or the block, the set-up by kind and the enabling by kind. `before` is the
    // number of pages the window holds before this one.
    void BuildPage(kxPropPage* page, int before);
    // Texts, ranges and switches of the page by its data kind; mode 0 also refills the curve
    // lists, other modes leave them.
    void Set_Propdial(int mode, kxPropPage* page);
    // Enables the range entries, "Fit Y" and the "L:" lists by data kind.
    void Set_ActProps(kxPropPage* page);
    // Notes the slot whose class list has the focus.
    void ListAction(kxPropPage* page);
    // "Ymin=" or "Ymax=" changed: DOS and COHP pages copy them into the second range.
    kxPropRedraw TextAction(kxPropPage* page);
    kxPropRedraw SpinCtrlAction(kxPropPage* page);
    // A choice of the page changed: the unit choice (ID_PROP_UNIT), the smoothing width
    // (ID_PROP_SMOOTH) or the orbital choice.
    kxPropRedraw ChoiceAction(kxPropPage* page, int id);

    // ---- curves and drawing (PropExtract.cpp)
    // Turns curve slot `slot` of the page into curves on curPlot (the page's own plot when none
    // is set); with `add` false they are built but not shown.
    void Extract_PropData(int slot, kxPropPage* page, bool add);
    // Redraws the page into curPlot: switches copied, every shown slot extracted, the "E_F" line
    // and the energy offset set. `pageIndex` is the page's place in the window.
    void Draw_Props(kxPropPage* page, bool add, int pageIndex);
    void Draw_Fermi(_ldospd* data, kxPropPage* page, int pageIndex);
    // `atom` (from 1) when its projection of orbital choice `orbital` (0 "Total" ... 9 "dx2") at
    // PROCAR k-point `kpoint` and band `band` (from 0) of the page is above the share factor of the
    // orbital (1.2, 1.0, 0.6 for p, 0.4 for d) spread evenly over the ions; else 0, also for
    // indices the page's records do not hold. `spin` and `energy` take no part.
    static int Find_MajorityAtom(const kxPropPage* page, int kpoint, int band, int spin, int atom, int orbital,
                                 double energy);
    // Takes every curve off the plot and frees those the extraction made for it.
    void ClearPlot(kxPlotModel* plot);
    // The curves the extraction made for a plot and still keeps.
    size_t CurvesKept(const kxPlotModel* plot) const;
    // The threshold's value text of a slot.
    static wxString ValueText(long double value, bool withIntegral, long double integral);
    // The twelve range and label captions of a page, for a flipped or unflipped plot.
    static void FlipCaptions(PageState& ui, bool flipped);

    // ---- the window's commands (PropWindow.cpp)
    // Redraws every page (clearing their curves when `clear`), with the axis spaces of pages drawn
    // beside each other, and tells the window where the panels go.
    void RefreshAll(bool clear);
    // The window's own buttons and box: "Fit All" goes to the selected page, "Close Prop" removes
    // it, anything else re-lays the window out and redraws every page.
    void Prop_Thing(int id);
    // A button of the page, or a command sent as one (the per-curve buttons 16000 + c).
    void ButtonAction(kxPropPage* page, int id);
    // A check box of the page or the "Fermienergy:" entry (id 6840).
    void CheckBoxAction(kxPropPage* page, int id);
    // Draws the page into its plot (or the first page's) and every later page that follows the
    // first page. With `add` the curves are built anew (after a unit change): the plots drawn
    // lose their old curves first.
    void PageDraw(kxPropPage* page, bool add = false);
    // Whether the DOS curves of data kind `kind` are densities per energy unit (divided by the
    // unit factor), so that their axis scales inversely with the energy unit.
    static bool PerEnergyUnit(int kind);
    // Whether the integrals of data kind `kind` are energies (COHP-like curves).
    static bool IntegralInEnergy(int kind);
    // The index of a page in the window; -1 when it is not one of them.
    int IndexOf(const kxPropPage* page) const;
    kxPropPage* Page(int index) const
    {
        return index >= 0 && size_t(index) < pages.size() ? pages[size_t(index)].get() : nullptr;
    }

    // ---- merging (PropMerge.cpp)
    // Both indices 0 or more: the curves of tab `source` are added to tab `target`. Otherwise
    // the "Merge Properties" dialog for the selected tab.
    void MergeProp(int source, int target);
    // Subtracts the block's Fermi energy from the energies of row 0 and the spin columns of every
    // set, in place, and sets it to 0.
    static void FermiShift(_ldospd* block);

    // ---- the settings script and the exports (PropSettings.cpp, PropExport.cpp)
    // The script lines that set up the page again; `tab` is its tab number from 1.
    static wxArrayString SettingsScript(const kxPropPage& page, int tab);
    // Asks for a file name and writes the page's settings script.
    void Save_Settings(kxPropPage* page);
    // Exports every page as chosen in the export choice (1 EPS, 2 FIG, 3 x-y, 4 single JPEGs,
    // 5 one JPEG); an empty name asks, "za1" is the default name. Returns the file written, or
    // an empty name.
    wxString Print_Props(const wxString& name);
    void Save_JPEG_PROP(const wxString& name, int thickness);
    void Save_ALL_JPEG_PROP(const wxString& name, int thickness);

    // Writers: an empty name asks for one; always true.
    bool Write_VASPDOS(kxPropPage* page, wxString name);
    bool Write_LMTOCOHP(kxPropPage* page, wxString name);
    bool Write_VASPCOHP(kxPropPage* page, wxString name);

    std::vector<std::unique_ptr<kxPropPage>> pages;
    int blocksRead = 0;
    // How files are read (READMODE_LMTO64 selects the 64-bit LMTO layouts).
    int readMode = READMODE_STANDARD;
    std::unique_ptr<block_file> reader;
    std::vector<char> lineBuf;
    int plotSizeX = 300;
    int plotSizeY = 600;
    // The window's message line and its colour.
    wxString statusText;
    rgbcolor statusColour{};
    // The drawing: the plot being drawn, the plot of the next page, slots drawn by the last
    // Draw_Props, and the output (0 screen, 1 EPS, 2 XFig, 3 x-y text).
    kxPlotModel* curPlot = nullptr;
    kxPlotModel* prevPlot = nullptr;
    kxPlotModel* nextPlot = nullptr;
    // The selected tab of the window's notebook.
    int selectedPage = 0;
    // The window's export choice ("Export as...", "EPS", "FIG", "XY", "Single JPEGs", "One JPEG").
    int exportChoice = 0;
    // The window that shows this model; null without one.
    kxPropertyView* view = nullptr;
    // The layout the last RefreshAll gave.
    kxPropWindowLayout lastLayout;
    int extractedSets = 0;
    int outputMode = 0;
    // The Fermi energy and the energy range of the block last extracted, in its page's unit.
    double fermiConv = 0, yMinConv = 0, yMaxConv = 0;
    // The window's own controls that pages read: the plot size entries, "Flipp Axis".
    wxString xDimText = "300", yDimText = "600";
    kxPropCtrl flipCheck;
    int axisFlipped = 0;
    // Width of the pages' label entries.
    int ctrlWidth = 120;
    // Makes a page's plot panel at (x, y) of w x h; without one the page gets a plot model of
    // its own.
    std::function<kxPlotModel*(kxPropPage& page, int x, int y, int w, int h, int index)> makePlot;
    // Special-point labels of a band path and their coordinates, as the last KPOINTS file read
    // gave them; shared by every page of the window.
    wxArrayString kLabels;
    std::vector<veca> kCoords;

public:
    // The warning, in the message line, for an energy grid of `step` per point that is too coarse.
    void PointDensityWarning(double step, const wxString& fileWord, const wxString& fileName);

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
        bool prefetched = false;  // the file's pages were touched ahead of the reading
        int ions = 0;             // the atom count of line 1
        bool stopped = false;     // a damaged block ended the file's pages
    };
    // The file being read by Import_Props, for the messages of its readers.
    wxString readPath_;
    bool ReadDosPage(kxPropPage* page, int kind);
    // The blocks of the DOSCAR page being read whose lines were taken in bulk: their numbers are
    // parsed on worker threads; null outside ReadDosPage.
    class DosBulk;
    DosBulk* bulk_ = nullptr;
    // Takes the data lines of a block at once when they are plain and whole (Read_SingleVaspDos
    // reads them one by one otherwise); false when it did not take them and nothing moved.
    bool TakeVaspDosLines(int setNo, int nSub, int nSpin, int nedos, _ldospd* block, bool shift, bool integrals);
    bool Read_SingleVaspDos(int setNo, int nSub, int nSpin, int nedos, _ldospd* block, bool shift,
                            bool forceIntegrals);
    bool ReadLmtoBinary(kxPropPage* page, const wxString& path, int marker, int kind);
    bool ReadCohp(kxPropPage* page, int kind);
    // `cell` turns the points of a Cartesian KPOINTS into the run's reciprocal coordinates.
    void ReadKpointLabels(const wxString& path, const struct kxKpointsCell* cell = nullptr);
    bool ReadBindBand(kxPropPage* page, int kind);
    bool ReadBindTable(kxPropPage* page, bool coop);
    // A new block for the page, with the page's data kind; the page holds it.
    _ldospd* NewBlock(kxPropPage* page, int kind);
    // "Corrupt File?\nAborting!"; false.
    // "Corrupt File?\nAborting!" with a line that names the file being read and `why` it is refused.
    bool Corrupt(const wxString& why);
    // A band file cut inside segment `whole` (from 0): the segments before it are whole and kept
    // with their energy range, and the cut is told (`where`, then the file and what is shown); a cut
    // first segment refuses the file. Returns whether a page is left.
    bool KeepWholeSegments(_ldospd* block, int whole, const wxString& where);
    // Whether `cells` curves of `values` numbers each can come from the input being read.
    bool Fits(double cells) const;
    bool WriteCohp(kxPropPage* page, wxString name, const wxString& title, const wxString& defName);
    void Warn(const wxString& text);
    wxString AtomSymbol(int z) const;
    int ElementOf(const wxString& name) const;
    const _proppref* PrefGroup(int kind) const;
    // The preference set of the document, or null.
    preference* PrefSet() const;
    void BuildSettingsTab(kxPropPage* page, int before);
    void BuildCurveTab(kxPropPage* page, int first);
    void TakeDefaults(kxPropPage* page);
    // The curve builders of the extraction, by data kind.
    struct Extraction;
    void BuildDos(Extraction& e, bool fileEnergies);
    void BuildCohp(Extraction& e, int sign);
    void BuildBindCoop(Extraction& e);
    void BuildBands(Extraction& e);
    void BuildFatBands(Extraction& e);
    void BuildDistribution(Extraction& e);
    void BuildSpectrum(Extraction& e);
    void BuildXY(Extraction& e);
    void FinishCurve(Extraction& e, bool add);
    void Keep(kxPlotModel* plot, std::unique_ptr<plotdata> curve);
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
    // The curves made for each plot, which the plots do not own.
    std::map<const kxPlotModel*, std::vector<std::unique_ptr<plotdata>>> curves_;
    // Set while Draw_Props runs: a slot with nothing selected is noted, and told once.
    bool quietSelect_ = false;
    bool selectMissed_ = false;
};

// A page for a block made in memory in the document's own property window, selected. The window is
// made for the document when it has none yet (through the main window; a bare model where no
// windows are shown) and becomes the current one; else the page joins it. Null without a
// document or a block. The caller sets the page up, then redraws and shows the window.
kxPropPage* kxAddDocumentBlockPage(kxCore* core, KorvixMolecule* doc, const wxString& name,
                                   std::shared_ptr<_ldospd> block, int kind, int subkind);
