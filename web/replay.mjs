// Replays recorded inputs in the browser build's code, run by node, and
// prints each run's outcome line ("outcome win 3.52"), one line per file:
//   node web/replay.mjs build/web/handhold.js FILE.jsonl...
// Each run is a process of its own (a fresh module, as a fresh page), four at a time.
import { spawn } from 'node:child_process';
import { basename, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const [script, ...inputs] = process.argv.slice(2);

if (process.env.HANDHOLD_REPLAY_CHILD) {
  // In the child: set up the module, then load the build.
  const { readFileSync } = await import('node:fs');
  const { createRequire } = await import('node:module');
  const input = resolve(inputs[0]);
  const file = input;
  const level = /level_(\d+)_/.exec(basename(file));
  const args = ['--headless', '--level', level ? level[1] : '1', '--input', '/input.jsonl'];
  globalThis.Module = {
    arguments: args,
    preRun: [() => globalThis.Module.FS.writeFile('/input.jsonl', readFileSync(input))],
  };
  const build = resolve(script);
  // The build's loader reads its data file from the working folder.
  process.chdir(dirname(build));
  process.argv = [process.argv[0], build, ...args];
  // Run at the top level, where the build's `var Module` is this one.
  globalThis.require = createRequire(build);
  globalThis.__dirname = dirname(build);
  globalThis.__filename = build;
  (await import('node:vm')).runInThisContext(readFileSync(build, 'utf8'), { filename: build });
} else {
  const runOne = (file) => new Promise((done) => {
    const child = spawn(process.execPath, ['--no-experimental-fetch', fileURLToPath(import.meta.url), script, file], {
      env: { ...process.env, HANDHOLD_REPLAY_CHILD: '1' }, stdio: ['ignore', 'pipe', 'pipe'],
    });
    let out = '';
    child.stdout.on('data', (d) => { out += d; });
    child.stderr.on('data', (d) => { out += d; });
    child.on('close', (code) => {
      const outcome = out.split('\n').filter((l) => l.startsWith('outcome ')).pop();
      done({ file, code, outcome, tail: out.slice(-2000) });
    });
  });
  const results = new Array(inputs.length);
  let next = 0;
  const worker = async () => {
    while (next < inputs.length) { const i = next++; results[i] = await runOne(inputs[i]); }
  };
  await Promise.all(Array.from({ length: Number(process.env.HANDHOLD_WEB_JOBS || 4) }, worker));
  let failed = 0;
  for (const r of results) {
    if (!r.outcome) { failed++; console.error(`${basename(r.file)}: no outcome (exit ${r.code})\n${r.tail}`); continue; }
    console.log(`${basename(r.file)} ${r.outcome}`);
  }
  process.exit(failed ? 1 : 0);
}
