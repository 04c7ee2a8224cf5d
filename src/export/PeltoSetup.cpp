#include "export/PeltoSetup.h"

#include "import/ImportKit.h"
#include "model/AddHelp.h"
#include "model/block_file.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

const char* const potentials[8] = {"", "LJ126", "UBER2", "BLBS", "COULOMB", "UBER", "BLBS_REP", "EXPREP"};

wxString kxPeltoKindName(int kind) { return kind >= 0 && kind < 8 ? wxString(potentials[kind]) : wxString("?"); }

int kxPeltoParamCount(int kind)
{
    switch (kind) {
    case PELTO_POT_UBER2: return 8;
    case PELTO_POT_BLBS: return 1;
    case PELTO_POT_UBER: return 3;
    case PELTO_POT_BLBS_REP: return 2;
    default: return 0;
    }
}

void kxPeltoSetup::SetCensus(const std::vector<int>& elements)
{
    census = elements;
    if (chargeMode.size() < census.size()) chargeMode.resize(census.size(), CHARGE_NONE);
    if (chargeValue.size() < census.size()) chargeValue.resize(census.size(), 0.0);
}

namespace {

// ---- reading

// Pieces of a line as a tokenizer cuts them, without changing the line: each piece skips the
// separators at the cursor and ends at the next one, which the cursor passes.
class PeltoSetupPieces {
public:
    explicit PeltoSetupPieces(std::string_view line) : line_(line) {}
    std::string Next(const char* separators)
    {
        const std::string_view sep(separators);
        while (pos_ < line_.size() && sep.find(line_[pos_]) != std::string_view::npos) ++pos_;
        const size_t start = pos_;
        while (pos_ < line_.size() && sep.find(line_[pos_]) == std::string_view::npos) ++pos_;
        std::string piece(line_.substr(start, pos_ - start));
        if (pos_ < line_.size()) ++pos_;
        return piece;
    }
    // The n-th blank-separated word (from 1).
    std::string Word(int n)
    {
        std::string w;
        for (int k = 0; k < n; ++k) w = Next(" ");
        return w;
    }
    // The word after the next `separator` (the piece up to it, then the next word).
    std::string After(const char* separator)
    {
        Next(separator);
        return Next(" ");
    }

private:
    std::string_view line_;
    size_t pos_ = 0;
};

int PeltoSetupInt(const std::string& s) { return kxInteger(s); }
double PeltoSetupReal(const std::string& s) { return kxNumber(s); }
// A step count: the leading decimal integer, 0 when there is none.
long PeltoSetupSteps(const std::string& s) { return std::strtol(s.c_str(), nullptr, 10); }
int WordInt(const std::string& line, int n) { return PeltoSetupInt(PeltoSetupPieces(line).Word(n)); }
double WordReal(const std::string& line, int n) { return PeltoSetupReal(PeltoSetupPieces(line).Word(n)); }
long WordSteps(const std::string& line, int n) { return PeltoSetupSteps(PeltoSetupPieces(line).Word(n)); }
bool PeltoSetupHas(const std::string& line, const char* marker) { return line.find(marker) != std::string::npos; }

// Lines of the output, each whole however long it is; every line after the end of the file
// arrives empty.
class Lines {
public:
    explicit Lines(block_file& file) : file_(file), buffer_(200, '\0')
    {
        file_.SetLine(unsigned(buffer_.size()), buffer_.data());
    }
    bool Next(std::string& line)
    {
        if (!file_.getline()) {
            line.clear();
            return false;
        }
        kxWholeLine(file_, buffer_);
        line = buffer_.data();
        return true;
    }

private:
    block_file& file_;
    std::vector<char> buffer_;
};

void ReadPotential(kxPeltoSetup& s, const std::string& head, Lines& lines, std::string& line)
{
    auto pot = std::make_unique<_potent_d>();
    PeltoSetupPieces words(head);
    words.Next(" ");
    pot->atomA = PeltoSetupInt(words.Next(" "));
    pot->atomB = PeltoSetupInt(words.Next(" "));
    words.Next(" ");
    words.Next(" ");
    pot->kind = PeltoSetupInt(words.Next(" "));
    lines.Next(line);
    lines.Next(line);
    if (pot->kind == PELTO_POT_UBER2) {
        pot->params.assign(8, 0.0);
        PeltoSetupPieces p(line);
        pot->params[4] = PeltoSetupReal(p.After("="));
        for (int k = 0; k < 3; ++k) pot->params[size_t(k)] = PeltoSetupReal(p.After("="));
        lines.Next(line);
        PeltoSetupPieces q(line);
        pot->params[3] = PeltoSetupReal(q.After(">"));
        for (int k = 5; k < 8; ++k) pot->params[size_t(k)] = PeltoSetupReal(q.After("="));
    } else if (pot->kind == PELTO_POT_UBER) {
        PeltoSetupPieces p(line);
        for (int k = 0; k < 3; ++k) pot->params.push_back(PeltoSetupReal(p.After("=")));
    } else if (pot->kind == PELTO_POT_BLBS_REP) {
        PeltoSetupPieces p(line);
        for (int k = 0; k < 2; ++k) pot->params.push_back(PeltoSetupReal(p.After(":")));
    } else {
        // The output gives no parameters of its own for the other kinds; a kind that keeps some
        // gets them zeroed, so that the writer and the editor find the count the kind needs.
        pot->params.assign(size_t(kxPeltoParamCount(pot->kind)), 0.0);
    }
    if (!s.potList) s.potList = std::make_unique<potentL>();
    s.potList->push_back(std::move(pot));
}

}  // namespace

