// Draws the game's quads: WebGL 2 (or WebGL 1, the same calls) with premultiplied alpha and
// linear filtering, or a 2D canvas where the page gets no GL context that works. A quad is
// QUAD_FLOATS floats: page, alpha, matrix a b c d tx ty (picture to stage), the picture's
// bounds x y w h, its texels on the page x y w h (where each starts: constants.js).
import { QUAD_ALPHA, QUAD_BOUNDS, QUAD_FLOATS, QUAD_MATRIX, QUAD_PAGE, QUAD_TEXELS, STAGE_HEIGHT, STAGE_WIDTH }
  from "./constants.js";

const BARS = [24 / 255, 18 / 255, 14 / 255];  // letterbox bars, as the desktop's

const VERTEX = `
attribute vec2 position; attribute vec2 texel; attribute float alpha;
uniform vec2 frameSize; varying vec2 uv; varying float a;
void main() {
  uv = texel; a = alpha;
  gl_Position = vec4(position.x / frameSize.x * 2.0 - 1.0, 1.0 - position.y / frameSize.y * 2.0, 0.0, 1.0);
}`;
const FRAGMENT = `
precision mediump float; uniform sampler2D pictures; varying vec2 uv; varying float a;
void main() { gl_FragColor = texture2D(pictures, uv) * a; }`;

// Vertex indices are 16-bit, and WebGL 2 always takes index 65535 as a primitive restart: a
// frame of more quads than this is drawn in batches of this many, each batch's vertices found
// by the attributes' offset.
const BATCH = 16383;

class GlRenderer {
  constructor(canvas, gl, version) {
    this.canvas = canvas;
    this.kind = version;
    this.gl = gl;
  }

  // A renderer of the first of `kinds` whose context the canvas gives and whose shaders
  // compile and link; a context that fails is let go, and the next kind tried on a fresh copy
  // of the canvas (one canvas never gives a second kind of context).
  static create(canvas, kinds) {
    const options = { alpha: false, antialias: false, depth: false, stencil: false, premultipliedAlpha: true,
                      preserveDrawingBuffer: false };
    for (const kind of kinds) {
      const gl = canvas.getContext(kind, options);
      if (!gl) continue;
      const r = new GlRenderer(canvas, gl, kind);
      if (r.setUp()) return r;
      const lose = gl.getExtension("WEBGL_lose_context");
      if (lose) lose.loseContext();
      const fresh = canvas.cloneNode(false);
      canvas.replaceWith(fresh);
      canvas = fresh;
    }
    return { canvas };
  }

  // Shaders, buffers and the page textures' table: again after a lost context. False, with the
  // compiler's or linker's words on the console, where the shaders do not build.
  setUp() {
    const gl = this.gl;
    const shader = (type, text) => {
      const s = gl.createShader(type);
      gl.shaderSource(s, text);
      gl.compileShader(s);
      if (!gl.getShaderParameter(s, gl.COMPILE_STATUS) && !gl.isContextLost())
        console.error(`turkey-dinner: ${this.kind} cannot compile a shader: ${gl.getShaderInfoLog(s)}`);
      return s;
    };
    const p = gl.createProgram();
    gl.attachShader(p, shader(gl.VERTEX_SHADER, VERTEX));
    gl.attachShader(p, shader(gl.FRAGMENT_SHADER, FRAGMENT));
    gl.linkProgram(p);
    if (!gl.getProgramParameter(p, gl.LINK_STATUS) && !gl.isContextLost()) {
      console.error(`turkey-dinner: ${this.kind} cannot link the shaders: ${gl.getProgramInfoLog(p)}`);
      return false;
    }
    this.program = p;
    this.where = { position: gl.getAttribLocation(p, "position"), texel: gl.getAttribLocation(p, "texel"),
                   alpha: gl.getAttribLocation(p, "alpha"), frameSize: gl.getUniformLocation(p, "frameSize") };
    this.vertices = gl.createBuffer();
    this.indices = gl.createBuffer();
    this.capacity = 0;
    this.indexed = 0;
    this.pages = [];
    // Pages of 1024: a part-filled last page wastes little; larger pictures get a page of their size.
    this.maxPage = Math.min(1024, gl.getParameter(gl.MAX_TEXTURE_SIZE) || 1024);
    return true;
  }

