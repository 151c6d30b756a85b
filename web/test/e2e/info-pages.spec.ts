// The guide and the in-app legal pages as a user meets them, and the analytics choice on the
// cookie page of a build without analytics.
import { expect, test, type Page } from './real-service';
import { expectNoSeriousA11yViolations, openAcknowledged } from './helpers';

const pages = [
  {
    fragment: '#/privacy',
    title: 'Privacy Policy',
    effective: 'Effective date: March 21, 2026',
    sections: [
      'Overview',
      'Data Stored on Your Device',
      'Account & Sync (Optional)',
      'Provider Sharing (Optional)',
      'Analytics & Cookies',
      'Third-Party Sharing',
      'Data Security',
      'Data Deletion',
      'Children’s Privacy',
      'Changes to This Policy',
      'Contact',
      'Trademark Notice',
    ],
  },
  {
    fragment: '#/terms',
    title: 'Terms of Use',
    effective: 'Effective date: March 29, 2026',
    sections: [
      'Acceptance of Terms',
      'Description of Service',
      'Not Medical Advice',
      'User Accounts',
      'Data & Privacy',
      'Acceptable Use',
      'Intellectual Property & Trademarks',
      'Disclaimer of Warranties',
      'Limitation of Liability',
      'Termination',
      'Changes to These Terms',
      'Contact',
    ],
  },
  {
    fragment: '#/cookies',
    title: 'Cookie Policy',
    effective: 'Effective date: March 29, 2026',
    sections: [
      'What Are Cookies?',
      'Cookies We Use',
      'Local Storage',
      'How to Manage Cookies',
      'No Health Data in Cookies',
      'Contact',
    ],
  },
  {
    fragment: '#/guide',
    title: 'Creighton Model FertilityCare™ System Guide',
    effective: undefined,
    sections: [
      'Overview',
      'Daily Observation',
      'Bleeding Codes',
      'Vulvar Observations (Non-Mucus)',
      'Cervical Mucus Codes',
      'Peak-Type vs. Non-Peak-Type Mucus',
      'Mucus Characteristics',
      'Frequency',
      'Color-Coded Stamps',
      'The Peak Day',
      'Post-Peak Count',
      'Observation Code Examples',
      'Important Reminder',
      'Sources',
    ],
  },
];

const card = (page: Page) => page.locator('.info-page');

for (const info of pages) {
  test(`${info.fragment} shows its sections in order and leads back to Settings`, async ({
    page,
  }) => {
    test.slow(); // axe reads every node of a long page
    await openAcknowledged(page, info.fragment);
    await expect(card(page).getByRole('heading', { level: 1 })).toHaveText(info.title);
    if (info.effective)
      await expect(card(page).locator('.info-effective')).toHaveText(info.effective);
    else await expect(card(page).locator('.info-effective')).toHaveCount(0);
    await expect(card(page).locator('.section-label')).toHaveText(
      info.sections.map((label) => label.toUpperCase()),
      { ignoreCase: true },
    );
    await expect(page.locator('.nav-item[aria-current="page"]')).toHaveAttribute(
      'aria-label',
      'Settings',
    );
    await expectNoSeriousA11yViolations(page);
    await page.getByRole('button', { name: 'Back to Settings' }).click();
    await expect(page).toHaveURL(/#\/settings$/);
  });
}

test('links between the legal pages lead to their routes; outside links open a new window', async ({
  page,
}) => {
  await openAcknowledged(page, '#/privacy');
  await card(page).getByRole('link', { name: 'Cookie Policy' }).click();
  await expect(card(page).getByRole('heading', { level: 1 })).toHaveText('Cookie Policy');
  await page.goto('/#/terms');
  await card(page).getByRole('link', { name: 'Privacy Policy' }).click();
  await expect(card(page).getByRole('heading', { level: 1 })).toHaveText('Privacy Policy');

  await page.goto('/#/guide');
  const outside = card(page).locator('a[href^="http"]');
  expect(await outside.count()).toBeGreaterThan(3);
  for (const link of await outside.all()) {
    await expect(link).toHaveAttribute('target', '_blank');
    await expect(link).toHaveAttribute('rel', 'noopener noreferrer');
  }
  await expect(card(page).locator('.guide-reference a')).toHaveAttribute(
    'href',
    /^https:\/\/openlibrary\.org\//,
  );
});

test('without analytics in the build, no banner shows and the cookie page still stores the choice', async ({
  page,
}) => {
  await openAcknowledged(page, '#/cookies');
  await expect(page.locator('.cookie-banner')).toHaveCount(0);
  const alerts: string[] = [];
  page.on('dialog', (dialog) => {
    alerts.push(dialog.message());
    void dialog.accept();
  });
  const consent = () => page.evaluate(() => localStorage.getItem('cookieConsent'));

  await page.locator('#cookie-policy-accept').click();
  await expect.poll(consent).toBe('accepted');
  await page.evaluate(() => (document.cookie = '_ga_XYZ=1; path=/'));
  await page.locator('#cookie-policy-decline').click();
  await expect.poll(consent).toBe('declined');
  expect(alerts).toEqual([
    'Analytics cookies accepted.',
    'Analytics cookies declined and removed.',
  ]);
  expect(await page.evaluate(() => document.cookie)).toBe('');
  await expect(page.locator('#ga-script')).toHaveCount(0);
});
