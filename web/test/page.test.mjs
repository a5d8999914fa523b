// Plays the browser build (build/web) in the system's headless Chromium: the page loads and shows the
// first level, a tap and the autoplay play it, the canvas shows the HUD and the character, the
// progress survives a reload, and a save the browser's storage refuses is shown to the player. On a phone:
// it installs as an app, plays offline after one visit, is steered by the first finger, holds still
// while hidden and plays in one tab at a time. Run by `make web-test` after `make web`.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { writeFileSync, mkdirSync, mkdtempSync, rmSync, cpSync, readFileSync, appendFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { startServer } from "./server.mjs";
import { root, pageDir, chromium, BROWSER_ARGS, findBrowser } from "./browser.mjs";

const artifacts = process.env.VELMORA_WEB_ARTIFACTS ?? path.join(root, "build/web-test");
const SAVES_KEY = "BriskenSaves";
const LOAD_TIMEOUT_MS = 60_000;

let server;
let browser;

before(async () => {
  server = await startServer(pageDir);
  mkdirSync(artifacts, { recursive: true });
  browser = await chromium.launch({
    executablePath: findBrowser(),
    headless: true,
    args: BROWSER_ARGS,
  });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// The saved progress as the running game reads it, or null before the game runs.
async function storedProgress(page) {
  const text = await page.evaluate((key) => {
    if (!window.Module?.state?.ready) return null;
    window.Module.ccall("velmoraReadStoredText", null, ["string"], [key]);
    return window.Module.storedText;
  }, SAVES_KEY);
  return text ? JSON.parse(text) : null;
}

async function waitForFrames(page, count) {
  await page.waitForFunction((n) => window.Module?.state?.frames >= n, count, { timeout: LOAD_TIMEOUT_MS });
}

// Everything the game holds is saved and written back to the browser's storage, at least `written`
// write-backs without fault.
async function waitForStorage(page, written) {
  await page.waitForFunction((n) => {
    const s = window.Module.storage;
    window.Module.ccall("velmoraReadStoredText", null, ["string"], [""]);
    return !window.Module.storeUnsaved && !s.running && !s.again && s.written >= n;
  }, written, { timeout: LOAD_TIMEOUT_MS });
  assert.equal(await page.evaluate(() => window.Module.storage.failures), 0, "a write-back to the browser's storage failed");
}

// Hides the page as a phone does when the player leaves, at a moment when the game holds nothing
// unsaved and no write-back runs; checked and hidden in one task, so no frame plays in between.
async function hideWhenSaved(page) {
  await page.waitForFunction(() => {
    const s = window.Module.storage;
    window.Module.ccall("velmoraReadStoredText", null, ["string"], [""]);
    if (window.Module.storeUnsaved || s.running || s.again) return false;
    Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
    return true;
  }, null, { timeout: LOAD_TIMEOUT_MS });
}

// The canvas as a person sees it, decoded in the page into RGBA rows.
async function canvasPixels(page, file) {
  const png = await page.locator("#canvas").screenshot({ path: file });
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = "data:image/png;base64," + base64;
    await image.decode();
    const c = document.createElement("canvas");
    c.width = image.width;
    c.height = image.height;
    const g = c.getContext("2d");
    g.drawImage(image, 0, 0);
    return { width: c.width, height: c.height, data: Array.from(g.getImageData(0, 0, c.width, c.height).data) };
  }, png.toString("base64"));
}

// How many pixels in the box (fractions of the canvas) pass `match(r, g, b)`.
function countPixels(picture, box, match) {
  const x0 = Math.floor(box.left * picture.width), x1 = Math.ceil(box.right * picture.width);
  const y0 = Math.floor(box.top * picture.height), y1 = Math.ceil(box.bottom * picture.height);
  let n = 0;
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) {
      const i = (y * picture.width + x) * 4;
      if (match(picture.data[i], picture.data[i + 1], picture.data[i + 2])) n++;
    }
  }
  return n;
}

