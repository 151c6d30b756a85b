import { describe, expect, it } from 'vitest';
import type { Observation } from '../../core';
import { dayRows } from './day-rows';

const base = {
  date: '2025-01-05',
  isPeakDay: false,
  intercourse: false,
  stamp: 'green',
  updatedAt: '2025-01-05T10:00:00.000Z',
} as const;

describe('dayRows', () => {
  it('shows only the rows whose field is set (light brown bleeding)', () => {
    const day: Observation = { ...base, bleeding: 'L', brown: true, stamp: 'red' };
    expect(dayRows(day)).toEqual([
      { label: 'Code', value: 'L B' },
      { label: 'Stamp', value: 'red' },
      { label: 'Bleeding', value: 'L — Light' },
      { label: 'Brown', value: 'Yes' },
    ]);
  });

  it('describes a fully coded peak day in order', () => {
    const day: Observation = {
      ...base,
      mucusStretch: '10DL',
      mucusCharacteristics: ['K', 'L'],
      frequency: 'AD',
      isPeakDay: true,
      intercourse: true,
      notes: '  as typed ',
      stamp: 'whiteBabyP',
    };
    expect(dayRows(day)).toEqual([
      { label: 'Code', value: '10DLKL AD' },
      { label: 'Stamp', value: 'whiteBabyP' },
      { label: 'Mucus', value: '10DL — Damp / Lubricative' },
      { label: 'Characteristics', value: 'K (Clear), L (Lubricative)' },
      { label: 'Frequency', value: 'AD — All Day' },
      { label: 'Peak Day', value: 'Yes' },
      { label: 'Intercourse', value: 'Yes' },
      { label: 'Notes', value: '  as typed ' },
    ]);
  });

  it('falls back to the code itself and to dashes for unknown or missing values', () => {
    const day = {
      ...base,
      bleeding: 'X',
      mucusStretch: '12',
      mucusCharacteristics: ['Q'],
      frequency: 'x9',
      stamp: '',
    };
    expect(dayRows(day as Observation).map((r) => r.value)).toEqual([
      'X 12Q x9',
      '—',
      'X — X',
      '12 — 12',
      'Q (Q)',
      'x9 — x9',
    ]);
  });

  it('treats false, empty text and empty lists as absent', () => {
    const day = { ...base, brown: false, notes: '', mucusCharacteristics: [], stamp: undefined };
    expect(dayRows(day as unknown as Observation)).toEqual([
      { label: 'Code', value: '—' },
      { label: 'Stamp', value: '—' },
    ]);
  });
});
