// Reading a document: the file constructor, the constructor for lines in memory, the detection
// host over the document's line reader, the failure report and the finishing steps.
#include "document/Korvix_molecule.h"

#include "document/Detection.h"
#include "model/FileType.h"
#include "document/ImporterRegistry.h"
#include "document/PropertyFiles.h"
#include "document/RecordAcceptance.h"
#include "model/import_func.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "base/kxReadProgress.h"
#include "base/kxTextBuffer.h"
#include "base/kxUi.h"
#include "model/block_file.h"
#include "model/kvogstep.h"
#include "model/veca.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

const int kAtomDList = 20481;
const int kBondDList = 20484;
const int kBondDList2 = 20544;

PrefsData* DocumentOpenPrefs(kxCore* frame)
{
    if (!frame || !frame->atomPrefs || !frame->atomPrefs->prefsData) return nullptr;
    PrefsData* p = frame->atomPrefs->prefsData.get();
    return p->GetCount() > 0 ? p : nullptr;
}

}  // namespace

// The detection host: the document's line reader, its current record and the importer registry.
class kxDocDetectHost : public kxDetectHost {
public:
    explicit kxDocDetectHost(KorvixMolecule& doc) : doc_(doc) {}

    bool NextLine(wxString& line, unsigned size) override
    {
        buffer_.assign(size + 1, '\0');
        doc_.inFile->SetLine(size, buffer_.data());
        bool ok = doc_.inFile->getline();
        kxWholeLine(*doc_.inFile, buffer_);
        line = wxString(buffer_.data(), wxConvLibc);
        if (ok) ++position_;
        return ok;
    }
    void Rewind() override
    {
        doc_.inFile->seekg();
        position_ = 0;
    }
    bool AtEnd() override { return doc_.inFile->eof(); }
    long Position() override { return position_; }
    void SeekTo(long n) override
    {
        Rewind();
        wxString skip;
        for (long i = 0; i < n && !doc_.inFile->eof(); ++i) NextLine(skip, 2);
    }
    bool Attempt(const kxDetectRow& row) override
    {
        if (refused_) return false;
        mol* rec = doc_.CurMol();
        rec->info = row.label ? row.label : "";
        import_func* importer = nullptr;
        // What the reader says waits until its record is accepted: a record refused for its
        // numbers is told by one message, not by the reader's complaints about them as well.
        kxHeldMessages held;
        const unsigned changesBefore = kxFileChangeCount();
        const unsigned long unusableBefore = kxUnusableNumbersNoted();
        auto read = [&]() {
            if (!row.importer || !doc_.frame) return;
            kxImportArgs args{doc_.frame, &doc_, doc_.CurMol(), row.mode, &doc_.frame->fileStructIndex};
            try {
                importer = doc_.frame->importers.Create(row.importer, args);
            } catch (const std::bad_alloc&) {
                // Counts a file gives that no memory can hold: told here, so that nothing the
                // reader did not catch reaches the widget library (which would open a window even
                // in a batch run).
                held.Drop();
                held.Message(kxNoMemoryMessage);
                refused_ = true;
            } catch (const std::length_error&) {
                held.Drop();
                held.Message(kxNoMemoryMessage);
                refused_ = true;
            }
        };
        if (doc_.inFile) doc_.inFile->WatchEnd();
        read();
        rec = doc_.CurMol();
        // Forgets what the reader made and what it said, to read the file again from a fresh record.
        auto startAgain = [&] {
            held.Drop();
            delete importer;
            importer = nullptr;
            doc_.ResetRecord();
            ReapplyMarks();
            doc_.CurMol()->info = row.label ? row.label : "";
        };
        // Steps the reader read before a stray byte ended its text: a trajectory's, when more than one.
        size_t stepsWhole = 0;
        if (!refused_ && row.importer && doc_.inFile && doc_.inFile->StrayLine() != 0 && !kxReadWasStopped() &&
            !(importer && importer->IsValid())) {
            // A reader that did not take the file met a stray byte: another may take it; if none
            // does, that line is what is named.
            // (What it said of the line it could not read is that line's damage.)
            held.Drop();
            if (pendingStray_.empty()) pendingStray_ = doc_.inFile->StraySaid();
        } else if (!refused_ && row.importer && doc_.inFile && doc_.inFile->StrayLine() != 0 && !kxReadWasStopped()) {
            // A stray control byte spoils a line the reader read as data: the text ends before
            // that line and is read again, so that what came before it (a trajectory's steps) is
            // kept and the line is named, as a cut is.
            stepsWhole = rec->steps ? rec->steps->GetCount() : 0;
            startAgain();
            const std::string said = doc_.inFile->StraySaid();
            if (doc_.inFile->EndBeforeStray()) {
                read();
                rec = doc_.CurMol();
            } else {
                held.Message("Could not open File!\n" + doc_.CurMol()->fileName->GetFullPath() + ": " +
                             wxString::FromUTF8(said.c_str()));
                refused_ = true;
            }
        }
        if (!refused_ && row.importer && doc_.inFile && doc_.inFile->EndsInsideLine() && doc_.inFile->ReadToEnd() &&
            !kxReadWasStopped() &&
            (!importer || !importer->IsValid() || (rec->steps && rec->steps->GetCount() > 1) ||
             doc_.inFile->LastLineLacksNumbers())) {
            // Zeros stopped the text inside a line, and the reader took that line: of a trajectory
            // the last frame may hold a number the zeros cut, a single structure's last line may
            // have lost the end of its numbers (a row shorter than those above it), and a reader
            // that could not read the line may read what comes before it. The file is read again
            // without that line, so that what it cuts is told as cut, never shown moved.
            startAgain();
            doc_.inFile->DropCutLine();
            read();
            rec = doc_.CurMol();
        }
        if (!refused_ && kxReadWasStopped()) {
            // The person stopped the read: nothing of it opens, and nothing more is said.
            held.Drop();
            refused_ = true;
        }
        if (!refused_ && (kxFileChangeCount() != changesBefore || (doc_.inFile && doc_.inFile->Changed()))) {
            // The file shrank under the reader (another program rewrites it): what was read is
            // not the file, whatever the reader made of it.
            held.Drop();
            held.Message(doc_.CurMol()->fileName->GetFullPath() + ": " + kxFileChangedMessage);
            refused_ = true;
        }
        bool valid = !refused_ && importer && importer->IsValid();
        if (!refused_ && doc_.inFile && !doc_.inFile->BinaryContent().empty()) {
            // Binary bytes behind the text (a killed job's zeros, bytes written over the file): the
            // reader saw the text before them. A frame the reader found cut was cut by the bytes:
            // the frames before it are kept and where the bytes stand is told as a damaged frame
            // is, unless the reader stopped at damage of its own before it reached them. Zeros
            // after whole frames, or after a whole single structure, are what a killed job leaves:
            // what came before them is kept, and they are told as standing after it. Other bytes
            // after a single structure may have been written over its end: nothing opens.
            const wxString why = wxString::FromUTF8(doc_.inFile->BinaryContent().c_str());
            const bool zeros = doc_.inFile->DamageKind() == block_file::Damage::Zeros;
            const bool stray = doc_.inFile->DamageKind() == block_file::Damage::Stray;
            const size_t frames = valid && rec->steps ? rec->steps->GetCount() : 0;
            const size_t damaged = held.CountIf(kxIsStepNote);
            const size_t cut = held.CountIf(kxIsCutStepNote);
            if (damaged > cut && frames >= 1) {
                // The reader's own damage came first: it is what is told.
            } else if (frames >= 1 && zeros && doc_.inFile->TextAfterZeros()) {
                // Text comes again after the zeros, unread: nothing is the last of the file.
                held.DropIf(kxIsStepNote);
                held.Tell(kxAtomsNote(frames, kxTextAfterZerosNote(frames, why)));
            } else if (cut > 0 && frames >= 1) {
                held.DropIf(kxIsStepNote);
                // Bytes over the text cut the frame; a stray byte damaged a line of it.
                held.Tell(kxDamagedFrameNote(frames, {stray ? kxDamageKind::ControlByte : kxDamageKind::Cut,
                                                      stray ? doc_.inFile->StrayLine() : 0, why}));
            } else if (frames >= 1 && zeros) {
                // A single structure whose reader looked for more where the zeros begin, or text
                // whose last line they stop inside, may have been cut by them: that is what is told.
                const bool cutThere = doc_.inFile->EndsInsideLine() || (frames == 1 && doc_.inFile->ReadToEnd());
                if (cutThere && frames == 1 && importer && importer->statedAtomsWhole)
                    // Every atom the header states was read before them: none is missing, only
                    // the last line may be cut.
                    held.Message(kxZerosInLastLineNote(why));
                else if (cutThere)
                    held.Tell(kxAtomsNote(frames, kxCutByZerosNote(frames, why)));
                else
                    held.Message(kxZerosAfterNote(frames, why));
            } else if (frames > 1 || (stray && frames == 1 && stepsWhole > 1)) {
                held.Tell(kxDamagedFrameNote(frames, {stray ? kxDamageKind::ControlByte : kxDamageKind::Binary,
                                                      stray ? doc_.inFile->StrayLine() : 0, why}));
            } else {
                held.Drop();
                held.Message("Could not open File!\n" + doc_.CurMol()->fileName->GetFullPath() + ": " + why);
                refused_ = true;
                valid = false;
            }
        }
        // A number that is no number ("inf", 1e308), met as the reader read it, refuses the file
        // whether or not the reader went on, and no other reader is offered it.
        if (!refused_ && kxUnusableNumbersNoted() != unusableBefore) {
            held.Drop();
            held.Message(kxUnusableNumbersMessage);
            refused_ = true;
            valid = false;
        }
        if (valid && doc_.inFile && !doc_.inFile->InMemory() && held.CountIf([](kxNoteKind kind) { return kind == kxNoteKind::StepCutAtEnd; }) > 0) {
            // A frame that the end of the file cuts is told with the file's last line. (The lines
            // are counted only then: counting walks the whole file.)
            held.NameLastLine(doc_.inFile->GetLineCount());
        }
        if (valid && doc_.inFile && !doc_.inFile->ZerosPassed().empty()) {
            // Text again after a run of zeros: both sides were read, and the run is told.
            wxString where = wxString::FromUTF8(doc_.inFile->ZerosPassed().c_str());
            where = where.Left(1).Upper() + where.Mid(1);
            held.Tell(kxZerosPassedNote(where, doc_.inFile->StepsCut(), rec->steps ? rec->steps->GetCount() : 1));
        }
        if (valid) {
            switch (row.data) {
            case kxDataRule::Keep: break;
            case kxDataRule::Or: rec->dataKind |= row.bits; break;
            case kxDataRule::Set: rec->dataKind = row.bits; break;
            case kxDataRule::Importer: break;
            }
            if (!kxRecordNumbersUsable(rec)) {
                // Garbage read as numbers opens nothing, and no other reader is offered the file.
                held.Drop();
                held.Message(kxUnusableNumbersMessage);
                refused_ = true;
                valid = false;
            }
            const wxString noElement = valid ? kxAtomWithoutElementMessage(rec) : wxString();
            if (!noElement.empty()) {
                // An atom of no element would open, but no view draws it and no writer writes it.
                held.Drop();
                held.Message(noElement);
                refused_ = true;
                valid = false;
            }
        }
        if (!valid && !refused_ && held.Count() > 0 && doc_.inFile && !doc_.inFile->ZerosPassed().empty()) {
            // The reader refused what it read across a run of zeros (a row or a count they took):
            // where they stand is told beside its reason.
            wxString where = wxString::FromUTF8(doc_.inFile->ZerosPassed().c_str());
            held.Message(where.Left(1).Upper() + where.Mid(1) +
                         "; they are passed over, and the text on both sides of them is read.");
        }
        if (!valid) {
            // A reader that took the file as its own and told why it could not read it has said
            // what there is to say: no list of last lines follows when no other reader takes it.
            told_ = told_ || held.Count() > 0;
            // A reader that refused the file for what it holds (it told why) refuses it for all:
            // the rows that name the same reader again would only tell it again.
            if (importer && importer->refused && held.Count() > 0) refused_ = true;
            // Nothing of a refused reader stays behind for the next one.
            delete importer;
            doc_.ResetRecord();
            ReapplyMarks();
            return false;
        }
        rec->importer.reset(importer);
        // The structure is read: the file's pages need not stay while the first picture is drawn.
        if (doc_.inFile) doc_.inFile->LetGoOfPages();
        if (row.data != kxDataRule::Importer && row.code) rec->fileType = row.code;
        kxCellAtomsAsIndependent(rec, doc_.frame);
        return true;
    }
    bool Refused() override { return refused_; }
    // Ends an open that no reader took: the last lines of the file are shown, unless a reader
    // refused the file and has told the person why already. Nothing opens either way.
    void EndUnrecognised()
    {
        if (!refused_ && kxReadWasStopped()) refused_ = true;  // the person stopped it: nothing to say
        if (!refused_ && doc_.inFile && doc_.inFile->Changed()) {
            // What no reader recognised was not the file: say so instead of showing its lines.
            kxGetUi().Message(doc_.CurMol()->fileName->GetFullPath() + ": " + kxFileChangedMessage);
            refused_ = true;
        }
        if (!refused_ && !StrayControl().empty()) {
            // No reader took a file with a line that a stray byte spoils: that line is named.
            kxGetUi().Message("Could not open File!\n" + doc_.CurMol()->fileName->GetFullPath() + ": " +
                              wxString::FromUTF8(StrayControl().c_str()));
            refused_ = true;
        }
        if (!refused_ && doc_.inFile && !doc_.inFile->BinaryContent().empty()) {
            kxGetUi().Message("Could not open File!\n" + doc_.CurMol()->fileName->GetFullPath() + ": " +
                              wxString::FromUTF8(doc_.inFile->BinaryContent().c_str()));
            refused_ = true;
        }
        if (!refused_ && !told_) {
            doc_.FailureReport();
            return;
        }
        doc_.CurMol()->fileType = doc_.CurMol()->dataKind = 0;
        doc_.EndBusy();
        doc_.inFile.reset();
    }
    void Mark(const kxDetectRow& row) override
    {
        markLabel_ = row.label;
        markBits_ |= row.bits;
        ReapplyMarks();
    }
    int StoredCode() override { return doc_.CurMol()->fileType; }
    void AfterCif() override { doc_.TakeCifTail(false); }
    int FindXmlType() override { return doc_.Find_XML_Type(doc_.inFile.get()); }

private:
    // The first line a stray control byte spoiled for a reader that did not take the file; empty
    // when none did.
    std::string StrayControl() const { return pendingStray_; }
    void ReapplyMarks()
    {
        if (!markBits_) return;
        doc_.CurMol()->info = markLabel_;
        doc_.CurMol()->dataKind |= markBits_;
    }

