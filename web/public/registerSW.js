// Registers the offline worker once the page has loaded. Where service workers cannot register
// (the desktop program's own scheme, private windows) the site simply works online, so a
// refusal is ignored.
if ('serviceWorker' in navigator) {
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('/sw.js', { scope: '/' }).catch(function () {});
  });
}
