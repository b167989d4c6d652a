// The sound's queue, in two places from one file: the AudioWorklet's module (it registers
// the processor that plays from the queue) and a script of the page (audio.js's fallback,
// a ScriptProcessor, plays from the same kind of queue).
"use strict";

// A queue of stereo frames as two float channels.
class FrameQueue {
  constructor(capacity) {
    this.l = new Float32Array(capacity);
    this.r = new Float32Array(capacity);
    this.read = 0;
    this.size = 0;
    this.played = 0;
  }
  clear() { this.size = 0; }
  push(l, r) {
    const cap = this.l.length;
    for (let i = 0; i < l.length; ++i) {
      if (this.size === cap) { this.read = (this.read + 1) % cap; --this.size; }  // drop the oldest
      const at = (this.read + this.size) % cap;
      this.l[at] = l[i];
      this.r[at] = r[i];
      ++this.size;
    }
  }
  // Fills both outputs, with silence where the queue runs dry.
  pull(outL, outR) {
    const cap = this.l.length;
    for (let i = 0; i < outL.length; ++i) {
      if (this.size > 0) {
        outL[i] = this.l[this.read];
        outR[i] = this.r[this.read];
        this.read = (this.read + 1) % cap;
        --this.size;
        ++this.played;
      } else {
        outL[i] = outR[i] = 0;
      }
    }
  }
}

if (typeof AudioWorkletProcessor === "function") {
  class TdOutput extends AudioWorkletProcessor {
    constructor() {
      super();
      this.queue = new FrameQueue(44100);
      this.port.onmessage = (e) => {
        if (e.data.clear) this.queue.clear();
        if (e.data.l) this.queue.push(e.data.l, e.data.r);
      };
    }
    process(inputs, outputs) {
      const out = outputs[0];
      this.queue.pull(out[0], out[1] || out[0]);
      if ((this.calls = (this.calls || 0) + 1) % 8 === 0) this.port.postMessage(this.queue.size);
      return true;
    }
  }
  registerProcessor("td-output", TdOutput);
}
