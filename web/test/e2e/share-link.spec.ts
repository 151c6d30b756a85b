// The practitioner's share link against the real service: made on a device, opened in a fresh
// browser that knows nothing but the link, and revoked again. The key travels only in the
// fragment, so neither the service nor its log ever sees it.
import { createCipheriv, createDecipheriv, randomBytes } from 'node:crypto';
import type { Page } from '@playwright/test';
import {
  anna,
  day,
  expect,
  mergeAtStart,
  openDevice,
  openReturning,
  openServiceCopy,
  putServiceCopy,
  register,
  seedDays,
  serviceDataText,
  signIn,
  test,
} from './account-fixtures';
import { expectNoSeriousA11yViolations } from './helpers';
import type { RealService } from './real-service';

const secretNote = 'spotting after the long run';

/** Node's own AES-256-GCM in the "iv:tag:ciphertext" form, independent of the pages' code. */
function seal(text: string, key: string): string {
  const iv = randomBytes(12);
  const cipher = createCipheriv('aes-256-gcm', Buffer.from(key, 'base64'), iv);
  const data = Buffer.concat([cipher.update(text, 'utf8'), cipher.final()]);
  return [iv, cipher.getAuthTag(), data].map((part) => part.toString('base64')).join(':');
}

function open(blob: string, key: string): string {
  const [iv, tag, data] = blob.split(':').map((part) => Buffer.from(part, 'base64'));
  const decipher = createDecipheriv('aes-256-gcm', Buffer.from(key, 'base64'), iv);
  decipher.setAuthTag(tag);
  return Buffer.concat([decipher.update(data), decipher.final()]).toString('utf8');
}

/** The link's token and key, as the card shows them. */
function partsOf(link: string): { token: string; key: string } {
  const [address, key = ''] = link.split('#');
  return { token: address.slice(address.lastIndexOf('/') + 1), key };
}

async function chartWithNotes(page: Page): Promise<void> {
  await openReturning(page);
  await seedDays(page, [
    day('2025-03-01', { bleeding: 'M', stamp: 'red', notes: secretNote }),
    day('2025-03-02', { bleeding: 'L', stamp: 'red' }),
    day('2025-03-06', { mucusStretch: '0', stamp: 'green', intercourse: true }),
    day('2025-03-12', {
      mucusStretch: '10',
      mucusCharacteristics: ['K'],
      frequency: 'x3',
      isPeakDay: true,
      stamp: 'whiteBabyP',
      notes: secretNote,
    }),
    day('2025-03-31', { bleeding: 'H', stamp: 'red' }),
    day('2025-04-02', { bleeding: 'L', stamp: 'red', notes: secretNote }),
  ]);
  // The start-up evaluation splits the seeded days into cycles.
  await page.reload();
  await expect(page.locator('#main-content')).toBeAttached();
}

function sharingCard(page: Page) {
  return page.locator('section.settings-sharing');
}

