import { describe, expect, it } from 'vitest';
import type { Observation } from '../../core';
import { differences, observationFingerprint, planMerge, type MergePlan } from './sync-compare';

const day = (date: string, fields: Partial<Observation> = {}): Observation => ({
  date,
  isPeakDay: false,
  intercourse: false,
  stamp: 'green',
  updatedAt: '2025-03-01T10:00:00.000Z',
  ...fields,
});

describe('observationFingerprint', () => {
  it.each<[string, Partial<Observation>, Partial<Observation>, boolean]>([
    [
      'stamp, cycle, id and change time',
      { stamp: 'red', cycleId: 1, id: 4 },
      { stamp: 'green', cycleId: 9, id: 7, updatedAt: '2030-01-01T00:00:00.000Z' },
      true,
    ],
    [
      'order of characteristics',
      { mucusCharacteristics: ['L', 'C', 'K'] },
      { mucusCharacteristics: ['C', 'K', 'L'] },
      true,
    ],
    ['white space around notes', { notes: '  cramps\n' }, { notes: 'cramps' }, true],
    ['absent and false booleans', { brown: false, isCycleStart: false }, {}, true],
    ['absent and empty notes', { notes: '' }, {}, true],
    ['different notes', { notes: 'cramps' }, { notes: 'headache' }, false],
    ['different intercourse', { intercourse: true }, {}, false],
    [
      'a characteristic more',
      { mucusCharacteristics: ['C'] },
      { mucusCharacteristics: ['C', 'K'] },
      false,
    ],
  ])('%s: same %s', (_, a, b, same) => {
    const equal =
      observationFingerprint(day('2025-03-01', a)) === observationFingerprint(day('2025-03-01', b));
    expect(equal).toBe(same);
  });
});

describe('planMerge', () => {
  const earlier = '2025-03-01T10:00:00.000Z';
  const later = '2025-03-02T10:00:00.000Z';

  it.each<
    [string, Partial<Observation>, Partial<Observation>, { replaced: number; pushed: number }]
  >([
    [
      'the copy is newer',
      { notes: 'a', updatedAt: earlier },
      { notes: 'b', updatedAt: later },
      { replaced: 1, pushed: 0 },
    ],
    [
      'the device is newer',
      { notes: 'a', updatedAt: later },
      { notes: 'b', updatedAt: earlier },
      { replaced: 0, pushed: 1 },
    ],
    [
      'equal times keep the device’s day',
      { notes: 'a' },
      { notes: 'b' },
      { replaced: 0, pushed: 1 },
    ],
    [
      'a copy without a time never replaces',
      { notes: 'a' },
      { notes: 'b', updatedAt: undefined },
      { replaced: 0, pushed: 1 },
    ],
    [
      'a device day without a time is replaced',
      { notes: 'a', updatedAt: undefined },
      { notes: 'b' },
      { replaced: 1, pushed: 0 },
    ],
    [
      'only the stamp differs',
      { stamp: 'red', updatedAt: earlier },
      { stamp: 'green', updatedAt: later },
      { replaced: 0, pushed: 0 },
    ],
  ])('%s', (_, mine, theirs, expected) => {
    const plan = planMerge(
      [day('2025-03-05', { id: 3, ...mine })],
      [day('2025-03-05', { id: 40, ...theirs })],
    );
    expect({ replaced: plan.toReplace.length, pushed: plan.pushed }).toEqual(expected);
    expect(plan.toReplace.every(({ localId }) => localId === 3)).toBe(true);
  });

  const gone = (deletedAt: string) => ({ date: '2025-03-05', deletedAt });
  const at = (updatedAt: string) => day('2025-03-05', { id: 3, updatedAt });

  it.each<[string, Parameters<typeof planMerge>, Partial<MergePlan>]>([
    [
      'a later deletion in the copy removes the device’s day',
      [[at(earlier)], [], [], [gone(later)]],
      { toRemove: ['2025-03-05'], deletions: [gone(later)] },
    ],
    [
      'an earlier deletion in the copy loses to the device’s newer edit',
      [[at(later)], [], [], [gone(earlier)]],
      { pushed: 1 },
    ],
    [
      'a deletion and an edit at the same time keep the device’s version',
      [[at(earlier)], [], [], [gone(earlier)]],
      { pushed: 1 },
    ],
    [
      'the device’s later deletion is pushed over the copy’s older day',
      [[], [at(earlier)], [gone(later)], []],
      { pushed: 1 },
    ],
    [
      'a newer day in the copy brings back a day deleted on the device',
      [[], [at(later)], [gone(earlier)], []],
      { toAdd: [at(later)], undeleted: ['2025-03-05'] },
    ],
    [
      'a deletion the device never knew is taken without counting as pulled',
      [[], [], [], [gone(earlier)]],
      { deletions: [gone(earlier)] },
    ],
    ['a deletion the copy lacks is pushed', [[], [], [gone(earlier)], []], { pushed: 1 }],
    [
      'two deletions: the later time is kept, nothing pushed',
      [[], [], [gone(earlier)], [gone(later)]],
      { deletions: [gone(later)] },
    ],
    [
      'a device day edited after its own deletion counts as recorded',
      [[at(later)], [], [gone(earlier)], [gone(earlier)]],
      { pushed: 1 },
    ],
  ])('%s', (_, args, expected) => {
    const none: MergePlan = {
      toAdd: [],
      toReplace: [],
      toRemove: [],
      deletions: [],
      undeleted: [],
      pushed: 0,
    };
    expect(planMerge(...args)).toEqual({ ...none, ...expected });
  });

  it('adds days only on the service and pushes days only on the device', () => {
    const plan = planMerge(
      [day('2025-03-01'), day('2025-03-02')],
      [day('2025-03-02'), day('2025-03-03')],
    );
    expect(plan.toAdd.map((d) => d.date)).toEqual(['2025-03-03']);
    expect(plan.pushed).toBe(1);
  });
});

describe('differences', () => {
  it('lists sorted dates only here, only there and changed, ignoring change times', () => {
    const local = [day('2025-03-04'), day('2025-03-01'), day('2025-03-02', { notes: 'x' })];
    const remote = [
      day('2025-03-05'),
      day('2025-03-02', { notes: 'y', updatedAt: '' }),
      day('2025-03-03'),
    ];
    expect(differences(local, remote)).toEqual({
      onlyLocal: ['2025-03-01', '2025-03-04'],
      onlyServer: ['2025-03-03', '2025-03-05'],
      changed: ['2025-03-02'],
    });
  });
});
