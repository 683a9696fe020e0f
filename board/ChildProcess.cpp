#include "board/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace board {

namespace {

// The kernel's file-system fence (Landlock), spelled out here because the
// system headers may predate the parts we use. Each right is one bit; a
// ruleset names the rights it governs, and a rule gives some back beneath a folder.
constexpr uint32_t LANDLOCK_VERSION_QUERY = 1u << 0;
constexpr int RULE_PATH_BENEATH = 1;
constexpr uint64_t FS_WRITE_RIGHTS_V1 = (1ull << 1) | (1ull << 4) | (1ull << 5) | (1ull << 6) |
                                        (1ull << 7) | (1ull << 8) | (1ull << 9) | (1ull << 10) |
                                        (1ull << 11) | (1ull << 12);
constexpr uint64_t FS_REFER = 1ull << 13, FS_TRUNCATE = 1ull << 14;
constexpr uint64_t NET_BIND_AND_CONNECT_TCP = (1ull << 0) | (1ull << 1);
constexpr uint64_t SCOPE_ABSTRACT_UNIX_AND_SIGNALS = (1ull << 0) | (1ull << 1);

struct RulesetAttr {
    uint64_t handledFs;
    uint64_t handledNet; ///< from version 4
    uint64_t scoped;     ///< from version 6
};
struct __attribute__((packed)) PathBeneathAttr {
    uint64_t allowed;
    int32_t parentFd;
};

int landlockVersion() {
#ifdef SYS_landlock_create_ruleset
    const long v = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_VERSION_QUERY);
    return v < 0 ? 0 : static_cast<int>(v);
#else
    return 0;
#endif
}

/// A ruleset that lets the child write only beneath `workDir`, connect
/// nowhere and signal no process outside it; -1 when the kernel has no fence.
int makeFence(const std::string& workDir) {
#ifdef SYS_landlock_create_ruleset
    const int version = landlockVersion();
    if (version < 1)
        return -1;
    RulesetAttr attr{FS_WRITE_RIGHTS_V1, 0, 0};
    size_t size = sizeof(uint64_t);
    if (version >= 2)
        attr.handledFs |= FS_REFER;
    if (version >= 3)
        attr.handledFs |= FS_TRUNCATE;
    if (version >= 4) {
        attr.handledNet = NET_BIND_AND_CONNECT_TCP;
        size = 2 * sizeof(uint64_t);
    }
    if (version >= 6) {
        attr.scoped = SCOPE_ABSTRACT_UNIX_AND_SIGNALS;
        size = sizeof attr;
    }
    const int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, size, 0));
    if (ruleset < 0)
        return -1;
    const int dir = ::open(workDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    PathBeneathAttr beneath{attr.handledFs, dir};
    if (dir < 0 || syscall(SYS_landlock_add_rule, ruleset, RULE_PATH_BENEATH, &beneath, 0) != 0) {
        if (dir >= 0)
            ::close(dir);
        ::close(ruleset);
        return -1;
    }
    ::close(dir);
    return ruleset;
#else
    (void)workDir;
    return -1;
#endif
}

/// What the child reports through its status pipe when it cannot start.
struct StartFailure {
    int step; ///< which of the steps below failed
    int error;
};
constexpr const char* START_STEPS[] = {"the scratch folder", "the limits", "the fence",
                                       "the program"};

[[noreturn]] void failStart(int step) {
    const StartFailure f{step, errno};
    [[maybe_unused]] ssize_t ignored = ::write(3, &f, sizeof f);
    _exit(127);
}

/// The child's side, between fork and execve: only calls that are safe
/// after forking a threaded process.
[[noreturn]] void becomeChild(const char* program, char* const argv[], char* const envp[],
                              const char* workDir, const ChildLimits& limits, pid_t parent,
                              int devNull, int outFd, int errFd, int statusFd, int fence) {
    setpgid(0, 0); // its own group: a wall-time kill takes whatever it started too
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);
    // The server's signal set-up is not the game's.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP})
        sigaction(s, &dfl, nullptr);
    // Descriptors 0-2 its own, 3 the status pipe (closed by execve), 4 the
    // fence; every other one of ours closed.
    dup2(devNull, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    dup2(statusFd, 3);
    fcntl(3, F_SETFD, FD_CLOEXEC);
    if (fence >= 0)
        dup2(fence, 4);
    syscall(SYS_close_range, 5u, ~0u, 0u);
    if (fence < 0)
        ::close(4);
    if (chdir(workDir) != 0)
        failStart(0);
    auto limit = [](int resource, rlim_t value) {
        const rlimit r{value, value};
        if (setrlimit(resource, &r) != 0)
            failStart(1);
    };
    if (limits.memoryBytes)
        limit(RLIMIT_AS, limits.memoryBytes);
    // The soft limit sends SIGXCPU, the hard one a second later kills.
    const rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds),
                     static_cast<rlim_t>(limits.cpuSeconds + 1)};
    if (setrlimit(RLIMIT_CPU, &cpu) != 0)
        failStart(1);
    limit(RLIMIT_FSIZE, limits.fileBytes);
    limit(RLIMIT_NOFILE, static_cast<rlim_t>(limits.openFiles));
    limit(RLIMIT_CORE, 0);
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        failStart(2);
#ifdef SYS_landlock_restrict_self
    if (fence >= 0) {
        if (syscall(SYS_landlock_restrict_self, 4, 0) != 0)
            failStart(2);
        ::close(4);
    }
