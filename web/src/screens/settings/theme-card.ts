// Theme: follow the system, or always light or dark; applied at once.
import type { Theme } from '../../core';
import { settingsService } from '../../core/store';
import { applyTheme } from '../../ui/theme';
import { toggleGroup } from '../../ui/toggle-controls';
import { settingsCard } from './settings-card';
import type { SettingsContext } from './settings-context';

const themes: { value: Theme; label: string }[] = [
  { value: 'system', label: 'System' },
  { value: 'light', label: 'Light' },
  { value: 'dark', label: 'Dark' },
];

export function themeCard(context: SettingsContext): HTMLElement {
  const current = context.settings.theme ?? 'system';
  const choose = async (theme: Theme): Promise<void> => {
    await settingsService.update('theme', theme);
    applyTheme(theme);
    context.rerender();
  };
  return settingsCard(
    'Theme',
    'settings-theme',
    toggleGroup<Theme>(
      'theme',
      'settings-theme-label',
      themes.map((theme) => ({ ...theme, active: theme.value === current })),
      (theme) => void choose(theme),
    ),
  );
}
