// Keeps the page playable without a network. Each build's files are cached whole under the build's
// hash, each checked against its content hash, so a half-fetched or mixed set is never kept; a page
// asks for every file under its own build, and is answered from that build only.
"use strict";
const BUILD = "__VELMORA_BUILD__";
const FILES = __VELMORA_FILES__;
const PREFIX = "velmora-";
// The build before this one stays while a page that loaded it may still be fetching.
const KEEP_BUILDS = 2;

async function digest(response) {
  const bytes = await response.clone().arrayBuffer();
  const hash = await crypto.subtle.digest("SHA-256", bytes);
  return Array.from(new Uint8Array(hash), (b) => b.toString(16).padStart(2, "0")).join("");
}

// One file of this build. The browser's HTTP cache often holds it already, from the page that just
// loaded it under the same address; a stale copy there fails its hash and is fetched again.
async function fetchChecked(name, hash) {
  const url = new URL(name, self.registration.scope);
  if (name !== "index.html") url.searchParams.set("build", BUILD);
  for (const mode of ["default", "reload"]) {
    const response = await fetch(url, { cache: mode });
    if (!response.ok) throw new Error(`${name}: the server answered ${response.status}`);
    if ((await digest(response)) === hash) return response;
  }
  // The server already holds another build: this worker's set cannot be made whole.
  throw new Error(`${name} is not the file of build ${BUILD}`);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(PREFIX + BUILD);
    await Promise.all(Object.entries(FILES).map(async ([name, hash]) => {
      await cache.put(name, await fetchChecked(name, hash));
    }));
    await self.skipWaiting();
  })().catch(async (e) => {
    await caches.delete(PREFIX + BUILD);
    throw e;
  }));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    const builds = (await caches.keys()).filter((key) => key.startsWith(PREFIX) && key !== PREFIX + BUILD);
    await Promise.all(builds.slice(0, Math.max(0, builds.length - (KEEP_BUILDS - 1))).map((key) => caches.delete(key)));
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = request.mode === "navigate" ? "index.html" : url.pathname.slice(scope.pathname.length);
  if (!(name in FILES)) return;
  const build = request.mode === "navigate" ? BUILD : url.searchParams.get("build") ?? BUILD;
  // Opening a cache would create it; matching in one by name does not.
  event.respondWith(caches.match(name, { cacheName: PREFIX + build }).then((cached) => cached ?? fetch(request)));
});
