// Recording, changing and deleting days through the entry dialog, against real IndexedDB.
import { expect, test, type Locator, type Page } from './real-service';
import type { Observation } from '../../src/core';
import { loadDialogModule } from './dialog-bundle';
import { expectNoSeriousA11yViolations, openAcknowledged } from './helpers';

declare global {
  interface Window {
    completions?: number;
  }
}

const sheet = (page: Page): Locator => page.getByRole('dialog');
const press = (page: Page, name: string | RegExp): Promise<void> =>
  sheet(page)
    .getByRole('button', { name, exact: typeof name === 'string' })
    .click();
const previewCode = (page: Page): Locator => page.locator('.entry-preview-code');
const previewStamp = (page: Page): Locator => page.locator('.entry-preview .stamp');
const stored = (page: Page, date: string): Promise<Observation | undefined> =>
  page.evaluate((d) => window.entry.observationService.getByDate(d), date);
const today = (page: Page): Promise<string> =>
  page.evaluate(() =>
    new Date(Date.now() - new Date().getTimezoneOffset() * 60_000).toISOString().slice(0, 10),
  );

async function open(page: Page): Promise<void> {
  await openAcknowledged(page);
  await loadDialogModule(page);
}

/** Seeds days through the store's own save, as the dialog would. */
async function seed(page: Page, days: Partial<Observation>[]): Promise<void> {
  await page.evaluate(async (list) => {
    for (const day of list) {
      await window.entry.observationService.save({
        isPeakDay: false,
        intercourse: false,
        ...day,
      } as Observation);
    }
  }, days);
}

async function openExisting(page: Page, date: string): Promise<void> {
  await page.evaluate(async (d) => {
    const existing = await window.entry.observationService.getByDate(d);
    window.entry.openObservationDialog({
      date: d,
      existing,
      onClose: () => (window.completions = (window.completions ?? 0) + 1),
    });
  }, date);
  await expect(sheet(page)).toBeVisible();
}

test('the add button records today with a live stamp and code', async ({ page }) => {
  await open(page);
  await page.getByRole('button', { name: 'Add observation for today' }).click();
  await expect(sheet(page)).toHaveAccessibleName('New Observation');
  await expect(page.getByLabel('Observation date')).toHaveValue(await today(page));
  await expect(previewCode(page)).toHaveText('—');
  await expect(previewStamp(page)).toHaveAttribute('aria-label', /^[A-Z][a-z]+ \d+, green stamp$/);

  await press(page, '10 - Stretchy (1"+)');
  await press(page, 'L - Lubricative');
  await press(page, 'K - Clear');
  await press(page, 'Once');
  await expect(previewCode(page)).toHaveText('10LK x1');
  await expect(previewStamp(page)).toHaveAttribute(
    'aria-label',
    /^[A-Z][a-z]+ \d+, 10LK x1, white stamp with baby, fertile$/,
  );
  await sheet(page).getByRole('switch', { name: 'Intercourse' }).click();
  await expect(previewStamp(page)).toHaveAttribute(
    'aria-label',
    /^[A-Z][a-z]+ \d+, 10LK x1, white stamp with baby, fertile, intercourse recorded$/,
  );
  await sheet(page).getByRole('textbox', { name: 'Notes' }).fill('first day');

  await press(page, 'Save');
  await expect(sheet(page)).toHaveCount(0);
  expect(await stored(page, await today(page))).toMatchObject({
    mucusStretch: '10',
    mucusCharacteristics: ['L', 'K'],
    frequency: 'x1',
    intercourse: true,
    isPeakDay: false,
    notes: 'first day',
    stamp: 'whiteBaby',
  });
});

