// Build of the benchmark harness page: apart from the shipped pages, into bench/out. When
// VESPANE_BENCH_SERVICE_URL is set, `/api/` is passed to that service as if from its own origin.
import { resolve } from 'node:path';
import { defineConfig } from 'vite';

const service = process.env.VESPANE_BENCH_SERVICE_URL;

export default defineConfig({
  root: resolve(import.meta.dirname, 'harness'),
  logLevel: 'warn',
  build: {
    outDir: resolve(import.meta.dirname, 'out'),
    emptyOutDir: true,
  },
  preview: {
    host: '127.0.0.1',
    proxy: service
      ? { '/api': { target: service, changeOrigin: true, headers: { origin: service } } }
      : undefined,
  },
});
