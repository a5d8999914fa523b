// Finishes the page after the link: the icons and the manifest, index.html stamped with the build's
// hash and the theme colour, the service worker with every file's content hash, and a gzip and a
// brotli copy of each file for servers that send them precompressed.
//
//   node web/tools/build-page.mjs <page dir> <web source dir> <assets dir> [--uncompressed]
//
// --uncompressed leaves out the compressed copies (and removes old ones), for a quick page.
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync, existsSync, rmSync } from "node:fs";
import path from "node:path";
import { brotliCompressSync, gzipSync, constants } from "node:zlib";
import { drawIcon, encodePng, iconColors } from "./Icon.mjs";

const [pageDir, webDir, assetsDir, ...options] = process.argv.slice(2);
const compress = !options.includes("--uncompressed");
if (!pageDir || !webDir || !assetsDir) {
  console.error("usage: build-page.mjs <page dir> <web source dir> <assets dir>");
  process.exit(2);
}
const GAME_FILES = ["velmora.js", "velmora.wasm", "velmora.data"];
const ICON_SIZES = [192, 512];
const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");
const write = (name, bytes) => writeFileSync(path.join(pageDir, name), bytes);

for (const name of GAME_FILES)
  if (!existsSync(path.join(pageDir, name))) throw new Error(`${name} is missing from ${pageDir}: the link did not write it`);

const colors = iconColors(assetsDir);
const hex = (rgb) => "#" + rgb.map((v) => v.toString(16).padStart(2, "0")).join("");
for (const size of ICON_SIZES) {
  write(`icon-${size}.png`, encodePng(size, drawIcon(size, colors)));
  // A maskable icon is cut to the platform's shape, so it is full-bleed.
  write(`icon-${size}-maskable.png`, encodePng(size, drawIcon(size, colors, colors.top)));
}
const manifest = {
  name: "Velmora", short_name: "Velmora", id: "./", start_url: "./", scope: "./",
  display: "standalone", orientation: "portrait", theme_color: hex(colors.top), background_color: "#000000",
  icons: ICON_SIZES.flatMap((size) => [
    { src: `icon-${size}.png`, sizes: `${size}x${size}`, type: "image/png", purpose: "any" },
    { src: `icon-${size}-maskable.png`, sizes: `${size}x${size}`, type: "image/png", purpose: "maskable" },
  ]),
};
write("manifest.webmanifest", JSON.stringify(manifest, null, 2) + "\n");

// The build's hash covers every file the page loads and the worker itself; the page asks for each file
// under it, so the worker answers one page's requests from one build only. A worker that failed to
// install drops its build's cache, which therefore must never be the cache of a working one.
const pageTemplate = readFileSync(path.join(webDir, "index.html"), "utf8");
const workerTemplate = readFileSync(path.join(webDir, "sw.js"), "utf8");
const served = [...GAME_FILES, "manifest.webmanifest", ...ICON_SIZES.flatMap((s) => [`icon-${s}.png`, `icon-${s}-maskable.png`])];
const hashes = Object.fromEntries(served.map((name) => [name, sha256(readFileSync(path.join(pageDir, name)))]));
const build = sha256(JSON.stringify(hashes) + sha256(pageTemplate) + sha256(workerTemplate)).slice(0, 16);
if (!pageTemplate.includes("__VELMORA_BUILD__")) throw new Error("index.html has no __VELMORA_BUILD__ to stamp");
const page = pageTemplate.replaceAll("__VELMORA_BUILD__", build).replaceAll("__VELMORA_THEME__", manifest.theme_color);
write("index.html", page);
hashes["index.html"] = sha256(page);

if (!workerTemplate.includes("__VELMORA_FILES__")) throw new Error("sw.js has no __VELMORA_FILES__ to fill in");
write("sw.js", workerTemplate.replace("__VELMORA_BUILD__", build).replace("__VELMORA_FILES__", JSON.stringify(hashes)));

// PNGs are compressed already.
for (const name of [...Object.keys(hashes), "sw.js"].filter((n) => !n.endsWith(".png"))) {
  if (!compress) {
    // A server would send an old build's copy in place of the new file.
    for (const suffix of [".gz", ".br"]) rmSync(path.join(pageDir, name + suffix), { force: true });
    continue;
  }
  const bytes = readFileSync(path.join(pageDir, name));
  write(name + ".gz", gzipSync(bytes, { level: 9 }));
  write(name + ".br", brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }));
}
console.log(`page: build ${build}, ${Object.keys(hashes).length} files cached by the worker`);
