// What the page suite and the frame-rate measure share: where the built page and playwright-core
// live, and how the system's headless Chromium is found and started.
import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, "../..");
export const pageDir = process.env.VELMORA_WEB_PAGE ?? path.join(root, "build/web");
const cache = process.env.VELMORA_WEB_CACHE ?? path.join(process.env.HOME ?? tmpdir(), ".cache/velmora/web");
const require = createRequire(path.join(cache, "node", "package.json"));
export const { chromium } = require("playwright-core");

// This machine has no network beyond loopback: keep the browser from trying.
export const BROWSER_ARGS = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];

export function findBrowser() {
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
