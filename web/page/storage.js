// Before the game starts: the game's folders, in /persistent (Paths_web.cpp), are filled from the
// page's IndexedDB store, so the game reads the save and the preferences it wrote last time.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/persistent');
  FS.mount(IDBFS, {}, '/persistent');
  addRunDependency('cubeshift-storage');
  FS.syncfs(true, function(error) {
    if (error) console.warn('cubeshift: the kept files could not be read: ' + error);
    removeRunDependency('cubeshift-storage');
  });
});
