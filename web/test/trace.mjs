// Records a Chromium trace of the browser build while the autoplay plays on a phone-sized canvas, for
// reading where a frame's time goes across the page's main thread, the GPU process and the compositor.
// Prints a few frames laid out per thread (see frames.mjs) and keeps the whole trace for chrome://tracing.
//   VELMORA_TRACE_FILE (default /tmp/velmora-trace.json), VELMORA_FPS_RESOLUTION (default 1080x1920),
//   VELMORA_TRACE_SECONDS (default 3)
import { writeFile } from "node:fs/promises";
import { startServer } from "./server.mjs";
import { pageDir, chromium, BROWSER_ARGS, findBrowser } from "./browser.mjs";
import { layOutFrames } from "./frames.mjs";

const resolution = process.env.VELMORA_FPS_RESOLUTION ?? "1080x1920";
const seconds = Number(process.env.VELMORA_TRACE_SECONDS ?? 3);
const file = process.env.VELMORA_TRACE_FILE ?? "/tmp/velmora-trace.json";
const [width, height] = resolution.split("x").map(Number);
const WARM_UP_FRAMES = 300;
const CATEGORIES = ["toplevel", "gpu", "viz", "cc", "blink", "benchmark", "disabled-by-default-gpu.service",
  "gpu.angle", "disabled-by-default-devtools.timeline", "disabled-by-default-viz.gpu_composite_time",
  "gpu.capture", "v8", "__metadata"];

const server = await startServer(pageDir);
const browser = await chromium.launch({ executablePath: findBrowser(), headless: true, args: BROWSER_ARGS });
try {
  const context = await browser.newContext({
    viewport: { width: Math.round(width / 2), height: Math.round(height / 2) }, deviceScaleFactor: 2, hasTouch: true,
  });
  const page = await context.newPage();
  await page.goto(`${server.url}/?autoplay&win-level&resolution=${resolution}`);
  await page.waitForFunction((n) => window.Module?.state?.frames >= n, WARM_UP_FRAMES, { timeout: 120_000 });
  await browser.startTracing(page, { categories: CATEGORIES });
  await page.waitForTimeout(seconds * 1000);
  const trace = await browser.stopTracing();
  await writeFile(file, trace);
  console.log(`trace of ${seconds} s written to ${file}`);
  console.log(layOutFrames(JSON.parse(trace.toString())));
  await context.close();
} finally {
  await browser.close();
  await server.close();
}
