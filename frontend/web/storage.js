// The save folder in the browser: the files of the module's data folder kept
// in IndexedDB, byte for byte the files the desktop game writes.
//
// Linked into the module's glue (--pre-js), so it runs before main whatever
// the page does. Before main it takes the browser's lock on the save (one tab
// of the game at a time, as the folder lock allows one game per folder on the
// desktop), reads every kept file into the module's file system, and asks for
// persistent storage. Only records the game itself writes are read: a plain
// file name and bytes within the bound of the game's largest file; any other
// record is left in IndexedDB as it is, never read into the folder, never
// written over, and logged. After each write that landed in the folder the
// engine hands over the write's serial (WebStorage.cpp); the folder as it is
// then is put into IndexedDB in one transaction, and the answer goes back to
// the engine, which shows the storage notice while a write was not kept. A
// page being hidden or closed sends whatever is not yet kept.
(function () {
  'use strict';

  var DATA_DIR = '/data';
  var DB_NAME = 'photowords';
  var DB_VERSION = 1;
  var STORE = 'files';
  var LOCK = 'photowords-save';
  // A store that neither opens nor fails within this long counts as blocked.
  var OPEN_TIMEOUT_MS = 5000;
  // No file the game writes is larger than a save can be (SavesXMLLogic::kMaxFileSize).
  var MAX_RECORD_BYTES = 16 * 1024 * 1024;
  var MAX_NAME_LENGTH = 255;  // as the desktop's file systems allow
  // What the engine is told (WebStorage.cpp: kKept, kFull, kRefused).
  var KEPT = 0, FULL = 1, REFUSED = 2;

  var SECOND_TAB = {
    en: 'Photo Words is already open in another tab. Close that tab to play here.',
    fr: 'Photo Words est déjà ouvert dans un autre onglet. Fermez cet onglet pour jouer ici.',
    ru: 'Photo Words уже открыта в другой вкладке. Закройте ту вкладку, чтобы играть здесь.',
    es: 'Photo Words ya está abierto en otra pestaña. Cierra esa pestaña para jugar aquí.',
    pt: 'Photo Words já está aberto em outra aba. Feche essa aba para jogar aqui.',
    de: 'Photo Words ist schon in einem anderen Tab geöffnet. Schließe diesen Tab, um hier zu spielen.',
    it: "Photo Words è già aperto in un'altra scheda. Chiudi quella scheda per giocare qui.",
  };

  var db = null;
  var problem = '';         // why the kept files could not be read: nothing is written over them in this run
  var kept = new Map();     // name -> bytes, as IndexedDB holds them
  var leftAlone = new Map(); // plain name -> why its record was not read; never put nor deleted
  var wanted = 0;           // the newest serial handed over
  var settled = 0;          // the newest serial whose answer was sent
  var keptUpTo = 0;         // the newest serial whose folder IndexedDB holds
  var busy = false;
  var refusedNote = null;

  function pickText(table) {
    var langs = (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || 'en']);
    for (var i = 0; i < langs.length; i++) {
      var code = String(langs[i]).slice(0, 2).toLowerCase();
      if (table[code]) return table[code];
    }
    return table.en;
  }

  // In the page's message box, where the game would be; it goes once this tab may play.
  function showRefused() {
    var box = document.getElementById('message');
    if (!box) return;
    box.textContent = pickText(SECOND_TAB);
    box.hidden = false;
    refusedNote = box;
    out('[info] Storage: another tab holds the save; waiting for it to close');
  }

  // Resolves once this tab holds the save's lock (at once, or when the tab that holds it closes).
  function takeLock() {
    if (!navigator.locks || !navigator.locks.request) return Promise.resolve();
    return new Promise(function (resolve) {
      var hold = function () { resolve(); return new Promise(function () {}); };  // held for the page's life
      navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
        if (lock) return hold();
        showRefused();
        navigator.locks.request(LOCK, function () {
          if (refusedNote) refusedNote.hidden = true;
          refusedNote = null;
          return hold();
        });
        return null;
      });
    });
  }

  function describe(error) {
    if (!error) return 'unknown error';
    return error.name ? error.name + (error.message ? ' (' + error.message + ')' : '') : String(error);
  }

  // The connection lets go when another page upgrades the database (a newer
  // build), and is forgotten when the browser closes it (site data cleared):
  // the next write opens the store again.
  function watch(database) {
    database.onversionchange = function () {
      console.warn('Storage: another page upgrades the save store; this page lets go of it');
      database.close();
      if (db === database) db = null;
    };
    database.onclose = function () {
      console.warn('Storage: the browser closed the save store');
      if (db === database) db = null;
    };
    return database;
  }

  // `version`: the version to open (and make, on a first start); none opens the current one.
  function openDb(version) {
    return new Promise(function (resolve, reject) {
      if (typeof indexedDB === 'undefined' || !indexedDB) {
        reject(new Error('this browser keeps no IndexedDB'));
        return;
      }
      var settled = false;
      var timer = setTimeout(function () {
        settled = true;
        reject(new Error('IndexedDB did not open'));
      }, OPEN_TIMEOUT_MS);
      var request = version ? indexedDB.open(DB_NAME, version) : indexedDB.open(DB_NAME);
      request.onupgradeneeded = function () {
        if (!request.result.objectStoreNames.contains(STORE)) request.result.createObjectStore(STORE);
      };
      request.onsuccess = function () {
        clearTimeout(timer);
        // Too late: this run plays without the store, so nothing may hold it open.
        if (settled) {
          request.result.close();
          return;
        }
        settled = true;
        resolve(watch(request.result));
      };
      request.onerror = function (event) {
        clearTimeout(timer);
        event.preventDefault();
        if (settled) return;
        settled = true;
        reject(request.error);
      };
      request.onblocked = function () { console.warn('Storage: IndexedDB waits for another tab to let go'); };
    });
  }

  // A name the game could have given a file of its data folder.
  function plainName(key) {
    return typeof key === 'string' && key.length > 0 && key.length <= MAX_NAME_LENGTH && key !== '.' && key !== '..' &&
      key.indexOf('/') < 0 && key.indexOf('\0') < 0;
  }

  function keyText(key) {
    if (typeof key === 'string') return JSON.stringify(key);
    return 'with the key ' + (typeof key === 'number' ? String(key) : Object.prototype.toString.call(key)) + ', no file name,';
  }

  function leave(key, why) {
    if (plainName(key)) leftAlone.set(key, why);
    console.warn('Storage: the record ' + keyText(key) + ' is left in IndexedDB as it is: ' + why);
  }

  // The bytes of a value the game wrote, or null.
  function bytesOf(value) {
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    return null;
  }

  function kindOf(value) {
    if (value === null) return 'null';
    if (typeof value !== 'object') return 'a ' + typeof value;
    return 'a ' + Object.prototype.toString.call(value).slice(8, -1);
  }

  // The game's files, by name. Values are read one at a time and only under a
  // plain name; a record larger than the bound is let go as soon as it is seen.
  function readAll(database) {
    return new Promise(function (resolve, reject) {
      var tx = database.transaction(STORE, 'readonly');
      var store = tx.objectStore(STORE);
      var files = new Map();
      var keys = store.getAllKeys();
      keys.onsuccess = function () {
        var names = [];
        keys.result.forEach(function (key) {
          if (plainName(key)) names.push(key);
          else leave(key, 'it is no plain file name of the data folder; it is not read');
        });
        var next = function (i) {
          if (i >= names.length) return;
          var name = names[i];
          var request = store.get(name);
          request.onsuccess = function () {
            var bytes = bytesOf(request.result);
            if (!bytes) {
              leave(name, 'its value is ' + kindOf(request.result) + ', not the bytes of a file');
            } else if (bytes.length > MAX_RECORD_BYTES) {
              leave(name, 'it is ' + bytes.length + ' bytes, more than any file of the game can be');
            } else {
              files.set(name, bytes);
            }
            next(i + 1);
          };
          request.onerror = function (event) {
            // One record the browser cannot hand over (too large to copy, damaged) spoils no other.
            event.preventDefault();
            leave(name, 'it cannot be read: ' + describe(request.error));
            next(i + 1);
          };
        };
        next(0);
      };
      tx.oncomplete = function () { resolve(files); };
      tx.onabort = function () { reject(tx.error || new Error('the read was abandoned')); };
    });
  }

  // The plain files of the data folder now, by name. Temporaries of a replace never outlive the call that made them.
  function folderNow() {
    var files = new Map();
    FS.readdir(DATA_DIR).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = DATA_DIR + '/' + name;
      if (FS.isFile(FS.stat(path).mode)) files.set(name, FS.readFile(path));
    });
    return files;
  }

  function same(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  function answer(serial, kind, cause) {
    var size = lengthBytesUTF8(cause) + 1;
    var text = _malloc(size);
    stringToUTF8(cause, text, size);
    Module['_pw_storage_persisted'](serial, kind, text);
    _free(text);
  }

  // Puts the folder as it is now into IndexedDB, one transaction for every
  // changed and removed file, so a kept copy of a damaged save and the new
  // save land together or not at all. A record left alone is never put nor
  // deleted; a file of the folder under its name is not kept, and the answer says so.
  // `retry` tries again what was answered as not kept; otherwise only new writes are sent.
  function keepFolder(retry, reopened) {
    if (busy || problem || wanted <= (retry ? keptUpTo : settled)) return;
    if (!db) {
      reopen(retry);
      return;
    }
    busy = true;
    var serial = wanted;
    var now = folderNow();
    var refusal = '';
    leftAlone.forEach(function (why, name) {
      if (!now.has(name)) return;
      now.delete(name);
      if (!refusal) refusal = 'IndexedDB holds a record ' + JSON.stringify(name) + ' that the game cannot read, and it is not written over';
    });
    var finish = function (kind, cause, landed) {
      busy = false;
      settled = serial;
      if (landed) kept = now;
      if (kind === KEPT) {
        keptUpTo = serial;
      } else {
        console.warn('Storage: the save was not kept: ' + cause);
      }
      answer(serial, kind, cause);
      keepFolder(false);  // writes that landed meanwhile
    };
    var tx;
    try {
      tx = db.transaction(STORE, 'readwrite', { durability: 'strict' });
      var store = tx.objectStore(STORE);
      now.forEach(function (bytes, name) { if (!same(kept.get(name), bytes)) store.put(bytes, name); });
      kept.forEach(function (bytes, name) { if (!now.has(name)) store.delete(name); });
      // Sent now, not at the end of the frame: the page may be closed before then.
      if (tx.commit) tx.commit();
    } catch (e) {
      if (tx) try { tx.abort(); } catch (ignored) { /* already finished */ }
      if (e && e.name === 'InvalidStateError' && !reopened) {
        // Closed under the page before its close event came.
        db = null;
        busy = false;
        reopen(retry);
        return;
      }
      finish(e && e.name === 'QuotaExceededError' ? FULL : REFUSED, describe(e));
      return;
    }
    tx.oncomplete = function () { finish(refusal ? REFUSED : KEPT, refusal, true); };
    tx.onabort = function () {
      var error = tx.error;
      finish(error && error.name === 'QuotaExceededError' ? FULL : REFUSED, describe(error || new Error('the write was abandoned')));
    };
    tx.onerror = function (event) { event.preventDefault(); };  // the abort that follows tells it
  }

  // The store after its connection went: opened again as it is now. What it
  // holds is not known, so every file is put again.
  function reopen(retry) {
    busy = true;
    openDb(0).then(function (database) {
      if (!database.objectStoreNames.contains(STORE)) {
        database.close();
        throw new Error('the save store is gone');
      }
      db = database;
      kept = new Map();
      busy = false;
      keepFolder(retry, true);
    }).catch(function (error) {
      busy = false;
      var serial = wanted;
      settled = serial;
      console.warn('Storage: the save was not kept: ' + describe(error));
      answer(serial, REFUSED, describe(error));
    });
  }

  function start() {
    addRunDependency('photowords-storage');
    takeLock()
      .then(function () { return openDb(DB_VERSION); })
      .then(function (database) {
        db = database;
        return readAll(database);
      })
      .then(function (files) {
        kept = files;
        files.forEach(function (bytes, name) { FS.writeFile(DATA_DIR + '/' + name, bytes); });
      })
      .catch(function (error) {
        problem = describe(error);
        console.warn('Storage: the kept save cannot be read: ' + problem);
      })
      .then(function () {
        if (navigator.storage && navigator.storage.persist) {
          navigator.storage.persist().then(function (granted) {
            out('[info] Storage: persistent storage ' + (granted ? 'granted' : 'not granted'));
          }, function () {});
        }
        removeRunDependency('photowords-storage');
      });
  }

  // Whatever is not kept yet goes now, also a write whose keeping failed.
  function sendUnkept() {
    keepFolder(true);
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') sendUnkept();
  });
  window.addEventListener('pagehide', sendUnkept);

  Module['photowordsStorage'] = {
    dataDir: DATA_DIR,
    // A durable write landed in the data folder; keep the folder.
    persist: function (serial) {
      wanted = Math.max(wanted, serial);
      keepFolder(false);
    },
    // Why the kept files could not be read, or ''.
    problem: function () { return problem; },
    // The records under plain names that were not read, as [name, why] pairs.
    leftAlone: function () { return Array.from(leftAlone); },
  };

  Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
    FS.mkdirTree(DATA_DIR);
    start();
  }]);
})();
