// A page of another site cannot sign the browser into someone's account on the service with a
// form that needs neither a cookie nor a script.
import { expect, test } from './real-service';

test('a login form posted from another site is refused and signs nobody in', async ({
  page,
  context,
  request,
  realService,
}) => {
  const registered = await request.post(`${realService.url}/api/auth/register`, {
    data: { firstName: 'Mallory', email: 'mallory@example.org', password: 'password123' },
  });
  expect(registered.status()).toBe(201);

  const field = '{"email":"mallory@example.org","password":"password123","padding":"';
  await page.route('http://attacker.test/**', (route) =>
    route.fulfill({
      contentType: 'text/html',
      body: `<form method="post" enctype="text/plain" action="${realService.url}/api/auth/login">
        <input type="hidden" name='${field}' value='"}'><button>Continue</button></form>`,
    }),
  );
  await page.goto('http://attacker.test/');
  const answer = page.waitForResponse(`${realService.url}/api/auth/login`);
  await page.getByRole('button', { name: 'Continue' }).click();
  expect((await answer).status()).toBe(403);
  expect(await context.cookies(realService.url)).toEqual([]);
});