const HUD_LEVEL = { left: 0.01, right: 0.3, top: 0.01, bottom: 0.07 };    // the "LEVEL n" pill, top left
const HUD_COINS = { left: 0.6, right: 0.99, top: 0.01, bottom: 0.07 };    // the coin pill, icon and number, top right
const CHARACTER = { left: 0.3, right: 0.95, top: 0.42, bottom: 0.7 };     // where the run camera keeps the character
const white = (r, g, b) => r > 230 && g > 230 && b > 230;
const coinYellow = (r, g, b) => r > 230 && g > 180 && g < 230 && b < 80;
// The braid's lit brown: green about half the red, little blue.
const braidBrown = (r, g, b) => r >= 60 && r <= 180 && g >= r * 0.4 && g <= r * 0.7 && b <= r * 0.4 && r - b > 40;
// The character's pink top: strong red, more blue than green (the red gates have more green than blue).
const topPink = (r, g, b) => r > 170 && g < 110 && b > 70 && r - g > 90 && b > g;

// What a shot of the running game shows; gates and obstacles pass in front of the character, so a
// few shots a moment apart are taken until one shows everything.
async function lookAtGame(page, file) {
  let seen;
  for (let shot = 0; shot < 8; shot++) {
    const picture = await canvasPixels(page, file);
    seen = {
      levelLabel: countPixels(picture, HUD_LEVEL, white), coinCounter: countPixels(picture, HUD_COINS, coinYellow),
      braid: countPixels(picture, CHARACTER, braidBrown), top: countPixels(picture, CHARACTER, topPink),
    };
    if (seen.levelLabel > 50 && seen.coinCounter > 50 && seen.braid > 100 && seen.top > 60) return seen;
    await page.waitForTimeout(250);
  }
  return seen;
}

// The autoplay has pressed PLAY and holds the joystick: the level is being played, so the win key counts.
async function autoplaySteers(page) {
  await page.waitForFunction(() => {
    window.Module.ccall("velmoraReadGameState", null, [], []);
    return window.Module.gameState?.stickHeld;
  }, null, { timeout: LOAD_TIMEOUT_MS });
}

async function readProgress(page, condition) {
  await page.waitForFunction((test) => {
    window.Module.ccall("velmoraReadStoredText", null, ["string"], ["BriskenSaves"]);
    return new Function("p", "return " + test)(JSON.parse(window.Module.storedText || "{}"));
  }, condition, { timeout: LOAD_TIMEOUT_MS });
  return storedProgress(page);
}

