// Build settings of the pages, read from VITE_* variables when the pages are built (see the README).
import { readSiteSettings } from './site-settings';

export const config = readSiteSettings(import.meta.env);

function setting(value: string | undefined, fallback: string): string {
  return value !== undefined && value.trim() !== '' ? value.trim() : fallback;
}

const env = import.meta.env;

/** Where users write to the maker; shown under "Send Feedback", which needs an address to show. */
export const supportEmail = config.supportEmail || 'support@example.org';

/** The credit line's name and the page it links to. */
export const makerName = setting(env.VITE_MAKER_NAME, 'the Vespane developers');
export const makerUrl = setting(env.VITE_MAKER_URL, 'https://vespane.app');

/** The FertilityCare organisation's site, its label, and its finder of instructors. */
export const fertilityCareSiteName = setting(
  env.VITE_FERTILITYCARE_SITE_NAME,
  'FertilityCare Centers of America',
);
export const fertilityCareSiteUrl = setting(
  env.VITE_FERTILITYCARE_SITE_URL,
  'https://www.fertilitycare.org',
);
export const fertilityCareFinderUrl = setting(
  env.VITE_FERTILITYCARE_FINDER_URL,
  'https://www.fertilitycare.org/find-a-practitioner',
);

/** The Saint Paul VI Institute's site. */
export const saintPaulInstituteUrl = setting(
  env.VITE_SAINT_PAUL_INSTITUTE_URL,
  'https://www.popepaulvi.com',
);
