// The cycle-length bar chart: bars with their lengths above and their ordinals below, nothing else.
// When there are too many bars for every label to fit, every few bars carry theirs.
import { svg } from '../../ui/dom';
import { ORDINAL_Y, trendBars, VIEW_HEIGHT, VIEW_WIDTH } from './trend-bars';

export function trendChart(lengths: readonly number[]): SVGSVGElement {
  const chart = svg('svg', {
    class: 'insights-trend',
    viewBox: `0 0 ${VIEW_WIDTH} ${VIEW_HEIGHT}`,
    role: 'img',
    'aria-label': `Cycle length trend across ${lengths.length} completed cycles`,
  });
  for (const bar of trendBars(lengths)) {
    chart.append(
      svg('rect', {
        x: bar.x,
        y: bar.y,
        width: bar.width,
        height: bar.height,
        rx: 3,
        class: 'insights-bar',
      }),
    );
    if (bar.labelled)
      chart.append(
        label(bar.labelX, bar.valueY, bar.value),
        label(bar.labelX, ORDINAL_Y, bar.ordinal),
      );
  }
  return chart;
}

function label(x: number, y: number, value: number): SVGTextElement {
  const text = svg('text', {
    x,
    y,
    'text-anchor': 'middle',
    'font-size': 9,
    class: 'insights-bar-label',
  });
  text.textContent = String(value);
  return text;
}
