// What the row is, as the core's analysis says it (analyse(row) of the
// WebAssembly module), in plain words: one entry a property, with its line of
// explanation. The forms it names are labelled as in the matrix above, in the
// numbering chosen there, and a button for each lights them in the matrix.
import { formOf, labelOf } from './forms.js';

// An element with its text.
export const element = (name, text = '') => {
  const node = document.createElement(name);
  node.textContent = text;
  return node;
};

// `container` holds the entries; `onShow(labels)` lights the forms named by
// `labels` in the matrix (none: an empty list); `primeForte(prime)` gives the
// prime form by Forte's rule of the class whose prime form by Rahn's is
// `prime`.
export function createAnalysisView(container, { onShow, primeForte }) {
  let pressed = null;
  let list = null;

  // A button that lights `labels` in the matrix, and turns them off again.
  function showing(text, labels) {
    const button = element('button', text);
    button.type = 'button';
    // Not to be taken for the label in the matrix, which plays the form.
    button.setAttribute('aria-label', `${text}, señalar en la matriz`);
    button.setAttribute('aria-pressed', 'false');
    button.addEventListener('click', () => {
      const on = button !== pressed;
      pressed?.setAttribute('aria-pressed', 'false');
      pressed = on ? button : null;
      button.setAttribute('aria-pressed', String(on));
      onShow(on ? labels : []);
    });
    return button;
  }

  function entry(term, ...details) {
    const dd = element('dd');
    for (const detail of details) dd.append(typeof detail === 'string' ? element('p', detail) : detail);
    list.append(element('dt', term), dd);
  }

  const sentence = (...parts) => {
    const p = element('p');
    p.append(...parts);
    return p;
  };

  // The analysis `a` of the typed `row`, its forms named in `numbering`;
  // `labelOfRow(notes)` gives the matrix label of a form given by its notes.
  function show(a, row, numbering, labelOfRow) {
    pressed = null;
    onShow([]);
    list = element('dl');
    const name = (operation, first = row[0]) => labelOf(operation, first, numbering);
    let special = false;

    entry('Intervalos', `${a.intervals.join(' ')}: de cada nota a la siguiente, en semitonos hacia arriba (de 1 a 11).`,
      a.allInterval
        ? 'Es una serie de todos los intervalos: los once son distintos.'
        : 'Algún intervalo se repite: no es una serie de todos los intervalos.');
    if (a.allInterval) special = true;

    const [first, second] = a.hexachords;
    // Where Forte's rule gives another prime form, it is shown beside.
    const prime = ({ primeForm }) => {
      const forte = primeForte(primeForm).join(' ');
      return primeForm.join(' ') + (forte === primeForm.join(' ') ? '' : `; según Forte, ${forte}`);
    };
    entry('Hexacordos',
      `Notas 1 a 6: ${first.forte}, forma prima (${prime(first)}).`,
      `Notas 7 a 12: ${second.forte}, forma prima (${prime(second)}).`,
      'El nombre es el del catálogo de Forte; la forma prima, la ordenación más compacta del conjunto desde 0, ' +
        'según Rahn (la de Forte difiere en seis clases).');

    const classes = (list) => list.map((c) => `${c.forte} (${c.primeForm.join(' ')})`).join(', ');
    entry('Segmentos',
      `Tricordios (notas 1 a 3, 4 a 6, 7 a 9 y 10 a 12): ${classes(a.segments.trichords)}.`,
      `Tetracordios (notas 1 a 4, 5 a 8 y 9 a 12): ${classes(a.segments.tetrachords)}.`,
      'Un segmento discreto es un grupo de notas seguidas que no comparte ninguna con los demás: ' +
        'la serie se corta en cuatro tricordios, en tres tetracordios o en dos hexacordos.');

    const levels = [];
    for (const [op, kind] of Object.entries(formOf)) {
      for (const n of a.combinatorial[kind]) levels.push(name({ op, n }));
    }
    const combines = sentence('Se combina con ');
    levels.forEach((label, i) => combines.append(i === 0 ? '' : ', ', showing(label, [label])));
    combines.append('.');
    entry('Combinatoriedad hexacordal', combines,
      'La primera mitad de la serie y la de cada una de esas formas suman las doce notas, sin repetir ninguna.',
      a.allCombinatorial ? 'Es totalmente combinatoria: se combina con formas P, I y RI.'
        : a.semiCombinatorial ? 'Es semicombinatoria: además de con su retrógrado, se combina con formas de otro tipo.'
          : 'Solo se combina con su propio retrógrado, como toda serie: no es combinatoria.');
    if (a.allCombinatorial || a.semiCombinatorial) special = true;

    const segmentKinds = [['trichords', 3, 'Tricordio'], ['tetrachords', 4, 'Tetracordio'], ['hexachords', 6, 'Hexacordo']];
    const kept = [];
    for (const [key, size, noun] of segmentKinds) {
      a.invariance[key].forEach((operations, i) => {
        const line = sentence(`${noun} ${i + 1} (notas ${i * size + 1} a ${(i + 1) * size}): `);
        const labels = operations.map((operation) => name(operation));
        if (labels.length === 0) line.append('ninguna forma.');
        labels.forEach((label, k) => line.append(k === 0 ? '' : ', ', showing(label, [label]), k === labels.length - 1 ? '.' : ''));
        kept.push(line);
      });
    }
    entry('Invariancia', ...kept,
      'Cada forma señalada tiene, en el mismo lugar, las mismas notas que ese segmento de la serie, en cualquier orden.');

    if (a.symmetries.length > 0) {
      const same = sentence('La serie es igual a su ');
      a.symmetries.forEach((operation, i) => {
        const label = name(operation);
        same.append(i === 0 ? '' : ' y a su ', showing(label, [label]));
      });
      same.append(`: solo tiene ${a.forms} formas distintas, no 48.`);
      entry('Simetría', same);
      special = true;
    } else {
      entry('Simetría', 'Ninguna transformación, salvo la identidad, da la misma serie: tiene 48 formas distintas.');
    }

    const segmentNames = { 3: 'tricordio', 4: 'tetracordio', 6: 'hexacordo' };
    const written = ({ op, n }) => ({ T: `T${n}`, TI: `T${n}I`, RT: `R T${n}`, RTI: `R T${n}I` })[op];
    if (a.derivation.length > 0) {
      entry('Derivación', ...a.derivation.map((d) =>
        `Derivada de su primer ${segmentNames[d.size]}: cada ${segmentNames[d.size]} es, del primero, ` +
          `${d.segments.map(written).join(', ')}.`),
      'Tn: transpuesto n semitonos; TnI: invertido y transpuesto; R: leído al revés.');
      special = true;
    } else {
      entry('Derivación', 'No se deriva de su primer tricordio, tetracordio ni hexacordo.');
    }

    if (a.works.length > 0) {
      const works = element('ul');
      for (const work of a.works) {
        const title = [work.composer, work.opus, work.work].filter((part) => part !== '').join(', ');
        const catalogued = labelOfRow(work.row);
        const item = element('li');
        item.append(`${title}: la serie escrita es ${name(work, work.row[0])} de la serie de la obra, `,
          'que en esta matriz es ', showing(catalogued, [catalogued]), '.');
        works.append(item);
      }
      entry('Obras publicadas', works,
        'La forma se nombra en la matriz de la serie de la obra, con la misma numeración que esta.');
      special = true;
    } else {
      entry('Obras publicadas', 'No es la serie, en ninguna de sus formas, de las obras de Schoenberg, Berg y Webern catalogadas.');
    }

    container.replaceChildren(list);
    if (!special) {
      container.prepend(element('p', 'Esta serie no tiene ninguna de las propiedades especiales que se buscan aquí.'));
    }
  }

  return { show };
}
