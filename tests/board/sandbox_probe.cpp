// A program that tries one thing a hostile replay might make the game do, and
// says what happened: the limited process's tests run it in place of the game.
//   alloc MB      allocates and touches MB megabytes
//   spin          burns processor time forever
//   sleep         waits forever
//   write PATH    creates the file PATH
//   fds           lists its open descriptors
//   env           prints its environment
//   connect PORT  opens a TCP connection to 127.0.0.1:PORT
//   signal PID    sends signal 0 to process PID
//   spew N        writes N bytes to standard output
//   exit N        exits with status N

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 2)
        return 64;
    const std::string what = argv[1];
    const long n = argc > 2 ? std::atol(argv[2]) : 0;
    if (what == "alloc") {
        std::vector<char*> blocks;
        for (long i = 0; i < n; ++i) {
            char* block = static_cast<char*>(std::malloc(1 << 20));
            if (!block) {
                std::printf("refused after %ld MB\n", i);
                return 1;
            }
            std::memset(block, 1, 1 << 20);
            blocks.push_back(block);
        }
        std::printf("allocated %ld MB\n", n);
        return 0;
    }
    if (what == "spin") {
        volatile unsigned long x = 0;
        for (;;)
            x = x + 1;
    }
    if (what == "sleep") {
        for (;;)
            pause();
    }
    if (what == "write") {
        const int fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) {
            std::printf("refused: %s\n", std::strerror(errno));
            return 1;
        }
        close(fd);
        std::printf("written\n");
        return 0;
    }
    if (what == "fds") {
        DIR* dir = opendir("/proc/self/fd");
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.')
                std::printf("%s\n", e->d_name);
        closedir(dir); // its own descriptor showed in the list too
        return 0;
    }
    if (what == "env") {
        for (char** e = environ; *e; ++e)
            std::printf("%s\n", *e);
        return 0;
    }
    if (what == "connect") {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(n));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            std::printf("refused: %s\n", std::strerror(errno));
            return 1;
        }
        std::printf("connected\n");
        return 0;
    }
    if (what == "signal") {
        if (kill(static_cast<pid_t>(n), 0) != 0) {
            std::printf("refused: %s\n", std::strerror(errno));
            return 1;
        }
        std::printf("signalled\n");
        return 0;
    }
    if (what == "spew") {
        std::string chunk(4096, 'x');
        for (long sent = 0; sent < n; sent += 4096)
            std::fwrite(chunk.data(), 1, chunk.size(), stdout);
        return 0;
    }
    if (what == "exit")
        return static_cast<int>(n);
    return 64;
}