    KorvixMolecule& doc_;
    std::vector<char> buffer_;
    long position_ = 0;
    bool refused_ = false;
    bool told_ = false;  // a reader that failed told the person why
    std::string pendingStray_;
    wxString markLabel_;
    int markBits_ = 0;
};

void KorvixMolecule::SetupRecord(mol* rec)
{
    if (PrefsData* p = DocumentOpenPrefs(frame)) rec->perspective = !p->Return_Prefs(0)->projection;
    rec->solid = true;
    rec->viewAngle = 25.0;
    rec->pickTriangle = nullptr;
    rec->pickCubePlane = nullptr;
    rec->pan[0] = rec->pan[1] = 0.0;
    rec->moveOffset[0] = rec->moveOffset[1] = rec->moveOffset[2] = 0.0;
}

void KorvixMolecule::ResetRecord()
{
    mol* rec = CurMol();
    if (!rec) return;
    rec->ReleaseContent();
    Init_Molec(rec);
    SetupRecord(rec);
}

void KorvixMolecule::BeginDocument(const wxString& path)
{
    kxGetUi().BeginBusy();
    busy_ = true;
    mol* rec = new mol;
    curMol = 0;
    Init_Molec(rec);
    mols.Append(rec);
    SetupRecord(rec);
    rec->fileName.reset(new wxFileName(path));
    if (rec->fileName->GetPath().empty()) rec->fileName->SetPath(".");
    rec->name.reset(new wxString(rec->fileName->GetFullName()));
    prefsIndex = 0;
    triangles.reset(new trianglesL);
    cubePlanes.reset(new cubeplanesL);
    appliedPerspective = !rec->perspective;
    nTable = nullptr;
    shift[0] = shift[1] = shift[2] = 0.0f;
    for (double& e : extent) e = 0.0;
    extentSize[0] = extentSize[1] = extentSize[2] = 0.0;
    viewSize = 0.0;
    nextAtomNum = 1;
    showSliceScale = false;
    infoDialog = nullptr;
    gulpDialog = nullptr;
}