async function generateLink(page: Page): Promise<string> {
  await page.goto('/#/settings');
  await sharingCard(page).getByRole('button', { name: 'Generate Share Link' }).click();
  const field = sharingCard(page).getByRole('textbox', { name: 'Share link' });
  await expect(field).toHaveValue(/#/);
  return field.inputValue();
}

test('a link made on the device opens in a fresh browser: the chart and its days, never a note', async ({
  page,
  browser,
  service,
}) => {
  test.setTimeout(60_000);
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await chartWithNotes(page);
  await register(page);
  const link = await generateLink(page);
  const { token, key } = partsOf(link);
  expect(link).toBe(`${service.url}/shared/${token}#${key}`);
  expect(key).toMatch(/^[A-Za-z0-9+/]{43}=$/);
  expect(await page.evaluate(() => localStorage.getItem('shareKey'))).toBe(key);

  // Held by its place, as its name changes while it confirms the copy.
  const copy = sharingCard(page).locator('.btn-primary');
  await expect(copy).toHaveText('Copy Link');
  await copy.click();
  await expect(copy).toHaveText('Copied!');
  expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(link);
  await expect(copy).toHaveText('Copy Link', { timeout: 4000 });

  // The share copy, opened with Node's crypto: the owner's name, every day, no notes, no settings.
  const view = await fetch(`${service.url}/api/share/view/${token}`);
  const { shareData } = (await view.json()) as { shareData: string };
  const payload = JSON.parse(open(shareData, key));
  expect(Object.keys(payload).sort()).toEqual(['cycles', 'firstName', 'observations']);
  expect(payload.firstName).toBe(anna.firstName);
  expect(payload.observations).toHaveLength(6);
  for (const observation of payload.observations) expect(observation).not.toHaveProperty('notes');
  expect(payload.cycles).toHaveLength(2);

  const practitioner = await (await browser.newContext()).newPage();
  const requests: string[] = [];
  practitioner.on('request', (request) => requests.push(request.url()));
  // The service's strict content policy would report anything loaded from elsewhere here.
  const problems: string[] = [];
  practitioner.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  practitioner.on('pageerror', (error) => problems.push(error.message));
  await practitioner.goto(link);
  await expect(practitioner.getByRole('heading', { name: "Anna's Chart" })).toBeVisible();
  await expect(practitioner.locator('.cycle-row')).toHaveCount(2);
  await expect(practitioner.locator('.cycle-label-num')).toHaveText(['#2', '#1']);
  // The open cycle ends at its latest day (Apr 2, day 3); no placeholder reacts.
  const newest = practitioner.locator('.cycle-row').first();
  await expect(newest.locator('.stamp-clickable')).toHaveCount(2);
  await expect(newest.locator('.chart-placeholder')).toHaveCount(1);
  await expect(newest.locator('.chart-placeholder')).not.toHaveAttribute('role');
  expect(await practitioner.locator('.chart-container').evaluate((node) => node.scrollLeft)).toBe(
    0,
  );

  const peak = practitioner.locator('.chart-peak-col .stamp');
  await expect(peak).toHaveAttribute('title', 'View observation details');
  await peak.focus();
  await practitioner.keyboard.press('Enter');
  const details = practitioner.getByRole('dialog', { name: 'Observation details' });
  await expect(details.locator('.obs-form-date')).toHaveText('Wed, Mar 12 2025');
  await expect(details.locator('dl')).toContainText('Peak day');
  await expect(details).toContainText('Read-only — shared chart');
  await expectNoSeriousA11yViolations(practitioner);
  await practitioner.keyboard.press('Escape');
  await expect(details).toBeHidden();

  // The zoom bar draws the page again and keeps its choice where the chart view keeps it.
  const zoomTo = async (name: string) => {
    await practitioner.getByRole('radio', { name }).click();
    await expect(practitioner.getByRole('radio', { name })).toBeFocused();
  };
  await zoomTo('Compact zoom — smaller stamps');
  await expect(practitioner.locator('.chart-container')).toHaveAttribute('data-zoom', 'compact');
  expect(await practitioner.evaluate(() => localStorage.getItem('chartZoom'))).toBe('compact');
  await zoomTo('Normal zoom');
  await expect(practitioner.locator('.chart-container')).not.toHaveAttribute('data-zoom');
  expect(await practitioner.evaluate(() => localStorage.getItem('chartZoom'))).toBeNull();

  for (const scheme of ['light', 'dark'] as const) {
    await practitioner.emulateMedia({ colorScheme: scheme });
    await practitioner.locator('.legend-item-toggle').click();
    await expectNoSeriousA11yViolations(practitioner);
    await practitioner.locator('.bip-popup').click();
  }

  expect(await practitioner.content()).not.toContain(secretNote);
  expect(problems).toEqual([]);
  // The key never leaves the browser: not in a request, not in the service's log.
  for (const url of requests) {
    expect(url).not.toContain(key);
    expect(url).not.toContain(encodeURIComponent(key));
  }
  expect(requests.some((url) => url.includes(`/api/share/view/${token}`))).toBe(true);
  expect(requests.filter((url) => /registerSW|sw\.js/.test(url))).toEqual([]);
  expect(service.log()).not.toContain(key);
  expect(service.log()).not.toContain(encodeURIComponent(key));
  expect(service.log()).not.toContain(token);
});

interface Account {
  cookie: string;
}

async function apiAccount(service: RealService, firstName: string): Promise<Account> {
  const answer = await fetch(`${service.url}/api/auth/register`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ firstName, email: 'nora@example.org', password: 'long enough 2' }),
  });
  expect(answer.ok).toBe(true);
  return { cookie: (answer.headers.get('set-cookie') ?? '').split(';')[0] };
}

