// Unit tests: pure logic under node (with fake-indexeddb for the store), DOM pieces under happy-dom.
import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['src/**/*.test.ts', 'site/**/*.test.ts'],
    environment: 'node',
  },
});
