// The one notice that days were saved or deleted, in this window and in the application's other
// windows (through a BroadcastChannel), so that every window can redraw what it shows.
import type { DateKey } from '../date-key';

export interface DayChange {
  /** The days saved or deleted. */
  dates: DateKey[];
  /** True when another window of the application made the change. */
  elsewhere: boolean;
}

export type DayChangeListener = (change: DayChange) => void;

const channelName = 'vespane-day-changes';
const listeners = new Set<DayChangeListener>();
let channel: BroadcastChannel | undefined;

function deliver(change: DayChange): void {
  for (const listener of listeners) {
    try {
      listener(change);
    } catch (error) {
      // One failing listener must not keep the others from hearing of the change.
      console.error(error);
    }
  }
}

function isDateList(value: unknown): value is DateKey[] {
  return Array.isArray(value) && value.every((item) => typeof item === 'string');
}

function openChannel(): BroadcastChannel | undefined {
  if (channel || typeof BroadcastChannel === 'undefined') return channel;
  channel = new BroadcastChannel(channelName);
  channel.onmessage = (event: MessageEvent<unknown>) => {
    if (isDateList(event.data)) deliver({ dates: event.data, elsewhere: true });
  };
  return channel;
}

/** Calls the listener after every save or delete, here or in another window; returns the unsubscribe. */
export function onDaysChanged(listener: DayChangeListener): () => void {
  openChannel();
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/**
 * Tells this window's listeners (after the current task, so the caller finishes first, for
 * example closing its dialog) and the other windows that these days were saved or deleted.
 */
export function announceDaysChanged(dates: DateKey[]): void {
  openChannel()?.postMessage(dates);
  setTimeout(() => deliver({ dates, elsewhere: false }), 0);
}
