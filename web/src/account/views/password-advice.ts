// The line under a new password that shows the strength estimator's advice as she types, and the
// check a form runs before it sends the password.
import { el } from '../../ui/dom';
import { preparePasswordCheck, ratePassword } from '../services/password-strength';

export interface PasswordAdvice {
  element: HTMLElement;
  /** Starts loading the estimator; call it when the form is shown. */
  start(): void;
  /** Resolves to the text that refuses the typed password, or null when it may be sent. */
  refusal(): Promise<string | null>;
}

const strongText = 'Strong password';

/** Watches `input`; `personal` returns what she typed in the form's other fields. */
export function passwordAdvice(input: HTMLInputElement, personal: () => string[]): PasswordAdvice {
  const element = el('p', { class: 'password-advice', 'aria-live': 'polite', hidden: true });
  let latest = 0;
  let started = false; // a sign-in form shares the field, and signing in needs no estimator
  const show = async (): Promise<void> => {
    const asked = ++latest;
    if (!started) return;
    if (input.value === '') {
      element.hidden = true;
      return;
    }
    const rating = await ratePassword(input.value, personal()).catch(() => null);
    if (asked !== latest || rating === null) return;
    element.textContent = rating.strong ? strongText : rating.advice;
    element.classList.toggle('password-advice--strong', rating.strong);
    element.hidden = false;
  };
  input.addEventListener('input', () => void show());
  return {
    element,
    start() {
      started = true;
      preparePasswordCheck();
      void show();
    },
    async refusal() {
      try {
        const rating = await ratePassword(input.value, personal());
        return rating.strong ? null : `This password is too easy to guess. ${rating.advice}`;
      } catch {
        return 'Could not check the password’s strength. Try again.';
      }
    },
  };
}
