// Entry of the application page: styles, then the start-up sequence.
import './styles/index.css';
import { startApp } from './start-up';
import { showCookieConsent } from './ui/cookie-consent';

const app = document.getElementById('app');
if (app) void startApp(app, { showCookieConsent: () => showCookieConsent() });
