// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { showToast } from './toast';

const toasts = () => [...document.querySelectorAll('#toast-container .toast')];

describe('showToast', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    vi.useRealTimers();
    document.body.replaceChildren();
  });

  it('stacks toasts in the order raised, as plain text with the kind as style', () => {
    showToast('<b>one</b>', 'success');
    showToast('two', 'error');
    showToast('three');
    expect(toasts().map((t) => [t.textContent, t.className, t.getAttribute('role')])).toEqual([
      ['<b>one</b>', 'toast toast-success', 'status'],
      ['two', 'toast toast-error', 'status'],
      ['three', 'toast toast-info', 'status'],
    ]);
    expect(document.querySelectorAll('#toast-container')).toHaveLength(1);
  });

  it('leaves after its duration and is then removed', () => {
    showToast('short', 'info', 1000);
    showToast('default');
    vi.advanceTimersByTime(1000);
    expect(toasts().map((t) => t.classList.contains('toast-leaving'))).toEqual([true, false]);
    toasts()[0].dispatchEvent(new Event('animationend'));
    expect(toasts().map((t) => t.textContent)).toEqual(['default']);
    vi.advanceTimersByTime(2000);
    vi.advanceTimersByTime(400);
    expect(toasts()).toHaveLength(0);
  });
});
