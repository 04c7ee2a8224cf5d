// Helpers shared by the tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Path of a file under tests/data.
std::string TestData(const std::string& relative);
// The checkout's top folder, the built korvix program and the GULP stand-in. Only the support
// file knows these paths, so that the other test files compile to the same object in every
// checkout and a shared compiler cache serves them all.
std::string SourceDir();
std::string KorvixProgram();
std::string VorbinProgram();
std::string GulpStandIn();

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

// Gives the process its working folder back when the object goes (a file chooser enters the
// folder of the file chosen; some commands write into the working folder); given a folder, the
// process works in it meanwhile.
class KeepWorkingFolder {
public:
    KeepWorkingFolder();
    explicit KeepWorkingFolder(const std::string& enter);
    ~KeepWorkingFolder();
    KeepWorkingFolder(const KeepWorkingFolder&) = delete;
    KeepWorkingFolder& operator=(const KeepWorkingFolder&) = delete;
    const std::string& old() const { return old_; }

private:
    std::string old_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

// Runs a program found on PATH with these arguments (no shell), its standard output and error
// going to the given files (or nowhere when empty); returns its exit status, -1 when it could not
// be started or did not end normally.
int RunProgram(const std::vector<std::string>& argv, const std::string& outFile = "", const std::string& errFile = "");

// Whether this test program was built with AddressSanitizer. Some tests check only that records
// are released exactly once, which nothing but the sanitizer sees; without it they skip
// themselves rather than pass without having looked.
constexpr bool kBuiltWithAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

#define KX_SKIP_WITHOUT_ADDRESS_SANITIZER() \
    if (!kBuiltWithAddressSanitizer) GTEST_SKIP() << "only AddressSanitizer sees whether everything was released once"

// What a folder is made for InMountedFolder: a read-only disk holding what the folder held, or an
// empty disk of its own of `bytes` (16 kB unless told; the body fills it).
enum class MountedFolder { ReadOnly, Small };

// Runs `body` in a child process that sees `folder` as the disk asked for, also for root (who
// writes through permission bits): a mount namespace of its own, which a user namespace brings
// where the user is not privileged. The child's exit status; -1 when such a namespace cannot be
// made here; 128 plus the signal when one ended the child.
int InMountedFolder(const std::string& folder, MountedFolder kind, const std::function<int()>& body,
                    size_t bytes = 16 * 1024);
