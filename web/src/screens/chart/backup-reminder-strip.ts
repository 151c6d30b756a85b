// The chart's quiet reminder to save a backup, above the legend: Export saves one, Dismiss puts it
// away for another 30 days; either way the strip goes and focus moves to the chart.
import { backupReminderShown, dismissBackupReminder } from '../../files/backup-reminder';
import { saveBackupFromPrompt } from '../../files/backup-prompt';
import { el } from '../../ui/dom';

function leave(strip: HTMLElement, container: HTMLElement): void {
  strip.remove();
  container.querySelector<HTMLElement>('.chart-table [tabindex="0"]')?.focus();
}

export function backupReminderStrip(container: HTMLElement): HTMLElement {
  const exportButton = el('button', { type: 'button', class: 'btn btn-secondary' }, 'Export');
  const dismissButton = el(
    'button',
    { type: 'button', class: 'btn backup-reminder-dismiss' },
    'Dismiss',
  );
  const strip = el(
    'section',
    { class: 'backup-reminder', 'aria-label': 'Backup reminder' },
    el(
      'p',
      { class: 'backup-reminder-text' },
      'Your chart is stored only in this browser. Export a backup to keep a copy of it.',
    ),
    el('div', { class: 'backup-reminder-actions' }, exportButton, dismissButton),
  );
  exportButton.addEventListener('click', async () => {
    await saveBackupFromPrompt(exportButton);
    // A backup handed over ends the reminder; a cancelled share sheet leaves it.
    if (!(await backupReminderShown(false))) leave(strip, container);
  });
  dismissButton.addEventListener('click', () => {
    dismissBackupReminder(new Date());
    leave(strip, container);
  });
  return strip;
}
