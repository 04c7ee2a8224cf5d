// Helpers shared by the tests.
#pragma once

#include <string>
#include <vector>

// Path of a file under tests/data.
std::string TestData(const std::string& relative);

// A fresh, empty temporary folder that is removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

// Runs a program found on PATH with these arguments (no shell), its standard output and error
// going to the given files (or nowhere when empty); returns its exit status, -1 when it could not
// be started or did not end normally.
int RunProgram(const std::vector<std::string>& argv, const std::string& outFile = "", const std::string& errFile = "");
