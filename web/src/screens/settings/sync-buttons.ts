// The three buttons of Data Management that move the chart to and from the service.
import { counted } from '../../core';
import { openCompareDialog } from '../../account/views/compare-dialog';
import { syncService } from '../../account/services/sync-service';
import { whileBusy } from '../../ui/busy-button';
import { showToast } from '../../ui/toast';
import { userMessage } from '../../ui/user-message';
import { blockButton, buttonHint } from './settings-card';
import type { SettingsContext } from './settings-context';

export function syncButtons(context: SettingsContext): HTMLElement[] {
  if (!context.signedIn) return [];
  const upload: HTMLButtonElement = blockButton('Upload to Server', 'secondary', () =>
    whileBusy(upload, async () => {
      try {
        await syncService.upload();
      } catch (error) {
        showToast(userMessage(error, 'Action failed'), 'error');
        return;
      }
      showToast('Synced successfully', 'success');
      context.rerender();
    }),
  );
  const download: HTMLButtonElement = blockButton('Download from Server', 'secondary', () => {
    if (!confirm('This will replace all local data with the server copy. Continue?')) return;
    void whileBusy(download, async () => {
      try {
        const { cycles, observations } = await syncService.download();
        showToast(
          `Downloaded ${counted(cycles, 'cycle')} and ${counted(observations, 'observation')}`,
          'success',
        );
      } catch (error) {
        showToast(userMessage(error, 'Action failed'), 'error');
        return;
      }
      context.rerender();
    });
  });
  return [
    blockButton('Compare with Server', 'secondary', () => openCompareDialog(context.rerender)),
    buttonHint('Check whether this device and the server have any differences.'),
    upload,
    buttonHint('Saves this device’s data to the server, replacing what’s stored there.'),
    download,
    buttonHint('Replaces this device’s data with what’s on the server.'),
  ];
}
