// Replays shared as links: the recording deflated and written in base64url
// after "#replay=" in the replay view's address. The fragment never reaches
// a server, so nothing is stored anywhere but in the link itself.

export const FRAGMENT = '#replay=';

// A button styled as the page's controls (its notices use them too).
export function controlButton(text, onClick) {
  const b = document.createElement('button');
  b.type = 'button';
  b.className = 'control';
  b.textContent = text;
  b.addEventListener('click', onClick);
  return b;
}

function toBase64url(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
  const s = atob(text.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - text.length % 4) % 4));
  const bytes = new Uint8Array(s.length);
  for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
  return bytes;
}

async function collect(stream, limit) {
  const reader = stream.getReader(), parts = [];
  let size = 0;
  for (;;) {
    const {done, value} = await reader.read();
    if (done) break;
    size += value.length;
    // A link that inflates past what a replay takes is refused while it
    // inflates, never held whole.
    if (size > limit) {
      reader.cancel();
      return null;
    }
    parts.push(value);
  }
  const out = new Uint8Array(size);
  let at = 0;
  for (const p of parts) out.set(p, at), at += p.length;
  return out;
}

// The replay view's address for a recording (its text, or its bytes as
// they were opened), relative to base (the page's own).
export async function linkFor(recording, base) {
  const bytes0 = typeof recording === 'string' ? new TextEncoder().encode(recording) : recording;
  const stream = new Blob([bytes0]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  const bytes = await collect(stream, Infinity);
  return new URL('replay.html', base).href + FRAGMENT + toBase64url(bytes);
}

// The recording's bytes in a fragment ("#replay=..."), at most limit of
// them, as they were: the replay module reads them as any recording file,
// so its checks see the same bytes. Throws an Error saying what is wrong
// with a damaged link.
export async function recordingFromFragment(fragment, limit) {
  const bytes = fromBase64url(fragment.slice(FRAGMENT.length));
  if (!bytes || bytes.length === 0) throw new Error('it is not in base64url');
  let raw;
  try {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    raw = await collect(stream, limit);
  } catch (e) {
    throw new Error('it does not inflate to a recording (cut short or changed?)');
  }
  if (!raw) throw new Error('its recording is larger than the ' + limit + ' bytes a replay takes');
  return raw;
}

// After "Save replay" has downloaded the file: the same replay as a link,
// in the page's notice, to copy or to watch at once.
export function offerLink(notice, url, onClose) {
  notice.textContent = 'The replay is saved as a file; this link holds it too.';
  const field = document.createElement('input');
  field.type = 'text';
  field.readOnly = true;
  field.value = url;
  field.id = 'replay-link';
  field.setAttribute('aria-label', 'The replay\'s link');
  field.style.cssText = 'width: 100%; max-width: 480px; font: 12px monospace;';
  const row = document.createElement('div');
  row.style.cssText = 'display: flex; gap: 8px; flex-wrap: wrap; justify-content: center;';
  const button = (text, act) => row.appendChild(controlButton(text, act));
  button('Copy link', () => {
    field.select();
    if (navigator.clipboard) navigator.clipboard.writeText(url).catch(() => {});
  });
  const watch = document.createElement('a');
  watch.className = 'control';
  watch.href = url;
  watch.target = '_blank';
  watch.rel = 'noopener';
  watch.textContent = 'Watch';
  row.appendChild(watch);
  button('Close', () => {
    notice.classList.remove('shown');
    notice.textContent = '';
    onClose();
  }).focus();
  notice.append(field, row);
  notice.classList.add('shown');
}