  grow(quads) {
    if (quads <= this.capacity) return;
    const gl = this.gl;
    this.capacity = Math.max(quads, this.capacity * 2, 256);
    this.data = new Float32Array(this.capacity * 4 * 5);
    const batch = Math.min(this.capacity, BATCH);
    if (batch <= this.indexed) return;
    const idx = new Uint16Array(batch * 6);
    for (let i = 0, v = 0; i < idx.length; i += 6, v += 4) idx.set([v, v + 1, v + 2, v + 2, v + 1, v + 3], i);
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, this.indices);
    gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, idx, gl.STATIC_DRAW);
    this.indexed = batch;
  }

  // Bytes the texture pages hold on the GPU.
  textureBytes() { return this.pages.reduce((n, p) => n + (p ? p.width * p.height * 4 : 0), 0); }

  makePage(page, width, height) {
    const gl = this.gl;
    const t = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, t);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE,
                  new Uint8Array(width * height * 4));
    this.pages[page] = { texture: t, width, height };
  }

  putTexels(page, x, y, width, height, rgba) {
    const gl = this.gl;
    gl.bindTexture(gl.TEXTURE_2D, this.pages[page].texture);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);  // the pixels are premultiplied already
    gl.texSubImage2D(gl.TEXTURE_2D, 0, x, y, width, height, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
  }

  draw(q, count, stage) {
    const gl = this.gl;
    if (gl.isContextLost()) return;
    const w = this.canvas.width, h = this.canvas.height;
    gl.viewport(0, 0, w, h);
    gl.disable(gl.SCISSOR_TEST);
    gl.clearColor(BARS[0], BARS[1], BARS[2], 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    // The stage: black under the pictures, as the headless frames, and nothing drawn past it.
    gl.enable(gl.SCISSOR_TEST);
    gl.scissor(stage.x, h - stage.y - stage.h, stage.w, stage.h);
    gl.clearColor(0, 0, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    if (!count) return;
    this.grow(count);
    const sx = stage.w / STAGE_WIDTH, sy = stage.h / STAGE_HEIGHT, d = this.data;
    for (let i = 0, o = 0; i < count; ++i, o += QUAD_FLOATS) {
      const page = this.pages[q[o + QUAD_PAGE]], m = o + QUAD_MATRIX, b = o + QUAD_BOUNDS, t = o + QUAD_TEXELS;
      const a = q[m], bb = q[m + 1], c = q[m + 2], dd = q[m + 3], tx = q[m + 4], ty = q[m + 5];
      const x0 = q[b], y0 = q[b + 1], x1 = x0 + q[b + 2], y1 = y0 + q[b + 3];
      const u0 = q[t] / page.width, v0 = q[t + 1] / page.height;
      const u1 = u0 + q[t + 2] / page.width, v1 = v0 + q[t + 3] / page.height;
      // The corners in output pixels, written in place (no array per quad or vertex).
      const alpha = q[o + QUAD_ALPHA];
      let at = i * 20;
      for (let k = 0; k < 4; ++k, at += 5) {
        const x = k & 1 ? x1 : x0, y = k & 2 ? y1 : y0;
        d[at] = stage.x + (a * x + c * y + tx) * sx;
        d[at + 1] = stage.y + (bb * x + dd * y + ty) * sy;
        d[at + 2] = k & 1 ? u1 : u0;
        d[at + 3] = k & 2 ? v1 : v0;
        d[at + 4] = alpha;
      }
    }
    gl.useProgram(this.program);
    gl.uniform2f(this.where.frameSize, w, h);
    gl.bindBuffer(gl.ARRAY_BUFFER, this.vertices);
    gl.bufferData(gl.ARRAY_BUFFER, d.subarray(0, count * 20), gl.STREAM_DRAW);
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, this.indices);
    const at = this.where;
    gl.enableVertexAttribArray(at.position);
    gl.enableVertexAttribArray(at.texel);
    gl.enableVertexAttribArray(at.alpha);
    gl.enable(gl.BLEND);
    gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    gl.activeTexture(gl.TEXTURE0);
    // One draw call per run of quads on the same page, at most a batch long.
    for (let first = 0; first < count;) {
      const page = q[first * QUAD_FLOATS + QUAD_PAGE];
      let end = first + 1;
      while (end < count && end - first < BATCH && q[end * QUAD_FLOATS + QUAD_PAGE] === page) ++end;
      const base = first * 80;
      gl.vertexAttribPointer(at.position, 2, gl.FLOAT, false, 20, base);
      gl.vertexAttribPointer(at.texel, 2, gl.FLOAT, false, 20, base + 8);
      gl.vertexAttribPointer(at.alpha, 1, gl.FLOAT, false, 20, base + 16);
      gl.bindTexture(gl.TEXTURE_2D, this.pages[page].texture);
      gl.drawElements(gl.TRIANGLES, (end - first) * 6, gl.UNSIGNED_SHORT, 0);
      first = end;
    }
  }
}

// Without GL: each page is a canvas, each quad one drawImage under its transform.
class CanvasRenderer {
  constructor(canvas) {
    this.canvas = canvas;
    this.kind = "canvas";
    this.ctx = canvas.getContext("2d", { alpha: false });
    this.pages = [];
    this.maxPage = 1024;
  }

  makePage(page, width, height) {
    const c = document.createElement("canvas");
    c.width = width;
    c.height = height;
    this.pages[page] = c;
  }

