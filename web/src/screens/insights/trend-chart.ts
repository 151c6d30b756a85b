// The cycle-length bar chart: bars with their lengths above and their ordinals below, nothing else.
// When there are too many bars for every label to fit, every few bars carry theirs.
import { svg } from '../../ui/dom';
import { ORDINAL_Y, trendBars, VIEW_HEIGHT, VIEW_WIDTH } from './trend-bars';

/**
 * A bar and a label with every attribute in place, built once and cloned: setting values of
 * present attributes keeps their order and costs far less than building each element afresh,
 * which on a chart of a hundred cycles and more took longer than laying the screen out.
 */
let shapes: { bar: SVGRectElement; label: SVGTextElement } | undefined;

function trendShapes(): { bar: SVGRectElement; label: SVGTextElement } {
  shapes ??= {
    bar: svg('rect', { x: 0, y: 0, width: 0, height: 0, rx: 3, class: 'insights-bar' }),
    label: svg('text', {
      x: 0,
      y: 0,
      'text-anchor': 'middle',
      'font-size': 9,
      class: 'insights-bar-label',
    }),
  };
  return shapes;
}

export function trendChart(lengths: readonly number[]): SVGSVGElement {
  const chart = svg('svg', {
    class: 'insights-trend',
    viewBox: `0 0 ${VIEW_WIDTH} ${VIEW_HEIGHT}`,
    role: 'img',
    'aria-label': `Cycle length trend across ${lengths.length} completed cycles`,
  });
  const { bar: barShape } = trendShapes();
  for (const bar of trendBars(lengths)) {
    const rect = barShape.cloneNode() as SVGRectElement;
    rect.setAttribute('x', String(bar.x));
    rect.setAttribute('y', String(bar.y));
    rect.setAttribute('width', String(bar.width));
    rect.setAttribute('height', String(bar.height));
    chart.append(rect);
    if (bar.labelled)
      chart.append(
        label(bar.labelX, bar.valueY, bar.value),
        label(bar.labelX, ORDINAL_Y, bar.ordinal),
      );
  }
  return chart;
}

function label(x: number, y: number, value: number): SVGTextElement {
  const text = trendShapes().label.cloneNode() as SVGTextElement;
  text.setAttribute('x', String(x));
  text.setAttribute('y', String(y));
  text.textContent = String(value);
  return text;
}