test('heavy and moderate flow hide the mucus, and bring it back when lighter', async ({ page }) => {
  await open(page);
  await page.getByRole('button', { name: 'Add observation for today' }).click();
  await press(page, '10 - Stretchy (1"+)');
  await press(page, 'K - Clear');
  await press(page, 'L - Lubricative');
  await press(page, 'Twice');
  await sheet(page).getByRole('switch', { name: 'Peak Day' }).click();
  await sheet(page).getByRole('switch', { name: 'Infertile pattern' }).click();
  await expect(previewStamp(page)).toHaveAttribute(
    'aria-label',
    /^[A-Z][a-z]+ \d+, 10KL x2, Peak Day, white stamp with baby, fertile$/,
  );

  await press(page, 'M - Moderate');
  await expect(previewCode(page)).toHaveText('M');
  await expect(previewStamp(page)).toHaveClass(/stamp-red/);
  await expect(sheet(page).getByText('only the bleeding is recorded')).toBeVisible();
  for (const gone of ['Cervical Mucus', 'Mucus Characteristics', 'Frequency']) {
    await expect(sheet(page).getByRole('heading', { name: gone })).toHaveCount(0);
  }
  await expect(sheet(page).getByRole('switch', { name: 'Peak Day' })).toHaveCount(0);
  await expect(sheet(page).getByRole('switch', { name: 'Infertile pattern' })).toHaveCount(0);
  await expect(sheet(page).getByRole('switch', { name: 'First Day of Cycle' })).toBeVisible();

  await press(page, 'L - Light');
  await expect(previewCode(page)).toHaveText('L 10KL x2');
  for (const chosen of ['10 - Stretchy (1"+)', 'K - Clear', 'L - Lubricative', 'Twice']) {
    await expect(sheet(page).getByRole('button', { name: chosen, exact: true })).toHaveAttribute(
      'aria-pressed',
      'true',
    );
  }
  await expect(sheet(page).getByRole('switch', { name: 'Peak Day' })).toHaveAttribute(
    'aria-checked',
    'true',
  );

  await press(page, 'M - Moderate');
  await press(page, 'Save');
  await expect(sheet(page)).toHaveCount(0);
  const day = await stored(page, await today(page));
  expect(day).toMatchObject({ bleeding: 'M', isPeakDay: false, stamp: 'red' });
  for (const field of ['mucusStretch', 'mucusCharacteristics', 'frequency', 'stampOverride']) {
    expect(day).not.toHaveProperty(field);
  }
});

test('characteristics follow the stretch; a pressed choice clears', async ({ page }) => {
  await open(page);
  await page.getByRole('button', { name: 'Add observation for today' }).click();
  await press(page, '6 - Sticky (¼")');
  await press(page, 'K - Clear');
  await press(page, 'Three+');
  await expect(previewCode(page)).toHaveText('6K x3');
  await press(page, '0 - Dry');
  await expect(sheet(page).getByRole('heading', { name: 'Mucus Characteristics' })).toHaveCount(0);
  await expect(previewCode(page)).toHaveText('0 x3');
  await press(page, 'Three+');
  await expect(previewCode(page)).toHaveText('0');
  await press(page, '8 - Tacky (½")');
  await expect(sheet(page).getByRole('button', { name: 'K - Clear' })).toHaveAttribute(
    'aria-pressed',
    'true',
  );
  await press(page, '0 - Dry');
  await press(page, 'Save');
  await expect(sheet(page)).toHaveCount(0);
  const day = await stored(page, await today(page));
  expect(day?.mucusStretch).toBe('0');
  expect(day).not.toHaveProperty('mucusCharacteristics');
});

test('an empty or impossible date blocks Save and says why', async ({ page }) => {
  await open(page);
  await page.getByRole('button', { name: 'Add observation for today' }).click();
  const date = page.getByLabel('Observation date');
  const save = sheet(page).getByRole('button', { name: 'Save' });
  await date.fill('');
  await expect(save).toBeDisabled();
  await expect(page.locator('#entry-date-problem')).toHaveText(
    'Choose a date to save this observation.',
  );
  await expect(date).toHaveAttribute('aria-invalid', 'true');
  await expect(page.locator('.entry-preview-date')).toHaveText('—');
  // The reason also stands beside the button, which lies far below the date field.
  await expect(save).toHaveAccessibleDescription('Choose a date to save this observation.');
  await expect(page.locator('#entry-save-problem')).toBeVisible();

  await date.fill('2025-01-05');
  await expect(save).toBeEnabled();
  await expect(page.locator('#entry-date-problem')).toHaveText('');
  await expect(page.locator('.entry-preview-date')).toHaveText('1/5');
  await press(page, 'Save');
  await expect(sheet(page)).toHaveCount(0);
  expect(await stored(page, '2025-01-05')).toMatchObject({ date: '2025-01-05', stamp: 'green' });
});

test('closing without saving stores nothing; focus stays inside the sheet', async ({ page }) => {
  await open(page);
  const fab = page.getByRole('button', { name: 'Add observation for today' });
  const dismissals: [string, () => Promise<void>][] = [
    ['Escape', () => page.keyboard.press('Escape')],
    ['close button', () => press(page, 'Close')],
    ['backdrop', () => page.mouse.click(5, 5)],
  ];
  for (const [, dismiss] of dismissals) {
    await fab.click();
    await press(page, 'VL - Very Light');
    await dismiss();
    await expect(sheet(page)).toHaveCount(0);
  }
  expect(await stored(page, await today(page))).toBeUndefined();

  await fab.click();
  await expect(sheet(page).getByRole('button', { name: 'Close' })).toBeFocused();
  await page.keyboard.press('Shift+Tab');
  await expect(sheet(page).getByRole('button', { name: 'Save' })).toBeFocused();
  await page.keyboard.press('Tab');
  await expect(sheet(page).getByRole('button', { name: 'Close' })).toBeFocused();
});

