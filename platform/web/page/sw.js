// Cubrik's service worker: keeps one version of the page's files so that the page opens and plays
// without the network. scripts/build-web writes this version's names in, so the worker's text
// changes with every version and the browser installs the next one at the visit after a change.
//
// A version's files live in a cache of their own, written only while that version installs and
// only once every file has arrived; the caches of other versions go when it takes over. The page
// itself (index.html, settings.json, the manifest) is asked of the network first and never
// written back from there: online a visit gets the newest page, whose content-hashed files are
// not this version's and go to the network too; offline it gets this version's page with this
// version's files. So a visit never mixes two versions. The hashed files never change under
// their name and come from the cache first. Nothing else (the backend's API) is touched.
"use strict";

const PAGE = /*CUBRIK_VERSION*/null || { version: "dev", shell: [], hashed: [], lazy: [], named: [] };
const CACHE = "cubrik-" + PAGE.version;
const scope = new URL(self.registration.scope);
const address = function (name) { return new URL(name, scope).href; };
const front = address("./");
// index.html is kept as the page's own address, which is how a visit asks for it.
const keyOf = function (href) { return href === address("index.html") ? front : href; };
const shell = new Set(PAGE.shell.map(function (name) { return keyOf(address(name)); }));
const hashed = new Set(PAGE.hashed.concat(PAGE.lazy).map(address));

const fetchWhole = function (name, fresh) {
  return fetch(new Request(address(name), { cache: fresh ? "no-cache" : "default", credentials: "same-origin" }))
    .then(function (reply) {
      if (!reply.ok) throw new Error(name + ": " + reply.status);
      return reply;
    });
};

self.addEventListener("install", function (event) {
  event.waitUntil(Promise.all(PAGE.shell.map(function (name) { return fetchWhole(name, true); })
    .concat(PAGE.hashed.map(function (name) { return fetchWhole(name, false); })))
    .then(function (replies) {
      // The deployment may have changed since this worker's text was fetched: its index.html
      // must name this version's files, or this version is not installed at all.
      return replies[PAGE.shell.indexOf("index.html")].clone().text().then(function (index) {
        for (const name of PAGE.named) {
          if (index.indexOf(name) < 0) throw new Error("index.html is not version " + PAGE.version);
        }
        return caches.open(CACHE).then(function (cache) {
          return Promise.all(replies.map(function (reply, i) {
            const name = i < PAGE.shell.length ? PAGE.shell[i] : PAGE.hashed[i - PAGE.shell.length];
            return cache.put(keyOf(address(name)), reply);
          }));
        });
      });
    })
    .then(function () { return self.skipWaiting(); })
    .catch(function (error) {
      // A version half kept is no version: drop it and let the next visit try again.
      return caches.delete(CACHE).then(function () { throw error; });
    }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys()
    .then(function (names) {
      return Promise.all(names.filter(function (name) { return name.startsWith("cubrik-") && name !== CACHE; })
        .map(function (name) { return caches.delete(name); }));
    })
    .then(function () { return self.clients.claim(); }));
});

const kept = function (key) {
  return caches.open(CACHE).then(function (cache) { return cache.match(key); });
};

const fromNetworkFirst = function (request, key) {
  return fetch(request).catch(function (error) {
    return kept(key).then(function (reply) {
      if (reply) return reply;
      throw error;
    });
  });
};

const fromCacheFirst = function (request, key) {
  return kept(key).then(function (reply) {
    if (reply) return reply;
    return fetch(request).then(function (fetched) {
      // Only the full font comes here by design (fetched when a name needs it); it is this
      // version's as much as the rest.
      if (fetched.ok) {
        const copy = fetched.clone();
        caches.open(CACHE).then(function (cache) { return cache.put(key, copy); });
      }
      return fetched;
    });
  });
};

self.addEventListener("fetch", function (event) {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  url.search = "";
  url.hash = "";
  const key = keyOf(url.href);
  if (request.mode === "navigate" && key === front) {
    // The page with any query ("?region=oversea") is this version's index.html.
    event.respondWith(fromNetworkFirst(request, front));
  } else if (shell.has(key)) {
    event.respondWith(fromNetworkFirst(request, key));
  } else if (hashed.has(key)) {
    event.respondWith(fromCacheFirst(request, key));
  }
});
