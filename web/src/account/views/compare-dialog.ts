// "Compare with Server": how the device's days and the account's copy differ, with the upload or
// download that brings them together.
import { whileBusy } from '../../ui/busy-button';
import { el } from '../../ui/dom';
import { openSheet, type Sheet } from '../../ui/modal';
import { showToast } from '../../ui/toast';
import { userMessage } from '../../ui/user-message';
import { counted, observationCode, type Observation } from '../../core';
import { keepServer, keepThisDevice } from '../services/sync-choice';
import type { DayVersions } from '../services/sync-merge';
import { syncService, type ServerDiff } from '../services/sync-service';

const shownDates = 12;

const entries = (n: number): string => counted(n, 'entry', 'entries');

function dateGroup(heading: string, dates: string[], warn: boolean): HTMLElement {
  const rest = dates.length - shownDates;
  const list = dates.slice(0, shownDates).join(', ') + (rest > 0 ? `, +${rest} more` : '');
  return el(
    'div',
    { class: `compare-group${warn ? ' compare-group--warn' : ''}` },
    el('div', { class: 'compare-group-heading' }, heading),
    el('div', { class: 'compare-group-dates' }, list),
  );
}

function versionText(side: string, day: Observation): string {
  const code = observationCode(day);
  const note = typeof day.notes === 'string' && day.notes.trim() !== '' ? 'note' : 'no note';
  const time = Date.parse(day.updatedAt ?? '');
  const changed = Number.isNaN(time) ? 'change time unknown' : new Date(time).toLocaleString();
  return `${side}: ${code}, ${note}, changed ${changed}`;
}

/** Both versions of each differing day, so she knows what she keeps and what she replaces. */
function versionList(versions: DayVersions[]): HTMLElement | null {
  if (versions.length === 0) return null;
  return el(
    'ul',
    { class: 'compare-versions', 'aria-label': 'Both versions of each differing day' },
    versions
      .slice(0, shownDates)
      .map(({ date, local, server }) =>
        el(
          'li',
          {},
          el('strong', {}, date),
          el('span', {}, versionText('This device', local)),
          el('span', {}, versionText('Server', server)),
        ),
      ),
  );
}

function summary(diff: ServerDiff): HTMLElement[] {
  if (diff.inSync) {
    return [
      el(
        'p',
        { class: 'compare-summary' },
        `✓ In sync. This device and your account both have ${entries(diff.localCount)}.`,
      ),
    ];
  }
  const parts: HTMLElement[] = [];
  if (!diff.hasServerData) {
    const verb = diff.localCount === 1 ? 'entry that aren’t' : 'entries that aren’t';
    parts.push(
      el(
        'p',
        { class: 'compare-summary' },
        `Your account has no backup yet. This device has ${diff.localCount} ${verb} backed up.`,
      ),
    );
  } else {
    parts.push(
      el(
        'p',
        { class: 'compare-summary' },
        `This device: ${diff.localCount} • Server: ${diff.serverCount}`,
      ),
    );
    const groups: [string[], string, boolean][] = [
      [diff.onlyLocal, 'only on this device', true],
      [diff.changed, 'with different values', true],
      [diff.onlyServer, 'only on the server', false],
    ];
    for (const [dates, what, warn] of groups) {
      if (dates.length > 0)
        parts.push(dateGroup(`${counted(dates.length, 'day')} ${what}`, dates, warn));
    }
    const versions = versionList(diff.versions);
    if (versions) parts.push(versions);
  }
  return parts;
}

function updatedLine(diff: ServerDiff): HTMLElement | null {
  if (!diff.serverUpdatedAt) return null;
  const time = new Date(diff.serverUpdatedAt).toLocaleString();
  return el('p', { class: 'compare-updated' }, `Server last updated ${time}`);
}

function actionButton(
  label: string,
  kind: 'primary' | 'secondary',
  work: () => Promise<string | null>,
  sheet: Sheet,
  done: () => void,
): HTMLButtonElement {
  const button = el('button', { type: 'button', class: `btn btn-${kind} btn-block` }, label);
  button.addEventListener(
    'click',
    () =>
      void whileBusy(button, async () => {
        try {
          const message = await work();
          if (message === null) return;
          showToast(message, 'success');
          sheet.close();
          done();
        } catch (error) {
          showToast(userMessage(error, 'Action failed'), 'error');
        }
      }),
  );
  return button;
}

function actions(diff: ServerDiff, sheet: Sheet, done: () => void): HTMLElement[] {
  if (diff.inSync) return [];
  const localOnlyOrChanged = diff.onlyLocal.length > 0 || diff.changed.length > 0;
  const buttons: HTMLElement[] = [];
  if (localOnlyOrChanged || !diff.hasServerData) {
    buttons.push(
      actionButton(
        'Upload this device → server',
        'primary',
        async () => {
          const question =
            'This replaces your account’s copy with this device’s data. Days only on the server are deleted on all your devices. Continue?';
          if (diff.onlyServer.length > 0 && !confirm(question)) return null;
          await keepThisDevice(diff);
          return 'Uploaded this device’s data to the server';
        },
        sheet,
        done,
      ),
    );
  }
  if (diff.hasServerData && (localOnlyOrChanged || diff.onlyServer.length > 0)) {
    buttons.push(
      actionButton(
        'Download server → this device',
        'secondary',
        async () => {
          const question =
            'This replaces this device’s data with the server copy. Entries only on this device will be lost. Continue?';
          if (localOnlyOrChanged && !confirm(question)) return null;
          await keepServer(diff);
          return 'Downloaded the server copy to this device';
        },
        sheet,
        done,
      ),
    );
  }
  return buttons;
}

function closeButton(inSync: boolean, sheet: Sheet): HTMLButtonElement {
  return el(
    'button',
    {
      type: 'button',
      class: `btn ${inSync ? 'btn-primary' : 'btn-secondary'} btn-block`,
      onclick: () => sheet.close(),
    },
    inSync ? 'Done' : 'Close',
  );
}

/** Opens the dialog; `done` runs after an upload or download from it succeeded. */
export function openCompareDialog(done: () => void): void {
  const sheet = openSheet({ labelledBy: 'compare-title', className: 'compare-dialog' });
  const status = el('p', { class: 'compare-status' }, 'Checking…');
  sheet.content.append(
    el('h2', { id: 'compare-title', class: 'compare-title' }, 'Compare with Server'),
    status,
  );
  syncService.diffWithServer().then(
    (diff) => {
      status.remove();
      sheet.content.append(
        ...summary(diff),
        ...[updatedLine(diff)].filter((line) => line !== null),
        el(
          'div',
          { class: 'compare-actions' },
          ...actions(diff, sheet, done),
          closeButton(diff.inSync, sheet),
        ),
      );
    },
    (error: unknown) => {
      status.textContent = userMessage(error, 'Could not compare with the server.');
      sheet.content.append(
        el('div', { class: 'compare-actions compare-actions--error' }, closeButton(false, sheet)),
      );
    },
  );
}
