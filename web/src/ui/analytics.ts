// Google Analytics 4, loaded only after the user accepted analytics cookies, and the removal of
// its cookies when she declines. Nothing from the chart is ever passed to it.
import { config } from '../config';

export interface AnalyticsSettings {
  /** The measurement identifier; empty means this build has no analytics. */
  measurementId: string;
  loaderUrl: string;
}

export const configuredAnalytics: AnalyticsSettings = {
  measurementId: config.analyticsId,
  loaderUrl: config.analyticsLoaderUrl,
};

declare global {
  interface Window {
    dataLayer?: unknown[];
  }
}

/** Adds the Google tag once per page and queues its start commands. */
export function loadAnalytics(settings: AnalyticsSettings = configuredAnalytics): void {
  if (settings.measurementId === '' || document.getElementById('ga-script')) return;
  const loader = new URL(settings.loaderUrl);
  loader.searchParams.set('id', settings.measurementId);
  const script = document.createElement('script');
  script.id = 'ga-script';
  script.async = true;
  script.src = loader.href;
  document.head.append(script);
  const queue = (window.dataLayer ??= []);
  // The tag reads each command as an arguments object, the form its own gtag() pushes.
  function gtag(..._command: unknown[]): void {
    // eslint-disable-next-line prefer-rest-params
    queue.push(arguments);
  }
  gtag('js', new Date());
  gtag('config', settings.measurementId);
}

const expired = 'Thu, 01 Jan 1970 00:00:00 GMT';

/** Expires every `_ga…` and `_gid…` cookie, for the host's domain and for the path alone. */
export function removeAnalyticsCookies(): void {
  for (const pair of document.cookie.split(';')) {
    const name = pair.split('=')[0]!.trim();
    if (!name.startsWith('_ga') && !name.startsWith('_gid')) continue;
    document.cookie = `${name}=; expires=${expired}; path=/; domain=${location.hostname}`;
    document.cookie = `${name}=; expires=${expired}; path=/`;
  }
}
