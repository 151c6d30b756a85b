// Shared controls: rows of toggle buttons and on/off switch rows, used by the entry dialog and Settings.
// Each control carries a `data-key` so a screen can give focus back after it redraws.
import { el } from './dom';

export type ColourHint = 'red' | 'green' | 'white';

export interface ToggleOption<T extends string> {
  value: T;
  label: string;
  active: boolean;
}

/** A row of toggle buttons reporting the pressed value. */
export function toggleGroup<T extends string>(
  name: string,
  labelledBy: string,
  options: readonly ToggleOption<T>[],
  onPress: (value: T) => void,
  hint?: ColourHint,
): HTMLElement {
  const buttons = options.map((option) =>
    el(
      'button',
      {
        type: 'button',
        class: ['toggle-btn', hint && `toggle-${hint}`, option.active && 'active']
          .filter(Boolean)
          .join(' '),
        'aria-pressed': option.active ? 'true' : 'false',
        'data-key': `${name}:${option.value}`,
        onclick: () => onPress(option.value),
      },
      option.label,
    ),
  );
  return el(
    'div',
    { class: 'toggle-group', role: 'group', 'aria-labelledby': labelledBy, 'data-name': name },
    buttons,
  );
}

export interface SwitchOptions {
  key: string;
  title: string;
  line?: string;
  on: boolean;
  /** Brown and Intercourse show the switch before their label; the others after their text. */
  leading?: boolean;
  onChange: (on: boolean) => void;
}

/** An on/off switch row; the whole row is the switch, named by its title and described by its line. */
export function switchControl(options: SwitchOptions): HTMLElement {
  const titleId = `switch-${options.key}-title`;
  const lineId = `switch-${options.key}-line`;
  const track = el(
    'span',
    { class: 'switch-track', 'aria-hidden': 'true' },
    el('span', { class: 'switch-knob' }),
  );
  const text = el(
    'span',
    { class: 'switch-text' },
    el('span', { class: 'switch-title', id: titleId }, options.title),
    options.line && el('span', { class: 'switch-line', id: lineId }, options.line),
  );
  return el(
    'button',
    {
      type: 'button',
      role: 'switch',
      class: `switch-row${options.leading ? ' switch-leading' : ''}${options.on ? ' on' : ''}`,
      'aria-checked': options.on ? 'true' : 'false',
      'aria-labelledby': titleId,
      'aria-describedby': options.line ? lineId : null,
      'data-key': `switch:${options.key}`,
      onclick: () => options.onChange(!options.on),
    },
    options.leading ? [track, text] : [text, track],
  );
}
