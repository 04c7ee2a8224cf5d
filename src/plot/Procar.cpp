#include "plot/Procar.h"

#include "plot/PropertyText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Lines of a file read in chunks; a line of `limit` bytes or more reads as an empty line, as the
// line reader of the other property files gives it, and is never held whole.
class LineStream {
public:
    LineStream(const wxString& path, size_t limit) : limit_(limit), buf_(1 << 20)
    {
        file_ = std::fopen(path.fn_str(), "rb");
    }
    ~LineStream()
    {
        if (file_) std::fclose(file_);
    }
    LineStream(const LineStream&) = delete;
    LineStream& operator=(const LineStream&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    bool AtEnd() const { return atEnd_; }

    // The next line without its line end; false at the end of the file.
    bool Next(std::string_view& line)
    {
        line_.clear();
        bool tooLong = false, any = false;
        for (;;) {
            if (pos_ == len_) {
                if (!Fill()) break;
            }
            any = true;
            const char* start = buf_.data() + pos_;
            const void* nl = std::memchr(start, '\n', len_ - pos_);
            const size_t n = nl ? size_t(static_cast<const char*>(nl) - start) : len_ - pos_;
            if (!tooLong) {
                if (line_.size() + n >= limit_ + 1) tooLong = true;
                else line_.append(start, n);
            }
            pos_ += n;
            if (nl) {
                ++pos_;
                break;
            }
        }
        if (!any) {
            atEnd_ = true;
            line = std::string_view();
            return false;
        }
        if (!line_.empty() && line_.back() == '\r') line_.pop_back();
        if (tooLong || line_.size() >= limit_) line_.clear();
        line = line_;
        return true;
    }

private:
    bool Fill()
    {
        if (!file_) return false;
        len_ = std::fread(buf_.data(), 1, buf_.size(), file_);
        pos_ = 0;
        return len_ > 0;
    }

    std::FILE* file_ = nullptr;
    size_t limit_;
    std::vector<char> buf_;
    size_t pos_ = 0, len_ = 0;
    std::string line_;
    bool atEnd_ = false;
};

const size_t kLineLimit = 1000;

bool ProcarContains(std::string_view line, const char* what) { return line.find(what) != std::string_view::npos; }

// The first blank-separated word of `text` from `at` on; `at` moves past it.
std::string_view NextWord(std::string_view text, size_t& at)
{
    while (at < text.size() && text[at] == ' ') ++at;
    const size_t start = at;
    while (at < text.size() && text[at] != ' ') ++at;
    return text.substr(start, at - start);
}

// Up to three numbers in a row, also when the signs run them together ("0.25-0.00-0.00").
void ThreeNumbers(std::string_view text, double v[3])
{
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        v[i] = 0;
        while (at < text.size() && text[at] == ' ') ++at;
        if (at >= text.size()) continue;
        const char* b = text.data() + at + (text[at] == '+' ? 1 : 0);
        double value = 0;
        const auto r = std::from_chars(b, text.data() + text.size(), value, std::chars_format::general);
        if (r.ptr == b) {
            NextWord(text, at);  // not a number: the word counts as 0
            continue;
        }
        v[i] = r.ec == std::errc::result_out_of_range ? 0.0 : value;
        at = size_t(r.ptr - text.data());
    }
}

}  // namespace

