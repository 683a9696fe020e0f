#pragma once
// The board's addresses: the API (submit, look up, rank), the page and the
// browser build of the game under /play/.

#include "board/HttpServer.h"
#include "board/ListingCache.h"
#include "board/RateLimiter.h"
#include "board/Store.h"
#include "board/VerifyPool.h"

#include <string>

namespace board {

struct BoardSettings {
    int submitsPerMinute = 10; ///< per client address; 0: no limit
    int64_t queueLimit = 1000; ///< battles waiting for their check; beyond it, 503
    std::string siteDir;       ///< the browser build served under /play/; empty: none
};

class BoardApi {
public:
    /// `listings` keeps the rankings' answers; the checkers clear it when they list a battle.
    BoardApi(Store& store, VerifyPool& pool, ListingCache& listings, const BoardSettings& settings);
    /// Adds every route to `server`; false when the site folder cannot be served.
    bool install(HttpServer& server);

private:
    void submit(const httplib::Request& req, httplib::Response& res,
                const httplib::ContentReader& reader);
    /// The checks that need no body; false with the answer in `res` when it
    /// is refused. `count` books the submission against the client's limit.
    bool admit(const httplib::Request& req, httplib::Response& res, bool count);
    void battle(const httplib::Request& req, httplib::Response& res);
    void replay(const httplib::Request& req, httplib::Response& res);
    void scores(const httplib::Request& req, httplib::Response& res);
    void page(const httplib::Request& req, httplib::Response& res);

    Store& m_store;
    VerifyPool& m_pool;
    ListingCache& m_listings;
    BoardSettings m_settings;
    RateLimiter m_limiter;
};

} // namespace board
