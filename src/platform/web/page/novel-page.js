// The page around the engine: makes sure the page may use shared memory
// (the engine's threads need it), downloads the engine and the game with a
// loading bar, restores the player's saves and settings from the browser's
// storage, turns the address's options into the engine's command line, and
// keeps what the engine writes. The file game.json (novel-tool web) lists
// what to download.
//
// Options after "?" (scripted runs, as the engine's own options):
//   fixed-step  frames=N  input=FILE  start-scenario=NAME  frame-digests
//   audio-out  screenshot=N  profile-startup  full-redraw
//   report=PATH  where the run's results go when it ends (POST PATH/NAME)
(function() {
  'use strict';
  var loading = document.getElementById('loading');
  var statusLine = document.getElementById('status');
  var bar = document.querySelector('#bar div');
  var log = [];
  var firstPicture = 0;

  function fail(text) {
    loading.className = 'failed';
    loading.style.display = '';
    statusLine.textContent = text;
    log.push('page: ' + text);
    report('log', log.join('\n') + '\n').then(function() { return report('done', 'failed'); });
  }

  // ---- shared memory --------------------------------------------------------
  // A server that sends the isolation headers needs nothing; on any other the
  // service worker adds them, after one more load of the page.
  if (!window.crossOriginIsolated) {
    var tries = +(sessionStorage.getItem('novel-isolation') || 0);
    if (!window.isSecureContext || !navigator.serviceWorker || tries >= 2) {
      fail('このページを開けません: サーバーが Cross-Origin-Opener-Policy: same-origin と ' +
           'Cross-Origin-Embedder-Policy: require-corp を送るか、https か localhost で開いてください。');
      return;
    }
    sessionStorage.setItem('novel-isolation', String(tries + 1));
    navigator.serviceWorker.register('sw.js').then(function() {
      if (navigator.serviceWorker.controller) location.reload();
      else navigator.serviceWorker.addEventListener('controllerchange', function() { location.reload(); });
    }, function(e) { fail('service worker: ' + e); });
    return;
  }
  sessionStorage.removeItem('novel-isolation');

  // ---- the address's options ------------------------------------------------
  var query = new URLSearchParams(location.search);
  var reportTo = query.get('report');
  var args = ['--game', '/game'];
  var inputUrl = query.get('input');
  if (query.has('fixed-step')) args.push('--fixed-step');
  if (query.get('frames')) args.push('--frames', query.get('frames'));
  if (inputUrl) args.push('--input', '/run/input.txt');
  if (query.get('start-scenario')) args.push('--start-scenario', query.get('start-scenario'));
  if (query.has('frame-digests')) args.push('--frame-digests', '/run/digests.txt');
  if (query.has('audio-out')) args.push('--audio-out', '/run/audio.wav');
  if (query.has('profile-startup')) args.push('--profile-startup');
  if (query.has('full-redraw')) args.push('--full-redraw');
  var shots = query.getAll('screenshot').filter(function(n) { return /^[0-9]+$/.test(n); });
  shots.forEach(function(n) { args.push('--screenshot', n + ':/run/shot-' + n + '.png'); });

  function report(name, body) {
    if (!reportTo) return Promise.resolve();
    return fetch(reportTo + '/' + name, {method: 'POST', body: body}).catch(function() {});
  }

  // ---- storage: the files the engine keeps -----------------------------------
  // One database per page address, so two games on one site keep apart.
  var db = null;
  var storing = [];  // writes not yet committed
  function openStore() {
    return new Promise(function(resolve) {
      if (!window.indexedDB) return resolve(null);
      var open = indexedDB.open('novel:' + location.pathname, 1);
      open.onupgradeneeded = function() { open.result.createObjectStore('files'); };
      open.onsuccess = function() { resolve(open.result); };
      open.onerror = function() { resolve(null); };
    });
  }
  function storedFiles() {
    return new Promise(function(resolve) {
      if (!db) return resolve([]);
      var files = [];
      var cursor = db.transaction('files').objectStore('files').openCursor();
      cursor.onsuccess = function() {
        var c = cursor.result;
        if (!c) return resolve(files);
        files.push([c.key, c.value]);
        c.continue();
      };
      cursor.onerror = function() { resolve(files); };
    });
  }
  function store(op, path, data) {
    if (!db) return;
    var t = db.transaction('files', 'readwrite');
    if (op === 'put') t.objectStore('files').put(data, path);
    else t.objectStore('files').delete(path);
    var done = new Promise(function(resolve) {
      t.oncomplete = resolve;
      t.onabort = t.onerror = function() {
        log.push('page: cannot keep ' + path);
        resolve();
      };
    });
    storing.push(done);
    done.then(function() { storing.splice(storing.indexOf(done), 1); });
  }

  // ---- downloads --------------------------------------------------------------
  function download(files) {
    var total = files.reduce(function(sum, f) { return sum + f.size; }, 0) || 1;
    var done = 0;
    function one(f) {
      return fetch(f.path).then(function(response) {
        if (!response.ok) throw new Error(f.path + ': ' + response.status);
        var reader = response.body.getReader();
        var parts = [];
        function pump() {
          return reader.read().then(function(r) {
            if (r.done) {
              var size = parts.reduce(function(s, p) { return s + p.length; }, 0);
              var bytes = new Uint8Array(size), at = 0;
              parts.forEach(function(p) { bytes.set(p, at); at += p.length; });
              return bytes;
            }
            parts.push(r.value);
            done += r.value.length;
            bar.style.width = Math.min(100, 100 * done / total).toFixed(1) + '%';
            return pump();
          });
        }
        return pump();
      });
    }
    return Promise.all(files.map(one));
  }

  function fetchText(url) {
    return fetch(url).then(function(r) {
      if (!r.ok) throw new Error(url + ': ' + r.status);
      return r.text();
    });
  }

  // ---- the engine -------------------------------------------------------------
  function start(manifest, contents, saved, input) {
    var wasm = null;
    var canvas = document.getElementById('screen');
    function fit() {
      var scale = Math.min(window.innerWidth / canvas.width, window.innerHeight / canvas.height);
      canvas.style.width = Math.floor(canvas.width * scale) + 'px';
      canvas.style.height = Math.floor(canvas.height * scale) + 'px';
    }
    window.addEventListener('resize', function() {
      fit();
      if (window.Module && Module._novel_web_on_expose) Module._novel_web_on_expose();
    });
    fit();
    window.Module = {
      arguments: args,
      canvas: canvas,
      print: function(text) { log.push(text); console.log(text); },
      printErr: function(text) { log.push(text); console.warn(text); },
      locateFile: function(path) { return path; },
      preRun: [function() {
        FS.mkdir('/game');
        FS.mkdir('/fonts');
        FS.mkdir('/run');
        manifest.files.forEach(function(f, i) {
          if (f.path === 'novel.wasm') return;
          FS.writeFile('/' + f.path, contents[i]);
        });
        saved.forEach(function(entry) {
          var path = entry[0], parts = path.split('/');
          for (var i = 2; i < parts.length; ++i) {
            var dir = parts.slice(0, i).join('/');
            try { FS.mkdir(dir); } catch (e) {}
          }
          FS.writeFile(path, entry[1]);
        });
        if (input !== null) FS.writeFile('/run/input.txt', input);
      }],
      novelPage: {
        presented: function() {
          if (firstPicture) return;
          firstPicture = performance.now();
          loading.style.display = 'none';
          log.push('page: first picture at ' + Math.round(firstPicture) + ' ms');
        },
        keep: function(path, data) { store('put', path, data); },
        drop: function(path) { store('delete', path); },
        exit: function(code) { finished(code); },
      },
    };
    manifest.files.forEach(function(f, i) { if (f.path === 'novel.wasm') wasm = contents[i]; });
    if (wasm) Module.wasmBinary = wasm;
    var script = document.createElement('script');
    script.src = 'novel.js';
    script.onerror = function() { fail('novel.js を読み込めません'); };
    document.body.appendChild(script);
  }

  // The run has ended: the player sees so; a scripted run sends its results
  // once what it kept is stored, and goes on to the address the server
  // answers, if any (the next run of a test).
  function finished(code) {
    document.getElementById('ended').style.display = 'flex';
    if (!reportTo) return;
    var sends = [];
    function send(name, path) {
      var data = null;
      try { data = FS.readFile(path); } catch (e) { return; }
      sends.push(report(name, data));
    }
    send('digests', '/run/digests.txt');
    send('audio.wav', '/run/audio.wav');
    shots.forEach(function(n) { send('shot-' + n + '.png', '/run/shot-' + n + '.png'); });
    Promise.all(sends.concat(storing)).then(function() {
      return report('log', log.join('\n') + '\n');
    }).then(function() {
      return report('done', String(code));
    }).then(function(response) {
      return response ? response.text() : '';
    }).then(function(next) {
      if (next) location.href = next;
    });
  }

  openStore().then(function(opened) {
    db = opened;
    return Promise.all([
      fetch('game.json').then(function(r) {
        if (!r.ok) throw new Error('game.json: ' + r.status);
        return r.json();
      }),
      storedFiles(),
      inputUrl ? fetchText(inputUrl) : Promise.resolve(null),
    ]);
  }).then(function(got) {
    var manifest = got[0];
    return download(manifest.files).then(function(contents) {
      statusLine.textContent = '起動中…';
      start(manifest, contents, got[1], got[2]);
    });
  }).catch(function(e) { fail('読み込めません: ' + e.message); });
})();
