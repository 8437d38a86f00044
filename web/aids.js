// The player's aids on the page: the switches "Last move" and "Legal cells"
// in the bar, remembered in the page's storage, and the marks the game hands
// over (web_host.js passes them on) drawn on a transparent canvas over the
// screen at the view's own resolution, so they stay sharp and the screen's
// canvas keeps the game's pixels. The drawing follows the window's
// (src/hosts/common/picture.cpp, DrawMarks): the placed cell outlined all
// round, a turned cell at its four corners, a legal cell with a dot, in gold
// with a black line inside.
Module.zorvanoAids = (() => {
  const storageKey = 'zorvano-aids';
  const gold = '#ffd700';
  const black = '#000000';
  const byId = (id) => document.getElementById(id);
  const shown = { lastMove: false, legalCells: false };
  let marks = [];
  let canvas = null;

  try {
    const kept = JSON.parse(localStorage.getItem(storageKey) || '{}');
    shown.lastMove = kept.lastMove === true;
    shown.legalCells = kept.legalCells === true;
  } catch (error) {
    // Nothing kept, or storage refused: both aids stay off.
  }

  function keep() {
    try {
      localStorage.setItem(storageKey, JSON.stringify(shown));
    } catch (error) {
      // Storage refused: the switch holds for this visit only.
    }
  }

  // The canvas over the screen, under the pointer; made on first use.
  function overlay() {
    if (canvas) return canvas;
    canvas = document.createElement('canvas');
    canvas.id = 'marks';
    canvas.style.cssText = 'position:absolute;left:0;top:0;width:100%;height:100%;pointer-events:none';
    const screen = byId('screen');
    screen.parentNode.insertBefore(canvas, screen.nextSibling);
    new ResizeObserver(() => draw()).observe(screen);
    return canvas;
  }

  function ring(context, x1, y1, x2, y2, t, colour, tick) {
    const across = tick > 0 ? Math.min(tick, x2 - x1) : x2 - x1;
    const down = tick > 0 ? Math.min(tick, y2 - y1) : y2 - y1;
    context.fillStyle = colour;
    context.fillRect(x1, y1, across, t);
    context.fillRect(x2 - across, y1, across, t);
    context.fillRect(x1, y2 - t, across, t);
    context.fillRect(x2 - across, y2 - t, across, t);
    context.fillRect(x1, y1, t, down);
    context.fillRect(x1, y2 - down, t, down);
    context.fillRect(x2 - t, y1, t, down);
    context.fillRect(x2 - t, y2 - down, t, down);
  }

  function dot(context, x1, y1, x2, y2, t) {
    const radius = Math.max(1.5, Math.min(x2 - x1, y2 - y1) * 0.14);
    context.beginPath();
    context.arc((x1 + x2) / 2, (y1 + y2) / 2, radius + t, 0, 2 * Math.PI);
    context.fillStyle = black;
    context.fill();
    context.beginPath();
    context.arc((x1 + x2) / 2, (y1 + y2) / 2, radius, 0, 2 * Math.PI);
    context.fillStyle = gold;
    context.fill();
  }

  // Draws the marks (kind 0 placed, 1 turned, 2 legal; x, y, width, height
  // in screen pixels) of the aids switched on; with a list, it is kept.
  function draw(list) {
    if (list) marks = list;
    const element = overlay();
    const screen = byId('screen');
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(screen.clientWidth * ratio));
    const height = Math.max(1, Math.round(screen.clientHeight * ratio));
    if (element.width !== width || element.height !== height) {
      element.width = width;
      element.height = height;
    }
    const context = element.getContext('2d');
    context.clearRect(0, 0, width, height);
    // Only over the graphics screen: the boss screen's text has none.
    if (screen.width !== 640 || screen.height !== 200) return;
    const sx = width / 640;
    const sy = height / 200;
    const t = Math.max(1, Math.round(Math.min(sx, sy) / 2));
    for (const mark of marks) {
      const kind = mark[0];
      if (kind === 2 ? !shown.legalCells : !shown.lastMove) continue;
      const x1 = Math.round(mark[1] * sx);
      const y1 = Math.round(mark[2] * sy);
      const x2 = Math.round((mark[1] + mark[3]) * sx);
      const y2 = Math.round((mark[2] + mark[4]) * sy);
      if (kind === 0) {
        ring(context, x1, y1, x2, y2, t, gold, 0);
        ring(context, x1 + t, y1 + t, x2 - t, y2 - t, t, black, 0);
      } else if (kind === 1) {
        const tick = Math.max(3 * t, Math.floor((x2 - x1) / 4));
        ring(context, x1, y1, x2, y2, t, gold, tick);
        ring(context, x1 + t, y1 + t, x2 - t, y2 - t, t, black, tick - t);
      } else {
        dot(context, x1, y1, x2, y2, t);
      }
    }
  }

  for (const [id, aid] of [['aid-last-move', 'lastMove'], ['aid-legal-cells', 'legalCells']]) {
    const box = byId(id);
    box.checked = shown[aid];
    box.addEventListener('change', () => {
      shown[aid] = box.checked;
      keep();
      draw();
      // The game's keys go on reaching the game, not the switch.
      box.blur();
    });
  }

  return { draw, shown };
})();