void KorvixMolecule::EndBusy()
{
    if (busy_) kxGetUi().EndBusy();
    busy_ = false;
}

KorvixMolecule::KorvixMolecule(kxCore* frameArg, const wxString& path, int propCode, bool* valid, int readMode,
                               int forcedCode)
    : KorvixMolecule(frameArg)
{
    *valid = true;
    // A large file shows how far its reading has come and can be stopped.
    kxReadSession session(path);
    BeginDocument(path);
    mol* rec = CurMol();
    const wxString requested = rec->fileName->GetFullPath();
    *valid = false;
    inFile.reset(new block_file);

    if (*rec->name == "NEWMOL") {
        rec->info = "New\n";
        *rec->name = "New";
        rec->fileType = FMT_NEW;
        rec->dataKind = DATA_MOLECULE;
        rec->curGStep = nullptr;
        rec->zoom = 1.0;
        Finish(0, true);
        return;
    }

    // A property file brings the structure of its calculation when one lies beside it.
    const int attachCode = propCode;
    wxString toOpen = requested;
    bool companion = false;
    if (propCode != 0) {
        wxString name = kxCompanionName(propCode);
        if (!name.empty()) {
            wxFileName c(rec->fileName->GetPath(), name);
            // One of another run is not opened: the property reader tells of it.
            if (c.FileExists() && kxCompanionFits(requested, propCode, c.GetFullPath())) {
                toOpen = c.GetFullPath();
                companion = true;
                propCode = 0;
            }
        }
    }
    // Structure and property files are text: binary content is refused at once, not read through.
    // Only LMTO's densities of states are binary files.
    const bool binaryProperty = attachCode == FMT_LMTO_DOS || attachCode == FMT_LMTO64_DOS;
    std::vector<wxString> judged;
    if (companion) judged.push_back(toOpen);
    if (!binaryProperty) judged.push_back(requested);
    if (binaryProperty && !companion) inFile->AllowBinary();
    // A structure file keeps its text before binary bytes behind it: the frames a killed job
    // wrote before its zeros are read.
    const bool structure = propCode == 0;
    // So does an EIGENVAL: its header states what it holds, so its reader tells bands the zeros
    // cut from a whole file they follow.
    const bool keptProperty = attachCode == FMT_VASP_EIGENVAL;
    if (structure || keptProperty) inFile->KeepTextBeforeBinary();
    for (const wxString& path : inFile->InMemory() ? std::vector<wxString>() : judged) {
        const std::string binary = kxBinaryContentReason(std::string(path.fn_str()),
                                                         (structure && path == toOpen) || (keptProperty && path == requested));
        if (!binary.empty()) {
            EndBusy();
            kxGetUi().Message("Could not open File!\n" + path + ": " + wxString::FromUTF8(binary.c_str()));
            return;
        }
    }
    if (!inFile->ropen(toOpen)) {
        EndBusy();
        // The file is named, with the system's reason when there is one: a file named by another
        // (a VMD script's, looked for from the working folder) may not be the one the person chose.
        wxString why = inFile->OpenError();
        if (why.empty() && ::access(toOpen.fn_str(), R_OK) != 0) why = wxString::FromUTF8(std::strerror(errno));
        if (!kxReadWasStopped())
            kxGetUi().Message("Could not open File!\n" + toOpen + (why.empty() ? wxString() : ": " + why));
        return;
    }
    {
        wxFileName opened(toOpen);
        rec->fileName->SetFullName(opened.GetFullName());
    }

    if (forcedCode == 0 && propCode == 0) {
        kxDocDetectHost host(*this);
        *valid = kxDetectFile(host, kxUpperFileName(toOpen));
        if (!*valid) {
            host.EndUnrecognised();
            return;
        }
        inFile.reset();
    }

    if (attachCode != 0) {
        rec = CurMol();
        rec->fileName.reset(new wxFileName(requested));
        if (companion) inFile.reset(new block_file);
        if (binaryProperty) inFile->AllowBinary();
        inFile->KeepTextBeforeBinary(keptProperty);
        if (wxFileExists(requested)) {
            inFile->close();
            if (inFile->ropen(requested)) {
                kxPropertyHost* shown = frame ? frame->curProperty : nullptr;
                if (shown && *valid) {
                    // The structure came with the file: its property joins the window on show.
                    shown->Add_Property(requested, wxArrayString(), attachCode);
                } else {
                    // A document of its own; a window shown for another document is left alone.
                    std::unique_ptr<kxPropertyHost> own(
                        kxOps(frame).NewPropertyWindow(this, requested, attachCode, wxArrayString(), readMode));
                    if (own && own->PageCount() > 0) {
                        propWindow = std::move(own);
                        if (frame) frame->curProperty = propWindow.get();
                        *valid = true;
                    } else {
                        *valid = false;
                    }
                }
                if (!*valid) {
                    EndBusy();
                    return;
                }
                rec->name.reset(new wxString(requested));
                kxPropertyHost* window = frame && frame->curProperty ? frame->curProperty : propWindow.get();
                if (window) rec->info += kxPropertyLabel(window->LastPageKind());
                rec->propType = attachCode;
                if (rec->fileType == 0) rec->fileType = attachCode;
                rec->dataKind |= DATA_PROPERTY;
            } else {
                // The property file refused (binary bytes behind its text): told as the property
                // window tells it, whether a structure came with it or not, and nothing opens.
                EndBusy();
                const wxString why = inFile->OpenError();
                if (!kxReadWasStopped())
                    kxGetUi().Message("Can not open file for reading!\n" + requested + (why.empty() ? wxString() : ": " + why));
                *valid = false;
                return;
            }
        }
    }
    Finish(propCode, false);
}

