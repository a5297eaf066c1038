// Starts the game: checks that the browser can run it, fetches the list of
// the site's files, the fonts and the interface pictures while the module
// downloads (the splash's bar counting their bytes), writes the files into
// the module's file system, and starts the frame loop once the first scene is
// built.
'use strict';
(function () {
  const host = window.photowordsHost;
  const SITE = '/site/';

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    host.fail('Photo Words cannot run in this browser: it has no WebAssembly. ' +
              'Open the page in a current version of Chrome, Firefox, Safari or Edge.');
    return;
  }

  // ?scene=3&language=0&level=1&seed=7&ads=none, as the desktop's options.
  function argumentsFromQuery() {
    const args = [];
    const query = new URLSearchParams(location.search);
    for (const key of ['scene', 'language', 'level', 'seed', 'ads']) {
      if (query.has(key)) args.push('--' + key, query.get(key));
    }
    return args;
  }

  const files = host.siteFetch('files.json').then((r) => r.json());
  const fonts = host.loadFonts();
  host.preloadArchive('pack/interface.tar');
  const interfacePictures = files
    .then((list) => host.preloadPictures(list.files.filter((f) => /^assets\/images\/.*\.(png|jpe?g|bmp)$/i.test(f))))
    .catch(() => {});

  function writeSite(list) {
    const FS = Module.FS;
    const write = (path, data) => {
      const full = SITE + path;
      FS.mkdirTree(full.substring(0, full.lastIndexOf('/')));
      FS.writeFile(full, data);
    };
    for (const [path, text] of Object.entries(list.texts)) write(path, text);
    // Pictures and sounds are drawn and played from the site; the engine only lists them.
    for (const path of list.files) write(path, '');
  }

  window.Module = {
    arguments: argumentsFromQuery(),
    // The game's log: info lines and errors (a missing picture, a save that
    // cannot be written) go to the console without stopping anything.
    print: (line) => console.log(line),
    printErr: (line) => (line.startsWith('[info] ') ? console.log(line.substring(7)) : console.warn(line)),
    preRun: [function () {
      Module.addRunDependency('site');
      Promise.all([files, fonts, interfacePictures])
        .then(([list]) => {
          writeSite(list);
          Module.removeRunDependency('site');
        })
        .catch((e) => host.fail('Photo Words could not load its files (' + e.message + '). Reload the page to try again.'));
    }],
    postRun: [function () {
      host.fitScreen();
      host.startLoop();
      host.started();
    }],
    // The module's bytes through the page's files: kept offline, counted on the splash.
    instantiateWasm: (imports, success) => {
      host.siteFetch('photowords.wasm')
        .then((response) => (WebAssembly.instantiateStreaming && /application\/wasm/.test(response.headers.get('Content-Type') || '')
          ? WebAssembly.instantiateStreaming(response, imports)
          : response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports))))
        .then((result) => success(result.instance, result.module))
        .catch((e) => {
          console.warn('Photo Words could not load its program: ' + (e && e.message ? e.message : e));
          host.fail('Photo Words could not load its program. Reload the page to try again.');
        });
      return {};
    },
    onAbort: (what) => {
      aborted = true;
      console.warn('Photo Words stopped: ' + what);
      host.fail('Photo Words stopped unexpectedly. Reload the page to start it again.');
    },
  };

  // Once the module has stopped (its message is on the page), the error it
  // stops with is expected: it is logged above, not left uncaught.
  let aborted = false;
  window.addEventListener('unhandledrejection', (e) => { if (aborted) e.preventDefault(); });
  window.addEventListener('error', (e) => { if (aborted) e.preventDefault(); });

  const glue = document.createElement('script');
  glue.src = 'photowords.js';
  glue.onload = () => host.countArrived('photowords.js', Infinity);
  glue.onerror = () => host.fail('Photo Words could not load its program. Reload the page to try again.');
  document.body.appendChild(glue);
})();
