// The works the guide rests on, each named exactly, with a link to its catalogue search.

export interface GuideSource {
  citation: string;
  href: string;
}

const pubmed = (title: string): string =>
  `https://pubmed.ncbi.nlm.nih.gov/?term=${encodeURIComponent(`"${title}"`)}`;
const openLibrary = (title: string): string =>
  `https://openlibrary.org/search?q=${encodeURIComponent(title)}`;

/** The method's reference textbook. */
export const referenceTextbook: GuideSource = {
  citation:
    'Hilgers TW. The Creighton Model FertilityCare System: An Authentic Language of a Woman’s Health and Fertility. Pope Paul VI Institute Press.',
  href: openLibrary('The Creighton Model FertilityCare System An Authentic Language'),
};

const article = (citation: string, title: string): GuideSource => ({
  citation,
  href: pubmed(title),
});

export const guideSources: GuideSource[] = [
  referenceTextbook,
  {
    citation:
      'Hilgers TW. The Medical & Surgical Practice of NaProTechnology. Pope Paul VI Institute Press, 2004.',
    href: openLibrary('The Medical & Surgical Practice of NaProTechnology'),
  },
  article(
    'Hilgers TW, Abraham GE, Cavanagh D. Natural family planning. I. The peak symptom and estimated time of ovulation. Obstetrics & Gynecology, 1978.',
    'Natural family planning. I. The peak symptom and estimated time of ovulation',
  ),
  article(
    'Hilgers TW, Prebil AM. The ovulation method — vulvar observations as an index of fertility/infertility. Obstetrics & Gynecology, 1979.',
    'The ovulation method--vulvar observations as an index of fertility/infertility',
  ),
  article(
    'Billings EL, Brown JB, Billings JJ, Burger HG. Symptoms and hormonal changes accompanying ovulation. The Lancet, 1972.',
    'Symptoms and hormonal changes accompanying ovulation',
  ),
  article(
    'Hilgers TW, Stanford JB. Creighton Model NaProEducation Technology for avoiding pregnancy. Use effectiveness. Journal of Reproductive Medicine, 1998.',
    'Creighton Model NaProEducation Technology for avoiding pregnancy',
  ),
  article(
    'Howard MP, Stanford JB. Pregnancy probabilities during use of the Creighton Model Fertility Care System. Archives of Family Medicine, 1999.',
    'Pregnancy probabilities during use of the Creighton Model Fertility Care System',
  ),
  article(
    'Stanford JB, Parnell TA, Boyle PC. Outcomes from treatment of infertility with natural procreative technology in an Irish general practice. Journal of the American Board of Family Medicine, 2008.',
    'Outcomes from treatment of infertility with natural procreative technology in an Irish general practice',
  ),
];
