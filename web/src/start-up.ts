// The page's start-up: runs once when the script loads; each step waits for the one before.
import { registerRoutes } from './routes';
import { buildFrame } from './ui/frame';
import { start } from './ui/router';
import { applyTheme } from './ui/theme';
import { showWelcomeNotice, welcomeAcknowledged } from './ui/welcome-notice';

export async function startApp(app: HTMLElement): Promise<void> {
  applyTheme('system');
  buildFrame(app, () => {});
  registerRoutes();
  start();
  if (!welcomeAcknowledged()) await showWelcomeNotice();
}
