// The designer's page: the window's recalculation on every keystroke, its seventeen read-only
// fields, its response plot and its message boxes, over the desktop's own core compiled to
// WebAssembly (biquad-designer.js and .wasm, DesignerEntry.cpp); below the window, the analysis of
// the section its codes make, as the same core's design record holds it.
//
// The plot is drawn pixel by pixel into an ImageData, with the rasterisation of the window's canvas
// (ui/Canvas.cpp at a scale of 1): a line steps along its longer axis with its end point left out,
// a 2-pixel outline lies half outside the rectangle on the left and top and inside it on the right
// and bottom, and nothing is antialiased. The canvas's own paths would blend their edges.
//
// The served page runs under a Content Security Policy with no inline script; the single-file page
// sets window.biquadDesignerWasm (the module's bytes in base64) before this script runs, since a
// page opened from file:// cannot fetch them.
'use strict';

(function () {
  // ---- Colours: the window's palette (Fusion's) and the fixed colours of the plot ------------------
  const clWindow = [255, 255, 255];
  const clWindowText = [0, 0, 0];
  const clOlive = [128, 128, 0];
  const clBlue = [0, 0, 255];
  const clRed = [255, 0, 0];

  // The window's own face at its size (the page's style sheet brings it in). A canvas draws with
  // whatever face is there when it draws, so the page starts once the face has loaded.
  const PlotFont = '11px "Biquad Designer Sans", sans-serif';
  const TextHeight = 13;

  // ---- The canvas: the drawing calls of the window's TCanvas ---------------------------------------

  class PixelCanvas {
    constructor(width, height) {
      this.width = width;
      this.height = height;
      this.image = new ImageData(width, height);
      this.penColor = clWindowText;
      this.penWidth = 1;
      this.brushColor = clWindow;
      this.penPos = [0, 0];
      this.glyphs = null;
    }

    // The pixels x .. x+w-1, y .. y+h-1, clipped to the box.
    fill(x, y, w, h, color) {
      const left = Math.max(x, 0);
      const top = Math.max(y, 0);
      const right = Math.min(x + w, this.width);
      const bottom = Math.min(y + h, this.height);
      const data = this.image.data;
      for (let row = top; row < bottom; ++row) {
        for (let column = left; column < right; ++column) {
          const i = 4 * (row * this.width + column);
          data[i] = color[0];
          data[i + 1] = color[1];
          data[i + 2] = color[2];
          data[i + 3] = 255;
        }
      }
    }

    moveTo(x, y) {
      this.penPos = [x, y];
    }

    // From the current position to (x, y), the end point left out; 1-pixel solid pens only, the
    // only ones the plot draws lines with.
    lineTo(x, y) {
      const [fromX, fromY] = this.penPos;
      this.penPos = [x, y];
      const dx = x - fromX;
      const dy = y - fromY;
      if (dx === 0 && dy === 0) return;
      const xMajor = Math.abs(dx) >= Math.abs(dy);
      const n = xMajor ? Math.abs(dx) : Math.abs(dy);
      const m = xMajor ? Math.abs(dy) : Math.abs(dx);
      const majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
      const minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
      // The first of the n steps whose offset along the shorter axis, round(i * m / n) with halves
      // away from the start, is at least k.
      const ceilDiv = (a, b) => (a >= 0 ? Math.floor((a + b - 1) / b) : -Math.floor(-a / b));
      const firstStep = (k) => (m === 0 ? (k === 0 ? 0 : n) : Math.max(0, ceilDiv(2 * n * k - n, 2 * m)));
      for (let k = 0; k <= m; ++k) {
        const first = firstStep(k);
        const last = Math.min(firstStep(k + 1), n) - 1;
        if (first > last) continue;
        const low = Math.min(majorStep * first, majorStep * last);
        const high = Math.max(majorStep * first, majorStep * last) + 1;
        const minor = minorStep * k;
        if (xMajor) {
          this.fill(fromX + low, fromY + minor, high - low, 1, this.penColor);
        } else {
          this.fill(fromX + minor, fromY + low, 1, high - low, this.penColor);
        }
      }
    }

    // Interior x1..x2-1, y1..y2-1 in the brush colour, then each edge a band of the pen's width,
    // reaching width / 2 pixels outwards on the left and top and inwards on the right and bottom.
    rectangle(x1, y1, x2, y2) {
      if (x2 < x1) [x1, x2] = [x2, x1];
      if (y2 < y1) [y1, y2] = [y2, y1];
      if (x2 === x1 || y2 === y1) return;
      this.fill(x1, y1, x2 - x1, y2 - y1, this.brushColor);
      const w = Math.max(this.penWidth, 1);
      const before = Math.floor(w / 2);
      const left = x1 - before;
      const top = y1 - before;
      const rightBand = x2 - 1 - before;
      const bottomBand = y2 - 1 - before;
      const spanWidth = rightBand + w - left;
      const spanHeight = bottomBand + w - top;
      this.fill(left, top, spanWidth, w, this.penColor);
      this.fill(left, bottomBand, spanWidth, w, this.penColor);
      this.fill(left, top, w, spanHeight, this.penColor);
      this.fill(rightBand, top, w, spanHeight, this.penColor);
    }

    glyphContext() {
      if (this.glyphs === null) {
        const canvas = document.createElement('canvas');
        canvas.width = 200;
        canvas.height = TextHeight;
        this.glyphs = canvas.getContext('2d', { willReadFrequently: true });
      }
      this.glyphs.font = PlotFont;
      return this.glyphs;
    }

    textWidth(text) {
      return Math.round(this.glyphContext().measureText(text).width);
    }

    // The text's cell in the brush colour, then its glyphs in the window-text colour, each pixel
    // either set or not: the browser's glyphs are drawn aside and cut at half coverage.
    textOut(x, y, text) {
      const width = this.textWidth(text);
      this.penPos = [x + width, y];
      this.fill(x, y, width, TextHeight, this.brushColor);
      const context = this.glyphContext();
      context.clearRect(0, 0, context.canvas.width, context.canvas.height);
      context.textBaseline = 'top';
      context.fillStyle = '#000';
      context.fillText(text, 0, 1);
      const glyphs = context.getImageData(0, 0, width, TextHeight).data;
      for (let row = 0; row < TextHeight; ++row) {
        for (let column = 0; column < width; ++column) {
          if (glyphs[4 * (row * width + column) + 3] >= 128) this.fill(x + column, y + row, 1, 1, clWindowText);
        }
      }
    }
  }

  // ---- The plot: frame, dB grid, decade grid, curve, in the window's order -------------------------

  const CurveFirstX = 26;
  const TenHzX = 30;

  function drawPlot(canvas, rows) {
    // Frame.
    canvas.brushColor = clWindow;
    canvas.penColor = clOlive;
    canvas.penWidth = 2;
    canvas.rectangle(1, 1, canvas.width, canvas.height);
    canvas.penWidth = 1;
    // Lines every 2 dB from -10 to +8 dB, blue at 0 dB, each labelled to its left.
    for (let i = 0; i <= 9; ++i) {
      canvas.penColor = i === 5 ? clBlue : clWindowText;
      canvas.moveTo(26, 245 - 25 * i);
      canvas.lineTo(440, 245 - 25 * i);
      const label = String(2 * i - 10);
      canvas.textOut(22 - canvas.textWidth(label), 239 - 25 * i, label);
    }
    // Lines at the decades from 10 Hz to 100 kHz, each labelled centred under it.
    canvas.penColor = clWindowText;
    for (let i = 0, decade = 10; i <= 4; ++i, decade *= 10) {
      canvas.moveTo(TenHzX + 100 * i, 6);
      canvas.lineTo(TenHzX + 100 * i, 260);
      const label = String(decade);
      canvas.textOut(TenHzX - Math.trunc(canvas.textWidth(label) / 2) + 100 * i, 263, label);
    }
    // The curve, as far as the response went: a move to the first column, then a line to each.
    canvas.penColor = clRed;
    rows.forEach((y, i) => (i === 0 ? canvas.moveTo(CurveFirstX, y) : canvas.lineTo(CurveFirstX + i, y)));
  }

  // ---- The core ------------------------------------------------------------------------------------

  class Core {
    constructor(module) {
      this.module = module;
    }

    // The text as UTF-8 in the module's memory, for the length of `use`.
    withTexts(texts, use) {
      const m = this.module;
      const blocks = texts.map((text) => {
        const size = m.lengthBytesUTF8(text);
        const pointer = m._biquad_alloc(size + 1);
        m.stringToUTF8(text, pointer, size + 1);
        return [pointer, size];
      });
      try {
        return use(blocks.flat());
      } finally {
        blocks.forEach(([pointer]) => m._biquad_free(pointer));
      }
    }

    // {inputs, outputs: {Q: "1.000000", ...}, codes, codes_reason, fault, reports}, the JSON of
    // biquad-cli.
    design(texts) {
      return JSON.parse(this.withTexts(texts, (args) => this.module.UTF8ToString(this.module._biquad_design(...args))));
    }

    // {rows: [y, ...], reports, fault} for the design made last.
    plotRows() {
      return JSON.parse(this.module.UTF8ToString(this.module._biquad_plot_rows()));
    }
  }

  // ---- Message boxes: one at a time, in the order the window opens them ----------------------------

  class MessageBoxes {
    constructor(dialog) {
      this.dialog = dialog;
      this.text = dialog.querySelector('#MessageText');
      this.pending = [];
      this.returnFocus = null;
      // From showModal until its close event: a closed box fires that event only in a later task,
      // and the next box must wait for it, or the event would find that box open and skip one.
      this.showing = false;
      dialog.addEventListener('close', () => {
        this.showing = false;
        this.next();
      });
      dialog.querySelector('#MessageOk').addEventListener('click', () => dialog.close());
    }

    show(messages) {
      if (messages.length === 0) return;
      if (!this.busy()) {
        this.returnFocus = document.activeElement;
        // Until the last box is closed and the focus is back: for whoever drives the page from
        // outside, which must not type in between.
        this.dialog.dataset.busy = 'true';
      }
      this.pending.push(...messages);
      if (!this.showing) this.next();
    }

    busy() {
      return this.dialog.dataset.busy === 'true';
    }

    next() {
      if (this.pending.length === 0) {
        if (this.returnFocus) this.returnFocus.focus();
        this.returnFocus = null;
        this.dialog.dataset.busy = 'false';
        return;
      }
      this.text.textContent = this.pending.shift();
      this.showing = true;
      this.dialog.showModal();
    }
  }

  // ---- The coded section: what the processor runs, below the window ------------------------------

  class CodesPanel {
    // The fields are those the page has, each named `codes.NAME` after its member of `codes`.
    constructor(section) {
      this.section = section;
      this.fields = Array.from(section.querySelectorAll('input[id^="codes."]'));
      this.verdict = document.getElementById('CodesVerdict');
      this.reason = document.getElementById('codes_reason');
    }

    // The analysis as biquad-cli's JSON gives it: `codes` (its texts; `stable` as true or false)
    // or null, and then `codes_reason`.
    show(codes, reason) {
      for (const field of this.fields) field.value = codes === null ? '' : String(codes[field.id.slice('codes.'.length)]);
      const unstable = codes !== null && codes.stable === false;
      let verdict = 'No analysis: ';
      if (codes !== null) {
        verdict = unstable ? 'Not stable: a pole on or outside the unit circle.' : 'Stable: both poles inside the unit circle.';
      }
      // The line is a live region: written only when it changes, so that typing is not read out.
      setText(this.verdict, verdict);
      setText(this.reason, codes === null ? reason : '');
      this.section.classList.toggle('unstable', unstable);
    }
  }

  function setText(element, text) {
    if (element.textContent !== text) element.textContent = text;
  }

  // ---- The window ----------------------------------------------------------------------------------

  const InputIds = ['GainDb', 'BW', 'Fc', 'Fs'];

  function start(module) {
    const core = new Core(module);
    const inputs = InputIds.map((id) => document.getElementById(id));
    const bode = document.getElementById('Bode');
    const boxes = new MessageBoxes(document.getElementById('Messages'));
    const codes = new CodesPanel(document.getElementById('Codes'));
    const context = bode.getContext('2d', { willReadFrequently: true });

    function paint() {
      const plot = core.plotRows();
      const canvas = new PixelCanvas(bode.width, bode.height);
      drawPlot(canvas, plot.rows);
      context.putImageData(canvas.image, 0, 0);
      return plot.reports.concat(plot.fault === null ? [] : [plot.fault]);
    }

    // The window's RecalcFilter: the texts reached go into their fields; a run that completes is
    // painted, one that faults leaves the plot as it was. The reports and the fault of the run come
    // first, those of the paint after them.
    function recalcFilter() {
      const design = core.design(inputs.map((input) => input.value));
      for (const [name, text] of Object.entries(design.outputs)) document.getElementById(name).value = text;
      codes.show(design.codes, design.codes_reason);
      const messages = design.reports.concat(design.fault === null ? [] : [design.fault]);
      if (design.fault === null) messages.push(...paint());
      boxes.show(messages);
    }

    inputs.forEach((input) => input.addEventListener('input', recalcFilter));
    recalcFilter();
    inputs[0].focus();
    inputs[0].select();
    document.body.dataset.ready = 'true';
    // For measurements from outside (the page's test): the core as the page calls it.
    window.biquadDesigner = { core, recalcFilter };
  }

  function wasmBytes() {
    const text = atob(window.biquadDesignerWasm);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  const settings = window.biquadDesignerWasm === undefined ? {} : { wasmBinary: wasmBytes() };
  // A face that fails to load leaves the fallback, which is no reason not to start.
  const faceLoaded = document.fonts.load(PlotFont).catch(() => []);
  BiquadDesignerModule(settings).then((module) => faceLoaded.then(() => start(module)), (error) => {
    document.body.dataset.ready = 'failed';
    const boxes = new MessageBoxes(document.getElementById('Messages'));
    boxes.show(['The designer could not start in this browser: ' + error]);
  });
})();
