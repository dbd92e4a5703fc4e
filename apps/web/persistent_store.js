// The player's store on the page: /data is an IDBFS folder, loaded from IndexedDB before the
// game starts and copied back after each frame that committed a write, and whenever the page is
// hidden or left (a phone may end a hidden page at any time without another word).
//
// Each tab holds its own copy of the folder and a copy replaces what IndexedDB holds, so two tabs
// playing at once would each undo the other's purchases. One tab plays on the store at a time:
// it holds the Web Lock "motorcade-store" from before it loads the folder until its last copy is
// written. Another tab opened meanwhile loads nothing and says that the game is open elsewhere;
// "Play here" asks the playing tab (over a BroadcastChannel) to hand over and waits for the lock:
// that tab stops its game, writes its last copy, lets the lock go and says that the game moved,
// and the new tab then loads the folder with every write of the old one in it. Only a tab that
// asked waits in the lock's queue, so the lock never goes to a tab nobody chose; of two that ask
// at once the first plays, and the other offers "Play here" again.
(function () {
  var kLock = 'motorcade-store';
  // sessionStorage: this tab asked to play here again after its game had moved.
  var kPlayHere = 'motorcade-play-here';
  var syncing = false;
  var again = false;
  var afterSyncs = [];  // run once no copy is running or asked for
  var playing = false;  // this tab holds the store (or the browser has no locks to hold)
  var stopped = false;  // the store went to another tab: this one never writes it again
  var releaseLock = null;
  var queued = null;  // while this tab waits in the lock's queue: its request's AbortController
  var tabId = Math.random().toString(36).slice(2);
  var channel = typeof BroadcastChannel == 'function' ? new BroadcastChannel(kLock) : null;
  var locks = typeof navigator == 'object' && navigator.locks ? navigator.locks : null;
  Module.motorcadeStoreSyncs = 0;

  // Holds the lock from `granted` until releaseLock() is called.
  function requestLock(options, granted) {
    return locks.request(kLock, options, function (lock) {
      if (!lock) return granted(false);
      return new Promise(function (resolve) {
        releaseLock = resolve;
        granted(true);
      });
    });
  }

  var begin = null;  // starts the game here (set by whenPlaying)
  function play() {
    playing = true;
    if (channel) channel.postMessage({ playingIn: tabId });
    begin();
  }

  // "Play here": the playing tab is asked to hand over, and this one waits for the lock.
  function askForHandOver() {
    Module.motorcadeElsewhere('waiting');
    if (channel) channel.postMessage({ handOverTo: tabId });
    if (queued) return;
    queued = new AbortController();
    requestLock({ signal: queued.signal }, function () {
      queued = null;
      Module.motorcadeElsewhere(null);
      play();
    }).catch(function (e) {
      if (e.name !== 'AbortError') console.error('motorcade: cannot wait for the store: ' + e);
    });
  }

  // Calls `start` once this tab may play on the store.
  function whenPlaying(start) {
    begin = start;
    if (!locks) {
      // No Web Locks (a page served without HTTPS from another machine): play as before.
      play();
      return;
    }
    if (sessionStorage.getItem(kPlayHere)) {
      sessionStorage.removeItem(kPlayHere);
      askForHandOver();
      return;
    }
    requestLock({ ifAvailable: true }, function (held) {
      if (held) play();
      else Module.motorcadeElsewhere('open', askForHandOver);
    });
  }

  // Stops the game and gives the store to the tab that asked: its last copy first.
  function handOver() {
    if (!playing || stopped) return;
    stopped = true;
    if (Module.calledRun) {
      if (Module.pauseMainLoop) Module.pauseMainLoop();
      var audio = Module.SDL2 && Module.SDL2.audioContext;
      if (audio && audio.state === 'running') audio.suspend();
    }
    var done = function () {
      playing = false;
      if (releaseLock) releaseLock();
      releaseLock = null;
      Module.motorcadeElsewhere('moved', function () {
        sessionStorage.setItem(kPlayHere, '1');
        location.reload();
      });
    };
    // Before the game has started nothing has been written: nothing to copy.
    if (!Module.calledRun) {
      done();
      return;
    }
    afterSyncs.push(done);
    sync(true);
  }
  if (channel) {
    channel.onmessage = function (event) {
      var message = event.data || {};
      if (message.handOverTo && message.handOverTo !== tabId) {
        handOver();
      } else if (message.playingIn && message.playingIn !== tabId && queued) {
        // Another tab that asked first plays now: this one stops waiting and offers again.
        queued.abort();
        queued = null;
        Module.motorcadeElsewhere('open', askForHandOver);
      }
    };
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('motorcade-store');
    whenPlaying(function () {
      FS.syncfs(true, function (error) {
        if (error) console.error('motorcade: cannot read the kept store: ' + error);
        // A hand-over asked for while the folder was loading: the game never starts here.
        if (!stopped) removeRunDependency('motorcade-store');
      });
    });
  });

  // One copy at a time; a request during a copy runs once after it. `last`: the hand-over's copy,
  // made after the game has stopped; no other copy starts after that.
  function sync(last) {
    if (stopped && !last) return;
    if (syncing) {
      again = true;
      return;
    }
    copy();
  }
  function copy() {
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.error('motorcade: cannot keep the store: ' + error);
      Module.motorcadeStoreSyncs++;
      if (again) {
        again = false;
        copy();
        return;
      }
      var waiting = afterSyncs;
      afterSyncs = [];
      waiting.forEach(function (f) { f(); });
    });
  }
  Module.motorcadeSyncStore = function () {
    sync(false);
  };
  // Whether every committed write has reached IndexedDB.
  Module.motorcadeStoreSynced = function () {
    return !syncing && !again;
  };
  // Whether this tab plays on the store (false while it waits, and once the game has moved).
  Module.motorcadeStorePlaying = function () {
    return playing && !stopped;
  };

  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module.calledRun) sync(false);
  });
  window.addEventListener('pagehide', function () {
    if (Module.calledRun) sync(false);
  });
})();
