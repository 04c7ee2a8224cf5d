// Running an outside program (a calculation code, a job-submit command) without a shell: the
// program path and its arguments go to the system as a vector, so blanks and shell characters in
// file names or preference texts are never interpreted. Standard input and output can be files;
// the call waits for the program to end and tells how it ended.
#pragma once

#include <string>
#include <vector>

struct kxRunRequest {
    std::vector<std::string> argv;  // argv[0] is the program's path
    std::string stdinPath;          // empty: the program reads from /dev/null
    std::string stdoutPath;         // empty: /dev/null; else created (or truncated)
    std::string stderrPath;         // empty: /dev/null; else created (or truncated)
    std::string workDir;            // empty: the caller's working folder
};

struct kxRunResult {
    bool started = false;  // false: the program could not be started (`error` says why)
    bool exited = false;   // it ended by itself (not by a signal)
    int exitStatus = -1;   // its exit status when `exited`
    int signal = 0;        // the signal that ended it otherwise
    std::string error;
    bool Succeeded() const { return started && exited && exitStatus == 0; }
};

// Starts the program and waits for it to end.
kxRunResult kxRunProgram(const kxRunRequest& request);

// Starts the program and returns at once (a viewer the person closes when done); it is reaped in
// the background when it ends. The result tells only whether it started.
kxRunResult kxStartProgram(const kxRunRequest& request);

// True when `path` names a regular file that this process may execute.
bool kxIsExecutableFile(const std::string& path);

// A private folder (mode 0700, made with mkdtemp under the system's temporary folder) that is
// removed with everything in it when the object goes.
class kxPrivateFolder {
public:
    explicit kxPrivateFolder(const std::string& prefix = "korvix");
    ~kxPrivateFolder();
    kxPrivateFolder(const kxPrivateFolder&) = delete;
    kxPrivateFolder& operator=(const kxPrivateFolder&) = delete;
    // False when no folder could be made.
    bool Valid() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The last `count` lines of a text file (fewer when it has fewer), read from at most its last
// 64 KiB; empty when it cannot be read.
std::vector<std::string> kxLastLines(const std::string& path, size_t count);
