// Test main of vorbin's tests: the locale is taken from the environment, so that the suite also
// runs under a decimal-comma locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const char* got = std::setlocale(LC_ALL, "");
    const char* required = std::getenv("KORVIX_REQUIRE_LOCALE");
    if (required && (!got || std::strcmp(std::setlocale(LC_NUMERIC, nullptr), required) != 0)) {
        std::fprintf(stderr, "locale %s is not installed (run scripts/install-deps.sh)\n", required);
        return 1;
    }
    return RUN_ALL_TESTS();
}
