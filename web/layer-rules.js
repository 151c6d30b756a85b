// Which folder of src/ may import which, held by no-restricted-imports:
//   core ← core/store ← ui ← account, files ← screens ← the top of src/ (start-up, routes, main,
//   the wiring);
//   a screen never imports another screen; the viewer takes ui and core, never the store.
// config.ts and site-settings.ts are build settings that import nothing above them: every layer may
// read them. Tests are left out: a test may build its fixture with another layer's code, and it
// ships in no bundle.

/** One or more steps up, then the named folder or file of src/. */
const above = (names) => String.raw`^(\.\./)+(${names})(/|$)`;

const topFiles = 'start-up|routes|main|account-start|merge-triggers';

const forbid = (names, message) => ({ regex: above(names), message });

const top = forbid(topFiles, 'Only main.ts starts the page: nothing below the top imports it.');
const screens = forbid('screens', 'Only the top of src/ (routes, start-up) imports screens.');
const viewer = forbid('viewer', 'The share viewer is its own page: nothing imports it.');
const account = forbid('account', 'Account code is connected by the top of src/ (account-start).');
const files = forbid('files', 'Only screens and the top of src/ use files.');
const ui = forbid('ui', 'core is pure: it builds no DOM.');
const store = forbid(
  'core/store',
  'The share viewer must not reach the store: it holds no tables.',
);
/** From core's own folders, "./store" or "../store" is the store, a layer above the pure rules. */
const storeFromCore = {
  regex: String.raw`^(\./|(\.\./)+)store(/|$)`,
  message: 'core is pure rules over plain data: the store is built on it, not the reverse.',
};
/** The database itself: only the services in core/store read and write its tables. */
const tables = {
  regex: String.raw`(^|/)(store(/index)?|ovu-ledger)$`,
  importNames: ['db', 'OvuLedger'],
  message: 'Only the services in core/store touch the tables: call one of them.',
};
const screenApart = 'A screen never imports another screen: share through ui/ or core/.';
/** From screens/<name>/, "../<other>" is another screen, and so is any path through screens/. */
const otherScreen = { regex: String.raw`^\.\./[^./]`, message: screenApart };
const throughScreens = forbid('screens', screenApart);

/** A layer's folder ('' for the top of src/), its forbidden imports, outside its tests. */
function layer(folder, patterns, inner = []) {
  return {
    files: [folder ? `src/${folder}/**/*.ts` : 'src/*.ts'],
    ignores: ['**/*.test.ts', ...inner.map((name) => `src/${folder}/${name}/**`)],
    rules: { 'no-restricted-imports': ['error', { patterns }] },
  };
}

export const layerRules = [
  layer('core', [storeFromCore, ui, account, files, screens, viewer, top], ['store']),
  layer('core/store', [ui, account, files, screens, viewer, top]),
  layer('ui', [tables, account, files, screens, viewer, top]),
  layer('account', [tables, files, screens, viewer, top]),
  layer('files', [tables, account, screens, viewer, top]),
  layer('screens', [tables, otherScreen, throughScreens, viewer, top]),
  layer('viewer', [store, account, files, screens, top]),
  layer('', [tables, viewer]),
];