test("the page plays the first level and keeps the progress across a reload", async () => {
  const context = await browser.newContext({ viewport: { width: 405, height: 720 }, hasTouch: true });
  const page = await context.newPage();
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push("page error: " + e.message));
  try {
    const started = Date.now();
    await page.goto(`${server.url}/?autoplay&win-level`);
    await waitForFrames(page, 1);
    const firstFrameMs = await page.evaluate(() => window.Module.state.firstFrameAt);
    // The first level is up once the game has read or written its progress and drawn a while.
    await waitForFrames(page, 30);
    const fresh = await storedProgress(page);
    assert.ok(fresh, "no progress record after the first level loaded:\n" + log.join("\n"));
    assert.equal(fresh.levelIndex, 0);
    assert.equal(fresh.coins ?? 0, 0, "a fresh browser starts with coins");
    // The level opens at the upgrade screen; the autoplay presses PLAY, and a tap is a finger on the track.
    const canvasBox = await page.locator("#canvas").boundingBox();
    await page.touchscreen.tap(canvasBox.x + canvasBox.width / 2, canvasBox.y + canvasBox.height * 0.8);

    // The autoplay runs the track and picks up coins on the way.
    const playStart = await page.evaluate(() => ({ frames: window.Module.state.frames, busy: window.Module.state.busyMs, t: performance.now() }));
    const collecting = await readProgress(page, "(p.coins ?? 0) > 0");
    const playEnd = await page.evaluate(() => ({ frames: window.Module.state.frames, busy: window.Module.state.busyMs, t: performance.now() }));
    const fps = (playEnd.frames - playStart.frames) / ((playEnd.t - playStart.t) / 1000);
    const frameMs = (playEnd.busy - playStart.busy) / Math.max(1, playEnd.frames - playStart.frames);
    assert.equal(collecting.levelIndex, 0, "the level ended before a coin was picked up");

    const seen = await lookAtGame(page, path.join(artifacts, "autoplay.png"));
    assert.ok(seen.levelLabel > 50, `no level label in the HUD: ${JSON.stringify(seen)}`);
    assert.ok(seen.coinCounter > 50, `no coin counter in the HUD: ${JSON.stringify(seen)}`);
    assert.ok(seen.braid > 100 && seen.top > 60, `no character (braid and top) on the track: ${JSON.stringify(seen)}`);

    // The development key wins the level, so the next one starts and the coins are kept.
    await page.keyboard.press("w");
    const played = await readProgress(page, "p.levelIndex >= 1");
    assert.ok(played.coins >= collecting.coins, `coins were lost on winning: ${JSON.stringify(played)}`);
    // The autoplay plays on into the next level (and may buy an upgrade there): the player leaves the
    // page once all is saved, so that the game holds still at what the browser's storage keeps.
    await hideWhenSaved(page);
    await waitForStorage(page, 1);
    const left = await storedProgress(page);

    // A fresh load without autoplay: what it reads is what the browser's storage kept.
    await page.goto(`${server.url}/`);
    await waitForFrames(page, 5);
    const reloaded = await storedProgress(page);
    assert.equal(reloaded.levelIndex, played.levelIndex, "the level index did not survive the reload");
    assert.equal(reloaded.coins, left.coins, "the coins did not survive the reload");

    const report = {
      firstFrameMs: Math.round(firstFrameMs), loadWallMs: Date.now() - started, autoplayFps: Math.round(fps * 10) / 10,
      frameMs: Math.round(frameMs * 100) / 100, seen, progress: reloaded,
    };
    writeFileSync(path.join(artifacts, "report.json"), JSON.stringify(report, null, 2) + "\n");
    console.log(`web: first frame ${report.firstFrameMs} ms after navigation, autoplay at ${report.autoplayFps} frames/s, ${report.frameMs} ms of work a frame`);
  } catch (e) {
    writeFileSync(path.join(artifacts, "console.log"), log.join("\n") + "\n");
    throw e;
  } finally {
    await context.close();
  }
});

