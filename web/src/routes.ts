// The route table: the one place where screens are registered.
//
// A screen is a `Screen`: it receives the main content element and the route's parameters,
// empties the element and fills it (it may finish asynchronously). Routes are tried in the
// order below and the first match wins. A screen that is not built yet renders nothing.
import {
  highlightNav,
  mainContent,
  setContentMode,
  type ContentMode,
  type NavKey,
} from './ui/frame';
import { el } from './ui/dom';
import { claimRender } from './ui/latest-render';
import { on, pathOfHash, type RouteParams } from './ui/router';
import { renderCalendarView, resetCalendarMonth } from './screens/calendar/calendar-view';
import { renderChartView } from './screens/chart/chart-view';
import { renderDayDetail } from './screens/day-detail/day-detail-view';
import { renderInsightsView } from './screens/insights/insights-view';
import { renderGuidePage } from './screens/guide/guide-page';
import { renderCookiesPage } from './screens/legal/cookies-page';
import { renderPrivacyPage } from './screens/legal/privacy-page';
import { renderTermsPage } from './screens/legal/terms-page';

export type Screen = (container: HTMLElement, params: RouteParams) => void | Promise<void>;

const emptyScreen: Screen = (container) => container.replaceChildren();

/** Renders the chart view; also used to refresh it after the entry dialog saved a day. */
const chartScreen: Screen = (container) => renderChartView(container);
/** Renders the calendar on the month it shows; the route resets that month first. */
const calendarScreen: Screen = (container) => renderCalendarView(container);

interface RouteDef {
  path: string;
  navKey: NavKey;
  mode: ContentMode;
  screen: Screen;
}

export const routeTable: readonly RouteDef[] = [
  { path: '/', navKey: 'chart', mode: 'chart', screen: chartScreen },
  { path: '/chart', navKey: 'chart', mode: 'chart', screen: chartScreen },
  {
    path: '/calendar',
    navKey: 'calendar',
    mode: 'default',
    screen: (container, params) => {
      resetCalendarMonth();
      return calendarScreen(container, params);
    },
  },
  {
    path: '/day/:date',
    navKey: 'day',
    mode: 'default',
    screen: (container, params) => renderDayDetail(container, params.date ?? ''),
  },
  { path: '/insights', navKey: 'insights', mode: 'default', screen: renderInsightsView },
  { path: '/settings', navKey: 'settings', mode: 'default', screen: emptyScreen },
  { path: '/reset-password/:token', navKey: 'settings', mode: 'default', screen: emptyScreen },
  { path: '/verify-email/:token', navKey: 'settings', mode: 'default', screen: emptyScreen },
  { path: '/privacy', navKey: 'settings', mode: 'default', screen: renderPrivacyPage },
  { path: '/terms', navKey: 'settings', mode: 'default', screen: renderTermsPage },
  { path: '/cookies', navKey: 'settings', mode: 'default', screen: renderCookiesPage },
  { path: '/guide', navKey: 'settings', mode: 'default', screen: renderGuidePage },
];

async function renderScreen(screen: Screen, params: RouteParams): Promise<void> {
  const container = mainContent();
  // Any route change outdates a screen still reading the store for the previous one.
  claimRender(container);
  try {
    await screen(container, params);
  } catch (error) {
    console.error(error);
    container.replaceChildren(
      el(
        'div',
        { class: 'empty-state' },
        el('h2', {}, 'Something went wrong'),
        el('p', {}, 'This screen could not be shown. Please try again.'),
      ),
    );
  }
}

/** Registers every route of the table with the router, in order. */
export function registerRoutes(): void {
  for (const route of routeTable) {
    on(route.path, (params) => {
      highlightNav(route.navKey);
      setContentMode(route.mode);
      void renderScreen(route.screen, params);
    });
  }
}

/**
 * After the entry dialog saved or deleted a day: the chart, or the calendar on the month it
 * shows, renders again; other screens stay as they are.
 */
export function refreshAfterEntry(): void {
  const path = pathOfHash(window.location.hash);
  if (path === '/' || path === '/chart') void renderScreen(chartScreen, {});
  else if (path === '/calendar') void renderScreen(calendarScreen, {});
}
