// Touch tests of the web build in headless chromium, as a phone in landscape (844x390, touch).
//   node run.mjs SITE_DIR [--shots DIR]
// 1. Loads the page, waits for the driving scene, holds the gas pedal with one finger and a steering control
//    with a second for 5 s of game time, then reads the game's state through citydrive_state() and saves a screenshot.
// 2. Stores a preference, reloads, and finds it again (saves live in IndexedDB).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

const site = path.resolve(process.argv[2] || '../../build/web/site');
const shotsDir = path.resolve(process.env.CITYDRIVE_WEB_SHOTS || path.join(site, '..', 'shots'));
fs.mkdirSync(shotsDir, { recursive: true });

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome'])
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };
const server = http.createServer((req, res) => {
  const file = path.join(site, decodeURIComponent(new URL(req.url, 'http://x').pathname));
  if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    const index = path.join(site, 'index.html');
    if (req.url === '/' || req.url.startsWith('/?')) {
      res.writeHead(200, { 'content-type': 'text/html' });
      return fs.createReadStream(index).pipe(res);
    }
    res.writeHead(404); return res.end();
  }
  res.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}/`;

const args = ['--headless=new', '--no-first-run', '--disable-background-networking', '--disable-component-update',
              '--disable-sync', '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
              '--autoplay-policy=no-user-gesture-required'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const userDataDir = fs.mkdtempSync('/tmp/citydrive-chromium-');
const browser = await puppeteer.launch({ executablePath: findChromium(), args, userDataDir, protocolTimeout: 120000 });

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

async function openGame(query) {
  const page = await browser.newPage();
  page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warn') console.log('  page:', m.text()); });
  page.on('pageerror', (e) => console.log('  page error:', e.message));
  await page.emulate({ viewport: { width: 844, height: 390, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
                                   isLandscape: true },
                       userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 Chrome/156 Mobile Safari/537.36' });
  const t0 = Date.now();
  await page.goto(base + query, { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && Module.calledRun && Module._citydrive_state, { timeout: 90000 });
  const state = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._citydrive_state())));
  return { page, state, loadMs: Date.now() - t0 };
}

async function fps(page, seconds) {
  return page.evaluate((s) => new Promise((resolve) => {
    let frames = 0; const t0 = performance.now();
    const tick = () => { frames++; if (performance.now() - t0 < s * 1000) requestAnimationFrame(tick);
                         else resolve(frames / ((performance.now() - t0) / 1000)); };
    requestAnimationFrame(tick);
  }), seconds);
}

try {
  // ---- drive with two fingers
  const { page, state, loadMs } = await openGame(process.env.CITYDRIVE_WEB_QUERY || '?scene=GameScene&controller=Mobile&mobile=TouchScreen');
  // The car is in and the start-up loading overlay (5 s of game time) has gone.
  await page.waitForFunction(() => {
    const s = JSON.parse(Module.UTF8ToString(Module._citydrive_state()));
    return s.car !== '' && s.time > 6;
  }, { timeout: 180000, polling: 250 });
  console.log(`page loaded and first frame in ${loadMs} ms`);
  const before = await state();
  const cdp = await page.createCDPSession();
  // Where the controls sit: asked of the game when it can tell, else the layout's usual places.
  const rect = async (name, fx, fy) => page.evaluate((n, x, y) => {
    if (Module._citydrive_widget_center) {
      const p = Module.UTF8ToString(Module.ccall('citydrive_widget_center', 'number', ['string'], [n]));
      if (p) { const [cx, cy] = p.split(',').map(Number); return { x: cx * innerWidth, y: cy * innerHeight }; }
    }
    return { x: x * innerWidth, y: y * innerHeight };
  }, name, fx, fy);
  const gas = await rect(process.env.CITYDRIVE_WEB_GAS || 'Gas', 0.9, 0.78);
  const steer = await rect(process.env.CITYDRIVE_WEB_STEER || 'Steer Right', 0.22, 0.78);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const fingers = [{ x: gas.x, y: gas.y, id: 1 }, { x: steer.x, y: steer.y, id: 2 }];
  await touch('touchStart', fingers);
  // Five seconds of game time: a slow software renderer stretches them, the game clock does not.
  while ((await state()).time < before.time + 5) {
    await new Promise((r) => setTimeout(r, 100));
    await touch('touchMove', fingers);  // fingers rest; a real screen keeps reporting them
  }
  const after = await state();
  await touch('touchEnd', []);
  const shot = path.join(shotsDir, 'web-drive.png');
  await page.screenshot({ path: shot });
  const rate = await fps(page, 3);
  console.log(`state before: ${JSON.stringify(before)}`);
  console.log(`state after:  ${JSON.stringify(after)}`);
  console.log(`fps_844x390: ${rate.toFixed(1)}\nscreenshot: ${shot}`);
  check(after.speed_kmh >= 20, `gas held 5 s: ${after.speed_kmh.toFixed(1)} km/h >= 20`);
  const turned = Math.abs(((after.heading_deg - before.heading_deg + 540) % 360) - 180);
  check(turned > 3, `steer held: heading changed ${turned.toFixed(1)} degrees`);
  await page.close();

  // ---- a stored preference survives a reload
  const first = await openGame('?scene=TestTrack');
  await first.page.evaluate(() => Module.ccall('citydrive_pref_set', null, ['string', 'string'], ['WebTest', 'kept']));
  await first.page.evaluate(() => Module.syncPrefs());
  await first.page.close();
  const second = await openGame('?scene=TestTrack');
  const kept = await second.page.evaluate(() =>
    Module.UTF8ToString(Module.ccall('citydrive_pref_get', 'number', ['string'], ['WebTest'])));
  check(kept === 'kept', `preference after reload: "${kept}"`);
  await second.page.close();
} catch (e) {
  console.log('FAIL', e.stack || e);
  failures++;
} finally {
  await browser.close();
  server.close();
  fs.rmSync(userDataDir, { recursive: true, force: true });
}
process.exit(failures ? 1 : 0);