bool Read_PELData(kxPeltoSetup& s, const wxString& path, const std::function<int(const wxString&)>& element)
{
    std::fill(s.chargeMode.begin(), s.chargeMode.end(), CHARGE_NONE);
    std::fill(s.chargeValue.begin(), s.chargeValue.end(), 0.0);
    s.SetCensus(s.census);
    block_file file;
    if (!file.ropen(path)) return false;
    Lines lines(file);
    std::string line;
    auto symbolOf = [&element](const std::string& word) {
        return element ? element(wxString::FromUTF8(word.c_str())) : -1;
    };
    while (lines.Next(line)) {
        if (PeltoSetupHas(line, "GLOBAL =")) s.globalLevel = PeltoSetupInt(PeltoSetupPieces(line).After("="));
        if (PeltoSetupHas(line, "General Cutoff")) s.generalCutoff = WordReal(line, 3);
        if (PeltoSetupHas(line, "INTERACTION") && !PeltoSetupHas(line, "END")) {
            const std::string head = line;
            ReadPotential(s, head, lines, line);
        }
        if (PeltoSetupHas(line, "-->RDFDATA")) {
            const int n = WordInt(line, 2);
            for (int k = 0; k < n && lines.Next(line); ++k) {
                auto pair = std::make_unique<_potent_d>();
                PeltoSetupPieces p(line);
                p.Next(">");
                pair->atomA = symbolOf(p.Next(" "));
                pair->atomB = symbolOf(p.Next(" "));
                pair->params.push_back(PeltoSetupReal(p.Next(" ")));
                pair->params.push_back(PeltoSetupReal(p.Next(" ")));
                if (!s.rdfList) s.rdfList = std::make_unique<potentL>();
                s.rdfList->push_back(std::move(pair));
            }
        }
        if (PeltoSetupHas(line, "-->RDFSAVE")) s.rdfSave = true;
        if (PeltoSetupHas(line, "RDF accounting starts at")) s.rdfStart = WordSteps(line, 5);
        if (PeltoSetupHas(line, "Stop RDF at")) s.rdfEnd = WordSteps(line, 4);
        if (PeltoSetupHas(line, "Sum RDF every")) s.rdfInterval = WordSteps(line, 4);
        if (PeltoSetupHas(line, "Print RDF every")) s.rdfPrintout = WordSteps(line, 4);
        if (PeltoSetupHas(line, "ALGORITHM:")) {
            std::string w = PeltoSetupPieces(line).Word(4);
            if (!w.empty() && w[0] == '(') w.erase(0, 1);
            s.algorithm = PeltoSetupInt(w);
        }
        if (PeltoSetupHas(line, "Metallic Shielding:")) {
            PeltoSetupPieces p(line);
            s.shieldL = PeltoSetupReal(p.After("="));
            p.Next("= ");
            s.shieldS = PeltoSetupReal(p.Next(" "));
            p.Next("=");
            s.shieldZmin = PeltoSetupReal(p.Next(" "));
            s.shieldingUsed = true;
        }
        if (PeltoSetupHas(line, "Number of Steps in run:")) s.nSteps = WordSteps(line, 6);
        if (PeltoSetupHas(line, "Print info every")) s.printEvery = WordSteps(line, 4);
        if (PeltoSetupHas(line, "Simple Coulomb Accounting")) {
            PeltoSetupPieces p(line);
            s.simpleH = PeltoSetupInt(p.Word(5));
            s.simpleK = PeltoSetupInt(p.Next(" "));
            s.simpleL = PeltoSetupInt(p.Next(" "));
            p.Next(" ");
            s.simpleCutoff = PeltoSetupReal(p.Next(" "));
            s.coulombUsed = true;
            s.coulombType = 1;
        }
        if (PeltoSetupHas(line, "Ewald Summation is used for charges")) {
            lines.Next(line);
            PeltoSetupPieces p(line);
            double* values[] = {&s.ewaldVkmax, &s.ewaldAlpha, &s.ewaldCutoff};
            for (double* v : values) {
                p.Next(" ");
                p.Next(" ");
                *v = PeltoSetupReal(p.Next(","));
            }
            s.coulombUsed = true;
            s.coulombType = 2;
        }
        if (PeltoSetupHas(line, "Save Restart every")) s.restartEvery = WordSteps(line, 4);
        if (PeltoSetupHas(line, "TProg at")) {
            auto entry = std::make_unique<_longbuf_d>();
            entry->step = -1;
            entry->temp = WordReal(line, 3);
            s.tempProgram.push_back(std::move(entry));
        }
        if (PeltoSetupHas(line, "TScale at")) s.scaleTemp = WordReal(line, 3);
        if (PeltoSetupHas(line, "scale at temperature-diff")) s.scaleDiff = WordReal(line, 5);
        if (PeltoSetupHas(line, "scale temperature every")) s.scaleEvery = WordSteps(line, 4);
        if (PeltoSetupHas(line, "MAXCHARGE")) {
            const int m = WordInt(line, 2);
            lines.Next(line);
            for (int k = 0; k < m; ++k) {
                if (!lines.Next(line)) break;
                const double charge = WordReal(line, 2);
                if (!lines.Next(line)) break;
                const int z = WordInt(line, 2);
                for (size_t i = 0; i < s.census.size(); ++i)
                    if (s.census[i] == z) {
                        s.chargeMode[i] = CHARGE_MAX;
                        s.chargeValue[i] = charge;
                        break;
                    }
            }
        }
        if (PeltoSetupHas(line, "Simulation starts now...")) {
            lines.Next(line);
            break;
        }
    }
    file.close();
    return true;
}

