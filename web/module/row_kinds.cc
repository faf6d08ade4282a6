/*
 * Casts the host's ints to RowProperty and forwards them unchanged.
 */
#include "row_kinds.h"

#include "row_properties.h"

int dodeca_count_rows(int property) {
  return count_rows(static_cast<RowProperty>(property));
}

void dodeca_nth_row(int property, int index, int* out) {
  nth_row(static_cast<RowProperty>(property), index, out);
}
