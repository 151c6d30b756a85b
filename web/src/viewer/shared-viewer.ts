// The viewer page's start: read the link, fetch and open the share copy, then draw the chart or
// one of the messages. The page never shows part of a chart.
import { el } from '../ui/dom';
import { loadSharedChart, viewerMessages, type ViewerMessage } from './load-shared-chart';
import { readShareLink } from './share-link';
import { renderSharedChart } from './shared-chart';

/** Replaces the page with a message; its texts go in as text, never as markup. */
export function showViewerMessage(container: HTMLElement, message: ViewerMessage): void {
  container.replaceChildren(
    el(
      'main',
      { class: 'content shared-content' },
      el('div', { class: 'empty-state' }, el('h2', {}, message.title), el('p', {}, message.text)),
    ),
  );
}

export async function startSharedViewer(container: HTMLElement): Promise<void> {
  const link = readShareLink(location.pathname, location.hash);
  if (link.token !== '' && link.key !== '') {
    container.replaceChildren(
      el(
        'main',
        { class: 'content shared-content' },
        el('div', { class: 'empty-state' }, 'Loading chart...'),
      ),
    );
  }
  const loaded = await loadSharedChart(link);
  if ('message' in loaded) {
    showViewerMessage(container, loaded.message);
    return;
  }
  try {
    renderSharedChart(container, loaded);
  } catch {
    showViewerMessage(container, viewerMessages.failed);
  }
}
