// The web backend's page side (declared in WebPage.h): the canvas, the
// page's input events, dialogs, cursors, controllers, files and the sound
// player. The page script (page/novel-page.js) owns storage and the end of
// the run and lends them through Module.novelPage.

var LibraryNovelWeb = {
  $NW: {
    canvas: null,
    ctx: null,
    image: null,
    quiet: 0,
    cursors: [null],
    held: {},  // virtual keys held down, let go when the page loses focus
    wheel: 0,  // scrolled distance not yet a whole notch
    wakeLock: null,
    audio: null,

    // Virtual-key codes by KeyboardEvent.code, as the desktop maps keys.
    keys: {
      Enter: 0x0D, NumpadEnter: 0x0D, Escape: 0x1B, Space: 0x20, Tab: 0x09,
      ArrowUp: 0x26, ArrowDown: 0x28, ArrowLeft: 0x25, ArrowRight: 0x27,
      PageUp: 0x21, PageDown: 0x22, Home: 0x24, End: 0x23, F12: 0x7B,
      ControlLeft: 0xA2, ControlRight: 0xA3, ShiftLeft: 0xA0, ShiftRight: 0xA1,
      AltLeft: 0xA4, AltRight: 0xA5,
    },
    vkOf: function(e) {
      var vk = NW.keys[e.code];
      if (vk) return vk;
      var m = /^Key([A-Z])$/.exec(e.code) || /^Digit([0-9])$/.exec(e.code);
      return m ? m[1].charCodeAt(0) : 0;
    },

    // Page coordinates to picture coordinates: the canvas shows the whole
    // picture in its box, so the mapping is linear; outside the box lies
    // outside the picture.
    toPicture: function(clientX, clientY) {
      var r = NW.canvas.getBoundingClientRect();
      if (r.width <= 0 || r.height <= 0) return [-1, -1];
      return [Math.floor((clientX - r.left) * NW.canvas.width / r.width),
              Math.floor((clientY - r.top) * NW.canvas.height / r.height)];
    },
    pointer: function(e) {
      var p = NW.toPicture(e.clientX, e.clientY);
      _novel_web_on_pointer(p[0], p[1]);
    },
    setKey: function(vk, down) {
      if (down) NW.held[vk] = true; else delete NW.held[vk];
      _novel_web_on_key(vk, down ? 1 : 0);
    },
    releaseAll: function() {
      for (var vk in NW.held) _novel_web_on_key(+vk, 0);
      NW.held = {};
    },
    // A PNG address of straight RGBA bytes (cursors, the page's icon).
    pictureUrl: function(rgba, width, height) {
      var c = document.createElement('canvas');
      c.width = width;
      c.height = height;
      var g = c.getContext('2d');
      var img = g.createImageData(width, height);
      img.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
      g.putImageData(img, 0, 0);
      return c.toDataURL('image/png');
    },
    resumeAudio: function() {
      if (NW.audio && NW.audio.ctx.state === 'suspended') NW.audio.ctx.resume();
    },

    listen: function() {
      var canvas = NW.canvas;
      window.addEventListener('keydown', function(e) {
        NW.resumeAudio();
        var vk = NW.vkOf(e);
        // Browser shortcuts (Ctrl+letter, the system key) stay the browser's.
        var shortcut = e.metaKey || (e.ctrlKey && vk >= 0x30 && vk <= 0x5A);
        if (!vk || shortcut) return;
        e.preventDefault();
        NW.setKey(vk, true);
        if (vk === 0x0D && e.altKey) _novel_web_on_char(13, 1);
        else if (vk === 0x0D || vk === 0x1B || vk === 0x09) _novel_web_on_char(vk, 0);
        else if (e.key.length === 1 && !e.ctrlKey && !e.altKey) {
          var c = e.key.charCodeAt(0);
          if (c >= 0x20 && c < 0x80) _novel_web_on_char(c, 0);
        }
      });
      window.addEventListener('keyup', function(e) {
        var vk = NW.vkOf(e);
        if (!vk) return;
        e.preventDefault();
        NW.setKey(vk, false);
      });
      // The mouse's buttons; a press shorter than a frame is held a little,
      // so the engine's poll sees it.
      var downAt = {};
      var press = function(vk) {
        downAt[vk] = performance.now();
        NW.setKey(vk, true);
      };
      var release = function(vk) {
        if (!NW.held[vk]) return;
        var held = performance.now() - (downAt[vk] || 0);
        if (held >= 50) NW.setKey(vk, false);
        else setTimeout(function() { NW.setKey(vk, false); }, 50 - held);
      };
      var mouseButton = function(e) { return [0x01, 0x04, 0x02][e.button] || 0; };
      window.addEventListener('mousemove', NW.pointer);
      canvas.addEventListener('mousedown', function(e) {
        NW.resumeAudio();
        e.preventDefault();
        canvas.focus();
        NW.pointer(e);
        if (mouseButton(e)) press(mouseButton(e));
      });
      window.addEventListener('mouseup', function(e) {
        NW.pointer(e);
        if (mouseButton(e)) release(mouseButton(e));
      });
      // Touch and pen: a finger is the left button where it touches; a
      // second finger at the same time is the right button (cancel).
      var fingers = {};
      canvas.addEventListener('pointerdown', function(e) {
        if (e.pointerType === 'mouse') return;
        NW.resumeAudio();
        e.preventDefault();
        var vk = Object.keys(fingers).length > 0 ? 0x02 : 0x01;
        fingers[e.pointerId] = vk;
        if (vk === 0x01) NW.pointer(e);
        press(vk);
      });
      canvas.addEventListener('pointermove', function(e) {
        if (e.pointerType !== 'mouse' && fingers[e.pointerId] === 0x01) NW.pointer(e);
      });
      var lift = function(e) {
        var vk = fingers[e.pointerId];
        delete fingers[e.pointerId];
        if (vk) release(vk);
      };
      window.addEventListener('pointerup', lift);
      window.addEventListener('pointercancel', lift);
      canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      canvas.addEventListener('wheel', function(e) {
        e.preventDefault();
        var unit = e.deltaMode === 1 ? 33 : e.deltaMode === 2 ? 100 : 1;
        NW.wheel += e.deltaY * unit;
        while (Math.abs(NW.wheel) >= 100) {
          var away = NW.wheel < 0;  // scrolled up: the wheel turned away from the player
          NW.wheel += away ? 100 : -100;
          _novel_web_on_wheel(away ? 120 : -120);
        }
      }, {passive: false});
      // The game starts active (a page opened in the background soon says
      // otherwise); only changes are reported, as a window's are.
      var active = true;
      var activate = function(on) {
        if (NW.quiet || on === active) return;
        active = on;
        _novel_web_on_focus(on ? 1 : 0);
      };
      window.addEventListener('blur', function() {
        NW.releaseAll();
        activate(false);
      });
      window.addEventListener('focus', function() { activate(true); });
      document.addEventListener('visibilitychange', function() {
        if (NW.quiet) return;
        if (document.hidden) {
          active = false;
          _novel_web_on_hidden();
        } else {
          activate(true);
        }
      });
      document.addEventListener('fullscreenchange', function() { _novel_web_on_expose(); });
    },
  },

  novel_web_init: function(quiet) {
    NW.quiet = quiet;
    NW.canvas = Module['canvas'];
    NW.ctx = NW.canvas.getContext('2d', {alpha: false});
    NW.listen();
  },

  novel_web_present: function(rgba, width, height, rects, count) {
    var canvas = NW.canvas;
    if (!NW.image || NW.image.width !== width || NW.image.height !== height) {
      canvas.width = width;
      canvas.height = height;
      NW.image = NW.ctx.createImageData(width, height);
    }
    var data = NW.image.data;
    for (var i = 0; i < count; ++i) {
      var l = HEAP32[(rects >> 2) + i * 4], t = HEAP32[(rects >> 2) + i * 4 + 1];
      var r = HEAP32[(rects >> 2) + i * 4 + 2], b = HEAP32[(rects >> 2) + i * 4 + 3];
      for (var y = t; y < b; ++y) {
        var at = (y * width + l) * 4;
        data.set(HEAPU8.subarray(rgba + at, rgba + at + (r - l) * 4), at);
      }
      NW.ctx.putImageData(NW.image, 0, 0, l, t, r - l, b - t);
    }
    if (Module['novelPage']) Module['novelPage'].presented();
  },

  novel_web_set_title: function(text) { document.title = UTF8ToString(text); },

  novel_web_set_smooth: function(smooth) {
    var want = smooth ? 'auto' : 'pixelated';
    if (NW.canvas.style.imageRendering !== want) NW.canvas.style.imageRendering = want;
  },

  novel_web_system_cursor: function(id) {
    var names = ['default', 'wait', 'progress', 'default', 'crosshair', 'pointer', 'text', 'default',
                 'not-allowed', 'move', 'move', 'nesw-resize', 'ns-resize', 'nwse-resize', 'ew-resize', 'default'];
    NW.cursors.push(names[id] || 'default');
    return NW.cursors.length - 1;
  },

  novel_web_color_cursor: function(rgba, width, height, hotX, hotY) {
    NW.cursors.push('url(' + NW.pictureUrl(rgba, width, height) + ') ' + hotX + ' ' + hotY + ', default');
    return NW.cursors.length - 1;
  },

  novel_web_show_cursor: function(handle) {
    var css = NW.cursors[handle];
    if (css && NW.canvas.style.cursor !== css) NW.canvas.style.cursor = css;
  },

  novel_web_set_icon: function(rgba, width, height) {
    var link = document.querySelector('link[rel=icon]') || document.createElement('link');
    link.rel = 'icon';
    link.href = NW.pictureUrl(rgba, width, height);
    document.head.appendChild(link);
    return 1;
  },

  novel_web_dialog: function(text, caption, question) {
    var message = UTF8ToString(caption) + '\n\n' + UTF8ToString(text);
    NW.releaseAll();  // the keyup of the key that led here goes to the dialog
    if (question) return window.confirm(message) ? 1 : 0;
    window.alert(message);
    return 1;
  },

  novel_web_fullscreen: function(on) {
    try {
      if (on && !document.fullscreenElement) {
        var p = (NW.canvas.parentElement || NW.canvas).requestFullscreen();
        if (p && p.catch) p.catch(function() {});
      } else if (!on && document.fullscreenElement) {
        document.exitFullscreen();
      }
      return 1;
    } catch (e) {
      return 0;
    }
  },

  novel_web_is_fullscreen: function() { return document.fullscreenElement ? 1 : 0; },

  novel_web_canvas_size: function(size) {
    HEAP32[size >> 2] = NW.canvas.clientWidth;
    HEAP32[(size >> 2) + 1] = NW.canvas.clientHeight;
  },

  novel_web_screen_size: function(size) {
    HEAP32[size >> 2] = window.innerWidth;
    HEAP32[(size >> 2) + 1] = window.innerHeight;
  },

  novel_web_hidden: function() { return document.hidden ? 1 : 0; },

  novel_web_hold_wake: function(hold) {
    if (!navigator.wakeLock) return;
    if (hold && !NW.wakeLock) {
      NW.wakeLock = navigator.wakeLock.request('screen');
      NW.wakeLock.catch(function() { NW.wakeLock = null; });
    } else if (!hold && NW.wakeLock) {
      NW.wakeLock.then(function(lock) { lock.release(); }, function() {});
      NW.wakeLock = null;
    }
  },

  novel_web_read_pads: function(values, max) {
    if (!navigator.getGamepads) return 0;
    var pads = navigator.getGamepads();
    var n = 0;
    for (var i = 0; i < pads.length && n < max; ++i) {
      var p = pads[i];
      if (!p || !p.connected || p.mapping !== 'standard') continue;
      var b = function(k) { return p.buttons[k] && p.buttons[k].pressed ? 1 : 0; };
      var axis = function(k) { return Math.round((p.axes[k] || 0) * 32767); };
      var v = [b(0), b(1), b(12), b(13), b(14), b(15), b(4), b(5), axis(0), axis(1)];
      for (var k = 0; k < 10; ++k) HEAP32[(values >> 2) + n * 10 + k] = v[k];
      ++n;
    }
    return n;
  },

  // Files may be written by worker threads: the page's storage lives on the
  // main thread with the file system.
  novel_web_keep_file__proxy: 'sync',
  novel_web_keep_file__deps: ['$FS'],
  novel_web_keep_file: function(path) {
    var name = UTF8ToString(path);
    if (Module['novelPage']) Module['novelPage'].keep(name, FS.readFile(name));
  },

  novel_web_drop_file__proxy: 'sync',
  novel_web_drop_file: function(path) {
    if (Module['novelPage']) Module['novelPage'].drop(UTF8ToString(path));
  },

  novel_web_download_file__proxy: 'sync',
  novel_web_download_file__deps: ['$FS'],
  novel_web_download_file: function(path) {
    var name = UTF8ToString(path);
    var blob = new Blob([FS.readFile(name)], {type: /\.png$/i.test(name) ? 'image/png' : 'application/octet-stream'});
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name.substring(name.lastIndexOf('/') + 1);
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(a.href); }, 10000);
  },

  novel_web_exit: function(code) {
    if (NW.audio) NW.audio.ctx.close();
    NW.audio = null;
    if (Module['novelPage']) Module['novelPage'].exit(code);
  },

  novel_web_on_leave: function(leave) {
    window.addEventListener('pagehide', function() { {{{ makeDynCall('v', 'leave') }}}(); });
  },

  novel_web_page_time: function() { return performance.now(); },

  // The player: an audio worklet that reads the ring straight from the
  // engine's memory and moves the played count on.
  novel_web_audio_start: function(ring, frames, positions, rate) {
    if (typeof AudioContext === 'undefined' || typeof AudioWorkletNode === 'undefined') return 0;
    var ctx;
    try {
      ctx = new AudioContext({sampleRate: rate, latencyHint: 'interactive'});
    } catch (e) {
      return 0;
    }
    NW.audio = {ctx: ctx};
    var processor = [
      'registerProcessor("novel-ring", class extends AudioWorkletProcessor {',
      '  constructor(options) {',
      '    super();',
      '    var o = options.processorOptions;',
      '    this.ring = new Int16Array(o.memory, o.ring, o.frames * 2);',
      '    this.positions = new Int32Array(o.memory, o.positions, 2);',
      '    this.mask = o.frames - 1;',
      '  }',
      '  process(inputs, outputs) {',
      '    var left = outputs[0][0], right = outputs[0][1] || left;',
      '    var played = Atomics.load(this.positions, 1);',
      '    var ready = (Atomics.load(this.positions, 0) - played) | 0;',
      '    var n = Math.max(0, Math.min(left.length, ready));',
      '    for (var i = 0; i < n; ++i) {',
      '      var at = ((played + i) & this.mask) * 2;',
      '      left[i] = this.ring[at] / 32768;',
      '      right[i] = this.ring[at + 1] / 32768;',
      '    }',
      '    for (var i = n; i < left.length; ++i) { left[i] = 0; right[i] = 0; }',
      '    Atomics.store(this.positions, 1, (played + n) | 0);',
      '    return true;',
      '  }',
      '});'].join('\n');
    var url = URL.createObjectURL(new Blob([processor], {type: 'text/javascript'}));
    ctx.audioWorklet.addModule(url).then(function() {
      if (!NW.audio || NW.audio.ctx !== ctx) return;
      var node = new AudioWorkletNode(ctx, 'novel-ring', {
        numberOfInputs: 0, outputChannelCount: [2],
        processorOptions: {memory: wasmMemory.buffer, ring: ring, frames: frames, positions: positions}});
      node.connect(ctx.destination);
      NW.audio.node = node;
    }, function(e) { err('sound: ' + e); });
    return 1;
  },

  novel_web_audio_stop: function() {
    if (NW.audio) NW.audio.ctx.close();
    NW.audio = null;
  },
};

autoAddDeps(LibraryNovelWeb, '$NW');
mergeInto(LibraryManager.library, LibraryNovelWeb);
