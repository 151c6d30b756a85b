// Build of the pages: the application page, the share viewer, the site's own files and the offline
// worker.
import { resolve } from 'node:path';
import { defineConfig, loadEnv, type Plugin } from 'vite';
import { VitePWA } from 'vite-plugin-pwa';
import { siteFiles } from './site/site-plugin';
import { readSiteSettings } from './src/site-settings';

// Navigations the worker never answers with the application page: share links, the service,
// and the standalone documents (their own precached files answer "/privacy/" and the like).
const navigationDenylist = [
  /^\/shared\//,
  /^\/api\//,
  /^\/privacy\/?$/,
  /^\/support\/?$/,
  /^\/acknowledgments\/?$/,
];

/**
 * The offline plugin adds its worker registration to every page; the share viewer must not
 * register the application's worker, so it is taken out of that page again.
 */
function viewerWithoutWorker(): Plugin {
  return {
    name: 'viewer-without-worker',
    enforce: 'post',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler: (html, context) =>
        context.path.endsWith('/shared.html')
          ? html.replace(/<script id="vite-plugin-pwa:register-sw"[^>]*><\/script>/, '')
          : html,
    },
  };
}

/**
 * The password strength estimator and its word lists (1.6 MB) are loaded only by the forms that
 * set a password, which need the service anyway: named apart, they stay out of the offline cache.
 */
const estimatorChunk = 'assets/password-estimator-[hash].js';
const chunkFileName = (chunk: { moduleIds: string[] }): string =>
  chunk.moduleIds.some((id) => id.includes('/@zxcvbn-ts/'))
    ? estimatorChunk
    : 'assets/[name]-[hash].js';

export default defineConfig(({ mode }) => ({
  build: {
    rollupOptions: {
      input: {
        index: resolve(import.meta.dirname, 'index.html'),
        shared: resolve(import.meta.dirname, 'shared.html'),
      },
      output: { chunkFileNames: chunkFileName },
    },
  },
  preview: { host: '127.0.0.1', strictPort: true },
  plugins: [
    siteFiles(readSiteSettings(loadEnv(mode, import.meta.dirname, 'VITE_'))),
    VitePWA({
      // The manifest is public/manifest.webmanifest; public/registerSW.js registers the worker.
      manifest: false,
      injectRegister: 'script',
      workbox: {
        // What the application page and the standalone documents load, and nothing else: not the
        // share viewer (its pages always come from the network), the password estimator (only the
        // forms that need the network load it) nor the manifest's icons, which the browser fetches
        // once when the app is installed.
        globPatterns: [
          '**/*.{html,js,css,webmanifest,woff2}',
          'favicon.svg',
          'app-icons/icon-192x192.png',
        ],
        globIgnores: [
          'sw.js',
          'workbox-*.js',
          'shared.html',
          'assets/shared-*',
          'assets/password-estimator-*.js',
        ],
        navigateFallback: 'index.html',
        navigateFallbackDenylist: navigationDenylist,
        skipWaiting: true,
        clientsClaim: true,
        cleanupOutdatedCaches: true,
      },
    }),
    viewerWithoutWorker(),
  ],
}));
