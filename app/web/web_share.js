// Runs before the program, in its scope: the page's buttons that save and open drawings, dropping a
// file on the canvas, and the link that carries a drawing in the address's fragment (#d=...).
// The program saves into /Downloads of its file system, as S does on the desktop; the files that
// appear there are handed to the browser as downloads.

// base64url of the drawing's UTF-8 text, and back: the fragment stays in the URL-safe alphabet.
function splinoraLinkEncode(text) {
  const bytes = new TextEncoder().encode(text);
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}
function splinoraLinkDecode(code) {
  const base64 = code.replace(/-/g, '+').replace(/_/g, '/');
  const binary = atob(base64 + '='.repeat((4 - base64.length % 4) % 4));
  return Uint8Array.from(binary, c => c.charCodeAt(0));
}

// A link's drawing becomes the program's command-line file, opened after the start-up question.
var splinoraLinkDrawing = null;
if (location.hash.startsWith('#d=')) {
  try {
    splinoraLinkDrawing = splinoraLinkDecode(location.hash.slice(3));
    Module['arguments'] = ['/link.splinora'];
  } catch (e) {
    console.error('The link holds no drawing: ' + e);
  }
}

Module['preRun'] = [].concat(Module['preRun'] || [], function prepareSharing() {
  FS.mkdir('/Downloads');
  FS.mkdir('/Incoming');
  if (splinoraLinkDrawing) FS.writeFile('/link.splinora', splinoraLinkDrawing);
});

// Saved files not yet handed over, by name; `wanted` is the one extension a button asked for (S: all).
var splinoraDelivered = new Set();
var splinoraWanted = null;

function splinoraDownload(name, bytes, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type: type}));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  document.body.dataset.lastDownload = name;
}

const splinoraTypes = {'.png': 'image/png', '.svg': 'image/svg+xml', '.splinora': 'application/x-splinora'};

function splinoraDeliverSaved() {
  let names;
  try {
    names = FS.readdir('/Downloads');
  } catch (e) {
    return;
  }
  for (const name of names) {
    if (name.startsWith('.') || splinoraDelivered.has(name)) continue;
    splinoraDelivered.add(name);
    const extension = name.slice(name.lastIndexOf('.'));
    if (splinoraWanted !== null && extension !== splinoraWanted) continue;
    splinoraDownload(name, FS.readFile('/Downloads/' + name), splinoraTypes[extension] || 'application/octet-stream');
  }
}
setInterval(splinoraDeliverSaved, 100);

// A tap of S, as the keyboard gives it; a button's save hands over only its own file.
function splinoraSave(extension) {
  splinoraDeliverSaved();  // whatever S saved before goes out as S asked
  splinoraWanted = extension;
  _webTapKey(0x53);
  // Back to S's behaviour once this save has been delivered.
  const waitForIt = setInterval(() => {
    const before = splinoraDelivered.size;
    splinoraDeliverSaved();
    if (splinoraDelivered.size > before || document.body.dataset.exitCode) {
      splinoraWanted = null;
      clearInterval(waitForIt);
    }
  }, 50);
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

function splinoraCopyLink() {
  const text = UTF8ToString(_webDrawingText());
  const url = location.href.split('#')[0] + '#d=' + splinoraLinkEncode(text);
  history.replaceState(null, '', url);
  document.body.dataset.link = url;
  if (navigator.clipboard) navigator.clipboard.writeText(url).catch(() => {});
}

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
  on('splinora-copy-link', splinoraCopyLink);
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
