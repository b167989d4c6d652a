// The AudioWorklet's module: the processor that plays the page's sound from its queue, filled
// by audio.js through the node's port. A file of its own (bundled with the queue), not a blob:
// a strict Content-Security-Policy allows it.
import { SAMPLE_RATE } from "./constants.js";
import { FrameQueue } from "./queue.js";

class TdOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = new FrameQueue(SAMPLE_RATE);  // a second of sound
    this.calls = 0;
    this.port.onmessage = (e) => {
      if (e.data.clear) this.queue.clear();
      if (e.data.l) this.queue.push(e.data.l, e.data.r);
    };
  }
  process(inputs, outputs) {
    const out = outputs[0];
    this.queue.pull(out[0], out[1] || out[0]);
    if (++this.calls % 8 === 0) this.port.postMessage(this.queue.size);
    return true;
  }
}
registerProcessor("td-output", TdOutput);
