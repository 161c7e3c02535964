// Opens the benchmark page (bench_step.html) in headless Chromium and prints
// its lines: the physics step in the browser next to the desktop figure.
//   node web/bench.mjs build/web
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { startServer } from './serve.mjs';

const puppeteer = createRequire(import.meta.url)('puppeteer-core');
const { url, server } = await startServer(process.argv[2] || 'build/web');
const profile = mkdtempSync(join(tmpdir(), 'handhold-bench-'));
const args = [];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: profile, args,
});
let code = 0;
try {
  const page = await browser.newPage();
  await page.goto(`${url}bench_step.html`);
  await page.waitForFunction('window.handholdBench', { timeout: 120000 });
  console.log(await page.$eval('#result', (e) => e.textContent));
} catch (e) {
  console.error(`bench: ${e.message}`);
  code = 1;
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(code);
