// The board client module: submits kept battles to a scoreboard and fetches
// battles from one, over HTTP with libcurl.

#include "app/desktop/BoardClient.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

/// The board takes no bigger file, and no battle it serves is bigger.
constexpr size_t MAX_BATTLE_BYTES = 64 * 1024;
/// How long a submission may wait in the board's queue for its verdict.
constexpr int VERDICT_WAIT_SECONDS = 300;

// One deleter serves the three kinds of libcurl object used here; the pointer's type picks the
// matching release function.
struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
    void operator()(char* s) const { curl_free(s); }
};
template <class T> using CurlPtr = std::unique_ptr<T, CurlDeleter>;

struct HTTP_ANSWER {
    // True for any HTTP status, 404 included: callers must check nStatus as well.
    bool bOk = false; ///< the board answered at all
    long nStatus = 0; ///< its HTTP status
    std::string strBody;
    std::string strError; ///< when not bOk
    std::string strRetryAfter;
};

// libcurl calls this for each piece of the body. Returning fewer bytes than it was given makes
// libcurl abort the transfer, so an oversized answer ends with bOk false. A body of exactly 65536
// bytes still passes.
size_t collect(char* data, size_t size, size_t count, void* target) {
    auto* body = static_cast<std::string*>(target);
    const size_t n = size * count;
    if (body->size() + n > MAX_BATTLE_BYTES)
        return 0; // more than any answer of a board: stop
    body->append(data, n);
    return n;
}

// Called once per header line. Names are compared in lower case because HTTP header names ignore
// case, and the value is trimmed of spaces and the line end: "Retry-After: 30" is stored as "30".
size_t header(char* data, size_t size, size_t count, void* target) {
    const std::string line(data, size * count);
    static const std::string NAME = "retry-after:";
    if (line.size() > NAME.size()) {
        std::string lower = line.substr(0, NAME.size());
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == NAME) {
            std::string value = line.substr(NAME.size());
            value.erase(0, value.find_first_not_of(' '));
            value.erase(value.find_last_not_of("\r\n ") + 1);
            static_cast<HTTP_ANSWER*>(target)->strRetryAfter = value;
        }
    }
    // The full size is returned for skipped lines too, since any other count would make libcurl
    // fail the request.
    return size * count;
}

/// GET `url`, or POST `body` to it when given.
HTTP_ANSWER request(const std::string& url, const std::string* body) {
    HTTP_ANSWER answer;
    CurlPtr<CURL> curl(curl_easy_init());
    if (!curl) {
        answer.strError = "libcurl cannot start";
        return answer;
    }
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // The same two schemes are set for redirects, so a board's answer cannot lead the client to a
    // local file or another protocol.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "korvanta");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer.strBody);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &answer);
    curl_slist* headers = nullptr;
    if (body) {
        headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
        // The board answers a refusal at once; no need to ask it first.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
        // libcurl does not copy these bytes, so `body` must live until the transfer is done. The
        // size is given explicitly because a battle is binary and may contain zero bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    const CURLcode code = curl_easy_perform(c);
    // The list has to last through the transfer and is freed before either return. For a GET it is
    // null, which the call accepts.
    curl_slist_free_all(headers);
    if (code != CURLE_OK) {
        answer.strError = curl_easy_strerror(code);
        return answer;
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.nStatus);
    answer.bOk = true;
    return answer;
}

std::string escaped(const std::string& text) {
    CurlPtr<char> e(curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())));
    return e ? std::string(e.get()) : std::string();
}

/// The board's own words for a refusal, or the HTTP status.
std::string boardError(const HTTP_ANSWER& a) {
    // With exceptions switched off, a body that is not JSON gives a discarded value. That is no
    // object, so the status text below is used.
    const nlohmann::json j = nlohmann::json::parse(a.strBody, nullptr, false);
    if (j.is_object() && j.contains("error") && j["error"].is_string())
        return j["error"].get<std::string>();
    return "the board answered " + std::to_string(a.nStatus);
}

