// Line icons of the frame, drawn in code on a 24-unit grid in the current text colour.
import { svg } from './dom';

function icon(...children: SVGElement[]): SVGSVGElement {
  return svg(
    'svg',
    {
      viewBox: '0 0 24 24',
      fill: 'none',
      stroke: 'currentColor',
      'stroke-width': 2,
      'stroke-linecap': 'round',
      'stroke-linejoin': 'round',
      'aria-hidden': 'true',
      focusable: 'false',
    },
    ...children,
  );
}

const line = (x1: number, y1: number, x2: number, y2: number): SVGElement =>
  svg('line', { x1, y1, x2, y2 });

/** Rows of lines, for the chart. */
export const chartIcon = (): SVGSVGElement =>
  icon(line(4, 6, 20, 6), line(4, 12, 20, 12), line(4, 18, 14, 18));

/** A calendar page. */
export const calendarIcon = (): SVGSVGElement =>
  icon(
    svg('rect', { x: 3.5, y: 5, width: 17, height: 15.5, rx: 3 }),
    line(3.5, 10, 20.5, 10),
    line(8, 3, 8, 7),
    line(16, 3, 16, 7),
  );

/** Three vertical bars, for insights. */
export const insightsIcon = (): SVGSVGElement =>
  icon(line(6, 20, 6, 13), line(12, 20, 12, 5), line(18, 20, 18, 10));

/** A gear, for settings. */
export const settingsIcon = (): SVGSVGElement =>
  icon(
    svg('circle', { cx: 12, cy: 12, r: 3 }),
    svg('path', {
      d: 'M19.4 15a1.65 1.65 0 0 0 .33 1.82l.06.06a2 2 0 1 1-2.83 2.83l-.06-.06a1.65 1.65 0 0 0-1.82-.33 1.65 1.65 0 0 0-1 1.51V21a2 2 0 1 1-4 0v-.09A1.65 1.65 0 0 0 9 19.4a1.65 1.65 0 0 0-1.82.33l-.06.06a2 2 0 1 1-2.83-2.83l.06-.06A1.65 1.65 0 0 0 4.68 15a1.65 1.65 0 0 0-1.51-1H3a2 2 0 1 1 0-4h.09A1.65 1.65 0 0 0 4.6 9a1.65 1.65 0 0 0-.33-1.82l-.06-.06a2 2 0 1 1 2.83-2.83l.06.06A1.65 1.65 0 0 0 9 4.68a1.65 1.65 0 0 0 1-1.51V3a2 2 0 1 1 4 0v.09a1.65 1.65 0 0 0 1 1.51 1.65 1.65 0 0 0 1.82-.33l.06-.06a2 2 0 1 1 2.83 2.83l-.06.06A1.65 1.65 0 0 0 19.4 9a1.65 1.65 0 0 0 1.51 1H21a2 2 0 1 1 0 4h-.09a1.65 1.65 0 0 0-1.51 1z',
    }),
  );

/** A plus, for the add button. */
export const plusIcon = (): SVGSVGElement => icon(line(12, 5, 12, 19), line(5, 12, 19, 12));
