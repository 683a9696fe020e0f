/*
 * Turns the command line into a BoardOptions value, and holds the usage text and the default
 * database address. parseBoardOptions walks the arguments in pairs of option and value, starting
 * from the defaults set in the struct, and stops at the first one it refuses. Numbers pass through
 * one range-checked reader that writes its target only on success. An option left empty stays
 * empty in the result: the parser does not call defaultDatabase itself.
 */
#include "board/BoardOptions.h"

#include <charconv>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace board {

namespace {

// T is deduced from both bounds and the target together, so their types must agree: a long long
// target needs bounds such as 0LL.
template <class T> bool number(const std::string& text, T low, T high, T& out) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: "80x" stops before the end, an empty text yields an error
    // code, and a value too large for T does too. On refusal `out` keeps what it held.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

} // namespace

std::string defaultDatabase() {
    std::string home;
    // A relative XDG_DATA_HOME is passed over, as the XDG rules ask, and the next source is tried.
    // With only HOME=/srv/board set, the result is
    // "sqlite:/srv/board/.local/share/korvanta/board.sqlite".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        home = xdg;
    else if (const char* h = std::getenv("HOME"); h && h[0])
        home = std::string(h) + "/.local/share";
    else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        home = std::string(pw->pw_dir) + "/.local/share";
    else
        home = ".";
    return "sqlite:" + home + "/korvanta/board.sqlite";
}

BoardOptionsResult parseBoardOptions(const std::vector<std::string>& args) {
    BoardOptionsResult result;
    BoardOptions& o = result.options;
    // Returns a copy of the result, so options read before the bad argument are still in it;
    // callers must look at `ok` first.
    auto fail = [&](const std::string& message) {
        result.ok = false;
        result.error = message;
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Help takes no value and does not end the loop: a bad argument after it still makes
            // the whole parse fail.
            o.help = true;
            continue;
        }
        if (i + 1 >= args.size())
            return arg.rfind("--", 0) == 0 ? fail(arg + " needs a value")
                                           : fail("unknown argument: " + arg);
        // The value is taken whatever it looks like, so "--verifier-arg --fast" passes "--fast" on
        // instead of reading it as an option.
        const std::string& value = args[i + 1];
        bool ok = true;
        if (arg == "--listen") {
            // Splitting at the last colon keeps colons within the host: "::1:8080" gives host
            // "::1" and port 8080. A colon in first place means no host and is refused.
            const size_t colon = value.rfind(':');
            ok = colon != std::string::npos && colon > 0 &&
                 number(value.substr(colon + 1), 0, 65535, o.port);
            if (ok)
                o.host = value.substr(0, colon);
        } else if (arg == "--db")
            o.db = value;
        else if (arg == "--site")
            o.site = value;
        else if (arg == "--verifier")
            o.verifier = value;
        else if (arg == "--verifier-arg")
            o.verifierArgs.push_back(value);
        else if (arg == "--workers")
            ok = number(value, 0, 1024, o.workers);
        else if (arg == "--submits-per-minute")
            ok = number(value, 0, 1000000, o.submitsPerMinute);
        else if (arg == "--queue-limit")
            ok = number(value, 0LL, 1000000000LL, o.queueLimit);
        else if (arg == "--threads")
            ok = number(value, 1, 4096, o.threads);
        else if (arg == "--request-seconds")
            ok = number(value, 1, 3600, o.requestSeconds);
        else if (arg == "--check-seconds")
            ok = number(value, 1, 3600, o.checkSeconds);
        else if (arg == "--check-memory")
            ok = number(value, 0, 1 << 20, o.checkMemoryMb);
        else if (arg == "--scratch")
            o.scratch = value;
        else
            return fail("unknown option: " + arg);
        // Text options have already stored their value here; this is where an empty one is turned
        // down, by failing the parse.
        if (!ok || value.empty())
            return fail("bad value for " + arg + ": " + value);
        // Steps over the value just used; the loop's own increment then moves to the next option.
        ++i;
    }
    return result;
}

std::string boardUsage() {
    // The defaults quoted here are plain text, not read from BoardOptions: change an initializer
    // there, such as the 256 threads, and this text must change too.
    return "usage: korvanta-board [--listen HOST:PORT] [--db URL] [--site DIR] [options]\n"
           "  The scoreboard: every battle sent to it is played again by the game\n"
           "  itself, and only the score that check computes is listed.\n"
           "  --listen HOST:PORT        where to answer (default 127.0.0.1:8080; port 0:\n"
           "                            a free one, printed at start)\n"
           "  --db URL                  sqlite:PATH (default: board.sqlite in the data\n"
           "                            folder) or postgresql://... (shared by any number\n"
           "                            of board processes)\n"
           "  --site DIR                the browser build of the game, served at /play/\n"
           "  --verifier PATH           the game that checks battles (default: korvanta\n"
           "                            beside this program)\n"
           "  --verifier-arg ARG        one more argument for each check (repeatable)\n"
           "  --workers N               checks at once (default and most: the cores;\n"
           "                            0: this process only serves)\n"
           "  --submits-per-minute N    per client address (default 10; 0: no limit)\n"
           "  --queue-limit N           battles waiting to be checked (default 1000)\n"
           "  --threads N               connections served at once (default 256)\n"
           "  --request-seconds N       a request must arrive whole within this (default 10)\n"
           "  --check-seconds N         wall time of one check (default 30)\n"
           "  --check-memory MB         address space of one check (default 512; 0: none)\n"
           "  --scratch DIR             where checks get their folders (default: a new\n"
           "                            temporary folder)\n";
}

} // namespace board
