// The Provider Sharing card: the practitioner's read-only link, its copy and revoke buttons (and a
// new link where this device lacks the key), or the button that makes one. Shown only while signed
// in, after the Account card.
import { shareService, type ShareStatus } from '../../account/services/share-service';
import { el } from '../../ui/dom';
import { showToast } from '../../ui/toast';
import { whileBusy } from '../../ui/busy-button';
import { userMessage } from '../../ui/user-message';
import { blockButton, settingsCard } from './settings-card';
import type { SettingsContext } from './settings-context';

const copiedFor = 2000;

const whatTheySee =
  'They see your days with their stamps, Peak and intercourse, as your devices last synced them; never your notes.';

/** The card for this render, or null when a newer render started while the status was read. */
export async function providerSharingCard(context: SettingsContext): Promise<HTMLElement | null> {
  // A status that cannot be read is shown as such: the card then offers nothing to press.
  const status = await shareService.getStatus().catch(() => undefined);
  if (!context.isCurrent()) return null;
  return settingsCard(
    'Provider Sharing',
    'settings-sharing',
    el('div', { class: 'settings-column' }, ...sharingContent(status, context)),
  );
}

function sharingContent(
  status: ShareStatus | undefined,
  context: SettingsContext,
): (HTMLElement | null)[] {
  if (!status) return [el('p', { class: 'sharing-error' }, 'Could not load sharing status.')];
  if (status.active && status.url) return activeLink(status.url, status.expiresAt, context);
  return noLink(context);
}

function activeLink(
  url: string,
  expiresAt: string | undefined,
  context: SettingsContext,
): (HTMLElement | null)[] {
  const full = shareService.withKey(url);
  const field = el('input', {
    type: 'text',
    class: 'sharing-link',
    readonly: true,
    'aria-label': 'Share link',
    value: full ?? url,
  });
  const copy: HTMLButtonElement = blockButton('Copy Link', 'primary', () => copyLink(field, copy));
  return [
    el('p', { class: 'sharing-text' }, 'Your provider can view your charts at this link.'),
    el('p', { class: 'sharing-text' }, whatTheySee),
    expiresAt
      ? el('p', { class: 'sharing-expiry' }, `Link expires: ${shortDate(expiresAt)}`)
      : null,
    field,
    ...(full ? [] : missingKey(context)),
    copy,
    blockButton('Revoke Link', 'danger', () => revokeLink(context)),
  ];
}

/** The key reaches this device with the account's copy; until then she can replace the link. */
function missingKey(context: SettingsContext): HTMLElement[] {
  const replace: HTMLButtonElement = blockButton('Make a New Link', 'secondary', () =>
    whileBusy(replace, () =>
      changeLink(context, () => shareService.regenerate(), 'Failed to generate share link'),
    ),
  );
  return [
    el(
      'p',
      { class: 'field-hint sharing-missing-key' },
      'This device doesn’t have the link’s key yet, so the link above can’t be opened. The key arrives when the device that made the link syncs. Or make a new link here; the current one then stops working.',
    ),
    replace,
  ];
}

function shortDate(iso: string): string {
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? iso : date.toLocaleDateString();
}

/**
 * Copies through the clipboard API; where the web view refuses it, the field's selected text is
 * copied the older way, and failing that she is told to copy the selected link herself.
 */
async function copyLink(field: HTMLInputElement, button: HTMLButtonElement): Promise<void> {
  try {
    await navigator.clipboard.writeText(field.value);
  } catch {
    field.select();
    if (!document.execCommand('copy')) {
      showToast('Could not copy the link — it is selected, copy it from the field', 'error');
      return;
    }
  }
  button.textContent = 'Copied!';
  setTimeout(() => (button.textContent = 'Copy Link'), copiedFor);
}

async function revokeLink(context: SettingsContext): Promise<void> {
  const question =
    'Revoke this share link? Your provider will no longer be able to view your charts.';
  if (!confirm(question)) return;
  await changeLink(context, () => shareService.revoke(), 'Failed to revoke share link');
}

/** Makes, replaces or revokes the link; the card is drawn again after, or she is told why not. */
async function changeLink(
  context: SettingsContext,
  change: () => Promise<unknown>,
  failure: string,
): Promise<void> {
  try {
    await change();
  } catch (error) {
    showToast(userMessage(error, failure), 'error');
    return;
  }
  context.rerender();
}

function noLink(context: SettingsContext): HTMLElement[] {
  const generate: HTMLButtonElement = blockButton('Generate Share Link', 'primary', () =>
    whileBusy(generate, () =>
      changeLink(context, () => shareService.generate(), 'Failed to generate share link'),
    ),
  );
  return [
    el(
      'p',
      { class: 'sharing-text' },
      'Generate a link to share a read-only view of your charts with your FertilityCare Practitioner.',
    ),
    el('p', { class: 'sharing-text' }, whatTheySee),
    generate,
  ];
}
