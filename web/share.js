// A game shared as a link: the page records every game it plays (the same
// lines as the window's --record writes, kept here as the game writes them)
// and makes a link that replays it, the recording compressed (raw deflate)
// and written in base64url into the link's fragment, after "#replay=", which
// no server ever sees. A page opened with such a link, or given a recording
// file through "Watch a recording", plays the game back at its pace instead
// of starting one of its own; any key or tap then asks whether to play an
// own game. zorvano-headless --share-link FILE makes the same kind of link
// from a recording file.
// Loaded after page.js (which makes Module) and before zorvano.js.
Module.zorvanoShare = (() => {
  const byId = (id) => document.getElementById(id);
  const say = (text, lasting) => Module.zorvanoPage.say(text, lasting);
  const prefix = '#replay=';
  // Where the replay's recording is put for the game to read, in the page's
  // memory, apart from the game's folder.
  const replayFile = '/replay.txt';
  // A recording file larger than this is none: a whole game's is some 10 KB.
  const recordingMaxBytes = 1 << 20;

  let recorded = '';
  let replayText = null;
  let replaying = false;
  let playedOut = false;
  let asking = false;

  // ---- The link's text ----------------------------------------------------

  async function streamed(bytes, transform) {
    const stream = new Blob([bytes]).stream().pipeThrough(transform);
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  function toBase64Url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('the link holds characters base64url has not');
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The fragment ("#replay=...") that replays the recording text.
  async function fragmentOf(text) {
    const packed = await streamed(new TextEncoder().encode(text), new CompressionStream('deflate-raw'));
    return prefix + toBase64Url(packed);
  }

  // The recording a fragment holds; throws when it holds none.
  async function recordingOf(fragment) {
    const bytes = await streamed(fromBase64Url(fragment.slice(prefix.length)), new DecompressionStream('deflate-raw'));
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  }

  const pageAddress = () => location.origin + location.pathname + location.search;

  // ---- Replay -------------------------------------------------------------

  function showNote(text) {
    const note = byId('replay-note');
    note.textContent = text;
    note.hidden = false;
  }

  function ask() {
    if (asking) return;
    asking = true;
    byId('replay-question').hidden = false;
    byId('own-game').focus();
  }

  function stopAsking() {
    asking = false;
    byId('replay-question').hidden = true;
    if (document.activeElement && document.activeElement.blur) document.activeElement.blur();
  }

  const notAsking = new Set(['Tab', 'F5', 'F11', 'F12', 'ShiftLeft', 'ShiftRight', 'ControlLeft', 'ControlRight',
    'AltLeft', 'AltRight', 'MetaLeft', 'MetaRight', 'CapsLock', 'NumLock']);

  // While the replay plays, the player's keys and taps go to the question,
  // never to the game; the question's own buttons work as buttons do.
  window.addEventListener('keydown', (event) => {
    if (!replaying || notAsking.has(event.code) || event.ctrlKey || event.metaKey) return;
    const onQuestion = document.activeElement && document.activeElement.closest &&
      document.activeElement.closest('#replay-question');
    if (onQuestion && (event.code === 'Enter' || event.code === 'Space' || event.code === 'NumpadEnter')) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (event.code === 'Escape' && asking) stopAsking();
    else ask();
  }, true);
  for (const kind of ['pointerdown', 'pointerup', 'click']) {
    window.addEventListener(kind, (event) => {
      if (!replaying || !event.target.closest || !event.target.closest('#stage')) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      if (kind === 'pointerdown') ask();
    }, true);
  }
  byId('own-game').addEventListener('click', () => location.assign(pageAddress()));
  byId('keep-watching').addEventListener('click', stopAsking);

  // A replay link pasted over an open page, or a replay left for the page
  // of its own game, loads the page again.
  window.addEventListener('hashchange', (event) => {
    if (location.hash.startsWith(prefix) || new URL(event.oldURL).hash.startsWith(prefix)) location.reload();
  });

  // Read before Play can start the game: the card says what Play does.
  const replayRead = (async () => {
    if (!location.hash.startsWith(prefix)) return;
    try {
      replayText = await recordingOf(location.hash);
    } catch (error) {
      say('This replay link is damaged or cut short (' + error.message + '): Play starts a game of your own.', true);
      return;
    }
    byId('card').querySelector('p').textContent = 'A recorded game, played back as it was played.';
    byId('play').textContent = 'Watch';
    document.body.classList.add('replay');
  })();

  // ---- Sharing --------------------------------------------------------------

  async function share() {
    let link = null;
    if (replayText !== null) link = location.href;
    else if (recorded) link = pageAddress() + (await fragmentOf(recorded));
    if (!link) {
      say('Nothing to share yet: play first, then share the game as far as it has come.');
      return;
    }
    const field = byId('share-text');
    field.value = link;
    field.hidden = false;
    field.select();
    let copied = false;
    try {
      await navigator.clipboard.writeText(link);
      copied = true;
    } catch (error) {
      copied = false;
    }
    say((copied ? 'Replay link copied' : 'Replay link below: copy it') + ' (' + link.length + ' characters).');
  }

  byId('share').addEventListener('click', (event) => {
    event.preventDefault();
    share();
  });
  byId('share-text').addEventListener('blur', () => (byId('share-text').hidden = true));

  byId('watch').addEventListener('click', (event) => {
    event.preventDefault();
    byId('watch-file').click();
  });
  byId('watch-file').addEventListener('change', async () => {
    const input = byId('watch-file');
    const file = input.files[0];
    input.value = '';
    if (!file) return;
    let text = null;
    try {
      text = file.size <= recordingMaxBytes ? new TextDecoder('utf-8', { fatal: true }).decode(await file.arrayBuffer()) : null;
    } catch (error) {
      text = null;
    }
    if (text === null || !/^(clock|date|mouse|at) /m.test(text)) {
      say('"' + file.name + '" is not a recording of zorvano --record.');
      return;
    }
    location.assign(pageAddress() + (await fragmentOf(text)));
  });

  return {
    // Settles when a replay link has been read (or found to be none).
    ready: replayRead,
    // The arguments the game's main is called with: a replay of the link's
    // recording, or a game of the player's own, recorded.
    mainArguments() {
      if (replayText === null) return ['--record'];
      FS.writeFile(replayFile, replayText);
      replaying = true;
      showNote('Replay of a recorded game: press any key or tap to play your own.');
      return ['--replay', replayFile];
    },
    // Called by the game as it records.
    recorded(text) {
      recorded += text;
    },
    // Called by the game when the replay has handed over its last input.
    playedOut() {
      playedOut = true;
      showNote('The replay has ended: press any key or tap to play your own game.');
    },
    // Called by the game when the link's recording is no recording.
    refused(why) {
      replaying = false;
      say('This replay link holds no recording the game can play (' + why + ').', true);
    },
    // For the page's test: the recording so far, whether the replay has
    // played out, and the fragment of a recording.
    recording: () => recorded,
    get hasPlayedOut() {
      return playedOut;
    },
    // Whether the game on the page is a replay, which holds nothing of the
    // player's to lose by leaving.
    get isReplaying() {
      return replaying;
    },
    fragmentOf,
    recordingOf,
  };
})();
