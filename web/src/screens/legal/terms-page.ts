// The in-app terms of use.
import { list, para, renderInfoPage, routeLink } from '../../ui/info-page';
import { contactParagraph } from './contact';

export function renderTermsPage(container: HTMLElement): void {
  renderInfoPage(container, {
    title: 'Terms of Use',
    effectiveDate: 'March 29, 2026',
    sections: [
      {
        label: 'Acceptance of Terms',
        body: [
          para(
            'By using Vespane you agree to these terms. If you do not agree, please do not use the app.',
          ),
        ],
      },
      {
        label: 'Description of Service',
        body: [
          para(
            'Vespane is a free charting tool for the Creighton Model FertilityCare System. It records your daily observations, shows them as stamps, finds cycles and Peak Days, and can optionally back up, sync and share your chart through an account.',
          ),
        ],
      },
      {
        label: 'Not Medical Advice',
        body: [
          para(
            'Vespane is not a medical device and does not give medical advice, diagnosis or treatment. It does not replace instruction from a certified FertilityCare Practitioner or the advice of your doctor. The stamps and Peak Days it shows follow the rules of the app and the observations you enter; they may contain errors. Do not rely on the app alone to avoid or achieve pregnancy.',
          ),
        ],
      },
      {
        label: 'User Accounts',
        body: [
          para(
            'An account is optional. You are responsible for keeping your password safe: your synced data is encrypted with a key made from it, and we cannot recover that data if the password is lost.',
          ),
        ],
      },
      {
        label: 'Data & Privacy',
        body: [
          para(
            'How we handle your data is described in the ',
            routeLink('#/privacy', 'Privacy Policy'),
            '. Your chart belongs to you; you can export or delete it at any time.',
          ),
        ],
      },
      {
        label: 'Acceptable Use',
        body: [
          para('You agree not to:'),
          list([
            ['use the service for anything unlawful;'],
            ['try to gain access to other users’ accounts or data;'],
            ['disrupt, overload or probe the service beyond normal use;'],
            ['share links to other people’s charts without their permission.'],
          ]),
        ],
      },
      {
        label: 'Intellectual Property & Trademarks',
        body: [
          para(
            'Creighton Model FertilityCare™ System is a trademark of FertilityCare Centers of America. Vespane is an independent project and is not affiliated with, endorsed by, or sponsored by FertilityCare Centers of America, Creighton University, or the Saint Paul VI Institute.',
          ),
        ],
      },
      {
        label: 'Disclaimer of Warranties',
        body: [
          para(
            'The app and the service are provided “as is” and “as available”, without warranties of any kind, express or implied, including fitness for a particular purpose and uninterrupted or error-free operation.',
          ),
        ],
      },
      {
        label: 'Limitation of Liability',
        body: [
          para(
            'To the extent the law allows, we are not liable for any indirect, incidental or consequential damages, or for loss of data, arising from your use of the app. Keep a backup file of your chart.',
          ),
        ],
      },
      {
        label: 'Termination',
        body: [
          para(
            'You may stop using the app and delete your account at any time. We may suspend accounts that break these terms. The chart on your device stays yours either way.',
          ),
        ],
      },
      {
        label: 'Changes to These Terms',
        body: [
          para(
            'Changes are posted on this page with a new effective date. Continued use means you accept them.',
          ),
        ],
      },
      { label: 'Contact', body: [contactParagraph()] },
    ],
  });
}