KorvixMolecule::KorvixMolecule(kxCore* frameArg, const wxArrayString& lines, int propCode, bool* valid,
                               int readMode, int forcedCode)
    : KorvixMolecule(frameArg)
{
    *valid = true;
    BeginDocument(".");
    mol* rec = CurMol();
    rec->fileName.reset(new wxFileName("."));
    rec->fileName->SetPath(".");
    rec->name.reset(new wxString("Intern-Generiert"));
    inFile.reset(new block_file(lines));
    // The further data blocks of a file: what is said of them names that file and its lines.
    if (forcedCode == FMT_CIF && frame && frame->pendingLineNumbers.size() == lines.GetCount() &&
        !frame->pendingPath.empty()) {
        rec->fileName.reset(new wxFileName(frame->pendingPath));
        inFile->SetFileLines(frame->pendingLineNumbers);
    }

    if (propCode != 0) {
        if (!AttachProperty("Internal Generated", lines, propCode, valid, readMode)) {
            EndBusy();
            return;
        }
        rec->name.reset(new wxString("Intern Generiert"));
        Finish(propCode, false, true);
        return;
    }

    bool accepted = false;
    kxDocDetectHost host(*this);
    if (forcedCode == FMT_CIF) {
        kxDetectRow cifRow = {"CIF", "CIF\n", "cif", 0, FMT_CIF, kxDataRule::Or, DATA_CRYSTAL};
        inFile->seekg();
        accepted = host.Attempt(cifRow);
        TakeCifTail(true);
    } else {
        accepted = kxDetectLines(host);
    }
    if (!accepted) {
        // The caller tells a failure by the file type and data kind 0; the flag stays set.
        host.EndUnrecognised();
        return;
    }
    Finish(0, false, true);
}

