// A password input with a show/hide toggle inside its right edge.
import { el, svg } from '../../ui/dom';

function eyeIcon(crossed: boolean): SVGSVGElement {
  const parts: SVGElement[] = [
    svg('path', { d: 'M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12z' }),
    svg('circle', { cx: 12, cy: 12, r: 3 }),
  ];
  if (crossed) parts.push(svg('line', { x1: 3, y1: 3, x2: 21, y2: 21 }));
  return svg(
    'svg',
    {
      width: 20,
      height: 20,
      viewBox: '0 0 24 24',
      fill: 'none',
      stroke: 'currentColor',
      'stroke-width': 2,
      'stroke-linecap': 'round',
      'stroke-linejoin': 'round',
      'aria-hidden': 'true',
      focusable: 'false',
    },
    ...parts,
  );
}

/** Wraps the input in a box with the toggle; returns the box to place where the input would go. */
export function passwordField(input: HTMLInputElement): HTMLElement {
  input.type = 'password';
  input.classList.add('password-input');
  const toggle = el('button', {
    type: 'button',
    class: 'password-toggle',
    'aria-label': 'Show password',
  });
  const show = (visible: boolean): void => {
    input.type = visible ? 'text' : 'password';
    toggle.setAttribute('aria-label', visible ? 'Hide password' : 'Show password');
    toggle.replaceChildren(eyeIcon(!visible));
  };
  show(false);
  toggle.addEventListener('click', () => {
    show(input.type === 'password');
    input.focus();
  });
  return el('div', { class: 'password-field' }, input, toggle);
}
