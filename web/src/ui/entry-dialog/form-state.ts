// The entry dialog's form: what the user chose, and the values derived from it for preview and save.
// The form keeps every choice; a heavy-flow day only hides the mucus choices, so they come back.
import {
  determineStamp,
  isMucusCode,
  type BleedingCode,
  type CharacteristicCode,
  type DateKey,
  type FrequencyCode,
  type MucusStretchCode,
  type Observation,
  type StampContext,
  type StampFields,
  type StampName,
} from '../../core';

export interface FormState {
  date: DateKey;
  bleeding?: BleedingCode;
  brown: boolean;
  mucusStretch?: MucusStretchCode;
  characteristics: CharacteristicCode[];
  frequency?: FrequencyCode;
  peakDay: boolean;
  cycleStart: boolean;
  infertilePattern: boolean;
  intercourse: boolean;
  notes: string;
}

/** The form of a new day, or of an existing record. */
export function formFrom(date: DateKey, existing?: Observation): FormState {
  return {
    date,
    bleeding: existing?.bleeding,
    brown: existing?.brown === true,
    mucusStretch: existing?.mucusStretch,
    characteristics: [...(existing?.mucusCharacteristics ?? [])],
    frequency: existing?.frequency,
    peakDay: existing?.isPeakDay === true,
    cycleStart: existing?.isCycleStart === true,
    infertilePattern:
      existing?.stampOverride === 'yellow' || existing?.stampOverride === 'yellowBaby',
    intercourse: existing?.intercourse === true,
    notes: existing?.notes ?? '',
  };
}

/** Heavy and moderate flow hide the mucus: only the bleeding is recorded. */
export function isHeavyFlow(form: FormState): boolean {
  return form.bleeding === 'H' || form.bleeding === 'M';
}

export interface EffectiveValues {
  mucusStretch?: MucusStretchCode;
  mucusCharacteristics?: CharacteristicCode[];
  frequency?: FrequencyCode;
  isPeakDay: boolean;
  stampOverride?: 'yellow';
}

/** The values that are previewed and saved, derived from the choices. */
export function effectiveValues(form: FormState): EffectiveValues {
  if (isHeavyFlow(form)) return { isPeakDay: false };
  const withLetters = isMucusCode(form.mucusStretch) && form.characteristics.length > 0;
  return {
    mucusStretch: form.mucusStretch,
    mucusCharacteristics: withLetters ? [...form.characteristics] : undefined,
    frequency: form.frequency,
    isPeakDay: form.peakDay,
    stampOverride: form.infertilePattern ? 'yellow' : undefined,
  };
}

function stampFields(form: FormState): StampFields {
  const effective = effectiveValues(form);
  return {
    bleeding: form.bleeding,
    brown: form.brown || undefined,
    mucusStretch: effective.mucusStretch,
    isPeakDay: effective.isPeakDay,
    stampOverride: effective.stampOverride,
  };
}

/** The stamp the day gets with this form in this context. */
export function previewStamp(form: FormState, context: StampContext): StampName {
  return determineStamp(stampFields(form), context);
}

/**
 * The record Save hands over: the edited record's fields (id, cycleId and any other) overlaid with
 * every charted field, absent ones written as undefined so a cleared choice removes the stored
 * value, and a provisional stamp that the store recomputes.
 */
export function buildRecord(form: FormState, existing?: Observation): Observation {
  const effective = effectiveValues(form);
  return {
    ...existing,
    date: form.date,
    bleeding: form.bleeding,
    brown: form.brown || undefined,
    mucusStretch: effective.mucusStretch,
    mucusCharacteristics: effective.mucusCharacteristics,
    frequency: effective.frequency,
    isPeakDay: effective.isPeakDay,
    isCycleStart: form.cycleStart || undefined,
    stampOverride: effective.stampOverride,
    intercourse: form.intercourse,
    notes: form.notes === '' ? undefined : form.notes,
    stamp: determineStamp(stampFields(form)),
    updatedAt: existing?.updatedAt ?? new Date().toISOString(),
  };
}

/** Pressing a button of a single-choice row: chooses it, or clears it when it was the choice. */
export function toggleChoice<T>(current: T | undefined, pressed: T): T | undefined {
  return current === pressed ? undefined : pressed;
}

/** Pressing a letter: removes it when chosen, else appends it, so the order is the order of choosing. */
export function toggleLetter(
  letters: readonly CharacteristicCode[],
  pressed: CharacteristicCode,
): CharacteristicCode[] {
  return letters.includes(pressed) ? letters.filter((l) => l !== pressed) : [...letters, pressed];
}
