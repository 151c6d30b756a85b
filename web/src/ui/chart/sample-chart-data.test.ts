import { describe, expect, it } from 'vitest';
import {
  allSampleObservations,
  buildSampleChartData,
  deleteSampleObservation,
  getSampleChartData,
  saveSampleObservation,
} from './sample-chart-data';

describe('sample chart data', () => {
  const data = buildSampleChartData();
  const days = allSampleObservations(data);
  const byDate = new Map(days.map((day) => [day.date, day]));

  it('has 29 and 31 consecutive days numbered by cycle', () => {
    expect(data.observationsByCycle.get(1)).toHaveLength(29);
    expect(data.observationsByCycle.get(2)).toHaveLength(31);
    expect(days[0]).toMatchObject({ id: 100, date: '2025-01-01', cycleId: 1 });
    expect(days[28]).toMatchObject({ id: 128, date: '2025-01-29', cycleId: 1 });
    expect(days[29]).toMatchObject({ id: 200, date: '2025-01-30', cycleId: 2 });
    expect(days.at(-1)).toMatchObject({ id: 230, date: '2025-03-01', cycleId: 2 });
  });

  it.each([
    // date, exact record as stored (absent fields must stay absent)
    [
      '2025-01-01',
      { bleeding: 'H', mucusStretch: '0', frequency: 'x3', stamp: 'red', isPeakDay: false },
    ],
    [
      '2025-01-09',
      { mucusStretch: '4', frequency: 'x1', stamp: 'green', isPeakDay: false, intercourse: true },
    ],
    [
      '2025-01-12',
      {
        mucusStretch: '8',
        mucusCharacteristics: ['K', 'L'],
        frequency: 'x2',
        stamp: 'whiteBaby',
        isPeakDay: false,
      },
    ],
    [
      '2025-01-14',
      {
        mucusStretch: '10',
        mucusCharacteristics: ['K', 'L'],
        frequency: 'AD',
        stamp: 'whiteBabyP',
        isPeakDay: true,
      },
    ],
    ['2025-01-16', { mucusStretch: '0', frequency: 'x1', stamp: 'greenBaby2', isPeakDay: false }],
    [
      '2025-02-04',
      { mucusStretch: '0', frequency: 'x1', stamp: 'red', isPeakDay: false, brown: true },
    ],
    [
      '2025-02-11',
      {
        mucusStretch: '6',
        mucusCharacteristics: ['C'],
        frequency: 'x2',
        stamp: 'whiteBaby',
        isPeakDay: false,
      },
    ],
    [
      '2025-02-15',
      {
        mucusStretch: '0',
        frequency: 'x1',
        stamp: 'greenBaby1',
        isPeakDay: false,
        intercourse: true,
      },
    ],
    [
      '2025-02-16',
      {
        mucusStretch: '6',
        mucusCharacteristics: ['C'],
        frequency: 'x1',
        stamp: 'whiteBaby2',
        isPeakDay: false,
      },
    ],
  ])('%s holds exactly the tabled values', (date, expected) => {
    const bookkeeping = { id: expect.any(Number), date, cycleId: expect.any(Number) };
    expect(byDate.get(date)).toEqual({ ...expected, ...bookkeeping });
  });

  it('marks peaks and intercourse only on the tabled days', () => {
    expect(days.filter((d) => d.isPeakDay).map((d) => d.date)).toEqual([
      '2025-01-14',
      '2025-02-14',
    ]);
    expect(days.filter((d) => d.intercourse).map((d) => d.date)).toEqual([
      '2025-01-09',
      '2025-01-18',
      '2025-01-21',
      '2025-02-07',
      '2025-02-15',
    ]);
  });
});

describe('sample editing', () => {
  it('keeps one shared copy for the chart while fresh copies stay unedited', () => {
    const shared = getSampleChartData();
    expect(getSampleChartData()).toBe(shared);
    saveSampleObservation(shared, {
      ...shared.observationsByCycle.get(1)![4]!,
      bleeding: 'H',
      stamp: 'red',
      cycleId: 99,
    });
    expect(getSampleChartData().observationsByCycle.get(1)![4]).toMatchObject({
      bleeding: 'H',
      cycleId: 1,
    });
    expect(buildSampleChartData().observationsByCycle.get(1)![4]!.bleeding).toBe('VL');
  });

  it('saves into the cycle holding that date and ignores unknown dates', () => {
    const data = buildSampleChartData();
    saveSampleObservation(data, {
      date: '2025-02-01',
      isPeakDay: false,
      intercourse: true,
      stamp: 'green',
      updatedAt: '2025-03-01T10:00:00.000Z',
    });
    expect(data.observationsByCycle.get(2)![2]).toEqual({
      date: '2025-02-01',
      isPeakDay: false,
      intercourse: true,
      stamp: 'green',
      updatedAt: '2025-03-01T10:00:00.000Z',
      cycleId: 2,
    });
    saveSampleObservation(data, {
      date: '2026-01-01',
      isPeakDay: false,
      intercourse: false,
      stamp: 'green',
      updatedAt: '2025-03-01T10:00:00.000Z',
    });
    expect(allSampleObservations(data)).toHaveLength(60);
  });

  it('deletes a day from its cycle only', () => {
    const data = buildSampleChartData();
    deleteSampleObservation(data, '2025-01-14');
    expect(data.observationsByCycle.get(1)).toHaveLength(28);
    expect(data.observationsByCycle.get(2)).toHaveLength(31);
    expect(allSampleObservations(data).some((d) => d.date === '2025-01-14')).toBe(false);
  });
});
