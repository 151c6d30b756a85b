// @vitest-environment happy-dom
import { createDecipheriv, pbkdf2Sync } from 'node:crypto';
import { beforeEach, describe, expect, it } from 'vitest';
import { cryptoService } from './crypto-service';

const salt = Buffer.from('sixteen byte salt').toString('base64');

/** Opens a blob with Node's own AES-GCM, independent of the code under test. */
function openWithNode(blob: string, key: Buffer): string {
  const [iv, tag, data] = blob.split(':').map((field) => Buffer.from(field, 'base64'));
  const decipher = createDecipheriv('aes-256-gcm', key, iv);
  decipher.setAuthTag(tag);
  return Buffer.concat([decipher.update(data), decipher.final()]).toString('utf8');
}

describe('cryptoService', () => {
  beforeEach(() => {
    cryptoService.clearKey();
    localStorage.clear();
  });

  it('derives the PBKDF2-SHA-256 key, stores it and writes blobs Node can open', async () => {
    await cryptoService.deriveAndStoreKey('correct horse ', salt);
    const expected = pbkdf2Sync(
      'correct horse ',
      Buffer.from(salt, 'base64'),
      600_000,
      32,
      'sha256',
    );
    expect(localStorage.getItem('e2eKey')).toBe(expected.toString('base64'));

    const first = await cryptoService.encrypt('Peak — day ✓');
    const second = await cryptoService.encrypt('Peak — day ✓');
    expect(first).not.toBe(second);
    const [iv, tag] = first.split(':').map((field) => Buffer.from(field, 'base64'));
    expect([iv.length, tag.length]).toEqual([12, 16]);
    expect(openWithNode(first, expected)).toBe('Peak — day ✓');
    expect(await cryptoService.decrypt(second)).toBe('Peak — day ✓');

    const trimmed = pbkdf2Sync('correct horse', Buffer.from(salt, 'base64'), 600_000, 32, 'sha256');
    expect(trimmed.equals(expected)).toBe(false);
  });

  it.each([
    ['two fields', 'aaaa:bbbb'],
    ['four fields', 'aaaa:bbbb:cccc:dddd'],
    ['fields that are not Base64', '!!:??:**'],
  ])('rejects a blob with %s', async (_, blob) => {
    await expect(
      cryptoService.decryptWithKey(blob, cryptoService.generateShareKey()),
    ).rejects.toThrow('Invalid encrypted data format');
  });

  it('fails with an authentication error, never wrong text, under another key or altered data', async () => {
    const key = cryptoService.generateShareKey();
    const blob = await cryptoService.encryptWithKey('notes', key);
    await expect(
      cryptoService.decryptWithKey(blob, cryptoService.generateShareKey()),
    ).rejects.toMatchObject({ name: 'OperationError' });
    const [iv, tag, data] = blob.split(':');
    const altered = Buffer.from(data, 'base64');
    altered[0] ^= 1;
    await expect(
      cryptoService.decryptWithKey(`${iv}:${tag}:${altered.toString('base64')}`, key),
    ).rejects.toMatchObject({ name: 'OperationError' });
    expect(await cryptoService.decryptWithKey(blob, key)).toBe('notes');
  });

  it('makes 44-character share keys', () => {
    const key = cryptoService.generateShareKey();
    expect(key).toMatch(/^[A-Za-z0-9+/]{43}=$/);
    expect(cryptoService.generateShareKey()).not.toBe(key);
  });

  it('without a key fails with "No encryption key available"; a broken stored key is removed', async () => {
    expect(cryptoService.hasKey()).toBe(false);
    await expect(cryptoService.encrypt('x')).rejects.toThrow('No encryption key available');
    await expect(cryptoService.decrypt('a:b:c')).rejects.toThrow('No encryption key available');
    localStorage.setItem('e2eKey', 'not a key');
    expect(cryptoService.hasKey()).toBe(true);
    expect(await cryptoService.getKey()).toBeUndefined();
    expect(localStorage.getItem('e2eKey')).toBeNull();
    expect(cryptoService.hasKey()).toBe(false);
  });

  it('loads a key kept from an earlier run', async () => {
    const key = cryptoService.generateShareKey();
    const blob = await cryptoService.encryptWithKey('kept', key);
    localStorage.setItem('e2eKey', key);
    expect(await cryptoService.decrypt(blob)).toBe('kept');
  });
});
