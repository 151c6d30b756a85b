import { describe, expect, it } from 'vitest';
import type { Observation } from '../../core';
import {
  buildRecord,
  effectiveValues,
  formFrom,
  previewStamp,
  toggleChoice,
  toggleLetter,
  type FormState,
} from './form-state';

const form = (fields: Partial<FormState>): FormState => ({ ...formFrom('2025-01-05'), ...fields });
const busyDay: Partial<FormState> = {
  mucusStretch: '10',
  characteristics: ['K', 'L'],
  frequency: 'x2',
  peakDay: true,
  infertilePattern: true,
};

describe('effectiveValues', () => {
  it.each([
    ['heavy flow hides every mucus choice', { ...busyDay, bleeding: 'H' }, { isPeakDay: false }],
    ['moderate flow too', { ...busyDay, bleeding: 'M' }, { isPeakDay: false }],
    [
      'light flow keeps them',
      { ...busyDay, bleeding: 'L' },
      {
        mucusStretch: '10',
        mucusCharacteristics: ['K', 'L'],
        frequency: 'x2',
        isPeakDay: true,
        stampOverride: 'yellow',
      },
    ],
    [
      'letters need a mucus stretch',
      { mucusStretch: '0', characteristics: ['K'] },
      { mucusStretch: '0', isPeakDay: false },
    ],
    [
      'no letters chosen means none',
      { mucusStretch: '8', characteristics: [] },
      { mucusStretch: '8', isPeakDay: false },
    ],
  ] as const)('%s', (_name, fields, expected) => {
    const values = effectiveValues(form(fields as Partial<FormState>));
    expect(Object.fromEntries(Object.entries(values).filter(([, v]) => v !== undefined))).toEqual(
      expected,
    );
  });
});

describe('previewStamp', () => {
  it.each([
    [{ mucusStretch: '2', infertilePattern: true }, {}, 'yellow'],
    [
      { mucusStretch: '2', infertilePattern: true },
      { peakDay: '2025-01-03', postPeakCount: 2 },
      'yellowBaby2',
    ],
    [{ ...busyDay, bleeding: 'M' }, {}, 'red'],
    [{ mucusStretch: '6', peakDay: true }, {}, 'whiteBabyP'],
    [{}, {}, 'green'],
  ] as const)('%j in %j previews %s', (fields, context, stamp) => {
    expect(previewStamp(form(fields as Partial<FormState>), context)).toBe(stamp);
  });
});

describe('buildRecord', () => {
  const stored: Observation = {
    id: 7,
    date: '2025-01-05',
    cycleId: 2,
    mucusStretch: '10',
    mucusCharacteristics: ['K'],
    frequency: 'x1',
    isPeakDay: true,
    stampOverride: 'yellowBaby',
    intercourse: true,
    notes: 'kept',
    stamp: 'whiteBabyP',
    updatedAt: '2025-01-05T08:00:00.000Z',
    extra: 'from a newer backup',
  } as Observation;

  it('writes every charted field, absent ones as undefined, and keeps the rest of the record', () => {
    const edited = formFrom(stored.date, stored);
    edited.bleeding = 'M';
    edited.notes = '';
    const record = buildRecord(edited, stored);
    expect(record).toEqual({
      id: 7,
      date: '2025-01-05',
      cycleId: 2,
      extra: 'from a newer backup',
      bleeding: 'M',
      brown: undefined,
      mucusStretch: undefined,
      mucusCharacteristics: undefined,
      frequency: undefined,
      isPeakDay: false,
      isCycleStart: undefined,
      stampOverride: undefined,
      intercourse: true,
      notes: undefined,
      stamp: 'red',
      updatedAt: '2025-01-05T08:00:00.000Z',
    });
    expect(Object.keys(record)).toEqual(
      expect.arrayContaining(['mucusStretch', 'frequency', 'stampOverride', 'notes']),
    );
  });

  it('turns a stored yellowBaby override into yellow and keeps notes untrimmed', () => {
    const edited = formFrom(stored.date, stored);
    edited.notes = '  spaced  ';
    expect(edited.infertilePattern).toBe(true);
    const record = buildRecord(edited, stored);
    expect(record.stampOverride).toBe('yellow');
    expect(record.notes).toBe('  spaced  ');
    expect(record.stamp).toBe('whiteBabyP');
  });

  it('stores an empty day as green with nothing charted', () => {
    const record = buildRecord(form({}));
    expect(record).toMatchObject({
      date: '2025-01-05',
      isPeakDay: false,
      intercourse: false,
      stamp: 'green',
    });
    expect(record.id).toBeUndefined();
  });
});

describe('choices', () => {
  it('a single choice toggles off when pressed again', () => {
    expect(toggleChoice(undefined, 'x1')).toBe('x1');
    expect(toggleChoice('x1', 'x2')).toBe('x2');
    expect(toggleChoice('x2', 'x2')).toBeUndefined();
  });

  it('letters keep the order they were chosen in', () => {
    expect(toggleLetter(toggleLetter([], 'L'), 'K')).toEqual(['L', 'K']);
    expect(toggleLetter(['L', 'K', 'C'], 'K')).toEqual(['L', 'C']);
  });
});
