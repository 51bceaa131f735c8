// The page's service worker: keeps every file of one build of the page, so that after one visit the
// page opens and runs with no network, and never hands a page files of two builds.
//
// web_service_worker.cmake writes it into the built page as service-worker.js, filling in the files
// it keeps with the SHA-256 of each, and the build's name, a hash of those and of this code. So every
// change to a kept file is a new worker script, which the browser installs beside the one it has.
//
// How two builds take turns, and why there is no skipWaiting and no clients.claim here:
// - A page asks for its files one after another, and some late: index.html, then the scripts, then
//   splinora.wasm, then data/font.bmp once the program starts, and the icons. Whoever answers the
//   first must answer the rest, or an old index.html meets a new splinora.js, or an old splinora.js a
//   splinora.wasm whose imports it does not provide.
// - Each worker answers only from its own build's cache. A page is answered by the worker that
//   controls it, and that stays the worker that answered its index.html, as long as no newer worker
//   takes pages over. skipWaiting would make a newer worker the controller of pages the old one
//   loaded, and clients.claim would hand it pages that no worker loaded, part way through loading:
//   both break the rule above, so neither is called.
// - So a newer worker installs (fills its cache, all files or none) and then waits until no page uses
//   the older one: every tab of the page closed or gone elsewhere. Only then does it become active
//   and delete the older build's cache, which by then no page can need. The first visit loads from
//   the network as it always did (nothing claims it); every later visit comes from the cache.
// - The price: reloading the only tab keeps the build it has (the browser asks for the new document
//   before the old one is gone, so the old worker is still in use); the new build comes the next time
//   the page is opened after its tabs were closed.
'use strict';

const BUILD = '@SPLINORA_BUILD@';
const KEPT = {  // path in the page's folder: SHA-256 of the file of this build
@SPLINORA_KEPT@};

// Caches are shared by the whole origin, where other copies of the page may live in other folders:
// each cache is named by the page's folder and the build, and only this folder's are deleted.
const SCOPE = self.registration.scope;
const CACHE_PREFIX = 'splinora ' + SCOPE + ' ';
const CACHE = CACHE_PREFIX + BUILD;

function keptUrl(path) {
  return new URL(path, SCOPE).href;
}

// The kept file a request asks for (the folder itself is index.html), or null for anything else.
function keptPath(url) {
  const asked = new URL(url);
  asked.search = '';
  asked.hash = '';
  if (!asked.href.startsWith(SCOPE)) return null;
  const path = asked.href.slice(SCOPE.length) || 'index.html';
  return Object.prototype.hasOwnProperty.call(KEPT, path) ? path : null;
}

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, b => b.toString(16).padStart(2, '0')).join('');
}

// A file of this build from the server, past the browser's HTTP cache; an error when the server does
// not give it or gives other bytes (a host part way through an upload, a proxy's stale copy), so
// that nothing of another build gets into this build's cache.
async function fetchKept(path) {
  const response = await fetch(new Request(keptUrl(path), {cache: 'reload'}));
  if (!response.ok) throw new Error(path + ': HTTP ' + response.status);
  const bytes = await response.arrayBuffer();
  if (await sha256(bytes) !== KEPT[path]) throw new Error(path + ': not the file of this build');
  // A new response from the bytes: a host that redirects (index.html to its folder, say) gives a
  // redirected response, which a browser refuses as the answer to a navigation. The body is decoded
  // already, so the length and encoding the server sent no longer apply.
  const headers = new Headers(response.headers);
  headers.delete('Content-Encoding');
  headers.delete('Content-Length');
  return new Response(bytes, {status: response.status, statusText: response.statusText, headers});
}

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const paths = Object.keys(KEPT);
    try {
      const responses = await Promise.all(paths.map(fetchKept));
      const cache = await caches.open(CACHE);
      await Promise.all(paths.map((path, i) => cache.put(keptUrl(path), responses[i])));
    } catch (error) {
      // A failed install leaves nothing behind; the active worker, if any, goes on with its build.
      await caches.delete(CACHE);
      throw error;
    }
  })());
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);
    }
  })());
});

async function answer(path) {
  const cache = await caches.open(CACHE);
  const kept = await cache.match(keptUrl(path));
  if (kept) return kept;
  // The cache was emptied behind the worker's back (the browser's tools for a site's data): fetch the
  // file again, and only if the server still has this build's bytes.
  const response = await fetchKept(path);
  await cache.put(keptUrl(path), response.clone());
  return response;
}

self.addEventListener('fetch', event => {
  if (event.request.method !== 'GET') return;
  const path = keptPath(event.request.url);
  if (path === null) return;  // not a file of the page: the network, as without a worker
  event.respondWith(answer(path));
});
