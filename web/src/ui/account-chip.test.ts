// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { refreshAccountChip, setAccountStateReader, type ChipAccountState } from './account-chip';
import { buildFrame } from './frame';

describe('refreshAccountChip', () => {
  const app = document.createElement('div');
  document.body.append(app);
  let state: ChipAccountState = { loggedIn: true, email: 'ada@example.org' };
  setAccountStateReader(() => state);
  buildFrame(app, () => {});
  const chip = () => app.querySelector<HTMLButtonElement>('.header-account');

  it('shows the address and the dot when signed in', () => {
    expect(chip()?.hidden).toBe(false);
    expect(chip()?.querySelector('.header-account-dot')).not.toBeNull();
    expect(chip()?.querySelector('.header-account-email')?.textContent).toBe('ada@example.org');
    expect(chip()?.title).toBe('Signed in as ada@example.org');
    expect(chip()?.getAttribute('aria-label')).toBe(
      'Signed in as ada@example.org. Open account settings.',
    );
  });

  it.each([
    { loggedIn: false, email: 'ada@example.org' },
    { loggedIn: true, email: '' },
  ])('hides and empties the chip for %j', (next) => {
    state = next;
    refreshAccountChip();
    expect(chip()?.hidden).toBe(true);
    expect(chip()?.childNodes).toHaveLength(0);
    expect(chip()?.hasAttribute('aria-label')).toBe(false);
  });
});
