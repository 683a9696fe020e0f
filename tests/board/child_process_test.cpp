// The limited process that checks battles, tried with a probe program that
// does what a hostile file might make the game do.

#include "board/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using board::ChildLimits;
using board::ChildOutcome;
using board::runLimited;

// Gives each test a fresh folder with two siblings in it: scratch, which is handed to the child,
// and elsewhere, which the child is not told it may use.
class ChildProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a string
        // that can be changed.
        std::string pattern = (fs::temp_directory_path() / "board-child-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        fs::create_directory(m_root / "scratch");
        fs::create_directory(m_root / "elsewhere");
    }
    void TearDown() override { fs::remove_all(m_root); }

    ChildOutcome probe(std::vector<std::string> args, ChildLimits limits = {}) {
        // The program's path goes in as argument zero, so that the probe finds its command in
        // argv[1].
        args.insert(args.begin(), KORVANTA_SANDBOX_PROBE);
        return runLimited(KORVANTA_SANDBOX_PROBE, args, scratch(), limits);
    }
    std::string scratch() const { return (m_root / "scratch").string(); }
    std::string elsewhere() const { return (m_root / "elsewhere").string(); }

    fs::path m_root;
};

// The limit is 256 MB, so 32 fit and 1024 do not. The probe sees malloc return null, reports it
// and exits with 1 by itself, which is why the second run is also Exited and not Signalled.
TEST_F(ChildProcessTest, MemoryBeyondTheLimitIsRefused) {
    ChildLimits limits;
    limits.memoryBytes = 256ull << 20;
    const ChildOutcome small = probe({"alloc", "32"}, limits);
    EXPECT_EQ(small.kind, ChildOutcome::Exited);
    EXPECT_EQ(small.out, "allocated 32 MB\n");
    const ChildOutcome big = probe({"alloc", "1024"}, limits);
    EXPECT_EQ(big.kind, ChildOutcome::Exited);
    EXPECT_EQ(big.code, 1);
    EXPECT_NE(big.out.find("refused after"), std::string::npos) << big.out;
}

// The two limits are tried apart. Spinning uses up its one second of processor time long before
// the 10 s wall limit, while sleeping uses almost none, so just the wall limit can end it.
TEST_F(ChildProcessTest, EndlessWorkIsStoppedByTheCpuAndTheWallLimits) {
    ChildLimits limits;
    limits.cpuSeconds = 1;
    limits.wallMs = 10000;
    const ChildOutcome spin = probe({"spin"}, limits);
    ASSERT_EQ(spin.kind, ChildOutcome::Signalled);
    // The kernel sends SIGXCPU at the soft processor limit and SIGKILL at the hard one, so either
    // signal is accepted.
    EXPECT_TRUE(spin.code == SIGXCPU || spin.code == SIGKILL) << spin.code;

    limits.wallMs = 300;
    const auto start = std::chrono::steady_clock::now();
    const ChildOutcome sleeper = probe({"sleep"}, limits);
    EXPECT_EQ(sleeper.kind, ChildOutcome::TimedOut);
    // The bound is far above the 300 ms limit to allow for a slow machine, yet still shows that
    // the sleeper was not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(ChildProcessTest, WritesOnlyInItsScratchFolder) {
    // The path is relative, so finding the file in scratch also shows that the child runs with
    // that folder as its working directory.
    EXPECT_EQ(probe({"write", "inside.txt"}).out, "written\n");
    EXPECT_TRUE(fs::exists(fs::path(scratch()) / "inside.txt"));
    // Where the fence reports no Landlock, writes outside are not tested, and the test stops here
    // with the first half already checked.
    if (board::fenceDescription().find("no Landlock") != std::string::npos)
        GTEST_SKIP() << board::fenceDescription();
    const std::string outside = elsewhere() + "/outside.txt";
    const ChildOutcome o = probe({"write", outside});
    EXPECT_EQ(o.code, 1);
    // rfind with position 0 matches at the start of the text and nowhere else, so this reads as
    // "starts with".
    EXPECT_EQ(o.out.rfind("refused", 0), 0u) << o.out;
    EXPECT_FALSE(fs::exists(outside));
}

TEST_F(ChildProcessTest, ReachesNoNetworkAndNoOtherProcess) {
    if (board::fenceDescription().find("network") == std::string::npos)
        GTEST_SKIP() << board::fenceDescription();
    // A real listener waits on the loopback address, so a refused connection cannot be put down to
    // nobody listening.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    // The port was left at 0 for bind, which makes the system choose a free one; this call reads
    // back which.
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
    const ChildOutcome o = probe({"connect", std::to_string(ntohs(a.sin_port))});
    close(listener);
    EXPECT_EQ(o.out.rfind("refused", 0), 0u) << o.out;
    if (board::fenceDescription().find("signal") != std::string::npos) {
        // Signal 0 delivers nothing and just checks whether sending is permitted, so aiming it at
        // the test's own process does no harm.
        EXPECT_EQ(probe({"signal", std::to_string(getpid())}).out.rfind("refused", 0), 0u);
    }
}

// The descriptor and the variable are both in place before either probe starts, since a child
// could inherit them from that moment on.
TEST_F(ChildProcessTest, GetsNoneOfOurDescriptorsAndAMinimalEnvironment) {
    const int leaked = ::open("/dev/null", O_RDONLY); // no close-on-exec
    ::setenv("KORVANTA_BOARD_SECRET", "hunter2", 1);
    const ChildOutcome fds = probe({"fds"});
    const ChildOutcome env = probe({"env"});
    ::close(leaked);
    ::unsetenv("KORVANTA_BOARD_SECRET");
    // Its three streams and the descriptor of its own listing.
    EXPECT_EQ(fds.out, "0\n1\n2\n3\n");
    // The whole text is compared, so an extra variable or a changed order fails as well as a
    // missing one.
    EXPECT_EQ(env.out, "PATH=/usr/bin:/bin\nLC_ALL=C\nHOME=" + scratch() + "\nTMPDIR=" + scratch() +
                           "\nXDG_DATA_HOME=" + scratch() + "\n");
}

TEST_F(ChildProcessTest, OutputIsCutAndStartFailuresAreNamed) {
    ChildLimits limits;
    limits.outputBytes = 1000;
    // The probe writes far more than the 1000 bytes kept. That it still exits with 0 shows the
    // surplus was taken off its hands and did not stop it.
    const ChildOutcome spew = probe({"spew", "1000000"}, limits);
    EXPECT_EQ(spew.kind, ChildOutcome::Exited);
    EXPECT_EQ(spew.code, 0);
    EXPECT_EQ(spew.out.size(), 1000u);
    EXPECT_EQ(probe({"exit", "7"}).code, 7);

    const std::string missing = elsewhere() + "/no-such-game";
    // The path is given as argument zero too, and the problem text must name it so that a wrong
    // setting can be found.
    const ChildOutcome none = runLimited(missing, {missing}, scratch(), {});
    EXPECT_EQ(none.kind, ChildOutcome::NotStarted);
    EXPECT_NE(none.problem.find(missing), std::string::npos) << none.problem;
}

} // namespace
