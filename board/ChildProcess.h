#pragma once
// Running a program we do not trust with what it reads: in a process of its
// own, limited in memory, CPU time, wall time, file size and open files,
// started in a scratch folder, the only place it may write (where the kernel
// can fence the file system), with no network, a minimal environment and
// none of our descriptors. Started with fork and execve from an argument
// array: no shell ever reads an argument.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace board {

struct ChildLimits {
    uint64_t memoryBytes =
        512ull << 20; ///< address space; 0: none (sanitizer builds need terabytes)
    int cpuSeconds = 20;
    int wallMs = 30000;               ///< killed when it runs longer
    uint64_t fileBytes = 16ull << 20; ///< the largest file it may write
    int openFiles = 64;
    size_t outputBytes = 64 * 1024; ///< kept of its output and of its error output each
};

struct ChildOutcome {
    enum Kind { Exited, Signalled, TimedOut, NotStarted } kind = NotStarted;
    int code = 0;        ///< exit status (Exited) or signal (Signalled)
    std::string out;     ///< standard output, cut at ChildLimits::outputBytes
    std::string err;     ///< error output, as cut
    std::string problem; ///< NotStarted: why
};

/// Runs `program` with `args` (argv[0] is the program) in `workDir`, which
/// must exist, and waits for it within the limits.
ChildOutcome runLimited(const std::string& program, const std::vector<std::string>& args,
                        const std::string& workDir, const ChildLimits& limits);

/// How far the file system and the network are fenced on this machine, for the log.
std::string fenceDescription();

} // namespace board
