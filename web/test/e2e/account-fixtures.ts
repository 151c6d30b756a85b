// Account tests: each test gets its own real service (accounts, rate limits and copies start
// empty), pages served by it, and steps a user takes in Settings.
import { test as base, expect, type Browser, type Page } from '@playwright/test';
import { createCipheriv, createDecipheriv, pbkdf2Sync, randomBytes } from 'node:crypto';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { startRealService, type RealService } from './real-service';

export const test = base.extend<{ service: RealService }>({
  // eslint-disable-next-line no-empty-pattern
  service: async ({}, use) => {
    const service = await startRealService();
    await use(service);
    await service.stop();
  },
  baseURL: async ({ service }, use) => use(service.url),
});

export { expect };

export interface Person {
  firstName: string;
  email: string;
  password: string;
}

// The forms refuse passwords the strength estimator rates as guessable: the account tests take
// theirs from here.
export const anna: Person = {
  firstName: 'Anna',
  email: 'anna@example.org',
  password: 'violet harbour kettle 93',
};

/** The password a reset sets in place of Anna's. */
export const newPassword = 'copper finch sails 71';

/** A second device: a browser context of its own, opened as a returning user. */
export async function openDevice(browser: Browser, url: string, fragment = ''): Promise<Page> {
  const context = await browser.newContext({ baseURL: url });
  const page = await context.newPage();
  await openReturning(page, fragment);
  return page;
}

export async function openReturning(page: Page, fragment = ''): Promise<void> {
  await page.addInitScript(() => localStorage.setItem('disclaimerDismissed', '1'));
  await page.goto(`/${fragment}`);
  await expect(page.locator('#main-content')).toBeAttached();
}

/** Reloads the page and waits for the merge of its start to read the account's copy. */
export async function mergeAtStart(page: Page): Promise<void> {
  const merged = page.waitForResponse('**/api/sync/download');
  await page.reload();
  await merged;
}

/** Writes days straight into the device's store, as if recorded earlier. */
export async function seedDays(page: Page, days: Record<string, unknown>[]): Promise<void> {
  await page.evaluate(
    (records) =>
      new Promise<void>((resolve, reject) => {
        const open = indexedDB.open('OvuLedger');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const tx = open.result.transaction('observations', 'readwrite');
          for (const day of records) tx.objectStore('observations').add(day);
          tx.oncomplete = () => {
            open.result.close();
            resolve();
          };
          tx.onerror = () => reject(tx.error);
        };
      }),
    days,
  );
}

/** The device's observations as stored, by date. */
export function storedDays(page: Page): Promise<Record<string, Record<string, unknown>>> {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('OvuLedger');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const all = open.result.transaction('observations').objectStore('observations').getAll();
          all.onsuccess = () => {
            open.result.close();
            resolve(Object.fromEntries(all.result.map((day) => [day.date, day])));
          };
        };
      }),
  );
}

export const day = (date: string, fields: object = {}): Record<string, unknown> => ({
  date,
  isPeakDay: false,
  intercourse: false,
  stamp: 'green',
  updatedAt: '2025-03-01T10:00:00.000Z',
  ...fields,
});

async function openSettings(page: Page): Promise<void> {
  await page.goto('/#/settings');
  await expect(page.getByRole('heading', { name: 'Account' })).toBeVisible();
}

export async function register(page: Page, person: Person = anna): Promise<void> {
  await openSettings(page);
  await page.getByRole('button', { name: 'Create Account' }).click();
  await page.getByLabel('First name').fill(person.firstName);
  await page.getByLabel('Email', { exact: true }).fill(person.email);
  await page.getByLabel('Password', { exact: true }).fill(person.password);
  await page.getByLabel('Confirm password').fill(person.password);
  await page.getByRole('button', { name: 'Create Account' }).click();
  await expect(page.getByRole('button', { name: 'Sign Out' })).toBeVisible();
}

export async function signIn(page: Page, person: Person = anna): Promise<void> {
  await openSettings(page);
  await page.getByLabel('Email', { exact: true }).fill(person.email);
  await page.getByLabel('Password', { exact: true }).fill(person.password);
  await page.getByRole('button', { name: 'Sign In' }).click();
  await expect(page.getByRole('button', { name: 'Sign Out' })).toBeVisible();
}

interface ServiceSession {
  cookie: string;
  key: Buffer;
}

/** Signs in from Node and derives the account key here, independently of the pages' code. */
async function serviceSession(service: RealService, person: Person): Promise<ServiceSession> {
  const login = await fetch(`${service.url}/api/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email: person.email, password: person.password }),
  });
  expect(login.status).toBe(200);
  const { encryptionSalt } = (await login.json()) as { encryptionSalt: string };
  const cookie = (login.headers.get('set-cookie') ?? '').split(';')[0];
  const salt = Buffer.from(encryptionSalt, 'base64');
  return { cookie, key: pbkdf2Sync(person.password, salt, 600_000, 32, 'sha256') };
}

export interface Copy {
  observations: Record<string, unknown>[];
  settings?: unknown;
  deletions?: { date: string; deletedAt: string }[];
  share?: unknown;
}

/** The account's stored copy, opened with Node's own AES-GCM. */
export async function openServiceCopy(service: RealService, person: Person = anna): Promise<Copy> {
  const { cookie, key } = await serviceSession(service, person);
  const answer = await fetch(`${service.url}/api/sync/download`, { headers: { cookie } });
  const copy = (await answer.json()) as { e2e?: boolean; encryptedData?: string };
  expect(copy.e2e).toBe(true);
  const [iv, tag, data] = copy.encryptedData!.split(':').map((part) => Buffer.from(part, 'base64'));
  const decipher = createDecipheriv('aes-256-gcm', key, iv);
  decipher.setAuthTag(tag);
  return JSON.parse(Buffer.concat([decipher.update(data), decipher.final()]).toString('utf8'));
}

/** Replaces the account's copy: encrypted in Node, or plain when `plain` is set. */
export async function putServiceCopy(
  service: RealService,
  copy: Copy,
  { plain = false, person = anna }: { plain?: boolean; person?: Person } = {},
): Promise<void> {
  const { cookie, key } = await serviceSession(service, person);
  const snapshot = { cycles: [], settings: null, ...copy };
  let body: unknown = snapshot;
  if (!plain) {
    const iv = randomBytes(12);
    const cipher = createCipheriv('aes-256-gcm', key, iv);
    const data = Buffer.concat([cipher.update(JSON.stringify(snapshot), 'utf8'), cipher.final()]);
    const sealed = [iv, cipher.getAuthTag(), data].map((part) => part.toString('base64'));
    body = { encryptedData: sealed.join(':') };
  }
  const answer = await fetch(`${service.url}/api/sync/upload`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', cookie },
    body: JSON.stringify(body),
  });
  expect(answer.status).toBe(200);
}

/** The newest link of the given kind in the service's outbox, as a path of the pages. */
export function outboxLink(service: RealService, kind: 'verify-email' | 'reset-password'): string {
  const pattern = new RegExp(`/#/${kind}/[A-Za-z0-9_-]+`, 'g');
  const links = service.outbox().flatMap((mail) => mail.match(pattern) ?? []);
  expect(links.length).toBeGreaterThan(0);
  return links[links.length - 1];
}

/** Every byte the service keeps in its data folder, as one text. */
export function serviceDataText(service: RealService): string {
  const texts: string[] = [];
  const walk = (dir: string): void => {
    if (!existsSync(dir)) return;
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else texts.push(readFileSync(path).toString('latin1'));
    }
  };
  walk(service.dataDir);
  return texts.join('\n');
}
