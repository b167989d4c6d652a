// Sound out of the page: the runtime's mixed stereo at its sample rate, handed over each
// animation frame to an AudioWorklet (worklet.js; or, where there is none, a ScriptProcessor)
// that plays it from a queue (queue.js). Browsers allow sound only after a press: start() runs
// inside one. Where sound is refused the game plays on silent, without an error.
import { SAMPLE_RATE } from "./constants.js";
import { FrameQueue } from "./queue.js";

export class AudioOut {
  constructor() {
    this.ctx = null;
    this.queued = 0;    // frames the output holds, as last heard (worklet) or known (fallback)
    this.sent = 0;      // frames sent since then
    this.hidden = false;
    this.running = false;
    this.onRunning = null;
  }

  // Called inside every press or key handler, never only the first: makes the context,
  // resumes one that stopped (suspended, or iOS's "interrupted" after a call or a screen
  // lock), and replaces one that says it runs while its clock stands still.
  async start() {
    try {
      if (this.ctx && this.stalled()) {
        const old = this.ctx;
        this.ctx = null;
        this.send = null;
        old.onstatechange = null;
        this.resuming = null;
        old.close().catch(() => {});
        this.update();
      }
      if (!this.ctx) await this.open();
      // One resume at a time: where there is no sound device, Firefox never settles it, and
      // every press would leave one more call waiting.
      if (this.ctx && this.ctx.state !== "running" && !this.hidden && !this.resuming) {
        const ctx = this.ctx;
        this.resuming = ctx.resume();
        try {
          await this.resuming;
        } finally {
          if (this.ctx === ctx) this.resuming = null;
        }
      }
    } catch {
      // Refused (no device, a policy): the game plays silent.
    }
    this.update();
  }

  // Called every animation frame: notes when the context's clock last moved.
  watch(now) {
    if (!this.ctx || this.ctx.state !== "running" || this.hidden) { this.clockSeen = null; return; }
    const t = this.ctx.currentTime;
    if (!this.clockSeen || this.clockSeen.t !== t) this.clockSeen = { t, at: now };
  }

  // Running by its word, but its clock has not moved for half a second of the page's time.
  stalled() {
    return this.ctx.state === "running" && !this.hidden && !!this.clockSeen &&
           performance.now() - this.clockSeen.at > 500;
  }

  async open() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    const ctx = new Context({ sampleRate: SAMPLE_RATE, latencyHint: "interactive" });
    this.ctx = ctx;
    this.queued = this.sent = 0;
    this.clockSeen = null;
    ctx.onstatechange = () => this.update();
    if (ctx.audioWorklet && window.AudioWorkletNode) {
      try {
        // A file of the page's own, not a blob: a strict Content-Security-Policy allows it.
        await ctx.audioWorklet.addModule("worklet.js");
        const node = new AudioWorkletNode(ctx, "td-output", { numberOfInputs: 0, outputChannelCount: [2] });
        node.port.onmessage = (e) => { this.queued = e.data; this.sent = 0; };
        node.connect(ctx.destination);
        this.send = (l, r, clear) => node.port.postMessage({ l, r, clear }, l ? [l.buffer, r.buffer] : []);
        this.kind = "worklet";
        return;
      } catch {
        // Fall through to the script processor.
      }
    }
    const queue = new FrameQueue(SAMPLE_RATE);
    const node = ctx.createScriptProcessor(1024, 0, 2);
    node.onaudioprocess = (e) => {
      queue.pull(e.outputBuffer.getChannelData(0), e.outputBuffer.getChannelData(1));
      this.queued = queue.size;
      this.sent = 0;
    };
    node.connect(ctx.destination);
    this.kind = "script-processor";
    this.send = (l, r, clear) => {
      if (clear) queue.clear();
      if (l) queue.push(l, r);
    };
  }

  update() {
    // Running once the output node is there too: until then the mixer is not pulled.
    const running = !!this.ctx && !!this.send && this.ctx.state === "running" && !this.hidden;
    if (running !== this.running) {
      this.running = running;
      if (this.onRunning) this.onRunning(running);
    }
  }

  // While the page is hidden the output waits; the game's own sound state does not change.
  setHidden(hidden) {
    this.hidden = hidden;
    if (this.ctx) {
      const p = hidden ? this.ctx.suspend() : this.ctx.resume();
      if (p) p.catch(() => {}).then(() => this.update());
    }
    this.update();
  }

  // While an ad network's interstitial is up the game's sound goes on, unheard.
  setMuted(muted) { this.muted = muted; }

  // Frames the output still holds.
  pending() { return this.queued + this.sent; }

  // Plays `frames` interleaved 16-bit stereo frames after what is queued (after dropping it).
  play(pcm, frames, clear) {
    if (!this.send) return;
    const l = new Float32Array(frames), r = new Float32Array(frames);
    for (let i = 0; i < frames && !this.muted; ++i) {
      l[i] = pcm[2 * i] / 32768;
      r[i] = pcm[2 * i + 1] / 32768;
    }
    if (clear) { this.queued = 0; this.sent = 0; }
    this.sent += frames;
    this.handed = (this.handed || 0) + frames;  // ever, for the browser test
    this.send(frames ? l : null, frames ? r : null, clear);
  }
}