void KorvixMolecule::TakeCifTail(bool everyLine)
{
    if (!frame) return;
    wxArrayString& pending = frame->pendingLines;
    std::vector<uint64_t>& numbers = frame->pendingLineNumbers;
    pending.clear();
    numbers.clear();
    if (!inFile || inFile->eof()) return;
    if (!inFile->InMemory()) frame->pendingPath = inFile->GetPath();
    // The whole current line and the lines after it, whatever their length. Lines in memory are
    // all kept; lines of a file only when they have two characters or more. Each keeps the line
    // of the file it stands on.
    if (inFile->GetCurrentLine() > 0 || !everyLine) {
        wxString line = inFile->CurrentLineText();
        if (!everyLine && line.length() < 2) return;
        pending.Add(line);
        numbers.push_back(inFile->FileLine());
    }
    char small[2];
    inFile->SetLine(sizeof(small), small);
    while (inFile->getline()) {
        wxString next = inFile->CurrentLineText();
        if (everyLine || next.length() >= 2) {
            pending.Add(next);
            numbers.push_back(inFile->FileLine());
        }
    }
    // The next structure begins at the next data_ line: that is the current line after a block
    // read whole, and the lines before it are what is left of a block refused where it was
    // damaged. Offered again, they would be refused again, and the blocks after them with them.
    size_t next = 0;
    while (next < pending.size() && !pending[next].Strip(wxString::leading).Lower().StartsWith("data_")) ++next;
    if (next > 0) pending.RemoveAt(0, next);
    numbers.erase(numbers.begin(), numbers.begin() + long(next));
}

