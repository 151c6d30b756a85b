// The welcome notice shown at start until the user acknowledges it once.
import { el } from './dom';
import { openSheet } from './modal';

const storageKey = 'disclaimerDismissed';
const instructorFinder = 'https://www.fertilitycare.org/find-a-practitioner';

/** True once the user has pressed "I Understand" on this device. */
export function welcomeAcknowledged(): boolean {
  return Boolean(localStorage.getItem(storageKey));
}

/** Shows the notice; resolves after "I Understand" has been stored and the notice removed. */
export function showWelcomeNotice(): Promise<void> {
  return new Promise((done) => {
    const sheet = openSheet({
      labelledBy: 'welcome-title',
      className: 'welcome-notice',
      initialFocus: () => sheet.content.querySelector<HTMLElement>('.btn-primary'),
    });
    const acknowledge = (): void => {
      localStorage.setItem(storageKey, '1');
      sheet.close();
      done();
    };
    sheet.content.append(
      el('h2', { id: 'welcome-title', class: 'welcome-title' }, 'Welcome to Vespane'),
      el(
        'p',
        { class: 'welcome-text' },
        'This app is a personal charting tool and is not a substitute for instruction from a certified FertilityCare Practitioner. ',
        'The Creighton Model FertilityCare™ System should be learned through proper instruction. ',
        'To find an instructor in your area, visit ',
        el(
          'a',
          { href: instructorFinder, target: '_blank', rel: 'noopener noreferrer' },
          'FertilityCare.org',
        ),
        '.',
      ),
      el(
        'p',
        { class: 'welcome-text' },
        'All data is stored locally on your device. If you sign in, your data is end-to-end encrypted before being backed up to our server for cross-device access — no one else can read it, not even us.',
      ),
      el(
        'p',
        { class: 'welcome-fineprint' },
        'This app is an independent project and is not affiliated with, endorsed by, or sponsored by FertilityCare Centers of America, Creighton University, or the Saint Paul VI Institute. ',
        'Creighton Model FertilityCare™ System is a trademark of FertilityCare Centers of America.',
      ),
      el(
        'button',
        { type: 'button', class: 'btn btn-primary btn-block', onclick: acknowledge },
        'I Understand',
      ),
    );
  });
}
