// Applies the colour theme by marking the document root; the tokens do the rest.
import type { Theme } from '../core';

/** "system" follows the operating system's preference; "light" and "dark" force one. */
export function applyTheme(theme: Theme | undefined): void {
  const root = document.documentElement;
  if (theme === 'light' || theme === 'dark') root.setAttribute('data-theme', theme);
  else root.removeAttribute('data-theme');
}
