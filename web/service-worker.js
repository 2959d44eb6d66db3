// Keeps the game's files for play with no network. One build's files are
// kept together under a name of that build's own, each checked against its
// SHA-256 as it is fetched, so the kept files are all of one build or none:
// a new build's worker keeps its files beside the old ones, takes over only
// once no page runs the old build, and then drops the old files. A page
// never runs an old varkelo.wasm with a new varkelo.data.
'use strict';
// The build's files and their SHA-256, and the build's name made from them:
// written in by scripts/build-web.sh.
const buildFiles = {};
const buildName = 'unbuilt';
const keptName = 'varkelo-' + buildName;

function hex(buffer) {
  return [...new Uint8Array(buffer)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

async function keepBuild() {
  const kept = await caches.open(keptName);
  try {
    for (const [name, digest] of Object.entries(buildFiles)) {
      // Fetched whole from the server, past the browser's cache (whose copy,
      // or the server's answer that it is still good, may be an older
      // build's), and kept only when it is this build's.
      const response = await fetch(name, { cache: 'reload' });
      if (!response.ok) throw new Error(`${name}: ${response.status}`);
      const body = await response.arrayBuffer();
      if (hex(await crypto.subtle.digest('SHA-256', body)) !== digest) {
        throw new Error(`${name} is not of build ${buildName}`);
      }
      const type = response.headers.get('Content-Type');
      await kept.put(name, new Response(body, { headers: type ? { 'Content-Type': type } : {} }));
    }
  } catch (error) {
    // Nothing of a build kept in part; the browser tries again later.
    await caches.delete(keptName);
    throw error;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(keepBuild());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith('varkelo-') && name !== keptName)
    .map((name) => caches.delete(name)))));
});

// The page and its files from the kept build; anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(keptName).then(async (kept) => {
    const hit = (await kept.match(request, { ignoreSearch: true })) ||
      (request.mode === 'navigate' ? await kept.match('index.html') : undefined);
    return hit || fetch(request);
  }));
});
