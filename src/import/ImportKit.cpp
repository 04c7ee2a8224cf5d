#include "import/ImportKit.h"

#include "base/kxUi.h"
#include "model/AddHelp.h"
#include "model/MolHelp.h"
#include "model/block_file.h"
#include "model/mol.h"

#include <wx/dir.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

double kxNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) return 0.0;
    // Plain numbers, nearly every number of an output, are read directly; anything else takes the
    // number parser's longer road (fractions, Fortran exponents, decimal commas, trailing text).
    std::string_view plain = text.front() == '+' ? text.substr(1) : text;
    double value = 0.0;
    if (!plain.empty() && plain.front() != '-' && plain.front() != '+') {
        auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
        if (r.ec == std::errc() && r.ptr == plain.data() + plain.size()) return std::isfinite(value) ? value : 0.0;
    } else if (plain.size() > 1 && plain.front() == '-' && plain[1] != '-' && plain[1] != '+') {
        auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
        if (r.ec == std::errc() && r.ptr == plain.data() + plain.size()) return std::isfinite(value) ? value : 0.0;
    }
    value = matof(wxString::FromUTF8(text.data(), text.size()));
    return std::isfinite(value) ? value : 0.0;
}

int kxInteger(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long v = 0;
    size_t k = 0;
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) {
        v = v * 10 + (text[k] - '0');
        if (v > INT_MAX) return 0;
    }
    return k == 0 ? 0 : int(negative ? -v : v);
}

// ---------------------------------------------------------------- line buffer

kxLineBuffer::kxLineBuffer(block_file* file) : file_(file)
{
    text_[0] = '\0';
    if (file_) file_->SetLine(kSize, text_);
}

bool kxLineBuffer::Next()
{
    if (file_ && file_->getline()) {
        gotLine_ = !(text_[0] == '\0' && file_->eof());
        return true;
    }
    text_[0] = '\0';
    gotLine_ = false;
    return false;
}

bool kxLineBuffer::Skip(int n)
{
    bool ok = true;
    for (int i = 0; i < n; ++i) ok = Next() && ok;
    return ok;
}

size_t kxLineBuffer::Length() const { return std::strlen(text_); }

bool kxLineBuffer::Has(const char* word) const { return std::strstr(text_, word) != nullptr; }

bool kxLineBuffer::Ended() const { return !file_ || file_->eof(); }

void kxLineBuffer::Rewind()
{
    if (file_) file_->seekg();
    text_[0] = '\0';
}

uint64_t kxLineBuffer::LineCount() const { return file_ ? file_->GetLineCount() : 0; }

// ---------------------------------------------------------------- tokens

void kxTokens::Split(std::string_view line)
{
    text_.assign(line.data(), line.size());
    spans_.clear();
    size_t i = 0;
    const size_t n = text_.size();
    while (i < n) {
        while (i < n && text_[i] == ' ') ++i;
        if (i >= n) break;
        size_t start = i;
        while (i < n && text_[i] != ' ') ++i;
        spans_.emplace_back(start, i - start);
    }
}

std::string_view kxTokens::Word(size_t n) const
{
    if (!Has(n)) return {};
    return std::string_view(text_).substr(spans_[n - 1].first, spans_[n - 1].second);
}

bool kxTokens::Real(size_t n, double* value) const
{
    *value = Has(n) ? kxNumber(Word(n)) : 0.0;
    return Has(n);
}

// ---------------------------------------------------------------- files beside the record's file

bool kxCompanionFiles(wxFileName* file, const wxString& pattern, std::vector<wxFileName>* out)
{
    out->clear();
    wxString folder = file->GetPath();
    if (!folder.StartsWith("/")) {
        folder = folder.empty() ? wxString("./") : "./" + folder;
        file->SetPath(folder);
    }
    wxDir dir;
    if (!wxDir::Exists(folder) || !dir.Open(folder)) {
        kxGetUi().Message("Whats wrong with the dir I just read files from?");
        return false;
    }
    wxArrayString names;
    wxString name;
    for (bool more = dir.GetFirst(&name, pattern, wxDIR_FILES | wxDIR_HIDDEN); more; more = dir.GetNext(&name))
        names.Add(name);
    names.Sort();
    for (const wxString& n : names) {
        wxFileName f(folder, n);
        const wxULongLong size = f.GetSize();
        if (size != wxInvalidSize && size > 0) out->push_back(f);
    }
    return true;
}

// ---------------------------------------------------------------- Z-matrix lines

