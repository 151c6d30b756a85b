// Backups and the chart file as a user makes them in Settings: export, import into an empty
// profile, the chart file against a golden copy, and every refusal leaving the store as it was.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test, type Page } from './real-service';
import { loadFilesModule, storeSnapshot } from './files-bundle';
import { downloadFrom, importThroughSettings, openSettings } from './settings-helpers';
import { cycle, openApp, seedDays } from './views-fixtures';

const fixtures = join(import.meta.dirname, 'fixtures');
const goldenBackup = readFileSync(join(fixtures, 'chart-golden.backup.json'), 'utf8');
const goldenCsv = readFileSync(join(fixtures, 'chart-golden.csv'), 'utf8');

/** The chart's rows as text, as she sees them. */
async function chartText(page: Page): Promise<string[]> {
  await page.goto('/#/chart');
  await expect(page.locator('.chart-table')).toBeVisible();
  return page.locator('.chart-table tbody tr').allInnerTexts();
}

test('a backup imported into an empty profile gives the same chart; a second import adds nothing', async ({
  page,
  browser,
  baseURL,
}) => {
  await openApp(page, '2025-04-20', '/settings');
  await seedDays(page, [
    ...cycle('2025-01-01', 30),
    ...cycle('2025-01-31', 27),
    ...cycle('2025-02-27', 10),
  ]);
  await page.evaluate(async () => {
    // A member this version does not know, as a newer version might have written it.
    const db = await new Promise<IDBDatabase>((done) => {
      const request = indexedDB.open('OvuLedger');
      request.onsuccess = () => done(request.result);
    });
    const store = db.transaction('observations', 'readwrite').objectStore('observations');
    const request = store.index('date').get('2025-01-05');
    request.onsuccess = () => store.put({ ...request.result, mood: 'calm' });
  });
  await openSettings(page);
  const backup = await downloadFrom(page, 'Export Data (JSON)');
  expect(backup.name).toMatch(/^creighton-backup-\d{4}-\d{2}-\d{2}\.json$/);
  const parsed = JSON.parse(backup.text);
  expect(Object.keys(parsed)).toEqual(['version', 'exportDate', 'cycles', 'observations']);
  expect(backup.text).toBe(JSON.stringify(parsed, null, 2));
  expect(parsed.version).toBe(1);
  expect(parsed.exportDate).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
  expect(parsed.observations).toHaveLength(67);
  expect(parsed.observations.find((day: { date: string }) => day.date === '2025-01-05').mood).toBe(
    'calm',
  );
  const before = await chartText(page);

  const fresh = await (await browser.newContext({ baseURL })).newPage();
  await openApp(fresh, '2025-04-20', '/settings');
  await openSettings(fresh);
  expect(await importThroughSettings(fresh, backup.text)).toBe(
    'Imported 3 cycles and 67 observations.',
  );
  expect(await chartText(fresh)).toEqual(before);
  await openSettings(fresh);
  expect(await importThroughSettings(fresh, backup.text)).toBe(
    'Imported 0 cycles and 0 observations.',
  );
  const again = JSON.parse((await downloadFrom(fresh, 'Export Data (JSON)')).text);
  expect(again.observations).toEqual(parsed.observations);
  expect(again.cycles).toEqual(parsed.cycles);
  await fresh.context().close();
});

test('the chart file matches the golden copy', async ({ page }) => {
  await openApp(page, '2025-03-10', '/settings');
  await openSettings(page);
  expect(await importThroughSettings(page, goldenBackup)).toBe(
    'Imported 2 cycles and 9 observations.',
  );
  const chart = await downloadFrom(page, 'Export Chart (CSV)');
  expect(chart.name).toMatch(/^creighton-chart-\d{4}-\d{2}-\d{2}\.csv$/);
  expect(chart.text).toBe(goldenCsv);
});

test('a chart file without cycles ends with the summary header', async ({ page }) => {
  await openApp(page, '2025-03-10', '/settings');
  await openSettings(page);
  const chart = await downloadFrom(page, 'Export Chart (CSV)');
  expect(chart.text).toBe(
    'Date,Cycle #,Code,Stamp,Bleeding,Brown,Mucus Stretch,Mucus Chars,Frequency,Peak Day,Intercourse,Notes\n\nCycle Summary\nCycle #,Start Date,End Date,Length (days),Peak Day,Peak Day #,Post-Peak Length',
  );
});

const day = (fields: Record<string, unknown>) =>
  JSON.stringify({ version: 1, observations: [{ date: '2025-05-01', ...fields }] });