// ---- writing

wxString kxPeltoKeywords(const kxPeltoSetup& s, const kxPeltoControls& c, const std::function<wxString(int)>& symbol)
{
    auto name = [&symbol](int z) { return symbol ? symbol(z) : wxString(); };
    auto param = [](const _potent_d& p, size_t k) { return k < p.params.size() ? p.params[k] : 0.0; };
    wxString t;
    t << "GLOBAL\n" << c.global << "\n";
    t << "ALGORITHM\n" << c.algorithm << "\n";
    t << "CUTOFF\n" << c.cutoff << "\n";
    if (s.potList) {
        t << wxString::Format("INTERACT %d\n", int(s.potList->size()));
        for (const auto& p : *s.potList) {
            const wxString pair = name(p->atomA) + " " + name(p->atomB);
            switch (p->kind) {
            case PELTO_POT_UBER2: {
                static const int decimals[8] = {4, 3, 6, 3, 3, 4, 3, 6};
                t << pair << " UBER2";
                for (size_t k = 0; k < 8; ++k) t << " " << kxFixed(param(*p, k), decimals[k]);
                t << "\n";
                break;
            }
            case PELTO_POT_BLBS:
                t << pair << " BLBS " << kxFixed(param(*p, 0), 4) << "\n";
                break;
            case PELTO_POT_UBER:
                t << pair << " UBER " << kxFixed(param(*p, 0), 4) << " " << kxFixed(param(*p, 1), 3) << " "
                  << kxFixed(param(*p, 2), 6) << "\n";
                break;
            case PELTO_POT_BLBS_REP:
                t << pair << " BLBS_REP " << kxFixed(param(*p, 0), 4) << " " << kxFixed(param(*p, 1), 4) << "\n";
                break;
            default:
                t << "what?\n";
                break;
            }
        }
    }
    t << "NSTEP\n" << c.steps << "\n";
    t << "TSTEP\n" << c.stepSize << "\n";
    t << "RESTART\n" << c.restartStep << "\n";
    t << "PRINTSTEP\n" << c.printStep << "\n";
    t << "BOXSIZE\n" << c.boxX << " " << c.boxY << " " << c.boxZ << "\n";
    t << "VERBOSE\n";
    static const char* const kVerbose[7] = {"general ", "algorithm ", "force ", "charge ",
                                            "property ", "ewald ", "everything "};
    for (int k = 0; k < 7; ++k)
        if (c.verbose[k]) t << kVerbose[k];
    t << "0\n";
    if (s.rdfList) {
        t << wxString::Format("RDFDATA %d\n", int(s.rdfList->size()));
        for (const auto& p : *s.rdfList)
            t << name(p->atomA) << " " << name(p->atomB) << " " << kxFixed(param(*p, 0), 3) << " "
              << kxFixed(param(*p, 1), 0) << "\n";
        if (c.rdfSave) t << "RDFSAVE\n";
        t << "RDFSTART\n" << c.rdfStart << "\n";
        t << "RDFEND\n" << c.rdfEnd << "\n";
        t << "RDFINTERVAL\n" << c.rdfInterval << "\n";
        t << "RDFOUT\n" << c.rdfPrintout << "\n";
    }
    if (c.coulomb) {
        if (c.coulombType == 0)
            t << "SIMPLECOULOMB\n" << c.simpleH << " " << c.simpleK << " " << c.simpleL << " " << c.simpleCutoff << "\n";
        else
            t << "EWALD3D\n" << c.ewaldVkmax << " " << c.ewaldAlpha << " " << c.ewaldCutoff << "\n";
    }
    if (c.shielding) {
        t << "METALLSHIELD\n" << c.shieldL << " " << c.shieldS << " " << c.shieldZmin << " ";
        if (c.shieldType == 0)
            t << c.shieldZmax;
        else
            t << "dynamic " << c.shieldSteps;
        t << "\n";
    }
    const size_t n = std::min(s.census.size(), std::min(s.chargeMode.size(), s.chargeValue.size()));
    if (!s.chargeMode.empty()) {
        int maxCount = 0, fixedCount = 0;
        for (size_t k = 0; k < n; ++k) {
            maxCount += s.chargeMode[k] == CHARGE_MAX;
            fixedCount += s.chargeMode[k] == CHARGE_FIXED;
        }
        if (maxCount > 0) {
            t << wxString::Format("MAXCHARGE %d\n", maxCount);
            for (size_t k = 0; k < n; ++k)
                if (s.chargeMode[k] == CHARGE_MAX) t << name(s.census[k]) << " " << kxFixed(s.chargeValue[k], 6) << "\n";
        }
        if (fixedCount > 0) {
            t << wxString::Format("CHARGE %d\n", fixedCount);
            for (size_t k = 0; k < n; ++k)
                if (s.chargeMode[k] == CHARGE_FIXED)
                    t << name(s.census[k]) << " " << kxFixed(s.chargeValue[k], 2) << "\n";
        }
    }
    return t;
}

