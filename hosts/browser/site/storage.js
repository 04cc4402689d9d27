// The progress file's bytes, exactly as the game writes them, kept in the
// page's localStorage as hex. Where the browser keeps no storage the game
// runs without saves and says so once in the console.
const STORAGE_KEY = 'brickplay:dazED.dat';
// The page's own count of games in which the ball was launched, which ends
// the launch hint after a few; the game never sees it.
const LAUNCHED_KEY = 'brickplay:launched-games';

let warned = false;
function problem(error) {
  if (warned) return;
  warned = true;
  console.warn('BrickPlay: this browser keeps no storage for the page (' + (error && error.message || error) +
               '); the game runs, but progress will not be saved');
}
function toHex(bytes) {
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}
// Either case, as another tool may have written it; saves write lowercase.
function fromHex(text) {
  if (!/^([0-9a-fA-F]{2})*$/.test(text)) return null;
  const bytes = new Uint8Array(text.length / 2);
  for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(text.substr(2 * i, 2), 16);
  return bytes;
}

// The bytes, null when none are stored, undefined when there is no storage.
export function readProgress() {
  try {
    const text = window.localStorage.getItem(STORAGE_KEY);
    if (text === null) return null;
    const bytes = fromHex(text);
    if (!bytes) console.warn('BrickPlay: the stored progress is not hex; the game starts without it');
    return bytes;
  } catch (e) {
    problem(e);
    return undefined;
  }
}

export function writeProgress(bytes) {
  try {
    window.localStorage.setItem(STORAGE_KEY, toHex(bytes));
    return true;
  } catch (e) {
    problem(e);
    return false;
  }
}

// 0 when none is kept or it is not a count (the hint shows again, harmlessly).
export function launchedGames() {
  try {
    const text = window.localStorage.getItem(LAUNCHED_KEY);
    return text !== null && /^[0-9]{1,3}$/.test(text) ? Number(text) : 0;
  } catch (e) {
    return 0;
  }
}

export function storeLaunchedGames(count) {
  try {
    window.localStorage.setItem(LAUNCHED_KEY, String(count));
  } catch (e) {
    problem(e);
  }
}
