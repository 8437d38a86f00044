// The page's half of the web host (the C++ half: src/hosts/web/web_host.cpp).
//
// Built into zorvano.js ahead of Emscripten's runtime (--pre-js), so that it
// sees FS and IDBFS. Emscripten 3.1.6 minifies this file with a tool that
// loses destructuring patterns: none are written here. It keeps the input queue the game's waits read, wakes a
// sleeping wait when input arrives, puts frames on the canvas, draws the
// pointer over it, runs the speaker's audio thread, and keeps the game's
// folder in the browser's persistent storage (IndexedDB): read once before
// the game starts, written back after every file the game replaces whole.
Module.zorvanoHost = (() => {
  const folder = '/zorvano';
  const events = [];
  let wake = null;
  let started = false;

  const view = () => document.getElementById('view');
  const screen = () => document.getElementById('screen');
  const pointerCanvas = () => document.getElementById('pointer');

  // ---- Keys ---------------------------------------------------------------

  // KeyboardEvent.code to the USB HID usage the window's key table
  // (src/hosts/common/key_table.cpp) is indexed by: the key's position, whatever its label.
  const usages = (() => {
    const table = {};
    for (let i = 0; i < 26; ++i) table['Key' + String.fromCharCode(65 + i)] = 4 + i;
    for (let i = 1; i <= 9; ++i) table['Digit' + i] = 29 + i;
    table.Digit0 = 39;
    const named = [
      ['Enter', 40], ['Escape', 41], ['Backspace', 42], ['Tab', 43], ['Space', 44], ['Minus', 45],
      ['Equal', 46], ['BracketLeft', 47], ['BracketRight', 48], ['Backslash', 49], ['Semicolon', 51],
      ['Quote', 52], ['Backquote', 53], ['Comma', 54], ['Period', 55], ['Slash', 56], ['CapsLock', 57],
      ['PrintScreen', 70], ['ScrollLock', 71], ['Pause', 72], ['Insert', 73], ['Home', 74], ['PageUp', 75],
      ['Delete', 76], ['End', 77], ['PageDown', 78], ['ArrowRight', 79], ['ArrowLeft', 80],
      ['ArrowDown', 81], ['ArrowUp', 82], ['NumLock', 83], ['NumpadDivide', 84], ['NumpadMultiply', 85],
      ['NumpadSubtract', 86], ['NumpadAdd', 87], ['NumpadEnter', 88], ['NumpadDecimal', 99],
      ['IntlBackslash', 100], ['ControlLeft', 224], ['ShiftLeft', 225], ['AltLeft', 226],
      ['ControlRight', 228], ['ShiftRight', 229], ['AltRight', 230],
    ];
    for (const entry of named) table[entry[0]] = entry[1];
    for (let i = 1; i <= 12; ++i) table['F' + i] = 57 + i;
    for (let i = 1; i <= 9; ++i) table['Numpad' + i] = 88 + i;
    table.Numpad0 = 98;
    return table;
  })();

  // Keys the browser keeps for itself even while the game runs: reload,
  // fullscreen (F11 is the browser's own) and the developer tools.
  const browserKeys = new Set(['F5', 'F11', 'F12']);

  function modifierBits(event) {
    const lock = (name) => (event.getModifierState && event.getModifierState(name)) === true;
    // AltGr types the layout's third characters; some systems report it as
    // Ctrl and Alt together, which would make it a combination the game
    // passes over.
    const altGraph = lock('AltGraph');
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey && !altGraph ? 2 : 0) | (event.altKey && !altGraph ? 4 : 0) |
      (lock('CapsLock') ? 8 : 0) | (lock('NumLock') ? 16 : 0);
  }

  // The character the player's layout types with the key, as a Unicode code
  // point: KeyboardEvent.key when it is one character; 0 for a dead key and
  // for the keys that type none. The game reads a key of the typing block
  // by this character and by its place together, as the PC's national
  // keyboard drivers gave them.
  function typedCharacter(event) {
    const characters = Array.from(event.key || '');
    return characters.length === 1 ? characters[0].codePointAt(0) : 0;
  }

  function queue(event) {
    events.push(event);
    if (wake) wake();
  }

  // The queued key of a KeyboardEvent (or of anything with its fields):
  // the key's place, the modifiers and the layout's character; null for a
  // key the game has no use for.
  function keyFields(event) {
    const usage = usages[event.code];
    if (usage === undefined) return null;
    return [0, usage, modifierBits(event), typedCharacter(event), 0];
  }

  // A key pressed on the page's own buttons: the fields the physical key
  // of a US keyboard with that label gives when pressed alone, so that the
  // game cannot tell the two apart. code is KeyboardEvent.code, key the
  // KeyboardEvent.key that key types without Shift ('h', ' ', 'Enter').
  function pressKey(code, key) {
    const fields = keyFields({ code, key, shiftKey: false, ctrlKey: false, altKey: false });
    if (fields) queue(fields);
    return fields !== null;
  }

  function onKeyDown(event) {
    if (event.code === 'F11') return;
    if (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    const fields = keyFields(event);
    if (!fields) return;
    queue(fields);
    // The game's keys must not scroll the page or move the focus; the
    // browser's own shortcuts (with Ctrl or Cmd) stay the browser's.
    if (!event.ctrlKey && !event.metaKey && !browserKeys.has(event.code)) event.preventDefault();
  }

  // ---- Pointer ------------------------------------------------------------

  let lastPointer = null;

  // The screen pixel (0..639, 0..199) under a point of the page.
  function screenPixel(event) {
    const rect = screen().getBoundingClientRect();
    const x = Math.floor((event.clientX - rect.left) * 640 / Math.max(rect.width, 1));
    const y = Math.floor((event.clientY - rect.top) * 200 / Math.max(rect.height, 1));
    return [Math.min(Math.max(x, 0), 639), Math.min(Math.max(y, 0), 199)];
  }

  function movePointer(event) {
    const at = screenPixel(event);
    if (lastPointer && lastPointer[0] === at[0] && lastPointer[1] === at[1]) return;
    lastPointer = at;
    queue([1, 0, 0, at[0], at[1]]);
  }

  function onPointerDown(event) {
    // A finger or a pen puts the pointer where it lands, then presses the
    // left button there; a mouse presses the button it has.
    const button = event.pointerType === 'mouse' ? event.button : 0;
    if (button !== 0 && button !== 2) return;
    event.preventDefault();
    movePointer(event);
    queue([2, button === 0 ? 0 : 1, 0, lastPointer[0], lastPointer[1]]);
  }

  function onPointerUp(event) {
    const button = event.pointerType === 'mouse' ? event.button : 0;
    if (button !== 0 && button !== 2) return;
    movePointer(event);
    queue([3, button === 0 ? 0 : 1, 0, lastPointer[0], lastPointer[1]]);
  }

  // The arrow, drawn over the view as the window draws it: its tip on the
  // screen pixel's corner, its own pixels square, growing with the view.
  let pointerShown = [0, 0, 0];

  function placePointer() {
    const element = pointerCanvas();
    const visible = pointerShown[0];
    const x = pointerShown[1];
    const y = pointerShown[2];
    element.hidden = !visible;
    if (!visible) return;
    const width = screen().clientWidth;
    const height = screen().clientHeight;
    const side = Math.max(1, width / 640);
    element.style.width = side * element.width + 'px';
    element.style.height = side * element.height + 'px';
    element.style.transform = `translate(${x * width / 640}px, ${y * height / 200}px)`;
  }

  function toggleFullscreen() {
    const stage = document.getElementById('stage');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }

  // ---- Frames -------------------------------------------------------------

  let context = null;
  let frames = 0;
  let pageTitle = null;

  function putPicture(address, width, height) {
    const canvas = screen();
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      context = null;
    }
    if (!context) context = canvas.getContext('2d', { alpha: false });
    const bytes = HEAPU8.slice(address, address + width * height * 4);
    context.putImageData(new ImageData(new Uint8ClampedArray(bytes.buffer), width, height), 0, 0);
    ++frames;
  }

  function setArrow(address, width, height) {
    const canvas = pointerCanvas();
    canvas.width = width;
    canvas.height = height;
    const bytes = HEAPU8.slice(address, address + width * height * 4);
    canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(bytes.buffer), width, height), 0, 0);
  }

  // ---- Sound --------------------------------------------------------------

  // Both fetched while the page loads, before Play: the page then holds
  // every file of its own build, and a newer build that the service worker
  // takes in meanwhile cannot mix its speaker with this page's game.
  function fetched(name, as) {
    const promise = fetch(name).then((response) => {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      return response[as]();
    });
    // The speaker is not needed for play: a failure shows when sound starts.
    promise.catch(() => {});
    return promise;
  }
  let speakerBytes = null;
  let workletAddress = null;
  function speakerModule() {
    if (!speakerBytes) speakerBytes = fetched('speaker.wasm', 'arrayBuffer');
    return speakerBytes;
  }
  function workletModule() {
    if (!workletAddress) {
      workletAddress = fetched('speaker_worklet.js', 'text').then((text) =>
        URL.createObjectURL(new Blob([text], { type: 'text/javascript' })));
    }
    return workletAddress;
  }
  if (typeof fetch === 'function' && location.protocol !== 'file:') {
    speakerModule();
    workletModule();
  }

  // The speaker on an audio context (the page's, or an offline one): its
  // audio thread runs the window's synthesis (speaker.wasm) and plays the
  // tones it is given, each on its samples of the context's stream; tones
  // given at creation are there from its first sample.
  async function createSpeaker(audio, tones = []) {
    const loaded = await Promise.all([speakerModule(), workletModule()]);
    const bytes = loaded[0];
    await audio.audioWorklet.addModule(loaded[1]);
    const node = new AudioWorkletNode(audio, 'zorvano-speaker', {
      numberOfInputs: 0,
      numberOfOutputs: 1,
      outputChannelCount: [1],
      processorOptions: { bytes, tones },
    });
    let startFrame = null;
    node.port.onmessage = (message) => {
      if (message.data && typeof message.data.startFrame === 'number') startFrame = message.data.startFrame;
    };
    node.connect(audio.destination);
    return {
      // The sample of the speaker's stream being rendered now; -1 before
      // its first.
      position: () => (startFrame === null ? -1 : Math.floor(audio.currentTime * audio.sampleRate) - startFrame),
      tone: (start, end, frequencyHz) => node.port.postMessage([start, end, frequencyHz]),
    };
  }

  let speaker = null;

  async function startSound() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      const audio = new Context({ sampleRate: 48000, latencyHint: 'interactive' });
      if (audio.sampleRate !== 48000) {
        audio.close();
        return;
      }
      speaker = await createSpeaker(audio);
      if (audio.state !== 'running') await audio.resume();
    } catch (error) {
      console.warn('zorvano: no sound (' + error + '); playing on in silence');
      speaker = null;
    }
  }

  // ---- Files --------------------------------------------------------------

  let syncing = false;
  let syncAgain = false;
  let syncWaiters = [];
  let storageFailed = false;

  // Writes the folder back to IndexedDB; one write at a time, and one more
  // after it when a file changed meanwhile.
  function syncStorage() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error && !storageFailed) {
        storageFailed = true;
        say('The browser does not keep this page\'s files: saved games last until the page is closed.');
      }
      if (syncAgain) {
        syncAgain = false;
        syncStorage();
        return;
      }
      const waiters = syncWaiters;
      syncWaiters = [];
      for (const resolve of waiters) resolve();
    });
  }

  // A failure of the storage lasts: its message stays in the bar.
  function say(text) {
    if (Module.zorvanoPage && Module.zorvanoPage.say) Module.zorvanoPage.say(text, true);
  }

  function path(name) {
    return folder + '/' + name;
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency('zorvano-storage');
    FS.syncfs(true, (error) => {
      if (error) {
        storageFailed = true;
        say('The browser does not keep this page\'s files: saved games last until the page is closed.');
      }
      removeRunDependency('zorvano-storage');
    });
  });

  const files = {
    // The file's bytes, or null when there is none.
    read(name) {
      try {
        return FS.readFile(path(name));
      } catch (error) {
        return null;
      }
    },
    // Replaces the file whole (a temporary file, then a rename over it) and
    // keeps it.
    write(name, bytes) {
      const temporary = path('.' + name + '.tmp');
      FS.writeFile(temporary, bytes);
      FS.rename(temporary, path(name));
      syncStorage();
    },
    remove(name) {
      try {
        FS.unlink(path(name));
      } catch (error) {
        return;
      }
      syncStorage();
    },
    // Settles when everything written so far is in IndexedDB.
    synced() {
      if (!syncing) return Promise.resolve();
      return new Promise((resolve) => syncWaiters.push(resolve));
    },
  };

  // ---- The game -----------------------------------------------------------

  // args are the game's main's arguments (share.js: a replay or a recording).
  function start(args) {
    if (started) return;
    started = true;
    startSound();
    speakerModule();
    const element = view();
    window.addEventListener('keydown', onKeyDown);
    element.addEventListener('pointermove', movePointer);
    element.addEventListener('pointerdown', onPointerDown);
    element.addEventListener('pointerup', onPointerUp);
    element.addEventListener('contextmenu', (event) => event.preventDefault());
    new ResizeObserver(placePointer).observe(element);
    callMain(args || []);
  }

  return {
    folder,
    files,
    start,
    createSpeaker,
    toggleFullscreen,
    // The USB HID usage a KeyboardEvent.code stands for; undefined for a
    // key the game has no use for.
    usageOfCode: (code) => usages[code],
    // What the game does now: 'running', 'delay' (time passes) or 'input'
    // (it waits for the player); how many waits for the player began; how
    // many frames were put on the canvas.
    waiting: 'running',
    inputWaits: 0,
    get frames() {
      return frames;
    },
    ended: null,
    pressKey,

    // What the game waits for. The C++ half calls inputWanted(kind, keys)
    // at the start of every wait for input, and inputWanted('none') when the
    // game goes on without waiting; the page's buttons follow it (page.js),
    // and nothing here reads the screen to guess it. kind is one of:
    //   'keys'  one of the keys in keys: the characters of the set the game
    //           waits for, letters in upper case, each once, in the order
    //           the buttons are to stand; 'A'..'Z' and '0'..'9' name their
    //           key, ' ' the space bar, '\r' Enter, '\x1b' Escape, and any
    //           other character is passed over (the coin toss: 'HT'; a
    //           question: 'YN'; the initials: 'ABCDEFGHIJKLMNOPQRSTUVWXYZ\r');
    //   'any'   any key;
    //   'turn'  the human's turn: a command key, in keyboard play an arrow
    //           or the space bar, or a mouse press;
    //   'none'  the game is not waiting for input.
    // keys matters only with 'keys'; an unknown kind counts as 'none'.
    // Until the first call the page shows no buttons, as before.
    wanted: { kind: null, keys: '' },
    inputWantedCalls: 0,
    inputWanted(kind, keys) {
      const known = ['keys', 'any', 'turn', 'none'];
      this.wanted = { kind: known.includes(kind) ? kind : 'none', keys: kind === 'keys' ? String(keys || '') : '' };
      ++this.inputWantedCalls;
      if (Module.zorvanoPage && Module.zorvanoPage.inputWanted) Module.zorvanoPage.inputWanted(this.wanted);
    },

    // Called by the C++ host.
    localTime(parts) {
      const now = new Date();
      const values = [now.getFullYear(), now.getMonth() + 1, now.getDate(), now.getHours(), now.getMinutes(),
        now.getSeconds()];
      HEAP32.set(values, parts >> 2);
    },
    sleep(ms) {
      return new Promise((resolve) => {
        const done = () => {
          clearTimeout(timer);
          wake = null;
          resolve();
        };
        const timer = setTimeout(done, ms);
        wake = done;
      });
    },
    pendingEvents: () => events.length,
    nextEvent(fields) {
      const event = events.shift();
      if (!event) return 0;
      HEAP32.set(event, fields >> 2);
      return 1;
    },
    setWaiting(what) {
      this.waiting = ['running', 'delay', 'input'][what];
      if (what === 2) ++this.inputWaits;
    },
    putPicture,
    setArrow,
    // The tab's title: the text screen's (the boss key's) says nothing of
    // the game; null gives back the page's own.
    setTitle(title) {
      if (pageTitle === null) pageTitle = document.title;
      document.title = title === null ? pageTitle : title;
    },
    // The aids' marks (five numbers each: kind, x, y, width, height in
    // screen pixels), handed to the page's aids (aids.js) to draw over the
    // canvas at the view's resolution.
    marks: [],
    showMarks(fields, count) {
      const values = HEAP32.slice(fields >> 2, (fields >> 2) + 5 * count);
      const marks = [];
      for (let i = 0; i < count; ++i) marks.push(Array.from(values.slice(5 * i, 5 * i + 5)));
      this.marks = marks;
      if (Module.zorvanoAids) Module.zorvanoAids.draw(marks);
    },
    showPointer(visible, x, y) {
      pointerShown = [visible, x, y];
      placePointer();
    },
    keepFiles: syncStorage,
    warpPointer(x, y) {
      lastPointer = [x, y];
    },
    speakerPosition: () => (speaker ? speaker.position() : -1),
    speakerTone(start, end, frequencyHz) {
      if (speaker) speaker.tone(start, end, frequencyHz);
    },
    savedGameAccepted(bytes) {
      const address = _malloc(Math.max(bytes.length, 1));
      HEAPU8.set(bytes, address);
      const accepted = _ZorvanoSavedGameAccepted(address, bytes.length) === 1;
      _free(address);
      return accepted;
    },
    samplesOfPit: (pit) => _ZorvanoSamplesOfPit(pit),
    programEnded(code) {
      this.ended = code;
      if (pageTitle !== null) document.title = pageTitle;
      if (Module.zorvanoPage && Module.zorvanoPage.ended) Module.zorvanoPage.ended(code);
    },
  };
})();
