// replay_seed: turns replay files into seeds of the replay fuzzer's corpus:
// a byte for the format (odd: the newest, even: the first) and the payload
// as it lies unpacked.
//
//   replay_seed IN.kvr OUT

#include "replay/ReplayFile.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: replay_seed IN.kvr OUT\n");
        return 2;
    }
    REPLAY replay;
    std::string error;
    if (!readReplayFile(argv[1], replay, error)) {
        std::fprintf(stderr, "replay_seed: %s\n", error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << static_cast<char>(replay.nFormat == REPLAY_FORMAT ? 1 : 0) << replayPayload(replay);
    return out ? 0 : 1;
}
