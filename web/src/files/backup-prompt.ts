// Saving a backup when the page asks for one (the signed-out banner, the expired-session notice):
// the button is disabled meanwhile and a toast tells whether the file was kept.
import { whileBusy } from '../ui/busy-button';
import { showToast } from '../ui/toast';
import { exportService } from './export-service';

export async function saveBackupFromPrompt(button: HTMLButtonElement): Promise<void> {
  await whileBusy(
    button,
    async () => {
      try {
        if (await exportService.downloadBackup()) {
          showToast('Backup saved — keep it somewhere safe', 'success');
        }
      } catch (error) {
        console.error(error);
        showToast('Could not create a backup', 'error');
      }
    },
    'disabled',
  );
}