// ---- the interaction editor

namespace {

// The field (0 to 8 for fields 1 to 9) each parameter slot of a kind comes from.
std::vector<int> SlotFields(int kind)
{
    switch (kind) {
    case PELTO_POT_UBER2: return {0, 1, 2, 7, 6, 3, 4, 5};
    case PELTO_POT_BLBS: return {0};
    case PELTO_POT_UBER: return {0, 1, 2};
    case PELTO_POT_BLBS_REP: return {0, 1};
    default: return {};
    }
}

bool SamePair(const _potent_d& p, int a, int b) { return (p.atomA == a && p.atomB == b) || (p.atomA == b && p.atomB == a); }

}  // namespace

bool kxPeltoPotFields(int kind, wxString labels[9], bool open[9])
{
    static const char* const kLabels[7][9] = {
        {"1:", "2:", "3:", "4:", "5:", "6:", "7:", "8:", "9:"},
        {"Rho:", "Sig:", "3:", "4:", "5:", "6:", "7:", "8:", "9:"},
        {"Dist1:", "l1:", "Epot1:", "Dist1:", "l1:", "Epot1:", "cn:", "cut:", "9:"},
        {"r_0:", "2:", "3:", "4:", "5:", "6:", "7:", "8:", "9:"},
        {},
        {"Dist:", "l:", "Epot:", "4:", "5:", "6:", "7:", "8:", "9:"},
        {"r_0:", "d_0:", "3:", "4:", "5:", "6:", "7:", "8:", "9:"},
    };
    static const int kOpen[7] = {0, 2, 8, 1, 0, 3, 2};  // fields 1 to n are opened
    for (int k = 0; k < 9; ++k) open[k] = false;
    if (kind < 0 || kind > 6 || kind == PELTO_POT_COULOMB) return false;
    for (int k = 0; k < 9; ++k) {
        labels[k] = kLabels[kind][k];
        open[k] = k < kOpen[kind];
    }
    return true;
}

