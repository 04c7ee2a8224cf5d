/*
 * Starts outside programs with posix_spawn and reports how they ended, and gives callers a
 * temporary folder and the tail of a text file to work with. Both ways of running go through one
 * spawning step, which ties the three standard streams to files or /dev/null. They differ in who
 * collects the child: the caller, blocked until it ends, or a detached thread.
 */
#include "base/kxRunProgram.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// posix_spawn reports failures as error numbers.
std::string ErrorText(const char* what, int code) { return std::string(what) + ": " + std::strerror(code); }

// Starts the program of the request; false with `error` set when it cannot be started.
bool Spawn(const kxRunRequest& request, pid_t* pid, std::string* error)
{
    if (request.argv.empty() || request.argv[0].empty()) {
        *error = "no program given";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    auto open = [&actions](int fd, const std::string& path, int flags) {
        // The mode 0600 matters only when O_CREAT makes the file: output is then readable by its
        // owner alone.
        return posix_spawn_file_actions_addopen(&actions, fd, path.empty() ? "/dev/null" : path.c_str(), flags,
                                                0600);
    };
    int rc = 0;
    // The folder is entered first, so relative file names are the folder's.
    if (!request.workDir.empty()) rc = posix_spawn_file_actions_addchdir_np(&actions, request.workDir.c_str());
    // The actions are only recorded here and run in the child in this order. Each is added only
    // while `rc` is 0, so the first failure is the one reported.
    if (rc == 0) rc = open(STDIN_FILENO, request.stdinPath, O_RDONLY);
    if (rc == 0) rc = open(STDOUT_FILENO, request.stdoutPath, O_WRONLY | O_CREAT | O_TRUNC);
    if (rc == 0) rc = open(STDERR_FILENO, request.stderrPath, O_WRONLY | O_CREAT | O_TRUNC);
    if (rc != 0) {
        posix_spawn_file_actions_destroy(&actions);
        *error = ErrorText("cannot prepare the program's files", rc);
        return false;
    }
    // The pointers borrow the request's strings, which must stay alive until posix_spawn returns.
    // The closing null marks the end of the list.
    std::vector<char*> argv;
    for (const std::string& a : request.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // posix_spawn does not search PATH, so a bare name in argv[0] is taken as a file in the
    // working folder.
    rc = posix_spawn(pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        *error = ErrorText(request.argv[0].c_str(), rc);
        return false;
    }
    return true;
}

}  // namespace

kxRunResult kxStartProgram(const kxRunRequest& request)
{
    kxRunResult result;
    pid_t pid = 0;
    if (!Spawn(request, &pid, &result.error)) return result;
    result.started = true;
    // Without this wait the ended child would stay a zombie. The thread holds its own copy of
    // `pid`, as it outlives this call.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return result;
}

kxRunResult kxRunProgram(const kxRunRequest& request)
{
    kxRunResult result;
    pid_t pid = 0;
    if (!Spawn(request, &pid, &result.error)) return result;
    int status = 0;
    pid_t waited = 0;
    // A signal handled by this process can interrupt the wait with EINTR while the child still
    // runs, so it is repeated.
    do waited = waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited != pid) {
        result.error = ErrorText("waiting for the program", errno);
        return result;
    }
    result.started = true;
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // `exitStatus` keeps its -1 here.
        result.signal = WTERMSIG(status);
    }
    // glibc reports a program that could not be executed as exit status 127 from the child.
    if (result.exited && result.exitStatus == 127 && !kxIsExecutableFile(request.argv[0]))
        result.error = request.argv[0] + ": cannot be executed";
    return result;
}

bool kxIsExecutableFile(const std::string& path)
{
    // Folders carry execute permission too, hence the test for a regular file; stat follows links,
    // so a link to a program passes.
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

kxPrivateFolder::kxPrivateFolder(const std::string& prefix)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    std::string pattern = base + "/" + prefix + "-XXXXXX";
    // mkdtemp writes the chosen name over the six X's, so it needs a writable, null-terminated
    // copy. On failure `path_` stays empty.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) path_ = buffer.data();
}

kxPrivateFolder::~kxPrivateFolder()
{
    if (path_.empty()) return;
    // With an error code remove_all reports failures without throwing a filesystem error out of
    // the destructor.
    std::error_code ec;
    // remove_all does not follow links, so a link the program left points nowhere it can reach.
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> kxLastLines(const std::string& path, size_t count)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    if (!in || count == 0) return lines;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff window = 64 * 1024;
    // Of a 100 KiB file reading starts at 36 KiB, probably inside a line, so the earliest line
    // returned may lack its beginning.
    in.seekg(size > window ? size - window : 0);
    std::string tail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
    // Lines are taken from the end backwards. With "a\nb" and `count` 2, `end` is 3 and the line
    // feed at 1 gives "b"; `end` becomes 1, no line feed is found and "a" goes in front.
    size_t end = tail.size();
    while (lines.size() < count && end > 0) {
        const size_t nl = tail.rfind('\n', end - 1);
        const size_t start = nl == std::string::npos ? 0 : nl + 1;
        std::string line = tail.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.insert(lines.begin(), line);
        if (nl == std::string::npos) break;
        end = nl;
    }
    return lines;
}
