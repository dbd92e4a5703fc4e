// The player's store on the page: /data is an IDBFS folder, loaded from IndexedDB before the
// game starts and copied back after each frame that committed a write, and whenever the page is
// hidden or left (a phone may end a hidden page at any time without another word).
(function () {
  var syncing = false;
  var again = false;
  Module.motorcadeStoreSyncs = 0;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('motorcade-store');
    FS.syncfs(true, function (error) {
      if (error) console.error('motorcade: cannot read the kept store: ' + error);
      removeRunDependency('motorcade-store');
    });
  });

  // One copy at a time; a request during a copy runs once after it.
  Module.motorcadeSyncStore = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.error('motorcade: cannot keep the store: ' + error);
      Module.motorcadeStoreSyncs++;
      if (again) {
        again = false;
        Module.motorcadeSyncStore();
      }
    });
  };
  // Whether every committed write has reached IndexedDB.
  Module.motorcadeStoreSynced = function () {
    return !syncing && !again;
  };

  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module.calledRun) Module.motorcadeSyncStore();
  });
  window.addEventListener('pagehide', function () {
    if (Module.calledRun) Module.motorcadeSyncStore();
  });
})();
