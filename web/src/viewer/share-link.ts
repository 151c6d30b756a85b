// What a share link carries: the token in the page's path and the key in its fragment, which the
// browser never sends to the service.

export interface ShareLink {
  token: string;
  key: string;
}

/** The last segment of the path (empty when the path ends in "/") and the fragment without "#". */
export function readShareLink(pathname: string, hash: string): ShareLink {
  return {
    token: pathname.slice(pathname.lastIndexOf('/') + 1),
    key: hash.startsWith('#') ? hash.slice(1) : hash,
  };
}
