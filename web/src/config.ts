// The build settings of the pages, as this build was made with them.
import { readSiteSettings } from './site-settings';

export const config = readSiteSettings(import.meta.env);
