// The rows of a kind, counted and drawn (src/row_properties.h), as the C
// functions the WebAssembly module's countRows and nthRow call.
#ifndef DODECA_ROW_KINDS_H_
#define DODECA_ROW_KINDS_H_

extern "C" {

/// count_rows for property 0 to 4, in RowProperty's order.
int dodeca_count_rows(int property);

/// nth_row, the row written to the twelve ints at `out`.
void dodeca_nth_row(int property, int index, int* out);
}

#endif  // DODECA_ROW_KINDS_H_
