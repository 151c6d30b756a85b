// A count with its noun, singular for one: "1 cycle", "2 cycles", "1,000 entries".

/** The count in the en-US form followed by `singular` for one and `plural` otherwise. */
export function counted(count: number, singular: string, plural = `${singular}s`): string {
  return `${count.toLocaleString('en-US')} ${count === 1 ? singular : plural}`;
}
