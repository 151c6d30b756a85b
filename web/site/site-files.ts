// The files for search engines and for the companion Android app, made from the build settings.
import type { SiteSettings } from '../src/site-settings';

/** The date the site's only page last changed in a way search engines should know about. */
const sitemapLastModified = '2026-03-29';

export function robotsTxt(siteUrl: string): string {
  return [
    'User-agent: *',
    'Allow: /',
    'Disallow: /api/',
    'Disallow: /shared/',
    '',
    `Sitemap: ${siteUrl}/sitemap.xml`,
    '',
  ].join('\n');
}

function escapeXml(value: string): string {
  return value.replace(/[<>&'"]/g, (c) => `&#${c.charCodeAt(0)};`);
}

export function sitemapXml(siteUrl: string): string {
  return [
    '<?xml version="1.0" encoding="UTF-8"?>',
    '<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9">',
    '  <url>',
    `    <loc>${escapeXml(siteUrl)}/</loc>`,
    `    <lastmod>${sitemapLastModified}</lastmod>`,
    '    <changefreq>weekly</changefreq>',
    '    <priority>1.0</priority>',
    '  </url>',
    '</urlset>',
    '',
  ].join('\n');
}

const fingerprintPattern = /^[0-9A-F]{2}(:[0-9A-F]{2}){31}$/;
const packagePattern = /^[A-Za-z][A-Za-z0-9_]*(\.[A-Za-z][A-Za-z0-9_]*)+$/;

/**
 * The Digital Asset Links statement for the companion app, or undefined when its package name
 * or certificate fingerprint is not configured. A malformed setting fails the build.
 */
export function assetLinksJson(settings: SiteSettings): string | undefined {
  const { androidPackage, androidCertFingerprint } = settings;
  if (androidPackage === '' || androidCertFingerprint === '') return undefined;
  if (!packagePattern.test(androidPackage)) {
    throw new Error(`VITE_ANDROID_PACKAGE is not a package name: ${androidPackage}`);
  }
  if (!fingerprintPattern.test(androidCertFingerprint)) {
    throw new Error(
      'VITE_ANDROID_CERT_FINGERPRINT must be a SHA-256 fingerprint: 32 upper-case hex pairs joined by ":"',
    );
  }
  const statement = {
    relation: ['delegate_permission/common.handle_all_urls'],
    target: {
      namespace: 'android_app',
      package_name: androidPackage,
      sha256_cert_fingerprints: [androidCertFingerprint],
    },
  };
  return `${JSON.stringify([statement], null, 2)}\n`;
}
