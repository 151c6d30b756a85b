// Saves the chart as a PNG picture: drawn off screen at a fixed width, shared where the platform
// shares files, downloaded otherwise.
import { toBlob } from 'html-to-image';
import { todayKey } from '../core';
import { whileBusy } from '../ui/busy-button';
import { showToast } from '../ui/toast';
import { downloadAsksWhereToSave, downloadBlob, isAbort, shareFiles } from './file-delivery';

const captureWidth = 2000;

/** Draws the chart screen into the element it is given; the page supplies the chart view's own. */
export type ChartRenderer = (container: HTMLElement) => Promise<void>;

export function chartImageFileName(): string {
  return `creighton-chart-${todayKey()}.png`;
}

/** Draws the chart view off screen and returns the PNG of its chart, wide enough for every column. */
export async function captureChart(renderChart: ChartRenderer): Promise<Blob> {
  const holder = document.createElement('div');
  holder.style.cssText = `position:absolute;left:-9999px;top:0;width:${captureWidth}px`;
  document.body.append(holder);
  try {
    await renderChart(holder);
    const chart = holder.querySelector<HTMLElement>('.chart-container');
    if (!chart) throw new Error('No chart to export');
    // Long cycles at normal zoom make the table wider than the container: widen it to the table.
    const overflow = chart.scrollWidth - chart.clientWidth;
    if (overflow > 0) holder.style.width = `${captureWidth + overflow}px`;
    // The bytes come straight from the canvas: the page policy lets no fetch read a data: URL.
    const png = await toBlob(chart, { pixelRatio: 2, backgroundColor: '#ffffff', cacheBust: true });
    if (!png) throw new Error('The chart could not be drawn');
    return png;
  } finally {
    holder.remove();
  }
}

async function deliver(png: Blob): Promise<void> {
  const fileName = chartImageFileName();
  if (await shareFiles({ files: [new File([png], fileName, { type: 'image/png' })] })) {
    showToast('Chart shared', 'success');
    return;
  }
  downloadBlob(png, fileName);
  if (!downloadAsksWhereToSave()) showToast('Chart image saved', 'success');
}

/** The "Save Chart Image" button's action; the button is disabled and spinning meanwhile. */
export async function saveChartImage(
  button: HTMLButtonElement,
  renderChart: ChartRenderer,
): Promise<void> {
  await whileBusy(button, async () => {
    try {
      await deliver(await captureChart(renderChart));
    } catch (error) {
      if (isAbort(error)) return;
      console.error('Failed to export chart image', error);
      showToast('Could not save image', 'error');
    }
  });
}
