// @vitest-environment happy-dom
import '../../core/store/store-test-setup';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setAccountState } from './account-state';
import { cryptoService } from './crypto-service';
import { shareService } from './share-service';

const asked: string[] = [];
let answers: Record<string, { status: number; body: string }> = {};

beforeEach(() => {
  localStorage.clear();
  cryptoService.clearKey();
  localStorage.setItem('e2eKey', cryptoService.generateShareKey());
  asked.length = 0;
  answers = {};
  vi.stubGlobal('fetch', async (url: string, init: RequestInit) => {
    const request = `${init.method} ${url}`;
    asked.push(request);
    const answer = answers[request] ?? { status: 200, body: '{}' };
    return new Response(answer.body, { status: answer.status });
  });
  setAccountState({ loggedIn: true, firstName: 'Anna' });
});

afterEach(() => {
  vi.unstubAllGlobals();
  setAccountState({ loggedIn: false });
});

describe('shareService', () => {
  it('generates after an upload and gives the link with this device’s key', async () => {
    answers['POST /api/share/generate'] = {
      status: 200,
      body: '{"active":true,"url":"https://vespane.example/shared/t0k"}',
    };
    const link = await shareService.generate();
    const key = localStorage.getItem('shareKey');
    expect(key).toHaveLength(44);
    expect(link.fullUrl).toBe(`https://vespane.example/shared/t0k#${key}`);
    expect(asked).toEqual(['POST /api/sync/upload', 'POST /api/share/generate']);
  });

  it('makes no link when the upload that carries the share copy fails', async () => {
    answers['POST /api/sync/upload'] = { status: 503, body: '{"error":"Try later"}' };
    await expect(shareService.generate()).rejects.toThrow('Failed to generate share link');
    expect(asked).toEqual(['POST /api/sync/upload']);
  });

  it.each([
    ['getStatus', 'GET /api/share/status', 'Failed to check share status'],
    ['generate', 'POST /api/share/generate', 'Failed to generate share link'],
    ['revoke', 'DELETE /api/share/revoke', 'Failed to revoke share link'],
  ] as const)('%s fails with its own text, not the service’s', async (name, request, text) => {
    answers[request] = { status: 500, body: '{"error":"Internal detail"}' };
    await expect(shareService[name]()).rejects.toThrow(text);
  });

  it('keeps the key when revoking fails and removes it when revoking succeeds', async () => {
    const key = shareService.ensureShareKey();
    answers['DELETE /api/share/revoke'] = { status: 500, body: '' };
    await expect(shareService.revoke()).rejects.toThrow();
    expect(shareService.getShareKey()).toBe(key);
    delete answers['DELETE /api/share/revoke'];
    await shareService.revoke();
    expect(shareService.getShareKey()).toBeUndefined();
    expect(shareService.withKey('https://vespane.example/shared/t0k')).toBeUndefined();
  });
});
