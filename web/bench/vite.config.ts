// Build of the benchmark harness page: apart from the shipped pages, into bench/out.
import { resolve } from 'node:path';
import { defineConfig } from 'vite';

export default defineConfig({
  root: resolve(import.meta.dirname, 'harness'),
  logLevel: 'warn',
  build: {
    outDir: resolve(import.meta.dirname, 'out'),
    emptyOutDir: true,
  },
  preview: { host: '127.0.0.1' },
});
