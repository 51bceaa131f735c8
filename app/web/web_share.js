// Runs before the program, in its scope: the page's buttons that save and open drawings, dropping a
// file on the canvas, and the link that carries a drawing in the address's fragment.
// The program saves into /Downloads of its file system, as S does on the desktop; at the end of each
// save the shell hands that save's own files to splinoraHandOver, which gives them to the browser as
// one download and empties the folder again.

// The page's line under the sharing buttons: what a link or a save did, or why not. A button may
// follow the text (the "Save drawing" a link too large offers). What answers a button is scrolled
// into view beside it; what the page says as it opens leaves the scene where it is.
function splinoraNotice(text, action, answersButton) {
  const notice = document.getElementById('splinora-notice');
  if (!notice) return;
  notice.replaceChildren(document.createTextNode(text));
  if (action) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = action.label;
    button.addEventListener('mousedown', event => event.preventDefault());
    button.addEventListener('click', action.run);
    notice.appendChild(document.createTextNode(' '));
    notice.appendChild(button);
  }
  notice.hidden = false;
  if (answersButton) notice.scrollIntoView({block: 'nearest'});
  notice.dataset.shown = String(Number(notice.dataset.shown || 0) + 1);
}

// The link: base64url of the drawing's text, plain after #d= (the first links), or compressed by the
// browser's own raw deflate after #z=. Every character stays in the URL-safe alphabet.
const splinoraLinkLimit = 2 * 1024 * 1024;  // Chromium's longest address; other browsers take less
function splinoraBase64url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}
// The bytes of a fragment, or a reason why it holds none, in the words the page shows.
function splinoraFromBase64url(code) {
  if (code.length === 0) return {why: 'it holds no drawing'};
  if (!/^[A-Za-z0-9_-]*$/.test(code)) return {why: 'it holds characters no link of Splinora has'};
  if (code.length % 4 === 1) return {why: 'it was cut short'};
  const binary = atob(code.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - code.length % 4) % 4));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return {bytes: bytes};
}
// The bytes through a compression or decompression stream, or null once more than `limit` bytes
// come out. They go in by pieces of `piece` bytes, each when the stream asks for more: one piece
// for packing, which is then worked through without waiting for the page's frames between pieces
// (a large drawing's frame can take seconds); small pieces for unpacking, since a piece of deflate
// can unpack to a thousand times its size.
async function splinoraThroughStream(bytes, stream, limit, piece) {
  const writer = stream.writable.getWriter();
  let stopped = false;
  (async () => {
    for (let at = 0; at < bytes.length && !stopped; at += piece) {
      await writer.ready;
      if (!stopped) writer.write(bytes.subarray(at, at + piece)).catch(() => {});
    }
    if (!stopped) writer.close().catch(() => {});
  })().catch(() => {});
  const reader = stream.readable.getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const {done, value} = await reader.read();
    if (done) break;
    size += value.length;
    // A small link can unpack to far more than a drawing file may hold: stop there.
    if (size > limit) {
      stopped = true;
      reader.cancel().catch(() => {});
      return null;
    }
    parts.push(value);
  }
  const whole = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    whole.set(part, at);
    at += part.length;
  }
  return whole;
}
const splinoraDrawingLimit = 16 * 1024 * 1024;  // what the program's reader takes
// A raw deflate stream of the kind asked for (CompressionStream or DecompressionStream), or null
// where the browser has none ('deflate-raw' came after 'deflate' in some browsers).
function splinoraDeflateRaw(kind) {
  try {
    return typeof kind === 'function' ? new kind('deflate-raw') : null;
  } catch (e) {
    return null;
  }
}
async function splinoraReadLink(hash) {
  const compressed = hash.startsWith('#z=');
  const found = splinoraFromBase64url(hash.slice(3));
  if (!found.bytes) return found;
  if (!compressed) return found;
  const stream = splinoraDeflateRaw(globalThis.DecompressionStream);
  if (!stream) return {why: 'this browser cannot unpack a compressed link'};
  try {
    const bytes = await splinoraThroughStream(found.bytes, stream, splinoraDrawingLimit, 16 * 1024);
    return bytes ? {bytes: bytes} : {why: 'its drawing is larger than 16 MiB'};
  } catch (e) {
    return {why: 'it is damaged'};
  }
}