void KorvixMolecule::FailureReport()
{
    mol* rec = CurMol();
    rec->fileType = 0;
    rec->dataKind = 0;
    EndBusy();
    wxArrayString last;
    if (inFile) inFile->GetLast20(&last);
    // A stray control byte in the lines read may have spoiled the very words the file's kind is
    // told by: where it stands is said too.
    const std::string control = inFile ? inFile->ControlLine() : std::string();
    kxGetUi().LastLines("ERROR: Last 20 Lines",
                        "Can't recognize input file. Please check the file " + rec->fileName->GetFullPath() + "!" +
                            (control.empty() ? wxString() : "\n" + wxString::FromUTF8(control.c_str()) + "."),
                        last);
    inFile.reset();
}

bool kxInputDefaults(int fileType, bool fromLines, int* showMode, int* force)
{
    switch (fileType) {
    case 0:
        return false;
    case FMT_VASP:
        // Structures from lines in memory show every atom; a file keeps what its reader set.
        *showMode = fromLines ? 0 : 2;
        *force = 1;
        return true;
    case 11: case 12: case 14: case 15: case 16: case 17: case 21: case 22: case 23: case 24: case 25:
    case 26: case 27: case 29: case 30: case 31: case 32: case 33: case 50: case 56: case 59: case 61:
    case 63: case 64: case 65: case 66: case 68: case 69: case 95: case 96:
        return false;
    default:
        *showMode = 0;
        *force = 0;
        return true;
    }
}

