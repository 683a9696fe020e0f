#pragma once
// The board as a web page, written on the server: per mission its best
// battles, filtered by fighter, with a link to watch each. Every outside text
// is escaped; the page holds no script of its own but the board's file.

#include "board/Store.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace board {

struct PageView {
    int mission = 1;
    int fighter = 0; ///< 0: every fighter
    bool pilot = false;
    int firstRank = 1; ///< the rank of the first row
    std::vector<Battle> battles;
    std::optional<std::string> next; ///< the cursor of the next page
};

std::string boardPage(const PageView& view);

/// `text` safe inside an HTML element or a quoted attribute.
std::string escapeHtml(std::string_view text);
/// `text` safe as one value of a URL query.
std::string encodeQueryValue(std::string_view text);
/// Unix milliseconds as "YYYY-MM-DDTHH:MM:SSZ".
std::string isoTime(int64_t unixMs);
/// The page's cursor for the row after `battle`: "SCORE.ID".
std::string cursorAfter(const Battle& battle);
/// Reads a cursor; nothing when it is not one.
std::optional<std::pair<int64_t, int64_t>> parseCursor(std::string_view text);

} // namespace board
