#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "base/kxConstants.h"
#include "support/TestSupport.h"

namespace {

// name -> value of the program's table, compared with ASE's CODATA 2018 values that
// tests/data/constants/make_constants.py wrote.
const std::map<std::string, double>& ProgramConstants()
{
    static const std::map<std::string, double> table = {
        {"kxBohr", kxBohr},
        {"kxAngstromToBohr", kxAngstromToBohr},
        {"kxHartree", kxHartree},
        {"kxRydberg", kxRydberg},
        {"kxKJPerMolPerEV", kxKJPerMolPerEV},
        {"kxErgPerEV", kxErgPerEV},
        {"kxMeVPerWavenumber", kxMeVPerWavenumber},
        {"kxTHzPerWavenumber", kxTHzPerWavenumber},
        {"kxBoltzmannSI", kxBoltzmannSI},
        {"kxHbarSI", kxHbarSI},
        {"kxAmuSI", kxAmuSI},
        {"kxPi", kxPi},
        {"kxTwoPi", kxTwoPi},
        {"kxFourPi", kxFourPi},
        {"kxDegToRad", kxDegToRad},
        {"kxRadToDeg", kxRadToDeg},
    };
    return table;
}

TEST(kxConstants, EqualAseCodata2018)
{
    std::ifstream in(TestData("constants/codata2018.txt"));
    ASSERT_TRUE(in) << "run tests/data/constants/make_constants.py";
    std::map<std::string, double> ase;
    std::string name, text;
    while (in >> name >> text) {
        double v = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        ASSERT_EQ(r.ec, std::errc()) << name;
        ase[name] = v;
    }
    const auto& ours = ProgramConstants();
    ASSERT_EQ(ase.size(), ours.size());
    for (const auto& [key, value] : ours) {
        ASSERT_TRUE(ase.count(key)) << key;
        // The values are written with every digit; allow the last bit for the derived ones.
        EXPECT_NEAR(value, ase[key], std::abs(ase[key]) * 4e-16) << key;
    }
    EXPECT_DOUBLE_EQ(double(kxPiL), kxPi);
}

// The table is the program's only home of these numbers: no source file carries its own copy of
// pi, the Bohr radius or the energy units, in the old CODATA values or the new, and no file of
// the program, its tools, benchmarks or tests writes a degree factor out as pi over 180 or 180
// over pi (of the table's pi or of M_PI) instead of naming kxDegToRad or kxRadToDeg.
TEST(kxConstants, NoOtherCopyInTheSources)
{
    const char* const copies[] = {"3.14159", "6.28318", "12.56637", "0.0174532", "57.2957",
                                  "0.529177", "1.88972", "13.6056", "27.2113",  "96.485"};
    const std::regex factor(R"((kxPiL?|M_PI|3\.14159\d*)\)?\s*/\s*180\b|\b180(\.0*)?L?\s*/\s*\(?(long double\)\s*)?(kxPiL?|M_PI|3\.14159))");
    const std::filesystem::path root = SourceDir();
    for (const char* folder : {"src", "tools", "bench", "fuzz", "tests"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file() || entry.path().filename() == "kxConstants.h") continue;
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            const std::string text = ReadFile(entry.path().string());
            std::smatch m;
            EXPECT_FALSE(std::regex_search(text, m, factor)) << entry.path() << " writes out " << m.str();
            if (std::string(folder) != "src") continue;
            for (const char* c : copies)
                EXPECT_EQ(text.find(c), std::string::npos) << entry.path() << " holds " << c;
        }
    }
}

}  // namespace
