// The browser page played for real: headless Chromium through puppeteer-core
// opens build/web served on 127.0.0.1, presses Play and plays as a person
// would, reading the board from the canvas's pixels. It checks the picture
// as shown (4:3, sharp), a placement by the keyboard and two by the mouse
// (its left and right buttons), the boss screen's title, a shifted command,
// a question answered on a German layout,
// a saved game that survives a reload, the speaker's tone through an
// OfflineAudioContext, the card worked by the keyboard alone, the page's
// messages and its failures to load, the game's keys as buttons on a phone
// (390 x 844, touch) and a game played there by taps alone from Play to the
// score table, play with the network gone and an update that keeps
// the saved game, and that the page logged no error. It prints the page's
// size, start time and idle cost, which it measures and never judges.
//
// A game shared as a link: a game played and recorded on the page, its
// replay link made by zorvano-headless --share-link, and the page opened with
// it playing back to the board and score zorvano-headless reports for the
// same recording.
//
// The game plays at its own pace, seconds a turn, so the test's parts play
// side by side in one browser: each in a browser context of its own, served
// by a server of its own on its own port (its own origin, so its own saved
// games, scores and service worker), with nothing from another part. Each
// part's lines are printed together when it ends; the failures of all of
// them, the total and the page's figures come last.
//
// Usage: node web_test.mjs PAGE_FOLDER HEADLESS_RUNNER   (CHROMIUM may name the browser)
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

const folder = path.resolve(process.argv[2] || 'build/web');
const headlessRunner = path.resolve(process.argv[3] || 'build/web-tools/src/app/zorvano-headless');

// ---- The report: a part's lines kept together, every failure named ----------

const failures = [];
let passed = 0;

function newReport(name) {
  const lines = [];
  const check = (condition, what) => {
    if (condition) {
      ++passed;
      lines.push('ok    ' + what);
    } else {
      failures.push(`${name}: ${what.split('\n')[0]}`); // the whole of it stands in the part's lines
      lines.push('FAIL  ' + what);
    }
  };
  return { name, lines, check };
}

// ---- The servers: the page's folder on a free port, every request counted ----

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

// A part's own server. It lists the files it served; it answers 404 for the
// names in missing and serves the text in replaced in place of a file; stop
// takes it off the network and restart puts it back on the same port.
async function startServer() {
  const server = { requested: [], missing: new Set(), replaced: new Map() };
  const serve = (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(folder, path.normalize(name));
    if (server.missing.has(name) || !file.startsWith(folder + path.sep) || !fs.existsSync(file) ||
      !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    server.requested.push(path.basename(file));
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(server.replaced.has(name) ? server.replaced.get(name) : fs.readFileSync(file));
  };
  let listening = null;
  const listen = async (port) => {
    listening = http.createServer(serve);
    await new Promise((resolve) => listening.listen(port, '127.0.0.1', resolve));
  };
  await listen(0);
  server.port = listening.address().port;
  server.url = `http://127.0.0.1:${server.port}/`;
  server.stop = async () => {
    if (!listening) return;
    const stopping = listening;
    listening = null;
    stopping.closeAllConnections();
    await new Promise((resolve) => stopping.close(resolve));
  };
  server.restart = () => listen(server.port);
  return server;
}

// ---- The browser -------------------------------------------------------------

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch (error) {
      // not this one
    }
  }
  throw new Error('no chromium on PATH; set CHROMIUM');
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvano-web-test-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: findChromium(), headless: false, args });

// What any page logged as an error, named by its part and page.
const errors = [];

// A page as a desktop shows it, in the part's context, its errors kept.
async function desktopPage(part) {
  const page = await part.context.newPage();
  await page.setViewport({ width: 1280, height: 1024, deviceScaleFactor: 1 });
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`${part.name}: console: ` + message.text());
  });
  page.on('pageerror', (error) => errors.push(`${part.name}: page: ` + error));
  // Leaving a game in progress asks first; the test reloads and answers yes.
  page.on('dialog', (dialog) => dialog.accept());
  page.on('requestfailed', (request) => errors.push(`${part.name}: request failed: ` + request.url()));
  return page;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// ---- Reading the screen --------------------------------------------------------

// Runs in the page: the canvas's pixels as the game's colour indices (the
// shown blue of index 0 and index 1 read alike: as 0), the board's letters,
// the keyboard cursor box, the message line, what the game waits for.
function lookInPage() {
  const palette = ['000000', '0000aa', '00aa00', '00aaaa', 'aa0000', 'aa00aa', 'aa5500', 'aaaaaa', '555555', '5555ff',
    '55ff55', '55ffff', 'ff5555', 'ff55ff', 'ffff55', 'ffffff'];
  const host = Module.zorvanoHost;
  const canvas = document.getElementById('screen');
  const look = { waiting: host.waiting, inputWaits: host.inputWaits, frames: host.frames, ended: host.ended,
    wanted: host.wanted, wantedCalls: host.inputWantedCalls,
    pointer: !document.getElementById('pointer').hidden, graphics: canvas.width === 640 && canvas.height === 200 };
  if (!look.graphics) return look;
  const data = canvas.getContext('2d').getImageData(0, 0, 640, 200).data;
  const colour = (x, y) => {
    const i = (y * 640 + x) * 4;
    const hex = ((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]).toString(16).padStart(6, '0');
    const index = palette.indexOf(hex);
    return index === 1 ? 0 : index;
  };
  const columnX = (c) => 30 + 25 * (c - 1);
  const rowY = (r) => 25 + 11 * (r - 1);
  const letter = { 9: 'B', 0: 'X', 4: 'R', 15: 'W' };
  look.rows = [];
  for (let r = 1; r <= 14; ++r) {
    let row = '';
    for (let c = 1; c <= 23; ++c) row += letter[colour(columnX(c) + 1, rowY(r) + 1)] || '?';
    look.rows.push(row);
  }
  const boxAt = (c, r) => {
    const x0 = columnX(c) + 2, y0 = rowY(r) + 2, x1 = columnX(c + 1) - 3, y1 = rowY(r + 1) - 2;
    for (let x = x0; x <= x1; ++x) if (colour(x, y0) !== 12 || colour(x, y1) !== 12) return false;
    for (let y = y0; y <= y1; ++y) if (colour(x0, y) !== 12 || colour(x1, y) !== 12) return false;
    return true;
  };
  look.boxes = [];
  for (let c = 1; c <= 23; ++c) for (let r = 1; r <= 14; ++r) if (boxAt(c, r)) look.boxes.push([c, r]);
  // Text row 2 from column 36: the message and prompt line.
  look.messageClear = true;
  for (let y = 8; y < 16; ++y) for (let x = 280; x < 640; ++x) if (colour(x, y) !== 0) look.messageClear = false;
  return look;
}

// Runs in the page: every key the game takes from now on, as the five
// numbers the host hands it (kind 0, the key's usage, the modifiers, the
// character, 0).
function recordKeys() {
  const host = Module.zorvanoHost;
  window.takenKeys = [];
  if (host.recording) return;
  host.recording = true;
  const next = host.nextEvent;
  host.nextEvent = (fields) => {
    const got = next.call(host, fields);
    const taken = Array.from(HEAP32.subarray(fields >> 2, (fields >> 2) + 5));
    if (got && taken[0] === 0) window.takenKeys.push(taken);
    return got;
  };
}

const boardShown = (l) => l.graphics && l.rows && l.rows.join('').split('').filter((ch) => ch === 'B').length > 100;
const coinPrompt = (l) => l.waiting === 'input' && boardShown(l) && !l.messageClear && l.boxes.length === 0;
const keyboardTurn = (l) => l.waiting === 'input' && boardShown(l) && l.messageClear && l.boxes.length === 1;
const mouseTurn = (l) => l.waiting === 'input' && boardShown(l) && l.messageClear && l.pointer;

// The capture rule as a player applies it: a blank cell where red traps a
// straight run of white against a red piece, in any of the eight directions;
// the cells that turn with it.
function placements(rows) {
  const at = (c, r) => (c >= 1 && c <= 23 && r >= 1 && r <= 14 ? rows[r - 1][c - 1] : ' ');
  const found = [];
  for (let c = 1; c <= 23; ++c) {
    for (let r = 1; r <= 14; ++r) {
      if (at(c, r) !== 'B') continue;
      const turned = [];
      for (const dc of [-1, 0, 1]) {
        for (const dr of [-1, 0, 1]) {
          if (dc === 0 && dr === 0) continue;
          const run = [];
          let x = c + dc, y = r + dr;
          while (at(x, y) === 'W') {
            run.push([x, y]);
            x += dc;
            y += dr;
          }
          if (run.length > 0 && at(x, y) === 'R') turned.push(...run);
        }
      }
      if (turned.length > 0) found.push({ cell: [c, r], turned });
    }
  }
  return found;
}

