// Two browser contexts as two devices of one account, against the real service: registration
// uploads what was recorded before, sign-in on the second device brings it over, and the service
// only ever holds ciphertext.
import {
  day,
  expect,
  openDevice,
  openReturning,
  openServiceCopy,
  register,
  seedDays,
  serviceDataText,
  signIn,
  storedDays,
  test,
} from './account-fixtures';

const secretNote = 'cramps after the long run';

test('a chart recorded before registering reaches a second device, and the service holds only ciphertext', async ({
  page,
  browser,
  service,
}) => {
  test.setTimeout(60_000);
  await openReturning(page);
  await seedDays(page, [
    day('2025-03-01', { bleeding: 'H', stamp: 'red' }),
    day('2025-03-02', { bleeding: 'M', stamp: 'red', notes: secretNote }),
    day('2025-03-03', { mucusStretch: '10', mucusCharacteristics: ['K', 'C'], stamp: 'whiteBaby' }),
  ]);
  await register(page);

  const copy = await openServiceCopy(service);
  expect(copy.observations.map((o) => o.date).sort()).toEqual([
    '2025-03-01',
    '2025-03-02',
    '2025-03-03',
  ]);
  expect(copy.observations.find((o) => o.date === '2025-03-02')?.notes).toBe(secretNote);
  expect(serviceDataText(service)).not.toContain(secretNote);
  expect(serviceDataText(service)).not.toContain('2025-03-02');

  const second = await openDevice(browser, service.url);
  await signIn(second);
  await expect(second.getByText('Loaded your account data')).toBeVisible();
  const days = await storedDays(second);
  expect(Object.keys(days).sort()).toEqual(['2025-03-01', '2025-03-02', '2025-03-03']);
  expect(days['2025-03-02'].notes).toBe(secretNote);
  expect(days['2025-03-01'].cycleId).toBeDefined();

  await second.goto('/#/');
  await second.getByRole('button', { name: 'Add observation for today' }).click();
  const sheet = second.getByRole('dialog');
  await sheet.getByRole('button', { name: '10 - Stretchy (1"+)', exact: true }).click();
  const uploaded = second.waitForResponse('**/api/sync/upload');
  await sheet.getByRole('button', { name: 'Save', exact: true }).click();
  // Today lies more than a year after the seeded days, so the dialog asks first.
  await sheet.getByRole('button', { name: 'Save Anyway' }).click();
  expect((await uploaded).status()).toBe(200);
  expect((await openServiceCopy(service)).observations).toHaveLength(4);

  await page.reload();
  await expect.poll(async () => Object.keys(await storedDays(page)).length).toBe(4);
  await second.context().close();
});
