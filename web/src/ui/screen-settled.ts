// Remembers the screen render the router started last, so an action can wait until it has drawn.

let latest: Promise<void> = Promise.resolve();

/** Records the render the router has just started and returns it. */
export function trackScreen(render: Promise<void>): Promise<void> {
  latest = render;
  return render;
}

/** Settles when the screen the router started last has finished rendering. */
export function screenSettled(): Promise<void> {
  return latest;
}
