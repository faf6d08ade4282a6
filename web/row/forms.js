// The matrix as the program printed it, read back from its standard output,
// and the 48 forms of the row in it, labelled and named as composers read
// them. Nothing here computes a matrix: the numbers are the program's, and
// what is added is their names and the labels on the four sides.

export const NOTAS = 12;

// The row and the matrix in the program's standard output `text`, once the
// closing prompt shows they are complete: { row, lines }, twelve numbers and
// twelve lines of twelve. null until then.
export function readMatrix(text) {
  const field = ' ?\\d+ ';
  const found = new RegExp(
    `\nLa serie propuesta es: \n\n((?:${field}){12})\n\nLa matriz es:\n\n((?:(?:${field}){12}\n){12})` +
      '\nPresione enter para terminar: $',
  ).exec(text);
  if (!found) return null;
  const numbers = (line) => line.trim().split(/ +/).map(Number);
  return { row: numbers(found[1]), lines: found[2].trimEnd().split('\n').map(numbers) };
}

// The ways of writing a pitch class, as the page offers them: `names` are
// indexed by the real pitch (0 = Do); the two kinds of numbers by the number
// shown, which follows the numbering.
export const notations = {
  numeros: { numbers: true, names: [...Array(NOTAS).keys()].map(String) },
  te: { numbers: true, names: ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'T', 'E'] },
  do_sostenidos: { names: ['Do', 'Do♯', 'Re', 'Re♯', 'Mi', 'Fa', 'Fa♯', 'Sol', 'Sol♯', 'La', 'La♯', 'Si'] },
  do_bemoles: { names: ['Do', 'Re♭', 'Re', 'Mi♭', 'Mi', 'Fa', 'Sol♭', 'Sol', 'La♭', 'La', 'Si♭', 'Si'] },
  c_sostenidos: { names: ['C', 'C♯', 'D', 'D♯', 'E', 'F', 'F♯', 'G', 'G♯', 'A', 'A♯', 'B'] },
  c_bemoles: { names: ['C', 'D♭', 'D', 'E♭', 'E', 'F', 'G♭', 'G', 'A♭', 'A', 'B♭', 'B'] },
};

// How a screen reader should say a name: the signs in words; T and E as the
// numbers they stand for.
export function spoken(name) {
  if (name === 'T') return '10';
  if (name === 'E') return '11';
  return name.replace('♯', ' sostenido').replace('♭', ' bemol');
}

// A view of the printed `matrix` ({ row, lines }) in a numbering ('primera':
// 0 is the row's first note, as printed; 'do': 0 is Do) and a notation (a key
// of `notations`):
//   number(e)  the number a printed entry e shows as in this numbering
//   pitch(e)   its real pitch class, 0 = Do
//   name(e)    its text in this notation
//   forms      the 48 forms, in the order P, R, I, RI, each by line or column
//              of the matrix: { kind, n, label, at, notes }, `notes` the
//              printed entries in reading order and `at` the line (P, R) or
//              column (I, RI) it is read from
//   prime      the label of the row as typed
export function viewMatrix(matrix, numbering, notation) {
  const { row, lines } = matrix;
  const shift = numbering === 'do' ? row[0] : 0;
  const number = (e) => (e + shift) % NOTAS;
  const pitch = (e) => (e + row[0]) % NOTAS;
  const { numbers, names } = notations[notation] ?? notations.numeros;
  const name = (e) => names[numbers ? number(e) : pitch(e)];

  const column = (j) => lines.map((line) => line[j]);
  const forms = [];
  const add = (kind, at, notes, n) => forms.push({ kind, n, label: `${kind}${n}`, at, notes });
  // A form is numbered by its first note; a retrograde by the last note it
  // reads, the first of the form it reverses.
  for (let i = 0; i < NOTAS; i++) add('P', i, lines[i], number(lines[i][0]));
  for (let i = 0; i < NOTAS; i++) add('R', i, [...lines[i]].reverse(), number(lines[i][0]));
  for (let j = 0; j < NOTAS; j++) add('I', j, column(j), number(lines[0][j]));
  for (let j = 0; j < NOTAS; j++) add('RI', j, column(j).reverse(), number(lines[0][j]));
  return { row, lines, numbering, notation, number, pitch, name, forms, prime: forms[0].label };
}

// The form each operation of the analysis makes of a row: Tn a P, TnI an I,
// and their retrogrades an R and an RI.
export const formOf = { T: 'P', TI: 'I', RT: 'R', RTI: 'RI' };

// The label, in `numbering`, of an operation of the analysis ({ op, n }: Tn,
// TnI, R Tn or R TnI) applied to a row whose first note is `first` (0 = Do):
// Tn begins on first + n and TnI on n - first, and a retrograde is numbered
// as the form it reverses; with 'primera', numbers count from `first`.
export function labelOf({ op, n }, first, numbering) {
  const kind = formOf[op];
  const begins = op.endsWith('I') ? n - first : n + first;
  const shift = numbering === 'do' ? 0 : first;
  return `${kind}${(((begins - shift) % NOTAS) + NOTAS) % NOTAS}`;
}

// The notes (0 = Do) of the form an operation of the core ({ op, n }) makes
// of `row`, for the forms of a row that has no matrix on the page.
export function formNotes(row, { op, n }) {
  const notes = row.map((p) => (((op.endsWith('I') ? n - p : n + p) % NOTAS) + NOTAS) % NOTAS);
  return op.startsWith('R') ? notes.reverse() : notes;
}
