import { describe, expect, it } from 'vitest';
import type { Observation } from '../core/records';
import { detailDateLine, detailEntries } from './shared-observation-dialog';

const day = (fields: Partial<Observation>): Omit<Observation, 'notes'> => ({
  date: '2025-03-04',
  isPeakDay: false,
  intercourse: false,
  stamp: 'green',
  updatedAt: '2025-03-04T00:00:00.000Z',
  ...fields,
});

describe('detailEntries', () => {
  it.each<[string, Partial<Observation>, [string, string][]]>([
    ['nothing recorded', {}, []],
    [
      'heavy bleeding hides the recorded mucus',
      { bleeding: 'H', mucusStretch: '10', mucusCharacteristics: ['K'], frequency: 'x3' },
      [['Bleeding', 'Heavy']],
    ],
    [
      'light bleeding keeps mucus, characteristics and frequency',
      {
        bleeding: 'L',
        brown: true,
        mucusStretch: '6',
        mucusCharacteristics: ['C', 'K'],
        frequency: 'x2',
      },
      [
        ['Bleeding', 'Light (brown)'],
        ['Mucus', 'Sticky (¼")'],
        ['Characteristics', 'Cloudy, Clear'],
        ['Frequency', 'Twice'],
      ],
    ],
    ['brown alone', { brown: true }, [['Bleeding', 'Brown spotting']]],
    [
      'peak day with intercourse',
      { mucusStretch: '10', isPeakDay: true, intercourse: true },
      [
        ['Mucus', 'Stretchy (1"+)'],
        ['Peak day', 'Yes'],
        ['Intercourse', 'Yes'],
      ],
    ],
  ])('%s', (_, fields, entries) => {
    expect(detailEntries(day(fields))).toEqual(entries);
  });
});

describe('detailDateLine', () => {
  it('reads weekday, short date and year', () => {
    expect(detailDateLine('2025-03-04')).toBe('Tue, Mar 4 2025');
  });
});