wxString kxPeltoPotNew(kxPeltoPotEditor& e, const kxPeltoSetup& s, int rowA, int rowB)
{
    if (rowA < 0 || size_t(rowA) >= s.census.size()) return "Select Atom Sort A First!\n";
    if (rowB < 0 || size_t(rowB) >= s.census.size()) return "Select Atom Sort B First!\n";
    e.typeA = s.census[size_t(rowA)];
    e.typeB = s.census[size_t(rowB)];
    e.selRow = -1;
    return wxString();
}

wxString kxPeltoPotAccept(kxPeltoPotEditor& e, kxPeltoSetup& s, int kind, const wxString fields[9])
{
    if (kind < 0 || kind > 7) kind = PELTO_POT_NONE;
    _potent_d* p = nullptr;
    std::unique_ptr<_potent_d> made;
    if (e.selRow == -1) {
        if (s.potList)
            for (const auto& q : *s.potList)
                if (SamePair(*q, e.typeA, e.typeB) && q->kind == kind) return "Potential Type for Atoms already exist!\n";
        if (!s.potList) s.potList = std::make_unique<potentL>();
        made = std::make_unique<_potent_d>();
        made->atomA = e.typeA;
        made->atomB = e.typeB;
        p = made.get();
    } else if (e.selRow >= 0 && s.potList && size_t(e.selRow) < s.potList->size()) {
        p = (*s.potList)[size_t(e.selRow)].get();
    } else {
        return wxString();
    }
    p->kind = kind;
    const std::vector<int> slots = SlotFields(kind);
    if (!slots.empty()) {
        p->params.assign(slots.size(), 0.0);
        for (size_t k = 0; k < slots.size(); ++k) p->params[k] = matof(fields[slots[k]]);
    }
    if (made) s.potList->push_back(std::move(made));
    e.selRow = -10;
    return wxString();
}

void kxPeltoPotDelete(kxPeltoPotEditor& e, kxPeltoSetup& s)
{
    if (!s.potList || e.selRow < 0 || size_t(e.selRow) >= s.potList->size()) return;
    s.potList->erase(s.potList->begin() + e.selRow);
    e.selRow = -10;
}

int kxPeltoPotEdit(kxPeltoPotEditor& e, const kxPeltoSetup& s, int row, wxString fields[9])
{
    for (int k = 0; k < 9; ++k) fields[k].clear();
    if (!s.potList || row < 0 || size_t(row) >= s.potList->size()) return -1;
    e.selRow = row;
    const _potent_d& p = *(*s.potList)[size_t(row)];
    const std::vector<int> slots = SlotFields(p.kind);
    for (size_t k = 0; k < slots.size() && k < p.params.size(); ++k) fields[slots[k]] = kxFixed(p.params[k], 6);
    // EXPREP and kinds outside the table have no item in the choice.
    return p.kind >= 0 && p.kind <= 6 ? p.kind : -1;
}

// ---- the charge editor

