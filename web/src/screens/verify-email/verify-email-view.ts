// The page a verification mail links to: confirms the address at once, then on to Settings.
import '../../styles/account.css';
import { authService } from '../../account/services/auth-service';
import { el } from '../../ui/dom';
import { navigate } from '../../ui/router';
import { userMessage } from '../../ui/user-message';

const redirectDelay = 1500;

/** Renders the page and sends the token exactly as it stands in the address. */
export async function renderVerifyEmailView(container: HTMLElement, token: string): Promise<void> {
  const status = el(
    'p',
    { class: 'account-link-status', role: 'status' },
    'Verifying your email...',
  );
  container.replaceChildren(
    el(
      'div',
      { class: 'account-link-page' },
      el(
        'div',
        { class: 'card' },
        el('h2', { class: 'section-label' }, 'Email Verification'),
        status,
      ),
    ),
  );
  try {
    await authService.verifyEmail(token);
  } catch (failure) {
    status.classList.add('account-link-status--failed');
    status.textContent = userMessage(failure, 'Verification failed');
    return;
  }
  status.classList.add('account-link-status--done');
  status.textContent = 'Email verified successfully! Redirecting...';
  setTimeout(() => navigate('/settings'), redirectDelay);
}
