// Test main of the core tier: no display, wxBase initialised, the locale taken from the environment
// (the suite runs under "C" and again under a decimal-comma locale).
#include <gtest/gtest.h>

#include <wx/init.h>

#include <clocale>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Each test starts in the folder the suite started in: the recorded file choosers enter the
// folder of the file chosen, which is often a temporary folder of the test and gone after it.
class StartFolderPerTest : public ::testing::EmptyTestEventListener {
public:
    StartFolderPerTest() : folder_(std::filesystem::current_path()) {}
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::error_code ignored;
        std::filesystem::current_path(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The core tier never has a display, however it is started.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    const char* got = std::setlocale(LC_ALL, "");
    const char* required = std::getenv("KORVIX_REQUIRE_LOCALE");
    if (required && (!got || std::strcmp(std::setlocale(LC_NUMERIC, nullptr), required) != 0)) {
        std::fprintf(stderr, "locale %s is not installed (run scripts/install-deps.sh)\n", required);
        return 1;
    }
    wxInitializer wx;
    if (!wx.IsOk()) {
        std::fprintf(stderr, "wxWidgets base library could not be initialised\n");
        return 1;
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new StartFolderPerTest);
    return RUN_ALL_TESTS();
}
