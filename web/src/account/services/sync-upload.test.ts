// @vitest-environment happy-dom
import '../../core/store/store-test-setup';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { db } from '../../core/store';
import { setAccountState } from './account-state';
import { cryptoService } from './crypto-service';
import { upload } from './sync-upload';

const sent: { url: string; body: Record<string, string> }[] = [];
let answerStatus = 200;

beforeEach(async () => {
  localStorage.clear();
  cryptoService.clearKey();
  sent.length = 0;
  answerStatus = 200;
  vi.stubGlobal('fetch', async (url: string, init: RequestInit) => {
    sent.push({ url, body: JSON.parse(String(init.body)) });
    return new Response('{}', { status: answerStatus });
  });
  await db.observations.add({
    date: '2025-03-01',
    isPeakDay: false,
    intercourse: true,
    notes: 'private',
    stamp: 'green',
    updatedAt: '2025-03-01T10:00:00.000Z',
  });
  setAccountState({ loggedIn: true, firstName: 'Anna' });
});

afterEach(() => {
  vi.unstubAllGlobals();
  setAccountState({ loggedIn: false });
});

describe('upload', () => {
  it('without an account key fails at once and sends nothing, even with a share key', async () => {
    localStorage.setItem('shareKey', cryptoService.generateShareKey());
    await expect(upload()).rejects.toThrow('No encryption key available');
    expect(sent).toEqual([]);
    expect(localStorage.getItem('syncPending')).toBeNull();
  });

  it('sends the snapshot under the account key and the share payload without notes', async () => {
    const accountKey = cryptoService.generateShareKey();
    const shareKey = cryptoService.generateShareKey();
    localStorage.setItem('e2eKey', accountKey);
    localStorage.setItem('shareKey', shareKey);
    await upload();
    expect(sent.map((request) => Object.keys(request.body).sort())).toEqual([
      ['encryptedData', 'shareData'],
    ]);
    const { encryptedData, shareData } = sent[0].body;
    const snapshot = JSON.parse(await cryptoService.decryptWithKey(encryptedData, accountKey));
    expect(snapshot.observations[0].notes).toBe('private');
    expect(snapshot.settings).toBeNull();
    const share = JSON.parse(await cryptoService.decryptWithKey(shareData, shareKey));
    expect(share.firstName).toBe('Anna');
    expect(share.observations[0]).not.toHaveProperty('notes');
    expect(share.observations[0].intercourse).toBe(true);
    expect(localStorage.getItem('lastSyncTime')).toMatch(
      /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/,
    );
  });

  it('while signed out sends nothing', async () => {
    localStorage.setItem('e2eKey', cryptoService.generateShareKey());
    setAccountState({ loggedIn: false });
    await upload();
    expect(sent).toEqual([]);
  });
});
