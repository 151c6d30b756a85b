// Build settings of the pages, read from `VITE_*` variables. A pure function over the variables,
// so the build (robots.txt, the standalone documents) and the page read the same values.

/** The practitioner who taught the method, thanked on the acknowledgments page. */
export interface PractitionerCard {
  name: string;
  /** Role and place, e.g. "FertilityCare Practitioner, Springfield". */
  role: string;
  paragraphs: string[];
  affiliations: string;
  serviceArea: string;
  phone: string;
  email: string;
  closing: string;
}

export interface SiteSettings {
  /** Address users reach the web site at, without a trailing slash. */
  siteUrl: string;
  /** Google Analytics 4 measurement identifier; empty: no analytics and no consent banner. */
  analyticsId: string;
  /** The Google tag loader; the identifier is added as the query key `id`. */
  analyticsLoaderUrl: string;
  /** Address for questions and requests; empty leaves the mail links out. */
  supportEmail: string;
  /** Public source code and its issue tracker; empty leaves their links out. */
  sourceUrl: string;
  issuesUrl: string;
  /** Shown on the acknowledgments page only when a name is given. */
  practitioner: PractitionerCard | undefined;
  /** The companion Android app; `.well-known/assetlinks.json` is written only with both. */
  androidPackage: string;
  androidCertFingerprint: string;
}

export type SettingsEnv = Record<string, string | boolean | undefined>;

function text(env: SettingsEnv, name: string, fallback = ''): string {
  const value = env[name];
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : fallback;
}

function practitionerFrom(env: SettingsEnv): PractitionerCard | undefined {
  const name = text(env, 'VITE_PRACTITIONER_NAME');
  if (name === '') return undefined;
  return {
    name,
    role: text(env, 'VITE_PRACTITIONER_ROLE'),
    // Paragraphs are separated by a line holding only "|".
    paragraphs: text(env, 'VITE_PRACTITIONER_ABOUT')
      .split(/\n?\|\n?/)
      .map((p) => p.trim())
      .filter((p) => p !== ''),
    affiliations: text(env, 'VITE_PRACTITIONER_AFFILIATIONS'),
    serviceArea: text(env, 'VITE_PRACTITIONER_SERVICE_AREA'),
    phone: text(env, 'VITE_PRACTITIONER_PHONE'),
    email: text(env, 'VITE_PRACTITIONER_EMAIL'),
    closing: text(env, 'VITE_PRACTITIONER_CLOSING'),
  };
}

/** Reads the settings from the build's variables, with neutral defaults. */
export function readSiteSettings(env: SettingsEnv): SiteSettings {
  return {
    siteUrl: text(env, 'VITE_SITE_URL', 'https://vespane.app').replace(/\/+$/, ''),
    analyticsId: text(env, 'VITE_ANALYTICS_ID'),
    analyticsLoaderUrl: text(
      env,
      'VITE_ANALYTICS_LOADER_URL',
      'https://www.googletagmanager.com/gtag/js',
    ),
    supportEmail: text(env, 'VITE_SUPPORT_EMAIL'),
    sourceUrl: text(env, 'VITE_SOURCE_URL'),
    issuesUrl: text(env, 'VITE_ISSUES_URL'),
    practitioner: practitionerFrom(env),
    androidPackage: text(env, 'VITE_ANDROID_PACKAGE'),
    androidCertFingerprint: text(env, 'VITE_ANDROID_CERT_FINGERPRINT'),
  };
}
