// The score engraved by Verovio (engraving.js), a page at a time, with the
// statements marked on the music: each statement's notes in its colour, its
// label above its first note and its order numbers under its notes (the
// marked score that is downloaded, drawn), a near statement's differing
// note ringed. A note chosen is told to the view that owns the statements;
// a statement can be brought forward, and a note lit as it sounds.
import { EngravingError, startEngraver } from './engraving.js';
import { chooseNotes } from './note_choice.js';

// `elements`: the figure, its box, its status and its buttons;
// `describe(i)` says what note i (its element's id `nota-i`) is in;
// `onChoose(i)` is told the note chosen.
export function createDrawing(elements, { describe, onChoose }) {
  const { figure, box, status, larger, smaller, previous, next, where } = elements;
  let engraver = null;
  // What is drawn: what makes the score's marked MusicXML, the marks
  // (`of(i)`, the statements note i is in), the page shown; `drawing` the
  // promise of the layout under way; the statement brought forward and the
  // note sounding.
  let marks = null;
  let source = null;
  let pages = 0;
  let page = 0;
  let zoom = 1;
  let drawing = null;
  let forward = null;
  let sounding = null;

  const say = (text) => {
    status.textContent = text;
  };
  const noteOf = (g) => (g?.id.startsWith('nota-') ? Number(g.id.slice(5)) : -1);

  // Verovio, started once; a failure to start it is said, and tried again
  // the next time.
  async function started() {
    engraver ??= startEngraver();
    try {
      await engraver.started;
    } catch (error) {
      engraver = null;
      throw error;
    }
    return engraver;
  }

  // Lays the score out at the box's width: the pages' count, the first
  // shown. Verovio's unit is a pixel at a scale of 100.
  async function layOut() {
    const scale = 35;
    if (!engraver) say('Cargando el programa que dibuja partituras…');
    const tool = await started();
    say('Dibujando la partitura…');
    const width = Math.max(300, box.clientWidth - 16);
    const xml = await source();
    pages = await tool.load(xml, {
      scale, pageWidth: Math.round((width * 100) / scale), pageHeight: 6000, adjustPageHeight: true,
      breaks: 'auto', footer: 'none', svgViewBox: true, svgRemoveXlink: true,
    });
    if (pages === 0) throw new EngravingError('Verovio no pudo leer esta partitura para dibujarla.');
    if (await show(1)) say('');
  }

  // Page `n` drawn in the box and marked, its systems put in one a frame:
  // the browser lays out a page's text at once in a task that took most of
  // a second the first time. Resolves to whether it was drawn, or replaced
  // by another meanwhile.
  let showing = 0;
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  async function show(n) {
    const id = ++showing;
    const svg = await engraver.page(n);
    if (id !== showing) return false;
    page = n;
    box.innerHTML = svg;
    const drawn = box.querySelector('svg');
    drawn.setAttribute('role', 'group');
    drawn.setAttribute('aria-label', `Partitura${pages > 1 ? `, página ${page} de ${pages}` : ''}`);
    resize();
    const differing = [...drawn.querySelectorAll('g.note')].filter(mark);
    const systems = [...drawn.querySelectorAll('g.system')];
    const places = systems.map((system) => {
      const place = document.createComment('');
      system.replaceWith(place);
      return place;
    });
    for (const [k, system] of systems.entries()) {
      await frame();
      if (id !== showing) return false;
      places[k].replaceWith(system);
    }
    // The rings once the page is laid out.
    await frame();
    if (id !== showing) return false;
    differing.forEach(ring);
    where.textContent = pages > 1 ? `Página ${page} de ${pages}` : '';
    previous.hidden = next.hidden = pages < 2;
    previous.disabled = page === 1;
    next.disabled = page === pages;
    if (forward) bringForward(forward);
    if (sounding !== null) light(sounding);
    return true;
  }

  // A note of a statement takes its first statement's colour and can be
  // chosen from the keyboard; whether it is a near statement's differing
  // note, to be ringed.
  function mark(g) {
    const i = noteOf(g);
    const held = marks.of(i);
    if (!held.length) return false;
    g.classList.add('marcada', `serie-${held[0].statement.colour}`);
    g.setAttribute('tabindex', '0');
    g.setAttribute('role', 'button');
    g.setAttribute('aria-label', describe(i));
    return held.some((h) => h.differs);
  }
  function ring(g) {
    const head = g.querySelector('.notehead');
    if (head && g.isConnected) {
      const { x, y, width, height } = head.getBBox();
      const circle = document.createElementNS('http://www.w3.org/2000/svg', 'circle');
      circle.setAttribute('class', 'difiere');
      circle.setAttribute('cx', x + width / 2);
      circle.setAttribute('cy', y + height / 2);
      circle.setAttribute('r', Math.max(width, height) * 0.9);
      g.append(circle);
    }
  }

  function resize() {
    const drawn = box.querySelector('svg');
    if (!drawn) return;
    const [, , width] = drawn.getAttribute('viewBox').split(' ').map(Number);
    drawn.style.width = `${Math.round(width * zoom)}px`;
    drawn.style.height = 'auto';
    larger.disabled = zoom >= 3;
    smaller.disabled = zoom <= 0.5;
  }

  const noteElement = (i) => box.querySelector(`[id="nota-${i}"]`);
  function bringForward(statement) {
    box.classList.add('enfoque');
    for (const g of box.querySelectorAll('.delante')) g.classList.remove('delante');
    for (const i of statement.notes) noteElement(i)?.classList.add('delante');
  }
  function light(i) {
    for (const g of box.querySelectorAll('.sonando')) g.classList.remove('sonando');
    noteElement(i)?.classList.add('sonando');
  }

  // Draws (or draws again, with other marks) if open.
  function draw() {
    const mine = (drawing = layOut().catch((error) => {
      // A worker that stopped is started afresh the next time.
      if (engraver?.stopped) engraver = null;
      if (drawing !== mine) return;
      box.replaceChildren();
      say(error instanceof EngravingError ? error.message : 'No se pudo dibujar la partitura.');
      throw error;
    }));
    mine.catch(() => {});
    return mine;
  }

  chooseNotes(box, (target) => noteOf(target.closest?.('g.note')), onChoose);
  larger.addEventListener('click', () => {
    zoom = Math.min(3, zoom * 1.25);
    resize();
  });
  smaller.addEventListener('click', () => {
    zoom = Math.max(0.5, zoom / 1.25);
    resize();
  });
  previous.addEventListener('click', () => page > 1 && show(page - 1));
  next.addEventListener('click', () => page < pages && show(page + 1));

  return {
    get open() {
      return !figure.hidden;
    },
    // What makes the score's marked MusicXML (a promise of it), and its
    // marks: drawn again if open.
    set(makeXml, noteMarks) {
      source = makeXml;
      marks = noteMarks;
      forward = null;
      if (!figure.hidden) draw();
    },
    // Opens (drawing) or closes; resolves once drawn.
    toggle(open = figure.hidden) {
      figure.hidden = !open;
      if (!open) {
        box.replaceChildren();
        drawing = null;
        say('');
        return Promise.resolve();
      }
      return draw();
    },
    // Brings `statement` forward, opening the drawing if closed, and shows
    // its first note.
    async focus(statement) {
      forward = statement;
      if (figure.hidden || !drawing) await this.toggle(true);
      else await drawing;
      const first = `nota-${statement.notes[0]}`;
      const at = await engraver.pageOf(first);
      if (at > 0 && at !== page) await show(at);
      else bringForward(statement);
      noteElement(statement.notes[0])?.scrollIntoView({ block: 'center', inline: 'center' });
    },
    // Note `i` sounding (null: none); its page shown if it is elsewhere.
    async sound(i) {
      sounding = i;
      if (figure.hidden || !engraver || source === null) return;
      if (i !== null && !noteElement(i)) {
        const at = await engraver.pageOf(`nota-${i}`);
        if (at > 0 && at !== page && sounding === i) await show(at);
      }
      light(i);
    },
    close() {
      source = null;
      this.toggle(false);
    },
  };
}
