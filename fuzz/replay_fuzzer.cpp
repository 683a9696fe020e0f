// The replay reader under libFuzzer. The input is a replay's payload as it
// lies unpacked (the set-up, the step count, the end and the records), its
// first byte choosing the format; the fuzzer packs it and puts a valid frame
// and checksum around it, so every mutation reaches the checks of the
// set-up, the sizes, each record's values and steps, and the hashes and end
// a verdict needs, instead of stopping at the checksum. A file that passes
// is read to its last record, as a playback reads it.

#include "replay/ReplayFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint16_t format = (data[0] & 1) ? REPLAY_FORMAT : REPLAY_FORMAT_LEFT_AT_LAST_STEP;
    const std::string payload(reinterpret_cast<const char*>(data) + 1, size - 1);
    REPLAY replay;
    std::string error;
    if (!decodeReplay(frameReplayPayload(payload, gameVersion(), format), replay, error)) {
        if (error.empty() || error.find('\n') != std::string::npos)
            __builtin_trap(); // a refusal is one line
        return 0;
    }
    size_t records = 0;
    uint32_t step = 0;
    for (CReplayCursor c(replay.records); const REPLAY_RECORD* r = c.current(); c.advance()) {
        if (r->nStep < step || r->nStep > replay.nSteps)
            __builtin_trap(); // the checks let through what a playback cannot take
        step = r->nStep;
        ++records;
    }
    if (records != replay.records.size() || replay.nSteps > MAX_REPLAY_STEPS)
        __builtin_trap();
    // What passed is written back as a file that passes again.
    REPLAY again;
    if (!decodeReplay(encodeReplay(replay), again, error) ||
        again.records.bytes() != replay.records.bytes())
        __builtin_trap();
    return 0;
}
