// The page as an app: the service worker (web/service-worker.js) keeps the
// game's files, so that the page plays with no network after one visit, and
// the manifest (manifest.webmanifest) lets a phone put it on its home screen.
'use strict';
(function () {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  const say = (text) => { if (window.Module && Module.varkeloMessage) Module.varkeloMessage(text); };
  navigator.serviceWorker.register('service-worker.js').then((registration) => {
    // A new build kept while this page runs the old one starts with the next
    // opening of the game, once no page of the old build is open.
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      if (!worker || !navigator.serviceWorker.controller) return;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed') say('a new version of the game is kept: it starts when the game is next opened');
      });
    });
  }).catch((error) => console.warn(`the game cannot be kept for offline play: ${error.message}`));
})();