// The ways to read and drive one page's game, that page taken when no other
// is named.
function toolsFor(page) {
  const look = (on = page) => on.evaluate(lookInPage);

  async function waitFor(what, test, timeoutMs = 30000, on = page) {
    const deadline = Date.now() + timeoutMs;
    let last = null;
    while (Date.now() < deadline) {
      last = await look(on);
      if (test(last)) return last;
      await sleep(50);
    }
    throw new Error(`timed out waiting for ${what}; last look: ${JSON.stringify(last && { ...last, rows: undefined })}\n` +
      (last && last.rows ? last.rows.join('\n') : ''));
  }

  // Waits while the piece goes down and its run turns: true when the placed
  // cell and every trapped one show red at one moment (the computer may take
  // some back right after).
  async function seesTurned(move, on = page) {
    const deadline = Date.now() + 15000;
    while (Date.now() < deadline) {
      const l = await look(on);
      const red = (cell) => l.rows[cell[1] - 1][cell[0] - 1] === 'R';
      if (red(move.cell) && move.turned.every(red)) return true;
      await sleep(20);
    }
    return false;
  }

  // Presses a key and waits until the game has taken it and waits again.
  async function press(key, settled = (l) => l.waiting === 'input') {
    const before = (await look()).inputWaits;
    await page.keyboard.press(key);
    return waitFor(`the game to take ${key}`, (l) => l.inputWaits > before && settled(l));
  }

  async function play() {
    await page.waitForFunction(() => !document.getElementById('play').disabled, { timeout: 20000 });
    await page.click('#play');
  }

  return { look, waitFor, seesTurned, press, play };
}

// A saved game as the game writes it: the board by columns, one line of 14
// cells a column, then the line of the game's settings. The parts that need
// a saved game and do not make one in play write this one.
function savedGameOf(rows) {
  let text = '';
  for (let c = 0; c < 23; ++c) text += rows.map((row) => row[c]).join('') + '\r\n';
  return text + ' 5 \r\n';
}

// ---- 1. First visit: the page's figures, the picture, a keyboard move, a save ----

