// Hands a finished file to the user: the platform's share sheet where it takes files, otherwise a
// download (in the desktop program a download opens its save dialog).

/** Starts an ordinary download of the text as a file. */
export function downloadFile(text: string, fileName: string, type: string): void {
  downloadBlob(new Blob([text], { type }), fileName);
}

/** Downloads a block of bytes under a file name through a temporary address. */
export function downloadBlob(blob: Blob, fileName: string): void {
  const address = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = address;
  link.download = fileName;
  link.rel = 'noopener';
  document.body.append(link);
  link.click();
  link.remove();
  // The download has taken its copy once the click's task is done.
  setTimeout(() => URL.revokeObjectURL(address), 0);
}

/**
 * True where a download opens a save dialog whose outcome the page never learns (the desktop
 * program's pages): there the page cannot say that a file was saved.
 */
export function downloadAsksWhereToSave(): boolean {
  return location.protocol === 'vespane:';
}

export function isAbort(error: unknown): boolean {
  return error instanceof DOMException && error.name === 'AbortError';
}

/**
 * Opens the platform's share sheet with the files; false when there is none that takes them.
 * Rejects as the sheet does, with an AbortError when the user cancels it.
 */
export async function shareFiles(data: ShareData & { files: File[] }): Promise<boolean> {
  if (typeof navigator.canShare !== 'function' || !navigator.canShare({ files: data.files }))
    return false;
  await navigator.share(data);
  return true;
}

/** True when the file was shared or downloaded, false when the user cancelled the share sheet. */
export async function shareOrDownload(
  text: string,
  fileName: string,
  type: string,
): Promise<boolean> {
  try {
    if (await shareFiles({ files: [new File([text], fileName, { type })], title: fileName }))
      return true;
  } catch (error) {
    if (isAbort(error)) return false;
    // Any other failure of the share sheet: the download below still delivers the file.
  }
  downloadFile(text, fileName, type);
  return true;
}
