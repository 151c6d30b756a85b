// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { stampNames, type Observation } from '../core';
import { renderCalendarStamp, renderStamp, stampClassName, stampSymbol } from './stamp';

const day = (fields: Partial<Observation>): Observation => ({
  date: '2025-01-05',
  isPeakDay: false,
  intercourse: false,
  stamp: 'green',
  updatedAt: '2025-01-05T08:00:00.000Z',
  ...fields,
});

describe('stamp names', () => {
  it.each([
    ['red', '', 'stamp-red'],
    ['green', '', 'stamp-green'],
    ['yellow', '', 'stamp-yellow'],
    ['white', '', 'stamp-white'],
    ['greenBaby', '🐣', 'stamp-greenBaby'],
    ['whiteBaby', '🐣', 'stamp-whiteBaby'],
    ['yellowBaby', '🐣', 'stamp-yellowBaby'],
    ['whiteBabyP', 'P', 'stamp-whiteBabyP'],
    ['greenBaby1', '1', 'stamp-greenBaby1'],
    ['whiteBaby2', '2', 'stamp-whiteBaby2'],
    ['yellowBaby3', '3', 'stamp-yellowBaby3'],
    ['whiteish', '', 'stamp-white'],
    ['purple', '', 'stamp-green'],
    ['greenBaby4', '', 'stamp-greenBaby4'],
  ])('%s has symbol %j and class %s', (name, symbol, className) => {
    expect(stampSymbol(name)).toBe(symbol);
    expect(stampClassName(name)).toBe(className);
  });
});

describe('renderStamp', () => {
  it('draws a green circle without symbol, heart or code when there is no observation', () => {
    const stamp = renderStamp(undefined);
    expect(stamp.className).toBe('stamp stamp-green');
    expect(stamp.getAttribute('aria-label')).toBe('green stamp');
    expect(stamp.querySelector('.stamp-circle')?.firstChild?.textContent).toBe('');
    expect(stamp.querySelector('.stamp-code')).toBeNull();
    expect(stamp.querySelector('.stamp-day')).toBeNull();
  });

  it.each([
    [
      {
        date: '2025-11-24',
        stamp: 'whiteBabyP',
        mucusStretch: '10',
        mucusCharacteristics: ['K', 'L'],
        frequency: 'AD',
      },
      'November 24, 10KL AD, Peak Day, white stamp with baby, fertile',
      'stamp stamp-whiteBabyP',
    ],
    [
      { stamp: 'whiteBaby2', intercourse: true, mucusStretch: '0', frequency: 'x1' },
      'January 5, 0 x1, Peak Day plus 2, white stamp with baby, fertile, intercourse recorded',
      'stamp stamp-whiteBaby2 has-intercourse',
    ],
    [{ stamp: 'greenBaby' }, 'January 5, green stamp with baby, fertile', 'stamp stamp-greenBaby'],
    [
      { stamp: 'red', intercourse: true, bleeding: 'H' },
      'January 5, H, red stamp, intercourse recorded',
      'stamp stamp-red has-intercourse',
    ],
    [{ stamp: 'white' }, 'January 5, white stamp', 'stamp stamp-white'],
    [{ stamp: 'yellow' }, 'January 5, yellow stamp', 'stamp stamp-yellow'],
    [{ stamp: 'notAStamp' }, 'January 5, green stamp', 'stamp stamp-green'],
    [{ stamp: 'greenBaby4' }, 'January 5, green stamp', 'stamp stamp-green'],
  ] as const)('labels %j as %j', (fields, label, className) => {
    const stamp = renderStamp(day(fields as Partial<Observation>));
    expect(stamp.getAttribute('role')).toBe('img');
    expect(stamp.getAttribute('aria-label')).toBe(label);
    expect(stamp.className).toBe(className);
  });

  it('shows the day label above and the code below, unless the code is turned off', () => {
    const record = day({ mucusStretch: '10', mucusCharacteristics: ['K', 'L'], frequency: 'x2' });
    const stamp = renderStamp(record, { showDate: '2025-01-05', large: true });
    expect([...stamp.children].map((c) => c.className)).toEqual([
      'stamp-day',
      'stamp-circle',
      'stamp-code',
    ]);
    expect(stamp.classList.contains('stamp-lg')).toBe(true);
    expect(stamp.querySelector('.stamp-day')?.textContent).toBe('Jan 5');
    expect(stamp.querySelector('.stamp-code')?.textContent).toBe('10KL x2');
    expect(renderStamp(day({})).querySelector('.stamp-code')?.textContent).toBe('—');
    expect(renderStamp(record, { showCode: false }).querySelector('.stamp-code')).toBeNull();
  });

  it('always carries the heart, and runs the action on click and Enter', () => {
    let clicks = 0;
    const stamp = renderStamp(day({}), { onClick: () => clicks++ });
    expect(stamp.querySelector('.stamp-intercourse')?.textContent).toBe('\u2764\uFE0F');
    stamp.click();
    stamp.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter' }));
    expect(clicks).toBe(2);
    expect(stamp.classList.contains('stamp-clickable')).toBe(true);
  });
});

describe('renderCalendarStamp', () => {
  it.each([
    ['greenBaby3', 'calendar-stamp calendar-stamp-green', '3'],
    ['greenBaby', 'calendar-stamp calendar-stamp-green', '🐣'],
    ['yellowBaby', 'calendar-stamp calendar-stamp-yellow', '🐣'],
    ['whiteBabyP', 'calendar-stamp calendar-stamp-white', 'P'],
    ['red', 'calendar-stamp calendar-stamp-red', ''],
    ['unknown', 'calendar-stamp calendar-stamp-green', ''],
  ])('%s is a dot of class %s showing %j', (name, className, text) => {
    const dot = renderCalendarStamp(name);
    expect(dot.className).toBe(className);
    expect(dot.textContent).toBe(text);
  });

  it('is empty without a stamp', () => {
    const dot = renderCalendarStamp(undefined);
    expect(dot.className).toBe('');
    expect(dot.childNodes).toHaveLength(0);
  });

  it('gives every stamp name a colour class', () => {
    for (const name of stampNames) expect(renderCalendarStamp(name).classList).toHaveLength(2);
  });
});
