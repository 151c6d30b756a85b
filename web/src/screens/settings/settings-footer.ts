// The end of the Settings screen: the disclaimer, the credit line and the version.
import { version } from '../../../package.json';
import { fertilityCareFinderUrl, makerName, makerUrl } from '../../config';
import { el } from '../../ui/dom';

function outsideLink(href: string, text: string): HTMLAnchorElement {
  return el('a', { href, target: '_blank', rel: 'noopener noreferrer' }, text);
}

/** The address's host as a reader knows it, e.g. fertilitycare.org. */
function siteLabel(href: string): string {
  return new URL(href).hostname.replace(/^www\./, '');
}

export function settingsFooter(): HTMLElement[] {
  return [
    el(
      'div',
      { class: 'disclaimer settings-disclaimer' },
      el(
        'p',
        {},
        'This app is a personal charting tool and is not a substitute for instruction from a certified FertilityCare Practitioner. The Creighton Model FertilityCare™ System should be learned through proper instruction. To find an instructor in your area, visit ',
        outsideLink(fertilityCareFinderUrl, siteLabel(fertilityCareFinderUrl)),
        '.',
      ),
      el(
        'p',
        {},
        'All data is stored locally on your device. If you sign in, your data is end-to-end encrypted before being backed up to our server for cross-device access — no one else can read it, not even us.',
      ),
      el(
        'p',
        {},
        'This app is an independent project and is not affiliated with, endorsed by, or sponsored by FertilityCare Centers of America, Creighton University, or the Saint Paul VI Institute. Creighton Model FertilityCare™ System is a trademark of FertilityCare Centers of America. Used here for descriptive purposes only.',
      ),
    ),
    el('p', { class: 'settings-credit' }, 'Built by ', outsideLink(makerUrl, makerName)),
    el('p', { class: 'settings-version' }, `Vespane v${version}`),
  ];
}
