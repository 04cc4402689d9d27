// The replay module's calls into the page (site/replay.js, Module.replay).
mergeInto(LibraryManager.library, {
  brickplay_replay_wait__deps: ['$Asyncify'],
  brickplay_replay_wait: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      Module['replay']['nextRecording'](function(size) { wakeUp(size); });
    });
  },
  brickplay_replay_take: function(buffer) {
    HEAPU8.set(Module['replay']['takeRecording'](), buffer);
  },
  brickplay_replay_refused: function(message) {
    Module['replay']['refused'](UTF8ToString(message));
  },
  brickplay_replay_opened: function(frames) {
    Module['replay']['opened'](frames);
  },
  brickplay_replay_notice: function(message) {
    Module['replay']['notice'](UTF8ToString(message));
  },
  brickplay_replay_progress__deps: ['$Asyncify'],
  brickplay_replay_progress: function(done, total) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module['replay']['progress'](done, total, function(stop) { wakeUp(stop ? 1 : 0); });
    });
  },
  brickplay_replay_frame__deps: ['$Asyncify'],
  brickplay_replay_frame: function(number, total, ms, gapMs, ended, landed, events, colour) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module['replay']['frame']({number: number, total: total, ms: ms, gapMs: gapMs, ended: !!ended,
                                 landed: !!landed, events: events >>> 0, colour: colour}, wakeUp);
    });
  },
  brickplay_replay_target: function() {
    return Module['replay']['target']();
  },
  brickplay_replay_tracing: function() {
    return Module['replay']['tracing']() ? 1 : 0;
  },
  brickplay_replay_trace: function(line) {
    Module['replay']['trace'](UTF8ToString(line));
  },
});
