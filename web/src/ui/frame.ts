// The page frame: header, main content area, add button and bottom navigation, built once.
import { refreshAccountChip } from './account-chip';
import { el } from './dom';
import { calendarIcon, chartIcon, insightsIcon, plusIcon, settingsIcon } from './icons';
import { navigate } from './router';

export type NavKey = 'chart' | 'calendar' | 'insights' | 'settings' | 'day';
export type ContentMode = 'chart' | 'default';

const navItems: { label: string; path: string; key: NavKey; icon: () => SVGSVGElement }[] = [
  { label: 'Chart', path: '/', key: 'chart', icon: chartIcon },
  { label: 'Calendar', path: '/calendar', key: 'calendar', icon: calendarIcon },
  { label: 'Insights', path: '/insights', key: 'insights', icon: insightsIcon },
  { label: 'Settings', path: '/settings', key: 'settings', icon: settingsIcon },
];

function buildHeader(): HTMLElement {
  const brand = el(
    'button',
    {
      type: 'button',
      class: 'header-brand',
      // The name starts with the visible text, so speech input finds the button by what it shows.
      'aria-label': 'Vespane, go to chart',
      onclick: () => navigate('/chart'),
    },
    el('img', { class: 'header-mark', src: '/favicon.svg', alt: '', width: 48, height: 48 }),
    el('h1', { class: 'header-title' }, 'Vespane'),
  );
  const chip = el('button', {
    type: 'button',
    class: 'header-account',
    hidden: true,
    onclick: () => navigate('/settings'),
  });
  return el('header', { class: 'header' }, brand, chip);
}

function buildNav(): HTMLElement {
  const items = navItems.map((item) =>
    el(
      'button',
      {
        type: 'button',
        class: 'nav-item',
        'data-nav': item.key,
        'aria-label': item.label,
        title: item.label,
        onclick: () => navigate(item.path),
      },
      item.icon(),
    ),
  );
  return el('nav', { class: 'bottom-nav', 'aria-label': 'Main navigation' }, items);
}

/** Builds the frame into the `app` element (emptied first) and returns the main content element. */
export function buildFrame(app: HTMLElement, onAdd: () => void): HTMLElement {
  app.replaceChildren();
  const fab = el(
    'button',
    {
      type: 'button',
      class: 'fab',
      'aria-label': 'Add observation for today',
      title: 'Add observation for today',
      onclick: onAdd,
    },
    plusIcon(),
  );
  // Hidden until focused: the first Tab offers a way past the screen to the add button.
  const skip = el(
    'button',
    { type: 'button', class: 'skip-link', onclick: () => fab.focus() },
    'Skip to add observation and navigation',
  );
  app.append(skip, buildHeader());
  refreshAccountChip();
  const content = el('main', { class: 'content', id: 'main-content' });
  app.append(content, fab, buildNav());
  return content;
}

/** The main content element of the built frame. */
export function mainContent(): HTMLElement {
  const content = document.getElementById('main-content');
  if (!content) throw new Error('The page frame has not been built');
  return content;
}

/** "chart" lets the content area span the window; "default" keeps it to a centred column. */
export function setContentMode(mode: ContentMode): void {
  mainContent().classList.toggle('content--chart', mode === 'chart');
}

/** Highlights the navigation items carrying the key and marks them as the current page. */
export function highlightNav(key: NavKey): void {
  for (const item of document.querySelectorAll<HTMLElement>('.bottom-nav .nav-item')) {
    const current = item.dataset.nav === key;
    item.classList.toggle('active', current);
    if (current) item.setAttribute('aria-current', 'page');
    else item.removeAttribute('aria-current');
  }
}
