// The in-app cookie policy, with the analytics choice.
import { setCookieConsent } from '../../ui/cookie-consent';
import { el } from '../../ui/dom';
import { list, para, renderInfoPage } from '../../ui/info-page';
import { contactParagraph } from './contact';

function choose(choice: 'accepted' | 'declined'): void {
  setCookieConsent(choice);
  alert(
    choice === 'accepted'
      ? 'Analytics cookies accepted.'
      : 'Analytics cookies declined and removed.',
  );
}

const group = (name: string, line: string): HTMLParagraphElement =>
  el('p', {}, el('span', { class: 'info-group-name' }, name), el('br'), line);

export function renderCookiesPage(container: HTMLElement): void {
  renderInfoPage(container, {
    title: 'Cookie Policy',
    effectiveDate: 'March 29, 2026',
    sections: [
      {
        label: 'What Are Cookies?',
        body: [
          para(
            'Cookies are small pieces of text a web site asks your browser to keep and send back with later requests. They can keep you signed in or, with your consent, count visits.',
          ),
        ],
      },
      {
        label: 'Cookies We Use',
        body: [
          group('Essential (Functional)', 'Needed for signing in; set only if you use an account.'),
          list([
            [
              el('strong', {}, 'Authentication cookie'),
              ': a random session token, set when you sign in, in a cookie that page scripts cannot read and that is sent only to our own site. The service keeps only a hash of it. It keeps you signed in and ends after 30 days or when you sign out.',
            ],
          ]),
          group(
            'Analytics (Optional)',
            'Set only after you accept analytics, and only where analytics is enabled.',
          ),
          list([
            [el('code', {}, '_ga'), ': identifier distinguishing users, 2 years.'],
            [el('code', {}, '_ga_*'), ': session identifier, 2 years.'],
            [el('code', {}, '_gid'), ': identifier distinguishing users, 24 hours.'],
          ]),
        ],
      },
      {
        label: 'Local Storage',
        body: [
          para(
            'Your preferences (the theme, that you have read the welcome notice, your cookie choice) are kept in your browser’s local storage. They are never sent to a server.',
          ),
        ],
      },
      {
        label: 'How to Manage Cookies',
        body: [
          para(
            'You can change your analytics choice here at any time; declining removes analytics cookies already set.',
          ),
          el(
            'div',
            { class: 'info-actions' },
            el(
              'button',
              {
                type: 'button',
                id: 'cookie-policy-accept',
                class: 'btn btn-primary',
                onclick: () => choose('accepted'),
              },
              'Accept Analytics',
            ),
            el(
              'button',
              {
                type: 'button',
                id: 'cookie-policy-decline',
                class: 'btn btn-secondary',
                onclick: () => choose('declined'),
              },
              'Decline Analytics',
            ),
          ),
        ],
      },
      {
        label: 'No Health Data in Cookies',
        body: [
          para(
            'No cookie holds your observations or any other health data, and nothing from your chart is ever passed to analytics.',
          ),
        ],
      },
      { label: 'Contact', body: [contactParagraph()] },
    ],
  });
}
