// The browser build in headless Chromium, served from the loopback address:
// level 1 loads on a fresh profile, two touch drags win it, a reload opens
// level 2 (the progress came back from IndexedDB), and a screenshot of
// level 2 shows its sky and its nodes. Prints the first-frame time.
//   node web/smoke_test.mjs BUILD_DIR SCREENSHOT.png
// puppeteer-core is found through NODE_PATH (scripts/setup-web.sh installs it).
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { startServer } from './serve.mjs';

const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');
const [buildDir, screenshotPath] = process.argv.slice(2);
const { url: base, server, transferred } = await startServer(buildDir);
const url = `${base}handhold.html`;

const profile = mkdtempSync(join(tmpdir(), 'handhold-smoke-'));
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'];
// Chromium's sandbox cannot start as root; anyone else keeps it.
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: profile, args,
});
let failed = false;
let log = [];  // the page's console, shown when something fails
const fail = (why) => { console.error(`smoke test: ${why}`); failed = true; };
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, isMobile: true, hasTouch: true });
  log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  const waitForLog = async (pattern, ms) => {
    const until = Date.now() + ms;
    while (Date.now() < until) {
      if (log.some((l) => pattern.test(l))) return true;
      await new Promise((r) => setTimeout(r, 50));
    }
    return false;
  };
  const firstFrame = () => page.waitForFunction('window.handholdFirstFrame', { timeout: 30000 })
    .then(() => page.evaluate('window.handholdFirstFrame'));

  await page.goto(url, { waitUntil: 'load' });
  const loadedAt = await page.evaluate(() => performance.timing.loadEventStart - performance.timing.navigationStart);
  const frameAt = await firstFrame();
  if (!(await waitForLog(/level 1 loaded/, 20000))) fail('level 1 did not load');
  console.log(`smoke test: page loaded in ${loadedAt} ms, first frame at ${frameAt.toFixed(0)} ms ` +
    `(${(frameAt - loadedAt).toFixed(0)} ms after the page), ${(transferred() / 1e6).toFixed(2)} MB transferred (compressed)`);

  // World units to page pixels: the camera shows y from -10 to 10 on a 9:16 canvas.
  const rect = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const halfWidth = 10 * 9 / 16;
  const px = (x, y) => ({ x: rect.left + (x + halfWidth) / (2 * halfWidth) * rect.width,
    y: rect.top + (10 - y) / 20 * rect.height });
  const drag = async (from, to) => {
    const a = px(...from), b = px(...to);
    await page.touchscreen.touchStart(a.x, a.y);
    for (let i = 1; i <= 20; ++i)
      await page.touchscreen.touchMove(a.x + (b.x - a.x) * i / 20, a.y + (b.y - a.y) * i / 20);
    await new Promise((r) => setTimeout(r, 100));
    await page.touchscreen.touchEnd();
  };
  await new Promise((r) => setTimeout(r, 1000));
  const audioState = () => page.evaluate(() =>
    (Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : 'none');
  const before = await audioState();
  if (before === 'none') fail('the game opened no sound device');
  // Each hand reaches down to the node below it.
  await drag([-1.5, 4.0], [-1.5, 0.5]);
  await new Promise((r) => setTimeout(r, 900));
  await drag([1.5, 4.0], [1.5, 0.5]);
  if (!(await waitForLog(/level 1 won/, 15000))) fail('the touch drags did not win level 1');
  const after = await audioState();
  console.log(`smoke test: sound ${before} before the first touch, ${after} after it`);
  if (after !== 'running') fail('the sound did not start with the first touch');

  // A hidden page pauses the game and silences it; shown again, both come back.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  if (!(await waitForLog(/app paused/, 5000))) fail('hiding the page did not pause the game');
  await new Promise((r) => setTimeout(r, 300));
  const hiddenSound = await audioState();
  if (hiddenSound === 'running') fail('the sound goes on while the page is hidden');
  await setHidden(false);
  if (!(await waitForLog(/app resumed/, 5000))) fail('showing the page again did not resume the game');
  await new Promise((r) => setTimeout(r, 300));
  console.log(`smoke test: hidden page paused the game, sound ${hiddenSound}; shown again, sound ${await audioState()}`);
  // The progress is in IndexedDB once the page's copy is done.
  await page.waitForFunction('!window.handholdSaving', { timeout: 5000 }).catch(() => {});
  await new Promise((r) => setTimeout(r, 500));

  log = [];
  await page.reload({ waitUntil: 'load' });
  await page.evaluate('window.handholdFirstFrame = 0');
  if (!(await waitForLog(/level 2 loaded/, 20000))) fail('a reload did not open level 2');
  await new Promise((r) => setTimeout(r, 1500));
  await page.screenshot({ path: screenshotPath });

  // The level's own colours: the sky at the top, the nodes' gold in the middle.
  const shot = readFileSync(screenshotPath).toString('base64');
  const colours = await page.evaluate(async (src) => {
    const img = new Image();
    img.src = src;
    await img.decode();
    const copy = document.createElement('canvas');
    copy.width = img.width; copy.height = img.height;
    const ctx = copy.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const { data } = ctx.getImageData(0, 0, img.width, img.height);
    let sky = 0, gold = 0, total = 0;
    for (let i = 0; i < data.length; i += 4 * 7) {
      const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
      ++total;
      if (b > 200 && g > 170 && r < 200 && b > r + 20) ++sky;
      if (r > 200 && g > 150 && b < 90) ++gold;
    }
    return { sky: sky / total, gold: gold / total };
  }, `data:image/png;base64,${shot}`);
  console.log(`smoke test: level 2 shows ${(colours.sky * 100).toFixed(1)}% sky, ` +
    `${(colours.gold * 100).toFixed(2)}% gold`);
  if (colours.sky < 0.2) fail('the screenshot does not show the level\'s sky');
  if (colours.gold < 0.002) fail('the screenshot does not show the level\'s nodes');
} catch (e) {
  fail(e.stack || String(e));
} finally {
  if (failed) console.error(log.slice(-40).join('\n'));
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
