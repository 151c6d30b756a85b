// Entry of the application page: styles, then the start-up sequence with the account connected.
import './styles/index.css';
import { connectAccountToPage } from './account-start';
import { startApp } from './start-up';
import { showCookieConsent } from './ui/cookie-consent';

const app = document.getElementById('app');
if (app) {
  void startApp(app, {
    account: connectAccountToPage(),
    showCookieConsent: () => showCookieConsent(),
  });
}
