// Runs before the program, in its scope: the saved picture made again with the browser's own deflate,
// in a worker, so the page's thread never waits for it. The program writes its PNG with the small
// deflate of its own (picture/png_encoder_own.cpp; the page's build has no zlib), about two and a half
// times the bytes of a real deflate. The worker reads its pixels, filters each row as libpng chooses,
// compresses them with the browser's deflate stream, reads that file back the same way and gives it
// only when it holds exactly the same pixels. Anything else (no worker, no compression stream, any
// error, no answer in 10 s) keeps the program's own file, so a save never loses its picture.

function splinoraPngWorkerMain() {
  // The pixels of an 8-bit, non-interlaced RGB or RGBA PNG as RGBA rows, or null for any other.
  async function pixelsOf(png) {
    const view = new DataView(png.buffer, png.byteOffset, png.byteLength);
    const signature = [137, 80, 78, 71, 13, 10, 26, 10];
    if (png.length < 8 || signature.some((b, i) => png[i] !== b)) return null;
    let width = 0, height = 0, channels = 0;
    const compressed = [];
    for (let at = 8; at + 12 <= png.length;) {
      const length = view.getUint32(at);
      const type = String.fromCharCode(png[at + 4], png[at + 5], png[at + 6], png[at + 7]);
      if (at + 12 + length > png.length) return null;
      const data = png.subarray(at + 8, at + 8 + length);
      if (type === 'IHDR') {
        width = view.getUint32(at + 8);
        height = view.getUint32(at + 12);
        const depth = data[8], colour = data[9], interlace = data[12];
        if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6)) return null;
        channels = colour === 2 ? 3 : 4;
      } else if (type === 'IDAT') {
        compressed.push(data);
      } else if (type === 'IEND') {
        break;
      }
      at += 12 + length;
    }
    if (!channels || width <= 0 || height <= 0 || width * height > 64 * 1024 * 1024) return null;
    const stream = new Blob(compressed).stream().pipeThrough(new DecompressionStream('deflate'));
    const raw = new Uint8Array(await new Response(stream).arrayBuffer());
    const stride = width * channels;
    if (raw.length !== height * (stride + 1)) return null;
    const rgba = new Uint8ClampedArray(width * height * 4);
    let previous = new Uint8Array(stride);
    for (let y = 0; y < height; ++y) {
      const filter = raw[y * (stride + 1)];
      const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
      for (let i = 0; i < stride; ++i) {
        const left = i >= channels ? row[i - channels] : 0;
        const up = previous[i];
        const corner = i >= channels ? previous[i - channels] : 0;
        let add;
        switch (filter) {
          case 0: add = 0; break;
          case 1: add = left; break;
          case 2: add = up; break;
          case 3: add = (left + up) >> 1; break;
          case 4: {
            const p = left + up - corner;
            const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
            add = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
            break;
          }
          default: return null;
        }
        row[i] = (row[i] + add) & 0xff;
      }
      for (let x = 0; x < width; ++x) {
        const to = (y * width + x) * 4, from = x * channels;
        rgba[to] = row[from];
        rgba[to + 1] = row[from + 1];
        rgba[to + 2] = row[from + 2];
        rgba[to + 3] = channels === 4 ? row[from + 3] : 255;
      }
      previous = row;
    }
    return {width: width, height: height, rgba: rgba};
  }

  // Each row filtered as libpng chooses (the filter whose bytes, read as signed, sum to the least),
  // the whole compressed by the browser's deflate stream.
  function filteredRows(picture) {
    const width = picture.width, stride = width * 3;
    const out = new Uint8Array(picture.height * (stride + 1));
    let previous = new Uint8Array(stride);
    const row = new Uint8Array(stride);
    const tries = [0, 1, 2, 3, 4].map(() => new Uint8Array(stride));
    for (let y = 0; y < picture.height; ++y) {
      for (let x = 0; x < width; ++x) {
        const from = (y * width + x) * 4;
        row[x * 3] = picture.rgba[from];
        row[x * 3 + 1] = picture.rgba[from + 1];
        row[x * 3 + 2] = picture.rgba[from + 2];
      }
      let best = 0, bestSum = Infinity;
      for (let filter = 0; filter < 5; ++filter) {
        const bytes = tries[filter];
        let sum = 0;
        for (let i = 0; i < stride; ++i) {
          const left = i >= 3 ? row[i - 3] : 0, up = previous[i], corner = i >= 3 ? previous[i - 3] : 0;
          let predicted = 0;
          if (filter === 1) predicted = left;
          else if (filter === 2) predicted = up;
          else if (filter === 3) predicted = (left + up) >> 1;
          else if (filter === 4) {
            const p = left + up - corner;
            const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
            predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
          }
          const value = (row[i] - predicted) & 0xff;
          bytes[i] = value;
          sum += value < 128 ? value : 256 - value;
        }
        if (sum < bestSum) {
          bestSum = sum;
          best = filter;
        }
      }
      out[y * (stride + 1)] = best;
      out.set(tries[best], y * (stride + 1) + 1);
      previous = row.slice();
    }
    return out;
  }

  const crcTable = new Uint32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  function chunk(type, data) {
    const bytes = new Uint8Array(12 + data.length);
    const view = new DataView(bytes.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; ++i) bytes[4 + i] = type.charCodeAt(i);
    bytes.set(data, 8);
    let crc = 0xffffffff;
    for (let i = 4; i < 8 + data.length; ++i) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
    view.setUint32(8 + data.length, (crc ^ 0xffffffff) >>> 0);
    return bytes;
  }

  async function encode(own) {
    const picture = await pixelsOf(own);
    if (!picture) return null;
    const stream = new Blob([filteredRows(picture)]).stream().pipeThrough(new CompressionStream('deflate'));
    const compressed = new Uint8Array(await new Response(stream).arrayBuffer());
    const header = new Uint8Array(13);
    const view = new DataView(header.buffer);
    view.setUint32(0, picture.width);
    view.setUint32(4, picture.height);
    header[8] = 8;  // bits per sample
    header[9] = 2;  // RGB
    const made = new Uint8Array(await new Blob([new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                                                chunk('IDAT', compressed), chunk('IEND', new Uint8Array(0))]).arrayBuffer());
    const back = await pixelsOf(made);
    if (!back || back.width !== picture.width || back.height !== picture.height) return null;
    for (let i = 0; i < back.rgba.length; ++i) {
      if (back.rgba[i] !== picture.rgba[i]) return null;
    }
    return made.length < own.length ? made : null;
  }

  onmessage = async event => {
    let made = null;
    try {
      made = await encode(event.data.png);
    } catch (e) {
      made = null;
    }
    postMessage({id: event.data.id, png: made}, made ? [made.buffer] : []);
  };
}

