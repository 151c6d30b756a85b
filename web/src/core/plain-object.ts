// The first check on any value from outside (a file, the service, storage): a plain object whose
// fields can be read one by one, and not null or an array.

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}