// A browser's storage that refuses to keep the files (full, or blocked): the player is told at once,
// the game plays on, and the next write-back that works keeps everything, so a reload loses nothing.
test("a refused save to the browser's storage is shown until the next one works", async () => {
  const context = await browser.newContext({ viewport: { width: 405, height: 720 }, hasTouch: true });
  const page = await context.newPage();
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  const NOTICE = { left: 0.05, right: 0.95, top: 0.003, bottom: 0.03 };   // the strip across the top
  const noticeDark = (r, g, b) => r < 90 && g < 100 && b < 110;
  const noticeShown = async (name) => {
    const picture = await canvasPixels(page, path.join(artifacts, name));
    const box = (NOTICE.right - NOTICE.left) * picture.width * (NOTICE.bottom - NOTICE.top) * picture.height;
    return countPixels(picture, NOTICE, noticeDark) > 0.5 * box;
  };
  const logged = (text) => page.waitForFunction(() => true).then(async () => {
    const until = Date.now() + LOAD_TIMEOUT_MS;
    while (!log.some((line) => line.includes(text))) {
      if (Date.now() > until) throw new Error(`no "${text}" in the log:\n${log.join("\n")}`);
      await page.waitForTimeout(100);
    }
  });
  try {
    await page.goto(`${server.url}/?autoplay&win-level`);
    await waitForFrames(page, 30);
    await waitForStorage(page, 1);
    assert.equal(await noticeShown("save-before.png"), false, "a notice before anything failed");

    await page.evaluate(() => {
      window.keptSyncfs = FS.syncfs;
      FS.syncfs = (populate, done) => populate ? window.keptSyncfs.call(FS, populate, done)
        : done(new Error("QuotaExceededError: the quota has been exceeded"));
    });
    await autoplaySteers(page);
    await page.keyboard.press("w");
    const won = await readProgress(page, "p.levelIndex >= 1");
    await logged("to the browser's storage failed: QuotaExceededError");
    let shown = false;
    for (let shot = 0; shot < 8 && !shown; shot++) shown = await noticeShown("save-refused.png");
    assert.ok(shown, "no notice while the browser's storage refuses the saves");

    await page.evaluate(() => { FS.syncfs = window.keptSyncfs; });
    await waitForFrames(page, (await page.evaluate(() => window.Module.state.frames)) + 200);
    await page.keyboard.press("w");
    const next = await readProgress(page, `p.levelIndex > ${won.levelIndex}`);
    await logged("to the browser's storage works again");
    let gone = false;
    for (let shot = 0; shot < 8 && !gone; shot++) gone = !(await noticeShown("save-works.png"));
    assert.ok(gone, "the notice stayed after a save worked");

    await page.goto(`${server.url}/`);
    await waitForFrames(page, 5);
    const reloaded = await storedProgress(page);
    assert.equal(reloaded.levelIndex, next.levelIndex, "progress made while the saves were refused was lost");
  } catch (e) {
    writeFileSync(path.join(artifacts, "save-console.log"), log.join("\n") + "\n");
    throw e;
  } finally {
    await context.close();
  }
});

// The game's errors are caught in the browser build as natively, and the page says what went wrong.
test("a bad address shows the game's own error instead of a stalled page", async () => {
  const cases = [
    { query: "?scene=Nope", says: "the first scene 'Nope' could not be loaded" },
    { query: "?seed=abc", says: "--seed" },
  ];
  for (const c of cases) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const thrown = [];
    page.on("pageerror", (e) => thrown.push(e.message));
    try {
      await page.goto(server.url + "/" + c.query);
      await page.waitForFunction((text) => document.getElementById("status").textContent.includes(text), c.says,
        { timeout: LOAD_TIMEOUT_MS });
      assert.ok(await page.isVisible("#status"), `${c.query}: the message is hidden`);
      assert.deepEqual(thrown, [], `${c.query}: uncaught errors in the page`);
    } catch (e) {
      throw new Error(`${c.query}: ${e.message}; the page says: ${await page.textContent("#status")}`);
    } finally {
      await context.close();
    }
  }
});

// What the game reads right now: its clocks and where the on-screen joystick points.
async function gameState(page) {
  return page.evaluate(() => {
    window.Module.ccall("velmoraReadGameState", null, [], []);
    return window.Module.gameState;
  });
}

// Waits until the game has played `count` more frames.
async function playFrames(page, count) {
  const now = await page.evaluate(() => window.Module.state.frames);
  await waitForFrames(page, now + count);
}

