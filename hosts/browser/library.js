// The few calls the backend makes into the page. Each forwards to the page
// script's object Module.page (site/app.js), which owns the canvas, the
// storage and the controls; this file only crosses the language boundary.
mergeInto(LibraryManager.library, {
  brickplay_wait_frame__deps: ['$Asyncify'],
  brickplay_wait_frame__sig: 'i',
  brickplay_wait_frame: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      Module['page']['nextFrame'](function(ms) { wakeUp(ms >>> 0); });
    });
  },
  brickplay_page_now: function() {
    return Module['page']['now']() >>> 0;
  },
  // One view of the frame's pixels for every frame (the heap never grows),
  // so that the page keeps one texture source over them and nothing is allocated.
  brickplay_show: function(frame) {
    var view = Module['frameView'];
    if (!view || view.byteOffset !== frame) view = Module['frameView'] = HEAPU16.subarray(frame >> 1, (frame >> 1) + 240 * 320);
    Module['page']['show'](view);
  },
  brickplay_storage_read: function(buffer, capacity) {
    var bytes = Module['page']['readProgress']();
    if (bytes === null) return -1;
    if (bytes === undefined) return -2;
    // The whole count, even past capacity, so the caller can ask again with room for all.
    HEAPU8.set(bytes.subarray(0, Math.min(bytes.length, capacity)), buffer);
    return bytes.length;
  },
  brickplay_storage_write: function(bytes, size) {
    return Module['page']['writeProgress'](HEAPU8.slice(bytes, bytes + size)) ? 1 : 0;
  },
  brickplay_page_flag: function(name) {
    return Module['page']['flag'](UTF8ToString(name)) ? 1 : 0;
  },
  brickplay_page_value: function(name, buffer, capacity) {
    var value = Module['page']['value'](UTF8ToString(name));
    if (value === null) return -1;
    stringToUTF8(value, buffer, capacity);
    return lengthBytesUTF8(value);
  },
  brickplay_refused: function(name, why) {
    Module['page']['refused'](UTF8ToString(name), UTF8ToString(why));
  },
  brickplay_trace_line: function(line) {
    Module['page']['trace'](UTF8ToString(line));
  },
  brickplay_ended: function(code) {
    Module['page']['ended'](code);
  },
  brickplay_sounds: function(sounds, count) {
    Module['page']['sounds'](HEAP32.slice(sounds >> 2, (sounds >> 2) + count));
  },
  brickplay_paused: function(paused) {
    Module['page']['paused'](paused !== 0);
  },
  brickplay_overlay_changed: function() {
    Module['page']['overlay']();
  },
  brickplay_launched_games: function() {
    return Module['page']['launchedGames']();
  },
  brickplay_store_launched_games: function(count) {
    Module['page']['storeLaunchedGames'](count);
  },
  brickplay_saved_game_read: function(buffer, capacity) {
    var bytes = Module['page']['savedGame'];
    if (!bytes) return -1;
    if (buffer) HEAPU8.set(bytes.subarray(0, Math.min(bytes.length, capacity)), buffer);
    return bytes.length;
  },
  brickplay_saved_game_refused: function(why) {
    Module['page']['savedGameRefused'](UTF8ToString(why));
  },
  brickplay_saved_game_resumed: function() {
    Module['page']['savedGameResumed']();
  },
  brickplay_command: function(name) {
    Module['page']['command'](UTF8ToString(name));
  },
});