// The worker, made once from the function above; null where the browser cannot run it.
var splinoraPngWorker;
var splinoraPngWaiting = new Map();
var splinoraPngNext = 0;
function splinoraPngStart() {
  if (splinoraPngWorker !== undefined) return splinoraPngWorker;
  splinoraPngWorker = null;
  try {
    if (typeof Worker !== 'function' || typeof CompressionStream !== 'function' ||
        typeof DecompressionStream !== 'function') {
      return null;
    }
    const source = '(' + splinoraPngWorkerMain.toString() + ')();';
    const url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
    const worker = new Worker(url);
    URL.revokeObjectURL(url);
    worker.onmessage = event => {
      const answer = splinoraPngWaiting.get(event.data.id);
      if (answer) answer(event.data.png);
    };
    // A worker that fails keeps every later picture as the program wrote it.
    worker.onerror = () => {
      for (const answer of Array.from(splinoraPngWaiting.values())) answer(null);
      splinoraPngWorker = null;
    };
    splinoraPngWorker = worker;
  } catch (e) {
    splinoraPngWorker = null;
  }
  return splinoraPngWorker;
}

// The picture to hand over: the browser's file for the same pixels, or the program's own bytes.
function splinoraSmallerPng(own) {
  const worker = splinoraPngStart();
  if (!worker) return Promise.resolve(own);
  return new Promise(resolve => {
    const id = ++splinoraPngNext;
    const copy = own.slice();
    const answer = made => {
      if (!splinoraPngWaiting.has(id)) return;
      splinoraPngWaiting.delete(id);
      resolve(made || own);
    };
    splinoraPngWaiting.set(id, answer);
    setTimeout(() => answer(null), 10000);  // a worker that never answers keeps the program's file
    try {
      worker.postMessage({id: id, png: copy}, [copy.buffer]);
    } catch (e) {
      answer(null);
    }
  });
}
