import './store-test-setup';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { connectAccount, disconnectAccount, syncFailedMessage } from './account-link';
import { cycleService } from './cycle-service';
import { observationService, type ObservationInput } from './observation-service';
import { db } from './ovu-ledger';
import type { Observation } from '../records';

const entry = (date: string, fields: Partial<ObservationInput> = {}): ObservationInput => ({
  date,
  isPeakDay: false,
  intercourse: false,
  ...fields,
});

describe('observationService.save', () => {
  it('stores a new day with its stamp, change time and cycle', async () => {
    await observationService.save(entry('2025-01-01', { bleeding: 'H', id: 999 }));
    const stored = await observationService.getByDate('2025-01-01');
    expect(stored).toMatchObject({ date: '2025-01-01', bleeding: 'H', stamp: 'red' });
    expect(stored?.id).not.toBe(999);
    expect(stored?.updatedAt).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    expect(stored?.cycleId).toBe((await cycleService.getAll())[0].id);
  });

  it('merges into the stored day: keeps id and unknown fields, removes fields given as absent', async () => {
    await observationService.save(
      entry('2025-01-05', { mucusStretch: '10', mucusCharacteristics: ['K'], notes: 'n' }),
    );
    const first = await observationService.getByDate('2025-01-05');
    await db.observations.put({ ...first, temperature: 36.5 } as Observation);

    await observationService.save(
      entry('2025-01-05', {
        mucusStretch: '0',
        mucusCharacteristics: undefined,
        notes: undefined,
        frequency: 'x1',
      }),
    );
    const merged = await observationService.getByDate('2025-01-05');
    expect(merged).toMatchObject({
      id: first?.id,
      mucusStretch: '0',
      frequency: 'x1',
      temperature: 36.5,
    });
    expect(merged).not.toHaveProperty('mucusCharacteristics');
    expect(merged).not.toHaveProperty('notes');
    expect(await db.observations.count()).toBe(1);
  });

  it('leaves out fields given as absent on a new day', async () => {
    await observationService.save(entry('2025-01-05', { bleeding: undefined, notes: undefined }));
    const stored = await observationService.getByDate('2025-01-05');
    expect(Object.keys(stored ?? {}).sort()).toEqual(
      ['cycleId', 'date', 'id', 'intercourse', 'isPeakDay', 'stamp', 'updatedAt'].sort(),
    );
  });

  it.each([['2025-02-30'], ['2025-1-5'], ['05/01/2025'], [''], [undefined], [20250105]])(
    'rejects the date %j and writes nothing',
    async (date) => {
      await expect(observationService.save(entry(date as string))).rejects.toThrow(
        /Invalid date.*YYYY-MM-DD/,
      );
      expect(await db.observations.count()).toBe(0);
    },
  );

  it('fails when the evaluation fails, keeping the day with the stamp of its context before the save', async () => {
    await observationService.save(entry('2025-01-01', { bleeding: 'H' }));
    await observationService.save(entry('2025-01-02', { mucusStretch: '10' }));
    const failing = vi
      .spyOn(db.cycles, 'bulkPut')
      .mockRejectedValueOnce(new Error('store unavailable'));
    await expect(
      observationService.save(entry('2025-01-03', { mucusStretch: '0' })),
    ).rejects.toThrow('store unavailable');
    failing.mockRestore();
    const kept = await observationService.getByDate('2025-01-03');
    expect(kept).toMatchObject({ stamp: 'greenBaby' });
    expect(kept).not.toHaveProperty('cycleId');
    expect((await cycleService.getAll())[0].peakDay).toBeUndefined();
  });

  it('serializes two saves of the same new day into one record', async () => {
    await Promise.all([
      observationService.save(entry('2025-03-01', { bleeding: 'H' })),
      observationService.save(entry('2025-03-01', { bleeding: 'M' })),
      observationService.save(entry('2025-03-02', { bleeding: 'M' })),
    ]);
    expect((await observationService.getAll()).map((o) => `${o.date} ${o.bleeding}`)).toEqual([
      '2025-03-01 M',
      '2025-03-02 M',
    ]);
    expect(await db.cycles.count()).toBe(1);
  });
});