void kxPeltoChargeEdit(kxPeltoChargeEditor& e, const kxPeltoSetup& s, int row, wxString* charge, bool* maxCharge)
{
    if (row < 0 || size_t(row) >= s.chargeMode.size() || size_t(row) >= s.chargeValue.size()) return;
    e.selRow = row;
    *charge = kxFixed(s.chargeValue[size_t(row)], 2);
    *maxCharge = s.chargeMode[size_t(row)] == CHARGE_MAX;
}

void kxPeltoChargeAccept(kxPeltoChargeEditor& e, kxPeltoSetup& s, const wxString& charge, bool maxCharge)
{
    if (e.selRow < 0 || size_t(e.selRow) >= s.chargeMode.size()) return;
    s.chargeMode[size_t(e.selRow)] = maxCharge ? CHARGE_MAX : CHARGE_FIXED;
    s.chargeValue[size_t(e.selRow)] = matof(charge);
    e.selRow = -10;
}

void kxPeltoChargeDelete(kxPeltoChargeEditor& e, kxPeltoSetup& s)
{
    if (e.selRow < 0 || size_t(e.selRow) >= s.chargeMode.size()) return;
    s.chargeMode[size_t(e.selRow)] = CHARGE_NONE;
    s.chargeValue[size_t(e.selRow)] = 0.0;
    e.selRow = -10;
}

// ---- the temperature program

void kxPeltoTempDelete(kxPeltoSetup& s, int* selRow)
{
    if (*selRow >= 0 && size_t(*selRow) < s.tempProgram.size()) s.tempProgram.erase(s.tempProgram.begin() + *selRow);
    *selRow = -1;
}

void kxPeltoTempAccept(kxPeltoSetup& s, int* selRow, const wxString& stepText, const wxString& tempText)
{
    const long step = long(int32_t(uint32_t(uint64_t(matoi(stepText)))));
    const double temp = matof(tempText);
    if (!(temp > -0.0001) || step < 0) return;
    if (*selRow >= 0) kxPeltoTempDelete(s, selRow);
    auto entry = std::make_unique<_longbuf_d>();
    entry->step = step;
    entry->temp = temp;
    auto at = s.tempProgram.begin();
    while (at != s.tempProgram.end() && (*at)->step >= step) ++at;
    s.tempProgram.insert(at, std::move(entry));
}

// ---- the RDF editor

wxString kxPeltoRdfNew(kxPeltoRdfEditor& e, const kxPeltoSetup& s, int rowA, int rowB)
{
    if (rowA < 0 || size_t(rowA) >= s.census.size()) return "Select Atom Sort A First!\n";
    if (rowB < 0 || size_t(rowB) >= s.census.size()) return "Select Atom Sort B First!\n";
    e.typeA = s.census[size_t(rowA)];
    e.typeB = s.census[size_t(rowB)];
    e.selRow = -1;
    return wxString();
}

wxString kxPeltoRdfAccept(kxPeltoRdfEditor& e, kxPeltoSetup& s, const wxString& dist, const wxString& nbin)
{
    _potent_d* p = nullptr;
    std::unique_ptr<_potent_d> made;
    if (e.selRow == -1) {
        if (s.rdfList)
            for (const auto& q : *s.rdfList)
                if (SamePair(*q, e.typeA, e.typeB)) return "RDF Type for Atoms exist already!\n";
        if (!s.rdfList) s.rdfList = std::make_unique<potentL>();
        made = std::make_unique<_potent_d>();
        made->atomA = e.typeA;
        made->atomB = e.typeB;
        p = made.get();
    } else if (e.selRow >= 0 && s.rdfList && size_t(e.selRow) < s.rdfList->size()) {
        p = (*s.rdfList)[size_t(e.selRow)].get();
    } else {
        return wxString();
    }
    p->params = {matof(dist), matof(nbin)};
    if (made) s.rdfList->push_back(std::move(made));
    e.selRow = -10;
    return wxString();
}

void kxPeltoRdfDelete(kxPeltoRdfEditor& e, kxPeltoSetup& s)
{
    if (!s.rdfList || e.selRow < 0 || size_t(e.selRow) >= s.rdfList->size()) return;
    s.rdfList->erase(s.rdfList->begin() + e.selRow);
    e.selRow = -10;
}
