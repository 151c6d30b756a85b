// How this project starts Debian's Chromium for tests and benchmarks: no GPU, no sandbox (the
// tests run as root in containers), and none of the browser's own background traffic.
export const chromiumLaunchOptions = {
  executablePath: '/usr/bin/chromium',
  args: [
    '--no-sandbox',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ],
};
