// Default View: the screen the app opens on, and the switch that shows the sample chart instead of hers.
import type { DefaultView } from '../../core';
import { settingsService } from '../../core/store';
import { el } from '../../ui/dom';
import { switchControl, toggleGroup } from '../../ui/toggle-controls';
import { settingsCard } from './settings-card';
import type { SettingsContext } from './settings-context';

const forceSampleKey = 'forceSampleChart';

export function defaultViewCard(context: SettingsContext): HTMLElement {
  const current = context.settings.defaultView;
  const choose = async (view: DefaultView): Promise<void> => {
    await settingsService.update('defaultView', view);
    context.rerender();
  };
  const forced = localStorage.getItem(forceSampleKey) === 'true';
  const sampleSwitch = switchControl({
    key: 'force-sample',
    title: 'Show sample chart',
    on: forced,
    leading: true,
    onChange: (on) => {
      if (on) localStorage.setItem(forceSampleKey, 'true');
      else localStorage.removeItem(forceSampleKey);
      context.rerender();
    },
  });
  sampleSwitch.classList.add('intercourse-toggle');
  return settingsCard(
    'Default View',
    'settings-default-view',
    toggleGroup<DefaultView>(
      'default-view',
      'settings-default-view-label',
      [
        { value: 'chart', label: 'Chart', active: current !== 'calendar' },
        { value: 'calendar', label: 'Calendar', active: current === 'calendar' },
      ],
      (view) => void choose(view),
    ),
    el('div', { class: 'settings-sample-row' }, sampleSwitch),
    el(
      'p',
      { class: 'settings-switch-hint' },
      'Display the example chart instead of your own — handy for showing the app to someone. Your data is untouched.',
    ),
  );
}