/// A kept battle's bytes, or why they cannot be sent: only a file is read (a
/// pipe or a device is never waited on), and no more of it than the board takes.
bool readBattle(const std::string& path, std::string& bytes, std::string& problem) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Checking the type before opening matters: opening a pipe could block. The status follows
    // symbolic links, so a link to a regular file is accepted.
    if (ec || !std::filesystem::is_regular_file(status)) {
        problem = ec ? "cannot read it" : "not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(MAX_BATTLE_BYTES + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets the end and fail flags, which is the usual case, so only
    // a bad stream or one that never opened counts as an error.
    if (in.bad() || !in.is_open()) {
        problem = "cannot read it";
        return false;
    }
    // One byte more than the board takes tells a file that is too big.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return true;
}

/// Sends one file and waits for its verdict; prints one line; true when verified.
bool submitOne(const std::string& board, const std::string& name, const std::string& file) {
    std::string bytes, problem;
    if (!readBattle(file, bytes, problem)) {
        std::printf("%s: not sent: %s\n", file.c_str(), problem.c_str());
        return false;
    }
    if (bytes.size() > MAX_BATTLE_BYTES) {
        std::printf("%s: not sent: larger than a board takes (64 KB)\n", file.c_str());
        return false;
    }
    HTTP_ANSWER a = request(board + "/api/battles?name=" + escaped(name), &bytes);
    // Only 202 means the battle was queued for checking; any other status is reported as not sent.
    if (!a.bOk || a.nStatus != 202) {
        std::string why = a.bOk ? boardError(a) : "cannot reach " + board + ": " + a.strError;
        // The waiting time is added only when the board's message does not already contain "try",
        // to avoid giving the advice twice.
        if (!a.strRetryAfter.empty() && why.find("try") == std::string::npos)
            why += " (try again in " + a.strRetryAfter + " s)";
        std::printf("%s: not sent: %s\n", file.c_str(), why.c_str());
        return false;
    }
    nlohmann::json battle = nlohmann::json::parse(a.strBody, nullptr, false);
    if (!battle.is_object() || !battle.contains("id") || !battle["id"].is_number_integer()) {
        std::printf("%s: sent, but the board's answer is not one\n", file.c_str());
        return false;
    }
    const std::string address =
        board + "/api/battles/" + std::to_string(battle["id"].get<long long>());
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(VERDICT_WAIT_SECONDS);
    // Polls about every quarter of a second until the state is final. A failed or unreadable poll
    // keeps the last good answer and tries again, so a short outage does not end the wait. The
    // deadline is tested only between requests, each of which may take up to 60 seconds, so the
    // real wait can exceed 300 seconds.
    while (battle.value("state", "") != "verified" && battle.value("state", "") != "refused") {
        if (std::chrono::steady_clock::now() > deadline) {
            std::printf("%s: sent, still waiting for its check: %s\n", file.c_str(),
                        address.c_str());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        a = request(address, nullptr);
        if (a.bOk && a.nStatus == 200) {
            nlohmann::json j = nlohmann::json::parse(a.strBody, nullptr, false);
            if (j.is_object())
                battle = j;
        }
    }
    // The loop ends only with one of the two final states, so whatever is not refused here is
    // verified.
    if (battle["state"] == "refused") {
        std::printf("%s: refused: %s\n", file.c_str(), battle.value("reason", "").c_str());
        return false;
    }
    std::printf("%s: verified, score %lld (mission %d, fighter %d): %s\n", file.c_str(),
                battle.value("score", 0LL), battle.value("mission", 0), battle.value("fighter", 0),
                address.c_str());
    return true;
}

int submit(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    std::string board, name;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--submit") {
            // Takes every argument up to the next one starting with "--". In "--submit a b --board
            // U --name N" the files are a and b. The index moves along, so the outer loop
            // continues after the last file.
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
                files.push_back(args[++i]);
        } else if ((arg == "--board" || arg == "--name") && i + 1 < args.size())
            (arg == "--board" ? board : name) = args[++i];
        else {
            std::fprintf(stderr,
                         "korvanta: --submit takes only files, --board URL and --name NAME, "
                         "not %s\n",
                         arg.c_str());
            return 2;
        }
    }
    if (files.empty() || board.empty() || name.empty()) {
        std::fprintf(stderr, "korvanta: --submit needs files, --board URL and --name NAME\n");
        return 2;
    }
    // The API paths appended later begin with a slash, so trailing ones are dropped to avoid a
    // double slash.
    while (!board.empty() && board.back() == '/')
        board.pop_back();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    bool all = true;
    for (const std::string& f : files) {
        // submitOne stands on the left of && so that it runs for every file, even after an earlier
        // one has failed.
        all = submitOne(board, name, f) && all;
        // Checking a file can take minutes, so each verdict is pushed out at once, even when the
        // output is a pipe.
        std::fflush(stdout);
    }
    curl_global_cleanup();
    return all ? 0 : 1;
}