bool kxReadProcar(const wxString& path, std::vector<_PROCAR_VASP_KPOINT>& out, wxString* damage)
{
    LineStream in(path, kLineLimit);
    if (!in.IsOpen()) return false;
    wxString ignored;
    wxString& why = damage ? *damage : ignored;
    why.clear();
    std::string_view line;
    in.Next(line);
    if (!in.Next(line)) {
        why = "it holds no k-point, band and ion counts on line 2";
        return true;
    }
    // "# of k-points:   18         # of bands:  49         # of ions:   8"
    int counts[3] = {0, 0, 0};
    {
        size_t at = 0;
        for (int i = 0; i < 3; ++i) {
            const size_t colon = line.find(':', at);
            if (colon == std::string_view::npos) break;
            at = colon + 1;
            size_t w = at;
            counts[i] = kxPropCount(NextWord(line, w));
        }
    }
    const int nK = counts[0], nBands = counts[1], nIons = counts[2];
    if (nK < 1 || nBands < 1 || nIons < 1) why = "its line 2 does not give the k-point, band and ion counts of a PROCAR";
    in.Next(line);

    std::vector<std::string_view> words;
    std::vector<float> row;
    size_t ionColumns = 0;
    auto seek = [&](const char* word) {
        while (in.Next(line))
            if (ProcarContains(line, word)) return true;
        return false;
    };
    // A spin block: its k-points, each band's energy and ion lines. Only the first is kept (into
    // `into`); the second is read for its whole-ness alone.
    auto readBlock = [&](std::vector<_PROCAR_VASP_KPOINT>* into) {
        int read = 0;
        for (int j = 0; j < nK && !in.AtEnd() && why.empty(); ++j, ++read) {
            if (!seek("k-point")) {
                why = wxString::Format("it ends after %d of its %d k-points", j, nK);
                break;
            }
            _PROCAR_VASP_KPOINT kp;
            // " k-point    1 :    0.08333333 0.08333333 0.08333333     weight = 0.03703704"
            size_t at = 0;
            NextWord(line, at);
            const size_t colon = line.find(':', at);
            kp.kIndex = kxPropAtoi(line.substr(at, colon == std::string_view::npos ? std::string_view::npos : colon - at));
            if (colon != std::string_view::npos) {
                double v[3];
                ThreeNumbers(line.substr(colon + 1), v);
                kp.kVec.x = v[0];
                kp.kVec.y = v[1];
                kp.kVec.z = v[2];
            }
            for (int b = 0; b < nBands && why.empty(); ++b) {
                if (!seek("band")) {
                    why = wxString::Format("it ends inside k-point %d", j + 1);
                    break;
                }
                _vband band;
                // "band   1 # energy  -51.69067761 # occ.  1.00000000"
                size_t p = 0;
                NextWord(line, p);
                size_t hash = line.find('#', p);
                band.bandNo = kxPropAtoi(line.substr(p, hash == std::string_view::npos ? std::string_view::npos : hash - p));
                if (hash != std::string_view::npos) {
                    p = hash + 1;
                    NextWord(line, p);
                    hash = line.find('#', p);
                    band.energy = kxPropAtof(line.substr(p, hash == std::string_view::npos ? std::string_view::npos : hash - p));
                    if (hash != std::string_view::npos) {
                        p = hash + 1;
                        NextWord(line, p);
                        band.occupation = int(std::max(-2.0e9, std::min(2.0e9, kxPropAtof(NextWord(line, p)))));
                    }
                }
                in.Next(line);
                in.Next(line);
                row.clear();
                for (int ion = 0; ion < nIons; ++ion) {
                    if (!in.Next(line)) {
                        why = wxString::Format("it ends inside band %d of k-point %d", b + 1, j + 1);
                        break;
                    }
                    kxSplitBlanks(line, words);
                    bool numbers = words.size() >= 2 && kxPropIsInteger(words[0]);
                    for (size_t c = 1; numbers && c < words.size(); ++c) numbers = kxWordIsNumber(words[c]);
                    // Every ion line holds the columns of the first: one cut inside lost some.
                    if (ionColumns == 0) ionColumns = words.size();
                    numbers = numbers && words.size() >= ionColumns;
                    if (!numbers && why.empty())
                        why = wxString::Format("ion line %d of band %d of k-point %d is no row of numbers", ion + 1, b + 1, j + 1);
                    const size_t base = row.size();
                    row.resize(base + _vband::kColumns, 0.0f);
                    if (!words.empty()) row[base + _vband::kIon] = float(kxPropAtoi(words[0]));
                    for (size_t c = 1; c < words.size() && c <= 9; ++c)
                        row[base + _vband::kTotal + c] = float(kxPropAtof(words[c]));
                    if (words.size() > 1) row[base + _vband::kTotal] = float(kxPropAtof(words.back()));
                }
                // Sized to its rows: no spare capacity per band.
                band.rows.assign(row.begin(), row.end());
                kp.bands.push_back(std::move(band));
            }
            kp.bands.shrink_to_fit();
            if (into) into->push_back(std::move(kp));
        }
    if (why.empty() && read < nK) why = wxString::Format("it ends after %d of its %d k-points", read, nK);
    };
    // What follows a spin block: the header of the next one, or the block's own tail (the totals,
    // the phases, blank lines). Binary bytes there are no PROCAR.
    auto nextBlock = [&]() {
        while (why.empty() && in.Next(line)) {
            if (std::any_of(line.begin(), line.end(), [](char c) {
                    const unsigned char u = static_cast<unsigned char>(c);
                    return (u < 0x20 && c != '\t' && c != '\r') || u == 0x7f;
                }))
                why = "it holds binary bytes after its text";
            else if (ProcarContains(line, "# of k-points")) return true;
        }
        return false;
    };
    readBlock(&out);
    // A run of two spins writes a second block; a cut or damage there makes the file no whole
    // PROCAR either.
    if (why.empty() && nextBlock()) {
        readBlock(nullptr);
        if (!why.empty()) why += " of spin 2";
        nextBlock();
    }
    return true;
}
