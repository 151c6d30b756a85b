// The Settings screen: the account, data, display preferences, feedback and further reading, one
// card after another; drawn anew on every visit and after every change it makes.
import '../../styles/settings.css';
import { settingsService } from '../../core/store';
import type { ChartRenderer } from '../../files/chart-image';
import { browserStorageNote } from './browser-storage-note';
import { claimRender } from '../../ui/latest-render';
import { dataManagementCard } from './data-management-card';
import { defaultViewCard } from './default-view-card';
import { feedbackCard } from './feedback-card';
import { infertilePatternCard } from './infertile-pattern-card';
import { learnMoreCard } from './learn-more-card';
import { settingsAccount, type SettingsCard, type SettingsContext } from './settings-context';
import { settingsFooter } from './settings-footer';
import { themeCard } from './theme-card';

/** The cards in screen order, after those of the account side. */
const cards: SettingsCard[] = [
  browserStorageNote,
  dataManagementCard,
  defaultViewCard,
  themeCard,
  infertilePatternCard,
  feedbackCard,
  learnMoreCard,
];

/** Draws the screen; `renderChart` draws the chart for the chart picture. */
export async function renderSettingsView(
  container: HTMLElement,
  renderChart: ChartRenderer,
): Promise<void> {
  const isCurrent = claimRender(container);
  container.replaceChildren();
  const settings = await settingsService.get();
  if (!isCurrent()) return;
  const account = settingsAccount();
  await account.checkAuth().catch((error: unknown) => console.error(error));
  if (!isCurrent()) return;
  account.updateAuthBanner();
  const context: SettingsContext = {
    settings,
    signedIn: account.isSignedIn(),
    isCurrent,
    rerender: () => void renderSettingsView(container, renderChart),
    renderChart,
  };
  const page: HTMLElement[] = await account.leadingCards(context);
  for (const card of cards) {
    const built = await card(context);
    if (!isCurrent()) return;
    if (built) page.push(built);
  }
  container.replaceChildren(...page, ...settingsFooter());
}
