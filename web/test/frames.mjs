// Lays out a few frames of a Chromium trace per thread: for each thread that works on the page's frames
// (the page's main thread, the GPU process's threads, the compositor), the slices that ran between two
// animation frames, with their start relative to the first animation frame and their length in ms.
// `node web/test/frames.mjs TRACE.json [FRAMES]` reads a trace written by trace.mjs.
import { readFile } from "node:fs/promises";
import { fileURLToPath } from "node:url";

// The slice that starts the game's frame on the page's main thread.
const FRAME_START = "ProxyMain::BeginMainFrame";
// Shorter slices are left out of the layout; their time is still in each thread's total.
const SHORTEST_MS = 0.15;
// The page's main and compositor threads, the GPU process's main (WebGL) and compositing threads, and
// the IO threads that carry the messages between them.
const THREADS = [/^CrRendererMain$/, /^Compositor$/, /^CrGpuMain$/, /^VizCompositorThread$/, /^Chrome_ChildIOThread$/];

// Complete slices per thread from the trace's events: "X" events, and "B"/"E" pairs matched per thread.
function slicesOf(events) {
  const names = new Map();
  const slices = new Map();
  const open = new Map();
  const add = (key, slice) => {
    if (!slices.has(key)) slices.set(key, []);
    slices.get(key).push(slice);
  };
  for (const e of events) {
    const key = `${e.pid}:${e.tid}`;
    if (e.ph === "M" && e.name === "thread_name") names.set(key, e.args.name);
    else if (e.ph === "X") add(key, { name: e.name, ts: e.ts, dur: e.dur ?? 0, depth: 0 });
    else if (e.ph === "B") {
      if (!open.has(key)) open.set(key, []);
      open.get(key).push(e);
    } else if (e.ph === "E") {
      const begin = open.get(key)?.pop();
      if (begin) add(key, { name: begin.name, ts: begin.ts, dur: e.ts - begin.ts, depth: 0 });
    }
  }
  return { names, slices };
}

// Outermost slices only: a slice inside another on the same thread is part of its parent's time.
function outermost(list) {
  const sorted = [...list].sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const out = [];
  let end = -Infinity;
  for (const s of sorted) {
    if (s.ts >= end) {
      out.push({ ...s, inner: [] });
      end = s.ts + s.dur;
    } else out.at(-1).inner.push(s);
  }
  return out;
}

const mean = (values) => values.reduce((a, b) => a + b, 0) / Math.max(1, values.length);
const ms = (us) => us / 1000;

// The stages every frame passes through, averaged over the trace: the page's main frame until it asks
// for the canvas's pixels (the animation frame callback within it), the wait until the GPU process
// starts waiting for the rasteriser, that wait, the read-back after it, and the time from one main
// frame to the next.
function chainOf(byName) {
  const sorted = (name) => (byName.get(name) ?? []).sort((a, b) => a.ts - b.ts);
  const mainFrames = sorted("ProxyMain::BeginMainFrame");
  const callbacks = sorted("FrameRequestCallbackCollection::ExecuteFrameCallbacks");
  const finishes = sorted("ContextVk::finishImpl");
  const submits = sorted("ContextVk::flushAndSubmitCommands");
  const rows = [];
  for (let i = 0; i + 1 < mainFrames.length; ++i) {
    const frame = mainFrames[i];
    const end = frame.ts + frame.dur;
    const read = (byName.get("GLES2::ReadPixels") ?? []).find((r) => r.ts >= frame.ts && r.ts < end && r.dur > 1000);
    const callback = callbacks.find((c) => c.ts >= frame.ts && c.ts < end);
    if (!read || !callback) continue;
    const finish = finishes.find((f) => f.ts >= read.ts && f.ts < read.ts + read.dur);
    if (!finish) continue;
    // The frame's first hand-over to the rasteriser: at the read-back, or earlier when the page submits.
    const submit = submits.find((s) => s.ts >= callback.ts && s.ts < finish.ts + finish.dur) ?? finish;
    rows.push({
      callback: ms(callback.dur), toRead: ms(read.ts - frame.ts), submitBeforeRead: ms(Math.max(0, read.ts - submit.ts)),
      toWait: ms(finish.ts - read.ts), wait: ms(finish.dur), readBack: ms(read.ts + read.dur - finish.ts - finish.dur),
      period: ms(mainFrames[i + 1].ts - frame.ts),
    });
  }
  const avg = (key) => mean(rows.map((r) => r[key])).toFixed(2);
  return `${rows.length} frames, averages in ms: main frame start to canvas read-back ${avg("toRead")} ` +
    `(animation frame callback ${avg("callback")}); first submit to the rasteriser ${avg("submitBeforeRead")} before the read-back; ` +
    `read-back to the GPU process waiting ${avg("toWait")}; waiting for the rasteriser ${avg("wait")}; ` +
    `read-back after it ${avg("readBack")}; main frame to main frame ${avg("period")}`;
}

export function layOutFrames(trace, frames = 3) {
  const events = Array.isArray(trace) ? trace : trace.traceEvents;
  const { names, slices } = slicesOf(events);
  const byName = new Map();
  for (const list of slices.values())
    for (const s of list) {
      if (!byName.has(s.name)) byName.set(s.name, []);
      byName.get(s.name).push(s);
    }
  const main = [...names].find(([key, name]) => name === "CrRendererMain" && slices.get(key)?.some((s) => s.name === FRAME_START));
  if (!main) return "no animation frames in the trace";
  const starts = slices.get(main[0]).filter((s) => s.name === FRAME_START).map((s) => s.ts).sort((a, b) => a - b);
  const gaps = starts.slice(1).map((t, i) => (t - starts[i]) / 1000);
  const first = Math.floor(starts.length / 2);
  const from = starts[first];
  const to = starts[Math.min(starts.length - 1, first + frames)];
  const lines = [chainOf(byName), `${starts.length} main frames, ${mean(gaps).toFixed(2)} ms apart on average; frames from ${first}:`];
  for (const [key, name] of names) {
    if (!THREADS.some((re) => re.test(name))) continue;
    const inWindow = (slices.get(key) ?? []).filter((s) => s.ts + s.dur > from && s.ts < to);
    if (inWindow.length === 0) continue;
    const top = outermost(inWindow);
    const busy = top.reduce((a, s) => a + Math.min(s.ts + s.dur, to) - Math.max(s.ts, from), 0) / 1000;
    lines.push(`${name} (${key}): busy ${busy.toFixed(2)} ms of ${((to - from) / 1000).toFixed(2)}`);
    for (const s of top) {
      if (s.dur / 1000 < SHORTEST_MS) continue;
      const inner = [...new Map(s.inner.filter((i) => i.dur / 1000 >= SHORTEST_MS)
        .map((i) => [i.name, 0])).keys()].slice(0, 6).join(", ");
      lines.push(`  ${((s.ts - from) / 1000).toFixed(2).padStart(8)} +${(s.dur / 1000).toFixed(2).padStart(6)}  ${s.name}` +
        (inner ? `  [${inner}]` : ""));
    }
  }
  return lines.join("\n");
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const trace = JSON.parse(await readFile(process.argv[2], "utf8"));
  console.log(layOutFrames(trace, Number(process.argv[3] ?? 3)));
}
