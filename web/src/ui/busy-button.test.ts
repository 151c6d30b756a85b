// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { markBusy, whileBusy, type BusyLook } from './busy-button';

function button(): HTMLButtonElement {
  const made = document.createElement('button');
  made.textContent = 'Send';
  return made;
}

const looks = (target: HTMLButtonElement) => ({
  disabled: target.disabled,
  spinning: target.classList.contains('btn-loading'),
  text: target.textContent,
});

describe('markBusy', () => {
  it.each<[BusyLook, { spinning: boolean; text: string }]>([
    ['spinner', { spinning: true, text: 'Send' }],
    ['disabled', { spinning: false, text: 'Send' }],
    [{ label: 'Sending…' }, { spinning: false, text: 'Sending…' }],
  ])('%j shows the button busy, and the release restores it exactly', (look, busy) => {
    const target = button();
    const release = markBusy(target, look);
    expect(looks(target)).toEqual({ disabled: true, ...busy });
    release();
    expect(looks(target)).toEqual({ disabled: false, spinning: false, text: 'Send' });
  });
});

describe('whileBusy', () => {
  it('releases the button after a failure and passes the failure on', async () => {
    const target = button();
    const failing = whileBusy(target, () => {
      expect(target.disabled).toBe(true);
      return Promise.reject(new Error('no network'));
    });
    await expect(failing).rejects.toThrow('no network');
    expect(looks(target)).toEqual({ disabled: false, spinning: false, text: 'Send' });
  });

  it('gives back what the work returns', async () => {
    await expect(whileBusy(button(), () => Promise.resolve(3))).resolves.toBe(3);
  });
});