const refusals: [string, string][] = [
  ['{"version": 1, "observations": [', 'File is not valid JSON'],
  ['', 'File is not valid JSON'],
  ['[]', 'Invalid export file format'],
  ['"text"', 'Invalid export file format'],
  ['null', 'Invalid export file format'],
  ['{"observations": []}', 'Invalid export file format'],
  ['{"version": 1}', 'Invalid export file format'],
  ['{"version": 1, "observations": {}}', 'Invalid export file: observations must be an array'],
  ['{"version": 1, "observations": [7]}', 'Observation at index 0 is not an object'],
  [
    '{"version": 1, "observations": [{"date": "2025-05-01"}, null]}',
    'Observation at index 1 is not an object',
  ],
  ['{"version": 1, "observations": [{}]}', 'Observation at index 0 has invalid date: undefined'],
  [day({ date: '2025-5-1' }), 'Observation at index 0 has invalid date: 2025-5-1'],
  [day({ date: 20250501 }), 'Observation at index 0 has invalid date: 20250501'],
  [day({ date: '2025-02-30' }), 'Observation at index 0 has invalid date: 2025-02-30'],
  [day({ date: '2025-13-01' }), 'Observation at index 0 has invalid date: 2025-13-01'],
  [day({ date: '2023-02-29' }), 'Observation at index 0 has invalid date: 2023-02-29'],
  [day({ date: '0001-01-01' }), 'Observation at index 0 has invalid date: 0001-01-01'],
  [day({ bleeding: null }), 'Observation at index 0 has invalid bleeding code: null'],
  [day({ bleeding: 'h' }), 'Observation at index 0 has invalid bleeding code: h'],
  [day({ mucusStretch: 10 }), 'Observation at index 0 has invalid mucus stretch code: 10'],
  [day({ mucusStretch: 1e21 }), 'Observation at index 0 has invalid mucus stretch code: 1e+21'],
  [day({ mucusCharacteristics: 'KL' }), 'Observation at index 0 has invalid mucus characteristics'],
  [
    day({ mucusCharacteristics: ['K', 'X'] }),
    'Observation at index 0 has invalid mucus characteristic: X',
  ],
  [
    day({ mucusCharacteristics: [true] }),
    'Observation at index 0 has invalid mucus characteristic: true',
  ],
  [day({ frequency: 'x4' }), 'Observation at index 0 has invalid frequency: x4'],
  [day({ frequency: ['x1'] }), 'Observation at index 0 has invalid frequency: ["x1"]'],
  [
    '{"version": 1, "observations": [], "cycles": {}}',
    'Invalid export file: cycles must be an array',
  ],
  [
    '{"version": 1, "observations": [], "cycles": null}',
    'Invalid export file: cycles must be an array',
  ],
  ['{"version": 1, "observations": [], "cycles": ["x"]}', 'Cycle at index 0 is not an object'],
  [
    '{"version": 1, "observations": [], "cycles": [{"startDate": "2025-01-01"}, {}]}',
    'Cycle at index 1 has invalid startDate: undefined',
  ],
  [
    '{"version": 1, "observations": [], "cycles": [{"startDate": "2025-02-30"}]}',
    'Cycle at index 0 has invalid startDate: 2025-02-30',
  ],
];

test('every refused file names its fault and leaves the store byte for byte as it was', async ({
  page,
}) => {
  await openApp(page, '2025-03-10');
  await seedDays(page, cycle('2025-02-01', 20));
  await loadFilesModule(page);
  const before = await storeSnapshot(page);
  const outcomes = [];
  for (const [text] of refusals) {
    const message = await page.evaluate(
      (file) =>
        window.files.exportService
          .importJSON(file, () => true)
          .then(
            () => 'imported',
            (error: Error) => error.message,
          ),
      text,
    );
    outcomes.push([text, message]);
    expect(await storeSnapshot(page), text).toBe(before);
  }
  expect(outcomes).toEqual(refusals);
});

test('a refused import is shown as an alert and a file with another version is accepted', async ({
  page,
}) => {
  await openApp(page, '2025-03-10', '/settings');
  await openSettings(page);
  expect(await importThroughSettings(page, 'not json')).toBe(
    'Import failed: File is not valid JSON',
  );
  for (const version of [2, '"x"']) {
    const text = `{"version": ${version}, "observations": [{"date": "2025-03-0${version === 2 ? 1 : 2}", "mucusStretch": "6", "mucusCharacteristics": ["P"]}]}`;
    expect(await importThroughSettings(page, text)).toBe('Imported 0 cycles and 1 observation.');
  }
  await expect(page.getByRole('button', { name: 'Show Sample Data' })).toHaveCount(0);
});

test('a backup with days after today asks first; declined it stores nothing, and Insights averages only cycles that have ended', async ({
  page,
}) => {
  await openApp(page, '2026-03-10', '/settings');
  await seedDays(page, [
    ...cycle('2026-01-01', 28),
    ...cycle('2026-01-29', 30),
    ...cycle('2026-02-28', 5),
  ]);
  const nextSpring = cycle('2027-03-20', 40).map((day) => ({
    ...day,
    isPeakDay: false,
    intercourse: false,
  }));
  const file = JSON.stringify({ version: 1, cycles: [], observations: nextSpring });
  await openSettings(page);
  const before = await storeSnapshot(page);
  const question =
    '40 days in this file are after today or more than a year from your other days. Import them anyway?';

  const answers: string[] = [];
  page.on('dialog', (dialog) => {
    answers.push(`${dialog.type()}: ${dialog.message()}`);
    void (answers.length === 1 ? dialog.dismiss() : dialog.accept());
  });
  const chooseFile = async (): Promise<void> => {
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('button', { name: 'Import Data (JSON)' }).click();
    await (
      await chooser
    ).setFiles({
      name: 'backup.json',
      mimeType: 'application/json',
      buffer: Buffer.from(file),
    });
  };
  await chooseFile();
  await expect.poll(() => answers).toEqual([`confirm: ${question}`]);
  await expect(page.getByRole('button', { name: 'Import Data (JSON)' })).toBeEnabled();
  expect(await storeSnapshot(page)).toBe(before);

  await chooseFile();
  await expect
    .poll(() => answers.slice(1))
    .toEqual([`confirm: ${question}`, 'alert: Imported 0 cycles and 40 observations.']);
  await page.goto('/#/insights');
  await expect(page.locator('.insights-stat', { hasText: 'Average cycle length' })).toHaveText(
    /29 days/,
  );
});