describe('observationService reads and delete', () => {
  it('answers ranges, cycles and deletes with re-evaluation', async () => {
    for (const [date, bleeding] of [
      ['2025-01-01', 'H'],
      ['2025-01-02', 'M'],
      ['2025-01-30', 'H'],
      ['2025-01-31', 'L'],
    ] as const) {
      await observationService.save(entry(date, { bleeding }));
    }
    expect(
      (await observationService.getRange('2025-01-02', '2025-01-30')).map((o) => o.date),
    ).toEqual(['2025-01-02', '2025-01-30']);
    expect(await observationService.getRange('2025-02-01', '2025-01-01')).toEqual([]);
    const [, second] = await cycleService.getAll();
    expect((await observationService.getByCycle(second.id as number)).map((o) => o.date)).toEqual([
      '2025-01-30',
      '2025-01-31',
    ]);

    await observationService.delete('2025-01-30');
    await observationService.delete('2025-06-01');
    const cycles = await cycleService.getAll();
    expect(cycles.map((c) => c.startDate)).toEqual(['2025-01-01', '2025-01-31']);

    for (const o of await observationService.getAll()) await observationService.delete(o.date);
    expect(await db.cycles.count()).toBe(0);
  });

  it('remembers when a recorded day was deleted, and forgets it when the day is saved again', async () => {
    await observationService.save(entry('2025-01-01', { bleeding: 'H' }));
    const before = new Date().toISOString();
    await observationService.delete('2025-01-01');
    await observationService.delete('2025-01-05');
    const deletions = await db.deletions.toArray();
    expect(deletions.map((d) => d.date)).toEqual(['2025-01-01']);
    expect(deletions[0]!.deletedAt >= before).toBe(true);
    await observationService.save(entry('2025-01-01', { bleeding: 'M' }));
    expect(await db.deletions.count()).toBe(0);
  });
});

describe('cycleService.getStampContext', () => {
  it('uses the containing cycle for an unrecorded day and is empty before the first cycle', async () => {
    for (const [date, stretch] of [
      ['2025-01-10', '10'],
      ['2025-01-11', '6'],
    ] as const) {
      await observationService.save(entry(date, { mucusStretch: stretch }));
    }
    expect(await cycleService.getStampContext('2025-01-13')).toEqual({
      peakDay: '2025-01-10',
      postPeakCount: 3,
    });
    expect(await cycleService.getStampContext('2025-01-20')).toEqual({
      peakDay: '2025-01-10',
      pastPostPeakWindow: true,
    });
    expect(await cycleService.getStampContext('2025-01-09')).toEqual({});
  });

  it('is empty when the day names a cycle that does not exist', async () => {
    await db.observations.add({
      ...entry('2025-01-10'),
      stamp: 'green',
      updatedAt: '',
      cycleId: 4242,
    });
    expect(await cycleService.getStampContext('2025-01-10')).toEqual({});
  });
});

describe('the standalone evaluation steps', () => {
  it('assign, detect Peak Days and restamp from raw records', async () => {
    const base = { isPeakDay: false, intercourse: false, updatedAt: '' };
    await db.observations.bulkAdd([
      { ...base, date: '2025-01-01', mucusStretch: '10', stamp: 'green' },
      { ...base, date: '2025-01-02', mucusStretch: '0', stamp: 'green' },
    ]);
    const id = await db.cycles.add({ startDate: '2025-01-01' });
    await cycleService.assignObservationsToCycle(id, '2025-01-01');
    await cycleService.detectPeakDays();
    expect((await cycleService.getById(id))?.peakDay).toBe('2025-01-01');
    await cycleService.recomputeStamps();
    expect((await observationService.getAll()).map((o) => o.stamp)).toEqual([
      'whiteBaby',
      'greenBaby1',
    ]);

    await cycleService.assignObservationsToCycle(77, '2025-01-02', '2025-01-03');
    expect((await observationService.getAll()).map((o) => o.cycleId)).toEqual([id, 77]);
  });
});

describe('uploads after a change', () => {
  afterEach(disconnectAccount);

  it('starts no upload while nothing is connected or the user is signed out', async () => {
    await observationService.save(entry('2025-01-01'));
    const upload = vi.fn(async () => undefined);
    connectAccount({ isSignedIn: () => false, upload, reportUploadFailure: vi.fn() });
    await observationService.save(entry('2025-01-02'));
    await observationService.delete('2025-01-02');
    expect(upload).not.toHaveBeenCalled();
  });

  it('starts one upload per save and delete without waiting for it', async () => {
    const upload = vi.fn(() => new Promise<void>(() => undefined));
    connectAccount({ isSignedIn: () => true, upload, reportUploadFailure: vi.fn() });
    await observationService.save(entry('2025-01-01'));
    await observationService.delete('2025-01-01');
    await vi.waitFor(() => expect(upload).toHaveBeenCalledTimes(2));
  });

  it('reports a failed upload and keeps the saved day', async () => {
    const reportUploadFailure = vi.fn();
    connectAccount({
      isSignedIn: () => true,
      upload: () => Promise.reject(new Error('offline')),
      reportUploadFailure,
    });
    await observationService.save(entry('2025-01-01'));
    await vi.waitFor(() => expect(reportUploadFailure).toHaveBeenCalledWith(syncFailedMessage));
    expect(syncFailedMessage).toBe('Sync failed — your data is saved locally');
    expect(await observationService.getByDate('2025-01-01')).toBeDefined();
  });
});
