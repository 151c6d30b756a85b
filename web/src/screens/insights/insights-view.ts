// The insights screen: counts, average cycle length, the latest peak day and the length trend.
import '../../styles/insights.css';
import { monthDayLabel, todayKey, type Cycle } from '../../core';
import { readSummary } from '../../core/store';
import { el } from '../../ui/dom';
import { claimRender } from '../../ui/latest-render';
import { insightsStats, type InsightsStats } from './insights-stats';
import { trendChart } from './trend-chart';

export async function renderInsightsView(container: HTMLElement): Promise<void> {
  const current = claimRender(container);
  let cycles: Cycle[];
  let observationCount: number;
  try {
    // The summary needs only how many days there are, not the days.
    ({ cycles, observationCount } = await readSummary());
  } catch {
    // A failed read leaves the view empty, without a message.
    if (current()) container.replaceChildren();
    return;
  }
  // What was shown stays until the new content replaces it in one step: emptying the screen
  // first let a frame lay out and paint the empty page during the read, after which laying out
  // the new content took over twice as long as laying it out in place of the old.
  if (current()) container.replaceChildren(...insightsContent(cycles, observationCount));
}

function insightsContent(cycles: Cycle[], observationCount: number): HTMLElement[] {
  if (cycles.length === 0 && observationCount === 0) {
    return [
      el(
        'div',
        { class: 'empty-state' },
        el('h2', {}, 'No Insights Yet'),
        el(
          'p',
          {},
          'Record a few observations and your cycle summary and trends will appear here.',
        ),
      ),
    ];
  }
  const stats = insightsStats(cycles, observationCount, todayKey());
  if (stats.completedLengths.length === 0) return [summaryCard(stats)];
  return [
    summaryCard(stats),
    el(
      'section',
      { class: 'card insights-trend-card' },
      el('h2', { class: 'section-label' }, 'Cycle length trend'),
      trendChart(stats.completedLengths),
    ),
  ];
}

function summaryCard(stats: InsightsStats): HTMLElement {
  const rows: [string, string][] = [
    ['Cycles recorded', String(stats.cycleCount)],
    ['Observations', String(stats.observationCount)],
  ];
  if (stats.averageLength !== undefined)
    rows.push(['Average cycle length', `${stats.averageLength} days`]);
  if (stats.latestPeakDay !== undefined)
    rows.push(['Latest peak day', monthDayLabel(stats.latestPeakDay)]);
  return el(
    'section',
    { class: 'card insights-summary' },
    el('h2', { class: 'section-label' }, 'Summary'),
    rows.map(([label, value]) =>
      el(
        'div',
        { class: 'insights-stat' },
        el('span', { class: 'insights-stat-label' }, label),
        el('span', { class: 'insights-stat-value' }, value),
      ),
    ),
  );
}
