// Prints the chart: switches to it, waits until it is drawn, then opens the print dialog.
import '../styles/print.css';
import { navigate, pathOfHash } from '../ui/router';
import { screenSettled } from '../ui/screen-settled';

const nextFrame = (): Promise<void> => new Promise((done) => requestAnimationFrame(() => done()));

/** Shows the chart (not redrawn when it is already shown) and prints once it has finished rendering. */
export async function printChart(): Promise<void> {
  if (pathOfHash(window.location.hash) !== '/chart') {
    const switched = new Promise((done) =>
      window.addEventListener('hashchange', done, { once: true }),
    );
    navigate('/chart');
    await switched;
  }
  await screenSettled();
  await nextFrame();
  await nextFrame();
  window.print();
}
