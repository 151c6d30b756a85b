import { describe, expect, it } from 'vitest';
import { formatObservationCode } from './format-observation-code';

type Args = Parameters<typeof formatObservationCode>;

describe('formatObservationCode', () => {
  it.each<[string, Args, string]>([
    ['nothing recorded', [], '—'],
    ['empty values', ['', '', [], '', false], '—'],
    ['brown alone', [undefined, undefined, undefined, undefined, true], 'B'],
    ['VL with brown', ['VL', undefined, undefined, undefined, true], 'VL B'],
    ['stretch 10 with K, L and x2', [undefined, '10', ['K', 'L'], 'x2'], '10KL x2'],
    ['letters in stored order', [undefined, '10', ['L', 'K']], '10LK'],
    ['no letters after 0', [undefined, '0', ['K'], 'x1'], '0 x1'],
    ['bleeding, stretch and frequency', ['L', '8', ['C', 'G'], 'x1'], 'L 8CG x1'],
    ['bleeding alone', ['M'], 'M'],
    ['every part', ['L', '10DL', ['K'], 'AD', true], 'L B 10DLK AD'],
    ['stretch 2W without letters', [undefined, '2W', []], '2W'],
  ])('%s', (_name, args, expected) => {
    expect(formatObservationCode(...args)).toBe(expected);
  });
});
