// Keeps the game's files in the browser, so after the first visit it starts
// without a network. The build stamps its version and file list in below; a
// new build installs a new cache and drops the old one.
"use strict";

const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "korvanta-" + VERSION;

// A refused install (the browser's storage full) leaves no half-filled cache
// behind; the page says so in one line and plays from the network.
self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(CACHE).then((cache) => cache.addAll(["./", ...FILES]))
      .then(() => self.skipWaiting(),
            (error) => caches.delete(CACHE).then(() => { throw error; })));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("korvanta-") && n !== CACHE)
                                         .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// Cached files first (the page's options in the address do not make another
// page); anything else, or a file not cached yet, from the network.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(event.request)));
});