/// A watch link (".../play/?watch=/api/battles/7/replay") names the battle's
/// own address relative to the board; any other address is the battle's.
std::string battleAddress(const std::string& url) {
    // Every failure along the way returns `url` unchanged, leaving it to the request to report
    // what is wrong.
    CurlPtr<CURLU> u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return url;
    char* raw = nullptr;
    if (curl_url_get(u.get(), CURLUPART_QUERY, &raw, 0) != CURLUE_OK)
        return url;
    CurlPtr<char> query(raw);
    std::string watch;
    std::istringstream parts(query.get());
    // Splits the query at each '&'. If the key appears more than once, the last one wins.
    for (std::string part; std::getline(parts, part, '&');)
        if (part.rfind("watch=", 0) == 0)
            watch = part.substr(6);
    if (watch.empty())
        return url;
    int length = 0;
    // The value is decoded only after the split, so an encoded '&' inside it does not cut it
    // short.
    CurlPtr<char> decoded(
        curl_easy_unescape(nullptr, watch.c_str(), static_cast<int>(watch.size()), &length));
    // Relative to the page's address, as the browser reads it.
    if (!decoded || curl_url_set(u.get(), CURLUPART_URL, std::string(decoded.get(), length).c_str(),
                                 0) != CURLUE_OK)
        return url;
    // The handle now holds the combined address: a page at /play/ with watch=/api/battles/7/replay
    // gives /api/battles/7/replay on the same host.
    char* resolved = nullptr;
    if (curl_url_get(u.get(), CURLUPART_URL, &resolved, 0) != CURLUE_OK)
        return url;
    CurlPtr<char> keep(resolved);
    // The returned string is built before `keep` frees the buffer.
    return resolved;
}

bool download(const std::string& url, std::string& path, std::string& error) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::string address = battleAddress(url);
    const HTTP_ANSWER a = request(address, nullptr);
    curl_global_cleanup();
    if (!a.bOk || a.nStatus != 200) {
        error = "cannot fetch " + address + ": " + (a.bOk ? boardError(a) : a.strError);
        return false;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/korvanta-watch-XXXXXX.kvr";
    // Creates and opens a new file under a unique name, replacing the X's in `name`. The 4 is the
    // length of the ".kvr" suffix that must stay as it is.
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0) {
        error = "cannot keep the fetched battle in " + name;
        return false;
    }
    // A partial write counts as a failure too.
    const bool written =
        ::write(fd, a.strBody.data(), a.strBody.size()) == static_cast<ssize_t>(a.strBody.size());
    ::close(fd);
    // Set before the result is checked, so that the caller learns the name of an incomplete file
    // and CFetchedReplay can delete it.
    path = name;
    if (!written) {
        error = "cannot keep the fetched battle in " + name;
        return false;
    }
    return true;
}

// Filled by position, so the order must match the members of BOARD_MODULE.
const BOARD_MODULE TABLE = {submit, download};

} // namespace

// C linkage keeps the name unmangled, so the loader can find it by its plain text. The table is
// static and stays valid while the module is loaded.
extern "C" const BOARD_MODULE* korvantaBoardModule() {
    return &TABLE;
}
