// The frame on the canvas. The game's RGB565 pixels go as they are into a
// WebGL texture (UNSIGNED_SHORT_5_6_5), uploaded once per shown frame and
// drawn one texel to one canvas pixel with nearest sampling; the page scales
// the 240 x 320 canvas by a whole number, pixelated. Where WebGL is missing
// the 2D canvas takes the frame as RGBA, which the module converts.
const W = 240, H = 320;

const VERTEX = `
attribute vec2 corner;
varying vec2 at;
void main() {
  // Texture row 0 is the display's top row.
  at = vec2(corner.x * 0.5 + 0.5, 0.5 - corner.y * 0.5);
  gl_Position = vec4(corner, 0.0, 1.0);
}`;
const FRAGMENT = `
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D frame;
varying vec2 at;
void main() { gl_FragColor = texture2D(frame, at); }`;

function webgl(canvas) {
  // Every frame is drawn whole, so the drawing buffer need not be kept once
  // shown (keeping it costs a copy of it at every frame). Desynchronized:
  // where the browser offers it, the canvas reaches the screen without
  // waiting for the page's next frame.
  const options = {alpha: false, antialias: false, depth: false, stencil: false, premultipliedAlpha: false,
                   preserveDrawingBuffer: false, powerPreference: 'low-power', desynchronized: true};
  const gl = canvas.getContext('webgl', options);
  if (!gl) return null;
  let texture = null, last = null;

  function compile(type, source) {
    const s = gl.createShader(type);
    gl.shaderSource(s, source);
    gl.compileShader(s);
    return s;
  }
  function setUp() {
    const program = gl.createProgram();
    gl.attachShader(program, compile(gl.VERTEX_SHADER, VERTEX));
    gl.attachShader(program, compile(gl.FRAGMENT_SHADER, FRAGMENT));
    gl.bindAttribLocation(program, 0, 'corner');
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return false;
    gl.useProgram(program);
    // One triangle over the whole canvas.
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 2);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB, W, H, 0, gl.RGB, gl.UNSIGNED_SHORT_5_6_5, null);
    gl.viewport(0, 0, W, H);
    prime();
    return true;
  }
  // The GPU builds a program's pipeline at its first draw, and the page
  // waits for that draw when it puts the canvas on screen (where the page is
  // composited in software it reads every drawn frame back). So the program
  // draws once now, into a texture of its own that is never shown: the
  // pipeline is built while the module loads, not in the first frame's task.
  function prime() {
    const target = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, target);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, W, H, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    const framebuffer = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, target, 0);
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.drawArrays(gl.TRIANGLES, 0, 3);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.deleteFramebuffer(framebuffer);
    gl.deleteTexture(target);
    gl.flush();
  }
  if (!setUp()) return null;

  // The first frame is uploaded at once but drawn at the next animation
  // frame: drawing is what makes the page wait for the GPU when it shows
  // the canvas, and the task of the first frame is also the one that starts
  // the game.
  let drawn = false, drawing = false;
  function draw(pixels) {
    if (gl.isContextLost()) return;
    gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, W, H, gl.RGB, gl.UNSIGNED_SHORT_5_6_5, pixels);
    if (drawn) {
      gl.drawArrays(gl.TRIANGLES, 0, 3);
    } else if (!drawing) {
      drawing = true;
      requestAnimationFrame(() => {
        drawn = true;
        if (!gl.isContextLost()) gl.drawArrays(gl.TRIANGLES, 0, 3);
      });
    }
  }
  // A lost context (the GPU reset, too many pages) comes back empty: set up
  // again and show the last frame.
  canvas.addEventListener('webglcontextlost', (e) => e.preventDefault());
  canvas.addEventListener('webglcontextrestored', () => {
    if (setUp() && last) draw(last);
  });
  return {
    kind: 'webgl',
    show(pixels) {
      last = pixels;
      draw(pixels);
    },
  };
}

function canvas2d(canvas, rgba) {
  const context = canvas.getContext('2d', {alpha: false, desynchronized: true});
  let image = null;
  return {
    kind: '2d',
    show() {
      const pixels = rgba();
      if (!image || image.data.buffer !== pixels.buffer || image.data.byteOffset !== pixels.byteOffset)
        image = new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, W * H * 4), W, H);
      context.putImageData(image, 0, 0);
    },
  };
}

// The picture for a canvas: show(rgb565) puts a frame on it (a Uint16Array
// of 240 x 320 pixels); rgba() gives the 2D fallback the same frame as RGBA.
export function createPicture(canvas, {allowWebGL = true, rgba}) {
  return (allowWebGL && webgl(canvas)) || canvas2d(canvas, rgba);
}
