// vasp_incar: the INCAR settings the VASP job dialog and the phonon set-up edit. The record is
// filled with defaults (Init_File), overwritten from an INCAR file (Read_File) and written back
// (Save_File).
//
// An INCAR holds many more settings than the record edits. Nothing the user did not change is
// lost: a setting the record does not hold, does not write, or cannot write back as it was read
// (PREC = Accurate, LREAL = Auto, a number with more digits than the record writes) is written
// after the record's own lines exactly as it stood in the file, in file order. Nothing is added
// either: once a file was read, a setting it did not hold is written only when its value was
// changed after the reading (a default the file left to VASP stays VASP's). ALGO and IALGO name
// the same choice: an algorithm changed after reading goes out as IALGO alone.
#pragma once

#include <wx/string.h>

#include <array>
#include <string>
#include <vector>

class KorvixMolecule;
class kxCore;

// The INCAR keywords the record recognises; a keyword's number is its place here.
constexpr int VASP_COM_COUNT = 70;
extern const char* const vasp_com[VASP_COM_COUNT];
// The number of a keyword in vasp_com (in any case, as VASP reads them), or -1.
int kxVaspKeyword(const std::string& word);

class vasp_incar {
public:
    // `path` is the INCAR Read_File and Save_File use when called with an empty path.
    vasp_incar(kxCore* frame, KorvixMolecule* molecule, const wxString& path);

    wxString incarPath;
    kxCore* frame;               // kept for the owner
    KorvixMolecule* molecule;    // kept for the owner

    // The settings held, by keyword. PREC is a level: 0 Low, 1 Medium, 2 High.
    wxString system;
    int nwrite = 0, icharg = 0, ispin = 1;
    double encut = 500.0;
    int prec = 2;
    double ediff = 1e-5, ediffg = 1e-5;
    int nsw = 0, ibrion = 2, isif = 0, iwavpr = 10, isym = 2;
    double potim = 0.5;
    wxString zval, rwigs;
    double emin = 0, emax = 0;
    int ismear = -5;
    double sigma = 0.2;
    int ialgo = 38, npar = 0;
    bool lcharg = false, lvtot = false, lelf = false, lpetim = false, lreal = false, lcorr = false;

    // Every held setting but SYSTEM to its default.
    void Init_File();
    // A logical value: 1 for T, .T., TRUE, .TRUE. (any case) or a word containing TRUE; 0 for F,
    // FALSE or a word containing FALSE; 2 for a word containing AUTO; 0 otherwise.
    static int TrueFalse(const wxString& value);
    // Reads the INCAR at `path` (incarPath when empty) over the settings it names. A missing or
    // empty file changes nothing. A file that exists but cannot be read gives the message "Can not
    // find file ..." and returns false.
    bool Read_File(const wxString& path);
    // A short summary in INCAR form.
    wxString Form_File() const;
    // The INCAR text Save_File writes: the record's lines, then the settings read that it does not
    // write itself.
    std::string Text() const;
    // Writes Text() to `path` (incarPath when empty), through a temporary file beside it. False
    // when it could not be written (the old file, if any, stays); then `failure` (when given)
    // receives the message naming the file and the reason.
    bool Save_File(const wxString& path, wxString* failure = nullptr) const;

private:
    // One setting of the file as read (a line, or one of its parts between ";"), with the
    // keyword it set (-1: none the record holds).
    struct ReadSetting {
        std::string text;
        int key = -1;
    };
    std::vector<ReadSetting> read_;
    // Per keyword read: the record's value right after reading, as Save writes it, and whether
    // that written form means what the file said.
    std::array<std::string, VASP_COM_COUNT> readForm_;
    std::array<bool, VASP_COM_COUNT> wasRead_{};
    std::array<bool, VASP_COM_COUNT> faithful_{};

    void Take(const std::string& piece);
    // The value of a held keyword as Save writes it.
    std::string Form(int key) const;
    // Whether Save writes a line of its own for the keyword with the current values.
    bool Writes(int key) const;
    // Whether the value of a keyword differs from what it was right after the file was read
    // (always true when no file was read).
    bool Changed(int key) const;
    // Whether a record line goes out for the keyword.
    bool WritesLine(int key) const;
    bool fileRead_ = false;
    // Whether the setting read for `key` goes out as it was read instead of the record's line.
    bool KeptAsRead(int key) const;
};