async function firstVisit(part) {
  const { check, context, server } = part;
  const url = server.url;
  const page = await desktopPage(part);
  const { look, waitFor, seesTurned, press, play } = toolsFor(page);

  await page.goto(url);
  await page.waitForFunction(() => !document.getElementById('play').disabled, { timeout: 20000 });
  const readyMs = await page.evaluate(() => performance.getEntriesByName('zorvano-play-ready')[0].startTime);

  // Keys by their place: the USB usages the window's key table is indexed by.
  {
    const cases = [['KeyA', 4], ['KeyZ', 29], ['Digit1', 30], ['Digit0', 39], ['Enter', 40], ['Escape', 41],
      ['Space', 44], ['Backslash', 49], ['F1', 58], ['F10', 67], ['F12', 69], ['Insert', 73], ['ArrowRight', 79],
      ['ArrowUp', 82], ['NumpadEnter', 88], ['Numpad1', 89], ['Numpad9', 97], ['Numpad0', 98], ['IntlBackslash', 100],
      ['ShiftRight', 229], ['AltRight', 230], ['MetaLeft', null], ['Lang1', null]];
    const got = await page.evaluate((codes) => codes.map((code) => {
      const usage = Module.zorvanoHost.usageOfCode(code);
      return usage === undefined ? null : usage;
    }),
      cases.map((c) => c[0]));
    const wrong = cases.filter((c, i) => got[i] !== c[1]).map((c) => `${c[0]} gave ${got[cases.indexOf(c)]}`);
    check(wrong.length === 0, `KeyboardEvent.code to the key's usage (${wrong.join(', ') || cases.length + ' keys'})`);
  }
  // The files the page itself fetched before Play (the service worker's own
  // fetches are not among them), and the manifest and icon the browser takes.
  await page.waitForFunction(() => ['speaker.wasm', 'speaker_worklet.js'].every((name) =>
    performance.getEntriesByType('resource').some((entry) => entry.name.endsWith('/' + name))), { timeout: 20000 });
  const beforePlayFiles = await page.evaluate(() => [...new Set(performance.getEntriesByType('resource')
    .map((entry) => new URL(entry.name).pathname.replace(/^\//, '')))]);
  beforePlayFiles.unshift('index.html');
  for (const name of ['manifest.webmanifest', 'icon-192.png']) if (server.requested.includes(name)) beforePlayFiles.push(name);
  let rawBytes = 0, gzipBytes = 0;
  for (const name of new Set(beforePlayFiles)) {
    const bytes = fs.readFileSync(path.join(folder, name));
    rawBytes += bytes.length;
    gzipBytes += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  part.measured();

  // Keyboard play, chosen with the keyboard alone: Tab moves from Play to the
  // switch and starts nothing, Space turns it on (the page keeps NOMOUSE),
  // Shift+Tab goes back to Play and Enter starts the game.
  {
    const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);
    check(await focused() === 'play', `the Play button has the focus when the card is ready (${await focused()})`);
    await page.keyboard.press('Tab');
    const onSwitch = await focused();
    const stillCard = await page.evaluate(() => !document.getElementById('card').hidden &&
      Module.zorvanoHost.inputWaits === 0);
    check(onSwitch === 'keyboard-only' && stillCard, `Tab moves to the keyboard switch and starts nothing (${onSwitch})`);
    await page.keyboard.press('Space');
    await page.evaluate(() => Module.zorvanoHost.files.synced());
    check(await page.evaluate(() => document.getElementById('keyboard-only').checked &&
      Module.zorvanoHost.files.read('NOMOUSE') !== null && !document.getElementById('card').hidden),
    'Space on the switch turns keyboard play on, keeps NOMOUSE and starts nothing');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    check(await focused() === 'play', 'Shift+Tab goes back to Play');
    await page.keyboard.press('Enter');
  }
  await page.waitForFunction(() => Module.zorvanoHost.frames > 0, { timeout: 20000 });
  await page.evaluate(recordKeys);

  let l = await waitFor('the coin toss on the board', coinPrompt, 40000);

  // The idle cost: the main thread's busy time while the game waits for H.
  const cdp = await page.target().createCDPSession();
  await cdp.send('Performance.enable');
  const metric = async (name) => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
  const busyBefore = await metric('TaskDuration');
  const wallBefore = Date.now();
  await sleep(10000);
  const busySeconds = (await metric('TaskDuration')) - busyBefore;
  const wallSeconds = (Date.now() - wallBefore) / 1000;

  // The picture as shown: every screen pixel of the board's area has, at the
  // centre of the rectangle 4:3 scaling gives it, exactly the canvas's colour,
  // and no colour there is other than one of the palette's.
  {
    const view = await page.evaluate(() => {
      const rect = document.getElementById('screen').getBoundingClientRect();
      return { x: rect.x, y: rect.y, width: rect.width, height: rect.height };
    });
    check(Math.abs(view.width / view.height - 4 / 3) < 0.002 && (view.width === 1280 || view.height >= 960),
      `the screen fills the page at 4:3 (${view.width} x ${view.height})`);
    const shot = await page.screenshot({ encoding: 'base64' });
    const result = await page.evaluate(async (png, view) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + png;
      await image.decode();
      const shown = new OffscreenCanvas(image.width, image.height);
      const context = shown.getContext('2d');
      context.drawImage(image, 0, 0);
      const seen = context.getImageData(0, 0, image.width, image.height).data;
      const screen = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 200).data;
      const rgb = (array, i) => (array[i] << 16) | (array[i + 1] << 8) | array[i + 2];
      const palette = new Set([0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa, 0x555555,
        0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff]);
      const out = { mismatches: 0, foreign: 0, blankCells: 0, cyan: 0, firstMismatch: null };
      // The board's area: from the frame's left edge to its right, rows 25..180.
      for (let sy = 24; sy <= 180; ++sy) {
        for (let sx = 28; sx <= 607; ++sx) {
          const expected = rgb(screen, (sy * 640 + sx) * 4);
          const px = Math.floor(view.x + (sx + 0.5) * view.width / 640);
          const py = Math.floor(view.y + (sy + 0.5) * view.height / 200);
          const got = rgb(seen, (py * image.width + px) * 4);
          if (got !== expected) {
            ++out.mismatches;
            out.firstMismatch = out.firstMismatch || [sx, sy, expected.toString(16), got.toString(16)];
          }
          if (expected === 0x00aaaa) ++out.cyan;
        }
      }
      const left = Math.ceil(view.x + 28 * view.width / 640), right = Math.floor(view.x + 608 * view.width / 640);
      const top = Math.ceil(view.y + 24 * view.height / 200), bottom = Math.floor(view.y + 181 * view.height / 200);
      for (let y = top; y < bottom; ++y) for (let x = left; x < right; ++x) if (!palette.has(rgb(seen, (y * image.width + x) * 4))) ++out.foreign;
      for (let c = 1; c <= 23; ++c) {
        for (let r = 1; r <= 14; ++r) {
          const sx = 30 + 25 * (c - 1) + 1, sy = 25 + 11 * (r - 1) + 1;
          const px = Math.floor(view.x + (sx + 0.5) * view.width / 640), py = Math.floor(view.y + (sy + 0.5) * view.height / 200);
          if (rgb(seen, (py * image.width + px) * 4) === 0x5555ff) ++out.blankCells;
        }
      }
      return out;
    }, shot, view);
    check(result.mismatches === 0, `every board pixel shows its colour where 4:3 puts it (${result.mismatches} differ` +
      (result.firstMismatch ? `, first ${JSON.stringify(result.firstMismatch)}` : '') + ')');
    check(result.foreign === 0, `only palette colours in the shown board area, nothing blurred (${result.foreign} others)`);
    check(result.blankCells > 100, `light-blue blank cells at their places on the screenshot (${result.blankCells})`);
    check(result.cyan > 500, `cyan frame lines on the board (${result.cyan} pixels)`);
  }

  // The coin toss, then a placement by the arrow keys and the space bar.
  l = await press('KeyH', () => true);
  {
    const taken = await page.evaluate(() => window.takenKeys);
    check(JSON.stringify(taken[0]) === '[0,11,0,104,0]', `the key H reaches the game as usage 11, character h (${JSON.stringify(taken)})`);
  }
  l = await waitFor('the human to move with the keyboard', keyboardTurn, 60000);
  {
    const moves = placements(l.rows);
    check(moves.length > 0, `a legal placement on the board (${moves.length})`);
    const move = moves[0];
    let [c, r] = l.boxes[0];
    while (c !== move.cell[0]) {
      l = await press(c < move.cell[0] ? 'ArrowRight' : 'ArrowLeft', keyboardTurn);
      c += c < move.cell[0] ? 1 : -1;
    }
    while (r !== move.cell[1]) {
      l = await press(r < move.cell[1] ? 'ArrowDown' : 'ArrowUp', keyboardTurn);
      r += r < move.cell[1] ? 1 : -1;
    }
    check(l.boxes.length === 1 && l.boxes[0][0] === move.cell[0] && l.boxes[0][1] === move.cell[1],
      `the cursor box went to cell ${move.cell}`);
    await page.keyboard.press('Space');
    check(await seesTurned(move), `keyboard: the piece at ${move.cell} and ${move.turned.length} trapped turned red`);
  }

  // Save at the next turn, then the board as it stood.
  l = await waitFor('the human to move again', keyboardTurn, 60000);

  // The aids: the game hands the page its marks, the page draws them over the
  // canvas only once a switch is on: a gold dot at the centre of every cell
  // where red may place, while the screen's canvas keeps the game's pixels;
  // the page remembers the switch.
  {
    const probe = () => page.evaluate(() => {
      const overlay = document.getElementById('marks');
      const screen = document.getElementById('screen').getContext('2d');
      return Module.zorvanoHost.marks.filter((m) => m[0] === 2).map((m) => {
        const cx = m[1] + m[3] / 2, cy = m[2] + m[4] / 2;
        const shown = overlay
          ? Array.from(overlay.getContext('2d').getImageData(Math.floor(cx * overlay.width / 640),
            Math.floor(cy * overlay.height / 200), 1, 1).data)
          : [0, 0, 0, 0];
        const game = Array.from(screen.getImageData(Math.floor(cx), Math.floor(cy), 1, 1).data);
        return { cell: [(m[1] - 30) / 25 + 1, (m[2] - 25) / 11 + 1], shown, game };
      });
    });
    const legal = placements(l.rows).map((move) => move.cell.join(','));
    let dots = await probe();
    check(dots.map((d) => d.cell.join(',')).join(' ') === legal.join(' ') && legal.length > 0,
      `the game hands the page a mark on each legal cell (${legal.length})`);
    check(dots.every((d) => d.shown[3] === 0), 'with the aids off the page draws no mark');
    await page.click('#aid-legal-cells');
    dots = await probe();
    const gold = (rgba) => rgba[0] === 255 && rgba[1] === 215 && rgba[2] === 0 && rgba[3] === 255;
    check(dots.length > 0 && dots.every((d) => gold(d.shown)),
      `"Legal cells" puts a gold dot on every legal cell (${dots.filter((d) => gold(d.shown)).length} of ${dots.length})`);
    check(dots.every((d) => d.game.join(',') === '85,85,255,255'), "the screen's canvas keeps the game's blank cells");
    check(await page.evaluate(() => JSON.parse(localStorage.getItem('zorvano-aids')).legalCells === true),
      'the page remembers the switch');
    await page.click('#aid-legal-cells');
    dots = await probe();
    check(dots.every((d) => d.shown[3] === 0), '"Legal cells" off takes the dots away');
  }
  const savedRows = l.rows;
  await page.keyboard.press('KeyV');
  await waitFor('the save prompt', (x) => x.waiting === 'input' && !x.messageClear);
  await page.keyboard.press('KeyY');
  l = await waitFor('the turn after the save', keyboardTurn, 30000);
  await page.evaluate(() => Module.zorvanoHost.files.synced());
  const savedBytes = await page.evaluate(() => Array.from(Module.zorvanoHost.files.read('ZORVNO.GM') || []));
  check(savedBytes.length === 373, `the saved game is in the page's storage (${savedBytes.length} bytes)`);

  // The boss key: the text screen, and the tab's title says nothing of the game.
  {
    const title = await page.title();
    await page.keyboard.press('KeyB');
    l = await waitFor('the boss screen', (x) => x.waiting === 'input' && !x.graphics);
    const hidden = await page.title();
    check(hidden === 'C:\\', `over the boss screen the tab's title is ${JSON.stringify(hidden)}`);
    await page.keyboard.press('Space');
    l = await waitFor('the board after the boss screen', keyboardTurn);
    const back = await page.title();
    check(back === title && back === 'Zorvano', `with the board back the title is ${JSON.stringify(back)}`);
  }

  // A shifted letter is its command: Shift+N asks to start over, Shift+N
  // answers no and the turn goes on.
  await page.keyboard.down('Shift');
  await page.keyboard.press('KeyN');
  l = await waitFor('the start-over question after Shift+N', (x) => x.waiting === 'input' && !x.messageClear, 5000)
    .catch((error) => error);
  check(!(l instanceof Error), 'Shift+N asks to start over' + (l instanceof Error ? `: ${l.message}` : ''));
  await page.keyboard.press('KeyN');
  await page.keyboard.up('Shift');
  l = await waitFor('the turn after Shift+N', keyboardTurn, 5000).catch((error) => error);
  check(!(l instanceof Error) && l.rows.join('') === savedRows.join(''),
    'Shift+N answers no: the same board, the human to move' + (l instanceof Error ? `: ${l.message}` : ''));

  // A German layout: the key at the US Y's place prints Z, the one at the US
  // Z's place prints Y. The question goes by the character the layout types.
  {
    const typeOnLayout = async (code, key) => {
      const before = (await look()).inputWaits;
      for (const type of ['keyDown', 'keyUp'])
        await cdp.send('Input.dispatchKeyEvent', { type, code, key, text: type === 'keyDown' ? key : undefined });
      return waitFor(`the game to take ${key} on ${code}`, (x) => x.inputWaits > before || x.ended !== null);
    };
    await page.keyboard.press('KeyQ');
    await waitFor('the quit question', (x) => x.waiting === 'input' && !x.messageClear);
    l = await typeOnLayout('KeyY', 'z');
    check(l.ended === null && !l.messageClear, 'the German Z, at the US Y\'s place, does not answer the quit question');
    l = await typeOnLayout('KeyZ', 'y');
    l = await waitFor('the end of the program', (x) => x.ended !== null, 10000).catch((error) => error);
    check(!(l instanceof Error) && l.ended === 0,
      'the German Y, at the US Z\'s place, answers yes and the program ends with 0' + (l instanceof Error ? `: ${l.message}` : ''));
  }

  // ---- 2. After a reload: the saved game loads the same board --------------------

  await page.reload();
  await play();
  await waitFor('the coin toss after the reload', coinPrompt, 40000);
  await press('KeyH', () => true);
  l = await waitFor('the human to move after the reload', keyboardTurn, 60000);
  await page.keyboard.press('KeyL');
  await waitFor('the load prompt', (x) => x.waiting === 'input' && !x.messageClear);
  await page.keyboard.press('KeyY');
  l = await waitFor('the restored board', (x) => keyboardTurn(x) && x.rows.join('') === savedRows.join(''), 30000)
    .catch((error) => error);
  check(!(l instanceof Error), 'the board after the reload and L, Y is the board that was saved' +
    (l instanceof Error ? `: ${l.message}` : ''));

  // The links: the saved game downloads as it is kept; an upload is kept only
  // when it passes the load's checks, and a damaged one changes nothing.
  {
    const downloads = fs.mkdtempSync(path.join(profile, 'downloads-'));
    await context.setDownloadBehavior({ policy: 'allow', downloadPath: downloads });
    await page.click('#download');
    const downloaded = path.join(downloads, 'ZORVNO.GM');
    for (let waited = 0; waited < 20000 && !fs.existsSync(downloaded); waited += 100) await sleep(100);
    check(fs.existsSync(downloaded) && Buffer.compare(fs.readFileSync(downloaded), Buffer.from(savedBytes)) === 0,
      'the download link gives the saved game byte for byte');

    const upload = async (name, bytes) => {
      const file = path.join(downloads, name);
      fs.writeFileSync(file, bytes);
      const before = await page.evaluate(() => document.getElementById('message').textContent);
      await (await page.$('#upload-file')).uploadFile(file);
      await page.waitForFunction((text) => document.getElementById('message').textContent !== text, {}, before);
      await page.evaluate(() => Module.zorvanoHost.files.synced());
      return page.evaluate(() => ({ message: document.getElementById('message').textContent,
        kept: Array.from(Module.zorvanoHost.files.read('ZORVNO.GM') || []) }));
    };
    const damaged = Buffer.from(savedBytes);
    damaged[5] = 44; // a comma inside a board line would shift its columns
    const refused = await upload('damaged.gm', damaged);
    check(/damaged/.test(refused.message) && Buffer.compare(Buffer.from(refused.kept), Buffer.from(savedBytes)) === 0,
      `a damaged upload is refused and the kept game stays (${refused.message})`);
    await page.evaluate(() => Module.zorvanoHost.files.remove('ZORVNO.GM'));
    const taken = await upload('good.gm', Buffer.from(savedBytes));
    check(/stored/.test(taken.message) && Buffer.compare(Buffer.from(taken.kept), Buffer.from(savedBytes)) === 0,
      `a good upload is kept as ZORVNO.GM (${taken.message})`);
    const gone = await page.waitForFunction(() => document.getElementById('message').textContent === '',
      { timeout: 30000 }).then(() => true, () => false);
    check(gone, 'the message in the bar goes after a few seconds');
    const text = await page.evaluate(() => Module.zorvanoHost.savedGameAccepted(new TextEncoder().encode('hello')));
    check(text === false, 'a text that is no saved game does not pass the checks');
  }

  return { readyMs, beforePlayFiles, rawBytes, gzipBytes, busySeconds, wallSeconds };
}

// ---- 3. Mouse play: no NOMOUSE, a click on a legal cell ------------------------

// and 4. the speaker through an OfflineAudioContext, on the same page.

async function mousePlay(part) {
  const { check, server } = part;
  const url = server.url;
  const page = await desktopPage(part);
  const { waitFor, seesTurned, press, play } = toolsFor(page);

  // A new player's page: no NOMOUSE, so the game plays with the mouse.
  await page.goto(url);
  await play();
  await waitFor('the coin toss in mouse play', coinPrompt, 40000);
  await press('KeyH', () => true);
  let l = await waitFor('the human to move with the mouse', mouseTurn, 60000);
  {
    const moves = placements(l.rows);
    check(moves.length > 0, `a legal placement for the mouse (${moves.length})`);
    const move = moves[0];
    const rect = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
    // The middle of the cell, in screen pixels, then in the page's.
    const sx = 30 + 25 * (move.cell[0] - 1) + 12, sy = 25 + 11 * (move.cell[1] - 1) + 5;
    await page.mouse.click(rect.x + (sx + 0.5) * rect.width / 640, rect.y + (sy + 0.5) * rect.height / 200);
    check(await seesTurned(move), `mouse: the piece at ${move.cell} and ${move.turned.length} trapped turned red`);
  }
  // The right button places as the left one does.
  l = await waitFor('the human to move with the mouse again', mouseTurn, 60000);
  {
    const moves = placements(l.rows);
    check(moves.length > 0, `a legal placement for the right button (${moves.length})`);
    const move = moves[0];
    const rect = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
    const sx = 30 + 25 * (move.cell[0] - 1) + 12, sy = 25 + 11 * (move.cell[1] - 1) + 5;
    await page.mouse.click(rect.x + (sx + 0.5) * rect.width / 640, rect.y + (sy + 0.5) * rect.height / 200,
      { button: 'right' });
    check(await seesTurned(move), `right button: the piece at ${move.cell} and ${move.turned.length} trapped turned red`);
  }

  // ---- 4. The speaker through an OfflineAudioContext: 440 Hz for 10 ticks --------

  {
    const tone = await page.evaluate(async () => {
      const host = Module.zorvanoHost;
      const start = 4800;
      const length = host.samplesOfPit(10 * 65536);
      const audio = new OfflineAudioContext(1, 48000, 48000);
      await host.createSpeaker(audio, [[start, start + length, 440]]);
      const samples = (await audio.startRendering()).getChannelData(0);
      let first = -1, last = -1, before = 0;
      const changes = [];
      let sign = 0;
      for (let i = 0; i < samples.length; ++i) {
        if (samples[i] === 0) continue;
        if (first < 0) first = i;
        last = i;
        if (i < start) ++before;
        const s = samples[i] > 0 ? 1 : -1;
        if (sign !== 0 && s !== sign) changes.push(i);
        sign = s;
      }
      return { start, first, last, before, changes: changes.length, span: changes[changes.length - 1] - changes[0] };
    });
    const frequency = (tone.changes - 1) / 2 / (tone.span / 48000);
    check(Math.abs(frequency / 440 - 1) < 0.005, `the tone's frequency is 440 Hz within 0.5 % (${frequency.toFixed(2)} Hz)`);
    // 10 ticks are 655360 PIT counts: 26364 samples at 48 kHz. The tone's
    // first sample is the middle of its rising edge, 0; the next one sounds.
    check(tone.before === 0 && tone.first === tone.start + 1 && tone.last + 1 - tone.start === 26364,
      `the tone lasts 26364 samples to the sample (from ${tone.start}: first sound ${tone.first}, last ${tone.last})`);
  }
}

// ---- 5. The game's keys as buttons on a phone ---------------------------------

// A phone: 390 x 844 CSS pixels at three device pixels each, touch only.
const phoneView = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
async function openPhone(part) {
  const phone = await part.context.newPage();
  phone.on('pageerror', (error) => errors.push(`${part.name}: phone: ` + error));
  phone.on('console', (message) => {
    if (message.type() === 'error') errors.push(`${part.name}: phone console: ` + message.text());
  });
  await phone.setViewport(phoneView);
  await phone.goto(part.server.url);
  await phone.waitForFunction(() => !document.getElementById('play').disabled, { timeout: 20000 });
  return phone;
}

// After a new viewport: its size in place and two frames on, by when the
// page's resize observer has laid the page out for it.
async function laidOut(phone, width) {
  await phone.waitForFunction((w) => innerWidth === w, { timeout: 10000 }, width);
  await phone.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// Runs in the page: the buttons of the key bar, each with its name, its box
// and whether it lies whole on the screen and clear of the picture; and
// whether anything of the page scrolls.
function keyBar() {
  const view = document.getElementById('view').getBoundingClientRect();
  const box = (r) => ({ x: r.x, y: r.y, width: r.width, height: r.height });
  const overlaps = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  const buttons = [...document.querySelectorAll('#keys button')].map((button) => {
    const r = button.getBoundingClientRect();
    return { name: button.getAttribute('aria-label'), wanted: !!button.closest('#keys-wanted'), ...box(r),
      onScreen: r.x >= 0 && r.y >= 0 && r.right <= innerWidth + 0.01 && r.bottom <= innerHeight + 0.01,
      clear: !overlaps(box(r), box(view)) };
  });
  const root = document.scrollingElement;
  return { shown: !document.getElementById('keys').hidden, buttons, view: box(view),
    devicePixels: view.width * devicePixelRatio, smooth: document.getElementById('screen').classList.contains('smooth'),
    scrolls: root.scrollHeight > innerHeight || root.scrollWidth > innerWidth,
    idle: document.getElementById('keys').classList.contains('idle') };
}

// Every button at least 44 x 44, whole on the screen and off the picture,
// in the order given, and nothing that scrolls: as checks of the part given.
const barFitsFor = (check) => (bar, names, what) => {
  const got = bar.buttons.map((b) => b.name);
  check(bar.shown && JSON.stringify(got) === JSON.stringify(names), `${what}: the buttons ${got.join(' ')}`);
  const bad = bar.buttons.filter((b) => b.width < 44 || b.height < 44 || !b.onScreen || !b.clear);
  check(bad.length === 0 && !bar.scrolls, `${what}: each at least 44 x 44, on the screen, clear of the picture, ` +
    `nothing scrolls (${bad.map((b) => `${b.name} ${b.width.toFixed(0)}x${b.height.toFixed(0)} at ` +
    `${b.x.toFixed(0)},${b.y.toFixed(0)}`).join('; ') || 'all fit'})`);
};

async function tapButton(phone, name) {
  const box = await phone.evaluate((n) => {
    const r = [...document.querySelectorAll('#keys button')].find((b) => b.getAttribute('aria-label') === n)
      .getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  }, name);
  await phone.touchscreen.tap(box.x, box.y);
}

async function tapCell(phone, cell) {
  const rect = await phone.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const sx = 30 + 25 * (cell[0] - 1) + 12, sy = 25 + 11 * (cell[1] - 1) + 5;
  await phone.touchscreen.tap(rect.x + (sx + 0.5) * rect.width / 640, rect.y + (sy + 0.5) * rect.height / 200);
}

const commandNames = ['N', 'Q', 'S', 'T', 'O', 'B', 'V', 'L', 'P'];
const leaving = (on) => on.evaluate(() => {
  const event = new Event('beforeunload', { cancelable: true });
  window.dispatchEvent(event);
  return event.defaultPrevented;
});

// The 8 x 8 glyphs the game prints with, from the console font the build
// embeds, by character: to read the words on the canvas as a player does.
function readFont8(file) {
  const data = zlib.gunzipSync(fs.readFileSync(file));
  if (data[0] !== 0x36 || data[1] !== 0x04 || data[3] !== 8) throw new Error(`${file}: not an 8 x 8 PSF1 font`);
  const count = data[2] & 1 ? 512 : 256;
  const glyphs = {};
  let at = 4 + count * 8;
  for (let glyph = 0; glyph < count; ++glyph) {
    for (let code = data.readUInt16LE(at); code !== 0xffff; at += 2, code = data.readUInt16LE(at)) {
      if (code >= 32 && code <= 126 && !(String.fromCharCode(code) in glyphs))
        glyphs[String.fromCharCode(code)] = [...data.subarray(4 + glyph * 8, 12 + glyph * 8)];
    }
    at += 2;
  }
  return glyphs;
}
const font8 = readFont8('/usr/share/consolefonts/Uni2-VGA8.psf.gz');

// Runs in the page: the text at a text row and column of the graphics
// screen, each 8 x 8 cell matched against the glyphs (ink is any colour but
// the one shown for 0); '~' for a cell that is no character.
function textInPage(glyphs, row, column, length) {
  const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 200).data;
  const dark = (x, y) => {
    const i = (y * 640 + x) * 4;
    return data[i] === 0 && data[i + 1] === 0 && (data[i + 2] === 0 || data[i + 2] === 0xaa);
  };
  let text = '';
  for (let k = 0; k < length; ++k) {
    const left = (column - 1 + k) * 8, top = (row - 1) * 8;
    const rows = [];
    for (let dy = 0; dy < 8; ++dy) {
      let bits = 0;
      for (let dx = 0; dx < 8; ++dx) bits |= (dark(left + dx, top + dy) ? 0 : 1) << (7 - dx);
      rows.push(bits);
    }
    const found = Object.keys(glyphs).find((ch) => glyphs[ch].every((bits, i) => bits === rows[i]));
    text += found === undefined ? '~' : found;
  }
  return text;
}
const textAt = (on, row, column, length) => on.evaluate(textInPage, font8, row, column, length);

// Runs in the page: the document's scroll size and offset against the viewport.
function scrollInPage() {
  const root = document.scrollingElement;
  return { width: root.scrollWidth, height: root.scrollHeight, x: scrollX, y: scrollY, innerWidth, innerHeight };
}

// ---- 5. The game's keys as buttons on a phone, and a phone's whole game ------

async function phoneKeys(part) {
  const { check, server } = part;
  const url = server.url;
  const barFits = barFitsFor(check);
  const { waitFor, seesTurned } = toolsFor(null); // every call names its page

  // The key bar alone: this test tells the page what the game waits for, as
  // the game's own calls will, and plays with the buttons the page shows.
  {
    const phone = await openPhone(part);
    let bar = await phone.evaluate(keyBar);
    check(Math.abs(bar.view.width - 390) < 0.01 && Math.abs(bar.view.height - 292.5) < 0.01 && !bar.scrolls,
      `on the phone the card uses the full width at 4:3 (${bar.view.width} x ${bar.view.height})`);
    const box = await phone.evaluate(() => {
      const r = document.getElementById('play').getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    await phone.touchscreen.tap(box.x, box.y);
    const on = phone;
    let p = await waitFor('the coin toss on the phone', coinPrompt, 40000, on);
    bar = await phone.evaluate(keyBar);
    check(!bar.shown || p.wantedCalls > 0, 'no buttons while the game has said nothing of what it waits for');
    await phone.evaluate(recordKeys);
    await phone.evaluate(() => Module.zorvanoHost.inputWanted('keys', 'HT'));
    bar = await phone.evaluate(keyBar);
    barFits(bar, ['H', 'T'], 'the coin toss');
    check(bar.buttons.every((b) => b.wanted && b.width >= 64 && b.height >= 64), 'the keys waited for are the large ones');
    check(Math.abs(bar.view.width - 390) < 0.01 && bar.devicePixels >= 640 && !bar.smooth,
      `the picture keeps the full width with the buttons under it, ${bar.devicePixels} device pixels across, sharp`);
    check(await leaving(phone) === false, 'before the first turn leaving the page asks nothing');
    await tapButton(phone, 'H');
    // The toss's result plays for seconds with nothing waited for: the game
    // itself says 'none', and the buttons dim while it goes on.
    const dimmed = await phone.waitForFunction(() => document.getElementById('keys').classList.contains('idle'),
      { timeout: 3000 }).then(() => true, () => false);
    check(dimmed, 'while the game goes on the buttons stand dimmed');
    p = await waitFor('the human to move on the phone', mouseTurn, 60000, on);
    const taken = await phone.evaluate(() => window.takenKeys);
    check(JSON.stringify(taken) === '[[0,11,0,104,0]]', `the H button gives the game what the key H gives (${JSON.stringify(taken)})`);
    await phone.evaluate(() => Module.zorvanoHost.inputWanted('turn'));
    barFits(await phone.evaluate(keyBar), commandNames, 'the turn');
    check(await leaving(phone) === true, 'from the first turn after the toss, leaving the page asks first');

    // A tap on a legal cell places there, as a click does.
    {
      const moves = placements(p.rows);
      const move = moves[0];
      await tapCell(phone, move.cell);
      check(move && await seesTurned(move, on), `a tap places: the piece at ${move && move.cell} and its run turned red`);
    }
    p = await waitFor('the human to move again on the phone', mouseTurn, 60000, on);
    const long = await phone.evaluate(() => {
      const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      document.getElementById('screen').dispatchEvent(event);
      const onKey = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      document.querySelector('#keys button').dispatchEvent(onKey);
      const style = getComputedStyle(document.getElementById('view'));
      return { menu: !event.defaultPrevented || !onKey.defaultPrevented, touch: style.touchAction,
        overscroll: getComputedStyle(document.documentElement).overscrollBehaviorY };
    });
    check(!long.menu && long.touch === 'none' && long.overscroll === 'none',
      `a long press opens no menu, the board takes every touch, no pull to refresh (${JSON.stringify(long)})`);

    // Turned to landscape, the game goes on: the buttons beside the picture.
    await phone.setViewport({ ...phoneView, width: 844, height: 390 });
    await laidOut(phone, 844);
    bar = await phone.evaluate(keyBar);
    barFits(bar, commandNames, 'landscape');
    check(bar.devicePixels >= 640 && Math.abs(bar.view.width / bar.view.height - 4 / 3) < 0.01,
      `in landscape the picture stays at 4:3 (${bar.view.width.toFixed(1)} x ${bar.view.height.toFixed(1)})`);
    await phone.evaluate(recordKeys);
    await tapButton(phone, 'B');
    p = await waitFor('the boss screen from the B button', (x) => x.waiting === 'input' && !x.graphics, 10000, on)
      .catch((error) => error);
    check(!(p instanceof Error), 'after turning the phone the B button shows the boss screen');
    await phone.evaluate(() => Module.zorvanoHost.inputWanted('any'));
    barFits(await phone.evaluate(keyBar), ['Space'], 'any key');
    await tapButton(phone, 'Space');
    p = await waitFor('the board back after the Space button', mouseTurn, 10000, on).catch((error) => error);
    check(!(p instanceof Error), 'the Space button takes the boss screen away');
    check(JSON.stringify(await phone.evaluate(() => window.takenKeys)) === '[[0,5,0,98,0],[0,44,0,32,0]]',
      'the B and Space buttons give the game the keys B and Space');

    // The initials: many keys, every one of them on the screen.
    await phone.setViewport(phoneView);
    await laidOut(phone, 390);
    await phone.evaluate(() => Module.zorvanoHost.inputWanted('keys', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ\r'));
    barFits(await phone.evaluate(keyBar), [...'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'Enter'], 'the initials');
    // A key pressed on a keyboard hides the buttons; a touch brings them back.
    await phone.keyboard.press('ShiftLeft');
    const afterKey = (await phone.evaluate(keyBar)).shown;
    await phone.touchscreen.tap(5, 5);
    const afterTouch = (await phone.evaluate(keyBar)).shown;
    check(!afterKey && afterTouch, `a keyboard's key hides the buttons (${!afterKey}), a touch shows them again (${afterTouch})`);
  }
  // One device pixel a CSS pixel: too few of them for the 640 columns, and the
  // picture is smoothed.
  {
    const context = await browser.createBrowserContext();
    const coarse = await context.newPage();
    await coarse.setViewport({ ...phoneView, deviceScaleFactor: 1 });
    await coarse.goto(url);
    await coarse.waitForFunction(() => !document.getElementById('play').disabled, { timeout: 20000 });
    const bar = await coarse.evaluate(keyBar);
    check(bar.smooth && bar.devicePixels === 390, `with ${bar.devicePixels} device pixels across the picture is smoothed`);
    await context.close();
  }
}

async function phoneGame(part) {
  const { check } = part;
  const barFits = barFitsFor(check);
  const { look, waitFor, seesTurned } = toolsFor(null); // every call names its page

  // A whole game on a phone by touch alone, the game saying what it waits for:
  // Play, heads, a placement, the quit question answered no, a prepared game
  // one placement from its end loaded, the last placement, the score saved
  // under initials, the table, and no further game. Every step by a tap.
  {
    const phone = await openPhone(part);
    try {
      const scrolled = [];
      let steps = 0;
      const noScroll = async (what) => {
        ++steps;
        const s = await phone.evaluate(scrollInPage);
        if (s.width !== s.innerWidth || s.height !== s.innerHeight || s.x !== 0 || s.y !== 0)
          scrolled.push(`${what}: ${s.width} x ${s.height} at ${s.x},${s.y} in ${s.innerWidth} x ${s.innerHeight}`);
      };
      // Taps a button, then waits until the game has said what it waits for next.
      const tapThen = async (name, what, test, timeoutMs = 60000) => {
        const before = (await look(phone)).wantedCalls;
        await tapButton(phone, name);
        const p = await waitFor(what, (x) => x.wantedCalls > before && test(x), timeoutMs, phone);
        await noScroll(what);
        return p;
      };
      const wants = (keys) => (x) => x.waiting === 'input' && x.wanted.kind === 'keys' && x.wanted.keys === keys;
      const turn = (x) => mouseTurn(x) && x.wanted.kind === 'turn';

      // One blank cell left, at the top left: red there traps the white piece
      // below it against the red column; every other line from it runs into
      // white up to the edge. The placement fills the board: 14 red, 308 white.
      const prepared = ['B' + 'W'.repeat(22), 'W'.repeat(23), ...Array(12).fill('R' + 'W'.repeat(22))];
      const gameFile = savedGameOf(prepared);
      await phone.evaluate((text) => {
        Module.zorvanoHost.files.write('ZORVNO.GM', new TextEncoder().encode(text));
        return Module.zorvanoHost.files.synced();
      }, gameFile);

      await noScroll('the card');
      const box = await phone.evaluate(() => {
        const r = document.getElementById('play').getBoundingClientRect();
        return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
      });
      await phone.touchscreen.tap(box.x, box.y);
      let p = await waitFor('the coin toss on the phone', (x) => coinPrompt(x) && x.wantedCalls > 0, 40000, phone);
      await noScroll('the coin toss');
      check(p.wanted.kind === 'keys' && p.wanted.keys === 'HT', `the game waits for H or T (${JSON.stringify(p.wanted)})`);
      barFits(await phone.evaluate(keyBar), ['H', 'T'], 'the game\'s coin toss');
      await phone.evaluate(recordKeys);
      p = await tapThen('H', 'the game\'s turn on the phone', turn);
      const heads = (await phone.evaluate(() => window.takenKeys))[0];
      check(JSON.stringify(heads) === '[0,11,0,104,0]', `the H button calls heads: the key H (${JSON.stringify(heads)})`);
      barFits(await phone.evaluate(keyBar), commandNames, 'the game\'s turn');
      check(await leaving(phone) === true, 'in the game\'s turn leaving the page asks first');

      const move = placements(p.rows)[0];
      await tapCell(phone, move.cell);
      check(await seesTurned(move, phone), `the game's turn: a tap places at ${move.cell}`);
      p = await waitFor('the game\'s next turn', turn, 60000, phone);
      await noScroll('the next turn');
      const before = p.rows.join('\n');

      p = await tapThen('Q', 'the quit question', wants('YN'), 10000);
      const question = await textAt(phone, 2, 40, 28);
      check(question === 'DO YOUR WANT TO QUIT (Y/N) ?', `the Q button asks ${JSON.stringify(question)}`);
      barFits(await phone.evaluate(keyBar), ['Y', 'N'], 'the game\'s question');
      p = await tapThen('N', 'the turn after no', turn, 10000);
      check(p.ended === null && p.messageClear && p.rows.join('\n') === before,
        'the N button answers no: the question goes, the same board, the human to move');

      p = await tapThen('L', 'the load question', wants('YN'), 10000);
      const load = await textAt(phone, 2, 40, 35);
      check(load === 'LOAD PREVIOUS GAME FROM DISK (Y/N)?', `the L button asks ${JSON.stringify(load)}`);
      const restored = (x) => x.waiting === 'input' && x.graphics && x.messageClear && x.pointer &&
        x.wanted.kind === 'turn' && x.rows.join('\n') === prepared.join('\n');
      p = await tapThen('Y', 'the prepared game restored', restored)
        .catch((error) => error);
      check(!(p instanceof Error), 'the Y button loads the prepared game one placement from the end' +
        (p instanceof Error ? `: ${p.message}` : ''));

      await tapCell(phone, [1, 1]);
      check(await seesTurned({ cell: [1, 1], turned: [[1, 2]] }, phone), 'a tap on the last blank cell places there');
      p = await waitFor('the score question', wants('YN'), 30000, phone);
      await noScroll('the game over');
      const score = [await textAt(phone, 2, 5, 28), await textAt(phone, 2, 38, 25)];
      check(JSON.stringify(score) === JSON.stringify([' YOU: 14     COMPUTER: 308  ', 'SAVE SCORE TO DISK (Y/N)?']),
        `the board full, the game is over: ${JSON.stringify(score)}`);
      barFits(await phone.evaluate(keyBar), ['Y', 'N'], 'the score question');

      const letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ\r';
      p = await tapThen('Y', 'the initials', wants(letters), 10000);
      const prompt = await textAt(phone, 2, 38, 15);
      check(prompt === 'INPUT INITIALS:', `the Y button asks for the initials (${JSON.stringify(prompt)})`);
      barFits(await phone.evaluate(keyBar), [...'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'Enter'], 'the game\'s initials');
      p = await tapThen('A', 'the second letter', wants(letters), 10000);
      p = await tapThen('B', 'Enter', wants(letters), 10000);
      const typed = await textAt(phone, 2, 54, 2);
      check(typed === 'AB', `the letter buttons type the initials (${JSON.stringify(typed)})`);
      p = await tapThen('Enter', 'the score table', (x) => x.waiting === 'input' && x.wanted.kind === 'any', 10000);
      const table = [await textAt(phone, 7, 11, 50), await textAt(phone, 9, 13, 2), await textAt(phone, 9, 21, 2),
        await textAt(phone, 9, 30, 3), await textAt(phone, 10, 13, 3), await textAt(phone, 21, 26, 26)];
      check(JSON.stringify(table) === JSON.stringify([' PLAYER  SCORE  COMPUTER     DATE     GRID PATTERN', 'AB', '14',
        '308', 'XXX', ' ANY KEY TO RETURN TO GAME']), `the score table shows AB first with 14 to 308 (${JSON.stringify(table)})`);
      const kept = await phone.evaluate(async () => {
        await Module.zorvanoHost.files.synced();
        return new TextDecoder().decode(Module.zorvanoHost.files.read('ZORVANO.SCR') || new Uint8Array());
      });
      check(/^AB,\d\d-\d\d-\d{4},GRID [1-5],14,308\r\n(XXX,00\/00\/00,XXX,0,0\r\n){9}$/.test(kept),
        `the score file holds the game first (${JSON.stringify(kept.split('\r\n')[0])})`);
      barFits(await phone.evaluate(keyBar), ['Space'], 'the score table');

      p = await tapThen('Space', 'another game?', wants('YN'), 10000);
      const another = await textAt(phone, 13, 31, 20);
      check(another === 'ANOTHER GAME (Y/N) ?', `the Space button leaves the table: ${JSON.stringify(another)}`);
      await tapButton(phone, 'N');
      p = await waitFor('the end of the program', (x) => x.ended !== null, 10000, phone);
      await noScroll('the end');
      check(p.ended === 0 && await leaving(phone) === false, 'the N button ends the program; leaving asks nothing');
      check(scrolled.length === 0, `nothing scrolls at any step of the phone game (${scrolled.join('; ') || steps + ' steps'})`);
    } catch (error) {
      check(false, `the phone game by touch went to its end: ${error.message}`);
    }
  }
}

// ---- 6. Served, or not: a page from the file system, a file that fails ------

async function servedOrNot(part) {
  const { check, context, server } = part;
  const url = server.url;

  {
    const local = await context.newPage();
    await local.goto('file://' + path.join(folder, 'index.html'));
    const hint = await local.waitForFunction(() => /served/.test(document.getElementById('card-hint').textContent),
      { timeout: 10000 }).then(() => local.evaluate(() => document.getElementById('card-hint').textContent), () => null);
    check(hint !== null && !/Loading/.test(hint), `from the file system the card says it must be served (${hint})`);
    server.missing.add('zorvano.wasm');
    const broken = await context.newPage();
    await broken.goto(url);
    const failure = await broken.waitForFunction(() => /could not load/.test(document.getElementById('card-hint').textContent),
      { timeout: 20000 }).then(() => broken.evaluate(() => document.getElementById('card-hint').textContent), () => null);
    server.missing.delete('zorvano.wasm');
    check(failure !== null && /wasm/.test(failure), `a file that does not arrive is named on the card (${failure})`);
  }
}

// ---- 7. Installable, and played with the network gone -------------------------

async function offline(part) {
  const { check, server } = part;
  const url = server.url;
  const page = await desktopPage(part);
  const { waitFor, press, play } = toolsFor(page);
  const cdp = await page.target().createCDPSession();
  let l;

  // The first visit, with a game saved in the page's storage that the update must keep.
  await page.goto(url);
  await page.waitForFunction(() => !document.getElementById('play').disabled, { timeout: 20000 });
  const savedBytes = [...Buffer.from(savedGameOf(['B'.repeat(23), ...Array(6).fill('B'.repeat(23)),
    'B'.repeat(10) + 'RW' + 'B'.repeat(11), 'B'.repeat(10) + 'WR' + 'B'.repeat(11), ...Array(5).fill('B'.repeat(23))]))];
  await page.evaluate((bytes) => {
    Module.zorvanoHost.files.write('ZORVNO.GM', new Uint8Array(bytes));
    return Module.zorvanoHost.files.synced();
  }, savedBytes);

  {
    const controlled = await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 })
      .then(() => true, () => false);
    check(controlled, 'after the first visit a service worker serves the page');
    const install = await cdp.send('Page.getInstallabilityErrors');
    const problems = install.installabilityErrors.map((e) => e.errorId);
    check(problems.length === 0, `the page is installable (${problems.join(', ') || 'no installability errors'})`);
    const manifest = await cdp.send('Page.getAppManifest');
    const parsed = JSON.parse(manifest.data || '{}');
    check(manifest.errors.length === 0 && parsed.name === 'Zorvano' && parsed.display === 'standalone',
      `the manifest reads without errors (${manifest.errors.map((e) => e.message).join('; ') || parsed.name})`);
    const cachesBefore = await page.evaluate(() => caches.keys());

    await server.stop();
    const offline = await fetch(url).then(() => 'answered', () => 'no answer');
    await page.reload();
    await play();
    await waitFor('the coin toss with the network gone', coinPrompt, 40000);
    await press('KeyH', () => true);
    l = await waitFor('the human to move with the network gone', mouseTurn, 60000).catch((error) => error);
    check(offline === 'no answer' && !(l instanceof Error), `with the server stopped (${offline}) the page reloads and plays`);

    // A new build: a worker that differs. It takes over with its own cache
    // and leaves the game's folder as it was.
    const workerText = fs.readFileSync(path.join(folder, 'service_worker.js'), 'utf8');
    server.replaced.set('service_worker.js', workerText.replace(/const version = '([^']*)'/, "const version = '$1-next'"));
    await server.restart();
    await page.reload();
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    const cachesAfter = await page.waitForFunction(() => caches.keys().then((k) => k.length === 1 &&
      k[0].endsWith('-next') ? k : null), { timeout: 20000 }).then((h) => h.jsonValue(), () => null);
    await page.reload();
    await page.waitForFunction(() => !document.getElementById('play').disabled, { timeout: 20000 });
    const kept = await page.evaluate(() => Array.from(Module.zorvanoHost.files.read('ZORVNO.GM') || []));
    check(cachesAfter !== null && cachesBefore.length === 1 && Buffer.compare(Buffer.from(kept), Buffer.from(savedBytes)) === 0,
      `a new build's worker replaces the cache (${cachesBefore} to ${cachesAfter}) and the saved game stays`);
    server.replaced.clear();
  }
}

// ---- 8. A game shared as a link -------------------------------------------------

async function sharedLink(part) {
  const { check, context, server } = part;
  const url = server.url;
  const { look, waitFor, seesTurned } = toolsFor(null); // every call names its page

  // A short game recorded on the page (the coin toss and one placement by the
  // keyboard), its link made by zorvano-headless, and the page opened with the
  // link: the replay ends on the board and the scores zorvano-headless reports
  // for the same recording.
  {
    const recorder = await context.newPage();
    await recorder.setViewport({ width: 1280, height: 1024, deviceScaleFactor: 1 });
    recorder.on('pageerror', (error) => errors.push(`${part.name}: recorder: ` + error));
    await recorder.goto(url);
    await recorder.waitForFunction(() => !document.getElementById('play').disabled, { timeout: 20000 });
    // Keyboard play, so that the recording's board follows the arrows alone.
    await recorder.evaluate(() => {
      const box = document.getElementById('keyboard-only');
      if (!box.checked) box.click();
    });
    await recorder.click('#play');
    await waitFor('the coin toss to record', coinPrompt, 40000, recorder);
    await recorder.keyboard.press('KeyH');
    let seen = await waitFor('the recorded turn', keyboardTurn, 60000, recorder);
    const move = placements(seen.rows)[0];
    for (let c = 1; c < move.cell[0]; ++c) await recorder.keyboard.press('ArrowRight');
    for (let r = 1; r < move.cell[1]; ++r) await recorder.keyboard.press('ArrowDown');
    await recorder.keyboard.press('Space');
    check(await seesTurned(move, recorder), `the recorded game: red placed at ${move.cell}`);
    seen = await waitFor('the turn after the recorded placement', keyboardTurn, 60000, recorder);
    const recording = await recorder.evaluate(() => Module.zorvanoShare.recording());
    await recorder.close();
    const lines = recording.split('\n').filter((line) => line.startsWith('at '));
    check(/^clock \d\d:\d\d:\d\d\ndate \d{4}-\d\d-\d\d\nmouse 0\n/.test(recording) && lines.some((line) => / key h$/.test(line)) &&
      lines.some((line) => / key space$/.test(line)), `the page records the game as zorvano --record does (${lines.length} input lines)`);

    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvano-share-'));
    const recordingFile = path.join(work, 'game.txt');
    fs.writeFileSync(recordingFile, recording);
    const link = execFileSync(headlessRunner, ['--share-link', recordingFile], { encoding: 'utf8' }).trim();
    const expected = JSON.parse(execFileSync(headlessRunner, ['--json', '--dir', path.join(work, 'folder'), recordingFile],
      { encoding: 'utf8' }));
    fs.rmSync(work, { recursive: true, force: true });
    check(link.startsWith('index.html#replay=') && /^[A-Za-z0-9_-]+$/.test(link.slice('index.html#replay='.length)),
      `zorvano-headless --share-link makes the link (${link.length} characters for ${recording.length} bytes)`);
    const expectedRows = expected.board.map((row) => row.replace(/L/g, 'X'));

    const viewer = await context.newPage();
    await viewer.setViewport({ width: 1280, height: 1024, deviceScaleFactor: 1 });
    viewer.on('pageerror', (error) => errors.push(`${part.name}: viewer: ` + error));
    await viewer.goto(url + link);
    await viewer.waitForFunction(() => !document.getElementById('play').disabled, { timeout: 20000 });
    const card = await viewer.evaluate(() => document.getElementById('play').textContent);
    const decoded = await viewer.evaluate((fragment) => Module.zorvanoShare.recordingOf(fragment), link.slice('index.html'.length));
    check(decoded === recording, 'the page reads zorvano-headless\'s link back to the recording, byte for byte');
    check(card === 'Watch', `a replay link's card offers to watch (${card})`);
    await viewer.click('#play');
    const note = await viewer.evaluate(() => document.getElementById('replay-note').hidden ? '' :
      document.getElementById('replay-note').textContent);
    check(/^Replay/.test(note), `the bar says it is a replay ("${note}")`);
    await viewer.waitForFunction(() => Module.zorvanoShare.hasPlayedOut, { timeout: 120000 });
    seen = await waitFor('the replay to wait after its last input', (x) => x.waiting === 'input' && boardShown(x), 20000, viewer);
    const count = (letter) => seen.rows.join('').split(letter).length - 1;
    check(JSON.stringify(seen.rows) === JSON.stringify(expectedRows),
      `the replay ends on zorvano-headless's board\n${seen.rows.join('\n')}\nvs\n${expectedRows.join('\n')}`);
    check(count('R') === expected.state.humanScore && count('W') === expected.state.computerScore,
      `the replay's pieces are zorvano-headless's scores (${count('R')}:${count('W')} vs ` +
      `${expected.state.humanScore}:${expected.state.computerScore})`);

    // A key or a tap asks, and reaches no game: Yes opens the page's own game.
    await viewer.keyboard.press('KeyN');
    const asked = await viewer.evaluate(() => !document.getElementById('replay-question').hidden);
    await viewer.click('#keep-watching');
    const box = await viewer.$eval('#screen', (canvas) => { const r = canvas.getBoundingClientRect(); return [r.x + 50, r.y + 50]; });
    await viewer.mouse.click(box[0], box[1]);
    const askedByTap = await viewer.evaluate(() => !document.getElementById('replay-question').hidden);
    const after = await look(viewer);
    check(asked && askedByTap && JSON.stringify(after.rows) === JSON.stringify(seen.rows),
      `a key and a tap during the replay ask for an own game and reach no game (${asked}, ${askedByTap})`);
    // Leaving a replay for an own game asks nothing: a question would hold the
    // page (and this test's click) until answered.
    let leaveAsked = false;
    viewer.on('dialog', async (dialog) => {
      leaveAsked = true;
      await dialog.accept();
    });
    await viewer.click('#own-game');
    await viewer.waitForFunction(() => location.hash === '' && !document.getElementById('play').disabled, { timeout: 20000 });
    check(!leaveAsked, 'leaving the replay for an own game asks nothing');
    check(await viewer.evaluate(() => document.getElementById('play').textContent === 'Play'),
      'Yes opens the page for a game of the player\'s own');
    await viewer.close();
  }
}

// ---- The parts side by side ---------------------------------------------------

// Runs one part in a browser context and on a server of its own, and prints
// its lines together when it ends. A part that stops on an error counts it
// as a failure and leaves the others playing. Chromium holds a page of a
// context made for the test (an incognito one) not installable, so the part
// that asks takes the browser's own context, which no other part uses.
// The first visit measures how fast the page starts: the other parts load
// their pages once it has, so as not to slow that start.
let measured;
const startMeasured = new Promise((resolve) => {
  measured = resolve;
});
async function runPart([name, body, how = 'after the start is measured']) {
  if (how !== 'first') await startMeasured;
  const report = newReport(name);
  const started = Date.now();
  const server = await startServer();
  const context = how === 'in the default context' ? browser.defaultBrowserContext() :
    await browser.createBrowserContext();
  let result = null;
  try {
    result = await body({ name, check: report.check, context, server, measured });
  } catch (error) {
    report.check(false, `the part went to its end: ${error.stack || error}`);
  } finally {
    if (how === 'first') measured();
    if (context !== browser.defaultBrowserContext()) await context.close();
    await server.stop();
  }
  const failed = report.lines.filter((line) => line.startsWith('FAIL')).length;
  console.log(`== ${name}: ${report.lines.length - failed} passed, ${failed} failed, ` +
    `${((Date.now() - started) / 1000).toFixed(1)} s`);
  for (const line of report.lines) console.log(line);
  console.log('');
  return result;
}

const [figures] = await Promise.all([
  ['first visit, a save and a reload', firstVisit, 'first'],
  ['mouse play and the speaker', mousePlay],
  ['the key bar on a phone', phoneKeys],
  ['a game on a phone by touch', phoneGame],
  ['served or not', servedOrNot],
  ['offline, and an update', offline, 'in the default context'],
  ['a game shared as a link', sharedLink],
].map(runPart));

const last = newReport('the whole page');
last.check(errors.length === 0, `the page logged no error${errors.length ? ': ' + errors.join(' | ') : ''}`);
for (const line of last.lines) console.log(line);

await browser.close();
fs.rmSync(profile, { recursive: true, force: true });

console.log('');
console.log('figures (measured, for the note; not judged):');
if (figures) {
  const { readyMs, beforePlayFiles, rawBytes, gzipBytes, busySeconds, wallSeconds } = figures;
  console.log(`  before Play: ${[...new Set(beforePlayFiles)].join(', ')}: ${(rawBytes / 1024).toFixed(1)} KB, ` +
    `${(gzipBytes / 1024).toFixed(1)} KB gzip-compressed (goal < 120 KB)`);
  console.log(`  navigation to the Play card ready: ${readyMs.toFixed(0)} ms (goal < 1000 ms)`);
  console.log(`  main thread busy at the coin toss: ${(busySeconds * 1000).toFixed(1)} ms of ${wallSeconds.toFixed(1)} s, ` +
    `${(100 * busySeconds / wallSeconds).toFixed(3)} % (goal < 1 %)`);
} else {
  console.log('  none: the first visit did not go to its end');
}
console.log('');
if (failures.length > 0) {
  console.log('failed:');
  for (const what of failures) console.log('  ' + what);
  console.log('');
}
console.log(`web: ${passed} passed, ${failures.length} failed`);
process.exit(failures.length === 0 ? 0 : 1);
