"""Scripts the window tests run in the pages through WebDriver."""

# Defines `waitFor(find)`, which polls until find() returns something, and `press(name)`, which
# clicks the entry sheet's button of that accessible name, as the user would.
HELPERS = """
const waitFor = async (find) => {
  for (let i = 0; i < 200; i++) {
    const found = find();
    if (found) return found;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error('timed out waiting for ' + find);
};
const nameOf = (b) => (b.getAttribute('aria-label') || b.textContent).trim();
const press = async (name) => {
  const button = await waitFor(() =>
    [...document.querySelectorAll('[role=dialog] button')].find((b) => nameOf(b) === name));
  button.click();
};
"""
