/*
 * Builds the scoreboard page as one HTML string from a PageView, and supplies the text helpers it
 * rests on. boardPage writes the filter tabs, then a table or an empty notice, then a link to the
 * next page if there is a cursor. Links are first put together as plain addresses with their query
 * values encoded, and are escaped for HTML only when placed in an attribute; keep that order.
 * cursorAfter and parseCursor are the two ends of the paging cursor that such a link carries.
 */
#include "board/BoardPage.h"

#include <charconv>
#include <ctime>

namespace board {

// Works in a single pass over the input, so the ampersands it adds are not escaped again: "a<b"
// becomes "a&lt;b". Calling it twice on the same text would escape them.
std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string encodeQueryValue(std::string_view text) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Plain char may be signed; without this cast a byte above 127 could shift to a negative
        // index into HEX. The UTF-8 bytes C3 A9 come out as "%C3%A9".
        const auto u = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain)
            out += c;
        else {
            out += '%';
            out += HEX[u >> 4];
            out += HEX[u & 15];
        }
    }
    return out;
}

std::string isoTime(int64_t unixMs) {
    // Whole seconds only: 1500 ms becomes second 1, printed as 1970-01-01T00:00:01Z.
    const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
    std::tm utc{};
    // The _r form fills our own struct, where gmtime would share one buffer between threads.
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The id tells apart battles with equal scores. Score 1200 and id 57 give "1200.57", which
// parseCursor reads back as the pair (1200, 57).
std::string cursorAfter(const Battle& battle) {
    return std::to_string(battle.verdict.score) + "." + std::to_string(battle.id);
}

std::optional<std::pair<int64_t, int64_t>> parseCursor(std::string_view text) {
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    int64_t score = 0, id = 0;
    const char* end = text.data() + dot;
    auto [p1, e1] = std::from_chars(text.data(), end, score);
    // When the dot is the last character this range is empty, which from_chars reports as an
    // error, so "1200." is refused.
    auto [p2, e2] = std::from_chars(end + 1, text.data() + text.size(), id);
    // Both halves must be used up to their ends: "12x.3" and "1.2.3" are refused, as is a number
    // too large for 64 bits. A negative score is accepted.
    if (e1 != std::errc() || p1 != end || e2 != std::errc() || p2 != text.data() + text.size())
        return std::nullopt;
    return std::make_pair(score, id);
}

namespace {

/// The page address for a mission, fighter and list, with an optional cursor.
std::string pageLink(int mission, int fighter, bool pilot, const std::string& after = {},
                     int firstRank = 1) {
    // The address is returned unescaped, with bare ampersands; whoever puts it into HTML must
    // escape it. Fighter 0 and the players' list are expressed by leaving their parameter out.
    std::string link = "/?mission=" + std::to_string(mission);
    if (fighter)
        link += "&fighter=" + std::to_string(fighter);
    if (pilot)
        link += "&pilot=1";
    // The cursor does not tell how many rows came before it, so the rank travels beside it, as in
    // "&after=1200.57&rank=51".
    if (!after.empty())
        link += "&after=" + encodeQueryValue(after) + "&rank=" + std::to_string(firstRank);
    return link;
}

// The link's "&" must become "&amp;" inside the attribute; the browser turns it back when it
// follows the link.
void appendTab(std::string& html, const std::string& link, const std::string& label, bool current) {
    html += "<a href=\"" + escapeHtml(link) + "\"";
    if (current)
        html += " aria-current=\"page\"";
    html += ">" + escapeHtml(label) + "</a>";
}

} // namespace

std::string boardPage(const PageView& v) {
    std::string html = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Korvanta scoreboard</title>
<link rel="stylesheet" href="/board.css">
<script src="/board.js" defer></script>
</head>
<body>
<header><h1>Korvanta scoreboard</h1><a class="play" href="/play/">Play</a></header>
<p class="note">Every score here was recomputed by the game itself from the battle's replay.</p>
<nav class="missions" aria-label="Mission">)";
    // Each tab changes one filter and keeps the other two. No cursor is passed, so switching
    // starts again at the first page, as a cursor belongs to the list it came from.
    for (int m = 1; m <= 8; ++m)
        appendTab(html, pageLink(m, v.fighter, v.pilot), "Mission " + std::to_string(m),
                  m == v.mission);
    html += "</nav>\n<nav class=\"fighters\" aria-label=\"Fighter\">";
    appendTab(html, pageLink(v.mission, 0, v.pilot), "Every fighter", v.fighter == 0);
    for (int f = 1; f <= 6; ++f)
        appendTab(html, pageLink(v.mission, f, v.pilot), "Fighter " + std::to_string(f),
                  f == v.fighter);
    html += "</nav>\n<nav class=\"lists\" aria-label=\"Pilots\">";
    appendTab(html, pageLink(v.mission, v.fighter, false), "Players", !v.pilot);
    appendTab(html, pageLink(v.mission, v.fighter, true), "Autoplay pilot", v.pilot);
    html += "</nav>\n<main>\n<h2>Mission " + std::to_string(v.mission) +
            (v.fighter ? ", fighter " + std::to_string(v.fighter) : std::string()) +
            (v.pilot ? ", flown by the autoplay pilot" : std::string()) + "</h2>\n";
    if (v.battles.empty())
        html += "<p class=\"empty\">No verified battles yet.</p>\n";
    else {
        html += "<table>\n<thead><tr><th>#</th><th>Name</th><th>Score</th><th>Fighter</th>"
                "<th>Date</th><th></th></tr></thead>\n<tbody>\n";
        // Ranks are counted on from the page's first row, not stored with a battle: 50 rows from
        // rank 51 show 51 to 100, and the link below then carries rank 101.
        int rank = v.firstRank;
        for (const Battle& b : v.battles) {
            // This path becomes a query value of the watch link, so its slashes are encoded there:
            // "/api/battles/57/replay" turns into "%2Fapi%2Fbattles%2F57%2Freplay".
            const std::string replay = "/api/battles/" + std::to_string(b.id) + "/replay";
            html +=
                "<tr><td>" + std::to_string(rank++) + "</td><td class=\"name\">" +
                escapeHtml(b.name) + "</td><td class=\"score\">" + std::to_string(b.verdict.score) +
                "</td><td>" + std::to_string(b.verdict.fighter) + "</td><td><time datetime=\"" +
                isoTime(b.submittedMs) + "\">" + isoTime(b.submittedMs).substr(0, 10) +
                "</time></td><td><a href=\"" +
                escapeHtml("/play/?watch=" + encodeQueryValue(replay)) + "\">watch</a></td></tr>\n";
        }
        html += "</tbody>\n</table>\n";
    }
    // The cursor alone decides whether there is a further page; the number of rows is used just to
    // work out the next rank.
    if (v.next)
        html += "<p class=\"more\"><a href=\"" +
                escapeHtml(pageLink(v.mission, v.fighter, v.pilot, *v.next,
                                    v.firstRank + static_cast<int>(v.battles.size()))) +
                "\">More</a></p>\n";
    // In a raw literal the backslash in the name pattern reaches the browser unchanged. A closing
    // parenthesis followed directly by a double quote would end the literal early.
    html += R"(</main>
<section id="submitting" hidden>
<h2>Your battles on the board</h2>
<p>Battles you keep in <a href="/play/">the game</a> on this browser are sent here to be verified.</p>
<label>Name <input id="board-name" maxlength="24" pattern="[A-Za-z0-9 _\-]{1,24}" autocomplete="nickname"></label>
<label><input type="checkbox" id="board-submit"> Send my battles</label>
<p id="board-status" role="status"></p>
</section>
</body>
</html>
)";
    return html;
}

} // namespace board
