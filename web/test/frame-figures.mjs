// Frame times of the web build in Debian's headless Chromium, for make bench:
//   node frame-figures.mjs BUILD_FOLDER LEVEL [FRAMES]
// runs the game's own --frame-stats in the page at 1280x720 (?level=LEVEL&frame-stats=FRAMES: the
// level's frames at the fixed step, each timed from its start to its end, the drawing included)
// and prints its JSON line, so the figures stand beside the desktop's measured the same way.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from './serve.mjs';

const [buildFolder, level, frames = '600'] = process.argv.slice(2);
const profile = await mkdtemp(join(tmpdir(), 'cubeshift-figures-'));
const server = await serve(buildFolder);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  protocolTimeout: 600000,
  userDataDir: profile,
  defaultViewport: { width: 1280, height: 720, deviceScaleFactor: 1 },
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
         '--window-size=1280,720'],
});
try {
  const page = await browser.newPage();
  const figures = new Promise((done) => page.on('console', (message) => {
    if (message.text().startsWith('{"frames"')) done(message.text());
  }));
  await page.goto(`http://127.0.0.1:${server.address().port}/?level=${level}&frame-stats=${frames}`);
  console.log(await figures);
} finally {
  await browser.close();
  server.close();
  await rm(profile, { recursive: true, force: true });
}
