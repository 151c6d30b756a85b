// The toolbar above the chart with its three-way zoom control.
import { el } from '../dom';
import { ZOOM_MODES, type ChartZoom } from './chart-zoom';

/** A radio group of the zoom modes; `onChoose` runs for every press, the current mode included. */
export function chartToolbar(current: ChartZoom, onChoose: (mode: ChartZoom) => void): HTMLElement {
  const buttons = ZOOM_MODES.map(({ mode, label, name }) =>
    el(
      'button',
      {
        type: 'button',
        class: mode === current ? 'chart-zoom-btn active' : 'chart-zoom-btn',
        role: 'radio',
        'aria-checked': String(mode === current),
        'aria-label': name,
        tabindex: mode === current ? 0 : -1,
        'data-zoom-mode': mode,
        'data-focus-key': `zoom-${mode}`,
        onclick: () => onChoose(mode),
      },
      label,
    ),
  );
  const group = el(
    'div',
    { class: 'chart-zoom', role: 'radiogroup', 'aria-label': 'Chart zoom' },
    buttons,
  );
  group.addEventListener('keydown', (event) => moveWithArrows(event, buttons, onChoose));
  return el('div', { class: 'chart-toolbar' }, group);
}

/** Arrow keys move the choice within the group, as a radio group does. */
function moveWithArrows(
  event: KeyboardEvent,
  buttons: HTMLButtonElement[],
  onChoose: (mode: ChartZoom) => void,
): void {
  const step = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[event.key];
  if (step === undefined) return;
  event.preventDefault();
  const index = buttons.indexOf(event.target as HTMLButtonElement);
  const next = ZOOM_MODES[(index + step + buttons.length) % buttons.length]!;
  onChoose(next.mode);
}