bool kxZMatIsNumber(std::string_view token)
{
    if (token.empty()) return false;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return digit(token[0]) || (token[0] == '-' && token.size() > 1 && digit(token[1]));
}

void kxZMatSetValue(_zmat* line, int which, std::string_view token)
{
    double* values[3] = {&line->dist, &line->angle, &line->dihed};
    delete line->valTexts[which];
    line->valTexts[which] = nullptr;
    if (kxZMatIsNumber(token)) {
        *values[which] = kxNumber(token);
        return;
    }
    *values[which] = 0.0;
    line->valTexts[which] = new wxString(wxString::FromUTF8(token.data(), token.size()));
}

bool kxZMatVariable(std::string_view line, bool blankForm, wxString* name, double* value)
{
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
        return s;
    };
    std::string_view key, word;
    const size_t eq = line.find('=');
    if (eq != std::string_view::npos) {
        key = trim(line.substr(0, eq));
        kxTokens rest(trim(line.substr(eq + 1)));
        word = rest.Word(1);
        if (key.empty() || word.empty()) return false;
        *name = wxString::FromUTF8(key.data(), key.size());
        bool negative = word.front() == '-';
        if (negative) word.remove_prefix(1);
        *value = negative ? -kxNumber(word) : kxNumber(word);
        return true;
    }
    if (!blankForm) return false;
    // Names outside ASCII cannot match a Z-matrix token written in ASCII; they are kept readable.
    std::string plain(trim(line));
    for (char& c : plain)
        if (static_cast<unsigned char>(c) > 127) c = '_';
    kxTokens t(plain);
    if (t.Count() < 2) return false;
    key = t.Word(1);
    word = t.Word(2);
    *name = wxString::FromUTF8(key.data(), key.size());
    bool negative = word.front() == '-';
    if (negative) word.remove_prefix(1);
    *value = negative ? -kxNumber(word) : kxNumber(word);
    return true;
}

void kxZMatAssign(zmatL* lines, const wxString& name, double value)
{
    if (!lines || name.empty()) return;
    const wxString negated = "-" + name;
    for (_zmat* z : *lines) {
        double* values[3] = {&z->dist, &z->angle, &z->dihed};
        for (int k = 0; k < 3; ++k) {
            wxString* text = z->valTexts[k];
            if (!text) continue;
            if (*text == name)
                *values[k] = value;
            else if (*text == negated)
                *values[k] = -value;
            else
                continue;
            delete text;
            z->valTexts[k] = nullptr;
        }
    }
}

void kxZMatPlace(mol* m, zmatL* lines, bool byLabel, const std::function<kvo_atom*(size_t, const veca&)>& makeAtom)
{
    if (!m || !lines) return;
    molhelp helper(nullptr);
    auto origin = std::make_unique<kvo_atom>();
    std::vector<kvo_atom*> made;
    made.reserve(lines->GetCount());
    for (size_t i = 0; i < lines->GetCount(); ++i) {
        _zmat* z = lines->Item(i);
        kvo_atom** refs[3] = {&z->refAtom1, &z->refAtom2, &z->refAtom3};
        for (int r = 0; r < 3; ++r) {
            *refs[r] = nullptr;
            const wxString* text = z->refTexts[r];
            if (text && !text->empty()) {
                const std::string s = text->ToStdString();
                long n = 0;
                const bool number = kxZMatIsNumber(s) && s.find_first_not_of("-0123456789") == std::string::npos;
                if (number) n = kxInteger(s);
                for (size_t j = 0; j < i; ++j) {
                    const _zmat* earlier = lines->Item(j);
                    const bool hit = number ? (n == earlier->num)
                                            : (byLabel && earlier->nameText && *earlier->nameText == *text);
                    if (hit) *refs[r] = made[j];
                }
            }
        }
        if (i > 0 && !z->refAtom1) z->refAtom1 = origin.get();
        veca position;
        helper.Calc_ZMatricPos(z, &position, m, int(i) + 1, true);
        made.push_back(makeAtom(i, position));
    }
    for (_zmat* z : *lines)
        if (z->refAtom1 == origin.get()) z->refAtom1 = nullptr;
}

void kxZMatDropTexts(zmatL* lines)
{
    if (!lines) return;
    for (_zmat* z : *lines) {
        delete z->nameText;
        z->nameText = nullptr;
        for (int k = 0; k < 3; ++k) {
            delete z->refTexts[k];
            delete z->valTexts[k];
            z->refTexts[k] = nullptr;
            z->valTexts[k] = nullptr;
        }
    }
}
