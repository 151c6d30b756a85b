// The merge rules between a device and the account's copy, against the real service: per day the
// later change wins, equal times keep the device's day, and a fingerprint ignores what does not
// change a day's meaning.
import {
  day,
  expect,
  openReturning,
  openServiceCopy,
  putServiceCopy,
  register,
  seedDays,
  storedDays,
  test,
} from './account-fixtures';
import { importThroughSettings } from './settings-helpers';

const earlier = '2025-03-10T08:00:00.000Z';
const later = '2025-03-11T08:00:00.000Z';

test('a merge takes the later change per day and sends back what the service lacks', async ({
  page,
  service,
}) => {
  test.setTimeout(60_000);
  await openReturning(page);
  await register(page);
  // [date, the device's day, the copy's day, notes the device ends with]
  const cases: [string, object | null, object | null, string][] = [
    [
      '2025-03-01',
      { notes: 'device', updatedAt: earlier },
      { notes: 'copy', updatedAt: later },
      'copy',
    ],
    [
      '2025-03-02',
      { notes: 'device', updatedAt: later },
      { notes: 'copy', updatedAt: earlier },
      'device',
    ],
    ['2025-03-03', { notes: 'device' }, { notes: 'copy' }, 'device'],
    ['2025-03-04', { notes: 'device' }, { notes: 'copy', updatedAt: undefined }, 'device'],
    ['2025-03-05', { notes: 'device', updatedAt: undefined }, { notes: 'copy' }, 'copy'],
    [
      '2025-03-06',
      { notes: 'same', mucusStretch: '10', mucusCharacteristics: ['K', 'C'], updatedAt: earlier },
      { notes: '  same\n', mucusStretch: '10', mucusCharacteristics: ['C', 'K'], updatedAt: later },
      'same',
    ],
    ['2025-03-07', null, { notes: 'copy' }, 'copy'],
    ['2025-03-08', { notes: 'device' }, null, 'device'],
  ];
  const withTime = (date: string, fields: object) => {
    const record = day(date, fields);
    if ('updatedAt' in fields && fields.updatedAt === undefined) delete record.updatedAt;
    return record;
  };
  await seedDays(
    page,
    cases.flatMap(([date, mine]) => (mine ? [withTime(date, mine)] : [])),
  );
  await putServiceCopy(service, {
    observations: cases.flatMap(([date, , theirs]) => (theirs ? [withTime(date, theirs)] : [])),
  });

  const uploaded = page.waitForResponse('**/api/sync/upload');
  await page.reload();
  expect((await uploaded).status()).toBe(200);

  const local = await storedDays(page);
  const copy = await openServiceCopy(service);
  const copyDays = Object.fromEntries(copy.observations.map((o) => [o.date, o]));
  for (const [date, , , notes] of cases) {
    expect.soft(local[date]?.notes, `device ${date}`).toBe(notes);
    expect.soft(copyDays[date]?.notes, `service ${date}`).toBe(notes);
  }
  expect(local['2025-03-06'].mucusCharacteristics).toEqual(['K', 'C']);
  expect(local['2025-03-07'].cycleId).toBeDefined();
});

test('a plain copy on the service is still read and merged', async ({ page, service }) => {
  await openReturning(page);
  await register(page);
  await putServiceCopy(
    service,
    { observations: [day('2025-04-02', { notes: 'plain' })] },
    { plain: true },
  );
  await page.reload();
  await expect.poll(async () => (await storedDays(page))['2025-04-02']?.notes).toBe('plain');
});

test('a day imported from an old backup keeps no change time and loses to a newer edit on the service', async ({
  page,
  service,
}) => {
  await openReturning(page);
  await register(page);
  const oldDay = day('2025-08-01', { notes: 'old backup' });
  delete oldDay.updatedAt;
  const backup = { version: 1, exportDate: '2024-01-01T00:00:00.000Z', observations: [oldDay] };
  expect(await importThroughSettings(page, JSON.stringify(backup))).toBe(
    'Imported 0 cycles and 1 observation.',
  );
  const imported = (await storedDays(page))['2025-08-01'];
  expect(imported.updatedAt).toBeUndefined();
  expect(imported.notes).toBe('old backup');

  await putServiceCopy(service, {
    observations: [day('2025-08-01', { notes: 'newer edit', updatedAt: earlier })],
  });
  await page.reload();
  await expect.poll(async () => (await storedDays(page))['2025-08-01']?.notes).toBe('newer edit');
  expect((await openServiceCopy(service)).observations[0].notes).toBe('newer edit');
});
