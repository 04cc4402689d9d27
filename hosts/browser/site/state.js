// What the page's modules share: the address's flags, the page's clock, and
// what the tests (and a curious person in the console) can look at.
export const params = new URLSearchParams(location.search);
export const state = window.brickplay = {ready: false, ended: null, paused: false, trace: [], scale: 0};

const start = performance.now();
// The page's millisecond clock, which the game's clock follows.
export function now() { return Math.floor(performance.now() - start); }
state.now = now;
// The time the game's module is given for an event: its own time on that
// clock (event.timeStamp: when the browser got it, not when its handler
// runs), now without one; never before a time given earlier, as the host
// core's times never go back.
let lastEventTime = 0;
export function eventTime(event = null) {
  const t = event && event.timeStamp > 0 ? Math.floor(event.timeStamp - start) : now();
  lastEventTime = Math.max(lastEventTime, Math.min(t, now()));
  return lastEventTime;
}

// The game's module once it runs, and the numbers it gives the page.
export const game = {module: null, constants: null};
export function running() { return state.ready && !state.ended; }
