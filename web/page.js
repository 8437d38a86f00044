// The page around the game: the still title card whose Play button (or any
// key) starts the game, so that the browser allows its sound from the first
// click on; the fullscreen button; the links that take the saved game out of
// the browser's storage and put one back; the switch for keyboard play (the
// file NOMOUSE, as on the PC); the messages under the screen.
// The game and its host are in zorvano.js (web_host.js is the host's half
// on this side).
var Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized: () => Module.zorvanoPage.ready(),
  onAbort: (what) => Module.zorvanoPage.say('The game stopped: ' + what),
  zorvanoPage: (() => {
    const byId = (id) => document.getElementById(id);
    let ready = false;
    let started = false;

    function say(text) {
      byId('message').textContent = text;
    }

    function start() {
      if (!ready || started) return;
      started = true;
      byId('card').hidden = true;
      document.body.classList.add('running');
      Module.zorvanoHost.start();
    }

    // Any key starts the game, but for the modifiers alone and the keys the
    // browser keeps; that key goes no further.
    const notStarting = new Set(['F5', 'F11', 'F12', 'ShiftLeft', 'ShiftRight', 'ControlLeft', 'ControlRight',
      'AltLeft', 'AltRight', 'MetaLeft', 'MetaRight', 'CapsLock', 'NumLock']);
    window.addEventListener('keydown', (event) => {
      if (!ready || started || notStarting.has(event.code) || event.ctrlKey || event.metaKey) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      start();
    }, true);
    byId('play').addEventListener('click', start);
    byId('fullscreen').addEventListener('click', () => Module.zorvanoHost.toggleFullscreen());

    byId('download').addEventListener('click', (event) => {
      event.preventDefault();
      const bytes = Module.zorvanoHost.files.read('ZORVNO.GM');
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

    byId('keyboard-only').addEventListener('change', () => {
      const files = Module.zorvanoHost.files;
      if (byId('keyboard-only').checked) files.write('NOMOUSE', new Uint8Array(0));
      else files.remove('NOMOUSE');
      say(started ? 'Keyboard play changes at the next start of the page.' : '');
    });

    return {
      say,
      ready() {
        ready = true;
        byId('keyboard-only').checked = Module.zorvanoHost.files.read('NOMOUSE') !== null;
        byId('keyboard-only').disabled = false;
        byId('play').disabled = false;
        byId('card-hint').textContent = 'or press any key';
        byId('play').focus();
        performance.mark('zorvano-play-ready');
      },
      ended() {
        const card = byId('card');
        card.querySelector('p').textContent = 'The game has ended.';
        byId('play').textContent = 'Play again';
        byId('play').onclick = () => location.reload();
        byId('card-hint').textContent = '';
        document.body.classList.remove('running');
        card.hidden = false;
      },
    };
  })(),
};
