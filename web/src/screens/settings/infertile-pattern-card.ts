// Infertile pattern: her own words for her Base Infertile Pattern, kept when the field is left.
import { settingsService } from '../../core/store';
import { el } from '../../ui/dom';
import { settingsCard } from './settings-card';
import type { SettingsContext } from './settings-context';

export function infertilePatternCard(context: SettingsContext): HTMLElement {
  const field = el('textarea', {
    class: 'settings-bip',
    rows: 3,
    placeholder: 'e.g., Dry, nothing to see or touch',
    'aria-labelledby': 'settings-bip-label',
  });
  field.value = context.settings.bipDescription ?? '';
  field.addEventListener('change', () => {
    const text = field.value;
    settingsService
      .update('bipDescription', text === '' ? undefined : text)
      .catch((error: unknown) => console.error(error));
  });
  return settingsCard(
    'Infertile pattern',
    'settings-pattern',
    el(
      'p',
      { class: 'settings-text settings-pattern-text', id: 'settings-bip-label' },
      'Describe your stable, unchanging baseline pattern as identified with your FertilityCare Practitioner. ',
      '(Also known as your Base Infertile Pattern, or BIP.)',
    ),
    field,
  );
}
