// The web build in Debian's headless Chromium: node browser-test.mjs BUILD_FOLDER SCREENSHOT_FOLDER.
// On a browser profile of its own (nothing kept from earlier runs) it opens the main menu, presses
// Return on the page and sees the level map, plays level 1 from the main menu to a win by keys,
// reloads and finds the win kept, opens a level, and checks the screenshots of the main menu and of
// the level; then, in a browser without WebGL 2, finds the page saying so. Every wait is for something the game reports,
// bounded by the page's own time-out; none is for a set time.
import { mkdtemp, mkdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from './serve.mjs';

const [buildFolder, shotFolder] = process.argv.slice(2);
if (!buildFolder || !shotFolder) {
  console.error('usage: node browser-test.mjs BUILD_FOLDER SCREENSHOT_FOLDER');
  process.exit(2);
}
const kSize = { width: 1280, height: 720 };
const kSettleFrames = 90;  // frames shown after a screen is reached, for its fade to end
const kWaitMs = 240000;    // software WebGL on a small machine is slow; a hang still ends
// From the main menu: Start Game, the first open level, Play, then the phrase that wins a level.
const kWinByKeys = 'key:Return wait:1.6 key:Return key:Return wait:2.5 text:quickwins wait:1';

const results = [];
function check(name, ok, detail = '') {
  results.push({ name, ok });
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

async function report(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall('cubeshift_report', 'string')));
}

async function open(page, base, query) {
  await page.goto(base + query, { waitUntil: 'load' });
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun && Module.framesShown > 0,
                             { timeout: kWaitMs, polling: 200 });
}

async function waitFor(page, what, test) {
  const start = Date.now();
  for (;;) {
    const now = await report(page);
    if (test(now)) return now;
    if (Date.now() - start > kWaitMs) throw new Error(`gave up waiting for ${what}: ${JSON.stringify(now).slice(0, 400)}`);
    await page.waitForFunction((n) => Module.framesShown > n, { timeout: kWaitMs }, await page.evaluate(() => Module.framesShown));
  }
}

async function settle(page) {
  const from = await page.evaluate(() => Module.framesShown);
  await page.waitForFunction((n) => Module.framesShown >= n, { timeout: kWaitMs, polling: 'raf' }, from + kSettleFrames);
}

// The screenshot's size and the colours in it, counted in a page of its own.
async function measure(browser, png) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (data) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height).data;
      const colours = new Set();
      for (let i = 0; i < pixels.length; i += 4) colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
      return { width: image.width, height: image.height, colours: colours.size };
    }, Buffer.from(png).toString('base64'));
  } finally {
    await page.close();
  }
}

async function shoot(browser, page, name) {
  const png = await page.screenshot({ type: 'png' });
  await writeFile(join(shotFolder, name + '.png'), png);
  const { width, height, colours } = await measure(browser, png);
  check(`the ${name} screenshot is ${kSize.width}x${kSize.height}`, width === kSize.width && height === kSize.height,
        `${width}x${height}`);
  // A blank or single-coloured page has a handful; a drawn screen has thousands.
  check(`the ${name} screenshot shows a drawn screen`, colours >= 256, `${colours} colours`);
}

const profile = await mkdtemp(join(tmpdir(), 'cubeshift-browser-'));
await mkdir(shotFolder, { recursive: true });
const server = await serve(buildFolder);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  protocolTimeout: kWaitMs,
  userDataDir: profile,
  defaultViewport: { ...kSize, deviceScaleFactor: 1 },
  // Root on a build machine needs no sandbox; WebGL runs on the software renderer there.
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
         `--window-size=${kSize.width},${kSize.height}`],
});
let failed = false;
try {
  const page = await browser.newPage();
  page.on('console', (message) => { if (message.type() === 'error') console.log('page: ' + message.text()); });
  page.on('pageerror', (error) => console.log('page error: ' + error.message));

  await open(page, base, '');
  const menu = await waitFor(page, 'the main menu', (r) => r.scene === 'MainScene' && r.panels.length > 0);
  check('a first visit has won nothing', menu.stars.every((stars) => stars === 0), JSON.stringify(menu.stars));
  await settle(page);
  await shoot(browser, page, 'main-menu');
  // A key pressed on the page itself, as a player's is: Return on Start Game opens the level map.
  await page.keyboard.press('Enter');
  const map = await waitFor(page, 'the level map', (r) => r.panels.includes('levelmapSceneGroup'));
  check('Return pressed on the page opens the level map', map.panels.includes('levelmapSceneGroup'),
        JSON.stringify(map.panels));

  await open(page, base, '?inputs=' + encodeURIComponent(kWinByKeys));
  const won = await waitFor(page, 'the win', (r) => r.result === 'won');
  check('keys from the main menu win level 1', won.level === 1 && won.result === 'won', `level ${won.level}, ${won.result}`);
  await page.waitForFunction(() => !Module.filesCopying, { timeout: kWaitMs });

  await open(page, base, '');
  const back = await waitFor(page, 'the main menu after the reload', (r) => r.scene === 'MainScene');
  check('after a reload level 1 is still won', back.stars.length > 0 && back.stars[0] > 0, JSON.stringify(back.stars));

  await open(page, base, '?level=2');
  await waitFor(page, 'level 2', (r) => r.scene === 'PlayScene' && r.level === 2);
  await settle(page);
  await shoot(browser, page, 'level');
} catch (error) {
  console.log('FAIL ' + error.message);
  failed = true;
} finally {
  await browser.close();
}

// A browser without WebGL 2 is told so in words on the page, and the game is not loaded.
const plain = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  protocolTimeout: kWaitMs,
  args: ['--no-sandbox', '--disable-3d-apis'],
});
try {
  const page = await plain.newPage();
  await page.goto(base, { waitUntil: 'load' });
  const said = await page.$eval('#status', (status) => status.textContent);
  const loaded = await page.evaluate(() => typeof Module !== 'undefined' && !!Module.calledRun);
  check('a browser without WebGL 2 is told so and the game is not loaded', said.includes('needs WebGL 2') && !loaded, said);
} catch (error) {
  console.log('FAIL ' + error.message);
  failed = true;
} finally {
  await plain.close();
  server.close();
  await rm(profile, { recursive: true, force: true });
}
const passed = results.filter((r) => r.ok).length;
const failedChecks = results.length - passed;
console.log(`browser: ${passed} passed, ${failedChecks + (failed ? 1 : 0)} failed`);
process.exit(failed || failedChecks > 0 ? 1 : 0);
