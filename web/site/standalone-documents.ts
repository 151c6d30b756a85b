// The standalone documents (/privacy, /support, /acknowledgments): HTML templates in
// documents/ whose {{slots}} are filled with fragments made from the build settings. Every
// setting is escaped; a fragment whose setting is empty is left out.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { PractitionerCard, SiteSettings } from '../src/site-settings';

const templateDir = resolve(import.meta.dirname, '../documents');

export function escapeHtml(value: string): string {
  return value.replace(/[<>&'"]/g, (c) => `&#${c.charCodeAt(0)};`);
}

function link(href: string, label: string, extra = ''): string {
  return `<a href="${escapeHtml(href)}"${extra}>${escapeHtml(label)}</a>`;
}

function mailLink(address: string, subject?: string): string {
  const query = subject ? `?subject=${encodeURIComponent(subject)}` : '';
  return link(`mailto:${address}${query}`, address);
}

function contactItems(settings: SiteSettings): string {
  const items = [
    settings.supportEmail && `<li>E-mail: ${mailLink(settings.supportEmail)}</li>`,
    settings.sourceUrl && `<li>Source code: ${link(settings.sourceUrl, settings.sourceUrl)}</li>`,
    '<li>Help and common questions: <a href="/support/">the support page</a></li>',
  ];
  return items.filter(Boolean).join('\n        ');
}

function supportActions(settings: SiteSettings): string {
  const actions = [
    settings.supportEmail &&
      `<a class="button" href="mailto:${escapeHtml(settings.supportEmail)}?subject=${encodeURIComponent('Vespane support')}">E-mail support</a>`,
    settings.issuesUrl &&
      `<a class="button secondary" href="${escapeHtml(settings.issuesUrl)}">Report an issue</a>`,
  ].filter(Boolean);
  if (actions.length === 0) {
    return '<p>Signed-in users can write to us with “Send Feedback” in the app’s Settings.</p>';
  }
  return `<div class="actions">${actions.join('\n        ')}</div>`;
}

function sourceParagraph(settings: SiteSettings): string {
  if (settings.sourceUrl === '') {
    return '<p>The version you are running is shown at the bottom of the app’s Settings screen.</p>';
  }
  return `<p>The source code and the list of changes of every release are published at ${link(settings.sourceUrl, settings.sourceUrl)}.</p>`;
}

function practitionerCard(card: PractitionerCard | undefined): string {
  if (!card) return '';
  const contacts = [
    ['Affiliations', card.affiliations && escapeHtml(card.affiliations)],
    ['Service area', card.serviceArea && escapeHtml(card.serviceArea)],
    ['Phone', card.phone && link(`tel:${card.phone.replace(/[^0-9+]/g, '')}`, card.phone)],
    ['Email', card.email && mailLink(card.email)],
  ].filter(([, value]) => value);
  return [
    '<section class="card practitioner">',
    `  <h2>${escapeHtml(card.name)}</h2>`,
    card.role && `  <p class="muted">${escapeHtml(card.role)}</p>`,
    ...card.paragraphs.map((p) => `  <p>${escapeHtml(p)}</p>`),
    contacts.length > 0 &&
      `  <ul class="contact">${contacts.map(([label, value]) => `<li><strong>${label}:</strong> ${value}</li>`).join('')}</ul>`,
    card.closing && `  <p>${escapeHtml(card.closing)}</p>`,
    '</section>',
  ]
    .filter(Boolean)
    .join('\n      ');
}

function fill(template: string, slots: Record<string, string>): string {
  return template.replace(/\{\{(\w+)\}\}/g, (whole, name: string) => {
    const value = slots[name];
    if (value === undefined) throw new Error(`Unknown slot ${whole} in a standalone document`);
    return value;
  });
}

/** The three documents as [file name in the build, HTML]. */
export function renderDocuments(settings: SiteSettings): [string, string][] {
  const slots = {
    contactItems: contactItems(settings),
    supportActions: supportActions(settings),
    sourceParagraph: sourceParagraph(settings),
    practitionerCard: practitionerCard(settings.practitioner),
  };
  return ['privacy', 'support', 'acknowledgments'].map((name) => [
    `${name}/index.html`,
    fill(readFileSync(resolve(templateDir, `${name}.html`), 'utf8'), slots),
  ]);
}
