// The label–value rows that describe one recorded day.
import {
  bleedingLabel,
  characteristicLabel,
  formatObservationCode,
  frequencyLabel,
  mucusStretchLabel,
  type Observation,
} from '../../core';

export interface DayRow {
  label: string;
  value: string;
}

/** "code — label", or the code alone again when the vocabulary has no label for it. */
function coded(code: string, label: (code: string) => string | undefined): string {
  return `${code} — ${label(code) ?? code}`;
}

export function dayRows(day: Observation): DayRow[] {
  const rows: DayRow[] = [
    {
      label: 'Code',
      value: formatObservationCode(
        day.bleeding,
        day.mucusStretch,
        day.mucusCharacteristics,
        day.frequency,
        day.brown,
      ),
    },
    { label: 'Stamp', value: day.stamp || '—' },
  ];
  const add = (when: unknown, label: string, value: () => string) => {
    if (when) rows.push({ label, value: value() });
  };
  const letters = day.mucusCharacteristics ?? [];
  add(day.bleeding, 'Bleeding', () => coded(day.bleeding!, bleedingLabel));
  add(day.brown === true, 'Brown', () => 'Yes');
  add(day.mucusStretch, 'Mucus', () => coded(day.mucusStretch!, mucusStretchLabel));
  add(letters.length > 0, 'Characteristics', () =>
    letters.map((letter) => `${letter} (${characteristicLabel(letter) ?? letter})`).join(', '),
  );
  add(day.frequency, 'Frequency', () => coded(day.frequency!, frequencyLabel));
  add(day.isPeakDay === true, 'Peak Day', () => 'Yes');
  add(day.intercourse === true, 'Intercourse', () => 'Yes');
  add(day.notes, 'Notes', () => day.notes!);
  return rows;
}
