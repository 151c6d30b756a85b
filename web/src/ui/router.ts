// The hash router: maps the address fragment to one registered handler; the first match wins.

export type RouteParams = Record<string, string>;
export type RouteHandler = (params: RouteParams) => void;

interface RouteEntry {
  pattern: RegExp;
  paramNames: string[];
  handler: RouteHandler;
}

const escapeRegExp = (text: string): string => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/** Compiles "/day/:date" into an anchored pattern whose `:name` segments capture text without "/". */
export function compilePattern(path: string): { pattern: RegExp; paramNames: string[] } {
  const paramNames: string[] = [];
  const parts = path.split(/(:\w+)/);
  const source = parts
    .map((part) => {
      if (!/^:\w+$/.test(part)) return escapeRegExp(part);
      paramNames.push(part.slice(1));
      return '([^/]+)';
    })
    .join('');
  return { pattern: new RegExp(`^${source}$`), paramNames };
}

/** The path of a fragment: without its "#", and "/" when empty. */
export function pathOfHash(hash: string): string {
  const path = hash.startsWith('#') ? hash.slice(1) : hash;
  return path === '' ? '/' : path;
}

const routes: RouteEntry[] = [];

/** Registers a route after those already registered. */
export function on(path: string, handler: RouteHandler): void {
  routes.push({ ...compilePattern(path), handler });
}

/** Finds the first route matching a path and its parameters, taken as written (not decoded). */
export function match(path: string): { handler: RouteHandler; params: RouteParams } | undefined {
  for (const route of routes) {
    const found = route.pattern.exec(path);
    if (!found) continue;
    const params: RouteParams = {};
    route.paramNames.forEach((name, i) => (params[name] = found[i + 1]));
    return { handler: route.handler, params };
  }
  return undefined;
}

/** Renders the route of the current fragment; a fragment that matches nothing goes to "/". */
export function resolve(): void {
  const found = match(pathOfHash(window.location.hash));
  if (found) found.handler(found.params);
  else navigate('/');
}

/** Sets the fragment; its change event renders the screen. The current fragment raises no event. */
export function navigate(path: string): void {
  window.location.hash = path;
}

/** Resolves on every fragment change from now on, and once at once. */
export function start(): void {
  window.addEventListener('hashchange', resolve);
  resolve();
}
