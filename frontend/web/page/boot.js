// Starts the game: checks that the browser can run it, fetches the list of
// the site's files, the fonts and the interface pictures while the module
// downloads (the splash's bar counting their bytes), writes the files into
// the module's file system, and starts the
// frame loop once the first scene is built. The page's parts are modules:
// each imports what it uses, so none depends on the order they load in.
import './canvas.js';
import './files.js';
import { host } from './host.js';
import './input.js';
import './loop.js';
import './sound.js';

const SITE = '/site/';

// ?scene=3&language=0&level=1&seed=7&ads=none, as the desktop's options.
function argumentsFromQuery() {
  const args = [];
  const query = new URLSearchParams(location.search);
  for (const key of ['scene', 'language', 'level', 'seed', 'ads']) {
    if (query.has(key)) args.push('--' + key, query.get(key));
  }
  return args;
}

function writeSite(FS, list) {
  const write = (path, data) => {
    const full = SITE + path;
    FS.mkdirTree(full.substring(0, full.lastIndexOf('/')));
    FS.writeFile(full, data);
  };
  for (const [path, text] of Object.entries(list.texts)) write(path, text);
  // Pictures and sounds are drawn and played from the site; the engine only lists them.
  for (const path of list.files) write(path, '');
}

// The game's log lines: "[info] " lines are kept in the page's log only,
// the rest (errors, the page's warnings) go to the console as well.
function logLine(line) {
  if (line.startsWith('[info] ')) {
    host.log(line.substring(7));
  } else {
    host.log(line);
    console.warn(line);
  }
}

function start() {
  const files = host.siteFetch('files.json').then((r) => r.json());
  const fonts = host.loadFonts();
  host.preloadArchive('pack/interface.tar');
  const interfacePictures = files
    .then((list) => host.preloadPictures(list.files.filter((f) => /^assets\/images\/.*\.(png|jpe?g|bmp)$/i.test(f))))
    .catch(() => {});

  // Once the module has stopped (its message is on the page), the error it
  // stops with is expected: it is logged below, not left uncaught.
  let aborted = false;
  window.addEventListener('unhandledrejection', (e) => { if (aborted) e.preventDefault(); });
  window.addEventListener('error', (e) => { if (aborted) e.preventDefault(); });

  const settings = {
    host,
    arguments: argumentsFromQuery(),
    print: logLine,
    printErr: logLine,
    preRun: [function (module) {
      module.addRunDependency('site');
      Promise.all([files, fonts, interfacePictures])
        .then(([list]) => {
          writeSite(module.FS, list);
          module.removeRunDependency('site');
        })
        .catch((e) => host.fail('Photo Words could not load its files (' + e.message + '). Reload the page to try again.'));
    }],
    postRun: [function (module) {
      host.started(module);
      host.fitScreen();
      host.startLoop();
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
  import('./photowords.js')
    .then((glue) => {
      host.countArrived('photowords.js', Infinity);
      return glue.default(settings);
    })
    .catch((e) => {
      if (aborted) return;
      console.warn('Photo Words: the program did not load: ' + e);
      host.fail('Photo Words could not load its program. Reload the page to try again.');
    });
}

if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
  host.fail('Photo Words cannot run in this browser: it has no WebAssembly. ' +
            'Open the page in a current version of Chrome, Firefox, Safari or Edge.');
} else {
  start();
}