// Chromium's own check of the manifest and of what an install needs. A browser profile of its own,
// since a throwaway context counts as incognito, where nothing installs.
test("the page installs as an app: the manifest and the browser's own checks are clean", async () => {
  const profile = mkdtempSync(path.join(tmpdir(), "velmora-profile-"));
  const context = await chromium.launchPersistentContext(profile, { executablePath: findBrowser(), headless: true, args: BROWSER_ARGS });
  try {
    const page = context.pages()[0] ?? await context.newPage();
    await page.goto(`${server.url}/`);
    await waitForFrames(page, 1);
    const cdp = await context.newCDPSession(page);
    const { errors, data } = await cdp.send("Page.getAppManifest", {});
    assert.deepEqual(errors, [], "the manifest has errors");
    const manifest = JSON.parse(data);
    assert.equal(manifest.display, "standalone");
    assert.equal(manifest.orientation, "portrait");
    assert.ok(manifest.name && manifest.short_name && manifest.theme_color && manifest.background_color, data);
    const sizes = manifest.icons.map((i) => i.sizes);
    assert.ok(sizes.includes("192x192") && sizes.includes("512x512"), `icons: ${sizes}`);
    // Each icon is a picture of the size it claims.
    for (const icon of manifest.icons) {
      const size = await page.evaluate(async (src) => {
        const image = new Image();
        image.src = src;
        await image.decode();
        return `${image.naturalWidth}x${image.naturalHeight}`;
      }, icon.src);
      assert.equal(size, icon.sizes, icon.src);
    }
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, [], "the browser would not install the page");
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
});

// After one visit the worker holds the whole page; with the network off a reload still plays the level.
test("after one visit the page plays with the network off", async () => {
  const context = await browser.newContext({ viewport: { width: 405, height: 720 } });
  const page = await context.newPage();
  try {
    const sentBefore = server.sent.length;
    await page.goto(`${server.url}/`);
    await waitForFrames(page, 5);
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The server sends the game compressed to a browser that accepts it.
    const wasm = server.sent.slice(sentBefore).filter((s) => s.name === "/velmora.wasm");
    assert.ok(wasm.length > 0 && wasm.every((s) => s.encoding === "br"), `velmora.wasm went out as ${JSON.stringify(wasm)}`);

    await context.setOffline(true);
    const sentOnline = server.sent.length;
    await page.reload();
    await waitForFrames(page, 30);
    assert.ok(await storedProgress(page), "the level did not start from the cached files");
    assert.equal(server.sent.length, sentOnline, "an offline page reached the server");
    const build = await page.evaluate(() => caches.keys());
    assert.equal(build.length, 1, `caches: ${build}`);
  } finally {
    await context.close();
  }
});

// The first finger steers through the on-screen joystick; a second finger does not take it over, and
// the joystick lets go when the first finger lifts.
test("touch drags sent as a phone sends them steer the character, the first finger only", async () => {
  const context = await browser.newContext({ viewport: { width: 405, height: 720 }, hasTouch: true });
  const page = await context.newPage();
  try {
    await page.goto(`${server.url}/`);
    await waitForFrames(page, 30);
    let box = await page.locator("#canvas").boundingBox();
    const cdp = await context.newCDPSession(page);
    // Fingers as [x, y, id], x and y fractions of the canvas.
    const touch = (type, fingers) => cdp.send("Input.dispatchTouchEvent", {
      type, touchPoints: fingers.map(([x, y, id]) => ({ x: box.x + x * box.width, y: box.y + y * box.height, id })),
    });
    // PLAY on the upgrade screen, then the track. The first tap also asks for the whole screen.
    await touch("touchStart", [[0.5, 0.72, 1]]);   // the middle of PLAY
    await touch("touchEnd", []);
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement, null, { timeout: LOAD_TIMEOUT_MS });
    await playFrames(page, 10);
    box = await page.locator("#canvas").boundingBox();

    await touch("touchStart", [[0.5, 0.8, 1]]);
    for (const x of [0.55, 0.65, 0.8]) {
      await touch("touchMove", [[x, 0.8, 1]]);
      await playFrames(page, 2);
    }
    const right = await gameState(page);
    assert.ok(right.stickHeld && right.stick[0] > 0.9, `a drag to the right: ${JSON.stringify(right)}`);

    await touch("touchStart", [[0.8, 0.8, 1], [0.2, 0.9, 2]]);
    await touch("touchMove", [[0.8, 0.8, 1], [0.05, 0.7, 2]]);
    await playFrames(page, 3);
    const second = await gameState(page);
    assert.ok(second.stickHeld && second.stick[0] > 0.9, `a second finger moved the joystick: ${JSON.stringify(second)}`);

    // The first finger lifts; the second one, still down and moving, does not pick the joystick up.
    await touch("touchEnd", [[0.8, 0.8, 1]]);
    await touch("touchMove", [[0.3, 0.75, 2]]);
    await playFrames(page, 3);
    const lifted = await gameState(page);
    assert.ok(!lifted.stickHeld && lifted.stick[0] === 0, `after the first finger lifted: ${JSON.stringify(lifted)}`);
    await touch("touchEnd", []);
    // Nothing on the page moved under the fingers.
    assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale, String(getSelection())]), [0, 0, 1, ""]);
  } finally {
    await context.close();
  }
});

