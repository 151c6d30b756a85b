// Runs in the desktop program's window before any page script: hands the page's same-origin
// /api/ requests to the program (command `api_proxy`), which sends them to the service with its
// own HTTP client and cookie jar. Any other request goes through the web view's own fetch.
(() => {
  'use strict';

  const handler = window.webkit?.messageHandlers?.vespane;
  if (location.protocol !== 'vespane:' || location.host !== 'localhost' || !handler) return;
  if (window.__VESPANE_API_PROXY__) return;
  window.__VESPANE_API_PROXY__ = true;

  // The command bridge; the program refuses every command but `api_proxy`. A call given an id
  // can be cancelled by it: the program then ends its work, and the call rejects.
  const bridge = Object.freeze({
    invoke(command, args, id) {
      const call = { command: String(command), args: args ?? {} };
      if (id !== undefined) call.id = String(id);
      return handler.postMessage(JSON.stringify(call)).then((text) => JSON.parse(text));
    },
    cancel(id) {
      return handler.postMessage(JSON.stringify({ cancel: String(id) })).then(() => undefined);
    },
  });
  Object.defineProperty(window, '__VESPANE__', { value: bridge });

  const nativeFetch = window.fetch.bind(window);
  const bodilessStatuses = new Set([204, 205, 304]);

  const isBridged = (url) =>
    url.protocol === location.protocol &&
    url.host === location.host &&
    url.pathname.startsWith('/api/');

  async function sendThroughProgram(request, url) {
    const method = request.method;
    let body = null;
    if (method !== 'GET' && method !== 'HEAD') {
      const text = await request.text();
      body = text === '' ? null : text;
    }
    const headers = Object.fromEntries(request.headers);
    // A page that gives up on the request (AbortSignal) ends its transfer in the program too.
    const id = crypto.randomUUID();
    const cancel = () => bridge.cancel(id).catch(() => {});
    request.signal.addEventListener('abort', cancel, { once: true });
    let result;
    try {
      if (request.signal.aborted) throw request.signal.reason;
      result = await bridge.invoke(
        'api_proxy',
        { method, path: url.pathname + url.search, headers, body },
        id,
      );
    } catch {
      // The program's error text stays inside: the page sees what a failed network gives it.
      throw new TypeError('Failed to fetch');
    } finally {
      request.signal.removeEventListener('abort', cancel);
    }
    // A Response cannot carry a status outside 200-599; for the page that is a failed request.
    if (result.status < 200 || result.status > 599) throw new TypeError('Failed to fetch');
    const responseBody = bodilessStatuses.has(result.status) ? null : result.body;
    return new Response(responseBody, {
      status: result.status,
      statusText: result.statusText,
      headers: result.headers ?? {},
    });
  }

  function abortable(promise, signal) {
    if (!signal) return promise;
    if (signal.aborted) return Promise.reject(signal.reason);
    return new Promise((resolve, reject) => {
      signal.addEventListener('abort', () => reject(signal.reason), { once: true });
      promise.then(resolve, reject);
    });
  }

  window.fetch = function fetch(input, init) {
    let request;
    let url;
    try {
      request = new Request(input, init);
      url = new URL(request.url, location.href);
    } catch {
      return nativeFetch(input, init);
    }
    if (!isBridged(url)) return nativeFetch(input, init);
    return abortable(sendThroughProgram(request, url), request.signal);
  };
})();
