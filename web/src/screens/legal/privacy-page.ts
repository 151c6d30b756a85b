// The in-app privacy policy: what stays on the device, and what an optional account stores.
import { list, para, renderInfoPage, routeLink } from '../../ui/info-page';
import { contactParagraph } from './contact';

export function renderPrivacyPage(container: HTMLElement): void {
  renderInfoPage(container, {
    title: 'Privacy Policy',
    effectiveDate: 'March 21, 2026',
    sections: [
      {
        label: 'Overview',
        body: [
          para(
            'Vespane is a personal charting tool for the Creighton Model FertilityCare System. It is built to keep your chart private: it works fully on your device, and nothing about your cycles is sent anywhere unless you choose to create an account.',
          ),
        ],
      },
      {
        label: 'Data Stored on Your Device',
        body: [
          para(
            'Your observations, cycles and settings are kept in this browser’s (or the desktop program’s) local database on your device. They stay there until you delete them, and the app works offline without any account.',
          ),
        ],
      },
      {
        label: 'Account & Sync (Optional)',
        body: [
          para('An account is optional. If you create one, the service stores:'),
          list([
            ['your first name and e-mail address;'],
            ['a hash of your password (never the password itself);'],
            ['your observation and cycle data, end-to-end encrypted.'],
          ]),
          para(
            'Your data is encrypted on your device before it is uploaded, with AES-256-GCM and a key derived from your password by PBKDF2 with 600,000 iterations. The key never leaves your devices, so we cannot read your chart. Because of this, we also cannot recover it if you forget your password.',
          ),
        ],
      },
      {
        label: 'Provider Sharing (Optional)',
        body: [
          para(
            'When signed in you can create a read-only share link for your FertilityCare Practitioner. The link is identified by a random 256-bit token and carries its own decryption key after the “#”, which browsers never send to the service. Shared data leaves out your notes. A link expires after 90 days on the service and you can revoke it at any time in Settings.',
          ),
        ],
      },
      {
        label: 'Analytics & Cookies',
        body: [
          para(
            'Anonymous usage analytics run only if they are enabled for this site and you accept them; until then no analytics script is loaded and no request goes to another site. No health data is ever passed to analytics. See the ',
            routeLink('#/cookies', 'Cookie Policy'),
            ' for details and to change your choice.',
          ),
        ],
      },
      {
        label: 'Third-Party Sharing',
        body: [
          para(
            'We do not sell, rent or share your personal information. The app’s fonts and files are served by us; the only third party that can receive anything is the analytics provider, and only after your consent.',
          ),
        ],
      },
      {
        label: 'Data Security',
        body: [
          para(
            'Connections to the service use HTTPS. Your session is a random token in a cookie that page scripts cannot read; the service keeps only a hash of it, and of every e-mail verification and password-reset token.',
          ),
        ],
      },
      {
        label: 'Data Deletion',
        body: [
          para(
            'You can delete all data on this device with “Clear All Data” in Settings, and delete your account, with its encrypted copies and share link, with “Delete Account”.',
          ),
        ],
      },
      {
        label: 'Children’s Privacy',
        body: [
          para(
            'Vespane is not directed to children under 13, and we do not knowingly collect their data.',
          ),
        ],
      },
      {
        label: 'Changes to This Policy',
        body: [para('Changes are posted on this page with a new effective date.')],
      },
      { label: 'Contact', body: [contactParagraph()] },
      {
        label: 'Trademark Notice',
        body: [
          para(
            'Creighton Model FertilityCare™ System is a trademark of FertilityCare Centers of America. Vespane is an independent project and is not affiliated with, endorsed by, or sponsored by FertilityCare Centers of America, Creighton University, or the Saint Paul VI Institute.',
          ),
        ],
      },
    ],
  });
}
