// Measures the frame rate of the browser build (build/web) in the system's headless Chromium, which
// draws WebGL 2 in software: the autoplay plays the first levels on a canvas of a phone's size and the
// frames the page drew are counted over a stretch of play. Prints the figure; it sets no threshold,
// since it depends on the machine. Run by `make web-fps` after `make web`.
//   VELMORA_FPS_RESOLUTION (default 1080x1920), VELMORA_FPS_SECONDS (default 20)
import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";
import { cpus, loadavg, tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { startServer } from "./server.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const pageDir = process.env.VELMORA_WEB_PAGE ?? path.join(root, "build/web");
const cache = process.env.VELMORA_WEB_CACHE ?? path.join(process.env.HOME ?? tmpdir(), ".cache/velmora/web");
const require = createRequire(path.join(cache, "node", "package.json"));
const { chromium } = require("playwright-core");

const resolution = process.env.VELMORA_FPS_RESOLUTION ?? "1080x1920";
const seconds = Number(process.env.VELMORA_FPS_SECONDS ?? 20);
const [width, height] = resolution.split("x").map(Number);
const TIMEOUT_MS = 120_000;
// Frames left out at the start: shader compiling and the first level's loading.
const WARM_UP_FRAMES = 120;

function findBrowser() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not on PATH; try the next name
    }
  }
  throw new Error("No Chromium found on PATH; set CHROMIUM to its executable");
}

const server = await startServer(pageDir);
const browser = await chromium.launch({
  executablePath: findBrowser(),
  headless: true,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"],
});
try {
  // A phone's screen: the canvas fills a viewport of half its size at two device pixels a CSS pixel.
  const context = await browser.newContext({
    viewport: { width: Math.round(width / 2), height: Math.round(height / 2) }, deviceScaleFactor: 2, hasTouch: true,
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(`${server.url}/?autoplay&win-level&resolution=${resolution}`);
  await page.waitForFunction((n) => window.Module?.state?.frames >= n, WARM_UP_FRAMES, { timeout: TIMEOUT_MS });
  const drawn = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return `${c.width}x${c.height}`;
  });
  const sample = () => page.evaluate(() => ({
    frames: window.Module.state.frames, busy: window.Module.state.busyMs, t: performance.now(),
  }));
  const start = await sample();
  await page.waitForTimeout(seconds * 1000);
  const end = await sample();
  if (errors.length) throw new Error("the page failed: " + errors.join("; "));
  const frames = end.frames - start.frames;
  const fps = frames / ((end.t - start.t) / 1000);
  const work = (end.busy - start.busy) / Math.max(1, frames);
  console.log(`web fps: ${fps.toFixed(1)} frames/s on a ${drawn} canvas over ${seconds} s of autoplay ` +
    `(${work.toFixed(2)} ms of the game's work a frame; ${cpus().length} cores, load ${loadavg()[0].toFixed(1)})`);
  await context.close();
} finally {
  await browser.close();
  await server.close();
}