// A link's drawing becomes the program's command-line file, opened after the start-up question. The
// link may need unpacking first, so the program waits for it; the argument list is the one the
// runtime keeps, filled in once the link is read.
if (location.hash.startsWith('#d=') || location.hash.startsWith('#z=')) {
  Module['arguments'] = Module['arguments'] || [];
  Module['preRun'] = [].concat(Module['preRun'] || [], function readLink() {
    addRunDependency('splinora-link');
    splinoraReadLink(location.hash).catch(e => ({why: String(e)})).then(found => {
      if (found.bytes) {
        FS.writeFile('/link.splinora', found.bytes);
        Module['arguments'].push('/link.splinora');
      } else {
        splinoraNotice("This link's drawing cannot be read: " + found.why + '. The page starts with no drawing.');
        console.error('The link holds no drawing: ' + found.why);
      }
      removeRunDependency('splinora-link');
    });
  });
}

Module['preRun'] = [].concat(Module['preRun'] || [], function prepareSharing() {
  FS.mkdir('/Downloads');
  FS.mkdir('/Incoming');
});

function splinoraDownload(name, bytes, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type: type}));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  document.body.dataset.lastDownload = name;
  document.body.dataset.downloads = String(Number(document.body.dataset.downloads || 0) + 1);
}

// A zip that only stores its files: every browser downloads one file of it at once, and every
// system opens it.
const splinoraCrcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();
function splinoraCrc32(bytes) {
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; ++i) crc = splinoraCrcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}
function splinoraZip(files, when) {
  const time = (when.getHours() << 11) | (when.getMinutes() << 5) | (when.getSeconds() >> 1);
  const date = ((when.getFullYear() - 1980) << 9) | ((when.getMonth() + 1) << 5) | when.getDate();
  const parts = [];
  const directory = [];
  let offset = 0;
  for (const file of files) {
    const name = new TextEncoder().encode(file.name);
    const crc = splinoraCrc32(file.bytes);
    // The fields a local header and its directory entry share, from "version needed" on.
    const common = (view, at) => {
      view.setUint16(at, 20, true);       // version needed: 2.0
      view.setUint16(at + 2, 0, true);    // no flags
      view.setUint16(at + 4, 0, true);    // stored
      view.setUint16(at + 6, time, true);
      view.setUint16(at + 8, date, true);
      view.setUint32(at + 10, crc, true);
      view.setUint32(at + 14, file.bytes.length, true);
      view.setUint32(at + 18, file.bytes.length, true);
      view.setUint16(at + 22, name.length, true);
      view.setUint16(at + 24, 0, true);   // no extra field
    };
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034b50, true);
    common(local, 4);
    parts.push(new Uint8Array(local.buffer), name, file.bytes);
    const entry = new DataView(new ArrayBuffer(46));
    entry.setUint32(0, 0x02014b50, true);
    entry.setUint16(4, 20, true);  // made by: 2.0
    common(entry, 6);
    entry.setUint32(42, offset, true);  // comment, disk, attributes stay 0
    directory.push(new Uint8Array(entry.buffer), name);
    offset += 30 + name.length + file.bytes.length;
  }
  const directorySize = directory.reduce((sum, part) => sum + part.length, 0);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, files.length, true);
  end.setUint16(10, files.length, true);
  end.setUint32(12, directorySize, true);
  end.setUint32(16, offset, true);
  return new Blob(parts.concat(directory, [new Uint8Array(end.buffer)]), {type: 'application/zip'});
}

const splinoraTypes = {'.png': 'image/png', '.svg': 'image/svg+xml', '.splinora': 'application/x-splinora'};
const splinoraS = 0x53;

// The buttons' saves not yet made, oldest first, each the one extension it hands over; and whether
// S has been tapped for the first of them and not yet seen by a frame. Two taps before one frame
// would be one save, so the next is tapped only when the one before has been made.
var splinoraRequests = [];
var splinoraTapped = false;

function splinoraSave(extension) {
  if (ABORT || document.body.dataset.exitCode) return;
  splinoraRequests.push(extension);
  if (!splinoraTapped) {
    splinoraTapped = true;
    _webTapKey(splinoraS);
  }
}