async function call(
  service: RealService,
  account: Account,
  method: string,
  path: string,
  body?: unknown,
) {
  const answer = await fetch(`${service.url}${path}`, {
    method,
    headers: { 'Content-Type': 'application/json', cookie: account.cookie },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  expect(answer.ok).toBe(true);
  return answer.json() as Promise<Record<string, string>>;
}

test('the viewer tells every kind of broken link apart and shows a name as text', async ({
  page,
  service,
}) => {
  const markupName = '<img src=x onerror="window.injected=1">Nora';
  const account = await apiAccount(service, markupName);
  const { url } = await call(service, account, 'POST', '/api/share/generate');
  const { token } = partsOf(url);
  const key = randomBytes(32).toString('base64');
  const share = (plaintext: string) =>
    call(service, account, 'POST', '/api/sync/upload', {
      encryptedData: seal('{}', randomBytes(32).toString('base64')),
      shareData: seal(plaintext, key),
    });
  const unknown = await fetch(`${service.url}/api/share/view/${'A'.repeat(43)}`);
  const unknownText = ((await unknown.json()) as { error?: string }).error;
  expect(unknownText).toBeTruthy();

  const cases: [string, () => unknown, string, string][] = [
    ['/shared/#' + key, () => undefined, 'Invalid Link', 'This share link is not valid.'],
    [
      `/shared/${token}`,
      () => undefined,
      'Incomplete Link',
      'This link is missing its decryption key. Please ask for a fresh share link.',
    ],
    [`/shared/${'A'.repeat(43)}#${key}`, () => undefined, 'Not Available', unknownText!],
    [
      `/shared/${token}#${key}`,
      () => undefined,
      'Not Available',
      'No shared data yet. Ask the user to sync, then request a fresh link.',
    ],
    [
      `/shared/${token}#${randomBytes(32).toString('base64')}`,
      () => share('{"firstName":"","observations":[],"cycles":[]}'),
      'Link No Longer Valid',
      'This share link could not be decrypted. Please ask for a new one.',
    ],
    [
      `/shared/${token}#${key}`,
      () => share('not a chart'),
      'Error',
      'Failed to load the shared chart. Please try again later.',
    ],
    [
      `/shared/${token}#${key}`,
      () =>
        share(
          JSON.stringify({
            firstName: markupName,
            observations: [day('2025-03-01', { cycleId: 1, stamp: 'red' })],
            cycles: [],
          }),
        ),
      'No Data',
      'No chart data has been synced yet.',
    ],
  ];
  for (const [path, prepare, title, text] of cases) {
    await prepare();
    // Links that differ only after "#" would otherwise not load the page again.
    await page.goto('about:blank');
    await page.goto(path);
    const message = page.locator('.empty-state');
    await expect(message.getByRole('heading'), path).toHaveText(title);
    await expect(message.locator('p')).toHaveText(text);
  }
  // The last case drew the page: the name with its markup is only text.
  await expect(page.getByRole('heading', { level: 1 })).toHaveText(`${markupName}'s Chart`);
  await expect(page.locator('img')).toHaveCount(0);
  expect(await page.evaluate(() => 'injected' in window)).toBe(false);
});

/** The practitioner's view of the link: the dates of the days it shows. */
async function sharedDates(service: RealService, link: string): Promise<string[]> {
  const { token, key } = partsOf(link);
  const view = await fetch(`${service.url}/api/share/view/${token}`);
  const { shareData } = (await view.json()) as { shareData: string };
  const payload = JSON.parse(open(shareData, key)) as { observations: { date: string }[] };
  return payload.observations.map((o) => o.date).sort();
}

test('the key travels in the encrypted copy: days recorded on another device reach the link, and a pull-only merge refreshes it', async ({
  page,
  browser,
  service,
}) => {
  test.setTimeout(120_000);
  await chartWithNotes(page);
  await register(page);
  const link = await generateLink(page);
  const { key } = partsOf(link);

  const second = await openDevice(browser, service.url);
  await seedDays(second, [day('2025-04-03', { bleeding: 'M', stamp: 'red' })]);
  await signIn(second);
  await second.goto('/#/settings');
  await expect(sharingCard(second).getByRole('textbox', { name: 'Share link' })).toHaveValue(link);
  await expect(sharingCard(second).locator('.field-hint')).toHaveCount(0);
  await expect(sharingCard(second)).toContainText(
    'They see your days with their stamps, Peak and intercourse, as your devices last synced them; never your notes.',
  );
  await expect.poll(() => sharedDates(service, link)).toContain('2025-04-03');
  // The key is inside the ciphertext only: neither the service's files nor its log hold it.
  expect(serviceDataText(service)).not.toContain(key);
  expect(service.log()).not.toContain(key);

  // A copy that only adds a day, with the same key, as another device of the account writes it.
  const share = await page.evaluate(() => ({
    key: localStorage.getItem('shareKey'),
    changedAt: localStorage.getItem('shareKeyChangedAt'),
  }));
  const copy = await openServiceCopy(service);
  await putServiceCopy(service, {
    ...copy,
    observations: [...copy.observations, day('2025-04-04', { bleeding: 'L', stamp: 'red' })],
    share,
  });
  await mergeAtStart(page);
  await expect.poll(() => sharedDates(service, link)).toContain('2025-04-04');
  await second.context().close();
});

test('a device without the key says so and offers a new link; revoking on one device ends it on all', async ({
  page,
  browser,
  service,
}) => {
  test.setTimeout(120_000);
  await chartWithNotes(page);
  await register(page);
  const first = await generateLink(page);
  // The copy as a device that kept the key to itself wrote it.
  await putServiceCopy(service, { ...(await openServiceCopy(service)), share: undefined });

  const second = await openDevice(browser, service.url);
  await signIn(second);
  await second.goto('/#/settings');
  const card = sharingCard(second);
  await expect(card.getByRole('textbox', { name: 'Share link' })).toHaveValue(first.split('#')[0]);
  await expect(card.locator('.field-hint')).toHaveText(
    'This device doesn’t have the link’s key yet, so the link above can’t be opened. The key arrives when the device that made the link syncs. Or make a new link here; the current one then stops working.',
  );
  await expect(card).toContainText(/Link expires: /);
  for (const scheme of ['light', 'dark'] as const) {
    await second.emulateMedia({ colorScheme: scheme });
    await expectNoSeriousA11yViolations(second, '.settings-sharing');
  }
  await card.getByRole('button', { name: 'Make a New Link' }).click();
  await expect(card.getByRole('textbox', { name: 'Share link' })).toHaveValue(/#/);
  const secondLink = await card.getByRole('textbox', { name: 'Share link' }).inputValue();
  expect(secondLink).not.toBe(first);
  await mergeAtStart(page);
  await expect
    .poll(() => page.evaluate(() => localStorage.getItem('shareKey')))
    .toBe(partsOf(secondLink).key);
  await page.goto('/#/');
  await page.goto('/#/settings');
  await expect(sharingCard(page).getByRole('textbox', { name: 'Share link' })).toHaveValue(
    secondLink,
  );

  second.once('dialog', (dialog) => {
    expect(dialog.message()).toBe(
      'Revoke this share link? Your provider will no longer be able to view your charts.',
    );
    void dialog.accept();
  });
  const uploaded = second.waitForResponse('**/api/sync/upload');
  await card.getByRole('button', { name: 'Revoke Link' }).click();
  await expect(card.getByRole('button', { name: 'Generate Share Link' })).toBeVisible();
  expect(await second.evaluate(() => localStorage.getItem('shareKey'))).toBeNull();
  await uploaded;
  await mergeAtStart(page);
  await expect.poll(() => page.evaluate(() => localStorage.getItem('shareKey'))).toBeNull();

  const practitioner = await (await browser.newContext()).newPage();
  for (const link of [first, secondLink]) {
    await practitioner.goto(link);
    await expect(practitioner.locator('.empty-state h2')).toHaveText('Not Available');
  }
});

test('the card says when the service fails: a status it cannot read, a link it cannot make', async ({
  page,
}) => {
  await openReturning(page);
  await register(page);
  const reopenSettings = async () => {
    await page.goto('/#/');
    await page.goto('/#/settings');
  };
  await page.route('**/api/share/status', (route) => route.fulfill({ status: 500, body: '' }));
  await reopenSettings();
  await expect(sharingCard(page)).toContainText('Could not load sharing status.');
  await expect(sharingCard(page).getByRole('button')).toHaveCount(0);

  await page.unroute('**/api/share/status');
  await page.route('**/api/share/generate', (route) =>
    route.fulfill({ status: 500, body: '{"error":"Internal detail"}' }),
  );
  await reopenSettings();
  const generate = sharingCard(page).getByRole('button', { name: 'Generate Share Link' });
  await generate.click();
  await expect(page.locator('.toast-error')).toHaveText('Failed to generate share link');
  await expect(generate).toBeEnabled();
});
