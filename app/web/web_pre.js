// Runs before the program: the font file beside the page goes into the program's file system as
// data/font.bmp, where the program reads it as it does beside the exe. When the file cannot be
// fetched it is simply not there, and the program says so as the desktop program does.
Module['preRun'] = [].concat(Module['preRun'] || [], function putFontInFileSystem() {
  addRunDependency('data/font.bmp');
  fetch('data/font.bmp', {cache: 'no-cache'})
    .then(response => (response.ok ? response.arrayBuffer() : null))
    .catch(() => null)
    .then(bytes => {
      if (bytes) {
        FS.mkdir('/data');
        FS.writeFile('/data/font.bmp', new Uint8Array(bytes));
      }
      removeRunDependency('data/font.bmp');
    });
});
