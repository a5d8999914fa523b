// Measures the frame rate of the browser build (build/web) in the system's headless Chromium, which
// draws WebGL 2 in software: the autoplay plays the first levels on a canvas of a phone's size and the
// frames the page drew are counted over a stretch of play. Prints the figure; it sets no threshold,
// since it depends on the machine. Run by `make web-fps` after `make web`.
//   VELMORA_FPS_RESOLUTION (default 1080x1920), VELMORA_FPS_SECONDS (default 20),
//   VELMORA_FPS_MSAA (samples a pixel; default: the page's own)
import { cpus, loadavg } from "node:os";
import { startServer } from "./server.mjs";
import { pageDir, chromium, BROWSER_ARGS, findBrowser } from "./browser.mjs";

const resolution = process.env.VELMORA_FPS_RESOLUTION ?? "1080x1920";
const seconds = Number(process.env.VELMORA_FPS_SECONDS ?? 20);
const msaa = process.env.VELMORA_FPS_MSAA;
const [width, height] = resolution.split("x").map(Number);
const TIMEOUT_MS = 120_000;
// Frames left out at the start: shader compiling and the first level's loading.
const WARM_UP_FRAMES = 120;

const server = await startServer(pageDir);
const browser = await chromium.launch({
  executablePath: findBrowser(),
  headless: true,
  args: BROWSER_ARGS,
});
try {
  // A phone's screen: the canvas fills a viewport of half its size at two device pixels a CSS pixel.
  const context = await browser.newContext({
    viewport: { width: Math.round(width / 2), height: Math.round(height / 2) }, deviceScaleFactor: 2, hasTouch: true,
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  const samples = msaa === undefined ? "" : `&msaa=${msaa}`;
  await page.goto(`${server.url}/?autoplay&win-level&resolution=${resolution}${samples}`);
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
  console.log(`web fps: ${fps.toFixed(1)} frames/s on a ${drawn} canvas${msaa === undefined ? "" : `, msaa ${msaa},`} over ${seconds} s of autoplay ` +
    `(${work.toFixed(2)} ms of the game's work a frame; ${cpus().length} cores, load ${loadavg()[0].toFixed(1)})`);
  await context.close();
} finally {
  await browser.close();
  await server.close();
}
