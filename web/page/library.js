// The page's side of the game's browser backends, linked into the game's .js (--js-library).
mergeInto(LibraryManager.library, {
  // A copy to IndexedDB writes every changed file in one transaction, so a page closed midway keeps
  // the files as they were before that copy or after it. Copies never overlap: one asked for while
  // another runs follows it. Module.filesCopying says whether one is under way (the browser test
  // waits for it to end before it reloads).
  $cubeshiftStorage: {copying: false, again: false},
  cubeshift_storage_persist__deps: ['$cubeshiftStorage', '$FS'],
  cubeshift_storage_persist: function() {
    if (cubeshiftStorage.copying) {
      cubeshiftStorage.again = true;
      return;
    }
    var copy = function() {
      cubeshiftStorage.copying = Module.filesCopying = true;
      cubeshiftStorage.again = false;
      FS.syncfs(false, function(error) {
        if (error) console.warn('cubeshift: the files could not be kept: ' + error);
        cubeshiftStorage.copying = Module.filesCopying = false;
        if (cubeshiftStorage.again) copy();
      });
    };
    copy();
  },

  // Web Audio, opened with the game and kept still by the browser until the player's first key
  // press, click or touch, which resume it.
  $cubeshiftAudio: {context: null, buffers: [null], voices: {}, nextVoice: 1},
  cubeshift_audio_open__deps: ['$cubeshiftAudio'],
  cubeshift_audio_open: function() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var context = new Context();
    cubeshiftAudio.context = context;
    var resume = function() {
      if (context.state !== 'running') context.resume();
    };
    ['keydown', 'mousedown', 'pointerdown', 'touchend'].forEach(function(type) {
      window.addEventListener(type, resume, true);
    });
    return 1;
  },
  cubeshift_audio_load__deps: ['$cubeshiftAudio'],
  cubeshift_audio_load: function(data, size) {
    var bytes = HEAPU8.slice(data, data + size);
    var id = cubeshiftAudio.buffers.length;
    cubeshiftAudio.buffers.push(null);
    cubeshiftAudio.context.decodeAudioData(bytes.buffer, function(buffer) {
      if (cubeshiftAudio.buffers[id] === null) cubeshiftAudio.buffers[id] = buffer;
    }, function() {
      console.warn('cubeshift: a sound could not be decoded');
    });
    return id;
  },
  cubeshift_audio_free__deps: ['$cubeshiftAudio'],
  cubeshift_audio_free: function(id) { cubeshiftAudio.buffers[id] = undefined; },
  // A one-shot asked for while the browser keeps sound still would all sound at once later: only
  // looping sounds (music) wait for it.
  cubeshift_audio_start__deps: ['$cubeshiftAudio'],
  cubeshift_audio_start: function(id, loop, volume) {
    var context = cubeshiftAudio.context;
    var buffer = cubeshiftAudio.buffers[id];
    if (!buffer || (!loop && context.state !== 'running')) return 0;
    var source = context.createBufferSource();
    source.buffer = buffer;
    source.loop = !!loop;
    var gain = context.createGain();
    gain.gain.value = volume;
    source.connect(gain);
    gain.connect(context.destination);
    source.start();
    var voice = cubeshiftAudio.nextVoice++;
    cubeshiftAudio.voices[voice] = {source: source, gain: gain};
    source.onended = function() { delete cubeshiftAudio.voices[voice]; };
    return voice;
  },
  cubeshift_audio_volume__deps: ['$cubeshiftAudio'],
  cubeshift_audio_volume: function(voice, volume) {
    var playing = cubeshiftAudio.voices[voice];
    if (playing) playing.gain.gain.value = volume;
  },
  cubeshift_audio_stop__deps: ['$cubeshiftAudio'],
  cubeshift_audio_stop: function(voice) {
    var playing = cubeshiftAudio.voices[voice];
    if (playing) playing.source.stop();
    delete cubeshiftAudio.voices[voice];
  },
});
