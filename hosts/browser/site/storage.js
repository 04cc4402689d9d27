// The progress file's bytes, exactly as the game writes them, kept in the
// page's localStorage as hex. Where the browser keeps no storage the game
// runs without saves and says so once in the console.
import {hideNotice, showNotice} from './controls.js';

const STORAGE_KEY = 'brickplay:dazED.dat';
// The most of the stored bytes the game is given. It reads 200, and the
// module's memory is fixed (16 MB): a value from elsewhere of megabytes
// would stop it before its first frame. The bytes past this stay stored,
// after whatever a save writes, as a longer file keeps its tail on the device.
export const MAX_PROGRESS_BYTES = 65536;
let storedTail = '';  // the hex of the stored bytes past MAX_PROGRESS_BYTES
let toldTooLong = false;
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
    const bytes = fromHex(text.slice(0, 2 * MAX_PROGRESS_BYTES));
    if (!bytes || text.length % 2 || !/^[0-9a-fA-F]*$/.test(text)) {
      console.warn('BrickPlay: the stored progress is not hex; the game starts without it');
      return null;
    }
    storedTail = text.slice(2 * MAX_PROGRESS_BYTES).toLowerCase();
    if (storedTail && !toldTooLong) {
      toldTooLong = true;
      const count = (text.length / 2).toLocaleString('en');
      showNotice('BrickPlay: the stored progress is ' + count + ' bytes; the game reads its first ' +
                 MAX_PROGRESS_BYTES.toLocaleString('en') + ', and saves keep the rest as it is.', 'Play', hideNotice);
    }
    return bytes;
  } catch (e) {
    problem(e);
    return undefined;
  }
}

export function writeProgress(bytes) {
  try {
    // A save writes over the file's start; a file cut shorter than what the
    // game was given has no tail any more.
    const tail = bytes.length >= MAX_PROGRESS_BYTES ? storedTail : '';
    window.localStorage.setItem(STORAGE_KEY, toHex(bytes) + tail);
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
