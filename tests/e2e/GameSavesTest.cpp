// What a game keeps in the browser is the player's: the caption's cache clearing takes what
// the engine fetched, never what a page stored itself, and the close's restart keeps it too.
#include "OwnGamePage.h"

namespace game_window_test {
namespace {

// Reads every kind of save a game keeps (local and session storage, IndexedDB, Cache
// Storage, a service worker's registration) and reports what it found; then saves in each.
// Its script comes from the HTTP cache when nothing cleared it.
constexpr const char* kSavingGame = R"(<!doctype html><meta charset=utf-8><title>Varnholt - saves</title>
<script src="/asset.js"></script>
<script>
function report(query) { return fetch('/log?' + query, {cache: 'no-store'}).catch(function () {}); }
function database() {
  return new Promise(function (done, failed) {
    var open = indexedDB.open('saves', 1);
    open.onupgradeneeded = function () { open.result.createObjectStore('slots'); };
    open.onsuccess = function () { done(open.result); };
    open.onerror = function () { failed(open.error); };
  });
}
function slot(mode, value) {
  return database().then(function (db) {
    return new Promise(function (done, failed) {
      var store = db.transaction('slots', mode).objectStore('slots');
      var request = value === undefined ? store.get('slot1') : store.put(value, 'slot1');
      request.onsuccess = function () { done(request.result); };
      request.onerror = function () { failed(request.error); };
    });
  });
}
function workers() {
  if (!navigator.serviceWorker) return Promise.resolve('unavailable');
  return navigator.serviceWorker.getRegistrations().then(function (found) { return found.length ? 'present' : 'absent'; });
}
function settle(promise) { return promise.then(function (v) { return v || 'absent'; }, function (e) { return 'error:' + e; }); }
Promise.all([
  settle(Promise.resolve(localStorage.getItem('save'))),
  settle(Promise.resolve(sessionStorage.getItem('save'))),
  settle(slot('readonly')),
  settle(caches.open('saves').then(function (c) { return c.match('/saved-level'); })
                            .then(function (r) { return r ? r.text() : null; })),
  settle(workers()),
]).then(function (found) {
  var names = ['local', 'session', 'indexeddb', 'cachestorage', 'worker'];
  return report('saves=1&asset=' + (window.assetLoaded ? 'yes' : 'no') + '&' + names.map(function (n, i) {
    return n + '=' + encodeURIComponent(found[i]);
  }).join('&'));
}).then(function () {
  localStorage.setItem('save', 'level7');
  sessionStorage.setItem('save', 'level7');
  return Promise.all([
    slot('readwrite', 'level7'),
    caches.open('saves').then(function (c) { return c.put('/saved-level', new Response('level7')); }),
    navigator.serviceWorker ? navigator.serviceWorker.register('/worker.js') : null,
  ]);
}).then(function () { report('written=1'); }, function (e) { report('written=' + encodeURIComponent(e)); });
</script>)";

class GameSaves : protected OwnPages, public GameWindow {
protected:
    GameSaves() : OwnPages("game-saves"), GameWindow(pages.Path()) {}

    void Play() {
        pages.WriteFile("game.html", kSavingGame);
        pages.WriteFile("asset.js", "window.assetLoaded = true;\n");
        pages.WriteFile("worker.js", "self.addEventListener('install', function () { self.skipWaiting(); });\n");
        WriteStartPage();
        Start("page=" + portal.Url("/start.html"));
        WaitForGameWindow();
    }

    // The count-th report of what the page found, once it has saved again after it.
    std::optional<RequestRecord> Saves(size_t count) {
        const auto found = WaitForLog("saves", count, 60s);
        if (found && !WaitForLog("written", count, 60s)) {
            ADD_FAILURE() << "the page could not save; " << Diagnostics();
        }
        return found;
    }
};

::testing::AssertionResult Found(const std::optional<RequestRecord>& report, const std::string& expected,
                                 const std::vector<std::string>& kinds) {
    if (!report) return ::testing::AssertionFailure() << "no report";
    for (const auto& kind : kinds) {
        if (report->QueryValue(kind) != expected) {
            return ::testing::AssertionFailure() << kind << " is '" << report->QueryValue(kind).value_or("(none)")
                                                 << "', not '" << expected << "'; report: " << report->query;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(GameSaves, ClearingTheCacheFetchesTheGameAgainAndKeepsItsSavesAcrossTheRestart) {
    ASSERT_NO_FATAL_FAILURE(Play());
    const auto first = Saves(1);
    ASSERT_TRUE(Found(first, "absent", {"local", "session", "indexeddb", "cachestorage"})) << Diagnostics();
    ASSERT_NE(first->QueryValue("worker"), "unavailable") << "this engine has no service workers";
    EXPECT_EQ(first->QueryValue("asset"), "yes");
    ASSERT_EQ(portal.CountRequests("/asset.js"), 1u) << Diagnostics();

    // Loaded again, the page finds its saves and takes its script from the cache.
    const auto secondLoad = std::filesystem::file_time_type::clock::now();
    ClickCaptionButton(caption::kReload);
    EXPECT_TRUE(Found(Saves(2), "level7", {"local", "session", "indexeddb", "cachestorage"})) << Diagnostics();
    EXPECT_EQ(portal.CountRequests("/asset.js"), 1u) << "the script did not come from the cache";

    // Cleared, the game is fetched again and its saves are all there. The engine writes what
    // a load took from its cache back a moment later: a clear before that would find it again.
    ASSERT_TRUE(WaitForCacheWrittenSince(secondLoad)) << Diagnostics();
    ClickCaptionButton(caption::kClearCache);
    ASSERT_TRUE(Answer("清理提示", "alt+y")) << "no cache question; " << Diagnostics();
    ASSERT_TRUE(Answer("orvex-client", "Return")) << "no completion message; " << Diagnostics();
    ClickCaptionButton(caption::kReload);
    const auto cleared = Saves(3);
    EXPECT_TRUE(Found(cleared, "level7", {"local", "session", "indexeddb", "cachestorage"})) << Diagnostics();
    EXPECT_TRUE(Found(cleared, "present", {"worker"})) << Diagnostics();
    EXPECT_EQ(portal.CountRequests("/asset.js"), 2u) << "the cache was not cleared; " << Diagnostics();

    // The restart that closing performs keeps them as well.
    ASSERT_TRUE(display.ClickAt(caption::kClose.Centre(area)));
    ASSERT_TRUE(Answer("关闭提示", "alt+y")) << "no close question; " << Diagnostics();
    ASSERT_TRUE(install->WaitForExit(30s).has_value()) << Diagnostics();
    const auto restarted = install->GuardOtherInstances(30s);
    ASSERT_EQ(restarted.size(), 1u) << Diagnostics();
    const auto afterRestart = Saves(4);
    EXPECT_TRUE(Found(afterRestart, "level7", {"local", "indexeddb", "cachestorage"})) << Diagnostics();
    EXPECT_TRUE(Found(afterRestart, "present", {"worker"})) << Diagnostics();
    EXPECT_TRUE(Found(afterRestart, "absent", {"session"})) << Diagnostics();
}

}  // namespace
}  // namespace game_window_test