#endif
    execve(program, argv, envp);
    failStart(3);
}

/// Appends what can be read now to `into`, keeping at most `keep` bytes;
/// false at the end of the stream.
bool drain(int fd, std::string& into, size_t keep) {
    char buffer[8192];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
        const size_t room = into.size() < keep ? keep - into.size() : 0;
        into.append(buffer, std::min(room, static_cast<size_t>(n)));
        return true;
    }
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

struct Pipe {
    int read = -1, write = -1;
    bool open() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read = fds[0];
        write = fds[1];
        return true;
    }
    void closeRead() {
        if (read >= 0)
            ::close(read);
        read = -1;
    }
    void closeWrite() {
        if (write >= 0)
            ::close(write);
        write = -1;
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
};

} // namespace

ChildOutcome runLimited(const std::string& program, const std::vector<std::string>& args,
                        const std::string& workDir, const ChildLimits& limits) {
    ChildOutcome outcome;
    // Everything the child needs is made before the fork: after it, the
    // child may only call what is safe in a copy of a threaded process.
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LC_ALL=C", "HOME=" + workDir,
                                    "TMPDIR=" + workDir, "XDG_DATA_HOME=" + workDir};
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    Pipe out, err, status;
    if (!out.open() || !err.open() || !status.open()) {
        outcome.problem = std::string("no pipe: ") + std::strerror(errno);
        return outcome;
    }
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int fence = makeFence(workDir);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
        becomeChild(program.c_str(), argv.data(), envp.data(), workDir.c_str(), limits, parent,
                    devNull, out.write, err.write, status.write, fence);
    const int forkError = errno;
    if (devNull >= 0)
        ::close(devNull);
    if (fence >= 0)
        ::close(fence);
    out.closeWrite();
    err.closeWrite();
    status.closeWrite();
    if (pid < 0) {
        outcome.problem = std::string("cannot start a process: ") + std::strerror(forkError);
        return outcome;
    }

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.wallMs);
    StartFailure failure{};
    ssize_t got;
    do
        got = ::read(status.read, &failure, sizeof failure);
    while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof failure)) {
        waitpid(pid, nullptr, 0);
        outcome.problem = std::string("cannot start ") + program + " (" +
                          START_STEPS[failure.step] + "): " + std::strerror(failure.error);
        return outcome;
    }

    const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    bool outOpen = true, errOpen = true, exited = false, timedOut = false;
    while (outOpen || errOpen || !exited) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            timedOut = !exited;
            break;
        }
        pollfd fds[3] = {{outOpen ? out.read : -1, POLLIN, 0},
                         {errOpen ? err.read : -1, POLLIN, 0},
                         {exited ? -1 : pidFd, POLLIN, 0}};
        // Without a process descriptor, look again every 10 ms.
        const int wait = pidFd < 0 ? 10 : static_cast<int>(std::min<long long>(left, 1000));
        if (poll(fds, 3, wait) < 0 && errno != EINTR)
            break;
        if (fds[0].revents)
            outOpen = drain(out.read, outcome.out, limits.outputBytes);
        if (fds[1].revents)
            errOpen = drain(err.read, outcome.err, limits.outputBytes);
        if (!exited && (pidFd < 0 || fds[2].revents)) {
            int wstatus = 0;
            if (waitpid(pid, &wstatus, WNOHANG) == pid) {
                exited = true;
                outcome.kind = WIFEXITED(wstatus) ? ChildOutcome::Exited : ChildOutcome::Signalled;
                outcome.code = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : WTERMSIG(wstatus);
            }
        }
        // A process it left behind may hold the output open: once the
        // program itself ended, what it wrote is all there is.
        if (exited && (outOpen || errOpen)) {
            for (int i = 0; i < 64 && (outOpen || errOpen); ++i) {
                pollfd rest[2] = {{outOpen ? out.read : -1, POLLIN, 0},
                                  {errOpen ? err.read : -1, POLLIN, 0}};
                if (poll(rest, 2, 0) <= 0)
                    break;
                if (rest[0].revents)
                    outOpen = drain(out.read, outcome.out, limits.outputBytes);
                if (rest[1].revents)
                    errOpen = drain(err.read, outcome.err, limits.outputBytes);
            }
            break;
        }
    }
    kill(-pid, SIGKILL); // the group: the program and anything it started
    if (!exited) {
        int wstatus = 0;
        while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
        }
        if (timedOut)
            outcome.kind = ChildOutcome::TimedOut;
        else {
            outcome.kind = WIFEXITED(wstatus) ? ChildOutcome::Exited : ChildOutcome::Signalled;
            outcome.code = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : WTERMSIG(wstatus);
        }
    }
    if (pidFd >= 0)
        ::close(pidFd);
    return outcome;
}

std::string fenceDescription() {
    const int version = landlockVersion();
    if (version < 1)
        return "checks can write outside their scratch folder: this kernel has no Landlock";
    std::string text =
        "checks write only in their scratch folder (Landlock " + std::to_string(version) + ")";
    if (version >= 4)
        text += ", open no network connection";
    if (version >= 6)
        text += " and signal no other process";
    return text;
}

} // namespace board
