// Hands the page to its service worker (service-worker.js), which keeps the page's files for visits
// without a network. Where the browser has no service workers, or the page comes from the disk or
// over plain HTTP from another machine, nothing is registered and the page works as it always did.
(function keepPageForOffline() {
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;

  // A host that no longer serves the worker (a copy of the page made without it) would otherwise be
  // shadowed for ever by the build the old worker keeps: let that worker go. The page goes on with
  // the files it has; the next visit loads from the host.
  async function releaseWhenWorkerGone() {
    const reply = await fetch('service-worker.js', {cache: 'no-store'}).catch(() => null);
    if (!reply || reply.status !== 404) return;  // offline, or some other trouble: keep the copy
    // Only this folder's worker: one of a page higher up the host is not ours to drop.
    const registration = await navigator.serviceWorker.getRegistration();
    if (registration && registration.scope === new URL('./', location.href).href) {
      console.warn('Splinora: the host no longer serves service-worker.js; the kept copy of the page goes');
      await registration.unregister();
    }
  }

  // register() alone does not fetch the worker again when one is registered already; update() does,
  // and fails when the host no longer has it (or is out of reach).
  function register() {
    navigator.serviceWorker.register('service-worker.js')
      .then(registration => registration.update())
      .catch(() => releaseWhenWorkerGone());
  }
  // After the page has loaded: on a first visit the worker's own downloads wait for the program's.
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register);
})();
