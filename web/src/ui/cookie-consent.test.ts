// @vitest-environment happy-dom
// @vitest-environment-options {"url": "https://charts.example.org/", "settings": {"disableJavaScriptFileLoading": true, "handleDisabledFileLoadingAsSuccess": true}}
import { afterEach, describe, expect, it } from 'vitest';
import type { AnalyticsSettings } from './analytics';
import { setCookieConsent, showCookieConsent } from './cookie-consent';

const analytics: AnalyticsSettings = {
  measurementId: 'G-TEST123',
  loaderUrl: 'https://tags.example.net/gtag/js',
};
const none: AnalyticsSettings = { ...analytics, measurementId: '' };

const banner = () => document.querySelector('.cookie-banner');
const loaders = () => [...document.querySelectorAll<HTMLScriptElement>('#ga-script')];
const commands = () => (window.dataLayer ?? []).map((entry) => [...(entry as unknown[])]);

afterEach(() => {
  localStorage.clear();
  document.head.replaceChildren();
  document.body.replaceChildren();
  delete window.dataLayer;
});

describe('the consent step at start', () => {
  it('asks nothing and loads nothing in a build without analytics', () => {
    showCookieConsent(none);
    setCookieConsent('accepted', none);
    expect(banner()).toBeNull();
    expect(loaders()).toEqual([]);
    expect(localStorage.getItem('cookieConsent')).toBe('accepted');
  });

  it.each([[null], ['maybe']])('shows the banner while the stored choice is %s', (stored) => {
    if (stored) localStorage.setItem('cookieConsent', stored);
    showCookieConsent(analytics);
    expect([...banner()!.querySelectorAll('button')].map((b) => [b.id, b.textContent])).toEqual([
      ['cookie-decline', 'Decline'],
      ['cookie-accept', 'Accept'],
    ]);
    expect(banner()!.querySelector('a')!.getAttribute('href')).toBe('#/cookies');
    expect(loaders()).toEqual([]);
  });

  it('loads analytics at once after an earlier "Accept", and nothing after "Decline"', () => {
    localStorage.setItem('cookieConsent', 'accepted');
    showCookieConsent(analytics);
    expect(banner()).toBeNull();
    expect(loaders().map((s) => s.src)).toEqual(['https://tags.example.net/gtag/js?id=G-TEST123']);

    document.head.replaceChildren();
    localStorage.setItem('cookieConsent', 'declined');
    showCookieConsent(analytics);
    expect(banner()).toBeNull();
    expect(loaders()).toEqual([]);
  });
});

describe('answering', () => {
  it('"Accept" stores the choice, removes the banner and loads the tag once', () => {
    showCookieConsent(analytics);
    document.querySelector<HTMLButtonElement>('#cookie-accept')!.click();
    setCookieConsent('accepted', analytics);
    expect(localStorage.getItem('cookieConsent')).toBe('accepted');
    expect(banner()).toBeNull();
    expect(loaders()).toHaveLength(1);
    expect(loaders()[0]!.async).toBe(true);
    expect(commands().map(([name, value]) => [name, typeof value])).toEqual([
      ['js', 'object'],
      ['config', 'string'],
    ]);
    expect(commands()[1]).toEqual(['config', 'G-TEST123']);
  });

  it('"Decline" stores the choice and removes only the analytics cookies', () => {
    for (const name of ['_ga', '_ga_ABC123', '_gid', 'other', 'session_ga']) {
      document.cookie = `${name}=1; path=/`;
    }
    showCookieConsent(analytics);
    document.querySelector<HTMLButtonElement>('#cookie-decline')!.click();
    expect(localStorage.getItem('cookieConsent')).toBe('declined');
    expect(banner()).toBeNull();
    expect(loaders()).toEqual([]);
    const left = document.cookie.split(';').map((pair) => pair.split('=')[0]!.trim());
    expect(left.sort()).toEqual(['other', 'session_ga']);
  });
});