  putTexels(page, x, y, width, height, rgba) {
    // Canvas pixels are straight alpha: undo the premultiplication.
    const img = new ImageData(width, height);
    const out = img.data;
    for (let i = 0; i < out.length; i += 4) {
      const a = rgba[i + 3];
      if (a === 0) continue;
      const k = a === 255 ? 1 : 255 / a;
      out[i] = rgba[i] * k; out[i + 1] = rgba[i + 1] * k; out[i + 2] = rgba[i + 2] * k; out[i + 3] = a;
    }
    this.pages[page].getContext("2d").putImageData(img, x, y);
  }

  draw(q, count, stage) {
    const g = this.ctx;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalAlpha = 1;
    g.fillStyle = "rgb(24,18,14)";
    g.fillRect(0, 0, this.canvas.width, this.canvas.height);
    g.fillStyle = "#000";
    g.fillRect(stage.x, stage.y, stage.w, stage.h);
    g.save();
    g.beginPath();
    g.rect(stage.x, stage.y, stage.w, stage.h);
    g.clip();
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = "high";
    const sx = stage.w / STAGE_WIDTH, sy = stage.h / STAGE_HEIGHT;
    for (let i = 0; i < count; ++i) {
      const o = i * QUAD_FLOATS, m = o + QUAD_MATRIX, b = o + QUAD_BOUNDS, t = o + QUAD_TEXELS;
      g.globalAlpha = q[o + QUAD_ALPHA];
      g.setTransform(sx * q[m], sy * q[m + 1], sx * q[m + 2], sy * q[m + 3], stage.x + sx * q[m + 4], stage.y + sy * q[m + 5]);
      g.drawImage(this.pages[q[o + QUAD_PAGE]], q[t], q[t + 1], q[t + 2], q[t + 3], q[b], q[b + 1], q[b + 2], q[b + 3]);
    }
    g.restore();
  }
}

// The best renderer the page can have; `prefer` ("webgl2", "webgl", "canvas") is for tests.
// It draws on its `canvas`: `canvas` itself, or the copy that took its place in the page
// where a GL context failed on it.
export function createRenderer(canvas, prefer) {
  const kinds = { webgl2: ["webgl2", "webgl"], webgl: ["webgl"], canvas: [] }[prefer] || ["webgl2", "webgl"];
  const gl = GlRenderer.create(canvas, kinds);
  return gl instanceof GlRenderer ? gl : new CanvasRenderer(gl.canvas);
}

// The house ads' canvas over the game: what the shared ad painter draws, in device pixels.
export class AdCanvas {
  constructor(canvas) {
    this.canvas = canvas;
    this.g = canvas.getContext("2d");
    this.font = getComputedStyle(document.body).fontFamily;
    this.kept = new Map();
  }
  static colour(rgba) {
    return `rgba(${rgba >>> 24},${(rgba >>> 16) & 255},${(rgba >>> 8) & 255},${(rgba & 255) / 255})`;
  }
  resize(w, h) {
    if (this.canvas.width !== w || this.canvas.height !== h) { this.canvas.width = w; this.canvas.height = h; }
  }
  clear() { this.g.clearRect(0, 0, this.canvas.width, this.canvas.height); }
  rect(x, y, w, h, rgba) {
    this.g.fillStyle = AdCanvas.colour(rgba);
    this.g.fillRect(x, y, w, h);
  }
  triangles(corners, rgba) {
    const g = this.g;
    g.fillStyle = AdCanvas.colour(rgba);
    g.beginPath();
    for (let i = 0; i < corners.length; i += 6) {
      g.moveTo(corners[i], corners[i + 1]);
      g.lineTo(corners[i + 2], corners[i + 3]);
      g.lineTo(corners[i + 4], corners[i + 5]);
      g.closePath();
    }
    g.fill();
  }
  // Small opaque pictures (the dressed bars) stretched smoothly over x, y, w, h; each kept,
  // as a canvas, for as long as its version is drawn.
  pixels(version, width, height, rgba, x, y, w, h) {
    let picture = this.kept.get(version);
    if (!picture) {
      picture = document.createElement("canvas");
      picture.width = width;
      picture.height = height;
      picture.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
      this.kept.set(version, picture);
      if (this.kept.size > 8) this.kept.delete(this.kept.keys().next().value);
    }
    this.g.imageSmoothingEnabled = true;
    this.g.drawImage(picture, x, y, w, h);
  }
  setFont(px) { this.g.font = `bold ${px}px ${this.font}`; }
  measure(text, px) {
    this.setFont(px);
    return Math.ceil(this.g.measureText(text).width);
  }
  text(text, px, rgba, cx, cy) {
    const g = this.g;
    this.setFont(px);
    g.fillStyle = AdCanvas.colour(rgba);
    g.textAlign = "center";
    g.textBaseline = "middle";
    // Words run as their first letters' script does (Arabic from the right), the grown-up
    // check's sum left to right on an Arabic page too.
    g.direction = /[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufeff]/.test(text) ? "rtl" : "ltr";
    g.fillText(text, cx, cy);
  }
}
