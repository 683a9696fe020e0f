#pragma once
// The one source of random numbers: the standard 48-bit linear congruential
// generator of the C library's lrand48 / srand48, computed here so its state
// can be read and set (replays restore it and hash it) and so every platform
// draws the same sequence. A seed replays a whole mission's draws (wave
// paths, drops, boss choices).

#include <cstdint>

namespace CommonUtil {

/// Seeds the generator as srand48 does; the main menu passes the wall clock
/// at each set-up.
void setRandomSeed(long seed);

/// Uniform r = lrand48() / 2^31 in single precision: in [0, 1], and exactly
/// 1.0 only when the largest draws round up.
float getRandom();

/// Integer part of (n x r): 0 to n - 1, and n only when r is exactly 1.
int getRandomIndex(int n);

/// A raw draw, 0 to 2^31 - 1, for code that wants whole numbers directly.
long getRandomInt();

/// The generator's whole state, 48 bits.
uint64_t getRandomState();
/// Puts the generator in a state read before; bits above 48 are dropped.
void setRandomState(uint64_t state);

} // namespace CommonUtil