// After a save the folder keeps only an empty file of its first name, so the next save takes the
// next number; the last number empties it, and the numbers begin again.
function splinoraEmptyDownloads(paths) {
  const stem = paths[0].slice(0, paths[0].lastIndexOf('.'));
  for (const path of paths) FS.unlink(path);
  if (stem.endsWith('-999')) {
    for (const name of FS.readdir('/Downloads')) {
      if (name.startsWith('splinora-')) FS.unlink('/Downloads/' + name);
    }
  } else {
    FS.writeFile(paths[0], new Uint8Array(0));
  }
}

// Each save's download, in the order of the saves: its picture first made smaller by the browser
// (web_png.js), then the download itself.
var splinoraDeliveries = Promise.resolve();
function splinoraDeliver(name, files, bytesOf, type) {
  splinoraDeliveries = splinoraDeliveries.then(async () => {
    try {
      for (const file of files) {
        if (file.name.endsWith('.png')) file.bytes = await splinoraSmallerPng(file.bytes);
      }
      splinoraDownload(name, bytesOf(files), type);
    } catch (e) {
      console.error('The save was not handed to the browser: ' + e);
      splinoraNotice('Not saved: the browser was not given the download ' + name + '.', null, false);
    }
  });
}

// Called by the shell at the end of every save with the paths it wrote (none when it failed) and
// whether the keyboard's S asked for it; a save the keyboard asked for, or that no button did, is S.
// Writes the bottom row's note into the buffer when it has a truer one than the program's; returns
// 1 for a note written, plus 2 when a button's save waits and S is to be tapped again.
function splinoraHandOver(joinedPaths, count, fromKeyboard, note, noteSize) {
  const paths = count > 0 ? joinedPaths.split('\n') : [];
  const wanted = fromKeyboard || splinoraRequests.length === 0 ? null : splinoraRequests.shift();
  splinoraTapped = false;
  let text = null;
  if (paths.length > 0) {
    const stem = paths[0].slice(paths[0].lastIndexOf('/') + 1, paths[0].lastIndexOf('.'));
    try {
      const when = new Date();
      if (wanted === null) {
        const files = paths.map(path => ({name: path.slice(path.lastIndexOf('/') + 1), bytes: FS.readFile(path)}));
        splinoraDeliver(stem + '.zip', files, list => splinoraZip(list, when), 'application/zip');
        text = 'Saved ' + stem + ' ' + files.map(f => f.name.slice(f.name.lastIndexOf('.'))).join(' ') +
               ' as one download, ' + stem + '.zip';
      } else {
        const path = paths.find(p => p.endsWith(wanted));
        const files = [{name: stem + wanted, bytes: FS.readFile(path)}];
        splinoraDeliver(stem + wanted, files, list => list[0].bytes, splinoraTypes[wanted]);
        text = 'Saved ' + stem + wanted + ' as a download';
      }
    } catch (e) {
      console.error('The save was not handed to the browser: ' + e);
      text = 'Not saved: the browser was not given the download';
    }
    try {
      splinoraEmptyDownloads(paths);
    } catch (e) {
      console.error('The saved files stay in /Downloads: ' + e);
    }
  }
  if (text !== null) stringToUTF8(text, note, noteSize);
  let result = text !== null ? 1 : 0;
  if (splinoraRequests.length > 0) {
    splinoraTapped = true;
    result |= 2;
  }
  return result;
}

var splinoraIncoming = 0;
function splinoraOpenBytes(bytes) {
  const path = '/Incoming/' + (++splinoraIncoming) + '.splinora';
  FS.writeFile(path, new Uint8Array(bytes));
  const length = lengthBytesUTF8(path) + 1;
  const pointer = _malloc(length);
  stringToUTF8(path, pointer, length);
  _webQueueDrawing(pointer);
  _free(pointer);
}

function splinoraTooLong() {
  splinoraNotice('No link made: its address would be longer than browsers open (about 2 million characters). ' +
                 'Keep the drawing as a file:', {label: 'Save drawing', run: () => splinoraSave('.splinora')}, true);
}