test('the arrows move between recorded days, dropping unsaved changes; Delete removes the day', async ({
  page,
}) => {
  await open(page);
  await seed(page, [
    { date: '2025-01-01', bleeding: 'H' },
    { date: '2025-01-03', mucusStretch: '2' },
    { date: '2025-01-04', mucusStretch: '8', mucusCharacteristics: ['C'] },
  ]);
  await openExisting(page, '2025-01-03');
  await expect(sheet(page)).toHaveAccessibleName('Edit Observation');
  await expect(sheet(page).getByText('Fri, Jan 3 2025')).toBeVisible();
  await expect(sheet(page).locator('.entry-yesterday')).toContainText('No observation recorded');

  await press(page, 'VL - Very Light');
  await press(page, 'Previous observation');
  await expect(sheet(page).getByText('Wed, Jan 1 2025')).toBeVisible();
  await expect(previewCode(page)).toHaveText('H');
  await expect(sheet(page).getByRole('button', { name: 'Previous observation' })).toBeDisabled();

  await press(page, 'Next observation');
  await press(page, 'Next observation');
  await expect(sheet(page).getByText('Sat, Jan 4 2025')).toBeVisible();
  await expect(sheet(page).getByRole('button', { name: 'Next observation' })).toBeDisabled();
  await expect(sheet(page).locator('.entry-yesterday')).toContainText('2');
  await expect(sheet(page).locator('.entry-yesterday .stamp')).toBeVisible();

  await press(page, 'Previous observation');
  await expect(previewCode(page)).toHaveText('2');
  expect((await stored(page, '2025-01-03'))?.bleeding).toBeUndefined();

  await press(page, 'Delete');
  await expect(sheet(page)).toHaveCount(0);
  expect(await stored(page, '2025-01-03')).toBeUndefined();
  expect(await page.evaluate(() => window.completions)).toBe(1);
});

test('a new form for a day already recorded replaces its charted fields and keeps its id', async ({
  page,
}) => {
  await open(page);
  const date = await today(page);
  await seed(page, [{ date, mucusStretch: '10', notes: 'old', intercourse: true }]);
  const before = await stored(page, date);
  await page.getByRole('button', { name: 'Add observation for today' }).click();
  await expect(sheet(page)).toHaveAccessibleName('New Observation');
  await expect(previewCode(page)).toHaveText('—');
  await press(page, 'L - Light');
  await press(page, 'Save');
  await expect(sheet(page)).toHaveCount(0);
  const after = await stored(page, date);
  expect(after).toMatchObject({ id: before?.id, bleeding: 'L', intercourse: false, stamp: 'red' });
  expect(after).not.toHaveProperty('mucusStretch');
  expect(after).not.toHaveProperty('notes');
});

test('with an in-memory source, Save and Delete go to the source; a failure keeps the sheet open', async ({
  page,
}) => {
  await open(page);
  await page.evaluate(() => {
    const calls: unknown[] = [];
    let fail = true;
    const existing = {
      date: '2025-02-02',
      isPeakDay: false,
      intercourse: false,
      stamp: 'green',
      updatedAt: '',
    } as const;
    const openSample = (): void =>
      window.entry.openObservationDialog({
        date: existing.date,
        existing: { ...existing },
        source: {
          observations: [{ ...existing }],
          onSave: (record) => {
            if (fail) {
              fail = false;
              throw new Error('The sample chart is read-only right now');
            }
            calls.push(['save', record]);
          },
          onDelete: (date) => void calls.push(['delete', date]),
        },
        onClose: () => (window.completions = (window.completions ?? 0) + 1),
      });
    Object.assign(window, { sourceCalls: calls, openSample });
    openSample();
  });
  const calls = (): Promise<unknown[]> =>
    page.evaluate(() => (window as unknown as { sourceCalls: unknown[] }).sourceCalls);

  await press(page, '6 - Sticky (¼")');
  await press(page, 'Save');
  await expect(
    page.getByRole('status').filter({ hasText: 'The sample chart is read-only right now' }),
  ).toBeVisible();
  await expect(page.locator('.toast-error')).toBeVisible();
  await expect(sheet(page)).toBeVisible();
  await expect(previewCode(page)).toHaveText('6');
  expect(await page.evaluate(() => window.completions)).toBeUndefined();

  await press(page, 'Save');
  await expect(sheet(page)).toHaveCount(0);
  expect(await calls()).toEqual([
    [
      'save',
      expect.objectContaining({ date: '2025-02-02', mucusStretch: '6', stamp: 'whiteBaby' }),
    ],
  ]);

  await page.evaluate(() => (window as unknown as { openSample: () => void }).openSample());
  await press(page, 'Delete');
  await expect(sheet(page)).toHaveCount(0);
  expect((await calls())[1]).toEqual(['delete', '2025-02-02']);
  expect(await page.evaluate(() => window.completions)).toBe(2);
  expect(await stored(page, '2025-02-02')).toBeUndefined();
  await expect(page.locator('.toast-error')).toHaveCount(0, { timeout: 5000 });
});

