// The page's side of the game's browser backends, linked into the game's .js (--js-library).
mergeInto(LibraryManager.library, {
  // The game's folders live in /persistent, kept in IndexedDB (Paths_web.cpp). A copy to IndexedDB
  // writes every changed file in one transaction, so a page closed midway keeps the files as they
  // were before that copy or after it. Copies never overlap: one asked for while another runs
  // follows it.
  $cubeshiftStorage: {ready: false, copying: false, again: false},
  cubeshift_storage_open__deps: ['$cubeshiftStorage', '$FS', '$IDBFS'],
  cubeshift_storage_open: function() {
    FS.mkdir('/persistent');
    FS.mount(IDBFS, {}, '/persistent');
    FS.syncfs(true, function(error) {
      if (error) console.warn('cubeshift: the kept files could not be read: ' + error);
      cubeshiftStorage.ready = true;
    });
  },
  cubeshift_storage_ready__deps: ['$cubeshiftStorage'],
  cubeshift_storage_ready: function() { return cubeshiftStorage.ready ? 1 : 0; },
  cubeshift_storage_persist__deps: ['$cubeshiftStorage', '$FS'],
  cubeshift_storage_persist: function() {
    if (cubeshiftStorage.copying) {
      cubeshiftStorage.again = true;
      return;
    }
    var copy = function() {
      cubeshiftStorage.copying = true;
      cubeshiftStorage.again = false;
      FS.syncfs(false, function(error) {
        if (error) console.warn('cubeshift: the files could not be kept: ' + error);
        cubeshiftStorage.copying = false;
        if (cubeshiftStorage.again) copy();
        else if (Module.onFilesKept) Module.onFilesKept();
      });
    };
    copy();
  },
});
