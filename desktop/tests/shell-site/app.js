// The fixture page's start: two requests through the bridge, the first with headers the
// program must drop, then a report of what the page saw, so the server can check both sides.
const status = document.getElementById('status');
const log = (line) => (document.getElementById('log').textContent += line + '\n');

/** Counts the program's starts in IndexedDB, which must survive a restart. */
function countStart() {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('shell-fixture', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('starts', { autoIncrement: true });
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction('starts', 'readwrite');
      tx.objectStore('starts').add(Date.now());
      const count = tx.objectStore('starts').count();
      tx.oncomplete = () => resolve(count.result);
      tx.onerror = () => reject(tx.error);
    };
  });
}

async function start() {
  const starts = await countStart();
  const hello = await fetch('/api/hello?from=embedded-index#ignored', {
    headers: { Cookie: 'planted=1', Origin: 'https://evil.example', 'X-Fixture': 'yes' },
  });
  const seen = {
    status: hello.status,
    statusText: hello.statusText,
    contentType: hello.headers.get('content-type'),
    setCookieVisible: hello.headers.has('set-cookie'),
    body: await hello.json(),
    starts,
  };
  log(JSON.stringify(seen));
  const report = await fetch('/api/report', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(seen),
  });
  status.textContent = report.ok ? 'done' : 'failed ' + report.status;
}

start().catch((error) => {
  status.textContent = 'error ' + error;
});

// What the native dialog tests click: a download as the pages make them, and printing.
document.getElementById('download').addEventListener('click', () => {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob(['date,code\n2025-01-05,10KL\n'], { type: 'text/csv' }));
  link.download = 'creighton-chart-2025-01-05.csv';
  link.click();
});
document.getElementById('print').addEventListener('click', () => setTimeout(() => print(), 0));
