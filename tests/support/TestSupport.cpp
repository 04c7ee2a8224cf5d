/*
 * Scratch folders, file access and child processes for the tests, with the build's own paths taken
 * from macros set at compile time. The guard objects do their work in the constructor, which
 * throws on failure, and undo it in a destructor that drops errors. RunProgram spawns another
 * program, while InMountedFolder forks and runs a callable in the copied process, so only an exit
 * status comes back and whatever the body changes in memory is lost to the caller.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::string TestData(const std::string& relative) { return std::string(KORVIX_TEST_DATA) + "/" + relative; }

std::string SourceDir() { return KORVIX_SOURCE_DIR; }
std::string KorvixProgram() { return KORVIX_PROGRAM; }
std::string GulpStandIn() { return KORVIX_GULP_STANDIN; }
std::string VorbinProgram() { return KORVIX_VORBIN; }

TempDir::TempDir()
{
    // mkdtemp overwrites the six X in place, so it needs a writable string rather than a literal.
    std::string tmpl = (std::filesystem::temp_directory_path() / "korvix-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

KeepWorkingFolder::KeepWorkingFolder() : old_(std::filesystem::current_path().string()) {}

KeepWorkingFolder::KeepWorkingFolder(const std::string& enter) : KeepWorkingFolder()
{
    // The delegated constructor has finished by now, so the destructor still runs if entering the
    // folder throws.
    std::filesystem::current_path(enter);
}

KeepWorkingFolder::~KeepWorkingFolder()
{
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened gives an empty string, the same as an empty file.
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

extern char** environ;

int RunProgram(const std::vector<std::string>& argv, const std::string& outFile, const std::string& errFile)
{
    if (argv.empty()) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.empty() ? "/dev/null" : outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.empty() ? "/dev/null" : errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    // The pointers borrow from argv, which outlives the call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

int InMountedFolder(const std::string& folder, MountedFolder kind, const std::function<int()>& body, size_t bytes)
{
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Read before unshare: in a new user namespace without a map both calls would give the
        // overflow id.
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWNS) != 0) {
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(100);
            auto put = [](const char* file, const std::string& text) {
                const int fd = ::open(file, O_WRONLY);
                const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
                if (fd >= 0) ::close(fd);
                return ok;
            };
            // The kernel refuses an unprivileged gid_map until setgroups is denied. The maps keep
            // the ids as they were: user 1000 writes "1000 1000 1".
            put("/proc/self/setgroups", "deny");
            if (!put("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
                !put("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))
                ::_exit(100);
        }
        // Without private propagation the mounts below could spread to the parent's namespace.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(100);
        if (kind == MountedFolder::ReadOnly) {
            // A first bind mount ignores the read-only flag, so a remount has to set it.
            if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0 ||
                ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                ::_exit(100);
            const int probe = ::open((folder + "/probe").c_str(), O_WRONLY | O_CREAT, 0600);
            if (probe >= 0) ::_exit(100);  // not read-only after all
        } else if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            ::_exit(100);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    // 100 is the child's mark for a failed set-up, so a body that returns 100 is reported as -1
    // too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 100) return -1;
    return WEXITSTATUS(status);
}
