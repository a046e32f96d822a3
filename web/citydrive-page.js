// Page glue for the web build: canvas sizing for the device pixel ratio, loading progress, saves kept in
// IndexedDB, sound unlocked by the first touch, pause while the tab is hidden, tilt from the orientation sensor.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const bar = document.querySelector('#bar div');
  const status = document.getElementById('status');
  const loading = document.getElementById('loading');
  const params = new URLSearchParams(location.search);
  const args = [];
  for (const key of ['scene', 'controller', 'mobile', 'hud', 'seed', 'input'])
    if (params.has(key)) args.push('--' + key, params.get(key));

  // SDL keeps the preference file under /libsdl; it lives in IndexedDB so it survives a reload.
  const kPrefsRoot = '/libsdl';
  let prefsReady = false;
  let syncing = false;
  function syncPrefs(populate, done) {
    if (syncing && !populate) {  // one copy at a time; the next interval takes what this one missed
      if (done) setTimeout(() => syncPrefs(false, done), 100);
      return;
    }
    syncing = true;
    Module.FS.syncfs(populate, (err) => {
      syncing = false;
      if (err) console.warn('citydrive: saving preferences failed', err);
      if (done) done();
    });
  }

  function fitCanvas() {
    const dpr = Math.min(window.devicePixelRatio || 1, 2);
    const w = Math.round(window.innerWidth * dpr), h = Math.round(window.innerHeight * dpr);
    if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
  }
  window.addEventListener('resize', fitCanvas);
  fitCanvas();

  // No page scrolling, zooming or context menus while driving with several fingers.
  for (const type of ['touchstart', 'touchmove', 'touchend', 'gesturestart'])
    document.addEventListener(type, (e) => { if (e.target === canvas || type === 'gesturestart') e.preventDefault(); },
                              { passive: false });
  document.addEventListener('contextmenu', (e) => e.preventDefault());

  // Browsers start audio suspended until a user gesture.
  function unlockAudio() {
    const al = Module.AL;
    if (al && al.currentCtx && al.currentCtx.audioCtx && al.currentCtx.audioCtx.state !== 'running')
      al.currentCtx.audioCtx.resume();
    if (typeof SDL2 !== 'undefined' && SDL2.audioContext && SDL2.audioContext.state !== 'running')
      SDL2.audioContext.resume();
    document.getElementById('tap').style.display = 'none';
  }
  for (const type of ['touchend', 'mousedown', 'keydown']) document.addEventListener(type, unlockAudio, true);

  // Tilt: the browser's orientation sensor, as the accelerometer the game reads (gravity in g, landscape).
  let tiltAsked = false;
  function askTilt() {
    if (tiltAsked) return;
    tiltAsked = true;
    const D = window.DeviceOrientationEvent;
    if (D && typeof D.requestPermission === 'function') D.requestPermission().catch(() => {});  // iOS prompt
  }
  document.addEventListener('touchend', askTilt, true);
  window.addEventListener('deviceorientation', (e) => {
    if (e.beta === null || !Module._citydrive_set_tilt) return;
    const landscape = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
    const rad = Math.PI / 180;
    // In landscape the steering tilt is the device's beta (front-back about the long edge); sign follows the side.
    const sideways = landscape === 90 ? e.beta : landscape === -90 || landscape === 270 ? -e.beta : e.gamma;
    const forward = landscape === 90 || landscape === -90 || landscape === 270 ? e.gamma : e.beta;
    Module._citydrive_set_tilt(Math.sin(sideways * rad), -Math.sin(forward * rad), -Math.cos(sideways * rad));
  });

  // Pause while the tab is hidden, and save what the game wrote.
  document.addEventListener('visibilitychange', () => {
    if (!window.Module || !Module.calledRun) return;
    if (document.hidden) {
      Module.pauseMainLoop && Module.pauseMainLoop();
      if (prefsReady) syncPrefs(false);
    } else {
      Module.resumeMainLoop && Module.resumeMainLoop();
    }
  });
  window.addEventListener('pagehide', () => { if (prefsReady) syncPrefs(false); });

  window.Module = {
    canvas,
    arguments: args,
    preRun: [() => {
      Module.FS.mkdir(kPrefsRoot);
      Module.FS.mount(Module.FS.filesystems.IDBFS, {}, kPrefsRoot);
      Module.addRunDependency('citydrive-prefs');
      syncPrefs(true, () => { prefsReady = true; Module.removeRunDependency('citydrive-prefs'); });
    }],
    postRun: [() => {
      loading.style.display = 'none';
      if (matchMedia('(pointer: coarse)').matches) document.getElementById('tap').style.display = 'block';
      // The store commits each write; copying it to IndexedDB every few seconds keeps a reload safe.
      setInterval(() => { if (prefsReady) syncPrefs(false); }, 3000);
      window.citydriveFirstFrameMs = performance.now();
    }],
    setStatus: (text) => {
      const m = text.match(/\((\d+(?:\.\d+)?)\/(\d+)\)/);
      if (m) bar.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
      status.textContent = text.replace(/\(.*\)/, '').trim() || 'Starting…';
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => { loading.style.display = 'flex'; status.textContent = 'The game stopped: ' + what; },
  };
  Module.syncPrefs = () => new Promise((resolve) => syncPrefs(false, resolve));
})();
