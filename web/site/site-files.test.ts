import { describe, expect, it } from 'vitest';
import { readSiteSettings } from '../src/site-settings';
import { assetLinksJson, robotsTxt, sitemapXml } from './site-files';
import { renderDocuments } from './standalone-documents';

const fingerprint = Array.from({ length: 32 }, (_, i) => (i * 7).toString(16).padStart(2, '0'))
  .join(':')
  .toUpperCase();

describe('site files', () => {
  it('robots.txt keeps crawlers out of the service and share links and names the sitemap', () => {
    const settings = readSiteSettings({ VITE_SITE_URL: 'https://charts.example.org/' });
    expect(robotsTxt(settings.siteUrl)).toBe(
      'User-agent: *\nAllow: /\nDisallow: /api/\nDisallow: /shared/\n\nSitemap: https://charts.example.org/sitemap.xml\n',
    );
    expect(sitemapXml(settings.siteUrl)).toContain('<loc>https://charts.example.org/</loc>');
  });

  it.each([
    ['neither setting', {}],
    ['only the package', { VITE_ANDROID_PACKAGE: 'org.example.app' }],
    ['only the fingerprint', { VITE_ANDROID_CERT_FINGERPRINT: fingerprint }],
  ])('writes no asset links with %s', (_, env) => {
    expect(assetLinksJson(readSiteSettings(env))).toBeUndefined();
  });

  it('writes one statement for the configured app', () => {
    const env = {
      VITE_ANDROID_PACKAGE: 'org.example.app',
      VITE_ANDROID_CERT_FINGERPRINT: fingerprint,
    };
    expect(JSON.parse(assetLinksJson(readSiteSettings(env))!)).toEqual([
      {
        relation: ['delegate_permission/common.handle_all_urls'],
        target: {
          namespace: 'android_app',
          package_name: 'org.example.app',
          sha256_cert_fingerprints: [fingerprint],
        },
      },
    ]);
  });

  it.each([
    ['a lower-case fingerprint', 'org.example.app', fingerprint.toLowerCase()],
    ['a short fingerprint', 'org.example.app', fingerprint.slice(3)],
    ['a package with a slash', 'org/example', fingerprint],
  ])('refuses %s', (_, pkg, print) => {
    const env = { VITE_ANDROID_PACKAGE: pkg, VITE_ANDROID_CERT_FINGERPRINT: print };
    expect(() => assetLinksJson(readSiteSettings(env))).toThrow();
  });
});

describe('standalone documents', () => {
  const documentsWith = (env: Record<string, string>) =>
    new Map(renderDocuments(readSiteSettings(env)));

  it('leave out the practitioner card and the mail links without their settings', () => {
    const documents = documentsWith({});
    expect([...documents.keys()]).toEqual([
      'privacy/index.html',
      'support/index.html',
      'acknowledgments/index.html',
    ]);
    expect(documents.get('acknowledgments/index.html')).not.toContain('card practitioner');
    for (const html of documents.values()) {
      expect(html).not.toContain('mailto:');
      expect(html).not.toMatch(/\{\{\w+\}\}/);
    }
  });

  it('fill the practitioner card and escape every setting', () => {
    const documents = documentsWith({
      VITE_PRACTITIONER_NAME: 'A. Teacher, FCP <script>',
      VITE_PRACTITIONER_ABOUT: 'First paragraph.\n|\nSecond & last.',
      VITE_PRACTITIONER_PHONE: '+1 (555) 0100',
      VITE_SUPPORT_EMAIL: 'help@example.org',
    });
    const card = documents.get('acknowledgments/index.html')!;
    expect(card).toContain('A. Teacher, FCP &#60;script&#62;');
    expect(card).toContain('<p>First paragraph.</p>');
    expect(card).toContain('<p>Second &#38; last.</p>');
    expect(card).toContain('href="tel:+15550100"');
    expect(card).not.toContain('Service area');
    expect(documents.get('privacy/index.html')).toContain('href="mailto:help@example.org"');
  });
});
