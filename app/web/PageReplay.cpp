/*
 * Fetches a recorded battle, plays it without drawing and hands the outcome to the page, and makes
 * the path for a new recording. The request returns at once; its success or failure callback runs
 * later, and both end in the same report step. The name travels as a heap string, which the
 * callback that runs takes over and frees.
 */
#include "app/web/PageReplay.h"

#include "app/ReplayRun.h"
#include "app/web/PageStatus.h"

#include <emscripten/emscripten.h>

#include <filesystem>
#include <memory>
#include <sstream>

namespace {

/// Beside the page on the server, and in the page's own file system.
constexpr const char* REPLAY_FOLDER = "replays/";

// Newlines at the end are dropped first, so "a\nb\n\n" gives "b"; text of newlines alone gives an
// empty string.
std::string lastLine(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text.substr(text.rfind('\n') + 1); // npos + 1: from the start
}

void report(const std::string& name, int code, const std::string& output, double playMs) {
    const std::string verdict = lastLine(output);
    showPageReport(verdict, output);
    publishReplayOutcome(name, code, verdict, playMs);
}

void fetched(unsigned, void* arg, void* data, unsigned size) {
    const std::unique_ptr<std::string> name(static_cast<std::string*>(arg));
    REPLAY replay;
    std::string error;
    std::ostringstream out;
    // Stands unless decoding succeeds, when the playback's own code replaces it.
    int code = REPLAY_UNREADABLE;
    const double start = emscripten_get_now();
    if (decodeReplay(std::string(static_cast<const char*>(data), size), replay, error))
        code = playReplayHeadless(replay, nullptr, out);
    else
        out << "korvanta: " << REPLAY_FOLDER << *name << ": " << error << '\n';
    report(*name, code, out.str(), emscripten_get_now() - start);
}

void notFetched(unsigned, void* arg, int status, const char* statusText) {
    const std::unique_ptr<std::string> name(static_cast<std::string*>(arg));
    std::ostringstream out;
    out << "korvanta: " << REPLAY_FOLDER << *name << ": cannot be fetched (HTTP " << status
        << (statusText && *statusText ? std::string(" ") + statusText : std::string()) << ")\n";
    report(*name, REPLAY_UNREADABLE, out.str(), 0);
}

} // namespace

void verifyReplayBesideThePage(const std::string& name) {
    const std::string url = REPLAY_FOLDER + name;
    showPageBusy("Verifying the recorded battle " + url + "…");
    // The 1 has emscripten free the downloaded buffer once the success callback returns, so that
    // callback copies the bytes into a string.
    emscripten_async_wget2_data(url.c_str(), "GET", "", new std::string(name), 1, fetched,
                                notFetched, nullptr);
}

std::string recordedReplayPath(const std::string& name) {
    const std::string folder = std::string("/") + REPLAY_FOLDER;
    // With an error code passed, a folder that cannot be made throws nothing here, and the path is
    // returned all the same.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder + name;
}
