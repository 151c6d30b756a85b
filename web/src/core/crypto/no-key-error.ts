// The failure of an operation that needs an encryption key and has none that loads: callers tell it
// apart by its class, since its remedy (sign in again) differs from every other failure.

export class NoKeyError extends Error {
  constructor() {
    super('No encryption key available');
    this.name = 'NoKeyError';
  }
}