// A hidden page plays no frames, so neither scaled nor unscaled time moves; shown again, it plays on.
test("a hidden page holds the game still and plays on when shown", async () => {
  const context = await browser.newContext({ viewport: { width: 405, height: 720 } });
  const page = await context.newPage();
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  // Waits for `n` of the browser's own animation frames.
  const browserFrames = (n) => page.evaluate((count) => new Promise((done) => {
    const step = () => (--count <= 0 ? done() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
  try {
    await page.goto(`${server.url}/?autoplay`);
    await waitForFrames(page, 30);
    await setHidden(true);
    const hidden = { frames: await page.evaluate(() => window.Module.state.frames), game: await gameState(page) };
    await browserFrames(20);
    assert.equal(await page.evaluate(() => window.Module.state.frames), hidden.frames, "frames played while hidden");
    assert.deepEqual(await gameState(page), hidden.game, "the game's time moved while hidden");

    await setHidden(false);
    await playFrames(page, 10);
    const shown = await gameState(page);
    assert.ok(shown.unscaledTime > hidden.game.unscaledTime && shown.time > hidden.game.time, "the game did not play on");
  } finally {
    await context.close();
  }
});

// Two tabs would write the same progress over each other: the second says so and starts nothing, and
// it plays once the first one is closed.
test("a second tab is refused and writes nothing until the first closes", async () => {
  const context = await browser.newContext({ viewport: { width: 405, height: 720 } });
  try {
    const first = await context.newPage();
    await first.goto(`${server.url}/`);
    await waitForFrames(first, 5);
    const second = await context.newPage();
    await second.goto(`${server.url}/`);
    await second.waitForFunction(() => window.Module.state.waitingForOtherTab, null, { timeout: LOAD_TIMEOUT_MS });
    assert.equal(await second.textContent("#status"), "Velmora is open in another tab");
    assert.ok(await second.isVisible("#status"), "the refusal is hidden");
    // No game, so no storage mounted and no write-back.
    assert.deepEqual(await second.evaluate(() => ({ ready: window.Module.state.ready, written: window.Module.storage.written,
      game: document.querySelectorAll('script[src^="velmora.js"]').length })), { ready: false, written: 0, game: 0 });

    await first.close();
    await waitForFrames(second, 5);
    assert.ok(await storedProgress(second), "the second tab did not play after the first closed");
  } finally {
    await context.close();
  }
});

// A new build on the server replaces the cached one whole, and only once all of its files are the
// ones it names: a server caught halfway through an upload leaves the page playing the last whole build.
test("a new build replaces the cached one whole, never a mix of two", async () => {
  const site = mkdtempSync(path.join(tmpdir(), "velmora-site-"));
  const sources = mkdtempSync(path.join(tmpdir(), "velmora-web-"));
  cpSync(pageDir, site, { recursive: true, filter: (from) => !/\.(br|gz)$/.test(from) });
  cpSync(path.join(root, "web/sw.js"), path.join(sources, "sw.js"));
  // Each new build differs from the one before in its page.
  let builds = 0;
  const newBuild = () => {
    writeFileSync(path.join(sources, "index.html"), readFileSync(path.join(root, "web/index.html"), "utf8") + `<!-- build ${++builds} -->\n`);
    execFileSync(process.execPath, [path.join(root, "web/tools/build-page.mjs"), site, sources, path.join(root, "assets"), "--uncompressed"]);
    return readFileSync(path.join(site, "sw.js"), "utf8").match(/const BUILD = "(\w+)"/)[1];
  };
  const siteServer = await startServer(site);
  const context = await browser.newContext({ viewport: { width: 405, height: 720 } });
  const page = await context.newPage();
  // The worker has checked for a new build and is done installing whatever it found.
  const settled = () => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    const worker = registration.installing;
    if (worker) await new Promise((done) => worker.addEventListener("statechange", () => worker.state !== "installing" && done()));
    return caches.keys();
  });
  // The builds the page's own files came from.
  const loadedFrom = () => page.evaluate(() => [...new Set(performance.getEntriesByType("resource")
    .map((e) => new URL(e.name)).filter((u) => /^\/velmora\./.test(u.pathname)).map((u) => u.searchParams.get("build")))]);
  try {
    const first = newBuild();
    await page.goto(`${siteServer.url}/`);
    await page.evaluate(() => navigator.serviceWorker.ready);
    assert.deepEqual(await settled(), [`velmora-${first}`]);

    const second = newBuild();
    await page.reload();
    assert.ok((await settled()).includes(`velmora-${second}`), "the new build was not cached");
    await page.reload();
    await waitForFrames(page, 5);
    assert.deepEqual(await loadedFrom(), [second], "the page's files came from more than the new build");

    // The next build's worker is up, but one of its files is still the old one.
    const third = newBuild();
    appendFileSync(path.join(site, "velmora.data"), "half uploaded");
    assert.ok(!(await settled()).includes(`velmora-${third}`), "a build with a file not its own was cached");
    await context.setOffline(true);
    await page.reload();
    await waitForFrames(page, 5);
    assert.deepEqual(await loadedFrom(), [second], "offline, the page did not play the last whole build");
  } finally {
    await context.close();
    await siteServer.close();
    rmSync(site, { recursive: true, force: true });
    rmSync(sources, { recursive: true, force: true });
  }
});

// The canvas is as large as the screen less the notch and the rounded corners allow, and no larger.
test("the canvas fills the screen within the safe-area insets", async () => {
  const cases = [
    { name: "a tall phone: full width, centred between the insets", viewport: { width: 390, height: 844 }, insets: { top: 47, bottom: 34, left: 0, right: 0 } },
    { name: "a short window: full height between the insets", viewport: { width: 390, height: 600 }, insets: { top: 47, bottom: 34, left: 0, right: 0 } },
    { name: "sideways insets", viewport: { width: 844, height: 390 }, insets: { top: 0, bottom: 21, left: 47, right: 47 } },
  ];
  for (const c of cases) {
    const context = await browser.newContext({ viewport: c.viewport, hasTouch: true });
    try {
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: c.insets });
      await page.goto(`${server.url}/`);
      await waitForFrames(page, 1);
      const box = await page.locator("#canvas").boundingBox();
      const safe = { left: c.insets.left, top: c.insets.top, right: c.viewport.width - c.insets.right, bottom: c.viewport.height - c.insets.bottom };
      const near = (a, b) => Math.abs(a - b) < 1;
      const inside = box.x >= safe.left - 0.5 && box.y >= safe.top - 0.5 && box.x + box.width <= safe.right + 0.5 && box.y + box.height <= safe.bottom + 0.5;
      const fills = near(box.width, safe.right - safe.left) || near(box.height, safe.bottom - safe.top);
      const centred = near(box.x + box.width / 2, (safe.left + safe.right) / 2) && near(box.y + box.height / 2, (safe.top + safe.bottom) / 2);
      assert.ok(inside && fills && centred && near(box.width * 16, box.height * 9), `${c.name}: the canvas is at ${JSON.stringify(box)}`);
    } finally {
      await context.close();
    }
  }
});
