import './store-test-setup';
import { describe, expect, it } from 'vitest';
import { db } from './ovu-ledger';
import { settingsService } from './settings-service';

describe('settingsService.ensure', () => {
  it('creates the default record once and leaves an existing one alone', async () => {
    await settingsService.ensure();
    expect(await db.settings.toArray()).toEqual([{ id: 1, defaultView: 'chart' }]);
    await db.settings.put({ id: 1, defaultView: 'calendar', theme: 'dark' });
    await settingsService.ensure();
    expect(await db.settings.get(1)).toEqual({ id: 1, defaultView: 'calendar', theme: 'dark' });
  });
});

describe('settingsService.update', () => {
  it('starts from the defaults, sets and removes one member and keeps the others', async () => {
    expect(await settingsService.get()).toEqual({ id: 1, defaultView: 'chart' });
    await Promise.all([
      settingsService.update('theme', 'dark'),
      settingsService.update('bipDescription', 'dry'),
    ]);
    await settingsService.update('bipDescription', undefined);
    expect(await db.settings.toArray()).toEqual([{ id: 1, defaultView: 'chart', theme: 'dark' }]);
  });
});
