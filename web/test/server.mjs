// A static file server on 127.0.0.1 (a free port) for the page test; it serves one folder, nothing outside it.
// A file with a brotli (.br) or gzip (.gz) copy beside it is sent compressed to a request that accepts it.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import path from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".webmanifest": "application/manifest+json",
};
// In the order they are preferred.
const ENCODINGS = [{ name: "br", suffix: ".br" }, { name: "gzip", suffix: ".gz" }];

// The encodings a request's Accept-Encoding allows (a q of 0 refuses one).
function accepted(header) {
  const allowed = new Set();
  for (const part of (header ?? "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (name && !(q && Number(q.slice(2)) === 0)) allowed.add(name);
  }
  return allowed;
}

async function readBest(file, acceptEncoding) {
  const allowed = accepted(acceptEncoding);
  for (const e of ENCODINGS) {
    if (!allowed.has(e.name)) continue;
    try {
      return { body: await readFile(file + e.suffix), encoding: e.name };
    } catch {
      // no copy in this encoding; try the next
    }
  }
  return { body: await readFile(file), encoding: null };
}

export function startServer(folder) {
  const rootDir = path.resolve(folder);
  const sent = [];
  const server = createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    const file = path.resolve(rootDir, "." + (name.endsWith("/") ? name + "index.html" : name));
    if (file !== rootDir && !file.startsWith(rootDir + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const { body, encoding } = await readBest(file, req.headers["accept-encoding"]);
      const headers = { "Content-Type": TYPES[path.extname(file)] ?? "application/octet-stream", "Cache-Control": "no-store", "Vary": "Accept-Encoding" };
      if (encoding) headers["Content-Encoding"] = encoding;
      res.writeHead(200, headers);
      res.end(body);
      sent.push({ name, encoding, bytes: body.length });
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}`,
        // What the server sent, file by file, so a test can see what went over the wire.
        sent,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}
