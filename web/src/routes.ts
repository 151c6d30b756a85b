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
import { onDaysChanged } from './core/store';
import { el } from './ui/dom';
import { keepingFocus } from './ui/focus-keys';
import { claimRender } from './ui/latest-render';
import { on, type RouteParams } from './ui/router';
import { trackScreen } from './ui/screen-settled';
import { renderCalendarView, resetCalendarMonth } from './screens/calendar/calendar-view';
import { renderChartView } from './screens/chart/chart-view';
import { renderDayDetail } from './screens/day-detail/day-detail-view';
import { renderInsightsView } from './screens/insights/insights-view';
import { renderResetPasswordView } from './screens/reset-password/reset-password-view';
import { renderSettingsView } from './screens/settings/settings-view';
import { renderVerifyEmailView } from './screens/verify-email/verify-email-view';
import { renderGuidePage } from './screens/guide/guide-page';
import { renderCookiesPage } from './screens/legal/cookies-page';
import { renderPrivacyPage } from './screens/legal/privacy-page';
import { renderTermsPage } from './screens/legal/terms-page';

export type Screen = (container: HTMLElement, params: RouteParams) => void | Promise<void>;

const chartScreen: Screen = (container) => renderChartView(container);
/** Renders the calendar on the month it shows; the route resets that month first. */
const calendarScreen: Screen = (container) => renderCalendarView(container);
const dayScreen: Screen = (container, params) => renderDayDetail(container, params.date ?? '');

interface RouteDef {
  path: string;
  navKey: NavKey;
  mode: ContentMode;
  screen: Screen;
  /** Draws the screen again when days were saved or deleted, here or in another window. */
  redrawOnDayChange?: Screen;
}

export const routeTable: readonly RouteDef[] = [
  {
    path: '/',
    navKey: 'chart',
    mode: 'chart',
    screen: chartScreen,
    redrawOnDayChange: chartScreen,
  },
  {
    path: '/chart',
    navKey: 'chart',
    mode: 'chart',
    screen: chartScreen,
    redrawOnDayChange: chartScreen,
  },
  {
    path: '/calendar',
    navKey: 'calendar',
    mode: 'default',
    screen: (container, params) => {
      resetCalendarMonth();
      return calendarScreen(container, params);
    },
    redrawOnDayChange: calendarScreen,
  },
  {
    path: '/day/:date',
    navKey: 'day',
    mode: 'default',
    screen: dayScreen,
    redrawOnDayChange: dayScreen,
  },
  {
    path: '/insights',
    navKey: 'insights',
    mode: 'default',
    screen: renderInsightsView,
    redrawOnDayChange: renderInsightsView,
  },
  {
    path: '/settings',
    navKey: 'settings',
    mode: 'default',
    screen: (container) => renderSettingsView(container, renderChartView),
  },
  {
    path: '/reset-password/:token',
    navKey: 'settings',
    mode: 'default',
    screen: (container, params) => renderResetPasswordView(container, params.token ?? ''),
  },
  {
    path: '/verify-email/:token',
    navKey: 'settings',
    mode: 'default',
    screen: (container, params) => renderVerifyEmailView(container, params.token ?? ''),
  },
  { path: '/privacy', navKey: 'settings', mode: 'default', screen: renderPrivacyPage },
  { path: '/terms', navKey: 'settings', mode: 'default', screen: renderTermsPage },
  { path: '/cookies', navKey: 'settings', mode: 'default', screen: renderCookiesPage },
  { path: '/guide', navKey: 'settings', mode: 'default', screen: renderGuidePage },
];

function renderScreen(screen: Screen, params: RouteParams): Promise<void> {
  return trackScreen(drawScreen(screen, params));
}

async function drawScreen(screen: Screen, params: RouteParams): Promise<void> {
  const container = mainContent();
  // Any route change outdates a screen still reading the store for the previous one.
  claimRender(container);
  try {
    await keepingFocus(container, () => screen(container, params));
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

/** The route last rendered, with its parameters. */
let shown: { route: RouteDef; params: RouteParams } | undefined;

/** Registers every route of the table with the router, in order. */
export function registerRoutes(): void {
  for (const route of routeTable) {
    on(route.path, (params) => {
      shown = { route, params };
      highlightNav(route.navKey);
      setContentMode(route.mode);
      void renderScreen(route.screen, params);
    });
  }
}

/**
 * After a day was saved or deleted, in this window or another, the screen showing is drawn again
 * from the store (the calendar on the month it shows); screens that show no days stay as they are.
 */
export function redrawOnDayChanges(): void {
  onDaysChanged(() => {
    const current = shown;
    if (current?.route.redrawOnDayChange)
      void renderScreen(current.route.redrawOnDayChange, current.params);
  });
}
