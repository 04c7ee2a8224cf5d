// File-type detection: which importer reads a structure file.
//
// Two stages. The name stage tests the upper-cased name of the file itself (never the folders
// above it); the first rule that holds constructs its importer. When no name rule applies, or its
// importer produced nothing, the content scan looks at the first non-empty lines: group A on the
// first one only, group B on every one up to the 1001st.
//
// The rules are tables of rows (test, type label, importer, mode, code, data-kind rule). The
// engine runs over a kxDetectHost, which the document implements with its line reader and the
// importer registry; tests implement it with lines in memory and fake importers.
#pragma once

#include <wx/string.h>

// How a row changes mol::dataKind when its importer is accepted.
enum class kxDataRule : unsigned char {
    Keep,      // data kind unchanged
    Or,        // or-in `bits`
    Set,       // set to `bits`
    Importer,  // the importer stores code and data kind itself
};

// What a row does once its test holds.
struct kxDetectRow {
    const char* id;        // rule name: "1".."24" (name stage), "A1".., "B1".. (content scan)
    const char* label;     // type label written to mol::info, ending in "\n"; null: none
    const char* importer;  // importer name in the registry; null: no importer
    int mode;              // the importer's mode argument
    int code;              // file-type code stored when the import is accepted (0: none by detection)
    kxDataRule data;
    int bits;
};

// Name stage. Most rules construct their importer; a few first look into the file.
enum class kxNameAction : unsigned char {
    Import,    // construct `row`'s importer
    Inp,       // ".INP": GAMESS-US, CPMD or Gaussian input by the words in the file
    Cml,       // ".CML": CML, unless the second line names this program's own XML
    Xml,       // ".XML": VASP XML or this program's own XML by a program line
    ScanOnly,  // no importer; the content scan follows
};

struct kxNameRule {
    int number;
    bool (*test)(const wxString& upperName);
    kxNameAction action;
    kxDetectRow row;
};

// Content scan.
enum class kxContentSpecial : unsigned char {
    None,
    SkipGroup,   // "format sphinx": the rest of group A is skipped
    XmlNext,     // "<?xml": the next line decides
    MarkOnly,    // "Moldy Copyright": label and data bits, no importer, the scan goes on
};

struct kxContentRule {
    // `line` is the line as read, `counter` the number of counted (non-empty) lines including
    // this one, `upperName` the upper-cased file name (empty for lines in memory).
    bool (*test)(const wxString& line, int counter, const wxString& upperName);
    kxContentSpecial special;
    bool inFileScan;    // a row of the file scan
    bool inLineScan;    // a row of the scan over lines in memory
    bool needsOwnCode;  // line scan: valid only when the importer stored `ownCode` itself
    int ownCode;
    kxDetectRow row;
};

// The tables, in the order in which they are tried.
const kxNameRule* kxNameRules(size_t* count);
const kxContentRule* kxGroupA(size_t* count);
const kxContentRule* kxGroupB(size_t* count);
// The rows that the ".INP", ".CML" and ".XML" rules choose from.
extern const kxDetectRow kxInpGamessRow, kxInpCpmdRow, kxInpGaussianRow, kxCmlRow, kxVaspXmlRow,
    kxNativeXmlRow;

// The first name rule whose test holds for the upper-cased file name, or null.
const kxNameRule* kxMatchNameRule(const wxString& upperName);
// The first group A rule (first counted line), or null.
const kxContentRule* kxMatchGroupA(const wxString& line, const wxString& upperName);
// The first group B rule for a line with the given counter, or null.
const kxContentRule* kxMatchGroupB(const wxString& line, int counter);
// The same for the scan over lines in memory: group A on the first counted line only, group B on
// the later ones only, each restricted to its rows of that scan.
const kxContentRule* kxMatchLinesA(const wxString& line);
const kxContentRule* kxMatchLinesB(const wxString& line, int counter);

// The upper-cased file name of a path: the part after the last '/', upper-cased.
wxString kxUpperFileName(const wxString& path);

// What one detection run needs from the document being read.
class kxDetectHost {
public:
    virtual ~kxDetectHost() = default;
    // Reads the next line into `line`, whole: `lineSize` is the buffer tried first, and a longer
    // line grows it (a long route or title line tells a file's kind as a short one does).
    // Returns false (and an empty line) at the end.
    virtual bool NextLine(wxString& line, unsigned lineSize) = 0;
    virtual void Rewind() = 0;
    virtual bool AtEnd() = 0;
    // Lines read since the last rewind; SeekTo(n) rewinds and reads n lines again.
    virtual long Position() = 0;
    virtual void SeekTo(long lines) = 0;
    // Writes the row's label, constructs its importer on a clean record (nothing of an earlier
    // rejected attempt remains), and keeps it when it is valid, storing code and data kind by the
    // row. Returns the importer's verdict; an importer that is not available is not valid.
    virtual bool Attempt(const kxDetectRow& row) = 0;
    // Label and data bits of a row that has no importer.
    virtual void Mark(const kxDetectRow& row) = 0;
    // The file-type code now stored in the record.
    virtual int StoredCode() = 0;
    // True once a reader's record was refused for what it holds (numbers that are not finite):
    // the file is told about and no further reader is tried.
    virtual bool Refused() { return false; }
    // Called after an accepted CIF import: hands the rest of the file to the pending lines.
    virtual void AfterCif() {}
    // The XML type of the file from the current position (see kxFindXmlType); a document asks its
    // own reader (KorvixMolecule::Find_XML_Type).
    virtual int FindXmlType();
};

// Runs the name stage and the content scan of a file; returns whether an import was accepted.
bool kxDetectFile(kxDetectHost& host, const wxString& upperName);
// True when the content scan would try a structure reader on the host's lines (from the start):
// a signature of group A on the first counted line, or of group B on one of the first 1001.
// Nothing is read by a reader. A line that begins with "#" is the comment of a data file, not a
// program's banner ("# ABINIT package : DOS file"), and names no reader here. A file whose name
// marks it a property file ("OUTCAR_DOS") but whose content is recognised is that structure.
bool kxContentNamesStructure(kxDetectHost& host, const wxString& upperName);
// The scan over lines in memory (no name stage; the first hit is final). Returns validity.
bool kxDetectLines(kxDetectHost& host);
// The program line of an XML file, from the host's current position: 9 (VASP) when a lower-cased
// line holds "program" and "vasp" after its first character, 11 for "korvix", 0 at the end.
int kxFindXmlType(kxDetectHost& host);
