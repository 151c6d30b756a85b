// Adds the site's own files to the build: robots.txt, sitemap.xml, the companion app's asset
// links when configured, and the three standalone documents filled in from the settings.
import type { Plugin } from 'vite';
import type { SiteSettings } from '../src/site-settings';
import { assetLinksJson, robotsTxt, sitemapXml } from './site-files';
import { renderDocuments } from './standalone-documents';

export function siteFiles(settings: SiteSettings): Plugin {
  return {
    name: 'vespane-site-files',
    apply: 'build',
    generateBundle() {
      const emit = (fileName: string, source: string): void => {
        this.emitFile({ type: 'asset', fileName, source });
      };
      emit('robots.txt', robotsTxt(settings.siteUrl));
      emit('sitemap.xml', sitemapXml(settings.siteUrl));
      const assetLinks = assetLinksJson(settings);
      if (assetLinks) emit('.well-known/assetlinks.json', assetLinks);
      for (const [fileName, html] of renderDocuments(settings)) emit(fileName, html);
    },
  };
}