void KorvixMolecule::Finish(int propCode, bool newMol, bool fromLines)
{
    mol* rec = CurMol();
    PrefsData* prefs = DocumentOpenPrefs(frame);
    kxFrameOps& ops = kxOps(frame);
    if (!newMol) {
        infoDialog = nullptr;
        int showMode = 0, force = 0;
        if (rec->fileType == 0)
            kxGetUi().Message("Can't recognize input file as a specific type.\nPlease Check it!", "");
        else if (frame && kxInputDefaults(rec->fileType, fromLines, &showMode, &force))
            frame->Do_Input_Defaults(this, showMode, force, rec->curStep - 1);
        if (rec->dataKind == 0 && rec->fileType != 0) {
            kxGetUi().Message("Can't recognize input file as any type.\nPlease Check it!", "");
        } else {
            if (frame && frame->canvas) frame->canvas->actMol = this;
            const _viewpref* view = nullptr;
            preference* set0 = prefs ? prefs->Return_Prefs(0) : nullptr;
            if (rec->dataKind & (DATA_PROPERTY | DATA_CRYSTAL)) {
                if (set0) view = &set0->crystal_view;
                Check_Dim();
            } else if (rec->dataKind & DATA_MOLECULE) {
                if (set0) view = &set0->molecule_view;
            } else if (rec->dataKind & DATA_BOX) {
                if (set0) view = &set0->mdsim_view;
                Check_Dim();
            }
            if (propCode == 0) {
                ops.calculateMoleculeExtents(this);
                if (view) {
                    keyPosition = view->keypos;
                    defaultView = view->orientation;
                    rec->zoom = view->zoom;
                    rec->displayStyle = set0->display_style;
                    rec->showSymbols = view->symbol;
                    rec->showCrystSymbols = view->csymbol;
                    rec->showNumbers = view->number;
                    rec->showDistances = view->distance;
                    rec->showAngles = view->angle;
                    rec->showDiheds = view->dihedral;
                    rec->showCharge1 = view->charge1;
                    rec->showCharge2 = view->charge2;
                    rec->showQuadrupole = view->quadrupol;
                    rec->showEnergy1 = view->energy1;
                    rec->showEnergy2 = view->energy2;
                    rec->ignoreH = view->ignoreh;
                    rec->showHSymbol = view->hydrogensym;
                    rec->showHNumber = view->hydrogennumber;
                    rec->noBonds = view->nobonds;
                    rec->coloredBonds = view->colbonds;
                    rec->showAtomKey = view->showkey;
                    if (fromLines || !rec->showXAtom) rec->showXAtom = view->xatom;
                    rec->showXCube = view->catom;
                    rec->labelOrder1A = view->aorder;
                    rec->labelLines = view->labellines;
                    rec->keepLabels = view->donthidelabel;
                    rec->relocateLabels = view->relocatelabel;
                    rec->staticLabelSize = view->staticsize;
                    rec->labelUnits = view->labelunits;
                }
            }
        }
    }
    if (propCode == 0 && rec->fileType >= 1) {
        rec->atomDList = kAtomDList;
        rec->bondDList = kBondDList;
        rec->bondDList2 = kBondDList2;
        if (prefs) {
            preference* set0 = prefs->Return_Prefs(0);
            rec->bondColor[0] = set0->bondcolor.r;
            rec->bondColor[1] = set0->bondcolor.g;
            rec->bondColor[2] = set0->bondcolor.b;
            rec->gitterColor[0] = set0->gbondcolor.r;
            rec->gitterColor[1] = set0->gbondcolor.g;
            rec->gitterColor[2] = set0->gbondcolor.b;
        }
        if (!(rec->fileType == FMT_NATIVE && rec->rotQuat[0] >= -9999.0f)) ops.DefaultRot(this);
    }
    EndBusy();
    if (prefs) {
        for (int i = 0; i < kNumElements; ++i) {
            rec->atomSymbol[i] = prefs->Get_AtomSymbol(i, unsigned(prefsIndex));
            rec->atomRadius[i] = prefs->Get_AtomRadius(i, unsigned(prefsIndex));
            rec->modAtomRadius[i] = prefs->Get_ModAtomRadius(i, unsigned(prefsIndex));
            rgbcolor c = prefs->Get_AtomColor(i, unsigned(prefsIndex));
            rec->atomColor[i][0] = c.r;
            rec->atomColor[i][1] = c.g;
            rec->atomColor[i][2] = c.b;
        }
    }
}

int KorvixMolecule::Find_XML_Type(block_file* reader)
{
    // Reads from the reader's current position with a buffer of its own.
    struct Host : kxDetectHost {
        block_file* r;
        std::vector<char> buf = std::vector<char>(201, '\0');
        bool NextLine(wxString& line, unsigned size) override
        {
            buf.assign(size + 1, '\0');
            r->SetLine(size, buf.data());
            bool ok = r->getline();
            kxWholeLine(*r, buf);
            line = wxString(buf.data(), wxConvLibc);
            return ok;
        }
        void Rewind() override {}
        bool AtEnd() override { return r->eof(); }
        long Position() override { return 0; }
        void SeekTo(long) override {}
        bool Attempt(const kxDetectRow&) override { return false; }
        void Mark(const kxDetectRow&) override {}
        int StoredCode() override { return 0; }
    } host;
    host.r = reader;
    return kxFindXmlType(host);
}