for (const scheme of ['light', 'dark'] as const) {
  test(`the open dialog passes axe in ${scheme}`, async ({ page }) => {
    await page.emulateMedia({ colorScheme: scheme });
    // Near the seeded day, so the chart behind the sheet stays a short one.
    await page.clock.setFixedTime(new Date('2025-03-20T12:00:00'));
    await open(page);
    await seed(page, [
      { date: '2025-03-01', mucusStretch: '10', isPeakDay: true, intercourse: true },
    ]);
    await openExisting(page, '2025-03-01');
    await press(page, 'Twice');
    await expectNoSeriousA11yViolations(page);
  });
}

test('a date typed into the field is the date saved', async ({ page }) => {
  await open(page);
  await page.getByRole('button', { name: 'Add observation for today' }).click();
  const date = page.getByLabel('Observation date');
  // The month part sits at the field's left end in the US layout the browser uses here.
  await date.click({ position: { x: 20, y: 12 } });
  await page.keyboard.type('10022026');
  await expect(date).toHaveValue('2026-10-02');
  await expect(page.locator('.entry-preview-date')).toHaveText('10/2');
  await press(page, 'Save');
  await expect(sheet(page)).toHaveCount(0);
  expect(await stored(page, '2026-10-02')).toMatchObject({ date: '2026-10-02' });
});

test('a new form says when its date is already recorded and can edit that day instead', async ({
  page,
}) => {
  await open(page);
  await seed(page, [{ date: '2025-01-04', mucusStretch: '8', mucusCharacteristics: ['C'] }]);
  await page.getByRole('button', { name: 'Add observation for today' }).click();
  const notice = sheet(page).locator('.entry-notice');
  await expect(notice).toHaveCount(0);
  await page.getByLabel('Observation date').fill('2025-01-04');
  await expect(notice).toContainText('This day is already recorded (8C). Saving replaces it.');
  await page.getByLabel('Observation date').fill('2025-01-05');
  await expect(notice).toHaveCount(0);

  await page.getByLabel('Observation date').fill('2025-01-04');
  await press(page, 'Edit This Day');
  await expect(sheet(page)).toHaveAccessibleName('Edit Observation');
  await expect(previewCode(page)).toHaveText('8C');
  await expect(sheet(page).getByText('Sat, Jan 4 2025')).toBeVisible();
});

test('a day far from the others is saved only after the question', async ({ page }) => {
  await open(page);
  await seed(page, [{ date: '2025-01-04', mucusStretch: '2' }]);
  await page.getByRole('button', { name: 'Add observation for today' }).click();
  await page.getByLabel('Observation date').fill('1925-01-04');
  await press(page, 'Save');
  const question = sheet(page).locator('.entry-question-text');
  await expect(question).toHaveText(
    'Jan 4, 1925 is 36,525 days from your other days. Save it anyway?',
  );
  await press(page, 'Cancel');
  await expect(question).toHaveCount(0);
  await expect(sheet(page).getByRole('button', { name: 'Save' })).toBeFocused();
  expect(await stored(page, '1925-01-04')).toBeUndefined();

  await press(page, 'Save');
  await press(page, 'Save Anyway');
  await expect(sheet(page)).toHaveCount(0);
  expect(await stored(page, '1925-01-04')).toMatchObject({ date: '1925-01-04' });

  // A day next to the others is saved at once.
  await page.getByRole('button', { name: 'Add observation for today' }).click();
  await page.getByLabel('Observation date').fill('2025-01-05');
  await press(page, 'Save');
  await expect(sheet(page)).toHaveCount(0);
});
