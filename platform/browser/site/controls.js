// The page's own controls: what they say and which keys they take.

// The sound switch says its state: on or off.
export function showSound(button, muted) {
  button.setAttribute('aria-checked', muted ? 'false' : 'true');
  button.querySelector('.state').textContent = muted ? 'off' : 'on';
}

// Space and Enter press a control that has the keyboard's focus (reached
// with Tab) instead of going to the game; the launch control is the game's
// button A either way. A control clicked with the mouse never takes the
// focus, so the keys stay the game's.
export function leavesKeyToControl(event) {
  const control = event.target instanceof Element ? event.target.closest('.control') : null;
  if (!control || control.id === 'launch') return false;
  return event.code === 'Space' || event.code === 'Enter' || event.code === 'NumpadEnter' || event.key === ' ' ||
         event.key === 'Enter';
}