void KorvixMolecule::StartStop()
{
    if (running)
        Start(50);
    else
        Stop();
}

void KorvixMolecule::Set_DisplayStyle(int style)
{
    if (mol* rec = CurMol()) rec->displayStyle = style;
}

void KorvixMolecule::Copy_Molecl(int from, int to)
{
    mol* a = mols.Item(size_t(from));
    mol* b = mols.Item(size_t(to));
    if (!a || !b) return;
    b->atomDList = kAtomDList;
    b->bondDList = kBondDList;
    b->bondDList2 = kBondDList2;
    for (int i = 0; i < kNumElements; ++i) {
        b->atomSymbol[i] = a->atomSymbol[i];
        b->atomRadius[i] = a->atomRadius[i];
        // The plain radius: the modified one of `from` belongs to its own display.
        b->modAtomRadius[i] = a->atomRadius[i];
        for (int k = 0; k < 3; ++k) b->atomColor[i][k] = a->atomColor[i][k];
    }
}

void KorvixMolecule::Add_Prop_To_Molecule(const wxString& path, int code, bool* ok, const wxString& name,
                                          int readMode)
{
    *ok = true;
    mol* rec = CurMol();
    if (!rec) return;
    {
        kxBusy busy;
        inFile.reset(new block_file);
        const wxString source = rec->fileName ? rec->fileName->GetFullPath() : wxString();
        bool open = inFile->ropen(source);
        if (open && code != 0 && wxFileExists(source)) {
            inFile->close();
            if (inFile->ropen(source)) {
                // The new page (or window) reads the property file itself.
                if (!AttachProperty(path, wxArrayString(), code, ok, readMode)) return;
                rec->name.reset(new wxString(source));
            }
        }
        if (open) {
            CheckAttached(true);
            rec->info << "New Property: " << name << "\n";
            return;
        }
    }
    kxGetUi().Message("Could not open File!");
    *ok = false;
}

void KorvixMolecule::Add_Prop_To_Molecule(const wxArrayString& lines, int code, bool* ok, const wxString& name,
                                          int readMode)
{
    kxBusy busy;
    *ok = true;
    mol* rec = CurMol();
    if (!rec) return;
    inFile.reset(new block_file(lines));
    if (code != 0 && !AttachProperty(name, lines, code, ok, readMode)) return;
    CheckAttached(false);
    rec->info << "New Property:" << name << "\n";
    // The record now counts as a new molecule; one that holds atoms keeps its current step, which
    // drawing its bonds needs.
    rec->name.reset(new wxString("New"));
    rec->fileType = FMT_NEW;
    rec->dataKind = DATA_MOLECULE;
    rec->zoom = 1.0;
    if (!rec->atoms || rec->atoms->IsEmpty()) rec->curGStep = nullptr;
}

bool KorvixMolecule::AttachProperty(const wxString& name, const wxArrayString& lines, int code, bool* ok,
                                    int readMode)
{
    mol* rec = CurMol();
    if (frame && frame->curProperty) {
        // The current window takes the pages, whichever document made it.
        frame->curProperty->Add_Property(lines.IsEmpty() ? name : wxString(), lines, code, name);
    } else {
        std::unique_ptr<kxPropertyHost> own(kxOps(frame).NewPropertyWindow(this, name, code, lines, readMode));
        if (!own || own->PageCount() == 0) {
            *ok = false;
            return false;
        }
        propWindow = std::move(own);
        if (frame) frame->curProperty = propWindow.get();
    }
    // The label is that of the kind the current window was made with.
    kxPropertyHost* window = frame && frame->curProperty ? frame->curProperty : propWindow.get();
    if (window) rec->info += kxPropertyLabel(window->LastPageKind());
    rec->propType = code;
    if (rec->fileType == 0) rec->fileType = code;
    rec->dataKind |= DATA_PROPERTY;
    return true;
}

void KorvixMolecule::CheckAttached(bool fromFile)
{
    mol* rec = CurMol();
    infoDialog = nullptr;
    if (rec->fileType == 0)
        kxGetUi().Message("Can't recognize input file as a specific type.\nPlease Check it!", "");
    if (rec->dataKind == 0 && rec->fileType != 0) {
        kxGetUi().Message("Can't recognize input file as any type.\nPlease Check it!", "");
        return;
    }
    if (fromFile && frame && frame->canvas) frame->canvas->actMol = this;
    const int kind = rec->dataKind;
    if ((kind & (DATA_PROPERTY | DATA_CRYSTAL)) || ((kind & DATA_BOX) && !(kind & DATA_MOLECULE))) Check_Dim();
}
