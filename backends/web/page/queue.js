// The sound's queue of stereo frames as two float channels, in two places: the AudioWorklet
// (worklet.js) and audio.js's fallback, a ScriptProcessor, play from it.

export class FrameQueue {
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
