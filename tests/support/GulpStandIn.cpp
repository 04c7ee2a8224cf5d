// Plays the GULP program in tests: reads its input from standard input and answers as the
// environment asks.
//   GULP_STANDIN_RECORD  a file that receives the input exactly as read, and FILE.cwd the folder
//                        the program ran in
//   GULP_STANDIN_OUTPUT  a file printed to standard output
//   GULP_STANDIN_MODE    "ok" (the default) prints the output file and ends with 0; "fail" prints
//                        an error listing and ends with 1; "silent" prints nothing and ends with 0
// It also leaves a file of its own in its working folder, as GULP leaves dump files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>

int main()
{
    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    if (const char* record = std::getenv("GULP_STANDIN_RECORD")) {
        std::ofstream(record, std::ios::binary) << input;
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) std::ofstream(std::string(record) + ".cwd") << cwd;
    }
    std::ofstream("standin.dump") << "left behind\n";
    const char* mode = std::getenv("GULP_STANDIN_MODE");
    if (mode && std::strcmp(mode, "silent") == 0) return 0;
    if (mode && std::strcmp(mode, "fail") == 0) {
        std::cout << "  GULP stand-in\n\n!! ERROR : unknown keyword on line 1\n";
        return 1;
    }
    if (const char* output = std::getenv("GULP_STANDIN_OUTPUT")) {
        std::ifstream in(output, std::ios::binary);
        std::cout << in.rdbuf();
    }
    return 0;
}