async function splinoraCopyLink() {
  const pointer = _webDrawingText();
  if (!pointer) {
    splinoraNotice('No link made: a point lies beyond what a drawing file holds.', null, true);
    return;
  }
  const text = new TextEncoder().encode(UTF8ToString(pointer));
  let fragment;
  const stream = splinoraDeflateRaw(globalThis.CompressionStream);
  if (stream) {
    // Past what a link holds in base64url the rest need not be packed.
    const room = Math.ceil((splinoraLinkLimit - location.href.split('#')[0].length) * 3 / 4);
    const packed = await splinoraThroughStream(text, stream, room, text.length);
    if (!packed) {
      splinoraTooLong();
      return;
    }
    fragment = '#z=' + splinoraBase64url(packed);
  } else {
    fragment = '#d=' + splinoraBase64url(text);  // a browser that cannot pack gives the first form
  }
  const url = location.href.split('#')[0] + fragment;
  if (url.length > splinoraLinkLimit) {
    splinoraTooLong();
    return;
  }
  history.replaceState(null, '', url);
  document.body.dataset.link = url;
  let copied = false;
  if (navigator.clipboard) {
    // A browser that neither copies nor refuses is not waited for.
    copied = await Promise.race([navigator.clipboard.writeText(url).then(() => true, () => false),
                                 new Promise(resolve => setTimeout(() => resolve(false), 3000))]);
  }
  splinoraNotice(copied ? 'Link copied: it opens this drawing.'
                        : 'The link is in the address bar: the browser did not let the page copy it.', null, true);
}

// Print: the frame after the press is copied into the printout's picture in the same task that drew
// it (a WebGL canvas keeps its drawing buffer no longer, and keeping it for every frame would slow
// every frame), then the browser's own printing takes the page, whose print style shows that picture
// alone. A print the browser's menu starts prints the stage as the browser shows it instead.
var splinoraPrintAsked = false;
var splinoraPrinting = false;

function splinoraPrint() {
  if (ABORT || document.body.dataset.exitCode) return;
  splinoraPrintAsked = true;
}

Module['splinoraFrameDrawn'] = function () {
  if (!splinoraPrintAsked) return;
  splinoraPrintAsked = false;
  const canvas = document.getElementById('splinora-canvas');
  const picture = document.getElementById('splinora-print-picture');
  if (!canvas || !picture) return;
  picture.src = canvas.toDataURL('image/png');
  const print = () => {
    document.body.classList.add('printout-ready');
    splinoraPrinting = true;
    window.print();
  };
  picture.decode().then(print, print);
};

addEventListener('beforeprint', () => {
  if (!splinoraPrinting) document.body.classList.remove('printout-ready');
});
addEventListener('afterprint', () => { splinoraPrinting = false; });

Module['postRun'] = [].concat(Module['postRun'] || [], function bindSharing() {
  const on = (id, handler) => {
    const button = document.getElementById(id);
    if (!button) return;
    // Pressed with a pointer, a button leaves the focus where it was (the drawing area, whose keys
    // go on working), as the key buttons do; Tab still reaches it.
    button.addEventListener('mousedown', event => event.preventDefault());
    button.addEventListener('click', handler);
  };
  on('splinora-save-picture', () => splinoraSave('.png'));
  on('splinora-save-drawing', () => splinoraSave('.splinora'));
  on('splinora-save-svg', () => splinoraSave('.svg'));
  on('splinora-print', splinoraPrint);
  on('splinora-copy-link', () => splinoraCopyLink().catch(e => splinoraNotice('No link made: ' + e.message, null, true)));
  const picker = document.getElementById('splinora-open-file');
  on('splinora-open-drawing', () => picker && picker.click());
  if (picker) {
    picker.addEventListener('change', () => {
      for (const file of picker.files) file.arrayBuffer().then(splinoraOpenBytes);
      picker.value = '';
    });
  }
  const stage = document.getElementById('splinora-stage');
  stage.addEventListener('dragover', event => event.preventDefault());
  stage.addEventListener('drop', event => {
    event.preventDefault();
    for (const file of event.dataTransfer.files) file.arrayBuffer().then(splinoraOpenBytes);
  });
});
