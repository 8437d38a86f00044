// The page around the game: the still title card whose Play button (or any
// key) starts the game, so that the browser allows its sound from the first
// click on, with its switch for keyboard play (the file NOMOUSE, as on the
// PC); the game's keys as buttons for a player without a keyboard; the
// picture's size; the fullscreen button; the links that take the saved game
// out of the browser's storage and put one back; the messages under the
// screen; the question before leaving a game in progress; the service worker
// that keeps the page for play without the network.
// The game and its host are in zorvano.js (web_host.js is the host's half
// on this side).
var Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized: () => Module.zorvanoPage.ready(),
  onAbort: (what) => Module.zorvanoPage.failed('the game stopped: ' + what),
  zorvanoPage: (() => {
    const byId = (id) => document.getElementById(id);
    const served = location.protocol !== 'file:';
    let ready = false;
    let started = false;
    let loadFailed = false;
    let keyboardPlay = false;
    let finished = false;

    // ---- Messages -------------------------------------------------------

    // A message stays a few seconds; one that tells of a lasting failure
    // stays until the next.
    const messageMs = 6000;
    let messageTimer = null;
    function say(text, lasting) {
      byId('message').textContent = text;
      clearTimeout(messageTimer);
      if (text && !lasting) messageTimer = setTimeout(() => (byId('message').textContent = ''), messageMs);
    }

    // One line on the card in place of "Loading...", and the Play button
    // stays off: the page cannot run.
    function failed(what) {
      if (ready) {
        say('The game stopped: ' + what.replace(/^the game stopped: /, ''), true);
        return;
      }
      if (loadFailed) return;
      loadFailed = true;
      byId('card-hint').textContent = 'The page could not load: ' + what + '.';
    }

    if (!served) {
      loadFailed = true;
      byId('card-hint').textContent =
        'This page must be served by a web server: run ./web.sh, or serve its folder with any static server.';
    }

    // ---- The picture's size ---------------------------------------------

    // The picture at 4:3 as large as the stage allows beside or under the
    // keys, never under them. Its width is a whole number of device pixels;
    // while the stage
    // has room it keeps at least one device pixel for each of the screen's
    // 640 columns, so that no stroke of a letter is dropped. With fewer
    // device pixels than that it is drawn smoothed: a dropped column would
    // take strokes away, a blended one keeps them legible.
    function layout() {
      const stage = byId('stage');
      const keys = byId('keys');
      const view = byId('view');
      const width = stage.clientWidth;
      const height = stage.clientHeight;
      const keysShown = !keys.hidden;
      stage.classList.toggle('beside', keysShown && width > (height * 4) / 3);
      const gap = keysShown ? parseFloat(getComputedStyle(stage).rowGap) || 0 : 0;
      let fit = Math.min(width, (height * 4) / 3);
      if (keysShown && stage.classList.contains('beside'))
        fit = Math.min(width - keys.offsetWidth - gap, (height * 4) / 3);
      else if (keysShown) fit = Math.min(width, ((height - keys.offsetHeight - gap) * 4) / 3);
      const ratio = window.devicePixelRatio || 1;
      fit = Math.max(fit, Math.min(width, 640 / ratio));
      const devicePixels = Math.max(1, Math.floor(fit * ratio + 0.001));
      view.style.width = devicePixels / ratio + 'px';
      view.style.height = (devicePixels * 3) / 4 / ratio + 'px';
      byId('screen').classList.toggle('smooth', devicePixels < 640);
    }

    // ---- The game's keys as buttons ----------------------------------------

    // The commands of the human's turn, in the order a player learns them.
    const commands = [['N', 'new'], ['Q', 'quit'], ['S', 'sound'], ['T', 'take back'], ['O', 'options'],
      ['B', 'boss'], ['V', 'save'], ['L', 'load'], ['P', 'scores']];
    const arrows = [['\u2190', 'Left', 'ArrowLeft'], ['\u2191', 'Up', 'ArrowUp'], ['\u2193', 'Down', 'ArrowDown'],
      ['\u2192', 'Right', 'ArrowRight']];
    const captions = { HT: ['heads', 'tails'], YN: ['yes', 'no'] };

    // The key a character of the game's set names: its label, its name, and
    // the KeyboardEvent.code and .key of that key on a US keyboard.
    function keyOfCharacter(character) {
      if (/^[A-Z]$/.test(character)) return [character, character, 'Key' + character, character.toLowerCase()];
      if (/^[0-9]$/.test(character)) return [character, character, 'Digit' + character, character];
      if (character === ' ') return ['Space', 'Space', 'Space', ' '];
      if (character === '\r') return ['Enter', 'Enter', 'Enter', 'Enter'];
      if (character === '\x1b') return ['Esc', 'Escape', 'Escape', 'Escape'];
      return null;
    }

    function keyButton(label, name, code, key, caption) {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'key';
      button.textContent = label;
      button.setAttribute('aria-label', name);
      if (caption) {
        const small = document.createElement('small');
        small.textContent = caption;
        button.append(small);
      }
      button.addEventListener('click', () => {
        Module.zorvanoHost.pressKey(code, key);
        // Seen even when the press is too short for :active.
        button.classList.remove('pressed');
        void button.offsetWidth;
        button.classList.add('pressed');
      });
      button.addEventListener('animationend', () => button.classList.remove('pressed'));
      return button;
    }

    let shownWanted = '';
    let idleTimer = null;
    let keyboardSeen = false;

    function showKeys(wanted) {
      const keys = byId('keys');
      // A wait for input that ends and the next that begins come close
      // together: the buttons dim only when the game goes on for a while.
      clearTimeout(idleTimer);
      if (wanted.kind === 'none') {
        idleTimer = setTimeout(() => keys.classList.add('idle'), 300);
        return;
      }
      keys.classList.remove('idle');
      const shape = wanted.kind + ':' + wanted.keys + ':' + keyboardPlay;
      if (shape === shownWanted) return;
      shownWanted = shape;
      const first = byId('keys-wanted');
      const row = byId('keys-commands');
      first.replaceChildren();
      row.replaceChildren();
      if (wanted.kind === 'keys') {
        const names = Array.from(new Set(Array.from(wanted.keys)));
        const caption = captions[wanted.keys] || [];
        names.forEach((character, i) => {
          const key = keyOfCharacter(character);
          if (key) first.append(keyButton(key[0], key[1], key[2], key[3], caption[i]));
        });
      } else if (wanted.kind === 'any') {
        first.append(keyButton('Space', 'Space', 'Space', ' ', 'any key'));
      } else if (wanted.kind === 'turn') {
        if (keyboardPlay) {
          for (const arrow of arrows) first.append(keyButton(arrow[0], arrow[1], arrow[2], arrow[2]));
          first.append(keyButton('Space', 'Space', 'Space', ' ', 'place'));
        }
        for (const command of commands)
          row.append(keyButton(command[0], command[0], 'Key' + command[0], command[0].toLowerCase(), command[1]));
      }
      first.classList.toggle('many', first.childElementCount > 5);
      updateKeysShown();
    }

    // The buttons stand while the player has shown no keyboard: until a
    // key of one is pressed, and again after a touch of the screen.
    function updateKeysShown() {
      const keys = byId('keys');
      const hidden = !started || finished || keyboardSeen || shownWanted === '';
      if (keys.hidden !== hidden) {
        keys.hidden = hidden;
        layout();
      }
    }

    // A long press on a button opens no menu.
    byId('keys').addEventListener('contextmenu', (event) => event.preventDefault());
    window.addEventListener('keydown', (event) => {
      if (event.isTrusted && !keyboardSeen) {
        keyboardSeen = true;
        updateKeysShown();
      }
    }, true);
    window.addEventListener('pointerdown', (event) => {
      if (event.pointerType === 'touch' && keyboardSeen) {
        keyboardSeen = false;
        updateKeysShown();
      }
    }, true);

    // ---- A game in progress -----------------------------------------------

    // From the first turn after the coin toss's call until the program
    // ends, leaving the page asks first.
    let tossCalled = false;
    let inProgress = false;
    window.addEventListener('beforeunload', (event) => {
      // A replay holds nothing of the player's: leaving it asks nothing.
      if (!inProgress || (Module.zorvanoShare && Module.zorvanoShare.isReplaying)) return;
      event.preventDefault();
      event.returnValue = '';
    });

    // ---- The card -----------------------------------------------------------

    function applyKeyboardSwitch() {
      const files = Module.zorvanoHost.files;
      const wanted = byId('keyboard-only').checked;
      if (wanted === (files.read('NOMOUSE') !== null)) return;
      if (wanted) files.write('NOMOUSE', new Uint8Array(0));
      else files.remove('NOMOUSE');
    }

    function start() {
      if (!ready || started) return;
      started = true;
      // The switch as the card shows it now is the game's mode.
      applyKeyboardSwitch();
      keyboardPlay = byId('keyboard-only').checked;
      byId('card').hidden = true;
      if (document.activeElement && document.activeElement.blur) document.activeElement.blur();
      document.body.classList.add('running');
      // A replay link is read before the game starts: the game plays it, or
      // a game of the player's own, recorded for a link (share.js).
      const share = Module.zorvanoShare;
      share.ready.then(() => Module.zorvanoHost.start(share.mainArguments()));
    }

    // Any key starts the game, but for Tab (the focus moves), the modifiers
    // alone, the keys the browser keeps, and Enter and Space on the card's
    // other controls (they work the control); that key goes no further.
    const notStarting = new Set(['Tab', 'F5', 'F11', 'F12', 'ShiftLeft', 'ShiftRight', 'ControlLeft', 'ControlRight',
      'AltLeft', 'AltRight', 'MetaLeft', 'MetaRight', 'CapsLock', 'NumLock']);
    window.addEventListener('keydown', (event) => {
      if (!ready || started || notStarting.has(event.code) || event.ctrlKey || event.metaKey || event.altKey) return;
      const focus = document.activeElement;
      const onControl = focus && focus !== byId('play') && focus !== document.body && focus.closest('#card, #bar');
      if (onControl && (event.code === 'Space' || event.code === 'Enter' || event.code === 'NumpadEnter')) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      start();
    }, true);
    byId('play').addEventListener('click', start);
    byId('fullscreen').addEventListener('click', () => Module.zorvanoHost.toggleFullscreen());

    byId('download').addEventListener('click', (event) => {
      event.preventDefault();
      const bytes = ready ? Module.zorvanoHost.files.read('ZORVNO.GM') : null;
      if (!bytes) {
        say('No saved game yet: save one in the game with V.');
        return;
      }
      const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      const link = document.createElement('a');
      link.href = url;
      link.download = 'ZORVNO.GM';
      link.click();
      setTimeout(() => URL.revokeObjectURL(url), 10000);
    });

    byId('upload').addEventListener('click', (event) => {
      event.preventDefault();
      if (ready) byId('upload-file').click();
    });
    byId('upload-file').addEventListener('change', async () => {
      const input = byId('upload-file');
      const file = input.files[0];
      input.value = '';
      if (!file) return;
      // A saved game is 373 bytes; anything far larger is none.
      const bytes = file.size <= 4096 ? new Uint8Array(await file.arrayBuffer()) : null;
      if (!bytes || !Module.zorvanoHost.savedGameAccepted(bytes)) {
        say('"' + file.name + '" is not a saved game, or it is damaged: nothing was changed.');
        return;
      }
      Module.zorvanoHost.files.write('ZORVNO.GM', bytes);
      say('Saved game stored: press L in the game to load it.');
    });

    byId('keyboard-only').addEventListener('change', applyKeyboardSwitch);

    // ---- Start ----------------------------------------------------------------

    new ResizeObserver(layout).observe(byId('stage'));
    window.addEventListener('resize', layout);
    // A change of the device pixel ratio alone (a zoom, another screen)
    // changes no size the observer sees.
    function watchRatio() {
      matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)').addEventListener('change', () => {
        layout();
        watchRatio();
      }, { once: true });
    }
    watchRatio();
    layout();

    // Registered once the page has loaded (and fetched every file it
    // needs), so that a newer build the worker takes in serves the next visit.
    if (served && 'serviceWorker' in navigator) {
      window.addEventListener('load', () => {
        navigator.serviceWorker.register('service_worker.js').catch((error) =>
          console.warn('zorvano: no offline play (' + error + ')'));
      });
    }

    return {
      say,
      failed,
      layout,
      get inProgress() {
        return inProgress;
      },
      ready() {
        if (loadFailed) return;
        ready = true;
        byId('keyboard-only').checked = Module.zorvanoHost.files.read('NOMOUSE') !== null;
        byId('keyboard-only').disabled = false;
        byId('play').disabled = false;
        byId('card-hint').textContent = 'or press any key';
        byId('play').focus();
        performance.mark('zorvano-play-ready');
      },
      inputWanted(wanted) {
        if (wanted.kind === 'keys' && wanted.keys === 'HT') tossCalled = true;
        else if (wanted.kind === 'turn' && tossCalled) inProgress = true;
        showKeys(wanted);
      },
      ended() {
        inProgress = false;
        finished = true;
        updateKeysShown();
        const card = byId('card');
        card.querySelector('p').textContent = 'The game has ended.';
        byId('play').textContent = 'Play again';
        byId('play').onclick = () => location.reload();
        byId('card-hint').textContent = '';
        byId('keyboard-switch').hidden = true;
        document.body.classList.remove('running');
        card.hidden = false;
      },
    };
  })(),
};
