// The Settings screen as a user meets it: its cards, the preferences it keeps, clearing her data,
// bringing the sample back, and the support address.
import { expect, test, type Page } from './real-service';
import { expectNoSeriousA11yViolations } from './helpers';
import { openSettings } from './settings-helpers';
import { cycle, openApp, seedDays } from './views-fixtures';

function storedSettings(page: Page): Promise<unknown> {
  return page.evaluate(
    () =>
      new Promise((done) => {
        const request = indexedDB.open('OvuLedger');
        request.onsuccess = () => {
          const get = request.result.transaction('settings').objectStore('settings').get(1);
          get.onsuccess = () => {
            done(get.result);
            request.result.close();
          };
        };
      }),
  );
}

test('the cards stand in order, with the closing lines, and pass the accessibility check', async ({
  page,
}) => {
  test.setTimeout(90_000);
  await openApp(page, '2026-12-15', '/settings');
  await openSettings(page);
  await expect(page.locator('.card > .section-label')).toHaveText([
    'Account',
    'Data Management',
    'Default View',
    'Theme',
    'Infertile pattern',
    'Feedback & Bug Reports',
    'Learn More',
  ]);
  await expect(page.locator('.settings-data button:visible')).toHaveText([
    'Save Chart Image',
    'Print Chart',
    'Export Data (JSON)',
    'Export Chart (CSV)',
    'Import Data (JSON)',
    'Clear All Data',
    'Show Sample Data',
  ]);
  const links = page.locator('.settings-learn a');
  await expect(links).toHaveText([
    'CrMS System Guide',
    /.+/,
    'Saint Paul VI Institute',
    'Acknowledgments',
    'Privacy Policy',
    'Terms of Use',
    'Cookie Policy',
  ]);
  expect(
    await links.evaluateAll((nodes) =>
      nodes.map((a) => [
        a.getAttribute('href')!.replace(/^https:.*/, 'outside'),
        a.getAttribute('target'),
      ]),
    ),
  ).toEqual([
    ['#/guide', null],
    ['outside', '_blank'],
    ['outside', '_blank'],
    ['/acknowledgments', '_blank'],
    ['#/privacy', null],
    ['#/terms', null],
    ['#/cookies', null],
  ]);
  await expect(page.locator('.settings-disclaimer p')).toHaveCount(3);
  await expect(page.locator('.settings-credit')).toHaveText(/^Built by .+/);
  await expect(page.locator('.settings-version')).toHaveText('Vespane v2.4.4');
  await expectNoSeriousA11yViolations(page);
});

test('the infertile pattern and a theme changed one after the other are both kept', async ({
  page,
}) => {
  await openApp(page, '2026-12-15', '/settings');
  await openSettings(page);
  await page.locator('.settings-default-view').getByRole('button', { name: 'Calendar' }).click();
  await expect(
    page.locator('.settings-default-view').getByRole('button', { name: 'Calendar' }),
  ).toHaveAttribute('aria-pressed', 'true');
  await page.getByLabel(/Describe your stable/).fill('Dry, nothing to see');
  await page.getByRole('button', { name: 'Dark', exact: true }).click();
  await expect(page.locator('html')).toHaveAttribute('data-theme', 'dark');
  await expect(page.getByRole('button', { name: 'Dark', exact: true })).toHaveAttribute(
    'aria-pressed',
    'true',
  );
  expect(await storedSettings(page)).toEqual({
    id: 1,
    defaultView: 'calendar',
    theme: 'dark',
    bipDescription: 'Dry, nothing to see',
  });
  await page.getByLabel(/Describe your stable/).fill('');
  await page.getByRole('button', { name: 'System', exact: true }).click();
  await expect(page.locator('html')).not.toHaveAttribute('data-theme', /./);
  expect(await storedSettings(page)).toEqual({ id: 1, defaultView: 'calendar', theme: 'system' });
});

test('the sample switch forces the sample chart and switching it off forgets it', async ({
  page,
}) => {
  await openApp(page, '2025-03-10', '/settings');
  await seedDays(page, cycle('2025-03-01', 5));
  await openSettings(page);
  const sampleSwitch = page.getByRole('switch', { name: 'Show sample chart' });
  await expect(sampleSwitch).toHaveAttribute('aria-checked', 'false');
  await sampleSwitch.click();
  await expect(page.getByRole('switch', { name: 'Show sample chart' })).toHaveAttribute(
    'aria-checked',
    'true',
  );
  expect(await page.evaluate(() => localStorage.getItem('forceSampleChart'))).toBe('true');
  await page.getByRole('switch', { name: 'Show sample chart' }).click();
  await expect(page.getByRole('switch', { name: 'Show sample chart' })).toHaveAttribute(
    'aria-checked',
    'false',
  );
  expect(await page.evaluate(() => localStorage.getItem('forceSampleChart'))).toBeNull();
});

test('Clear All Data asks first, then empties days and cycles and keeps the settings', async ({
  page,
}) => {
  await openApp(page, '2025-03-10', '/settings');
  await seedDays(page, cycle('2025-03-01', 5));
  await openSettings(page);
  await expect(page.getByRole('button', { name: 'Show Sample Data' })).toHaveCount(0);
  const answers: string[] = [];
  page.on('dialog', (dialog) => {
    answers.push(dialog.message());
    void (answers.length === 1 ? dialog.dismiss() : dialog.accept());
  });
  await page.getByRole('button', { name: 'Clear All Data' }).click();
  await page.getByRole('button', { name: 'Clear All Data' }).click();
  await expect(page.getByRole('button', { name: 'Show Sample Data' })).toBeVisible();
  expect(answers).toEqual([
    'Are you sure? This will permanently delete all your observations and cycles.',
    'Are you sure? This will permanently delete all your observations and cycles.',
    'All data cleared.',
  ]);
  expect(await storedSettings(page)).toEqual({ id: 1, defaultView: 'chart' });

  await page.evaluate(() => localStorage.setItem('sampleDismissed', 'true'));
  await page.getByRole('button', { name: 'Show Sample Data' }).click();
  await expect(page).toHaveURL(/#\/chart$/);
  await expect(page.locator('.sample-banner')).toBeVisible();
  expect(await page.evaluate(() => localStorage.getItem('sampleDismissed'))).toBeNull();
});

test('Copy puts the support address on the clipboard, or names it when it cannot', async ({
  page,
  context,
}) => {
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await openApp(page, '2026-12-15', '/settings');
  await openSettings(page);
  const address = await page.locator('.settings-mail-line a').innerText();
  await page.getByRole('button', { name: 'Copy email address' }).click();
  await expect(page.locator('.toast-success')).toHaveText('Email address copied');
  await expect(page.locator('#feedback-copy-btn')).toHaveText('Copied');
  expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(address);
  await expect(page.locator('#feedback-copy-btn')).toHaveText('Copy');

  await page.evaluate(() => {
    navigator.clipboard.writeText = () => Promise.reject(new Error('denied'));
  });
  await page.getByRole('button', { name: 'Copy email address' }).click();
  await expect(page.locator('.toast-error')).toHaveText(`Copy failed — the address is ${address}`);
});
