// Data Management: moving the chart to and from the service, files, pictures and paper, clearing it,
// and bringing the sample chart back.
import { counted } from '../../core';
import { authService } from '../../account/services/auth-service';
import { syncService } from '../../account/services/sync-service';
import { chartStore, observationService } from '../../core/store';
import { saveChartImage } from '../../files/chart-image';
import { exportService } from '../../files/export-service';
import { printChart } from '../../files/print-chart';
import { whileBusy } from '../../ui/busy-button';
import { askChoice } from '../../ui/choice-sheet';
import { el } from '../../ui/dom';
import { navigate } from '../../ui/router';
import { showToast } from '../../ui/toast';
import { userMessage } from '../../ui/user-message';
import { blockButton, buttonHint, settingsCard } from './settings-card';
import { settingsAccount, type SettingsContext } from './settings-context';

function exportButton(
  label: string,
  work: () => Promise<boolean>,
  failure: string,
): HTMLButtonElement {
  const button = blockButton(label, 'secondary', () =>
    whileBusy(button, async () => {
      try {
        await work();
      } catch (error) {
        console.error(error);
        showToast(failure, 'error');
      }
    }),
  );
  return button;
}

/** Lets the user pick a backup file and imports it, answering with an alert either way. */
function importButton(context: SettingsContext): HTMLElement[] {
  const chooser = el('input', {
    type: 'file',
    accept: '.json',
    hidden: true,
    'aria-hidden': 'true',
    tabindex: -1,
  });
  const button = blockButton('Import Data (JSON)', 'secondary', () => chooser.click());
  chooser.addEventListener('change', () => {
    const file = chooser.files?.[0];
    chooser.value = '';
    if (!file) return;
    void whileBusy(button, async () => {
      try {
        const counts = await exportService.importJSON(await file.text(), (question) =>
          confirm(question),
        );
        if (counts === null) return;
        const { cycles, observations } = counts;
        alert(`Imported ${counted(cycles, 'cycle')} and ${counted(observations, 'observation')}.`);
        context.rerender();
      } catch (error) {
        alert(`Import failed: ${userMessage(error, String(error))}`);
      }
    });
  });
  return [button, chooser];
}

type ClearScope = 'device' | 'everywhere';

/** While signed in the account's copy would bring the days back, so she says which she means. */
function askClearScope(): Promise<ClearScope | undefined> {
  return askChoice<ClearScope>({
    title: 'Clear All Data',
    text: ['You’re signed in, so your days are also in your account’s copy.'],
    choices: [
      {
        value: 'device',
        label: 'Clear this device only',
        hint: 'Signs you out first, then clears this device. Your account’s copy stays, and its days return here when you sign in again.',
        kind: 'secondary',
      },
      {
        value: 'everywhere',
        label: 'Clear this device and my account',
        hint: 'Deletes every day here and in your account’s copy. Each of your other devices clears at its next sync. This cannot be undone.',
        kind: 'danger',
      },
    ],
  });
}

async function clearSignedIn(): Promise<void> {
  const scope = await askClearScope();
  if (scope === undefined) return;
  if (scope === 'everywhere') {
    const uploaded = await syncService.deleteEverywhere();
    alert(
      uploaded
        ? 'All data cleared on this device and in your account.'
        : 'All data cleared on this device. Your account’s copy is cleared as soon as this device reaches the server.',
    );
    return;
  }
  await authService.logout();
  await chartStore.clear();
  alert('Signed out and cleared this device. Your account’s copy is unchanged.');
}

async function clearSignedOut(): Promise<void> {
  if (!confirm('Are you sure? This will permanently delete all your observations and cycles.'))
    return;
  await chartStore.clear();
  alert('All data cleared.');
}

function clearAllButton(context: SettingsContext): HTMLButtonElement {
  return blockButton('Clear All Data', 'danger', async () => {
    try {
      await (context.signedIn ? clearSignedIn() : clearSignedOut());
    } catch (error) {
      alert(`Could not clear the data: ${userMessage(error, String(error))}`);
    }
    context.rerender();
  });
}

async function sampleButton(context: SettingsContext): Promise<HTMLButtonElement | null> {
  if (context.signedIn || (await observationService.count()) > 0) return null;
  return blockButton('Show Sample Data', 'secondary', () => {
    localStorage.removeItem('sampleDismissed');
    navigate('/chart');
  });
}

export async function dataManagementCard(context: SettingsContext): Promise<HTMLElement> {
  const imageButton: HTMLButtonElement = blockButton('Save Chart Image', 'secondary', () =>
    saveChartImage(imageButton, context.renderChart),
  );
  const sample = await sampleButton(context);
  return settingsCard(
    'Data Management',
    'settings-data',
    el(
      'div',
      { class: 'settings-column' },
      ...settingsAccount().syncButtons(context),
      imageButton,
      blockButton('Print Chart', 'secondary', () => void printChart()),
      exportButton('Export Data (JSON)', exportService.downloadBackup, 'Could not create a backup'),
      exportButton('Export Chart (CSV)', exportService.downloadChart, 'Could not export the chart'),
      buttonHint('Save or share the file to keep a backup off this device.'),
      ...importButton(context),
      clearAllButton(context),
      sample,
    ),
  );
}
