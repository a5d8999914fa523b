// The app icon, drawn from the character's own colours as the prefabs give them: the braid hanging
// down a pink top, with a coin beside it. Shapes are signed distances, sampled 3 × 3 per pixel so the
// edges are smooth at every size. Everything sits inside the middle 80 %, so a maskable crop keeps it.
import { readFileSync } from "node:fs";
import path from "node:path";
import { deflateSync } from "node:zlib";

// The colour of the renderer on the object `id` in a prefab file, as [r, g, b] in 0–255.
export function prefabColor(file, id) {
  const prefab = JSON.parse(readFileSync(file, "utf8"));
  const object = (prefab.objects ?? []).find((o) => o.id === id);
  const color = object?.components?.map((c) => c.fields?.color).find((c) => c !== undefined);
  if (color === undefined) throw new Error(`${file}: no object "${id}" with a colour`);
  if (typeof color === "string" && /^#[0-9a-f]{6}$/i.test(color))
    return [1, 3, 5].map((i) => parseInt(color.slice(i, i + 2), 16));
  if (Array.isArray(color) && color.length >= 3) return color.slice(0, 3).map((v) => Math.round(255 * v));
  throw new Error(`${file}: object "${id}" has a colour that is neither "#rrggbb" nor [r, g, b]: ${JSON.stringify(color)}`);
}

export function iconColors(assetsDir) {
  const player = path.join(assetsDir, "Prefabs/Player.json");
  const money = path.join(assetsDir, "Prefabs/Money.json");
  return {
    top: prefabColor(player, "torso"), skin: prefabColor(player, "head"), hair: prefabColor(player, "hairCap"),
    braid: prefabColor(player, "braid"), strand: prefabColor(player, "strandC"),
    coin: prefabColor(money, "coin"), coinFace: prefabColor(money, "face"),
  };
}

const circle = (cx, cy, r) => (x, y) => Math.hypot(x - cx, y - cy) - r;
const ellipse = (cx, cy, rx, ry) => (x, y) => (Math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * Math.min(rx, ry);

// The shapes back to front, in a unit square (y down); each is a distance and a colour.
function iconShapes(c) {
  const shade = (rgb, k) => rgb.map((v) => Math.min(255, Math.round(v * k)));
  const shapes = [];
  shapes.push({ d: circle(0.5, 0.5, 0.4), color: shade(c.top, 1) });
  shapes.push({ d: circle(0.42, 0.3, 0.15), color: c.skin });
  shapes.push({ d: (x, y) => Math.max(circle(0.42, 0.3, 0.155)(x, y), y - 0.27), color: c.hair });
  // The braid: plaits that swing to the right as they fall, each with a lighter strand across it.
  const PLAITS = 7;
  for (let i = 0; i < PLAITS; i++) {
    const t = i / (PLAITS - 1);
    const cx = 0.52 + 0.12 * Math.sin(t * 2.2), cy = 0.36 + 0.065 * i, r = 0.07 - 0.025 * t;
    shapes.push({ d: ellipse(cx, cy, r, r * 0.8), color: c.braid });
    shapes.push({ d: ellipse(cx + r * 0.15, cy - r * 0.2, r * 0.6, r * 0.3), color: c.strand });
  }
  // The tuft below the last plait.
  shapes.push({ d: ellipse(0.62, 0.81, 0.03, 0.05), color: c.hair });
  shapes.push({ d: circle(0.31, 0.66, 0.105), color: c.coin });
  shapes.push({ d: circle(0.31, 0.66, 0.07), color: c.coinFace });
  return shapes;
}

// RGBA pixels of the icon at `size` × `size`; outside the round badge it is transparent.
export function drawIcon(size, colors, background = null) {
  const shapes = iconShapes(colors);
  const pixels = Buffer.alloc(size * size * 4);
  const SAMPLES = 3;
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      let r = 0, g = 0, b = 0, a = 0;
      for (let sy = 0; sy < SAMPLES; sy++) {
        for (let sx = 0; sx < SAMPLES; sx++) {
          const x = (px + (sx + 0.5) / SAMPLES) / size, y = (py + (sy + 0.5) / SAMPLES) / size;
          let color = background;
          for (const s of shapes) if (s.d(x, y) <= 0) color = s.color;
          if (!color) continue;
          r += color[0]; g += color[1]; b += color[2]; a += 255;
        }
      }
      const n = SAMPLES * SAMPLES, i = (py * size + px) * 4, covered = a / 255;
      if (covered > 0) { pixels[i] = r / covered; pixels[i + 1] = g / covered; pixels[i + 2] = b / covered; }
      pixels[i + 3] = a / n;
    }
  }
  return pixels;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "latin1");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// An 8-bit RGBA PNG of square `pixels`.
export function encodePng(size, pixels) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;   // bits per channel
  header[9] = 6;   // RGBA
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) pixels.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", header),
    chunk("IDAT", deflateSync(rows, { level: 9 })), chunk("IEND", Buffer.alloc(0))]);
}
