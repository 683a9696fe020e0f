#pragma once
// The one source of random numbers: the C library's 48-bit generator, so a
// seed replays a whole mission's draws (wave paths, drops, boss choices).

namespace CommonUtil {

/// Seeds the generator; the main menu passes the wall clock at each set-up.
void setRandomSeed(long seed);

/// Uniform r = lrand48() / 2^31 in single precision: in [0, 1], and exactly
/// 1.0 only when the largest draws round up.
float getRandom();

/// Integer part of (n x r): 0 to n - 1, and n only when r is exactly 1.
int getRandomIndex(int n);

/// A raw draw, 0 to 2^31 - 1, for code that wants whole numbers directly.
long getRandomInt();

} // namespace CommonUtil
