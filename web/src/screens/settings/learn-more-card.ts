// Learn More: the guide, the outside sites, and the legal pages.
import { fertilityCareSiteName, fertilityCareSiteUrl, saintPaulInstituteUrl } from '../../config';
import { el } from '../../ui/dom';
import { settingsCard } from './settings-card';

const links: { label: string; href: string; outside?: boolean }[] = [
  { label: 'CrMS System Guide', href: '#/guide' },
  { label: fertilityCareSiteName, href: fertilityCareSiteUrl, outside: true },
  { label: 'Saint Paul VI Institute', href: saintPaulInstituteUrl, outside: true },
  { label: 'Acknowledgments', href: '/acknowledgments', outside: true },
  { label: 'Privacy Policy', href: '#/privacy' },
  { label: 'Terms of Use', href: '#/terms' },
  { label: 'Cookie Policy', href: '#/cookies' },
];

export function learnMoreCard(): HTMLElement {
  return settingsCard(
    'Learn More',
    'settings-learn',
    el(
      'div',
      { class: 'settings-column' },
      links.map((link) =>
        el(
          'a',
          {
            class: 'btn btn-secondary btn-block settings-link',
            href: link.href,
            target: link.outside ? '_blank' : null,
            rel: link.outside ? 'noopener noreferrer' : null,
          },
          link.label,
        ),
      ),
    ),
  );
}
