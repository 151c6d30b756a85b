// The analytics choice: the banner that asks once, and the stored answer that decides whether
// analytics loads. A build without a measurement identifier asks nothing and loads nothing.
import { el } from './dom';
import {
  configuredAnalytics,
  loadAnalytics,
  removeAnalyticsCookies,
  type AnalyticsSettings,
} from './analytics';

export type CookieChoice = 'accepted' | 'declined';

const storageKey = 'cookieConsent';

function storedChoice(): CookieChoice | undefined {
  const value = localStorage.getItem(storageKey);
  return value === 'accepted' || value === 'declined' ? value : undefined;
}

/** Stores the choice; accepting loads analytics, declining removes its cookies. */
export function setCookieConsent(
  choice: CookieChoice,
  settings: AnalyticsSettings = configuredAnalytics,
): void {
  localStorage.setItem(storageKey, choice);
  if (choice === 'accepted') loadAnalytics(settings);
  else removeAnalyticsCookies();
}

function showBanner(settings: AnalyticsSettings): void {
  const answer = (choice: CookieChoice) => () => {
    setCookieConsent(choice, settings);
    banner.remove();
  };
  const banner = el(
    'div',
    { class: 'cookie-banner', role: 'region', 'aria-label': 'Cookie consent' },
    el(
      'p',
      {},
      'This site uses cookies for anonymous analytics (Google Analytics) to help improve the app. No health data is shared. See our ',
      el('a', { href: '#/cookies' }, 'Cookie Policy'),
      ' for details.',
    ),
    el(
      'div',
      { class: 'cookie-banner-actions' },
      el(
        'button',
        {
          type: 'button',
          id: 'cookie-decline',
          class: 'btn btn-secondary',
          onclick: answer('declined'),
        },
        'Decline',
      ),
      el(
        'button',
        {
          type: 'button',
          id: 'cookie-accept',
          class: 'btn btn-primary',
          onclick: answer('accepted'),
        },
        'Accept',
      ),
    ),
  );
  document.body.append(banner);
}

/** The consent step at start: loads analytics, does nothing, or asks. */
export function showCookieConsent(settings: AnalyticsSettings = configuredAnalytics): void {
  if (settings.measurementId === '') return;
  const choice = storedChoice();
  if (choice === 'accepted') loadAnalytics(settings);
  else if (choice === undefined) showBanner(settings);
}
