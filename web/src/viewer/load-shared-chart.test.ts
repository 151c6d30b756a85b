import { describe, expect, it } from 'vitest';
import { cryptoService } from '../account/services/crypto-service';
import { loadSharedChart, viewerMessages } from './load-shared-chart';

const key = cryptoService.generateShareKey();
const payload = {
  firstName: 'Anna',
  observations: [],
  cycles: [{ id: 1, startDate: '2025-03-01' }],
};

/** A stand-in for the service that records what was asked and answers as told. */
function service(status: number, body: string) {
  const asked: string[] = [];
  const fetchCopy = (async (url: string) => {
    asked.push(url);
    return new Response(body, { status });
  }) as typeof fetch;
  return { asked, fetchCopy };
}

const sealed = (text: string, under = key) => cryptoService.encryptWithKey(text, under);

describe('loadSharedChart', () => {
  it('opens the copy with the key and keeps its time', async () => {
    const answer = JSON.stringify({
      shareData: await sealed(JSON.stringify(payload)),
      updatedAt: '2025-03-02T10:00:00.000Z',
    });
    const { asked, fetchCopy } = service(200, answer);
    const loaded = await loadSharedChart({ token: 'abc', key }, fetchCopy);
    expect(loaded).toEqual({ payload, updatedAt: '2025-03-02T10:00:00.000Z' });
    expect(asked).toEqual(['/api/share/view/abc']);
  });

  it.each([
    ['an empty token', '', key, viewerMessages.invalidLink],
    ['an empty key', 'abc', '', viewerMessages.missingKey],
  ])('asks nothing for %s', async (_, token, linkKey, message) => {
    const { asked, fetchCopy } = service(200, '{}');
    expect(await loadSharedChart({ token, key: linkKey }, fetchCopy)).toEqual({ message });
    expect(asked).toEqual([]);
  });

  it.each([
    [
      'a refusal with its own text',
      404,
      '{"error":"Share link not found"}',
      { title: 'Not Available', text: 'Share link not found' },
    ],
    ['a refusal without JSON', 410, 'gone', viewerMessages.revoked],
    [
      'an answer without share data',
      200,
      '{"updatedAt":"2025-03-02T10:00:00.000Z"}',
      viewerMessages.noSharedData,
    ],
    ['an unreadable answer', 200, 'not json', viewerMessages.failed],
  ])('shows the message for %s', async (_, status, body, message) => {
    const { fetchCopy } = service(status, body);
    expect(await loadSharedChart({ token: 'abc', key }, fetchCopy)).toEqual({ message });
  });

  it.each([
    [
      'another key',
      async () => sealed(JSON.stringify(payload), cryptoService.generateShareKey()),
      viewerMessages.undecryptable,
    ],
    ['a blob that is not one', async () => 'a:b', viewerMessages.undecryptable],
    ['a plaintext that is not JSON', async () => sealed('<html>'), viewerMessages.failed],
    [
      'records without real dates',
      async () => sealed('{"cycles":[{"startDate":"soon"}]}'),
      viewerMessages.failed,
    ],
  ])('shows the message for share data under %s', async (_, shareData, message) => {
    const { fetchCopy } = service(200, JSON.stringify({ shareData: await shareData() }));
    expect(await loadSharedChart({ token: 'abc', key }, fetchCopy)).toEqual({ message });
  });

  it('reports a request that cannot be sent as the general failure', async () => {
    const offline = (async () => {
      throw new TypeError('Failed to fetch');
    }) as typeof fetch;
    expect(await loadSharedChart({ token: 'abc', key }, offline)).toEqual({
      message: viewerMessages.failed,
    });
  });

  it('keeps a token of dot segments inside the view path', async () => {
    const { asked, fetchCopy } = service(404, '{}');
    await loadSharedChart({ token: '%2e%2e', key }, fetchCopy);
    expect(new URL(asked[0]!, 'http://host').pathname).toBe('/api/share/view/%252e%252e');
  });
});
